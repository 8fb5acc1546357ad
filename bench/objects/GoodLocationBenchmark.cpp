// The search for a free place (cXObject::FindGoodLocation) at its worst on a lot: the square spiral
// from the middle of a full 64 x 64 lot whose only free tile lies 20 tiles away, so that some 1,600
// occupied tiles are passed over before the one placement test that succeeds. The goal: at most
// 1 ms a search on one core.
#include <benchmark/benchmark.h>

#include "game/simulator/objects/FindGoodLocationParams.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"
#include "tools/objdb/InstalledObjectCatalogue.h"
#include "tools/objdb/ObjectDatabaseWriter.h"

namespace {

constexpr int kLotSize = 64;
constexpr int kStart = 32;
constexpr int kFreeX = kStart + 20;
constexpr int32_t kCrateGUID = 0x1101;
// The root the tile map names on every occupied tile (no live object answers it).
constexpr short kOccupant = 900;

class GoodLocationBenchLink : public ObjectSimLink {
 public:
  bool HasSimulator() override { return true; }
  ObjectModule* GetObjectModule() override { return objects; }
  static inline ObjectModule* objects = nullptr;
};

void BM_SpiralSearchOfAFullLot(benchmark::State& state) {
  ObjectDatabaseWriter db;
  db.Namespace("global");
  db.Namespace("template_person");
  db.Namespace("pvn7_baby");
  db.Namespace("crate").AddObject(1, kCrateGUID);
  InstalledObjectCatalogue catalogue(db);
  ObjSelector* selector = catalogue.Selector(kCrateGUID);
  if (selector == nullptr) {
    state.SkipWithError("the catalogue did not load");
    return;
  }
  const ObjectWorldHooks previousWorld = cXObject::sWorldHooks;
  const ObjectOperandHooks previousHooks = cXObject::sOperandHooks;
  cXObject::sWorldHooks.worldSizeX = kLotSize;
  cXObject::sWorldHooks.worldSizeY = kLotSize;
  cXObject::sOperandHooks.findObject = [](short id) {
    return GoodLocationBenchLink::objects->GetObjectFromID(id);
  };
  GoodLocationBenchLink link;
  ObjectSimLink* previousLink = SetObjectSimLink(&link);
  {
    ObjectModule objects;
    GoodLocationBenchLink::objects = &objects;
    objects.Init();
    for (int y = 0; y < kLotSize; ++y) {
      for (int x = 0; x < kLotSize; ++x) {
        if (x != kFreeX || y != kStart) objects.SetTileObjectID(CTilePt(x, y, 1), kOccupant);
      }
    }
    auto* crate = new cXObject(selector);
    objects.AddObject(crate, 0, true);
    crate->Initialize();
    crate->SetData(8, 0);
    crate->SetData(42, 0x3);
    crate->SetData(4, 0x1);
    FindGoodLocationParams params;
    params.SetStartLocation(FTilePt(kStart, kStart), 1);
    FTilePt found(0, 0);
    bool ok = true;
    for (auto _ : state) {
      ok = crate->FindGoodLocation(params, &found) && ok;
      benchmark::DoNotOptimize(found);
    }
    if (!ok || found.x.Integer() != kFreeX || found.y.Integer() != kStart)
      state.SkipWithError("the search did not find the free tile");
    objects.RemoveObject(crate);
    crate->DestroyObject();
    GoodLocationBenchLink::objects = nullptr;
  }
  SetObjectSimLink(previousLink);
  cXObject::sWorldHooks = previousWorld;
  cXObject::sOperandHooks = previousHooks;
}
// Timed by CPU time: the cost on the one core, whatever else the machine runs.
BENCHMARK(BM_SpiralSearchOfAFullLot)->Unit(benchmark::kMicrosecond);

}  // namespace
