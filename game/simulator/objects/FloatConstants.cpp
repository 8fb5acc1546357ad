/*
 * Loads a table of named floats from a namespace's build-file entry, by ID or by index, and
 * answers lookups with a linear search of its items. The lookups share the record pointer set by
 * the last load; while it is null, Get returns the caller's fallback and Has returns false.
 */
#include "game/simulator/objects/FloatConstants.h"

#include <cstring>

#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/ObjectDataFiles.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ResFile.h"

FloatConstants* FloatConstants::CreateInstance() {
  return FloatConstantsQuickData::CreateInstance();
}

int FloatConstantsQuickData::Load(unsigned int namespaceID, short id) {
  const ResFile* entry = GetNamespaceResFile(namespaceID);
  // Returns before touching the record or the ID, so a table loaded earlier stays in use.
  if (entry == nullptr) return iResFile::kErrNoResource;
  m_record = FindRes(entry->floatConstants, static_cast<int32_t>(id));
  // Set even when no table was found. The cast prevents sign extension: an id of -1 is kept as
  // 65535.
  m_id = ObjectDataID(namespaceID, static_cast<uint16_t>(id));
  return 0;
}

bool FloatConstantsQuickData::LoadFromDataID(const ObjectDataID& id) {
  return Load(id.GetNamespaceID(), static_cast<short>(id.GetResourceID())) == 0;
}

bool FloatConstantsQuickData::LoadFromIndex(unsigned int namespaceID, int index) {
  const ResFile* entry = GetNamespaceResFile(namespaceID);
  // Unlike Load, a missing entry or table here clears the record.
  m_record = entry != nullptr ? entry->floatConstants.VectorGetByIndex(index) : nullptr;
  return m_record != nullptr;
}

const FloatConstantItem* FloatConstantsQuickData::Find(const char* name) const {
  if (m_record == nullptr || name == nullptr) return nullptr;
  for (const FloatConstantItem& item : m_record->items) {
    if (item.name && std::strcmp(item.name.get(), name) == 0) return &item;
  }
  return nullptr;
}

float FloatConstantsQuickData::Get(const char* name, float fallback) {
  const FloatConstantItem* item = Find(name);
  return item != nullptr ? static_cast<float>(item->value) : fallback;
}

bool FloatConstantsQuickData::Has(const char* name) { return Find(name) != nullptr; }

unsigned int GlobalConstantsClient::GetFileID() { return ObjectFolder::GetGlobNamespaceID(); }
