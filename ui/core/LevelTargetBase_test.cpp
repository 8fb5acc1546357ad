/*
 * Checks how list targets decode movie names, remember selections and drive a layout with its
 * panels, and then how the layout answers lookups by itself. Small fixed tables feed a test
 * layout, and two logging panels record the callbacks they get. The movie tests compare that log
 * and the recorded movie calls after each step; taking the panel log also empties it, so every
 * check covers only what happened since the last one.
 */
#include "ui/core/LevelTargetBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/resource/EResourceManager.h"
#include "ui/core/LevelLayoutBase.h"
#include "ui/core/UIRootMovieTestBits.h"

namespace {

using Calls = std::vector<std::string>;
using Row = UI::LevelLayoutBase::stLevelLayout;

// A level-2 panel that logs what the list asks of it into a shared log.
class LoggingPanel : public UI::BBLevel2Base {
 public:
  // Neither pointer is owned: the label and the log must outlive the panel.
  LoggingPanel(const char* label, std::vector<std::string>* log) : m_label(label), m_log(log) {}
  void OnHighlight(const char* name) override { Log("highlight ", name); }
  void OnButtonSelect(const char* name) override { Log("select ", name); }
  void OnButtonBack(const char* name) override { Log("back ", name); }
  void OnLoad() override { Log("load", ""); }
  void OnEnter() override { Log("enter", ""); }
  void OnExit() override { Log("exit", ""); }

 private:
  // Joins label, callback and name into one entry, such as "first highlight lvl2_3"; callbacks
  // without a name pass an empty one, which gives "first load".
  void Log(const char* what, const char* name) {
    m_log->push_back(std::string(m_label) + " " + what + name);
  }
  const char* m_label;
  std::vector<std::string>* m_log;
};

// Three top items: the first with two rows, the second with three, the third with one row without
// an icon. A row's sub-panel kind picks its panel (0: none).
Row g_levelTukTop[3] = {{11, "ui:top_a", 1, 0}, {12, "ui:top_b", 2, 0}, {13, "", 3, 0}};
// The fields are icon id, title key, menu type and sub-panel kind: {22, "ui:a1", 6, 2} has icon 22
// and menu type 6 and brings up the second panel.
Row g_levelTukA[2] = {{21, "ui:a0", 5, 1}, {22, "ui:a1", 6, 2}};
Row g_levelTukB[3] = {{31, "ui:b0", 7, 1}, {32, "", 8, 0}, {33, "ui:b2", 9, 2}};
// The icon id is 0 on purpose: a one-row list like this counts as empty.
Row g_levelTukC[1] = {{0, "ui:c0", 4, 0}};

class TukMenuLayout : public UI::LevelLayoutBase {
 public:
  TukMenuLayout(UI::Level2Base* first, UI::Level2Base* second, bool brokenTables = false)
      : m_panels{nullptr, first, second} {
    m_maxItemsLevel0 = 3;
    m_level0Table = g_levelTukTop;
    m_level1Tables = {g_levelTukA, g_levelTukB, g_levelTukC};
    m_level1Counts = {2, 3, 1};
    // Leaves two tables for three top items, the mismatch that must make the layout invalid.
    if (brokenTables) m_level1Tables.pop_back();
    // Runs after the counts are filled in, since it works out the longest list from them, here 3.
    CalcMaxItemsLevel1();
  }
  // The kind is used directly as an index into three slots, so table rows may only use 0, 1 or 2;
  // slot 0 is null and means no panel.
  UI::Level2Base* GetLevel2(Row* row) override { return m_panels[row->subPanelKind]; }

 private:
  UI::Level2Base* m_panels[3];
};

class TukMenuTarget : public UI::LevelTargetBase {
 public:
  TukMenuTarget(int levels, UI::LevelLayoutBase* layout, unsigned max0, unsigned max1,
                unsigned max2 = 0)
      : LevelTargetBase(levels, layout) {
    // Level 0 goes first because the level-1 call creates one selection entry per level-0 item.
    // The level-2 call has no effect on a two-level target.
    SetMaxLevelItems(0, max0);
    SetMaxLevelItems(1, max1);
    SetMaxLevelItems(2, max2);
  }
  int Level() const { return GetFlashData().level; }
  int Index() const { return GetFlashData().index; }
};

// The maxima are 4, 5 and 6, so "lvl0_3" keeps its index while "lvl0_4" falls back to 0. "lvl1"
// lacks the underscore, matches no prefix and lands on the deepest level with index 0.
TEST(LevelTargetBaseTest, NamesDecodeIntoLevelAndIndex) {
  struct Case {
    const char* name;
    int level, index;
  };
  const Case cases[] = {
      {"lvl0_2", 0, 2},  {"lvl0_3", 0, 3},   {"lvl0_4", 0, 0},   {"lvl1_4", 1, 4},
      {"lvl1_5", 1, 0},  {"lvl1_7", 1, 0},   {"lvl2_5", 2, 5},   {"lvl2_6", 2, 0},
      {"-1", 0, -1},     {"-12", 0, -12},    {"item_3", 2, 3},   {"lvl1_-2", 1, -2},
      {"lvl1_", 1, 0},   {"lvl1", 2, 0},
  };
  TukMenuTarget target(3, nullptr, 4, 5, 6);
  for (const Case& c : cases) {
    target.UpdateFromFlash(c.name);
    EXPECT_EQ(target.Level(), c.level) << c.name;
    EXPECT_EQ(target.Index(), c.index) << c.name;
  }
}

TEST(LevelTargetBaseTest, ALevelTheScreenLacksDecodesAsLevelZeroWithTheIndexKept) {
  TukMenuTarget target(2, nullptr, 4, 5);
  target.UpdateFromFlash("lvl1_2");
  // A two-level screen has no level 2, so the level becomes 0 and the index stays 2 from the name
  // before; the 3 is not read.
  target.UpdateFromFlash("lvl2_3");
  EXPECT_EQ(target.Level(), 0);
  EXPECT_EQ(target.Index(), 2);
  // Without a prefix a name is the deepest level the screen has.
  target.UpdateFromFlash("tuks_4");
  EXPECT_EQ(target.Level(), 1);
  EXPECT_EQ(target.Index(), 4);
  // Seven levels are cut to three, the number of slots for the per-level maxima.
  TukMenuTarget tooDeep(7, nullptr, 4, 5, 6);
  EXPECT_EQ(tooDeep.GetLevelCount(), 3);
}

TEST(LevelTargetBaseTest, AShortNameHasNoIndexBeyondItsEnd) {
  // Digits after the terminator must not be taken as the name's index.
  const char name[] = {'a', 'b', 0, 0, 0, '3', 0};
  TukMenuTarget target(3, nullptr, 4, 5, 6);
  // Leaves index 1 behind, so the 0 expected below must come from decoding the short name.
  target.UpdateFromFlash("lvl2_1");
  target.UpdateFromFlash(name);
  EXPECT_EQ(target.Level(), 2);
  EXPECT_EQ(target.Index(), 0);
  // The terminator sits at position 4 and the digit at position 5, exactly where the index would
  // be read. In the next array the terminator itself is at position 5.
  const char four[] = {'l', 'v', 'l', '2', 0, '5', 0};
  EXPECT_EQ(UIObjectBase::GetVariableIndexAt(four, 5), 0);
  const char five[] = {'l', 'v', 'l', '2', '_', 0, '5', 0};
  EXPECT_EQ(UIObjectBase::GetVariableIndexAt(five, 5), 0);
  EXPECT_EQ(UIObjectBase::GetVariableIndexAt("lvl2_15", 5), 15);
}

TEST(LevelTargetBaseTest, SelectionsAreRefusedOutOfRangeAndNeverWrap) {
  TukMenuTarget target(2, nullptr, 3, 4);
  target.SetMaxLevelItems(2, 9);
  EXPECT_EQ(target.GetMaxLevelItems(2), 0u) << "a level the screen lacks";
  EXPECT_TRUE(target.IsLevel0SelectionValid(2));
  EXPECT_FALSE(target.IsLevel0SelectionValid(3));
  target.SetLevel0Selected(2);
  // With a maximum of 3 the last valid item is 2, so this call is ignored and the earlier
  // selection stays.
  target.SetLevel0Selected(3);
  EXPECT_EQ(target.GetLevel0Selected(), 2u);
  target.SetLevel1Selected(2, 3);
  target.SetLevel1Selected(3, 1);
  EXPECT_EQ(target.GetLevel1Selected(2), 3u);
  EXPECT_EQ(target.GetLevel1Selected(3), 0u);
  EXPECT_EQ(target.GetCurrentLevel1Selected(), 3u);
  // Setting level 1 again appends another selection per level-0 item.
  target.SetMaxLevelItems(1, 4);
  // Three entries plus three more make six, so item 5 is now the last valid one.
  EXPECT_TRUE(target.IsLevel0SelectionValid(5));
  EXPECT_FALSE(target.IsLevel0SelectionValid(6));
}

class LevelTargetMovieTest : public UIRootMovieTest {
 protected:
  std::vector<std::string> m_panelLog;
  LoggingPanel m_first{"first", &m_panelLog};
  LoggingPanel m_second{"second", &m_panelLog};
  // Swaps the log out, so the next check starts from an empty one.
  std::vector<std::string> TakePanelLog() {
    std::vector<std::string> log;
    log.swap(m_panelLog);
    return log;
  }
};

TEST_F(LevelTargetMovieTest, NoItemLeavesTheScreenOnAChoiceAndDoesNothingOnAHighlight) {
  TukMenuLayout layout(&m_first, &m_second);
  TukMenuTarget target(3, &layout, 3, 3, 4);
  target.OnHighlight("-1");
  EXPECT_FALSE(target.ToExit());
  EXPECT_FALSE(layout.IsVerified()) << "nothing was made current";
  // The pointer is not over an item, so the name is only decoded; index -1 at level 0 then
  // requests the exit.
  target.OnButtonSelect("-1");
  EXPECT_TRUE(target.ToExit());
  EXPECT_EQ(TakeCalls(), Calls{});
}

TEST_F(LevelTargetMovieTest, AChoiceWithThePointerHighlightsTheItemFirst) {
  TukMenuLayout layout(&m_first, &m_second);
  TukMenuTarget target(3, &layout, 3, 3, 4);
  target.OnButtonSelect("lvl0_1");
  EXPECT_EQ(TakeCalls(), Calls{}) << "without the pointer a choice only decodes";
  EXPECT_EQ(target.GetLevel0Selected(), 0u);
  // Pointing at an item sets the flag but refreshes nothing, hence no movie call until the choice
  // that follows.
  target.OnMouseOver("lvl0_1");
  EXPECT_TRUE(target.IsMouseOver());
  EXPECT_EQ(TakeCalls(), Calls{});
  target.OnButtonSelect("lvl0_1");
  EXPECT_EQ(TakeCalls(), Calls{"Engine_updateMenuLvl1_Flash"});
  EXPECT_EQ(target.GetLevel0Selected(), 1u);
  EXPECT_EQ(layout.GetCurrent().level1.table, g_levelTukB);
  // Index 1 is a real item, so the level-0 choice does not ask to leave.
  EXPECT_FALSE(target.ToExit());
  target.OnMouseOut();
  EXPECT_FALSE(target.IsMouseOver());
}

TEST_F(LevelTargetMovieTest, HighlightingATopItemRestoresItsRememberedRowAndSwitchesPanels) {
  TukMenuLayout layout(&m_first, &m_second);
  TukMenuTarget target(3, &layout, 3, 3, 4);
  // Item 1 has no remembered row yet, so row 0 of its table is used; its kind 1 loads the first
  // panel.
  target.OnHighlight("lvl0_1");
  EXPECT_EQ(TakePanelLog(), std::vector<std::string>{"first load"});
  // Row 2 has kind 2 and menu type 9, so the first panel is left before the second loads, and the
  // row is remembered for item 1.
  target.OnHighlight("lvl1_2");
  EXPECT_EQ(TakeCalls(), (Calls{"Engine_updateMenuLvl1_Flash", "Engine_updateMenuType_Flash"}));
  EXPECT_EQ(TakePanelLog(), (std::vector<std::string>{"first exit", "second load"}));
  EXPECT_EQ(target.GetLevel1Selected(1), 2u);
  EXPECT_EQ(layout.GetCurLevel1MenuType(), 9u);

  // Item 0 still has row 0 remembered, as the choice of row 2 was stored for item 1 alone.
  target.OnHighlight("lvl0_0");
  EXPECT_EQ(layout.GetCurrent().level1.index, 0u);
  EXPECT_EQ(TakePanelLog(), (std::vector<std::string>{"second exit", "first load"}));
  target.OnHighlight("lvl0_1");
  EXPECT_EQ(layout.GetCurrent().level1.table, g_levelTukB);
  EXPECT_EQ(layout.GetCurrent().level1.index, 2u) << "item 1's remembered row";
  EXPECT_EQ(TakePanelLog(), (std::vector<std::string>{"first exit", "second load"}));
  // A row without a panel leaves none current.
  target.OnHighlight("lvl1_1");
  EXPECT_EQ(layout.GetCurLevel2(), nullptr);
  EXPECT_EQ(TakePanelLog(), (std::vector<std::string>{"second exit"}));
}

TEST_F(LevelTargetMovieTest, LevelTwoReportsGoToTheCurrentPanel) {
  TukMenuLayout layout(&m_first, &m_second);
  TukMenuTarget target(3, &layout, 3, 3, 4);
  target.OnHighlight("lvl0_0");
  // Drops the "first load" entry, so the comparison below starts with the level-2 reports.
  TakePanelLog();
  target.OnHighlight("lvl2_3");
  target.OnButtonSelect("lvl2_1");
  // The panel was entered by the choice before, so this one adds a select entry but no second
  // enter.
  target.OnButtonSelect("lvl2_2");
  EXPECT_TRUE(m_first.IsOnEnterExecuted());
  target.OnButtonBack("lvl2_0");
  target.OnButtonBack("lvl1_0");
  // A back report at level 0 has an empty handler and leaves no entry in the log.
  target.OnButtonBack("lvl0_0");
  // A level-1 choice enters the panel again even though its flag is set, which accounts for the
  // second "first enter".
  target.OnButtonSelect("lvl1_0");
  EXPECT_EQ(TakePanelLog(),
            (std::vector<std::string>{"first highlight lvl2_3", "first enter",
                                      "first select lvl2_1", "first select lvl2_2",
                                      "first back lvl2_0", "first back lvl1_0", "first enter"}));
  // Leaving the panel clears its entered flag.
  target.OnHighlight("lvl1_1");
  EXPECT_FALSE(m_first.IsOnEnterExecuted());
}

TEST_F(LevelTargetMovieTest, WithoutALayoutTheReportsOnlyDecode) {
  TukMenuTarget target(3, nullptr, 3, 3, 4);
  for (const char* name : {"lvl0_1", "lvl1_2", "lvl2_3"}) {
    target.OnHighlight(name);
    target.OnButtonSelect(name);
    target.OnButtonBack(name);
  }
  EXPECT_EQ(TakeCalls(), Calls{});
  EXPECT_EQ(target.GetLevel0Selected(), 0u);
  // The last name, "lvl2_3", is still decoded: its index 3 is below the maximum of 4.
  EXPECT_EQ(target.Level(), 2);
}

TEST(LevelLayoutBaseTest, LookupsOfAValidLayout) {
  // Both panels are null, as these lookups need only the tables.
  TukMenuLayout layout(nullptr, nullptr);
  const uint32_t empty = EResourceManager::CalcId("EMPTY", true);
  EXPECT_EQ(layout.GetMaxItemsLevel1(), 3u);
  EXPECT_EQ(layout.GetLevel0ShaderIDAt(0), empty) << "not verified yet";
  // The first SetCurrentTo verifies the layout, and from then on lookups return table values
  // instead of the empty id.
  layout.SetCurrentTo(0, 1, 1);
  ASSERT_TRUE(layout.IsValid());
  EXPECT_EQ(layout.GetLevel0ShaderIDAt(2), 13u);
  EXPECT_EQ(layout.GetLevel0ShaderIDAt(3), empty);
  EXPECT_EQ(layout.GetCurLeve1ShaderIDAt(2), 33u);
  EXPECT_EQ(layout.GetCurLeve1ShaderIDAt(3), empty);
  EXPECT_EQ(layout.GetCurLevel1ItemCount(), 3u);
  EXPECT_STREQ(layout.GetLevel0UITitleString(1), "ui:top_b");
  // The string lookups answer a bad index with an empty string, whereas the title lookups below
  // give a title whose key is null.
  EXPECT_STREQ(layout.GetLevel0UITitleString(3), "");
  EXPECT_STREQ(layout.GetLevel1UITitleString(2), "ui:b2");
  EXPECT_STREQ(layout.GetLevel0TitleAt(0).GetKey(), "ui:top_a");
  EXPECT_EQ(layout.GetLevel0TitleAt(2).GetKey(), nullptr) << "empty key";
  EXPECT_STREQ(layout.GetLevel1TitleAt(1, 2).GetKey(), "ui:b2");
  EXPECT_EQ(layout.GetLevel1TitleAt(0, 2).GetKey(), nullptr) << "item 0 has two rows";
  EXPECT_EQ(layout.GetLevel1TitleAt(3, 0).GetKey(), nullptr);
  EXPECT_EQ(layout.GetLevel1TitleAt(1, 1).GetKey(), nullptr) << "empty key";

  // Out-of-range items fall back to 0.
  layout.SetCurrentTo(1, 7, 1);
  EXPECT_EQ(layout.GetCurrent().level1.table, g_levelTukA);
  EXPECT_EQ(layout.GetCurrent().level1.index, 1u);
  // Item 0 has rows 0 and 1 only, so row 2 becomes row 0.
  layout.SetCurrentTo(1, 0, 2);
  EXPECT_EQ(layout.GetCurrent().level1.index, 0u);
  // A one-row list whose only row has no icon is empty.
  layout.SetCurrentTo(1, 2, 0);
  EXPECT_EQ(layout.GetCurLevel1ItemCount(), 0u);
  // The row is still current and its menu type readable, even though the list counts as empty.
  EXPECT_EQ(layout.GetCurLevel1MenuType(), 4u);
  layout.Init(6);
  EXPECT_EQ(layout.GetLayoutType(), 6u);
}

TEST(LevelLayoutBaseTest, ALayoutWithoutATablePerTopItemIsNeverValid) {
  TukMenuLayout layout(nullptr, nullptr, true);
  const uint32_t empty = EResourceManager::CalcId("EMPTY", true);
  layout.SetCurrentTo(0, 0, 0);
  EXPECT_TRUE(layout.IsVerified());
  EXPECT_FALSE(layout.IsValid());
  EXPECT_EQ(layout.GetCurrent().level1.table, nullptr);
  // Items 0 and 1 do have tables, yet every lookup fails for them too: one missing table
  // invalidates the whole layout.
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(layout.GetLevel0ShaderIDAt(i), empty);
    EXPECT_EQ(layout.GetCurLeve1ShaderIDAt(i), empty);
    EXPECT_EQ(layout.GetLevel0LayoutAt(i), nullptr);
    EXPECT_STREQ(layout.GetLevel0UITitleString(i), "");
    EXPECT_EQ(layout.GetLevel1TitleAt(0, i).GetKey(), nullptr);
  }
  EXPECT_EQ(layout.GetCurLevel1Layout(), nullptr);
}

TEST(LevelLayoutBaseTest, BuildBuyPanelDefaults) {
  std::vector<std::string> log;
  // LoggingPanel overrides only the logged callbacks, so the values checked here are those of its
  // base class.
  LoggingPanel panel("p", &log);
  EXPECT_FALSE(panel.ShouldCloseSubMenu());
  panel.SetCloseSubMenu(true);
  EXPECT_TRUE(panel.ShouldCloseSubMenu());
  EXPECT_EQ(panel.GetCurrentStory(), 1);
  EXPECT_TRUE(panel.IsCatalogSuspended());
  EXPECT_FALSE(panel.IsCatalogOpened());
  EXPECT_FALSE(panel.IsManipulatorDone());
  EXPECT_FALSE(panel.IsOnEnterExecuted());
}

}  // namespace
