// The live objects' cost per simulation tick: 60 objects on a 64 x 64 lot, each stepping an idle
// main tree once per tick and testing one placement beside it, and one object killed through the
// kill queue (flushed after the tick, as the simulator's PostTuk does) and replaced by a new one
// placed where it stood. Reported as microseconds of one core per tick; the goal is at most 25
// (a quarter of the whole tick's 100).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/EQueltTreeSetMan.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERBinary.h"
#include "engine/resource/ERQueltTreeSet.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"
#include "tools/objdb/InstalledObjectCatalogue.h"
#include "tools/objdb/ObjectDatabaseWriter.h"

namespace {

constexpr int kObjects = 60;
constexpr int kWorldSize = 64;
constexpr int kTicks = 1000;
constexpr int32_t kTableGUID = 0x1001;
constexpr short kMainTree = 4096;

// An object whose idle primitive waits one tick (the idle node yields, then goes on).
class IdleObject : public cXObject {
 public:
  using cXObject::cXObject;
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    if (code != 0) return cXObject::TryElement(frame, code, operands);
    if (frame->GetPrimState() != 0) {
      frame->SetPrimState(0);
      return kTreeTrue;
    }
    frame->SetPrimState(1);
    return kTreeYield;
  }
};

// A build file with one table definition whose main tree idles for ever.
void DescribeTables(ObjectDatabaseWriter& db) {
  db.Namespace("global");
  db.Namespace("template_person");
  db.Namespace("pvn7_baby");
  ObjDbTree main;
  main.nodes = {ObjDbNode{.code = 0, .trueTarget = 0, .falseTarget = 0}};
  db.Namespace("table")
      .AddObject(1, kTableGUID)
      .AddFunctions(1, {0, kMainTree})
      .AddTree(kMainTree, "main", main);
}

// The manager reached through the object link and the operand hooks, as the simulator installs
// them; the objects it hands over for deletion are kept for the benchmark to destroy.
class ObjectsBenchLink : public ObjectSimLink {
 public:
  bool HasSimulator() override { return true; }
  ObjectModule* GetObjectModule() override { return objects; }
  static inline ObjectModule* objects = nullptr;
  static inline std::vector<cXObject*> removed;
};

IdleObject* NewTable(ObjectModule& objects, ObjSelector* selector, const FTilePt& at) {
  auto* o = new IdleObject(selector);
  objects.AddObject(o, 0, true);
  o->Initialize();
  o->Reset(true);
  o->SetData(8, 0);
  o->SetData(42, 0x3);
  o->SetData(4, 0x1);
  o->Place(at, 1, nullptr, -1);
  return o;
}

FTilePt TableTile(int i) {
  return FTilePt(FInt((2 + (i % 10) * 6) * 16 + 8), FInt((2 + (i / 10) * 6) * 16 + 8));
}

void BM_LiveObjectsTick(benchmark::State& state) {
  ObjectDatabaseWriter db;
  DescribeTables(db);
  InstalledObjectCatalogue catalogue(db);
  ObjSelector* selector = catalogue.Selector(kTableGUID);
  if (selector == nullptr) {
    state.SkipWithError("the catalogue did not load");
    return;
  }
  const ObjectWorldHooks previousWorld = cXObject::sWorldHooks;
  const ObjectOperandHooks previousHooks = cXObject::sOperandHooks;
  cXObject::sWorldHooks.worldSizeX = kWorldSize;
  cXObject::sWorldHooks.worldSizeY = kWorldSize;
  cXObject::sWorldHooks.removeDeletedObject = [](cXObject* o) {
    ObjectsBenchLink::removed.push_back(o);
    return true;
  };
  cXObject::sOperandHooks.findObject = [](short id) {
    return ObjectsBenchLink::objects->GetObjectFromID(id);
  };
  ObjectsBenchLink link;
  ObjectSimLink* previousLink = SetObjectSimLink(&link);
  {
    ObjectModule objects;
    ObjectsBenchLink::objects = &objects;
    objects.Init();
    std::vector<IdleObject*> tables;
    for (int i = 0; i < kObjects; ++i) tables.push_back(NewTable(objects, selector, TableTile(i)));
    int tick = 0;
    int placed = 0;
    for (auto _ : state) {
      for (int t = 0; t < kTicks; ++t, ++tick) {
        const std::vector<cXObject*> list = objects.GetOutOfWorldList();
        for (cXObject* o : list) o->Simulate(tick);
        for (IdleObject* o : tables) {
          FTilePt beside = o->GetLocation();
          beside.x = beside.x.Raw() + 32;
          if (o->CanPlace(beside, 1, nullptr, -1)) ++placed;
        }
        const int victim = tick % kObjects;
        objects.AddToKillQueue(tables[victim]->GetID(), true);
        objects.PostTuk(false);
        for (cXObject* o : ObjectsBenchLink::removed) o->DestroyObject();
        ObjectsBenchLink::removed.clear();
        tables[victim] = NewTable(objects, selector, TableTile(victim));
      }
    }
    if (placed == 0) state.SkipWithError("no placement test passed");
    for (IdleObject* o : tables) {
      if (o->GetTreeError() != 0) state.SkipWithError("a tree raised an error");
      objects.KillObject(o->GetID());
    }
    for (cXObject* o : ObjectsBenchLink::removed) o->DestroyObject();
    ObjectsBenchLink::removed.clear();
    ObjectsBenchLink::objects = nullptr;
  }
  SetObjectSimLink(previousLink);
  cXObject::sWorldHooks = previousWorld;
  cXObject::sOperandHooks = previousHooks;
  // 1,000 ticks an iteration: the milliseconds per iteration are the microseconds per tick.
  state.counters["ticks_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kTicks, benchmark::Counter::kIsRate);
}
// Timed by CPU time: the cost on the one core, whatever else the machine runs.
BENCHMARK(BM_LiveObjectsTick)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
