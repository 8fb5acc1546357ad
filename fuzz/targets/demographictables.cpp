// The story tuning in one loaded quick-data image: the demographic tables and "DemographicActions"
// become tunings whose curves, buckets and action keys stay sound (every bucket has a width, in
// order, every key is a known action), and the town's demographics built over them measure an
// empty town, sample their distributions and draw their actions without fault.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/resource/ERQuickdata.h"
#include "fuzz/FuzzFile.h"
#include "game/simulator/goals/Demographic.h"
#include "game/simulator/goals/DemographicTuningTable.h"
#include "game/simulator/goals/StoryAction.h"
#include "game/simulator/goals/StoryProgressionManager.h"
#include "game/simulator/needs/DesireCurve.h"

namespace {

using namespace Simulation::StoryProgression;

void CheckTuning(const DemographicTuning& tuning) {
  const std::vector<EVec2>& buckets = tuning.GetBuckets();
  for (size_t i = 0; i < buckets.size(); ++i) {
    if (!(buckets[i].y > buckets[i].x)) FuzzFail("a bucket without width");
    if (i > 0 && buckets[i].x < buckets[i - 1].y) FuzzFail("buckets out of order");
  }
  for (const EVec2& p : tuning.GetCurve()->GetPoints())
    if (!(p.y >= 0.0f) || p.y > 1.0f) FuzzFail("a desire outside 0 to 1");
  for (const auto* keys : {&tuning.GetIncreaseActions(), &tuning.GetDecreaseActions()})
    for (const std::string& key : *keys)
      if (!DemographicTuningTable::IsValidAction(key.c_str())) FuzzFail("an unknown action key");
  (void)tuning.SampleHistogram();
  (void)tuning.Evaluate(0.5f);
  (void)tuning.GetSlope(0.5f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(std::vector<uint8_t>(data, data + size));
  ERQuickdata image;
  if (!image.Load(&file, 0, uint32_t(size))) return 0;
  StoryProgressionManager manager(&image);
  StoryProgressionManager::SetInstanceForTest(&manager);
  for (const auto& [name, tuning] : manager.GetTuningTable().GetDemographicTuningMap())
    CheckTuning(*tuning);
  Demographics& demographics = manager.GetDemographics();
  demographics.Collect();
  for (Demographic* d : demographics.GetAll()) {
    if (auto* histogram = dynamic_cast<HistogramDemographic*>(d)) {
      for (const EVec2& b : d->GetTuning()->GetBuckets()) {
        histogram->AddItem(b.x);
        histogram->AddMultipleItems(b.y - 0.5f, 3);
        histogram->RemoveItem(b.x);
      }
      histogram->Complete();
      (void)histogram->GetError();
    }
    std::unique_ptr<StoryAction> action(d->GetRandomActionItem());
  }
  std::vector<StoryAction*> candidates;
  demographics.GenerateActions(candidates);
  for (StoryAction* candidate : candidates) {
    (void)demographics.ScoreAction(candidate, 1.0f);
    delete candidate;
  }
  (void)manager.TryOneAction();
  StoryProgressionManager::SetInstanceForTest(nullptr);
  return 0;
}
