// The person model cache: assembled character models kept by person GUID, so that a person's model
// could be taken over instead of being rebuilt. Nothing is ever stored into it (TransferModelToCache
// refuses every model), so it stays empty and answers null for every GUID; the person render
// instance still asks it when it builds and offers its model when it drops it. The neighbourhood
// owns it; leaving a game for the main menu clears it.
#pragma once

#include <cstdint>
#include <vector>

#include "base/thread/EMutex.h"

class TukModelPVN6;

struct CachedTukData {
  uint32_t guid = 0;
  TukModelPVN6* model = nullptr;
  void SetTukModel(TukModelPVN6* m) {
    if (m != model) model = m;
  }
};

class TukCache {
 public:
  TukCache() = default;
  ~TukCache() { ClearTukCache(); }
  TukCache(const TukCache&) = delete;
  TukCache& operator=(const TukCache&) = delete;

  // The first entry with the GUID, or null (searched without the lock).
  CachedTukData* GetCachedTukFromGUID(uint32_t guid);
  TukModelPVN6* GetModelFromCacheByGUID(uint32_t guid);
  // Every entry's model is deleted and the list emptied.
  void ClearTukCache();
  // The first entry with the GUID loses and deletes its model and is erased.
  void ClearOneTukFromCache(uint32_t guid);
  // Takes nothing: answers 0.
  int TransferModelToCache(uint32_t guid, TukModelPVN6* model) { return 0; }
  size_t GetCount() const { return m_entries.size(); }

  // Deletes a model the cache lets go. The character models belong to the drawing code, above the
  // simulation, so the game installs this; while it is null a released model is only forgotten.
  static void (*s_deleteModel)(TukModelPVN6* model);

 private:
  std::vector<CachedTukData> m_entries;
  EMutex m_mutex;
};
