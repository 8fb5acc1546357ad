/*
 * Gives each morph region its value range, converts between slider scale and morph value, and
 * splits a morph value into two weighted targets. Face regions take their end from style counts of
 * the head's model codes, body regions from constants, and other regions from the table's list.
 * Both conversions build on the start and end getters, so a changed range moves both. The table is
 * looked up on each call, and where a needed entry is missing the answer is 0.
 */
#include "game/ruq/MorphTargetParam.h"

#include <algorithm>

#include "game/ruq/RuqUtils.h"

const MorphTargetParam& MorphTargetParam::Instance() {
  // The object is never deleted, so it can still be used while other statics are being destroyed.
  static const MorphTargetParam* s_instance = new MorphTargetParam();
  return *s_instance;
}

const Tuk::BodyPartTypeInfoTablePVN6* MorphTargetParam::Table() const {
  return RuqUtils::GetBodyPartTypeInfoTable();
}

float MorphTargetParam::ListEntry(unsigned index) const {
  const Tuk::BodyPartTypeInfoTablePVN6* table = Table();
  if (table == nullptr) return 0.0f;
  const BE<float>* v = table->morphValues.at(index);
  return v != nullptr ? float(*v) : 0.0f;
}

float MorphTargetParam::GetNumPossibleMorphStyles(int modelCode) const {
  const Tuk::BodyPartTypeInfoPVN6* head = RuqUtils::GetBodyPartTypeInfo(Character::kHead);
  // A negative code is turned away before the cast to unsigned would make it a huge index.
  if (head == nullptr || modelCode < 0) return 0.0f;
  const Tuk::BodyPartModelInfoPVN6* code = head->modelCodes.at(unsigned(modelCode));
  return code != nullptr ? float(code->styles.size()) : 0.0f;
}

float MorphTargetParam::GetMorphValStart(int species, int region) const {
  if (RuqUtils::SpeciesIndex(species) < 0) return 0.0f;
  // Every region shares entry 0 as its start.
  return ListEntry(0);
}

float MorphTargetParam::GetMorphValNormal(int species, int region) const {
  if (RuqUtils::SpeciesIndex(species) < 0) return 0.0f;
  // Region 4 is neutral at 1 and ends at 2, which leaves a target on either side of neutral.
  if (region == 4) return 1.0f;
  if (region >= 0 && region <= 6) return 0.0f;
  const Tuk::BodyPartTypeInfoTablePVN6* table = Table();
  return table != nullptr ? float(table->morphExtra) : 0.0f;
}

float MorphTargetParam::GetMorphValEnd(int species, int region) const {
  if (RuqUtils::SpeciesIndex(species) < 0) return 0.0f;
  // The head's model codes do not follow the region order. GetNumTargetIndices repeats this
  // mapping, so the two must change together: five styles under code 2 make region 0 end at 5.0
  // and have 5 targets.
  switch (region) {
    case 0: return GetNumPossibleMorphStyles(2);
    case 1: return GetNumPossibleMorphStyles(4);
    case 2: return GetNumPossibleMorphStyles(3);
    case 3: return GetNumPossibleMorphStyles(1);
    case 4: return 2.0f;
    case 5:
    case 6: return 1.0f;
    default: return ListEntry(2);
  }
}

int MorphTargetParam::GetNumTargetIndices(int species, int region) const {
  if (RuqUtils::SpeciesIndex(species) < 0) return 0;
  switch (region) {
    case 0: return int(GetNumPossibleMorphStyles(2));
    case 1: return int(GetNumPossibleMorphStyles(4));
    case 2: return int(GetNumPossibleMorphStyles(3));
    case 3: return int(GetNumPossibleMorphStyles(1));
    case 4: return 2;
    case 5:
    case 6: return 1;
    default: {
      const Tuk::BodyPartTypeInfoTablePVN6* table = Table();
      return table != nullptr ? int(table->morphValues.size()) : 0;
    }
  }
}

float MorphTargetParam::ConvertScaleToMorphVal(float scale, int species, int region) const {
  const float start = GetMorphValStart(species, region);
  const float end = GetMorphValEnd(species, region);
  // For region 4 with a start of 0, scale 0.25 gives 0.5, while scale 1.5 gives 3 and is clamped
  // to 2.
  const float value = start + scale * (end - start);
  return std::min(std::max(value, start), end);
}

float MorphTargetParam::ConvertMorphValToScale(float value, int species, int region) const {
  const float range = GetMorphValRange(species, region);
  // An unknown species has a range of 0, which must not reach the division.
  if (range == 0.0f) return 0.0f;
  const float scale = (value - GetMorphValStart(species, region)) / range;
  return std::min(std::max(scale, 0.0f), 1.0f);
}

int MorphTargetParam::ConvertEventRegionToMorphTargetParamRegion(int eventRegion) {
  static const int kMap[7] = {4, 5, 6, 0, 1, 2, 3};
  return eventRegion >= 0 && eventRegion < 7 ? kMap[eventRegion] : Tuk::kMorphRegionNone;
}

void MorphUtilities::GetMorphTargetIndicesAndWeights(float value, int normal, float& weightA,
                                                     int& indexA, float& weightB, int& indexB) {
  indexA = indexB = -1;
  weightA = weightB = 0.0f;
  // The cast truncates toward zero. Value 2.25 with normal 0 gives lo 2 and hi 3, so index 1 gets
  // weight 0.75 and index 2 gets 0.25. Value 0.5 with normal 1 gives index 0 weight 0.5 and leaves
  // B at -1.
  const int lo = int(value);
  const int hi = lo + 1;
  if (lo != normal) {
    indexA = lo > normal ? lo - 1 : lo;
    weightA = float(hi) - value;
  }
  // At a whole value B keeps an index but weighs 0: 2.0 with normal 1 gives index 1 at weight 1
  // and index 2 at weight 0.
  if (hi != normal) {
    indexB = hi > normal ? hi - 1 : hi;
    weightB = value - float(lo);
  }
}
