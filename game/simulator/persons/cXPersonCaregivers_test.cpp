// A baby's live person and the records that care for it: the household decides who cares, the
// baby's person knows them and whether one is on its lot, and it lets them go when it is cleared.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "game/level/lots/AbstractLot.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/persons/LifeEventsTestBits.h"

namespace person_caregivers_test {

class PersonCaregiversTest : public LifeEventsTest {
 protected:
  PersonCaregiversTest() {
    baby = Tuk(Neighbor::kBaby);
    Bind(baby);
    tuk->SetCurrentLot(&lotA);
    tuk->SetLocation(FTilePt(3, 3), 1);  // in the world
    spawner.SpawnInPlaceForTest(tuk.get());
    mother = Tuk(Neighbor::kAdult, false);
    father = Tuk(Neighbor::kAdult);
    sister = Tuk(Neighbor::kChild, false);
    family = Household({mother, baby, father, sister});
  }
  ~PersonCaregiversTest() override {
    for (Neighbor* r : {mother, father})
      if (r->GetPersonObject() != nullptr) r->SetPersonObject(nullptr);
  }
  // The record's own live person, on the lot.
  cXPerson* LiveOn(Neighbor* r, AbstractLot* lot) {
    m_live.push_back(std::make_unique<cXPerson>(&m_tukSelector));
    cXPerson* person = m_live.back().get();
    person->SetNeighbor(r);
    person->SetCurrentLot(lot);
    r->SetPersonObject(person);
    return person;
  }
  std::set<const Neighbor*> Carers() const {
    std::vector<const Neighbor*> out{sister};
    tuk->GetCaregivers(out);
    return {out.begin(), out.end()};
  }

  SpawnerManager spawner;
  AbstractLot lotA{1}, lotB{2};
  Neighbor* baby;
  Neighbor* mother;
  Neighbor* father;
  Neighbor* sister;
  Family* family;
  std::vector<std::unique_ptr<cXPerson>> m_live;
};

TEST_F(PersonCaregiversTest, TheHouseholdsGrownMembersBecomeTheBabysCaregivers) {
  // The child does not care; both parents do, whichever joined first.
  EXPECT_EQ(Carers(), (std::set<const Neighbor*>{mother, father}));
  EXPECT_EQ(tuk->GetCaregivers().size(), 2u);
  // A caregiver whose record is gone is skipped.
  tuk->AddCaregiver(987654);
  EXPECT_EQ(Carers(), (std::set<const Neighbor*>{mother, father}));
  tuk->RemoveCaregiver(987654);
  // Leaving the household ends the care, on both sides.
  ASSERT_EQ(town.RemoveFromFamily(father, false), 0);
  EXPECT_EQ(Carers(), (std::set<const Neighbor*>{mother}));
  EXPECT_EQ(father->GetBabiesUnderCare().count(baby->GetGUID()), 0u);
  // A teen joining starts caring.
  Neighbor* teen = Tuk(Neighbor::kTeen);
  ASSERT_EQ(town.AddToFamily(teen, family), 0);
  EXPECT_EQ(Carers(), (std::set<const Neighbor*>{mother, teen}));
}

TEST_F(PersonCaregiversTest, ACaregiverIsOnTheLotWhenItsLivePersonSharesTheBabysLot) {
  struct Case {
    const char* name;
    AbstractLot* motherLot;  // null: no live person
    AbstractLot* fatherLot;
    const Neighbor* except;
    bool onLot;
  };
  const Case cases[] = {
      {"nobody has a live person", nullptr, nullptr, nullptr, false},
      {"the father is on another lot", nullptr, &lotB, nullptr, false},
      {"the father is here", nullptr, &lotA, nullptr, true},
      {"the father is here but excepted", nullptr, &lotA, father, false},
      {"the mother is here, the father excepted", &lotA, &lotB, father, true},
      {"the mother is here and excepted", &lotA, &lotB, mother, false},
  };
  for (const Case& c : cases) {
    m_live.clear();
    mother->SetPersonObject(nullptr);
    father->SetPersonObject(nullptr);
    if (c.motherLot != nullptr) LiveOn(mother, c.motherLot);
    if (c.fatherLot != nullptr) LiveOn(father, c.fatherLot);
    EXPECT_EQ(tuk->HasACaregiverOnTheLot(c.except), c.onLot) << c.name;
    // The parents ask whether the baby depends on them (excluding themselves) the same way.
    EXPECT_EQ(mother->IsToddlerDependingOnMe(false, true),
              !tuk->HasACaregiverOnTheLot(mother))
        << c.name;
  }
}

TEST_F(PersonCaregiversTest, ClearingTheCaregiversEndsEachOnesCareOfTheBaby) {
  ASSERT_EQ(mother->GetBabiesUnderCare().count(baby->GetGUID()), 1u);
  tuk->ClearCaregivers();
  EXPECT_TRUE(tuk->GetCaregivers().empty());
  EXPECT_EQ(mother->GetBabiesUnderCare().count(baby->GetGUID()), 0u);
  EXPECT_EQ(father->GetBabiesUnderCare().count(baby->GetGUID()), 0u);
  std::vector<Neighbor*> babies{baby};
  father->GetBabiesIAmCurrentlyResponsibleFor(babies);
  EXPECT_TRUE(babies.empty());
}

TEST_F(PersonCaregiversTest, ABabyDependsOnACarerOnlyWhileInTheWorldSpawnedAndUncaredFor) {
  LiveOn(mother, &lotA);
  LiveOn(father, &lotB);
  struct Case {
    const char* name;
    bool inWorld, spawned;
    bool excludeSelf;
    bool depends;
  };
  const Case cases[] = {
      {"the mother herself is with it", true, true, false, false},
      {"nobody else is with it", true, true, true, true},
      {"not spawned", true, false, true, false},
      {"out of the world", false, true, true, false},
  };
  for (const Case& c : cases) {
    tuk->SetLocation(c.inWorld ? FTilePt(3, 3) : FTilePt(0, 0), 1);
    if (c.spawned)
      spawner.SpawnInPlaceForTest(tuk.get());
    else
      spawner.UnregisterTuk(tuk.get());
    EXPECT_EQ(mother->IsToddlerDependingOnMe(false, c.excludeSelf), c.depends) << c.name;
  }
}

// A baby a person holds (its hierarchy parent is a person) depends on nobody when held babies are
// skipped; held by an object that is no person, or not skipped, it still does.
TEST_F(PersonCaregiversTest, AHeldBabyIsSkippedWhenAskedTo) {
  LiveOn(mother, &lotA);
  LiveOn(father, &lotB);
  tuk->SetLocation(FTilePt(3, 3), 1);
  spawner.SpawnInPlaceForTest(tuk.get());
  constexpr short kHolderID = 40;
  constexpr int kParentData = 26;  // the object data slot of the hierarchy parent
  static cXObject* s_holder = nullptr;
  const ObjectOperandHooks saved = cXObject::sOperandHooks;
  cXObject::sOperandHooks.findObject = [](short id) { return id == kHolderID ? s_holder : nullptr; };
  cXPerson father2(&m_tukSelector);
  cXObject crib;
  const struct {
    const char* name;
    cXObject* holder;
    bool skipHeld, depends;
  } cases[] = {
      {"held by a person, skipped", &father2, true, false},
      {"held by a person, not skipped", &father2, false, true},
      {"in a crib, skipped", &crib, true, true},
      {"held by nobody, skipped", nullptr, true, true},
  };
  for (const auto& c : cases) {
    s_holder = c.holder;
    tuk->SetData(kParentData, c.holder != nullptr ? kHolderID : 0);
    EXPECT_EQ(mother->IsToddlerDependingOnMe(c.skipHeld, true), c.depends) << c.name;
  }
  tuk->SetData(kParentData, 0);
  cXObject::sOperandHooks = saved;
  s_holder = nullptr;
}

}  // namespace person_caregivers_test
