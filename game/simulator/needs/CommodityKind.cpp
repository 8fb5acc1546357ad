/*
 * Sorts 32-bit commodity codes into motives, traits and skills, and converts them to dense
 * indices, to the next code of the walk, and from old motive numbers. The range tests share one
 * helper, and validity, index and translation build on those tests. No state is kept; ++ changes
 * its argument and the other functions just return a value.
 */
#include "game/simulator/needs/CommodityKind.h"

namespace Simulation {

// The two tables are read in step, so a new pair goes at the same place in both, before the -1: 9
// stands fourth and gives 0x01000000.
const int sOldMotives[7] = {5, 7, 8, 9, 14, 15, -1};
const int sNewMotives[7] = {0x01000002, 0x01000001, 0x01000003, 0x01000000,
                            0x0100000B, 0x01000004, -1};

namespace {

bool InCommodityRange(CommodityKind kind, uint32_t base, uint32_t count) {
  return kind - base < count;  // unsigned: everything below the base wraps far above
}

}  // namespace

bool IsMotive(CommodityKind kind) { return InCommodityRange(kind, kFirstMotive, kMotiveCount); }
bool IsTrait(CommodityKind kind) { return InCommodityRange(kind, kFirstTrait, kTraitCount); }
bool IsSkill(CommodityKind kind) {
  return InCommodityRange(kind, kFirstSkill, kSkillCommodityCount);
}
bool IsBabyMotive(CommodityKind kind) {
  return InCommodityRange(kind, kFirstBabyMotive, kBabyMotiveCount);
}
bool IsValidCommodity(CommodityKind kind) {
  return IsMotive(kind) || IsTrait(kind) || IsSkill(kind);
}

bool IsTraitUnavailable(CommodityKind kind) {
  switch (uint32_t{kind}) {
    case 0x11000010:
    case 0x11000013:
    case 0x1100001C:
    case 0x1100002A:
    case 0x11000030:
      return true;
    default:
      return false;
  }
}

uint32_t GetIndex(CommodityKind kind) {
  if (IsMotive(kind)) return kind & 0xFFFFFFu;
  if (IsTrait(kind)) return (kind & 0xFFFFFFu) + kMotiveCount;
  // 0x1000000C gives 12 + 24 + 53 = 89.
  if (IsSkill(kind)) return (kind & 0xFFFFFFu) + kMotiveCount + kTraitCount;
  return kind;
}

CommodityKind GetCommodityKindFromOldIndex(int oldIndex) {
  const CommodityKind asCode = static_cast<CommodityKind>(oldIndex);
  if (IsValidCommodity(asCode)) return asCode;
  // An oldIndex of -1 gives 0, because the loop stops at the end mark before comparing it.
  for (int i = 0; sOldMotives[i] != -1; ++i) {
    if (sOldMotives[i] == oldIndex) return static_cast<CommodityKind>(sNewMotives[i]);
  }
  return kCommodityNone;
}

CommodityKind GetFirstCommodity() { return static_cast<CommodityKind>(kFirstMotive); }
CommodityKind GetLastCommodity() {
  return static_cast<CommodityKind>(kFirstSkill + kSkillCommodityCount - 1);
}

CommodityKind& operator++(CommodityKind& kind) {
  uint32_t next = uint32_t{kind} + 1;
  // 0x01000017 + 1 is one past the motives, so the walk jumps to 0x11000000.
  if (next == kFirstMotive + kMotiveCount) {
    next = kFirstTrait;
  } else if (next == kFirstTrait + kTraitCount) {
    next = kFirstSkill;
  }
  kind = static_cast<CommodityKind>(next);
  return kind;
}

}  // namespace Simulation
