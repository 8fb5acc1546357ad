// The edits of the creation screens applied to a description: next, previous and set of a body
// part's clothing set or texture, and of the skin colour and tone.
#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPart.h"
#include "game/simulator/persons/ClothingItem.h"

namespace {

// A step from `value` with the wrap rule: below 0 becomes the maximum, above it 0.
unsigned char Wrapped(int value, int step, int maximum) {
  if (maximum < 0) return 0;
  int next = value + step;
  if (next < 0) next = maximum;
  if (next > maximum) next = 0;
  return static_cast<unsigned char>(next);
}

}  // namespace

unsigned char RuqTukDescription::GetAdjacentIndex(const RuqEventChangeCharacter& event,
                                                  bool forward) const {
  const int step = forward ? 1 : -1;
  const int part = event.GetPart();
  if (part >= 0 && part <= 46) {
    const TukBodyPart* p = GetBodyPart(RuqEventChangeCharacter::GetBodyPart(part));
    if (p == nullptr) return 0;
    if (part <= 23)
      return Wrapped(p->GetClothingSetIndex(), step, int(p->GetNumPossibleClothingSets()) - 1);
    return Wrapped(p->GetTextureIndex(), step, int(p->GetNumPossibleTextureVariations()) - 1);
  }
  if (part == 60) return Wrapped(m_skinColor, step, 3);
  if (part == 61) return Wrapped(m_skinTone, step, 5);
  return 0;
}

void RuqTukDescription::HandleEventChangeCharacter(const RuqEventChangeCharacter& event,
                                                   unsigned char& previousIndex,
                                                   unsigned char& newIndex) {
  previousIndex = 0;
  newIndex = 0;
  switch (event.GetChangeType()) {
    case RuqEventChangeCharacter::kSet:
      newIndex = static_cast<unsigned char>(event.GetNewIndex());
      break;
    case RuqEventChangeCharacter::kNext:
    case RuqEventChangeCharacter::kPrevious:
      newIndex = GetAdjacentIndex(event, event.GetChangeType() == RuqEventChangeCharacter::kNext);
      break;
    default:
      return;
  }
  const int part = event.GetPart();
  const Character::eBodyPart bodyPart = RuqEventChangeCharacter::GetBodyPart(part);
  if (part >= 0 && part <= 23) {
    TukBodyPart* p = GetBodyPart(bodyPart);
    if (p == nullptr) return;
    previousIndex = p->GetClothingSetIndex();
    if (ClothingItem* item = p->GetClothingItem()) {
      item->SetNeighborID(0);
      p->SetClothingItem(nullptr);
    }
    p->SetClothingSetIndex(newIndex);
    if (bodyPart != Character::kFacialFeature && bodyPart != Character::kHair &&
        bodyPart != Character::kEyebrows) {
      p->TextureIndex() = 0;
      p->SwitchToFirstAvailableDegradationStage();
    }
    Tuk::DressSetInfo& set = DressSet(m_currentDressSet);
    set.clothingSet[bodyPart] = newIndex;
    set.modelCode[bodyPart] = p->GetModelCodeIndex();
    set.model[bodyPart] = p->GetModelIndex();
    set.style[bodyPart] = p->GetStyleIndex();
    set.texture[bodyPart] = p->GetTextureIndex();
    MakeDressSetsConsistent(bodyPart);
  } else if (part >= 24 && part <= 46) {
    TukBodyPart* p = GetBodyPart(bodyPart);
    if (p == nullptr) return;
    previousIndex = p->GetTextureIndex();
    if (event.GetChangeType() == RuqEventChangeCharacter::kSet) {
      if (bodyPart == Character::kHair || bodyPart == Character::kFacialFeature ||
          bodyPart == Character::kEyebrows) {
        SetHairColor(newIndex);
      } else {
        p->TextureIndex() = newIndex;
        DressSet(m_currentDressSet).texture[bodyPart] = newIndex;
        MakeDressSetsConsistent(bodyPart);
      }
    }
  } else if (part == 60 || part == 61) {
    unsigned char& value = part == 60 ? m_skinColor : m_skinTone;
    previousIndex = value;
    if (event.GetChangeType() == RuqEventChangeCharacter::kSet) value = newIndex;
  } else {
    return;
  }
  Verify();
}
