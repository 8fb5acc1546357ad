/*
 * Checks the appearance lookups against the test tables, and once more with no services installed,
 * where they have to answer null, an empty name or the none part. Tests that read rows keep a
 * RuqTestTables object alive for their whole body. The services are global, so the test of missing
 * tables clears them itself.
 */
#include "game/ruq/RuqUtils.h"

#include <gtest/gtest.h>

#include "game/ruq/RuqTestTables.h"
#include "engine/resource/EResourceManager.h"
#include "platform/libc/libc.h"

namespace {

// Both directions are checked separately because two flag words can share a species: 0x1008 and
// 0x1010 both give 0, but 0 gives back only 0x1008.
TEST(RuqUtilsTest, SpeciesAndFlagsConvertBothWaysAndStrangeValuesReachNoTable) {
  RuqTestTables tables;
  ASSERT_TRUE(tables.Loaded());
  // The last four words must give 11: both genders, no gender, two ages at once (adult and elder),
  // and nothing set.
  struct Case {
    unsigned flags;
    int species;
  } cases[] = {{0x1008, 0}, {0x1010, 0}, {0x1001, 1}, {0x1002, 1}, {0x1004, 2}, {0x1020, 3},
               {0x2008, 4}, {0x2010, 4}, {0x2001, 5}, {0x2002, 5}, {0x2004, 6}, {0x2020, 7},
               {0x3008, 11}, {0x0008, 11}, {0x1030, 11}, {0, 11}};
  for (const Case& c : cases)
    EXPECT_EQ(RuqUtils::ConvertAgeGenderFlagsToSpecies(c.flags), c.species) << std::hex << c.flags;
  const unsigned given[8] = {0x1008, 0x1002, 0x1004, 0x1020, 0x2008, 0x2002, 0x2004, 0x2020};
  for (int s = 0; s < 8; ++s) {
    EXPECT_EQ(RuqUtils::ConvertSpeciesToAgeGenderFlags(static_cast<Character::eSpecies>(s)), given[s]);
    EXPECT_NE(RuqUtils::GetBodyData(s), nullptr);
  }
  // 11 (from 0x3008) and any other value outside 0 to 7 index no table.
  for (int species : {-1, 8, 11, 127}) {
    // The cast carries values that name no species into the typed functions, whose own range
    // checks have to stop them.
    const auto sp = static_cast<Character::eSpecies>(species);
    EXPECT_EQ(RuqUtils::ConvertSpeciesToAgeGenderFlags(sp), 0u);
    EXPECT_EQ(RuqUtils::GetBodyData(species), nullptr);
    EXPECT_EQ(RuqUtils::GetClothingSetData(sp, Character::kTorso, 0), nullptr);
    EXPECT_EQ(RuqUtils::GetClothingSetNames(sp, RuqUtils::GetCostumeData("default")), nullptr);
    EXPECT_EQ(RuqUtils::GetClothingSetIndexByName(sp, Character::kTorso, "base"), 0);
    EXPECT_EQ(RuqUtils::GetRandomClothingSetIndexByFlag(sp, Character::kTorso, 4), 0);
  }
}

// The expected indexes rest on the test tables' torso list for the adult female, which has five
// sets.
TEST(RuqUtilsTest, IndexRulesNamesAndClothingSets) {
  RuqTestTables tables;
  const auto part30 = static_cast<Character::eBodyPart>(30);
  EXPECT_EQ(RuqUtils::GetBodyPartIndex(part30), 25);
  EXPECT_EQ(RuqUtils::GetBodyPartDBIndex(part30), 127);
  EXPECT_EQ(RuqUtils::GetBodyPartIndex(Character::kStockings), 24);
  EXPECT_EQ(RuqUtils::GetBodyPartDBIndex(Character::kStockings), 24);
  EXPECT_STREQ(RuqUtils::GetBodyPartName(Character::kTorso), "Torso");
  EXPECT_STREQ(RuqUtils::GetBodyPartName(part30), "");
  // The lower-case name must still find "Torso", as case is ignored.
  EXPECT_EQ(RuqUtils::GetBodyPartByName("torso"), Character::kTorso);
  EXPECT_EQ(RuqUtils::GetBodyPartByName("Tail"), Character::kBodyPartNone);
  const auto af = Character::kAdultFemale;
  EXPECT_EQ(RuqUtils::GetClothingSetIndexByName(af, Character::kTorso, "SWIM"), 3);
  // An unknown name gives 0, the same answer as a match on the first set.
  EXPECT_EQ(RuqUtils::GetClothingSetIndexByName(af, Character::kTorso, "cape"), 0);
  EXPECT_EQ(RuqUtils::GetClothingSetIndexByName(af, part30, "swim"), 0);
  EXPECT_EQ(RuqUtils::GetClothingSetData(af, Character::kTorso, 5), nullptr);  // 5 sets
  EXPECT_NE(RuqUtils::GetClothingSetData(af, Character::kTorso, 4), nullptr);
  // Swim (4) is set 3 alone; formal set 2 alone; casual and 32 or more find nothing.
  EXPECT_EQ(RuqUtils::GetRandomClothingSetIndexByFlag(af, Character::kTorso, 4), 3);
  EXPECT_EQ(RuqUtils::GetRandomClothingSetIndexByFlag(af, Character::kTorso, 1), 2);
  EXPECT_EQ(RuqUtils::GetRandomClothingSetIndexByFlag(af, Character::kTorso, 0), 0);
  // Where a shift takes its count modulo 32, an unchecked 32 would test bit 0 and 40 would test
  // bit 8; the range check makes both match nothing.
  EXPECT_EQ(RuqUtils::GetRandomClothingSetIndexByFlag(af, Character::kTorso, 32), 0);
  EXPECT_EQ(RuqUtils::GetRandomClothingSetIndexByFlag(af, Character::kTorso, 40), 0);
  // The name wins over the outfit: "nude" is found as set 1 although swim is asked for. "cape"
  // does not exist, so the swim flag decides and gives set 3.
  EXPECT_EQ(RuqUtils::GetCorrespondingClothingSetIndexByName(af, Character::kTorso, "nude", 4), 1);
  EXPECT_EQ(RuqUtils::GetCorrespondingClothingSetIndexByName(af, Character::kTorso, "cape", 4), 3);
}

TEST(RuqUtilsTest, MissingTablesGiveNullAndZero) {
  // Removes whatever services are installed, so that no callback can supply a database.
  SetRuqServices(nullptr);
  EXPECT_EQ(RuqUtils::GetBodyPartTypeInfoTable(), nullptr);
  EXPECT_EQ(RuqUtils::GetBodyData(0), nullptr);
  EXPECT_EQ(RuqUtils::GetCostumeData("default"), nullptr);
  EXPECT_STREQ(RuqUtils::GetBodyPartName(Character::kHead), "");
  EXPECT_EQ(RuqUtils::GetBodyPartByName("Head"), Character::kBodyPartNone);
}

TEST(RuqUtilsTest, ProbabilityAndGameStateTextures) {
  // The seed makes the draws repeatable, though both expectations have to hold for any draw.
  clib::srand(9);
  for (int i = 0; i < 200; ++i) {
    EXPECT_FALSE(RuqUtils::PassesProbabilityTest(0));
    EXPECT_TRUE(RuqUtils::PassesProbabilityTest(100));
  }
  EXPECT_EQ(RuqUtils::GetGameStateTextureID(0u, true), 0u);
  EXPECT_EQ(RuqUtils::GetGameStateTextureID(1234u, false), 1234u);
  const uint32_t plain = EResourceManager::CalcId("SKIN_A", true);
  // Extending the finished identifier must equal computing the one of the joined name, so that
  // both overloads agree on a texture.
  EXPECT_EQ(RuqUtils::GetGameStateTextureID(plain, true),
            EResourceManager::CalcId("SKIN_A_GAME", true));
  EXPECT_EQ(RuqUtils::GetGameStateTextureID("SKIN_A", true), EResourceManager::CalcId("SKIN_A_GAME", true));
  EXPECT_EQ(RuqUtils::GetGameStateTextureID("SKIN_A", false), plain);
  EXPECT_EQ(RuqUtils::GetNoneIconTextureID(), EResourceManager::CalcId("RUQ_none_ICON", true));
  // With no creation screen open, the mode is not consulted and the neighbour id is 0.
  EXPECT_FALSE(RuqUtils::UseArchetype());
  EXPECT_EQ(RuqUtils::GetRUQNeighborID(), 0);
}

}  // namespace
