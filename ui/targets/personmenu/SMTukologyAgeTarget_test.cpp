#include "ui/targets/personmenu/SMTukologyAgeTarget.h"

#include <optional>
#include <string>

#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/LifeSpan.h"
#include "ui/targets/personmenu/PersonMenuTestBits.h"
#include "ui/targets/personmenu/SMLifetimeHappinessTarget.h"
#include "ui/targets/personmenu/SMLifetimeWishTarget.h"

namespace {

constexpr uint32_t kBabyAge = 1, kYoungAdultAge = 8, kAdultAge = 16;

class SMTukologyAgeTargetTest : public PersonMenuTest {
 protected:
  void SetUp() override {
    PersonMenuTest::SetUp();
    m_age.emplace();
  }
  void TearDown() override {
    m_age.reset();
    PersonMenuTest::TearDown();
  }
  void AgeInDays(int days) {
    m_record->SetNeighborPersonData(PersistentData::kAgeInDays, short(days));
  }
  const LifeSpan& Span() const { return *LifeSpan::GetSingleton(); }
  std::optional<UI::SMTukologyAgeTarget> m_age;
};

// A young adult three days into the stage: its days count to the end of adulthood, while the
// bar fills its own stage's segment (0.45 to 0.65).
TEST_F(SMTukologyAgeTargetTest, AYoungAdultCountsToTheEndOfAdulthood) {
  const int start = Span().GetStartingAge(kYoungAdultAge);
  const int end = Span().GetEndingAge(kYoungAdultAge);
  AgeInDays(start + 3);
  ASSERT_EQ(m_record->GetAgeType(), kYoungAdultAge);
  m_age->OnLoad();
  EXPECT_EQ(m_age->GetAgeRemaining(), unsigned(Span().GetEndingAge(kAdultAge) - start - 3));
  EXPECT_FLOAT_EQ(m_age->GetBarPercentage(), 0.45f + 3.0f / float(end - start) * 0.2f);
  EXPECT_EQ(AskText("SM1_tukologyAgeDays"), "SM1_Changing_in_X_Days");
  EXPECT_EQ(UIDB::UIDBGetInt("ChangingDays"), int(m_age->GetAgeRemaining()));
  // The names stay while the menu exists.
  m_age->OnExit();
  EXPECT_NE(Ask("SM1_tukologyAgePercentage"), "(null)");
}

// A baby's bar is always empty.
TEST_F(SMTukologyAgeTargetTest, ABabysBarIsEmpty) {
  AgeInDays(1);
  ASSERT_EQ(m_record->GetAgeType(), kBabyAge);
  m_age->OnLoad();
  EXPECT_EQ(Ask("SM1_tukologyAgePercentage"), "0.000000");
}

// 37.56 percent is 37 and a tenth of 5; the language's format takes the two numbers, and any other
// conversion in it stays as it stands.
TEST_F(SMTukologyAgeTargetTest, ThePercentageAndItsFormat) {
  int whole = 0, tenth = 0;
  UI::SMLifetimeWishTarget::SplitPercentage(37.56f, &whole, &tenth);
  EXPECT_EQ(whole, 37);
  EXPECT_EQ(tenth, 5);
  struct Case {
    const char* format;
    const char* text;
  };
  const Case cases[] = {{"%d.%d%%", "37.5%"},
                        {"%d,%d %%", "37,5 %"},
                        {"%s%n%d", "%s%n37"},
                        {"%02d.%d.%d", "37.5.%d"},
                        {"", ""}};
  for (const Case& c : cases) {
    char out[64] = {};
    UI::SMLifetimeWishTarget::FormatPercentageText(c.format, whole, tenth, out, sizeof out);
    EXPECT_STREQ(out, c.text) << c.format;
  }
}

// Without a chosen lifetime wish the number still answers, the description is the no-wish text,
// the percentage text is empty and the icon blank.
TEST_F(SMTukologyAgeTargetTest, NoLifetimeWishChosen) {
  UI::SMLifetimeWishTarget panel;
  panel.OnLoad();
  EXPECT_FALSE(panel.HasLifetimeWish());
  EXPECT_EQ(Ask("SM1_lifetimeWishes_percentagem_number"), "0.000000");
  EXPECT_EQ(AskText("SM1_lifetimeWishesDescription"), "Tuk_Menu_No_Wishes");
  EXPECT_EQ(AskText("SM1_lifetimeWishesPercentage"), "");
  EXPECT_EQ(AskText("SM1_lifetimeWishesReward"), "");
  panel.OnExit();
  EXPECT_EQ(Ask("SM1_lifetimeWishes_percentagem_number"), "(null)");
}

// A household of three of whom one completed the lifetime wish.
TEST_F(SMTukologyAgeTargetTest, OneOfThreeCompletedTheLifetimeWish) {
  m_record->SetGUID(200);
  ObjSelector second, third;
  Neighbor* brother = AddTuk(&second, 201);
  AddTuk(&third, 202);
  for (int guid : {200, 201, 202}) m_family.AddMember(guid);
  brother->GetWishesManager()->CompleteWish();
  UI::SMLifetimeHappinessTarget panel;
  panel.OnLoad();
  EXPECT_EQ(panel.GetFamilyLifetimewishCompleted(), 1);
  const std::string stats = AskText("SM1_lifetimeHapinessStats");
  EXPECT_NE(stats.find("<COLOR_FF001D47>SM1_LTWishes_Completed"), std::string::npos) << stats;
  EXPECT_EQ(AskText("SM1_lifetimeHapinessInstructions"),
            "SM1_Lifetime_Happiness_Description_Part1\nSM1_Lifetime_Happiness_Play_100_days\n"
            "SM1_Lifetime_Happiness_Description_Part2");
}

// A chosen lifetime wish names itself and gives its long description through the wish's texts;
// without the wishes object that catalogue is missing, and the panel shows what the wish says.
TEST_F(SMTukologyAgeTargetTest, AChosenLifetimeWishShowsItsNameAndDescription) {
  Wishes::Event event{};
  event.stringId = 1;
  m_record->GetWishesManager()->SetLifetimeWish(Wishes::LifetimeWish(&event));
  UI::SMLifetimeWishTarget panel;
  panel.OnLoad();
  ASSERT_TRUE(panel.HasLifetimeWish());
  EXPECT_EQ(AskText("SM1_lifetimeWishesName"), "<No Wishes Object>");
  EXPECT_EQ(AskText("SM1_lifetimeWishesDescription"), "<No Wishes Object>");
  panel.OnExit();
}

}  // namespace
