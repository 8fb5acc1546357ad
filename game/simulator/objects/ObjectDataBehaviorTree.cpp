/*
 * Finds behaviour trees by ID or index and reads their big-endian records in place. The resource
 * variant looks trees up in a namespace's tree set, either holding its own reference on the set or
 * borrowing the one the namespace selector keeps; the IFF variant points into a resource of the
 * namespace's file. Both hand what they find to SetRecord, which refuses a record too short for
 * its nodes, so the readers can rely on the stored node count and need only check for a missing
 * record.
 */
#include "game/simulator/objects/ObjectDataBehaviorTree.h"

#include <algorithm>

#include "base/ByteOrder.h"
#include "base/memory/MemoryHandle.h"
#include "engine/resource/EQueltTreeSetMan.h"
#include "engine/resource/ERQueltTreeSet.h"
#include "engine/utility/StackString.h"
#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/NamespaceSelector.h"
#include "game/simulator/objects/ObjectDataFiles.h"
#include "game/simulator/objects/ObjectDataPool.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ResFile.h"

namespace {

// The pool of tree objects: 5 blocks of the object's size (100 bytes on the console).
constexpr uint32_t kResBehavTreeBlockSize = (sizeof(ResourceBehaviorTree) + 7) & ~7u;
constexpr uint32_t kResBehavTreeBlocks = 5;
// Each block is the object size rounded up to a multiple of 8: 100 bytes would take 104.
alignas(64) unsigned char s_resBehavTreeBuffer[kResBehavTreeBlockSize * kResBehavTreeBlocks];

// The bytes of a tree of a loaded set: the set keeps each tree as the data of a chunk whose
// 76-byte header (type, size including the header, ...) lies just before it.
uint32_t TreeSetRecordSize(const unsigned char* data) {
  // The size field sits 4 bytes into the header and counts the header too, so a stored 128 means a
  // record of 52 bytes: the 12-byte tree header and two nodes.
  return LoadBE32(data - ERQueltTreeSet::kChunkHeaderSize + 4) - ERQueltTreeSet::kChunkHeaderSize;
}

// The tree-set ID of a namespace's build-file entry (0: none).
uint32_t NamespaceTreeSetID(unsigned int namespaceID) {
  const ResFile* entry = GetNamespaceResFile(namespaceID);
  return entry != nullptr ? static_cast<uint32_t>(entry->treeSetID) : 0;
}

}  // namespace

FastAllocPool g_poolResourceBehaviorTree("ResBehavTree", s_resBehavTreeBuffer,
                                         kResBehavTreeBlockSize, kResBehavTreeBlocks);

// ---- ObjectDataBehaviorTree ----

bool ObjectDataBehaviorTree::RecordHolds(const unsigned char* record, uint32_t size) {
  // The header must be known to fit before the node count is read from it.
  if (record == nullptr || size < kHeaderSize) return false;
  const int count = static_cast<int16_t>(LoadBE16(record + 2));
  // The count is signed, and a negative one is refused before the cast could turn it into a huge
  // size. Three nodes need 12 + 3 * 20 = 72 bytes.
  return count >= 0 && kHeaderSize + kNodeSize * static_cast<uint32_t>(count) <= size;
}

void ObjectDataBehaviorTree::SetRecord(const unsigned char* record, uint32_t size) {
  m_record = RecordHolds(record, size) ? record : nullptr;
}

bool ObjectDataBehaviorTree::GetResourceName(StringBuffer& name) {
  if (m_name.empty()) return false;
  name.copy(m_name.c_str());
  return true;
}

bool ObjectDataBehaviorTree::SetResourceName(const StringBuffer& name) {
  m_name.assign(name.c_str(), std::min<size_t>(name.length(), 64));
  return true;
}

int ObjectDataBehaviorTree::GetStructVersion() const {
  // The version is sign-extended, so 0x8002 comes out as -32766; the comparisons in GetNumParams
  // and GetNumLocals depend on that.
  return m_record != nullptr ? static_cast<int16_t>(LoadBE16(m_record)) : 0;
}

int ObjectDataBehaviorTree::GetNumNodes() const {
  return m_record != nullptr ? static_cast<int16_t>(LoadBE16(m_record + 2)) : 0;
}

int ObjectDataBehaviorTree::GetType() const { return m_record != nullptr ? m_record[4] : 0; }

int ObjectDataBehaviorTree::GetNumParams() const {
  if (m_record == nullptr) return 0;
  const int version = GetStructVersion();
  // Versions compare as signed numbers, so 0 to 0x7FFF also use the stored count. With 6 in the
  // count byte, version 0x8002 gives 6, while 0x8001 and 0x8000 both give 4.
  if (version >= -32766) return m_record[5];
  if (version == -32767) return std::min<int>(m_record[5], 4);
  return 4;
}

int ObjectDataBehaviorTree::GetNumLocals() const {
  if (m_record == nullptr) return 0;
  const int version = GetStructVersion();
  if (version >= -32766) return m_record[6];
  if (version == -32767) return std::min<int>(m_record[6], 4);
  return 0;
}

int ObjectDataBehaviorTree::GetTreeVersion() const {
  return m_record != nullptr ? static_cast<int>(LoadBE32(m_record + 8) & 0xFF) : 0;
}

const BehaviorNode* ObjectDataBehaviorTree::GetNode(int index) const {
  if (m_record == nullptr || index < 0 || index >= GetNumNodes()) return nullptr;
  // Nodes follow the header without gaps, so node 2 starts at byte 52. The cast relies on
  // BehaviorNode being exactly 20 bytes.
  return reinterpret_cast<const BehaviorNode*>(m_record + kHeaderSize + kNodeSize * index);
}

// ---- ResourceBehaviorTree ----

void* ResourceBehaviorTree::operator new(std::size_t size) {
  return ObjectDataPoolAlloc(g_poolResourceBehaviorTree, size, sizeof(ResourceBehaviorTree));
}

void ResourceBehaviorTree::operator delete(void* p) {
  ObjectDataPoolFree(g_poolResourceBehaviorTree, p);
}

ResourceBehaviorTree::~ResourceBehaviorTree() { ReleaseOwnedSet(); }

void ResourceBehaviorTree::ReleaseOwnedSet() {
  // A borrowed set is only forgotten; dropping a reference on it would take away one that this
  // object never added.
  if (m_owns && m_treeSet != nullptr) m_treeSet->DelRef();
  m_owns = false;
  m_treeSet = nullptr;
  // With no namespace recorded, the next load cannot mistake the released set for the one it
  // needs.
  m_setNamespace = 0xFFFFFFFFu;
}

bool ResourceBehaviorTree::LookUp(int treeID) {
  // Cleared first, so that a missing set, an unknown tree or a record that is too short all end
  // with no record.
  m_record = nullptr;
  if (m_treeSet == nullptr) return false;
  const unsigned char* data = m_treeSet->GetBehaviorTree(treeID);
  if (data != nullptr) SetRecord(data, TreeSetRecordSize(data));
  return m_record != nullptr;
}

bool ResourceBehaviorTree::TakeNamespaceSet(unsigned int namespaceID) {
  ReleaseOwnedSet();
  const uint32_t setID = NamespaceTreeSetID(namespaceID);
  // The reference taken here is the one ReleaseOwnedSet gives back, which is why m_owns is set
  // only once the set has loaded.
  EResource* set = setID != 0 ? _quelttreesetman.AddRef(setID, nullptr, 0) : nullptr;
  if (set == nullptr) return false;
  m_treeSet = static_cast<ERQueltTreeSet*>(set);
  m_owns = true;
  m_setNamespace = namespaceID;
  return true;
}

bool ResourceBehaviorTree::LoadFromDataID(const ObjectDataID& id) {
  const int treeID = static_cast<int16_t>(id.GetResourceID());
  // The set in hand is searched first when it belongs to the same namespace, which saves taking it
  // again. A miss there is not final: the namespace's set is taken anew below and searched once
  // more.
  if (m_treeSet != nullptr && m_setNamespace == id.GetNamespaceID()) {
    m_id = id;
    m_resID = static_cast<short>(treeID);
    if (LookUp(treeID)) return true;
  }
  m_id = id;
  m_resID = static_cast<short>(treeID);
  m_record = nullptr;
  if (!TakeNamespaceSet(id.GetNamespaceID())) return false;
  return LookUp(treeID);
}

// Borrows the selector's set instead of counting a reference. When the selector has none, the set
// is fetched by its ID and stored there, so later calls for the namespace can find it. m_owns
// stays false after the release, so this object will not drop the borrowed set.
bool ResourceBehaviorTree::GetFromDataID(const ObjectDataID& id) {
  ReleaseOwnedSet();
  m_record = nullptr;
  ObjectFolder* folder = GetObjectFolder();
  NamespaceSelector* selector =
      folder != nullptr ? folder->GetNamespaceSelector(id.GetNamespaceID()) : nullptr;
  ERQueltTreeSet* set = selector != nullptr ? selector->GetTreeSetResource() : nullptr;
  if (set == nullptr && selector != nullptr) {
    const uint32_t setID = NamespaceTreeSetID(id.GetNamespaceID());
    set = static_cast<ERQueltTreeSet*>(setID != 0 ? _quelttreesetman.GetRef(setID) : nullptr);
    selector->SetTreeSetResource(set);
  }
  m_treeSet = set;
  m_setNamespace = id.GetNamespaceID();
  m_id = id;
  m_resID = static_cast<short>(id.GetResourceID());
  return LookUp(static_cast<int16_t>(id.GetResourceID()));
}

bool ResourceBehaviorTree::LoadFromIndex(unsigned int namespaceID, int index) {
  if (m_treeSet == nullptr || m_setNamespace != namespaceID) {
    if (!TakeNamespaceSet(namespaceID)) return false;
  }
  const int treeID = m_treeSet->GetTreeIDByIndex(index);
  m_id = ObjectDataID(namespaceID, static_cast<uint16_t>(treeID));
  m_resID = static_cast<short>(treeID);
  // A tree ID of 0 counts as no tree at this index.
  return treeID != 0 && LookUp(treeID);
}

// ---- IFFBehaviorTree ----

IFFBehaviorTree::~IFFBehaviorTree() {
  // Records taken from a resource are not marked as owned, so they are left alone here.
  if (m_owns) delete[] m_record;
}

// The name and ID come from the file, not from the request, and are replaced even when the record
// turns out too short and the result is false.
bool IFFBehaviorTree::TakeResource(iResFile* file, Memory::HandleNode* handle) {
  SetRecord(static_cast<const unsigned char*>(Memory::HLock(handle)), Memory::HGetSize(handle));
  StackString<64> name;
  file->GetName(handle, name);
  m_name = name.c_str();
  file->GetID(handle, &m_resID);
  Memory::HUnlock(handle);
  return m_record != nullptr;
}

bool IFFBehaviorTree::LoadFromDataID(const ObjectDataID& id) {
  m_id = id;
  if (m_owns) delete[] m_record;
  m_owns = false;
  m_record = nullptr;
  iResFile* file = GetNamespaceFile(id.GetNamespaceID());
  iResFile::Handle handle =
      file != nullptr ? file->GetByID(kType, static_cast<short>(id.GetResourceID()), nullptr)
                      : nullptr;
  return handle != nullptr && TakeResource(file, handle);
}

bool IFFBehaviorTree::LoadFromIndex(unsigned int namespaceID, int index) {
  if (m_owns) delete[] m_record;
  m_owns = false;
  m_record = nullptr;
  iResFile* file = GetNamespaceFile(namespaceID);
  iResFile::Handle handle =
      file != nullptr ? file->GetByIndex(kType, static_cast<short>(index), nullptr) : nullptr;
  if (handle == nullptr || !TakeResource(file, handle)) return false;
  // An index does not tell the ID, so the full ID can be built only after TakeResource has filled
  // m_resID.
  m_id = ObjectDataID(namespaceID, static_cast<uint16_t>(m_resID));
  return true;
}

bool IFFBehaviorTree::SaveDataByID(const ObjectDataID& id) {
  iResFile* file = GetNamespaceFile(id.GetNamespaceID());
  if (file == nullptr || m_record == nullptr) return false;
  // The size is worked out from the node count, so bytes after the last node are not saved: two
  // nodes write 52 bytes. SetRecord has already ruled out a negative count.
  const uint32_t size = kHeaderSize + kNodeSize * static_cast<uint32_t>(GetNumNodes());
  return AddResourceAndWrite(file, kType, static_cast<short>(id.GetResourceID()), m_name.c_str(),
                             m_record, static_cast<int>(size));
}
