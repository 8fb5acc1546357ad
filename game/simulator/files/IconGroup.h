// The icon sprite groups of thought balloons: each group's sprites are numbered from a first
// sprite ID; group 0 (and any unknown group) uses the old-style table of 19 sprites.
#pragma once

#include "game/simulator/objects/IConsoleUnknown.h"

class StringSet;

class IconGroup {
 public:
  enum BalloonType { kBalloonType0 = 0, kBalloonType1 = 1, kBalloonType2 = 2 };

  struct IDMap {
    int group;
    int firstSpriteID;  // -1 for none
  };
  static const IDMap sIDMaps[15];
  static const int sOldStyleSpriteIDs[19];
  // Each group's sprite IDs fill a block of this many from its first.
  static constexpr int kIconsPerGroup = 100;

  // A group from 0 to 14 keeps its row; anything else becomes group 0 without a row.
  explicit IconGroup(int group);
  ~IconGroup();
  IconGroup(const IconGroup&) = delete;
  IconGroup& operator=(const IconGroup&) = delete;
  // The group's string-set reference: it stays empty and is released on destruction.
  StringSet* GetStringSet() const { return m_stringSet.get(); }

  int GetGroup() const { return m_group; }
  // With a row that has sprites, its first sprite ID + index for an index within the group's
  // block (0 outside it); else, for group 0 and 0 <= index <= 18, the old-style sprite; else 0.
  int GetSpriteID(int index) const;
  // Group 1's sprite for the balloon types 0 to 2 (100 to 102); 0 for other types.
  static int GetBalloonSpriteID(BalloonType type);

 private:
  int m_group;
  ConsoleAutoRefCount<StringSet> m_stringSet;
  const IDMap* m_map;
};
