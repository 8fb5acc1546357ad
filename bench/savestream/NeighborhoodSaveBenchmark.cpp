// The neighbourhood's save and load: a town of three households and twelve persons (family ties,
// knowledge, person data, dead persons) saved into the save file's resources ('NGBH', 'NBRS',
// 'FAMI', the object folder's) and loaded back from them.
//
//   build/bench/bench/savestream/bench_neighborhoodsave --benchmark_repetitions=5
//
// The goal is at most 100 ms for a save and 100 ms for a load.
#include <benchmark/benchmark.h>

#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SaveTownTestBits.h"

namespace {

// Three households of four: two parents and two children each, one household's elder dead.
void BenchFillTown(SaveTestTown& save) {
  save.AddHousehold(0, "Default", {});
  for (int h = 0; h < 3; ++h) {
    const int32_t base = 0x40000 + h * 16;
    Neighbor* mother = save.AddTuk(base + 1, Neighbor::kAdult, false);
    Neighbor* father = save.AddTuk(base + 2, Neighbor::kAdult, true);
    Neighbor* girl = save.AddTuk(base + 3, Neighbor::kChild, false);
    Neighbor* boy = save.AddTuk(base + 4, Neighbor::kTeen, true);
    father->SetPartner(mother);
    for (Neighbor* child : {girl, boy}) {
      mother->SetParentTo(child);
      father->SetParentTo(child);
    }
    girl->SetSiblingTo(boy);
    for (Neighbor* r : {mother, father, girl, boy}) {
      for (int i = 0; i < PersistentData::kNumNeighborData; i += 3)
        if (i != PersistentData::kAgeInDays && i != PersistentData::kTukType)
          r->SetNeighborPersonData(i, short(i + h));
      r->KnownRecipes() = {1, 2, 3, 4};
      r->KnownCompositions() = {5, 6};
    }
    static const char* const kNames[] = {"Oakhill", "Mossgrove", "Fernbrook"};
    save.AddHousehold(h + 1, kNames[h], {mother, father, girl, boy}, h + 2);
  }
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
