// The neighbourhood's save and load: a town of three households and twelve persons (family ties,
// knowledge, person data, dead persons) saved into the save file's resources ('NGBH', 'NBRS',
// 'FAMI', the object folder's) and loaded back from them.
//
//   build/bench/bench/savestream/bench_neighborhoodsave --benchmark_repetitions=5
//
// The goal is at most 100 ms for a save and 100 ms for a load.
#include <benchmark/benchmark.h>

#include "bench/support/BenchTown.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SaveTownTestBits.h"

namespace {

// The save benchmarks' town; the children are siblings, every person has person data and known
// recipes and compositions, and the first person is dead.
void BenchFillTown(SaveTestTown& save) {
  AddBenchHouseholds(save, 0x40000, [](Neighbor* const(&members)[4], int h) {
    Neighbor* girl = members[2];
    girl->SetSiblingTo(members[3]);
    for (Neighbor* r : members) {
      for (int i = 0; i < PersistentData::kNumNeighborData; i += 3)
        if (i != PersistentData::kAgeInDays && i != PersistentData::kTukType)
          r->SetNeighborPersonData(i, short(i + h));
      r->KnownRecipes() = {1, 2, 3, 4};
      r->KnownCompositions() = {5, 6};
    }
  });
  save.town.AddDeadNeighborInfo(save.town.FindNeighborByID(1));
}

void BM_NeighborhoodSave(benchmark::State& state) {
  SaveTestTown save;
  BenchFillTown(save);
  for (auto _ : state) benchmark::DoNotOptimize(save.town.Save(&save.file, GetSaveFileVersion()));
}
BENCHMARK(BM_NeighborhoodSave)->Unit(benchmark::kMillisecond);

void BM_NeighborhoodLoad(benchmark::State& state) {
  SaveTestTown save;
  BenchFillTown(save);
  if (save.town.Save(&save.file, GetSaveFileVersion()) != 0) state.SkipWithError("save failed");
  for (auto _ : state) benchmark::DoNotOptimize(save.town.Load(&save.file));
  if (save.town.GetNumFamilies() != 4) state.SkipWithError("load lost households");
}
BENCHMARK(BM_NeighborhoodLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
