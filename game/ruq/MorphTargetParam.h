// The value ranges of the morph regions of each species, and the conversions between a creation
// screen's slider scale (0 to 1) and a region's morph value. Regions 0 to 3 shape the face (the
// head only), 4 to 6 the body; 12 is no region. Each region runs from a start to an end; the
// integer normal value is the neutral shape and every other integer position one morph target.
#pragma once

namespace Tuk {
// The morph regions of the models; 12 stands for no region.
enum eMorphTargetRegion : int {
  kMorphRegionFirst = 0,
  kMorphRegionFace1 = 1,
  kMorphRegionFace2 = 2,
  kMorphRegionFace3 = 3,
  kMorphRegionBodyFirst = 4,
  kMorphRegionBody5 = 5,
  kMorphRegionLast = 6,
  kMorphRegionNone = 12,
};
}  // namespace Tuk

namespace Tuk {
struct BodyPartTypeInfoTablePVN6;
}

class MorphTargetParam {
 public:
  // Made on first use and kept.
  static const MorphTargetParam& Instance();

  // Every answer is 0 for a species outside 0 to 7.
  float GetMorphValStart(int species, int region) const;
  float GetMorphValNormal(int species, int region) const;
  float GetMorphValEnd(int species, int region) const;
  float GetMorphValRange(int species, int region) const {
    return GetMorphValEnd(species, region) - GetMorphValStart(species, region);
  }
  int GetNumTargetIndices(int species, int region) const;
  // The number of styles of the head's model code, as a float.
  float GetNumPossibleMorphStyles(int modelCode) const;
  // start + scale x range, clamped to [start, end].
  float ConvertScaleToMorphVal(float scale, int species, int region) const;
  // (value - start) / range, clamped to [0, 1].
  float ConvertMorphValToScale(float value, int species, int region) const;
  // The creation events' regions: 0 to 4, 1 to 5, 2 to 6, 3 to 0, 4 to 1, 5 to 2, 6 to 3, else 12.
  static int ConvertEventRegionToMorphTargetParamRegion(int eventRegion);

 private:
  MorphTargetParam() = default;
  // The table row, read at each call (the quick data may load after the first use).
  const Tuk::BodyPartTypeInfoTablePVN6* Table() const;
  float ListEntry(unsigned index) const;
};

// The weights of one morph value: the two integer positions around the value, numbered as targets
// (the normal position is no target, positions above it are one lower).
class MorphUtilities {
 public:
  // Both indices start at -1 and both weights at 0. lo = value truncated, hi = lo + 1; lo (unless
  // normal) gets hi - value, hi (unless normal) gets value - lo.
  static void GetMorphTargetIndicesAndWeights(float value, int normal, float& weightA, int& indexA,
                                              float& weightB, int& indexB);
};
