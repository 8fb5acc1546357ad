// Writes the trait table ("TraitData", 120-byte rows) as the trait dictionary reads it: into the
// objects database of an object-database writer (the sample data set) or into a quick-data image
// of its own (tests, fuzz seeds).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ObjectDatabaseWriter;

struct TraitSpec {
  uint32_t kind = 0;  // 0x11000000 + n
  uint32_t name = 0, description = 0;  // localisation keys
  uint8_t ageGroupVisible = 0x3E;
  std::vector<uint32_t> conflicts;  // an empty list writes no list
  std::vector<std::string> idleAnimations;  // up to 8 names
  int32_t activeTopic = 0;
  uint8_t learnedRandomly = 1;
  uint32_t intimacyLevel = 0;
  uint32_t thumbnailIcon = 0, thumbnailIconSmall = 0;
  uint16_t increasedEffectiveness = 0, decreasedEffectiveness = 0;
};

constexpr uint32_t kTraitDataRowSize = 120;

// The row's bytes without its pointer words (the conflict list and the idle names are the
// writer's to place).
std::vector<uint8_t> TraitRowBytes(const TraitSpec& trait);
// Adds the table to the objects database of `db`.
void AddTraitTable(ObjectDatabaseWriter& db, const std::vector<TraitSpec>& traits);
// A quick-data image holding only the table.
std::vector<uint8_t> TraitDataImage(const std::vector<TraitSpec>& traits);

// The game's 53 trait kinds with a few conflicts of the sample's own (each pair named from both
// sides), keys and icons numbered by kind, and one idle animation each.
std::vector<TraitSpec> SampleTraits();
