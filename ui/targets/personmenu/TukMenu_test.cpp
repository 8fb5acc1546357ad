#include "ui/targets/personmenu/TukMenu.h"

#include <memory>
#include <string>

#include "game/app/ETuksApp.h"
#include "game/level/streaming/ViewableRegionMgr.h"
#include "game/simulator/needs/CommodityManager.h"
#include "ui/targets/personmenu/PersonMenuTestBits.h"

namespace {

class TukMenuTest : public PersonMenuTest {
 protected:
  UI::TukMenu* Menu() const {
    return static_cast<UI::TukMenu*>(m_arbiter->GetTarget(InGameTarget::kTukMenu).get());
  }
};

// The live-mode panel's wish slot opens the wishes category on its wish row: a grid row, so the
// menu type reads 0, and the category has three rows.
TEST_F(TukMenuTest, TheWishRowOpensTheWishesCategory) {
  ASSERT_TRUE(m_arbiter->CreateTukMenuTarget(2, 1));
  Set("pvn7_main_tuk_menu_ready");
  EXPECT_EQ(Ask("SM1_exists"), "loaded");
  EXPECT_EQ(Ask("SM1_lvl0_selected"), "2");
  EXPECT_EQ(Ask("SM1_lvl1_selected"), "1");
  EXPECT_EQ(Ask("SM1_menuType"), "0");
  EXPECT_EQ(Ask("SM1_lvl1_maxItems"), "3");
  EXPECT_EQ(AskText("SM1_lvl0_title_2"), "sm1_wishes_and_opportunities");
  EXPECT_EQ(AskText("SM1_lvl1_title_1"), "sm1_wishes");
  EXPECT_EQ(AskText("SM1_lvl1_title_3"), "");
  EXPECT_EQ(TakeCalls("Engine_updateMenu"),
            (std::vector<std::string>{"Engine_updateMenuLvl1_Flash"}));
}

// An entry beyond the tables opens entry 0 of its level.
TEST_F(TukMenuTest, EntriesBeyondTheTablesOpenEntryZero) {
  struct Case {
    unsigned short first, second;
    const char* level0;
    const char* level1;
    const char* maxItems;
  };
  const Case cases[] = {
      {10, 0, "0", "0", "1"},  // the first category beyond the ten
      {9, 0, "9", "0", "1"},   // the last one
      {3, 1, "3", "0", "1"},   // skills has one row
      {8, 4, "8", "4", "5"},   // the inventory's last row
      {8, 5, "8", "0", "5"},   // one past it
  };
  for (const Case& c : cases) {
    UI::TukMenu menu(c.first, c.second);
    EXPECT_EQ(Ask("SM1_lvl0_selected"), c.level0) << c.first << "," << c.second;
    EXPECT_EQ(Ask("SM1_lvl1_selected"), c.level1) << c.first << "," << c.second;
    EXPECT_EQ(Ask("SM1_lvl1_maxItems"), c.maxItems) << c.first << "," << c.second;
  }
}

// The needs open by default; highlighting categories and rows moves the current panel, exiting
// the old one: the needs' names go, the relationship panel's come with its filter.
TEST_F(TukMenuTest, HighlightsMoveThePanelAndCloseTheOldOne) {
  m_record->GetCommodityManager()->SetCommodity(Simulation::CommodityKind(0x01000001u), -60.0f);
  ASSERT_TRUE(m_arbiter->CreateTukMenuTarget(0, 0));
  Set("pvn7_main_tuk_menu_ready");
  EXPECT_EQ(Ask("SM1_menuType"), "1");
  EXPECT_EQ(Ask("SM1_needsState_0"), "3");
  Set("SM1_Highlight", "lvl0_5");
  EXPECT_EQ(Ask("SM1_lvl0_selected"), "5");
  EXPECT_EQ(Ask("SM1_lvl1_maxItems"), "4");
  EXPECT_EQ(Ask("SM1_needsState_0"), "(null)");
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "0");
  UI::SMRelationshipTarget& relationships = Menu()->GetLayout().GetRelationshipPanel();
  EXPECT_EQ(relationships.GetFilter(), 16u);
  Set("SM1_Highlight", "lvl1_3");
  EXPECT_EQ(relationships.GetFilter(), 19u);
  EXPECT_EQ(relationships.GetSubMenuType(), UI::SMGrid1Base::kRelationships);
  EXPECT_EQ(Ask("SM1_lvl1_selected"), "3");
  // Back to the category: its remembered row.
  Set("SM1_Highlight", "lvl0_0");
  Set("SM1_Highlight", "lvl0_5");
  EXPECT_EQ(Ask("SM1_lvl1_selected"), "3");
  EXPECT_EQ(TakeCalls("Engine_updateMenuType"),
            (std::vector<std::string>{"Engine_updateMenuType_Flash"}));
}

// A row's kind and sub-type choose its panel; a career row other than the full-time details has
// none, nor has a level-0 row.
TEST_F(TukMenuTest, TheRowsKindAndSubTypeChooseThePanel) {
  UI::TukMenu menu(0, 0);
  UI::TukMenuLayout& layout = menu.GetLayout();
  struct Case {
    uint32_t kind, subType;
    UI::Level2Base* panel;
    uint32_t subMenuType;
  };
  const Case cases[] = {
      {1, uint32_t(-1), &layout.GetNeedsPanel(), 0},
      {2, uint32_t(-1), &layout.GetMoodletsPanel(), 0},
      {0, 2, &layout.GetSkillPanel(), 2},
      {0, 6, &layout.GetRewardPanel(), 6},
      {0, 7, &layout.GetWondersPanel(), 7},
      {0, 17, &layout.GetRelationshipPanel(), 4},
      {0, 5, &layout.GetTraitsPanel(), 5},
      {0, 15, &layout.GetInventoryPanel(), 8},
      {0, 1, &layout.GetOpportunityPanel(), 1},
      {0, 0, &layout.GetWishPanel(), 0},
      {0, 3, &layout.GetCareerHistoryPanel(), 3},
      {4, 20, &layout.GetCareerDetailsPanel(), 0},
      {3, uint32_t(-1), &layout.GetLifetimeWishPanel(), 0},
      {5, uint32_t(-1), &layout.GetAgePanel(), 0},
      {6, uint32_t(-1), &layout.GetLifetimeHappinessPanel(), 0},
      {0, 4, nullptr, 0},
      {0, 20, nullptr, 0},
      {4, 3, nullptr, 0},
      {uint32_t(-1), uint32_t(-1), nullptr, 0},
  };
  for (const Case& c : cases) {
    UI::LevelLayoutBase::stLevelLayout row = {0, "row", c.kind, c.subType};
    UI::Level2Base* panel = layout.GetLevel2(&row);
    EXPECT_EQ(panel, c.panel) << c.kind << "," << c.subType;
    if (auto* grid = dynamic_cast<UI::SMGrid1Base*>(panel)) {
      EXPECT_EQ(grid->GetSubMenuType(), c.subMenuType) << c.subType;
    }
  }
  EXPECT_EQ(layout.GetLevel2(nullptr), nullptr);
}

// The arbiter's movie opens the needs; no second menu opens over the first; choosing "no item"
// on the categories (the movie's B) closes the menu on the arbiter's next round. The game pauses
// while the menu is open and goes on once it has closed.
TEST_F(TukMenuTest, TheArbiterOpensAndClosesTheMenu) {
  const uint32_t pausesBefore = m_world.simulator.GetPauseCount();
  Set("IGO_TukMenu");
  ASSERT_NE(Menu(), nullptr);
  EXPECT_EQ(m_world.simulator.GetPauseCount(), pausesBefore + 1);
  UI::TukMenu* first = Menu();
  EXPECT_EQ(first->GetFirst(), 0);
  EXPECT_FALSE(m_arbiter->CreateTukMenuTarget(1, 0));
  EXPECT_EQ(Menu(), first);
  Set("pvn7_main_tuk_menu_ready");
  Set("SM1_Choice", "-1");
  EXPECT_TRUE(first->ToExit());
  for (int frame = 0; frame < 4; ++frame) m_arbiter->Update();
  EXPECT_EQ(Menu(), nullptr);
  EXPECT_EQ(Ask("SM1_exists"), "(null)");
  EXPECT_EQ(m_world.simulator.GetPauseCount(), pausesBefore);
}

// While the menu is open the world streams in a shrunk radius that does not grow back; closing the
// menu lets it grow again.
TEST_F(TukMenuTest, TheStreamingRadiusIsShrunkAndLockedWhileTheMenuIsOpen) {
  ViewableRegionMgr region;
  _app.SetViewableRegionMgr(&region);
  region.SetDefaultMemoryStep();
  ASSERT_FALSE(region.IsStreamingRadiusLocked());
  ASSERT_TRUE(m_arbiter->CreateTukMenuTarget(0, 0));
  EXPECT_FLOAT_EQ(region.GetRadiusScale(), ViewableRegionMgr::kShrunkRadiusScale);
  EXPECT_TRUE(region.IsStreamingRadiusLocked());
  EXPECT_EQ(region.GetRadiusStep(), 0.0f);
  m_arbiter->DestoryTarget(InGameTarget::kTukMenu);
  EXPECT_FALSE(region.IsStreamingRadiusLocked());
  EXPECT_GT(region.GetRadiusStep(), 0.0f);
  _app.SetViewableRegionMgr(nullptr);
}

// The live-mode panel's shortcuts open the menu on their entries: a moodlet on the moodlets, a
// wish on the wish row, the lifetime wish on its row, the mood bar and anything else on the needs.
TEST_F(TukMenuTest, ThePanelsShortcutsOpenTheirEntries) {
  struct Case {
    const char* choice;
    unsigned short first, second;
  };
  const Case cases[] = {{"moods_2", 1, 0},
                        {"wishes_0", 2, 1},
                        {"lifeTimeWish", 2, 2},
                        {"moodBar", 0, 0},
                        {"portrait", 0, 0}};
  for (const Case& c : cases) {
    Set("HLM_Choice", c.choice);
    ASSERT_NE(Menu(), nullptr) << c.choice;
    EXPECT_EQ(Menu()->GetFirst(), c.first) << c.choice;
    EXPECT_EQ(Menu()->GetSecond(), c.second) << c.choice;
    m_arbiter->DestoryTarget(InGameTarget::kTukMenu);
  }
}

}  // namespace
