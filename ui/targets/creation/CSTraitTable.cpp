/*
 * Holds the traits and archetypes as constant rows and finds a row by a linear search for its code
 * or identifier. A row index is a position in the list, not the trait's own number, so code that
 * pages through the list has to convert first.
 */
#include "ui/targets/creation/CSTraitTable.h"

namespace UI {

namespace {
constexpr uint32_t Tr(uint32_t n) { return 0x11000000u + n; }
}  // namespace

// Table order is the list order of the panel (0x0c comes before 0x0b; 0x10, 0x13, 0x1c, 0x2a and
// 0x30 cannot be chosen).
const CSTraitTable::stCSTrait CSTraitTable::kTraits[kNumTraits] = {
    {Tr(0x00), 4}, {Tr(0x01), 1}, {Tr(0x02), 2}, {Tr(0x03), 1}, {Tr(0x04), 3}, {Tr(0x05), 2},
    {Tr(0x06), 3}, {Tr(0x07), 4}, {Tr(0x08), 4}, {Tr(0x09), 4}, {Tr(0x0a), 4}, {Tr(0x0c), 3},
    {Tr(0x0b), 3}, {Tr(0x0d), 1}, {Tr(0x0e), 1}, {Tr(0x0f), 4}, {Tr(0x11), 3}, {Tr(0x12), 3},
    {Tr(0x14), 3}, {Tr(0x15), 1}, {Tr(0x16), 4}, {Tr(0x17), 3}, {Tr(0x18), 2}, {Tr(0x19), 2},
    {Tr(0x1a), 3}, {Tr(0x1b), 1}, {Tr(0x1d), 3}, {Tr(0x1e), 3}, {Tr(0x1f), 4}, {Tr(0x20), 2},
    {Tr(0x21), 2}, {Tr(0x22), 3}, {Tr(0x23), 1}, {Tr(0x24), 1}, {Tr(0x25), 2}, {Tr(0x26), 1},
    {Tr(0x27), 3}, {Tr(0x28), 4}, {Tr(0x29), 4}, {Tr(0x2b), 3}, {Tr(0x2c), 4}, {Tr(0x2d), 2},
    {Tr(0x2e), 3}, {Tr(0x2f), 2}, {Tr(0x31), 2}, {Tr(0x32), 4}, {Tr(0x33), 1}, {Tr(0x34), 4},
};

// Identifiers run one ahead of the rows. Each code used here must also stand in kTraits, because
// the panel's preview looks it up there and shows a blank icon otherwise.
const CSTraitTable::stCSArchetype CSTraitTable::kArchetypes[kNumArchetypes] = {
    {1, "CS1_archetype0", "CS1_archetype0_desc", {Tr(0x2e), Tr(0x03), Tr(0x01), Tr(0x05), Tr(0x00)}},
    {2, "CS1_archetype1", "CS1_archetype1_desc", {Tr(0x06), Tr(0x0a), Tr(0x34), Tr(0x2c), Tr(0x31)}},
    {3, "CS1_archetype2", "CS1_archetype2_desc", {Tr(0x1d), Tr(0x0e), Tr(0x09), Tr(0x0d), Tr(0x23)}},
    {4, "CS1_archetype3", "CS1_archetype3_desc", {Tr(0x04), Tr(0x0c), Tr(0x21), Tr(0x2b), Tr(0x11)}},
    {5, "CS1_archetype4", "CS1_archetype4_desc", {Tr(0x20), Tr(0x1f), Tr(0x08), Tr(0x32), Tr(0x2f)}},
    {6, "CS1_archetype5", "CS1_archetype5_desc", {Tr(0x04), Tr(0x17), Tr(0x19), Tr(0x12), Tr(0x28)}},
};

uint32_t CSTraitTable::GetIndexOfTrait(uint32_t code) {
  // Trait 0x0c is found at row 11 and 0x0b at row 12, while 0x10 has no row and gives kNone.
  for (int i = 0; i < kNumTraits; ++i)
    if (kTraits[i].code == code) return uint32_t(i);
  return kNone;
}

uint32_t CSTraitTable::GetIndexOfArchetype(uint32_t id) {
  for (int i = 0; i < kNumArchetypes; ++i)
    if (kArchetypes[i].id == id) return uint32_t(i);
  return kNone;
}

}  // namespace UI
