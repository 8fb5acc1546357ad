/*
 * Loads a house's kind and object tables from a resource file and writes back its list of kinds to
 * demolish. The load order matters: the kinds fill m_selectors, then the object table resolves its
 * save types to pointers into that array, and last the demolition list flags kinds by GUID. One
 * DoStream serves both directions of a house table, so its field order is the file format. Reading
 * reuses the same array slots, so object entries from an earlier load must be read again along
 * with the kinds.
 */
#include "game/app/HouseRecon.h"

#include "base/ByteOrder.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/ObjectFolder.h"

const uint32_t HouseRecon::kTypeTableTag = MakeReconTag('o', 'b', 'j', 't');
const uint32_t HouseRecon::kIDTableTag = MakeReconTag('O', 'b', 'j', 'M');
const uint32_t HouseRecon::kDemolishTag = MakeReconTag('D', 'U', 'M', 'P');

namespace {

constexpr short kHouseReconTypeTableID = 0;
constexpr short kHouseReconIDTableID = 1;
constexpr short kHouseReconDemolishID = 1;

// One 'objt' entry after its GUID; the GUID's entry ends the table when it is 0.
void HouseReconEntryFields(ReconBuffer* stream, int version, HRSelector& entry) {
  // Version 0 holds just the save type and the name; version 1 adds the two values and version 2
  // the second identifier. The same tests serve reading and writing, so both sides agree on where
  // the name starts.
  if (version >= 1) {
    stream->Recon32(&entry.value1);
    stream->Recon32(&entry.value2);
  }
  stream->Recon16(&entry.saveTypeId);
  if (version >= 2) {
    stream->Recon16(&entry.secondId);
  } else {
    entry.secondId = -1;
  }
  stream->ReconString(entry.name);
}

ObjSelector* HouseReconCatalogueSelector(int32_t guid) {
  ObjectFolder* folder = GetObjectFolder();
  return folder != nullptr ? folder->GetSelectorByGUID(guid) : nullptr;
}

}  // namespace

int HouseRecon::findHRSelector(int32_t guid) const {
  for (int i = 0; i < m_selectorCount; ++i)
    if (m_selectors[i].guid == guid) return i;
  return -1;
}

int HouseRecon::LoadHouseData(iResFile* file) {
  int version = 0;
  ObjectSaveTypeTable3 types(this);
  // A failure here does not stop the later steps; the first failure code is the one returned.
  int result = ReconLoadObject(&types, file, kTypeTableTag, kHouseReconTypeTableID, &version);
  ObjectSaveIDTable ids(this);
  const int idResult = ReconLoadObject(&ids, file, kIDTableTag, kHouseReconIDTableID, &version);
  if (result == 0) result = idResult;
  Memory::HandleNode* list = file->GetByID(kDemolishTag, kHouseReconDemolishID, nullptr);
  const uint32_t size = Memory::HGetSize(list);
  const auto* guids = static_cast<const uint8_t*>(Memory::HLock(list));
  // Trailing bytes short of a whole GUID are ignored: 10 bytes give two GUIDs. This loop only sets
  // flags; reading the type table is what clears them.
  for (uint32_t at = 0; guids != nullptr && at + 4 <= size; at += 4) {
    const int index = findHRSelector(int32_t(LoadBE32(guids + at)));
    if (index >= 0) m_selectors[index].demolish = true;
  }
  return result;
}

void HouseRecon::SaveHouseData(iResFile* file, int) {
  // The count sizes the buffer, so both passes must test the same flag: two flagged kinds give 8
  // bytes, filled at offsets 0 and 4.
  int flagged = 0;
  for (int i = 0; i < m_selectorCount; ++i) flagged += m_selectors[i].demolish ? 1 : 0;
  // Without a flagged kind the resource still goes in, holding no data.
  Memory::HandleNode* handle = Memory::HAlloc_nodbg(AudioHeap(), 4 * flagged);
  if (handle == nullptr) return;
  auto* out = static_cast<uint8_t*>(Memory::HLock(handle));
  for (int i = 0, at = 0; i < m_selectorCount; ++i) {
    if (!m_selectors[i].demolish) continue;
    StoreBE32(out + at, uint32_t(m_selectors[i].guid));
    at += 4;
  }
  file->Add(handle, kDemolishTag, kHouseReconDemolishID, "", false);
}

void ObjectSaveTypeTable2::DoStream(ReconBuffer* stream, int version) {
  if (!stream->IsReading()) return;
  for (;;) {
    HRSelector entry;
    stream->Recon32(&entry.guid);
    // The terminator has no fields after it, so it is tested before they are read.
    if (stream->Failed() || entry.guid == 0) return;
    HouseReconEntryFields(stream, version, entry);
    if (stream->Failed()) return;
    if (ObjSelector* selector = HouseReconCatalogueSelector(entry.guid))
      m_selectors.push_back(selector);
  }
}

void ObjectSaveTypeTable3::DoStream(ReconBuffer* stream, int version) {
  HouseRecon& house = *m_house;
  if (!stream->IsReading()) {
    for (int i = 0; i < house.m_selectorCount; ++i) {
      HRSelector& entry = house.m_selectors[i];
      if (entry.demolish) continue;
      stream->Recon32(&entry.guid);
      HouseReconEntryFields(stream, version, entry);
    }
    int end = 0;
    stream->Recon32(&end);
    return;
  }
  house.m_selectorCount = 0;
  for (;;) {
    int32_t guid = 0;
    stream->Recon32(&guid);
    // The end is tested before the limit, so a table of exactly 2048 kinds still loads.
    if (stream->Failed() || guid == 0) return;
    // A table longer than the house's fails instead of writing past it.
    if (house.m_selectorCount >= HouseRecon::kMaxSelectors) {
      stream->Fail();
      return;
    }
    HRSelector& entry = house.m_selectors[house.m_selectorCount];
    // The slot may hold a kind from an earlier load. Without the reset, a version 0 entry would
    // keep that kind's value1 and value2.
    entry = HRSelector();
    entry.guid = guid;
    HouseReconEntryFields(stream, version, entry);
    if (stream->Failed()) return;
    entry.selector = HouseReconCatalogueSelector(guid);
    entry.demolish = false;
    // Counting the entry last keeps a partly read one out of the table.
    ++house.m_selectorCount;
  }
}

HRSelector* ObjectSaveIDTable::findHRSel(short saveTypeId) const {
  for (int i = 0; i < m_house->m_selectorCount; ++i)
    if (m_house->m_selectors[i].saveTypeId == saveTypeId) return &m_house->m_selectors[i];
  return nullptr;
}

void ObjectSaveIDTable::DoStream(ReconBuffer* stream, int) {
  HouseRecon& house = *m_house;
  bool compressed = true;
  stream->ReconBool(&compressed);
  // The flag is streamed before compression starts, because the reader needs it to decode the
  // rest.
  if (compressed) stream->EnableCompression();
  if (!stream->IsReading()) {
    for (int i = 0; i < house.m_objectIDCount; ++i) {
      HouseRecon::ObjectID& id = house.m_objectIDs[i];
      // An object without a kind is stored with save type 0, which reads back as null unless some
      // kind has that save type.
      short saveType = id.selector != nullptr ? id.selector->saveTypeId : short(0);
      stream->Recon16(&id.objectId);
      stream->Recon16(&saveType);
    }
    short end = 0;
    stream->Recon16(&end);
    return;
  }
  house.m_objectIDCount = 0;
  for (;;) {
    short objectId = 0;
    stream->Recon16(&objectId);
    if (stream->Failed() || objectId == 0) return;
    short saveType = 0;
    stream->Recon16(&saveType);
    if (stream->Failed()) return;
    if (house.m_objectIDCount >= HouseRecon::kMaxObjectIDs) {
      stream->Fail();
      return;
    }
    house.m_objectIDs[house.m_objectIDCount++] = {objectId, findHRSel(saveType)};
  }
}
