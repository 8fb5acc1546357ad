// The named features that play unlocks ("MPGhost", "MPGhostNotified", "LuckyKarma"). The shared
// options file keeps them between games.
#pragma once

#include <map>
#include <string>

class UnlockManager {
 public:
  static const char gSectionName[];
  static const char gUnlockLuckyKarma[];
  static const char gUnlockMPGhost[];
  static const char gUnlockMPGhostNotified[];

  // Registers the three features, locked.
  UnlockManager();
  static UnlockManager* GetInstance();

  // The feature exists and is locked afterwards.
  void RegisterFeature(const std::string& name);
  // Whether the feature is now unlocked: a missing one is created unlocked only when asked.
  bool UnlockFeature(const std::string& name, bool createIfMissing);
  bool IsFeatureUnlocked(const std::string& name) const;
  std::map<std::string, bool>::const_iterator begin() const { return m_features.begin(); }
  std::map<std::string, bool>::const_iterator end() const { return m_features.end(); }

 private:
  std::map<std::string, bool> m_features;
};

UnlockManager* GetUnlockManager();
