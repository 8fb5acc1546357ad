// A way point of the town's fixed graph of streets, pavements and lot entrances: its position (tile
// order: x along the tile x axis, y along the tile y axis, z the height), its kind mask, its name
// (the id the way-point file gives it) and the way points it links to. Way points that a person
// used a little while ago sit in a shared exclusion list that the next closest-way-point query
// penalises.
//
// A path node is one point of a found neighbourhood path: a way point's position or a position of
// its own, marked as a lot entrance or as the path's goal.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EVec2.h"
#include "base/EVec3.h"

class WayPoint {
 public:
  // Kind bits.
  static constexpr uint8_t kTypeLotEntrance = 0x01;
  static constexpr uint8_t kTypeRoad = 0x02;  // streets, the only kind vehicles use
  static constexpr uint8_t kTypeSidewalk = 0x04;
  static constexpr uint8_t kTypeMainEntrance = 0x80;

  // The mask of a kind code of the way-point file: 0 and 2 streets, 1 a lot entrance, 3 to 7 one
  // bit each (0x04 to 0x40), 8 the main lot entrance (0x81); anything else matches no query.
  static uint8_t MaskFromKindCode(int kindCode);

  WayPoint(const EVec3& position, unsigned char kind, unsigned int name)
      : m_position(position), m_kind(kind), m_name(name) {}
  WayPoint(const WayPoint&) = delete;
  WayPoint& operator=(const WayPoint&) = delete;

  const EVec3& GetPosition() const { return m_position; }
  EVec2 GetPosition2d() const { return EVec2(m_position.x, m_position.y); }
  unsigned char GetWayPointType() const { return m_kind; }
  unsigned int GetWayPointName() const { return m_name; }
  const std::vector<WayPoint*>& GetConnectedWayPoints() const { return m_links; }
  // Appends the link unless it is already there.
  void ConnectWayPoint(WayPoint* to);

  static void AddToWaypointExclusionList(const WayPoint* wayPoint);
  static void ClearWaypointExclusionList() { mExclusionWaypoints.clear(); }
  static bool IsInWaypointExclusionList(const WayPoint* wayPoint);
  // Filled for one person's query, then cleared.
  static std::vector<const WayPoint*> mExclusionWaypoints;

 private:
  EVec3 m_position;
  unsigned char m_kind;
  unsigned int m_name;
  std::vector<WayPoint*> m_links;
};

class PathNode {
 public:
  // At the way point's position.
  explicit PathNode(const WayPoint* wayPoint, bool lotEntrance = false, bool goal = false)
      : m_position(wayPoint->GetPosition()), m_lotEntrance(lotEntrance), m_goal(goal) {}
  PathNode(const EVec3& position, bool lotEntrance, bool goal)
      : m_position(position), m_lotEntrance(lotEntrance), m_goal(goal) {}
  virtual ~PathNode() = default;

  const EVec3& GetPosition() const { return m_position; }
  // (y, x, z): the world's order of axes.
  EVec3 GetPositionInverted() const { return EVec3(m_position.y, m_position.x, m_position.z); }
  bool IsLotEntrance() const { return m_lotEntrance; }
  bool IsGoalNode() const { return m_goal; }

 private:
  EVec3 m_position;
  bool m_lotEntrance;
  bool m_goal;
};
