/*
 * Implements way point kinds, one-way links and the shared exclusion list, all of which hold plain
 * pointers they do not own.
 */
#include "game/simulator/routing/WayPoint.h"

#include <algorithm>

std::vector<const WayPoint*> WayPoint::mExclusionWaypoints;

uint8_t WayPoint::MaskFromKindCode(int kindCode) {
  switch (kindCode) {
    case 0:
    case 2:
      return kTypeRoad;
    case 1:
      return kTypeLotEntrance;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
      // Code 5 shifts 1 left by 4 and gives 0x10.
      return static_cast<uint8_t>(1u << (kindCode - 1));
    case 8:
      return kTypeMainEntrance | kTypeLotEntrance;
    default:
      return 0;
  }
}

void WayPoint::ConnectWayPoint(WayPoint* to) {
  if (std::find(m_links.begin(), m_links.end(), to) == m_links.end()) m_links.push_back(to);
}

// Duplicates are kept, which changes nothing for the lookup, and clearing removes them together.
void WayPoint::AddToWaypointExclusionList(const WayPoint* wayPoint) {
  mExclusionWaypoints.push_back(wayPoint);
}

bool WayPoint::IsInWaypointExclusionList(const WayPoint* wayPoint) {
  return std::find(mExclusionWaypoints.begin(), mExclusionWaypoints.end(), wayPoint) !=
         mExclusionWaypoints.end();
}
