// One simulator tick of a lot with 8 persons and 60 objects, headless, on one core: the persons
// wait in their idle trees and run queued actions on the objects (each action sets a commodity
// increment, animates idly for ten ticks and marks the object), their motives decay every 60 ticks,
// the cool moodlet follows whether they are busy; the objects step an idle main tree each tick. Reported as
// microseconds of one core per tick; the goal is at most 100 on average. The autonomy case has the
// persons choose their own actions among the objects of two lots instead. The influence case
// stands the lot in a fixed world whose lamps radiate passive influences to the persons and to
// each other, every sixth lamp reacting to them, so that the tick's passive-influence check runs.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/EQueltTreeSetMan.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERBinary.h"
#include "engine/resource/ERQueltTreeSet.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/files/SimUtils.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/CommodityTuning.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/PassiveInfluenceSystem.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "platform/libc/libc.h"
#include "tools/objdb/InstalledObjectCatalogue.h"
#include "tools/objdb/ObjectDatabaseWriter.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"

namespace {

constexpr int kTuks = 8;
constexpr int kObjects = 60;
constexpr int kTicks = 1000;
constexpr int32_t kTukGUID = 0x3001, kLampGUID = 0x2001;
constexpr uint16_t kIdleTree = 4096, kUseTree = 4098, kLampMain = 4100;
constexpr uint32_t kMotives[] = {0x01000000, 0x01000001, 0x01000002, 0x01000003};

std::array<uint8_t, 16> Ops(std::initializer_list<std::pair<int, uint8_t>> bytes) {
  std::array<uint8_t, 16> ops{};
  for (const auto& [at, value] : bytes) ops[at] = value;
  return ops;
}

// An object whose idle primitive (code 0) waits one tick, then goes on.
class IdleLamp : public cXObject {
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
  // A reacting lamp takes every influence offered to it (entry point 13).
  bool RunTree(ObjEntryPoint entryPoint, short stackObject, short* params) override {
    if (entryPoint == 13) return true;
    return cXObject::RunTree(entryPoint, stackObject, params);
  }
};

// Adult tuning of the motives: each wanted more the lower it is, with its own weight.
std::vector<uint8_t> MotiveTuningImage() {
  QuickdataImageBuilder b;
  std::vector<QdRow> rows;
  int n = 0;
  for (uint32_t kind : kMotives) {
    ByteWriter blob;
    blob.U32(4);
    for (float v : {-100.0f, 0.0f, 100.0f, 1.0f}) blob.F32(v);
    const uint32_t id = b.AddBlob(blob.take());
    rows.push_back({"motive " + std::to_string(n),
                    ByteWriter()
                        .U32(kind)
                        .U8(4)
                        .U8(0)
                        .U16(static_cast<uint16_t>(2 + n))
                        .F32(static_cast<float>(6 + 3 * n))
                        .F32(0.0f)
                        .F32(0.0f)
                        .U32(0)
                        .U32(0)
                        .take(),
                    {{20u, QdTarget::Blob(id, 4)}}});
    ++n;
  }
  b.AddTable("CommodityTuningData", 28, rows);
  return b.Build();
}

// A build file with the person and the object definitions and their trees. With autonomy the
// object's entry advertises the motives.
const ObjectDatabaseWriter& DescribeSimTickObjects(ObjectDatabaseWriter& db, bool autonomy) {
  db.Namespace("global");
  db.Namespace("template_person");
  db.Namespace("pvn7_baby");
  // The person's main tree: idle for input on parameter 0 (interrupting allowed), then 3 more
  // ticks of waiting. With autonomy it is the game's idle loop: after the wait the person finds
  // its best action (primitive 3) and runs it (primitive 30); finding none it waits again.
  ObjDbTree idle;
  idle.params = 1;
  const ObjDbNode wait{.code = 17, .trueTarget = 1, .falseTarget = 1, .operands = Ops({{3, 1}})};
  const auto rewind = [](uint8_t next) {
    return ObjDbNode{.code = 2, .trueTarget = next, .falseTarget = next,
                     .operands = Ops({{3, 3}, {5, 5}, {6, cXObject::kOwnerParam},
                                      {7, cXObject::kOwnerLiteral}})};
  };
  if (autonomy) {
    idle.nodes = {wait,
                  {.code = 3, .trueTarget = 2, .falseTarget = 3},
                  {.code = 30, .trueTarget = 3, .falseTarget = 3},
                  rewind(0)};
  } else {
    idle.nodes = {wait, rewind(0)};
  }
  std::vector<int16_t> tukActions(kNumEntryPoints, 0);
  tukActions[kEntryMain] = static_cast<int16_t>(kIdleTree);
  db.Namespace("tuk")
      .AddObject(1, kTukGUID, ObjDbDefinitionRecord({{18, 2}}))
      .AddFunctions(1, tukActions)
      .AddTree(kIdleTree, "idle", idle);
  // The action: a hunger increment of 600 an hour towards 80, ten ticks of idle animation
  // (behaviour 1, literal count), then the object's attribute 0 counts the use.
  ObjDbTree use;
  use.params = 4;
  use.nodes = {
      {.code = 29, .trueTarget = 1, .falseTarget = 1,
       .operands = Ops({{0, cXObject::kOwnerLiteral}, {1, cXObject::kOwnerLiteral},
                        {4, 600 >> 8}, {5, 600 & 0xFF}, {7, 80}, {8, 0x01}, {11, 0x01}})},
      {.code = 64, .trueTarget = 2, .falseTarget = 2,
       .operands = Ops({{5, 0x10}, {6, 1}, {7, 10}})},
      {.code = 2, .trueTarget = 254, .falseTarget = 254,
       .operands = Ops({{3, 1}, {5, 3}, {6, cXObject::kOwnerStackObjAttribute},
                        {7, cXObject::kOwnerLiteral}})}};
  // The object's main tree: it idles for ever, one step a tick.
  ObjDbTree lampMain;
  lampMain.nodes = {ObjDbNode{.code = 0, .trueTarget = 0, .falseTarget = 0}};
  std::vector<int16_t> lampActions(kNumEntryPoints, 0);
  lampActions[kEntryMain] = static_cast<int16_t>(kLampMain);
  ObjDbTreeTableEntry entry;
  entry.index = 0;
  entry.actionTree = static_cast<int16_t>(kUseTree);
  if (autonomy) {
    for (uint32_t kind : kMotives) entry.ads.push_back({0, 0, 30, static_cast<int32_t>(kind)});
  }
  db.Namespace("lamp")
      .AddObject(1, kLampGUID, ObjDbDefinitionRecord({{18, 1}, {14, 1}}))
      .AddFunctions(1, lampActions)
      .AddTreeTable(1, 0, {entry})
      .AddTree(kUseTree, "use", use)
      .AddTree(kLampMain, "main", lampMain);
  return db;
}

// The catalogue over that build file; with autonomy the motives have tuning too.
class SimTickCatalogue {
 public:
  explicit SimTickCatalogue(bool autonomy = false)
      : m_catalogue(DescribeSimTickObjects(m_db, autonomy)) {
    if (autonomy) {
      m_tuningImage = MotiveTuningImage();
      m_tuning.Load(m_files.Open(m_tuningImage), 0, static_cast<unsigned int>(m_tuningImage.size()));
      Simulation::CommodityTuning::Initialize(&m_tuning);
    }
  }
  ~SimTickCatalogue() { Simulation::CommodityTuning::Clear(); }
  ObjSelector* Selector(int32_t guid) const { return m_catalogue.Selector(guid); }

 private:
  ObjectDatabaseWriter m_db;
  InstalledObjectCatalogue m_catalogue;
  DataResourceTestFiles m_files;
  std::vector<uint8_t> m_tuningImage;
  ERQuickdata m_tuning;
};

// Without autonomy the bench queues actions on random objects; with it the persons' idle trees
// choose their own actions (need, pooling of the two lots' objects, the draw) and run them, and
// the tick runs the change-of-action check.
void RunSimulatorTick(benchmark::State& state, bool autonomy, bool influences = false) {
  SimTickCatalogue catalogue(autonomy);
  if (catalogue.Selector(kTukGUID) == nullptr || catalogue.Selector(kLampGUID) == nullptr) {
    state.SkipWithError("the catalogue did not load");
    return;
  }
  const ObjectWorldHooks previousWorld = cXObject::sWorldHooks;
  cXObject::sWorldHooks.worldSizeX = 64;
  cXObject::sWorldHooks.worldSizeY = 64;
  {
    SimulatorTestWorld world;
    world.simulator.ReleasePause();
    clib::srand(54);
    SetSRandSeed(54);
    std::vector<std::unique_ptr<Neighbor>> records;
    std::vector<cXPerson*> tuks;
    std::vector<cXObject*> lamps;
    // Two lots of half the objects each: the persons stand on the first, their home is the second.
    // The street is a lot the persons entered, so autonomy pools it as their current lot.
    AbstractLot street(1), home(2);
    if (autonomy) {
      world.simulator.SetGlobal(39, 1);
      LotsLayout::GetInstance()->AddLogicalLot(&street, 0, 0, 0, 0);
    }
    if (influences) cFixedWorld::CreateTheWorld();
    PassiveInfluenceSystem* system = world.simulator.GetPassiveInfluenceSystem();
    for (int i = 0; i < kObjects; ++i) {
      auto* lamp = new IdleLamp(catalogue.Selector(kLampGUID));
      lamp->SetObjectID(static_cast<short>(100 + i));
      lamp->Initialize();
      world.objects.AddObject(lamp);
      lamp->Reset(false);
      if (influences) {
        // A hexagon of kind 35 to the reacting lamps and a cone of a moodlet to the persons.
        lamp->SetData(1, static_cast<short>((i % 4) * 2));
        if (i % 6 == 0) lamp->SetData(59, 35);
        system->AddObjectToMap(lamp, 35, 3, 6, 0x04, 0, 0, InfluenceMoodlet{}, 0,
                               PassiveInfluencePerson::kNoLimitation);
        system->AddObjectToMap(lamp, 0, 1, 5, 0x00, 0, 0, InfluenceMoodlet{12, 1}, 0,
                               PassiveInfluencePerson::kNoLimitation);
      }
      lamp->SetLocation(FTilePt(2 + (i % 10) * 6, 2 + (i / 10) * 6), 1);
      lamps.push_back(lamp);
      (i < kObjects / 2 ? street : home).AddObject(lamp);
    }
    for (int i = 0; i < kTuks; ++i) {
      records.push_back(std::make_unique<Neighbor>(Neighbor::kAdult));
      auto* commodities = records.back()->GetCommodityManager();
      for (uint32_t kind : kMotives) {
        const auto k = static_cast<Simulation::CommodityKind>(kind);
        if (!commodities->HasCommodity(k)) commodities->AddCommodity(k);
        commodities->SetCommodity(k, 20.0f);
      }
      auto* tuk = new cXPerson(catalogue.Selector(kTukGUID));
      tuk->SetObjectID(static_cast<short>(1 + i));
      tuk->Initialize();
      tuk->SetNeighbor(records.back().get());
      records.back()->SetPerson(tuk);
      tuk->SetLocation(FTilePt(5 + i * 6, 5), 1);
      world.objects.AddObject(tuk);
      tuk->Reset(false);
      if (autonomy) {
        tuk->SetPersonData(17, 1);
        tuk->SetCurrentLot(&street);
        tuk->SetHomeLot(&home);
      }
      tuks.push_back(tuk);
    }
    int tick = 0;
    for (auto _ : state) {
      for (int t = 0; t < kTicks; ++t, ++tick) {
        if (autonomy) {
          world.simulator.SimulateOneTick();
          continue;
        }
        cXPerson* tuk = tuks[tick % kTuks];
        if (tuk->GetActionQueue().Count() < 3) {
          cXObject* lamp = lamps[clib::rand() % kObjects];
          Interaction a(tuk, lamp, 0, 10 + clib::rand() % 40);
          a.SetIconObject(lamp);
          tuk->AddAction(&a, false);
        }
        world.simulator.SimulateOneTick();
      }
    }
    int uses = 0;
    for (cXObject* lamp : lamps) uses += lamp->GetAttr(0);
    for (cXPerson* tuk : tuks)
      if (tuk->GetTreeError() != 0) state.SkipWithError("a person's tree raised an error");
    if (uses == 0) state.SkipWithError("no action ran");
    state.counters["actions_run"] = uses;
    for (cXPerson* tuk : tuks) {
      world.objects.RemoveObject(tuk);
      tuk->DestroyObject();
    }
    if (influences) {
      if (system->GetTargetCount() != kObjects / 6)
        state.SkipWithError("the reacting lamps did not all stay targets");
      state.counters["influence_targets"] = static_cast<double>(system->GetTargetCount());
    }
    for (cXObject* lamp : lamps) {
      world.objects.RemoveObject(lamp);
      lamp->DestroyObject();
    }
    if (influences) cFixedWorld::DestroyTheWorld();
    if (autonomy) LotsLayout::GetInstance()->ClearLots();
  }
  cXObject::sWorldHooks = previousWorld;
  // 1,000 ticks an iteration: the milliseconds per iteration are the microseconds per tick.
  state.counters["ticks_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kTicks, benchmark::Counter::kIsRate);
}
void BM_SimulatorTick(benchmark::State& state) { RunSimulatorTick(state, false); }
void BM_SimulatorTickAutonomy(benchmark::State& state) { RunSimulatorTick(state, true); }
void BM_SimulatorTickInfluences(benchmark::State& state) { RunSimulatorTick(state, false, true); }
// Timed by CPU time: the cost on the one core, whatever else the machine runs.
BENCHMARK(BM_SimulatorTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimulatorTickAutonomy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimulatorTickInfluences)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
