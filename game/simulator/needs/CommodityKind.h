// The commodity code space: every need (motive), trait and skill a person can have is one 32-bit
// code. The top byte selects the range (motives 0x01, skills 0x10, traits 0x11), the low 24 bits
// number the commodity in it; 0 means none and every other value is invalid. Codes are walked
// motives first, then traits, then skills, and numbered densely 0..89 in that order.
#pragma once

#include <cstdint>

namespace Simulation {

// An enumeration (not a plain integer) so that the walking order can be its ++; any 32-bit value
// may be held, and a code is made from a number with static_cast.
enum CommodityKind : uint32_t {
  kCommodityNone = 0,
  kMotiveMoods = 0x0100000E,
};

constexpr uint32_t kFirstMotive = 0x01000000, kMotiveCount = 24;
constexpr uint32_t kFirstSkill = 0x10000000, kSkillCommodityCount = 13;
constexpr uint32_t kFirstTrait = 0x11000000, kTraitCount = 53;
constexpr uint32_t kFirstBabyMotive = 0x01000011, kBabyMotiveCount = 4;
constexpr int kCommodityIndexCount = 90;

bool IsMotive(CommodityKind kind);
bool IsTrait(CommodityKind kind);
bool IsSkill(CommodityKind kind);
bool IsBabyMotive(CommodityKind kind);
bool IsValidCommodity(CommodityKind kind);
bool IsTraitUnavailable(CommodityKind kind);
// The dense index of a valid code (motives 0-23, traits 24-76, skills 77-89); an invalid code is
// returned unchanged.
uint32_t GetIndex(CommodityKind kind);
// A valid code passes through; an old motive index maps through the translation table; anything
// else gives 0.
CommodityKind GetCommodityKindFromOldIndex(int oldIndex);
CommodityKind GetFirstCommodity();
CommodityKind GetLastCommodity();
// The next code in walking order; past the last skill it just adds 1.
CommodityKind& operator++(CommodityKind& kind);

// The old motive numbering of behaviour data and its commodity codes, parallel, ending with -1.
extern const int sOldMotives[7];
extern const int sNewMotives[7];

}  // namespace Simulation
