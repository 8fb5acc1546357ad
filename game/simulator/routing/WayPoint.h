// A way point of the town's networks (roads, sidewalks, lot entrances): its position (simulation
// order of axes, tiles), its type bits (2 road, 4 sidewalk) and the way points it leads to. A path
// node is one way point of a found path.
#pragma once

#include <vector>

#include "base/EVec3.h"

class WayPoint {
 public:
  static constexpr int kTypeRoad = 2;
  static constexpr int kTypeSidewalk = 4;

  WayPoint(const EVec3& position, int type) : m_position(position), m_type(type) {}
  const EVec3& GetPosition() const { return m_position; }
  int GetWayPointType() const { return m_type; }
  const std::vector<WayPoint*>& GetConnectedWayPoints() const { return m_connected; }
  void Connect(WayPoint* to) { m_connected.push_back(to); }

 private:
  EVec3 m_position;
  int m_type;
  std::vector<WayPoint*> m_connected;
};

class PathNode {
 public:
  explicit PathNode(const WayPoint* wayPoint) : m_wayPoint(wayPoint) {}
  const EVec3& GetPosition() const { return m_wayPoint->GetPosition(); }
  const WayPoint* GetWayPoint() const { return m_wayPoint; }

 private:
  const WayPoint* m_wayPoint;
};
