/*
 * Keeps a map from feature name to an unlocked flag, with three names registered as locked from
 * the start. Callers share one instance through GetInstance, and an unknown name reads as locked.
 */
#include "game/simulator/files/UnlockManager.h"

const char UnlockManager::gSectionName[] = "Unlocks";
const char UnlockManager::gUnlockLuckyKarma[] = "LuckyKarma";
const char UnlockManager::gUnlockMPGhost[] = "MPGhost";
const char UnlockManager::gUnlockMPGhostNotified[] = "MPGhostNotified";

UnlockManager::UnlockManager() {
  RegisterFeature(gUnlockMPGhost);
  RegisterFeature(gUnlockMPGhostNotified);
  RegisterFeature(gUnlockLuckyKarma);
}

UnlockManager* UnlockManager::GetInstance() {
  // Created on the first call and never deleted, so the pointer stays valid until the program
  // ends.
  static UnlockManager* s_instance = new UnlockManager();
  return s_instance;
}

UnlockManager* GetUnlockManager() { return UnlockManager::GetInstance(); }

// Registering a name again locks it again.
void UnlockManager::RegisterFeature(const std::string& name) { m_features[name] = false; }

bool UnlockManager::UnlockFeature(const std::string& name, bool createIfMissing) {
  auto it = m_features.find(name);
  if (it == m_features.end()) {
    if (!createIfMissing) return false;
    m_features[name] = true;
    return true;
  }
  it->second = true;
  return true;
}

bool UnlockManager::IsFeatureUnlocked(const std::string& name) const {
  auto it = m_features.find(name);
  return it != m_features.end() && it->second;
}
