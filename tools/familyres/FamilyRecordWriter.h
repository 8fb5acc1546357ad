// Writer of a household record resource ('FAMI') as a packed save object: a 12-byte header (a zero
// byte-order word, the version and the type 'FAMI', both least significant byte first), then the
// body, numbers least significant byte first: house number, creation order, funds, pet points
// (version above 101), house value, friend count, flags; the member count and each member's GUID;
// the name as a 16-bit string (at an even offset, FF FE, the characters most significant byte
// first, a 16-bit 0); from version 102 the household inventory and from 135 the fridge and
// crafting inventories (each an item count of 0, before version 188 a reserved 0 byte, from 122
// the collected-token mask: its word count and words); from 221 the owned objects (32-bit count,
// 16-bit ids); a player's household then has its 25 16-bit statistics.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace familyres {

constexpr uint32_t kFamilyType = 0x46414D49;  // 'FAMI'

struct FamilyRecord {
  int32_t houseNumber = 0;
  int32_t creationOrder = 1;
  int32_t funds = 0;
  int32_t petPoints = 0;
  int32_t houseValue = 0;
  int32_t friendCount = 0;
  uint32_t flags = 0;
  std::vector<int32_t> members;
  std::u16string name;
  // The collected-token mask of each inventory (household, fridge, crafting).
  std::vector<uint32_t> tokenMask = {0};
  std::vector<int16_t> ownedObjects;
  // A player's household appends its statistics.
  bool player = false;
  std::array<int16_t, 25> stats = {};
};

std::vector<uint8_t> WriteFamilyRecord(const FamilyRecord& family, int version);

}  // namespace familyres
