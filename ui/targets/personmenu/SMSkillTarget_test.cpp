/*
 * Tests the skills panel against a small skill table built in memory, asking by the same names the
 * movie uses. MakeTables writes the table image to a test disc, loads it and creates the skill
 * table from it; a case then gives the Tuk points, loads the panel and reads its answers. The
 * panel sits in an optional so that its life can be kept inside that of the tables.
 */
#include "ui/targets/personmenu/SMSkillTarget.h"

#include <optional>
#include <string>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/needs/EventManager.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"
#include "ui/targets/personmenu/PersonMenuTestBits.h"

namespace {

using Simulation::Skills::SkillManager;
using Simulation::Skills::SkillNames;

// Rows for skills 0 to 3, 100 points a level; skill 2's row carries category flag 5.
std::vector<uint8_t> SkillPanelImage() {
  QuickdataImageBuilder b;
  std::vector<QdRow> rows;
  for (uint8_t code = 0; code < 4; ++code) {
    ByteWriter w;
    w.U8(code);
    for (int i = 0; i < 7; ++i) w.U8(0);
    // Flag 0 is set in all four rows; skill 2 has flag 5 as well, the one difference that matters
    // to the list.
    for (int i = 0; i < 7; ++i) w.U8(i == 5 && code == 2 ? 1 : (i == 0 ? 1 : 0));
    w.U8(0).U8(10).U8(5).U8(0).U8(0);
    for (int i = 0; i < 10; ++i) w.U32(100);
    for (int i = 0; i < 5; ++i) w.U8(1);
    w.U8(0).U8(0).U8(0).U32(0x500u + code).U32(0x600u + code).U32(0x700u + code);
    rows.push_back({"s" + std::to_string(100 + code), w.take(), {}});
  }
  // The 80 is the row's size in bytes and must match the writes above: 1 + 7 + 7 + 5, then 40 for
  // ten words, 5 + 3, and 12 for three words.
  b.AddTable("SkillsData", 80, rows);
  return b.Build();
}

class SMSkillTargetTest : public PersonMenuTest {
 protected:
  void SetUp() override {
    PersonMenuTest::SetUp();
    // Old enough for every age group.
    m_record->SetNeighborPersonData(PersistentData::kAgeInDays, 30000);
    m_panel.emplace();
  }
  void MakeTables() override {
    m_disc.Write("skills.bin", SkillPanelImage());
    m_file =
        ENgcFile::Creator(nullptr, "skills.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
    ASSERT_TRUE(m_file != nullptr && m_db.Load(m_file, 0));
    SkillManager::CreateSkillTable(&m_db);
    // The global points at the fixture's own member, so TearDown has to clear it before the
    // fixture is gone.
    Globs::pEventManager = &m_bus;
  }
  // Undoes the set-up from the user down: the panel first, then the skill table, then the file
  // behind it.
  void TearDown() override {
    m_panel.reset();
    Globs::pEventManager = nullptr;
    SkillManager::DestroySkillTable();
    if (m_file != nullptr) m_file->Destroy();
    PersonMenuTest::TearDown();
  }
  void Points(int skill, float points) {
    m_record->GetSkillManager()->AddSkillPoints(SkillNames(skill), points, false, false);
  }

  DVDTestDisc m_disc;
  EFile* m_file = nullptr;
  ERQuickdata m_db;
  Simulation::Events::EventManager m_bus;
  // Made after the tables and gone before them.
  std::optional<UI::SMSkillTarget> m_panel;
};

// Only begun skills are listed, never one whose row has flag 5; level 0 with 57 of 100 points
// shows level 1 and sub-level 5.
TEST_F(SMSkillTargetTest, BegunSkillsWithTheirLevels) {
  Points(1, 57.0f);
  // 150 points would be enough to list skill 2; only its flag keeps it out.
  Points(2, 150.0f);
  // 250 points at 100 a level make level 2 with 50 left over, hence the "3" and "5" expected at
  // position 1.
  Points(3, 250.0f);
  // Points come before loading because the list is a snapshot of the skills begun when it is
  // filled.
  m_panel->OnLoad();
  Set("SM1_0_ready");
  EXPECT_EQ(m_panel->GetSkills(), (std::vector<SkillNames>{SkillNames(1), SkillNames(3)}));
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "2");
  EXPECT_EQ(Ask("SM1_grid1SkillLevel_0"), "1");
  EXPECT_EQ(Ask("SM1_grid1SkillSubLevel_0"), "5");
  EXPECT_EQ(Ask("SM1_grid1SkillLevel_1"), "3");
  EXPECT_EQ(Ask("SM1_grid1SkillSubLevel_1"), "5");
  EXPECT_EQ(Ask("SM1_grid1SkillLevel_2"), "0") << "an empty cell";
  EXPECT_EQ(Ask("SM1_grid1SkillSubLevel_2"), "0");
}

// Without begun skills the panel has the no-skill text.
TEST_F(SMSkillTargetTest, NoBegunSkillShowsTheNoSkillText) {
  m_panel->OnLoad();
  Set("SM1_0_ready");
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "0");
  EXPECT_EQ(AskText("SM1_grid1NoItem"), "Tuk_Menu_No_Skills");
}

}  // namespace
