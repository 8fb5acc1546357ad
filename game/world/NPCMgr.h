// Routing diagnostics drawn over the world for developers: the routes of the persons the spawner
// placed, their bounding spheres, the partition rectangles of the rooms they stand in and the
// world way points. No state of its own: every switch is a boolean debug option, read through
// the objects' debug-option hook, and with every option off nothing is drawn. The house calls
// Draw at the end of its own drawing.
#pragma once

#include <vector>

#include "base/EVec3.h"

class ERC;
class FTilePt;
class PenaltyRect;
class cXPerson;

class NPCMgr {
 public:
  // The options read here.
  static constexpr const char* kRoutingDebugDraw = "enable_routing_debug_draw";
  static constexpr const char* kDrawRoute = "enable_debug_draw_route";
  static constexpr const char* kDrawPersonBound = "enable_debug_draw_route_person_bound";
  static constexpr const char* kPartitionOfEachNpc = "enable_draw_partition_of_each_npc";
  static constexpr const char* kPartitionOfSelected = "enable_draw_partition_of_selected_tuk";
  static constexpr const char* kWorldWayPoints = "enable_draw_world_routing_way_point";
  // Fixed drawing values.
  static constexpr float kLotRouteWidth = 0.4f;
  static constexpr float kRouteWidth = 0.2f;
  static constexpr float kLotRouteAlpha = 0.9f;
  static constexpr float kRouteAlpha = 0.75f;
  static constexpr float kRouteRaise = 1.0f;
  static constexpr int kSphereSegments = 16;
  static constexpr float kSphereRadius = 0.2f;
  static constexpr float kPartitionHeight = 1.0f;
  static constexpr float kPartitionAlpha = 0.75f;

  // What the drawing reaches of the game; each member left null answers "off" or "none".
  struct Links {
    // The value of a boolean debug option, and flipping one.
    bool (*option)(const char* name) = nullptr;
    void (*toggleOption)(const char* name) = nullptr;
    // The selected person.
    cXPerson* (*selectedPerson)() = nullptr;
  };
  static Links s_links;

  static void Draw(ERC* rc);
  // One person's route unless it is only reserved.
  static void DrawPersonRoute(ERC* rc, cXPerson* person, int index, bool reserved);
  // The route, bound sphere and partition of one person; the index is not used.
  static void DrawRoute(ERC* rc, cXPerson* person, int index);
  static void DrawPartitionAroundTuk(ERC* rc, cXPerson* person);
  // A tile's world point on the ground under it, raised by the offset.
  static EVec3 FTileToWorldSpace3WithZRayCast(const FTilePt& tile, float zOffset);
  static void ToggleDrawTextInfo();
  static void ToggleDrawRouteInfo();

  // The destination points as DrawRoute joins them: the last one of a route that is not a lot
  // route is moved to one unit from the point before it.
  static std::vector<EVec3> RoutePoints(const std::vector<EVec3>& points, bool lotRoute);
  // The grey of a partition box: 0.5 + 0.5 x penalty / 2^31.
  static float PartitionGrey(int penalty);

 private:
  static bool Option(const char* name);
};

// One box a rectangle, from `height` to `height` + 1.
void DrawPartition(ERC* rc, const std::vector<PenaltyRect>* rects, float height);
