// The selected person: selecting, clearing and reselecting, the highlight it carries, the simulator
// and neighbourhood values that follow it, cycling through a household, and the objects a person
// carrying a baby may still use.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/app/EGlobal.h"
#include "game/app/OptionsRecon.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/InteractionTestBits.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

// A person of its own kind, with its record in the town.
struct SelectionTuk {
  SelectionTuk(int32_t guid, short id, Neighborhood& town) {
    definition.guid = guid;
    selector.GetDefinitionHolder().SetObjDefinition(&definition, false);
    table.AddRef();
    selector.SetTreeTable(&table);
    record = town.AddNewNeighbor(&selector);
    person = std::make_unique<cXPerson>(&selector);
    person->SetObjectID(id);
    person->SetData(11, id);
    person->SetLocation(FTilePt(2, 3), 1);
    person->SetNeighborID(record->GetID());
    record->SetPerson(person.get());
  }
  ~SelectionTuk() {
    person.reset();
    selector.DropTreeTable();
  }
  ObjDefinition definition{};
  TestTreeTable table;
  ObjSelector selector;
  Neighbor* record = nullptr;
  std::unique_ptr<cXPerson> person;
};

class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Globs::pNeighborhood = &town;
    globals.LoadIntroRequirements();
  }
  void TearDown() override {
    globals.SetSelectedPerson(nullptr);
    tuks.clear();
    Globs::pNeighborhood = nullptr;
  }
  Family* Household(int n) {
    Family* family = town.MakeNewFamily();
    for (int i = 0; i < n; ++i) {
      tuks.push_back(std::make_unique<SelectionTuk>(301 + int(tuks.size()), short(10 + tuks.size()), town));
      EXPECT_EQ(town.AddToFamily(tuks.back()->record, family), 0);
    }
    return family;
  }
  cXPerson* Tuk(int i) { return tuks[size_t(i)]->person.get(); }
  short Global3() { return GetSimulator()->GetGlobal(3); }
  bool Tutorial3() { return globals.GetOptions()->GetTutorialPlayed(3); }

  SimulatorTestWorld world;
  Neighborhood town;
  EGlobal globals;
  std::vector<std::unique_ptr<SelectionTuk>> tuks;
};

TEST_F(SelectionTest, SelectingMovesTheHighlightAndTheValuesThatFollowIt) {
  Household(2);
  globals.SetSelectedPerson(Tuk(0));
  EXPECT_EQ(globals.GetSelectedPerson(), Tuk(0));
  EXPECT_TRUE(Tuk(0)->IsSelected());
  EXPECT_EQ(Global3(), Tuk(0)->GetID());
  EXPECT_EQ(town.GetNeighborhoodVar(Neighborhood::kVarPrimaryPerson), tuks[0]->record->GetID());
  globals.SetSelectedPerson(Tuk(1));
  EXPECT_FALSE(Tuk(0)->IsSelected());
  EXPECT_TRUE(Tuk(1)->IsSelected());
  EXPECT_EQ(Global3(), Tuk(1)->GetID());

  // The same person again changes nothing.
  GetSimulator()->SetGlobal(3, 99);
  globals.SetSelectedPerson(Tuk(1));
  EXPECT_EQ(Global3(), 99);
  EXPECT_TRUE(Tuk(1)->IsSelected());

  // Null clears the selection and global 3 but leaves the former selection's highlight.
  globals.SetSelectedPerson(nullptr);
  EXPECT_EQ(globals.GetSelectedPerson(), nullptr);
  EXPECT_EQ(Global3(), 0);
  EXPECT_TRUE(Tuk(1)->IsSelected());
}

TEST_F(SelectionTest, AdvancingInAHouseholdOfOneKeepsThePersonAndMarksNothing) {
  Household(1);
  globals.SetSelectedPerson(Tuk(0));
  globals.AdvanceSelectedPerson();
  EXPECT_EQ(globals.GetSelectedPerson(), Tuk(0));
  EXPECT_FALSE(Tutorial3());
}

TEST_F(SelectionTest, AdvancingWalksTheHouseholdAndSkipsUnselectableMembers) {
  Family* family = Household(4);
  Tuk(1)->SetMiscFlag(0x40, true);
  Tuk(2)->SetData(11, 0);
  globals.SetSelectedPerson(Tuk(0));
  globals.AdvanceSelectedPerson();
  EXPECT_EQ(globals.GetSelectedPerson(), Tuk(3));
  EXPECT_TRUE(Tutorial3());
  globals.AdvanceSelectedPerson();
  EXPECT_EQ(globals.GetSelectedPerson(), Tuk(0));
  // From -1 the walk covers every member once and stops.
  EXPECT_EQ(globals.FindNextInFamily(family, -1, nullptr, false), Tuk(0));
  EXPECT_EQ(globals.FindNextInFamily(family, -1, Tuk(0), false), Tuk(3));
  Tuk(3)->SetMiscFlag(0x40, true);
  EXPECT_EQ(globals.FindNextInFamily(family, -1, Tuk(0), false), nullptr);
  EXPECT_EQ(EGlobal::GetFamilyIndexOfPerson(nullptr, family, Tuk(2)), 2);
}

TEST_F(SelectionTest, ReversingWithoutFamiliesChangesNothing) {
  globals.ReverseSelectedPerson();
  EXPECT_EQ(globals.GetSelectedPerson(), nullptr);
}

TEST(BabyInArmsTest, OnlyTheListedObjectsStayAvailable) {
  for (uint32_t guid : {523704995u, 2371289432u, 939933069u, 3896167612u})
    EXPECT_TRUE(EGlobal::IsBabyInArmsGUID(guid)) << guid;
  for (uint32_t guid : {0u, 523704994u, 939933070u, 1079u})
    EXPECT_FALSE(EGlobal::IsBabyInArmsGUID(guid)) << guid;
  EXPECT_FALSE(EGlobal::HaveInteractionWithBabyInArms(nullptr, nullptr));
}

}  // namespace
