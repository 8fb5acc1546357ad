/*
 * Checks how a custom character starts, owns its description, keeps its relations, and exchanges
 * person data, names and picture with a person record. The first tests need the character alone.
 * Those on the fixture make records in a test town, and some write the record's data array
 * directly, so that known values are in place before a copy runs in either direction.
 */
#include "game/simulator/persons/ENeighborhoodCustomChar.h"

#include <gtest/gtest.h>

#include "engine/graphics/ERShader.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/SaveTownTestBits.h"

namespace {

TEST(CustomCharTest, StartsEmptyWithItsOwnSpeciesZeroDescription) {
  ENeighborhoodCustomChar character;
  ASSERT_NE(character.GetCustomTukDescription(), nullptr);
  EXPECT_EQ(character.GetCustomTukDescription()->GetSpecies(), 0);
  EXPECT_TRUE(character.GetNeighborData().empty());
  EXPECT_TRUE(character.GetFamilyRelationships().empty());
  EXPECT_EQ(character.GetThumbnailTexture(), nullptr);
  EXPECT_EQ(character.GetGUID(), 0);
  EXPECT_EQ(character.GetNeighborID(), 0);
  EXPECT_EQ(character.GetFamily(), nullptr);
  EXPECT_EQ(character.GetStartingLot(), 0);
  EXPECT_FALSE(character.IsTukInSlot());
  EXPECT_FALSE(character.IsNewTukInSlot());
}

// The replaced descriptions are destroyed (the leak check sees one that is not), the one held
// is not destroyed twice.
TEST(CustomCharTest, ReplacingTheDescriptionTwiceLeavesOnlyTheLastAlive) {
  ENeighborhoodCustomChar character;
  // Species 1 and 2 differ from the 0 of the built-in description, so the last check tells the
  // three apart.
  auto* first = new RuqTukDescription(1);
  auto* second = new RuqTukDescription(2);
  character.SetCustomTukDescription(first);
  character.SetCustomTukDescription(second);
  EXPECT_EQ(character.GetCustomTukDescription(), second);
  // The same pointer again has to return before the delete, or the species below would be read
  // from a destroyed object.
  character.SetCustomTukDescription(second);
  EXPECT_EQ(character.GetCustomTukDescription()->GetSpecies(), 2);
}

TEST(CustomCharTest, RelationsAreReplacedPerKey) {
  ENeighborhoodCustomChar character;
  character.AddRelation(3, ENeighborhoodCustomChar::kSibling);
  character.AddRelation(1, ENeighborhoodCustomChar::kParent);
  // Key 3 was a sibling and becomes a spouse. The map holds one entry per key, so three calls
  // leave two entries.
  character.AddRelation(3, ENeighborhoodCustomChar::kSpouse);
  const ENeighborhoodCustomChar::RelationMap expected = {{1, ENeighborhoodCustomChar::kParent},
                                                         {3, ENeighborhoodCustomChar::kSpouse}};
  EXPECT_EQ(character.GetFamilyRelationships(), expected);
}

// GoogleTest builds a new fixture object for each test, so records made in one test do not reach
// the next.
class CustomCharRecordTest : public ::testing::Test {
 protected:
  SaveTestTown town;
};

TEST_F(CustomCharRecordTest, CopyingFromTheRecordStopsAtBadRangesAndNullRecords) {
  Neighbor* tuk = town.AddTuk(0x7001, Neighbor::kAdult);
  // Field i holds i + 1, so a copied value shows which field it came from: field 108 gives 109.
  for (int i = 0; i < PersistentData::kNumNeighborData; ++i)
    tuk->GetNeighborPersonDataArray()[i] = short(i + 1);
  ENeighborhoodCustomChar character;
  // The last valid index is 108. A range that reaches past it is refused whole and not cut to fit.
  character.CopyFromNeighborData(tuk, 100, 109);
  character.CopyFromNeighborData(tuk, -1, 3);
  character.CopyFromNeighborData(nullptr, 0, 5);
  EXPECT_TRUE(character.GetNeighborData().empty());
  // Both ends are included, so 100 to 108 makes 9 entries.
  character.CopyFromNeighborData(tuk, 100, 108);
  EXPECT_EQ(character.GetNeighborData().size(), 9u);
  EXPECT_EQ(character.GetNeighborData().at(108), 109);
  EXPECT_EQ(character.GetNeighborData().at(100), 101);
}

TEST_F(CustomCharRecordTest, CopyingToTheRecordWritesZerosForMissingEntriesAndMakesThem) {
  Neighbor* tuk = town.AddTuk(0x7002, Neighbor::kAdult);
  // The 40s let a field overwritten with zero be told from one that was not touched.
  for (int i = 8; i <= 12; ++i) tuk->GetNeighborPersonDataArray()[i] = 40;
  ENeighborhoodCustomChar character;
  character.SetNeighborData(9, 7);
  character.CopyToNeighborData(tuk, 8, 109);  // out of range: nothing
  EXPECT_EQ(tuk->GetNeighborPersonData(8), 40);
  // Looking up a missing key in the map makes an entry of 0, so fields 8, 10, 11 and 12 are zeroed
  // while 9 gets its 7.
  character.CopyToNeighborData(tuk, 8, 12);
  EXPECT_EQ(tuk->GetNeighborPersonData(8), 0);
  EXPECT_EQ(tuk->GetNeighborPersonData(9), 7);
  EXPECT_EQ(tuk->GetNeighborPersonData(12), 0);
  EXPECT_EQ(tuk->GetNeighborPersonData(13), 0);
  // One entry was set by hand and four were made by the copy.
  EXPECT_EQ(character.GetNeighborData().size(), 5u);
  EXPECT_EQ(character.GetNeighborData().at(12), 0);
}

TEST_F(CustomCharRecordTest, CopyingTheAgeToTheRecordRunsTheAgesSideEffects) {
  Neighbor* tuk = town.AddTuk(0x7003, Neighbor::kAdult);
  ENeighborhoodCustomChar character;
  character.SetNeighborData(PersistentData::kAgeInDays,
                            Neighbor::GetStartingAge(Neighbor::kAgeTeen));
  // The copy goes through the record's setter and not its array, which is why a teenager's
  // starting age also changes the type of this adult.
  character.CopyToNeighborData(tuk, PersistentData::kAgeInDays, PersistentData::kAgeInDays);
  EXPECT_EQ(tuk->GetTukType(), Neighbor::kTeen);
}

// A wide text of 8-bit characters, terminated.
std::vector<unsigned short> CustomCharWide(const char* text) {
  std::vector<unsigned short> wide;
  // Going through unsigned char keeps characters above 127 from being sign-extended into large
  // 16-bit values.
  for (; *text != 0; ++text) wide.push_back(static_cast<unsigned char>(*text));
  wide.push_back(0);
  return wide;
}

TEST_F(CustomCharRecordTest, SavingToACharacterTakesTheRangesAndTheSelectorsNames) {
  ObjSelector* selector = town.AddKind(0x7004, RuqTukDescription::kGenderFemale, false);
  Neighbor* tuk = town.town.AddNewNeighbor(selector);
  for (int i = 0; i < PersistentData::kNumNeighborData; ++i)
    if (i != PersistentData::kAgeInDays) tuk->GetNeighborPersonDataArray()[i] = short(i + 1);
  selector->SetUserName(BString2(CustomCharWide("Mara").data()));
  // A last name longer than the description's field is cut to 31 characters.
  selector->SetUserLastName(
      BString2(CustomCharWide("Oakhill-Underbrook-Fernleaf-Moss-Vale").data()));
  ENeighborhoodCustomChar character;
  tuk->SaveToCharacter(character);
  std::vector<int> copied;
  // The map runs in key order, so the indices can be compared with an ascending list. Its gaps,
  // such as 3 and 7, show that fields outside the six ranges are not taken.
  for (const auto& [index, value] : character.GetNeighborData()) {
    copied.push_back(index);
    EXPECT_EQ(value, tuk->GetNeighborPersonData(index)) << index;
  }
  EXPECT_EQ(copied, (std::vector<int>{0, 1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 32,
                                      33, 34, 35, 37, 48}));
  const RuqTukDescription* description = character.GetCustomTukDescription();
  EXPECT_EQ(BString2(description->GetFirstName()), BString2(CustomCharWide("Mara").data()));
  EXPECT_EQ(BString2(description->GetLastName()),
            BString2(CustomCharWide("Oakhill-Underbrook-Fernleaf-Mos").data()));
  // Without a picture the character keeps none.
  EXPECT_EQ(character.GetThumbnailTexture(), nullptr);
}

TEST_F(CustomCharRecordTest, SavingToACharacterCopiesTheSelectorsDescription) {
  Neighbor* tuk = town.AddTuk(0x7005, Neighbor::kAdult, false);
  // The changes are made on the selector's description; the character has a separate one and must
  // end up with copies of the values.
  tuk->GetSelector()->GetTukDescription()->SkinTone() = 4;
  tuk->GetSelector()->GetTukDescription()->SetCurrentDressSet(3);
  ENeighborhoodCustomChar character;
  tuk->SaveToCharacter(character);
  const RuqTukDescription* description = character.GetCustomTukDescription();
  EXPECT_EQ(description->GetSkinTone(), 4);
  EXPECT_EQ(description->GetCurrentDressSet(), 3);
  EXPECT_EQ(description->GetGender(), RuqTukDescription::kGenderFemale);
}

// The character takes the picture the selector's GetThumbnail finds or makes: a Tuk whose selector
// holds no picture yet (no live Tuk to render one, no generic picture on the disc) gets the empty
// checkerboard made then, and the selector keeps that picture with its one reference (the one
// GetThumbnail gave is given back).
TEST_F(CustomCharRecordTest, SavingToACharacterTakesThePictureTheSelectorFindsOrMakes) {
  gfxrestest::ResourceGraphics gfx;
  Neighbor* tuk = town.AddTuk(0x7006, Neighbor::kAdult, false);
  ObjSelector* selector = tuk->GetSelector();
  ASSERT_NE(selector->GetTukDescription(), nullptr);
  // With no picture held beforehand, the one found after the save must have been made by it.
  ASSERT_EQ(selector->GetThumbnailTexture(), nullptr);
  ENeighborhoodCustomChar character;
  tuk->SaveToCharacter(character);
  ETexture* picture = selector->GetThumbnailTexture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(character.GetThumbnailTexture(), picture);
  const auto* checkerboard = static_cast<const gfxrestest::MemoryTexture*>(picture);
  // A 0 and a 255 in the same row tell the checkerboard from a texture filled with one value.
  EXPECT_EQ(checkerboard->m_levels[0][0], 0);
  EXPECT_EQ(checkerboard->m_levels[0][32], 255);
  // This call hands out a reference of its own, so 2 is right; a save that kept its reference
  // would make it 3.
  ERShader* held = selector->GetThumbnail();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->GetNumRefs(), 2) << "the selector's own and this one";
  held->DelRef();
  // The graphics object is local to this test and goes before the fixture's town does, so the
  // selector drops its picture while the graphics still exist.
  selector->DestroyThumbnail();
}

}  // namespace
