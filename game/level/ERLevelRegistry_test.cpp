// The level's registry of instances: which instances may be added, where they are filed (array,
// sky domes, wall run, room slots, shadow lists), the id and priority maps, and removal.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/level/ERLevel.h"
#include "game/level/LevelTestSupport.h"
#include "game/world/EIWallPart.h"

namespace {

using leveltest::ProbeInstance;

// Fixture for the registry tests: one level with three rooms, plus the probes and walls a test
// makes. The makers only build an instance and keep it; the test itself puts it into the level, so
// it can check refusal as well as filing.
class LevelRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { m_level.SetRoomCount(3); }
  // Runs for probes that were never added or have already been taken out too, so removal must
  // accept an instance that is not in the level.
  void TearDown() override {
    // The instances are the test's: they leave the level before it goes.
    for (auto& p : m_probes) p->RemoveFromLevel();
    for (auto& w : m_walls) m_level.RemoveWall(w.get());
  }
  // The returned pointer stays good while m_probes grows, because the vector moves the unique_ptr
  // and not the instance. Callers OR special flags onto 0xF to keep the default bits.
  ProbeInstance* Probe(short group = 0, uint32_t flags = 0xF) {
    m_probes.push_back(std::make_unique<ProbeInstance>(group, flags));
    return m_probes.back().get();
  }
  EIWallPart* Wall(uint32_t wallpaper, uint32_t model) {
    m_walls.push_back(std::make_unique<EIWallPart>(1u, 0, CTilePt(), false));
    m_walls.back()->SetWallpaperShaderId(wallpaper);
    m_walls.back()->SetWallModelId(model);
    return m_walls.back().get();
  }
  // Copies the array in index order, so a test can compare the whole filing order at once.
  std::vector<EInstance*> Array() const {
    std::vector<EInstance*> out;
    for (int i = 0; i < m_level.GetNumInstances(); ++i) out.push_back(m_level.GetInstance(i));
    return out;
  }

  // Declared before the two owning vectors, so it is destroyed after them and outlives the
  // instances they hold.
  ERLevel m_level;
  std::vector<std::unique_ptr<ProbeInstance>> m_probes;
  std::vector<std::unique_ptr<EIWallPart>> m_walls;
};

// Each of the five probes has one reason to be refused: it is in another level, is flagged not
// addable, is flagged as a tree leaf, is marked as being in the priority map, or is marked as
// being in a list.
TEST_F(LevelRegistryTest, InvalidInstancesAreNotAdded) {
  ERLevel other;
  ProbeInstance* inOther = Probe();
  other.InsertInstance(inOther, nullptr);
  ProbeInstance* noAdd = Probe(0, 0xF | EInstance::kNotAddable);
  ProbeInstance* leaf = Probe(0, 0xF | EInstance::kBoundTreeLeaf);
  ProbeInstance* prioritised = Probe();
  prioritised->SetInPriorityMap(true);
  ProbeInstance* listed = Probe();
  listed->SetListNode(EInstance::ListNode::kWalls);
  for (ProbeInstance* p : {inOther, noAdd, leaf, prioritised, listed}) {
    EXPECT_FALSE(m_level.AddInstanceToLevel(p));
    EXPECT_NE(p->GetLevel(), &m_level);
  }
  EXPECT_EQ(m_level.GetNumInstances(), 0);
  // The two marks were set by hand and stand for entries this level never made, so they are
  // cleared before TearDown removes the probes. The probe in the other level must leave now, as
  // that level is a local that dies before TearDown runs.
  prioritised->SetInPriorityMap(false);
  listed->SetListNode(EInstance::ListNode::kNone);
  inOther->RemoveFromLevel();
  // Adding the same instance twice adds it once.
  ProbeInstance* once = Probe();
  m_level.InsertInstance(once, nullptr);
  m_level.InsertInstance(once, nullptr);
  EXPECT_EQ(m_level.GetNumInstances(), 1);
  // The probe logs its callbacks as words with a trailing space; a single "added " shows that the
  // second insert did not notify it again.
  EXPECT_EQ(once->m_calls, "added ");
}

// With three rooms, groups 0 to 2 name their own slot and slot 3 is the outside. Group 7 is too
// high and -1 too low, so both end in slot 3, as group 3 does.
TEST_F(LevelRegistryTest, LightingGroupsOutsideTheRoomsFileUnderTheOutsideSlot) {
  struct Case {
    short group;
    int room;
  };
  for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{3, 3}, Case{7, 3}, Case{-1, 3}}) {
    ProbeInstance* floor = Probe(c.group, 0xF | EInstance::kRoomFloor);
    m_level.InsertInstance(floor, nullptr);
    EXPECT_EQ(floor->GetRoomIndex(), c.room) << c.group;
    EXPECT_EQ(m_level.GetRoomFloor(c.room), floor) << c.group;
    // The floor must leave before the next case, since groups 3, 7 and -1 share one slot. Removal
    // empties the slot and sets the room index back to -1.
    floor->RemoveFromLevel();
    EXPECT_EQ(m_level.GetRoomFloor(c.room), nullptr);
    EXPECT_EQ(floor->GetRoomIndex(), -1);
  }
  EXPECT_EQ(m_level.GetNumInstances(), 0) << "room floors are not in the array";
}

TEST_F(LevelRegistryTest, ACasterIsListedOnceAndAReceiverAsOftenAsAdded) {
  ProbeInstance* a = Probe();
  m_level.AddShadowCaster(a);
  m_level.AddShadowCaster(a);
  EXPECT_EQ(m_level.GetShadowCasters().size(), 1u);
  m_level.AddShadowReceiver(a);
  m_level.AddShadowReceiver(a);
  EXPECT_EQ(m_level.GetShadowReceivers().size(), 2u);
  // One caster removal undoes both adds, because the second add was ignored; the receiver was
  // listed twice and is removed twice.
  m_level.RemoveShadowCaster(a);
  m_level.RemoveShadowReceiver(a);
  m_level.RemoveShadowReceiver(a);
  EXPECT_TRUE(m_level.GetShadowCasters().empty());
  EXPECT_TRUE(m_level.GetShadowReceivers().empty());
  // Instances flagged as room casters and receivers enter and leave the lists with their filing;
  // a whole-level caster is held in the caster list instead of the array.
  ProbeInstance* room = Probe(1, 0xF | EInstance::kRoomShadowCaster | EInstance::kShadowReceiver |
                                     EInstance::kHasFloorPieces);
  ProbeInstance* levelCaster = Probe(0, 0xF | EInstance::kLevelShadowCaster);
  m_level.InsertInstance(room, nullptr);
  m_level.InsertInstance(levelCaster, nullptr);
  // Both probes are casters, which gives two, but only the room probe carries the receiver flag.
  // The floor callback comes before the added one.
  EXPECT_EQ(m_level.GetShadowCasters().size(), 2u);
  EXPECT_EQ(m_level.GetShadowReceivers().size(), 1u);
  EXPECT_EQ(room->m_calls, "floor added ");
  EXPECT_EQ(Array(), std::vector<EInstance*>{room});
  room->RemoveFromLevel();
  levelCaster->RemoveFromLevel();
  EXPECT_TRUE(m_level.GetShadowCasters().empty());
  EXPECT_TRUE(m_level.GetShadowReceivers().empty());
  EXPECT_EQ(levelCaster->GetListNode(), EInstance::ListNode::kNone);
}

TEST_F(LevelRegistryTest, StructureInstancesGoWithTheSkyDomesAndTheirRemovalLowersBothCounts) {
  ProbeInstance* plain = Probe();
  ProbeInstance* structure = Probe(0, 0xF | EInstance::kStructure);
  m_level.InsertInstance(plain, nullptr);
  m_level.InsertInstance(structure, nullptr);
  // The structure was inserted second yet stands first, ahead of the plain instance. The extra
  // parentheses keep the comma in the braces from splitting the macro's arguments.
  EXPECT_EQ(Array(), (std::vector<EInstance*>{structure, plain}));
  EXPECT_EQ(m_level.GetSkydomeCount(), 1);
  EXPECT_EQ(m_level.GetNumOuterLotInstances(), 1);
  structure->RemoveFromLevel();
  EXPECT_EQ(m_level.GetSkydomeCount(), 0);
  EXPECT_EQ(m_level.GetNumOuterLotInstances(), 0);
  EXPECT_EQ(Array(), std::vector<EInstance*>{plain});
  EXPECT_EQ(structure->m_calls, "added leaving removed ");
}

// Traced by insertion: a; then a b; c shares a's wallpaper but not its model and goes behind a,
// giving a c b; d goes before a; e goes behind b; bare goes to the front of the run.
TEST_F(LevelRegistryTest, WallsKeepTogetherByWallpaperAndModel) {
  ProbeInstance* before = Probe();
  m_level.InsertInstance(before, nullptr);
  EIWallPart* a = Wall(10, 1);
  EIWallPart* b = Wall(20, 1);
  EIWallPart* c = Wall(10, 2);
  EIWallPart* d = Wall(10, 1);  // matches a: directly before it
  EIWallPart* e = Wall(30, 1);  // a new wallpaper: after the last wall of the run
  EIWallPart* bare = Wall(0, 1);  // no wallpaper: at the run's start
  for (EIWallPart* w : {a, b, c, d, e, bare}) m_level.InsertWall(w, true);
  ProbeInstance* after = Probe();
  m_level.InsertInstance(after, nullptr);
  EXPECT_EQ(Array(), (std::vector<EInstance*>{before, bare, d, a, c, b, e, after}));
  // The bounds are inclusive array indices: six walls between one instance before and one after
  // fill 1 to 6. The instance added last must not widen the run.
  EXPECT_EQ(m_level.GetFirstWall(), 1);
  EXPECT_EQ(m_level.GetLastWall(), 6);
  EXPECT_EQ(m_level.GetWalls().size(), 6u);
}

TEST_F(LevelRegistryTest, TheWallRunFollowsRemovalsBeforeAndInsideIt) {
  ProbeInstance* front = Probe();
  m_level.InsertInstance(front, nullptr);
  EIWallPart* a = Wall(10, 1);
  EIWallPart* b = Wall(20, 1);
  m_level.InsertWall(a, true);
  m_level.InsertWall(b, true);
  ASSERT_EQ(m_level.GetFirstWall(), 1);
  ASSERT_EQ(m_level.GetLastWall(), 2);
  // Removing an entry ahead of the run shifts both bounds down by one, from 1 and 2 to 0 and 1.
  // Removing a wall inside it lowers only the last bound, leaving b alone at 0.
  front->RemoveFromLevel();
  EXPECT_EQ(m_level.GetFirstWall(), 0);
  EXPECT_EQ(m_level.GetLastWall(), 1);
  m_level.RemoveWall(a);
  EXPECT_EQ(m_level.GetFirstWall(), 0);
  EXPECT_EQ(m_level.GetLastWall(), 0);
  // The next wall lands inside the array, not past its count.
  EIWallPart* c = Wall(30, 1);
  m_level.InsertWall(c, true);
  EXPECT_EQ(Array(), (std::vector<EInstance*>{b, c}));
  m_level.RemoveWall(b);
  m_level.RemoveWall(c);
  // An empty run is marked by -1 in both bounds, and the next wall has to start a new run from
  // that state.
  EXPECT_EQ(m_level.GetFirstWall(), -1);
  EXPECT_EQ(m_level.GetLastWall(), -1);
  EIWallPart* d = Wall(10, 1);
  // With false the wall still enters the array but not the separate wall list.
  m_level.InsertWall(d, false);
  EXPECT_EQ(Array(), std::vector<EInstance*>{d});
  EXPECT_TRUE(m_level.GetWalls().empty());
}

TEST_F(LevelRegistryTest, UpdateRoomsWithAnotherCountDropsTheFloorsAndFilesTheInstancesAgain) {
  ProbeInstance* floor = Probe(1, 0xF | EInstance::kRoomFloor);
  ProbeInstance* receiver = Probe(2, 0xF | EInstance::kShadowReceiver);
  m_level.InsertInstance(floor, nullptr);
  m_level.InsertInstance(receiver, nullptr);
  EOrderTableData record;
  record.instance = receiver;
  m_level.RegisterFloor(record);
  ASSERT_NE(m_level.GetRoomFloorList(2), nullptr);
  m_level.UpdateRooms(3);
  EXPECT_EQ(m_level.GetRoomFloor(1), floor) << "the same count changes nothing";
  EXPECT_NE(m_level.GetRoomFloorList(2), nullptr);
  m_level.UpdateRooms(2);
  EXPECT_EQ(m_level.GetRoomCount(), 2);
  // Two rooms plus the outside slot make indices 0 to 2, hence the inclusive bound.
  for (int room = 0; room <= 2; ++room) {
    EXPECT_EQ(m_level.GetRoomFloor(room), nullptr);
    EXPECT_EQ(m_level.GetRoomFloorList(room), nullptr);
  }
  // The index is 2 before and after, but its meaning changes: first the third room, now the
  // outside slot. The receiver list still has one entry, so filing again must take the old entry
  // out before adding, as receivers are not checked for duplicates.
  EXPECT_EQ(receiver->GetRoomIndex(), 2) << "group 2 is outside two rooms";
  EXPECT_EQ(m_level.GetShadowReceivers().size(), 1u);
  // Clearing the level pointer by hand keeps TearDown from removing the floor from a slot that no
  // longer holds it.
  floor->SetLevel(nullptr);  // its slot went with the rooms
}

TEST_F(LevelRegistryTest, IdMapAndPriorityMapFollowTheInstances) {
  ProbeInstance* a = Probe();
  ProbeInstance* b = Probe();
  a->SetId(7);
  b->SetId(7);
  m_level.InsertInstance(a, nullptr);
  m_level.InsertInstance(b, nullptr);
  // Ids need not be unique: both instances keep an entry under 7, and removing a must take out its
  // own entry and leave b's.
  EXPECT_EQ(m_level.GetIdMapSize(), 2u);
  a->RemoveFromLevel();
  EXPECT_EQ(m_level.FindInstanceById(7), b);
  // A prioritised instance added at the head enters the priority map; removing it takes its entry
  // out, so that it can be added again.
  ProbeInstance* p = Probe(0, 0xF | EInstance::kPrioritised);
  p->m_priority = 30;
  ProbeInstance* q = Probe(0, 0xF | EInstance::kPrioritised);
  q->m_priority = 30;
  EXPECT_TRUE(m_level.AddInstanceToLevelHead(p));
  EXPECT_TRUE(m_level.AddInstanceToLevelHead(q));
  EXPECT_EQ(m_level.GetPriorityMap().count(30), 2u);
  // Each head insert goes to index 0, so the later q stands before p.
  EXPECT_EQ(m_level.GetInstance(0), q);
  p->RemoveFromLevel();
  // Both share priority 30, so the entry has to be found by instance and not by key alone. The
  // mark must be cleared as well, since a marked instance is refused.
  EXPECT_EQ(m_level.GetPriorityMap().count(30), 1u);
  EXPECT_FALSE(p->IsInPriorityMap());
  EXPECT_TRUE(m_level.AddInstanceToLevelHead(p));
}

TEST_F(LevelRegistryTest, TheArrayTakes5000InstancesAndRefusesTheNext) {
  std::vector<std::unique_ptr<ProbeInstance>> many;
  for (int i = 0; i < ERLevel::kMaxInstances; ++i) {
    many.push_back(std::make_unique<ProbeInstance>());
    ASSERT_TRUE(m_level.AddInstanceToLevel(many.back().get())) << i;
  }
  ProbeInstance* next = Probe();
  EXPECT_FALSE(m_level.AddInstanceToLevel(next));
  // A refused instance is left as it was, with no level and no room index.
  EXPECT_EQ(next->GetLevel(), nullptr);
  EXPECT_EQ(next->GetRoomIndex(), -1);
  EXPECT_EQ(m_level.GetNumInstances(), ERLevel::kMaxInstances);
  // A room floor needs no entry of the array.
  ProbeInstance* floor = Probe(0, 0xF | EInstance::kRoomFloor);
  // Succeeds although the array is full, because a floor is held by its room slot.
  EXPECT_TRUE(m_level.AddInstanceToLevel(floor));
  floor->RemoveFromLevel();
  while (!many.empty()) many.pop_back();
  // Nothing called RemoveFromLevel on these, so destroying an instance must itself take it out of
  // the level.
  EXPECT_EQ(m_level.GetNumInstances(), 0);
}

TEST_F(LevelRegistryTest, TheBaseInstanceAnswersItsDefaults) {
  ProbeInstance* p = Probe();
  EXPECT_EQ(p->GetNumRoomID(), 0);
  EXPECT_EQ(p->GetRoomID(0), 0);
  // The qualified call bypasses any override in the probe, so the base class answers; the name
  // check below does the same.
  EXPECT_EQ(p->EInstance::GetUpdatePriority(), 50);
  EXPECT_EQ(p->GetInstAlpha(), 1.0f);
  EXPECT_EQ(p->GetFlags(), 0xFu);
  // Both start at 5 so that the -1 results show that the call wrote to them.
  short room = 5, group = 5;
  p->GetOtherSide(room, group);
  EXPECT_EQ(room, -1);
  EXPECT_EQ(group, -1);
  EInstance::InstType type;
  EXPECT_STREQ(p->EInstance::GetInstName(type), "Unnamed inst type");
  EXPECT_EQ(type, EInstance::kBaseInstance);
}

}  // namespace
