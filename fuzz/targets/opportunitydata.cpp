// The opportunity table of a loaded quick-data image: every row becomes a definition whose
// sub-records lie inside the image (or are left out), and a person's manager asks each definition
// its requirements, texts and time window.
#include <cstdint>
#include <vector>

#include "engine/resource/ERQuickdata.h"
#include "fuzz/FuzzFile.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"

namespace {

using namespace Simulation::Opportunities;

// A grown-up of a town, in a simulator world, kept for the whole run.
struct OpportunityWorld {
  OpportunityWorld() {
    person = new Neighbor(Neighbor::kAdult);
    person->SetGUID(100);
    town.GetNeighborList().Slots().push_back(person);
  }
  SimulatorTestWorld world;
  Neighborhood town;
  Neighbor* person;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static OpportunityWorld s_world;
  FuzzFile file(std::vector<uint8_t>(data, data + size));
  ERQuickdata image;
  if (!image.Load(&file, 0, uint32_t(size))) return 0;
  OpportunityManager::InitData(&image);
  OpportunityManager* manager = s_world.person->GetOpportunityManager();
  for (OpportunityNames name = 0; name <= kLastOpportunity + 1; ++name) {
    const Opportunity* d = OpportunityManager::GetOpportunityDefinition(name);
    if (d == nullptr) continue;
    if (d->GetOpportunityID() != name) FuzzFail("a definition sits under another identifier");
    uint32_t sum = 0;
    for (const auto& e : d->GetEventListeners()) sum += e->GetEventID() + e->GetEventCount();
    for (const auto& r : d->GetRequirements()) sum += uint32_t(r->GetRequirementData());
    for (const auto& r : d->GetCompletionRewards()) sum += uint32_t(r->GetRewardValue());
    for (const auto& r : d->GetFailureRewards()) sum += uint32_t(r->GetRewardValue());
    if (const EventInfo* e = d->GetCompletionEvent()) sum += e->GetEventType();
    if (const ObjectInfo* o = d->GetObjectData()) sum += uint32_t(o->GetObjectTypeId());
    if (const ObjectInfo* o = d->GetTargetInteractionItem()) sum += uint32_t(o->GetObjectData());
    (void)sum;
    OpportunityTexts texts;
    texts.SetData(d);
    (void)manager->IsOpportunityDoable(name);
    for (int day : {0, 6})
      for (int seconds : {0, 43200, 86399})
        (void)OpportunityManager::IsInTargetTimeWindow(d, day, seconds);
  }
  OpportunityManager::DestroyData();
  return 0;
}
