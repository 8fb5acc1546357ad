/*
 * Finds cached models by walking a plain list and lets them go through the installed hook; both
 * clearing calls keep m_mutex raised until the list is consistent again, and cut a model from its
 * entry before deleting it.
 */
#include "game/simulator/persons/TukCache.h"

void (*TukCache::s_deleteModel)(TukModelPVN6* model) = nullptr;

CachedTukData* TukCache::GetCachedTukFromGUID(uint32_t guid) {
  for (CachedTukData& entry : m_entries)
    if (entry.guid == guid) return &entry;
  return nullptr;
}

TukModelPVN6* TukCache::GetModelFromCacheByGUID(uint32_t guid) {
  CachedTukData* entry = GetCachedTukFromGUID(guid);
  return entry != nullptr ? entry->model : nullptr;
}

void TukCache::ClearTukCache() {
  m_mutex++;
  for (CachedTukData& entry : m_entries) {
    TukModelPVN6* model = entry.model;
    entry.model = nullptr;
    if (model != nullptr && s_deleteModel != nullptr) s_deleteModel(model);
  }
  m_entries.clear();
  m_mutex--;
}

void TukCache::ClearOneTukFromCache(uint32_t guid) {
  m_mutex++;
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (it->guid != guid) continue;
    TukModelPVN6* model = it->model;
    it->model = nullptr;
    if (model != nullptr && s_deleteModel != nullptr) s_deleteModel(model);
    // The erase invalidates the iterator, so the loop must end here.
    m_entries.erase(it);
    break;
  }
  m_mutex--;
}
