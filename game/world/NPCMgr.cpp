/*
 * Draws routing diagnostics over the world, steered by named debug options. Draw checks the two
 * main switches, then passes each spawned person through DrawPersonRoute to DrawRoute, and last
 * draws the partitions of the selected person. DrawRoute joins two separate sets of points, the
 * planner's path nodes and the person's destination tiles, and both partition paths end in
 * DrawPartition. Options and the selected person are reached through s_links and asked anew on
 * each call, so a switch takes effect at the next drawing.
 */
#include "game/world/NPCMgr.h"

#include <memory>

#include "base/EBound3.h"
#include "base/EBoundSphere.h"
#include "base/EVec4.h"
#include "engine/effects/EPrimitive.h"
#include "game/level/ERLevel.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/PenaltyRect.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/WayPoint.h"
#include "game/simulator/routing/WorldPathPlanner.h"
#include "game/simulator/routing/WorldSpacePartition.h"
#include "game/simulator/routing/XRoute.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/level/EInstance.h"

// All hooks start null: until they are set every option reads as off, the toggles do nothing and
// no person counts as selected.
NPCMgr::Links NPCMgr::s_links;

namespace {

// How far below the raised point the ground is looked for.
constexpr float kGroundSearch = 100.0f;
// Person elevations are kept in sixteenths.
constexpr float kElevationScale = 0.0625f;

// The inside height from the ground of the story the person stands on (0 on the ground story
// and outside any lot's data).
float StoryHeight(cXPerson* person) {
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return 0.0f;
  const CTilePt tile = person->GetCTilePt();
  // The local shared_ptr keeps the tile data alive while its height is read.
  std::shared_ptr<TileDataSet> data = world->GetTileDataSetFromTile(tile);
  return data != nullptr ? data->GetInsideHeightFromGroundOfLevel((unsigned char)person->GetRoom(), tile.GetLevel())
                         : 0.0f;
}

// The cast is valid only because IsPerson is asked first; null and other objects give null, which
// the loops in Draw skip.
cXPerson* AsPerson(cXObject* object) {
  return object != nullptr && object->IsPerson() ? static_cast<cXPerson*>(object) : nullptr;
}

}  // namespace

bool NPCMgr::Option(const char* name) { return s_links.option != nullptr && s_links.option(name); }

void NPCMgr::ToggleDrawTextInfo() {
  if (s_links.toggleOption != nullptr) s_links.toggleOption(kRoutingDebugDraw);
}

void NPCMgr::ToggleDrawRouteInfo() {
  if (s_links.toggleOption != nullptr) s_links.toggleOption(kDrawRoute);
}

// Dividing by 2^31 maps the whole int range onto 0 to 1: the lowest penalty gives 0, zero gives
// 0.5 and 1073741824 gives 0.75.
float NPCMgr::PartitionGrey(int penalty) { return 0.5f + 0.5f * float(penalty) / 2147483648.0f; }

EVec3 NPCMgr::FTileToWorldSpace3WithZRayCast(const FTilePt& tile, float zOffset) {
  EVec3 p = tile.ToWorldSpace3();
  // Starts as the tile's own height, which stays in use when the search finds no ground.
  float ground = p.z;
  if (ERLevel::FindOuterLotIntersectionDown(p, kGroundSearch, ground, nullptr, false)) p.z = ground;
  p.z += zOffset;
  return p;
}

std::vector<EVec3> NPCMgr::RoutePoints(const std::vector<EVec3>& points, bool lotRoute) {
  std::vector<EVec3> out = points;
  // With fewer than two points there is no direction to measure along, so the list is returned as
  // it came.
  if (!lotRoute && out.size() >= 2) {
    EVec3& last = out.back();
    const EVec3& before = out[out.size() - 2];
    EVec3 along = last - before;
    const float length = along.Mag();
    // For (2,0,1) then (2,5,1) the step is (0,5,0) with length 5, so the last point becomes
    // (2,1,1). A last step shorter than one unit is stretched to one. Coinciding points have
    // length 0 and are left alone, which avoids dividing by zero.
    if (length > 0.0f) last = before + along * (1.0f / length);
  }
  return out;
}

void NPCMgr::Draw(ERC* rc) {
  // Either switch opens the drawing, but DrawRoute asks for kDrawRoute again, so the routing
  // switch alone allows only the way points and the selected person's partitions.
  if (!(Option(kRoutingDebugDraw) || Option(kDrawRoute))) return;
  if (Option(kWorldWayPoints)) {
    if (WorldPathPlanner* planner = WorldPathPlanner::GetInstance())
      if (WorldSpacePartition* partition = planner->GetSpacePartition())
        if (rc != nullptr) partition->DebugDraw(rc, false, true, kRouteRaise);
  }
  ObjectModule* objects = GetObjectModule();
  SpawnerManager* spawner = GetSpawnerManager();
  if (objects != nullptr && !objects->GetPersonList().empty() && spawner != nullptr) {
    std::vector<cXObject*> people;
    spawner->GetSpawnedPeople(people);
    for (cXObject* person : people)
      if (cXPerson* p = AsPerson(person)) DrawPersonRoute(rc, p, 0, false);
    // The vector is reused; clearing it keeps the spawned people out of the reserved pass.
    people.clear();
    spawner->GetReservedPeople(people);
    for (cXObject* person : people)
      if (cXPerson* p = AsPerson(person)) DrawPersonRoute(rc, p, 0, true);
  }
  cXPerson* selected = s_links.selectedPerson != nullptr ? s_links.selectedPerson() : nullptr;
  if (Option(kPartitionOfSelected) && selected != nullptr) {
    DrawPartitionAroundTuk(rc, selected);
    // The partition passed on is a pointer into the route, so the shared_ptr has to outlive the
    // call.
    if (std::shared_ptr<XRoute> route = selected->GetCurrentRoute())
      DrawPartition(rc, &route->GetObjectPartition(), selected->GetElevation() * kElevationScale);
  }
}

void NPCMgr::DrawPersonRoute(ERC* rc, cXPerson* person, int index, bool reserved) {
  if (!reserved) DrawRoute(rc, person, index);
}

void NPCMgr::DrawRoute(ERC* rc, cXPerson* person, int) {
  if (rc == nullptr || person == nullptr || !Option(kDrawRoute)) return;
  EVec4 colour = person->GetDebugDrawColor();
  const TileList& destinations = person->GetPath();
  // Leaves before anything is drawn: without destinations the path nodes, the bound sphere and the
  // partition are dropped too.
  if (destinations.empty()) return;
  // The planner's path nodes of the route being followed, raised above the ground: each joined to
  // the one before it, with a sphere at lot entrances and goals.
  const PathNodeList* nodes =
      person->GetRouteStackSize() > 0 ? person->GetRoutingManager().GetPathNodeList() : nullptr;
  if (nodes != nullptr && !nodes->empty()) {
    EVec3 previous(0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < nodes->size(); ++i) {
      const PathNode* node = (*nodes)[i].get();
      if (node == nullptr) continue;
      EVec3 at = node->GetPositionInverted();
      at.z += kRouteRaise;
      // The first node has none before it, so it only sets `previous` and gets neither a line nor
      // a sphere.
      if (i > 0) {
        EPrimitive::Vector(rc, at, previous, kLotRouteWidth, colour);
        if (node->IsLotEntrance() || node->IsGoalNode())
          EPrimitive::Sphere(rc, EBoundSphere(at, kSphereRadius), colour, kSphereSegments, 1, 1);
      }
      previous = at;
    }
  }
  const float storyHeight = StoryHeight(person);
  std::shared_ptr<XRoute> route = person->GetCurrentRoute();
  // A person without a current route is treated as on a lot route: wider, more opaque lines and an
  // unmoved last point.
  const bool lotRoute = route == nullptr || route->IsLotRoute();
  const float width = lotRoute ? kLotRouteWidth : kRouteWidth;
  // Set after the path nodes are drawn, so they keep the alpha of the person's own debug colour;
  // the destination lines and bound sphere below use this one.
  colour.w = lotRoute ? kLotRouteAlpha : kRouteAlpha;
  std::vector<EVec3> points;
  // The story height is added to the ground point: on a story 3.0 up, the points stand 4.0 above
  // the ground.
  for (const FTilePt& tile : destinations)
    points.push_back(FTileToWorldSpace3WithZRayCast(tile, kRouteRaise + storyHeight));
  points = RoutePoints(points, lotRoute);
  // Equal neighbours are skipped because a line between them would have no direction; a single
  // destination gives no line at all.
  for (size_t i = 1; i < points.size(); ++i)
    if (!(points[i] == points[i - 1])) EPrimitive::Vector(rc, points[i - 1], points[i], width, colour);
  if (Option(kDrawPersonBound)) {
    if (auto* instance = static_cast<EInstance*>(person->GetITukInstance())) {
      EBoundSphere sphere(0.0f);
      instance->GetBoundSphere(sphere);
      EPrimitive::WireSphere(rc, sphere, colour, kSphereSegments, 3);
    }
  }
  cXPerson* selected = s_links.selectedPerson != nullptr ? s_links.selectedPerson() : nullptr;
  // The selected person is left out here because Draw handles that partition under its own option.
  if (Option(kPartitionOfEachNpc) && person != selected) DrawPartitionAroundTuk(rc, person);
}

void NPCMgr::DrawPartitionAroundTuk(ERC* rc, cXPerson* person) {
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr || person == nullptr) return;
  Room* room = world->GetRoomFromPosition(person->GetLocation(), (unsigned char)person->GetRoom());
  if (room == nullptr) return;
  // The elevation is scaled from sixteenths to world units, so the boxes start at the person's own
  // height.
  DrawPartition(rc, room->GetPartition(), person->GetElevation() * kElevationScale);
}

// A null context or list draws nothing, so callers can pass on a room's partition pointer
// unchecked.
void DrawPartition(ERC* rc, const std::vector<PenaltyRect>* rects, float height) {
  if (rc == nullptr || rects == nullptr) return;
  for (const PenaltyRect& r : *rects) {
    // World x is the tile's y.
    const EVec3 a(float(r.top), float(r.left), height);
    const EVec3 b(float(r.bottom), float(r.right), height + NPCMgr::kPartitionHeight);
    // The shade alone carries the penalty: boxes above 0.5 grey have a positive one, darker boxes
    // a negative one.
    const float g = NPCMgr::PartitionGrey(r.penalty);
    EPrimitive::Cube(rc, EBound3(a, b), EVec4(g, g, g, NPCMgr::kPartitionAlpha));
  }
}
