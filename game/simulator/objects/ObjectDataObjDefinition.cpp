/*
 * Holds one object definition at a time, taken from the build file, from an 'OBJD' resource or
 * from a caller, and can save it to a namespace's file. Every way of taking a record goes through
 * Reset first, so an owned record is freed before its pointer is replaced.
 */
#include "game/simulator/objects/ObjectDataObjDefinition.h"

#include "base/memory/MemoryHandle.h"
#include "engine/utility/StackString.h"
#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/ObjectDataFiles.h"
#include "game/simulator/objects/ResFile.h"

void ObjectDataObjDefinition::Reset() {
  if (m_owns) delete m_record;
  m_record = nullptr;
  m_owns = false;
}

void ObjectDataObjDefinition::SetObjDefinition(ObjDefinition* record, bool owns) {
  Reset();
  m_record = record;
  // A null record is never marked as owned.
  m_owns = record != nullptr && owns;
  m_name = "????";
  m_resID = record != nullptr ? record->GetID() : 0;
}

ObjectDataObjDefinition& ObjectDataObjDefinition::operator=(const ObjDefinition* record) {
  Reset();
  // Reset has cleared m_owns, so the record stays the caller's.
  m_record = record;
  m_name = "??????????????????";
  m_resID = record != nullptr ? record->GetID() : 0;
  return *this;
}

bool ObjectDataObjDefinition::GetResourceName(StringBuffer* name) {
  if (m_name.empty() || name == nullptr) return false;
  name->copy(m_name.c_str());
  return true;
}

bool ObjectDataObjDefinition::LoadFromQDataByID(unsigned int namespaceID, short id) {
  Reset();
  const ResFile* entry = GetNamespaceResFile(namespaceID);
  const ObjDefinition* record = entry != nullptr ? FindRes(entry->definitions, id) : nullptr;
  if (record == nullptr) return false;
  *this = record;
  return true;
}

bool ObjectDataObjDefinition::LoadFromIFFByID(unsigned int namespaceID, short id) {
  Reset();
  iResFile* file = GetNamespaceFile(namespaceID);
  if (file == nullptr) return false;
  iResFile::Handle handle = file->GetByID(kResourceType, id, nullptr);
  if (handle == nullptr) return false;
  // A resource too short for a whole record, or not aligned as one, is not a definition.
  const void* data = Memory::HLock(handle);
  // The record is used in place through a cast, so both its length and its address must suit
  // ObjDefinition.
  if (Memory::HGetSize(handle) < kRecordSize ||
      reinterpret_cast<uintptr_t>(data) % alignof(ObjDefinition) != 0) {
    return false;
  }
  m_record = static_cast<const ObjDefinition*>(data);
  Memory::HUnlock(handle);
  StackString<64> name;
  file->GetName(handle, name);
  m_name = name.c_str();
  // Takes the ID the file has for the resource, not the one inside the record.
  file->GetID(handle, &m_resID);
  return true;
}

bool ObjectDataObjDefinition::SaveToIFFFile(unsigned int namespaceID, short id,
                                            StringBuffer& name) {
  iResFile* file = GetNamespaceFile(namespaceID);
  if (file == nullptr || m_record == nullptr) return false;
  // The name and ID are the caller's, not the ones held here; the length is fixed at 196 bytes.
  return AddResourceAndWrite(file, kResourceType, id, name.c_str(), m_record, kRecordSize);
}
