// Every passive influence of the current lot: what objects and persons radiate to the persons near
// them (moodlets, topics, skill points, an idle animation), what objects radiate to reacting
// objects, and which objects react. Behaviour primitives register and remove influences; the
// simulator makes one system and checks the reacting objects each tick.
// PENDING(PassiveInfluenceMap): the tile map of the influences (their areas by shape, radius,
// facing and room or lot), the reacting objects' checks, what a person receives on its tile
// (NotifySimulator) and re-registering after a move; until the map exists the items are kept in
// their lists only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class cXObject;

// A moodlet name and the origin it is given with.
struct InfluenceMoodlet {
  int32_t name = 0;
  int32_t origin = 0;
};

class PassiveInfluenceItem {
 public:
  // GetType of the item kinds.
  enum Type { kPersonCustom = 0, kObject = 1, kTarget = 2, kMovable = 3, kPersonTemplate = 5 };
  explicit PassiveInfluenceItem(cXObject* source) : m_source(source) {}
  virtual ~PassiveInfluenceItem() = default;
  cXObject* GetSourceObject() const { return m_source; }
  virtual int GetType() const = 0;

 private:
  cXObject* m_source;
};

// A person-type item: what a source radiates to persons.
class PassiveInfluencePerson : public PassiveInfluenceItem {
 public:
  // 0 no limitation, 1 the same room, 2 the same lot.
  enum RoomLotLimitation : int { kNoLimitation = 0, kSameRoom = 1, kSameLot = 2 };
  static constexpr uint8_t kNoEffectToHolder = 1;
  static constexpr uint8_t kNoEffectWhenHeld = 2;
  PassiveInfluencePerson(cXObject* source, int8_t shape, int8_t radius, uint8_t flags,
                         RoomLotLimitation limitation)
      : PassiveInfluenceItem(source),
        m_shape(shape),
        m_radius(radius),
        m_flags(flags),
        m_limitation(limitation) {}
  int8_t GetShape() const { return m_shape; }
  int GetRadius() const { return m_radius; }
  uint8_t GetFlags() const { return m_flags; }
  bool NoEffectToHolder() const { return (m_flags & kNoEffectToHolder) != 0; }
  bool NoEffectWhenHeld() const { return (m_flags & kNoEffectWhenHeld) != 0; }
  RoomLotLimitation GetRoomLotLimitation() const { return m_limitation; }
  void SetRoomLotLimitation(RoomLotLimitation limitation) { m_limitation = limitation; }
  // The skill animation the source teaches the persons near it (0 for none).
  uint32_t GetSkillNameID() const { return m_skillNameID; }
  void SetSkillNameID(uint32_t animation) { m_skillNameID = animation; }

 private:
  uint32_t m_skillNameID = 0;
  int8_t m_shape;
  int8_t m_radius;
  uint8_t m_flags;
  RoomLotLimitation m_limitation;
};

// An influence whose effects come from one entry of the passive-influence tuning.
class PassiveInfluenceTemplate : public PassiveInfluencePerson {
 public:
  PassiveInfluenceTemplate(cXObject* source, int8_t shape, int8_t radius, uint8_t flags,
                           PassiveInfluencePerson::RoomLotLimitation limitation, uint16_t entry)
      : PassiveInfluencePerson(source, shape, radius, flags, limitation), m_entry(entry) {}
  // PENDING(PassiveInfluenceTuning): the entry itself, looked up when effects are handed out.
  uint16_t GetEntryId() const { return m_entry; }

 private:
  uint16_t m_entry;
};

class PassiveInfluencePersonTemplate : public PassiveInfluenceTemplate {
 public:
  using PassiveInfluenceTemplate::PassiveInfluenceTemplate;
  int GetType() const override { return kPersonTemplate; }
};

// A template influence that moves with the person radiating it.
class PassiveInfluenceMovable : public PassiveInfluenceTemplate {
 public:
  using PassiveInfluenceTemplate::PassiveInfluenceTemplate;
  int GetType() const override { return kMovable; }
};

// An influence with its own animation and moodlet.
class PassiveInfluencePersonCustom : public PassiveInfluencePerson {
 public:
  PassiveInfluencePersonCustom(cXObject* source, int8_t animation, int8_t shape, int8_t radius,
                               uint8_t flags, InfluenceMoodlet moodlet,
                               PassiveInfluencePerson::RoomLotLimitation limitation)
      : PassiveInfluencePerson(source, shape, radius, flags, limitation),
        m_animation(animation),
        m_moodlets{moodlet} {}
  int GetType() const override { return kPersonCustom; }
  int8_t GetAnimationIndex() const { return m_animation; }
  const std::vector<InfluenceMoodlet>& GetMoodlets() const { return m_moodlets; }

 private:
  int8_t m_animation;
  std::vector<InfluenceMoodlet> m_moodlets;
};

// What an object radiates to reacting objects.
class PassiveInfluenceObject : public PassiveInfluenceItem {
 public:
  PassiveInfluenceObject(cXObject* source, int8_t shape, int8_t radius, uint8_t flags, int8_t kind)
      : PassiveInfluenceItem(source),
        m_shape(shape),
        m_radius(radius),
        m_flags(flags),
        m_kind(kind) {}
  int GetType() const override { return kObject; }
  int GetRadius() const { return m_radius; }
  int8_t GetInfluenceKind() const { return m_kind; }

 private:
  int8_t m_shape;
  int8_t m_radius;
  uint8_t m_flags;
  int8_t m_kind;
};

class PassiveInfluenceSystem {
 public:
  PassiveInfluenceSystem();
  ~PassiveInfluenceSystem();
  PassiveInfluenceSystem(const PassiveInfluenceSystem&) = delete;
  PassiveInfluenceSystem& operator=(const PassiveInfluenceSystem&) = delete;
  // The first system made while none is published.
  static inline PassiveInfluenceSystem* s_passiveInfluenceSystem = nullptr;

  // Registers an influence of the source; true when one was added. Nothing for a missing source,
  // a radius below 1 or shape 5. The flags' bits 0x04, 0x08 and 0x80 choose the kind: none a
  // custom person influence (not for a person source), 0x80 a template one (a movable for a
  // person source), 0x04 an object influence; any other choice adds nothing but answers true. A
  // source gets at most one item of each list. The two 16-bit arguments are not used.
  bool AddObjectToMap(cXObject* source, int8_t animation, int8_t shape, int8_t radius, int8_t flags,
                      short trigger, short lockout, InfluenceMoodlet moodlet, uint16_t entry,
                      PassiveInfluencePerson::RoomLotLimitation limitation);
  // The template form: animation 0, flags 0x80, no moodlet.
  bool AddObjectToMap(cXObject* source, int8_t shape, int8_t radius, uint16_t entry,
                      PassiveInfluencePerson::RoomLotLimitation limitation);
  // The source's person-type item, object item and movable go; targets stay. True.
  bool RemoveObjectFromMap(cXObject* source);
  // Stores the skill animation of the source's person-type item (else of its movable); false, and
  // nothing stored, when the source has neither.
  bool SetSkillNameID(const cXObject* source, uint32_t animation);
  // PENDING(PassiveInfluenceMap): the reacting objects' check; nothing without a map.
  void CheckObjects(int ticks);
  // PENDING(PassiveInfluenceMap): when this is the published system, the map is emptied.
  void FlushSystem() {}

  const PassiveInfluencePerson* GetPersonItem(const cXObject* source) const;
  const PassiveInfluenceObject* GetObjectItem(const cXObject* source) const;
  const PassiveInfluenceMovable* GetMovable(const cXObject* source) const;
  size_t GetPersonItemCount() const { return m_persons.size(); }
  size_t GetObjectItemCount() const { return m_objects.size(); }
  size_t GetMovableCount() const { return m_movables.size(); }

 private:
  template <typename T>
  static const T* Find(const std::vector<std::unique_ptr<T>>& list, const cXObject* source);
  template <typename T>
  static void Remove(std::vector<std::unique_ptr<T>>& list, const cXObject* source);

  std::vector<std::unique_ptr<PassiveInfluencePerson>> m_persons;
  std::vector<std::unique_ptr<PassiveInfluenceObject>> m_objects;
  std::vector<std::unique_ptr<PassiveInfluenceMovable>> m_movables;
};
