/*
 * Checks the trait dictionary, the rules of a person's trait list, its stream form and the
 * flip-flopper shuffle. The fixture builds a table image in memory, loads it and fills the shared
 * static dictionary from it, then empties the dictionary after each test. Tests that need no
 * dictionary use plain TEST. The shuffle test gives its persons real commodity managers and seeds
 * the random generator, so its draws can be repeated.
 */
#include "game/simulator/goals/TraitManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/EResourceManager.h"
#include "game/simulator/goals/GoalsStreamTestBits.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/objects/cXObject.h"
#include "platform/libc/libc.h"
#include "game/simulator/needs/CommodityKind.h"
#include "tools/wishdata/TraitDataWriter.h"

namespace {

using Simulation::TraitManager;

// The kind of trait number n; T(11) is 0x1100000B, the flip-flopper.
constexpr uint32_t T(uint32_t n) { return 0x11000000 + n; }

// A dictionary over the sample's 53 traits, plus one trait (49) whose own row names 50 as a
// conflict while 50's row names nothing.
class TraitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<TraitSpec> traits = SampleTraits();
    // The pair is one-sided on purpose, so a test can tell which trait's list was read.
    traits[49].conflicts = {T(50)};
    traits[50].conflicts.clear();
    traits[3].idleAnimations = {"a_idle_one", "a_idle_two"};
    traits[3].increasedEffectiveness = 0x0101;
    traits[3].decreasedEffectiveness = 0x0020;
    const std::vector<uint8_t> image = TraitDataImage(traits);
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a half-built
    // dictionary.
    ASSERT_TRUE(m_image.Load(m_files.Open(image), 0, unsigned(image.size())));
    // Clears leftovers first, since InitData keeps entries that are already present.
    TraitManager::DestroyData();
    TraitManager::InitData(&m_image);
  }
  void TearDown() override { TraitManager::DestroyData(); }

  DataResourceTestFiles m_files;
  ERQuickdata m_image;
};

TEST_F(TraitTest, TheDictionaryReadsEachRowAndAnswersNothingForUnknownKinds) {
  ASSERT_TRUE(TraitManager::HasTraitData());
  // The reference is still good after the lookup of T(60) below adds an entry to the map.
  const Simulation::Trait& trait = TraitManager::GetTrait(T(3));
  EXPECT_EQ(trait.GetCommodityKind(), T(3));
  EXPECT_EQ(TraitManager::GetTraitName(T(3)), 0x7A000003u);
  EXPECT_EQ(TraitManager::GetTraitIconSmall(T(3)), 0x7D000003u);
  EXPECT_EQ(trait.GetIdleAnimID(0), EResourceManager::CalcId("a_idle_one", true));
  EXPECT_EQ(trait.GetIdleAnimID(1), EResourceManager::CalcId("a_idle_two", true));
  EXPECT_EQ(trait.GetIdleAnimID(2), 0u) << "no name";
  EXPECT_EQ(trait.GetIdleAnimID(8), 0u) << "outside the eight";
  EXPECT_TRUE(trait.CanBeLearnedRandomly());
  // The preset bit shows that the sets are ORed in and not assigned: 0x8000 with 0x0101 gives
  // 0x8101.
  uint16_t raised = 0x8000, lowered = 0;
  TraitManager::AddSocialEffectiveness(T(3), &raised, &lowered);
  EXPECT_EQ(raised, 0x8101);
  EXPECT_EQ(lowered, 0x0020);
  // A kind outside the table: an empty trait, entered as such.
  EXPECT_EQ(TraitManager::GetTrait(T(60)).GetCommodityKind(), 0u);
  EXPECT_EQ(TraitManager::GetTraitIcon(T(60)), 0u);
  // T(60) has no row and so no conflict list.
  EXPECT_FALSE(TraitManager::GetTrait(T(60)).IsConflicting(TraitManager::GetTrait(T(1))));
  raised = lowered = 0;
  // This kind has no entry, so both sets stay as they were.
  TraitManager::AddSocialEffectiveness(0x01000000, &raised, &lowered);
  EXPECT_EQ(raised | lowered, 0);
}

TEST_F(TraitTest, AddingRefusesHeldUnavailableAndNonTraitKinds) {
  TraitManager traits;
  ASSERT_TRUE(traits.AddTrait(T(0)));
  struct Case {
    uint32_t kind;
    bool added;
  };
  const Case cases[] = {
      {T(0), false},        // held
      {T(0x10), false},     // unavailable
      {T(0x13), false},     // unavailable
      {T(0x30), false},     // unavailable
      {T(53), false},       // past the last trait
      {0x10000001, false},  // a skill
      {0x01000001, false},  // a motive
      {T(52), true},        // the last trait
  };
  // The cases share one list and run in order; only T(52) joins the T(0) added at the start.
  for (const Case& c : cases) EXPECT_EQ(traits.AddTrait(c.kind), c.added) << std::hex << c.kind;
  EXPECT_EQ(traits.GetTraits(), (std::vector<uint32_t>{T(0), T(52)}));
}

TEST_F(TraitTest, ConflictsAreReadFromTheHeldTraitsListsOnly) {
  TraitManager traits;
  ASSERT_TRUE(traits.AddTrait(T(1)));
  EXPECT_FALSE(traits.AddTrait(T(2))) << "1 names 2";
  EXPECT_TRUE(traits.IsConflictingTrait(T(2), -1));
  // Trait 1 sits at position 0, so skipping that position leaves nothing to conflict.
  EXPECT_FALSE(traits.IsConflictingTrait(T(2), 0)) << "the only conflicting trait skipped";
  // 49 names 50, 50 names nothing: holding 50, 49 may still come.
  ASSERT_TRUE(traits.AddTrait(T(50)));
  EXPECT_TRUE(traits.AddTrait(T(49)));
  // A new list takes the same pair in the opposite order; now the held 49 names the newcomer.
  TraitManager other;
  ASSERT_TRUE(other.AddTrait(T(49)));
  EXPECT_FALSE(other.AddTrait(T(50)));
}

TEST_F(TraitTest, ReplacingKeepsTheOrderAndRestoresARefusedTrait) {
  TraitManager traits;
  for (uint32_t n : {0u, 1u, 3u}) ASSERT_TRUE(traits.AddTrait(T(n)));
  // Trait 0 is taken out for the check and put back at the front when 2 is refused.
  EXPECT_FALSE(traits.ReplaceTrait(0, T(2))) << "1, still held, names 2";
  EXPECT_EQ(traits.GetTraits(), (std::vector<uint32_t>{T(0), T(1), T(3)}));
  // Refused as already held, before the list is touched.
  EXPECT_FALSE(traits.ReplaceTrait(2, T(3))) << "by itself";
  // Refused only after 1 was taken out, so this passes through the step that restores it.
  EXPECT_FALSE(traits.ReplaceTrait(1, T(0x10))) << "unavailable";
  EXPECT_EQ(traits.GetTraits(), (std::vector<uint32_t>{T(0), T(1), T(3)}));
  EXPECT_TRUE(traits.ReplaceTrait(1, T(2))) << "1 goes, so 2 no longer conflicts";
  EXPECT_EQ(traits.GetTraits(), (std::vector<uint32_t>{T(0), T(2), T(3)}));
  traits.RemoveTrait(T(7));
  EXPECT_EQ(traits.GetNumTraits(), 3) << "not held: nothing changes";
  traits.RemoveTrait(T(2));
  // The list is now 0 and 3, so 3 has moved up to position 1 and position 2 is past the end.
  EXPECT_EQ(traits.GetNthTrait(1), T(3));
  EXPECT_EQ(traits.GetNthTrait(2), 0u);
}

TEST(TraitManagerTest, MaxTraitsNeedAnAgeBit) {
  // The last value, 0x2008, mixes a high bit with 0x08, which lies in the low seven and is enough.
  for (uint32_t flags : {0x01u, 0x02u, 0x04u, 0x08u, 0x10u, 0x20u, 0x40u, 0x2008u})
    EXPECT_EQ(TraitManager::GetMaxTraits(flags), 5) << flags;
  // 0x3F80 sets bits 7 to 13 and none of the low seven, so it gives 0.
  for (uint32_t flags : {0x00u, 0x80u, 0x1000u, 0x2000u, 0x3F80u})
    EXPECT_EQ(TraitManager::GetMaxTraits(flags), 0) << flags;
}

TEST_F(TraitTest, RandomTraitsAreNeverUnavailable) {
  for (int i = 0; i < 300; ++i) {
    const uint32_t kind = TraitManager::GetRandomTraitFromDictionary().GetCommodityKind();
    // An empty trait has kind 0 and would fail here, so each drawn kind must also have its row.
    ASSERT_GE(kind, T(0));
    ASSERT_LE(kind, T(52));
    ASSERT_FALSE(Simulation::IsTraitUnavailable(Simulation::CommodityKind(kind))) << std::hex << kind;
  }
}

TEST(TraitManagerTest, TheListStreamsAsACountAndKinds) {
  TraitManager traits;
  // SetTraits stores the kinds unchecked, so this test needs no dictionary.
  traits.SetTraits({T(4), T(9)});
  const std::vector<uint8_t> bytes = GoalsStreamTest::Write(traits, 226);
  // One byte of count and two kinds of four bytes.
  ASSERT_EQ(bytes.size(), 9u);
  TraitManager read;
  // Three old kinds, more than the two in the stream, show that a read replaces the list.
  read.SetTraits({T(1), T(2), T(3)});
  ASSERT_TRUE(GoalsStreamTest::Read(read, bytes, 226));
  EXPECT_EQ(read.GetTraits(), traits.GetTraits());
  // A count of 0 empties the list; a negative count or one past the data fails.
  EXPECT_TRUE(GoalsStreamTest::Read(read, {0}, 226));
  EXPECT_EQ(read.GetNumTraits(), 0);
  // 0xFF read as a signed byte is -1.
  EXPECT_FALSE(GoalsStreamTest::Read(read, {0xFF, 0, 0, 0, 1}, 226));
  // A count of 3 needs twelve bytes, but four follow.
  EXPECT_FALSE(GoalsStreamTest::Read(read, {3, 0x11, 0, 0, 1}, 226));
}

// A person object the spawner lists, whose commodity manager holds its traits.
struct TraitedTuk : cXObject {
  bool IsPerson() const override { return true; }
  Simulation::CommodityManager* GetCommodityManager() override { return &commodities; }
  std::vector<Simulation::CommodityKind> Traits() const {
    std::vector<Simulation::CommodityKind> out;
    commodities.GetTraits(out);
    return out;
  }
  bool Add(uint32_t kind) { return commodities.AddCommodity(Simulation::CommodityKind(kind)); }
  Simulation::CommodityManager commodities{nullptr};
};

// The shuffle re-draws the traits of every flip-flopper the spawner knows: one with four more
// traits keeps the flip-flopper and ends with four others; one with the flip-flopper alone gets
// exactly one draw and keeps it when accepted; a person without the trait is left as it was.
TEST_F(TraitTest, TheFlipFlopperShuffleRedrawsAsManyTraitsAsThePersonHad) {
  using Simulation::kFlipFlopperTrait;
  SpawnerManager spawner;
  TraitedTuk five, alone, plain;
  // The spawner knows persons by their object IDs.
  five.SetObjectID(1);
  alone.SetObjectID(2);
  plain.SetObjectID(3);
  ASSERT_TRUE(five.Add(kFlipFlopperTrait));
  // Refused kinds are passed over until five traits are held, the flip-flopper among them.
  for (uint32_t n = 0; n < 53 && five.commodities.GetTraitCount() < 5; ++n) five.Add(T(n));
  ASSERT_EQ(five.commodities.GetTraitCount(), 5);
  ASSERT_TRUE(alone.Add(kFlipFlopperTrait));
  for (uint32_t n = 0; n < 53 && plain.commodities.GetTraitCount() < 2; ++n)
    if (n != 11) plain.Add(T(n));
  // Number 11 was left out above because it is the flip-flopper, which this person must lack.
  ASSERT_EQ(plain.commodities.GetTraitCount(), 2);
  const auto plainBefore = plain.Traits();

  // The lone flip-flopper gets one draw: it ends with one more trait or none, never two.
  spawner.SpawnInPlaceForTest(&alone);
  int gained = 0;
  // Many seeds, because a single draw may hit a kind that is refused.
  for (unsigned seed = 1; seed <= 30; ++seed) {
    clib::srand(seed);
    Simulation::ShuffleTraitsForFlipFlopper();
    EXPECT_TRUE(alone.commodities.HasCommodity(Simulation::CommodityKind(kFlipFlopperTrait)));
    EXPECT_LE(alone.commodities.GetTraitCount(), 2) << seed;
    gained += alone.commodities.GetTraitCount() == 2;
    // Back to the flip-flopper alone.
    alone.commodities.RemoveAllTraits();
    // With two traits left over, the next shuffle would aim for two again instead of making its
    // single draw.
    ASSERT_TRUE(alone.Add(kFlipFlopperTrait));
  }
  // Without this the loop would also pass if no draw were ever accepted.
  EXPECT_GT(gained, 0);

  // The lone flip-flopper is still listed and is shuffled along, but is no longer checked.
  spawner.SpawnInPlaceForTest(&five);
  spawner.SpawnInPlaceForTest(&plain);
  // Each round starts from the traits the last one left, so the count has to hold through repeated
  // shuffles.
  for (unsigned seed : {3u, 4u, 5u}) {
    clib::srand(seed);
    Simulation::ShuffleTraitsForFlipFlopper();
    EXPECT_EQ(five.commodities.GetTraitCount(), 5) << seed;
    EXPECT_TRUE(five.commodities.HasCommodity(Simulation::CommodityKind(kFlipFlopperTrait)));
    for (Simulation::CommodityKind kind : five.Traits())
      EXPECT_FALSE(Simulation::IsTraitUnavailable(kind)) << std::hex << uint32_t{kind};
    EXPECT_EQ(plain.Traits(), plainBefore);
  }
}

}  // namespace
