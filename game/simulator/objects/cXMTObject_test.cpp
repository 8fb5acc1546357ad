#include "game/simulator/objects/cXMTObject.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"

namespace {

namespace MTF = ObjDefFields;

constexpr short kAdjacencyTree = 4097;

// A part that records the masks its adjacency tree is run with.
class MaskRecordingPart : public cXMTObject {
 public:
  using cXMTObject::cXMTObject;
  bool RunTree(ObjEntryPoint entryPoint, short stackObject, short* params) override {
    if (entryPoint == kEntryDynamicAdjacency && params != nullptr) masks.push_back(params[0]);
    return cXMTObject::RunTree(entryPoint, stackObject, params);
  }
  std::vector<short> masks;
};

// A sofa of two parts (definitions 1 at (0, 0) and 2 at (1, 0)), a three-part bench (3, 4, 5 at
// (0, 0), (1, 0), (0, 1), the last one level up), a dynamic counter (6, with a tree for entry
// point 8), a plain lamp (7) and the sofa's master (8).
class cXMTObjectTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    std::vector<int16_t> dynamic(9, 0);
    dynamic[8] = kAdjacencyTree;
    Things()
        .AddObject(1, 0x3001, LiveDefinition({{MTF::kMultiTileGroup, 4}, {MTF::kSubIndex, 0}}))
        .AddObject(2, 0x3002,
                   LiveDefinition({{MTF::kMultiTileGroup, 4}, {MTF::kSubIndex, 0x0100}}))
        .AddObject(3, 0x3003, LiveDefinition({{MTF::kMultiTileGroup, 5}, {MTF::kSubIndex, 0}}))
        .AddObject(4, 0x3004,
                   LiveDefinition({{MTF::kMultiTileGroup, 5},
                                   {MTF::kSubIndex, 0x0100},
                                   {MTF::kAnchorTile, 1}}))
        .AddObject(5, 0x3005,
                   LiveDefinition({{MTF::kMultiTileGroup, 5},
                                   {MTF::kSubIndex, 0x0001},
                                   {MTF::kLevelOffset, 1}}))
        .AddObject(6, 0x3006, LiveDefinition({{MTF::kMultiTileGroup, 6}, {MTF::kSubIndex, 0}}))
        .AddObject(7, 0x3007, LiveDefinition({{MTF::kObjectType, 1}}))
        .AddObject(8, 0x3008,
                   LiveDefinition(
                       {{MTF::kMultiTileGroup, 4}, {MTF::kSubIndex, -1}, {MTF::kPrice, 300}}));
    // A wall piece of two parts (9 and 10, structures) and a single structure (11).
    Things()
        .AddObject(9, 0x3009,
                   LiveDefinition({{MTF::kMultiTileGroup, 7}, {MTF::kSubIndex, 0}, {MTF::kObjectType, 5}}))
        .AddObject(10, 0x300A,
                   LiveDefinition({{MTF::kMultiTileGroup, 7},
                                   {MTF::kSubIndex, 0x0100},
                                   {MTF::kObjectType, 5}}))
        .AddObject(11, 0x300B, LiveDefinition({{MTF::kObjectType, 5}}));
    Things().AddFunctions(6, dynamic);
    StartThings();
    gPlacementError = 0;
  }
  template <typename T = cXMTObject>
  T* Part(int16_t definition, short id, cXMTObject* lead) {
    T* part = new T(Selector(definition), lead);
    part->SetObjectID(id);
    part->Initialize();
    Placeable(part);
    m_made.push_back(part);
    m_objects->AddObject(part);
    return part;
  }
  // Stands anywhere on the ground (also off the lot's marked tiles).
  static void Placeable(cXObject* o) {
    o->SetData(8, 0);
    o->SetData(23, 2);
    o->SetData(42, 0x2003);
    o->SetData(4, 0x3);
  }
  cXMTObject* Sofa(short firstID) {
    cXMTObject* lead = Part(1, firstID, nullptr);
    Part(2, static_cast<short>(firstID + 1), lead);
    lead->AssignOffsets();
    return lead;
  }
  static std::vector<cXMTObject*> Chain(cXMTObject* any) {
    std::vector<cXMTObject*> parts;
    any->ForEachPart([&parts](cXMTObject* p) {
      parts.push_back(p);
      return true;
    });
    return parts;
  }
};

TEST_F(cXMTObjectTest, TheChainRunsLeadFirstAndRemovingTheLeadPassesItOn) {
  cXMTObject* a = Part(3, 1, nullptr);
  cXMTObject* b = Part(4, 2, a);
  cXMTObject* c = Part(5, 3, a);
  EXPECT_EQ(Chain(c), (std::vector<cXMTObject*>{a, b, c}));
  EXPECT_TRUE(a->IsLeadObject());
  EXPECT_FALSE(c->IsLeadObject());
  EXPECT_EQ(c->GetLeadObject(), a);
  EXPECT_TRUE(c->IsReallyMultiTile());
  EXPECT_TRUE(b->IsPartOfMe(a));
  EXPECT_EQ(a->GetAnchorTile(), b);
  EXPECT_EQ(c->GetAnchorTile(), nullptr);  // the anchor lies before it in the chain

  a->RemoveFromChain();
  EXPECT_FALSE(a->IsReallyMultiTile());
  EXPECT_EQ(a->GetLeader(), nullptr);
  EXPECT_TRUE(b->IsLeadObject());
  EXPECT_EQ(c->GetFirstMultiTileObject(), b);
  EXPECT_EQ(Chain(c), (std::vector<cXMTObject*>{b, c}));
  EXPECT_FALSE(b->IsPartOfMe(a));
}

TEST_F(cXMTObjectTest, OffsetsTurnWithTheLeadsDirection) {
  cXMTObject* a = Part(3, 1, nullptr);
  cXMTObject* b = Part(4, 2, a);
  cXMTObject* c = Part(5, 3, a);
  EXPECT_EQ(b->GetDefOffsetX(), 1);
  EXPECT_EQ(c->GetDefOffsetY(), 1);
  EXPECT_EQ(c->GetDefLevelOffset(), 1);
  struct Case {
    int direction, bx, by, cx, cy;
  } cases[] = {{0, 1, 0, 0, 1}, {2, 0, 1, -1, 0}, {4, -1, 0, 0, -1}, {6, 0, -1, 1, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.direction);
    a->SetData(1, static_cast<short>(k.direction));
    b->SetData(1, 0);  // every part turns by the lead's direction
    a->AssignOffsets();
    EXPECT_EQ(b->GetOffsetX(), k.bx);
    EXPECT_EQ(b->GetOffsetY(), k.by);
    EXPECT_EQ(c->GetOffsetX(), k.cx);
    EXPECT_EQ(c->GetOffsetY(), k.cy);
    EXPECT_EQ(c->GetLevelOff(), 1);
    EXPECT_EQ(a->GetOffsetX(), 0);
  }
  int x = 0, y = 0;
  a->GetNumTiles(x, y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);
}

// The wall-flag test answers with a code per tile x: the parts' own refusals.
std::map<int, int> s_refusals;

TEST_F(cXMTObjectTest, TheGroupTestKeepsTheFirstCodeUnlessALaterOneIs30Or31) {
  cXMTObject* sofa = Sofa(1);
  int wallTests = 0;
  static int* s_wallTests = nullptr;
  s_wallTests = &wallTests;
  cXObject::sWorldHooks.checkWallFlags = [](const FTilePt& at, int, int, int) {
    ++*s_wallTests;
    const auto it = s_refusals.find(at.x.Integer());
    if (it == s_refusals.end()) return true;
    gPlacementError = it->second;
    return false;
  };
  // A container refuses before any tile is tested.
  cXObject* lamp = Make(7, 9);
  EXPECT_FALSE(sofa->CanPlace(FTilePt(5, 5), 1, lamp, 0));
  EXPECT_EQ(gPlacementError, 16);
  EXPECT_EQ(wallTests, 0);
  // The lead stands on x = 5, the second part on x = 6.
  struct Case {
    int lead, second, expected;
  } cases[] = {{7, 31, 31}, {7, 30, 30}, {7, 5, 7}, {0, 5, 5}, {31, 7, 31}, {0, 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.lead * 100 + k.second);
    s_refusals.clear();
    if (k.lead != 0) s_refusals[5] = k.lead;
    if (k.second != 0) s_refusals[6] = k.second;
    gPlacementError = 0;
    EXPECT_EQ(sofa->CanPlace(FTilePt(5, 5), 1, nullptr, -1), k.expected == 0);
    EXPECT_EQ(gPlacementError, k.expected);
  }
  // Asked through the second part, the origin moves back by its offset.
  s_refusals = {{5, 7}};
  EXPECT_FALSE(sofa->GetNextMultiTileObject()->CanPlace(FTilePt(6, 5), 1, nullptr, -1));
  EXPECT_EQ(gPlacementError, 7);
  // The origin off the lot.
  s_refusals.clear();
  EXPECT_FALSE(sofa->GetNextMultiTileObject()->CanPlace(FTilePt(0, 5), 1, nullptr, -1));
  EXPECT_EQ(gPlacementError, 1);
  cXObject::sWorldHooks.checkWallFlags = nullptr;
}

TEST_F(cXMTObjectTest, APartAboveTheLotsLevelsEndsTheTestWithThePendingCode) {
  cXMTObject* a = Part(3, 1, nullptr);
  Part(4, 2, a);
  Part(5, 3, a);  // one level above the lead
  a->AssignOffsets();
  cXObject::sWorldHooks.lotLevelCount = [](const CTilePt&) { return 2; };
  EXPECT_TRUE(a->CanPlace(FTilePt(5, 5), 1, nullptr, -1));
  gPlacementError = 9;
  EXPECT_FALSE(a->CanPlace(FTilePt(5, 5), 2, nullptr, -1));
  EXPECT_EQ(gPlacementError, 0);  // no part had failed before
  cXObject::sWorldHooks.checkWallFlags = [](const FTilePt& at, int, int, int) {
    if (at.x.Integer() != 6) return true;
    gPlacementError = 7;
    return false;
  };
  EXPECT_FALSE(a->CanPlace(FTilePt(5, 5), 2, nullptr, -1));
  EXPECT_EQ(gPlacementError, 7);
  // Off any lot's tile data the levels do not limit the parts.
  cXObject::sWorldHooks.checkWallFlags = nullptr;
  cXObject::sWorldHooks.lotLevelCount = [](const CTilePt&) { return 0; };
  EXPECT_TRUE(a->CanPlace(FTilePt(5, 5), 2, nullptr, -1));
}

TEST_F(cXMTObjectTest, PartsOffTheLotsBuildableTilesNeedTheirFlag) {
  cXMTObject* sofa = Sofa(1);
  sofa->GetNextMultiTileObject()->SetData(42, 0x3);
  EXPECT_FALSE(sofa->CanPlace(FTilePt(5, 5), 1, nullptr, -1));
  EXPECT_EQ(gPlacementError, 20);
  cXObject::sWorldHooks.tileFlags = [](const CTilePt&) -> uint32_t { return 0x1; };
  EXPECT_TRUE(sofa->CanPlace(FTilePt(5, 5), 1, nullptr, -1));
}

TEST_F(cXMTObjectTest, PlacingAndPickingUpMoveTheWholeGroup) {
  cXMTObject* sofa = Sofa(1);
  cXMTObject* second = sofa->GetNextMultiTileObject();
  second->Place(FTilePt(8, 3), 1, nullptr, -1);  // through the second part
  EXPECT_EQ(sofa->GetLocation(), FTilePt(7, 3));
  EXPECT_EQ(second->GetLocation(), FTilePt(8, 3));
  EXPECT_EQ(sofa->GetAverageLocation(), FTilePt(FInt(7 * 16 + 8), FInt(3 * 16)));
  sofa->Pickup();
  EXPECT_FALSE(sofa->IsInWorld());
  EXPECT_FALSE(second->IsInWorld());
  // A part whose spot lies off the lot is taken out instead.
  sofa->Place(FTilePt(63, 3), 1, nullptr, -1);
  EXPECT_TRUE(sofa->IsInWorld());
  EXPECT_FALSE(second->IsInWorld());
}

TEST_F(cXMTObjectTest, TheNearestPartWinsAndTheEarlierOneTakesATie) {
  cXMTObject* sofa = Sofa(1);
  sofa->Place(FTilePt(5, 5), 1, nullptr, -1);
  const FTilePt second = sofa->GetNextMultiTileObject()->GetLocation();
  EXPECT_EQ(sofa->GetNearestLocation(FTilePt(FInt(5 * 16 + 8), FInt(80))), FTilePt(5, 5));
  EXPECT_EQ(sofa->GetNearestLocation(FTilePt(FInt(5 * 16 + 9), FInt(80))), second);
  EXPECT_EQ(sofa->GetNearestLocation(FTilePt(9, 5)), second);
}

TEST_F(cXMTObjectTest, TurningAgainstAWallPutsTheGroupBackAsItWas) {
  cXMTObject* sofa = Sofa(1);
  cXMTObject* second = sofa->GetNextMultiTileObject();
  sofa->Place(FTilePt(FInt(88), FInt(88)), 1, nullptr, -1);  // the centre of (5, 5)
  // A wall across the tile below the lead: the turned sofa would reach into it.
  static bool s_blocked;
  cXObject::sWorldHooks.sectWall = [](const FTileRect& r, int) {
    return s_blocked && r.top.Integer() == 6 && r.left.Integer() == 5;
  };
  struct Case {
    int turns;
    bool blocked;
    int direction, secondX, secondY;
  } cases[] = {
      {1, true, 0, 6, 5},   // refused: back as before
      {1, false, 2, 5, 6},  // one quarter (step 2): the second part swings below
      {-1, false, 0, 6, 5},
      {4, false, 0, 6, 5},  // a whole turn: step 0 changes nothing
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.turns * 10 + k.blocked);
    s_blocked = k.blocked;
    sofa->Turn(k.turns);
    EXPECT_EQ(sofa->GetDirection(), k.direction);
    EXPECT_EQ(second->GetDirection(), k.direction);
    EXPECT_EQ(sofa->GetCTilePt(), CTilePt(5, 5, 1));
    EXPECT_EQ(second->GetCTilePt(), CTilePt(k.secondX, k.secondY, 1));
  }
  cXObject::sWorldHooks.sectWall = nullptr;
}

TEST_F(cXMTObjectTest, ARotationStepOf0LeavesTheGroupWhereItIs) {
  cXMTObject* sofa = Sofa(1);
  sofa->Place(FTilePt(5, 5), 1, nullptr, -1);
  sofa->SetData(23, 0);
  sofa->Turn(1);
  EXPECT_TRUE(sofa->IsInWorld());
  EXPECT_TRUE(sofa->GetNextMultiTileObject()->IsInWorld());
  EXPECT_EQ(sofa->GetLocation(), FTilePt(5, 5));
  EXPECT_EQ(sofa->GetDirection(), 0);
}

TEST_F(cXMTObjectTest, DynamicPartsMergeAndSeeTheirNeighboursRelativeToTheirFacing) {
  auto* a = Part<MaskRecordingPart>(6, 1, nullptr);
  auto* b = Part<MaskRecordingPart>(6, 2, nullptr);
  auto* c = Part<MaskRecordingPart>(6, 3, nullptr);
  ASSERT_TRUE(a->IsDynamic());
  a->Place(FTilePt(FInt(88), FInt(88)), 1, nullptr, -1);  // (5, 5)
  EXPECT_EQ(a->masks.back(), 0);
  b->Place(FTilePt(FInt(88), FInt(72)), 1, nullptr, -1);  // (5, 4): ahead of a (direction 0)
  EXPECT_TRUE(a->IsPartOfMe(b));
  EXPECT_EQ(a->masks.back(), 0x01);
  EXPECT_EQ(b->masks.back(), 0x10);  // a lies behind b
  // A third part to the right of a (direction 2); the group faces east after it joins.
  for (auto* p : {a, b}) p->SetData(1, 2);
  c->SetData(1, 2);
  c->Place(FTilePt(FInt(104), FInt(88)), 1, nullptr, -1);  // (6, 5)
  EXPECT_EQ(Chain(c).size(), 3u);
  // Facing east: b (north of a) lies to a's left (bit 6), c ahead (bit 0); for c, a lies behind
  // (bit 4) and b behind on its left (bit 5).
  EXPECT_EQ(a->masks.back(), 0x41);
  EXPECT_EQ(c->masks.back(), 0x30);
  // Picking up a part takes it out of the merged group.
  b->Pickup();
  EXPECT_FALSE(a->IsPartOfMe(b));
  EXPECT_EQ(a->masks.back(), 0x01);
}

TEST_F(cXMTObjectTest, TheResetOfAnyPartResetsTheGroupThroughTheLead) {
  cXMTObject* sofa = Sofa(1);
  cXMTObject* second = sofa->GetNextMultiTileObject();
  sofa->SetData(1, 2);
  second->SetTemp(0, 5);
  sofa->SetTemp(0, 5);
  second->Reset(false);
  EXPECT_EQ(sofa->GetTemp(0), 0);
  EXPECT_EQ(second->GetTemp(0), 0);
  EXPECT_EQ(second->GetOffsetY(), 1);  // offsets reassigned by the lead's direction
}

TEST_F(cXMTObjectTest, AStructureMeetsTheGroupsFacingOnItsTile) {
  cXMTObject* wall = Part(9, 1, nullptr);
  cXMTObject* part = Part(10, 2, wall);
  cXObject* post = Make(11, 3);
  for (cXObject* o : {static_cast<cXObject*>(wall), static_cast<cXObject*>(part), post}) {
    Placeable(o);
    o->SetData(8, 0x4);  // zero extent: only the facing rule can refuse
  }
  wall->AssignOffsets();
  wall->Place(FTilePt(FInt(88), FInt(88)), 1, nullptr, -1);  // parts on (5, 5) and (6, 5)
  struct Case {
    int x, direction;
    bool placeable;
  } cases[] = {
      {5, 0, false},  // the lead faces the same way
      {5, 2, true},
      {6, 4, false},  // a part that faces back
      {6, 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.x * 10 + k.direction);
    post->SetData(1, static_cast<short>(k.direction));
    gPlacementError = 0;
    EXPECT_EQ(post->CanPlace(FTilePt(FInt(k.x * 16 + 8), FInt(88)), 1, nullptr, -1), k.placeable);
    EXPECT_EQ(gPlacementError, k.placeable ? 0 : 11);
  }
}

TEST_F(cXMTObjectTest, AStaticGroupIsHighlightedAsOne) {
  cXMTObject* sofa = Sofa(1);
  sofa->SetHilite(3);
  EXPECT_EQ(sofa->GetNextMultiTileObject()->GetHilite(), 3);
  auto* a = Part(6, 5, nullptr);
  auto* b = Part(6, 6, a);
  b->SetHilite(2);
  EXPECT_EQ(b->GetHilite(), 2);
  EXPECT_EQ(a->GetHilite(), 0);
}

TEST_F(cXMTObjectTest, TheManagerMakesQueuesAndKillsAGroupAsOne) {
  short wanted[] = {30, 31, 0};
  EXPECT_EQ(m_objects->MakeNewOutOfWorldObject(Selector(8), wanted), 30);
  auto* lead = dynamic_cast<cXMTObject*>(m_objects->Lookup(30));
  auto* second = dynamic_cast<cXMTObject*>(m_objects->Lookup(31));
  ASSERT_NE(lead, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Chain(second), (std::vector<cXMTObject*>{lead, second}));
  EXPECT_EQ(lead->GetSelector(), Selector(1));
  EXPECT_EQ(lead->GetData(41), 300);
  EXPECT_EQ(second->GetOffsetX(), 1);
  for (cXMTObject* part : {lead, second}) {
    EXPECT_TRUE(part->GetMiscFlag(cXObject::kMiscOutOfWorld));
    EXPECT_TRUE(m_objects->GetTukFlag(part->GetID(), ObjectModule::kTukSimulated));
  }
  EXPECT_EQ(Commands(138), std::vector<int>{30});
  // A part of a static group is queued by the group's first object, once.
  m_objects->AddToKillQueue(31, true);
  m_objects->AddToKillQueue(31, true);
  EXPECT_EQ(m_objects->GetKillQueue(), std::vector<short>{30});
  m_objects->KillQueueFlush();
  EXPECT_EQ(m_objects->Lookup(30), nullptr);
  EXPECT_EQ(m_objects->Lookup(31), nullptr);
  EXPECT_EQ(Commands(131), (std::vector<int>{30, 31}));
  EXPECT_EQ(Commands(132), (std::vector<int>{30, 31}));
}

TEST_F(cXMTObjectTest, KillingAnyPartOfAGroupKillsEveryPart) {
  const short first = m_objects->MakeNewOutOfWorldObject(Selector(8), nullptr);
  auto* lead = dynamic_cast<cXMTObject*>(m_objects->Lookup(first));
  ASSERT_NE(lead, nullptr);
  const short second = lead->GetNextMultiTileObject()->GetID();
  m_objects->KillObject(second);
  EXPECT_EQ(m_objects->Lookup(first), nullptr);
  EXPECT_EQ(m_objects->Lookup(second), nullptr);
  EXPECT_EQ(Commands(132), (std::vector<int>{first, second}));
}

TEST_F(cXMTObjectTest, TheStreamKeepsOffsetsAndLeaderAtVersions57And58) {
  for (int version : {57, 58}) {
    SCOPED_TRACE(version);
    const short base = static_cast<short>(version * 10);
    cXMTObject* a = Part(3, base, nullptr);
    cXMTObject* c = Part(5, static_cast<short>(base + 1), a);
    a->SetData(1, 2);
    a->AssignOffsets();
    std::vector<uint8_t> bytes(1 << 16);
    ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
    c->ReconStream(&writer, version, false);
    const int size = writer.GetPosition();

    // The read record names the first lead, which still leads.
    cXMTObject* copy = Part(5, static_cast<short>(base + 3), nullptr);
    ReconBuffer reader(bytes.data(), size, ReconBuffer::kRead);
    copy->ReconStream(&reader, version, false);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(copy->GetOffsetX(), -1);
    EXPECT_EQ(copy->GetOffsetY(), 0);
    EXPECT_EQ(copy->GetLevelOff(), version >= 58 ? 1 : 0);
    EXPECT_EQ(copy->GetDefOffsetY(), 1);
    EXPECT_EQ(copy->GetLeader(), a);
    EXPECT_EQ(Chain(a).size(), 3u);
  }
}

TEST_F(cXMTObjectTest, AStreamedLeaderIsLinkedOnlyWhenItIsAnotherLead) {
  cXMTObject* a = Part(3, 1, nullptr);
  cXMTObject* b = Part(4, 2, a);
  Make(7, 9);  // a lamp: not multi-tile
  cXMTObject* d = Part(5, 5, nullptr);
  // A record of b that names the ID given as its leader.
  auto recordNaming = [&](short id) {
    std::vector<uint8_t> bytes(1 << 16);
    a->SetObjectID(id);
    ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
    b->ReconStream(&writer, 58, false);
    a->SetObjectID(1);
    bytes.resize(size_t(writer.GetPosition()));
    return bytes;
  };
  auto readInto = [](cXMTObject* target, std::vector<uint8_t> bytes) {
    ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
    target->ReconStream(&reader, 58, false);
    EXPECT_FALSE(reader.Failed());
  };
  struct Case {
    short named;
    cXMTObject* target;
  } refused[] = {
      {1, a},   // the part itself
      {9, d},   // an object that is not multi-tile
      {2, d},   // a part that has a leader
      {30, d},  // no object
  };
  for (const Case& k : refused) {
    SCOPED_TRACE(k.named);
    readInto(k.target, recordNaming(k.named));
    EXPECT_EQ(k.target->GetLeader(), nullptr);
    EXPECT_EQ(Chain(a), (std::vector<cXMTObject*>{a, b}));
  }
  readInto(d, recordNaming(1));
  EXPECT_EQ(d->GetLeader(), a);
  EXPECT_EQ(Chain(a), (std::vector<cXMTObject*>{a, b, d}));
}

}  // namespace
