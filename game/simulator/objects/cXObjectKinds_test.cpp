/*
 * Checks how objects are classified and shown, using small definitions that the fixture registers
 * before every test. Each test makes objects from those definitions by number, sets a slot, flag
 * or location where needed, and compares the answers with a table of cases or with single
 * expectations. Because the definitions differ in few fields, a wrong answer points to the field
 * or tree that caused it. A changed definition can therefore affect several tests at once.
 */
#include <gtest/gtest.h>

#include "game/simulator/objects/CatalogResource.h"
#include "game/simulator/objects/GroupPartTestSupport.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/ResFile.h"

namespace {

namespace KindF = ObjDefFields;

// Action trees of entry points 0..n: the tree 4096 at each listed entry point.
std::vector<int16_t> KindTrees(std::initializer_list<int> entryPoints) {
  // There are 36 entry points and the index is not checked, so callers must list values from 0 to
  // 35. A 0 means no tree at that entry point.
  std::vector<int16_t> trees(36, 0);
  for (int ep : entryPoints) trees[ep] = 4096;
  return trees;
}

class cXObjectKindsTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    // Definitions 1 and 2 differ only in the tree at entry point 15, and 1 and 3 only in height,
    // so each pair tests one condition. Likewise 24 and 26 have the same leader value, and only 26
    // has a tree at entry point 8.
    Things()
        .AddObject(1, 0x2001, LiveDefinition({{KindF::kObjectType, 8}, {KindF::kHeight, 2}}))
        .AddFunctions(1, KindTrees({15}))
        .AddObject(2, 0x2002, LiveDefinition({{KindF::kObjectType, 8}, {KindF::kHeight, 2}}))
        .AddObject(3, 0x2003, LiveDefinition({{KindF::kObjectType, 8}, {KindF::kHeight, 1}}))
        .AddFunctions(3, KindTrees({15}))
        .AddObject(4, 0x2004, LiveDefinition({{KindF::kObjectType, 5}}))
        .AddObject(5, 0x2005, LiveDefinition({{KindF::kObjectType, 14}}))
        .AddObject(6, 0x2006, LiveDefinition({{KindF::kObjectType, 17}}))
        .AddObject(7, 0x2007, LiveDefinition({{KindF::kObjectType, 1}, {KindF::kStyle, 6}}))
        .AddFunctions(7, KindTrees({26}))
        .AddObject(8, static_cast<int32_t>(0xB3593868), LiveDefinition({{KindF::kObjectType, 1}}))
        .AddObject(9, 0x591A0E25, LiveDefinition({{KindF::kObjectType, 1}}))
        .AddObject(10, 0x7F907075, LiveDefinition({{KindF::kObjectType, 1}}))
        .AddObject(11, 0x3E7470F6, LiveDefinition({{KindF::kObjectType, 1}}))
        .AddObject(12, 0x63416BA1, LiveDefinition({{KindF::kObjectType, 1}}))
        .AddObject(13, static_cast<int32_t>(0x917721D8), LiveDefinition({{KindF::kObjectType, 1}}))
        .AddObject(14, 0x1E2E9249, LiveDefinition({{KindF::kObjectType, 1}}))
        .AddObject(15, 0x2015, LiveDefinition({{KindF::kObjectType, 1}, {KindF::kBuildModeType, 2}}))
        // A group of three parts: the leader values 3, 0 and -3 (the first part lets the third
        // lead), and a part of value 2 whose partner is missing.
        .AddObject(20, 0x2020,
                   LiveDefinition({{KindF::kObjectType, 1}, {KindF::kMultiTileGroup, 4},
                                   {KindF::kSubIndex, -1}, {KindF::kCatalogID, 5}}))
        .AddObject(21, 0x2021,
                   LiveDefinition({{KindF::kObjectType, 1}, {KindF::kMultiTileGroup, 4},
                                   {KindF::kSubIndex, 0x0000}, {KindF::kInteractionLeader, 3},
                                   {KindF::kCatalogID, 6}}))
        .AddObject(22, 0x2022,
                   LiveDefinition({{KindF::kObjectType, 1}, {KindF::kMultiTileGroup, 4},
                                   {KindF::kSubIndex, 0x0001}}))
        .AddObject(23, 0x2023,
                   LiveDefinition({{KindF::kObjectType, 1}, {KindF::kMultiTileGroup, 4},
                                   {KindF::kSubIndex, 0x0100}, {KindF::kInteractionLeader, -3}}))
        .AddObject(24, 0x2024,
                   LiveDefinition({{KindF::kObjectType, 1}, {KindF::kMultiTileGroup, 4},
                                   {KindF::kSubIndex, 0x0101}, {KindF::kInteractionLeader, 2}}))
        .AddObject(25, 0x2025,
                   LiveDefinition({{KindF::kObjectType, 1}, {KindF::kMultiTileGroup, 4},
                                   {KindF::kSubIndex, 0x0201}, {KindF::kInteractionLeader, 2},
                                   {KindF::kBuildModeType, 12}}))
        .AddFunctions(25, KindTrees({8}))
        .AddObject(26, 0x2026,
                   LiveDefinition({{KindF::kObjectType, 1}, {KindF::kMultiTileGroup, 4},
                                   {KindF::kSubIndex, 0x0202}, {KindF::kInteractionLeader, 2}}))
        .AddFunctions(26, KindTrees({8}))
        .AddCatalog(5, 50, 51, 52)
        .AddCatalog(6, 60, 61, 62)
        .AddCatalog(2000, 20, 21, 22);
    // This comes after the whole chain, so every definition, tree list and catalogue record is
    // registered by then.
    StartThings();
  }
};

// Each object is asked all seven questions, not just the one it should pass, so a kind that starts
// to overlap another fails here too.
TEST_F(cXObjectKindsTest, KindsFollowTheTypeHeightTreesAndGUID) {
  struct Case {
    int16_t definition;
    bool door, gate, window, structure, roof, hut, chair;
  } cases[] = {
      {1, true, false, false, false, false, false, false},
      // A portal of height 2 without an entry point 15 tree is a window, not a door.
      {2, false, false, true, false, false, false, false},
      {3, false, true, false, false, false, false, false},
      {4, false, false, false, true, false, false, false},
      {5, false, false, false, false, true, false, false},
      {6, false, false, false, false, false, true, false},
      {7, false, false, false, false, false, false, true},
  };
  // The ID runs on through the whole test so that no two objects share one: the first table takes
  // 1 to 7, the style and height checks 8 and 9, and the GUID table starts at 10.
  short id = 1;
  for (const Case& c : cases) {
    cXObject* o = Make(c.definition, id++);
    EXPECT_EQ(o->IsDoor(), c.door) << c.definition;
    EXPECT_EQ(o->IsGate(), c.gate) << c.definition;
    EXPECT_EQ(o->IsWindow(), c.window) << c.definition;
    EXPECT_EQ(o->IsStructure(), c.structure) << c.definition;
    EXPECT_EQ(o->IsRoof(), c.roof) << c.definition;
    EXPECT_EQ(o->IsHutObject(), c.hut) << c.definition;
    EXPECT_EQ(o->IsChair(), c.chair) << c.definition;
  }
  EXPECT_EQ(Make(7, id++)->GetStyle(), 6);
  EXPECT_EQ(Make(1, id++)->GetHeight(), 2);

  // Definitions 14 and 13 carry the first and last GUID of the TV list, so a search that misses
  // either end fails. Definition 7 has none of the known GUIDs and must fail every test.
  struct GuidCase {
    int16_t definition;
    bool kitesurf, huge, trash, puddle, tv;
  } guids[] = {
      {8, true, false, false, false, false},  {9, false, true, false, false, false},
      {10, false, false, true, false, false}, {11, false, false, false, true, false},
      {12, false, false, false, true, false}, {13, false, false, false, false, true},
      {14, false, false, false, false, true}, {7, false, false, false, false, false},
  };
  for (const GuidCase& c : guids) {
    cXObject* o = Make(c.definition, id++);
    EXPECT_EQ(o->IsKitesurf(), c.kitesurf) << c.definition;
    // Checked against the kitesurf column: among these definitions only the kitesurf can be used
    // in water.
    EXPECT_EQ(o->IsInteractableInWater(), c.kitesurf) << c.definition;
    EXPECT_EQ(o->IsHugeObject(), c.huge) << c.definition;
    EXPECT_EQ(o->IsTrashPile(), c.trash) << c.definition;
    EXPECT_EQ(o->IsPuddleOrAshPileObject(), c.puddle) << c.definition;
    EXPECT_EQ(o->IsTVObject(), c.tv) << c.definition;
  }
}

// The rows give the rule for the flags in slot 8: 0x4 or 0x10 alone is enough to cross, neither
// means no, and 0x2 takes away what 0x4 grants.
TEST_F(cXObjectKindsTest, ZeroExtentObjectsLetPersonsCrossUnlessTheyBlock) {
  cXObject* o = Make(7, 1);
  struct Case {
    short flags;
    bool crosses;
  } cases[] = {{0x4, true}, {0x4 | 0x10, true}, {0x4 | 0x2, false}, {0x0, false}, {0x10, true}};
  for (const Case& c : cases) {
    // Writes the whole slot, so no bit is left over from the row before and one object can serve
    // all the rows.
    o->SetData(8, c.flags);
    EXPECT_EQ(o->CanIntersectPeople(), c.crosses) << std::hex << c.flags;
  }
}

// The values in the group are 0 for the lead, then 3, 0, -3 and 2. The part of value 3 looks for
// -3 and finds definition 23, while the part of value 2 looks for -2 and finds nobody.
TEST_F(cXObjectKindsTest, TheInteractionLeaderIsThePartOfTheNegatedValue) {
  GroupPart* lead = Make<GroupPart>(20, 1);
  GroupPart* three = Make<GroupPart>(21, 2);
  GroupPart* zero = Make<GroupPart>(22, 3);
  GroupPart* minusThree = Make<GroupPart>(23, 4);
  GroupPart* lonely = Make<GroupPart>(24, 5);
  // The other four join the lead, which is why it is not in the list itself. The search for a
  // leader needs the group complete.
  for (GroupPart* part : {three, zero, minusThree, lonely}) part->Join(lead);
  EXPECT_FALSE(three->IsInteractionLeader());
  EXPECT_EQ(three->GetInteractionLeader(), minusThree);
  EXPECT_TRUE(zero->IsInteractionLeader());
  EXPECT_EQ(zero->GetInteractionLeader(), zero);
  EXPECT_EQ(minusThree->GetInteractionLeader(), minusThree);
  // No part answers -2: the part stands for itself.
  EXPECT_EQ(lonely->GetInteractionLeader(), lonely);
  // A single-tile object always leads.
  cXObject* single = Make(7, 6);
  EXPECT_TRUE(single->IsInteractionLeader());
  EXPECT_EQ(single->GetInteractionLeader(), single);
}

// Each refusal is set up so that only one test can cause it. Definition 15 is asked with the world
// ignored, leaving build-mode type 2 as the reason, and definition 25 does have a tree at entry
// point 8, leaving type 12 as the reason.
TEST_F(cXObjectKindsTest, InteractionTilesByWorldBuildModeLeaderAndEntryPoint8) {
  struct Case {
    int16_t definition;
    bool inWorld;
    bool inWorldOnly;
    bool expected;
  } cases[] = {
      {7, true, true, true},     // a single-tile object
      {7, false, true, false},   // off the world when only the world counts
      {7, false, false, true},   // ... and anywhere otherwise
      {15, true, false, false},  // build-mode type 2 never
      {23, true, true, true},    // a part of negative leader value
      {24, true, true, false},   // a part that does not lead, without entry point 8
      {26, true, true, true},    // ... with entry point 8
      {25, true, true, false},   // ... but of build-mode type 12
  };
  short id = 1;
  for (const Case& c : cases) {
    cXObject* o = Make(c.definition, id++);
    // Rows without this stay off the world, which the second and third rows rely on.
    if (c.inWorld) o->SetLocation(FTilePt(5, 5), 1);
    EXPECT_EQ(o->IsInteractionTile(c.inWorldOnly), c.expected)
        << c.definition << " " << c.inWorld << c.inWorldOnly;
  }
}

// Gives -1 for a resource that holds no record, so a failed load can be told from a real entry.
// The cast is unchecked and expects a CatalogResourceImpl.
int KindCatalogID(CatalogResource* resource) {
  const CatalogData* record = static_cast<CatalogResourceImpl*>(resource)->GetRecord();
  return record != nullptr ? record->GetID() : -1;
}

// The rows sit on both sides of each end of the range. Outside it the answer is the selector's own
// resource with catalogue ID 6; inside it a separate resource is made, even for 2063, where no
// record exists to load.
TEST_F(cXObjectKindsTest, CatalogueEntriesFrom2000To2063AreTheMastersOthersTheSelectors) {
  cXObject* part = Make(21, 1);
  struct Case {
    short slot68;
    int expectedID;
    bool own;
  } cases[] = {
      {0, 6, false},
      {1999, 6, false},
      {2000, 2000, true},  // entry 2000 of the master selector
      {2063, -1, true},    // the master has no such entry
      {2064, 6, false},    // the selector's own resource
  };
  for (const Case& c : cases) {
    part->SetData(68, c.slot68);
    // The pointer is used only within its own row, since the next call destroys an owned resource:
    // the one made for 2000 goes when 2063 is asked for.
    CatalogResource* resource = part->GetObjectCatalogResource();
    // A missing entry still gives a resource, only one without a record, so null is wrong in every
    // row.
    ASSERT_NE(resource, nullptr) << c.slot68;
    EXPECT_EQ(KindCatalogID(resource), c.expectedID) << c.slot68;
    EXPECT_EQ(resource == part->GetSelector()->GetSelectorCatalogResource(), !c.own) << c.slot68;
  }
}

TEST_F(cXObjectKindsTest, EnableTukSetsTheManagersFlag1AndAttributesComeBackZeroed) {
  cXObject* o = Make(7, 1);
  // Switching off first and then on shows that both copies of the flag follow in each direction,
  // whatever state the object started in.
  o->EnableTuk(false);
  EXPECT_FALSE(m_objects->GetTukFlag(1, ObjectModule::kTukSimulated));
  EXPECT_FALSE(o->TestFlag(cXObject::kFlagSimulate));
  o->EnableTuk(true);
  EXPECT_TRUE(m_objects->GetTukFlag(1, ObjectModule::kTukSimulated));
  EXPECT_TRUE(o->TestFlag(cXObject::kFlagSimulate));
  o->SetAttr(3, 9);
  o->ClearAttributes();
  // Definition 7 gives no attribute count, so clearing falls back to 8; attribute 3, set to 9
  // before, must read 0 again.
  EXPECT_EQ(o->GetNumAttr(), 8);
  EXPECT_EQ(o->GetAttr(3), 0);
  // The forward target counts only when it names a person.
  o->SetAnimForwardTarget(1);
  // The target ID 1 is that of the object itself, which is no person.
  EXPECT_EQ(o->GetAnimForwardPerson(), nullptr);
}

}  // namespace
