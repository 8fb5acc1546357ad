// The object data of one namespace that trees and primitives ask for over and over, in three tiny
// recycling caches (string sets: 2, behaviour constants: 3, sound information: 1), the string sets
// known to be missing, and the namespace's behaviour-tree set.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/simulator/objects/IConsoleUnknown.h"
#include "game/simulator/objects/IObjectDataResource.h"

class ERQueltTreeSet;
class ObjectDataBehaviorConstants;
class SoundInfo;
class StringSet;

class NamespaceSelector {
 public:
  static constexpr int kStringSetCacheSize = 2;
  static constexpr int kConstantsCacheSize = 3;
  static constexpr int kSoundCacheSize = 1;

  // One cache entry: resource ID (0: free), the item, the use count.
  struct DataCache {
    uint16_t id = 0;
    ConsoleAutoRefCount<IObjectDataResource> item;
    int32_t useCount = 0;
  };

  explicit NamespaceSelector(uint32_t namespaceID) : m_namespaceID(namespaceID) {}
  // Flushes the caches.
  ~NamespaceSelector();
  NamespaceSelector(const NamespaceSelector&) = delete;
  NamespaceSelector& operator=(const NamespaceSelector&) = delete;

  uint32_t GetNamespaceID() const { return m_namespaceID; }

  // The cached item of that resource ID in this namespace, or null. No reference is added for the
  // caller.
  StringSet* GetStringSet(short id);
  ObjectDataBehaviorConstants* GetBehaviorConstants(short id);
  SoundInfo* GetSoundInfo(short id);

  ERQueltTreeSet* GetTreeSetResource() const { return m_treeSet; }
  // Releases a different set held before; holds the new one with one reference.
  void SetTreeSetResource(ERQueltTreeSet* set);
  // Empties the caches and the known-missing string sets, and releases the tree set.
  void FlushAllCaches();

  // How often the string set failed to load since the last flush.
  int CountFailedLoads(short id) const {
    auto it = m_missingStringSets.find(id);
    return it != m_missingStringSets.end() ? it->second : 0;
  }
  // The cache behind a getter (for inspection).
  const std::vector<DataCache>& GetCache(uint32_t iid) const;

  // Walks the cache for the ID; else makes or recycles an entry (the least used, first among
  // equals) and loads it. Null when the item does not load.
  IObjectDataResource* GetCacheItem(short id, std::vector<DataCache>& cache, uint32_t iid,
                                    int capacity);

 private:
  uint32_t m_namespaceID;
  uint32_t m_unused = 0;
  std::vector<DataCache> m_stringSets;
  std::vector<DataCache> m_constants;
  std::vector<DataCache> m_sounds;
  std::map<short, int> m_missingStringSets;
  ERQueltTreeSet* m_treeSet = nullptr;
};
