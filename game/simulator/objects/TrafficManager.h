// The ambient traffic: five cars driving between nine fixed points of the town, each sent to a
// random point whenever it arrives. The manager keeps each car with its object ID and uses a car
// only while the ID still names it.
// The house's build, per-frame update and clean-up call CreateTraffic, Update and DestroyTraffic.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EVec3.h"

class cXVehicle;

class TrafficManager {
 public:
  struct VehicleReference {
    cXVehicle* vehicle = nullptr;
    short id = 0;
  };
  // The definitions of the five cars: models 3, 0, 1, 2 and 4.
  static const uint32_t kCarModelArray[5];
  static constexpr int kNumCars = 5;

  // Made on first use, destroyed at exit.
  static TrafficManager* GetInstance();
  ~TrafficManager();

  // Adds the nine destinations, then one out-of-world car per existing model definition: it does
  // not park, starts at destination i (i counting the five models) and drives to a random one.
  void CreateTraffic();
  // Sends every car that arrived to a random destination.
  void Update();
  // Kills every car whose ID still names an object and forgets them all.
  void DestroyTraffic();
  // A destination chosen uniformly (the C library's generator); (0, 0, 0) without any.
  EVec3 GetRandomDestination() const;

  const std::vector<EVec3>& GetDestinations() const { return m_destinations; }
  const std::vector<VehicleReference>& GetVehicles() const { return m_vehicles; }
  // The car of a reference while its ID still names it, else null.
  static cXVehicle* Resolve(const VehicleReference& reference);

 private:
  TrafficManager() = default;
  std::vector<EVec3> m_destinations;
  std::vector<VehicleReference> m_vehicles;
};
