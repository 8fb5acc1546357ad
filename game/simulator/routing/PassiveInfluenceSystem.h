// Every passive influence of the current lot: what objects and persons radiate to the persons near
// them (moodlets, topics, skill points, an idle animation), what objects radiate to reacting
// objects, and which objects react. Behaviour primitives register and remove influences, object
// moves re-register them, each tick the reacting objects check the influences on their tile, and
// persons ask for the influences on their own tile (NotifySimulator). The items' tiles are kept in
// the passive influence map (PassiveInfluenceMap); without a map the items are kept in their lists
// only. What the persons layer knows (the influence tuning, traits, spawned persons, the debug
// switches) comes through PassiveInfluenceServices, which it installs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/simulator/objects/TileCoordinates.h"

class ReconBuffer;
class cXObject;

// A moodlet name and the origin it is given with.
struct InfluenceMoodlet {
  int32_t name = 0;
  int32_t origin = 0;
  bool operator==(const InfluenceMoodlet& o) const { return name == o.name && origin == o.origin; }
};

// Skill points an influence teaches; skill 100 is none.
struct InfluenceSkillIncrement {
  static constexpr int kNoSkill = 100;
  int skill = kNoSkill;
  int amount = 0;
};

// What one influence gives a person of one trait.
struct InfluenceEffect {
  int8_t animation = 0;
  std::vector<InfluenceMoodlet> moodlets;
  std::vector<uint16_t> topics;
  InfluenceSkillIncrement skill;
};

// What the influence system asks of the persons layer above it.
class PassiveInfluenceServices {
 public:
  virtual ~PassiveInfluenceServices() = default;
  // The tuning entry's effect for the trait, else its default effect (trait 0); false when the
  // entry has neither.
  virtual bool GetTemplateEffect(uint16_t entry, uint32_t trait, InfluenceEffect* effect) const = 0;
  // One of the person's traits at random; 0 when it has none.
  virtual uint32_t GetRandomTrait(cXObject* person) = 0;
  // Whether the person is registered as spawned.
  virtual bool IsTukSpawned(const cXObject* person) const = 0;
  // The debug switches "disable_passive_influence" and "disable_PI_AllButMFJH".
  virtual bool InfluencesDisabled() const = 0;
};

class PassiveInfluenceItem {
 public:
  // GetType of the item kinds.
  enum Type { kPersonCustom = 0, kObject = 1, kTarget = 2, kMovable = 3, kPersonTemplate = 5 };
  explicit PassiveInfluenceItem(cXObject* source) : m_source(source) {}
  virtual ~PassiveInfluenceItem() = default;
  PassiveInfluenceItem(const PassiveInfluenceItem&) = delete;
  PassiveInfluenceItem& operator=(const PassiveInfluenceItem&) = delete;
  cXObject* GetSourceObject() const { return m_source; }
  virtual int GetType() const = 0;
  // The tiles the item covers on the map.
  virtual std::vector<TilePt>& GetTileVector() = 0;
  virtual const std::vector<TilePt>& GetTileVector() const = 0;
  // Custom, template and movable items: what persons feel.
  bool IsPersonType() const {
    const int type = GetType();
    return type == kPersonCustom || type == kPersonTemplate || type == kMovable;
  }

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
  // What a person of the trait feels: all four at once, or one by one.
  virtual InfluenceEffect GetEffect(uint32_t trait) const = 0;
  int8_t GetAnimation(uint32_t trait) const { return GetEffect(trait).animation; }
  std::vector<InfluenceMoodlet> GetMoodlets(uint32_t trait) const { return GetEffect(trait).moodlets; }
  std::vector<uint16_t> GetActiveTopics(uint32_t trait) const { return GetEffect(trait).topics; }
  InfluenceSkillIncrement GetSkillIncrement(uint32_t trait) const { return GetEffect(trait).skill; }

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
  uint16_t GetEntryId() const { return m_entry; }
  // The tuning entry's effect for the trait, else its default; nothing without either.
  InfluenceEffect GetEffect(uint32_t trait) const override;

 private:
  uint16_t m_entry;
};

class PassiveInfluencePersonTemplate : public PassiveInfluenceTemplate {
 public:
  using PassiveInfluenceTemplate::PassiveInfluenceTemplate;
  int GetType() const override { return kPersonTemplate; }
  std::vector<TilePt>& GetTileVector() override { return m_tiles; }
  const std::vector<TilePt>& GetTileVector() const override { return m_tiles; }

 private:
  std::vector<TilePt> m_tiles;
};

// A template influence that moves with the person radiating it.
// It is never on the map: it reaches the persons within its radius (tiles) wherever it goes.
class PassiveInfluenceMovable : public PassiveInfluenceTemplate {
 public:
  using PassiveInfluenceTemplate::PassiveInfluenceTemplate;
  int GetType() const override { return kMovable; }
  // One shared empty list.
  std::vector<TilePt>& GetTileVector() override;
  const std::vector<TilePt>& GetTileVector() const override;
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
  // Its own animation and moodlets for every trait; no topics and no skill.
  InfluenceEffect GetEffect(uint32_t trait) const override;
  std::vector<TilePt>& GetTileVector() override { return m_tiles; }
  const std::vector<TilePt>& GetTileVector() const override { return m_tiles; }

 private:
  int8_t m_animation;
  std::vector<InfluenceMoodlet> m_moodlets;
  std::vector<TilePt> m_tiles;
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
  int8_t GetShape() const { return m_shape; }
  int GetRadius() const { return m_radius; }
  uint8_t GetFlags() const { return m_flags; }
  int8_t GetInfluenceKind() const { return m_kind; }
  std::vector<TilePt>& GetTileVector() override { return m_tiles; }
  const std::vector<TilePt>& GetTileVector() const override { return m_tiles; }

 private:
  std::vector<TilePt> m_tiles;
  int8_t m_shape;
  int8_t m_radius;
  uint8_t m_flags;
  int8_t m_kind;
};

// An object that reacts to the object influences of its kind on its tile.
class PassiveInfluenceTarget : public PassiveInfluenceItem {
 public:
  // A source that was applied and the ticks before it may be offered again.
  struct AppliedSource {
    cXObject* source;
    int ticks;
  };
  PassiveInfluenceTarget(cXObject* object, int8_t kind) : PassiveInfluenceItem(object), m_kind(kind) {}
  int GetType() const override { return kTarget; }
  int8_t GetKind() const { return m_kind; }
  std::vector<TilePt>& GetTileVector() override { return m_tiles; }
  const std::vector<TilePt>& GetTileVector() const override { return m_tiles; }
  std::vector<AppliedSource>& GetAppliedSources() { return m_applied; }
  bool WasApplied(const cXObject* source) const;

 private:
  std::vector<TilePt> m_tiles;
  int8_t m_kind;
  std::vector<AppliedSource> m_applied;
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
  // Once per simulator tick: each reacting object's applied sources age by the ticks, then it
  // checks the influences on its tile; a declining target is dropped (unless it moved or left the
  // world during its check), and a target that moved or left ends the tick's scan. Nothing
  // without a map.
  void CheckObjects(int ticks);
  // When this is the published system and a map exists, the map is emptied.
  void FlushSystem();
  // Called whenever an object's location is set: its person-type and object items are put on the
  // map again at the new place and facing; its target follows it, or goes when it left the world;
  // an object of kind 35, 110 or 111 in the world becomes a target.
  void MoveObjectInWorld(cXObject* object);
  // What the person on the tile (x, y) feels: the moodlets, topics and skills of the items there
  // and of the movables near it are appended (each moodlet and topic once); the result is the
  // nearest influence (a movable's before the tile's), or null.
  PassiveInfluenceItem* NotifySimulator(cXObject* person, int x, int y,
                                        std::vector<InfluenceMoodlet>& moodlets,
                                        std::vector<uint16_t>& topics,
                                        std::vector<InfluenceSkillIncrement>& skills);
  // Whether an item reaches the person: only person-type items, not from the person itself, nor
  // from a source with object data 34 set; a held source reaches nobody with NoEffectWhenHeld, and
  // not its holder with NoEffectToHolder; a contained source without container reaches nobody.
  static bool ShouldItemAffectPerson(PassiveInfluenceItem* item, cXObject* person);
  // Nothing is saved: objects register their influences again after a load.
  void DoStream(ReconBuffer* buffer, int version) { (void)buffer, (void)version; }

  static void SetServices(PassiveInfluenceServices* services) { s_services = services; }
  static PassiveInfluenceServices* GetServices() { return s_services; }

  const PassiveInfluencePerson* GetPersonItem(const cXObject* source) const;
  const PassiveInfluenceObject* GetObjectItem(const cXObject* source) const;
  const PassiveInfluenceMovable* GetMovable(const cXObject* source) const;
  const PassiveInfluenceTarget* GetTarget(const cXObject* object) const;
  size_t GetTargetCount() const { return m_targets.size(); }
  size_t GetPersonItemCount() const { return m_persons.size(); }
  size_t GetObjectItemCount() const { return m_objects.size(); }
  size_t GetMovableCount() const { return m_movables.size(); }

 private:
  template <typename T>
  static const T* Find(const std::vector<std::unique_ptr<T>>& list, const cXObject* source);
  template <typename T>
  static void Remove(std::vector<std::unique_ptr<T>>& list, const cXObject* source);

  PassiveInfluenceItem* HandlePersonInfluences(const std::vector<PassiveInfluenceItem*>& items,
                                               cXObject* person,
                                               std::vector<InfluenceMoodlet>& moodlets,
                                               std::vector<uint16_t>& topics,
                                               std::vector<InfluenceSkillIncrement>& skills);
  PassiveInfluenceItem* HandleMovableInfluences(cXObject* person,
                                                std::vector<InfluenceMoodlet>& moodlets,
                                                std::vector<uint16_t>& topics,
                                                std::vector<InfluenceSkillIncrement>& skills);
  void RemoveTarget(const PassiveInfluenceTarget* target);

  std::vector<std::unique_ptr<PassiveInfluencePerson>> m_persons;
  std::vector<std::unique_ptr<PassiveInfluenceObject>> m_objects;
  std::vector<std::unique_ptr<PassiveInfluenceTarget>> m_targets;
  std::vector<std::unique_ptr<PassiveInfluenceMovable>> m_movables;

  static inline PassiveInfluenceServices* s_services = nullptr;
};
