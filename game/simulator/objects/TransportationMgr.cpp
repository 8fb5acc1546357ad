/*
 * Runs the trips of one vehicle for an owner: it makes or borrows the vehicle, collects
 * passengers, drives to a goal, lets them out and gets rid of the vehicle. Update drives a state
 * machine, normally kPickup, kWaitToGetIn, kGoto, kWaitToGetOut, then kParked or kGetOutOfFrustum,
 * and back to kIdle. A vehicle has to be spawned before a trip starts, because a trip without one
 * ends at the next step. The vehicle is held as a pointer with its object ID, and GetVehicle
 * checks the pair on each use. Whatever belongs to higher layers is asked through TransportHooks,
 * whose members may be null.
 */
#include "game/simulator/objects/TransportationMgr.h"

#include "base/EVec2.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/TransportHooks.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/WorldPathPlanner.h"
#include "game/simulator/routing/WorldSpacePartition.h"
#include "game/simulator/routing/cFixedWorld.h"

// Serves both as the starting place for kSpawnOutOfView and as the goal of a vehicle that is
// leaving.
const EVec3 TransportationMgr::kOutOfViewPosition(312.0f, 352.0f, 12.0f);
// Indexed by eCarModels. TrafficManager copies the first five entries by position, so reordering
// them changes its cars too.
const uint32_t TransportationMgr::kCarModelGUIDs[6] = {654410226u,  2307826743u, 2980320648u,
                                                       1139365874u, 821092833u,  939933069u};

namespace {

// The lot at the point's whole tiles and its main entrance; false when either is missing.
bool TransportLotEntrance(LogicalLot* lot, EVec3* entrance) {
  TileWorldServices* lots = cFixedWorld::GetServices();
  // A null lot is accepted, so the result of TransportLotAt can be passed straight in.
  return lot != nullptr && lots != nullptr && lots->GetMainEntrancePoint(lot, entrance);
}

LogicalLot* TransportLotAt(const EVec3& point) {
  TileWorldServices* lots = cFixedWorld::GetServices();
  if (lots == nullptr) return nullptr;
  return lots->GetLogicalLotPtrFromPosition(EVec2(point.x, point.y));
}

// Exchanges x and y for the hooks that expect world order: (1, 2, 3) becomes (2, 1, 3). Applying
// it twice gives the input back.
EVec3 TransportWorldOrder(const EVec3& v) { return EVec3(v.y, v.x, v.z); }

}  // namespace

// ---- Passengers -------------------------------------------------------------------------------

cXObject* VehiclePassenger::GetPerson() const {
  // Only the record is stored; the person is looked up at each call. The result can therefore turn
  // null between two updates while the passenger stays in the list.
  const TransportHooks& hooks = GetTransportHooks();
  return m_record != nullptr && hooks.recordPerson != nullptr ? hooks.recordPerson(m_record)
                                                              : nullptr;
}

bool VehiclePassenger::IsSelectedTuk() const {
  const TransportHooks& hooks = GetTransportHooks();
  cXObject* person = GetPerson();
  // Without the null test on the person, a record with no live person would match an empty
  // selection.
  return person != nullptr && hooks.selectedPerson != nullptr && hooks.selectedPerson() == person;
}

// ---- The vehicle ------------------------------------------------------------------------------

TransportationMgr::~TransportationMgr() { DestroyVehicle(); }

int TransportationMgr::Now() {
  const TransportHooks& hooks = GetTransportHooks();
  return hooks.gameTime != nullptr ? hooks.gameTime() : 0;
}

cXObject* TransportationMgr::OwnerPerson() const {
  // A temporary passenger around the owner's record reuses the lookup from record to person.
  return VehiclePassenger(m_owner).GetPerson();
}

// Pointer and ID have to change together, as GetVehicle compares one against the other. Neither
// the previous object nor m_ownsVehicle is touched here.
void TransportationMgr::SetVehicle(cXVehicle* vehicle) {
  m_vehicle = vehicle;
  m_vehicleID = vehicle != nullptr ? vehicle->GetObjectID() : 0;
}

// This getter can change state: once the ID no longer names the stored object, both are cleared
// and null is returned. Callers should fetch the vehicle again after anything that may kill it.
cXVehicle* TransportationMgr::GetVehicle() {
  if (m_vehicle == nullptr) return nullptr;
  ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
  if (objects == nullptr || m_vehicleID == 0 ||
      objects->GetObjectFromID(m_vehicleID) != static_cast<cXObject*>(m_vehicle))
    SetVehicle(nullptr);  // killed by something else: forget it
  return m_vehicle;
}

// Returns null if any step fails, and m_ownsVehicle is set only after the object has proved to be
// a vehicle. The result is not stored here; the caller passes it to SetVehicle.
cXVehicle* TransportationMgr::CreateVehicle(eCarModels model, cXVehicle::eCarTypes carType) {
  ObjectFolder* folder = GetObjectFolder();
  ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
  if (folder == nullptr || objects == nullptr || model < 0 || model > kCarModel5) return nullptr;
  ObjSelector* selector = folder->GetSelectorByGUID(static_cast<int>(kCarModelGUIDs[model]));
  if (selector == nullptr) return nullptr;
  const short id = objects->MakeNewOutOfWorldObject(selector, nullptr);
  cXObject* made = id != 0 ? objects->GetObjectFromID(id) : nullptr;
  if (made == nullptr || !made->IsVehicle()) return nullptr;
  auto* vehicle = static_cast<cXVehicle*>(made);
  m_ownsVehicle = true;
  vehicle->SetCarType(carType);
  // m_carPool and m_onTheWayToWork are read at this moment, so they need their values before the
  // vehicle is spawned.
  vehicle->SetAttr(2, m_carPool ? 1 : 0);
  vehicle->SetAttr(3, m_onTheWayToWork ? 1 : 0);
  cXObject* owner = OwnerPerson();
  // The owner's ID is given for a car pool only; otherwise, or without a live owner, the attribute
  // is 0.
  vehicle->SetAttr(4, m_carPool && owner != nullptr ? owner->GetObjectID() : 0);
  return vehicle;
}

void TransportationMgr::DestroyVehicle() {
  cXVehicle* vehicle = GetVehicle();
  // A borrowed vehicle is neither killed nor forgotten, so GetVehicle still returns it after this
  // call.
  if (vehicle == nullptr || !m_ownsVehicle) return;
  ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
  if (objects != nullptr && objects->IsValidObject(vehicle)) objects->KillObject(m_vehicleID);
  SetVehicle(nullptr);
}

void TransportationMgr::SpawnVehicle(eSpawnType type, cXVehicle::eCarTypes carType,
                                     eCarModels model) {
  DestroyVehicle();
  // The vehicle is still there only if it was borrowed. It is then placed again as it is, and the
  // model and car type asked for are not used.
  if (GetVehicle() == nullptr) SetVehicle(CreateVehicle(model, carType));
  SpawnVehicle(type);
}

void TransportationMgr::SpawnVehicle(eSpawnType type, cXVehicle* vehicle) {
  // Passing the current vehicle only places it again and leaves the ownership as it was.
  if (vehicle != GetVehicle()) {
    DestroyVehicle();
    // Cleared after DestroyVehicle, which reads the flag to decide whether the previous vehicle
    // may be killed.
    m_ownsVehicle = false;
    SetVehicle(vehicle);
  }
  SpawnVehicle(type);
}

void TransportationMgr::SpawnVehicle(eSpawnType type) {
  cXVehicle* vehicle = GetVehicle();
  // Covers a creation that failed in the overload above.
  if (vehicle == nullptr) return;
  if (type == kSpawnOutOfView) {
    vehicle->SetPosition(kOutOfViewPosition);
  } else {
    SpawnOnStreet();
  }
  vehicle->StopVehicle();
}

void TransportationMgr::SpawnOnStreet() {
  cXVehicle* vehicle = GetVehicle();
  if (vehicle == nullptr) return;
  // Set even when no place is found below. Without a live owner or a free spot, the vehicle keeps
  // its position.
  vehicle->SetData(4, 1);
  cXObject* owner = OwnerPerson();
  if (owner == nullptr) return;
  EVec3 position, direction;
  if (GetPositionOnStreet(owner->GetLocationVecInverted(), position, direction)) {
    vehicle->SetPosition(position);
    vehicle->SetDirection(direction);
  }
}

bool TransportationMgr::CanPlaceVehicle(const EVec3& v) {
  cXVehicle* vehicle = GetVehicle();
  // The casts drop the fraction, so a spot at 10.9 is tested as 10. Without a vehicle no spot is
  // free, and the street search then fails as a whole.
  return vehicle != nullptr &&
         vehicle->CanPlace(FTilePt(static_cast<int>(v.x), static_cast<int>(v.y)), 1, nullptr, -1);
}

bool TransportationMgr::GetPositionOnStreet(const EVec3& near, EVec3& position,
                                            EVec3& direction) {
  // Candidates are tried from best to worst: the closest street point, the lane opposite, then
  // points further along the street. position and direction are written only on success.
  EVec3 p, d;
  if (!WorldPathPlanner::GetInstance()->GetSpacePartition()->GetClosestLocationOnStreet(near, p, d))
    return false;
  if (CanPlaceVehicle(p)) {
    position = p, direction = d;
    return true;
  }
  // (d.y, -d.x) is d turned by a right angle: for d = (1, 0) the shift is along (0, -1). Twice the
  // offset from the road's centre leads across to the other lane, where the vehicle has to face
  // the opposite way, hence -d.
  const EVec3 farLane =
      p + EVec3(d.y, -d.x, 0.0f) * (WorldSpacePartition::kOffsetFromRoadCenter * 2.0f);
  if (CanPlaceVehicle(farLane)) {
    position = farLane, direction = -d;
    return true;
  }
  // The tries are 3 ahead, 3 behind, 6 ahead and 6 behind, all in the first lane and so with d
  // unchanged.
  for (float s : {3.0f, 6.0f}) {
    for (const EVec3& candidate : {p + d * s, p - d * s}) {
      if (CanPlaceVehicle(candidate)) {
        position = candidate, direction = d;
        return true;
      }
    }
  }
  return false;
}

EVec3 TransportationMgr::GetLocationOnSidewalk(EVec3 v) {
  // The search is centred on m_goal; v is only the answer when no sidewalk point is found. The
  // caller in this file passes m_goal, so both are the same point there.
  const WayPoint* w = WorldPathPlanner::GetInstance()->GetSpacePartition()->GetClosestWayPoint(
      m_goal, false, WayPoint::kTypeSidewalk, WorldSpacePartition::kRTREE_QUERY_SQUARE_LENGTH,
      nullptr, 25);
  return w != nullptr ? w->GetPosition() : v;
}

// ---- Trips ------------------------------------------------------------------------------------

void TransportationMgr::PickUpAndGoto(LogicalLot* from, LogicalLot* to,
                                      const Neighbor& passenger) {
  // Both entrances are fetched into locals first, so a missing one leaves a trip already under way
  // untouched.
  EVec3 pickUp, goal;
  if (!TransportLotEntrance(from, &pickUp) || !TransportLotEntrance(to, &goal)) return;
  // Zero makes StateWaitToGetIn_IN use RequestNPCToRouteAndGetIn; the overload below sets 1 for
  // GetPassengerIn.
  m_passengersWalkIn = 0;
  m_pickUp = pickUp;
  m_goal = goal;
  m_passengers.assign(1, VehiclePassenger(const_cast<Neighbor*>(&passenger)));
  m_state = kPickup;
  // Without a vehicle the state is still kPickup, and the next UpdateStateMachine ends the trip.
  if (cXVehicle* vehicle = GetVehicle()) vehicle->GoToPosition(m_pickUp);
}

// Boarding starts where the vehicle stands, with no drive to a pick-up point. The list is copied
// and has to be in place before StateWaitToGetIn_IN, which runs over it.
void TransportationMgr::PickUpAndGoto(const EVec3& goal, std::vector<VehiclePassenger>& passengers) {
  RunRequestGotoTree();
  m_passengersWalkIn = 1;
  m_goal = goal;
  m_passengers = passengers;
  StateWaitToGetIn_IN();
}

void TransportationMgr::Update() {
  const TransportHooks& hooks = GetTransportHooks();
  cXObject* selected = hooks.selectedPerson != nullptr ? hooks.selectedPerson() : nullptr;
  // m_updating stops a nested call: the states run trees and hooks, and one that led back here
  // would step the machine in the middle of a step.
  if (selected == nullptr || m_owner == nullptr || m_updating) return;
  // The trip stands still while the selected person belongs to another home, or when the hook is
  // absent.
  if (hooks.livesInSameHome == nullptr || !hooks.livesInSameHome(m_owner, selected->GetNeighbor()))
    return;
  m_updating = true;
  UpdateStateMachine();
  m_updating = false;
}

// Tells whether the person is on the passenger list of an existing vehicle. The on-board flag is
// not read, so someone still on the way to the vehicle counts too.
bool TransportationMgr::IsPassengerOnBoard(cXObject* person) {
  if (GetVehicle() == nullptr || person == nullptr) return false;
  for (const VehiclePassenger& p : m_passengers)
    if (p.GetPerson() == person) return true;
  return false;
}

bool TransportationMgr::AreAllPassengersOnBoard() const {
  for (const VehiclePassenger& p : m_passengers)
    if (!p.IsOnBoard()) return false;
  // True for an empty list as well, so a vehicle without passengers sets off at once from
  // StateWaitToGetIn.
  return true;
}

bool TransportationMgr::GetRouteAndGetInInteraction(cXObject* person, Interaction& out) {
  cXVehicle* vehicle = GetVehicle();
  if (vehicle == nullptr) return false;
  ITreeTable* table = vehicle->GetTreeTab();
  // The entry is checked before the hook is asked, so out is left alone when the vehicle has no
  // such interaction.
  if (table == nullptr || table->GetEntryByIndex(kEntryRouteAndGetIn) == nullptr) return false;
  const TransportHooks& hooks = GetTransportHooks();
  return hooks.makeVehicleInteraction != nullptr &&
         hooks.makeVehicleInteraction(out, person, vehicle, kEntryRouteAndGetIn);
}

void TransportationMgr::MakeVehicleVanish() {
  cXVehicle* vehicle = GetVehicle();
  if (vehicle == nullptr) return;
  // A household car outlives the trip: it is moved to a free parking lot, or stays where it is if
  // there is none. Other types are destroyed.
  if (vehicle->GetCarType() != cXVehicle::kHouseholdCar) {
    DestroyVehicle();
  } else {
    const TransportHooks& hooks = GetTransportHooks();
    cXObject* owner = OwnerPerson();
    cXObject* parking =
        owner != nullptr && hooks.freeParkingLot != nullptr ? hooks.freeParkingLot(owner) : nullptr;
    if (parking != nullptr) vehicle->PlaceOnParkingLot(parking->GetLocation(), parking);
  }
  // Still needed after DestroyVehicle, which keeps hold of a borrowed vehicle, and for the
  // household car, which was only parked.
  SetVehicle(nullptr);
}

void TransportationMgr::RunRequestGotoTree() {
  const TransportHooks& hooks = GetTransportHooks();
  cXObject* owner = OwnerPerson();
  // The tree runs only while the owner is the selected person; for others the request is left out.
  if (owner == nullptr || hooks.selectedPerson == nullptr || hooks.selectedPerson() != owner)
    return;
  RunTreeOnVehicle(kEntryRequestGoto, GetVehicle());
}

void TransportationMgr::RunVehicleInteractionOnPerson(unsigned index, cXVehicle* vehicle,
                                                      cXObject* person) {
  if (vehicle == nullptr || person == nullptr) return;
  ITreeTable* table = vehicle->GetTreeTab();
  ITreeTableEntry* entry = table != nullptr ? table->GetEntryByIndex(static_cast<int>(index)) : nullptr;
  if (entry == nullptr) return;
  // The check tree runs on the person with the vehicle's behaviour and ID, and a failed check
  // queues nothing.
  const short check = entry->GetCheckTreeID();
  // An entry without a check tree is always available.
  if (check != 0 &&
      !person->RunCheckTree(vehicle->GetBehavior(), vehicle->GetObjectID(), check, nullptr))
    return;
  const TransportHooks& hooks = GetTransportHooks();
  if (hooks.queueVehicleInteraction != nullptr)
    hooks.queueVehicleInteraction(person, vehicle, static_cast<int>(index));
}

bool TransportationMgr::RunTreeOnVehicle(unsigned index, cXVehicle* vehicle) {
  if (vehicle == nullptr) return false;
  ITreeTable* table = vehicle->GetTreeTab();
  ITreeTableEntry* entry = table != nullptr ? table->GetEntryByIndex(static_cast<int>(index)) : nullptr;
  if (entry == nullptr) return false;
  // The entry's action tree is run directly on the vehicle and its result returned, instead of
  // being queued as an interaction.
  return vehicle->RunCheckTree(vehicle->GetBehavior(), vehicle->GetObjectID(),
                               entry->GetActionTreeID(), nullptr);
}

// ---- Passenger operations ---------------------------------------------------------------------

void TransportationMgr::ForEachPassenger(void (TransportationMgr::*operation)(VehiclePassenger&)) {
  // The operation must not add or remove passengers, as that would invalidate the loop. Callers
  // clear m_passengers only after this returns.
  const CallOnPassenger call{this, operation};
  for (VehiclePassenger& p : m_passengers) call(p);
}

void TransportationMgr::RequestNPCToRouteAndGetIn(VehiclePassenger& p) {
  const TransportHooks& hooks = GetTransportHooks();
  cXObject* person = p.GetPerson();
  if (person == nullptr) return;
  // A selected person who is not acting autonomously is left to the player. An absent hook counts
  // as not autonomous.
  if (p.IsSelectedTuk() && (hooks.isAutonomous == nullptr || !hooks.isAutonomous(person))) return;
  if (person->IsBurning()) return;
  if (m_carPool && hooks.isAtWork != nullptr && hooks.isAtWork(p.GetNeighbor())) return;
  // Someone spawned has to walk to the vehicle, and StateWaitToGetIn notices the arrival. Someone
  // not spawned cannot walk and counts as aboard at once. Those turned away above stay off board,
  // so the waiting time decides when the vehicle leaves.
  if (hooks.isTukSpawned != nullptr && hooks.isTukSpawned(person)) {
    RunVehicleInteractionOnPerson(kEntryRouteAndGetIn, GetVehicle(), person);
  } else {
    p.SetOnBoard(true);
  }
}

void TransportationMgr::GetPassengerIn(VehiclePassenger& p) {
  // Unlike RequestNPCToRouteAndGetIn, this filters nobody: the selected person gets the
  // interaction as well.
  RunVehicleInteractionOnPerson(kEntryGetIn, GetVehicle(), p.GetPerson());
}

void TransportationMgr::GetSelectedTukIn(VehiclePassenger& p) {
  const TransportHooks& hooks = GetTransportHooks();
  if (hooks.setFastForwardEnable != nullptr) hooks.setFastForwardEnable(false);
  if (hooks.cameraInitTransportation != nullptr) hooks.cameraInitTransportation();
  if (hooks.disablePlayerInput != nullptr) hooks.disablePlayerInput();
  p.SetOnBoard(true);
}

void TransportationMgr::GetPassengerOut(VehiclePassenger& p) {
  if (!p.IsOnBoard()) return;
  // Cleared first, so a second call for the same passenger returns at the test above. Those who
  // never boarded are not moved to the goal.
  p.SetOnBoard(false);
  const TransportHooks& hooks = GetTransportHooks();
  cXObject* person = p.GetPerson();
  if (p.IsSelectedTuk()) {
    if (hooks.setFastForwardEnable != nullptr) hooks.setFastForwardEnable(true);
    if (hooks.cameraSwitchingCue != nullptr) hooks.cameraSwitchingCue();
    // person cannot be null here, since IsSelectedTuk is false without a live person.
    if (hooks.restartAnimation != nullptr) hooks.restartAnimation(person);
  }
  SendPassengerToDestination(p);
  if (person != nullptr && hooks.setIsInVehicle != nullptr) hooks.setIsInVehicle(person, false);
}

void TransportationMgr::SendPassengerToDestination(VehiclePassenger& p) {
  cXObject* person = p.GetPerson();
  if (person == nullptr) return;
  EVec3 drop;
  // The drop point is the main entrance of the lot at the goal, failing that the nearest sidewalk
  // point, and failing that the goal itself.
  if (!TransportLotEntrance(TransportLotAt(m_goal), &drop)) drop = GetLocationOnSidewalk(m_goal);
  const TransportHooks& hooks = GetTransportHooks();
  // A spawned person is teleported in the order used here; one not spawned is handed to the
  // spawner, which takes world order, so x and y are exchanged.
  if (hooks.isTukSpawned != nullptr && hooks.isTukSpawned(person)) {
    if (hooks.teleport != nullptr) hooks.teleport(person, drop);
  } else if (hooks.assignTuk != nullptr) {
    hooks.assignTuk(person->GetObjectID(), TransportWorldOrder(drop));
  }
  // Elevation counts 16 per unit of height: a drop point at z = 12 gives 192.
  person->SetElevation(16.0f * drop.z);
}

// ---- The state machine ------------------------------------------------------------------------

void TransportationMgr::UpdateStateMachine() {
  // This test comes before the switch because the state functions use GetVehicle without a null
  // check. Riders are dropped at m_goal although the vehicle did not get there.
  if (m_state != kIdle && GetVehicle() == nullptr) {
    // The vehicle is gone: whoever rode it is let out here, and the trip ends.
    ForEachPassenger(&TransportationMgr::GetPassengerOut);
    m_passengers.clear();
    m_state = kIdle;
    return;
  }
  switch (m_state) {
    case kGoto:
      StateGoto();
      break;
    case kPickup:
      StatePickup();
      break;
    case kWaitToGetIn:
      StateWaitToGetIn();
      break;
    case kWaitToGetOut:
      StateWaitToGetOut();
      break;
    case kParked:
      StateParked();
      break;
    case kGetOutOfFrustum:
      StateGetOutOfFrustum();
      break;
    default:
      break;
  }
}

void TransportationMgr::StateGoto() {
  const TransportHooks& hooks = GetTransportHooks();
  cXVehicle* vehicle = GetVehicle();
  cXObject* selected = hooks.selectedPerson != nullptr ? hooks.selectedPerson() : nullptr;
  // The camera follows only if the selected person sits in this very vehicle, which shows in the
  // stack object of their current interaction.
  if (selected != nullptr && hooks.isInVehicle != nullptr && hooks.isInVehicle(selected) &&
      hooks.currentInteractionStackObject != nullptr &&
      hooks.currentInteractionStackObject(selected) == vehicle && hooks.cameraTarget != nullptr)
    hooks.cameraTarget(TransportWorldOrder(vehicle->GetPosition()));
  if (!vehicle->ReachedDestination()) return;
  // A household car with nobody left to let out parks at once. StateWaitToGetIn produces this case
  // when it empties the list before setting off.
  if (m_passengers.empty() && vehicle->GetCarType() == cXVehicle::kHouseholdCar) {
    StateParked_IN();
  } else {
    StartTimer();
    m_state = kWaitToGetOut;
  }
}

void TransportationMgr::StatePickup() {
  if (!GetVehicle()->ReachedDestination()) return;
  const TransportHooks& hooks = GetTransportHooks();
  cXObject* owner = OwnerPerson();
  // The tutorial and the notification are for a car pool whose owner is the selected person; the
  // boarding below starts in either case.
  if (m_carPool && owner != nullptr && hooks.selectedPerson != nullptr &&
      hooks.selectedPerson() == owner) {
    if (hooks.showTutorial != nullptr) hooks.showTutorial(35, "tutorial_firstcarpool");
    if (hooks.notify != nullptr) hooks.notify(13, m_owner, "ui:TNS_CarpoolArrived");
  }
  RunRequestGotoTree();
  StateWaitToGetIn_IN();
}

void TransportationMgr::StateWaitToGetIn_IN() {
  const TransportHooks& hooks = GetTransportHooks();
  // Loading is forced on while people board, and StateWaitToGetOut turns it off again.
  if (cXVehicle* vehicle = GetVehicle(); vehicle != nullptr && hooks.forceObjectLoading != nullptr)
    hooks.forceObjectLoading(vehicle, true);
  m_state = kWaitToGetIn;
  // The boarding limit kMaximumWaitTimeOnPickUp counts from here.
  StartTimer();
  ForEachPassenger(m_passengersWalkIn == 0 ? &TransportationMgr::RequestNPCToRouteAndGetIn
                                           : &TransportationMgr::GetPassengerIn);
}

void TransportationMgr::StateWaitToGetIn() {
  const TransportHooks& hooks = GetTransportHooks();
  cXVehicle* vehicle = GetVehicle();
  bool selectedAboard = false;
  for (VehiclePassenger& p : m_passengers) {
    if (p.IsOnBoard()) {
      selectedAboard = selectedAboard || p.IsSelectedTuk();
      continue;
    }
    // Being in a vehicle is not enough, as it could be another one. The interaction's stack object
    // has to be this vehicle.
    cXObject* person = p.GetPerson();
    if (person == nullptr || hooks.isInVehicle == nullptr || !hooks.isInVehicle(person) ||
        hooks.currentInteractionStackObject == nullptr ||
        hooks.currentInteractionStackObject(person) != vehicle)
      continue;
    if (p.IsSelectedTuk()) {
      GetSelectedTukIn(p);
      selectedAboard = true;
    } else {
      p.SetOnBoard(true);
    }
    // Sent once per passenger, since the flag just set makes the next pass skip them. Passengers
    // flagged by RequestNPCToRouteAndGetIn do not reach this line.
    if (m_carPool && hooks.signalCarpoolEntered != nullptr)
      hooks.signalCarpoolEntered(p.GetNeighbor());
  }
  if (AreAllPassengersOnBoard()) {
    vehicle->GoToPosition(m_goal);
    m_state = kGoto;
    // With the selected person not aboard, nobody watches the ride: the passengers are put at the
    // goal at once and the vehicle drives there empty.
    if (!selectedAboard) {
      ForEachPassenger(&TransportationMgr::GetPassengerOut);
      m_passengers.clear();
    }
    return;
  }
  if (!WaitPassed(kMaximumWaitTimeOnPickUp)) return;
  // When the time is up, a selected person on board is driven off without the missing passengers,
  // whom GetPassengerOut later ignores. Otherwise the vehicle leaves the scene.
  if (selectedAboard) {
    vehicle->GoToPosition(m_goal);
    m_state = kGoto;
  } else {
    StateGetOutOfFrustum_IN();
  }
}

void TransportationMgr::StateWaitToGetOut() {
  // Passengers get out on the first update after arrival. The emptied list keeps this from
  // repeating while the vehicle waits for kMaximumWaitTimeLeave to pass.
  if (!m_passengers.empty()) {
    ForEachPassenger(&TransportationMgr::GetPassengerOut);
    m_passengers.clear();
  }
  if (!WaitPassed(kMaximumWaitTimeLeave)) return;
  cXVehicle* vehicle = GetVehicle();
  const TransportHooks& hooks = GetTransportHooks();
  if (hooks.forceObjectLoading != nullptr) hooks.forceObjectLoading(vehicle, false);
  if (vehicle->GetCarType() == cXVehicle::kHouseholdCar) {
    StateParked_IN();
  } else {
    StateGetOutOfFrustum_IN();
  }
}

void TransportationMgr::StateParked_IN() {
  StartTimer();
  m_state = kParked;
  cXVehicle* vehicle = GetVehicle();
  vehicle->StopVehicle();
  const TransportHooks& hooks = GetTransportHooks();
  LogicalLot* home = hooks.homeLot != nullptr ? hooks.homeLot(m_owner) : nullptr;
  LogicalLot* atGoal = TransportLotAt(m_goal);
  // The null test keeps a goal without a lot from matching an owner without a home. A household
  // car back at its home lot skips the parked wait and goes to its parking lot now.
  if (atGoal != nullptr && atGoal == home && vehicle->GetCarType() == cXVehicle::kHouseholdCar) {
    m_state = kIdle;
    MakeVehicleVanish();
  }
}

void TransportationMgr::StateParked() {
  if (!WaitPassed(kMinimumWaitTimeToVanish)) return;
  cXObject* owner = OwnerPerson();
  // The car stays while the owner is nearer than kMinimumDistanceToVanish, and the test is
  // repeated at each update. Without a live owner only the time counts.
  if (owner != nullptr &&
      (owner->GetLocationVecInverted() - GetVehicle()->GetPosition()).Mag() <
          kMinimumDistanceToVanish)
    return;
  m_state = kIdle;
  MakeVehicleVanish();
}

void TransportationMgr::StateGetOutOfFrustum_IN() {
  // This replaces the point GetPassengerOut sends riders to, so anyone meant to reach the old goal
  // has to be let out before.
  m_goal = kOutOfViewPosition;
  GetVehicle()->GoToPosition(m_goal);
  m_state = kGetOutOfFrustum;
}

void TransportationMgr::StateGetOutOfFrustum() {
  if (!GetVehicle()->ReachedDestination()) return;
  m_state = kIdle;
  // Only a vehicle made here is killed. A borrowed one stays at the out-of-view position and is
  // still held.
  DestroyVehicle();
}
