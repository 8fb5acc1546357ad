// The create-a-family store: slots prepared from a family (at most six, names cut to their
// buffers), the order of a new game's store, and the existing family's store.
#include "game/app/EFamilyConstructData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/app/GameData.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"

namespace {

// A selector together with the definition it points to. The definition is declared first, so it
// outlives the selector on destruction. MakeFamily keeps these on the heap, so their addresses
// hold while the vector grows.
struct FamilyDataKind {
  explicit FamilyDataKind(int32_t guid) {
    definition.guid = guid;
    selector.GetDefinitionHolder().SetObjDefinition(&definition, false);
  }
  ObjDefinition definition{};
  ObjSelector selector;
};

// Builds a name of exactly the given length whose characters cycle through 20 values: with 'a'
// first, index 25 is 'a' + 5, or 'f'. The final 0 ends the text.
BString2 FamilyDataName(size_t length, unsigned short first) {
  std::vector<unsigned short> text;
  for (size_t i = 0; i < length; ++i) text.push_back(uint16_t(first + i % 20));
  text.push_back(0);
  return BString2(text.data());
}

// Counts up to the first 0, so the text must be terminated.
size_t FamilyDataLength(const unsigned short* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// Makes the test's own town the global neighbourhood, through which GameData finds its records,
// and resets the pointer before the town is destroyed. MakeFamily leaves the records in member
// order, so records[i] has GUID 201 + i.
class FamilyDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Globs::pNeighborhood = &town;
    data = gd.CreateCreateAFamilyData();
  }
  void TearDown() override { Globs::pNeighborhood = nullptr; }
  // A family of n members with GUIDs 201, 202, ...
  Family* MakeFamily(int n) {
    Family* family = town.MakeNewFamily();
    for (int i = 0; i < n; ++i) {
      kinds.push_back(std::make_unique<FamilyDataKind>(201 + i));
      Neighbor* record = town.AddNewNeighbor(&kinds.back()->selector);
      records.push_back(record);
      EXPECT_EQ(town.AddToFamily(record, family), 0);
    }
    return family;
  }

  SimulatorTestWorld world;
  Neighborhood town;
  std::vector<std::unique_ptr<FamilyDataKind>> kinds;
  std::vector<Neighbor*> records;
  GameData gd;
  EFamilyConstructData* data = nullptr;
};

TEST_F(FamilyDataTest, PreparingFillsAtMostSixSlotsWithNamesCutToTheirBuffers) {
  // One member more than there are slots: the person with GUID 207 must be left out.
  Family* family = MakeFamily(7);
  kinds[0]->selector.SetUserName(FamilyDataName(40, 'a'));
  kinds[0]->selector.SetUserLastName(FamilyDataName(31, 'K'));
  records[1]->SetNeighborPersonData(9, 77);
  records[1]->SetNeighborPersonData(48, 5);
  records[1]->SetNeighborPersonData(20, 66);
  gd.PrepCreateAFamilyData(family->GetNumber());
  EXPECT_EQ(gd.GetCreateAFamilyFamilyNumber(), family->GetNumber());
  for (int i = 0; i < EFamilyConstructData::kSlotCount; ++i) {
    EXPECT_TRUE(data->GetSlot(i).IsTukInSlot()) << i;
    EXPECT_EQ(data->GetSlot(i).GetGUID(), 201 + i) << i;
    EXPECT_EQ(data->GetSlot(i).GetNeighborID(), records[size_t(i)]->GetID()) << i;
  }
  EXPECT_EQ(FamilyDataLength(data->GetSlot(0).GetCustomTukDescription()->GetFirstName()), 31u);
  // Index 30 is the last character kept, 'a' + 10, which shows that the front of the name survives
  // the cut. The last name has 31 characters and fits without losing one.
  EXPECT_EQ(data->GetSlot(0).GetCustomTukDescription()->GetFirstName()[30], 'a' + 30 % 20);
  EXPECT_EQ(FamilyDataLength(data->GetSlot(0).GetCustomTukDescription()->GetLastName()), 31u);
  EXPECT_EQ(data->GetSlot(1).GetNeighborData().at(9), 77);
  EXPECT_EQ(data->GetSlot(1).GetNeighborData().at(48), 5);
  // Fields 9 and 48 lie inside the carried ranges, but 20 lies between 8 to 17 and 32 to 35, so
  // the slot must have no entry for it.
  EXPECT_EQ(data->GetSlot(1).GetNeighborData().count(20), 0u);
}

TEST_F(FamilyDataTest, NoFamilyOrNumberBelowOneLeavesTheSlots) {
  MakeFamily(1);
  // This mark shows whether the slots were emptied: a successful preparation of a one-member
  // family would clear it.
  data->GetSlot(3).SetTukInSlot(true);
  gd.PrepCreateAFamilyData(0);
  EXPECT_EQ(gd.GetCreateAFamilyFamilyNumber(), 0);
  EXPECT_TRUE(data->GetSlot(3).IsTukInSlot());
  // 99 passes the check for numbers below one but names no family, so it covers the failed lookup.
  gd.PrepCreateAFamilyData(99);
  EXPECT_TRUE(data->GetSlot(3).IsTukInSlot());
  // Nothing held in the first slot of a new game: nothing stored, true.
  EXPECT_TRUE(gd.SaveCreateAFamily(true, 0));
}

TEST_F(FamilyDataTest, NewGameStoresTheFirstSlotFirst) {
  for (int i : {0, 2, 5}) data->GetSlot(i).SetTukInSlot(true);
  int order[EFamilyConstructData::kSlotCount] = {};
  ASSERT_EQ(data->StoreOrder(2, order), 3);
  EXPECT_EQ(order[0], 2);
  EXPECT_EQ(order[1], 0);
  EXPECT_EQ(order[2], 5);
  // 6 is out of range and 1, below, is an empty slot. Both fall back to plain slot order, starting
  // with slot 0.
  ASSERT_EQ(data->StoreOrder(6, order), 3);
  EXPECT_EQ(order[0], 0);
  ASSERT_EQ(data->StoreOrder(1, order), 3);
  EXPECT_EQ(order[0], 0);
}

TEST_F(FamilyDataTest, ExistingFamilyStoreWritesGenderFlagAndData) {
  Family* family = MakeFamily(2);
  // Preparing first gives the slots the members' GUIDs, so the store sees both members as held and
  // deletes neither.
  gd.PrepCreateAFamilyData(family->GetNumber());
  data->GetSlot(0).GetCustomTukDescription()->SetGender(4096);
  data->GetSlot(1).GetCustomTukDescription()->SetGender(1);
  // Field 33 is inside the range 32 to 35, so the value set in the slot must reach the record.
  // Field 39 is in no range and is worked out from the gender: 4096 gives 0 and 1 gives 1.
  data->GetSlot(1).SetNeighborData(33, 12);
  ASSERT_TRUE(gd.SaveCreateAFamily(false, 0));
  EXPECT_EQ(records[0]->GetNeighborPersonData(39), 0);
  EXPECT_EQ(records[1]->GetNeighborPersonData(39), 1);
  EXPECT_EQ(records[1]->GetNeighborPersonData(33), 12);
}

// A slot's parent relation names its child: the slot's person becomes the parent, not the child.
TEST_F(FamilyDataTest, AParentRelationMakesTheSlotsPersonTheParent) {
  MakeFamily(2);
  for (int i = 0; i < 2; ++i) {
    data->GetSlot(i).SetTukInSlot(true);
    data->GetSlot(i).SetGUID(201 + i);
  }
  // The first argument is a slot index, not a GUID: slot 1 holds GUID 202, so 201 becomes the
  // parent of 202.
  data->GetSlot(0).AddRelation(1, ENeighborhoodCustomChar::kParent);
  data->SaveAllFamilyRelationships();
  EXPECT_EQ(records[0]->GetChildrenGUIDs().count(202), 1u);
  EXPECT_EQ(records[1]->GetFatherGUID(), 201);
  // The opposite direction is checked too, since a swapped tie would also link the two persons.
  EXPECT_TRUE(records[1]->GetChildrenGUIDs().empty());
  EXPECT_EQ(records[0]->GetFatherGUID(), 0);
}

// A record whose selector already holds a description takes the given description's person type
// and data: its age from the description's age stage and the life span's maximum age.
TEST_F(FamilyDataTest, SavedDescriptionFillsTheRecordsAgeData) {
  Family* family = MakeFamily(1);
  (void)family;
  RuqTukDescription own;
  // With a description already in place, the call takes the path that copies into it and returns
  // true.
  kinds[0]->selector.SetTukDescription(&own);
  RuqTukDescription given;
  given.SetAge(Character::kElder);
  ASSERT_TRUE(gd.SaveTukDescriptionToNeighbor(records[0], &given));
  const LifeSpan* span = LifeSpan::GetSingleton();
  EXPECT_EQ(records[0]->GetNeighborPersonData(PersistentData::kAgeInDays),
            span->GetStartingAge(Character::kElder));
  EXPECT_EQ(records[0]->GetNeighborPersonData(PersistentData::kMaximumAge),
            span->GetMaximumAge());
  // The description is a local of this test while the selector lives on in the fixture, so it is
  // detached before it goes out of scope.
  kinds[0]->selector.SetTukDescription(nullptr);
}

}  // namespace
