/*
 * Checks the properties every inherited look must have, not exact draws, by running the child's
 * Genetics against two parents over many seeds. A test sets looks or traits on the parents'
 * descriptions, reseeds clib::srand, calls one or more selections with the parents' Genetics, and
 * reads the result back from the child's description. The random state and the trait dictionary
 * are shared beyond a single fixture, so the seed is set anew for each pass and the dictionary is
 * destroyed after each test.
 */
#include "game/ruq/Genetics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/ruq/RuqTestTables.h"
#include "game/ruq/RuqTukDescription.h"
#include "platform/libc/libc.h"
#include "tools/wishdata/TraitDataWriter.h"

namespace {

using Simulation::TraitManager;

// Lets the tests name traits by small numbers: T(7) is 0x11000007.
constexpr uint32_t T(uint32_t n) { return 0x11000000 + n; }
// Were a choice between two parents even, 60 draws would all fall on one side with odds of 2 in
// 2^60. The seeds are fixed, so a result repeats from run to run.
constexpr int kSeeds = 60;

// Two parents and a child over the sample appearance tables.
class GeneticsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_tables.Loaded()); }
  // InitData was handed the address of m_image, which dies with the fixture, so the trait data is
  // released while that image still exists.
  void TearDown() override { TraitManager::DestroyData(); }

  // A trait dictionary of the sample kinds; `visible` gives each kind's visible age group.
  void LoadTraits(uint8_t visible, int count = 53) {
    // With a visible age group of 2 the traits are acceptable to the tests; 3 puts them all out of
    // reach. Conflicts are cleared so that one drawn trait cannot rule out another and upset the
    // expected counts.
    std::vector<TraitSpec> traits = SampleTraits();
    traits.resize(size_t(count));
    for (TraitSpec& t : traits) {
      t.ageGroupVisible = visible;
      t.conflicts.clear();
    }
    const std::vector<uint8_t> image = TraitDataImage(traits);
    ASSERT_TRUE(m_image.Load(m_files.Open(image), 0, unsigned(image.size())));
    // Drops the dictionary of an earlier call, since one test loads several in turn.
    TraitManager::DestroyData();
    TraitManager::InitData(&m_image);
  }

  // The order matters: the tables exist before the three descriptions and outlive them, and
  // m_image goes before m_files, from which it was loaded.
  RuqTestTables m_tables;
  DataResourceTestFiles m_files;
  ERQuickdata m_image;
  RuqTukDescription m_mother{Character::kAdultFemale};
  RuqTukDescription m_father{Character::kAdultMale};
  RuqTukDescription m_child{Character::kChildFemale};
};

// A is the mother and B the father. The test counts colours 0 and 1 as light, 2 as dark and 3 as
// neither.
struct SkinCase {
  unsigned char colourA, toneA, colourB, toneB;
};

TEST_F(GeneticsTest, SkinFollowsTheParentsGroups) {
  const SkinCase cases[] = {
      {0, 4, 1, 1},  // two light parents
      {1, 1, 0, 4},
      {2, 3, 2, 5},  // two dark parents
      {2, 5, 0, 2},  // a dark and a light parent
      {1, 0, 2, 4},
      {3, 1, 0, 4},  // a parent of neither group
      {2, 2, 3, 5},
  };
  for (const SkinCase& c : cases) {
    m_mother.SkinColor() = c.colourA, m_mother.SkinTone() = c.toneA;
    m_father.SkinColor() = c.colourB, m_father.SkinTone() = c.toneB;
    std::set<int> colours;
    for (int seed = 1; seed <= kSeeds; ++seed) {
      clib::srand(unsigned(seed));
      m_child.GetGenetics()->SelectSkinGenes(*m_mother.GetGenetics(), *m_father.GetGenetics());
      const int colour = m_child.GetSkinColor(), tone = m_child.GetSkinTone();
      colours.insert(colour);
      // This stops the test on failure because the checks below choose the expected tone by the
      // child's colour.
      ASSERT_TRUE(colour == c.colourA || colour == c.colourB) << seed;
      const bool darkA = c.colourA == 2, darkB = c.colourB == 2;
      const bool lightA = c.colourA < 2, lightB = c.colourB < 2;
      // Parents of one group bound the tone: {2, 3, 2, 5} allows 3 to 5.
      if ((darkA && darkB) || (lightA && lightB)) {
        EXPECT_GE(tone, std::min(c.toneA, c.toneB)) << seed;
        EXPECT_LE(tone, std::max(c.toneA, c.toneB)) << seed;
      } else if ((darkA && lightB) || (lightA && darkB)) {
        // The parents' tones play no part here: for {1, 0, 2, 4} a child of colour 2 must have
        // tone 0 and one of colour 1 tone 5.
        EXPECT_EQ(tone, colour == 2 ? 0 : 5) << seed;
      } else {
        // A copy of one parent: its colour and its tone.
        EXPECT_EQ(tone, colour == c.colourA ? c.toneA : c.toneB) << seed;
      }
    }
    // Parents of equal colour, as in {2, 3, 2, 5}, can give one colour only.
    if (c.colourA != c.colourB) {
      EXPECT_EQ(colours.size(), 2u) << "both parents' colours occur";
    }
  }
}

TEST_F(GeneticsTest, FaceShapesComeFromOneParentAndBodyShapesLieBetween) {
  for (int r = 0; r < Tuk::kMorphRegionCount; ++r) {
    // The mother's values rise and the father's fall, so they differ in regions 0 to 6. In region
    // 4 they are 2.25 and 2.0, and from there on hers is the larger, hence the min and max below.
    m_mother.SetMorphTargetValue(r, 0.25f + 0.5f * float(r));
    m_father.SetMorphTargetValue(r, 3.0f - 0.25f * float(r));
  }
  for (int seed = 1; seed <= kSeeds; ++seed) {
    clib::srand(unsigned(seed));
    Genetics* genes = m_child.GetGenetics();
    genes->SelectFacialTraits(*m_mother.GetGenetics(), *m_father.GetGenetics());
    genes->SelectBodyMorph(*m_mother.GetGenetics(), *m_father.GetGenetics());
    for (int r = 0; r <= 3; ++r) {
      const float v = m_child.GetMorphTargetValue(r);
      // Exact comparison is meant, as a face value must be a copy and not a blend. Each region is
      // checked alone, so the four may come from different parents.
      EXPECT_TRUE(v == m_mother.GetMorphTargetValue(r) || v == m_father.GetMorphTargetValue(r))
          << seed << " " << r;
    }
    for (int r = 4; r <= 6; ++r) {
      const float a = m_mother.GetMorphTargetValue(r), b = m_father.GetMorphTargetValue(r);
      EXPECT_GE(m_child.GetMorphTargetValue(r), std::min(a, b)) << seed << " " << r;
      EXPECT_LE(m_child.GetMorphTargetValue(r), std::max(a, b)) << seed << " " << r;
    }
  }
}

TEST_F(GeneticsTest, EyesAndHairColourAreAParentsAndTheParentsTraitsComeFirst) {
  LoadTraits(2);
  m_mother.SetEyesColor(3), m_father.SetEyesColor(6);
  m_mother.SetHairColor(1), m_father.SetHairColor(4);
  Simulation::TraitManager motherTraits, fatherTraits;
  for (uint32_t n : {1u, 2u}) motherTraits.AddTrait(T(n));
  for (uint32_t n : {7u, 8u}) fatherTraits.AddTrait(T(n));
  m_mother.SetTraitManager(motherTraits);
  m_father.SetTraitManager(fatherTraits);
  for (int seed = 1; seed <= kSeeds; ++seed) {
    clib::srand(unsigned(seed));
    m_child.GetGenetics()->SelectGenesFromParents(*m_mother.GetGenetics(), *m_father.GetGenetics());
    EXPECT_TRUE(m_child.GetEyesColor() == 3 || m_child.GetEyesColor() == 6) << seed;
    EXPECT_TRUE(m_child.GetHairColor() == 1 || m_child.GetHairColor() == 4) << seed;
    const std::vector<uint32_t>& traits = m_child.GetTraitManager().GetTraits();
    // The size is asserted because begin() + 4 below needs at least four entries.
    ASSERT_EQ(traits.size(), 5u) << seed;
    // All four of the parents' traits, then one drawn.
    for (uint32_t n : {1u, 2u, 7u, 8u})
      EXPECT_NE(std::find(traits.begin(), traits.begin() + 4, T(n)), traits.begin() + 4) << seed;
    EXPECT_EQ(std::set<uint32_t>(traits.begin(), traits.end()).size(), 5u) << seed;
  }
}

TEST_F(GeneticsTest, TraitlessParentsGiveRandomTraitsWithoutDuplicates) {
  LoadTraits(2);
  for (int seed = 1; seed <= kSeeds; ++seed) {
    clib::srand(unsigned(seed));
    // The same child serves every seed, so a size of 5 each time also shows that traits of earlier
    // passes do not pile up.
    m_child.GetGenetics()->SelectTraits(*m_mother.GetGenetics(), *m_father.GetGenetics());
    const std::vector<uint32_t>& traits = m_child.GetTraitManager().GetTraits();
    EXPECT_EQ(traits.size(), 5u) << seed;
    EXPECT_EQ(std::set<uint32_t>(traits.begin(), traits.end()).size(), traits.size()) << seed;
  }
}

// Too few acceptable traits for the number wanted: the drawing stops once every kind was drawn.
TEST_F(GeneticsTest, RandomTraitsStopWhenEveryTraitWasTried) {
  // Here `dictionary` is the number of traits loaded and `added` the number that asking for five
  // must yield.
  struct Case {
    uint8_t visible;
    int dictionary;
    int added;
  };
  const Case cases[] = {
      {2, 2, 2},   // two acceptable traits for five wanted
      {3, 53, 0},  // every trait above the age group
      {2, 0, 0},   // an empty dictionary
  };
  for (const Case& c : cases) {
    if (c.dictionary > 0) {
      LoadTraits(c.visible, c.dictionary);
    } else {
      TraitManager::DestroyData();
    }
    Simulation::TraitManager traits;
    clib::srand(7);
    // The return value counts traits added, not traits asked for: the first case asks for five and
    // gets 2.
    EXPECT_EQ(Genetics::SelectRandomTraits(5, traits), c.added) << c.dictionary;
    EXPECT_EQ(traits.GetNumTraits(), c.added);
  }
}

}  // namespace
