// Writes the appearance tables into a quick-data image, in the row formats the appearance code
// overlays: the body-part types ("Tuk::BodyPartTypeInfoTablePVN6", one row), the clothing sets and
// skins of each age group ("Tuk::TukPartsPVN6") and the costumes ("Tuk::CostumesPVN6"). Tests build
// fixtures with it; the sample data set writes its appearance tables with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/quickdata/QuickdataImageBuilder.h"

namespace Appearance {

struct StyleSpec {
  std::string code;
  uint8_t degradationStates = 1;
  uint8_t degradedStyle = 0;
  uint8_t repairStyle = 0;
};
struct ModelCodeSpec {
  std::string code;
  std::vector<StyleSpec> styles;
};
// One body-part kind; flags 2: it can be damaged, 0x80: its clothing can be dyed.
struct TypeSpec {
  std::string name;
  std::vector<ModelCodeSpec> modelCodes;
  uint32_t flags = 0;
};
// One clothing set of a body part.
struct SetSpec {
  std::string name;
  std::vector<uint32_t> modelIds;
  std::vector<std::string> variations;
  std::vector<uint32_t> textureIds;
  std::vector<uint32_t> iconIds;
  uint32_t flags = 0;
  int32_t hitPoints = 0;
  std::vector<uint8_t> armor;
};
struct SkinSpec {
  std::string name;
  std::vector<uint32_t> textureIds;
};
// One age group (a row of the parts table, named as the group).
struct AgeGroupSpec {
  std::string name;
  std::vector<SetSpec> parts[25];
  std::vector<SkinSpec> skins;
};
// One costume: by species 0 to 7, one set name per body-part index ("" leaves the part alone).
struct CostumeSpec {
  std::string name;
  std::vector<std::string> names[8];
};
struct TablesSpec {
  std::vector<TypeSpec> types;           // by body-part index
  std::vector<std::string> typeCodes;    // by species
  std::vector<float> morphValues;
  float morphExtra = 0.0f;
  std::vector<std::string> skinColorNames;
  int16_t skinHitPoints = 0;
  float armorThreshold = 0.0f;
  uint8_t skinDegradationStates = 0;
  std::vector<AgeGroupSpec> ageGroups;
  std::vector<CostumeSpec> costumes;
};

void AddAppearanceTables(QuickdataImageBuilder& b, const TablesSpec& spec);

// A small, complete set of tables: 25 kinds, every age group with the sets "base" (the casual
// dress set), "nude" (none), "formal", "swim" and "none" (casual) for every body part, the costumes "default"
// (base), "naked" (nude) and "none" (none). The head's five model codes have 3, 2, 4, 1 and 2
// styles; the hair has the hair ("HH", two styles) and the hair-bottom model ("HB"); every other
// kind one model code of two styles of two degradation states. Every set has eight texture
// variations, the third named "bgy".
TablesSpec SampleAppearance();

}  // namespace Appearance
