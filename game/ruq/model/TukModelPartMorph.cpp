// The morph targets of the blendable model parts: which targets of the clothing set shape which
// region, and how a region's value becomes weights on the engine model's current-browse and
// user-selected target sets.
#include "engine/graphics/ERModel.h"
#include "game/ruq/MorphTargetParam.h"
#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPart.h"
#include "game/ruq/model/TukModelPVN6.h"
#include "game/ruq/model/TukModelPart.h"

namespace {

// The belly region's clothing flag.
constexpr uint32_t kBellyRegionFlag = 0x80;

}  // namespace

// Species lookups come in two forms. This one, taken from the owner's description, drives the
// neutral test in ApplyMorphTargets and the target count in ApplyMorphTargetsToRegion;
// BodyPartSpecies supplies the neutral value from which weights are worked out. Without an owner
// or description the answer is kSpeciesNone.
int BlendableTukModelPart::DescriptionSpecies() const {
  const RuqTukDescription* description =
      m_owner != nullptr ? m_owner->GetTukDescription() : nullptr;
  return description != nullptr ? int(description->GetSpecies()) : int(Character::kSpeciesNone);
}

int BlendableTukModelPart::BodyPartSpecies() const {
  return m_bodyPart != nullptr ? int(m_bodyPart->GetCurrentSpecies()) : int(Character::kSpeciesNone);
}

// Any non-empty model list counts, even one holding only entry 0, which no body region uses. Null
// body parts and missing clothing rows answer false.
bool BlendableTukModelPart::ClothingSetHasMorphTargets() const {
  const Tuk::BodyPartGeometryPVN6* row =
      m_bodyPart != nullptr ? m_bodyPart->GetClothingSetData() : nullptr;
  return row != nullptr && row->modelIds.size() != 0;
}

// Both ends are inclusive, hence the + 1: the body kinds give 6 - 4 + 1 = 3 and the head 6 - 0 + 1
// = 7.
unsigned int BlendableTukModelPart::GetNumMorphTargetRegions() const {
  return unsigned(GetLastMorphRegion() - GetFirstMorphRegion() + 1);
}

void BlendableTukModelPart::GetMorphTargetResID(Tuk::eMorphTargetRegion region, unsigned int* ids,
                                                unsigned int count) {
  if (ids == nullptr) return;
  // Clearing first means every early return below leaves zeros, which the callers read as "no
  // target" and skip.
  for (unsigned int i = 0; i < count; ++i) ids[i] = 0;
  const unsigned int begin = GetMorphRegionBeginIndex(region);
  const Tuk::BodyPartGeometryPVN6* row =
      m_bodyPart != nullptr ? m_bodyPart->GetClothingSetData() : nullptr;
  // A begin index of 0 means the region has no targets. The list must hold the whole run or
  // nothing is copied: body region 4 begins at 1 with count 2, so it reads entries 1 and 2 and
  // needs at least 3 entries.
  if (begin == 0 || row == nullptr || row->modelIds.size() < begin + count) return;
  for (unsigned int i = 0; i < count; ++i) ids[i] = uint32_t(*row->modelIds.at(begin + i));
}

void BlendableTukModelPart::LoadCurrentBrowseMorphTargets(Tuk::eMorphTargetRegion region) {
  ERModel* engineModel = GetEngineModel();
  if (engineModel == nullptr || !CanBeMorphedByMorphRegion(region)) return;
  const unsigned int count = GetNumMorphTargetsInRegion(region);
  unsigned int ids[16];
  // Keeps GetMorphTargetResID from writing past the fixed array; a region with more than 16
  // targets is not loaded at all.
  if (count > 16) return;
  GetMorphTargetResID(region, ids, count);
  // The slot is the target's position within its region, not its index in the clothing set. The
  // weight calls use the same numbering, so a missing target leaves a gap instead of shifting
  // later ones.
  for (unsigned int i = 0; i < count; ++i)
    if (ids[i] != 0) engineModel->RegisterCurrentBrowseMorphTarget(ids[i], int(i));
}

// Restarts the morph from reset strips and goes through the regions in turn. The reset happens
// once, before the loop, and not per region. Does nothing once the morph data is released.
void BlendableTukModelPart::ApplyMorphTargets(bool finalise) {
  ERModel* engineModel = GetEngineModel();
  if (engineModel == nullptr || m_flags.testFlag(kMorphDataReleased)) return;
  m_flags.setFlag(kRebuildPending);
  engineModel->SetMorphDirtyFlag(true);
  engineModel->ResetStripsMorph();
  // With no targets to blend, the reset strips are still applied and their display list built
  // here, since the region loop is never reached.
  if (!ClothingSetHasMorphTargets()) {
    engineModel->ApplyMorphTargetsToStripsMorph();
    engineModel->BuildDisplayListStripsMorph();
    return;
  }
  const RuqTukDescription* description =
      m_owner != nullptr ? m_owner->GetTukDescription() : nullptr;
  if (description == nullptr) return;
  const MorphTargetParam& param = MorphTargetParam::Instance();
  for (int region = GetFirstMorphRegion(); region <= GetLastMorphRegion(); ++region) {
    const float value = description->GetMorphTargetValue(region);
    // A region at its neutral value needs no targets, so it is skipped.
    if (value != param.GetMorphValNormal(DescriptionSpecies(), region))
      ApplyMorphTargetsToRegion(Tuk::eMorphTargetRegion(region), value, finalise);
  }
}

// Turns one region value into at most two weighted targets in the current-browse set, then either
// applies them to the strips or hands them to the user-selected set. Both endings unregister the
// browse targets, so the next region starts without them.
void BlendableTukModelPart::ApplyMorphTargetsToRegion(Tuk::eMorphTargetRegion region, float value,
                                                      bool finalise) {
  ERModel* engineModel = GetEngineModel();
  if (engineModel == nullptr || !CanBeMorphedByMorphRegion(region)) return;
  const MorphTargetParam& param = MorphTargetParam::Instance();
  const int normal = int(param.GetMorphValNormal(BodyPartSpecies(), region));
  float weightA = 0.0f, weightB = 0.0f;
  int indexA = -1, indexB = -1;
  MorphUtilities::GetMorphTargetIndicesAndWeights(value, normal, weightA, indexA, weightB, indexB);
  // A target with zero weight adds nothing, so its index is dropped to avoid registering it and
  // setting its weight.
  if (weightA == 0.0f) indexA = -1;
  if (weightB == 0.0f) indexB = -1;
  const int count = param.GetNumTargetIndices(DescriptionSpecies(), region);
  unsigned int ids[16] = {};
  if (count > 0 && count <= 16) GetMorphTargetResID(region, ids, unsigned(count));
  for (int index : {indexA, indexB}) {
    if (index >= 0 && index < count && index < 16 && ids[index] != 0)
      engineModel->RegisterCurrentBrowseMorphTarget(ids[index], index);
  }
  const float scale =
      m_owner != nullptr ? m_owner->GetTukDescriptionRef().GetMorphTargetWeightScaleFactor() : 1.0f;
  // Weights left from an earlier region or event must go first, because only the one or two
  // indices chosen here are set again.
  engineModel->ClearCurrentBrowseMorphTargetWeights();
  if (indexA >= 0) engineModel->SetCurrentBrowseMorphTargetWeight(indexA, weightA, scale);
  if (indexB >= 0) engineModel->SetCurrentBrowseMorphTargetWeight(indexB, weightB, scale);
  if (finalise) {
    engineModel->ApplyMorphTargetsToStripsMorph();
    engineModel->UnregisterAllMorphTargets();
  } else {
    // The engine calls here number regions from the part's first one: region 5 is 1 for a body
    // kind but 5 for the head. The region's old user-selected targets are removed before the
    // browse set is promoted into their place.
    const int local = region - GetFirstMorphRegion();
    engineModel->UnregisterUserSelectedMorphTargetInRegion(local);
    engineModel->PromoteCurrentBrowseMorphTarget(local);
    engineModel->UnregisterCurrentBrowseMorphTargets();
  }
}

// Changes weights only and registers no targets, so the region's targets have to be in the browse
// set already, as LoadCurrentBrowseMorphTargets puts them. The acceptance test uses the event's
// own region numbers; the neutral value needs the converted one.
void BlendableTukModelPart::HandleMorphTargetEvent(const RuqEventMorphCharacter& event) {
  ERModel* engineModel = GetEngineModel();
  if (engineModel == nullptr || !CanBeMorphedByEventRegion(event.GetMorphRegion())) return;
  const int region =
      MorphTargetParam::ConvertEventRegionToMorphTargetParamRegion(event.GetMorphRegion());
  const int normal = int(unsigned(MorphTargetParam::Instance().GetMorphValNormal(BodyPartSpecies(), region)));
  engineModel->ClearCurrentBrowseMorphTargetWeights();
  float weightA = 0.0f, weightB = 0.0f;
  int indexA = -1, indexB = -1;
  MorphUtilities::GetMorphTargetIndicesAndWeights(event.GetMorphValue(), normal, weightA, indexA,
                                                  weightB, indexB);
  const float scale = m_owner != nullptr ? m_owner->GetTukDescriptionRef().GetMorphTargetWeightScaleFactor() : 1.0f;
  if (indexA != -1) engineModel->SetCurrentBrowseMorphTargetWeight(indexA, weightA, scale);
  if (indexB != -1) engineModel->SetCurrentBrowseMorphTargetWeight(indexB, weightB, scale);
}

// Moves a region from the user-selected set back to the browse set, going through the owner by
// body part. The weights must be copied before the user-selected targets are unregistered, or
// there would be nothing left to copy from.
void BlendableTukModelPart::SetupPostMorphRegion(Tuk::eMorphTargetRegion region) {
  if (m_owner == nullptr || !CanBeMorphedByMorphRegion(region)) return;
  m_owner->LoadCurrentBrowseMorphTargets(GetType(), region);
  m_owner->CopyWeightsFromUserSelectedToCurrentBrowse(GetType(), region);
  m_owner->UnregisterUserSelectedMorphTargetsInRegion(GetType(), region);
}

// The reverse of SetupPostMorphRegion: the old selection is cleared, the browse targets take its
// place, and only then is the browse set emptied.
void BlendableTukModelPart::SetupPreMorphRegion(Tuk::eMorphTargetRegion region) {
  if (m_owner == nullptr || !CanBeMorphedByMorphRegion(region)) return;
  m_owner->UnregisterUserSelectedMorphTargetsInRegion(GetType(), region);
  m_owner->PromoteCurrentBrowseMorphTargets(GetType(), region);
  m_owner->UnregisterCurrentBrowseMorphTargets(GetType());
}

// ---- The body kinds: regions 4 to 6.

bool BlendableTukBodyModelPart::HasBellyRegion() const {
  return m_bodyPart != nullptr && (m_bodyPart->GetClothingFlags() & kBellyRegionFlag) != 0;
}

// Region 6 reports 1 whether or not the belly flag is set; LoadCurrentBrowseMorphTargets checks
// CanBeMorphedByMorphRegion before it asks for this count.
unsigned int BlendableTukBodyModelPart::GetNumMorphTargetsInRegion(Tuk::eMorphTargetRegion region) {
  switch (region) {
    case 4: return 2;
    case 5:
    case 6: return 1;
    default: return 0;
  }
}

unsigned int BlendableTukBodyModelPart::GetNumMorphTargets() const {
  return HasBellyRegion() ? 4 : 3;
}

// The begin indices follow from the counts: region 4 takes entries 1 and 2, region 5 entry 3 and
// region 6 entry 4. Entry 0 belongs to no region, which lets 0 stand for "none".
unsigned int BlendableTukBodyModelPart::GetMorphRegionBeginIndex(Tuk::eMorphTargetRegion region) const {
  switch (region) {
    case 4: return 1;
    case 5: return 3;
    case 6: return 4;
    default: return 0;
  }
}

bool BlendableTukBodyModelPart::CanBeMorphedByMorphRegion(Tuk::eMorphTargetRegion region) const {
  return region == 4 || region == 5 || (region == 6 && HasBellyRegion());
}

bool BlendableTukBodyModelPart::CanBeMorphedByEventRegion(int eventRegion) const {
  return eventRegion == 0 || eventRegion == 1 || (eventRegion == 2 && HasBellyRegion());
}

// ---- The head: the face regions 0 to 3 and the body regions.

namespace {

// The head's model code of each face region.
int HeadModelCodeOfRegion(int region) {
  // Indexed by region, so region 0 gives code 2 and region 3 gives code 1. Code 0 is never
  // returned, and -1 sends the callers to their fixed tables for the other regions.
  static const int kCodes[4] = {2, 4, 3, 1};
  return region >= 0 && region < 4 ? kCodes[region] : -1;
}

}  // namespace

unsigned int TukModelPartHead::GetNumMorphTargetsInRegion(Tuk::eMorphTargetRegion region) {
  const int code = HeadModelCodeOfRegion(region);
  if (code >= 0) return m_bodyPart != nullptr ? m_bodyPart->GetNumPossibleStyles(uint8_t(code)) : 0u;
  switch (region) {
    case 4: return 2;
    case 5: return 1;
    case 6: return 0;
    default: return 3;
  }
}

unsigned int TukModelPartHead::GetNumMorphTargets() const {
  if (m_bodyPart == nullptr) return 0;
  unsigned int total = 0;
  for (unsigned char c = 0; c < 5; ++c) total += m_bodyPart->GetNumPossibleStyles(c);
  // One entry of the five codes' styles is not counted as a target: style counts of 1, 3, 3, 3 and
  // 3 add up to 13 and give 12. The zero test stops the unsigned subtraction from wrapping.
  return total == 0 ? 0 : total - 1;
}

unsigned int TukModelPartHead::GetMorphRegionBeginIndex(Tuk::eMorphTargetRegion region) const {
  const int code = HeadModelCodeOfRegion(region);
  // A face region starts at style 0 of its model code, so its position depends on the body part's
  // data instead of a constant.
  if (code >= 0)
    return m_bodyPart != nullptr
               ? m_bodyPart->CalculateModelIndexFromModelCodeIndexAndStyleIndex(uint8_t(code), 0)
               : 0u;
  switch (region) {
    case 4: return 1;
    case 5: return 3;
    case 6: return 4;
    default: return 0;
  }
}

bool TukModelPartHead::CanBeMorphedByMorphRegion(Tuk::eMorphTargetRegion region) const {
  return region >= 0 && region <= 6;
}

bool TukModelPartHead::CanBeMorphedByEventRegion(int eventRegion) const {
  return eventRegion >= 0 && eventRegion <= 6 && eventRegion != 2;
}
