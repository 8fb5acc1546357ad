#include <gtest/gtest.h>

#include "engine/resource/EResourceManager.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/persons/cXPersonTestBits.h"

namespace {

class PersonLotTest : public PersonTestBase {
 protected:
  PersonLotTest() {
    LotsLayout::GetInstance()->Clear();
    LotsLayout::GetInstance()->AddLot(&home, 0, 0, 10, 10);
    LotsLayout::GetInstance()->AddLot(&park, 10, 0, 20, 10);
    LotsLayout::GetInstance()->AddLot(&neighbours, 20, 0, 30, 10);
    tuk->SetLocation(FTilePt(-1, -1), 1);  // off every lot
  }
  ~PersonLotTest() override { LotsLayout::GetInstance()->Clear(); }
  AbstractLot home{1}, park{2, true}, neighbours{3};
};

TEST_F(PersonLotTest, VisitingDependsOnTheHomeLotAndPublicLots) {
  tuk->SetHomeLot(&home);
  tuk->SetCurrentLot(&home);
  EXPECT_FALSE(tuk->IsVisitor(nullptr));
  tuk->SetCurrentLot(&park);
  EXPECT_FALSE(tuk->IsVisitor(nullptr)) << "a public lot";
  tuk->SetHomeLot(&park);
  tuk->SetCurrentLot(&park);
  EXPECT_FALSE(tuk->IsVisitor(nullptr)) << "someone's public lot is never visited";
  tuk->SetHomeLot(&home);
  tuk->SetCurrentLot(&neighbours);
  EXPECT_TRUE(tuk->IsVisitor(nullptr));
  tuk->SetCurrentLot(nullptr);  // outside every lot
  EXPECT_TRUE(tuk->IsVisitor(nullptr));
  record.SetServiceNPCType(2);
  tuk->SetCurrentLot(&neighbours);
  EXPECT_FALSE(tuk->IsVisitor(nullptr)) << "service persons never visit";
}

TEST_F(PersonLotTest, TheOutfitMirrorsTheDressSet) {
  struct Case {
    int set;
    short outfit;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 4}, Case{2, 5}, Case{3, 6}, Case{4, 2}, Case{5, 0},
                        Case{-1, 0}})
    EXPECT_EQ(cXPerson::OutfitFromDressSet(c.set), c.outfit) << c.set;
  tuk->SetPersonData(cXPerson::kOutfit, 9);
  tuk->UpdateOutfitPersonData();
  EXPECT_EQ(tuk->GetPersonData(cXPerson::kOutfit), 9) << "no description, no change";
}

TEST_F(PersonLotTest, TheRigIsInitialisedOnlyWhenItChanges) {
  Neighbor child(Neighbor::kChild);
  tuk->SetNeighbor(&child);
  tuk->DoInitializeAnimations();
  EXPECT_EQ(tuk->GetAnimRigInits(), 1);
  EXPECT_EQ(tuk->GetAnimRigID(), EResourceManager::CalcId("CURIG_CONSOLE", true));
  EXPECT_FLOAT_EQ(tuk->GetAnimGlobalSpeed(), 1.0f);
  tuk->DoInitializeAnimations();
  EXPECT_EQ(tuk->GetAnimRigInits(), 1);
  EXPECT_FLOAT_EQ(tuk->GetAnimGlobalSpeed(), 1.0f);
  tuk->DoShutdownAnimations();
  tuk->DoInitializeAnimations();
  EXPECT_EQ(tuk->GetAnimRigInits(), 2);
  tuk->SetNeighbor(&record);
}

TEST_F(PersonLotTest, UpdateAndRegisterLotFollowsALotChange) {
  tuk->UpdateAndRegisterLot(EVec3(5, 5, 0), false);
  EXPECT_EQ(tuk->GetCurrentLot(), &home) << "from nowhere to the home lot";
  tuk->UpdateAndRegisterLot(EVec3(-3, -3, 0), true);
  EXPECT_EQ(tuk->GetCurrentLot(), nullptr);
}

TEST_F(PersonLotTest, APersonDeletedForGoodLeavesItsLot) {
  park.RegisterTuk(tuk.get());
  tuk->SetCurrentLot(&park);
  LotsLayout::GetInstance()->GetAbstractTreeRoot()->RegisterTuk(tuk.get());
  tuk->CleanupForDelete();
  EXPECT_TRUE(park.GetTuks().empty());
  tuk->SetCurrentLot(LotsLayout::GetInstance()->GetAbstractTreeRoot());
  tuk->CleanupForDelete();
  EXPECT_EQ(LotsLayout::GetInstance()->GetAbstractTreeRoot()->GetTuks().size(), 1u)
      << "the tree's root keeps its persons";
  LotsLayout::GetInstance()->GetAbstractTreeRoot()->UnregisterTuk(tuk.get());
}

}  // namespace
