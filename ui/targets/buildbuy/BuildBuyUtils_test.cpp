// The shells' names read as style, model and upgrade, and the table of each style's first-level
// models.
#include "ui/targets/buildbuy/BuildBuyUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace UI {
namespace {

TEST(BuildBuyUtilsNames, ShellParametersFromFiveFields) {
  struct Case {
    const char* name;
    bool parsed;
    int style, model, upgrade;
  } cases[] = {
      {"shell_ad_any_03_up01", true, 0, 2, 0},
      {"house_ad_shell_03_up02", true, 0, 2, 1},
      {"SHELL_WW_Tower_01_UP05", true, 5, 0, 4},
      {"shell_zz_any_03_up01", false, -9, -9, -9},
      {"shell_ad_03_up01", false, -9, -9, -9},
      {"shell_ad_any_03_up01_x", false, -9, -9, -9},
      {"house_ad_any_03_up01", false, -9, -9, -9},
  };
  for (const Case& c : cases) {
    // No row expects -9 from a successful parse, so finding it afterwards shows that a rejected
    // name left the outputs untouched.
    int style = -9, model = -9, upgrade = -9;
    EXPECT_EQ(BuildBuyUtils::GetShellParameters(c.name, style, model, upgrade), c.parsed)
        << c.name;
    EXPECT_EQ(style, c.style) << c.name;
    EXPECT_EQ(model, c.model) << c.name;
    EXPECT_EQ(upgrade, c.upgrade) << c.name;
  }
  EXPECT_EQ(BuildBuyUtils::GetShellStyleFromName("MR"), 4);
  EXPECT_EQ(BuildBuyUtils::GetShellStyleFromName("xx"), -1);
  EXPECT_EQ(BuildBuyUtils::GetNumOfStyleLayout(), 6);
}

TEST(BuildBuyUtilsTable, FirstLevelModelsByStyleAndPosition) {
  // An empty list keeps the object folder out of the test; the table starts with free places only
  // and is filled by the call below.
  BuildBuyUtils utils(std::vector<ObjSelector*>{});
  utils.FillModelTable({
      "shell_ad_a_01_up01", "shell_ad_a_01_up02",  // only the first level counts
      "shell_ad_b_04_up01", "shell_cb_c_02_up01",
      "shell_ad_d_07_up01",                         // the style comes back: position 0 again
      "shell_ww_e_03_up01",                         // the shell outside the table
      "shell_ww_f_05_up01", "not_a_shell",
  });
  EXPECT_EQ(utils.GetShellModelPosition(0, 6), 0);
  // Model 3 survives from the first run of "ad", because the second run wrote position 0 only.
  EXPECT_EQ(utils.GetShellModelPosition(0, 3), 1);
  EXPECT_EQ(utils.GetShellModelPosition(0, 0), -1);  // overwritten by the second run of "ad"
  EXPECT_EQ(utils.GetShellModelPosition(1, 1), 0);
  EXPECT_EQ(utils.GetShellModelPosition(5, 2), -1);
  EXPECT_EQ(utils.GetShellModelPosition(5, 4), 0);
  EXPECT_EQ(utils.GetShellModelPosition(2, 0), -1);
  for (int style : {-1, 6})
    for (int model : {-1, 0, 1}) EXPECT_EQ(utils.GetShellModelPosition(style, model), -1);
  // Row 0 still has free places holding -1, so this would find one if negative models were not
  // refused first.
  EXPECT_EQ(utils.GetShellModelPosition(0, -1), -1);
  EXPECT_EQ(utils.GetActualModelIndex(0), 6);
  EXPECT_EQ(utils.GetActualModelIndex(8), 1);
  EXPECT_EQ(utils.GetActualModelIndex(2), -1);
  EXPECT_EQ(utils.GetActualModelIndex(47), -1);
  // 47 is the last place of the last row and still free, hence -1 above; 48 lies past the table
  // and gives 0.
  EXPECT_EQ(utils.GetActualModelIndex(48), 0);
}

// Nine models of style 4 are offered to a row of eight. Written at position 8, the ninth would
// land in the first place of row 5, so a "ww" shell follows to check that row.
TEST(BuildBuyUtilsTable, AStylesNinthModelIsLeftOut) {
  BuildBuyUtils utils(std::vector<ObjSelector*>{});
  std::vector<std::string> names;
  for (int model = 1; model <= 9; ++model)
    names.push_back("shell_mr_m_0" + std::to_string(model) + "_up01");
  names.push_back("shell_ww_w_01_up01");
  utils.FillModelTable(names);
  for (int model = 0; model < 8; ++model) EXPECT_EQ(utils.GetShellModelPosition(4, model), model);
  EXPECT_EQ(utils.GetShellModelPosition(4, 8), -1);
  // The next style's row is untouched.
  EXPECT_EQ(utils.GetShellModelPosition(5, 0), 0);
  // Flat index 41 is row 5, place 1, which must still be free after the single "ww" shell.
  EXPECT_EQ(utils.GetActualModelIndex(5 * 8 + 1), -1);
}

}  // namespace
}  // namespace UI
