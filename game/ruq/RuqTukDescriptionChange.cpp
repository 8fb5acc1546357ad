// The edits of the creation screens applied to a description: next, previous and set of a body
// part's clothing set, texture, style and hair model code, wearing an inventory item, the
// condition of worn clothes, and the skin colour and tone.
#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPart.h"
#include "game/simulator/persons/ClothingItem.h"

namespace {

// The hair-bottom model code: never chosen by stepping.
constexpr unsigned char kHairBottomModelCode = 1;
// The Torso's clothing flag of a one-piece outfit, which also dresses the lower body.
constexpr uint32_t kOnePieceFlag = 0x40;
// Counts of other choices kept below this are offered.
constexpr int kMaxChoiceCount = 254;

// A step from `value` with the wrap rule: below 0 becomes the maximum, above it 0.
int Wrapped(int value, int step, int maximum) {
  // A count of 0 reaches this function as maximum -1, so an empty table yields index 0. With
  // maximum 3, stepping forward from 3 gives 4 and wraps to 0, and stepping back from 0 gives -1
  // and wraps to 3.
  if (maximum < 0) return 0;
  int next = value + step;
  if (next < 0) next = maximum;
  if (next > maximum) next = 0;
  return next;
}

// Whether the current clothing set has the model at the index (its id is not 0).
bool HasModel(const TukBodyPart* part, int model) {
  const Tuk::BodyPartGeometryPVN6* row = part->GetClothingSetData();
  // The negative test must come before the cast below, which would turn -1 into a huge unsigned
  // index.
  if (row == nullptr || model < 0) return false;
  const BE<uint32_t>* id = row->modelIds.at(static_cast<uint32_t>(model));
  // An index past the end of the list and a stored id of 0 both count as no model.
  return id != nullptr && uint32_t(*id) != 0;
}

bool IsStylePart(int part) { return part == 49 || part == 53 || part == 55; }
bool IsConditionPart(int part) {
  return part == 48 || part == 50 || part == 51 || part == 54 || part == 56;
}

}  // namespace

// Computes a candidate from the part's current value and changes nothing itself. Where no other
// usable style or hair model code exists, the current one comes back, so callers can't take the
// result as proof of a change. Part numbers without a stepping rule, such as the condition parts,
// give 0.
unsigned char RuqTukDescription::GetAdjacentIndex(const RuqEventChangeCharacter& event,
                                                  bool forward) const {
  const int step = forward ? 1 : -1;
  const int part = event.GetPart();
  const TukBodyPart* p = GetBodyPart(RuqEventChangeCharacter::GetBodyPart(part));
  if (part >= 0 && part <= 46) {
    if (p == nullptr) return 0;
    if (part <= 23)
      return uint8_t(Wrapped(p->GetClothingSetIndex(), step, int(p->GetNumPossibleClothingSets()) - 1));
    // Parts 24 to 46 step through textures; the count becomes a maximum by subtracting 1, as for
    // the clothing sets above.
    return uint8_t(Wrapped(p->GetTextureIndex(), step, int(p->GetNumPossibleTextureVariations()) - 1));
  }
  // Skin colour runs from 0 to 3 and skin tone from 0 to 5, both inclusive.
  if (part == 60) return uint8_t(Wrapped(m_skinColor, step, 3));
  if (part == 61) return uint8_t(Wrapped(m_skinTone, step, 5));
  if (IsStylePart(part) && p != nullptr) {
    const int s = p->GetStyleIndex();
    if (p->GetClothingSetData() == nullptr) return uint8_t(s);
    const int maximum = int(p->GetNumPossibleStyles(p->GetModelCodeIndex())) - 1;
    // Walks the ring of styles until one has a model or the walk is back at the current style. The
    // direction stays that of the request, so previous also skips gaps backwards.
    for (int c = Wrapped(s, step, maximum); c != s; c = Wrapped(c, step, maximum)) {
      if (HasModel(p, c)) return uint8_t(c);
      if (maximum < 0) break;
    }
    return uint8_t(s);
  }
  if (part == 52 && p != nullptr) {
    const int m = p->GetModelCodeIndex();
    // A person showing the hair-bottom model code keeps it: stepping neither leaves this code nor
    // lands on it.
    if (m == kHairBottomModelCode || p->GetClothingSetData() == nullptr) return uint8_t(m);
    const int maximum = int(p->GetNumPossibleModelCodes()) - 1;
    // The style stays fixed while the model code moves. With codes 0 to 3 and current code 0, next
    // skips 1, tests 2, and if 2 has no model for this style goes on to 3.
    for (int c = Wrapped(m, step, maximum); c != m; c = Wrapped(c, step, maximum)) {
      if (c == kHairBottomModelCode) continue;
      if (HasModel(p, p->CalculateModelIndexFromModelCodeIndexAndStyleIndex(
                          uint8_t(c), p->GetStyleIndex())))
        return uint8_t(c);
      if (maximum < 0) break;
    }
    return uint8_t(m);
  }
  return 0;
}

bool RuqTukDescription::ChangeEventTypeHasMoreThanOneOption(int part) const {
  const TukBodyPart* p = GetBodyPart(RuqEventChangeCharacter::GetBodyPart(part));
  if (part >= 0 && part <= 23) return p != nullptr && p->GetNumPossibleClothingSets() > 1;
  if (part >= 24 && part <= 46) return p != nullptr && p->GetNumPossibleTextureVariations() > 1;
  if (part == 52) {
    if (GetGender() == kGenderMale || p == nullptr) return false;
    const int n = p->GetNumPossibleModelCodes();
    // Starts from all codes except the current one and the hair-bottom one, then takes off each
    // remaining code that has no model for the current style. With 5 codes, current code 0 and no
    // model for code 3, the count goes from 3 to 2.
    int count = n - 2;
    const int m = p->GetModelCodeIndex();
    if (m != kHairBottomModelCode && p->GetClothingSetData() != nullptr && n > 0) {
      for (int c = Wrapped(m, 1, n - 1); c != m; c = Wrapped(c, 1, n - 1)) {
        if (c == kHairBottomModelCode) continue;
        if (!HasModel(p, p->CalculateModelIndexFromModelCodeIndexAndStyleIndex(
                             uint8_t(c), p->GetStyleIndex())))
          --count;
      }
    }
    return count >= 1 && count <= kMaxChoiceCount;
  }
  if (part == 55) {
    if (p == nullptr || p->GetClothingSetData() == nullptr ||
        p->GetClothingSetData()->modelIds.size() == 0)
      return false;
    const int styles = p->GetNumPossibleStyles(p->GetModelCodeIndex());
    // The current style isn't a choice, so it is left out of the start value and of the
    // subtraction. With 4 styles, one of the others lacking a model, 3 becomes 2 and the part is
    // offered.
    int count = styles - 1;
    for (int s = 0; s < styles; ++s)
      if (s != p->GetStyleIndex() && !HasModel(p, s)) --count;
    return count >= 1 && count <= kMaxChoiceCount;
  }
  // These parts are offered without counting; any other part number not handled above is not
  // offered.
  return part == 53 || part == 60 || part == 61;
}

void RuqTukDescription::SwitchToFirstAvailableStyle(Character::eBodyPart part) {
  if (TukBodyPart* p = GetBodyPart(part)) p->SwitchToFirstAvailableStyle();
}

// Next and previous take effect at once for clothing sets and conditions. For textures, styles,
// the hair model code and the skin values they merely report the candidate in newIndex, and a set
// event is needed to store it. Both outputs stay 0 when the change type is unknown.
void RuqTukDescription::HandleEventChangeCharacter(const RuqEventChangeCharacter& event,
                                                   unsigned char& previousIndex,
                                                   unsigned char& newIndex) {
  previousIndex = 0;
  newIndex = 0;
  short instanceId = 0;
  const RuqEventChangeCharacter::ChangeType type = event.GetChangeType();
  switch (type) {
    case RuqEventChangeCharacter::kSet:
      newIndex = static_cast<unsigned char>(event.GetNewIndex());
      break;
    case RuqEventChangeCharacter::kWearInventoryItem:
      // For this change type the event's index field carries the item's instance id, so it is kept
      // apart and newIndex stays 0.
      instanceId = static_cast<short>(event.GetNewIndex());
      break;
    case RuqEventChangeCharacter::kNext:
    case RuqEventChangeCharacter::kPrevious:
      newIndex = GetAdjacentIndex(event, type == RuqEventChangeCharacter::kNext);
      break;
    default:
      return;
  }
  const int part = event.GetPart();
  const Character::eBodyPart bodyPart = RuqEventChangeCharacter::GetBodyPart(part);
  TukBodyPart* p = GetBodyPart(bodyPart);
  // A reference into the description's own dress sets, so the writes below change the current
  // outfit directly.
  Tuk::DressSetInfo& set = DressSet(m_currentDressSet);
  const int index = GetBodyPartIndex(bodyPart);
  if (part >= 0 && part <= 23) {
    if (p == nullptr) return;
    previousIndex = p->GetClothingSetIndex();
    // The item is tried first. If it can't be worn, the branch below runs with newIndex 0 and puts
    // the part in clothing set 0.
    const bool worn = type == RuqEventChangeCharacter::kWearInventoryItem &&
                      WearClothingItem(static_cast<unsigned char>(index),
                                       RuqUtils::GetRUQNeighborID(), instanceId);
    if (!worn) {
      // A plain clothing set replaces any inventory item on the part, so the item's neighbour id
      // is cleared before the part lets go of it.
      if (ClothingItem* item = p->GetClothingItem()) {
        item->SetNeighborID(0);
        p->SetClothingItem(nullptr);
      }
      p->SetClothingSetIndex(newIndex);
      // Other parts restart at texture 0, since the old index belonged to the previous set. Hair,
      // facial feature and eyebrows keep theirs, because their texture is changed through the hair
      // colour.
      if (bodyPart != Character::kFacialFeature && bodyPart != Character::kHair &&
          bodyPart != Character::kEyebrows) {
        p->TextureIndex() = 0;
        p->SwitchToFirstAvailableDegradationStage();
      }
      set.clothingSet[index] = newIndex;
      // Read back from the part after the switch, so the outfit records the model, style and
      // texture that the part ended up with.
      set.modelCode[index] = p->GetModelCodeIndex();
      set.model[index] = p->GetModelIndex();
      set.style[index] = p->GetStyleIndex();
      set.texture[index] = p->GetTextureIndex();
      TukBodyPart* torso = GetBodyPart(Character::kTorso);
      // Choosing a lower body while a one-piece outfit is on also changes the torso, because that
      // outfit covers the legs too.
      if (bodyPart == Character::kLowerBody && torso != nullptr &&
          (torso->GetClothingFlags() & kOnePieceFlag) != 0) {
        torso->SetRandomClothingSetWithFlag(m_currentDressSet, kOnePieceFlag, false);
        set.clothingSet[GetBodyPartIndex(Character::kTorso)] = torso->GetClothingSetIndex();
      }
      MakeDressSetsConsistent(index);
    }
  } else if (part >= 24 && part <= 46) {
    if (p == nullptr) return;
    previousIndex = p->GetTextureIndex();
    if (type == RuqEventChangeCharacter::kSet) {
      if (bodyPart == Character::kHair || bodyPart == Character::kFacialFeature ||
          bodyPart == Character::kEyebrows) {
        // These three parts go through the hair colour rather than having a texture index written
        // to one part.
        SetHairColor(newIndex);
      } else {
        p->TextureIndex() = newIndex;
        set.texture[index] = newIndex;
        MakeDressSetsConsistent(index);
      }
    }
  } else if (IsStylePart(part)) {
    if (p == nullptr) return;
    previousIndex = p->GetStyleIndex();
    if (type == RuqEventChangeCharacter::kSet && newIndex != previousIndex) {
      p->StyleIndex() = newIndex;
      // The order matters: the model index is derived from the old model code and the new style,
      // then the model code is derived again from that model index, so that all three agree before
      // they are copied to the dress set.
      p->ModelIndex() =
          p->CalculateModelIndexFromModelCodeIndexAndStyleIndex(p->GetModelCodeIndex(), newIndex);
      p->ModelCodeIndex() = p->CalculateModelCodeIndexFromModelIndex(p->GetModelIndex());
      set.style[index] = p->GetStyleIndex();
      set.model[index] = p->GetModelIndex();
      set.modelCode[index] = p->GetModelCodeIndex();
      MakeDressSetsConsistent(index);
    }
  } else if (part == 52) {
    if (p == nullptr) return;
    previousIndex = p->GetModelCodeIndex();
    if (type == RuqEventChangeCharacter::kSet) {
      p->ModelCodeIndex() = newIndex;
      // The opposite case to a style change: the style is kept and the model index follows the new
      // code.
      p->ModelIndex() =
          p->CalculateModelIndexFromModelCodeIndexAndStyleIndex(newIndex, p->GetStyleIndex());
      set.modelCode[index] = p->GetModelCodeIndex();
      set.model[index] = p->GetModelIndex();
      MakeDressSetsConsistent(index);
    }
  } else if (IsConditionPart(part)) {
    if (p == nullptr) return;
    // Condition changes act on the part and leave the dress sets alone. A set event does nothing
    // here, and previousIndex stays 0.
    if (type == RuqEventChangeCharacter::kNext) p->Degrade();
    if (type == RuqEventChangeCharacter::kPrevious) p->Repair();
  } else if (part == 60 || part == 61) {
    unsigned char& value = part == 60 ? m_skinColor : m_skinTone;
    previousIndex = value;
    if (type == RuqEventChangeCharacter::kSet) value = newIndex;
  } else {
    return;
  }
  // Reached even when a next or previous event stored nothing; the early returns above skip it.
  Verify();
}
