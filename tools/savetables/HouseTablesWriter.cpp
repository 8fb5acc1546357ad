/*
 * Packs the tables of a house into byte vectors. The two stream structs only point to the caller's
 * HouseTables and write its rows through DoStream when ReconSaveObject runs them; HouseWriterTake
 * turns the resulting handle into a vector. The demolition list bypasses the stream and is stored
 * directly. WriteHouseTablesInput joins the results of all three.
 */
#include "tools/savetables/HouseTablesWriter.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "base/memory/MemoryHandle.h"
#include "game/simulator/files/BString.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconBuilder.h"

namespace savetables {
namespace {

// Takes over the handle: it is freed here once its bytes are copied, so the caller must not use it
// afterwards.
std::vector<uint8_t> HouseWriterTake(Memory::HandleNode* handle) {
  const uint32_t size = Memory::HGetSize(handle);
  std::vector<uint8_t> bytes(size);
  if (size != 0) std::memcpy(bytes.data(), Memory::HLock(handle), size);
  Memory::HFree(handle);
  return bytes;
}

struct HouseWriterTypes {
  const HouseTables* tables;
  void DoStream(ReconBuffer* b, int version) {
    for (const HouseKind& kind : tables->kinds) {
      int guid = kind.guid;
      int values[2] = {1, 1};
      short saveType = kind.saveType;
      short second = kind.second;
      BString name;
      b->Recon32(&guid);
      if (version >= 1) b->Recon32(values, 2);
      b->Recon16(&saveType);
      if (version >= 2) b->Recon16(&second);
      b->ReconString(name);
    }
    // The end mark is the GUID alone, without the other fields of a row. A kind whose own GUID is
    // 0 would therefore end the table early for a reader.
    int end = 0;
    b->Recon32(&end);
  }
};

struct HouseWriterIDs {
  const HouseTables* tables;
  void DoStream(ReconBuffer* b, int) {
    bool compressed = true;
    // The flag goes out before compression is enabled; the pairs and their end mark follow after
    // it.
    b->ReconBool(&compressed);
    b->EnableCompression();
    for (const auto& [id, type] : tables->objects) {
      short objectId = id;
      short saveType = type;
      b->Recon16(&objectId);
      b->Recon16(&saveType);
    }
    // Only the identifier is written for the end mark, with no save type behind it.
    short end = 0;
    b->Recon16(&end);
  }
};

}  // namespace

std::vector<uint8_t> WriteHouseTypeTable(const HouseTables& tables) {
  HouseWriterTypes types{&tables};
  return HouseWriterTake(ReconSaveObject(&types, MakeReconTag('o', 'b', 'j', 't'), tables.typeVersion));
}

std::vector<uint8_t> WriteHouseIDTable(const HouseTables& tables) {
  HouseWriterIDs ids{&tables};
  return HouseWriterTake(ReconSaveObject(&ids, MakeReconTag('O', 'b', 'j', 'M'), 226));
}

std::vector<uint8_t> WriteHouseDemolishList(const HouseTables& tables) {
  std::vector<uint8_t> bytes(tables.demolish.size() * 4);
  // Four bytes for each GUID, so the third one starts at 8; an empty list gives an empty vector.
  for (size_t i = 0; i < tables.demolish.size(); ++i) StoreBE32(bytes.data() + i * 4, tables.demolish[i]);
  return bytes;
}

std::vector<uint8_t> WriteHouseTablesInput(const HouseTables& tables) {
  std::vector<uint8_t> out;
  // The lengths let a reader find where each packed table stops. The demolition list needs none,
  // as it runs to the end of the input.
  for (const std::vector<uint8_t>& part : {WriteHouseTypeTable(tables), WriteHouseIDTable(tables)}) {
    uint8_t length[4];
    StoreBE32(length, uint32_t(part.size()));
    out.insert(out.end(), length, length + 4);
    out.insert(out.end(), part.begin(), part.end());
  }
  const std::vector<uint8_t> dump = WriteHouseDemolishList(tables);
  out.insert(out.end(), dump.begin(), dump.end());
  return out;
}

}  // namespace savetables
