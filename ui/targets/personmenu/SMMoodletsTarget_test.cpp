#include "ui/targets/personmenu/SMMoodletsTarget.h"

#include <optional>
#include <string>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/needs/MoodletManager.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/MoodletTableWriter.h"
#include "ui/targets/personmenu/PersonMenuTestBits.h"

namespace {

using Simulation::Moodlets::MoodletManager;
using Simulation::Moodlets::MoodletNames;

// Moodlet types of codes 60 to 89: the first has 30 minutes and effect -20, the second no time
// limit; the others give +5 for two hours.
constexpr int kFirstCode = 60;
constexpr int kTypes = 30;

std::vector<MoodletRowSpec> MoodletPanelRows() {
  std::vector<MoodletRowSpec> rows;
  rows.push_back({uint8_t(kFirstCode), -20, 30});
  rows.push_back({uint8_t(kFirstCode + 1), 10, -1});
  for (int code = kFirstCode + 2; code < kFirstCode + kTypes; ++code)
    rows.push_back({uint8_t(code), 5, 120});
  return rows;
}

class SMMoodletsTargetTest : public PersonMenuTest {
 protected:
  void SetUp() override {
    PersonMenuTest::SetUp();
    m_panel.emplace();
    MoodletManager::DestroyMoodletTable();
    m_disc.Write("moodlets.bin", MoodletsImage(MoodletPanelRows()));
    m_file = ENgcFile::Creator(nullptr, "moodlets.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny,
                               0, 0);
    ASSERT_TRUE(m_file != nullptr && m_db.Load(m_file, 0));
    MoodletManager::CreateMoodletTable(&m_db);
    m_savedLanguage = _quickdataman.GetCurrentLanguage();
  }
  void TearDown() override {
    m_panel.reset();
    _quickdataman.SetCurrentLanguage(m_savedLanguage);
    MoodletManager::DestroyMoodletTable();
    if (m_file != nullptr) m_file->Destroy();
    PersonMenuTest::TearDown();
  }
  // Gives the Tuk `count` moodlets from the code on (skipping kinds that refuse a plain start).
  void Add(int count, int first = kFirstCode) {
    for (int code = first; count > 0 && code < kFirstCode + kTypes; ++code)
      if (m_record->GetMoodletManager()->AddElement(MoodletNames(code),
                                                    Simulation::Moodlets::kOriginUnspecified))
        --count;
    ASSERT_EQ(count, 0);
  }

  DVDTestDisc m_disc;
  EFile* m_file = nullptr;
  ERQuickdata m_db;
  int m_savedLanguage = 0;
  // Made after the tables and gone before them.
  std::optional<UI::SMMoodletsTarget> m_panel;
};

// Of fifteen moodlets the panel shows twelve; the last three are out of reach.
TEST_F(SMMoodletsTargetTest, FifteenMoodletsShowTwelve) {
  Add(15);
  m_panel->OnLoad();
  EXPECT_EQ(Ask("SM1_needsMoodletsMax"), "12");
  EXPECT_EQ(Ask("SM1_moodletsState_11"), "positive");
  EXPECT_EQ(Ask("SM1_moodletsState_12"), "(null)") << "no name beyond twelve";
  EXPECT_EQ(m_panel->GetCurrentMoodletsCount(), 12u);
}

// 30 minutes left show as one hour with the hour text, without it in German; a moodlet without a
// time limit has no time text; points are the effect, a space and the points text.
TEST_F(SMMoodletsTargetTest, TimesAndPointsOfTheMoodlets) {
  Add(2);
  m_panel->OnLoad();
  EXPECT_EQ(Ask("SM1_needsMoodletsMax"), "2");
  EXPECT_EQ(Ask("SM1_moodletsState_0"), "negative");
  EXPECT_EQ(AskText("SM1_moodletTime_0"), "1SM1_Hour");
  EXPECT_EQ(AskText("SM1_moodsPts_0"), "-20 HLM_points");
  EXPECT_EQ(AskText("SM1_moodletTime_1"), "");
  EXPECT_EQ(AskText("SM1_moodsPts_1"), "10 HLM_points");
  EXPECT_EQ(AskText("SM1_moodsPts_2"), "") << "beyond the list";
  _quickdataman.SetCurrentLanguage(UI::SMMoodletsTarget::kNoHourTextLanguage);
  EXPECT_EQ(AskText("SM1_moodletTime_0"), "1");
}

// "tuk_menu_moods_<n>" selects a moodlet, other names do not; the list is copied when the panel
// opens.
TEST_F(SMMoodletsTargetTest, TheListIsTakenWhenThePanelOpens) {
  Add(1);
  m_panel->OnLoad();
  m_panel->OnHighlight("tuk_menu_moods_4");
  m_panel->OnHighlight("needs_1");
  EXPECT_EQ(Ask("SM1_tuk_menu_moods_selected"), "4");
  Add(2, kFirstCode + 1);
  EXPECT_EQ(Ask("SM1_needsMoodletsMax"), "1");
  m_panel->OnExit();
  m_panel->OnLoad();
  EXPECT_EQ(Ask("SM1_needsMoodletsMax"), "3");
}

}  // namespace
