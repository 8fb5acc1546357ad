// The UI's view of the simulation: the fire code's warning levels, overrides and enforcement, the
// mood and quality movie values, the numbered name lists and the working-days text.
#include "ui/core/UISimulatorSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/utility/Localization.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "ui/core/UIStringGenerator.h"
#include "ui/core/UISystemMessageService.h"

namespace {

using FireMarshall = UISimulatorSupport::FireMarshall;

// Stands in for the message service and keeps the title keys in the order the warnings arrive.
// Each message is also checked for exactly one button and priority 2.
class FireRecordingQueue : public UISystemMessageService {
 public:
  void SpawnMessage(const UISystemMessage& message) override {
    keys.push_back(message.titleKey);
    EXPECT_EQ(message.nbButtons, 1u);
    EXPECT_EQ(message.priority, 2u);
  }
  void RemoveMessage() override {}
  std::vector<std::string> keys;
};

// Counts only the calls that switch the fire on. It lives at namespace scope because the setter
// lambda in SetUp captures nothing and so cannot reach a fixture member.
int s_fireStarts = 0;
// Stands for the game data's HUD target: the marshal only hands it to the installed setter.
char s_fireHudMarker;
// Only the address matters, for comparison in the setter. There is no H2DTarget behind it, so it
// must not be dereferenced.
H2DTarget* const kFireHud = reinterpret_cast<H2DTarget*>(&s_fireHudMarker);

// Installs the queue, the HUD setter and the HUD target, all of them process-wide. TearDown takes
// them out again before m_queue is destroyed, so no later test meets a dangling pointer, a set
// override or a full meter.
class FireMarshallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUISystemMessageService(&m_queue);
    FireMarshall::SetHudStartFire([](H2DTarget* hud, bool on) {
      EXPECT_EQ(hud, kFireHud);
      s_fireStarts += on ? 1 : 0;
    });
    _gd.SetH2DTarget(kFireHud);
    s_fireStarts = 0;
    _globals.SetFireCodeOverride(false);
  }
  void TearDown() override {
    SetUISystemMessageService(nullptr);
    FireMarshall::SetHudStartFire(nullptr);
    _gd.SetH2DTarget(nullptr);
    _globals.SetFireCodeOverride(false);
    SetFire(0.0f);
  }
  // The meter entered empty and now reading `value` of the room.
  static void SetFire(float value) {
    // The order matters: the initial value is set while usage is 0, not after `value` has been
    // entered.
    EMemoryMeterWin& meter = _gd.GetMemoryMeterWin();
    meter.SetUsage(0.0f);
    meter.SetInitialFireMeterValue();
    meter.SetUsage(value);
  }
  FireRecordingQueue m_queue;
};

TEST_F(FireMarshallTest, FiveUpdatesOverTheLimitWarnThreeTimesThenStartAFireAndFourDoNot) {
  for (int updates : {4, 5}) {
    // The marshal is built at 0.5, below the warning levels, so that the climb to 0.97 counts as
    // newly reaching them.
    SetFire(0.5f);
    FireMarshall marshal;
    SetFire(0.97f);
    m_queue.keys.clear();
    s_fireStarts = 0;
    for (int i = 0; i < updates; ++i) {
      marshal.UpdateFireCode();
      marshal.LaunchWarnings();
    }
    EXPECT_EQ(m_queue.keys,
              (std::vector<std::string>{"firecode_text_1", "firecode_text_2", "firecode_text_3"}));
    // Three updates go into reaching the three levels and only later ones count: 4 updates give 1
    // and 5 give 2. A count of 1 is not enough for EnforceFireCode to start a fire, 2 is.
    EXPECT_EQ(marshal.GetOverCount(), updates - 3);
    marshal.EnforceFireCode();
    EXPECT_EQ(s_fireStarts, updates == 5 ? 1 : 0) << updates;
  }
  // Without a HUD target there is nobody to start the fire.
  _gd.SetH2DTarget(nullptr);
  SetFire(0.5f);
  FireMarshall marshal;
  SetFire(0.97f);
  // Six updates bring the count to 3, above the 2 that started a fire in the loop, so only the
  // missing HUD target can explain that none starts.
  for (int i = 0; i < 6; ++i) marshal.UpdateFireCode();
  s_fireStarts = 0;
  marshal.EnforceFireCode();
  EXPECT_EQ(s_fireStarts, 0);
}

// Levels already passed at construction are taken as reached without a warning. A level has to be
// lost and reached again before it is announced.
TEST_F(FireMarshallTest, ALevelReachedAtOpeningGivesNoWarningUntilTheValueFallsAndRisesAgain) {
  SetFire(0.93f);
  FireMarshall marshal;
  EXPECT_TRUE(marshal.HasReached90());
  EXPECT_FALSE(marshal.HasReached95());
  marshal.UpdateFireCode();
  marshal.LaunchWarnings();
  EXPECT_TRUE(m_queue.keys.empty());
  SetFire(0.9f);  // at the level counts as below it
  marshal.UpdateFireCode();
  // The update at 0.9 has cleared the level, so this rise is a new crossing and queues the first
  // warning.
  SetFire(0.93f);
  marshal.UpdateFireCode();
  marshal.LaunchWarnings();
  EXPECT_EQ(m_queue.keys, std::vector<std::string>{"firecode_text_1"});
}

TEST_F(FireMarshallTest, AfterAllWarningsAFallAndRiseWarnsOnceMoreAndKeepsCounting) {
  SetFire(0.97f);
  FireMarshall marshal;  // reached90 and reached95 at once
  for (int i = 0; i < 3; ++i) marshal.UpdateFireCode();
  EXPECT_TRUE(marshal.HasReachedFinal());
  // With two levels reached at construction, the first update reaches the final one and the other
  // two count, giving 2.
  EXPECT_EQ(marshal.GetOverCount(), 2);
  for (int i = 0; i < 3; ++i) marshal.LaunchWarnings();
  m_queue.keys.clear();
  // The dip to 0.85 makes only the first warning due again. Of the two updates back at 0.97, one
  // regains that level and the other raises the count from 2 to 3, so the dip does not reset the
  // count.
  SetFire(0.85f);
  marshal.UpdateFireCode();
  SetFire(0.97f);
  marshal.UpdateFireCode();
  marshal.UpdateFireCode();
  for (int i = 0; i < 3; ++i) marshal.LaunchWarnings();
  EXPECT_EQ(m_queue.keys, std::vector<std::string>{"firecode_text_1"});
  EXPECT_EQ(marshal.GetOverCount(), 3);
}

// The override changes only a reading that is full or more: 1.3 becomes 0.97, while 0.99 stays
// 0.99 and is not pulled down to 0.97.
TEST_F(FireMarshallTest, PlacementIsRefusedFromExactlyFullUnlessOverridden) {
  struct Case {
    float fire;
    bool overridden;
    float composite;
    bool allowed;
  } cases[] = {
      {0.999f, false, 0.999f, true},
      {1.0f, false, 1.0f, false},
      {1.3f, false, 1.3f, false},
      {1.3f, true, 0.97f, true},
      {0.99f, true, 0.99f, true},
  };
  for (const Case& c : cases) {
    _globals.SetFireCodeOverride(c.overridden);
    // Building the marshal on an empty meter makes the first update a fresh crossing of the lowest
    // level, which leaves the warning pending for AllowPlacement.
    SetFire(0.0f);
    FireMarshall marshal;
    SetFire(c.fire);
    EXPECT_NEAR(marshal.GetCompositeFireValue(), c.composite, 1e-5f) << c.fire;
    marshal.UpdateFireCode();  // a warning is pending
    m_queue.keys.clear();
    EXPECT_EQ(marshal.AllowPlacement(), c.allowed) << c.fire;
    // LaunchWarnings is not called here, so the single message comes out of AllowPlacement itself,
    // whether it allows the placement or refuses it.
    EXPECT_EQ(m_queue.keys.size(), 1u) << c.fire;
  }
  // Overridden and over the limit for long: no fire.
  _globals.SetFireCodeOverride(true);
  // Overridden, 1.3 reads as 0.97, the same value that starts a fire in the first test. The
  // lowered reading alone therefore does not prevent the fire; the override has to.
  SetFire(1.3f);
  FireMarshall marshal;
  for (int i = 0; i < 6; ++i) marshal.UpdateFireCode();
  marshal.EnforceFireCode();
  EXPECT_EQ(s_fireStarts, 0);
}

// The second argument is the value at mood 100. Moods from -100 to 100 spread over 0 to 0.8, so 0
// gives 100 / 200 * 0.8 = 0.4. Moods from 100 to 200 spread over the remaining 0.2, so 150 gives
// 0.8 + 0.1 = 0.9. Anything outside is clamped to 0 or 1.
TEST(UISimulatorSupportTest, MoodAndQualityBecomeMovieValues) {
  struct MoodCase {
    int mood;
    float value;
  } moods[] = {{-150, 0.0f}, {-100, 0.0f}, {0, 0.4f}, {100, 0.8f}, {150, 0.9f}, {200, 1.0f},
               {260, 1.0f}};
  for (const MoodCase& c : moods)
    EXPECT_NEAR(UISimulatorSupport::GetMoodFlashValue(c.mood, 0.8f), c.value, 1e-6f) << c.mood;
  EXPECT_FLOAT_EQ(UISimulatorSupport::GetMoodFlashValue(nullptr), 0.0f);

  // Qualities 0 to 2 give 1, 3 to 5 give 2 and 6 gives 3. Both neighbours of the range give 0. The
  // index is q + 1 because the list starts at -1.
  const int expected[] = {0, 1, 1, 1, 2, 2, 2, 3, 0};  // qualities -1 to 7
  for (int q = -1; q <= 7; ++q)
    EXPECT_EQ(UISimulatorSupport::GetItemQualityFlashValue(q), expected[q + 1]) << q;
  EXPECT_TRUE(UISimulatorSupport::IsPlazaShopObject(8, 0x20));
  EXPECT_FALSE(UISimulatorSupport::IsPlazaShopObject(8, 0x40));
  EXPECT_FALSE(UISimulatorSupport::IsPlazaShopObject(7, 0x01));
}

TEST(UIStringGeneratorTest, NamesAreNumberedFromZeroAndOutsideTheCountAreNull) {
  UIStringGenerator days("day_%s", 8, 1);
  EXPECT_STREQ(days[0], "day_0");
  EXPECT_STREQ(days.GetString(7), "day_7");
  EXPECT_EQ(days.GetString(8), nullptr);
  EXPECT_EQ(days.GetString(-1), nullptr);
  // The width is a minimum, so number 15 keeps both digits although the width is 1.
  UIStringGenerator wide("MMU_List_%s", 16, 1);
  EXPECT_STREQ(wide[15], "MMU_List_15");
  // Emptying the list first is required before it is generated again. In between it must answer
  // null rather than a freed name.
  wide.DeleteString();
  EXPECT_EQ(wide.GetCount(), 0);
  EXPECT_EQ(wide[0], nullptr);
  wide.GenerateString("x%sy", 2, 3);
  EXPECT_STREQ(wide[1], "x001y");

  // FillNumberField may write up to 16 characters with the terminator, whatever the width, so the
  // buffer needs that size.
  char out[16];
  UIStringGenerator::FillNumberField(out, 7, 3);
  EXPECT_STREQ(out, "007");
  UIStringGenerator::FillNumberField(out, 12, 1);
  EXPECT_STREQ(out, "12");
}

TEST(UISimulatorSupportTest, WorkingDaysMarkTheDaysOffAndIgnoreDaysPastTheWeek) {
  LanguageFileWriter w;
  // The keys run from day_1 to day_7 and the texts from "Mday" to "Sday", so each day has a
  // different first letter to recognise in the result.
  for (int d = 1; d <= 7; ++d) w.AddUIKey(("day_" + std::to_string(d)).c_str(), std::string(1, char('L' + d)) + "day");
  const auto texts = w.TextBody();
  const auto keys = w.KeyBody();
  ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                               uint32_t(keys.size()), nullptr, 0));
  auto run = [](const std::vector<unsigned char>& days, const unsigned short* colour) {
    unsigned short out[256] = {0};
    UISimulatorSupport::MakeJobWorkingDaysString(days, colour, out);
    std::string text;
    // The texts are plain ASCII, so narrowing each 16-bit unit to char loses nothing.
    for (int i = 0; out[i]; ++i) text += char(out[i]);
    return text;
  };
  // A 0 marks a day off. Its letter gets the colour tag in front, the default one when no colour
  // is passed, and no closing tag follows before the next day.
  EXPECT_EQ(run({1, 0, 1}, nullptr), "M <COLOR_FFFFFFFF>N O ");
  const unsigned short blue[] = {'<', 'B', '>', 0};
  EXPECT_EQ(run({0, 1}, blue), "<B>M N ");
  // Nine entries: the eighth and ninth have no day name.
  EXPECT_EQ(run({1, 1, 1, 1, 1, 1, 1, 0, 0}, nullptr), "M N O P Q R S ");
  // The language table is process-wide, so it is unloaded to keep these day names out of other
  // tests.
  localization::UnloadLanguageStrings();
}

}  // namespace
