// The fixed tables of the traits panel: the 48 choosable traits with the filter each belongs to
// (1 to 4), and the six ready-made archetypes with their name and description keys and five traits.
// The panel's category row numbers its entries 0 custom, 1 to 6 the archetypes by identifier and
// 7 random.
#pragma once

#include <cstdint>

namespace UI {

class CSTraitTable {
 public:
  static constexpr int kNumTraits = 48;
  static constexpr int kNumArchetypes = 6;
  static constexpr int kTraitsPerArchetype = 5;
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  enum eCategoryEntries : int { kEntryCustom = 0, kEntryRandom = 7, kNumEntries = 8 };

  struct stCSTrait {
    uint32_t code;    // a trait kind, 0x11000000 plus its number
    uint32_t filter;  // 1 to 4
  };
  struct stCSArchetype {
    uint32_t id;  // 1 to 6
    char nameKey[64];
    char descriptionKey[64];
    uint32_t traits[kTraitsPerArchetype];
  };

  static const stCSTrait kTraits[kNumTraits];
  static const stCSArchetype kArchetypes[kNumArchetypes];

  static int GetNumOfTraits() { return kNumTraits; }
  static int GetNumOfArchetypes() { return kNumArchetypes; }
  // The row of a trait code or of an archetype identifier; kNone when absent.
  static uint32_t GetIndexOfTrait(uint32_t code);
  static uint32_t GetIndexOfArchetype(uint32_t id);
};

}  // namespace UI
