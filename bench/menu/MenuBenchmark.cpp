// The menu tester's speed as autonomy uses it: one person tests every interaction of 60 objects,
// each with a tree table of 10 entries whose check trees run 10 nodes (autonomous, prefix and
// check trees on). Trees and tables are written with the object database writer and loaded through
// the object catalogue as the game loads them. The goal: a whole pass in at most 1 ms on one core.
// The same objects, whose entries all advertise one need, pool their interactions for a person's
// autonomy search (PoolInteractions: the score, the menu test, the autonomy modifiers): the same
// goal of 1 ms a pass.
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
#include "game/simulator/objects/OperandTestSupport.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/ObjTestTuk.h"
#include "game/simulator/persons/ObjectLinks.h"
#include "game/simulator/persons/cXPerson.h"
#include "tools/objdb/InstalledObjectCatalogue.h"
#include "tools/objdb/ObjectDatabaseWriter.h"

namespace {

constexpr int kObjects = 60;
constexpr int kEntries = 10;
constexpr int32_t kThingGUID = 0x5001;
constexpr int32_t kPersonGUID = 0x5002;
constexpr uint16_t kCheckTree = 0x1001;
constexpr uint16_t kActionTree = 0x1002;
// The need every entry advertises (fun), and by how much.
constexpr int32_t kPooledNeed = 0x01000004;
constexpr int16_t kPooledAd = 40;

enum MenuBenchOwner : int8_t { kMyData = 3, kLiteral = 7, kTemp = 8, kParam = 9 };

ObjDbNode MenuExpr(uint8_t next, int8_t leftOwner, int16_t leftData, int op, int8_t rightOwner,
                   int16_t rightData) {
  return {.code = 2,
          .trueTarget = next,
          .falseTarget = next,
          .operands = ExpressionOperands(leftOwner, leftData, op, rightOwner, rightData)};
}

// The check tree: ten nodes of arithmetic on the person's temps and data, true at the end.
ObjDbTree CheckTree() {
  ObjDbTree tree;
  tree.params = 4;
  tree.nodes = {
      MenuExpr(1, kTemp, 0, 5, kParam, 0),         // temp 0 := autonomous
      MenuExpr(2, kTemp, 1, 3, kLiteral, 7),       // temp 1 += 7
      MenuExpr(3, kTemp, 2, 5, kTemp, 1),          // temp 2 := temp 1
      MenuExpr(4, kTemp, 2, 6, kLiteral, 3),       // temp 2 *= 3
      MenuExpr(5, kTemp, 2, 12, kLiteral, 11),     // temp 2 %= 11
      MenuExpr(6, kTemp, 3, 5, kTemp, 2),          // temp 3 := temp 2
      MenuExpr(7, kTemp, 3, 4, kLiteral, 1),       // temp 3 -= 1
      MenuExpr(8, kTemp, 4, 5, kMyData, 50),       // temp 4 := the menu state
      MenuExpr(9, kTemp, 1, 13, kLiteral, 0x3FF),  // temp 1 &= 0x3FF
      {.code = 2,
       .trueTarget = 254,
       .falseTarget = 254,
       .operands = ExpressionOperands(kTemp, 5, 1, kLiteral, 100)},  // temp 5 < 100: return true
  };
  return tree;
}

// A build file with the person and the things whose tree table the menu tests.
void DescribeMenuObjects(ObjectDatabaseWriter& db) {
  db.Namespace("global");
  db.Namespace("template_person");
  db.Namespace("pvn7_baby");
  std::vector<ObjDbTreeTableEntry> entries;
  for (int i = 0; i < kEntries; ++i) {
    ObjDbTreeTableEntry entry;
    entry.index = static_cast<int16_t>(i);
    entry.orderIndex = static_cast<int16_t>(i);
    entry.checkTree = kCheckTree;
    entry.actionTree = kActionTree;
    entry.ads = {{.personality = 0, .minimum = 0, .range = kPooledAd, .id = kPooledNeed}};
    entries.push_back(entry);
  }
  ObjDbTree action;
  action.nodes = {MenuExpr(254, kTemp, 0, 5, kLiteral, 0)};
  db.Namespace("things")
      .AddObject(1, kThingGUID, ObjDbDefinitionRecord({{18, 1}, {14, 5}}))
      .AddObject(2, kPersonGUID, ObjDbDefinitionRecord({{18, 2}}))
      .AddTreeTable(5, 0, entries)
      .AddTree(kCheckTree, "check", CheckTree())
      .AddTree(kActionTree, "action", action);
}

class MenuBenchPerson : public cXObject {
 public:
  explicit MenuBenchPerson(ObjSelector* selector) : cXObject(selector) {}
  bool IsPerson() const override { return true; }
  Neighbor* GetNeighbor() override { return &m_record; }
  Neighbor m_record{Neighbor::kAdult};
};

void BM_AutonomyTestsSixtyObjects(benchmark::State& state) {
  ObjectDatabaseWriter db;
  DescribeMenuObjects(db);
  InstalledObjectCatalogue catalogue(db);
  if (catalogue.Selector(kThingGUID) == nullptr || catalogue.Selector(kPersonGUID) == nullptr) {
    state.SkipWithError("the catalogue did not load");
    return;
  }
  auto person = std::make_unique<MenuBenchPerson>(catalogue.Selector(kPersonGUID));
  person->SetObjectID(1);
  person->Initialize();
  std::vector<std::unique_ptr<cXObject>> objects;
  for (int i = 0; i < kObjects; ++i) {
    auto object = std::make_unique<cXObject>(catalogue.Selector(kThingGUID));
    object->SetObjectID(static_cast<short>(i + 2));
    object->Initialize();
    objects.push_back(std::move(object));
  }
  long available = 0;
  long tested = 0;
  for (auto _ : state) {
    for (auto& object : objects) {
      ObjTestTuk tester(person.get(), object.get());
      for (int entry = 0; entry < kEntries; ++entry) {
        Interaction interaction(person.get(), object.get(), entry, 50);
        tester.TestInteraction(&interaction, true, true, true);
        available += interaction.GetAvailable() ? 1 : 0;
        ++tested;
      }
    }
  }
  if (available != tested) state.SkipWithError("an interaction was not available");
  if (person->GetTreeError() != 0) state.SkipWithError("a check tree raised an error");
  for (auto& object : objects) object->DestroyObject(), object.release();
  objects.clear();
  person->DestroyObject();
  person.release();
  state.counters["interactions"] = static_cast<double>(kObjects * kEntries);
}
// Timed by CPU time: the pass of the one core, whatever else the machine runs.
BENCHMARK(BM_AutonomyTestsSixtyObjects)->Unit(benchmark::kMicrosecond);

void BM_PoolInteractionsSixtyObjects(benchmark::State& state) {
  ObjectDatabaseWriter db;
  DescribeMenuObjects(db);
  InstalledObjectCatalogue catalogue(db);
  if (catalogue.Selector(kThingGUID) == nullptr || catalogue.Selector(kPersonGUID) == nullptr) {
    state.SkipWithError("the catalogue did not load");
    return;
  }
  // The persons layer's interaction service, as the simulator installs it.
  ObjectLinks links;
  Neighbor record(Neighbor::kAdult);
  auto* person = new cXPerson(catalogue.Selector(kPersonGUID));
  person->SetObjectID(1);
  person->SetNeighbor(&record);
  person->Initialize();
  std::vector<cXObject*> objects;
  for (int i = 0; i < kObjects; ++i) {
    auto* object = new cXObject(catalogue.Selector(kThingGUID));
    object->SetObjectID(static_cast<short>(i + 2));
    object->Initialize();
    objects.push_back(object);
  }
  long pooled = 0;
  for (auto _ : state) {
    person->GetFBA().GetSorter().Clear();
    for (cXObject* object : objects) pooled += object->PoolInteractions(person, kPooledNeed) ? 1 : 0;
    benchmark::DoNotOptimize(person->GetFBA().GetSorter().Size());
  }
  if (pooled != static_cast<long>(state.iterations()) * kObjects)
    state.SkipWithError("an object pooled nothing");
  if (person->GetTreeError() != 0) state.SkipWithError("a check tree raised an error");
  for (cXObject* object : objects) object->DestroyObject();
  person->DestroyObject();
  state.counters["interactions"] = static_cast<double>(kObjects * kEntries);
}
BENCHMARK(BM_PoolInteractionsSixtyObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
