/*
 * Writes a one-frame movie as assembler text, unrolling every row, need and cell in C++ so that
 * each gets its own named fields and labels. The movie's variables hold the state: level says
 * which column takes the keys, and sel0, sel1 and focus hold the position in each. A key press
 * changes that state, reports it through the extern variables and redraws the columns with
 * sm1Menu. The game calls the Engine_ functions when its data changes, and those redraw the panel
 * with sm1Panel. Character ids, shape bounds and geometry are written in separate places and must
 * agree.
 */
#include "tools/sampledata/SampleTukMenu.h"

#include <string>
#include <vector>

#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleMovieBits.h"

namespace {

// Sets the number of category texts and also where Down stops (sel0 ends at 9). Changing it shifts
// the ids of all the texts that follow.
constexpr int kSmCategories = 10;
// The movie has text fields for five rows; "SM1_lvl1_maxItems" decides how many of them get a
// title.
constexpr int kSmRows = 5;
constexpr int kSmNeeds = 6;
// Sized for the moodlets. A grid page uses only the first kSmCells of these rows.
constexpr int kSmPanelRows = 12;
constexpr int kSmCells = 5;
// The columns: categories, rows and the panel; entry N of a column at kSmTop + N * kSmStep.
constexpr int kSmLeft0 = 56, kSmLeft1 = 214, kSmPanelLeft = 356, kSmRight = 590;
// The entry step places the text fields and, in the scripts, the highlights, so both stay aligned:
// category 3 has its text at 60 + 3 * 34 = 162.
constexpr int kSmTop = 60, kSmStep = 34, kSmNeedStep = 54, kSmRowStep = 28;
// Characters: shapes 1 to 5, their clips 6 to 10, the empty clip 11, the texts from 12.
constexpr int kSmTextCategory = 12;
// Each block of text ids starts where the one before it ends: rows at 22, needs at 27, names at
// 33, details at 45, extras at 57. The last id, 68, is the movie's character count. A gap or
// overlap here would make a placement show the wrong field.
constexpr int kSmTextRow = kSmTextCategory + kSmCategories;
constexpr int kSmTextNeed = kSmTextRow + kSmRows;
constexpr int kSmTextName = kSmTextNeed + kSmNeeds;
constexpr int kSmTextDetail = kSmTextName + kSmPanelRows;
constexpr int kSmTextExtra = kSmTextDetail + kSmPanelRows;
constexpr int kSmCharacters = kSmTextExtra + kSmPanelRows - 1;
// The viewer's key codes.
constexpr int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40, kKeyB = 84, kKeyA = 88;

// These helpers return assembler text and evaluate nothing themselves. The order in which callers
// join the pieces is the order in which the movie pushes its operands.
std::string SmVar(const std::string& name) { return "PushStringGetVar \"" + name + "\"\n"; }
std::string SmInt(int value) { return "Push int:" + std::to_string(value) + "\n"; }
std::string SmText(const std::string& text) { return "Push str:\"" + text + "\"\n"; }
// The game's variable read as a number.
std::string SmRead(const std::string& name) { return SampleGetExtern(name) + "ToNumber\n"; }
// Pushes `prefix` followed by the value `number` pushes.
std::string SmJoin(const std::string& prefix, const std::string& number) {
  // The prefix goes on the stack first, so it ends up in front: "lvl1_" with sel1 at 3 gives
  // "lvl1_3".
  return SmText(prefix) + number + "StringAdd\n";
}
std::string SmPlace(int depth, int character, const std::string& name, int x, int y) {
  return "place depth:" + std::to_string(depth) + " char:" + std::to_string(character) +
         " name:\"" + name + "\" matrix:1,0,0,1," + std::to_string(x) + "," + std::to_string(y) +
         "\n";
}
// Jumps to `label` unless the key code is `key`.
std::string SmUnlessKey(int key, const std::string& label) {
  // A match falls through to the code after the test. The key handlers chain on this: a key's
  // block ends with a branch, and the label of the next test follows it.
  return SmVar("code") + SmInt(key) + "Equals2\nBranchIfFalse " + label + "\n";
}
std::string SmUnlessKeys(int first, int second, const std::string& label) {
  return SmVar("code") + SmInt(first) + "Equals2\n" + SmVar("code") + SmInt(second) +
         "Equals2\nOr\nBranchIfFalse " + label + "\n";
}

// The two columns: titles, the rows of the selected category and both highlights.
std::string SmMenuFunction() {
  // The row count is read again on every draw, since it belongs to the selected category. onKey
  // uses this stored value for its limits, so the count must be drawn before the rows can be
  // entered.
  std::string s = "DefineFunction \"sm1Menu\"\n" + SampleSet("rows", SmRead("SM1_lvl1_maxItems"));
  for (int i = 0; i < kSmCategories; ++i) {
    const std::string n = std::to_string(i);
    s += SampleShowText("cat" + n, SmText("getloc:SM1_lvl0_title_" + n));
  }
  // The loop runs here, but the comparison runs in the movie. With rows at 3, entries 0 to 2 get
  // their titles and 3 and 4 are cleared, so a longer category leaves no titles behind.
  for (int i = 0; i < kSmRows; ++i) {
    const std::string n = std::to_string(i);
    s += SmInt(i) + SmVar("rows") + "LessThan2\nBranchIfFalse sm1NoRow" + n + "\n" +
         SampleShowText("row" + n, SmText("getloc:SM1_lvl1_title_" + n)) + "BranchAlways sm1Row" +
         n + "\nsm1NoRow" + n + ":\n" + SampleSetMember("row" + n, "text", SmText("")) + "sm1Row" +
         n + ":\n";
  }
  // The bar starts 4 above the text: with sel0 at 3, _y is 3 * 34 + 56 = 158, against the text's
  // 162.
  s += SampleSetMember(
      "hl0", "_y", SmVar("sel0") + SmInt(kSmStep) + "Multiply\n" + SmInt(kSmTop - 4) + "Add2\n");
  s += SampleSetMember(
      "hl1", "_y", SmVar("sel1") + SmInt(kSmStep) + "Multiply\n" + SmInt(kSmTop - 4) + "Add2\n");
  // Stays visible on level 2 as well, marking the row whose panel is open.
  s += SampleSetMember("hl1", "_visible", SmVar("level") + SmInt(0) + "Greater\n");
  s += SampleSetMember(
      "hl2", "_y",
      SmVar("focus") + SmInt(kSmRowStep) + "Multiply\n" + SmInt(kSmTop - 4) + "Add2\n");
  // Only a grid has cells to pick, so the bar is hidden for the needs and the moodlets. The
  // menuType tested here is the one sm1Panel last stored.
  s += SampleSetMember(
      "hl2", "_visible",
      SmVar("level") + SmInt(2) + "Equals2\n" + SmVar("menuType") + SmInt(0) + "Equals2\nAnd\n");
  return s + "EndFunction\n";
}

// The panel of the current row.
std::string SmPanelFunction() {
  std::string s = "DefineFunction \"sm1Panel\"\n" + SampleSet("menuType", SmRead("SM1_menuType"));
  // The needs.
  for (int i = 0; i < kSmNeeds; ++i) {
    const std::string n = std::to_string(i);
    // A piece of code, not a result: it is pasted in three places and evaluated at each. A need
    // counts as on unless its "ne" variable equals "0".
    const std::string shown = SmVar("menuType") + SmInt(1) + "Equals2\n" + SmVar("ne" + n) +
                              SmText("0") + "Equals2\nNot\nAnd\n";
    s += SampleSetMember("back" + n, "_visible", shown);
    s += SampleSetMember("fill" + n, "_visible", shown);
    // _xscale is in percent, so the game's value is a fraction: 0.75 becomes 75 and the 200 wide
    // bar shows 150, shrinking towards its left edge. The name is cleared when the need is not
    // shown, because the panel's rows use the same area.
    s += shown + "BranchIfFalse sm1NoNeed" + n + "\n" +
         SampleShowText("need" + n, SmText("getloc:SM1_needsName" + n)) +
         SampleSetMember("fill" + n, "_xscale",
                         SmRead("SM1_needsPercentage_" + n) + SmInt(100) + "Multiply\n") +
         "BranchAlways sm1Need" + n + "\nsm1NoNeed" + n + ":\n" +
         SampleSetMember("need" + n, "text", SmText("")) + "sm1Need" + n + ":\n";
  }
  // The moodlets, or a grid's page, or nothing.
  s += SampleSet("count", SmInt(0));
  // For the needs panel count keeps its 0, which clears all the panel rows below.
  s += SmVar("menuType") + SmInt(2) + "Equals2\nBranchIfFalse sm1NotMoodlets\n" +
       SampleSet("count", SmRead("SM1_needsMoodletsMax")) + "sm1NotMoodlets:\n";
  // Until the game has filled a page, gridReady is 0 and so is count, so cells of the previous
  // row's grid are not shown under the new one.
  s += SmVar("menuType") + SmInt(0) + "Equals2\n" + SmVar("gridReady") + SmInt(1) +
       "Equals2\nAnd\nBranchIfFalse sm1NotGrid\n" + SampleSet("count", SmInt(kSmCells)) +
       "sm1NotGrid:\n";
  for (int i = 0; i < kSmPanelRows; ++i) {
    const std::string n = std::to_string(i);
    // The game's cells are numbered over two pages, and half selects the page's five: on page 3,
    // half is 1 and row 2 reads cell 1 * 5 + 2 = 7.
    const std::string cell = SmVar("half") + SmInt(kSmCells) + "Multiply\n" + SmInt(i) + "Add2\n";
    // Each row takes one of three paths: moodlet, grid cell or empty. The grid path also clears
    // the extra field, which may still hold a moodlet's points. A count above 12 shows just the
    // first 12.
    s += SmInt(i) + SmVar("count") + "LessThan2\nBranchIfFalse sm1Empty" + n + "\n" +
         SmVar("menuType") + SmInt(2) + "Equals2\nBranchIfFalse sm1Cell" + n + "\n" +
         SampleShowText("name" + n, SmText("getloc:SM1_moodsName_" + n)) +
         SampleShowText("detail" + n, SmText("getloc:SM1_moodletTime_" + n)) +
         SampleShowText("extra" + n, SmText("getloc:SM1_moodsPts_" + n)) + "BranchAlways sm1Done" +
         n + "\nsm1Cell" + n + ":\n" +
         SampleShowText("name" + n, SmVar("namePrefix") + cell + "StringAdd\n") +
         SampleShowText("detail" + n, SmVar("detailPrefix") + cell + "StringAdd\n") +
         SampleSetMember("extra" + n, "text", SmText("")) + "BranchAlways sm1Done" + n +
         "\nsm1Empty" + n + ":\n" + SampleSetMember("name" + n, "text", SmText("")) +
         SampleSetMember("detail" + n, "text", SmText("")) +
         SampleSetMember("extra" + n, "text", SmText("")) + "sm1Done" + n + ":\n";
  }
  // A grid without items says so.
  s += SmVar("menuType") + SmInt(0) + "Equals2\n" + SmVar("gridReady") + SmInt(1) +
       "Equals2\nAnd\n" + SmVar("total") + SmInt(0) + "Equals2\nAnd\nBranchIfFalse sm1HasItems\n" +
       SampleShowText("name0", SmText("getloc:SM1_grid1NoItem")) +
       SampleSetMember("detail0", "text", SmText("")) + "sm1HasItems:\n";
  return s + "EndFunction\n";
}

// A key of the player, once the menu is up.
std::string SmKeyFunction() {
  // Both guards jump past the redraw. The handler then splits by level, and a move beyond either
  // end of a column only redraws, without a report. After a category move, SM1_Highlight goes out
  // before "SM1_lvl1_selected" is read, since that value belongs to the category just reported.
  // Entering the rows needs rows above 0, which also keeps the Down limit, rows - 1, from going
  // negative.
  std::string s = "DefineFunction \"onKey\" code\n" + SampleUnlessInputOn("sm1KeyDone") +
                  SmVar("opened") + "Push int:1\nEquals2\nBranchIfFalse sm1KeyDone\n";
  // The categories.
  s += SmVar("level") + SmInt(0) + "Equals2\nBranchIfFalse sm1KeyNot0\n" +
       SmUnlessKey(kKeyUp, "sm1K0NotUp") + SmVar("sel0") + SmInt(0) +
       "Greater\nBranchIfFalse sm1KeyDraw\n" + SampleSet("sel0", SmVar("sel0") + "Decrement\n") +
       "BranchAlways sm1K0Moved\nsm1K0NotUp:\n" + SmUnlessKey(kKeyDown, "sm1K0NotDown") +
       SmVar("sel0") + SmInt(kSmCategories - 1) + "LessThan2\nBranchIfFalse sm1KeyDraw\n" +
       SampleSet("sel0", SmVar("sel0") + "Increment\n") + "sm1K0Moved:\n" +
       SampleSetExtern("SM1_Highlight", SmJoin("lvl0_", SmVar("sel0"))) +
       SampleSet("sel1", SmRead("SM1_lvl1_selected")) + "BranchAlways sm1KeyDraw\nsm1K0NotDown:\n" +
       SmUnlessKeys(kKeyRight, kKeyA, "sm1K0NotIn") + SmVar("rows") + SmInt(0) +
       "Greater\nBranchIfFalse sm1KeyDraw\n" + SampleSet("level", SmInt(1)) +
       SampleSet("sel1", SmRead("SM1_lvl1_selected")) +
       SampleSetExtern("SM1_Highlight", SmJoin("lvl1_", SmVar("sel1"))) +
       "BranchAlways sm1KeyDraw\nsm1K0NotIn:\n" + SmUnlessKey(kKeyB, "sm1KeyDraw") +
       SampleSetExtern("SM1_Choice", SmText("-1")) + "BranchAlways sm1KeyDone\nsm1KeyNot0:\n";
  // The rows.
  s += SmVar("level") + SmInt(1) + "Equals2\nBranchIfFalse sm1KeyNot1\n" +
       SmUnlessKey(kKeyUp, "sm1K1NotUp") + SmVar("sel1") + SmInt(0) +
       "Greater\nBranchIfFalse sm1KeyDraw\n" + SampleSet("sel1", SmVar("sel1") + "Decrement\n") +
       "BranchAlways sm1K1Moved\nsm1K1NotUp:\n" + SmUnlessKey(kKeyDown, "sm1K1NotDown") +
       SmVar("sel1") + SmVar("rows") + "Decrement\nLessThan2\nBranchIfFalse sm1KeyDraw\n" +
       SampleSet("sel1", SmVar("sel1") + "Increment\n") + "sm1K1Moved:\n" +
       SampleSetExtern("SM1_Highlight", SmJoin("lvl1_", SmVar("sel1"))) +
       "BranchAlways sm1KeyDraw\nsm1K1NotDown:\n" + SmUnlessKey(kKeyA, "sm1K1NotA") +
       SampleSet("level", SmInt(2)) + SampleSet("focus", SmInt(0)) +
       SampleSetExtern("SM1_Choice", SmJoin("lvl1_", SmVar("sel1"))) +
       "BranchAlways sm1KeyDraw\nsm1K1NotA:\n" + SmUnlessKeys(kKeyB, kKeyLeft, "sm1KeyDraw") +
       SampleSetExtern("SM1_Back", SmJoin("lvl1_", SmVar("sel1"))) + SampleSet("level", SmInt(0)) +
       "BranchAlways sm1KeyDraw\nsm1KeyNot1:\n";
  // The panel.
  const std::string cell =
      SmVar("half") + SmInt(kSmCells) + "Multiply\n" + SmVar("focus") + "Add2\n";
  // Reached on level 2, when both earlier level tests have failed. Left and right only ask for
  // another page: the cells change when the game calls a grid update function. Up and down keep
  // focus within 0 to 4, and the reported cell adds the page's half: half 1 with focus 2 gives
  // "grid1_7". Everything here ends in the redraw at sm1KeyDraw.
  s += SmUnlessKey(kKeyB, "sm1K2NotB") + SampleSetExtern("SM1_Back", SmText("lvl2_0")) +
       SampleSet("level", SmInt(1)) + "BranchAlways sm1KeyDraw\nsm1K2NotB:\n" +
       SmUnlessKey(kKeyRight, "sm1K2NotNext") +
       SampleSetExtern("SM1_grid1_ScrollNext", SmText("1")) +
       "BranchAlways sm1KeyDraw\nsm1K2NotNext:\n" + SmUnlessKey(kKeyLeft, "sm1K2NotPrev") +
       SampleSetExtern("SM1_grid1_ScrollPrev", SmText("1")) +
       "BranchAlways sm1KeyDraw\nsm1K2NotPrev:\n" + SmUnlessKey(kKeyUp, "sm1K2NotUp") +
       SmVar("focus") + SmInt(0) + "Greater\nBranchIfFalse sm1KeyDraw\n" +
       SampleSet("focus", SmVar("focus") + "Decrement\n") +
       "BranchAlways sm1K2Moved\nsm1K2NotUp:\n" + SmUnlessKey(kKeyDown, "sm1K2NotDown") +
       SmVar("focus") + SmInt(kSmCells - 1) + "LessThan2\nBranchIfFalse sm1KeyDraw\n" +
       SampleSet("focus", SmVar("focus") + "Increment\n") + "sm1K2Moved:\n" +
       SampleSetExtern("SM1_Highlight", SmJoin("grid1_", cell)) +
       "BranchAlways sm1KeyDraw\nsm1K2NotDown:\n" + SmUnlessKey(kKeyA, "sm1KeyDraw") +
       SampleSetExtern("SM1_Choice", SmJoin("grid1_", cell)) + "sm1KeyDraw:\n" +
       SampleCall("sm1Menu") + "sm1KeyDone:\nEndFunction\n";
  return s;
}

std::string SmFunctions() {
  std::string s = SmMenuFunction() + SmPanelFunction() + SmKeyFunction();
  // A new row: the panel starts again, and a grid panel is told the movie is ready for it.
  const std::string moved = SampleSet("gridReady", SmInt(0)) + SampleCall("sm1Menu") +
                            SampleCall("sm1Panel") + SampleSet("sm1Send", SmText("SM1_0_ready"));
  // gridReady is cleared before sm1Panel runs, so the old page disappears at once. The report is
  // only stored here; sm1Tick sends it, and several updates before the next tick lead to one
  // report.
  s += "DefineFunction \"Engine_updateMenuLvl1_Flash\"\n" + moved + "EndFunction\n";
  s += "DefineFunction \"Engine_updateMenuType_Flash\"\n" + moved + "EndFunction\n";
  // The body is emitted into two functions, and the tag keeps their labels apart. The ordinary
  // prefixes are set first and replaced for type "4". sm1Panel runs before sm1Menu because it
  // stores the menuType that decides whether the cell highlight shows.
  auto page = [](const std::string& tag) {
    return SampleSet("gridReady", SmInt(1)) + SampleSet("total", SmRead("SM1_grid1_totalNumber")) +
           SampleSet("half", SmRead("SM1_grid1_currentPage") + SmInt(2) + "Modulo\n") +
           SampleSet("namePrefix", SmText("getloc:SM1_grid1Name_")) +
           SampleSet("detailPrefix", SmText("getloc:SM1_grid1Description_")) + SmVar("type") +
           SmText("4") + "Equals2\nBranchIfFalse sm1NotRelations" + tag + "\n" +
           SampleSet("namePrefix", SmText("getloc:SM1_grid1RelationshipName_")) +
           SampleSet("detailPrefix", SmText("getloc:SM1_grid1RelationshipMisc_")) +
           "sm1NotRelations" + tag + ":\n" + SampleCall("sm1Panel") + SampleCall("sm1Menu");
  };
  s += "DefineFunction \"Engine_updateGrid1List_Flash\" type\n" + page("List") + "EndFunction\n";
  s += "DefineFunction \"Engine_updateGrid1ListProperties_Flash\" type\n" + page("Page") +
       "EndFunction\n";
  // Builds the variable's name at run time: need 3 with on "0" sets ne3 to "0", and the redraw
  // then hides that bar. The setting is kept while another panel is showing.
  s += "DefineFunction \"Engine_setNeedEnable\" need on\n" + SmText("ne") + SmVar("need") +
       "StringAdd\n" + SmVar("on") + "SetVariable\n" + SampleCall("sm1Panel") + "EndFunction\n";
  // The frame's deferred report.
  s += "DefineFunction \"sm1Tick\"\n" + SmVar("sm1Send") +
       "Push str:\"\"\nEquals2\nBranchIfTrue sm1TickDone\n" +
       SampleSet("toSend", SmVar("sm1Send")) + SampleSet("sm1Send", SmText("")) +
       "PushStringGetVar \"extern\"\n" + SmVar("toSend") + SmText("1") +
       "SetMember\nsm1TickDone:\nEndFunction\n";
  return s;
}

// Keyed by shape id; each rectangle must match the bounds given for that shape in the movie
// source. Shapes 3 and 4 are the same size, so a full bar covers its track exactly.
std::vector<KelGeoEntry> SmGeometry() {
  return {{1, {KelGeoRectangle(0, 0, 560, 380, 0xFF182838u)}},
          {2, {KelGeoRectangle(0, 0, 150, 26, 0xFF3C6EA0u)}},
          {3, {KelGeoRectangle(0, 0, 200, 10, 0xFF404850u)}},
          {4, {KelGeoRectangle(0, 0, 200, 10, 0xFF48C050u)}},
          {5, {KelGeoRectangle(0, 0, 130, 26, 0xFF2C5478u)}}};
}

}  // namespace

std::string SampleTukMenuMovieSource() {
  std::string s =
      "movie version:7 width:640 height:480 period:33 characters:" + std::to_string(kSmCharacters) +
      "\n";
  s += "shape 1 bounds:0,0,560,380\nshape 2 bounds:0,0,150,26\nshape 3 bounds:0,0,200,10\n"
       "shape 4 bounds:0,0,200,10\nshape 5 bounds:0,0,130,26\n";
  // Text fields carry their final movie coordinates in their bounds, which is why they are all
  // placed at 0,0 later.
  for (int i = 0; i < kSmCategories; ++i) {
    const int y = kSmTop + i * kSmStep;
    s += SampleTextField(kSmTextCategory + i, kSmLeft0, y, kSmLeft0 + 148, y + 20, 14, 0xFFFFFF, 0,
                         "");
  }
  for (int i = 0; i < kSmRows; ++i) {
    const int y = kSmTop + i * kSmStep;
    s += SampleTextField(kSmTextRow + i, kSmLeft1, y, kSmLeft1 + 128, y + 20, 13, 0xE0E8F0, 0, "");
  }
  for (int i = 0; i < kSmNeeds; ++i) {
    const int y = kSmTop + i * kSmNeedStep;
    s += SampleTextField(kSmTextNeed + i, kSmPanelLeft, y, kSmRight, y + 20, 14, 0xFFFFFF, 0, "");
  }
  for (int i = 0; i < kSmPanelRows; ++i) {
    const int y = kSmTop + i * kSmRowStep;
    s += SampleTextField(kSmTextName + i, kSmPanelLeft, y, kSmPanelLeft + 120, y + 18, 12, 0xFFFFFF,
                         0, "");
    s += SampleTextField(kSmTextDetail + i, kSmPanelLeft + 120, y, kSmPanelLeft + 190, y + 18, 11,
                         0xC0D0E0, 0, "");
    s += SampleTextField(kSmTextExtra + i, kSmPanelLeft + 190, y, kSmRight, y + 18, 11, 0xF0E090, 1,
                         "");
  }
  // Clip c + 5 wraps shape c, so clip 9 holds the bar fill, shape 4. The scripts set _y, _visible
  // and _xscale by instance name, which needs a clip rather than a bare shape.
  for (int c = 1; c <= 5; ++c)
    s += "sprite " + std::to_string(c + 5) + "\nframe\nplace depth:1 char:" + std::to_string(c) +
         "\nend\n";
  s += "sprite 11\nframe\nend\n";
  s += "timeline\nframe\n";
  // Higher depths draw on top, so the order of placement matters: the panel first, then the
  // highlights, then the texts over them.
  int depth = 1;
  s += SmPlace(depth++, 6, "panel", 40, 44);
  s += SmPlace(depth++, 7, "hl0", kSmLeft0 - 6, kSmTop - 4);
  s += SmPlace(depth++, 10, "hl1", kSmLeft1 - 6, kSmTop - 4);
  s += SmPlace(depth++, 10, "hl2", kSmPanelLeft - 6, kSmTop - 4);
  for (int i = 0; i < kSmCategories; ++i)
    s += SmPlace(depth++, kSmTextCategory + i, "cat" + std::to_string(i), 0, 0);
  for (int i = 0; i < kSmRows; ++i)
    s += SmPlace(depth++, kSmTextRow + i, "row" + std::to_string(i), 0, 0);
  for (int i = 0; i < kSmNeeds; ++i) {
    const std::string n = std::to_string(i);
    // The bar sits 24 below the top of its name, clear of the 20 high text: need 2 has its bar at
    // 60 + 2 * 54 + 24 = 192.
    const int y = kSmTop + i * kSmNeedStep + 24;
    s += SmPlace(depth++, kSmTextNeed + i, "need" + n, 0, 0);
    s += SmPlace(depth++, 8, "back" + n, kSmPanelLeft, y);
    // Placed after its track, so that it draws over it.
    s += SmPlace(depth++, 9, "fill" + n, kSmPanelLeft, y);
  }
  for (int i = 0; i < kSmPanelRows; ++i) {
    const std::string n = std::to_string(i);
    s += SmPlace(depth++, kSmTextName + i, "name" + n, 0, 0);
    s += SmPlace(depth++, kSmTextDetail + i, "detail" + n, 0, 0);
    s += SmPlace(depth++, kSmTextExtra + i, "extra" + n, 0, 0);
  }
  s += "place depth:" + std::to_string(depth++) +
       " char:11 name:\"keys\"\n"
       // The key catcher hands every key down to the menu's onKey.
       "onclip events:0x40 key:0\n"
       "Push str:\"_parent.lastKey\" int:0 str:\"Key\"\nGetVariable\nPush str:\"getCode\"\n"
       "CallMethod\nSetVariable\n"
       "PushStringGetVar \"_parent.lastKey\"\n"
       "Push int:1 str:\"_parent\"\nGetVariable\nPush str:\"onKey\"\nCallMethod\nPop\n"
       "end\n";
  // An empty clip that exists for its handler, which runs the parent's sm1Tick.
  s += "place depth:" + std::to_string(depth++) +
       " char:11 name:\"ticker\"\nonclip events:0x2 key:0\n"
       "Push int:0 str:\"_parent\"\nGetVariable\nPush str:\"sm1Tick\"\nCallMethod\nPop\nend\n";
  // Functions and starting values come before the ready report, so the game can call in as soon as
  // it hears it. "SM1_exists" is read once; without the answer "loaded", opened stays 0 and onKey
  // ignores the keys.
  s += "action\n" + SmFunctions();
  for (const char* name : {"opened", "level", "sel0", "sel1", "focus", "rows", "menuType",
                           "gridReady", "total", "half", "count"})
    s += SampleSet(name, SmInt(0));
  // Needs start as on, so they show until the game turns one off.
  for (int i = 0; i < kSmNeeds; ++i) s += SampleSet("ne" + std::to_string(i), SmText("1"));
  s += SampleSet("sm1Send", SmText("")) + SampleSet("namePrefix", SmText("")) +
       SampleSet("detailPrefix", SmText("")) + SampleStartWithInput();
  // This clip is the game's "_root.SM1", whatever level the root movie loaded it into.
  s += "PushStringGetVar \"_level0\"\nPush str:\"SM1\"\nPushStringGetVar \"this\"\nSetMember\n" +
       SampleGetExtern("SM1_exists") + "Push str:\"loaded\"\nEquals2\nBranchIfFalse sm1NotReady\n" +
       SampleSet("opened", SmInt(1)) + SampleSet("sel0", SmRead("SM1_lvl0_selected")) +
       SampleSet("sel1", SmRead("SM1_lvl1_selected")) +
       SampleSetExtern("pvn7_main_tuk_menu_ready", SmText("1")) + "sm1NotReady:\nStop\nend\nend\n";
  return s;
}

void SampleAddTukMenu(std::vector<SampleResource>* out) {
  SampleAddMovieBundle(out, "SM1", SampleTukMenuMovieSource(), SmGeometry());
}
