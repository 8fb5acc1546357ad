/*
 * Runs the randomiser against sample appearance tables widened with its own texture names, and
 * checks which sets and textures end up on the description. The names are first copied from the
 * randomiser's lists into chosen clothing sets of each age group, and the fixture loads the result
 * for every test. Since the helper decides which set a name goes into, the set index read back
 * afterwards tells which kind of list a part was drawn from. The drawing tests reseed clib::srand
 * for each person, so their results repeat.
 */
#include "game/ruq/NpcTextureRandomizer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/resource/EResourceManager.h"
#include "game/ruq/RuqTestTables.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPart.h"
#include "platform/libc/libc.h"

namespace {

// At a 10 percent chance, 40 draws would all miss with odds of about 1.5 percent (0.9 to the power
// of 40), and more often if the list holds "none". Lowering the count could make the tattoo check
// fail.
constexpr int kNpcSeeds = 40;
// Positions of the sets within a part's row of the sample tables, also compared with the set
// indices read from a description.
constexpr uint8_t kBaseSet = 0, kNudeSet = 1, kFormalSet = 2, kSwimSet = 3;

// Each name of the list becomes one more texture of the age group's set of the part.
void Hold(Appearance::AgeGroupSpec& group, int part, uint8_t set, const TextureTableInfo& list) {
  Appearance::SetSpec& row = group.parts[part][set];
  for (uint32_t i = 0; i < list.count; ++i) {
    // GetRandomTexture turns "none" into null, so it needs no texture of its own.
    if (NpcTextureRandomizer::IsNoneTexture(list.names[i])) continue;
    // The three lists grow in step, so that entry i of each belongs to the same texture.
    row.variations.push_back(list.names[i]);
    row.textureIds.push_back(EResourceManager::CalcId(list.names[i]));
    row.iconIds.push_back(0);
  }
}

// The sample tables whose sets hold the randomiser's names: outfits by the dress set's own set
// (full-body tops by the torso's one-piece swim set), beards, make-up and tattoos by the base set.
Appearance::TablesSpec TablesWithNonPlayerNames() {
  Appearance::TablesSpec spec = Appearance::SampleAppearance();
  for (int g = 0; g < Character::kSpeciesCount; ++g) {
    const NPCTextureTables* tables =
        NpcTextureRandomizer::GetInstance().GetTextureTables(Character::eSpecies(g));
    Appearance::AgeGroupSpec& group = spec.ageGroups[size_t(g)];
    for (const char* key : {"casual", "formal", "sport", "swim", "sleep"}) {
      const std::vector<TextureTableInfo>& sub = *tables->GetPrebaked(key);
      const std::string k = key;
      // Casual, sport and sleep outfits share the base set, so the set index alone cannot tell
      // these three apart.
      const uint8_t set = k == "formal" ? kFormalSet : k == "swim" ? kSwimSet : kBaseSet;
      // A lower-body list of nothing but "none" marks an outfit whose top covers the whole body.
      const bool fullBody = sub[1].count == 1 && NpcTextureRandomizer::IsNoneTexture(sub[1].names[0]);
      // The sub-tables 0, 1 and 2 are the randomiser's kShoes, kLowerBody and kTop.
      Hold(group, Character::kShoes, set, sub[0]);
      Hold(group, Character::kLowerBody, set, sub[1]);
      Hold(group, Character::kTorso, fullBody ? kSwimSet : set, sub[2]);
    }
    Hold(group, Character::kTattooBack, kBaseSet, (*tables->GetPrebaked("body"))[1]);
    for (const std::vector<TextureTableInfo>& face : tables->GetFaceTables()) {
      // Sub-table 3 holds beards or make-up depending on the age group. It goes under both parts,
      // so the gender need not be looked up here.
      Hold(group, Character::kFacialFeature, kBaseSet, face[3]);
      Hold(group, Character::kMakeUpMouth, kBaseSet, face[3]);
    }
  }
  return spec;
}

class NpcRandomizerTest : public ::testing::Test {
 protected:
  // A failed load ends the test before its body runs.
  void SetUp() override { ASSERT_TRUE(m_tables.Loaded()); }
  RuqTestTables m_tables{TablesWithNonPlayerNames()};
};

TEST_F(NpcRandomizerTest, TheTablesHoldEveryListOfEveryAgeGroup) {
  NpcTextureRandomizer& randomizer = NpcTextureRandomizer::GetInstance();
  // These totals cover the prebaked and face sub-tables but leave out the skin lists, which are
  // checked by their own count.
  int subTables = 0;
  uint32_t names = 0;
  for (int g = 0; g < Character::kSpeciesCount; ++g) {
    const NPCTextureTables* tables = randomizer.GetTextureTables(Character::eSpecies(g));
    ASSERT_NE(tables, nullptr) << g;
    EXPECT_EQ(tables->GetSkinTextureInfo().count, 18u);
    const bool child = g == Character::kChildMale || g == Character::kChildFemale;
    // Six age groups with four face tables and two with one make 26 in all.
    EXPECT_EQ(tables->GetFaceTables().size(), child ? 1u : 4u) << g;
    for (const char* key : {"body", "scalp", "casual", "formal", "sport", "swim", "sleep"}) {
      ASSERT_NE(tables->GetPrebaked(key), nullptr) << g << key;
      for (const TextureTableInfo& list : *tables->GetPrebaked(key)) {
        EXPECT_GT(list.count, 0u);
        ++subTables;
        names += list.count;
      }
    }
    for (const auto& face : tables->GetFaceTables())
      for (const TextureTableInfo& list : face) ++subTables, names += list.count;
  }
  // Adding or removing a single name changes the second total, and a whole sub-table changes both,
  // so these figures must follow any edit of the lists.
  EXPECT_EQ(subTables, 256);
  EXPECT_EQ(names, 2070u);
  // The age groups run from 0 to 7, so 8 is the first value without tables.
  EXPECT_EQ(randomizer.GetTextureTables(Character::eSpecies(8)), nullptr);
  EXPECT_EQ(randomizer.GetTextureTables(Character::kSpeciesNone), nullptr);
}

TEST_F(NpcRandomizerTest, BeardsForMenMakeUpForWomenAndNeitherNorTattoosForChildren) {
  struct Case {
    Character::eSpecies species;
    bool beardAllowed, makeupAllowed, tattooAllowed;
  };
  const Case cases[] = {
      {Character::kAdultMale, true, false, true},   {Character::kElderMale, true, false, true},
      {Character::kAdultFemale, false, true, true}, {Character::kTeenFemale, false, true, true},
      {Character::kChildMale, false, false, false}, {Character::kChildFemale, false, false, false},
  };
  for (const Case& c : cases) {
    // The flags gather over all seeds: true means the thing was seen at least once, false that no
    // seed produced it.
    bool beard = false, makeup = false, tattoo = false;
    for (int seed = 1; seed <= kNpcSeeds; ++seed) {
      clib::srand(unsigned(seed));
      RuqTukDescription d(c.species);
      // Worn before: a beard part and make-up the randomiser must not touch for the other sex.
      d.GetBodyPart(Character::kFacialFeature)->SetClothingSetIndex(kFormalSet);
      d.GetBodyPart(Character::kMakeUpMouth)->SetClothingSetIndex(kFormalSet);
      NpcTextureRandomizer::GetInstance().Randomize(&d);
      // The formal set serves as a marker. Beards and make-up names were put into the base set, so
      // a part still in the formal set was not touched.
      const int face = d.GetClothingSetIndex(Character::kFacialFeature);
      const int mouth = d.GetClothingSetIndex(Character::kMakeUpMouth);
      if (d.GetGender() == RuqTukDescription::kGenderFemale) {
        EXPECT_EQ(face, kFormalSet) << "a woman's face is left alone";
      } else {
        EXPECT_EQ(mouth, kFormalSet) << "a man's make-up is left alone";
      }
      // A drawn name is one of the textures after the set's own eight.
      const auto drawn = [&](Character::eBodyPart kind) {
        // Both conditions are needed, because the base set also holds the sample's own textures at
        // indices 0 to 7; the first added name sits at 8.
        return d.GetClothingSetIndex(kind) == kBaseSet && d.GetTextureIndex(kind) >= 8;
      };
      beard |= drawn(Character::kFacialFeature);
      makeup |= drawn(Character::kMakeUpMouth);
      tattoo |= drawn(Character::kTattooBack);
    }
    // Randomize does not treat children apart and runs the same chance tests for them, so false
    // here shows that nothing wearable comes out of their draws.
    EXPECT_EQ(beard, c.beardAllowed) << c.species;
    EXPECT_EQ(makeup, c.makeupAllowed) << c.species;
    EXPECT_EQ(tattoo, c.tattooAllowed) << c.species;
  }
}

TEST_F(NpcRandomizerTest, EveryOutfitIsDrawnAndTheCurrentOneStaysCurrent) {
  for (int seed = 1; seed <= kNpcSeeds; ++seed) {
    clib::srand(unsigned(seed));
    RuqTukDescription d(Character::kAdultFemale);
    // Sport is neither the first nor the last set the randomiser visits. Without the restoring
    // step the sleep set would be current afterwards.
    d.SetCurrentDressSet(Tuk::kSport);
    NpcTextureRandomizer::GetInstance().Randomize(&d);
    EXPECT_EQ(d.GetCurrentDressSet(), Tuk::kSport);
    // The formal outfit is a dress: no lower body, the top a full-body set.
    const Tuk::DressSetInfo& formal = d.GetDressSet(Tuk::kFormal);
    EXPECT_EQ(formal.clothingSet[Character::kLowerBody], kNudeSet);
    // The helper stored full-body tops under the torso's swim set, so a formal dress shows up with
    // that index and not with the formal one.
    EXPECT_EQ(formal.clothingSet[Character::kTorso], kSwimSet);
    EXPECT_EQ(formal.clothingSet[Character::kShoes], kFormalSet);
    // The others wear their own sets; gloves and stockings are bare in all.
    EXPECT_EQ(d.GetDressSet(Tuk::kSwim).clothingSet[Character::kLowerBody], kSwimSet);
    EXPECT_EQ(d.GetDressSet(Tuk::kCasual).clothingSet[Character::kTorso], kBaseSet);
    // Baring is checked in every dress set because it is done once per outfit, not once per
    // person.
    for (int s = 0; s < Tuk::kDressSetCount; ++s) {
      EXPECT_EQ(d.GetDressSet(s).clothingSet[Character::kGloves], kNudeSet);
      EXPECT_EQ(d.GetDressSet(s).clothingSet[Character::kStockings], kNudeSet);
    }
  }
}

// A description of no age group has no tables: it is left as it was.
TEST_F(NpcRandomizerTest, APersonOfNoAgeGroupIsLeftAsItWas) {
  RuqTukDescription d(Character::kAdultFemale);
  d.SetAge(Character::eAgeGenderFlags(0));
  // Without this check a person who still had an age group would be randomised, and the
  // comparisons below would test something else.
  ASSERT_EQ(d.GetSpecies(), Character::kSpeciesNone);
  // Taken by value, so it still holds the old outfit after the calls.
  const Tuk::DressSetInfo casual = d.GetDressSet(Tuk::kCasual);
  const int colour = d.GetSkinColor(), tone = d.GetSkinTone(), eyes = d.GetEyesColor();
  NpcTextureRandomizer::GetInstance().Randomize(&d);
  // Both entry points look up the tables on their own, so each is tried.
  NpcTextureRandomizer::GetInstance().RandomizeClothes(&d);
  EXPECT_EQ(d.GetSkinColor(), colour);
  EXPECT_EQ(d.GetSkinTone(), tone);
  EXPECT_EQ(d.GetEyesColor(), eyes);
  for (int i = 0; i < Character::kBodyPartCount; ++i)
    EXPECT_EQ(d.GetDressSet(Tuk::kCasual).clothingSet[i], casual.clothingSet[i]) << i;
}

}  // namespace
