/*
 * Checks the town statistics behind story progression, from single counters up to the scoring of
 * an action. The first tests feed lot counts, bucketed items and creation specs straight into
 * demographic objects. The later ones use a StoryTown, where a tuning set decides which
 * demographics the manager makes, Collect measures the spawned persons, and ScoreAction weighs how
 * an action would change the total error.
 */
#include "game/simulator/goals/Demographic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/simulator/goals/StoryAction.h"
#include "game/simulator/goals/StoryTestBits.h"
#include "game/simulator/needs/DesireCurve.h"

namespace {

using namespace Simulation::StoryProgression;

// The lot density with its counters set by hand.
struct CountedLotDensity : LotDensity {
  CountedLotDensity(int lots, int occupied) {
    m_lots = lots;
    m_occupied = occupied;
  }
};

TEST(LotDensityTest, MoreMoveInsNeedFourFreeLotsAndMoreThanATenthFree) {
  struct Case {
    int lots, occupied;
    bool allowed;
  };
  const Case cases[] = {
      {10, 6, true},    // 4 free, 40 percent
      {10, 7, false},   // 3 free
      {30, 28, false},  // 2 free
      {50, 46, false},  // 4 free but 8 percent
      {50, 45, false},  // 10 percent is not above 10
      {50, 44, true},   // 12 percent
      {0, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CountedLotDensity(c.lots, c.occupied).AllowMoreStoryProgressionMoveIns(), c.allowed)
        << c.lots << " lots, " << c.occupied << " occupied";
  // The value is the occupied share, 6 / 10. A town without lots gives 0 instead of a division by
  // zero.
  EXPECT_FLOAT_EQ(CountedLotDensity(10, 6).GetValue(), 0.6f);
  EXPECT_FLOAT_EQ(CountedLotDensity(0, 0).GetValue(), 0.0f);
}

class HistogramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each bucket lists its lower bound, its upper bound, the lower bound again and its width. The
    // three touch, so they cover 0 to 7 without a gap.
    histogram.SetBuckets({{0.0f, 2.0f, 0.0f, 2.0f}, {2.0f, 3.0f, 2.0f, 1.0f}, {3.0f, 7.0f, 3.0f, 4.0f}});
  }
  FamilySize histogram;
};

TEST_F(HistogramTest, AnItemAtAnUpperBoundFallsIntoTheNextBucketOrNone) {
  struct Case {
    float x;
    int bucket;
  };
  // 2.0 and 3.0 each end one bucket and start the next, and the later bucket takes them. 7.0 has
  // no bucket after it, so it gives -1 like a value below the first.
  const Case cases[] = {{-0.01f, -1}, {0.0f, 0}, {1.99f, 0}, {2.0f, 1}, {3.0f, 2}, {6.99f, 2},
                        {7.0f, -1}};
  for (const Case& c : cases) EXPECT_EQ(histogram.BucketIndex(c.x), c.bucket) << c.x;
  EXPECT_FLOAT_EQ(histogram.GetWidth(), 7.0f);
}

TEST_F(HistogramTest, ItemsAddDensityAndRemovingNeverGoesBelowEmpty) {
  EXPECT_FALSE(histogram.IsValid());
  histogram.AddItem(1.0f);
  histogram.AddMultipleItems(4.0f, 2);
  histogram.AddItem(9.0f);  // outside every bucket
  EXPECT_TRUE(histogram.IsValid());
  EXPECT_EQ(histogram.GetTotalCount(), 3);
  // A value is the bucket's count divided by its width: 1 item over 2 and 2 items over 4 both give
  // 0.5.
  EXPECT_EQ(histogram.GetValues(), (std::vector<float>{0.5f, 0.0f, 0.5f}));
  EXPECT_FLOAT_EQ(histogram.GetScaledCount(), 1.0f);
  histogram.RemoveItem(2.5f);  // an empty bucket
  EXPECT_EQ(histogram.GetTotalCount(), 3);
  histogram.RemoveItem(1.0f);
  // The first bucket is already empty by now, so the total ends at 2 and not at 1.
  histogram.RemoveItem(1.0f);
  EXPECT_EQ(histogram.GetTotalCount(), 2);
  EXPECT_FLOAT_EQ(histogram.GetValues()[0], 0.0f);
  // Measured curve: the share of items per unit of value, with an area of 1.
  histogram.Complete();
  ASSERT_NE(histogram.GetCurve(), nullptr);
  EXPECT_EQ(histogram.GetCurve()->GetPoints().size(), 6u);
  // Both remaining items lie in the bucket of width 4, a share of 1 / 4 for each unit, and 0.25 x
  // 4 is the area of 1.
  EXPECT_FLOAT_EQ(histogram.GetArea(), 1.0f);
  // A copy keeps its own curve.
  std::unique_ptr<Demographic> copy(histogram.Clone());
  histogram.Clear();
  EXPECT_EQ(histogram.GetCurve(), nullptr);
  auto* copied = dynamic_cast<FamilySize*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->GetTotalCount(), 2);
  EXPECT_FLOAT_EQ(copied->GetArea(), 1.0f);
  EXPECT_FALSE(histogram.IsValid());
}

TEST(DemographicKindsTest, SpecsCountByAgeGenderAndJob) {
  struct Case {
    uint32_t age;
    bool male;
    short fullTime, partTime, level;
    float adultRate, elderRate, males;
    int careerItems;
  };
  // Each case alone, after a baseline unemployed adult woman.
  const Case cases[] = {
      {8, true, 1, 0, 3, 1.0f / 2, 0.0f, 0.5f, 1},   // an employed young adult
      {16, false, 0, 2, 0, 1.0f / 2, 0.0f, 0.0f, 0}, // part time only
      {32, false, 1, 0, 5, 0.0f, 1.0f, 0.0f, 1},     // an employed elder
      {4, true, 0, 2, 0, 0.0f, 0.0f, 0.5f, 0},       // a teen counts for neither rate
  };
  for (const Case& c : cases) {
    AdultEmploymentRate adults;
    ElderEmploymentRate elders;
    GenderBalance genders;
    CareerLevel levels;
    // One bucket from 0 to 10 takes every level used here, even 0. A count of zero therefore means
    // that the person was not counted, not that the level missed the bucket.
    levels.SetBuckets({{0.0f, 10.0f, 0.0f, 10.0f}});
    TukCreationSpec baseline;
    TukCreationSpec spec;
    spec.ageType = c.age;
    spec.male = c.male;
    spec.fullTimeCareer = c.fullTime;
    spec.partTimeCareer = c.partTime;
    spec.fullTimeLevel = c.level;
    for (Demographic* d : std::vector<Demographic*>{&adults, &elders, &genders, &levels}) {
      d->Add(baseline);
      d->Add(spec);
    }
    // For the elder and the teen only the baseline woman is in this rate, 0 of 1.
    EXPECT_FLOAT_EQ(adults.GetValue(), c.age == 8 || c.age == 16 ? c.adultRate : 0.0f) << c.age;
    EXPECT_FLOAT_EQ(elders.GetValue(), c.elderRate) << c.age;
    EXPECT_FLOAT_EQ(genders.GetValue(), c.males) << c.age;
    EXPECT_EQ(levels.GetTotalCount(), c.careerItems) << c.age;
  }
}

// An action that describes one more employed adult man.
struct HireAction : StoryAction {
  explicit HireAction(float multiplier) : StoryAction(nullptr), multiplier(multiplier) {}
  bool IsValid() const override { return true; }
  float GetMultiplier() override { return multiplier; }
  void UpdateDemographics(std::vector<Demographic*>& demographics) override {
    TukCreationSpec spec;
    spec.male = true;
    spec.fullTimeCareer = 1;
    for (Demographic* d : demographics) d->Add(spec);
  }
  float multiplier;
};

class DemographicsTest : public StoryTest::StoryTown {};

TEST_F(DemographicsTest, OnlyDemographicsWithTuningAreMade) {
  DemographicTables::Set set;
  set.values["DemographicGenderBalance"] = {{0.0f, 0.0f, 1.0f, "Add Tuk", ""},
                                            {0.5f, 1.0f, 1.0f, "", ""}};
  set.buckets["DemographicFamilySize"] = {};  // no buckets: not made
  set.buckets["DemographicCareerLevel"] = {{0, 10, 1.0f, 1.0f, "", "Demote"}};
  Manager(set);
  Demographics& demographics = m_manager->GetDemographics();
  // The family size entry has no buckets and drops out. The remaining two report their keys
  // without the "Demographic" prefix that the tuning set uses.
  ASSERT_EQ(demographics.GetAll().size(), 2u);
  EXPECT_STREQ(demographics.GetAll()[0]->GetTuningKey(), "GenderBalance");
  EXPECT_STREQ(demographics.GetAll()[1]->GetTuningKey(), "CareerLevel");
  EXPECT_FALSE(demographics.AllowMoreStoryProgressionMoveIns()) << "no lot density";
}

// Four persons, two of whom like each other (a relationship both of them know) and one pair that
// dislikes: four likings from the maps and two missing pairs at 0.
TEST_F(DemographicsTest, LikingsCountBothSidesAndTheMissingPairsAsZero) {
  Manager();
  Neighbor* a = Spawned(101);
  Neighbor* b = Spawned(102, Neighbor::kAdult, true);
  Neighbor* c = Spawned(103);
  Neighbor* d = Spawned(104);
  relationships.GetRelationship(a, b, true)->GetLTR()->SetLiking(40.0f);
  relationships.GetRelationship(c, d, true)->GetLTR()->SetLiking(-50.0f);
  RelationshipLiking likings;
  // The last bucket ends at 101 because an upper bound is excluded, so a liking of exactly 100
  // still has a bucket.
  likings.SetBuckets({{-100.0f, -30.0f, -100.0f, 70.0f},
                      {-30.0f, 30.0f, -30.0f, 60.0f},
                      {30.0f, 101.0f, 30.0f, 71.0f}});
  likings.CustomCollect();
  EXPECT_EQ(likings.GetTotalCount(), 6);
  EXPECT_FLOAT_EQ(likings.GetValues()[0], 2.0f / 70.0f);
  EXPECT_FLOAT_EQ(likings.GetValues()[1], 2.0f / 60.0f);
  EXPECT_FLOAT_EQ(likings.GetValues()[2], 2.0f / 71.0f);
}

// A town measured by hand: 3 persons (2 men), 2 employed adults of 3 adults.
TEST_F(DemographicsTest, CollectMeasuresTheTownAndScoringRewardsABetterTown) {
  DemographicTables::Set set;
  // Each row holds a measured value, the desire at that value and a weight, with straight lines
  // between rows. The error is the weight times one minus the desire, so an even split of men and
  // women costs nothing.
  set.values["DemographicGenderBalance"] = {{0.0f, 0.0f, 1.0f, "", ""},
                                            {0.5f, 1.0f, 1.0f, "", ""},
                                            {1.0f, 0.0f, 1.0f, "", ""}};
  set.values["DemographicAdultEmployment"] = {{0.0f, 0.0f, 2.0f, "", ""},
                                              {1.0f, 1.0f, 2.0f, "", ""}};
  set.actions = {{"Get Job (Adult)", 1.0f, 1, 1.0f, 2.0f}};
  Manager(set);
  // 201 and 203 are men and 202 is the woman. All three have an age that the adult employment rate
  // counts.
  Neighbor* man = Spawned(201);
  Spawned(202, Neighbor::kAdult, true);
  Spawned(203, Neighbor::kYoungAdult);
  Household(1, {man});
  Demographics& demographics = m_manager->GetDemographics();
  demographics.Collect();
  // Gender: 2 of 3 men, desire 1 - 2 (2/3 - 1/2) = 2/3, error 1/3. Employment: none of 3 work,
  // desire 0, error 2.
  EXPECT_NEAR(demographics.GetTotalError(), 1.0f / 3.0f + 2.0f, 1e-5f);
  // One more working man: gender 3/4 (desire 1/2, error 1/2), employment 1/4 (error 1.5).
  HireAction hire(1.0f);
  // The error falls from 2.333 to 2. That gain less 0.005 is about 0.328, and exp(6 x 0.328) - 1
  // gives a score near 6.17.
  const float raw = (1.0f / 3.0f + 2.0f) - (0.5f + 1.5f) - 0.005f;
  EXPECT_NEAR(demographics.ScoreAction(&hire, 1.0f), std::exp(6.0f * raw) - 1.0f, 1e-3f);
  EXPECT_NEAR(demographics.GetTotalError(), 1.0f / 3.0f + 2.0f, 1e-5f) << "scored on copies";
  EXPECT_FLOAT_EQ(demographics.ScoreAction(&hire, 0.0f), 0.0f) << "no damping factor";
  // This hire would improve the town just as much; the negative multiplier alone brings the score
  // to 0, and not below it.
  HireAction unwanted(-1.0f);
  EXPECT_FLOAT_EQ(demographics.ScoreAction(&unwanted, 1.0f), 0.0f);
}

}  // namespace
