// The behaviour machine's speed: 1,000 objects each stepping a 20-node tree (arithmetic, attribute
// reads and writes, a call and its return, a yield) once per tick for 1,000 ticks. Trees are
// written with the object database writer and loaded through the object catalogue as the game
// loads them. Reported as nodes per second on one core; the goal is over 20 million, so that a
// full lot's objects cost well under a millisecond per tick.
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
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/OperandTestSupport.h"
#include "game/simulator/objects/cXObject.h"
#include "tools/objdb/InstalledObjectCatalogue.h"
#include "tools/objdb/ObjectDatabaseWriter.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kTicks = 1000;
constexpr int32_t kLampGUID = 0x1001;

enum BenchOwner : int8_t { kAttr = 0, kLiteral = 7, kTemp = 8, kParam = 9, kLocal = 25 };
enum BenchOp : int { kGreater = 0, kAdd = 3, kSub = 4, kAssign = 5, kMul = 6, kDiv = 7 };
enum BenchOp2 : int { kIncLess = 11, kMod = 12, kAnd = 13, kOr = 18 };

ObjDbNode Expr(uint8_t t, uint8_t f, int8_t leftOwner, int16_t leftData, int op, int8_t rightOwner,
               int16_t rightData) {
  return {.code = 2,
          .trueTarget = t,
          .falseTarget = f,
          .operands = ExpressionOperands(leftOwner, leftData, op, rightOwner, rightData)};
}

// main (4096): 17 nodes, then the yield; it calls "step" (4097, 2 nodes) with temp 0 as its
// argument. One tick runs the resumed yield, 16 expressions, the call and the two nodes of the
// called tree: 20 nodes.
void AddTrees(ObjDbNamespace& ns) {
  ObjDbTree main;
  main.locals = 2;
  ObjDbNode call;
  call.code = 4097;
  call.trueTarget = 10;
  call.falseTarget = 10;
  call.operands[8] = kTemp;  // the argument word 0 names temp 0
  call.operands[12] = 0x04;  // flags: arguments are operands
  main.nodes = {
      Expr(1, 1, kTemp, 0, kAdd, kLiteral, 1),                  // 0: temp 0 += 1
      Expr(2, 2, kAttr, 0, kAssign, kTemp, 0),                  // 1: attr 0 := temp 0
      Expr(3, 3, kAttr, 1, kAdd, kAttr, 0),                     // 2: attr 1 += attr 0
      Expr(4, 4, kLocal, 0, kAssign, kAttr, 1),                 // 3: local 0 := attr 1
      Expr(5, 5, kLocal, 0, kMul, kLiteral, 3),                 // 4: local 0 *= 3
      Expr(6, 6, kLocal, 0, kDiv, kLiteral, 2),                 // 5: local 0 /= 2
      Expr(7, 7, kTemp, 1, kAssign, kLocal, 0),                 // 6: temp 1 := local 0
      Expr(8, 8, kTemp, 1, kAnd, kLiteral, 0x7FFF),             // 7: temp 1 &= 0x7FFF
      Expr(9, 9, kAttr, 2, kSub, kTemp, 1),                     // 8: attr 2 -= temp 1
      call,                                                     // 9: step(temp 0)
      Expr(11, 11, kAttr, 3, kOr, kLiteral, 4),                 // 10: attr 3 |= 4
      Expr(12, 12, kTemp, 2, kAssign, kAttr, 3),                // 11: temp 2 := attr 3
      Expr(13, 13, kTemp, 2, kMod, kLiteral, 7),                // 12: temp 2 %= 7
      Expr(14, 14, kAttr, 4, kAssign, kTemp, 2),                // 13: attr 4 := temp 2
      Expr(15, 15, kLocal, 1, kIncLess, kLiteral, 100),         // 14: ++local 1 < 100
      Expr(16, 16, kAttr, 0, kGreater, kLiteral, 0),            // 15: attr 0 > 0
      ObjDbNode{.code = 0, .trueTarget = 0, .falseTarget = 0},  // 16: wait for the next tick
  };
  ObjDbTree step;
  step.params = 1;
  step.nodes = {
      Expr(1, 1, kTemp, 4, kAdd, kParam, 0),        // temp 4 += param 0
      Expr(254, 254, kAttr, 5, kAssign, kTemp, 4),  // attr 5 := temp 4, return true
  };
  ns.AddTree(4096, "main", main).AddTree(4097, "step", step);
}

// A build file with the two trees.
void DescribeLamps(ObjectDatabaseWriter& db) {
  db.Namespace("global");
  db.Namespace("template_person");
  db.Namespace("pvn7_baby");
  AddTrees(db.Namespace("lamp").AddObject(1, kLampGUID).AddFunctions(1, {0, 4096}));
}

void BM_ObjectsStepTheirTrees(benchmark::State& state) {
  ObjectDatabaseWriter db;
  DescribeLamps(db);
  InstalledObjectCatalogue catalogue(db);
  std::vector<std::unique_ptr<WaitingTestObject>> objects;
  if (catalogue.Selector(kLampGUID) == nullptr) {
    state.SkipWithError("the catalogue did not load");
    return;
  }
  for (int i = 0; i < kObjects; ++i) {
    auto object = std::make_unique<WaitingTestObject>(catalogue.Selector(kLampGUID));
    object->SetObjectID(static_cast<short>(i + 1));
    object->Reset(object->GetBehavior(), object->GetMainTreeID());  // the stack on the main tree
    objects.push_back(std::move(object));
  }
  long nodes = 0;
  int tick = 0;
  for (auto _ : state) {
    for (int t = 0; t < kTicks; ++t, ++tick) {
      for (auto& object : objects) {
        object->Simulate(tick);
        nodes += object->GetIterations();
      }
    }
  }
  if (nodes == 0) state.SkipWithError("the objects ran no nodes");
  for (auto& object : objects) {
    if (object->GetTreeError() != 0) state.SkipWithError("a tree raised an error");
    object->GetStack().Reset();
  }
  objects.clear();  // before the catalogue, which counts them
  state.counters["nodes_per_second"] =
      benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
  state.counters["nodes_per_tick_per_object"] =
      static_cast<double>(nodes) / (static_cast<double>(state.iterations()) * kTicks * kObjects);
}
// Timed by CPU time: the rate is the work of the one core, whatever else the machine runs.
BENCHMARK(BM_ObjectsStepTheirTrees)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
