/*
 * Fills a sound item from the sound records of a namespace's resource file, found either by
 * resource ID or by position. The resource name is separate from the records: it is only what
 * SetResourceName stored.
 */
#include "game/simulator/objects/SoundInfo.h"

#include <algorithm>

#include "engine/utility/StringBuffer.h"
#include "game/simulator/objects/ObjectDataFiles.h"
#include "game/simulator/objects/ResFile.h"

bool QuickDataSoundInfo::LoadFromDataID(const ObjectDataID& id) {
  m_id = id;
  m_name.clear();
  const ResFile* entry = GetNamespaceResFile(id.GetNamespaceID());
  if (entry == nullptr) return false;
  const SndInfo* record = FindRes(entry->sounds, static_cast<int32_t>(id.GetResourceID()));
  m_soundID = record != nullptr ? static_cast<uint32_t>(record->soundID) : 0;
  return record != nullptr;
}

bool QuickDataSoundInfo::LoadFromIndex(unsigned int namespaceID, int index) {
  const ResFile* entry = GetNamespaceResFile(namespaceID);
  // Callers count from 1 and the vector from 0, so index 1 reads element 0. A failed lookup
  // returns before the item is changed.
  const SndInfo* record = entry != nullptr ? entry->sounds.VectorGetByIndex(index - 1) : nullptr;
  if (record == nullptr) return false;
  m_id = ObjectDataID(namespaceID, static_cast<uint16_t>(record->GetID()));
  m_soundID = record->soundID;
  return true;
}

bool QuickDataSoundInfo::GetResourceName(StringBuffer& name) {
  name.copy(m_name.c_str());
  return true;
}

bool QuickDataSoundInfo::SetResourceName(const StringBuffer& name) {
  // A name of 70 characters keeps its first 64.
  m_name.assign(name.c_str(), std::min<size_t>(name.length(), 64));
  return true;
}
