/*
 * Carries a vehicle from a requested goal to its resting place. GoToPosition starts a planner
 * search, UpdatePathSearch advances it and hands the found nodes to GenerateRoute, and Update then
 * calls Move once per frame to follow the route. The route is stored goal first: its front is the
 * destination, its back is the next point to drive to, and reached points are popped from the
 * back. The search status and the drive state are separate, so a car can stand still while its
 * search is running. Parking enters the car in a shared map, which later arrivals consult to find
 * a free space.
 */
#include "game/simulator/objects/cXVehicle.h"

#include <algorithm>
#include <cmath>

#include "game/simulator/objects/FindGoodLocationParams.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/TransportHooks.h"
#include "game/simulator/routing/WorldPathPlanner.h"
#include "game/simulator/routing/WorldSpacePartition.h"
#include "game/simulator/vm/TreeStack.h"

const EVec3 cXVehicle::kWorldUp(0.0f, 0.0f, 1.0f);
const FTilePt cXVehicle::kOutOfWorldPos(-1, -1);
// Holds plain pointers and owns nothing, so a vehicle has to be taken out before it is destroyed;
// the destructor does this.
std::map<short, cXVehicle*> cXVehicle::mParkedCarsMap;

namespace {

float VehicleSpeedMultiplier() {
  const TransportHooks& hooks = GetTransportHooks();
  return hooks.speedMultiplier != nullptr ? hooks.speedMultiplier() : 1.0f;
}

bool VehicleIsZero(const EVec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

void VehicleSetRow(EMat4& m, int row, const EVec3& v, float w) {
  m[row].x = v.x, m[row].y = v.y, m[row].z = v.z, m[row].w = w;
}

}  // namespace

// Returns the one shared instance by reference, so assigning through the result installs hooks for
// all vehicles.
TransportHooks& GetTransportHooks() {
  static TransportHooks s_hooks;
  return s_hooks;
}

cXVehicle::cXVehicle(ObjSelector* selector) : cXObject(selector) {
  m_matrix.Id();
  m_targetMatrix.Id();
}

cXVehicle::~cXVehicle() { RemoveParkedVehicle(this); }

int cXVehicle::TryElement(StackElem* frame, int code, const uint8_t* operands) {
  switch (code) {
    case 45:
      return TryGotoRoutingSlot(frame);
    case 3:
    case 17:
    case 27:
      return kTreeError;  // no error raised: the node runs again on the next tick
    default:
      return cXObject::TryElement(frame, code, operands);
  }
}

// Answers true as soon as the trip has been requested, not when the car arrives; the outcome shows
// later in the drive state. A missing object answers false and leaves a current trip alone.
int cXVehicle::TryGotoRoutingSlot(StackElem* frame) {
  cXObject* target = frame != nullptr ? GetObjectFromID(frame->GetStackObject()) : nullptr;
  if (target == nullptr) return kTreeFalse;
  GoToPosition(target->GetLocationVecInverted());
  return kTreeTrue;
}

bool cXVehicle::Simulate(int tick) {
  cXObject::Simulate(tick);
  return true;
}

void cXVehicle::PostLoad(int ignored, int transition) {
  cXObject::PostLoad(ignored, transition);
  // The float position is taken from the tile location, so the base class has to restore that
  // first.
  SetPosition(GetLocationVecInverted());
}

void cXVehicle::Place(const FTilePt& point, int level, cXObject* container, int slot) {
  cXObject::Place(point, level, container, slot);
  SetPosition(GetLocationVecInverted());
  SnapToFloor(100.0f);
}

bool cXVehicle::HasInteractions() {
  // Data 0 is set to 1 by StartVehicle and back to 0 by StopVehicle, so a car that ends its route
  // without parking still refuses interactions.
  if (GetData(0) > 0) return false;  // driving
  return cXObject::HasInteractions();
}

FTilePt cXVehicle::GetAverageLocation() const {
  return FTilePt(static_cast<int>(m_position.x), static_cast<int>(m_position.y));
}

void cXVehicle::Update() {
  if (IsOnParkingLot()) return;
  // The search comes before the move, so a path found in this frame is already driven in it, and
  // the matrix goes out last with the new position.
  UpdatePathSearch();
  if (m_driveState == kDriving) Move();
  ApplyMatrixToModel();
}

// ---- Planning ---------------------------------------------------------------------------------

float cXVehicle::PathSearchCostFunction(const WayPoint* from, const WayPoint* to) {
  const EVec3 d = to->GetPosition() - from->GetPosition();
  const float factor = (from->GetWayPointType() & WayPoint::kTypeRoad) != 0 ? 1.0f : 100.0f;
  return d.MagSq() * factor;
}

void cXVehicle::GoToPosition(const EVec3& target) {
  // Stops driving at once: the old route stays in place until the new search succeeds, and Move
  // must not follow it meanwhile.
  m_driveState = kStopped;
  EVec3 goal = target;
  float height = 0.0f;
  if (GetTerrainElevation(goal, height, 3.0f)) goal.z = height;
  m_search.SetObjectType(PathSearchContext::kVehicle);
  m_search.SetWaypointType(WayPoint::kTypeRoad);
  m_search.SetUserCostFunction(&PathSearchCostFunction);
  m_searchStatus = WorldPathPlanner::GetInstance()->InitFindPath(m_search, m_position, goal);
  // The first search step runs right away, so a short path can have the car driving before this
  // call returns.
  UpdatePathSearch();
  // Covers a search refused by InitFindPath, for which UpdatePathSearch returns without touching
  // the drive state.
  if (m_searchStatus == kSearchFailed) m_driveState = kArrived;
}

void cXVehicle::UpdatePathSearch() {
  if (m_searchStatus != kSearchRunning) return;
  PathNodeList nodes;
  m_searchStatus = WorldPathPlanner::GetInstance()->AdvanceFindPath(m_search, nodes);
  if (m_searchStatus == kSearchFound) {
    GenerateRoute(nodes);
    m_driveState = kDriving;
    StartVehicle();
  } else if (m_searchStatus == kSearchFailed) {
    // A search that fails after its first step ends the trip as an immediate failure does, so
    // that whoever waits for the arrival does not wait for ever.
    m_driveState = kArrived;
  }
}

void cXVehicle::Reroute(const EVec3& target) {
  GoToPosition(target);
  // Pushes the search through up to 50 more steps in this call. If it is still running after that,
  // Update carries it on frame by frame.
  for (int i = 0; i < 50 && m_searchStatus == kSearchRunning; ++i) UpdatePathSearch();
}

EVec3 cXVehicle::ComputeRoadOffset(const EVec3& direction) {
  EVec3 n = direction;
  if (VehicleIsZero(n)) return EVec3(0.0f, 0.0f, 0.0f);
  n.Normalize();
  // A quarter turn in the plane. A car heading along +x has its offsets taken from the goal
  // backwards, so n is (-1, 0) and the offset (0, 3.5): a road at y = 10 is driven at y = 13.5.
  return EVec3(n.y, -n.x, 0.0f) * WorldSpacePartition::kOffsetFromRoadCenter;
}

void cXVehicle::GenerateRoute(const PathNodeList& nodes) {
  m_route.clear();
  if (nodes.empty()) return;
  // A single node gives no direction to offset from, so it is used as it stands.
  if (nodes.size() == 1) {
    m_route.push_back(std::make_shared<VehicleRoute>(VehicleRoute{nodes[0]->GetPosition()}));
    return;
  }
  const EVec3& first = nodes[0]->GetPosition();
  m_route.push_back(std::make_shared<VehicleRoute>(
      VehicleRoute{first + ComputeRoadOffset(nodes[1]->GetPosition() - first)}));
  for (size_t i = 1; i < nodes.size(); ++i) {
    const EVec3& p = nodes[i]->GetPosition();
    // The direction runs from the goal node to this one, not from its neighbour. A node at the
    // goal's own position gets no offset.
    m_route.push_back(std::make_shared<VehicleRoute>(VehicleRoute{p + ComputeRoadOffset(p - first)}));
  }
  // Destination minus the point before it is the heading on arrival: (40, 13.5) after (36, 13.5)
  // gives (1, 0). If the two coincide, the earlier heading is kept. FindEmptyParkingSpace backs up
  // along it.
  EVec3 approach = m_route[0]->position - m_route[1]->position;
  if (!VehicleIsZero(approach)) {
    approach.Normalize();
    m_approachDirection = approach;
  }
}

// ---- Driving ----------------------------------------------------------------------------------

void cXVehicle::Move() {
  // While driving, the car is off the tile grid; the test avoids setting the same location again
  // in each frame.
  if (GetLocation() != kOutOfWorldPos) SetLocation(kOutOfWorldPos, 1);
  if (!m_route.empty()) {
    // A copy: arriving near a taken space may replace the route.
    const std::shared_ptr<VehicleRoute> point = m_route.back();
    // Compares pointers, so a point is popped only while it is still the next one and a fresh
    // route does not lose its first point.
    if (MoveToPosition(point->position) && !m_route.empty() && m_route.back() == point)
      m_route.pop_back();
    return;
  }
  if (m_parkAtDestination) StopVehicle();
  // Has to follow StopVehicle, which sets the state to kStopped; in the other order the arrival
  // would be lost.
  m_driveState = kArrived;
}

// Takes one frame's step towards the target and returns true on arrival. False means still under
// way, or rerouted to another space.
bool cXVehicle::MoveToPosition(const EVec3& target) {
  EVec3 goal = target;
  float height = 0.0f;
  if (GetTerrainElevation(goal, height, 3.0f)) goal.z = height;
  EVec3 d = goal - m_position;
  if (!VehicleIsZero(d)) d.Normalize();
  const float gx = goal.x - m_position.x, gy = goal.y - m_position.y;
  const float s2 = gx * gx + gy * gy;
  const float step = m_speed * kFrameTime * VehicleSpeedMultiplier();
  // The step would pass the goal in the plane, so the car lands on it. With a step of 0.25, a goal
  // 0.2 away qualifies (0.0625 > 0.04). The turn comes first, since after landing no direction is
  // left.
  if (step * step > s2) {
    ComputeRotation(goal);
    SetPosition(goal);
    return true;
  }
  SetPosition(m_position + d * step);
  if (m_parkAtDestination) {
    const std::shared_ptr<VehicleRoute> destination = GetDestination();
    // Looks for a taken destination within 15 units of it (225 squared); a car parked within 3
    // units (9 squared) takes it. With no free space found, the car keeps to its route.
    if (destination != nullptr && (destination->position - m_position).MagSq() <= 225.0f) {
      std::vector<cXVehicle*> parked;
      GetParkedVehiclesInRange(parked, destination->position, 9.0f);
      EVec3 spot;
      if (!parked.empty() && FindEmptyParkingSpace(spot)) {
        Reroute(spot);
        return false;
      }
    }
  }
  // Measured again after the step. Arrival means within 2 units in the plane and 3 in height.
  const float rx = goal.x - m_position.x, ry = goal.y - m_position.y;
  if (rx * rx + ry * ry <= 4.0f && std::fabs(goal.z - m_position.z) <= 3.0f) return true;
  if (GetBaseITukInstance() != nullptr) SnapToFloor(3.0f);
  ComputeRotation(goal);
  return false;
}

bool cXVehicle::FindEmptyParkingSpace(EVec3& out) {
  const std::shared_ptr<VehicleRoute> destination = GetDestination();
  if (destination == nullptr) return false;
  std::vector<cXVehicle*> parked;
  // Tries points 4 to 16 units short of the destination, nearest first. With the destination at x
  // = 100 and a heading of +x these are 96, 92, 88 and 84. A car parked exactly at 96 does not
  // block 92, as 4 units exceed the 3-unit radius.
  for (float distance : {4.0f, 8.0f, 12.0f, 16.0f}) {
    const EVec3 candidate = destination->position - m_approachDirection * distance;
    GetParkedVehiclesInRange(parked, candidate, 9.0f);
    if (parked.empty()) {
      out = candidate;
      return true;
    }
  }
  return false;
}

void cXVehicle::ComputeRotation(const EVec3& target) {
  m_matrix.Normalize();
  const EVec3 facing = target - m_position;
  // A goal at the position gives no direction: the facing stays as it is.
  if (!VehicleIsZero(facing)) {
    // Starts from the current matrix because a vertical direction leaves the target unwritten; the
    // blend then runs between equal matrices.
    m_targetMatrix = m_matrix;
    ComputeRotationMatrix(facing, m_targetMatrix);
    // The share of the turn made in this frame: about 0.17 at multiplier 1 and 0.83 at 5. From 6
    // upwards the cap holds it at 1, so the turn does not overshoot.
    const float t = std::min(10.0f * kFrameTime * VehicleSpeedMultiplier(), 1.0f);
    const EMat4 current = m_matrix;
    m_matrix.BlendEuler(t, current, m_targetMatrix);
  }
  VehicleSetRow(m_matrix, 3, m_position, 1.0f);
}

void cXVehicle::ComputeRotationMatrix(const EVec3& direction, EMat4& out) const {
  if (VehicleIsZero(direction)) return;
  EVec3 f = direction;
  f.Normalize();
  EVec3 r = kWorldUp / f;  // cross product
  if (VehicleIsZero(r)) return;  // straight up or down: no facing in the plane
  r.Normalize();
  // Crossing f with r gives world up without its part along f, so the car tilts with a slope and
  // its roof stays on the upper side.
  EVec3 u = f / r;
  u.Normalize();
  out.Id();
  VehicleSetRow(out, 0, r, 0.0f);
  VehicleSetRow(out, 1, f, 0.0f);
  VehicleSetRow(out, 2, u, 0.0f);
  VehicleSetRow(out, 3, m_position, 1.0f);
  out.Normalize();
}

// On false, the height is left untouched, so callers keep the value they had.
bool cXVehicle::GetTerrainElevation(const EVec3& point, float& height, float range) {
  void* instance = GetBaseITukInstance();
  const TransportHooks& hooks = GetTransportHooks();
  if (instance != nullptr && hooks.instanceVisFlags != nullptr &&
      (hooks.instanceVisFlags(instance) & 1) != 0)
    return false;
  // Swaps x and y into world order and starts one unit higher, so ground level with the point or
  // slightly above it is still below the start: (3, 7, 1) probes from (7, 3, 2).
  const EVec3 from(point.y, point.x, point.z + 1.0f);
  if (sWorldHooks.rayDown == nullptr) {
    height = 0.0f;  // no level: the ground at height 0
    return true;
  }
  float hit = 0.0f;
  uint32_t flags = 0;
  if (!sWorldHooks.rayDown(from, range, false, &hit, &flags)) return false;
  height = hit;
  return true;
}

void cXVehicle::SnapToFloor(float range) {
  float height = 0.0f;
  if (!GetTerrainElevation(m_position, height, range)) return;
  m_position.z = height;
  m_matrix[3].z = height;
  SetElevation(16.0f * height);
}

// ---- Starting, stopping and parking -----------------------------------------------------------

void cXVehicle::StartVehicle() {
  const TransportHooks& hooks = GetTransportHooks();
  if (hooks.playSound != nullptr) hooks.playSound("veh_start_loop_sedan", GetObjectID());
  SetData(0, 1);
  // A moving car must not be listed, or it could count itself as the one taking its destination.
  RemoveParkedVehicle(this);
}

void cXVehicle::StopVehicle() {
  const TransportHooks& hooks = GetTransportHooks();
  // Quieting comes before the stop sound because both use the same source ID; the other order
  // could cut the stop sound off.
  if (hooks.quietSource != nullptr) hooks.quietSource(GetObjectID());
  if (hooks.playSound != nullptr) hooks.playSound("veh_stop_sedan", GetObjectID());
  SetData(0, 0);
  PlaceOnGrid();
  m_driveState = kStopped;
  AddParkedVehicle(this);
}

void cXVehicle::PlaceOnGrid() {
  SetData(4, 1);
  FindGoodLocationParams params;
  params.SetStartLocation(
      FTilePt(static_cast<int>(m_position.x), static_cast<int>(m_position.y)), 1);
  FTilePt found;
  // Place moves the float position onto the tile found. If no tile is found or allowed, the car
  // stays where the drive ended.
  if (FindGoodLocation(params, &found) && CanPlace(found, 1, nullptr, -1))
    Place(found, 1, nullptr, -1);
  ApplyMatrixToModel();
}

void cXVehicle::PlaceOnParkingLot(const FTilePt& tile, cXObject* lot) {
  SetData(4, static_cast<short>(ObjectSlot::GetHeightMask(10)));
  Place(tile, 1, lot, 0);
  // Resets the facing to the default one; this clears the translation too, so row 3 is written
  // again.
  m_matrix.Id();
  VehicleSetRow(m_matrix, 3, m_position, 1.0f);
}

void cXVehicle::ApplyMatrixToModel() {
  void* instance = GetBaseITukInstance();
  if (instance == nullptr) return;
  VehicleSetRow(m_matrix, 3, m_position, 1.0f);
  // The swap is done on a copy, as m_matrix has to stay in simulation order for the next frame.
  EMat4 world = m_matrix;
  world.SwapXY();
  const TransportHooks& hooks = GetTransportHooks();
  if (hooks.setModelTransform != nullptr) hooks.setModelTransform(instance, world);
}

void cXVehicle::AddParkedVehicle(cXVehicle* vehicle) {
  if (vehicle != nullptr) mParkedCarsMap[vehicle->GetObjectID()] = vehicle;
}

void cXVehicle::RemoveParkedVehicle(cXVehicle* vehicle) {
  if (vehicle == nullptr) return;
  auto it = mParkedCarsMap.find(vehicle->GetObjectID());
  // The pointer has to match as well, so that another vehicle now listed under this ID is not
  // removed.
  if (it != mParkedCarsMap.end() && it->second == vehicle) {
    mParkedCarsMap.erase(it);
    return;
  }
  // Entered under an ID it no longer has: found by itself.
  for (it = mParkedCarsMap.begin(); it != mParkedCarsMap.end(); ++it) {
    if (it->second == vehicle) {
      mParkedCarsMap.erase(it);
      return;
    }
  }
}

void cXVehicle::GetParkedVehiclesInRange(std::vector<cXVehicle*>& out, const EVec3& point,
                                         float rangeSquared) {
  // Earlier contents are dropped. The bound is a squared distance and is inclusive: 9 finds cars
  // up to 3 units away.
  out.clear();
  for (const auto& [id, vehicle] : mParkedCarsMap)
    if ((vehicle->GetPosition() - point).MagSq() <= rangeSquared) out.push_back(vehicle);
}

// ---- Position ---------------------------------------------------------------------------------

void cXVehicle::SetPosition(const EVec3& position) {
  m_position = position;
  VehicleSetRow(m_matrix, 3, m_position, 1.0f);
}

void cXVehicle::SetDirection(const EVec3& direction) {
  // Turns at once, without the blending of ComputeRotation.
  ComputeRotationMatrix(direction, m_matrix);
  VehicleSetRow(m_matrix, 3, m_position, 1.0f);
}

std::shared_ptr<VehicleRoute> cXVehicle::GetCurrentRoute() const {
  return m_route.empty() ? nullptr : m_route.back();
}

std::shared_ptr<VehicleRoute> cXVehicle::GetDestination() const {
  return m_route.empty() ? nullptr : m_route.front();
}
