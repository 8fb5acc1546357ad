// Writer of a house's save tables as the save stream's builder packs them (a 12-byte header, then
// the body): the object type table 'objt' (per kind its signed 32-bit GUID, from version 1 two
// 32-bit values, the 16-bit save type, from version 2 a second 16-bit identifier, the name as an
// 8-bit string; a GUID of 0 ends it), the identifier table 'ObjM' (a compression flag, then pairs
// of 16-bit object identifier and save type until an identifier of 0) and the demolition list
// 'DUMP' (GUIDs, big-endian 32-bit, no header).
#pragma once

#include <cstdint>
#include <vector>

namespace savetables {

struct HouseKind {
  int32_t guid = 0;
  int16_t saveType = 0;
  int16_t second = -1;
};

struct HouseTables {
  int typeVersion = 2;
  std::vector<HouseKind> kinds;
  std::vector<std::pair<int16_t, int16_t>> objects;
  std::vector<uint32_t> demolish;
};

std::vector<uint8_t> WriteHouseTypeTable(const HouseTables& tables);
std::vector<uint8_t> WriteHouseIDTable(const HouseTables& tables);
std::vector<uint8_t> WriteHouseDemolishList(const HouseTables& tables);
// The three as one input of the house-tables fuzz target: 'objt' and 'ObjM' each after its
// big-endian 32-bit length, then 'DUMP' to the end.
std::vector<uint8_t> WriteHouseTablesInput(const HouseTables& tables);

}  // namespace savetables
