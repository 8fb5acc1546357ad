#include "ui/targets/personmenu/SMGrid1Base.h"

#include <string>
#include <vector>

#include "ui/targets/personmenu/PanelAnswers.h"
#include "ui/targets/personmenu/PersonMenuTestBits.h"

namespace {

// A grid of `count` items named "item<index>", whose icons it records by cell.
class TestGrid : public UI::SMGrid1Base {
 public:
  explicit TestGrid(unsigned count) : m_count(count) {}
  void InitGridData() override {}
  void OnGetGridName(unsigned index, unsigned short* out) override {
    if (index < m_count) UI::AppendPanelAscii(out, ("item" + std::to_string(index)).c_str());
  }
  void OnGetGridDesc(unsigned, unsigned short*) override {}
  void OnGetGridNoItemDesc(unsigned short* out) override { UI::AppendPanelAscii(out, "none"); }
  void RefreshGridIcon(unsigned index, unsigned position) override {
    icons.push_back(std::to_string(GetPageBufferId(position)) + ":" + std::to_string(index));
  }
  unsigned GetTotalInPages() const override { return m_count; }
  std::vector<std::string> icons;

 private:
  unsigned m_count;
};

using SMGrid1BaseTest = PersonMenuTest;

// Twelve items page as 5, 5 and 2; each page goes into the other half of the ten cells, and the
// third page's positions 2 to 4 hold the invalid index (their cells show the blank image).
TEST_F(SMGrid1BaseTest, TwelveItemsPageAsFiveFiveAndTwo) {
  TestGrid grid(12);
  grid.OnLoad();
  Set("SM1_0_ready");
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "12");
  EXPECT_EQ(Ask("SM1_grid1_currentPage"), "0");
  EXPECT_EQ(AskText("SM1_grid1Name_4"), "item4");
  EXPECT_EQ(grid.icons, (std::vector<std::string>{"0:0", "1:1", "2:2", "3:3", "4:4"}));
  EXPECT_EQ(TakeCalls("Engine_updateGrid1"),
            (std::vector<std::string>{"Engine_updateGrid1ListProperties_Flash|0",
                                      "Engine_updateGrid1List_Flash|0"}));
  grid.icons.clear();
  Set("SM1_grid1_ScrollNext");
  EXPECT_EQ(Ask("SM1_grid1_currentPage"), "1");
  EXPECT_EQ(AskText("SM1_grid1Name_5"), "item5");
  EXPECT_EQ(grid.icons, (std::vector<std::string>{"5:5", "6:6", "7:7", "8:8", "9:9"}));
  grid.icons.clear();
  Set("SM1_grid1_ScrollNext");
  EXPECT_EQ(Ask("SM1_grid1_currentPage"), "2");
  EXPECT_EQ(grid.icons, (std::vector<std::string>{"0:10", "1:11"}));
  for (unsigned position = 2; position < 5; ++position)
    EXPECT_FALSE(UIObjectBase::IsIndexValid(grid.GetIndexInPages(position))) << position;
  EXPECT_EQ(AskText("SM1_grid1Name_2"), "");
}

// Without items every cell is blank, the count reads 0 and the movie has the no-item text; on
// the first page scrolling back changes nothing.
TEST_F(SMGrid1BaseTest, NoItemsShowBlankCellsAndScrollingBackStays) {
  TestGrid grid(0);
  grid.OnLoad();
  Set("SM1_0_ready");
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "0");
  EXPECT_EQ(AskText("SM1_grid1NoItem"), "none");
  EXPECT_TRUE(grid.icons.empty());
  TakeCalls();
  Set("SM1_grid1_ScrollPrev");
  EXPECT_EQ(Ask("SM1_grid1_currentPage"), "0");
  EXPECT_TRUE(TakeCalls("Engine_updateGrid1").empty());
}

// "grid1_<cell>" moves the focus (cells 5 to 9 are the second half's positions); a value without
// the prefix leaves it.
TEST_F(SMGrid1BaseTest, AHighlightWithoutThePrefixLeavesTheFocus) {
  TestGrid grid(12);
  grid.OnLoad();
  Set("SM1_0_ready");
  struct Case {
    const char* value;
    const char* focus;
    unsigned cell;
  };
  const Case cases[] = {{"grid1_3", "3", 3},
                        {"grid1_7", "2", 7},
                        {"lvl2_4", "2", 7},
                        {"grid2_1", "2", 7},
                        {"grid1_15", "0", 15}};
  for (const Case& c : cases) {
    grid.OnHighlight(c.value);
    EXPECT_EQ(Ask("SM1_grid1_selected"), c.focus) << c.value;
    EXPECT_EQ(grid.GetStatus().cell, c.cell) << c.value;
  }
}

// The names exist only while the panel is loaded.
TEST_F(SMGrid1BaseTest, TheNamesLastFromLoadToExit) {
  TestGrid grid(3);
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "(null)");
  grid.OnLoad();
  EXPECT_EQ(Ask("SM1_grid1Enable_9"), "1");
  grid.OnExit();
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "(null)");
  EXPECT_EQ(AskText("SM1_grid1Name_0"), "(null)");
}

}  // namespace
