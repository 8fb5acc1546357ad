/*
 * Builds small database images in memory, loads them through ERQuickdata and checks the tuning
 * table read from them. Each test fills a set of rows, passes it to the fixture's Load and then
 * looks up results by demographic name, action key or category. The rows mix usable and unusable
 * entries, so the tests pin down what is skipped as well as what is kept.
 */
#include "game/simulator/goals/DemographicTuningTable.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/needs/DesireCurve.h"
#include "tools/quickdata/DemographicTablesWriter.h"

namespace {

using namespace Simulation::StoryProgression;
using DemographicTables::ActionRow;
using DemographicTables::BucketRow;
using DemographicTables::ValueRow;

// Members are declared in the order they are built, so destruction runs backwards: the table goes
// first, then the image, then the bytes and files beneath it. A second Load in one test would
// destroy the table that the first returned a reference to.
class DemographicTuningTest : public ::testing::Test {
 protected:
  // A table over an image of the set.
  DemographicTuningTable& Load(const DemographicTables::Set& set) {
    m_bytes = DemographicTables::BuildImage(set);
    m_image = std::make_unique<ERQuickdata>();
    EXPECT_TRUE(m_image->Load(m_files.Open(m_bytes), 0, unsigned(m_bytes.size())));
    m_table = std::make_unique<DemographicTuningTable>(m_image.get());
    return *m_table;
  }
  // The heights of the curve's points in order, without their positions, so the scaled desires can
  // be compared as one list.
  static std::vector<float> Desires(const DemographicTuning& tuning) {
    std::vector<float> out;
    for (const EVec2& p : tuning.GetCurve()->GetPoints()) out.push_back(p.y);
    return out;
  }

  DataResourceTestFiles m_files;
  std::vector<uint8_t> m_bytes;
  std::unique_ptr<ERQuickdata> m_image;
  std::unique_ptr<DemographicTuningTable> m_table;
};

TEST_F(DemographicTuningTest, ValueTablesNormaliseTheirDesiresUnlessAllAreZero) {
  DemographicTables::Set set;
  // The columns are value, desire, weight, increase key and decrease key. The weights of 9 must
  // have no effect, and the unknown key must be dropped without losing the decrease key beside it.
  set.values["DemographicLotDensity"] = {{0.1f, 2.0f, 0.7f, "Move In Household", ""},
                                         {0.5f, 4.0f, 9.0f, "", "Move Out Household"},
                                         {0.9f, 1.0f, 9.0f, "Not An Action", "Emigrate Household"}};
  set.values["DemographicGenderBalance"] = {{0.0f, 0.0f, 1.0f, "", ""}, {1.0f, 0.0f, 1.0f, "", ""}};
  DemographicTuningTable& table = Load(set);
  const DemographicTuning* lots = table.FindDemographicTuning("LotDensity");
  ASSERT_NE(lots, nullptr);
  // Desires of 2, 4 and 1 divided by 4; these quotients are exact in binary, so plain equality is
  // enough.
  EXPECT_EQ(Desires(*lots), (std::vector<float>{0.5f, 1.0f, 0.25f}));
  EXPECT_FLOAT_EQ(lots->GetWeight(), 0.7f) << "the first row's weight";
  EXPECT_EQ(lots->GetIncreaseActions(), std::vector<std::string>{"Move In Household"});
  EXPECT_EQ(lots->GetDecreaseActions(),
            (std::vector<std::string>{"Move Out Household", "Emigrate Household"}));
  // Desire peaks at 0.5, so no error remains there; at 0.1 it is half the peak, which leaves half
  // the weight.
  EXPECT_FLOAT_EQ(lots->Evaluate(0.5f), 0.0f);
  EXPECT_FLOAT_EQ(lots->Evaluate(0.1f), 0.7f * 0.5f);
  // Desire climbs between 0.1 and 0.5 and falls between 0.5 and 0.9.
  EXPECT_GT(lots->GetSlope(0.3f), 0.0f);
  EXPECT_LT(lots->GetSlope(0.7f), 0.0f);
  // A division by the largest desire, 0 here, would show up as NaN and fail the comparison.
  EXPECT_EQ(Desires(*table.FindDemographicTuning("GenderBalance")),
            (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(table.FindDemographicTuning("PopulationDensity"), nullptr) << "no table";
}

// Rows with a negative desire add no point and no bucket: the curve does not run back to 0 and
// every bucket keeps a width.
TEST_F(DemographicTuningTest, RowsWithANegativeDesireAddNeitherPointNorBucket) {
  DemographicTables::Set set;
  set.values["DemographicPopulationDensity"] = {
      {1.0f, 1.0f, 1.0f, "", ""}, {2.0f, -1.0f, 1.0f, "Add Tuk", ""}, {3.0f, 2.0f, 1.0f, "", ""}};
  // The middle row would fit between its neighbours, so only its negative desire can keep it out.
  set.buckets["DemographicFamilySize"] = {
      {1, 2, 1.0f, 1.0f, "", ""}, {2, 3, -5.0f, 1.0f, "", ""}, {3, 5, 2.0f, 1.0f, "", ""}};
  DemographicTuningTable& table = Load(set);
  const DemographicTuning* persons = table.FindDemographicTuning("PopulationDensity");
  ASSERT_NE(persons, nullptr);
  ASSERT_EQ(persons->GetCurve()->GetPoints().size(), 2u);
  EXPECT_FLOAT_EQ(persons->GetCurve()->GetPoints()[1].x, 3.0f);
  EXPECT_EQ(persons->GetIncreaseActions(), std::vector<std::string>{"Add Tuk"})
      << "the row's keys still count";
  const DemographicTuning* sizes = table.FindDemographicTuning("FamilySize");
  ASSERT_NE(sizes, nullptr);
  ASSERT_EQ(sizes->GetBuckets().size(), 2u);
  EXPECT_FLOAT_EQ(sizes->GetBuckets()[1].x, 3.0f);
  EXPECT_EQ(Desires(*sizes), (std::vector<float>{0.5f, 0.5f, 1.0f, 1.0f}));
  // The first bucket adds 1 x 0.5, the slope from 2 to 3 adds the mean of 0.5 and 1, and the last
  // adds 2 x 1: 3.25 in all.
  EXPECT_FLOAT_EQ(sizes->GetArea(), 0.5f + 0.75f + 2.0f) << "the gap between buckets counts";
}

TEST_F(DemographicTuningTest, ActionRowsGiveTuningsAndTheFirstDelaysOfEachCategory) {
  DemographicTables::Set set;
  // Rows lie in the image by name: "Antagonize", "Befriend", "Promote", "Romance", "Unknown".
  set.actions = {{"Befriend", 1.5f, 2, 1.0f, -1.0f},
                 {"Romance", 2.0f, 2, 3.0f, 4.0f},
                 {"Antagonize", 0.5f, 2, 0.0f, -1.0f},
                 {"Promote", 1.0f, 7, 5.0f, 2.0f},
                 {"Unknown", 1.0f, 9, 1.0f, 1.0f}};
  DemographicTuningTable& table = Load(set);
  ASSERT_NE(table.FindActionTuning("Befriend"), nullptr);
  EXPECT_FLOAT_EQ(table.FindActionTuning("Befriend")->GetMultiplier(), 1.5f);
  EXPECT_EQ(table.FindActionTuning("Befriend")->GetCategory(), 2);
  EXPECT_EQ(table.FindActionTuning("Unknown"), nullptr);
  // Five rows went in; only "Unknown" is refused.
  EXPECT_EQ(table.GetActionTuningMap().size(), 4u);
  // Category 2's first two rows have no delays; "Romance" then gives them.
  const auto* romance = table.FindDelayTuning(2);
  ASSERT_NE(romance, nullptr);
  EXPECT_FLOAT_EQ(romance->GetMin(), 3.0f);
  EXPECT_FLOAT_EQ(romance->GetMax(), 4.0f);
  // A maximum below the minimum is raised to it.
  const auto* promote = table.FindDelayTuning(7);
  ASSERT_NE(promote, nullptr);
  EXPECT_FLOAT_EQ(promote->GetMin(), 5.0f);
  EXPECT_FLOAT_EQ(promote->GetMax(), 5.0f);
  // The delays of "Unknown" are valid in themselves, but the name is tested first, so its category
  // never gets an entry.
  EXPECT_EQ(table.FindDelayTuning(9), nullptr);
}

TEST_F(DemographicTuningTest, ActionKeysAreExactText) {
  EXPECT_TRUE(DemographicTuningTable::IsValidAction("Move In Household (new)"));
  EXPECT_TRUE(DemographicTuningTable::IsValidAction("Retire (Elder)"));
  EXPECT_FALSE(DemographicTuningTable::IsValidAction("retire (elder)"));
  // Only the elder form of this key is in the list.
  EXPECT_FALSE(DemographicTuningTable::IsValidAction("Retire (Adult)"));
  EXPECT_FALSE(DemographicTuningTable::IsValidAction(""));
  EXPECT_FALSE(DemographicTuningTable::IsValidAction(nullptr));
}

TEST_F(DemographicTuningTest, SamplingDrawsTheLowerBoundOfABucketWithDesire) {
  DemographicTables::Set set;
  set.buckets["DemographicRelationshipLiking"] = {
      {-100, -20, 0.0f, 1.0f, "", ""}, {-20, 20, 1.0f, 1.0f, "", ""}, {20, 100, 0.0f, 1.0f, "", ""}};
  set.buckets["DemographicCareerLevel"] = {{0, 3, 1.0f, 1.0f, "", ""}, {3, 10, 1.0f, 1.0f, "", ""}};
  DemographicTuningTable& table = Load(set);
  const DemographicTuning* likings = table.FindDemographicTuning("RelationshipLiking");
  ASSERT_NE(likings, nullptr);
  // Read as unsigned, -100 would come out as 65436.
  EXPECT_FLOAT_EQ(likings->GetBuckets()[0].x, -100.0f) << "signed 16-bit bounds";
  std::set<float> drawn;
  for (int i = 0; i < 50; ++i) drawn.insert(likings->SampleHistogram());
  // The outer buckets have a desire of 0, so a single draw of -100 or 20 would add to the set and
  // fail this.
  EXPECT_EQ(drawn, std::set<float>{-20.0f});
  drawn.clear();
  // Both buckets are equally desired; 200 draws make it practically certain that each turns up.
  for (int i = 0; i < 200; ++i) drawn.insert(table.FindDemographicTuning("CareerLevel")->SampleHistogram());
  EXPECT_EQ(drawn, (std::set<float>{0.0f, 3.0f}));
}

TEST_F(DemographicTuningTest, AMissingDatabaseOrTableGivesNoTuning) {
  // Null sends the constructor to the object folder, so this relies on the test process having no
  // objects database there.
  DemographicTuningTable none(static_cast<const ERQuickdata*>(nullptr));
  EXPECT_TRUE(none.GetDemographicTuningMap().empty()) << "no objects database";
  DemographicTables::Set set;
  set.withActions = false;
  // Load also expects the image itself to load, so the empty maps below come from absent tables
  // and not from a failed read.
  DemographicTuningTable& table = Load(set);
  EXPECT_TRUE(table.GetDemographicTuningMap().empty());
  EXPECT_TRUE(table.GetActionTuningMap().empty());
  EXPECT_TRUE(table.GetCategoryTuningMap().empty());
}

}  // namespace
