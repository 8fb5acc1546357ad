/*
 * Appends a household record field by field, with the version deciding which fields appear. Fields
 * carry no tags, so a reader must follow the same order and the same version limits.
 */
#include "tools/familyres/FamilyRecordWriter.h"

namespace familyres {
namespace {

void PutFamily32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

void PutFamily16(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(uint8_t(v));
  out->push_back(uint8_t(v >> 8));
}

// Writes an inventory without items. With a one-word mask it takes 3 bytes at version 114, 2 + 1 +
// 8 = 11 at 134 and 10 at 226.
void PutInventory(std::vector<uint8_t>* out, const FamilyRecord& family, int version) {
  PutFamily16(out, 0);
  if (version <= 187) out->push_back(0);
  if (version >= 122) {
    PutFamily32(out, uint32_t(family.tokenMask.size()));
    for (uint32_t word : family.tokenMask) PutFamily32(out, word);
  }
}

}  // namespace

std::vector<uint8_t> WriteFamilyRecord(const FamilyRecord& family, int version) {
  std::vector<uint8_t> out;
  PutFamily32(&out, 0);
  PutFamily32(&out, uint32_t(version));
  PutFamily32(&out, kFamilyType);
  PutFamily32(&out, uint32_t(family.houseNumber));
  PutFamily32(&out, uint32_t(family.creationOrder));
  PutFamily32(&out, uint32_t(family.funds));
  if (version > 101) PutFamily32(&out, uint32_t(family.petPoints));
  PutFamily32(&out, uint32_t(family.houseValue));
  PutFamily32(&out, uint32_t(family.friendCount));
  PutFamily32(&out, family.flags);
  PutFamily32(&out, uint32_t(family.members.size()));
  for (int32_t guid : family.members) PutFamily32(&out, uint32_t(guid));
  if (out.size() & 1) out.push_back(0);
  out.push_back(0xFF);
  out.push_back(0xFE);
  for (char16_t c : family.name) {
    out.push_back(uint8_t(c >> 8));
    out.push_back(uint8_t(c));
  }
  PutFamily16(&out, 0);
  if (version >= 102) PutInventory(&out, family, version);
  if (version >= 135) {
    // The record holds a single mask, so all three inventories repeat it.
    PutInventory(&out, family, version);
    PutInventory(&out, family, version);
  }
  if (version >= 221) {
    PutFamily32(&out, uint32_t(family.ownedObjects.size()));
    // The cast keeps the bits of a negative id: -3 becomes 0xFFFD, written FD FF.
    for (int16_t id : family.ownedObjects) PutFamily16(&out, uint16_t(id));
  }
  // No count or flag precedes the statistics, so the reader has to know already that the household
  // is the player's.
  if (family.player)
    for (int16_t stat : family.stats) PutFamily16(&out, uint16_t(stat));
  return out;
}

}  // namespace familyres
