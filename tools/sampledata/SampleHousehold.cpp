#include "tools/sampledata/SampleHousehold.h"

#include <array>
#include <cstdio>
#include <string>
#include <tuple>

#include "base/memory/MemoryHandle.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/ZEMCheats.h"
#include "game/level/lots/LotsLayout.h"
#include "game/ruq/RuqDescriptionService.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/objects/PersonDescriptionService.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/files/StackString2.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjFnTable.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/AlarmManager.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "platform/libc/libc.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/objdb/InstalledObjectCatalogue.h"
#include "tools/objdb/ObjectDatabaseWriter.h"
#include "tools/quickdata/AppearanceTablesWriter.h"
#include "tools/quickdata/CareersWriter.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/quickdata/SocialTablesWriter.h"
#include "tools/resindex/ByteWriter.h"
#include "tools/sampledata/SampleCatalogue.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/sampledata/SampleAnimations.h"
#include "tools/sampledata/SampleFurniture.h"
#include "tools/sampledata/SampleShell.h"
#include "tools/sampledata/SampleTables.h"
#include "tools/sampledata/SampleWalls.h"
#include "tools/wishdata/TraitDataWriter.h"
#include "tools/wishdata/WishDataWriter.h"
#include "tools/wishdata/WishTextWriter.h"

namespace {

// Node codes of the primitives the trees use.
constexpr uint16_t kHouseholdIdleCode = 0;        // wait while a parameter counts down
constexpr uint16_t kHouseholdExpressionCode = 2;  // left op right
constexpr uint16_t kHouseholdFindBestCode = 3;    // the person's find-best-action
constexpr uint16_t kHouseholdIdleInputCode = 17;  // the person's wait that looks at its queue
constexpr uint16_t kHouseholdRunFoundCode = 30;   // runs the action found
constexpr uint16_t kHouseholdDialogCode = 36;     // the dialog (here a notification)
constexpr uint16_t kHouseholdGotoSlotCode = 45;   // the person's go-to-routing-slot
constexpr uint16_t kHouseholdCareerCode = 75;     // the career control
constexpr uint16_t kHouseholdOpportunityCode = 78;  // the opportunity control
constexpr uint16_t kHouseholdSocialCode = 79;     // the socialization primitive
constexpr uint16_t kHouseholdCustomUiCode = 68;   // opens a screen and waits for its answer
constexpr int16_t kHouseholdPickerUi = 6;         // the custom-UI kind of the person picker
constexpr int16_t kHouseholdShoppingUi = 10;      // the custom-UI kind of the shopping screen
constexpr uint8_t kHouseholdAssign = 5, kHouseholdAdd = 3, kHouseholdMultiply = 6,
                  kHouseholdSetBit = 9;
constexpr uint8_t kHouseholdEqual = 2;
// Branch targets that return from the tree.
constexpr uint8_t kHouseholdReturnTrue = 254, kHouseholdReturnFalse = 255;

constexpr int16_t kHouseholdTreeTableID = 1;
constexpr int16_t kHouseholdSlotListID = 1;
constexpr int16_t kHouseholdDefinitionID = 1;
// The string set of the dialogs' texts.
constexpr int16_t kHouseholdDialogStrings = 301;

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
  return {
      .code = kHouseholdExpressionCode, .trueTarget = next, .falseTarget = next, .operands = ops};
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
      {.code = kHouseholdGotoSlotCode,
       .trueTarget = 1,
       .falseTarget = kHouseholdReturnFalse,
       .operands = slot},
      HouseholdExpression(2, cXObject::kOwnerParam, 0, kHouseholdAssign, cXObject::kOwnerLiteral,
                          entry.waitTicks),
      {.code = kHouseholdIdleCode,
       .trueTarget = uint8_t(entry.motive != 0 ? 3 : end),
       .falseTarget = uint8_t(entry.motive != 0 ? 3 : end),
       .operands = wait},
  };
  if (entry.motive != 0) {
    tree.nodes.push_back(HouseholdExpression(end, cXObject::kOwnerMyMotive,
                                             int16_t(entry.motive - SampleHousehold::kBladder),
                                             kHouseholdAdd, cXObject::kOwnerLiteral, entry.amount));
  }
  return tree;
}

// The bed's action tree: the walk, then the Tuk changes into its sleepwear (outfit category 5,
// person data 2) before it sleeps and back into its everyday clothes (category 0) when it gets up.
ObjDbTree HouseholdSleepTree(const SampleHousehold::Entry& entry) {
  constexpr int16_t kOutfitData = 2, kSleepwear = 5, kEveryday = 0;
  ObjDbTree tree = HouseholdActionTree(entry);
  for (ObjDbNode& node : tree.nodes)
    for (uint8_t* target : {&node.trueTarget, &node.falseTarget})
      if (*target >= 1 && *target < kHouseholdReturnTrue) ++*target;
  tree.nodes[0].trueTarget = 1;
  tree.nodes.insert(tree.nodes.begin() + 1,
                    HouseholdExpression(2, cXObject::kOwnerMyPersonData, kOutfitData, kHouseholdAssign,
                                        cXObject::kOwnerLiteral, kSleepwear));
  // The last node (the rise, or the wait) now ends with the change back.
  const uint8_t back = uint8_t(tree.nodes.size());
  for (ObjDbNode& node : tree.nodes)
    for (uint8_t* target : {&node.trueTarget, &node.falseTarget})
      if (*target == kHouseholdReturnTrue) *target = back;
  tree.nodes.push_back(HouseholdExpression(kHouseholdReturnTrue, cXObject::kOwnerMyPersonData,
                                           kOutfitData, kHouseholdAssign, cXObject::kOwnerLiteral,
                                           kEveryday));
  return tree;
}

// The workplace's entry: walk to its routing slot, be at work (the record's person data 52) while the career's
// at-work step keeps the Tuk there (the step runs on the Tuk itself: the stack object becomes the
// Tuk, whose object data 11 is its ID), then leave work.
ObjDbTree HouseholdWorkTree() {
  ObjDbTree tree;
  tree.params = 4;
  std::array<uint8_t, 16> slot{};
  HouseholdWord(slot, 2, 1);  // slot number 0, given as a literal
  std::array<uint8_t, 16> atWork{};
  atWork[0] = 2;  // the at-work update, of the stack object's own person
  constexpr int16_t kAtWorkData = 52, kObjectIDData = 11;
  // The notice that the Tuk is at work: a dialog of the notification kind (6) with the message
  // text 1 of the workplace's string set, shown as a work-related notification (13).
  std::array<uint8_t, 16> notice{};
  notice[2] = 1;
  notice[5] = 6 << 4;
  notice[8] = 13;
  const uint8_t end = kHouseholdReturnTrue;
  tree.nodes = {
      {.code = kHouseholdGotoSlotCode,
       .trueTarget = 1,
       .falseTarget = kHouseholdReturnFalse,
       .operands = slot},
      HouseholdExpression(2, cXObject::kOwnerMyRecordData, kAtWorkData, kHouseholdAssign,
                          cXObject::kOwnerLiteral, 1),
      {.code = kHouseholdDialogCode, .trueTarget = 3, .falseTarget = 3, .operands = notice},
      HouseholdExpression(4, cXObject::kOwnerStackObjID, 0, kHouseholdAssign,
                          cXObject::kOwnerMyData, kObjectIDData),
      {.code = kHouseholdCareerCode, .trueTarget = 5, .falseTarget = 5, .operands = atWork},
      HouseholdExpression(end, cXObject::kOwnerMyRecordData, kAtWorkData, kHouseholdAssign,
                          cXObject::kOwnerLiteral, 0),
  };
  return tree;
}

// A tree of the job controller that the careers run by name: it answers true.
ObjDbTree HouseholdControllerTree() {
  ObjDbTree tree;
  tree.params = 4;
  tree.nodes = {HouseholdExpression(kHouseholdReturnTrue, cXObject::kOwnerTemp, 0,
                                    kHouseholdAssign, cXObject::kOwnerTemp, 0)};
  return tree;
}

// The shower's adults' animation table: entry 1 is the Tuk's washing animation (entry 0, none, is
// what an animate node takes to stop the animation).
constexpr int16_t kHouseholdAnimTableID = 129;
constexpr uint16_t kHouseholdAnimateCode = 44;
constexpr int16_t kHouseholdWashAnimEntry = 1;

// The shower's action tree: the walk, then the washing animation (entry 1 of the shower's animation
// table), then the wait and the rise. The animate node answers false with each numbered event of
// the animation's note track in parameter 0 and is run again (its false branch is itself) until it
// answers true at the animation's end.
ObjDbTree HouseholdAnimatedActionTree(const SampleHousehold::Entry& entry) {
  ObjDbTree tree = HouseholdActionTree(entry);
  // Every branch into the tree moves one node on, past the animate node put in at 1; the walk's
  // success then goes to the animate node.
  for (ObjDbNode& node : tree.nodes)
    for (uint8_t* target : {&node.trueTarget, &node.falseTarget})
      if (*target >= 1 && *target < kHouseholdReturnTrue) ++*target;
  tree.nodes[0].trueTarget = 1;
  std::array<uint8_t, 16> animate{};
  HouseholdWord(animate, 0, kHouseholdWashAnimEntry);
  animate[4] = 0;    // from the object's animation table
  animate[8] = 255;  // no overlay
  animate[9] = 255;  // not social
  tree.nodes.insert(tree.nodes.begin() + 1,
                    {.code = kHouseholdAnimateCode, .trueTarget = 2, .falseTarget = 1,
                     .operands = animate});
  return tree;
}

// The fridge's action tree: the walk, then the Tuk holds its plate in the carry pose (a carry
// animate node, behaviour 2: entry 1 of the fridge's animation table on the carry overlay, the arms
// only) while it waits and eats, and lets it go (entry 0) at the end.
ObjDbTree HouseholdCarryTree(const SampleHousehold::Entry& entry) {
  ObjDbTree tree = HouseholdAnimatedActionTree(entry);
  std::array<uint8_t, 16>& carry = tree.nodes[1].operands;
  carry[5] = 0x10;  // behaviour 2: carry
  tree.nodes[1].falseTarget = 2;
  const uint8_t stop = uint8_t(tree.nodes.size());
  for (ObjDbNode& node : tree.nodes)
    for (uint8_t* target : {&node.trueTarget, &node.falseTarget})
      if (*target == kHouseholdReturnTrue) *target = stop;
  std::array<uint8_t, 16> release = carry;
  HouseholdWord(release, 0, 0);  // entry 0: the carry ends
  tree.nodes.push_back({.code = kHouseholdAnimateCode, .trueTarget = kHouseholdReturnTrue,
                        .falseTarget = kHouseholdReturnTrue, .operands = release});
  return tree;
}

// The action tree of a piece that opens a screen: the walk, then the screen's value in the Tuk's
// temporary 0 and the custom-UI node of the screen's kind, which waits (the node runs again)
// until the player leaves the screen; either answer ends the interaction. The bookshelf opens the
// shopping screen with the bookstore's type; the phone opens the person picker with filter 0 (the
// town's persons).
ObjDbTree HouseholdScreenTree(int16_t kind, int16_t value) {
  ObjDbTree tree;
  tree.params = 4;
  std::array<uint8_t, 16> slot{};
  HouseholdWord(slot, 2, 1);  // slot number 0, given as a literal
  std::array<uint8_t, 16> screen{};
  HouseholdWord(screen, 0, kind);
  tree.nodes = {
      {.code = kHouseholdGotoSlotCode,
       .trueTarget = 1,
       .falseTarget = kHouseholdReturnFalse,
       .operands = slot},
      HouseholdExpression(2, cXObject::kOwnerTemp, 0, kHouseholdAssign, cXObject::kOwnerLiteral,
                          value),
      {.code = kHouseholdCustomUiCode,
       .trueTarget = kHouseholdReturnTrue,
       .falseTarget = kHouseholdReturnTrue,
       .operands = screen},
  };
  return tree;
}

// The phone's "Find a Job": the walk, then the career choice of the Tuk itself (the stack object
// becomes the Tuk, whose object data 11 is its ID), which offers every career and waits (the node
// runs again) until the player accepts a job or cancels; an accepted job is joined full-time (a
// job held before is left first). A cancel ends the interaction with false.
ObjDbTree HouseholdFindJobTree() {
  ObjDbTree tree;
  tree.params = 4;
  std::array<uint8_t, 16> slot{};
  HouseholdWord(slot, 2, 1);  // slot number 0, given as a literal
  constexpr int16_t kObjectIDData = 11;
  constexpr uint8_t kChoose = 0, kJoin = 5;
  std::array<uint8_t, 16> choose{};
  choose[0] = kChoose;  // every career on offer (byte 3 clear)
  std::array<uint8_t, 16> join{};
  join[0] = kJoin;  // the chosen career and level, from the choice's temps; full-time
  tree.nodes = {
      {.code = kHouseholdGotoSlotCode,
       .trueTarget = 1,
       .falseTarget = kHouseholdReturnFalse,
       .operands = slot},
      HouseholdExpression(2, cXObject::kOwnerStackObjID, 0, kHouseholdAssign,
                          cXObject::kOwnerMyData, kObjectIDData),
      {.code = kHouseholdCareerCode,
       .trueTarget = 3,
       .falseTarget = kHouseholdReturnFalse,
       .operands = choose},
      {.code = kHouseholdCareerCode,
       .trueTarget = kHouseholdReturnTrue,
       .falseTarget = kHouseholdReturnTrue,
       .operands = join},
  };
  return tree;
}

// The Tuk's main tree: it first lets itself live on its own (its autonomy allowed, person data 17,
// and its may-route flag, bit 4 of its flags in data 8), then after each wait finds its best
// action and runs it. The wait for input ends at once while the Tuk wants to be interrupted (a
// motive at its end, or dying): after a search that finds nothing, or an action that fails, the
// tree waits as long in a plain wait, so it never loops within a tick.
ObjDbTree HouseholdIdleTree() {
  ObjDbTree tree;
  tree.params = 1;
  std::array<uint8_t, 16> wait{};
  wait[3] = 1;                      // parameter 0 counts down; interrupting allowed
  std::array<uint8_t, 16> pause{};  // parameter 0 counts down
  tree.nodes = {
      HouseholdExpression(1, cXObject::kOwnerMyPersonData, SampleHousehold::kTukAutonomyData,
                          kHouseholdAssign, cXObject::kOwnerLiteral, 1),
      HouseholdExpression(2, cXObject::kOwnerMyData, SampleHousehold::kTukFlagsData,
                          kHouseholdSetBit, cXObject::kOwnerLiteral,
                          SampleHousehold::kTukMayRouteBit),
      {.code = kHouseholdIdleInputCode, .trueTarget = 3, .falseTarget = 3, .operands = wait},
      {.code = kHouseholdFindBestCode, .trueTarget = 4, .falseTarget = 6},
      {.code = kHouseholdRunFoundCode, .trueTarget = 5, .falseTarget = 6},
      HouseholdExpression(2, cXObject::kOwnerParam, 0, kHouseholdAssign, cXObject::kOwnerLiteral,
                          SampleHousehold::kTukIdleWait),
      HouseholdExpression(7, cXObject::kOwnerParam, 0, kHouseholdAssign, cXObject::kOwnerLiteral,
                          SampleHousehold::kTukIdleWait),
      {.code = kHouseholdIdleCode, .trueTarget = 2, .falseTarget = 2, .operands = pause}};
  return tree;
}

// A node of the socialization primitive: the operation, then the temps it reads (the action in
// temp 0, the return code in temp 2).
ObjDbNode HouseholdSocial(uint8_t operation, uint8_t onTrue, uint8_t onFalse) {
  std::array<uint8_t, 16> ops{};
  ops[0] = operation;
  ops[1] = 0;  // the action's temp
  ops[2] = 2;  // the return code's temp
  ops[3] = 1;  // the temp that receives a result (the animation's loop count)
  return {.code = kHouseholdSocialCode, .trueTarget = onTrue, .falseTarget = onFalse,
          .operands = ops};
}

// The social action tree, run by the actor with the other Tuk as its stack object and the action
// as its first parameter. A start that only reserved the other Tuk (busy in a social of its own)
// leaves at once, dropping the reservation; an action whose steps fail is done with return code 1
// (cut short), a whole one with 0. Between the steps before and after, the action lasts as its
// animation would: one loop's ticks for every time the conversation's loop repeats. Asking about opportunities first looks up the request the
// other Tuk has for the actor (the opportunity control) and hands it to the social as its
// opportunity (the fourth parameter; 0 when the other has none left).
ObjDbTree HouseholdSocialTree() {
  ObjDbTree tree;
  tree.params = 4;
  std::array<uint8_t, 16> wait{};
  HouseholdWord(wait, 0, 1);  // parameter 1 counts down
  const uint8_t no = kHouseholdReturnFalse, yes = kHouseholdReturnTrue;
  tree.nodes = {
      // 0: the action into temp 0.
      HouseholdExpression(12, cXObject::kOwnerTemp, 0, kHouseholdAssign, cXObject::kOwnerParam, 0),
      HouseholdSocial(1, 2, 9),   // 1: start (or reserve)
      HouseholdSocial(16, 3, 9),  // 2: in the conversation with the other Tuk
      HouseholdSocial(2, 4, 7),   // 3: the steps before
      HouseholdExpression(16, cXObject::kOwnerParam, 1, kHouseholdAssign, cXObject::kOwnerLiteral,
                          SampleHousehold::kTukSocialTicks),
      {.code = kHouseholdIdleCode, .trueTarget = 6, .falseTarget = 6, .operands = wait},  // 5
      HouseholdSocial(3, 10, 7),  // 6: the steps after
      // 7-8: cut short.
      HouseholdExpression(8, cXObject::kOwnerTemp, 2, kHouseholdAssign, cXObject::kOwnerLiteral, 1),
      HouseholdSocial(4, no, no),
      HouseholdSocial(5, no, no),  // 9: leave, with the reservation
      // 10-11: done well.
      HouseholdExpression(11, cXObject::kOwnerTemp, 2, kHouseholdAssign, cXObject::kOwnerLiteral, 0),
      HouseholdSocial(4, yes, yes),
  };
  // 12: asking about opportunities?
  ObjDbNode ask = HouseholdExpression(13, cXObject::kOwnerTemp, 0, kHouseholdEqual,
                                      cXObject::kOwnerLiteral,
                                      int16_t(SocialTables::kSampleAskAboutOpportunities));
  ask.falseTarget = 1;
  tree.nodes.push_back(ask);
  // 13: the other Tuk's request for the actor into temp 3 (none: 15).
  std::array<uint8_t, 16> request{};
  request[0] = 0;  // the request the stack object has for this Tuk
  request[4] = 3;  // into temp 3
  tree.nodes.push_back(
      {.code = kHouseholdOpportunityCode, .trueTarget = 14, .falseTarget = 15, .operands = request});
  // 14-15: the request, or none, as the social's opportunity; then the start.
  tree.nodes.push_back(
      HouseholdExpression(1, cXObject::kOwnerParam, 3, kHouseholdAssign, cXObject::kOwnerTemp, 3));
  tree.nodes.push_back(HouseholdExpression(1, cXObject::kOwnerParam, 3, kHouseholdAssign,
                                           cXObject::kOwnerLiteral, 0));
  // 16: the loop count into temp 1 (no session: one loop's ticks); 17: the ticks times the loops.
  tree.nodes.push_back(HouseholdSocial(7, 17, 5));
  tree.nodes.push_back(HouseholdExpression(5, cXObject::kOwnerParam, 1, kHouseholdMultiply,
                                           cXObject::kOwnerTemp, 1));
  return tree;
}

// One routing slot in front of the object, a tile away, facing it.
std::vector<uint8_t> HouseholdRoutingSlot() {
  ObjDbSlot slot;
  slot.kind = SlotDescriptor::kRoutingSlot;
  slot.multipliers[0] = 1;
  slot.routingFlags = 1 << 0;  // direction 0, the object's front (without one: on top of it)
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

const std::vector<SampleHousehold::Furniture>& SampleHousehold::ShopFurniture() {
  static const std::vector<Furniture> furniture = {
      {"bookshelf", kBookshelfGuid, {{0, 4096, 0, 0, 1}}},
      {"phone", kPhoneGuid, {{0, 4096, 0, 0, 1}, {1, 4097, 0, 0, 1}}},
  };
  return furniture;
}

const std::vector<SampleHousehold::Furniture>& SampleHousehold::CommunityFurniture() {
  static const std::vector<Furniture> furniture = {
      {"chess_table", kChessTableGuid, {{0, 4096, kFun, 50, 30}}},
  };
  return furniture;
}

void SampleHousehold::WriteCatalogue(ObjectDatabaseWriter& db) {
  namespace F = ObjDefFields;
  // The grown-ups' standard animations: the standing idle and the locomotion.
  db.Namespace("global").AddAnimTable(kSampleStdAdultAnimTable, SampleStdAdultAnimRefs());
  std::vector<int16_t> tukActions(kNumEntryPoints, 0);
  tukActions[kEntryMain] = int16_t(kTukIdleTree);
  // The template every player-made Tuk is made from (the household's two among them).
  ObjDbNamespace& tuks = db.Namespace("template_person");
  tuks.AddObject(ObjectFolder::kUserDefID, kTukTemplateGuid,
                 ObjDbDefinitionRecord({{F::kObjectType, F::kPersonType},
                                        {F::kTreeTableID, kHouseholdTreeTableID}}))
      .AddFunctions(ObjectFolder::kUserDefID, tukActions);
  tuks.AddTree(kTukIdleTree, "idle", HouseholdIdleTree());
  {
    // The social entry, on the Tuk talked to.
    ObjDbTreeTableEntry social;
    social.index = kTukSocialEntry;
    social.actionTree = int16_t(kTukSocialTree);
    social.orderIndex = kTukSocialEntry;
    // Offered in no menu and not to autonomy's advertisements: a social interaction names the
    // entry itself (the social menus and social autonomy choose the action and the partner).
    social.flags = ITreeTableEntry::kAvailableToChildren | ITreeTableEntry::kAvailableToTeens |
                   ITreeTableEntry::kAvailableToYoungAdults | ITreeTableEntry::kAvailableToElders |
                   ITreeTableEntry::kDebugOnly;
    tuks.AddTree(kTukSocialTree, "social", HouseholdSocialTree());
    // The entry autonomy's exploring of a new home runs on the Tuk itself: the sample's Tuk
    // explores nothing yet (its tree answers false at once, as an entry it did not have would).
    ObjDbTreeTableEntry explore;
    explore.index = kTukExploreEntry;
    explore.actionTree = int16_t(kTukExploreTree);
    explore.orderIndex = kTukExploreEntry;
    explore.flags = social.flags;
    ObjDbTree nothing;
    nothing.params = 4;
    nothing.nodes = {HouseholdExpression(kHouseholdReturnFalse, cXObject::kOwnerTemp, 0,
                                         kHouseholdAssign, cXObject::kOwnerTemp, 0)};
    tuks.AddTree(kTukExploreTree, "explore", nothing);
    // The talk entry: offered in the pie menu on another Tuk, whose entries its check tree makes.
    ObjDbTreeTableEntry talk;
    talk.index = kTukTalkEntry;
    talk.actionTree = int16_t(kTukSocialTree);
    talk.checkTree = int16_t(kTukTalkCheckTree);
    talk.orderIndex = 0;  // the menu's first (and only) entry on a Tuk
    talk.flags = social.flags & ~ITreeTableEntry::kDebugOnly;
    ObjDbTree menu;
    menu.params = 4;
    menu.nodes = {HouseholdSocial(0, kHouseholdReturnTrue, kHouseholdReturnFalse)};
    tuks.AddTree(kTukTalkCheckTree, "social menu", menu);
    tuks.AddTreeTable(kHouseholdTreeTableID, 0, {explore, social, talk});
  }
  db.Namespace("pvn7_baby");
  std::vector<Furniture> pieces = Catalogue();
  pieces.insert(pieces.end(), CommunityFurniture().begin(), CommunityFurniture().end());
  pieces.insert(pieces.end(), ShopFurniture().begin(), ShopFurniture().end());
  for (const Furniture& f : pieces) {
    ObjDbNamespace& ns = db.Namespace(f.name);
    const bool isDoor = f.guid == kDoorGuid;
    // What the build/buy catalogue sells it as (its price, category and kind).
    const SampleCatalogue::Entry* sold = SampleCatalogue::Find(f.guid);
    const SampleCatalogue::Entry unsold{f.guid, 0, 0, 0};
    if (sold == nullptr) sold = &unsold;
    const bool placeable = sold->price > 0 && sold->kind == 0;
    std::vector<int16_t> functions(kNumEntryPoints, 0);
    if (placeable) functions[kEntryInit] = int16_t(SampleCatalogue::kFurnitureInitTree);
    // A door is a portal two levels high.
    ns.AddObject(kHouseholdDefinitionID, f.guid,
                 ObjDbDefinitionRecord({{F::kObjectType, 1},
                                        {F::kTreeTableID, kHouseholdTreeTableID},
                                        {F::kSlotListID, kHouseholdSlotListID},
                                        {F::kHeight, int16_t(isDoor ? 2 : 0)},
                                        {F::kPrice, sold->price},
                                        {F::kCatalogBranch, sold->catalogType},
                                        {F::kBuildModeType, sold->kind}}))
        // No main tree: the piece sits and is used. A piece the catalogue sells for the floor
        // has an init tree that lets the place tool put it down.
        .AddFunctions(kHouseholdDefinitionID, functions);
    if (placeable) ns.AddTree(SampleCatalogue::kFurnitureInitTree, "init",
                              SampleCatalogue::FloorPieceInitTree());
    SampleFurniture::AddGraphics(ns, kHouseholdDefinitionID, f.guid);
    std::vector<ObjDbTreeTableEntry> entries;
    for (const Entry& e : f.entries) {
      ObjDbTreeTableEntry entry;
      entry.index = e.index;
      entry.actionTree = int16_t(e.actionTree);
      entry.orderIndex = e.index;
      // Offered to every age that walks: the household ages (adults become elders).
      entry.flags = ITreeTableEntry::kAvailableToChildren | ITreeTableEntry::kAvailableToTeens |
                    ITreeTableEntry::kAvailableToYoungAdults | ITreeTableEntry::kAvailableToElders;
      if (e.motive != 0) entry.ads.push_back({0, 0, e.amount, int32_t(e.motive)});
      // The name the pie menu shows: a text of the language tables (the door's entry has none and
      // is never offered in a menu).
      if (!isDoor)
        entry.name = uint32_t(LanguageFileWriter::KeyId(std::string("interaction_") + f.name +
                                                        "_" + std::to_string(e.index)));
      entries.push_back(entry);
      ns.AddTree(e.actionTree, std::string(f.name) + " " + std::to_string(e.index),
                 f.guid == kShowerGuid ? HouseholdAnimatedActionTree(e)
                 : f.guid == kBedGuid  ? HouseholdSleepTree(e)
                 : f.guid == kFridgeGuid ? HouseholdCarryTree(e)
                 : f.guid == kBookshelfGuid
                     ? HouseholdScreenTree(kHouseholdShoppingUi, kBookstoreShopType)
                 : f.guid == kPhoneGuid && e.index == 1 ? HouseholdFindJobTree()
                 : f.guid == kPhoneGuid ? HouseholdScreenTree(kHouseholdPickerUi, kPhoneFilter)
                                       : HouseholdActionTree(e));
    }
    if (f.guid == kShowerGuid)
      ns.AddAnimTable(kHouseholdAnimTableID, {0, EResourceManager::CalcId(kSampleShowerAnim, true)});
    if (f.guid == kFridgeGuid)
      ns.AddAnimTable(kHouseholdAnimTableID, {0, EResourceManager::CalcId(kSampleCarryAnim, true)});
    ns.AddTreeTable(kHouseholdTreeTableID, 0, entries)
        .AddSlotList(kHouseholdSlotListID, {HouseholdRoutingSlot()});
    // Its catalogue names (the pie menu heads a piece's entries with the short one).
    const uint32_t catalogName =
        uint32_t(LanguageFileWriter::KeyId(std::string("catalog_") + f.name));
    ns.AddCatalog(0, catalogName, 0, catalogName);
  }
  // The plants the catalogue sells (on no lot).
  SampleCatalogue::WritePlants(db, kHouseholdDefinitionID);
  // The book every row of the bookstore's stock is made as when it enters an inventory.
  {
    ObjDbNamespace& ns = db.Namespace("book");
    ns.AddObject(kHouseholdDefinitionID, SampleTables::kDefaultBookGuid,
                 ObjDbDefinitionRecord({{F::kObjectType, 1}}))
        .AddFunctions(kHouseholdDefinitionID, std::vector<int16_t>(kNumEntryPoints, 0));
    const uint32_t name = uint32_t(LanguageFileWriter::KeyId("catalog_book"));
    ns.AddCatalog(0, name, 0, name);
  }
  // The workplace: one entry (advertising nothing: the career sends the Tuk there).
  {
    ObjDbNamespace& ns = db.Namespace("workplace");
    ns.AddObject(kHouseholdDefinitionID, kWorkplaceGuid,
                 ObjDbDefinitionRecord({{F::kObjectType, 1},
                                        {F::kTreeTableID, kHouseholdTreeTableID},
                                        {F::kSlotListID, kHouseholdSlotListID}}))
        .AddFunctions(kHouseholdDefinitionID, std::vector<int16_t>(kNumEntryPoints, 0));
    ObjDbTreeTableEntry entry;
    entry.index = 0;
    entry.actionTree = int16_t(kWorkTree);
    entry.flags = ITreeTableEntry::kAvailableToTeens | ITreeTableEntry::kAvailableToYoungAdults |
                  ITreeTableEntry::kAvailableToElders;
    ns.AddTree(kWorkTree, "workplace 0", HouseholdWorkTree());
    ns.AddTreeTable(kHouseholdTreeTableID, 0, {entry})
        .AddSlotList(kHouseholdSlotListID, {HouseholdRoutingSlot()})
        .AddLocStrings(kHouseholdDialogStrings,
                       {uint32_t(LanguageFileWriter::KeyId("workplace_at_work"))});
  }
  // The job controller: the careers' named trees.
  {
    ObjDbNamespace& ns = db.Namespace("jobcontroller");
    ns.AddObject(kHouseholdDefinitionID, kJobControllerGuid,
                 ObjDbDefinitionRecord({{F::kObjectType, 1}}))
        .AddFunctions(kHouseholdDefinitionID, std::vector<int16_t>(kNumEntryPoints, 0));
    uint16_t id = kWorkTree + 1;
    for (const char* name :
         {"Job - Pay Pension", "Job - Promotion Meter Bonus", "Sub - End of Workday"})
      ns.AddTree(id++, name, HouseholdControllerTree());
  }
  // The building shell round the rooms.
  {
    ObjDbNamespace& ns = db.Namespace("shell");
    SampleShell::AddDefinition(ns, kHouseholdDefinitionID);
    ns.AddFunctions(kHouseholdDefinitionID, std::vector<int16_t>(kNumEntryPoints, 0));
  }
  // The shells build/buy sells.
  SampleShell::AddCatalogueDefinitions(db, kHouseholdDefinitionID, kNumEntryPoints);
  WriteHouseholdTuning(db);
  SampleTables::Write(db);
  AddTraitTable(db, SampleTraits());
  AddWishStringSets(db, SampleWishStringSets());
}

std::vector<uint8_t> SampleHousehold::WishDataFile() {
  return WriteWishData(SampleWishData());
}

const std::vector<SampleHousehold::TukLooks>& SampleHousehold::Tuks() {
  static const std::vector<TukLooks> tuks = {
      {kTukGuid, 0, "Rowan", {0x11000000, 0x11000003, 0x11000007, 0x11000014, 0x11000019},
       Wishes::kCash},
      {kSecondTukGuid, 4, "Ivy", {0x11000001, 0x11000004, 0x11000009, 0x11000017, 0x11000022},
       Wishes::kMasterOfTheArts},
  };
  return tuks;
}

std::vector<uint8_t> SampleHousehold::CareersImage() {
  // Every level works 9:00 to 17:00 (part-time 16:00 to 20:00) on every day of the week.
  CareerImage::CareerSpec career;
  career.careerId = kCareerId;
  career.workplaceGuid = kWorkplaceGuid;
  for (int level = 0; level < 10; ++level) {
    CareerImage::JobSpec job;
    job.hourlyPay = int16_t(12 + 6 * level);
    job.pension = int16_t(4 * level);
    job.workDays = {1, 1, 1, 1, 1, 1, 1};
    job.partTimeWorkDays = {1, 1, 1, 1, 1, 1, 1};
    CareerImage::ActionSpec work;  // the day's work: the daily goal's measure
    work.performanceDelta = 10;
    work.hours = 2.0f;
    work.trainedSkill = "Logic";
    work.skillPoints = 2;
    work.motiveDeltas[3] = -5;
    CareerImage::ActionSpec meeting;
    meeting.performanceDelta = 5;
    meeting.bossDelta = 10;
    meeting.hours = 1.0f;
    CareerImage::ActionSpec project;  // once a job, for a boss who trusts the Tuk
    project.performanceDelta = 20;
    project.minBossMeter = 20;
    project.repeatable = 0;
    project.hours = 3.0f;
    CareerImage::ActionSpec chat;
    chat.coworkerDelta = 10;
    chat.hours = 1.0f;
    chat.bonusSkill = "Charisma";
    chat.motiveDeltas[1] = 10;
    const auto key = [](const std::string& name) {
      return uint32_t(LanguageFileWriter::KeyId(name));
    };
    work.nameKey = key("career_action_work");
    meeting.nameKey = key("career_action_meeting");
    project.nameKey = key("career_action_project");
    chat.nameKey = key("career_action_chat");
    job.nameKey = key("career_1_job_" + std::to_string(level));
    job.descriptionKey = key("career_1_job_description");
    job.actions = {work, meeting, project, chat};
    career.jobs.push_back(job);
  }
  career.nameKey[0] = uint32_t(LanguageFileWriter::KeyId("career_1_name"));
  return CareerImage::BuildCareersImage({career});
}

namespace {

// The house the save is made in: its simulator, live-object manager and fixed world, made as the
// game makes a house, with an alarm manager beside them, for as long as the save is made.
struct HouseholdSaveWorld {
  HouseholdSaveWorld() {
    Globs::pAlarmManager = &alarms;
    house.Initialize();
  }
  ~HouseholdSaveWorld() {
    house.Destroy();
    Globs::pAlarmManager = nullptr;
  }
  HouseholdSaveWorld(const HouseholdSaveWorld&) = delete;
  HouseholdSaveWorld& operator=(const HouseholdSaveWorld&) = delete;
  AlarmManager alarms;
  House house;
};

// While the town is made: the person descriptions reach the object catalogue, read the sample's
// appearance tables, and the lifetime wishes come from the sample's wish data. Whatever was
// installed before is given back at the end.
class HouseholdDescriptions {
 public:
  HouseholdDescriptions()
      : m_service(GetPersonDescriptionService()), m_ruq(GetRuqServices()) {
    QuickdataImageBuilder image;
    image.SetName(ObjectDatabaseWriter::kCreationDatabase);
    Appearance::AddAppearanceTables(image, Appearance::SampleAppearance());
    image.AddLanguage({"Tuks"});
    const std::vector<uint8_t> bytes = image.Build();
    m_tables.Load(m_files.Open(bytes), 0, static_cast<unsigned int>(bytes.size()));
    s_tables = &m_tables;
    RuqServices ruq = m_ruq;
    ruq.quickdata = [] { return static_cast<const ERQuickdata*>(s_tables); };
    SetRuqServices(&ruq);
    InstallRuqDescriptionService();
    m_wishes.LoadWishes(m_wishBody.data(), m_wishBody.size());
  }
  ~HouseholdDescriptions() {
    SetPersonDescriptionService(m_service);
    SetRuqServices(&m_ruq);
    s_tables = nullptr;
  }
  HouseholdDescriptions(const HouseholdDescriptions&) = delete;
  HouseholdDescriptions& operator=(const HouseholdDescriptions&) = delete;
  const WishesDatabase& Wishes() const { return m_wishes; }

 private:
  static inline const ERQuickdata* s_tables = nullptr;
  PersonDescriptionService m_service;
  RuqServices m_ruq;
  DataResourceTestFiles m_files;
  ERQuickdata m_tables;
  std::vector<uint8_t> m_wishBody = SampleHousehold::WishDataFile();
  WishesDatabase m_wishes;
};

// Every resource of the type the file holds in its current lists.
void HouseholdResources(NghResFile& file, uint32_t type, std::vector<savefile::Resource>* out) {
  const short count = file.Count(type);
  for (short i = 1; i <= count; ++i) {  // the file counts from 1
    iResFile::Handle h = file.GetByIndex(type, i, nullptr);
    if (h == nullptr) continue;
    short id = 0;
    file.GetID(h, &id);
    const auto* bytes = static_cast<const uint8_t*>(Memory::HLock(h));
    out->push_back({type, uint16_t(id), std::vector<uint8_t>(bytes, bytes + Memory::HGetSize(h))});
    Memory::HUnlock(h);
  }
}

bool HouseholdFail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

}  // namespace

bool SampleHousehold::SaveHousehold(const std::function<bool(NghResFile&, Neighborhood&)>& use,
                                    std::string* error, int familyHouse) {
  return SaveTown(familyHouse, use, error);
}

bool SampleHousehold::SaveTown(int familyHouse,
                               const std::function<bool(NghResFile&, Neighborhood&)>& use,
                               std::string* error) {
  // The shared random generator starts from 0 as in a fresh process, so the town comes out the
  // same whatever the caller drew before (the simulator's record holds the generator's seed, the
  // persons' records their rolled interests); the caller's generator is given back at the end.
  // The C library's generator (a job's car pool draws its car from it) starts from a fixed seed
  // too, and goes on afterwards from a seed drawn from the caller's sequence.
  struct SeedScope {
    SeedScope() : saved(GetSRandSeed()), libraryNext(unsigned(clib::rand())) {
      SetSRandSeed(0);
      clib::srand(1);
    }
    ~SeedScope() {
      SetSRandSeed(saved);
      clib::srand(libraryNext);
    }
    unsigned int saved;
    unsigned int libraryNext;
  } seed;
  ObjectDatabaseWriter db;
  WriteCatalogue(db);
  HouseholdDescriptions descriptions;
  InstalledObjectCatalogue catalogue(db);
  // The objects' save names their definitions through the game's catalogue: with another one
  // loaded they would be written against it and lost.
  if (GetObjectFolder() != catalogue.Folder())
    return HouseholdFail(error, "another object catalogue is loaded");
  HouseholdSaveWorld world;
  NghResFile file;
  file.SetCurrentHouse(kHouseNumber);

  // The furnished lot.
  ObjectModule* objects = Globs::pObjectModule;
  int x = kFirstPieceX;
  for (const Furniture& f : Catalogue()) {
    cXObject* piece = objects->ConstructObject(catalogue.Selector(f.guid), nullptr);
    if (piece == nullptr) return HouseholdFail(error, std::string("no definition for ") + f.name);
    objects->AddObject(piece, 0, true);
    piece->Initialize();
    piece->SetLocation(FTilePt(FInt(x * 16), FInt(kPieceY * 16)), 1);
    // A piece the catalogue sells for the floor is saved as its init tree leaves it: the player
    // may pick it up and delete it.
    const SampleCatalogue::Entry* sold = SampleCatalogue::Find(f.guid);
    if (sold != nullptr && sold->price > 0 && sold->kind == 0)
      piece->SetData(SampleCatalogue::kUserFlagsData, SampleCatalogue::kFloorPieceUserFlags);
    x += 2;
  }
  // The workplace after the furniture; the job controller out of the way in a corner.
  for (const auto& [guid, px, py] :
       {std::tuple{kWorkplaceGuid, x, kPieceY}, std::tuple{kJobControllerGuid, 1, 1}}) {
    cXObject* piece = objects->ConstructObject(catalogue.Selector(guid), nullptr);
    if (piece == nullptr) return HouseholdFail(error, "no definition for the career's objects");
    objects->AddObject(piece, 0, true);
    piece->Initialize();
    piece->SetLocation(FTilePt(FInt(px * 16), FInt(py * 16)), 1);
  }
  // The building shell round the rooms.
  {
    cXObject* shell =
        objects->ConstructObject(catalogue.Selector(SampleShell::kShellGuid), nullptr);
    if (shell == nullptr) return HouseholdFail(error, "no definition for the shell");
    objects->AddObject(shell, 0, true);
    shell->Initialize();
    shell->SetLocation(FTilePt(SampleShell::kShellX, SampleShell::kShellY), 1);
  }
  // The community lot's pieces, on the town's public lot beside the house's subdivision.
  int communityX = kCommunityPieceX;
  for (const Furniture& f : CommunityFurniture()) {
    cXObject* piece = objects->ConstructObject(catalogue.Selector(f.guid), nullptr);
    if (piece == nullptr) return HouseholdFail(error, std::string("no definition for ") + f.name);
    objects->AddObject(piece, 0, true);
    piece->Initialize();
    piece->SetLocation(FTilePt(FInt(communityX * 16), FInt(kCommunityPieceY * 16)), 1);
    communityX += 2;
  }
  // The bookshelf and the phone, placed last so that the other pieces keep their object IDs.
  int shopX = kShopPieceX;
  for (const Furniture& f : ShopFurniture()) {
    cXObject* piece = objects->ConstructObject(catalogue.Selector(f.guid), nullptr);
    if (piece == nullptr) return HouseholdFail(error, std::string("no definition for ") + f.name);
    objects->AddObject(piece, 0, true);
    piece->Initialize();
    piece->SetLocation(FTilePt(FInt(shopX * 16), FInt(kShopPieceY * 16)), 1);
    shopX += 2;
  }
  // The house lot's two rooms (its tile data goes into the house's save with the lot), when no
  // town is laid out already.
  LotsLayout* layout = LotsLayout::GetInstance();
  const bool layOut = layout->GetNumLogicalLots() == 0;
  if (layOut) {
    if (LogicalLot* lot = layout->LayOutHouseLotAlone(kHouseNumber)) {
      SampleWalls::BuildRooms(*lot->GetTileDataSet());
      lot->GetRoomManager()->ComputeRooms();
    }
  }
  struct LayoutScope {
    ~LayoutScope() {
      if (clear) LotsLayout::GetInstance()->ClearLots();
    }
    bool clear;
  } layoutScope{layOut};
  // The house: the simulator's record, the house's own, its walls and floors and its objects.
  // The household was left running at the fastest speed, which a load restores.
  if (cSimulator* simulator = GetSimulator())
    simulator->SetGlobal(cSimulator::kSpeedAfterLoad, cSimulator::kSpeedFastest);
  if (world.house.SaveFile(&file) != 0) return HouseholdFail(error, "the house did not save");

  // The neighbourhood: the two adults in family 1, living in house 1.
  Neighborhood town;
  town.GetName().assignDebug("Meadowmere");
  town.SetHouseNum(kHouseNumber);
  Family* family = town.BaseMakeNewFamily(true, kFamilyNumber);
  StackString2<32> name;
  name.assignDebug("Larkspur");
  family->SetName(&name);
  int gender = 0;
  short userID = 0;
  // The Tuks are made as the game makes a new person: they start with the lifetime happiness of
  // the game-wide debug options' defaults.
  struct CheatsScope {
    CheatsScope() : saved(GetZEMCheats()) { SetZEMCheats(&defaults.GetCheatRecord()); }
    ~CheatsScope() { SetZEMCheats(saved); }
    ZEMCheats* saved;
    EGlobal defaults;
  };
  const CheatsScope cheatsScope;
  for (const TukLooks& looks : Tuks()) {
    // Each made from the template with a description of its own: its names, looks, traits and
    // lifetime wish, which the record takes.
    ObjSelector* selector = catalogue.Folder()->AddUserSelector(looks.guid, ++userID, false);
    if (selector == nullptr) return HouseholdFail(error, "no person template");
    selector->SetUserMadePerson(true);
    auto* description = new RuqTukDescription(looks.species);
    description->SetFirstName(looks.firstName);
    description->SetLastName("Larkspur");
    for (uint32_t trait : looks.traits) description->GetTraitManager().AddTrait(trait);
    description->GetWishesManager().SetLifetimeWish(
        Wishes::LifetimeWish(descriptions.Wishes().GetLifetimeWish(looks.lifetimeWish)));
    AdoptPersonDescription(selector, description);
    Neighbor* record = town.AddNewNeighbor(selector);
    if (record == nullptr) return HouseholdFail(error, "no person definition");
    record->SetNeighborPersonData(PersistentData::kGender, short(gender++));
    record->InitDefaultValues();
    record->InitializeManagers();
    record->CopyTraitsFromTraitList(description->GetTraitManager().GetTraits());
    record->GetWishesManager()->SetLifetimeWish(description->GetWishesManager().GetLifetimeWish());
    record->SetNeighborPersonData(PersistentData::kAgeInDays,
                                  short(Neighbor::GetStartingAge(uint32_t(
                                      Neighbor::GetAgeTypeFromTukType(Neighbor::kAdult)))));
    town.AddToFamily(record, family);
  }
  // The two are partners: each record names the other, and no relationship is saved, so that the
  // game's load gives them one (a spouse's, as both are grown up).
  Neighbor* first = town.FindNeighborByGUID(kTukGuid);
  Neighbor* second = town.FindNeighborByGUID(kSecondTukGuid);
  if (first == nullptr || second == nullptr) return HouseholdFail(error, "no person record");
  // The second Tuk holds the career's first job: its career, level and daily goal (action 0's
  // share of the shift: 10 x 0.6 x 8 / 2).
  second->SetNeighborPersonData(32, kCareerId);
  second->SetNeighborPersonData(49, 0);
  second->SetNeighborPersonData(60, 24);
  first->SetPartnerGUID(kSecondTukGuid);
  second->SetPartnerGUID(kTukGuid);
  family->SetHouseNumber(familyHouse);
  family->SetFunds(kFamilyFunds, nullptr);
  if (town.Save(&file, GetSaveFileVersion()) != 0)
    return HouseholdFail(error, "the neighbourhood did not save");
  return use(file, town);
}

savefile::Contents SampleHousehold::SaveSlotContents(std::string* error) {
  return TownContents(kHouseNumber, error);
}

savefile::Contents SampleHousehold::TownContents(int familyHouse, std::string* error) {
  savefile::Contents contents;
  const bool saved = SaveTown(
      familyHouse,
      [&contents](NghResFile& file, Neighborhood&) {
        for (uint32_t type : {MakeReconTag('T', 'A', 'T', 'T'), MakeReconTag('T', 'U', 'K', 'I'),
                              MakeReconTag('H', 'O', 'U', 'S')})
          HouseholdResources(file, type, &contents.host);
        for (uint32_t type : {MakeReconTag('N', 'G', 'B', 'H'), MakeReconTag('N', 'B', 'R', 'S'),
                              MakeReconTag('F', 'A', 'M', 'I'), MakeReconTag('U', 's', 'e', 'r')})
          HouseholdResources(file, type, &contents.both);
        for (uint32_t type : {MakeReconTag('A', 'r', 'r', 'y'), MakeReconTag('o', 'b', 'j', 't'),
                              MakeReconTag('O', 'b', 'j', 'M'), MakeReconTag('D', 'U', 'M', 'P')})
          HouseholdResources(file, type, &contents.house);
        return true;
      },
      error);
  return saved ? contents : savefile::Contents{};
}

std::vector<uint8_t> SampleHousehold::SaveSlotFile(std::string* error) {
  const savefile::Contents contents = SaveSlotContents(error);
  if (contents.both.empty()) return {};
  return savefile::WriteSaveFile(contents, 17, true);
}

std::vector<uint8_t> SampleHousehold::DefaultNeighborhoodFile(std::string* error) {
  savefile::Contents contents = TownContents(0, error);
  if (contents.both.empty()) return {};
  // As the game writes a neighbourhood file for the disc: no options, no validation block.
  contents.valid = false;
  return savefile::WriteSaveFile(contents, 17, false);
}
