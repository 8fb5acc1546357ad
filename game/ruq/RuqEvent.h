// The events of the person-creation mode. A creation screen builds one of the eleven kinds (as a
// rule on its stack) and posts it to the mode's RuqMediator, which hands it to every listener in
// order of registration; each kind carries the fields its listeners read.
#pragma once

#include <cstdint>
#include <memory>

#include "game/ruq/RuqUtils.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/needs/CommodityKind.h"

class RuqTukDescription;
namespace Simulation {
class WishesManager;
}

class RuqEvent {
 public:
  enum EventCategory : int32_t {
    kInitCharacter = 0,
    kResetCharacter = 1,
    kChangeFocus = 2,
    kStoreCharacter = 3,
    kChangeCharacter = 4,
    kMorphCharacter = 5,
    kResetCharacterDraw = 6,
    kSetMorphRegion = 7,
    kSetTraits = 8,
    kSetWishes = 9,
    kPlayAnim = 10,
  };

  virtual ~RuqEvent() = default;
  // Writes nothing in any kind.
  virtual void Log() const {}
  EventCategory GetCategory() const { return m_category; }
  void SetCategory(EventCategory category) { m_category = category; }

 protected:
  explicit RuqEvent(EventCategory category) : m_category(category) {}

 private:
  EventCategory m_category;
};

// Starts the edited person from a description (the event keeps its own copy).
class RuqEventInitCharacter : public RuqEvent {
 public:
  RuqEventInitCharacter(const RuqTukDescription& description, bool renderCharacter, int id,
                        bool blockOnLoad);
  ~RuqEventInitCharacter() override;
  const RuqTukDescription& GetTukDescription() const { return *m_description; }
  bool GetRenderCharacter() const { return m_renderCharacter; }
  int getId() const { return m_id; }
  bool GetBlockOnLoad() const { return m_blockOnLoad; }

 private:
  std::unique_ptr<RuqTukDescription> m_description;
  bool m_renderCharacter;
  int m_id;
  bool m_blockOnLoad;
};

class RuqEventResetCharacter : public RuqEvent {
 public:
  explicit RuqEventResetCharacter(Character::eSpecies species)
      : RuqEvent(kResetCharacter), m_species(species) {}
  Character::eSpecies GetSpecies() const { return m_species; }

 private:
  Character::eSpecies m_species;
};

class RuqEventChangeFocus : public RuqEvent {
 public:
  using FocusArea = int32_t;
  // The two further integers are carried unchanged; no listener reads them.
  RuqEventChangeFocus(FocusArea focus, int curUIFocus, int a, int b)
      : RuqEvent(kChangeFocus), m_focus(focus), m_curUIFocus(curUIFocus), m_a(a), m_b(b) {}
  FocusArea GetNewFocus() const { return m_focus; }
  int GetCurUIFocus() const { return m_curUIFocus; }
  int GetExtraA() const { return m_a; }
  int GetExtraB() const { return m_b; }

 private:
  FocusArea m_focus;
  int m_curUIFocus;
  int m_a;
  int m_b;
};

class RuqEventStoreCharacter : public RuqEvent {
 public:
  RuqEventStoreCharacter() : RuqEvent(kStoreCharacter) {}
};

class RuqEventChangeCharacter : public RuqEvent {
 public:
  // 0 Head set; 1 to 23 the set of body parts 2 to 24; 24 to 46 their texture; 47 nothing; 48 to
  // 56 conditions and styles; 60 skin colour, 61 skin tone (see GetBodyPart).
  using CharacterPart = int32_t;
  enum ChangeType : int32_t { kNext = 0, kPrevious = 1, kSet = 2, kWearInventoryItem = 3 };

  RuqEventChangeCharacter(CharacterPart part, ChangeType type, uint32_t newIndex,
                          uint32_t previousIndex, bool blockOnLoad)
      : RuqEvent(kChangeCharacter),
        m_part(part),
        m_type(type),
        m_newIndex(newIndex),
        m_previousIndex(previousIndex),
        m_blockOnLoad(blockOnLoad) {}
  CharacterPart GetPart() const { return m_part; }
  ChangeType GetChangeType() const { return m_type; }
  uint32_t GetNewIndex() const { return m_newIndex; }
  uint32_t GetPreviousIndex() const { return m_previousIndex; }
  bool GetBlockOnLoad() const { return m_blockOnLoad; }
  // The body part a part value changes; 25 (no body part) for 47, 57 and above, and negatives.
  static Character::eBodyPart GetBodyPart(CharacterPart part);

 private:
  CharacterPart m_part;
  ChangeType m_type;
  uint32_t m_newIndex;
  uint32_t m_previousIndex;
  bool m_blockOnLoad;
};

class RuqEventMorphCharacter : public RuqEvent {
 public:
  // The creation screens' region numbers: 0 to 2 the body, 3 to 6 the face (see
  // MorphTargetParam::ConvertEventRegionToMorphTargetParamRegion).
  using eMorphRegion = int32_t;
  RuqEventMorphCharacter(eMorphRegion region, float value)
      : RuqEvent(kMorphCharacter), m_region(region), m_value(value) {}
  eMorphRegion GetMorphRegion() const { return m_region; }
  float GetMorphValue() const { return m_value; }

 private:
  eMorphRegion m_region;
  float m_value;
};

class RuqEventResetCharacterDraw : public RuqEvent {
 public:
  RuqEventResetCharacterDraw(bool speciesChanged, bool renderCharacter, int charId,
                             bool blockOnLoad)
      : RuqEvent(kResetCharacterDraw),
        m_speciesChanged(speciesChanged),
        m_renderCharacter(renderCharacter),
        m_blockOnLoad(blockOnLoad),
        m_charId(charId) {}
  bool DidSpeciesChange() const { return m_speciesChanged; }
  bool GetRenderCharacter() const { return m_renderCharacter; }
  bool GetBlockOnLoad() const { return m_blockOnLoad; }
  int GetCharID() const { return m_charId; }

 private:
  bool m_speciesChanged;
  bool m_renderCharacter;
  bool m_blockOnLoad;
  int m_charId;
};

class RuqEventSetMorphRegion : public RuqEvent {
 public:
  explicit RuqEventSetMorphRegion(RuqEventMorphCharacter::eMorphRegion region)
      : RuqEvent(kSetMorphRegion), m_region(region) {}
  RuqEventMorphCharacter::eMorphRegion GetMorphRegion() const { return m_region; }

 private:
  RuqEventMorphCharacter::eMorphRegion m_region;
};

// Carries its own copy of the trait list.
class RuqEventSetTraits : public RuqEvent {
 public:
  explicit RuqEventSetTraits(const Simulation::TraitManager& traits) : RuqEvent(kSetTraits) {
    m_traits.SetTraits(traits.GetTraits());
  }
  const Simulation::TraitManager& GetTraitManager() const { return m_traits; }

 private:
  Simulation::TraitManager m_traits;
};

// The wishes manager cannot be copied: the event refers to the poster's, which outlives the post.
class RuqEventSetWishes : public RuqEvent {
 public:
  explicit RuqEventSetWishes(const Simulation::WishesManager& wishes)
      : RuqEvent(kSetWishes), m_wishes(&wishes) {}
  const Simulation::WishesManager& GetWishesManager() const { return *m_wishes; }

 private:
  const Simulation::WishesManager* m_wishes;
};

class RuqEventPlayAnim : public RuqEvent {
 public:
  explicit RuqEventPlayAnim(Simulation::CommodityKind personality)
      : RuqEvent(kPlayAnim), m_personality(personality) {}
  Simulation::CommodityKind GetPersonality() const { return m_personality; }

 private:
  Simulation::CommodityKind m_personality;
};
