#include "game/simulator/goals/ServiceNpcFactory.h"

#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"

namespace Simulation {

Neighbor* ServiceNpcFactory::CreateInstance(int kind, Neighbor* requester) {
  (void)requester;
  if (kind < kFirstKind || kind > kLastKind) return nullptr;
  Neighborhood* town = GetNeighborhood();
  Neighbor* record = nullptr;
  if (town == nullptr || town->AddNewCharacter(&record, false) != 0 || record == nullptr)
    return nullptr;
  record->SetServiceNPCType(kind);
  return record;
}

}  // namespace Simulation
