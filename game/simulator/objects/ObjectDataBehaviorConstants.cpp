/*
 * Loads, reads and saves lists of 16-bit constants that belong to a namespace. The quick form
 * keeps a pointer to a build-file record and reads each value through it, while the IFF form
 * copies a resource's bytes into arrays of its own and can write them back. Both keep the number
 * of values in a shared kind of header, so a load has to succeed before the values mean anything.
 */
#include "game/simulator/objects/ObjectDataBehaviorConstants.h"

#include <vector>

#include "base/ByteOrder.h"
#include "base/memory/MemoryHandle.h"
#include "engine/utility/StackString.h"
#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/ObjectDataFiles.h"
#include "game/simulator/objects/ObjectDataPool.h"
#include "game/simulator/objects/ResFile.h"

namespace {

// The pool of quick-data constants objects: 50 blocks of the object's size (32 bytes on the
// console, larger on this host).
constexpr uint32_t kQdBconBlockSize = (sizeof(QuickDataBehaviorConstants) + 7) & ~7u;
constexpr uint32_t kQdBconBlocks = 50;
// Block sizes are rounded up to a multiple of 8, so a 36-byte object would take 40 bytes and the
// next block would still start on an 8-byte boundary.
alignas(64) unsigned char s_qdBconBuffer[kQdBconBlockSize * kQdBconBlocks];

}  // namespace

FastAllocPool g_poolQdBcon("QdBcon", s_qdBconBuffer, kQdBconBlockSize, kQdBconBlocks);

// ---- ObjectDataBehaviorConstants ----

bool ObjectDataBehaviorConstants::GetResourceName(StringBuffer& name) {
  name.erase();
  return true;
}

// Discards all values and names, even when the count stays the same. The new arrays are sized by
// what the header reports, not by the argument, and start as zeros and empty names; with no values
// both stay null, which the accessors test for.
void ObjectDataBehaviorConstants::SetValueCount(int count) {
  m_names.reset();
  m_values.reset();
  m_header.SetValueCount(count);
  const int n = m_header.CountValues();
  if (n >= 1) {
    m_values = std::make_unique<short[]>(static_cast<size_t>(n));
    m_names = std::make_unique<std::string[]>(static_cast<size_t>(n));
  }
}

const char* ObjectDataBehaviorConstants::GetValueName(int i) {
  return InRange(i) && m_names ? m_names[i].c_str() : "";
}

void ObjectDataBehaviorConstants::SetValue(int i, short value) {
  if (InRange(i) && m_values) m_values[i] = value;
}

void ObjectDataBehaviorConstants::SetValueName(int i, const char* name) {
  if (InRange(i) && m_names) m_names[i] = name != nullptr ? name : "";
}

short ObjectDataBehaviorConstants::GetValue(int i) {
  return InRange(i) && m_values ? m_values[i] : 0;
}

// ---- QuickDataBehaviorConstants ----

void* QuickDataBehaviorConstants::operator new(std::size_t size) {
  return ObjectDataPoolAlloc(g_poolQdBcon, size, sizeof(QuickDataBehaviorConstants));
}

// Must give blocks back to the same pool that operator new took them from.
void QuickDataBehaviorConstants::operator delete(void* p) { ObjectDataPoolFree(g_poolQdBcon, p); }

bool QuickDataBehaviorConstants::LoadFromDataID(const ObjectDataID& id) {
  // The ID is stored before the lookup, so after a failed load it names the record that was asked
  // for. LoadFromIndex changes it only on success.
  m_id = id;
  const ResFile* entry = GetNamespaceResFile(id.GetNamespaceID());
  m_record = entry != nullptr ? FindRes(entry->constants, static_cast<int32_t>(id.GetResourceID()))
                              : nullptr;
  // Clearing the header first means a failed load does not keep the count of an earlier record.
  m_header = QueltBehaviorConstants(0);
  if (m_record == nullptr) return false;
  m_header.SetValueCount(static_cast<int>(m_record->values.size()));
  return true;
}

bool QuickDataBehaviorConstants::LoadFromIndex(unsigned int namespaceID, int index) {
  const ResFile* entry = GetNamespaceResFile(namespaceID);
  // Callers count from 1 and the vector from 0: index 1 reads element 0.
  const BehaviorConstants* record =
      entry != nullptr ? entry->constants.VectorGetByIndex(index - 1) : nullptr;
  m_record = record;
  m_header = QueltBehaviorConstants(0);
  if (record == nullptr) return false;
  m_header.SetValueCount(static_cast<int>(record->values.size()));
  m_id = ObjectDataID(namespaceID, static_cast<uint16_t>(record->GetID()));
  return true;
}

// Nothing is copied at load time, so the record must stay alive as long as values are read. Here i
// counts from 0; a missing value reads as 0.
short QuickDataBehaviorConstants::GetValue(int i) {
  const BehaviorConstantValue* v =
      m_record != nullptr ? m_record->values.VectorGetByIndex(i) : nullptr;
  return v != nullptr ? static_cast<short>(v->value) : 0;
}

// ---- IFFBehaviorConstants ----

bool IFFBehaviorConstants::ReadResource(iResFile* file, Memory::HandleNode* handle) {
  const auto* bytes = static_cast<const unsigned char*>(Memory::HLock(handle));
  const uint32_t size = Memory::HGetSize(handle);
  bool read = false;
  if (bytes != nullptr && size >= 2) {
    // The first two bytes, high byte first, hold both the value count and the tuning flag.
    const QueltBehaviorConstants header(LoadBE16(bytes));
    // The values the header counts must all be there.
    if (2u + 2u * static_cast<uint32_t>(header.CountValues()) <= size) {
      // Reached only once the size is known to fit: three values need 2 + 6 = 8 bytes, and a
      // 7-byte resource is refused with the present values untouched.
      SetValueCount(header.CountValues());
      SetIsTuning(header.IsTuning());
      for (int i = 0; i < header.CountValues(); ++i)
        m_values[i] = static_cast<short>(LoadBE16(bytes + 2 + 2 * i));
      short id = 0;
      // The ID is taken from the file because a load by index knows only the position.
      file->GetID(handle, &id);
      m_id.SetResourceID(static_cast<uint16_t>(id));
      read = true;
    }
  }
  // Runs on every path, so a refused resource does not stay locked.
  Memory::HUnlock(handle);
  return read;
}

bool IFFBehaviorConstants::LoadFromDataID(const ObjectDataID& id) {
  m_id = id;
  iResFile* file = GetNamespaceFile(id.GetNamespaceID());
  iResFile::Handle handle = file != nullptr
                                ? file->GetByID(QueltBehaviorConstants::kType,
                                                static_cast<short>(id.GetResourceID()), nullptr)
                                : nullptr;
  return handle != nullptr && ReadResource(file, handle);
}

bool IFFBehaviorConstants::LoadFromIndex(unsigned int namespaceID, int index) {
  iResFile* file = GetNamespaceFile(namespaceID);
  // The index goes to the file as it is, without the subtraction the quick form makes.
  iResFile::Handle handle = file != nullptr ? file->GetByIndex(QueltBehaviorConstants::kType,
                                                               static_cast<short>(index), nullptr)
                                            : nullptr;
  if (handle == nullptr) return false;
  // Only the namespace half is set here; ReadResource fills in the resource ID.
  m_id.SetNamespaceID(namespaceID);
  return ReadResource(file, handle);
}

bool IFFBehaviorConstants::SaveDataByID(const ObjectDataID& id) {
  iResFile* file = GetNamespaceFile(id.GetNamespaceID());
  if (file == nullptr) return false;
  const int count = CountValues();
  // One 16-bit word for the header and one for each value, the layout ReadResource expects: three
  // values make 8 bytes. The names of the single values are not written.
  std::vector<unsigned char> bytes(static_cast<size_t>(count + 1) * 2);
  StoreBE16(bytes.data(), m_header.GetHeader());
  for (int i = 0; i < count; ++i)
    StoreBE16(bytes.data() + 2 + 2 * i, static_cast<uint16_t>(m_values[i]));
  return AddResourceAndWrite(file, QueltBehaviorConstants::kType,
                             static_cast<short>(id.GetResourceID()), m_name.c_str(), bytes.data(),
                             static_cast<int>(bytes.size()));
}

bool IFFBehaviorConstants::GetResourceName(StringBuffer& name) {
  // An unnamed resource returns false and leaves the caller's buffer as it was, while the base
  // class empties it and returns true.
  if (m_name.empty()) return false;
  name.copy(m_name.c_str());
  return true;
}

bool IFFBehaviorConstants::SetResourceName(const StringBuffer& name) {
  // Longer names are cut to their first 64 characters.
  m_name.assign(name.c_str(), std::min<size_t>(name.length(), 64));
  return true;
}
