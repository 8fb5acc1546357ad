/*
 * Maps an icon group and an index to a sprite ID. The constructor picks the group's table row
 * once, and each lookup then reads that row or falls back to the old-style table.
 */
#include "game/simulator/files/IconGroup.h"

#include "game/simulator/files/QuickStringSet.h"

const IconGroup::IDMap IconGroup::sIDMaps[15] = {
    {0, -1},  {1, 100}, {2, 400},  {3, 200},   {4, 300},   {5, 500},   {6, 600}, {7, -1},
    {8, 700}, {9, 800}, {10, 900}, {11, 1000}, {12, 1100}, {13, 1200}, {14, -1},
};

const int IconGroup::sOldStyleSpriteIDs[19] = {200, 201, 202, 203, 204, 205, 206, 207, 208, 209,
                                               210, 211, 212, 213, 400, 401, 402, 403, 404};

IconGroup::IconGroup(int group) : m_group(0), m_map(nullptr) {
  // Rows are found by position, so row n must hold group n.
  if (group >= 0 && group < 15 && sIDMaps[group].group == group) {
    m_group = group;
    m_map = &sIDMaps[group];
  }
}

IconGroup::~IconGroup() = default;

int IconGroup::GetSpriteID(int index) const {
  if (m_map != nullptr && m_map->firstSpriteID != -1) {
    // A group's sprites lie in one block of kIconsPerGroup IDs: an index outside it would name
    // another group's sprite.
    return index >= 0 && index < kIconsPerGroup ? m_map->firstSpriteID + index : 0;
  }
  // Group 0 gets here because its row holds -1; groups 7 and 14 do too, but yield 0.
  if (m_group == 0 && index >= 0 && index <= 18) return sOldStyleSpriteIDs[index];
  return 0;
}

int IconGroup::GetBalloonSpriteID(BalloonType type) {
  if (type < 0 || type > 2) return 0;
  return IconGroup(1).GetSpriteID(type);
}
