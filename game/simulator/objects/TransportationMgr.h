// Carries persons between lots in one vehicle: a career's car pool that fetches a worker, a hired
// car or the household's own car that takes the selected person and companions to another lot. A
// small state machine on game-time waits makes the passengers get in through the vehicle's
// interactions, hands the camera and the input to the ride while the selected person is aboard,
// drops the passengers at the goal lot and parks or removes the car. Each person has one, and each
// person's career another for the car pool.
//
// The house update calls the spawned persons' managers (and the vehicles' Update) every frame; the
// career manager updates its car pool on the person's tick.
//
// The manager keeps the vehicle across frames with its object ID: before each use it checks that
// the ID still names that vehicle, and forgets a vehicle something else has killed.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EVec3.h"
#include "game/simulator/objects/VehiclePassenger.h"
#include "game/simulator/objects/cXVehicle.h"

class Interaction;
class LogicalLot;
class Neighbor;
class cXObject;

class TransportationMgr {
 public:
  // Waits in game minutes; the distance in tiles.
  static constexpr int kMaximumWaitTimeOnPickUp = 90;
  static constexpr int kMaximumWaitTimeLeave = 3;
  static constexpr int kMinimumWaitTimeToVanish = 30;
  static constexpr float kMinimumDistanceToVanish = 20.0f;
  static constexpr int kSecondsInAMinute = 60;
  // Where cars come from and go to out of view.
  static const EVec3 kOutOfViewPosition;

  enum eSpawnType : int { kSpawnOutOfView = 0, kSpawnOnStreet = 1 };
  enum eCarModels : int { kCarModel0, kCarModel1, kCarModel2, kCarModel3, kCarModel4, kCarModel5 };
  // The vehicle definition of each model.
  static const uint32_t kCarModelGUIDs[6];
  enum State : int {
    kIdle = 0,
    kGoto = 1,
    kPickup = 2,
    kWaitToGetIn = 3,
    kWaitToGetOut = 4,
    kParked = 5,
    kGetOutOfFrustum = 6,
  };
  // The vehicle's tree-table entries: the request-goto tree, get in, route to the car and get in.
  static constexpr unsigned kEntryRequestGoto = 4;
  static constexpr unsigned kEntryGetIn = 7;
  static constexpr unsigned kEntryRouteAndGetIn = 8;

  TransportationMgr() = default;
  // Destroys a vehicle it owns.
  ~TransportationMgr();
  TransportationMgr(const TransportationMgr&) = delete;
  TransportationMgr& operator=(const TransportationMgr&) = delete;

  void Init(const Neighbor* owner) { m_owner = const_cast<Neighbor*>(owner); }
  Neighbor* GetNeighbor() const { return m_owner; }
  void SetAsCarPool(bool on) { m_carPool = on; }
  bool IsCarPool() const { return m_carPool; }
  void SetOnTheWayToWork(bool on) { m_onTheWayToWork = on; }
  int GetState() const { return m_state; }
  // The managed vehicle, null when there is none or it was killed by something else.
  cXVehicle* GetVehicle();
  bool OwnsVehicle() const { return m_ownsVehicle; }
  const EVec3& GetGoal() const { return m_goal; }
  const EVec3& GetPickUpPoint() const { return m_pickUp; }
  const std::vector<VehiclePassenger>& GetPassengers() const { return m_passengers; }

  // Spawning: destroys the current vehicle, makes one of the model when there is none, and
  // spawns it; or takes the given vehicle (not owned); or puts the current one out of view or on
  // the street near the owner, then stops it (parked on the grid).
  void SpawnVehicle(eSpawnType type, cXVehicle::eCarTypes carType, eCarModels model);
  void SpawnVehicle(eSpawnType type, cXVehicle* vehicle);
  void SpawnVehicle(eSpawnType type);
  // A new out-of-world vehicle of the model's definition; null when the definition is missing
  // or does not make a vehicle.
  cXVehicle* CreateVehicle(eCarModels model, cXVehicle::eCarTypes carType);
  // Kills a vehicle it owns (when still a valid object) and forgets it.
  void DestroyVehicle();
  void SpawnOnStreet();
  // A street spot near the point where the vehicle can be placed, with the direction to face.
  bool GetPositionOnStreet(const EVec3& near, EVec3& position, EVec3& direction);
  bool CanPlaceVehicle(const EVec3& v);
  // The closest sidewalk way point to the goal; v when there is none.
  EVec3 GetLocationOnSidewalk(EVec3 v);
  static EVec3 GetOutOfFrustumPosition() { return kOutOfViewPosition; }

  // A car pool: fetches the passenger at the from-lot's entrance and takes it to the to-lot's;
  // nothing unless both lots have a main entrance.
  void PickUpAndGoto(LogicalLot* from, LogicalLot* to, const Neighbor& passenger);
  // A ride from the current lot: the passengers get in directly, then the car goes to the goal.
  void PickUpAndGoto(const EVec3& goal, std::vector<VehiclePassenger>& passengers);
  // The state machine, once, when there is a selected person living in the owner's home.
  void Update();

  bool IsPassengerOnBoard(cXObject* person);
  bool IsCarEmpty() const { return m_passengers.empty(); }
  bool AreAllPassengersOnBoard() const;
  bool IsVehicleWaiting() const { return m_state == kWaitToGetIn; }
  bool IsVehicleOnTheWay() const { return m_state == kPickup; }
  // The route-to-the-car-and-get-in interaction for the person; false without a vehicle or that
  // entry.
  bool GetRouteAndGetInInteraction(cXObject* person, Interaction& out);
  // A temporary car is destroyed; the household's own car goes onto a free parking lot of the
  // owner's home; the manager forgets the vehicle.
  void MakeVehicleVanish();
  void RunRequestGotoTree();
  // The entry's check tree on the person with the vehicle as stack object; when it passes, the
  // person's actions are cancelled and the entry's interaction goes to the head of its queue.
  void RunVehicleInteractionOnPerson(unsigned index, cXVehicle* vehicle, cXObject* person);
  // The entry's action tree run as a check tree on the vehicle; false without the entry.
  bool RunTreeOnVehicle(unsigned index, cXVehicle* vehicle);

  // The passenger operations.
  void RequestNPCToRouteAndGetIn(VehiclePassenger& p);
  void GetPassengerIn(VehiclePassenger& p);
  void GetPassengerOut(VehiclePassenger& p);
  void GetSelectedTukIn(VehiclePassenger& p);
  void SendPassengerToDestination(VehiclePassenger& p);

  void UpdateStateMachine();

 private:
  // Applies a passenger operation to every passenger.
  struct CallOnPassenger {
    TransportationMgr* manager;
    void (TransportationMgr::*operation)(VehiclePassenger&);
    void operator()(VehiclePassenger& p) const { (manager->*operation)(p); }
  };
  void ForEachPassenger(void (TransportationMgr::*operation)(VehiclePassenger&));

  void StateGoto();
  void StatePickup();
  void StateWaitToGetIn();
  void StateWaitToGetOut();
  void StateParked();
  void StateGetOutOfFrustum();
  void StateWaitToGetIn_IN();
  void StateParked_IN();
  void StateGetOutOfFrustum_IN();

  static int Now();
  void StartTimer() { m_timer = Now(); }
  bool WaitPassed(int minutes) const { return Now() > m_timer + minutes * kSecondsInAMinute; }
  void SetVehicle(cXVehicle* vehicle);
  cXObject* OwnerPerson() const;

  cXVehicle* m_vehicle = nullptr;
  short m_vehicleID = 0;
  int m_state = kIdle;
  EVec3 m_goal{0.0f, 0.0f, 0.0f};
  EVec3 m_pickUp{0.0f, 0.0f, 0.0f};
  // The game time (seconds) the current wait started.
  int m_timer = 0;
  std::vector<VehiclePassenger> m_passengers;
  Neighbor* m_owner = nullptr;
  bool m_ownsVehicle = true;
  bool m_updating = false;
  bool m_carPool = false;
  bool m_onTheWayToWork = false;
  int m_passengersWalkIn = 1;
};
