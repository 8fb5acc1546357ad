// The situation moodlet kinds: exclusive pairs, the warmth that gives the cozy fire back, the
// tranquil moodlets' clearing, the person gates, the view by lot kind and the effects on the
// person.
#include "game/simulator/needs/MoodletSituationKinds.h"

#include <gtest/gtest.h>

#include <string>

#include "game/animation/SAnimator2.h"
#include "game/level/lots/AbstractLot.h"
#include "game/simulator/needs/MoodletKindsTestBits.h"
#include "game/simulator/needs/Skills.h"

namespace situation_moodlet_kinds_test {

using namespace Simulation::Moodlets;

constexpr int kDecorated = 40, kNicely = 131, kBeautifully = 14, kUnfinished = 193, kCozyFire = 35,
              kWarmed = 200, kWellRested = 203, kBadNight = 13, kTranquil = 191, kAtEase = 33,
              kRejuvenated = 150, kDrowning = 49, kEmbarrassed = 52, kStirCrazy = 172, kView = 15,
              kOnFire = 136, kFit = 74, kExcited = 56, kAxisFourBad = 5, kAxisFourGood = 10,
              kAxisOneBad = 18, kAxisTwoBad = 30;
constexpr uint32_t kFun = 0x01000004;

class SituationMoodletsTest : public MoodletKindsTest {
 protected:
  SituationMoodletsTest() {
    LoadTable({kDecorated, kNicely, kBeautifully, kUnfinished, kCozyFire, kWarmed, kWellRested,
               kBadNight, kDrowning, kEmbarrassed, kStirCrazy, kOnFire, kFit, kExcited},
              {{uint8_t(kTranquil), 15, 60, 5},
               {uint8_t(kAtEase), 15, 60, 5},
               {uint8_t(kRejuvenated), 15, 60, 5},
               {uint8_t(kAxisFourBad), -20, 60, 4},
               {uint8_t(kAxisFourGood), 15, 60, 4},
               {uint8_t(kAxisOneBad), -20, 60, 1},
               {uint8_t(kAxisTwoBad), -5, 60, 2},
               {uint8_t(kView), 3, 60, 1}});
  }
};

TEST_F(SituationMoodletsTest, AnUnfinishedRoomKeepsTheDecorationAway) {
  ASSERT_TRUE(Add(kNicely));
  ASSERT_TRUE(Add(kUnfinished));
  EXPECT_FALSE(Has(kNicely));
  for (int name : {kDecorated, kNicely, kBeautifully}) EXPECT_FALSE(Add(name)) << name;
  Remove(kUnfinished);
  EXPECT_TRUE(Add(kBeautifully));
}

// Warming up puts out the cozy fire with its sources; a source of the fire registered while warm
// brings the fire back with that source's origin once the warmth is gone.
TEST_F(SituationMoodletsTest, TheCozyFireComesBackAfterWarmthOnlyWithANewSource) {
  ASSERT_TRUE(Moodlets().AddElement(kMoodletCozyFire, Origin(4), 901));
  ASSERT_TRUE(Add(kWarmed));
  EXPECT_FALSE(Has(kCozyFire));
  EXPECT_EQ(Moodlets().MoodletActiveCount(kMoodletCozyFire), 0);
  Remove(kWarmed);
  EXPECT_FALSE(Has(kCozyFire)) << "no source came while warm";

  ASSERT_TRUE(Add(kWarmed));
  EXPECT_FALSE(Moodlets().AddElement(kMoodletCozyFire, Origin(9), 902)) << "refused while warm";
  EXPECT_EQ(Moodlets().MoodletActiveCount(kMoodletCozyFire), 1);
  Remove(kWarmed);
  ASSERT_TRUE(Has(kCozyFire));
  EXPECT_EQ(Moodlets().GetElement(kMoodletCozyFire)->MoodletOrigin(), Origin(9));
}

TEST_F(SituationMoodletsTest, AGoodAndABadNightDisplaceEachOther) {
  ASSERT_TRUE(Add(kBadNight));
  ASSERT_TRUE(Add(kWellRested));
  EXPECT_FALSE(Has(kBadNight));
  ASSERT_TRUE(Add(kBadNight));
  EXPECT_FALSE(Has(kWellRested));
}

// Tranquillity clears the bad moodlets of axes 2 and 4 only and lifts a negative fun motive; only
// the tranquil moodlet itself keeps new bad ones of those axes away.
TEST_F(SituationMoodletsTest, TranquilClearsBadMoodletsOfAxesTwoAndFour) {
  for (int tranquil : {kTranquil, kAtEase, kRejuvenated}) {
    SCOPED_TRACE(tranquil);
    for (int name : {kTranquil, kAtEase, kRejuvenated}) Remove(name);
    for (int name : {kAxisFourBad, kAxisFourGood, kAxisOneBad, kAxisTwoBad}) ASSERT_TRUE(Add(name));
    SetMotive(kFun, -40.0f);
    ASSERT_TRUE(Add(tranquil));
    EXPECT_FALSE(Has(kAxisFourBad));
    EXPECT_FALSE(Has(kAxisTwoBad));
    EXPECT_TRUE(Has(kAxisFourGood));
    EXPECT_TRUE(Has(kAxisOneBad));
    EXPECT_FLOAT_EQ(Motive(kFun), 40.0f);
    EXPECT_EQ(Add(kAxisFourBad), tranquil != kTranquil);
  }
  Remove(kTranquil);
  SetMotive(kFun, 10.0f);
  ASSERT_TRUE(Add(kTranquil));
  EXPECT_FLOAT_EQ(Motive(kFun), 10.0f);
}

TEST_F(SituationMoodletsTest, PersonGatesFollowAgeAndPregnancy) {
  const struct {
    int tukType;
    bool pregnant;
    bool drowning, embarrassed, stirCrazy;
  } cases[] = {
      {Neighbor::kAdult, false, true, true, true},
      {Neighbor::kAdult, true, false, true, true},
      {Neighbor::kYoungAdult, false, true, true, true},
      {Neighbor::kTeen, false, false, true, true},
      {Neighbor::kChild, false, false, true, true},
      {Neighbor::kBaby, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.tukType << " pregnant " << c.pregnant);
    Neighbor person(c.tukType);
    person.SetNeighborPersonData(PersistentData::kPregnant, c.pregnant ? 1 : 0);
    EXPECT_EQ(MoodletsOf(person).AddElement(kMoodletDrowning, Origin(0)), c.drowning);
    EXPECT_EQ(MoodletsOf(person).AddElement(kMoodletEmbarrassed, Origin(0)), c.embarrassed);
    EXPECT_EQ(MoodletsOf(person).AddElement(kMoodletStirCrazy, Origin(0)), c.stirCrazy);
  }
  EXPECT_FALSE(Add(kExcited));
  AddTrait(0x11000019);
  EXPECT_TRUE(Add(kExcited));
}

// On a lot the view is worth the lot kind's value whatever the row says; off any lot the row's.
TEST_F(SituationMoodletsTest, TheViewIsWorthItsLotKindsValue) {
  record.SetPersonObject(tuk.get());
  ASSERT_TRUE(Add(kView));
  EXPECT_EQ(Moodlets().GetElement(kMoodletBeautifulView)->EffectValue(), 3);
  Remove(kView);
  for (int kind : {15, 1, 2, 0}) {
    AbstractLot lot(7);
    lot.SetLotKind(kind);
    tuk->SetCurrentLot(&lot);
    ASSERT_TRUE(Add(kView));
    EXPECT_EQ(Moodlets().GetElement(kMoodletBeautifulView)->EffectValue(), 15) << kind;
    Remove(kView);
    tuk->SetCurrentLot(nullptr);
  }
}

TEST_F(SituationMoodletsTest, FireAndFitnessLastAsLongAsTheMoodlet) {
  record.SetPersonObject(tuk.get());
  tuk->CreateSAnimator();
  ASSERT_TRUE(Add(kOnFire));
  EXPECT_EQ(tuk->GetSAnimator()->GetParticleEffects(), std::vector<std::string>{"tuk_fire"});
  Remove(kOnFire);
  EXPECT_TRUE(tuk->GetSAnimator()->GetParticleEffects().empty());

  Simulation::Skills::Skill* athletic =
      record.GetSkillManager()->GetSkill(Simulation::Skills::kAthletic);
  ASSERT_TRUE(Add(kFit));
  EXPECT_FLOAT_EQ(athletic->GetMultiplierBonus(), 1.0f);
  Remove(kFit);
  EXPECT_FLOAT_EQ(athletic->GetMultiplierBonus(), 0.0f);
}

}  // namespace situation_moodlet_kinds_test
