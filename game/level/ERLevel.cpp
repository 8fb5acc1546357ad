/*
 * Reads a level from a file or stream, owns its instances, keeps them in several registries and
 * draws the deferred ones. Reading has two stages: ReadBody fills the lists while the structure is
 * still being read, and FinishRead, run once it is whole, links the instances to the level or
 * refuses the data. Afterwards instances enter through AddInstanceToLevel and leave through
 * RemoveInstance, which keep the array, rooms, shadow lists, id map and priority map in agreement.
 * The array runs in order: sky domes first, with the walls kept as one contiguous run. Order-table
 * records come from a pool shared by the levels and are freed once drawn.
 */
#include "game/level/ERLevel.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "game/animation/SAnimator2.h"
#include "base/EBoundTreeNode.h"
#include "base/EVec3.h"
#include "base/file/EFile.h"
#include "base/memory/QvHeap.h"
#include "base/stream/EStream.h"
#include "base/stream/EStructureReader.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "game/level/BitArray2D.h"
#include "game/level/EIStaticModel.h"
#include "game/level/EIStaticSubModel.h"
#include "game/level/ELevelManager.h"
#include "game/level/LevelReader.h"
#include "game/level/WorldLighting.h"
#include "game/level/EMidLotInstance.h"
#include "game/level/MidLotObject.h"
#include "game/simulator/objects/cXObject.h"
#include "game/world/EIWallPart.h"
#include "game/world/instances/ITukInstance.h"
#include "platform/os/os.h"

ERESOURCE_DEFINE_TYPE(ERLevel, EResource)

ETypeInfo* gpTypeInfo_ERLevel = ERLevel::RegisterType(8);

namespace {

// ---- the order-table record pool ("ERLevel OrderTableData") ----
alignas(64) unsigned char s_otdBuffer[ERLevel::kOTDPoolSize * sizeof(EOrderTableData)];
// Head of the list of unused pool records, linked through their own `next`. It is shared by the
// levels and has no lock.
EOrderTableData* s_otdFree = nullptr;
bool s_otdReady = false;
// Counts records taken from the static buffer only; those taken from the heap when the pool is
// empty are not in it.
int s_otdUsed = 0;

EOrderTableData* PoolRecord(int i) {
  return reinterpret_cast<EOrderTableData*>(s_otdBuffer + size_t(i) * sizeof(EOrderTableData));
}

// Tells a pool record from a heap record by its address, which is how FreeOTD knows where to
// return it.
bool InPool(const EOrderTableData* record) {
  const auto* p = reinterpret_cast<const unsigned char*>(record);
  return p >= s_otdBuffer && p < s_otdBuffer + sizeof(s_otdBuffer);
}

// Runs once, on the first allocation. Records are pushed from the last to the first, so the free
// list hands out record 0 first.
void PreparePool() {
  if (s_otdReady) return;
  s_otdReady = true;
  for (int i = ERLevel::kOTDPoolSize - 1; i >= 0; --i) {
    EOrderTableData* r = ::new (PoolRecord(i)) EOrderTableData();
    r->next = s_otdFree;
    s_otdFree = r;
  }
}

// Carries copies of both keys beside the record pointer, so that sorting moves small items and
// leaves the linked list as it is.
struct LevelSortItem {
  EOrderTableData* record;
  float orderKey;
  float distanceKey;
};

// a before b gives -1.
int LevelCompareRecords(const void* pa, const void* pb) {
  const auto& a = *static_cast<const LevelSortItem*>(pa);
  const auto& b = *static_cast<const LevelSortItem*>(pb);
  // Records whose flags equal kDrawsItself come after the others, whatever their keys.
  const bool aLast = a.record->flags == EOrderTableData::kDrawsItself;
  const bool bLast = b.record->flags == EOrderTableData::kDrawsItself;
  if (aLast != bLast) return aLast ? 1 : -1;
  // A lower sort group draws first, but within a group the higher order key does, and then the
  // greater distance. With equal groups and orders, a record at distance 50 precedes one at 10,
  // giving back-to-front drawing.
  if (a.record->sortGroup != b.record->sortGroup)
    return a.record->sortGroup < b.record->sortGroup ? -1 : 1;
  if (a.orderKey != b.orderKey) return a.orderKey > b.orderKey ? -1 : 1;
  if (a.distanceKey != b.distanceKey) return a.distanceKey > b.distanceKey ? -1 : 1;
  // The user data are compared, not subtracted: a difference of two pointer-sized values does not
  // fit the result and would give an inconsistent order.
  if (a.record->userData != b.record->userData)
    return a.record->userData < b.record->userData ? -1 : 1;
  return 0;
}

const char* const kCloudSkydomeNames[ERLevel::kCloudSkydomes] = {
    "SKYDOMECLEARA", "SKYDOMEHURRICANEA", "SKYDOMERAINYA", "SKYDOMESTORMYA"};

// Smallest record sizes of the level file, which bound the counts read.
constexpr uint32_t kPriorityPairBytes = 8;
constexpr uint32_t kReferenceBytes = 4;
// Version 8 has three vectors of 12 bytes and six 4-byte fields, 36 + 24 = 60, before its
// progression levels. Versions 6 and 7 have the vectors and eight fields, 36 + 32 = 68. A
// progression level is four ids, 16 bytes.
constexpr uint32_t kMidLotV8Bytes = 60;
constexpr uint32_t kMidLotV6Bytes = 68;
constexpr uint32_t kProgressionLevelBytes = 16;

// Gives null both for a null reference and for an object of another type; readers that must tell
// these apart test the original pointer as well.
EInstance* AsInstance(EStorable* object) {
  return object != nullptr && object->IsDerivedFrom(&EInstance::m_typeInfo)
             ? static_cast<EInstance*>(object)
             : nullptr;
}

EIStaticSubModel* AsSubModel(EStorable* object) {
  return object != nullptr && object->IsDerivedFrom(&EIStaticSubModel::m_typeInfo)
             ? static_cast<EIStaticSubModel*>(object)
             : nullptr;
}

// One statement per component fixes the order in which they are read.
EVec3 ReadVec3(LevelReader& in) {
  EVec3 v(0.0f, 0.0f, 0.0f);
  v.x = in.F32();
  v.y = in.F32();
  v.z = in.F32();
  return v;
}

void WriteVec3(EStream& stream, const EVec3& v) { stream << v.x << v.y << v.z; }

}  // namespace

// ---- life ----------------------------------------------------------------------------------------

void* ERLevel::operator new(std::size_t size) { return _levelman.Alloc(size, 16); }

void ERLevel::operator delete(void* p) { _levelman.Free(p); }

// The room arrays start with one slot, the one past the last room, so that instances can be filed
// before the room count is known.
ERLevel::ERLevel() : m_wallPosts(this), m_roomFloors(1, nullptr), m_roomFloorLists(1, nullptr) {
  m_shadowMatrix.Id();
}

// The path depends on whether FinishRead was reached: until then the objects still belong to the
// structure being read, afterwards to the level.
ERLevel::~ERLevel() {
  if (m_reading) {
    // A structure that failed: its objects are destroyed by the structure itself.
    ForgetReadObjects();
  } else {
    // Has to precede FreeRooms, because removing an instance indexes the room arrays that
    // FreeRooms empties.
    Deallocate();
  }
  // Comes after the instances are gone: a mid-lot instance looks up the engine's current level in
  // its destructor to take its lights out of the world lighting.
  if (_pEngine != nullptr) _pEngine->ClearCurrentLevel(this);
  FreeRooms();
  // The walls the person animators test against went with the level.
  SAnimator2::SetWallArrayDirty();
  for (BitArray2D*& mask : m_masks) {
    delete mask;
    mask = nullptr;
  }
  if (m_levelModel != nullptr) {
    _modelman.DelRef(m_levelModel, EResourceManager::kDelRefNormal);
    m_levelModel = nullptr;
  }
  FreeOTDList(m_orderTable);
  m_orderTableCount = 0;
  FreeOTDList(m_dofForeground);
  // The house's records are the house's own: the level only lets go of them.
  m_houseObjects = nullptr;
}

// Drops the pointers without destroying what they name. The mid-lot objects are the exception: the
// level made them itself with new, so they are deleted here.
void ERLevel::ForgetReadObjects() {
  m_instances.clear();
  m_instanceCount = 0;
  m_fadingSubModels.clear();
  m_extraSubModels.clear();
  m_rayCastSubModels.clear();
  m_legacySubModels.clear();
  m_priorityMap.clear();
  m_readNodes.clear();
  m_readRootNode = nullptr;
  for (auto& list : m_readLists) list.clear();
  for (MidLotObject* object : m_midLotObjects) delete object;
  m_midLotObjects.clear();
}

// ---- the record pool -----------------------------------------------------------------------------

EOrderTableData* ERLevel::AllocOTD() {
  // Takes a pool record if one is free and falls back to the heap otherwise, so a crowded scene is
  // not limited by the pool. The result is null only if the heap fails too.
  PreparePool();
  if (s_otdFree != nullptr) {
    EOrderTableData* r = s_otdFree;
    s_otdFree = r->next;
    ++s_otdUsed;
    // Constructed anew, so nothing of the record's previous use is left in its fields.
    return ::new (r) EOrderTableData();
  }
  void* memory = MainHeap()->MallocAlignedWrapper(uint32_t(sizeof(EOrderTableData)), 16, 0, 0);
  return memory != nullptr ? ::new (memory) EOrderTableData() : nullptr;
}

// Accepts null. A pool record goes back to the head of the free list; a heap record is destroyed
// and its memory returned.
void ERLevel::FreeOTD(EOrderTableData* record) {
  if (record == nullptr) return;
  if (InPool(record)) {
    record->next = s_otdFree;
    s_otdFree = record;
    --s_otdUsed;
  } else {
    record->~EOrderTableData();
    MainHeap()->Free(record);
  }
}

void ERLevel::FreeOTDList(EOrderTableData*& head) {
  while (head != nullptr) {
    // Read before the record is freed, because FreeOTD overwrites `next` when it returns a record
    // to the pool.
    EOrderTableData* next = head->next;
    FreeOTD(head);
    head = next;
  }
}

int ERLevel::GetOTDPoolUsed() { return s_otdUsed; }

// The copy is detached from the list the source may be in. Pointers inside the record are copied
// as they are, so what they name must live as long as the copy.
EOrderTableData* ERLevel::AllocAndCopyOTD(const EOrderTableData& record) {
  EOrderTableData* copy = AllocOTD();
  if (copy != nullptr) {
    *copy = record;
    copy->next = nullptr;
  }
  return copy;
}

// ---- reading -------------------------------------------------------------------------------------

ERLevel* ERLevel::AllocAndLoadLevel(EFile& file) {
  // The structure is framed by two words that are read and not used, with the object count between
  // them. A count of 0 reads no structure and ends in the same null result as a failed read.
  unsigned int lead = 0, count = 0, trail = 0;
  file >> lead;
  file >> count;
  EStorable* root = count != 0 ? file.ReadStructure(count) : nullptr;
  file >> trail;
  if (root == nullptr) {
    OSReport("level: the file holds no level\n");
    return nullptr;
  }
  if (!root->IsDerivedFrom(&m_typeInfo)) {
    // The root is one of the level's own objects: the level that owns it goes with it.
    EInstance* instance = AsInstance(root);
    ERLevel* owner = instance != nullptr ? instance->GetReadLevel() : nullptr;
    OSReport("level: the file's root is a %s, not a level\n", root->GetTypeName());
    // FinishRead clears the reading state first, so that the owner's destructor takes the path
    // that destroys its instances, the wrong root among them. Without such an owner the root is
    // deleted by itself.
    if (owner != nullptr && owner->IsReading()) {
      owner->FinishRead();
      owner->SafeDelete();
    } else {
      root->SafeDelete();
    }
    return nullptr;
  }
  auto* level = static_cast<ERLevel*>(root);
  // A level that fails the ownership checks is still deleted in the ordinary way, since FinishRead
  // has already linked its instances to it.
  if (!level->FinishRead()) {
    level->SafeDelete();
    return nullptr;
  }
  return level;
}

// Copies the level's bytes out and reads from the copy, so that the reader cannot run on into what
// follows.
ERLevel* ERLevel::AllocAndLoadLevel(EFile& file, uint32_t length) {
  const uint32_t at = file.Tell();
  const uint32_t left = at < file.GetLength() ? file.GetLength() - at : 0;
  // Length 0, or one beyond the end, means the rest of the file: 500 asked for with 300 left gives
  // 300.
  const uint32_t size = length == 0 || length > left ? left : length;
  std::vector<uint8_t> bytes(size);
  if (size != 0 && file.Read(bytes.data(), size) != size) return nullptr;
  LevelBytesFile entry(std::move(bytes));
  return AllocAndLoadLevel(entry);
}

// Load and Read differ only in the reader and in the flag that lets a stream hold a version 0 or 1
// level; both pass a refused body on to the reader as a failure.
void ERLevel::Load(EFile& file) {
  EResource::Load(file);
  LevelFileReader in(file);
  if (!ReadBody(in, false)) in.Fail();
}

void ERLevel::Read(EStream& stream) {
  EResource::Read(stream);
  LevelStreamReader in(stream);
  if (!ReadBody(in, true)) in.Fail();
}

// The resource's read version selects the layout, while the level version read from the data
// decides whether mid-lot objects and masks follow. The three words after it are read to keep the
// position and dropped.
bool ERLevel::ReadBody(LevelReader& in, bool stream) {
  // Stays set until FinishRead, and tells the destructor who owns the objects if reading breaks
  // off.
  m_reading = true;
  m_readVersion = GetReadVersion();
  m_levelVersion = in.U32();
  in.U32();
  in.U32();
  in.U32();
  if (in.Failed()) return false;
  const uint32_t v = m_readVersion;
  bool ok = true;
  switch (v) {
    case 0:
    case 1:
      ok = stream && ReadBoundTree(in);
      break;
    case 2:
      ok = ReadPriorityMap(in) && ReadInstanceList(in);
      break;
    case 3:
      ok = ReadPriorityMap(in) && ReadSubModelList(in, m_fadingSubModels, kMaxFadingSubModels) &&
           ReadInstanceList(in);
      break;
    case 4:
      ok = ReadPriorityMap(in) && ReadSubModelList(in, m_extraSubModels, kMaxExtraSubModels) &&
           ReadSubModelList(in, m_fadingSubModels, kMaxFadingSubModels) && ReadInstanceList(in);
      break;
    case 5:
      ok = ReadPriorityMap(in) && ReadSubModelList(in, m_legacySubModels, kMaxLegacySubModels) &&
           ReadSubModelList(in, m_extraSubModels, kMaxExtraSubModels) &&
           ReadSubModelList(in, m_fadingSubModels, kMaxFadingSubModels) && ReadInstanceList(in);
      break;
    case 6:
    case 7:
    case 8: {
      ok = ReadPriorityMap(in);
      if (!ok) break;
      // The three counts are stored as read and checked further down, since the number of
      // instances they refer to is known only after the instance list.
      m_skydomeCount = in.I32();
      ok = ReadSubModelList(in, m_extraSubModels, kMaxExtraSubModels);
      if (!ok) break;
      m_unlitCount = in.I32();
      m_reservedCount = in.I32();
      ok = ReadSubModelList(in, m_fadingSubModels, kMaxFadingSubModels) &&
           (v < 7 || ReadSubModelList(in, m_rayCastSubModels, kMaxRayCastSubModels)) &&
           ReadInstanceList(in);
      if (!ok) break;
      // The sky domes and the unlit instances lie at the front of the instance array.
      if (m_skydomeCount < 0 || m_unlitCount < 0 ||
          int64_t(m_skydomeCount) + m_unlitCount > m_instanceCount) {
        OSReport("level: %d sky domes and %d unlit instances among %d instances\n", m_skydomeCount,
                 m_unlitCount, m_instanceCount);
        ok = false;
        break;
      }
      // These parts depend on the level version, so a file of layout 6 to 8 with an older level
      // version ends at its instance list.
      if (m_levelVersion >= uint32_t(kFirstMidLotVersion)) ok = ReadMidLotObjects(in, v);
      if (ok && m_levelVersion >= uint32_t(kFirstMaskVersion)) {
        for (BitArray2D*& mask : m_masks) {
          if (!(ok = ReadMask(in, mask))) break;
        }
      }
      break;
    }
    default:
      break;
  }
  // The entries up to this count are those from the file; SetRoomCount starts after them.
  m_levelInstanceCount = m_instanceCount;
  if (!ok || in.Failed()) return false;
  // An old level's tree is walked and its objects counted once the structure is whole.
  if (v <= 1) return true;
  return OwnsWholeStructure(in);
}

// The count is checked against the data left, at 8 bytes per pair, before the loop. A pair may
// hold a null reference, but an object that is not an instance refuses the level.
bool ERLevel::ReadPriorityMap(LevelReader& in) {
  const uint32_t count = in.U32();
  if (in.Failed() || !in.Fits(count, kPriorityPairBytes)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t key = in.U32();
    EStorable* object = in.Ref();
    if (in.Failed()) return false;
    EInstance* instance = AsInstance(object);
    if (object != nullptr && instance == nullptr) return false;
    // A later pair of the same key replaces the earlier one.
    auto found = m_priorityMap.find(key);
    if (found != m_priorityMap.end()) {
      EInstance* earlier = found->second;
      m_priorityMap.erase(found);
      if (earlier != nullptr) {
        // The replaced instance may still be listed under another key. Its flag is cleared only
        // when no entry names it any more; otherwise it would count as absent from a map that
        // still holds it.
        bool stillIn = false;
        for (const auto& entry : m_priorityMap) stillIn = stillIn || entry.second == earlier;
        earlier->SetInPriorityMap(stillIn);
      }
    }
    m_priorityMap.emplace(key, instance);
    if (instance != nullptr) instance->SetInPriorityMap(true);
  }
  return true;
}

// Null entries are kept in the list, so its length matches the file's count; a non-null object of
// another type fails the read.
bool ERLevel::ReadSubModelList(LevelReader& in, std::vector<EIStaticSubModel*>& list,
                               int capacity) {
  const uint32_t count = in.U32();
  if (in.Failed()) return false;
  if (count > uint32_t(capacity) || !in.Fits(count, kReferenceBytes)) {
    OSReport("level: a sub-model list of %u entries (at most %d)\n", count, capacity);
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    EStorable* object = in.Ref();
    if (in.Failed()) return false;
    EIStaticSubModel* sub = AsSubModel(object);
    if (object != nullptr && sub == nullptr) return false;
    list.push_back(sub);
  }
  return true;
}

bool ERLevel::ReadInstanceList(LevelReader& in) {
  const uint32_t count = in.U32();
  if (in.Failed()) return false;
  // Compares with the room left instead of adding, so a huge count cannot overflow. With 10
  // entries present, it may be at most kMaxInstances - 10.
  if (count > uint32_t(kMaxInstances) - uint32_t(m_instanceCount) ||
      !in.Fits(count, kReferenceBytes)) {
    OSReport("level: an instance list of %u entries (at most %d)\n", count, kMaxInstances);
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    EStorable* object = in.Ref();
    if (in.Failed() || !AppendReadInstance(object)) return false;
  }
  return true;
}

// A null reference becomes a null entry, so code walking the array has to test each pointer. The
// peak only rises here.
bool ERLevel::AppendReadInstance(EStorable* object) {
  EInstance* instance = AsInstance(object);
  if (object != nullptr && instance == nullptr) return false;
  if (m_instanceCount >= kMaxInstances) return false;
  m_instances.push_back(instance);
  ++m_instanceCount;
  m_peakInstanceCount = std::max(m_peakInstanceCount, m_instanceCount);
  return true;
}

// Versions 6 and 7 hold a single progression level in front of the character fields; version 8
// moves those fields forward and follows them with a counted list of levels.
bool ERLevel::ReadMidLotObjects(LevelReader& in, uint32_t version) {
  const uint32_t count = in.U32();
  const uint32_t recordBytes = version == 8 ? kMidLotV8Bytes : kMidLotV6Bytes;
  if (in.Failed() || !in.Fits(count, recordBytes)) {
    OSReport("level: %u mid-lot objects cannot fit in the data\n", count);
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    auto* object = new MidLotObject();
    // Entered in the list before its fields are read, so that a failure halfway leaves it to be
    // deleted with the others.
    m_midLotObjects.push_back(object);
    object->SetTransform(ReadVec3(in));
    object->SetRotation(ReadVec3(in));
    object->SetScale(ReadVec3(in));
    if (version == 8) {
      object->SetCharId(in.U32());
      object->SetAnimId(in.U32());
      object->SetClippingDistance(in.F32());
      object->SetTransparency(in.F32());
      object->SetStreamingPriorityAndType(in.U32());
      const uint32_t levels = in.U32();
      // Tested before the level count is set, since that count comes from the data and would
      // otherwise size the object unchecked.
      if (in.Failed() || !in.Fits(levels, kProgressionLevelBytes)) {
        OSReport("level: %u progression levels cannot fit in the data\n", levels);
        return false;
      }
      object->SetNbProgressionLevel(levels);
      for (uint32_t l = 0; l < levels; ++l) {
        object->SetLowResModelId(in.U32(), l);
        object->SetHiResModelId(in.U32(), l);
        object->SetLowResDatasetsId(in.U32(), l);
        object->SetHiResDatasetsId(in.U32(), l);
      }
    } else {
      object->SetLowResModelId(in.U32(), 0);
      object->SetHiResModelId(in.U32(), 0);
      object->SetLowResDatasetsId(in.U32(), 0);
      object->SetHiResDatasetsId(in.U32(), 0);
      object->SetCharId(in.U32());
      object->SetAnimId(in.U32());
      object->SetClippingDistance(in.F32());
      object->SetTransparency(in.F32());
    }
    if (in.Failed()) return false;
  }
  return true;
}

// A mask has a version word that is skipped, four bytes for origin and size, then the bits. The
// size in bytes is taken from the resized mask, not worked out again here.
bool ERLevel::ReadMask(LevelReader& in, BitArray2D*& mask) {
  in.U16();  // version
  const uint8_t x = in.U8();
  const uint8_t y = in.U8();
  const uint8_t width = in.U8();
  const uint8_t height = in.U8();
  if (in.Failed()) return false;
  // A mask from an earlier read is replaced, not leaked. The new one is stored before it is
  // filled, so the destructor frees it if the rest fails.
  delete mask;
  mask = new BitArray2D();
  if (!mask->ResizeSize(width, height)) return false;
  mask->SetOffsets(x, y);
  const int size = mask->GetSize();
  if (!in.Fits(uint32_t(size), 1)) {
    OSReport("level: a %u x %u mask cannot fit in the data\n", width, height);
    return false;
  }
  for (int i = 0; i < size; ++i) mask->GetBits()[i] = in.U8();
  return !in.Failed();
}

bool ERLevel::ReadBoundTree(LevelReader& in) {
  // The nodes' own records come after the level's in the structure: the tree is walked once the
  // whole structure has been read (FinishRead).
  EStorable* rootObject = in.Ref();
  if (in.Failed()) return false;
  if (rootObject != nullptr && !EBoundTreeNode::IsBoundTreeNode(rootObject)) return false;
  m_readRootNode = static_cast<EBoundTreeNode*>(rootObject);
  for (auto& list : m_readLists) {
    const uint32_t count = in.U32();
    if (in.Failed() || count > uint32_t(kMaxInstances) || !in.Fits(count, kReferenceBytes))
      return false;
    for (uint32_t i = 0; i < count; ++i) {
      EStorable* object = in.Ref();
      EInstance* instance = AsInstance(object);
      if (in.Failed() || (object != nullptr && instance == nullptr)) return false;
      list.push_back(instance);
    }
  }
  if (!ReadPriorityMap(in)) return false;
  // Read and dropped: only a null reference leaves no object without an owner.
  if (in.Ref() != nullptr || in.Failed()) return false;
  // Kept for FinishRead, which compares it with the number of objects found in the tree and lists.
  // Without a table it stays as it was.
  if (EStructureReadTable* table = in.Table()) m_readObjectCount = table->count;
  return true;
}

bool ERLevel::CollectBoundTree(EBoundTreeNode* node, int depth) {
  // Each node is met once (the structure's objects are checked for owners afterwards); a deeper
  // tree than the structure has objects is a loop.
  if (depth > kMaxInstances) return false;
  // Refuses a node reached twice, which would otherwise be deleted twice or walked for ever.
  if (std::find(m_readNodes.begin(), m_readNodes.end(), node) != m_readNodes.end()) return false;
  m_readNodes.push_back(node);
  // Left before right, depth first, so the leaves enter the array in the tree's order.
  for (EStorable* child : {node->m_left, node->m_right}) {
    if (child == nullptr) continue;
    if (EBoundTreeNode::IsBoundTreeNode(child)) {
      if (!CollectBoundTree(static_cast<EBoundTreeNode*>(child), depth + 1)) return false;
      continue;
    }
    EInstance* leaf = AsInstance(child);
    if (leaf == nullptr) return false;
    // The nodes are deleted at the end of FinishRead, so the leaf must not keep pointing at one.
    // The flag goes too, because ValidateInstanceInLevel turns away an instance that carries it.
    leaf->SetBoundTreeNode(nullptr);
    leaf->ClearFlags(EInstance::kBoundTreeLeaf);
    if (!AppendReadInstance(leaf)) return false;
  }
  return true;
}

// Proves that each object of the structure has exactly one owner in the level, so that it is
// destroyed once and none is left over. A reader without an object table cannot be checked and
// passes.
bool ERLevel::OwnsWholeStructure(LevelReader& in) const {
  EStructureReadTable* table = in.Table();
  if (table == nullptr) return true;
  std::vector<const void*> owned;
  for (const auto* list : {&m_fadingSubModels, &m_extraSubModels, &m_rayCastSubModels,
                           &m_legacySubModels}) {
    for (EIStaticSubModel* sub : *list)
      if (sub != nullptr) owned.push_back(static_cast<const EStorable*>(sub));
  }
  for (EInstance* instance : m_instances)
    if (instance != nullptr) owned.push_back(static_cast<const EStorable*>(instance));
  for (EBoundTreeNode* node : m_readNodes) owned.push_back(static_cast<const EStorable*>(node));
  // Sorted so that duplicates lie side by side and the priority map can be checked by binary
  // search. The pointers were converted to EStorable first, so the same object compares equal from
  // whichever list it came.
  std::vector<const void*> sorted = owned;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
    OSReport("level: an object is named twice in the level's lists\n");
    return false;
  }
  for (const auto& entry : m_priorityMap) {
    const void* key = static_cast<const EStorable*>(entry.second);
    if (entry.second != nullptr && !std::binary_search(sorted.begin(), sorted.end(), key)) {
      OSReport("level: a prioritised instance is not one of the level's\n");
      return false;
    }
  }
  // The 1 is the level itself: a table of 10 objects needs 9 distinct owned ones.
  if (sorted.size() + 1 != table->count) {
    OSReport("level: %u of the file's %u objects belong to no list of the level\n",
             unsigned(table->count - 1 - sorted.size()), table->count);
    return false;
  }
  return true;
}

// Second stage of reading, to be called once the structure is whole; a further call returns true
// at once. Even when it returns false the instances are linked to the level, so that deleting the
// level takes them along.
bool ERLevel::FinishRead() {
  if (!m_reading) return true;
  m_reading = false;
  bool whole = true;
  // Only the tree layouts have work left here. The object count covers a level that has lists but
  // no root node.
  if (m_readVersion <= 1 && (m_readRootNode != nullptr || m_readObjectCount != 0)) {
    // The leaves of the tree, depth first, then the two lists, each appended in order.
    if (m_readRootNode != nullptr) whole = CollectBoundTree(m_readRootNode, 0);
    for (auto& list : m_readLists) {
      for (EInstance* instance : list) whole = whole && AppendReadInstance(instance);
      list.clear();
    }
    m_readRootNode = nullptr;
    m_levelInstanceCount = m_instanceCount;
    std::vector<EInstance*> seen;
    // The index moves on only when an entry is kept, because erasing shifts the next entry into
    // its place.
    for (int i = 0; i < m_instanceCount;) {
      EInstance* instance = m_instances[size_t(i)];
      if (instance != nullptr && std::find(seen.begin(), seen.end(), instance) != seen.end()) {
        // Named twice: the level keeps one entry, so that it is destroyed once.
        m_instances.erase(m_instances.begin() + i);
        --m_instanceCount;
        whole = false;
        continue;
      }
      if (instance != nullptr) seen.push_back(instance);
      ++i;
    }
    m_levelInstanceCount = m_instanceCount;
    // The same balance as in OwnsWholeStructure: 5 distinct instances, 4 nodes and the level
    // itself make 10 objects.
    if (seen.size() + m_readNodes.size() + 1 != m_readObjectCount) whole = false;
    for (const auto& entry : m_priorityMap) {
      if (entry.second != nullptr &&
          std::find(seen.begin(), seen.end(), entry.second) == seen.end()) {
        whole = false;
      }
    }
    // A tree that does not account for every object of the structure leaves those objects
    // without an owner: such data is refused (the objects the level holds go with it).
    if (!whole) OSReport("level: an old level's tree does not hold its objects once each\n");
  }
  // Set by hand instead of through AddInstanceToLevel, which would append the instances to the
  // array a second time.
  for (EInstance* instance : m_instances)
    if (instance != nullptr) instance->SetLevel(this);
  // The nodes served only to find the leaves, whose node pointers were cleared during the walk.
  for (EBoundTreeNode* node : m_readNodes) node->SafeDelete();
  m_readNodes.clear();
  // The map may name instances the level does not hold, so a refused level drops it whole and
  // clears the flags.
  if (!whole) {
    for (auto& entry : m_priorityMap)
      if (entry.second != nullptr) entry.second->SetInPriorityMap(false);
    m_priorityMap.clear();
  }
  return whole;
}

// ---- writing -------------------------------------------------------------------------------------

void ERLevel::Write(EStream& stream) {
  // Writes the layout that ReadBody reads for version 8: the level version and three zero words,
  // then the parts in the same order. A change to either side has to be made to both.
  EResource::Write(stream);
  stream << int(kLevelVersion) << 0 << 0 << 0;
  stream << unsigned(m_priorityMap.size());
  for (const auto& entry : m_priorityMap) {
    stream << entry.first;
    stream << static_cast<EStorable*>(entry.second);
  }
  auto writeList = [&stream](const std::vector<EIStaticSubModel*>& list) {
    stream << unsigned(list.size());
    for (EIStaticSubModel* sub : list) stream << static_cast<EStorable*>(sub);
  };
  // The counts are interleaved with the lists just as ReadBody expects them; moving one shifts
  // everything after it.
  stream << m_skydomeCount;
  writeList(m_extraSubModels);
  stream << m_unlitCount << m_reservedCount;
  writeList(m_fadingSubModels);
  writeList(m_rayCastSubModels);
  stream << m_instanceCount;
  // Null entries are written as null references, so the count and the positions of the sky domes
  // at the front stay right.
  for (int i = 0; i < m_instanceCount; ++i) stream << static_cast<EStorable*>(m_instances[size_t(i)]);
  stream << unsigned(m_midLotObjects.size());
  for (MidLotObject* object : m_midLotObjects) {
    WriteVec3(stream, object->GetTransForm());
    WriteVec3(stream, object->GetRotation());
    WriteVec3(stream, object->GetScale());
    stream << object->GetCharId() << object->GetAnimId() << object->GetClippingDistance()
           << object->GetTransparency() << object->GetStreamingPriorityAndType();
    const uint32_t levels = object->GetNbProgressionLevel();
    stream << levels;
    // Each level is selected in turn before its ids are written; the current level is kept.
    const uint32_t current = object->GetCurrentProgressionLevel();
    for (uint32_t l = 0; l < levels; ++l) {
      object->SetCurrentProgressionLevel(l);
      stream << object->GetLowResModelId() << object->GetHiResModelId()
             << object->GetLowResDatasetsId() << object->GetHiResDatasetsId();
    }
    object->SetCurrentProgressionLevel(current);
  }
  for (const BitArray2D* mask : m_masks) {
    stream << static_cast<unsigned short>(1);
    // A missing mask still takes its version word and four zero bytes, so that the next mask
    // begins where the reader looks for it.
    if (mask == nullptr) {
      stream << uint8_t(0) << uint8_t(0) << uint8_t(0) << uint8_t(0);
      continue;
    }
    stream << mask->GetOriginX() << mask->GetOriginY() << mask->GetWidth() << mask->GetHeight();
    if (mask->GetSize() > 0) stream.Write(mask->GetBits(), mask->GetSize());
  }
}

EStream& operator<<(EStream& stream, ERLevel* level) {
  return stream << static_cast<EStorable*>(level);
}

EStream& operator>>(EStream& stream, ERLevel*& level) {
  // Asked before the read. Inside an enclosing structure the other objects may not have been read
  // yet, so FinishRead and the clean-up of a wrong object are left undone here.
  const bool top = !stream.IsStreamingStructure();
  EStorable* object = nullptr;
  stream >> object;
  level = object != nullptr && object->IsDerivedFrom(&ERLevel::m_typeInfo)
              ? static_cast<ERLevel*>(object)
              : nullptr;
  if (top) {
    if (level != nullptr) {
      if (!level->FinishRead()) {
        level->SafeDelete();
        level = nullptr;
      }
    } else if (object != nullptr) {
      EInstance* instance = AsInstance(object);
      ERLevel* owner = instance != nullptr ? instance->GetReadLevel() : nullptr;
      // A wrong root may be an instance belonging to a level that was read along with it; deleting
      // that level removes both.
      if (owner != nullptr && owner->IsReading()) {
        owner->FinishRead();
        owner->SafeDelete();
      } else {
        object->SafeDelete();
      }
    }
  }
  return stream;
}

// Inside a structure this only resolves the reference. Outside it, it reads the object count and
// the whole structure, without the two framing words that AllocAndLoadLevel takes.
EFile& operator>>(EFile& file, ERLevel*& level) {
  if (file.IsStreamingStructure()) {
    EStorable* object = nullptr;
    file >> object;
    level = object != nullptr && object->IsDerivedFrom(&ERLevel::m_typeInfo)
                ? static_cast<ERLevel*>(object)
                : nullptr;
    return file;
  }
  unsigned int count = 0;
  file >> count;
  EStorable* object = count != 0 ? file.ReadStructure(count) : nullptr;
  level = nullptr;
  if (object == nullptr) return file;
  if (object->IsDerivedFrom(&ERLevel::m_typeInfo)) {
    level = static_cast<ERLevel*>(object);
    // A refused level is deleted and reported to the caller as null.
    if (!level->FinishRead()) {
      level->SafeDelete();
      level = nullptr;
    }
    return file;
  }
  EInstance* instance = AsInstance(object);
  ERLevel* owner = instance != nullptr ? instance->GetReadLevel() : nullptr;
  if (owner != nullptr && owner->IsReading()) {
    owner->FinishRead();
    owner->SafeDelete();
  } else {
    object->SafeDelete();
  }
  return file;
}

// ---- the resource --------------------------------------------------------------------------------

void ERLevel::Init() {
  // Loads the model of the level's own resource id once; the reference is held until the
  // destructor.
  if (m_levelModel == nullptr && GetResId() != 0 && _modelman.IsEnabled())
    m_levelModel = static_cast<ERModel*>(_modelman.AddRef(GetResId(), nullptr, 0));
  for (int i = 0; i < kCloudSkydomes; ++i) {
    m_cloudSkydomes[i] = nullptr;
    m_cloudSkydomeIds[i] = EResourceManager::CalcId(kCloudSkydomeNames[i]);
  }
  // Gives the room arrays their single slot before instances are prepared. The file's instances
  // are not filed by it, since its loop begins after them.
  SetRoomCount(0);
  for (int i = 0; i < m_instanceCount; ++i) {
    EInstance* instance = m_instances[size_t(i)];
    if (instance == nullptr) continue;
    // Preparing comes before the instance's own Init, so that it is already in the id map and
    // knows its level there.
    PrepareInstance(instance);
    // This mark is what DestroyInstancesOriginallyReadByLevel goes by when the level is refreshed.
    instance->AddFlags(EInstance::kReadByLevel);
    instance->Init();
  }
}

// Replaces the file's part of a living level: the old instances and sub-models go first, then a
// second level is read and emptied into this one. If that read fails, the old contents are already
// gone.
void ERLevel::Refresh(EFile* file) {
  if (file == nullptr) return;
  DestroyInstancesOriginallyReadByLevel();
  DeallocateSub();
  ERLevel* fresh = AllocAndLoadLevel(*file);
  if (fresh == nullptr) return;
  // The new level's prioritised entries are dropped with it; its instances come here.
  for (auto& entry : fresh->m_priorityMap)
    if (entry.second != nullptr) entry.second->SetInPriorityMap(false);
  fresh->m_priorityMap.clear();
  // Walked backwards because each instance is put at the head: C, then B, then A yields A, B, C
  // again.
  for (int i = fresh->m_instanceCount - 1; i >= 0; --i) {
    EInstance* instance = fresh->m_instances[size_t(i)];
    if (instance == nullptr) continue;
    // ValidateInstanceInLevel refuses an instance that still has a level, so the link to the
    // temporary one is cut first.
    instance->SetLevel(nullptr);
    if (!AddInstanceToLevelHead(instance)) {
      instance->SafeDelete();
      continue;
    }
    PrepareInstance(instance);
    instance->AddFlags(EInstance::kReadByLevel);
  }
  // Moves sub-models up to the capacity and destroys those beyond it. The source pointer is
  // cleared each time, so the temporary level cannot delete what was handed over.
  auto move = [](std::vector<EIStaticSubModel*>& to, std::vector<EIStaticSubModel*>& from,
                 int capacity) {
    for (EIStaticSubModel*& sub : from) {
      if (int(to.size()) < capacity) {
        to.push_back(sub);
      } else if (sub != nullptr) {
        sub->SafeDelete();
      }
      sub = nullptr;
    }
    from.clear();
  };
  move(m_fadingSubModels, fresh->m_fadingSubModels, kMaxFadingSubModels);
  move(m_extraSubModels, fresh->m_extraSubModels, kMaxExtraSubModels);
  move(m_legacySubModels, fresh->m_legacySubModels, kMaxLegacySubModels);
  // Emptied before the temporary level is deleted; its Deallocate would otherwise destroy the
  // instances that now belong here.
  fresh->m_instances.clear();
  fresh->m_instanceCount = 0;
  fresh->m_levelInstanceCount = 0;
  fresh->m_skydomeCount = 0;
  fresh->SafeDelete();
}

void ERLevel::DestroyInstancesOriginallyReadByLevel() {
  // Destroying one instance can take several entries out of the array, so the index is clamped
  // each time: from i = 9 with 6 entries left, the walk goes on at 5.
  for (int i = m_instanceCount - 1; i >= 0; i = std::min(i, m_instanceCount) - 1) {
    EInstance* instance = m_instances[size_t(i)];
    if (instance == nullptr) continue;
    const uint32_t flags = instance->GetFlags();
    // Instances added at run time lack the first flag and stay, as do those marked to be kept.
    if ((flags & EInstance::kReadByLevel) == 0 || (flags & EInstance::kKeptOnReload) != 0) continue;
    if (instance->GetLevel() != this) RemoveFromArray(instance);
    instance->SafeDelete();
  }
}

// Takes the level apart from the last entry to the first, then the mid-lot scenery and the
// sub-models, and clears the maps last. Each kind of instance has its own way out, because walls
// are also listed separately and object instances belong to their objects.
void ERLevel::Deallocate() {
  for (int i = m_instanceCount - 1; i >= 0; i = std::min(i, m_instanceCount) - 1) {
    EInstance* instance = m_instances[size_t(i)];
    if (instance == nullptr) {
      m_instances.erase(m_instances.begin() + i);
      --m_instanceCount;
      continue;
    }
    if (instance->IsWall()) {
      RemoveWall(instance);
    } else if ((instance->GetFlags() & EInstance::kObjectInstance) != 0 &&
               (instance->GetFlags() & EInstance::kReadByLevel) == 0) {
      // Released through its object's DestroyInstance; one without object only leaves the level.
      // (What the level read from its file is its own, whatever its flags say.)
      auto* tuk = dynamic_cast<ITukInstance*>(instance);
      // Looked up before RemoveInstance. The object is asked to destroy its instance only if this
      // is still its base instance.
      cXObject* object = tuk != nullptr ? tuk->GetXOb() : nullptr;
      RemoveInstance(instance);
      if (object != nullptr && object->GetBaseTukInstance() == tuk) object->DestroyInstance();
    } else {
      if (instance->GetLevel() != this) RemoveFromArray(instance);
      instance->SafeDelete();
    }
    // Whatever did not leave the array goes now, so that the walk ends.
    if (i < m_instanceCount && m_instances[size_t(i)] == instance) RemoveFromArray(instance);
  }
  m_instances.clear();
  m_instanceCount = 0;
  DeallocateMidlotInstances();
  DeallocateSub();
  for (auto& entry : m_priorityMap)
    if (entry.second != nullptr) entry.second->SetInPriorityMap(false);
  m_priorityMap.clear();
  m_idMap.clear();
}

// The shadow lists own nothing and may name sub-models, so they are cleared before the sub-models
// are deleted.
void ERLevel::DeallocateSub() {
  m_shadowCasters.clear();
  m_shadowReceivers.clear();
  for (auto* list : {&m_rayCastSubModels, &m_fadingSubModels, &m_extraSubModels}) {
    for (EIStaticSubModel*& sub : *list) {
      if (sub != nullptr) sub->SafeDelete();
      sub = nullptr;
    }
    list->clear();
  }
  while (!m_legacySubModels.empty()) {
    EIStaticSubModel* sub = m_legacySubModels.back();
    // Taken out of the list before it is destroyed, so the list does not name an object that is
    // being deleted.
    m_legacySubModels.pop_back();
    if (sub != nullptr) sub->SafeDelete();
  }
}

// Runs before the mid-lot objects are deleted, because ownership is decided by asking them.
void ERLevel::DeallocateMidlotInstances() {
  // An object's own instance goes with the object; the others are deleted here (each once).
  for (EMidLotInstance* instance : m_midLotInstances) {
    bool owned = false;
    for (const MidLotObject* object : m_midLotObjects)
      owned = owned || object->GetMidLotInstance() == instance;
    if (!owned) instance->SafeDelete();
  }
  m_midLotInstances.clear();
  m_drawnMidLotInstances.clear();
  for (MidLotObject* object : m_midLotObjects) delete object;
  m_midLotObjects.clear();
  m_peakInstanceCount = 0;
}

// ---- the registry --------------------------------------------------------------------------------

bool ERLevel::ValidateInstanceInLevel(const EInstance* instance) {
  // An instance can be added only while it is free of every earlier tie: no level, no list, no
  // priority entry and neither refusing flag. This keeps it from being entered twice.
  return instance != nullptr && instance->GetLevel() == nullptr &&
         (instance->GetFlags() & (EInstance::kNotAddable | EInstance::kBoundTreeLeaf)) == 0 &&
         !instance->IsInPriorityMap() && instance->GetListNode() == EInstance::ListNode::kNone;
}

void ERLevel::InsertInstance(EInstance* instance, EInstance* other) {
  if (instance == nullptr) return;
  // An instance that was refused is not prepared, so it does not reach the id map.
  if (AddInstanceToLevel(instance)) PrepareInstance(instance);
}

// Inserts behind the domes already there, keeping them together at the front. The level's own
// count grows too, because the entry lies inside the leading part and pushes the file's instances
// back by one.
void ERLevel::InsertSkydomeInstance(EInstance* instance) {
  if (m_instanceCount >= kMaxInstances) return;
  InsertIntoArray(m_skydomeCount, instance);
  ++m_skydomeCount;
  ++m_levelInstanceCount;
}

bool ERLevel::AddInstanceToLevel(EInstance* instance) {
  if (!ValidateInstanceInLevel(instance)) return false;
  const uint32_t flags = instance->GetFlags();
  // Level shadow casters and room floors live in other lists and take no array entry, so a full
  // array does not keep them out.
  const bool inArray = (flags & (EInstance::kLevelShadowCaster | EInstance::kRoomFloor)) == 0;
  if (inArray && m_instanceCount >= kMaxInstances) {
    OSReport("level: the %d-entry instance array is full\n", kMaxInstances);
    return false;
  }
  // Level and room are set before the instance enters a list. The first matching flag below then
  // decides where it goes, so a shadow caster is not also treated as structure or wall.
  instance->SetLevel(this);
  AddInstanceToRoom(instance);
  if ((flags & EInstance::kLevelShadowCaster) != 0) {
    AddShadowCaster(instance);
    instance->SetListNode(EInstance::ListNode::kShadowCasters);
  } else if ((flags & EInstance::kStructure) != 0) {
    InsertSkydomeInstance(instance);
  } else if ((flags & EInstance::kRoomFloor) != 0) {
    // The room slot holds it.
  } else if (instance->IsWall()) {
    AddWallInstanceToLevel(instance);
  } else {
    AppendToArray(instance);
  }
  return true;
}

// Places the instance in front of the others, whatever its kind: no sky dome is counted and a wall
// does not join the wall run. Refresh uses it to bring the file's instances back to the front.
bool ERLevel::AddInstanceToLevelHead(EInstance* instance) {
  if (!ValidateInstanceInLevel(instance)) return false;
  const uint32_t flags = instance->GetFlags();
  const bool inArray = (flags & (EInstance::kLevelShadowCaster | EInstance::kRoomFloor)) == 0;
  if (inArray && m_instanceCount >= kMaxInstances) return false;
  instance->SetLevel(this);
  AddInstanceToRoom(instance);
  if ((flags & EInstance::kLevelShadowCaster) != 0) {
    if (std::find(m_shadowCasters.begin(), m_shadowCasters.end(), instance) ==
        m_shadowCasters.end()) {
      m_shadowCasters.insert(m_shadowCasters.begin(), instance);
    }
    instance->SetListNode(EInstance::ListNode::kShadowCasters);
  } else if (inArray) {
    InsertIntoArray(0, instance);
  }
  // The instance's own update priority becomes its key, and the flag makes ValidateInstanceInLevel
  // refuse it until the entry is removed.
  if ((flags & EInstance::kPrioritised) != 0) {
    m_priorityMap.emplace(uint32_t(instance->GetUpdatePriority()), instance);
    instance->SetInPriorityMap(true);
  }
  return true;
}

void ERLevel::AppendToArray(EInstance* instance) {
  m_instances.push_back(instance);
  ++m_instanceCount;
  m_peakInstanceCount = std::max(m_peakInstanceCount, m_instanceCount);
}

void ERLevel::InsertIntoArray(int index, EInstance* instance) {
  // An index outside the array is brought to the nearest end.
  index = std::clamp(index, 0, m_instanceCount);
  m_instances.insert(m_instances.begin() + index, instance);
  ++m_instanceCount;
  m_peakInstanceCount = std::max(m_peakInstanceCount, m_instanceCount);
  // The wall run moves with the entries in front of it.
  if (m_firstWall >= 0 && index <= m_firstWall) {
    ++m_firstWall;
    ++m_lastWall;
  }
}

// Keeps the walls in one run, grouped by wallpaper and, within that, placed next to an equal
// model. The first wall opens the run at the end of the array; -1 in m_firstWall means there is no
// run.
void ERLevel::AddWallInstanceToLevel(EInstance* wall) {
  if (m_firstWall < 0) {
    m_firstWall = m_lastWall = m_instanceCount;
    AppendToArray(wall);
    return;
  }
  auto wallpaperOf = [](EInstance* instance) -> uint32_t {
    return instance != nullptr && instance->IsWall()
               ? static_cast<EIWallPart*>(instance)->GetWallpaperShaderId()
               : 0;
  };
  auto modelOf = [](EInstance* instance) -> uint32_t {
    return instance != nullptr && instance->IsWall()
               ? static_cast<EIWallPart*>(instance)->GetWallModelId()
               : 0;
  };
  const uint32_t wallpaper = wallpaperOf(wall);
  // Say the run 5 to 8 has wallpapers A, A, B, B. A new A wall goes in front of the first A with
  // its own model, or at 7, after both, if neither matches. An unknown wallpaper ends at 9, just
  // behind the run; a wall without wallpaper goes in at 5.
  int index = m_firstWall;
  if (wallpaper != 0) {
    while (index <= m_lastWall && wallpaperOf(m_instances[size_t(index)]) != wallpaper) ++index;
    if (index < m_lastWall) {
      const uint32_t model = modelOf(wall);
      while (index <= m_lastWall && wallpaperOf(m_instances[size_t(index)]) == wallpaper &&
             modelOf(m_instances[size_t(index)]) != model) {
        ++index;
      }
    }
  }
  m_instances.insert(m_instances.begin() + index, wall);
  ++m_instanceCount;
  m_peakInstanceCount = std::max(m_peakInstanceCount, m_instanceCount);
  // The new wall lies inside the run or directly behind it, so only the end moves.
  ++m_lastWall;
}

// Removes every entry of the instance, not just the first, walking backwards so that erasing does
// not disturb the indices still to come.
void ERLevel::RemoveFromArray(EInstance* instance) {
  for (int i = m_instanceCount - 1; i >= 0; --i) {
    if (m_instances[size_t(i)] != instance) continue;
    m_instances.erase(m_instances.begin() + i);
    --m_instanceCount;
    // An entry lost from the file's part shortens that part, so later entries keep their side of
    // the border.
    if (i < m_levelInstanceCount) --m_levelInstanceCount;
    // The wall run follows the entries taken out in front of it or inside it.
    if (m_firstWall >= 0) {
      // For a run 5 to 7, removing entry 3 gives 4 to 6 and removing entry 6 gives 5 to 6. When
      // the last wall goes, the end falls below the start and both return to -1.
      if (i < m_firstWall) {
        --m_firstWall;
        --m_lastWall;
      } else if (i <= m_lastWall) {
        --m_lastWall;
      }
      if (m_lastWall < m_firstWall) m_firstWall = m_lastWall = -1;
    }
  }
}

// Searches by value, since the instance may be listed under more than one key.
void ERLevel::RemoveFromPriorityMap(EInstance* instance) {
  for (auto it = m_priorityMap.begin(); it != m_priorityMap.end();) {
    it = it->second == instance ? m_priorityMap.erase(it) : std::next(it);
  }
  instance->SetInPriorityMap(false);
}

// The inverse of adding. Does nothing for an instance of another level. The instance is taken out
// but not deleted: that is left to the caller.
void ERLevel::RemoveInstance(EInstance* instance) {
  if (instance == nullptr || instance->GetLevel() != this) return;
  // Called while the instance is still fully registered and its level pointer set;
  // RemovedFromLevel follows when both are gone.
  instance->AboutToBeRemovedFromLevel(this);
  instance->CleanupStuff(this);
  RemoveInstanceFromRoom(instance);
  const uint32_t flags = instance->GetFlags();
  if ((flags & EInstance::kLevelShadowCaster) != 0) {
    RemoveShadowCaster(instance);
  } else if ((flags & EInstance::kRoomFloor) == 0) {
    // Matches the count raised by InsertSkydomeInstance, and does not go below 0.
    if ((flags & EInstance::kStructure) != 0 && m_skydomeCount > 0) --m_skydomeCount;
  }
  // Casters and floors added at run time are not in the array, but a level file may put an
  // instance of any flags there: every entry of the instance goes, so that none is left dangling.
  RemoveFromArray(instance);
  if (instance->GetListNode() == EInstance::ListNode::kWalls) {
    auto at = std::find(m_walls.begin(), m_walls.end(), instance);
    if (at != m_walls.end()) m_walls.erase(at);
  }
  instance->SetListNode(EInstance::ListNode::kNone);
  RemoveInstanceFromIdMap(instance);
  // The visible list holds plain pointers, so a removed instance must not stay in it.
  m_visibleInstances.erase(
      std::remove(m_visibleInstances.begin(), m_visibleInstances.end(), instance),
      m_visibleInstances.end());
  // Its priority entry goes too: a left entry would name a destroyed instance in Write and keep
  // the instance from ever being added again.
  RemoveFromPriorityMap(instance);
  instance->SetLevel(nullptr);
  instance->RemovedFromLevel(this);
}

// The separate wall list is filled only on request; the wall joins the array in either case. The
// list mark is what RemoveInstance later goes by.
void ERLevel::InsertWall(EInstance* wall, bool listed) {
  if (wall == nullptr) return;
  if (!AddInstanceToLevel(wall)) return;
  PrepareInstance(wall);
  if (listed) {
    m_walls.push_back(wall);
    wall->SetListNode(EInstance::ListNode::kWalls);
  } else {
    wall->SetListNode(EInstance::ListNode::kNone);
  }
}

// Leaves the wall list first and then follows the common path. The wall is not deleted unless
// RemoveInstance's hooks do so.
void ERLevel::RemoveWall(EInstance* wall) {
  if (wall == nullptr) return;
  auto at = std::find(m_walls.begin(), m_walls.end(), wall);
  if (at != m_walls.end()) m_walls.erase(at);
  if (wall->GetListNode() == EInstance::ListNode::kWalls)
    wall->SetListNode(EInstance::ListNode::kNone);
  RemoveInstance(wall);
}

// The level is set before AddedToLevel is called, so the instance can already use it there.
void ERLevel::PrepareInstance(EInstance* instance) {
  if (instance == nullptr) return;
  AddInstanceToIdMap(instance);
  instance->SetLevel(this);
  instance->AddedToLevel(this);
}

// Casters are listed once, since a caster may be offered both by its room filing and directly.
void ERLevel::AddShadowCaster(EBaseInstance* instance) {
  if (instance == nullptr) return;
  if (std::find(m_shadowCasters.begin(), m_shadowCasters.end(), instance) != m_shadowCasters.end())
    return;
  m_shadowCasters.push_back(instance);
}

void ERLevel::RemoveShadowCaster(EBaseInstance* instance) {
  auto at = std::find(m_shadowCasters.begin(), m_shadowCasters.end(), instance);
  if (at != m_shadowCasters.end()) m_shadowCasters.erase(at);
}

// No test for duplicates here, and removal takes out one entry, so additions and removals have to
// pair up.
void ERLevel::AddShadowReceiver(EBaseInstance* instance) {
  if (instance != nullptr) m_shadowReceivers.push_back(instance);
}

void ERLevel::RemoveShadowReceiver(EBaseInstance* instance) {
  auto at = std::find(m_shadowReceivers.begin(), m_shadowReceivers.end(), instance);
  if (at != m_shadowReceivers.end()) m_shadowReceivers.erase(at);
}

int ERLevel::GetRoomIndex(EInstance* instance) const {
  short room = 0, group = 0;
  instance->GetLocationId(room, group);
  // Slot m_roomCount, one past the last room, takes whatever lies in no room. With 4 rooms, group
  // 2 gives 2, while groups 7 and -1 both give 4.
  return group >= 0 && group < m_roomCount ? int(group) : m_roomCount;
}

// The index is stored in the instance, since later removal has to find the slot used now, even if
// the instance has moved. A floor takes the room's single floor slot; other instances join the
// lists their flags ask for.
void ERLevel::AddInstanceToRoom(EInstance* instance) {
  const int index = GetRoomIndex(instance);
  instance->SetRoomIndex(index);
  const uint32_t flags = instance->GetFlags();
  if ((flags & EInstance::kRoomFloor) != 0) {
    m_roomFloors[size_t(index)] = instance;
    instance->SetListNode(EInstance::ListNode::kNone);
    return;
  }
  if ((flags & EInstance::kRoomShadowCaster) != 0) AddShadowCaster(instance);
  if ((flags & EInstance::kShadowReceiver) != 0) AddShadowReceiver(instance);
  if ((flags & EInstance::kHasFloorPieces) != 0) instance->RegisterFloor();
}

void ERLevel::RemoveInstanceFromRoom(EInstance* instance) {
  const int index = instance->GetRoomIndex();
  // -1 marks an instance not filed in a room, which makes a repeated call harmless to the lists.
  if (index == -1) return;
  const uint32_t flags = instance->GetFlags();
  if ((flags & EInstance::kRoomFloor) != 0) {
    // The slot is cleared only if it still holds this floor, since a later floor may have taken
    // it.
    if (index >= 0 && index <= m_roomCount && m_roomFloors[size_t(index)] == instance)
      m_roomFloors[size_t(index)] = nullptr;
  } else {
    if ((flags & EInstance::kRoomShadowCaster) != 0) RemoveShadowCaster(instance);
    if ((flags & EInstance::kShadowReceiver) != 0) RemoveShadowReceiver(instance);
    if ((flags & EInstance::kHasFloorPieces) != 0) DropFloorRecords(instance);
  }
  instance->SetRoomIndex(-1);
}

// Removal has to come first: it works from the stored index, which filing overwrites.
void ERLevel::RefreshRoomAssignment(EInstance* instance) {
  RemoveInstanceFromRoom(instance);
  AddInstanceToRoom(instance);
}

void ERLevel::NotifyInstanceMoved(EInstance* instance) {
  if (instance == nullptr) return;
  const int stored = instance->GetRoomIndex();
  // An instance not filed stays so, and a move inside the same room costs only the comparison.
  if (stored != -1 && GetRoomIndex(instance) != stored) RefreshRoomAssignment(instance);
}

// Stores a copy, so the caller keeps its own record. A record without an instance, or with an
// index out of range, is filed in the slot past the last room.
void ERLevel::RegisterFloor(EOrderTableData& record) {
  int room = record.instance != nullptr ? record.instance->GetRoomIndex() : m_roomCount;
  if (room < 0 || room > m_roomCount) room = m_roomCount;
  EOrderTableData* copy = AllocAndCopyOTD(record);
  if (copy == nullptr) return;
  copy->next = m_roomFloorLists[size_t(room)];
  m_roomFloorLists[size_t(room)] = copy;
}

void ERLevel::DropFloorRecords(EInstance* instance) {
  for (EOrderTableData*& head : m_roomFloorLists) {
    // Walks the links instead of the records, so the head and an inner record are unlinked in the
    // same way. After a removal the link already names the next record and is not advanced.
    EOrderTableData** at = &head;
    while (*at != nullptr) {
      if ((*at)->instance == instance) {
        EOrderTableData* gone = *at;
        *at = gone->next;
        FreeOTD(gone);
      } else {
        at = &(*at)->next;
      }
    }
  }
}

// Leaves the arrays without even the extra slot; they must be assigned again, as SetRoomCount
// does, before anything is filed.
void ERLevel::FreeRooms() {
  for (EOrderTableData*& head : m_roomFloorLists) FreeOTDList(head);
  m_roomFloorLists.clear();
  m_roomFloors.clear();
}

// Rebuilds the filing from nothing. A negative count is taken as 0, and 3 rooms get 4 slots.
void ERLevel::SetRoomCount(int count) {
  if (count < 0) count = 0;
  FreeRooms();
  m_roomCount = count;
  m_roomFloors.assign(size_t(count) + 1, nullptr);
  m_roomFloorLists.assign(size_t(count) + 1, nullptr);
  // Starts behind the instances that came from the file, so those are not filed here.
  for (int i = std::max(m_levelInstanceCount, 0); i < m_instanceCount; ++i) {
    EInstance* instance = m_instances[size_t(i)];
    if (instance == nullptr) continue;
    // Filed afresh: its shadow lists' entries go first, so that none is listed twice.
    const uint32_t flags = instance->GetFlags();
    if ((flags & EInstance::kRoomShadowCaster) != 0) RemoveShadowCaster(instance);
    if ((flags & EInstance::kShadowReceiver) != 0) RemoveShadowReceiver(instance);
    instance->SetRoomIndex(-1);
    AddInstanceToRoom(instance);
  }
}

void ERLevel::UpdateRooms(int count) {
  if (count != m_roomCount) SetRoomCount(count);
}

void ERLevel::UpdateFloorLighting() {
  for (EInstance* floor : m_roomFloors)
    if (floor != nullptr) floor->DoLightingCalculation();
}

void ERLevel::AddInstanceToIdMap(EInstance* instance) {
  // Id 0 means no id and is not entered.
  if (instance == nullptr || instance->GetId() == 0) return;
  m_idMap.emplace(instance->GetId(), instance);
}

void ERLevel::RemoveInstanceFromIdMap(EInstance* instance) {
  if (instance == nullptr || instance->GetId() == 0) return;
  // Several instances can share an id, so only the entry naming this one is erased.
  auto range = m_idMap.equal_range(instance->GetId());
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == instance) {
      m_idMap.erase(it);
      return;
    }
  }
}

// Gives null for an unknown id; where an id is shared, one of its instances is returned.
EInstance* ERLevel::FindInstanceById(uint32_t id) const {
  auto found = m_idMap.find(id);
  return found != m_idMap.end() ? found->second : nullptr;
}

void ERLevel::IncrementNumInstances() {
  if (m_instanceCount >= kMaxInstances) return;
  // Reserves an empty entry, which counts as an instance although its pointer is null.
  AppendToArray(nullptr);
}

void ERLevel::SetBounds(EInstance* instance, const EBound3& box) {
  // Stores only a box that differs from the present one.
  if (instance != nullptr && box != instance->GetBounds()) instance->StoreBounds(box);
}

// ---- mid-lot scenery and sky domes ---------------------------------------------------------------

void ERLevel::RegisterMidLotInstance(EMidLotInstance* instance) {
  if (instance == nullptr) return;
  // PENDING(model shadow-receiver flag): a model with its shadow-receiver flag makes the instance
  // a receiver (flag 0x80000, added to the shadow receivers); the model file carries no such flag,
  // so no model has it.
  m_midLotInstances.push_back(instance);
}

void ERLevel::UnRegisterMidLotInstance(EMidLotInstance* instance) {
  if (instance == nullptr) return;
  // With alpha 0, Draw returns before submitting anything, should the instance still be reached
  // from elsewhere. It is taken out of the level's lists but not deleted.
  instance->SetInstAlpha(0.0f);
  auto at = std::find(m_midLotInstances.begin(), m_midLotInstances.end(), instance);
  if (at != m_midLotInstances.end()) m_midLotInstances.erase(at);
  at = std::find(m_drawnMidLotInstances.begin(), m_drawnMidLotInstances.end(), instance);
  if (at != m_drawnMidLotInstances.end()) m_drawnMidLotInstances.erase(at);
  RemoveShadowReceiver(instance);
}

void ERLevel::CreateLowLODMidLotInstances() {
  for (MidLotObject* object : m_midLotObjects) {
    // Once per object: the house asks again every frame.
    if (!object->HasMultipleLODs() || object->GetMidLotInstance() != nullptr) continue;
    EMidLotInstance* instance = object->AllocMidLotInstance(MidLotObject::kLowRes);
    // An instance whose model did not load is not registered.
    if (instance != nullptr && instance->GetModel() != nullptr) RegisterMidLotInstance(instance);
  }
}

uint32_t ERLevel::GetCloudSkydomeId(int state) const {
  return state >= 0 && state < kCloudSkydomes ? m_cloudSkydomeIds[state] : 0;
}

EIStaticModel* ERLevel::GetCloudSkydome(int state) {
  if (state < 0 || state >= kCloudSkydomes) return nullptr;
  const uint32_t id = m_cloudSkydomeIds[state];
  // The dome is built only once its model is present in the manager; until then callers get null
  // and may ask again.
  if (id == 0 || _modelman.GetRef(id) == nullptr) return nullptr;
  if (m_cloudSkydomes[state] == nullptr) {
    auto* dome = new EIStaticModel();
    dome->SetModel(id, false, nullptr, nullptr);
    dome->Init();
    dome->ShouldFrontPlaneFade(false);
    dome->ShouldInterestFade(false);
    dome->SetInstAlpha(1.0f);
    // The sky flag goes on the first digest only, after SetModel and Init have been called.
    if (dome->GetInstanceData()->digestCount > 0)
      dome->GetInstanceData()->digests[0].flags |= DigestGeomShaderPtr::kSkyFlag;
    // Entered like an ordinary instance; the pointer kept here is a second reference to it, which
    // UnLoadCloudSkydome clears.
    InsertInstance(dome, nullptr);
    m_cloudSkydomes[state] = dome;
  }
  return m_cloudSkydomes[state];
}

void ERLevel::UnLoadCloudSkydome(int state) {
  if (state < 0 || state >= kCloudSkydomes) return;
  if (m_cloudSkydomeIds[state] != 0)
    _modelman.DelRefAsync(m_cloudSkydomeIds[state], EResourceManager::kDelRefNormal);
  // Removed from the level before it is deleted. Clearing the pointer lets GetCloudSkydome build
  // the dome again later.
  if (m_cloudSkydomes[state] != nullptr) {
    RemoveInstance(m_cloudSkydomes[state]);
    m_cloudSkydomes[state]->SafeDelete();
    m_cloudSkydomes[state] = nullptr;
  }
}

// ---- the order table -----------------------------------------------------------------------------

void ERLevel::InsertInOrderTable(EOrderTableData& record) {
  // The caller's record may live on its stack, as in EMidLotInstance::Draw, so the table keeps a
  // copy. If no record can be had, the entry is not drawn.
  EOrderTableData* copy = AllocAndCopyOTD(record);
  if (copy == nullptr) return;
  float distance = 0.0f;
  if (copy->position != nullptr) {
    // The distance ignores height: offsets of 3 and 4 give 5 whatever the z values. A record
    // without a position sorts as distance 0.
    const EVec3& eye = m_drawData.GetEye();
    const float dx = copy->position->x - eye.x;
    const float dy = copy->position->y - eye.y;
    distance = std::sqrt(dx * dx + dy * dy);
  }
  // Keeps bits 9 to 14 only, so other flag bits passed in with the group cannot change the order.
  copy->sortGroup &= 0x7E00;
  copy->orderKey = float(copy->order);
  copy->distanceKey = distance;
  copy->next = m_orderTable;
  m_orderTable = copy;
  ++m_orderTableCount;
}

void ERLevel::InsertInDOFForegroundObjectList(EOrderTableData& record) {
  EOrderTableData* copy = AllocAndCopyOTD(record);
  if (copy == nullptr) return;
  EOrderTableData** at = &m_dofForeground;
  while (*at != nullptr && (*at)->sortGroup <= copy->sortGroup) at = &(*at)->next;
  // Sorted on insertion by rising group; a record goes behind those of its own group, so equal
  // ones keep the order they came in.
  copy->next = *at;
  *at = copy;
}

void ERLevel::DrawOrderTableEntry(EOrderTableData* record, ERC* rc) {
  if (record == nullptr) return;
  // A record marked as drawing itself sets up its own state in its callback, so placement, lights
  // and alpha are skipped for it.
  if ((record->flags & EOrderTableData::kDrawsItself) == 0 && rc != nullptr) {
    // An animated static or mid-lot model is placed by its controller's node matrices (bit 0 of
    // the animation word: they are held in the display lists); any other entry by its matrix.
    auto* controller = reinterpret_cast<EAnimController*>(record->animController & ~uintptr_t(1));
    const bool animated = record->callback == &EIStaticModel::AnimOrderTableCallback ||
                          record->callback == &EMidLotInstance::MidlotOrderTableCallback;
    // The callback identifies the kinds whose animation word can be trusted to hold a controller;
    // for others the word is ignored. A zero word falls back to the matrix.
    if (animated && controller != nullptr)
      m_drawData.AnimController(controller, int(record->animController & 1));
    else if (record->modelMatrix != nullptr)
      m_drawData.SetModelMatrix(record->modelMatrix);
    m_drawData.SetLights(record->lights);
    if (record->instance != nullptr) rc->SetAlpha(record->instance->GetInstAlpha());
  }
  if (record->callback != nullptr) record->callback(m_drawData, record);
}

// Draws a list in its own order, without sorting or freeing it, and sets the alpha back to 1 for
// what follows.
void ERLevel::DrawOrderTableSlot(EOrderTableData* list) {
  ERC* rc = m_drawData.GetRenderContext();
  for (EOrderTableData* r = list; r != nullptr; r = r->next) DrawOrderTableEntry(r, rc);
  if (rc != nullptr) rc->SetAlpha(1.0f);
}

// Links the caller's record itself, not a copy, so it must stay alive while it is listed. The
// destructor only forgets the list.
void ERLevel::InsertHouseObject(EOrderTableData* record) {
  if (record == nullptr) return;
  record->next = m_houseObjects;
  m_houseObjects = record;
}

void ERLevel::DrawOrderTable() {
  ERC* rc = m_drawData.GetRenderContext();
  if (m_orderTable == nullptr) return;
  if (m_orderTableCount == 1) {
    // A single record needs no sorting, so the temporary array is not built.
    DrawOrderTableEntry(m_orderTable, rc);
  } else {
    std::vector<LevelSortItem> items;
    items.reserve(size_t(m_orderTableCount));
    for (EOrderTableData* r = m_orderTable; r != nullptr; r = r->next)
      items.push_back({r, r->orderKey, r->distanceKey});
    // A stable sort: records the comparison finds equal keep their list order, so that the same
    // scene draws the same frame.
    std::stable_sort(items.begin(), items.end(), [](const LevelSortItem& a, const LevelSortItem& b) {
      return LevelCompareRecords(&a, &b) < 0;
    });
    for (const LevelSortItem& item : items) DrawOrderTableEntry(item.record, rc);
  }
  // The table lasts for one drawing: its records return to the pool and the count to 0, so the
  // next frame starts empty. Alpha returns to 1 because entries may have changed it.
  FreeOTDList(m_orderTable);
  m_orderTableCount = 0;
  if (rc != nullptr) rc->SetAlpha(1.0f);
}

// The level does not take ownership, and the draw data keep addresses inside the lighting. It must
// therefore outlive its use here or be replaced by null, which detaches both light sources.
void ERLevel::SetWorldLighting(WorldLighting* lighting) {
  m_worldLighting = lighting;
  if (lighting == nullptr) {
    m_drawData.SetLightSources(nullptr, nullptr);
  } else {
    m_drawData.SetLightSources(&lighting->GetSkyLights(),
                               &lighting->GetLightGrid().GetOuterLotLights());
  }
}
