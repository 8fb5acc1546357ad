#include "tools/sampledata/SampleHousehold.h"

#include <array>
#include <cstdio>
#include <string>

#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjFnTable.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/cXObject.h"
#include "tools/objdb/ObjectDatabaseWriter.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"

namespace {

// Node codes of the primitives the trees use.
constexpr uint16_t kHouseholdIdleCode = 0;        // wait while a parameter counts down
constexpr uint16_t kHouseholdExpressionCode = 2;  // left op right
constexpr uint16_t kHouseholdFindBestCode = 3;    // the person's find-best-action
constexpr uint16_t kHouseholdIdleInputCode = 17;  // the person's wait that looks at its queue
constexpr uint16_t kHouseholdRunFoundCode = 30;   // runs the action found
constexpr uint16_t kHouseholdGotoSlotCode = 45;   // the person's go-to-routing-slot
constexpr uint8_t kHouseholdAssign = 5, kHouseholdAdd = 3;
// Branch targets that return from the tree.
constexpr uint8_t kHouseholdReturnTrue = 254, kHouseholdReturnFalse = 255;

constexpr int16_t kHouseholdTreeTableID = 1;
constexpr int16_t kHouseholdSlotListID = 1;
constexpr int16_t kHouseholdDefinitionID = 1;

void HouseholdWord(std::array<uint8_t, 16>& ops, int offset, int16_t value) {
  ops[size_t(offset)] = uint8_t(uint16_t(value) >> 8);
  ops[size_t(offset) + 1] = uint8_t(value);
}

ObjDbNode HouseholdExpression(uint8_t next, int8_t leftOwner, int16_t leftData, uint8_t op,
                              int8_t rightOwner, int16_t rightData) {
  std::array<uint8_t, 16> ops{};
  HouseholdWord(ops, 0, leftData);
  HouseholdWord(ops, 2, rightData);
  ops[5] = op;
  ops[6] = uint8_t(leftOwner);
  ops[7] = uint8_t(rightOwner);
  return {.code = kHouseholdExpressionCode, .trueTarget = next, .falseTarget = next,
          .operands = ops};
}

// Walk to the object's routing slot 0; wait there; raise the motive; done. A walk that fails ends
// the interaction with false.
ObjDbTree HouseholdActionTree(const SampleHousehold::Entry& entry) {
  ObjDbTree tree;
  tree.params = 4;
  std::array<uint8_t, 16> slot{};
  HouseholdWord(slot, 0, 0);  // slot number 0
  HouseholdWord(slot, 2, 1);  // given as a literal
  std::array<uint8_t, 16> wait{};
  HouseholdWord(wait, 0, 0);  // parameter 0 counts down
  const uint8_t end = kHouseholdReturnTrue;
  tree.nodes = {
      {.code = kHouseholdGotoSlotCode, .trueTarget = 1,
       .falseTarget = kHouseholdReturnFalse, .operands = slot},
      HouseholdExpression(2, cXObject::kOwnerParam, 0, kHouseholdAssign, cXObject::kOwnerLiteral,
                          entry.waitTicks),
      {.code = kHouseholdIdleCode, .trueTarget = uint8_t(entry.motive != 0 ? 3 : end),
       .falseTarget = uint8_t(entry.motive != 0 ? 3 : end), .operands = wait},
  };
  if (entry.motive != 0) {
    tree.nodes.push_back(HouseholdExpression(
        end, cXObject::kOwnerMyMotive, int16_t(entry.motive - SampleHousehold::kBladder),
        kHouseholdAdd, cXObject::kOwnerLiteral, entry.amount));
  }
  return tree;
}

// The Tuk's main tree: after each wait it finds its best action and runs it.
ObjDbTree HouseholdIdleTree() {
  ObjDbTree tree;
  tree.params = 1;
  std::array<uint8_t, 16> wait{};
  wait[3] = 1;  // parameter 0 counts down; interrupting allowed
  tree.nodes = {{.code = kHouseholdIdleInputCode, .trueTarget = 1, .falseTarget = 1,
                 .operands = wait},
                {.code = kHouseholdFindBestCode, .trueTarget = 2, .falseTarget = 3},
                {.code = kHouseholdRunFoundCode, .trueTarget = 3, .falseTarget = 3},
                HouseholdExpression(0, cXObject::kOwnerParam, 0, kHouseholdAssign,
                                    cXObject::kOwnerLiteral, SampleHousehold::kTukIdleWait)};
  return tree;
}

// One routing slot in front of the object, a tile away, facing it.
std::vector<uint8_t> HouseholdRoutingSlot() {
  ObjDbSlot slot;
  slot.kind = SlotDescriptor::kRoutingSlot;
  slot.multipliers[0] = 1;
  slot.facing = -2;
  return slot.Bytes();
}

// Adult tuning of a motive: its weight, the hours it takes to fall from 100 to -100, and a desire
// curve that wants the motive the more, the lower it is.
struct HouseholdTuning {
  uint32_t motive;
  uint16_t weight;
  float decayHours;
};
constexpr HouseholdTuning kHouseholdTuning[] = {
    {SampleHousehold::kBladder, 6, 10.0f}, {SampleHousehold::kHunger, 5, 16.0f},
    {SampleHousehold::kEnergy, 4, 20.0f},  {SampleHousehold::kHygiene, 3, 24.0f},
    {SampleHousehold::kFun, 2, 14.0f},     {SampleHousehold::kSocial, 1, 30.0f},
};
constexpr uint8_t kHouseholdAdultKind = 4;
constexpr uint32_t kHouseholdTuningRowSize = 28;

void WriteHouseholdTuning(ObjectDatabaseWriter& db) {
  std::vector<QdRow> rows;
  for (const HouseholdTuning& t : kHouseholdTuning) {
    ByteWriter curve;
    const float desire[] = {-100.0f, 0.0f, 100.0f, 1.0f};
    curve.U32(4);
    for (float v : desire) curve.F32(v);
    const uint32_t blob = db.AddObjectsBlob(curve.take());
    char name[16];
    std::snprintf(name, sizeof name, "adult %08X", unsigned(t.motive));
    rows.push_back({name,
                    ByteWriter()
                        .U32(t.motive)
                        .U8(kHouseholdAdultKind)
                        .U8(0)
                        .U16(t.weight)
                        .F32(t.decayHours)
                        .F32(0.0f)
                        .F32(0.0f)
                        .U32(0)
                        .U32(0)
                        .take(),
                    {{20u, QdTarget::Blob(blob, 4)}}});
  }
  db.AddObjectsTableRows("CommodityTuningData", kHouseholdTuningRowSize, rows);
}

}  // namespace

const std::vector<SampleHousehold::Furniture>& SampleHousehold::Catalogue() {
  static const std::vector<Furniture> furniture = {
      {"bed", kBedGuid, {{0, 4096, kEnergy, 80, 60}}},
      {"fridge", kFridgeGuid, {{0, 4096, kHunger, 60, 30}}},
      {"counter", kCounterGuid, {{0, 4096, kHunger, 20, 10}}},
      {"toilet", kToiletGuid, {{0, 4096, kBladder, 100, 20}}},
      {"shower", kShowerGuid, {{0, 4096, kHygiene, 80, 30}}},
      {"sofa", kSofaGuid, {{0, 4096, kFun, 40, 30}, {1, 4097, kEnergy, 15, 40}}},
      {"door", kDoorGuid, {{0, 4096, 0, 0, 1}}},
  };
  return furniture;
}

void SampleHousehold::WriteCatalogue(ObjectDatabaseWriter& db) {
  namespace F = ObjDefFields;
  db.Namespace("global");
  std::vector<int16_t> tukActions(kNumEntryPoints, 0);
  tukActions[kEntryMain] = int16_t(kTukIdleTree);
  db.Namespace("template_person")
      .AddObject(kHouseholdDefinitionID, kTukGuid,
                 ObjDbDefinitionRecord({{F::kObjectType, F::kPersonType}}))
      .AddFunctions(kHouseholdDefinitionID, tukActions)
      .AddTree(kTukIdleTree, "idle", HouseholdIdleTree());
  db.Namespace("pvn7_baby");
  for (const Furniture& f : Catalogue()) {
    ObjDbNamespace& ns = db.Namespace(f.name);
    const bool isDoor = f.guid == kDoorGuid;
    // A door is a portal two levels high.
    ns.AddObject(kHouseholdDefinitionID, f.guid,
                 ObjDbDefinitionRecord({{F::kObjectType, 1},
                                        {F::kTreeTableID, kHouseholdTreeTableID},
                                        {F::kSlotListID, kHouseholdSlotListID},
                                        {F::kHeight, int16_t(isDoor ? 2 : 0)}}));
    std::vector<ObjDbTreeTableEntry> entries;
    for (const Entry& e : f.entries) {
      ObjDbTreeTableEntry entry;
      entry.index = e.index;
      entry.actionTree = int16_t(e.actionTree);
      entry.orderIndex = e.index;
      if (e.motive != 0) entry.ads.push_back({0, 0, e.amount, int32_t(e.motive)});
      entries.push_back(entry);
      ns.AddTree(e.actionTree, std::string(f.name) + " " + std::to_string(e.index),
                 HouseholdActionTree(e));
    }
    ns.AddTreeTable(kHouseholdTreeTableID, 0, entries)
        .AddSlotList(kHouseholdSlotListID, {HouseholdRoutingSlot()});
  }
  WriteHouseholdTuning(db);
}
