// A car: a world object with a free float position and an orientation matrix of its own. Told
// where to go (GoToPosition), it asks the path planner for a road path with its own step cost,
// turns the path into a route kept to the side of the road, and then, frame by frame, drives along
// the route at a fixed speed, turns smoothly towards the next point, follows the terrain and, when
// its destination is taken by a parked car, looks for a free space behind it. It snaps onto the
// tile grid only when it stops; stopped vehicles are listed in a static map by object ID.
//
// The position and matrix are in the simulation's order of axes (x along the tile x axis, y along
// the tile y axis, in tiles); the terrain probe and the render model use world order, so they swap
// x and y.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/PathSearchContext.h"
#include "game/simulator/routing/WayPoint.h"
#include "game/simulator/routing/WorldPathPlanner.h"

// One route point.
struct VehicleRoute {
  EVec3 position;
};

class cXVehicle : public cXObject {
 public:
  // 0 is the household's own car; any other kind is temporary (1: car pools and hired cars).
  enum eCarTypes : int { kHouseholdCar = 0, kTemporaryCar = 1 };
  // Drive states.
  enum DriveState : int { kStopped = 0, kDriving = 1, kArrived = 2 };
  // Path search status: no path, a path found, still searching.
  enum SearchStatus : int { kSearchFailed = 0, kSearchFound = 1, kSearchRunning = 2 };

  static const EVec3 kWorldUp;
  static const FTilePt kOutOfWorldPos;
  static constexpr int kStreamingRadius = 150;
  // The frame time the driving assumes (seconds).
  static constexpr float kFrameTime = 1.0f / 60.0f;
  // The stopped vehicles by object ID, in ID order.
  static std::map<short, cXVehicle*> mParkedCarsMap;

  explicit cXVehicle(ObjSelector* selector);
  // Leaves the parked map first.
  ~cXVehicle() override;

  // The behaviour machine's dispatch: opcode 45 drives to the frame's stack object; opcodes 3, 17
  // and 27 answer kTreeError without raising (the node runs again next tick); the rest is the
  // world object's.
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override;
  int TryGotoRoutingSlot(StackElem* frame);
  bool Simulate(int tick) override;
  int GetStreamingRadius() const override { return kStreamingRadius; }
  void PostLoad(int ignored, int transition) override;
  void Place(const FTilePt& point, int level, cXObject* container, int slot) override;
  using cXObject::Place;
  bool HasInteractions() override;
  FTilePt GetAverageLocation() const override;
  bool IsVehicle() const override { return true; }
  // Each frame while the simulation runs: nothing while contained (on a parking lot); otherwise
  // the search, the drive and the model's transform.
  virtual void Update();

  // Planning.
  void GoToPosition(const EVec3& target);
  void Reroute(const EVec3& target);
  void UpdatePathSearch();
  void GenerateRoute(const PathNodeList& nodes);
  static float PathSearchCostFunction(const WayPoint* from, const WayPoint* to);

  // Driving.
  void Move();
  bool MoveToPosition(const EVec3& target);
  void ComputeRotation(const EVec3& target);
  // The matrix facing the direction, row 3 the position; a direction of zero length (or straight
  // up) leaves `out` as it is.
  void ComputeRotationMatrix(const EVec3& direction, EMat4& out) const;
  // 3.5 units to the right of the direction (in x and y); zero for a zero direction.
  static EVec3 ComputeRoadOffset(const EVec3& direction);
  void SnapToFloor(float range);
  bool GetTerrainElevation(const EVec3& point, float& height, float range);
  bool FindEmptyParkingSpace(EVec3& out);

  void StartVehicle();
  void StopVehicle();
  void PlaceOnGrid();
  void PlaceOnParkingLot(const FTilePt& tile, cXObject* lot);
  bool IsOnParkingLot() { return IsContained(); }
  void ApplyMatrixToModel();

  static void AddParkedVehicle(cXVehicle* vehicle);
  static void RemoveParkedVehicle(cXVehicle* vehicle);
  static void GetParkedVehiclesInRange(std::vector<cXVehicle*>& out, const EVec3& point,
                                       float rangeSquared);

  void SetPosition(const EVec3& position);
  const EVec3& GetPosition() const { return m_position; }
  void SetDirection(const EVec3& direction);
  const EMat4& GetMatrix() const { return m_matrix; }
  std::shared_ptr<VehicleRoute> GetCurrentRoute() const;
  std::shared_ptr<VehicleRoute> GetDestination() const;
  const std::vector<std::shared_ptr<VehicleRoute>>& GetRoute() const { return m_route; }
  bool ReachedDestination() const { return m_driveState == kArrived; }
  int GetDriveState() const { return m_driveState; }
  int GetPathSearchStatus() const { return m_searchStatus; }
  const EVec3& GetApproachDirection() const { return m_approachDirection; }
  void SetCarType(eCarTypes type) { m_carType = type; }
  eCarTypes GetCarType() const { return m_carType; }
  void SetParkAtDestination(bool on) { m_parkAtDestination = on; }
  bool GetParkAtDestination() const { return m_parkAtDestination; }
  float GetSpeed() const { return m_speed; }

 private:
  float m_speed = 15.0f;
  bool m_parkAtDestination = true;
  EVec3 m_position{-1.0f, -1.0f, -1.0f};
  EMat4 m_matrix;
  EMat4 m_targetMatrix;
  EVec3 m_approachDirection{1.0f, 0.0f, 0.0f};
  eCarTypes m_carType = kHouseholdCar;
  int m_searchStatus = kSearchFailed;
  PathSearchContext m_search;
  std::vector<std::shared_ptr<VehicleRoute>> m_route;
  int m_driveState = kStopped;
};
