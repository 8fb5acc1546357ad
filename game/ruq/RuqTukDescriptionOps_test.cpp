/*
 * Checks what can be done to a finished description: ages, stepping through choices, names, random
 * looks, refitting to a new age, costumes and skin damage. The tests share a fixture that loads
 * sample tables with one extra hair model code. Character changes go through Apply, which sends an
 * event and hands back the values before and after. Where chance is involved, most tests seed the
 * generator over a range of seeds and check a rule that must hold for each, rather than one exact
 * result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/RuqTestTables.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPart.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/needs/NameBank.h"
#include "game/weather/service/Weather.h"
#include "platform/libc/libc.h"

namespace {

// Narrows a stored name for comparison, which is enough for the plain ASCII names used here. The
// length bound stops the loop if the terminator is missing.
std::string OpsName(const unsigned short* units) {
  std::string s;
  for (int i = 0; i < RuqTukDescription::kNameLength && units[i] != 0; ++i) s += char(units[i]);
  return s;
}

// The sample tables with a third hair model code ("HC", one style) after the hair-bottom one.
Appearance::TablesSpec ThreeHairCodes() {
  // Index 1 is skipped when stepping through hair, so two codes would leave no second one to step
  // to. The added code makes real steps between 0 and 2 possible.
  Appearance::TablesSpec spec = Appearance::SampleAppearance();
  spec.types[Character::kHair].modelCodes.push_back({"HC", {{"curl", 1, 0, 0}}});
  return spec;
}

// `part` is the number the event carries, not an eBodyPart: clothes use the enum value minus 1,
// while 52 stands for hair model codes, 60 for skin colour and 61 for skin tone. `value` matters
// for kSet, so steps leave it at 0.
struct Change {
  int part;
  RuqEventChangeCharacter::ChangeType type;
  uint32_t value = 0;
};

// Returns {before, after} as ints, so that a failed expectation prints numbers and not characters.
std::pair<int, int> Apply(RuqTukDescription& d, const Change& c) {
  unsigned char before = 0, after = 0;
  d.HandleEventChangeCharacter(RuqEventChangeCharacter(c.part, c.type, c.value, 0, false), before,
                               after);
  return {before, after};
}

constexpr auto kNext = RuqEventChangeCharacter::kNext;
constexpr auto kPrevious = RuqEventChangeCharacter::kPrevious;
constexpr auto kSet = RuqEventChangeCharacter::kSet;

class DescriptionOpsTest : public ::testing::Test {
 protected:
  // A fatal assertion here keeps the test body from running on tables that did not load.
  void SetUp() override { ASSERT_TRUE(m_tables.Loaded()); }
  // The name lists are static and would otherwise carry over from the name test into later ones.
  void TearDown() override { Simulation::NameBank::Clear(); }
  RuqTestTables m_tables{ThreeHairCodes()};
};

TEST_F(DescriptionOpsTest, TheAgeOfALifeStageStartsItAndARandomOneStaysInside) {
  const LifeSpan* span = LifeSpan::GetSingleton();
  RuqTukDescription d(Character::kAdultFemale);
  // `next` is the exclusive upper bound of a random age in the stage.
  struct Stage {
    unsigned bit;
    int next;  // the start of the next stage; elders: start + half the rest
  };
  const int elderStart = span->GetStartingAge(Character::kElder);
  const Stage stages[] = {
      {Character::kBaby, span->GetStartingAge(Character::kChild)},
      {Character::kChild, span->GetStartingAge(Character::kTeen)},
      {Character::kTeen, span->GetStartingAge(Character::kYoungAdult)},
      {Character::kYoungAdult, span->GetStartingAge(Character::kAdult)},
      {Character::kAdult, elderStart},
      {Character::kElder, elderStart + (span->GetMaximumAge() - elderStart) / 2},
  };
  for (const Stage& s : stages) {
    // The lowest age bit decides, whatever bits lie above it.
    d.SetAge(Character::eAgeGenderFlags(s.bit | (s.bit << 1)));
    const int start = span->GetStartingAge(s.bit);
    EXPECT_EQ(d.GetAgeFromDescription(false), start) << s.bit;
    // A single roll could fall inside the stage by luck; 39 seeds make an error at either bound
    // more likely to show.
    for (int seed = 1; seed < 40; ++seed) {
      clib::srand(unsigned(seed));
      const int age = d.GetAgeFromDescription(true);
      EXPECT_GE(age, start) << s.bit;
      EXPECT_LT(age, s.next) << s.bit;
    }
  }
  // No stage bit is set, so the scan finds nothing and both modes give -1.
  d.SetAge(Character::eAgeGenderFlags(0));
  EXPECT_EQ(d.GetAgeFromDescription(false), -1);
  EXPECT_EQ(d.GetAgeFromDescription(true), -1);
}

// A stage of no days (or fewer) gives its start rather than dividing by zero; one day gives it too.
TEST_F(DescriptionOpsTest, AnEmptyLifeStageGivesItsStart) {
  for (int span : {-3, 0, 1}) EXPECT_EQ(RuqTukDescription::RandomDayOfSpan(40, span), 40) << span;
  clib::srand(3);
  const int day = RuqTukDescription::RandomDayOfSpan(40, 2);
  EXPECT_TRUE(day == 40 || day == 41);
}

TEST_F(DescriptionOpsTest, NextAndPreviousWrapAtTheEnds) {
  RuqTukDescription d(Character::kAdultFemale);
  TukBodyPart* shoes = d.GetBodyPart(Character::kShoes);
  const int lastSet = shoes->GetNumPossibleClothingSets() - 1;
  // Events number the clothing parts one below the enum.
  const int shoesPart = Character::kShoes - 1;
  struct Case {
    // The cases share one description and run in order, so each sets its own starting value first.
    std::function<void()> setUp;
    Change change;
    int after;
  };
  const Case cases[] = {
      {[&] { shoes->SetClothingSetIndex(uint8_t(lastSet)); }, {shoesPart, kNext}, 0},
      {[&] { shoes->SetClothingSetIndex(0); }, {shoesPart, kPrevious}, lastSet},
      {[&] { shoes->SetClothingSetIndex(1); }, {shoesPart, kNext}, 2},
      {[&] { d.SkinColor() = 3; }, {60, kNext}, 0},
      {[&] { d.SkinColor() = 0; }, {60, kPrevious}, 3},
      {[&] { d.SkinTone() = 0; }, {61, kPrevious}, 5},
      {[&] { d.SkinTone() = 5; }, {61, kNext}, 0},
      {[&] { d.SkinTone() = 4; }, {61, kNext}, 5},
  };
  for (const Case& c : cases) {
    c.setUp();
    // For the skin, `after` is the value the step would lead to, not one that has been stored.
    EXPECT_EQ(Apply(d, c.change).second, c.after) << c.change.part << " " << c.change.type;
  }
  // A clothing set follows every change; the skin only a set (the screens send one after a step).
  EXPECT_EQ(d.GetClothingSetIndex(Character::kShoes), 2);
  // The last case started at tone 4 and was told 5, yet the description still holds 4.
  EXPECT_EQ(d.GetSkinTone(), 4);
  Apply(d, {61, kSet, 5});
  EXPECT_EQ(d.GetSkinTone(), 5);
}

TEST_F(DescriptionOpsTest, HairModelCodesNeverLandOnTheHairBottom) {
  RuqTukDescription d(Character::kAdultFemale);
  TukBodyPart* hair = d.GetBodyPart(Character::kHair);
  ASSERT_EQ(hair->GetNumPossibleModelCodes(), 3);
  struct Case {
    unsigned char from;
    RuqEventChangeCharacter::ChangeType type;
    int to;
  };
  // Index 1 is the hair bottom. Next from 0 would reach 1 and goes on to 2; next from 2 wraps to
  // 0; previous mirrors both. Starting on 1 itself, a step stays there.
  const Case cases[] = {{0, kNext, 2}, {2, kNext, 0}, {0, kPrevious, 2}, {2, kPrevious, 0},
                        {1, kNext, 1}, {1, kPrevious, 1}};
  for (const Case& c : cases) {
    hair->ModelCodeIndex() = c.from;
    EXPECT_EQ(d.GetAdjacentIndex(RuqEventChangeCharacter(52, c.type, 0, 0, false), c.type == kNext),
              c.to)
        << int(c.from) << " " << c.type;
  }
  // Setting code 2 takes its model; males are offered no model codes.
  hair->ModelCodeIndex() = 0;
  EXPECT_EQ(Apply(d, {52, kSet, 2}), std::make_pair(0, 2));
  EXPECT_EQ(d.GetDressSet(d.GetCurrentDressSet()).modelCode[Character::kHair], 2);
  EXPECT_TRUE(d.ChangeEventTypeHasMoreThanOneOption(52));
  RuqTukDescription man(Character::kAdultMale);
  EXPECT_FALSE(man.ChangeEventTypeHasMoreThanOneOption(52));
}

TEST_F(DescriptionOpsTest, ANewLowerBodyTakesTheOnePieceOffTheTorso) {
  RuqTukDescription d(Character::kAdultFemale);
  TukBodyPart* torso = d.GetBodyPart(Character::kTorso);
  // Repeated over seeds, so that the rule does not depend on what the generator happens to return.
  for (int seed = 1; seed < 20; ++seed) {
    clib::srand(unsigned(seed));
    // Put back on in each round, because the event below takes it off.
    torso->SetClothingSetIndex(3);  // the swim set: a one-piece outfit
    ASSERT_NE(torso->GetClothingFlags() & 0x40, 0u);
    Apply(d, {Character::kLowerBody - 1, kSet, 2});
    EXPECT_EQ(d.GetClothingSetIndex(Character::kLowerBody), 2);
    EXPECT_EQ(torso->GetClothingFlags() & 0x40, 0u) << seed;
    // The stored outfit must follow the torso, or the one-piece would return when the outfit is
    // loaded again.
    EXPECT_EQ(d.GetDressSet(d.GetCurrentDressSet()).clothingSet[Character::kTorso],
              torso->GetClothingSetIndex());
  }
}

// Part 57 is no change: nothing is applied and the description is not repaired either.
TEST_F(DescriptionOpsTest, AnUnknownPartChangesAndRepairsNothing) {
  RuqTukDescription d(Character::kAdultFemale);
  for (int part : {47, 57, 58, 62}) {
    // 7 is out of range on purpose: a repair pass would reset it, so finding it unchanged shows
    // that none ran.
    d.SkinColor() = 7;
    EXPECT_EQ(Apply(d, {part, kSet, 1}).first, 0) << part;
    EXPECT_EQ(d.GetSkinColor(), 7) << part;
  }
  Apply(d, {60, kSet, 9});  // a real change is verified: a bad colour is repaired
  EXPECT_EQ(d.GetSkinColor(), 0);
}

TEST_F(DescriptionOpsTest, ARandomNameKeepsTheHouseholdsName) {
  // With one first name per gender the roll is certain, and neither last name equals one used
  // below, so an inequality is enough to show a change.
  Simulation::NameBank::sLastNames = {EString("Larkspur"), EString("Quillon")};
  Simulation::NameBank::sMaleFirstNames = {EString("Bram")};
  Simulation::NameBank::sFemaleFirstNames = {EString("Wren")};
  RuqTukDescription d(Character::kAdultFemale);
  const unsigned short family[] = {'F', 'e', 'r', 'n', 0};
  d.SetLastName("Fern");
  d.RandomizeName(family);
  EXPECT_EQ(OpsName(d.GetLastName()), "Fern");
  EXPECT_EQ(OpsName(d.GetFirstName()), "Wren");
  // Shares its first four letters with the household's name, which catches a comparison that stops
  // before the terminator.
  d.SetLastName("Ferny");  // another name than the household's takes a random one
  d.RandomizeName(family);
  EXPECT_NE(OpsName(d.GetLastName()), "Ferny");
  RuqTukDescription man(Character::kAdultMale);
  // Without a household name the last name is rolled too; only the first name is checked here.
  man.RandomizeName(nullptr);
  EXPECT_EQ(OpsName(man.GetFirstName()), "Bram");
}

TEST_F(DescriptionOpsTest, RandomLooksWithoutClothesKeepEveryOutfit) {
  RuqTukDescription d(Character::kAdultFemale);
  // Copies, not references, since Randomize saves and verifies the outfits it is compared with.
  Tuk::DressSetInfo before[Tuk::kDressSetCount];
  for (int s = 0; s < Tuk::kDressSetCount; ++s) before[s] = d.GetDressSet(s);
  for (int seed = 1; seed < 10; ++seed) {
    clib::srand(unsigned(seed));
    d.Randomize(false);
    for (int s = 0; s < Tuk::kDressSetCount; ++s)
      for (Character::eBodyPart k : {Character::kTorso, Character::kLowerBody, Character::kShoes,
                                     Character::kGloves, Character::kStockings})
        EXPECT_EQ(d.GetDressSet(s).clothingSet[k], before[s].clothingSet[k]) << seed << " " << s;
  }
}

TEST_F(DescriptionOpsTest, AgeingRefitsTheOutfitsAndKeepsTheCurrentOne) {
  RuqTukDescription d(Character::kChildFemale);
  // A dress set other than the default start shows whether ageing keeps the choice.
  d.SetCurrentDressSet(Tuk::kSwim);
  d.UpdateAgeRelatedData(Character::kFemale | Character::kTeen);
  EXPECT_EQ(d.GetAgeGenderFlags(), unsigned(Character::kFemale | Character::kTeen));
  EXPECT_EQ(d.GetSpecies(), Character::kTeenFemale);
  EXPECT_EQ(d.GetCurrentDressSet(), Tuk::kSwim);
  // The corresponding sets carry the same names in the new age group.
  EXPECT_STREQ(d.GetBodyPart(Character::kTorso)->GetClothingSetName(), "swim");
  // An outfit that is not current takes the other path in UpdateAgeRelatedData, where just the
  // stored index is converted.
  EXPECT_EQ(d.GetDressSet(Tuk::kFormal).clothingSet[Character::kTorso], 2);
  EXPECT_STREQ(d.GetTypeCode(), "tf");
}

TEST_F(DescriptionOpsTest, CostumesDressTheNamedSetsAndAnUnknownOneNothing) {
  RuqTukDescription d(Character::kAdultMale);
  // A refused costume must report false; the two known ones that follow show that sets are found
  // by their names.
  EXPECT_FALSE(d.ChangeToCostume("no_such_costume"));
  EXPECT_TRUE(d.ChangeToCostume("naked"));
  EXPECT_STREQ(d.GetBodyPart(Character::kTorso)->GetClothingSetName(), "nude");
  EXPECT_TRUE(d.ChangeToCostume("default"));
  EXPECT_STREQ(d.GetBodyPart(Character::kTorso)->GetClothingSetName(), "base");
}

// The skin takes damage of type 3: its hit points drop, and past them it degrades one state and
// starts again from full; at the last state it stays.
TEST_F(DescriptionOpsTest, SunDamageWearsTheSkinDownStateByState) {
  RuqTukDescription d(Character::kAdultMale);
  ASSERT_EQ(d.GetSkinHitPoints(), 100);
  Weather::DamageEvent sun;
  // Armour scale 0 in the calls below keeps clothing from reducing the damage, so the numbers are
  // exact: 100 - 99 leaves 1 point.
  sun[3] = 99;
  EXPECT_EQ(d.ApplyDamage(1, sun, 0) & TukBodyPart::kDegradationChanged, 0u);
  EXPECT_EQ(d.GetSkinHitPoints(), 1);
  sun[3] = 1;  // leaves no hit point: the skin degrades
  EXPECT_NE(d.ApplyDamage(1, sun, 0) & TukBodyPart::kDegradationChanged, 0u);
  EXPECT_EQ(d.GetSkinDegradationState(), 1);
  EXPECT_EQ(d.GetSkinHitPoints(), 100);
  // From 100 points in state 1, a rest of 150 moves the skin to state 2. That uses up the 100 new
  // points, and the last 50 find no further state.
  sun[3] = 250;  // through the second state into the third (the last of three)
  d.ApplyDamage(1, sun, 0);
  EXPECT_EQ(d.GetSkinDegradationState(), 2);
  EXPECT_EQ(d.DegradeSkin(), 0u);
  Weather::DamageEvent rain;
  rain[0] = 40;
  // Read back instead of written as a number, so this part does not depend on where the heavy
  // damage left the points.
  const short points = d.GetSkinHitPoints();
  d.ApplyDamage(1, rain, 0);
  EXPECT_EQ(d.GetSkinHitPoints(), points) << "only type 3 reaches the skin";
}

}  // namespace
