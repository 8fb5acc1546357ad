/*
 * Checks a neighbourhood's live behaviour without saving it: persons taking and freeing numbered
 * slots, families being numbered, joined, housed and removed, and the answers for variables, lots,
 * net worth, friends and the dead. A person is made from a kind's selector, so a test makes its
 * kinds first, adds persons from them and then puts those into families. Many calls change a
 * person and a family together, and both sides are then checked. Household services and the
 * relationship level table are shared beyond a single test, so the tests that set them put them
 * back at the end.
 */
#include "game/simulator/persons/Neighborhood.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <vector>

#include "game/level/lots/LotsLayout.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/StackString2.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/objects/Commander.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/OperandTestSupport.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/PlayerFamilyImpl.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/objects/RelMatrix.h"

namespace {

// A person definition with its GUID, for records made from its selector.
struct TownTukKind {
  // Links the selector to a definition held in the same object. A record made from the selector
  // then takes its GUID from that definition.
  explicit TownTukKind(int32_t guid) {
    definition.guid = guid;
    selector.GetDefinitionHolder().SetObjDefinition(&definition, false);
  }
  ObjDefinition definition{};
  ObjSelector selector;
};

// Hears the commands broadcast while it lives.
class RemovalListener : public Commander {
 public:
  // Keeps the broadcasts in the order they arrive, so a test can check the sequence as well as the
  // contents.
  bool DoCommand(short command, int argument) override {
    heard.push_back({command, argument});
    return false;
  }
  std::vector<std::pair<short, int>> heard;
};

// Members are destroyed in reverse order, so the town goes first, while the kinds its records
// refer to and the simulator world are still there.
class NeighborhoodTest : public ::testing::Test {
 protected:
  // n person kinds with GUIDs 101, 102, ...
  void MakeKinds(int n) {
    for (int i = 0; i < n; ++i) kinds.push_back(std::make_unique<TownTukKind>(101 + i));
  }
  // The kind is a zero-based index while IDs start at 1, so in a fresh town Add(0) gives the
  // person with ID 1 and GUID 101.
  Neighbor* Add(int kind) { return town.AddNewNeighbor(&kinds[kind]->selector); }

  SimulatorTestWorld world;
  // Held by pointer because the town hands back the selector's own address. Growing the vector
  // then moves the pointers and leaves the kinds where they are.
  std::vector<std::unique_ptr<TownTukKind>> kinds;
  Neighborhood town;
};

// IDs are slot positions counted from 1. Removing a person frees the slot without shifting the
// others, and a new person takes the highest free slot before the list is allowed to grow.
TEST_F(NeighborhoodTest, FreedSlotsAreReusedFromTheLastAndOnlyAFullListGrows) {
  MakeKinds(11);
  for (int i = 0; i < 8; ++i) ASSERT_EQ(Add(i)->GetID(), i + 1);
  Neighbor* third = town.FindNeighborByID(3);
  Neighbor* seventh = town.FindNeighborByID(7);
  RemovalListener listener;
  town.RemoveNeighbor(third);
  town.RemoveNeighbor(seventh);
  // Each removal is broadcast as command 145 with the freed ID as its argument.
  EXPECT_EQ(listener.heard, (std::vector<std::pair<short, int>>{{145, 3}, {145, 7}}));
  EXPECT_EQ(town.FindNeighborByID(3), nullptr);
  // The walk from one ID to the next skips the free slot 3. It ends with 0, which is free to mean
  // the end because no person has that ID.
  EXPECT_EQ(town.GetNextNeighborID(2), 4);
  EXPECT_EQ(town.GetNextNeighborID(6), 8);
  EXPECT_EQ(town.GetNextNeighborID(8), 0);
  // The removed records survive until deleted.
  town.DeleteNeighbor(third);
  town.DeleteNeighbor(seventh);
  // With slots 3 and 7 free the next record takes 7, then 3, then a new slot 9.
  EXPECT_EQ(Add(8)->GetID(), 7);
  EXPECT_EQ(Add(9)->GetID(), 3);
  EXPECT_EQ(Add(10)->GetID(), 9);
  // Eleven persons were added in all, but two of them went into freed slots, so the list grew from
  // 8 to 9.
  EXPECT_EQ(town.GetSlotCount(), 9);
  EXPECT_EQ(town.AddNewNeighbor(nullptr), nullptr);
}

// Zero means nobody, both as an ID and as a GUID. A record may still carry GUID 0, and it can be
// found by its selector but not by that GUID.
TEST_F(NeighborhoodTest, FindersRefuseIdZeroGuidZeroAndIdsPastTheList) {
  MakeKinds(2);
  TownTukKind noGuid(0);
  Neighbor* first = Add(0);
  Neighbor* zero = town.AddNewNeighbor(&noGuid.selector);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->GetGUID(), 0);
  EXPECT_EQ(town.FindNeighborByID(0), nullptr);
  EXPECT_EQ(town.FindNeighborByID(3), nullptr);
  EXPECT_EQ(town.FindNeighborByID(1), first);
  EXPECT_EQ(town.FindNeighborByGUID(0), nullptr);
  EXPECT_EQ(town.FindNeighborByGUID(101), first);
  EXPECT_EQ(town.FindNeighborByType(&noGuid.selector), zero);
  EXPECT_EQ(town.FindNeighborByType(&kinds[1]->selector), nullptr);
  EXPECT_EQ(town.GetNeighborSelector(1), &kinds[0]->selector);
  EXPECT_EQ(town.GetNeighborSelector(5), nullptr);
}

// Deleting a record still in its slot would leave the slot pointing at freed memory: such a
// record is kept, and only a removed record is destroyed.
TEST_F(NeighborhoodTest, DeleteNeighborDestroysOnlyARecordWhoseSlotIsFree) {
  MakeKinds(1);
  Neighbor* record = Add(0);
  // The record is still in its slot, so this call has to leave it alone; the same pointer is used
  // again below.
  town.DeleteNeighbor(record);
  ASSERT_EQ(town.FindNeighborByID(1), record);
  EXPECT_EQ(record->GetGUID(), 101);
  town.RemoveNeighbor(record);
  // The removed record is no longer listed but still exists, so the pointer stays valid until the
  // delete that follows.
  EXPECT_FALSE(town.Lists(record));
  town.DeleteNeighbor(record);
  EXPECT_EQ(town.FindNeighborByID(1), nullptr);
}

// Behaviour trees pass the index: outside 0 to 35 a read gives 0, a write is dropped and the
// reference is null.
TEST_F(NeighborhoodTest, VariablesAreBoundedToTheirThirtySixSlots) {
  // A fresh neighbourhood starts with variable 18 at 1, not 0.
  EXPECT_EQ(town.GetNeighborhoodVar(18), 1);
  struct Case {
    int index;
    bool inside;
  };
  for (const Case& c :
       {Case{-1, false}, Case{0, true}, Case{35, true}, Case{36, false}, Case{1000, false}}) {
    town.SetNeighborhoodVar(c.index, 77);
    EXPECT_EQ(town.GetNeighborhoodVar(c.index), c.inside ? 77 : 0) << c.index;
    // The reference must lead to the same storage as the getter, so it reads the 77 that was just
    // written.
    short* ref = town.GetNeighborhoodVarRef(c.index);
    EXPECT_EQ(ref != nullptr, c.inside) << c.index;
    if (ref != nullptr) {
      EXPECT_EQ(*ref, 77);
    }
  }
  // Its neighbour 35 was written above, so a 0 here shows that the write did not spill into the
  // next slot.
  EXPECT_EQ(town.GetNeighborhoodVar(34), 0);
}

// Behaviour trees reach the variables through their operands.
TEST_F(NeighborhoodTest, TreeOperandsReadAndWriteTheVariables) {
  cXObject lamp;
  lamp.SetObjectID(1);
  world.objects.AddObject(&lamp);
  StackElem templ;
  // The expression needs a stack frame to run in, so one is pushed before the first operand is
  // tried.
  ASSERT_NE(lamp.GetStack().Push(templ, 0, 0, nullptr, 0), nullptr);
  auto run = [&](const std::array<uint8_t, 16>& b) { return lamp.TryExpression(b.data()); };
  // Variable 5 := 42, then global 9 := variable 5.
  EXPECT_EQ(run(ExpressionOperands(cXObject::kOwnerNeighborhoodVariable, 5, 5, 7, 42)), kTreeTrue);
  EXPECT_EQ(town.GetNeighborhoodVar(5), 42);
  EXPECT_EQ(run(ExpressionOperands(6, 9, 5, cXObject::kOwnerNeighborhoodVariable, 5)), kTreeTrue);
  EXPECT_EQ(world.simulator.GetGlobal(9), 42);
  // The lamp is a local object while the object list belongs to the fixture, so it has to be taken
  // out before it goes out of scope.
  world.objects.RemoveObject(&lamp);
}

// Numbers and creation orders are handed out separately. Plain families get numbers from 7 up, and
// a free-play family takes the number it asks for. The creation order is one more than the highest
// in use, and the index lists the highest order first.
TEST_F(NeighborhoodTest, NewFamiliesAreNumberedOrderedAndSortedNewestFirst) {
  // A plain family takes the first free number above the player's households (1 to the
  // modifiable count), which a load would make player families.
  const int modifiable = static_cast<int>(NghResFile::GetNumModifiableFamilies());
  ASSERT_EQ(modifiable, 6);
  FamilyImpl* first = static_cast<FamilyImpl*>(town.MakeNewFamily());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetNumber(), modifiable + 1);
  EXPECT_EQ(dynamic_cast<PlayerFamilyImpl*>(first), nullptr);
  // Still 1, because this search looks at the modifiable numbers 1 to 6 and the plain family took
  // 7.
  EXPECT_EQ(town.GetNextUnusedFamilyNum(), 1);
  EXPECT_EQ(first->GetCreationOrder(), 1);
  EXPECT_EQ(first->GetFunds(), 20000);
  EXPECT_EQ(first->GetHouseNumber(), 0);
  Family* second = town.MakeNewFamily();
  EXPECT_EQ(second->GetNumber(), modifiable + 2);
  EXPECT_EQ(second->GetCreationOrder(), 2);
  // Raising the order to 9 shows that the next family counts on from the highest order, giving 10,
  // and not from the number of families, which would give 3.
  first->SetCreationOrder(9);
  Family* third = town.MakeNewFreePlayFamily(5);
  ASSERT_NE(third, nullptr);
  EXPECT_NE(dynamic_cast<PlayerFamilyImpl*>(third), nullptr);
  EXPECT_EQ(third->GetCreationOrder(), 10);
  // Number 5 is taken by now, so a second family under it is refused with null.
  EXPECT_EQ(town.MakeNewFreePlayFamily(5), nullptr);
  // The creation orders are 10, 9 and 2, which puts the newest family at index 0. An index outside
  // the list gives null.
  EXPECT_EQ(town.GetFamilyByIndex(0), third);
  EXPECT_EQ(town.GetFamilyByIndex(1), first);
  EXPECT_EQ(town.GetFamilyByIndex(2), second);
  EXPECT_EQ(town.GetFamilyByIndex(3), nullptr);
  EXPECT_EQ(town.GetFamilyByIndex(-1), nullptr);
  EXPECT_EQ(town.GetFamily(modifiable + 2), second);
  EXPECT_EQ(town.GetFamily(4), nullptr);
  // Among equal creation orders the higher number comes first.
  FamilyImpl a(3), b(8);
  a.SetCreationOrder(4);
  b.SetCreationOrder(4);
  EXPECT_TRUE(Neighborhood::SortFamilyByCreation(&b, &a));
  // With equal orders exactly one direction is true, which gives a sort a definite order for the
  // pair.
  EXPECT_FALSE(Neighborhood::SortFamilyByCreation(&a, &b));
}

// Removal is refused with -1 in three cases: the family is number 0, it still has a house, or it
// is not in the town's list. A refusal changes nothing, so the count stays 3 until the unhoused
// family is removed.
TEST_F(NeighborhoodTest, TheDefaultFamilyAndHousedFamiliesCannotBeRemoved) {
  Family* defaults = town.BaseMakeNewFamily(false, 0);
  ASSERT_NE(defaults, nullptr);
  Family* housed = town.MakeNewFamily();
  Family* unhoused = town.MakeNewFamily();
  housed->SetHouseNumber(4);
  FamilyImpl stranger(9);
  EXPECT_EQ(town.RemoveFamily(defaults), -1);
  EXPECT_EQ(town.RemoveFamily(housed), -1);
  EXPECT_EQ(town.RemoveFamily(&stranger), -1);
  EXPECT_EQ(town.GetNumFamilies(), 3);
  EXPECT_EQ(town.RemoveFamily(unhoused), 0);
  EXPECT_EQ(town.GetNumFamilies(), 2);
  EXPECT_EQ(town.GetFamily(0), defaults);
}

TEST_F(NeighborhoodTest, JoiningAndLeavingAFamilyKeepsTheRecordsFields) {
  MakeKinds(2);
  Neighbor* mum = Add(0);
  Neighbor* son = Add(1);
  Family* family = town.MakeNewFamily();
  // Set before anyone joins, because joining copies the family's house number into the person's
  // own data.
  family->SetHouseNumber(6);
  ASSERT_EQ(town.AddToFamily(mum, family), 0);
  ASSERT_EQ(town.AddToFamily(son, family), 0);
  // Joining a family twice is refused, so a person cannot be counted as two members.
  EXPECT_EQ(town.AddToFamily(son, family), -1);
  EXPECT_EQ(mum->GetFamily(), family);
  EXPECT_EQ(mum->GetNeighborPersonData(PersistentData::kFamilyNumber), family->GetNumber());
  EXPECT_EQ(mum->GetNeighborPersonData(PersistentData::kHouseNumber), 6);
  // A family with a house cannot be removed, so it gives up its house before its last member
  // leaves and ends it.
  family->SetHouseNumber(0);

  // Leaving without destroying keeps an empty family; with destroying the last member ends it.
  EXPECT_EQ(town.RemoveFromFamily(son, false), 0);
  EXPECT_EQ(son->GetFamily(), nullptr);
  EXPECT_EQ(son->GetNeighborPersonData(PersistentData::kFamilyNumber), 0);
  EXPECT_EQ(son->GetNeighborPersonData(PersistentData::kHouseNumber), 0);
  // The son left the family a moment ago, so there is nothing to leave and the answer is -1, even
  // when asked to destroy.
  EXPECT_EQ(town.RemoveFromFamily(son, true), -1);
  Family* other = town.MakeNewFamily();
  ASSERT_EQ(town.AddToFamily(son, other), 0);
  EXPECT_EQ(town.RemoveFromFamily(son, false), 0);
  EXPECT_EQ(town.GetFamily(other->GetNumber()), other);
  EXPECT_EQ(other->CountMembers(), 0);
  // Taken beforehand, because the next call destroys the family and the pointer may not be used
  // after that.
  const int number = family->GetNumber();
  EXPECT_EQ(town.RemoveFromFamily(mum, true), 0);
  EXPECT_EQ(town.GetFamily(number), nullptr);
  EXPECT_EQ(town.GetNumFamilies(), 1);
}

// House numbers run from 1 to 75; 0 and 76 are refused with -1 and the family stays where it was.
// A successful move also updates the house number that each member carries.
TEST_F(NeighborhoodTest, MoveInTakesHousesOneToSeventyFive) {
  MakeKinds(1);
  Neighbor* tuk = Add(0);
  Family* family = town.MakeNewFamily();
  ASSERT_EQ(town.AddToFamily(tuk, family), 0);
  EXPECT_EQ(town.MoveIn(family, 0, true), -1);
  EXPECT_EQ(town.MoveIn(family, 76, true), -1);
  EXPECT_EQ(family->GetHouseNumber(), 0);
  // Gives the simulator a known clock, since the family's move-in time is compared with the
  // current game time.
  world.simulator.SetGameTime(2011, 3, 4, 10, 0, 0);
  EXPECT_EQ(town.MoveIn(family, 75, true), 0);
  EXPECT_EQ(family->GetHouseNumber(), 75);
  EXPECT_EQ(tuk->GetNeighborPersonData(PersistentData::kHouseNumber), 75);
  EXPECT_TRUE(family->GetJustMovedIn());
  EXPECT_TRUE(family->GetHasFinishedCaf());
  EXPECT_EQ(family->GetMoveInTime(), static_cast<int>(GameTime::Now()));
  EXPECT_EQ(town.GetFamilyInHouse(75), family);
  // The last argument says whether this counts as a fresh move. Passing false clears the mark that
  // the first move set.
  EXPECT_EQ(town.MoveIn(family, 1, false), 0);
  EXPECT_FALSE(family->GetJustMovedIn());
}

// With the house presentation up, a family moving into an occupied house sends the residents out
// of town: to one of the two out-of-town lots, never to no house at all.
TEST_F(NeighborhoodTest, MovingIntoAnOccupiedHouseSendsTheResidentsOutOfTown) {
  HouseholdServices services;
  services.housePresentationExists = [] { return true; };
  int storyChanges = 0;
  // The callback captures nothing, so it reaches the local counter through a static pointer. The
  // services must be taken out before this test returns, as the counter is gone after that.
  static int* s_storyChanges = nullptr;
  s_storyChanges = &storyChanges;
  // Adds up the story argument and does not count calls, so a call with 0 would leave no trace.
  services.changeStory = [](int story) { *s_storyChanges += story; };
  SetHouseholdServices(&services);
  MakeKinds(2);
  Family* residents = town.MakeNewFamily();
  Family* newcomers = town.MakeNewFamily();
  ASSERT_EQ(town.AddToFamily(Add(0), residents), 0);
  ASSERT_EQ(town.AddToFamily(Add(1), newcomers), 0);
  std::set<int> lots;
  // The residents may land on either of two lots. Repeating the move forty times makes it very
  // unlikely that one of them does not turn up in the set.
  for (int round = 0; round < 40; ++round) {
    // Both families go back to their starting places in each round, so that house 4 is occupied
    // again when the newcomers arrive.
    residents->SetHouseNumber(4);
    newcomers->SetHouseNumber(0);
    ASSERT_EQ(town.MoveIn(newcomers, 4, true), 0);
    EXPECT_EQ(town.GetFamilyInHouse(4), newcomers);
    EXPECT_TRUE(LotsLayout::IsLotOutOfTown(residents->GetHouseNumber()))
        << residents->GetHouseNumber();
    lots.insert(residents->GetHouseNumber());
  }
  EXPECT_EQ(lots, (std::set<int>{54, 55}));
  for (int lot : {0, 1, 9, 12}) EXPECT_FALSE(LotsLayout::IsLotOutOfTown(lot)) << lot;
  // Each family sent home tells the player's interactor of the story: the residents and the
  // newcomers, every round.
  EXPECT_EQ(storyChanges, 80);
  SetHouseholdServices(nullptr);
}

// A person removed from the town takes its relationships with it: a new person who gets its
// identifier later starts with none, and the others keep theirs.
TEST_F(NeighborhoodTest, AReusedIdentifierStartsWithoutTheRemovedPersonsRelationships) {
  // The first three persons get IDs 1, 2 and 3. Person 3 is then removed and person 4 of the kinds
  // takes over ID 3, which would inherit the old 50 and 20 if removal left them behind.
  MakeKinds(4);
  Neighbor* a = Add(0);
  Neighbor* b = Add(1);
  Neighbor* c = Add(2);
  a->GetRelations()->SetValue(3, 0, 50);
  b->GetRelations()->SetValue(3, 0, 20);
  b->GetRelations()->SetValue(1, 0, 35);
  c->GetRelations()->SetValue(1, 0, 40);
  c->SetPartner(a);
  ASSERT_EQ(a->GetPartnerGUID(), c->GetGUID());
  // Clears the entries that the others hold towards ID 3 and ends the partnership. The
  // relationship of 35 from the second person to the first has to stay.
  town.RemoveNeighbor(c);
  town.DeleteNeighbor(c);
  Neighbor* d = Add(3);
  ASSERT_EQ(d->GetID(), 3);
  int value = -1;
  EXPECT_FALSE(a->GetRelationshipById(3, value));
  EXPECT_FALSE(b->GetRelationshipById(3, value));
  EXPECT_EQ(a->CalculateRelationshipLevel(d), 4);  // none: the neutral level
  ASSERT_TRUE(b->GetRelationshipById(1, value));
  EXPECT_EQ(value, 35);
  EXPECT_EQ(d->GetRelations()->CountKeys(), 0);
  EXPECT_EQ(a->GetPartnerGUID(), 0);

  // A relationship left towards a free identifier (a record the town lost without removing it)
  // does not reach the new person made with that identifier either.
  b->GetRelations()->SetValue(4, 0, 60);
  // Reuses the third kind, which is free again after the deletion above. IDs 1 to 3 are taken, so
  // this person gets the new slot 4.
  Neighbor* e = Add(2);
  ASSERT_EQ(e->GetID(), 4);
  // Once the defaults are set, the old 60 that was waiting under ID 4 is gone, while the 35
  // towards ID 1 is untouched.
  e->InitDefaultValues();
  EXPECT_FALSE(b->GetRelationshipById(4, value));
  ASSERT_TRUE(b->GetRelationshipById(1, value));
  EXPECT_EQ(value, 35);
}

// A family's friends: persons of other households towards whom some member's relationship is a
// friend's; each counts once, and persons of no household do not count.
TEST_F(NeighborhoodTest, TheFriendCountStartsAtTheFriendsLevel) {
  // Relationship levels 1 to 9 (7 and 8 stored the other way round): the friend's level 6 starts
  // at 50, the neutral level 4 ends at 49.
  const short levels[20] = {-100, -71, -70, -41, -40, -11, -10, 49,  0, 0,
                            50,   79,  200, 201, 200, 201, 80,  100, 0, 0};
  // The table gives a lowest and a highest value for each level in turn, so entries 10 and 11 make
  // level 6 run from 50 to 79.
  Neighbor::GatherRelationshipLevelValues(levels, 20);
  MakeKinds(5);
  Neighbor* mother = Add(0);
  Neighbor* son = Add(1);
  Neighbor* neighbour = Add(2);
  Neighbor* colleague = Add(3);
  Neighbor* loner = Add(4);
  Family* family = town.MakeNewFamily();
  Family* others = town.MakeNewFamily();
  for (Neighbor* r : {mother, son}) ASSERT_EQ(town.AddToFamily(r, family), 0);
  for (Neighbor* r : {neighbour, colleague}) ASSERT_EQ(town.AddToFamily(r, others), 0);
  mother->GetRelations()->SetValue(son->GetID(), 0, 90);    // own family: never counted
  mother->GetRelations()->SetValue(loner->GetID(), 0, 90);  // no household: never counted
  // Two members who both like the neighbour still make one friend, as with 50 and 100. In the last
  // case 101 is above the top value of 100 and in no friend's range, so the single friend is the
  // colleague at 79.
  struct Case {
    int mothersToNeighbour, sonsToNeighbour, sonsToColleague, friends;
  } cases[] = {{49, 49, 49, 0},  {50, 49, 49, 1}, {49, 50, 49, 1},
               {50, 100, 49, 1}, {50, 50, 50, 2}, {101, 49, 79, 1}};
  for (const Case& k : cases) {
    mother->GetRelations()->SetValue(neighbour->GetID(), 0, k.mothersToNeighbour);
    son->GetRelations()->SetValue(neighbour->GetID(), 0, k.sonsToNeighbour);
    son->GetRelations()->SetValue(colleague->GetID(), 0, k.sonsToColleague);
    // The friend count is kept until it is marked as out of date. Setting relationship values
    // directly, as here, does not count on that mark being made, so it is set by hand.
    family->SetFriendCountDirty(true);
    EXPECT_EQ(town.GetFamilyFriendsCount(family), k.friends)
        << k.mothersToNeighbour << " " << k.sonsToNeighbour << " " << k.sonsToColleague;
  }
  // The level table is static and shared by all persons, so it is emptied and marked as not
  // gathered for the tests that follow.
  Neighbor::GatherRelationshipLevelValues(nullptr, 0);
  Neighbor::sRelationshipLevelsGathered = false;
}

TEST_F(NeighborhoodTest, LotPositionsAndNeighbourHouses) {
  struct Case {
    int lot, x, y;
  };
  for (const Case& c :
       {Case{0, 0, 0}, Case{1, 636, 102}, Case{9, 527, 548}, Case{10, 0, 0}, Case{-1, 0, 0}}) {
    // Both start at -5, so the zeros for lots outside 1 to 9 show that the call wrote them.
    int x = -5, y = -5;
    Neighborhood::GetLotPosition(c.lot, &x, &y);
    EXPECT_EQ(x, c.x) << c.lot;
    EXPECT_EQ(y, c.y) << c.lot;
  }
  // An empty list gives 0. With two entries, index 2 is past the end and still gives 5, the last
  // one.
  EXPECT_EQ(town.GetNeighborHouseByIndex(0), 0);
  town.GetNeighborHouses() = {3, 5};
  EXPECT_EQ(town.GetNeighborHouseByIndex(0), 3);
  EXPECT_EQ(town.GetNeighborHouseByIndex(2), 5);
  // From lot 4 (522, 381), lot 6 (376, 454) is nearer than lot 1 (636, 102).
  town.SetHouseNum(4);
  // Lot 6 is 146 across and 73 down from lot 4, about 163 away. Lot 1 is 114 across and 279 up,
  // about 301 away.
  EXPECT_TRUE(town.compareHouses(6, 1));
  EXPECT_FALSE(town.compareHouses(1, 6));
  // Equal lots compare false, as a sort requires of its comparison.
  EXPECT_FALSE(town.compareHouses(6, 6));
}

// Net worth is funds plus house value. Away from the loaded lot the stored value counts, giving
// 1000 + 500 = 1500; on it the live price replaces the stored 500.
TEST_F(NeighborhoodTest, NetWorthTakesTheLiveHouseValueOnlyOnTheLoadedLot) {
  Family* family = town.MakeNewFamily();
  family->SetFunds(1000, nullptr);
  family->SetHouseValue(500);
  family->SetHouseNumber(2);
  world.simulator.SetObjectsValue(300);
  world.simulator.SetArchValue(1001);
  EXPECT_EQ(family->GetNetWorth(), 1500);
  // From here on the family's lot is the loaded one, which switches its net worth to the live
  // price.
  town.SetHouseNum(2);
  // 300 + (int)(1001 x 0.7) = 300 + 700.
  EXPECT_EQ(town.GetHousePrice(&world.simulator), world.simulator.GetLotValue() + 1000);
  EXPECT_EQ(family->GetNetWorth(), 1000 + world.simulator.GetLotValue() + 1000);
  EXPECT_FALSE(family->IsRich());
  FamilyInfo info;
  EXPECT_TRUE(town.GetFamilyInfo(family->GetNumber(), &info));
  EXPECT_EQ(info.houseNumber, 2);
  EXPECT_EQ(info.netWorth, family->GetNetWorth());
  EXPECT_FALSE(town.GetFamilyInfo(40, &info));
}

// The second argument picks what is asked: 2 gives the age in days, 6 the house number and 7
// whether there is a phone. Unknown persons and the other kinds tried here give 0.
TEST_F(NeighborhoodTest, NeighborDataAnswersKindsAndNeverHandsOutAReference) {
  MakeKinds(1);
  Neighbor* tuk = Add(0);
  tuk->SetNeighborPersonData(PersistentData::kAgeInDays, 12);
  Family* family = town.MakeNewFamily();
  ASSERT_EQ(town.AddToFamily(tuk, family), 0);
  family->SetHouseNumber(8);
  family->SetHasPhone(true);
  short dummy = 0;
  // Points at something to begin with, so the null afterwards shows that the call cleared it.
  const short* ref = &dummy;
  EXPECT_EQ(town.GetNeighborData(1, 3, &ref), 0);
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(town.GetNeighborData(1, 2, nullptr), 12);
  EXPECT_EQ(town.GetNeighborData(1, 6, nullptr), 8);
  EXPECT_EQ(town.GetNeighborData(1, 7, nullptr), 1);
  EXPECT_EQ(town.GetNeighborData(1, 8, nullptr), 0);
  EXPECT_EQ(town.GetNeighborData(1, 11, nullptr), 0);
  EXPECT_EQ(town.GetNeighborData(2, 2, nullptr), 0);
  family->SetHouseNumber(0);
  // The phone is still set on the family, but without a house the answer is 0.
  EXPECT_EQ(town.GetNeighborData(1, 7, nullptr), 0);
}

// Stands in for the selected person. It lives outside the test so that a plain function can return
// it, and the test clears it at the end.
Neighbor* sSelectedTuk = nullptr;
Neighbor* SelectedTuk() { return sSelectedTuk; }

TEST_F(NeighborhoodTest, ResidentsAreNotifiedButTheAnswerIsAlwaysZero) {
  MakeKinds(2);
  Neighbor* tuk = Add(0);
  Neighbor* outsider = Add(1);
  // Gives this person a wishes manager to receive the notification. The outsider gets none, and
  // the call has to cope with that.
  tuk->InitializeManagers();
  Family* family = town.MakeNewFamily();
  ASSERT_EQ(town.AddToFamily(tuk, family), 0);
  family->SetHouseNumber(3);
  HouseholdServices services;
  services.selectedNeighbor = &SelectedTuk;
  sSelectedTuk = tuk;
  SetHouseholdServices(&services);
  Wishes::Notification n{12, 4};
  EXPECT_EQ(town.NotifyAllResidents(n), 0);
  EXPECT_EQ(tuk->GetWishesManager()->GetNotificationCount(), 1);
  EXPECT_EQ(outsider->GetWishesManager(), nullptr);

  // The dead of the selected person's home are remembered for the household.
  tuk->AddLifetimeHappiness(250.0f);
  // The first person shares the selected person's home and goes into both lists, the outsider goes
  // into the general list alone, and null adds nothing.
  town.AddDeadNeighborInfo(tuk);
  town.AddDeadNeighborInfo(outsider);
  town.AddDeadNeighborInfo(nullptr);
  EXPECT_NE(town.GetDeadNeighbor(101), nullptr);
  EXPECT_NE(town.GetDeadNeighbor(102), nullptr);
  EXPECT_EQ(town.GetDeadNeighbor(103), nullptr);
  ASSERT_EQ(town.GetPlayerDeadTukVector().size(), 1u);
  EXPECT_EQ(town.GetPlayerDeadTukVector()[0].lifetimeHappinessScore, 250.0f);
  SetHouseholdServices(nullptr);
  sSelectedTuk = nullptr;
}

// The search returns the lowest free number from 1 to 6. With 1 and 3 taken it gives 2, with 1 to
// 5 taken it gives 6, and with all six taken it gives -1.
TEST_F(NeighborhoodTest, UnusedFamilyNumbersStopAtTheModifiableFamilies) {
  EXPECT_EQ(town.GetNextUnusedFamilyNum(), 1);
  town.BaseMakeNewFamily(false, 1);
  town.BaseMakeNewFamily(false, 3);
  EXPECT_EQ(town.GetNextUnusedFamilyNum(), 2);
  // The last modifiable number is handed out too; past it there is none.
  ASSERT_EQ(NghResFile::GetNumModifiableFamilies(), 6u);
  for (int number : {2, 4, 5}) town.BaseMakeNewFamily(false, number);
  EXPECT_EQ(town.GetNextUnusedFamilyNum(), 6);
  town.BaseMakeNewFamily(false, 6);
  EXPECT_EQ(town.GetNextUnusedFamilyNum(), -1);
  town.UpdateFamilyNumbers();
  // Unloading drops every family and sets variable 18 back to 1, the value it has in a fresh
  // neighbourhood.
  town.Unload();
  EXPECT_EQ(town.GetNumFamilies(), 0);
  EXPECT_EQ(town.GetNeighborhoodVar(18), 1);
}

}  // namespace
