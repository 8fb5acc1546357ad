/*
 * Keeps a handful of cars driving between fixed points. CreateTraffic makes the cars and records
 * each as a pointer with its object ID, Update sends those that have arrived to a new point, and
 * DestroyTraffic kills and forgets them. Every later use of a car goes through Resolve, since an
 * object can disappear between two updates.
 */
#include "game/simulator/objects/TrafficManager.h"

#include <iterator>
#include <memory>

#include "game/simulator/files/SimUtils.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/TransportationMgr.h"
#include "game/simulator/objects/cXVehicle.h"

// The source table is initialised from constants, so it is filled before this copy is made,
// whatever the order in which the files are initialised.
const uint32_t TrafficManager::kCarModelArray[5] = {
    TransportationMgr::kCarModelGUIDs[3], TransportationMgr::kCarModelGUIDs[0],
    TransportationMgr::kCarModelGUIDs[1], TransportationMgr::kCarModelGUIDs[2],
    TransportationMgr::kCarModelGUIDs[4]};

TrafficManager* TrafficManager::GetInstance() {
  static std::unique_ptr<TrafficManager> s_instance(new TrafficManager());
  return s_instance.get();
}

TrafficManager::~TrafficManager() { DestroyTraffic(); }

// The stored pointer is only compared here, not read through, so a stale one does no harm. An ID
// that now belongs to another object fails the comparison.
cXVehicle* TrafficManager::Resolve(const VehicleReference& reference) {
  ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
  if (objects == nullptr || reference.id == 0 || reference.vehicle == nullptr) return nullptr;
  return objects->GetObjectFromID(reference.id) == static_cast<cXObject*>(reference.vehicle)
             ? reference.vehicle
             : nullptr;
}

void TrafficManager::CreateTraffic() {
  static const EVec3 kPoints[] = {
      EVec3(16.0f, 232.0f, 12.0f),  EVec3(72.0f, 304.0f, 12.0f),  EVec3(120.0f, 434.0f, 12.0f),
      EVec3(344.0f, 200.0f, 4.0f),  EVec3(456.0f, 96.0f, 1.0f),   EVec3(359.0f, 472.0f, 28.0f),
      EVec3(74.0f, 90.0f, 28.0f),   EVec3(408.0f, 502.0f, 28.0f), EVec3(423.0f, 208.0f, 4.0f)};
  // Each house build sets the same nine destinations; they are not added again.
  m_destinations.assign(std::begin(kPoints), std::end(kPoints));
  ObjectFolder* folder = GetObjectFolder();
  ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
  if (folder == nullptr || objects == nullptr) return;
  // Cars are appended to m_vehicles, so DestroyTraffic has to run between two calls or the earlier
  // cars stay in the list. A skipped model still advances i, so the others keep their starting
  // points.
  for (int i = 0; i < kNumCars; ++i) {
    ObjSelector* selector = folder->GetSelectorByGUID(static_cast<int>(kCarModelArray[i]));
    if (selector == nullptr) continue;
    const short id = objects->MakeNewOutOfWorldObject(selector, nullptr);
    cXObject* made = id != 0 ? objects->GetObjectFromID(id) : nullptr;
    if (made == nullptr || !made->IsVehicle()) continue;
    auto* vehicle = static_cast<cXVehicle*>(made);
    m_vehicles.push_back({vehicle, id});
    vehicle->SetParkAtDestination(false);
    vehicle->SetPosition(m_destinations[static_cast<size_t>(i) % m_destinations.size()]);
    vehicle->GoToPosition(GetRandomDestination());
  }
}

void TrafficManager::Update() {
  // A car that no longer resolves is passed over; its entry stays until DestroyTraffic.
  for (const VehicleReference& reference : m_vehicles) {
    cXVehicle* vehicle = Resolve(reference);
    if (vehicle != nullptr && vehicle->ReachedDestination())
      vehicle->GoToPosition(GetRandomDestination());
  }
}

void TrafficManager::DestroyTraffic() {
  // The destructor also comes through here at exit; with no cars recorded, the object module is
  // not asked for.
  if (m_vehicles.empty()) return;
  ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
  for (const VehicleReference& reference : m_vehicles)
    if (objects != nullptr && Resolve(reference) != nullptr) objects->KillObject(reference.id);
  m_vehicles.clear();
}

EVec3 TrafficManager::GetRandomDestination() const {
  // An empty list has no valid index to draw.
  if (m_destinations.empty()) return EVec3(0.0f, 0.0f, 0.0f);
  return m_destinations[RangedRandInt(static_cast<unsigned>(m_destinations.size()))];
}
