/*
 * Serves a namespace's string sets, constants and sound information from small caches that fill on
 * demand. The typed getters all go through GetCacheItem, which searches by ID, then creates an
 * item while there is room, and after that reloads the least used one in place. A returned pointer
 * is therefore borrowed: a later request may load another resource into the same object, and a
 * flush drops the cache's reference.
 */
#include "game/simulator/objects/NamespaceSelector.h"

#include "engine/resource/ERQueltTreeSet.h"
#include "game/simulator/files/QuickStringSet.h"
#include "game/simulator/objects/ObjectDataBehaviorConstants.h"
#include "game/simulator/objects/SmartDataFactory.h"
#include "game/simulator/objects/SoundInfo.h"

NamespaceSelector::~NamespaceSelector() { FlushAllCaches(); }

StringSet* NamespaceSelector::GetStringSet(short id) {
  return static_cast<StringSet*>(
      GetCacheItem(id, m_stringSets, kIID_StringSet, kStringSetCacheSize));
}

ObjectDataBehaviorConstants* NamespaceSelector::GetBehaviorConstants(short id) {
  return static_cast<ObjectDataBehaviorConstants*>(
      GetCacheItem(id, m_constants, kIID_ObjectDataBehaviorConstants, kConstantsCacheSize));
}

SoundInfo* NamespaceSelector::GetSoundInfo(short id) {
  return static_cast<SoundInfo*>(GetCacheItem(id, m_sounds, kIID_SoundInfo, kSoundCacheSize));
}

void NamespaceSelector::SetTreeSetResource(ERQueltTreeSet* set) {
  // Without this test, setting the same set again could release its last reference before adding
  // the new one.
  if (set == m_treeSet) return;
  if (m_treeSet != nullptr) m_treeSet->DelRef();
  m_treeSet = set;
  if (m_treeSet != nullptr) m_treeSet->AddRef();
}

void NamespaceSelector::FlushAllCaches() {
  m_constants.clear();
  m_stringSets.clear();
  m_missingStringSets.clear();
  m_sounds.clear();
  SetTreeSetResource(nullptr);
}

const std::vector<NamespaceSelector::DataCache>& NamespaceSelector::GetCache(uint32_t iid) const {
  if (iid == kIID_StringSet) return m_stringSets;
  if (iid == kIID_SoundInfo) return m_sounds;
  return m_constants;
}

IObjectDataResource* NamespaceSelector::GetCacheItem(short id, std::vector<DataCache>& cache,
                                                     uint32_t iid, int capacity) {
  const uint16_t key = static_cast<uint16_t>(id);
  for (DataCache& entry : cache) {
    if (entry.id == key) {
      ++entry.useCount;
      return entry.item;
    }
  }
  const bool stringSets = iid == kIID_StringSet;
  // A string set that failed once is not tried again until FlushAllCaches clears the record.
  if (stringSets && m_missingStringSets.count(id) != 0) return nullptr;
  const ObjectDataID dataID(m_namespaceID, key);

  if (static_cast<int>(cache.size()) < capacity) {
    ConsoleAutoRefCount<IObjectDataResource> item;
    if (GetSmartDataFactory()->CreateObject(iid, dataID, item.AsPPVoidParam()) &&
        item->LoadFromDataID(dataID)) {
      cache.push_back({key, item, 1});
      // The local holder releases its reference on return; the copy in the cache keeps the item
      // alive.
      return item;
    }
    if (stringSets) ++m_missingStringSets[id];
    return nullptr;
  }

  DataCache* least = &cache.front();
  for (DataCache& entry : cache) {
    // With use counts 4, 1, 1 the second entry is recycled, since the strict comparison keeps the
    // earlier of equals.
    if (entry.useCount < least->useCount) least = &entry;
  }
  if (least->item != nullptr && least->item->LoadFromDataID(dataID)) {
    least->id = key;
    least->useCount = 1;
    return least->item;
  }
  least->id = 0;
  // A zero count makes this entry the first choice for the next recycling.
  least->useCount = 0;
  if (stringSets) ++m_missingStringSets[id];
  return nullptr;
}
