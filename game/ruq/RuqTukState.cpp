/*
 * Holds two descriptions of one person, the edited one and the stored one, and moves data between
 * them as events arrive. Changes, morphs, traits and wishes go to the edited copy; a store event
 * copies it over the stored one, and a reset copies the stored one back. Resets and steps through
 * a part's choices are then announced through the mediator, if there is one.
 */
#include "game/ruq/RuqTukState.h"

#include <cstring>

#include "game/ruq/MorphTargetParam.h"
#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqMediator.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPart.h"
#include "game/simulator/persons/ClothingItem.h"

RuqTukState::RuqTukState()
    : m_edited(std::make_unique<RuqTukDescription>(Character::kAdultMale)),
      m_stored(std::make_unique<RuqTukDescription>(Character::kAdultMale)) {}

// Each side gets its own copy, so edits cannot reach the stored one.
RuqTukState::RuqTukState(const RuqTukDescription& description, int charId)
    : m_edited(std::make_unique<RuqTukDescription>(description)),
      m_stored(std::make_unique<RuqTukDescription>(description)),
      m_charId(charId) {}

// Defined here, where RuqTukDescription is complete, as unique_ptr needs in order to delete it.
RuqTukState::~RuqTukState() = default;

void RuqTukState::HandleEventInitCharacter(const RuqEventInitCharacter& event) {
  if (event.getId() != m_charId) return;
  m_stored->CopyFrom(event.GetTukDescription());
  m_edited->CopyFrom(event.GetTukDescription());
}

void RuqTukState::HandleEventStoreCharacter(const RuqEventStoreCharacter&) {
  m_stored->CopyFrom(*m_edited);
}

void RuqTukState::HandleEventResetCharacter(const RuqEventResetCharacter& event) {
  if (m_edited == nullptr || m_stored == nullptr) return;
  // Worked out before the final copy, which overwrites the edited species; the draw event still
  // needs the answer.
  const bool speciesChanged = m_edited->GetSpecies() != event.GetSpecies();
  if (speciesChanged) {
    unsigned short first[RuqTukDescription::kNameLength];
    unsigned short last[RuqTukDescription::kNameLength];
    std::memcpy(first, m_stored->GetFirstName(), sizeof(first));
    std::memcpy(last, m_stored->GetLastName(), sizeof(last));
    // Passing false resets the names too, hence the saved copies put back afterwards.
    m_stored->ClearTuk(RuqUtils::ConvertSpeciesToAgeGenderFlags(event.GetSpecies()), false, true);
    std::memcpy(m_stored->GetFirstName(), first, sizeof(first));
    std::memcpy(m_stored->GetLastName(), last, sizeof(last));
  }
  if (!RuqUtils::UseArchetype()) {
    const RuqServices& services = GetRuqServices();
    const short owner =
        static_cast<short>(services.uidbGetInt != nullptr ? services.uidbGetInt("RUQ_neighborID") : 0);
    for (int i = 0; i < Character::kBodyPartCount; ++i) {
      const auto part = static_cast<Character::eBodyPart>(i);
      TukBodyPart* a = m_edited->GetBodyPart(part);
      TukBodyPart* b = m_stored->GetBodyPart(part);
      ClothingItem* itemA = a != nullptr ? a->GetClothingItem() : nullptr;
      ClothingItem* itemB = b != nullptr ? b->GetClothingItem() : nullptr;
      // Acts when the two sides hold different items, or when the stored item has neighbor ID 0.
      if ((a != nullptr && b != nullptr && itemA != itemB) ||
          (itemB != nullptr && itemB->GetNeighborID() == 0)) {
        // The order matters when both sides share one item: it is set to 0 and then to the owner.
        // The other way round it would end at 0.
        if (itemA != nullptr) itemA->SetNeighborID(0);
        if (itemB != nullptr) itemB->SetNeighborID(owner);
      }
    }
  }
  m_edited->CopyFrom(*m_stored);
  if (RuqMediator* mediator = GetMediator())
    mediator->PostEvent(RuqEventResetCharacterDraw(speciesChanged, true, 0, false));
}

void RuqTukState::HandleEventChangeCharacter(const RuqEventChangeCharacter& event) {
  unsigned char previous = 0;
  unsigned char next = 0;
  m_edited->HandleEventChangeCharacter(event, previous, next);
  const auto type = event.GetChangeType();
  if (type != RuqEventChangeCharacter::kNext && type != RuqEventChangeCharacter::kPrevious) return;
  // A step is posted again as kSet with the value it led to. A kSet event returns above, so
  // handling one posts nothing further. Here next goes before previous, the reverse of the call
  // above.
  if (RuqMediator* mediator = GetMediator())
    mediator->PostEvent(
        RuqEventChangeCharacter(event.GetPart(), RuqEventChangeCharacter::kSet, next, previous, false));
}

void RuqTukState::HandleEventMorphCharacter(const RuqEventMorphCharacter& event) {
  const int region = event.GetMorphRegion();
  // Regions 0 to 6 are accepted; others are dropped before the conversion to the description's own
  // numbering.
  if (region < 0 || region > 6) return;
  m_edited->SetMorphTargetValue(MorphTargetParam::ConvertEventRegionToMorphTargetParamRegion(region),
                                event.GetMorphValue());
}

void RuqTukState::HandleEventSetTraits(const RuqEventSetTraits& event) {
  // The stored copy is not touched here and keeps its traits.
  m_edited->SetTraitManager(event.GetTraitManager());
}

void RuqTukState::HandleEventSetWishes(const RuqEventSetWishes& event) {
  m_edited->SetWishesManager(event.GetWishesManager());
}
