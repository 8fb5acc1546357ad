// Starting a pregnancy, its hourly course, the hospital trip and the babies under care.
#include <gtest/gtest.h>

#include <vector>

#include "game/animation/IBaseETuk.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/model/TukModelPVN6.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/persons/LifeEventsTestBits.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/social/SocialManager.h"

namespace neighbor_pregnancy_test {

constexpr int kHour = GameTime::SecondsInAnHour;

// The clock stands at hour 1000, and the tests place a pregnancy at hour n by moving the
// conception time back n hours instead of moving the clock. The father is the selected person,
// which makes this household the selected home that MakePregnant asks for.
class NeighborPregnancyTest : public LifeEventsTest {
 protected:
  NeighborPregnancyTest() {
    SetNow(1000 * kHour);
    mother = Tuk(Neighbor::kAdult, false);
    father = Tuk(Neighbor::kAdult);
    family = Household({mother, father});
    Selected() = father;
  }
  Neighbor* mother;
  Neighbor* father;
  Family* family;
};

TEST_F(NeighborPregnancyTest, APregnancyStartsOnlyWhenTheHouseholdHasRoom) {
  // Two unborn babies and two parents: with a limit of six, four more persons fill the house.
  Neighbor* sister = Tuk(Neighbor::kYoungAdult, false);
  ASSERT_EQ(town.AddToFamily(sister, family), 0);
  ASSERT_TRUE(sister->MakePregnant(father->GetGUID()));
  // Mother, father and sister make three, and the sister's unborn baby makes four.
  EXPECT_EQ(family->CountMembersIncludingPregnancy(), 4);
  ASSERT_EQ(town.AddToFamily(Tuk(Neighbor::kChild), family), 0);
  EXPECT_TRUE(mother->MakePregnant(0)) << "five counted before";
  // Clearing the flag takes the mother's baby out of the count, from six back to five, so the next
  // child brings it to six without her: five members and the sister's baby.
  mother->SetNeighborPersonData(PersistentData::kPregnant, 0);
  ASSERT_EQ(town.AddToFamily(Tuk(Neighbor::kChild), family), 0);
  EXPECT_FALSE(mother->MakePregnant(0)) << "six counted, the unborn baby among them";
  EXPECT_FALSE(mother->IsPregnant());
}

// Each refused person fails on one point: the father is male, the elder lives in the household but
// is too old, and the other adult woman has the right age but lives elsewhere.
TEST_F(NeighborPregnancyTest, OnlyAYoungOrGrownWomanAtTheSelectedHomeBecomesPregnant) {
  EXPECT_FALSE(father->MakePregnant(mother->GetGUID()));
  Neighbor* elder = Tuk(Neighbor::kElder, false);
  ASSERT_EQ(town.AddToFamily(elder, family), 0);
  EXPECT_FALSE(elder->MakePregnant(father->GetGUID()));
  Neighbor* away = Tuk(Neighbor::kAdult, false);
  Household({away});
  EXPECT_FALSE(away->MakePregnant(father->GetGUID()));
  ASSERT_TRUE(mother->MakePregnant(father->GetGUID()));
  EXPECT_FALSE(mother->MakePregnant(father->GetGUID())) << "already pregnant";
  EXPECT_EQ(mother->GetConceptionTime(), 1000 * kHour);
  EXPECT_EQ(mother->GetBabyBiologicalFatherGuid(), father->GetGUID());
  // The father is told through a notification that carries the mother's ID, while the pregnancy
  // stores his GUID; the two numbers must not be mixed up.
  EXPECT_EQ(father->GetWishesManager()->GetLastNotification().type, 977u);
  EXPECT_EQ(father->GetWishesManager()->GetLastNotification().param, mother->GetID());
}

// The pregnancy itself still starts; what is dropped is the GUID, so the baby counts as one
// without a known father.
TEST_F(NeighborPregnancyTest, AFemaleFatherIsForgotten) {
  Neighbor* friendOf = Tuk(Neighbor::kAdult, false);
  ASSERT_TRUE(mother->MakePregnant(friendOf->GetGUID()));
  EXPECT_EQ(mother->GetBabyBiologicalFatherGuid(), 0);
}

// A load in hour 12 (the marks start at 0 again) dresses the person and shapes the belly on the
// first tick, without the hour-3 nausea or the random moodlets of the hours between.
TEST_F(NeighborPregnancyTest, ALoadInTheTwelfthHourRestoresTheLookOnly) {
  ASSERT_TRUE(mother->MakePregnant(father->GetGUID()));
  mother->SetConceptionTime(1000 * kHour - 12 * kHour);
  mother->SetPregnancyMarks(0, 0);
  // A fixed seed keeps the random moodlet rolls the same from run to run.
  srand(1);
  mother->UpdatePregnancy();
  EXPECT_EQ(mother->GetPregnancyClothesChanges(), 1);
  // Hour 12 lies four hours past the showing hour 8, and the belly reaches its full value over
  // twelve hours, so 4/12 or about 0.33 is expected.
  EXPECT_FLOAT_EQ(mother->GetPregnancyMorphValue(), float(4 * kHour) / float(12 * kHour));
  EXPECT_FALSE(mother->HasMoodlet(124));
  EXPECT_FALSE(mother->HasMoodlet(10));
  EXPECT_EQ(mother->GetNeighborPersonData(PersistentData::kMaternityLeaveHours), 0)
      << "the showing hour is not repeated";
  // One tick brings both marks up to the present, hour 12 and minute 720, so the skipped hours are
  // not played later.
  EXPECT_EQ(mother->GetPregnancyHourMark(), 12);
  EXPECT_EQ(mother->GetPregnancyMinuteMark(), 12 * 60);
}

// Hour 8 shows the pregnancy: leave from work, clothes, and the partner learns of it: with the
// topic when the partner is the father or no father is known, as a betrayal otherwise.
TEST_F(NeighborPregnancyTest, TheEighthHourShowsThePregnancyToThePartner) {
  Neighbor* lover = Tuk(Neighbor::kAdult);
  const struct {
    Neighbor* babyFather;
    int partnerTopic;
  } cases[] = {{father, 238}, {nullptr, 238}, {lover, 244}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.partnerTopic);
    Neighbor* woman = Tuk(Neighbor::kAdult, false);
    Neighbor* partner = Tuk(Neighbor::kAdult);
    Household({woman, partner});
    // Every pass builds a new household, which has to be the selected home before MakePregnant
    // accepts the woman.
    Selected() = partner;
    woman->SetPartner(partner);
    int babyFather = c.babyFather != nullptr ? c.babyFather->GetGUID() : 0;
    // In the table, father just marks the case where the partner is the father; this pass has its
    // own partner, so his GUID takes its place.
    if (c.babyFather == father) babyFather = partner->GetGUID();
    ASSERT_TRUE(woman->MakePregnant(babyFather));
    woman->SetConceptionTime(1000 * kHour - 8 * kHour);
    // The marks stand at hour 7 and minute 479, one minute short of hour 8, so the next update
    // crosses into the showing hour and no earlier one.
    woman->SetPregnancyMarks(7, 7 * 60 + 59);
    woman->UpdatePregnancy();
    EXPECT_EQ(woman->GetNeighborPersonData(PersistentData::kMaternityLeaveHours), 40);
    EXPECT_EQ(woman->GetPregnancyClothesChanges(), 1);
    const auto& topics = partner->GetSocialManager()->GetTopics();
    ASSERT_FALSE(topics.empty());
    EXPECT_EQ(topics.back().first, c.partnerTopic);
    EXPECT_EQ(topics.back().second, woman->GetGUID());
  }
}

// The trip to the hospital starts once, and never while the person sits in a vehicle.
TEST_F(NeighborPregnancyTest, TheHospitalTripStartsOnceAndNotInAVehicle) {
  Bind(mother);
  Selected() = mother;
  ASSERT_TRUE(mother->MakePregnant(father->GetGUID()));
  mother->SetConceptionTime(1000 * kHour - 24 * kHour);
  // The marks already stand at hour 24 and minute 1440, so no update here crosses an hour. The
  // trip must therefore start from the state of the pregnancy, and a start held back by the
  // vehicle is tried again on the next update.
  mother->SetPregnancyMarks(24, 24 * 60);
  tuk->SetIsInVehicle(true);
  mother->UpdatePregnancy();
  EXPECT_EQ(mother->GetNeighborPersonData(PersistentData::kGoingToHospital), 0);
  EXPECT_TRUE(shown.tutorials.empty());
  tuk->SetIsInVehicle(false);
  mother->UpdatePregnancy();
  EXPECT_EQ(mother->GetNeighborPersonData(PersistentData::kGoingToHospital), 1);
  EXPECT_EQ(shown.tutorials, std::vector<int>{27});
  mother->UpdatePregnancy();
  EXPECT_EQ(shown.tutorials, std::vector<int>{27}) << "no second trip";
}

// The three answers follow from the conception time alone, with no UpdatePregnancy call between
// the cases. Hours 2 and 3 enclose the start of the faster decay; clothes are on by hour 8 and the
// walk by hour 11.
TEST_F(NeighborPregnancyTest, PregnancyStagesFollowTheHoursSinceConception) {
  ASSERT_TRUE(mother->MakePregnant(0));
  const struct {
    int hours;
    bool faster, clothes, walk;
  } cases[] = {{2, false, false, false},
               {3, true, false, false},
               {8, true, true, false},
               {11, true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hours);
    mother->SetConceptionTime(1000 * kHour - c.hours * kHour);
    EXPECT_EQ(mother->ShouldDecayHungerAndBladderFasterForPregnancy(), c.faster);
    EXPECT_EQ(mother->ShouldWearPregnancyClothes(), c.clothes);
    EXPECT_EQ(mother->ShouldUsePregnantWalk(), c.walk);
  }
}

TEST_F(NeighborPregnancyTest, BabiesUnderCareTellTheirLivePersonWhoCares) {
  Neighbor* baby = Tuk(Neighbor::kBaby);
  // From here tuk is the baby's live person, whose caregivers are keyed by the GUID of the carer.
  Bind(baby);
  mother->AddBabyUnderCare(baby);
  father->AddBabyUnderCare(baby);
  EXPECT_EQ(tuk->GetCaregivers().size(), 2u);
  std::vector<Neighbor*> babies;
  mother->GetBabiesIAmCurrentlyResponsibleFor(babies);
  EXPECT_EQ(babies, std::vector<Neighbor*>{baby});
  mother->RemoveBabyUnderCare(baby);
  EXPECT_EQ(tuk->GetCaregivers().count(mother->GetGUID()), 0u);
  // Clearing has to work on both sides: the father's own list and his entry with the baby.
  father->ClearBabiesUnderCare();
  EXPECT_TRUE(tuk->GetCaregivers().empty());
  EXPECT_TRUE(father->GetBabiesUnderCare().empty());
}

// The belly's value is the description's morph region 6, and the person's model re-morphs its
// torso and legs at once (through the appearance hook the game installs).
TukModelPVN6* gRemorphedModel = nullptr;

// The value travels from the mother through her live person to the description, and the model to
// re-morph is reached through the instance, so all of these are linked before the value is set.
TEST_F(NeighborPregnancyTest, TheBellyIsTheDescriptionsSixthMorphValue) {
  ASSERT_TRUE(mother->MakePregnant(father->GetGUID()));
  Bind(mother);
  RuqTukDescription description(Character::kAdultFemale);
  tuk->SetTukDescription(&description);
  TukModelPVN6 model;
  model.Init(&description, true);
  IBaseETuk instance;
  instance.SetTukModel(&model);
  tuk->SetTukInstance(&instance);
  RuqServices hooks;
  // The lambda captures nothing and hands the model back through the global, which is reset before
  // the call so that an earlier value can't pass the check.
  hooks.reapplyBellyMorph = [](TukModelPVN6* remorphed) { gRemorphedModel = remorphed; };
  SetRuqServices(&hooks);
  gRemorphedModel = nullptr;
  mother->SetPregnancyMorphValue(0.5f);
  // The hooks, the instance and the description are locals of this test, so each is unhooked
  // before it goes out of scope and leaves a dangling pointer behind.
  SetRuqServices(nullptr);
  EXPECT_FLOAT_EQ(description.GetMorphTargetValue(6), 0.5f);
  EXPECT_FLOAT_EQ(mother->GetPregnancyMorphValue(), 0.5f);
  EXPECT_EQ(gRemorphedModel, &model);
  tuk->SetTukInstance(nullptr);
  tuk->SetTukDescription(nullptr);
}

}  // namespace neighbor_pregnancy_test
