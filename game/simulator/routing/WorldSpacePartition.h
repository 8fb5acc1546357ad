// The neighbourhood's way points, read once from the binary resource "WAYPOINTS_BIN", kept in two
// indexes: a map by name and an R-tree of small boxes around them. On top sit the queries of the
// routers and the simulation: the closest way point of some kinds, a random way point in a ring,
// the closest spot on a street, and the registration of each logical lot's entrance way points.
//
// "WAYPOINTS_BIN" (all values little-endian): a uint32 count, count way-point records (name
// uint32, y float, x float, z float, kind code int8: 17 bytes), then count link records (name
// uint32 of the way point whose links follow, a link count int8, that many uint32 names).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "base/EVec3.h"
#include "game/simulator/routing/RTree.h"
#include "game/simulator/routing/WayPoint.h"

class AbstractLot;
class ERC;

class WorldSpacePartition {
 public:
  using WayPointTree = RTree<WayPoint*, float, 3, float, 8, 4>;

  static constexpr const char* kResourceName = "WAYPOINTS_BIN";
  static constexpr size_t kWayPointRecordSize = 17;
  // How far to the side of a street's centre line a vehicle drives.
  static constexpr float kOffsetFromRoadCenter = 3.5f;
  // The query square side the routers use.
  static constexpr float kRTREE_QUERY_SQUARE_LENGTH = 70.0f;
  // The box around each way point in the tree.
  static constexpr float kWayPointBoxSide = 15.0f;
  static constexpr float kWayPointBoxHeight = 3.0f;
  // Closest-way-point costs: the weight of a height difference and the penalty of an excluded
  // way point.
  static constexpr float z_penality = 5.0f;
  static constexpr float exclusionPenalty = 4096.0f;

  // The filter of the running tree query.
  static uint8_t mSearchWPType;
  static uint32_t mMaxWaypointsToQuery;

  // Loads "WAYPOINTS_BIN" through the binaries manager; without it the partition stays empty.
  WorldSpacePartition();
  // Loads the resource's bytes, read in place. Records the bytes cannot hold whole leave the
  // partition empty; a link count below 0, and a name without a way point, add no link.
  WorldSpacePartition(const uint8_t* data, size_t size);
  ~WorldSpacePartition();
  WorldSpacePartition(const WorldSpacePartition&) = delete;
  WorldSpacePartition& operator=(const WorldSpacePartition&) = delete;

  WayPoint* GetWayPointFromName(unsigned int name) const;
  // Refused (false) when the name exists; otherwise the partition takes the way point, enters its
  // name and puts its box (position +- (7.5, 7.5, 1.5)) in the tree.
  bool AddWayPointInternal(WayPoint* wayPoint);
  const std::map<uint32_t, WayPoint*>& GetWayPoints() const { return m_byName; }
  const WayPointTree& GetTree() const { return m_tree; }

  // The closest way point of the mask (see GetClosestWayPointFromList) among the first maxCount
  // of the mask that the tree reports in the square of that side around the position (3 high in
  // 3D, 1000 in 2D); null when the square holds nothing.
  WayPoint* GetClosestWayPoint(const EVec3& position, bool use3d, unsigned char mask, float side,
                               const AbstractLot* lot, unsigned int maxCount) const;
  // A way point of the mask, on the lot when one is given, at least minDistance away, among those
  // the tree reports in the square of side 2 maxDistance, picked with the C library's rand(); null
  // for none.
  WayPoint* GetRandomWayPoint(const EVec3& position, bool use3d, unsigned char mask,
                              float minDistance, float maxDistance, const AbstractLot* lot,
                              unsigned int maxCount) const;
  // A spot 3.5 from the closest street's line on the position's side, and the street's direction
  // there; false without a street way point.
  bool GetClosestLocationOnStreet(const EVec3& position, EVec3& location, EVec3& direction) const;
  // The projection of the position onto the first link segment of the way point it falls on, else
  // the first linked way point's position; false without links.
  static bool GetClosestLocationOnStreet(const WayPoint* wayPoint, const EVec3& position,
                                         EVec3& location);
  // Adds every lot-entrance way point, in name order, to the entrance list of the logical lot
  // under it, or of the closest logical lot.
  void RegisterEntrancePoints();
  void DebugDraw(ERC* rc, bool noCubes, bool links, float height) const;

  // The tree query's callback: collects way points of mSearchWPType into the list (a
  // std::vector<WayPoint*>) up to mMaxWaypointsToQuery; false once the list is full.
  static bool resultCallback(WayPoint* wayPoint, void* list);

 private:
  void Load(const uint8_t* data, size_t size);
  void Clear();
  // The tree's way points in the box of that side and height around the position, through the
  // filter.
  int Query(const EVec3& position, float side, float height, unsigned char mask,
            unsigned int maxCount, std::vector<WayPoint*>& found) const;

  WayPointTree m_tree;
  std::map<uint32_t, WayPoint*> m_byName;
};

// The box centre +- (side / 2, side / 2, height / 2).
void GenerateSquare3d(const EVec3& centre, float side, float height, float* min, float* max);
// The point of the segment a-b closest to p: false when a and b coincide (squared length at most
// the float epsilon) or the projection falls outside the segment.
bool GetClosestPointOnLine(const EVec3& a, const EVec3& b, const EVec3& p, EVec3& out);
// Of the list's way points of the mask (and, when a lot is given, on that lot), the one of least
// |position - p|^2 + 5 (height difference)^2, plus 4096 when it is in the exclusion list; the
// first of equal costs. The exclusion list is cleared. Null when nothing qualifies.
const WayPoint* GetClosestWayPointFromList(const std::vector<WayPoint*>& list,
                                           const EVec3& position, unsigned char mask,
                                           const AbstractLot* lot);
