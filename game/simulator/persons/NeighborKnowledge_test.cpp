/*
 * Checks what a person record learns, buys, counts and reports, how interest values are dealt out,
 * and how the curfew catches children and teens. The knowledge tests act on one fresh Neighbor and
 * read the results back from its inventory, from the last notification of its WishesManager and
 * from the events heard by a town manager reached through a global pointer. The curfew tests set
 * the game clock, call ApplyCurfew and read two fields of the record plus the last window text.
 * Expected random outcomes come from seeding the generator and repeating the same draws, so the
 * number and order of draws in the tested code matter here.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/goals/TownProgressionManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Interests.h"
#include "game/simulator/persons/InventoryTestBits.h"
#include "game/simulator/persons/LifeEventScreens.h"
#include "game/simulator/persons/LiveModeHUD.h"
#include "game/simulator/persons/TokenItem.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "game/simulator/persons/stTNSParams.h"
#include "platform/libc/libc.h"

namespace {

using namespace InvTest;

// ---- Recipes, compositions, books and buying ----------------------------------------------------

class KnowledgeTest : public InventoryTest {
 protected:
  // The base fixture is set up first. The global pointer is aimed at this fixture's own town
  // manager before the person exists, so whatever the person reports lands in m_town.
  void SetUp() override {
    InventoryTest::SetUp();
    Globs::pTownProgressionManager = &m_town;
    m_person = std::make_unique<Neighbor>();
  }
  void TearDown() override {
    // The person goes while the town pointer is still valid. The pointer is then cleared because
    // m_town dies with the fixture.
    m_person.reset();
    Globs::pTownProgressionManager = nullptr;
    InventoryTest::TearDown();
  }
  Simulation::WishesManager& Wishes() { return *m_person->GetWishesManager(); }
  Simulation::TownProgressionManager m_town;
  std::unique_ptr<Neighbor> m_person;
};

TEST_F(KnowledgeTest, ARecipeIsLearnedAndAnnouncedOnce) {
  Neighbor& p = *m_person;
  EXPECT_EQ(Neighbor::GetMaxNumberOfRecipe(), 3);
  p.AddRecipe(100);
  // A recipe that is already known changes nothing: the count and the number of notifications both
  // stay at 1.
  p.AddRecipe(100);
  EXPECT_EQ(p.GetNumberOfKnownRecipes(), 1);
  EXPECT_EQ(Wishes().GetNotificationCount(), 1);
  EXPECT_EQ(Wishes().GetLastNotification().type, 19698u);
  EXPECT_EQ(Wishes().GetLastNotification().param, 100);
  p.AddRecipe(101);
  // This is the third of three recipes, so the set is complete. The last notification is then
  // 16647 and no longer the 19698 of a single recipe.
  p.AddRecipe(102);
  EXPECT_TRUE(p.HasLearnedAllRecipes());
  EXPECT_EQ(Wishes().GetLastNotification().type, 16647u);  // all known
  p.RemoveRecipe(101);
  EXPECT_FALSE(p.HasRecipe(101));
  EXPECT_FALSE(p.HasLearnedAllRecipes());
  // Recipe 102 is marked as not coming from the cooking skill, which is why the next test expects
  // a skill update to leave it out. An unknown ID such as 7 gives a null row.
  EXPECT_EQ(Neighbor::GetRecipeData(102)->fromCookingSkill, 0);
  EXPECT_EQ(Neighbor::GetRecipeData(7), nullptr);
}

TEST_F(KnowledgeTest, CookingLevelDecidesWhatIsLearnedAndTaught) {
  Neighbor& p = *m_person;
  p.UpdateRecipeKnowledge();  // level 0: the skill recipe of level 0 only
  EXPECT_TRUE(p.HasRecipe(100));
  EXPECT_FALSE(p.HasRecipe(101));
  EXPECT_FALSE(p.HasRecipe(102));  // not learned from the skill
  p.GetSkillManager()->AddSkillPoints(Simulation::Skills::kCooking, 3, false, false);
  p.UpdateRecipeKnowledge();
  EXPECT_TRUE(p.HasRecipe(101));

  Neighbor pupil;
  short id = 0;
  EXPECT_TRUE(p.GetRecipeForOtherTukToLearn(&pupil, id));
  EXPECT_EQ(id, 100);
  pupil.AddRecipe(100);
  // The teacher knows 100 and 101. The pupil already has 100 and is still at cooking level 0, so
  // nothing is left to teach.
  EXPECT_FALSE(p.HasRecipeForOtherTukToLearn(&pupil));  // 101 needs level 3
  pupil.GetSkillManager()->AddSkillPoints(Simulation::Skills::kCooking, 3, false, false);
  EXPECT_TRUE(pupil.HasRecipe(101));  // the pupil's new level taught it
  // The level gain has just taught 101, so it is taken away again. The teacher then has one recipe
  // that the pupil lacks and is skilled enough for.
  pupil.RemoveRecipe(101);
  EXPECT_TRUE(p.GetRecipeForOtherTukToLearn(&pupil, id));
  EXPECT_EQ(id, 101);
}

TEST_F(KnowledgeTest, CompositionsOfTheComposingSkillByTheirID) {
  Neighbor& p = *m_person;
  p.GetSkillManager()->AddSkillPoints(Simulation::Skills::kGuitar, 2, false, false);
  EXPECT_TRUE(p.KnowsComposition(14));  // the new level taught it
  // Gaining the level already filled the list. It is emptied so that the checks below show what
  // UpdateCompositionKnowledge does by itself.
  p.KnownCompositions().clear();
  p.UpdateCompositionKnowledge();
  // Source kind 3 and needed level 2 or less: 14 only (13 has another source).
  EXPECT_TRUE(p.KnowsComposition(14));
  EXPECT_FALSE(p.KnowsComposition(13));
  EXPECT_FALSE(p.KnowsComposition(15));
  EXPECT_EQ(Wishes().GetLastNotification().type, 42375u);
  EXPECT_EQ(Wishes().GetLastNotification().param, 14);
  const int heard = Wishes().GetNotificationCount();
  // Adding a known composition again must not notify, so the count taken just before stays the
  // same.
  p.AddComposition(14);
  EXPECT_EQ(Wishes().GetNotificationCount(), heard);
}

TEST_F(KnowledgeTest, ReadingEverySkillBookIsATownEvent) {
  Neighbor& p = *m_person;
  EXPECT_EQ(p.GetBookProgress(0), 0);
  p.SetBookProgress(0, 40);
  EXPECT_EQ(p.GetBookProgress(0), 40);
  // Progress and having read a book are separate: 40 in progress does not mark book 0 as read.
  EXPECT_FALSE(p.HasReadOnce(0));
  EXPECT_EQ(Neighbor::GetNbSkillBookAvailable(), 2);  // rows 0 and 2 are skill books (kind 1)
  p.SetReadOnce(1);                                   // not a skill book
  EXPECT_FALSE(p.IsReadSkillBook(1));
  p.SetReadOnce(0);
  // Book 0 is one of two skill books, and book 1 does not count towards them, so the town has
  // heard nothing yet. Reading book 2 completes the pair and sends the single event.
  EXPECT_TRUE(m_town.GetHeardEvents().empty());
  p.SetReadOnce(2);
  ASSERT_EQ(m_town.GetHeardEvents().size(), 1u);
  EXPECT_EQ(m_town.GetHeardEvents()[0], Simulation::TownProgressionManager::kAllSkillBooksRead);
}

TEST_F(KnowledgeTest, BuyingABookAnnouncesItsKind) {
  Neighbor& p = *m_person;
  EXPECT_TRUE(p.BuyBook(GetBookDataFromID(2), 75));
  // The price handed to BuyBook, here 75, becomes the cost of the inventory item.
  EXPECT_EQ(p.GetInventory().GetItem(0)->GetCost(), 75);
  EXPECT_EQ(Wishes().GetLastNotification().type, 36347u);
  EXPECT_EQ(Wishes().GetLastNotification().param, 5);  // level 4 + 1
  EXPECT_TRUE(p.BuyBook(GetBookDataFromID(1), 10));
  // Book 1 is announced with a different type, 8842 in place of 36347. A null book is refused with
  // false.
  EXPECT_EQ(Wishes().GetLastNotification().type, 8842u);
  EXPECT_FALSE(p.BuyBook(nullptr, 1));
}

TEST_F(KnowledgeTest, BuyingIngredientsAddsEveryTokenOfTheIngredient) {
  Neighbor& p = *m_person;
  const IngredientToken* flour = TokenItem::FindIngredientToken(10);
  ASSERT_TRUE(p.BuyIngredient(flour, 3, 12, kQuality_Nice));
  // The three units share one inventory item with a count of 3. The 12 passed to the purchase
  // comes back as the token's data.
  InventoryItem* item = p.GetInventory().GetItem(0);
  EXPECT_EQ(item->GetID(), kFlour);
  EXPECT_EQ(item->GetCount(), 3);
  EXPECT_EQ(static_cast<TokenItem*>(item)->GetData(), 12);
  EXPECT_EQ(Wishes().GetLastNotification().type, 45915u);
  EXPECT_EQ(Wishes().GetNotificationCount(), 2);  // type 4 is announced too
  // With room for one item and the flour already there, a different ingredient is refused, and so
  // is the vase further down.
  p.GetInventory().SetMaxItems(1);
  EXPECT_FALSE(p.BuyIngredient(TokenItem::FindIngredientToken(11), 1, 1, kQuality_Normal));
  // Selling takes one unit off the stack, from 3 to 2, so the item stays and the inventory remains
  // full.
  p.SellIngredient(item);
  EXPECT_EQ(p.GetInventory().GetItem(0)->GetCount(), 2);
  EXPECT_FALSE(p.BuySupermarketExtraItem(kVase, 30, 0));  // full
  p.GetInventory().SetMaxItems(5);
  EXPECT_TRUE(p.BuySupermarketExtraItem(kVase, 30, 0));
  EXPECT_EQ(p.GetInventory().GetItem(1)->GetCost(), 30);
  // The vase is the second item. Once it is sold CountItems gives 1, since it counts the flour
  // stack as one item although the stack holds two units.
  p.SellInventoryItemByInstanceID(p.GetInventory().GetItem(1)->GetInstanceID());
  EXPECT_EQ(p.GetInventory().CountItems(), 1);
}

TEST_F(KnowledgeTest, TheFridgeGivesOnlyWhatItHolds) {
  Neighbor& p = *m_person;
  FamilyImpl family(3);
  // The family is local to this test while the person lives until TearDown, so the link has to be
  // cleared before the test ends.
  p.SetFamily(&family);
  InventoryItems& fridge = *family.GetFridgeInventory();
  // An empty fridge gives nothing.
  EXPECT_FALSE(p.TakeOutIngredientFromFridge(kFlour, 2, kQuality_Great));
  EXPECT_EQ(p.GetInventory().CountItems(), 0);
  fridge.AddTokenItem(kFlour, 2, kQuality_Great, 0);
  // Asking for 5 when the fridge holds 2 still succeeds. It moves the 2 and leaves no empty stack
  // behind.
  EXPECT_TRUE(p.TakeOutIngredientFromFridge(kFlour, 5, kQuality_Great));
  EXPECT_EQ(fridge.CountItems(), 0);
  ASSERT_EQ(p.GetInventory().CountItems(), 1);
  EXPECT_EQ(p.GetInventory().GetItem(0)->GetCount(), 2);  // what was there
  // And back one at a time.
  EXPECT_TRUE(p.PutIngredientIntoFridge(p.GetInventory().GetItem(0), kFlour, kQuality_Great));
  // One call moves one unit, so the two units are now split evenly, one in the fridge and one with
  // the person.
  EXPECT_EQ(fridge.GetItem(0)->GetCount(), 1);
  EXPECT_EQ(p.GetInventory().GetItem(0)->GetCount(), 1);
  EXPECT_EQ(p.GetFamilyInventory(), family.GetInventory());
  p.SetFamily(nullptr);
  // Without a family there is no fridge to take from, so the call fails.
  EXPECT_FALSE(p.TakeOutIngredientFromFridge(kFlour, 1, kQuality_Great));
}

TEST_F(KnowledgeTest, MilestoneCountersReachTheTown) {
  Neighbor& p = *m_person;
  // The town hears of the mileage from a total of 5000 on: 4999 is silent, and one more reaches
  // the limit exactly.
  p.AddKiteSurfMilage(4999);
  EXPECT_TRUE(m_town.GetHeardEvents().empty());
  p.AddKiteSurfMilage(1);
  EXPECT_EQ(p.GetNbKiteSurfMilage(), 5000);
  ASSERT_EQ(m_town.GetHeardEvents().size(), 1u);
  p.AddKiteSurfMilage(1);
  EXPECT_EQ(m_town.GetHeardEvents().size(), 2u);  // every call from then on
  // Not in the player's household: three marriages are only counted.
  for (int i = 0; i < 3; ++i) p.IncreaseNbTimeMarried();
  EXPECT_EQ(p.GetNbTimeMarried(), 3);
  EXPECT_EQ(m_town.GetHeardEvents().size(), 2u);
}

// ---- Interests ----------------------------------------------------------------------------------

TEST(Interests, FourteenValuesInTheirGroupsDealtToEveryField) {
  // The generator's state is shared, so the seed found here is put back at the end for the tests
  // that follow.
  const unsigned saved = GetSRandSeed();
  for (unsigned seed : {0u, 1u, 77u, 123456u}) {
    SetSRandSeed(seed);
    short data[109] = {};
    // -1 marks a field as untouched. A place that was not dealt a value fails the lower bound
    // below, and fields 17 and 32 show that nothing is written outside 18 to 31.
    for (short& d : data) d = -1;
    Interests::SetInterests(data);
    int groups[4] = {};
    for (int i = 18; i <= 31; ++i) {
      const short v = data[i];
      ASSERT_GE(v, 0);
      ASSERT_LE(v, 1000);
      // The groups are 0 to 299, 300 to 499, 500 to 799 and 800 to 1000. Their sizes 3, 3, 5 and 3
      // add up to the fourteen fields.
      groups[v <= 299 ? 0 : v <= 499 ? 1 : v <= 799 ? 2 : 3]++;
    }
    EXPECT_EQ(groups[0], 3);
    EXPECT_EQ(groups[1], 3);
    EXPECT_EQ(groups[2], 5);
    EXPECT_EQ(groups[3], 3);
    EXPECT_EQ(data[17], -1);
    EXPECT_EQ(data[32], -1);
  }
  // The draws: 14 values, then 14 places.
  SetSRandSeed(5);
  short data[109] = {};
  Interests::SetInterests(data);
  SetSRandSeed(5);
  // The same seed repeats the draws. The first one is a value of the lowest group, the next 13 are
  // skipped as the remaining values, and the fifteenth picks the first value's place. A place of 4
  // would mean field 22.
  const short first = static_cast<short>(SRand(300));
  for (int i = 0; i < 13; ++i) (void)GetNextRandomNumber();
  const int place = static_cast<int>(SRand(14));
  EXPECT_EQ(data[18 + place], first);
  SetSRandSeed(saved);
}

// ---- Curfew -------------------------------------------------------------------------------------

class CurfewTest : public PersonTestBase {
 protected:
  // The person starts away from home, in the park, with its home lot known. Each test therefore
  // begins in a state where only the hour and the age decide about the curfew.
  CurfewTest() {
    record.SetPersonObject(tuk.get());
    tuk->SetHomeLot(&home);
    tuk->ChangeCurrentLot(&park, nullptr);
    screens.showTutorialWindow = [](const char* text, void (*)(int)) { s_shown = text; };
    SetLifeEventScreens(&screens);
    // The text is static and would otherwise carry over from the test before.
    s_shown.clear();
  }
  // The screens are a member of this fixture, so they are unregistered before they are destroyed.
  ~CurfewTest() override {
    SetLifeEventScreens(nullptr);
    record.SetPersonObject(nullptr);
  }
  // Only the hour and minute vary and the date arguments stay 1. A step from 23:30 to 0:00 is
  // therefore a change of the clock alone.
  void At(int hour, int minute) { world.simulator.SetGameTime(1, 1, 1, short(hour), short(minute), 0); }
  // Field 105 holds the time of the first detection and field 106 that of the latest check, packed
  // as hour * 256 + minute. 23:30 is 5888 + 30 = 5918, and both are 0 after a reset.
  short First() const { return record.GetNeighborPersonData(105); }
  short Last() const { return record.GetNeighborPersonData(106); }

  AbstractLot home{1};
  AbstractLot park{2, true};
  LifeEventScreens screens;
  // Static, so that the lambda stored in the screens can write to it without a capture.
  static inline std::string s_shown;
};

TEST_F(CurfewTest, HoursOfTheCurfewByKind) {
  struct Case {
    int kind;
    int hour;
    bool violating;
  };
  // The range runs across midnight and its end hour is outside: a child is in violation at 22 and
  // at 5 but no longer at 6. A teen starts one hour later.
  const Case cases[] = {{Neighbor::kChild, 21, false}, {Neighbor::kChild, 22, true},
                        {Neighbor::kChild, 5, true},   {Neighbor::kChild, 6, false},
                        {Neighbor::kTeen, 22, false},  {Neighbor::kTeen, 23, true},
                        {Neighbor::kTeen, 0, true},    {Neighbor::kAdult, 23, false},
                        {Neighbor::kElder, 2, false}};
  for (const Case& c : cases) {
    record.SetTukType(c.kind);
    EXPECT_EQ(record.IsTimeViolatingCurfew(c.hour), c.violating) << c.kind << " " << c.hour;
  }
  record.SetTukType(Neighbor::kTeen);
  EXPECT_EQ(record.GetCurfewStartTime(), 23);
  EXPECT_EQ(record.GetCurfewEndTime(), 6);
}

TEST_F(CurfewTest, PastHalfTheHourCountsAsTheNextHour) {
  record.SetTukType(Neighbor::kTeen);
  At(22, 45);
  EXPECT_TRUE(record.IsAboutToViolateCurfew());
  At(22, 31);
  EXPECT_TRUE(record.IsAboutToViolateCurfew());
  // Exactly half past still counts as the current hour: 22:30 stays 22, while 22:31 is judged as
  // 23.
  At(22, 30);
  EXPECT_FALSE(record.IsAboutToViolateCurfew());
  record.SetTukType(Neighbor::kChild);
  At(21, 31);
  EXPECT_TRUE(record.IsAboutToViolateCurfew());
  At(21, 30);
  EXPECT_FALSE(record.IsAboutToViolateCurfew());
}

TEST_F(CurfewTest, ViolatingMeansAwayFromHomeInTheHours) {
  record.SetTukType(Neighbor::kTeen);
  At(23, 10);
  EXPECT_TRUE(record.IsViolatingCurfew(nullptr));
  EXPECT_FALSE(record.IsViolatingCurfew(&home));
  // Unlike the check for being about to violate, this one does not round up: 22:50 is still hour
  // 22.
  At(22, 50);
  EXPECT_FALSE(record.IsViolatingCurfew(nullptr));
}

// The live-mode screens' notices, recorded.
struct CurfewNotices : LiveModeHUD {
  void NotifySimulatorSpeedChanged(uint32_t) override {}
  bool CanShowMoodlets() override { return false; }
  bool AddMoodlet(uint32_t, uint32_t, int, uint32_t, const unsigned short*, bool) override {
    return false;
  }
  void DeleteMoodlet(uint32_t) override {}
  void UpdateMoodlet(uint32_t, uint32_t) override {}
  void AddNotification(const UI::stTNSParams& params) override {
    kinds.push_back(params.kind);
    // A null key is stored as an empty string, since a std::string must not be built from a null
    // pointer.
    keys.emplace_back(params.text.GetKey() != nullptr ? params.text.GetKey() : "");
  }
  std::vector<int> kinds;
  std::vector<std::string> keys;
};

// The first time a child or teen is found away from home in its hours, the player gets the
// curfew notice of its age; later checks of the same evening give none.
TEST_F(CurfewTest, TheFirstDetectionGivesTheCurfewNoticeOfTheAge) {
  struct Case {
    int kind;
    int hour;
    const char* key;
  };
  for (const Case& c : {Case{Neighbor::kTeen, 23, "CS1_Curfew_Message_Teen_Description"},
                        Case{Neighbor::kChild, 22, "CS1_Curfew_Message_Child_Description"}}) {
    CurfewNotices notices;
    // The notices live for one pass of the loop, so they are unregistered again before the pass
    // ends.
    SetLiveModeHUD(&notices);
    record.SetTukType(c.kind);
    // Both fields are cleared because the teen's pass leaves a detection behind, and the child's
    // check would then not be a first one.
    record.SetNeighborPersonData(105, 0);
    record.SetNeighborPersonData(106, 0);
    At(c.hour - 1, 30);
    record.ApplyCurfew();  // not in the hours yet
    EXPECT_TRUE(notices.kinds.empty()) << c.key;
    At(c.hour, 0);
    record.ApplyCurfew();
    // Ten minutes after the detection is too early for a roll, so this call shows only that the
    // notice is not repeated.
    At(c.hour, 10);
    record.ApplyCurfew();
    SetLiveModeHUD(nullptr);
    EXPECT_EQ(notices.kinds, std::vector<int>{UI::kTNSCurfew}) << c.key;
    EXPECT_EQ(notices.keys, std::vector<std::string>{c.key});
  }
}

TEST_F(CurfewTest, CaughtAfterThirtyMinutesWithTheMinutesOverSixHundredAsTheChance) {
  record.SetTukType(Neighbor::kTeen);
  // Seeds whose first draw mod 600 is below 30 (caught) and not.
  int caughtSeed = -1, freeSeed = -1;
  // The roll is predicted by seeding and drawing once, as the curfew check will. At 30 minutes a
  // draw below 30 out of 600 is caught, a chance of 5 percent.
  for (int seed = 1; seed < 5000 && (caughtSeed < 0 || freeSeed < 0); ++seed) {
    clib::srand(static_cast<unsigned>(seed));
    const int r = clib::rand() % 600;
    if (r < 30 && caughtSeed < 0) caughtSeed = seed;
    if (r == 30 && freeSeed < 0) freeSeed = seed;  // the boundary: not below 30
  }
  ASSERT_GE(caughtSeed, 0);
  ASSERT_GE(freeSeed, 0);

  At(23, 0);
  record.ApplyCurfew();
  EXPECT_EQ(First(), 23 * 256);
  EXPECT_EQ(Last(), 23 * 256);
  At(23, 29);
  // This seed would get the person caught if a roll took place, so an unchanged record at 29
  // minutes shows that none did.
  clib::srand(static_cast<unsigned>(caughtSeed));
  record.ApplyCurfew();  // too early for a roll
  EXPECT_EQ(First(), 23 * 256);
  EXPECT_TRUE(s_shown.empty());

  At(23, 30);
  clib::srand(static_cast<unsigned>(freeSeed));
  record.ApplyCurfew();  // a roll of 30 against 30 minutes: not caught
  // The latest check moves on while the first detection stays, so the minutes keep adding up from
  // 23:00.
  EXPECT_EQ(Last(), 23 * 256 + 30);
  EXPECT_EQ(First(), 23 * 256);

  At(0, 0);
  clib::srand(static_cast<unsigned>(caughtSeed));
  // The draw is below 30 and so also below the 60 minutes passed by now. Being caught clears both
  // fields.
  record.ApplyCurfew();  // 60 minutes after the first detection, across midnight
  EXPECT_EQ(s_shown, "CS1_Curfew_Message_Teen_Busted");
  EXPECT_EQ(First(), 0);
  EXPECT_EQ(Last(), 0);
}

// Caught, the person is sent to its home lot's mailbox position (its home lot is a logical lot):
// the teleport waits for the action the person is running.
TEST_F(CurfewTest, ACaughtPersonIsSentToItsHomeLotsMailbox) {
  home.SetLogicalLot(new LogicalLot(&home, 0, 0, 16, 16), false);
  record.SetTukType(Neighbor::kChild);
  int caughtSeed = -1;
  for (int seed = 1; seed < 5000 && caughtSeed < 0; ++seed) {
    clib::srand(static_cast<unsigned>(seed));
    // The check comes at 23:00, 60 minutes after the detection at 22:00, so a draw below 60 is
    // enough here.
    if (clib::rand() % 600 < 60) caughtSeed = seed;
  }
  ASSERT_GE(caughtSeed, 0);
  At(22, 0);
  record.ApplyCurfew();
  Interaction a = Action(3, 20);
  ASSERT_TRUE(tuk->AddAction(&a, false));
  // The action has to be running before the person is caught, so that the teleport is still
  // pending when it is looked at.
  RunHead(tuk->GetActionQueue().Peek(0));
  EXPECT_FALSE(tuk->IsTeleportPending());
  At(23, 0);
  clib::srand(static_cast<unsigned>(caughtSeed));
  record.ApplyCurfew();
  EXPECT_EQ(s_shown, "CS1_Curfew_Message_Child_Busted");
  EXPECT_TRUE(tuk->IsTeleportPending());
}

TEST_F(CurfewTest, AtHomeOrOutsideTheHoursNothingIsRolled) {
  record.SetTukType(Neighbor::kChild);
  At(23, 0);
  tuk->ChangeCurrentLot(&home, nullptr);
  record.ApplyCurfew();
  // At home no detection is noted even at 23:00. The same check at the same time in the park does
  // note one.
  EXPECT_EQ(First(), 0);
  tuk->ChangeCurrentLot(&park, nullptr);
  record.ApplyCurfew();
  EXPECT_EQ(First(), 23 * 256);
  At(8, 0);
  record.ApplyCurfew();  // the curfew is over: the checks are forgotten
  EXPECT_EQ(First(), 0);
  EXPECT_EQ(Last(), 0);
}

}  // namespace
