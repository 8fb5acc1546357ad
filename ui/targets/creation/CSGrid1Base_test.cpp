// The grid panels' base: categories from the resource records (several records of one slot give
// one category with several actions; a slot without action is disabled), the control names told
// apart by prefix, the colour number's limit of nine, the category highlight that shows page 0,
// blank slots on a short page, and the commands installed once.
#include "ui/targets/creation/CSGrid1Base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory/FPHeap.h"

namespace UI {
namespace {

// A grid of `items` items whose colour row has three colours; it records what it draws.
class GridPanel : public CSGrid1Base {
 public:
  explicit GridPanel(unsigned items) : m_items(items) {}
  void OnButtonSelectColor() override { ++colorSelections; }
  void RefreshGridIcon(uint32_t dataIndex, unsigned) override { drawn.push_back(dataIndex); }
  void RefreshColorIcon() override { ++colorRefreshes; }
  void GetGridData() override {}
  void GetColorData() override { m_colorInfo.colors = {11, 12, 13}; }
  bool IsCurrentlyWearing(uint32_t dataIndex) override { return dataIndex == 1; }
  unsigned GetTotalInPages() const override { return m_items; }

  std::vector<uint32_t> drawn;
  int colorSelections = 0;
  int colorRefreshes = 0;

 private:
  unsigned m_items;
};

std::string GridAsk(GridPanel& panel, const char* name) {
  char* answer = panel.GetVariable(name);
  std::string text = answer != nullptr ? answer : "(null)";
  if (answer != nullptr) TuksKelFreeFunc(answer);
  return text;
}

ScreenTables::stCSGrid1CatRes Record(uint32_t tab, int action) {
  ScreenTables::stCSGrid1CatRes r{};
  r.tab = tab;
  r.icon = 100 + tab;
  std::snprintf(r.titleKey, sizeof(r.titleKey), "cat_%u", tab);
  r.action = {action, action + 1, action + 2};
  return r;
}

TEST(CSGrid1BaseTest, RecordsOfOneSlotMakeOneCategory) {
  GridPanel panel(3);
  const ScreenTables::stCSGrid1CatRes records[] = {Record(0, 1), Record(1, 4), Record(1, 7), Record(7, 9)};
  panel.InitCat(records, 4);
  EXPECT_EQ(panel.GetCatInfo().count, 2);
  ASSERT_NE(panel.GetCatData(1), nullptr);
  EXPECT_EQ(panel.GetCatData(1)->actions.size(), 2u);
  EXPECT_STREQ(panel.GetCatData(1)->nameKey, "cat_1");
  EXPECT_EQ(panel.GetCatData(2), nullptr);
  EXPECT_EQ(GridAsk(panel, "CS1_grid1_cat_isEnable_1"), "1");
  EXPECT_EQ(GridAsk(panel, "CS1_grid1_cat_isEnable_2"), "0");
  // A slot counted without any action (a record of slot 1 only, while slot 0 is empty) stays
  // invalid and disabled.
  const ScreenTables::stCSGrid1CatRes gap[] = {Record(1, 4)};
  panel.InitCat(gap, 1);
  EXPECT_EQ(panel.GetCatInfo().count, 1);
  EXPECT_EQ(panel.GetCatData(0), nullptr);
  EXPECT_EQ(GridAsk(panel, "CS1_grid1_cat_isEnable_0"), "0");
}

TEST(CSGrid1BaseTest, ControlsByPrefixAndTheColourLimit) {
  GridPanel panel(12);
  const ScreenTables::stCSGrid1CatRes records[] = {Record(0, 1), Record(1, 4)};
  panel.InitCat(records, 2);
  panel.OnLoad();
  EXPECT_TRUE(panel.AreCommandsInstalled());
  panel.InstallCommands();  // a second time: nothing more
  EXPECT_TRUE(panel.AreCommandsInstalled());
  panel.OnHighlight("grid1_color_8");
  EXPECT_EQ(panel.GetStatus().kind, CSGrid1Base::kControlColor);
  EXPECT_EQ(panel.GetStatus().color, 8);
  panel.OnHighlight("grid1_color_9");
  EXPECT_EQ(panel.GetStatus().color, 0);
  panel.OnHighlight("grid1_4");
  EXPECT_EQ(panel.GetStatus().kind, CSGrid1Base::kControlItem);
  EXPECT_EQ(GridAsk(panel, "CS1_grid1_selected"), "4");
  // An item chosen: the colour row is refilled.
  panel.OnButtonSelect("grid1_4");
  EXPECT_EQ(panel.colorRefreshes, 1);
  EXPECT_EQ(GridAsk(panel, "CS1_grid1_color_maxItems"), "3");
  panel.OnButtonSelect("grid1_color_2");
  EXPECT_EQ(panel.colorSelections, 1);
  // A category number past the count makes category 0 current and still shows its page 0.
  panel.SetVariable("CS1_grid1_ScrollNext", "1");
  EXPECT_EQ(GridAsk(panel, "CS1_grid1_currentPage"), "1");
  panel.drawn.clear();
  panel.OnHighlight("grid1_cat_7");
  EXPECT_EQ(panel.GetStatus().kind, CSGrid1Base::kControlCategory);
  EXPECT_EQ(panel.GetStatus().category, 0);
  EXPECT_EQ(GridAsk(panel, "CS1_grid1_currentPage"), "0");
  EXPECT_EQ(panel.drawn.size(), 9u);
  // The worn item's slot is disabled.
  EXPECT_EQ(GridAsk(panel, "CS1_grid1Enable_1"), "0");
  EXPECT_EQ(GridAsk(panel, "CS1_grid1Enable_2"), "1");
  panel.OnExit();
  EXPECT_FALSE(panel.AreCommandsInstalled());
}

TEST(CSGrid1BaseTest, AShortPageDrawsOnlyItsItems) {
  GridPanel panel(4);
  const ScreenTables::stCSGrid1CatRes records[] = {Record(0, 1)};
  panel.InitCat(records, 1);
  panel.OnLoad();
  panel.drawn.clear();
  panel.RefreshPage();
  EXPECT_EQ(panel.drawn, (std::vector<uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(GridAsk(panel, "CS1_grid1_totalNumber"), "4");
}

}  // namespace
}  // namespace UI
