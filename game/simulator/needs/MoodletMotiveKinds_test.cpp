// The motive-ladder moodlet kinds: refusals, clearing on arrival, the buzz's crash, the Athletic
// boost of being pumped and the smelly person's odour.
#include "game/simulator/needs/MoodletMotiveKinds.h"

#include <gtest/gtest.h>

#include <string>

#include "game/animation/SAnimator2.h"
#include "game/simulator/needs/MoodletKindRules.h"
#include "game/simulator/needs/MoodletKindsTestBits.h"
#include "game/simulator/needs/Skills.h"

namespace motive_moodlet_kinds_test {

using namespace Simulation::Moodlets;

// Moodlet names as plain numbers for the fixture's helpers; they have to match the MoodletNames
// values used by the code under test.
constexpr int kAdrenaline = 1, kBuzzCrashed = 21, kBuzzed = 22, kExhausted = 57, kFatigued = 64,
              kGarlic = 80, kGrungy = 85, kNap = 86, kPumped = 144, kSleepy = 164, kSmelly = 165,
              kSqueaky = 169, kTired = 188, kSeven = 7;
constexpr uint32_t kNoDirt = 0x1100002F, kEnergetic = 0x11000019;

class MotiveMoodletsTest : public MoodletKindsTest {
 protected:
  // Covers every moodlet the tests below add, including 7, which has no class of its own among the
  // motive kinds.
  MotiveMoodletsTest() {
    LoadTable({kAdrenaline, kBuzzCrashed, kBuzzed, kExhausted, kFatigued, kGarlic, kGrungy, kNap,
               kPumped, kSleepy, kSmelly, kSqueaky, kTired, kSeven});
  }
  float AthleticBonus() {
    return record.GetSkillManager()->GetSkill(Simulation::Skills::kAthletic)->GetMultiplierBonus();
  }
};

// Any of the three energy lifts keeps every energy step away, and a stronger step keeps the
// weaker ones away; the lifts clear the steps already there.
TEST_F(MotiveMoodletsTest, EnergyLiftsAndStrongerStepsKeepTheWeakerStepsAway) {
  const struct {
    int present;
    int asked;
    bool added;
  } cases[] = {
      {kNap, kSleepy, false},       {kNap, kTired, false},       {kNap, kExhausted, false},
      {kPumped, kSleepy, false},    {kPumped, kTired, false},    {kPumped, kExhausted, false},
      {kBuzzed, kSleepy, false},    {kBuzzed, kTired, false},    {kBuzzed, kExhausted, false},
      {kExhausted, kSleepy, false}, {kExhausted, kTired, false}, {kTired, kSleepy, false},
      {kSleepy, kTired, true},      {kTired, kExhausted, true},  {kAdrenaline, kSleepy, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.asked << " while " << c.present);
    // All seven names are removed before each case so that a leftover cannot cause the refusal.
    // The nap of the third case, for example, would also refuse sleepy in the fourth and hide a
    // missing check for pumped.
    for (int name : {kNap, kPumped, kBuzzed, kExhausted, kTired, kSleepy, kAdrenaline})
      Remove(name);
    ASSERT_TRUE(Add(c.present));
    EXPECT_EQ(Add(c.asked), c.added);
    EXPECT_EQ(Has(c.asked), c.added);
  }
  // A nap clears all three steps; once the nap is gone they come again.
  for (int name : {kNap, kExhausted, kTired, kSleepy}) Remove(name);
  // The weaker step goes first, since tired would refuse a sleepy asked for after it.
  ASSERT_TRUE(Add(kSleepy));
  ASSERT_TRUE(Add(kTired));
  ASSERT_TRUE(Add(kNap));
  EXPECT_FALSE(Has(kSleepy));
  EXPECT_FALSE(Has(kTired));
  Remove(kNap);
  EXPECT_TRUE(Add(kExhausted));
}

TEST_F(MotiveMoodletsTest, FatigueIsRefusedWhileHeldOrRushing) {
  ASSERT_TRUE(Add(kFatigued, 3));
  // Marks the running moodlet with a count of 100 beside its origin 3, so a refresh with 5000 or
  // origin 4 would show in either value.
  Moodlets().GetElement(kMoodletFatigued)->TimeoutCount(100);
  EXPECT_FALSE(Moodlets().AddElement(kMoodletFatigued, 0, 5000, Origin(4)))
      << "no refresh through this path";
  EXPECT_EQ(Moodlets().GetElement(kMoodletFatigued)->TimeoutCount(), 100);
  EXPECT_EQ(Moodlets().GetElement(kMoodletFatigued)->MoodletOrigin(), Origin(3));
  // Fatigue has to be gone first, or it would be its own reason for the refusal and the rush would
  // prove nothing.
  Remove(kFatigued);
  ASSERT_TRUE(Add(kAdrenaline));
  EXPECT_FALSE(Add(kFatigued));
}

// A buzz clears the energy steps and an earlier crash; when it runs out the crash follows.
TEST_F(MotiveMoodletsTest, ABuzzClearsTheStepsAndCrashesWhenItRunsOut) {
  ASSERT_TRUE(Add(kTired));
  ASSERT_TRUE(Add(kBuzzCrashed));
  ASSERT_TRUE(Add(kBuzzed));
  EXPECT_FALSE(Has(kTired));
  EXPECT_FALSE(Has(kBuzzCrashed));
  // At 3599 the buzz still runs; two single advances bring the total to 3601, after which only the
  // crash is left.
  Advance(3599);
  EXPECT_TRUE(Has(kBuzzed));
  EXPECT_FALSE(Has(kBuzzCrashed));
  Advance(1);
  Advance(1);
  EXPECT_FALSE(Has(kBuzzed));
  ASSERT_TRUE(Has(kBuzzCrashed));
  EXPECT_EQ(Moodlets().GetElement(kMoodletBuzzCrashed)->MoodletOrigin(), Origin(32));
}

TEST_F(MotiveMoodletsTest, PumpedRaisesAthleticLearningOnceForAsLongAsItLasts) {
  ASSERT_TRUE(Add(kSleepy));
  ASSERT_TRUE(Add(kPumped));
  EXPECT_FALSE(Has(kSleepy));
  EXPECT_FLOAT_EQ(AthleticBonus(), 1.0f);
  // Asking again succeeds, yet the bonus stays at 1.0 instead of reaching 2.0, so a refresh must
  // not stack the boost.
  ASSERT_TRUE(Add(kPumped));  // a refresh
  EXPECT_FLOAT_EQ(AthleticBonus(), 1.0f);
  Remove(kPumped);
  EXPECT_FLOAT_EQ(AthleticBonus(), 0.0f);
}

TEST_F(MotiveMoodletsTest, HygieneMoodletsClearEachOtherAndSpareTheDirtLover) {
  ASSERT_TRUE(Add(kSmelly));
  EXPECT_FALSE(Add(kGarlic)) << "refused while smelly";
  Remove(kSmelly);
  ASSERT_TRUE(Add(kGarlic));
  EXPECT_FALSE(Add(kGarlic)) << "refused while held";
  // Garlic breath is still held here; with squeaky clean and moodlet 7 added, smelly has all three
  // of its targets to clear at once.
  ASSERT_TRUE(Add(kSqueaky));
  ASSERT_TRUE(Add(kSeven));
  ASSERT_TRUE(Add(kSmelly));
  EXPECT_FALSE(Has(kGarlic));
  EXPECT_FALSE(Has(kSqueaky));
  EXPECT_FALSE(Has(kSeven));
  Remove(kSmelly);
  ASSERT_TRUE(Add(kSqueaky));
  ASSERT_TRUE(Add(kGrungy));
  EXPECT_FALSE(Has(kSqueaky));

  // Both dirt moodlets were accepted earlier in this test and both are now gone, which leaves the
  // trait as the new reason for the refusals.
  Remove(kGrungy);
  AddTrait(kNoDirt);
  EXPECT_FALSE(Add(kGrungy));
  EXPECT_FALSE(Add(kSmelly));
}

// A smelly person with an animator shows the odour effect and spreads it while smelly; without a
// person object it is smelly all the same.
TEST_F(MotiveMoodletsTest, TheOdourLastsAsLongAsTheSmellAndNeedsAnAnimator) {
  // With no person object set yet there is no animator to find, so both hooks have to skip the
  // odour and still let the moodlet come and go.
  ASSERT_TRUE(Add(kSmelly));
  Remove(kSmelly);
  record.SetPersonObject(tuk.get());
  tuk->CreateSAnimator();
  ASSERT_NE(tuk->GetSAnimator(), nullptr);
  ASSERT_TRUE(Add(kSmelly));
  EXPECT_EQ(tuk->GetSAnimator()->GetParticleEffects(), std::vector<std::string>{"tuk_BO"});
  Remove(kSmelly);
  EXPECT_TRUE(tuk->GetSAnimator()->GetParticleEffects().empty());
}

const unsigned short kOutOfEnergyText[] = {'O', 0};
const unsigned short* OutOfEnergyTexts(const char* key) {
  // Answers the name and description keys with one shared array and any other key with null, so
  // both texts can be compared against it.
  return std::string(key).rfind("objectsdb/Moodlet:OutOfEnergy.", 0) == 0 ? kOutOfEnergyText
                                                                          : nullptr;
}

TEST_F(MotiveMoodletsTest, AnEnergeticPersonIsOutOfEnergyInsteadOfExhausted) {
  SetLocalizedStringFunction(OutOfEnergyTexts);
  ASSERT_TRUE(Add(kExhausted));
  EXPECT_NE(Moodlets().GetElement(kMoodletExhausted)->MoodletName(), kOutOfEnergyText);
  Remove(kExhausted);
  AddTrait(kEnergetic);
  ASSERT_TRUE(Add(kExhausted));
  EXPECT_EQ(Moodlets().GetElement(kMoodletExhausted)->MoodletName(), kOutOfEnergyText);
  EXPECT_EQ(Moodlets().GetElement(kMoodletExhausted)->Description(), kOutOfEnergyText);
  // The text hook is set through a free function and not on the fixture, so it is reset here to
  // keep these answers out of later tests.
  SetLocalizedStringFunction(nullptr);
}

}  // namespace motive_moodlet_kinds_test
