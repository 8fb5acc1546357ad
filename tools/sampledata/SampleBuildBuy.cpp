/*
 * Builds two Flash-style movies as assembler text, "BAB" (the build and buy menu) and "BBI" (the
 * instructions panel), with their shape geometry, their texts in two languages and the shaders of
 * the building previews. Each C++ helper returns a piece of movie script that ends in a line
 * break, so larger scripts are made by joining pieces. At run time the BAB script keeps its state
 * in movie variables: onKey changes them by mode and reports to the game through external
 * variables, the Engine_ functions change them from outside, and babDraw derives what is visible
 * from them. Shape ids tie each movie source to its geometry, so both must change together.
 */
#include "tools/sampledata/SampleBuildBuy.h"

#include <string>
#include <vector>

#include "tools/gfxres/ShaderWriter.h"
#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleMovieBits.h"
#include "tools/sampledata/SampleShell.h"

namespace {

// The viewer's key codes: the directions, A and B.
constexpr int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40, kKeyA = 88, kKeyB = 84;
// Movie modes: the bar, the buy sub-menu, the catalogue, a tool running.
// The shell catalogue is mode 4: its list of styles, models, levels or the furnished choice.
constexpr int kModeBar = 0, kModeSub = 1, kModeCatalog = 2, kModeTool = 3, kModeShell = 4;

// kCells serves two lists: the catalogue cells of one page and the rows of the shell list. It is
// also half the number of icon slots and the limit that shCount is cut to, so changing it moves
// the character ids and the paging as well.
constexpr int kButtons = 8, kSubEntries = 3, kCells = 8;
// The eight buttons just fit the 640 wide screen: the last one starts at 8 + 7 * 79 = 561 and ends
// at 635.
constexpr int kButtonX = 8, kButtonStep = 79, kButtonY = 6, kButtonW = 74, kButtonH = 30;
constexpr int kSubX = 166, kSubY = 66, kSubStep = 26;
constexpr int kPanelX = 10, kPanelY = 326;
// The last cell starts at 22 + 7 * 76 = 554 and ends at 622, inside the panel, whose right edge is
// at 10 + 620 = 630.
constexpr int kCellX = 22, kCellY = 360, kCellStep = 76, kCellSize = 68;

// Characters: shapes 1-9, their clips 10-19, then the text fields.
enum Char : int {
  // These ids are shared by the shape, sprite and text definitions, the placements and the
  // geometry table. The explicit values 10 and 20 hold while there are nine shapes and ten clips;
  // one more of either would run into the next group.
  kBarShape = 1, kButtonShape, kHiliteShape, kSubShape, kSubHiliteShape, kPanelShape, kCellShape,
  kCellHiliteShape, kIconShape,
  kBarClip = 10, kButtonClip, kHiliteClip, kSubClip, kSubHiliteClip, kPanelClip, kCellClip,
  kCellHiliteClip, kIconClip, kEmptyClip,
  kLabelText = 20,                       // 8 button labels
  kPathText = kLabelText + kButtons,     // the selection's path
  // From here on an unassigned enumerator takes the id after the one above it, so a group of
  // several fields needs the next name to add the group's size. With the present counts the path
  // is 28, the funds 29 and the sub-menu labels 30 to 32, which puts the item name at 33.
  kFundsText,                            // the funds
  kSubText,                              // 3 sub-menu labels
  kNameText = kSubText + kSubEntries,    // the highlighted item's name
  kItemPriceText,                        // its price
  kPriceText,                            // 8 prices
  kShellHiliteShape = kPriceText + kCells,  // the shell list's highlight and its clip
  kShellHiliteClip,
  kShellNameText,                           // the shell list's 8 rows: names
  kShellPriceText = kShellNameText + kCells,  // and prices
  kShellTitleText = kShellPriceText + kCells,  // 4 titles: what the list chooses
  kShellLevelText = kShellTitleText + 4,       // 5 level names
  // The highest id in use, which the movie header declares. The five level names take 65 to 69, so
  // the last is the first plus 4; a new character after them has to raise this value.
  kLastChar = kShellLevelText + 4,
};
// Indexed by the script variable shTitleNo: 0 styles, 1 models, 2 levels, 3 the furnished choice.
// BabDrawShells sets that number, so the order here must match it.
const char* const kShellTitleKeys[4] = {"BAB_title_style", "BAB_title_model", "BAB_title_level",
                                        "BAB_title_furnish"};
// The shell list: two columns of four rows in the panel.
constexpr int kShellRows = 4, kShellRowX = 22, kShellColumnStep = 306, kShellRowY = 360,
              kShellRowStep = 26, kShellRowW = 290, kShellRowH = 24;

// The position of a key is the button's number everywhere: in the variables hi and en0 to en7 and
// in the "lvl0_" names sent to the game. onKey treats 0, 1 and 2 specially (shells, build, buy),
// so reordering this list also means changing those tests.
const char* const kLevel0Keys[kButtons] = {
    "Build&Buy_Menu_Tabs_Shell", "Build&Buy_Menu_Tabs_Build",  "Build&Buy_Menu_Tabs_Buy",
    "Build&Buy_Menu_Tabs_Grab",  "Build&Buy_Menu_Tabs_Sell",   "Build&Buy_Menu_Tabs_Floors",
    "Build&Buy_Menu_Tabs_Day&Night", "Build&Buy_Menu_Tabs_Grid"};
// The position is the value of subHi and the number in the "buy_" names reported to the game.
const char* const kBuyKeys[kSubEntries] = {"Build&Buy_Menu_Tabs_Buy_ByRoom",
                                           "Build&Buy_Menu_Tabs_Buy_ByCategory",
                                           "Build&Buy_Menu_Tabs_Buy_HomeInventory"};

// The script runs on a stack machine: operands are pushed first and an operator then replaces them
// with its result. This piece leaves one value on the stack. The name goes between the quotes as
// it stands, without escaping.
std::string BbVar(const std::string& name) { return "PushStringGetVar \"" + name + "\"\n"; }
std::string BbInt(int value) { return "Push int:" + std::to_string(value) + "\n"; }
std::string BbText(const std::string& text) { return "Push str:\"" + text + "\"\n"; }
// Pushes `prefix` followed by the value pushed by `number`.
std::string BbName(const std::string& prefix, const std::string& number) {
  // `number` is script text that pushes a value, not the value itself. For example,
  // BbName("lvl0_", BbVar("hi")) yields "lvl0_2" when hi is 2 at the time the script runs.
  return BbText(prefix) + number + "StringAdd\n";
}
// Jumps to `label` unless the variable equals the number.
std::string BbUnless(const std::string& var, int value, const std::string& label) {
  // Execution goes on with the next piece when the values are equal and leaves for the label
  // otherwise, so what follows reads as the body of an "if". The caller must emit the label
  // itself.
  return BbVar(var) + BbInt(value) + "Equals2\nBranchIfFalse " + label + "\n";
}
// Reads the variable "code", which is the parameter of onKey, so the piece belongs inside that
// function. To test a single key, callers pass it twice.
std::string BbUnlessKey(int first, int second, const std::string& label) {
  return BbVar("code") + BbInt(first) + "Equals2\n" + BbVar("code") + BbInt(second) +
         "Equals2\nOr\nBranchIfFalse " + label + "\n";
}
// The matrix neither scales nor turns; its last two numbers are the position. Text fields are
// placed at 0,0 because their bounds already hold screen coordinates, while clips are drawn from
// their own origin and need the position here.
std::string BbPlace(int depth, int character, const std::string& name, int x, int y) {
  return "place depth:" + std::to_string(depth) + " char:" + std::to_string(character) +
         " name:\"" + name + "\" matrix:1,0,0,1," + std::to_string(x) + "," + std::to_string(y) +
         "\n";
}
// A clip that hands an event to the movie's function, with the key code or not.
std::string BbCatcher(int depth, const std::string& name, const std::string& events,
                    const std::string& function, bool key) {
  // The placed clip has an empty frame, so it draws nothing and exists for its event handler. The
  // handler runs in the clip's own scope, which is why it reaches the movie's functions and
  // variables through _parent.
  std::string s = "place depth:" + std::to_string(depth) + " char:" + std::to_string(kEmptyClip) +
                  " name:\"" + name + "\"\nonclip events:" + events + " key:0\n";
  if (key) {
    // The order of pushes matters. The variable's name lies below the getCode call, so that
    // SetVariable finds name and value together. Then the argument, the argument count, the object
    // and the function name are pushed for the second call, and Pop drops its result so that the
    // stack does not grow with each key.
    s += "Push str:\"_parent.lastKey\" int:0 str:\"Key\"\nGetVariable\nPush str:\"getCode\"\n"
         "CallMethod\nSetVariable\nPushStringGetVar \"_parent.lastKey\"\n"
         "Push int:1 str:\"_parent\"\nGetVariable\nPush str:\"" + function + "\"\nCallMethod\nPop\n";
  } else {
    s += "Push int:0 str:\"_parent\"\nGetVariable\nPush str:\"" + function + "\"\nCallMethod\nPop\n";
  }
  return s + "end\n";
}

// ---- "BAB" ----

// The shell list (drawn by babDraw): the rows' texts by list and step, the highlighted row.
std::string BabDrawShells() {
  // A piece of script that leaves true on the stack while the shell list is open. It is pasted in
  // wherever the condition is needed, so the mode is tested again each time and nothing has to be
  // kept between the tests.
  const std::string shellOn = BbVar("mode") + BbInt(kModeShell) + "Equals2\n";
  std::string s = SampleSetMember("panel", "_visible", BbVar("mode") + BbInt(kModeCatalog) +
                                                           "Equals2\n" + shellOn + "Or\n");
  // The keys of the rows' names and prices: styles (no prices), models, levels (their names are
  // fields of their own), furnished or not; the title of the step shown (0 to 3).
  s += SampleSet("shName", BbText("getloc:BAB_shellStyle_")) + SampleSet("shPrice", BbText("")) +
       SampleSet("shTitleNo", BbInt(0));
  // Starts from the values for styles and overwrites them where another step is showing. With
  // shList 0 and shStep 1 the rows get model names and prices under title 1. With shList 1 the
  // names are empty, the prices are those of the upgrades and the title is 2; if upStep is 1 as
  // well, the names become the upgrade descriptions, the title becomes 3 and the prices stay.
  s += BbUnless("shList", 0, "babShUpgrades") + BbUnless("shStep", 1, "babShNamed") +
       SampleSet("shName", BbText("getloc:BAB_shellName_")) +
       SampleSet("shPrice", BbText("getloc:BAB_shellPrice_")) + SampleSet("shTitleNo", BbInt(1)) +
       "BranchAlways babShNamed\nbabShUpgrades:\n" + SampleSet("shName", BbText("")) +
       SampleSet("shPrice", BbText("getloc:BAB_upgradePrice_")) +
       SampleSet("shTitleNo", BbInt(2)) + BbUnless("upStep", 1, "babShNamed") +
       SampleSet("shName", BbText("getloc:BAB_upgradeDescription_")) +
       SampleSet("shTitleNo", BbInt(3)) + "babShNamed:\n";
  for (int t = 0; t < 4; ++t)
    s += SampleSetMember("shTitle" + std::to_string(t), "_visible",
                         shellOn + BbVar("shTitleNo") + BbInt(t) + "Equals2\nAnd\n");
  // The level names are fixed fields lying where the row names lie, so they show under title 2,
  // when shName is empty and the row names are hidden. With shCount 3, levels 0 to 2 appear.
  for (int i = 0; i < 5; ++i)
    s += SampleSetMember("shLevel" + std::to_string(i), "_visible",
                         shellOn + BbVar("shTitleNo") + BbInt(2) + "Equals2\nAnd\n" + BbInt(i) +
                             BbVar("shCount") + "LessThan2\nAnd\n");
  // The catalogue's cells give way to the list.
  s += shellOn + "BranchIfFalse babShCells\n";
  for (const std::string& clip : {std::string("cellHilite"), std::string("itemName"),
                                  std::string("itemPrice")})
    s += SampleSetMember(clip, "_visible", BbInt(0));
  for (int i = 0; i < kCells; ++i) {
    const std::string n = std::to_string(i);
    s += SampleSetMember("cell" + n, "_visible", BbInt(0)) +
         SampleSetMember("price" + n, "_visible", BbInt(0)) +
         SampleSetMember("BAB_catalogIcon_" + n, "_visible", BbInt(0)) +
         SampleSetMember("BAB_catalogIcon_" + std::to_string(i + kCells), "_visible", BbInt(0));
  }
  s += "babShCells:\n";
  // A row shows while the list is open and its number is below shCount. Its name and its price
  // each need a prefix that is not empty, which is how the styles go without prices and the levels
  // without row names.
  for (int i = 0; i < kCells; ++i) {
    const std::string n = std::to_string(i);
    const std::string rowOn = shellOn + BbInt(i) + BbVar("shCount") + "LessThan2\nAnd\n";
    s += SampleSetMember("shRowName" + n, "_visible",
                         rowOn + BbVar("shName") + BbText("") + "Equals2\nNot\nAnd\n");
    s += SampleSetMember("shRowPrice" + n, "_visible",
                         rowOn + BbVar("shPrice") + BbText("") + "Equals2\nNot\nAnd\n");
    // Texts are fetched for rows in use and for prefixes that are set; otherwise the script jumps
    // past the request. Row 3 of the models asks for "getloc:BAB_shellName_3" and then
    // "getloc:BAB_shellPrice_3". The labels carry the row number because this piece is emitted
    // once for each row.
    s += rowOn + "BranchIfFalse babShNoRow" + n + "\n" + BbVar("shName") + BbText("") +
         "Equals2\nBranchIfTrue babShNoName" + n + "\n" +
         SampleShowText("shRowName" + n, BbVar("shName") + BbText(n) + "StringAdd\n") +
         "babShNoName" + n + ":\n" +
         BbVar("shPrice") + BbText("") + "Equals2\nBranchIfTrue babShNoRow" + n + "\n" +
         SampleShowText("shRowPrice" + n, BbVar("shPrice") + BbText(n) + "StringAdd\n") +
         "babShNoRow" + n + ":\n";
  }
  s += SampleSetMember("shHilite", "_visible", shellOn + BbVar("shCount") + BbInt(0) + "Greater\nAnd\n");
  // Rows 0 to 3 stand in the left column and 4 to 7 in the right one, so a single comparison with
  // 3 finds the column without a division.
  s += SampleSet("shColumn", BbInt(0)) + BbVar("sh") + BbInt(kShellRows - 1) +
       "Greater\nBranchIfFalse babShLeft\n" + SampleSet("shColumn", BbInt(1)) + "babShLeft:\n";
  // For sh 5 the column is 1, which gives x = 306 + 18 = 324. The line below takes the column's
  // four rows off again: y = (5 - 4) * 26 + 358 = 384. The row's own corner is 328, 386, so the
  // highlight sticks out by 4 and 2.
  s += SampleSetMember("shHilite", "_x", BbVar("shColumn") + BbInt(kShellColumnStep) +
                                             "Multiply\n" + BbInt(kShellRowX - 4) + "Add2\n");
  s += SampleSetMember("shHilite", "_y", BbVar("sh") + BbVar("shColumn") + BbInt(kShellRows) +
                                             "Multiply\nSubtract\n" + BbInt(kShellRowStep) +
                                             "Multiply\n" + BbInt(kShellRowY - 2) + "Add2\n");
  return s;
}

// Opens the shell list as the game has set it: which list, which step, the highlighted row and
// the number of rows.
std::string BabShellFunctions() {
  // Styles: all six; models, levels and the furnished choice as the game counts them.
  const auto count = [](const std::string& tag) {
    // This piece is emitted into four functions, and the tag gives each copy its own label names
    // so that the branches of one cannot collide with those of another.
    const std::string up = "babShCountUp" + tag, counted = "babShCounted" + tag,
                      few = "babShFew" + tag;
    // Begins with the six styles and replaces the number for another step: BAB_maxModel for the
    // models, BAB_maxUpgrade for the levels, BAB_maxFurnished for the furnished choice. At the end
    // the number is cut to the eight rows that have fields, so 11 models give 8 rows and sh wraps
    // within those.
    return SampleSet("shCount", BbInt(6)) + BbUnless("shList", 0, up) + BbUnless("shStep", 1, counted) +
           SampleSet("shCount", SampleGetExtern("BAB_maxModel") + "ToNumber\n") +
           "BranchAlways " + counted + "\n" + up + ":\n" +
           SampleSet("shCount", SampleGetExtern("BAB_maxUpgrade") + "ToNumber\n") +
           BbUnless("upStep", 1, counted) +
           SampleSet("shCount", SampleGetExtern("BAB_maxFurnished") + "ToNumber\n") + counted +
           ":\n" + BbVar("shCount") + BbInt(kCells) + "Greater\nBranchIfFalse " + few + "\n" +
           SampleSet("shCount", BbInt(kCells)) + few + ":\n";
  };
  int functions = 0;
  // Makes one Engine_ function that puts the movie in shell mode. These functions are the one way
  // into that mode: the game calls them, and the bar's A key calls the first or the second itself.
  const auto open = [&](const std::string& name, int list, int upStep, const char* selected) {
    // shList, upStep and shStep are set before the counting piece because its branches read them.
    // The final babDraw needs the new count. quietUntil is set to tick + 3, so with tick at 100
    // onKey ignores keys until tick reaches 103.
    std::string f = "DefineFunction \"" + name + "\"\n" + SampleSet("mode", BbInt(kModeShell)) +
                    SampleSet("shList", BbInt(list)) + SampleSet("upStep", BbInt(upStep)) +
                    SampleSet("shStep", SampleGetExtern("BAB_shellStep") + "ToNumber\n") +
                    SampleSet("sh", SampleGetExtern(selected) + "ToNumber\n") +
                    count(std::to_string(functions++)) +
                    SampleSet("quietUntil", BbVar("tick") + BbInt(3) + "Add2\n") +
                    SampleCall("babDraw") + "EndFunction\n";
    return f;
  };
  std::string s = open("Engine_updateShellCatalog_Flash", 0, 0, "BAB_shell_selected");
  // This function and the next have the same body under two names, both opening the levels. The
  // furnished choice is the same list with upStep 1 and reads its selected row from the same
  // external variable.
  s += open("Engine_updateShellUpgrade_Flash", 1, 0, "BAB_upgrade_selected");
  s += open("Engine_openUpgradeMenu_Flash", 1, 0, "BAB_upgrade_selected");
  s += open("Engine_updateShellFurnish_Flash", 1, 1, "BAB_upgrade_selected");
  s += "DefineFunction \"Engine_updateInfoPanel_Flash\"\n" + SampleCall("babDraw") +
       "EndFunction\n";
  return s;
}

// The keys of the shell list: the stick moves along the rows, A chooses, B goes back a step
// (from the styles, or from the levels of a shell standing on the lot, to the menu bar).
std::string BabShellKeys() {
  // The prefix tells the game which list a row number belongs to: row 2 is reported as "shell_2"
  // for styles and models, and as "upgrade_2" for levels and the furnished choice.
  const std::string prefix = "shPrefix";
  std::string s = BbUnless("mode", kModeShell, "babNotShell") +
                  SampleSet(prefix, BbText("shell_")) + BbUnless("shList", 1, "babShPrefixed") +
                  SampleSet(prefix, BbText("upgrade_")) + "babShPrefixed:\n";
  // The common end of both directions: it reports the new row, redraws and leaves onKey. It is
  // pasted in after sh has been changed, so the name it sends holds the new number.
  const std::string highlight =
      SampleSetExtern("BAB_Highlight", BbVar(prefix) + BbVar("sh") + "StringAdd\n") +
      SampleCall("babDraw") + "BranchAlways babKeyDone\n";
  // The movement wraps. Going back computes (sh + shCount - 1) % shCount, so row 0 of 6 goes to 5;
  // going on computes (sh + 1) % shCount, so 5 goes to 0. The test for shCount above 0 comes first
  // because the modulo needs a divisor that is not zero. A reports the row but leaves mode and
  // step alone; the Engine_ functions change those when the game answers.
  s += BbUnlessKey(kKeyLeft, kKeyUp, "babShNext") + BbVar("shCount") + BbInt(0) +
       "Greater\nBranchIfFalse babKeyDone\n" +
       SampleSet("sh", BbVar("sh") + BbVar("shCount") + "Add2\nDecrement\n" + BbVar("shCount") +
                           "Modulo\n") +
       highlight + "babShNext:\n" + BbUnlessKey(kKeyRight, kKeyDown, "babShA") + BbVar("shCount") +
       BbInt(0) + "Greater\nBranchIfFalse babKeyDone\n" +
       SampleSet("sh", BbVar("sh") + "Increment\n" + BbVar("shCount") + "Modulo\n") + highlight +
       "babShA:\n" + BbUnlessKey(kKeyA, kKeyA, "babShB") + BbVar("shCount") + BbInt(0) +
       "Greater\nBranchIfFalse babKeyDone\n" +
       SampleSetExtern("BAB_Choice", BbVar(prefix) + BbVar("sh") + "StringAdd\n") +
       SampleCall("babDraw") + "BranchAlways babKeyDone\nbabShB:\n" +
       BbUnlessKey(kKeyB, kKeyB, "babKeyDone");
  // Back: the furnished choice to the levels, the levels to the models (or the bar when the lot
  // has its shell), the models to the styles, the styles to the bar.
  s += BbUnless("shList", 1, "babShBackShells") + BbUnless("upStep", 1, "babShBackLevels") +
       SampleSetExtern("BAB_Back", BbText("upgrade")) + "BranchAlways babKeyDone\n" +
       "babShBackLevels:\n" + SampleGetExtern("BAB_hasShell") + "ToNumber\n" + BbInt(1) +
       "Equals2\nBranchIfTrue babShClose\n" + SampleSetExtern("BAB_Back", BbText("shell")) +
       "BranchAlways babKeyDone\nbabShBackShells:\n" + BbUnless("shStep", 0, "babShBackModels") +
       "babShClose:\n" + SampleSet("mode", BbInt(kModeBar)) +
       SampleSetExtern("BAB_Back", BbText("lvl0")) + SampleCall("babDraw") +
       "BranchAlways babKeyDone\nbabShBackModels:\n" +
       SampleSetExtern("BAB_Back", BbText("shell")) + "BranchAlways babKeyDone\nbabNotShell:\n";
  return s;
}

// Redraws everything from the movie's state and the game's answers.
std::string BabDraw() {
  // babDraw does more than set what is visible: it also refreshes total, page, half and inPage
  // from the game's answers, and onKey works with those values. Whoever changes the page must
  // therefore call it before using them.
  std::string s = "DefineFunction \"babDraw\"\n";
  // The bar.
  const std::string barOn = BbVar("menuShown") + BbInt(1) + "Equals2\n";
  s += SampleSetMember("bar", "_visible", barOn);
  // The alpha of a button is chosen on the stack: 35 is pushed as the default, and when the
  // button's en variable is 1 it is popped and replaced by 100. Both ways reach SetMember with the
  // clip, the member name and one value on the stack, so neither branch may push or pop more than
  // that.
  for (int i = 0; i < kButtons; ++i) {
    const std::string n = std::to_string(i);
    s += SampleSetMember("btn" + n, "_visible", barOn);
    s += SampleSetMember("lbl" + n, "_visible", barOn);
    // Dimmed while disabled.
    s += "PushStringGetVar \"btn" + n + "\"\nPush str:\"_alpha\" int:35\n" + BbVar("en" + n) +
         BbInt(1) + "Equals2\nBranchIfFalse babDim" + n + "\nPop\nPush int:100\nbabDim" + n +
         ":\nSetMember\n";
  }
  // The bar's highlight stays visible in the sub-menu, in the shell list and while a tool runs,
  // and gives way in the catalogue. Its x for hi 3 is 3 * 79 + 5 = 242, three units left of the
  // button at 245.
  s += SampleSetMember("hilite", "_visible", barOn + BbVar("mode") + BbInt(kModeCatalog) +
                                                  "Equals2\nNot\nAnd\n");
  s += SampleSetMember("hilite", "_x", BbVar("hi") + BbInt(kButtonStep) + "Multiply\n" +
                                           BbInt(kButtonX - 3) + "Add2\n");
  s += SampleSetMember("fundsText", "_visible", barOn);
  s += SampleSetMember("pathText", "_visible", barOn);
  // The path's text is requested while the bar is showing and the request is skipped otherwise.
  s += barOn + "BranchIfFalse babNoPath\n" +
       SampleShowText("pathText", BbText("getloc:BAB_currentPath")) + "babNoPath:\n";
  // The buy sub-menu.
  const std::string subOn = barOn + BbVar("mode") + BbInt(kModeSub) + "Equals2\nAnd\n";
  s += SampleSetMember("sub", "_visible", subOn);
  s += SampleSetMember("subHilite", "_visible", subOn);
  s += SampleSetMember("subHilite", "_y", BbVar("subHi") + BbInt(kSubStep) + "Multiply\n" +
                                              BbInt(kSubY + 4) + "Add2\n");
  for (int j = 0; j < kSubEntries; ++j)
    s += SampleSetMember("subLbl" + std::to_string(j), "_visible", subOn);
  // The catalogue.
  const std::string catOn = BbVar("mode") + BbInt(kModeCatalog) + "Equals2\n";
  // These answers are read again on each redraw, so the movie holds no page position of its own
  // that could differ from the game's.
  s += SampleSet("total", SampleGetExtern("BAB_catalog_totalNumber") + "ToNumber\n");
  s += SampleSet("page", SampleGetExtern("BAB_catalog_currentPage") + "ToNumber\n");
  s += SampleSet("isLast", SampleGetExtern("BAB_catalog_isLastLvl"));
  // Pages take turns between two sets of eight icon slots: an even page uses slots 0 to 7 and an
  // odd one 8 to 15. inPage, set below, counts the entries from the start of this page to the end
  // of the list. With 19 entries, page 1 has inPage 11 and half 8, and page 2 has inPage 3 and
  // half 0. A value above 8 therefore means that another page follows.
  s += SampleSet("half", BbVar("page") + BbInt(2) + "Modulo\n" + BbInt(kCells) + "Multiply\n");
  // The cells of the page: cell i shows while the page holds an entry there.
  s += SampleSet("inPage", BbVar("total") + BbVar("page") + BbInt(kCells) + "Multiply\nSubtract\n");
  // Cell i shows when i is below inPage: an inPage of 3 shows cells 0 to 2, and 11 shows all
  // eight. Of the two icon clips that lie over a cell, the one in the current half is shown and
  // the other hidden, so the other page's image does not appear.
  for (int i = 0; i < kCells; ++i) {
    const std::string n = std::to_string(i);
    const std::string cellOn = catOn + BbInt(i) + BbVar("inPage") + "LessThan2\nAnd\n";
    s += SampleSetMember("cell" + n, "_visible", cellOn);
    s += SampleSetMember("BAB_catalogIcon_" + n, "_visible",
                         cellOn + BbVar("half") + BbInt(0) + "Equals2\nAnd\n");
    s += SampleSetMember("BAB_catalogIcon_" + std::to_string(i + kCells), "_visible",
                         cellOn + BbVar("half") + BbInt(kCells) + "Equals2\nAnd\n");
    s += SampleSetMember("price" + n, "_visible", cellOn);
    s += cellOn + "BranchIfFalse babNoPrice" + n + "\n" +
         SampleShowText("price" + n, BbText("getloc:BAB_itemPrice_" + n)) + "babNoPrice" + n +
         ":\n";
  }
  // An empty catalogue hides the highlight; A likewise sends no choice while total is 0.
  s += SampleSetMember("cellHilite", "_visible", catOn + BbVar("total") + BbInt(0) + "Greater\nAnd\n");
  s += SampleSetMember("cellHilite", "_x", BbVar("cat") + BbInt(kCellStep) + "Multiply\n" +
                                               BbInt(kCellX - 3) + "Add2\n");
  s += SampleSetMember("itemName", "_visible", catOn);
  s += SampleSetMember("itemPrice", "_visible", catOn);
  s += catOn + "BranchIfFalse babNoName\n" +
       SampleShowText("itemName", BbText("getloc:BAB_itemName")) +
       SampleShowText("itemPrice", BbText("getloc:BAB_itemPrice")) + "babNoName:\n";
  // The shell part comes last and also decides on the panel, which the catalogue and the shell
  // list share. It stays inside babDraw so that one call brings both lists up to date.
  s += BabDrawShells();
  s += "EndFunction\n";
  return s;
}

// Tells the game which catalogue cell is highlighted.
std::string BabHighlightCell() {
  // The number sent is the icon slot, not the position in the whole catalogue: cell 2 on page 1 is
  // "catalog_10", and on page 2 it is "catalog_2" again. half must be current, so after scrolling
  // onKey sets cat, calls babDraw to read the new page, and then sends this name.
  return SampleSetExtern("BAB_Highlight",
                         BbName("catalog_", BbVar("cat") + BbVar("half") + "Add2\n"));
}

// In onKey, the sections for bar, sub-menu, shell list and catalogue follow one another, and each
// key that a section handles ends in a jump to babKeyDone. Without that jump, A on the Buy button
// would set the sub-menu mode and the same key would then also choose its first entry. In the tool
// mode no section matches, so keys do nothing until an Engine_ function changes the mode.
std::string BabFunctions() {
  std::string s = BabDraw();
  // The game's functions.
  s += "DefineFunction \"Engine_setFunds_Flash\" funds\n" +
       SampleShowText("fundsText", BbVar("funds")) + "EndFunction\n";
  // The variable's name is put together while the script runs: item 3 with enabled "0" sets en3 to
  // 0. babDraw then dims the button, and onKey ignores A on it, though the highlight can still
  // rest there.
  s += "DefineFunction \"Engine_enableLvl0Button_Flash\" item enabled\n" +
       std::string("Push str:\"en\"\n") + BbVar("item") + "StringAdd\n" + BbVar("enabled") +
       "ToNumber\nSetVariable\n" + SampleCall("babDraw") + "EndFunction\n";
  // These calls are accepted with two arguments that the movie does not use. They serve as a
  // signal that something the screen displays may have changed, so each simply redraws.
  for (const char* f : {"Engine_setOption_Flash", "Engine_setMouseEvent_Flash",
                        "Engine_setDescriptionPannelVisibility_Flash",
                        "Engine_updateCatalogProperties_Flash"})
    s += std::string("DefineFunction \"") + f + "\" a b\n" + SampleCall("babDraw") +
         "EndFunction\n";
  // Hiding leaves mode and the selections as they are, and onKey returns at once while menuShown
  // is 0. Showing the menu again therefore carries on where it was, after the short pause that
  // quietUntil sets.
  s += "DefineFunction \"Engine_hideMenu_Flash\"\n" + SampleSet("menuShown", BbInt(0)) +
       SampleCall("babDraw") + "EndFunction\n";
  s += "DefineFunction \"Engine_showMenu_Flash\"\n" + SampleSet("menuShown", BbInt(1)) +
       SampleSet("quietUntil", BbVar("tick") + BbInt(3) + "Add2\n") +
       SampleCall("babDraw") + "EndFunction\n";
  // Back to the bar from a sub-menu, the shells, or a tool that took over from them (the house
  // placement tool ends by closing its sub-menu).
  s += "DefineFunction \"Engine_closeSubMenu_Flash\"\n" + BbVar("mode") + BbInt(kModeSub) +
       "Equals2\n" + BbVar("mode") + BbInt(kModeShell) + "Equals2\nOr\n" + BbVar("mode") +
       BbInt(kModeTool) + "Equals2\nOr\nBranchIfFalse babCloseDone\n" +
       SampleSet("mode", BbInt(kModeBar)) + "babCloseDone:\n" + SampleCall("babDraw") +
       "EndFunction\n";
  // A tool takes over: no keys until the catalogue comes back.
  s += "DefineFunction \"Engine_suspendCatalog_Flash\"\n" + BbVar("mode") + BbInt(kModeCatalog) +
       "Equals2\n" + BbVar("mode") + BbInt(kModeShell) + "Equals2\nOr\nBranchIfFalse babSusp\n" +
       SampleSet("mode", BbInt(kModeTool)) + "babSusp:\n" + SampleCall("babDraw") + "EndFunction\n";
  s += BabShellFunctions();
  // Sets the catalogue mode whatever the mode was before and leaves cat alone, so the highlight
  // returns to the cell it was on when the tool took over.
  s += "DefineFunction \"Engine_resumeCatalog_Flash\"\n" + SampleSet("mode", BbInt(kModeCatalog)) +
       SampleSet("quietUntil", BbVar("tick") + BbInt(3) + "Add2\n") + SampleCall("babDraw") +
       "EndFunction\n";
  // A following page begins at its first cell. For a preceding page the cell is taken from the
  // game's BAB_catalog_selected.
  s += "DefineFunction \"Engine_setNextCatalog_Flash\"\n" + SampleSet("cat", BbInt(0)) +
       SampleCall("babDraw") + "EndFunction\n";
  s += "DefineFunction \"Engine_setPrevCatalog_Flash\"\n" +
       SampleSet("cat", SampleGetExtern("BAB_catalog_selected") + "ToNumber\n") +
       SampleCall("babDraw") + "EndFunction\n";
  // tick is the movie's clock, advanced by the "ticker" clip. onKey compares it with quietUntil
  // and drops keys while tick is lower, so a key arriving just after a menu opens does not act in
  // the new menu.
  s += "DefineFunction \"babTick\"\n" + SampleSet("tick", BbVar("tick") + "Increment\n") +
       "EndFunction\n";

  // The keys.
  s += "DefineFunction \"onKey\" code\n" + BbUnless("opened", 1, "babKeyDone") +
       SampleUnlessInputOn("babKeyDone") + BbVar("tick") +
       BbVar("quietUntil") + "LessThan2\nBranchIfTrue babKeyDone\n" +
       BbUnless("menuShown", 1, "babKeyDone");
  // -- The bar.
  s += BbUnless("mode", kModeBar, "babNotBar") + BbUnlessKey(kKeyLeft, kKeyUp, "babBarNext") +
       SampleSet("hi", BbVar("hi") + BbInt(kButtons - 1) + "Add2\n" + BbInt(kButtons) + "Modulo\n") +
       SampleSetExtern("BAB_Highlight", BbName("lvl0_", BbVar("hi"))) + SampleCall("babDraw") +
       "BranchAlways babKeyDone\nbabBarNext:\n" + BbUnlessKey(kKeyRight, kKeyDown, "babBarA") +
       SampleSet("hi", BbVar("hi") + "Increment\n" + BbInt(kButtons) + "Modulo\n") +
       SampleSetExtern("BAB_Highlight", BbName("lvl0_", BbVar("hi"))) + SampleCall("babDraw") +
       "BranchAlways babKeyDone\nbabBarA:\n" + BbUnlessKey(kKeyA, kKeyA, "babBarB") +
       // A disabled button does nothing.
       BbText("en") + BbVar("hi") + "StringAdd\nGetVariable\n" + BbInt(1) +
       "Equals2\nBranchIfFalse babKeyDone\n" +
       SampleSetExtern("BAB_Choice", BbName("lvl0_", BbVar("hi"))) +
       // The shells open on the game's answers: the styles, or the levels of the lot's shell.
       BbUnless("hi", 0, "babBarNotShells") + SampleGetExtern("BAB_hasShell") + "ToNumber\n" +
       BbInt(1) + "Equals2\nBranchIfTrue babBarShellLevels\n" +
       SampleCall("Engine_updateShellCatalog_Flash") + "BranchAlways babBarNotShells\n" +
       "babBarShellLevels:\n" + SampleCall("Engine_updateShellUpgrade_Flash") +
       "babBarNotShells:\n" + BbUnless("hi", 2, "babBarNotBuy") + SampleSet("mode", BbInt(kModeSub)) +
       SampleSet("subHi", BbInt(0)) + "babBarNotBuy:\n" + BbUnless("hi", 1, "babBarNotBuild") +
       SampleSet("mode", BbInt(kModeCatalog)) + SampleSet("cat", BbInt(0)) + "babBarNotBuild:\n" +
       SampleCall("babDraw") + "BranchAlways babKeyDone\nbabBarB:\n" +
       BbUnlessKey(kKeyB, kKeyB, "babKeyDone") + SampleSetExtern("BAB_Choice", BbText("-1")) +
       "BranchAlways babKeyDone\nbabNotBar:\n";
  // -- The buy sub-menu.
  s += BbUnless("mode", kModeSub, "babNotSub") + BbUnlessKey(kKeyUp, kKeyLeft, "babSubNext") +
       SampleSet("subHi", BbVar("subHi") + BbInt(kSubEntries - 1) + "Add2\n" + BbInt(kSubEntries) +
                              "Modulo\n") +
       SampleSetExtern("BAB_Highlight", BbName("buy_", BbVar("subHi"))) + SampleCall("babDraw") +
       "BranchAlways babKeyDone\nbabSubNext:\n" + BbUnlessKey(kKeyDown, kKeyRight, "babSubA") +
       SampleSet("subHi", BbVar("subHi") + "Increment\n" + BbInt(kSubEntries) + "Modulo\n") +
       SampleSetExtern("BAB_Highlight", BbName("buy_", BbVar("subHi"))) + SampleCall("babDraw") +
       "BranchAlways babKeyDone\nbabSubA:\n" + BbUnlessKey(kKeyA, kKeyA, "babSubB") +
       SampleSet("mode", BbInt(kModeCatalog)) + SampleSet("cat", BbInt(0)) +
       SampleSetExtern("BAB_Choice", BbName("buy_", BbVar("subHi"))) + SampleCall("babDraw") +
       "BranchAlways babKeyDone\nbabSubB:\n" + BbUnlessKey(kKeyB, kKeyB, "babKeyDone") +
       SampleSet("mode", BbInt(kModeBar)) + SampleSetExtern("BAB_Back", BbText("lvl0")) +
       SampleCall("babDraw") + "BranchAlways babKeyDone\nbabNotSub:\n";
  // -- The shell list.
  s += BabShellKeys();
  // -- The catalogue.
  s += BbUnless("mode", kModeCatalog, "babKeyDone") + BbUnlessKey(kKeyLeft, kKeyUp, "babCatNext") +
       BbVar("cat") + BbInt(0) + "Greater\nBranchIfFalse babCatPrevPage\n" +
       SampleSet("cat", BbVar("cat") + "Decrement\n") + BabHighlightCell() +
       SampleCall("babDraw") + "BranchAlways babKeyDone\nbabCatPrevPage:\n" + BbVar("page") +
       BbInt(0) + "Greater\nBranchIfFalse babKeyDone\n" +
       SampleSetExtern("BAB_ScrollPrev", BbText("1")) + SampleSet("cat", BbInt(kCells - 1)) +
       SampleCall("babDraw") + BabHighlightCell() + SampleCall("babDraw") +
       "BranchAlways babKeyDone\nbabCatNext:\n" + BbUnlessKey(kKeyRight, kKeyDown, "babCatA") +
       BbVar("cat") + "Increment\n" + BbVar("inPage") + "LessThan2\nBranchIfFalse babCatNextPage\n" +
       BbVar("cat") + BbInt(kCells - 1) + "LessThan2\nBranchIfFalse babCatNextPage\n" +
       SampleSet("cat", BbVar("cat") + "Increment\n") + BabHighlightCell() +
       SampleCall("babDraw") + "BranchAlways babKeyDone\nbabCatNextPage:\n" + BbVar("inPage") +
       BbInt(kCells) + "Greater\nBranchIfFalse babKeyDone\n" +
       SampleSetExtern("BAB_ScrollNext", BbText("1")) + SampleSet("cat", BbInt(0)) +
       SampleCall("babDraw") + BabHighlightCell() + SampleCall("babDraw") +
       "BranchAlways babKeyDone\nbabCatA:\n" + BbUnlessKey(kKeyA, kKeyA, "babCatB") +
       BbVar("total") + BbInt(0) + "Greater\nBranchIfFalse babKeyDone\n" +
       SampleSetExtern("BAB_Choice", BbName("catalog_", BbVar("cat") + BbVar("half") + "Add2\n")) +
       SampleCall("babDraw") + "BranchAlways babKeyDone\nbabCatB:\n" +
       BbUnlessKey(kKeyB, kKeyB, "babKeyDone") +
       // Inside the tree the catalogue goes back a level; at its root it closes.
       SampleSet("level", SampleGetExtern("BAB_catalogLvl") + "ToNumber\n") + BbVar("level") +
       BbInt(0) + "Greater\nBranchIfFalse babCatClose\n" +
       SampleSetExtern("BAB_Back", BbText("catalog")) + SampleCall("babDraw") +
       "BranchAlways babKeyDone\nbabCatClose:\n" + SampleSet("mode", BbInt(kModeBar)) +
       SampleSetExtern("BAB_Back", BbText("lvl0")) + SampleCall("babDraw") + "babKeyDone:\n" +
       "EndFunction\n";
  return s;
}

// The bounds repeat the size of the rectangle that the geometry function gives for the same id, so
// a new size has to be entered in both places.
std::string BbShape(int id, int w, int h) {
  return "shape " + std::to_string(id) + " bounds:0,0," + std::to_string(w) + "," +
         std::to_string(h) + "\n";
}
// Wraps a shape in a sprite of one frame. The script sets _visible, _x and other members by clip
// name, and a bare shape cannot be addressed that way.
std::string BbSprite(int id, int shape) {
  return "sprite " + std::to_string(id) + "\nframe\nplace depth:1 char:" + std::to_string(shape) +
         "\nend\n";
}

// ---- "BBI" ----
constexpr int kBbiLines = 4;
constexpr int kBbiX = 440, kBbiY = 84;

}  // namespace

// The source is put together in the order header, shapes and text fields, sprites, then the
// timeline with its placements and script. Each character is defined before something places it.
std::string SampleBuildBuyMovieSource() {
  std::string s = "movie version:7 width:640 height:480 period:33 characters:" +
                  std::to_string(kLastChar) + "\n";
  // The button and cell highlights are 6 units larger than what they mark and are placed 3 units
  // up and to the left, which leaves a border of 3 on each side.
  s += BbShape(kBarShape, 640, 66) + BbShape(kButtonShape, kButtonW, kButtonH) +
       BbShape(kHiliteShape, kButtonW + 6, kButtonH + 6) + BbShape(kSubShape, 170, 86) +
       BbShape(kSubHiliteShape, 166, 24) + BbShape(kPanelShape, 620, 146) +
       BbShape(kCellShape, kCellSize, kCellSize) + BbShape(kCellHiliteShape, kCellSize + 6, kCellSize + 6) +
       BbShape(kIconShape, 64, 64) + BbShape(kShellHiliteShape, kShellRowW + 8, kShellRowH + 4);
  for (int i = 0; i < kButtons; ++i) {
    const int x = kButtonX + i * kButtonStep;
    s += SampleTextField(kLabelText + i, x + 2, kButtonY + 8, x + kButtonW - 2,
                         kButtonY + kButtonH - 2, 10, 0xFFFFFF, 2, kLevel0Keys[i]);
  }
  // An empty last argument marks a field that the script fills while running; the fields with a
  // key keep one fixed text.
  s += SampleTextField(kPathText, 10, 42, 440, 62, 12, 0xFFFFFF, 0, "");
  s += SampleTextField(kFundsText, 450, 40, 630, 62, 15, 0xF0D060, 1, "");
  for (int j = 0; j < kSubEntries; ++j)
    s += SampleTextField(kSubText + j, kSubX + 8, kSubY + 8 + j * kSubStep, kSubX + 164,
                         kSubY + 28 + j * kSubStep, 12, 0xFFFFFF, 0, kBuyKeys[j]);
  s += SampleTextField(kNameText, kPanelX + 12, kPanelY + 6, kPanelX + 420, kPanelY + 28, 14,
                       0xFFFFFF, 0, "");
  s += SampleTextField(kItemPriceText, kPanelX + 420, kPanelY + 6, kPanelX + 608, kPanelY + 28, 14,
                       0xF0D060, 1, "");
  // Each price field reaches 4 units beyond its cell on both sides and is 76 wide, equal to the
  // cell step, so neighbouring prices touch without overlapping.
  for (int i = 0; i < kCells; ++i) {
    const int x = kCellX + i * kCellStep;
    s += SampleTextField(kPriceText + i, x - 4, kCellY + kCellSize + 2, x + kCellSize + 4,
                         kCellY + kCellSize + 20, 11, 0xF0D060, 2, "");
  }
  // The same arrangement as babDraw's highlight: i / 4 is the column and i % 4 the row, so row 5
  // lies at x = 22 + 306 = 328 and y = 360 + 26 = 386. Changing it here means changing the
  // highlight's sums too.
  for (int i = 0; i < kCells; ++i) {
    const int x = kShellRowX + (i / kShellRows) * kShellColumnStep;
    const int y = kShellRowY + (i % kShellRows) * kShellRowStep;
    s += SampleTextField(kShellNameText + i, x + 4, y + 2, x + 190, y + kShellRowH, 13, 0xFFFFFF, 0,
                         "");
    s += SampleTextField(kShellPriceText + i, x + 190, y + 2, x + kShellRowW - 4, y + kShellRowH,
                         13, 0xF0D060, 1, "");
  }
  // All four titles lie on the same spot, which is also that of the item name. babDraw keeps them
  // from covering one another by showing the one that shTitleNo names.
  for (int t = 0; t < 4; ++t)
    s += SampleTextField(kShellTitleText + t, kPanelX + 12, kPanelY + 6, kPanelX + 600,
                         kPanelY + 28, 14, 0xFFFFFF, 0, kShellTitleKeys[t]);
  for (int i = 0; i < 5; ++i) {
    const int x = kShellRowX + (i / kShellRows) * kShellColumnStep;
    const int y = kShellRowY + (i % kShellRows) * kShellRowStep;
    s += SampleTextField(kShellLevelText + i, x + 4, y + 2, x + 190, y + kShellRowH, 13, 0xFFFFFF,
                         0, "BAB_level_" + std::to_string(i));
  }
  s += BbSprite(kShellHiliteClip, kShellHiliteShape);
  s += BbSprite(kBarClip, kBarShape) + BbSprite(kButtonClip, kButtonShape) +
       BbSprite(kHiliteClip, kHiliteShape) + BbSprite(kSubClip, kSubShape) +
       BbSprite(kSubHiliteClip, kSubHiliteShape) + BbSprite(kPanelClip, kPanelShape) +
       BbSprite(kCellClip, kCellShape) + BbSprite(kCellHiliteClip, kCellHiliteShape) +
       BbSprite(kIconClip, kIconShape) + "sprite " + std::to_string(kEmptyClip) + "\nframe\nend\n";
  s += "timeline\nframe\n";
  // Depth decides what covers what, so the order of the placements is the drawing order. Each
  // highlight comes before the buttons, cells or rows it marks, and texts come after their
  // backgrounds. The script uses clip names, not depths, so a new placement may be put between
  // others.
  int depth = 1;
  s += BbPlace(depth++, kBarClip, "bar", 0, 0);
  s += BbPlace(depth++, kHiliteClip, "hilite", kButtonX - 3, kButtonY - 3);
  for (int i = 0; i < kButtons; ++i)
    s += BbPlace(depth++, kButtonClip, "btn" + std::to_string(i), kButtonX + i * kButtonStep, kButtonY);
  for (int i = 0; i < kButtons; ++i)
    s += BbPlace(depth++, kLabelText + i, "lbl" + std::to_string(i), 0, 0);
  s += BbPlace(depth++, kPathText, "pathText", 0, 0);
  s += BbPlace(depth++, kFundsText, "fundsText", 0, 0);
  s += BbPlace(depth++, kSubClip, "sub", kSubX, kSubY);
  s += BbPlace(depth++, kSubHiliteClip, "subHilite", kSubX + 2, kSubY + 4);
  for (int j = 0; j < kSubEntries; ++j)
    s += BbPlace(depth++, kSubText + j, "subLbl" + std::to_string(j), 0, 0);
  s += BbPlace(depth++, kPanelClip, "panel", kPanelX, kPanelY);
  s += BbPlace(depth++, kCellHiliteClip, "cellHilite", kCellX - 3, kCellY - 3);
  // Cells come before the icon clips and the prices, so both are drawn over them. Slots 0 and 8
  // lie over the same cell, since slot % 8 gives the column.
  for (int i = 0; i < kCells; ++i)
    s += BbPlace(depth++, kCellClip, "cell" + std::to_string(i), kCellX + i * kCellStep, kCellY);
  // The icons of both halves of the page buffer: the game fills each with its entry's image.
  for (int slot = 0; slot < 2 * kCells; ++slot)
    s += BbPlace(depth++, kIconClip, "BAB_catalogIcon_" + std::to_string(slot),
               kCellX + 2 + (slot % kCells) * kCellStep, kCellY + 2);
  for (int i = 0; i < kCells; ++i)
    s += BbPlace(depth++, kPriceText + i, "price" + std::to_string(i), 0, 0);
  s += BbPlace(depth++, kNameText, "itemName", 0, 0);
  s += BbPlace(depth++, kItemPriceText, "itemPrice", 0, 0);
  s += BbPlace(depth++, kShellHiliteClip, "shHilite", kShellRowX - 4, kShellRowY - 2);
  for (int i = 0; i < kCells; ++i) {
    s += BbPlace(depth++, kShellNameText + i, "shRowName" + std::to_string(i), 0, 0);
    s += BbPlace(depth++, kShellPriceText + i, "shRowPrice" + std::to_string(i), 0, 0);
  }
  for (int t = 0; t < 4; ++t)
    s += BbPlace(depth++, kShellTitleText + t, "shTitle" + std::to_string(t), 0, 0);
  for (int i = 0; i < 5; ++i)
    s += BbPlace(depth++, kShellLevelText + i, "shLevel" + std::to_string(i), 0, 0);
  // The key catcher passes a key code on to onKey, while the ticker calls babTick without an
  // argument.
  s += BbCatcher(depth++, "keys", "0x40", "onKey", true);
  s += BbCatcher(depth++, "ticker", "0x2", "babTick", false);
  // The functions are defined ahead of the starting values because this same script calls babDraw
  // at its end.
  s += "action\n" + BabFunctions();
  // Each number gets a value before the first babDraw, which multiplies and compares them. opened
  // starts at 0 and becomes 1 once BAB_exists answers "loaded"; until then onKey drops the keys,
  // and neither the selected button nor the ready signal is exchanged with the game.
  s += SampleSet("opened", BbInt(0)) + SampleStartWithInput() +
       SampleSet("mode", BbInt(kModeBar)) +
       SampleSet("menuShown", BbInt(1)) + SampleSet("hi", BbInt(0)) + SampleSet("subHi", BbInt(0)) +
       SampleSet("cat", BbInt(0)) + SampleSet("tick", BbInt(0)) + SampleSet("quietUntil", BbInt(0)) +
       SampleSet("total", BbInt(0)) + SampleSet("page", BbInt(0)) + SampleSet("half", BbInt(0)) +
       SampleSet("inPage", BbInt(0)) + SampleSet("sh", BbInt(0)) + SampleSet("shList", BbInt(0)) +
       SampleSet("shStep", BbInt(0)) + SampleSet("upStep", BbInt(0)) +
       SampleSet("shCount", BbInt(0)) + SampleSet("shColumn", BbInt(0)) +
       SampleSet("shTitleNo", BbInt(0)) + SampleSet("shName", BbText("")) +
       SampleSet("shPrice", BbText(""));
  // All buttons count as enabled until Engine_enableLvl0Button_Flash says otherwise.
  for (int i = 0; i < kButtons; ++i) s += SampleSet("en" + std::to_string(i), BbInt(1));
  for (int slot = 0; slot < 2 * kCells; ++slot)
    s += SampleSet("BAB_catalogIcon_" + std::to_string(slot) + "._type", BbText("CCR2D"));
  // The screen opens on the item the game asked for.
  s += "PushStringGetVar \"_level0\"\nPush str:\"BAB\"\nPushStringGetVar \"this\"\nSetMember\n" +
       SampleGetExtern("BAB_exists") + "Push str:\"loaded\"\nEquals2\nBranchIfFalse babNotReady\n" +
       SampleSet("hi", SampleGetExtern("BAB_lvl0_selected") + "ToNumber\n") +
       SampleSet("opened", BbInt(1)) + SampleSetExtern("pvn7_build_buy_ready", BbText("1")) +
       "babNotReady:\n" + SampleCall("babDraw") + "Stop\nend\nend\n";
  return s;
}

// Each entry is matched to the movie's shapes by its id and repeats the size given to BbShape
// there. A shape added to the movie needs an entry here.
std::vector<KelGeoEntry> SampleBuildBuyGeometry() {
  return {
      {kBarShape, {KelGeoRectangle(0, 0, 640, 66, 0xD0182838u)}},
      {kButtonShape, {KelGeoRectangle(0, 0, kButtonW, kButtonH, 0xF0305890u)}},
      {kHiliteShape, {KelGeoRectangle(0, 0, kButtonW + 6, kButtonH + 6, 0xFFF0B830u)}},
      {kSubShape, {KelGeoRectangle(0, 0, 170, 86, 0xE0203048u)}},
      {kSubHiliteShape, {KelGeoRectangle(0, 0, 166, 24, 0xFF4070B0u)}},
      {kPanelShape, {KelGeoRectangle(0, 0, 620, 146, 0xD0182838u)}},
      {kCellShape, {KelGeoRectangle(0, 0, kCellSize, kCellSize, 0xF0405870u)}},
      {kCellHiliteShape, {KelGeoRectangle(0, 0, kCellSize + 6, kCellSize + 6, 0xFFF0B830u)}},
      {kIconShape, {KelGeoRectangle(0, 0, 64, 64, 0xFFFFFFFFu)}},
      {kShellHiliteShape,
       {KelGeoRectangle(0, 0, kShellRowW + 8, kShellRowH + 4, 0xFF4070B0u)}},
  };
}

// This movie numbers its characters by hand: 8 + 4 - 1 = 11 is the highest id, and the geometry
// function below uses 1 to 3 for the same shapes. It takes no keys; the game drives it through
// Engine_ functions, and each of them ends by calling bbiDraw.
std::string SampleBuildBuyInstructionsMovieSource() {
  // Characters: 1 the panel, 2 the meter's back, 3 its fill, 4-6 their clips, 7 an empty clip,
  // 8-11 the lines.
  std::string s = "movie version:7 width:640 height:480 period:33 characters:" +
                  std::to_string(8 + kBbiLines - 1) + "\n";
  s += BbShape(1, 190, 96) + BbShape(2, 170, 8) + BbShape(3, 170, 8);
  s += BbSprite(4, 1) + BbSprite(5, 2) + BbSprite(6, 3) + "sprite 7\nframe\nend\n";
  // The lines are 18 apart. The fourth ends at 84 + 26 + 54 = 164, just above the meter at 166, so
  // a fifth line would need a taller panel.
  for (int i = 0; i < kBbiLines; ++i)
    s += SampleTextField(8 + i, kBbiX + 8, kBbiY + 8 + 18 * i, kBbiX + 184, kBbiY + 26 + 18 * i, 11,
                         0xFFFFFF, 0, "");
  s += "timeline\nframe\n";
  s += BbPlace(1, 4, "box", kBbiX, kBbiY) + BbPlace(2, 5, "meterBack", kBbiX + 10, kBbiY + 82) +
       BbPlace(3, 6, "meterFill", kBbiX + 10, kBbiY + 82);
  for (int i = 0; i < kBbiLines; ++i) s += BbPlace(4 + i, 8 + i, "line" + std::to_string(i), 0, 0);
  // bbiDraw shows the box while shown is 1 and the meter only if meter is 1 as well. The fill's
  // _xscale is a percentage, so level is a fraction: 0.4 gives 40, a bar of 68 units out of 170.
  s += "action\n";
  // The panel as the variables say: its lines name the instructions the game added.
  s += "DefineFunction \"bbiDraw\"\n" + SampleSetMember("box", "_visible", BbVar("shown") + BbInt(1) + "Equals2\n") +
       SampleSetMember("meterBack", "_visible", BbVar("shown") + BbInt(1) + "Equals2\n" + BbVar("meter") +
                                                    BbInt(1) + "Equals2\nAnd\n") +
       SampleSetMember("meterFill", "_visible", BbVar("shown") + BbInt(1) + "Equals2\n" + BbVar("meter") +
                                                    BbInt(1) + "Equals2\nAnd\n") +
       SampleSetMember("meterFill", "_xscale", BbVar("level") + BbInt(100) + "Multiply\n");
  // Line i is visible while i is below count, and its text is looked up under the number stored in
  // idx followed by i. Lines past the count skip the lookup, so an idx variable that has not been
  // set yet is not read.
  for (int i = 0; i < kBbiLines; ++i) {
    const std::string n = std::to_string(i);
    const std::string on = BbVar("shown") + BbInt(1) + "Equals2\n" + BbInt(i) + BbVar("count") +
                           "LessThan2\nAnd\n";
    s += SampleSetMember("line" + n, "_visible", on) + on + "BranchIfFalse bbiNoLine" + n + "\n" +
         SampleShowText("line" + n, BbName("getloc:BBI_instruction_", BbVar("idx" + n))) +
         "bbiNoLine" + n + ":\n";
  }
  s += "EndFunction\n";
  // Setting count to 0 is enough to clear the list: the old idx values remain but are overwritten
  // as new instructions are added.
  s += "DefineFunction \"Engine_removeInstructions_Flash\"\n" + SampleSet("count", BbInt(0)) +
       SampleSet("meter", BbInt(0)) + SampleCall("bbiDraw") + "EndFunction\n";
  s += "DefineFunction \"Engine_addHouseMeter_Flash\"\n" + SampleSet("meter", BbInt(1)) +
       SampleCall("bbiDraw") + "EndFunction\n";
  s += "DefineFunction \"Engine_addInstruction_Flash\" n\n" + BbVar("count") + BbInt(kBbiLines) +
       "LessThan2\nBranchIfFalse bbiFull\n" + BbText("idx") + BbVar("count") + "StringAdd\n" +
       BbVar("n") + "SetVariable\n" + SampleSet("count", BbVar("count") + "Increment\n") +
       "bbiFull:\n" + SampleCall("bbiDraw") + "EndFunction\n";
  s += "DefineFunction \"Engine_setHouseMeter_Flash\" v\n" +
       SampleSet("level", BbVar("v") + "ToNumber\n") + SampleCall("bbiDraw") + "EndFunction\n";
  s += "DefineFunction \"Engine_setInstructionsVisibility_Flash\" v\n" +
       SampleSet("shown", BbVar("v") + "ToNumber\n") + SampleCall("bbiDraw") + "EndFunction\n";
  // The panel starts hidden, without lines or meter. level starts at 1, so a meter added before
  // its first value is drawn full.
  s += SampleSet("shown", BbInt(0)) + SampleSet("count", BbInt(0)) + SampleSet("meter", BbInt(0)) +
       SampleSet("level", BbInt(1));
  // Stores the movie under _level0 by its name and sends the ready signal if BBI_exists answers
  // "loaded". The drawing and the Stop happen in either case.
  s += "PushStringGetVar \"_level0\"\nPush str:\"BBI\"\nPushStringGetVar \"this\"\nSetMember\n" +
       SampleGetExtern("BBI_exists") + "Push str:\"loaded\"\nEquals2\nBranchIfFalse bbiNotReady\n" +
       SampleSetExtern("pvn7_build_buy_instructions_ready", BbText("1")) + "bbiNotReady:\n" +
       SampleCall("bbiDraw") + "Stop\nend\nend\n";
  return s;
}

// The meter's back and fill have the same size and are placed at the same point, so a full meter
// covers its back and a lower level uncovers it from the right.
std::vector<KelGeoEntry> SampleBuildBuyInstructionsGeometry() {
  return {{1, {KelGeoRectangle(0, 0, 190, 96, 0xC0182838u)}},
          {2, {KelGeoRectangle(0, 0, 170, 8, 0xFF404850u)}},
          {3, {KelGeoRectangle(0, 0, 170, 8, 0xFF48C050u)}}};
}

// The list is built on the first call and kept for the life of the program, so the returned
// reference stays valid and later calls cost nothing.
const std::vector<SampleText>& SampleBuildBuyTexts() {
  static const std::vector<SampleText> texts = [] {
    // Each entry holds a key, a flag, the English text and the French text. The menu's keys are
    // entered here with the flag false and again from the `ui` list below with it true, so a
    // change of wording has to be made in both.
    std::vector<SampleText> t = {
        // The menu bar's buttons, as the movie names them and as the path shows them.
        {"Build&Buy_Menu_Tabs_Shell", false, "Shells", "Structures"},
        {"Build&Buy_Menu_Tabs_Build", false, "Build", "Construire"},
        {"Build&Buy_Menu_Tabs_Buy", false, "Buy", "Acheter"},
        {"Build&Buy_Menu_Tabs_Grab", false, "Move", "Déplacer"},
        {"Build&Buy_Menu_Tabs_Sell", false, "Sell", "Vendre"},
        {"Build&Buy_Menu_Tabs_Floors", false, "Floors", "Étages"},
        {"Build&Buy_Menu_Tabs_Day&Night", false, "Day/Night", "Jour/Nuit"},
        {"Build&Buy_Menu_Tabs_Grid", false, "Grid", "Grille"},
        {"Build&Buy_Menu_Tabs_Buy_ByRoom", false, "By room", "Par pièce"},
        {"Build&Buy_Menu_Tabs_Buy_ByCategory", false, "By category", "Par catégorie"},
        {"Build&Buy_Menu_Tabs_Buy_HomeInventory", false, "Inventory", "Inventaire"},
        // The catalogue's plants.
        {"catalog_plant_fern", false, "Fern", "Fougère"},
        {"catalog_plant_palm", false, "Palm", "Palmier"},
        {"catalog_plant_cactus", false, "Cactus", "Cactus"},
        {"catalog_plant_ivy", false, "Ivy", "Lierre"},
        {"catalog_plant_orchid", false, "Orchid", "Orchidée"},
        {"catalog_plant_bamboo", false, "Bamboo", "Bambou"},
        {"catalog_plant_rose", false, "Rose Bush", "Rosier"},
        {"catalog_plant_tulip", false, "Tulips", "Tulipes"},
        {"catalog_plant_bonsai", false, "Bonsai", "Bonsaï"},
        {"catalog_plant_lily", false, "Lily", "Lys"},
        // The screens' own texts.
        {"BBI_information", true, "A: choose   B: back", "A : choisir   B : retour"},
        {"BBI_rotate", true, "Arrows: turn   A: place", "Flèches : tourner   A : poser"},
        {"BBI_TopView", true, "1: view from above", "1 : vue de dessus"},
        {"BBI_camera", true, "Stick: move the view", "Stick : déplacer la vue"},
        {"BBI_PaintAll", true, "Paint the whole room", "Peindre toute la pièce"},
        {"BBI_TileAll", true, "Tile the whole room", "Carreler toute la pièce"},
        {"BBI_MakeRoom", true, "Draw a room", "Tracer une pièce"},
        {"BuildBuy_StartFromHomeLot", true, "Build and buy only on your own lot.",
         "Construire et acheter seulement sur votre terrain."},
        {"BuildBuy_DontPlayWithFire", true, "Put the fire out first!",
         "Éteignez d'abord le feu !"},
        {"BB_No_More_Money", true, "Your household cannot pay for another one.",
         "Votre foyer ne peut pas en payer un autre."},
        {"BB_No_More_Room", true, "The lot has no room for more.",
         "Le terrain n'a plus de place."},
        {"BB_No_More_Money_and_Room", true, "No money and no room for another one.",
         "Ni argent ni place pour un autre."},
        {"BB_sell_dialog_body", true, "Sell this object?", "Vendre cet objet ?"},
        {"BAB_noFamilyInventory", true, "The household's inventory is empty.",
         "L'inventaire du foyer est vide."},
        {"Build&Buy_Base_Wall", true, "Wall", "Mur"},
        // The shell catalogue: styles, levels and the furnished choice.
        {"bab_art_deco", true, "Art Deco", "Art déco"},
        {"bab_california_bungalow", true, "California Bungalow", "Bungalow californien"},
        {"bab_deconstructivism", true, "Deconstructivism", "Déconstructivisme"},
        {"bab_miscellaneous", true, "Miscellaneous", "Divers"},
        {"bab_mission_revival", true, "Mission Revival", "Style mission"},
        {"bab_wild_and_whacky", true, "Wild and Whacky", "Fou et farfelu"},
        {"BAB_level_0", false, "Base model", "Modèle de base"},
        {"BAB_level_1", false, "Level 2", "Niveau 2"},
        {"BAB_level_2", false, "Level 3", "Niveau 3"},
        {"BAB_level_3", false, "Level 4", "Niveau 4"},
        {"BAB_level_4", false, "Level 5", "Niveau 5"},
        {"BAB_unfurnished", true, "Unfurnished", "Non meublé"},
        {"BAB_furnished", true, "Furnished", "Meublé"},
        {"shell_unavailable", true, "Not available", "Indisponible"},
        {"BAB_title_style", false, "Choose a style", "Choisissez un style"},
        {"BAB_title_model", false, "Choose a house", "Choisissez une maison"},
        {"BAB_title_level", false, "Choose a level", "Choisissez un niveau"},
        {"BAB_title_furnish", false, "Furnished or not?", "Meublée ou non ?"},
    };
    // The shells' names come from the shell catalogue's own list, so a shell added there gets its
    // text here without another entry.
    for (const SampleShell::CatalogueShell& shell : SampleShell::CatalogueShells())
      t.push_back({shell.catalogueKey, false, shell.english, shell.french});
    // The path's names: the menu's and the catalogue trees' keys in the UI table.
    static const std::vector<std::pair<const char*, std::pair<const char*, const char*>>> ui = {
        {"Build&Buy_Menu_Tabs_Shell", {"Shells", "Structures"}},
        {"Build&Buy_Menu_Tabs_Build", {"Build", "Construire"}},
        {"Build&Buy_Menu_Tabs_Buy", {"Buy", "Acheter"}},
        {"Build&Buy_Menu_Tabs_Grab", {"Move", "Déplacer"}},
        {"Build&Buy_Menu_Tabs_Sell", {"Sell", "Vendre"}},
        {"Build&Buy_Menu_Tabs_Floors", {"Floors", "Étages"}},
        {"Build&Buy_Menu_Tabs_Day&Night", {"Day/Night", "Jour/Nuit"}},
        {"Build&Buy_Menu_Tabs_Grid", {"Grid", "Grille"}},
        {"Build&Buy_Menu_Tabs_Buy_ByRoom", {"By room", "Par pièce"}},
        {"Build&Buy_Menu_Tabs_Buy_ByCategory", {"By category", "Par catégorie"}},
        {"Build&Buy_Menu_Tabs_Buy_HomeInventory", {"Inventory", "Inventaire"}},
        {"B_Kitchen", {"Kitchen", "Cuisine"}},
        {"B_Bathroom", {"Bathroom", "Salle de bains"}},
        {"B_Bedroom", {"Bedroom", "Chambre"}},
        {"B_LivingRoom", {"Living room", "Salon"}},
        {"B_DiningRoom", {"Dining room", "Salle à manger"}},
        {"B_Study", {"Study", "Bureau"}},
        {"B_Kids", {"Kids", "Enfants"}},
        {"B_Outdoor", {"Outdoor", "Extérieur"}},
        {"B_Fridges", {"Fridges", "Réfrigérateurs"}},
        {"B_Phones", {"Phones", "Téléphones"}},
        {"B_Counters", {"Counters", "Comptoirs"}},
        {"B_Toilets", {"Toilets", "Toilettes"}},
        {"B_Showers", {"Showers", "Douches"}},
        {"B_Beds", {"Beds", "Lits"}},
        {"B_Plants", {"Plants", "Plantes"}},
        {"B_Sofa", {"Sofas", "Canapés"}},
        {"B_Walls", {"Walls", "Murs"}},
        {"B_CoverPanels", {"Wall coverings", "Revêtements muraux"}},
        {"B_Floors", {"Floors", "Sols"}},
        {"B_Doors", {"Doors", "Portes"}},
        {"B_Stairs", {"Stairs", "Escaliers"}},
        {"B_Doors_Single_Wood", {"Wooden doors", "Portes en bois"}},
    };
    // Entries of this list all get the flag true, which is why the list itself holds just the key
    // and the two words.
    for (const auto& [key, words] : ui) t.push_back({key, true, words.first, words.second});
    return t;
  }();
  return texts;
}

namespace {

// A translucent colour for the build tools' previews (blended over what stands behind).
std::vector<uint8_t> PreviewShader(const char* name, float r, float g, float b, float a) {
  // Both colours of the shader get the same four values, so the preview has one even tint. The
  // last value is the opacity: 0.6 for what is being built and 0.5 for what a removal takes away.
  ShaderFile shader;
  shader.name = name;
  const float colour[4] = {r, g, b, a};
  for (int i = 0; i < 4; ++i) shader.colour0[i] = shader.colour1[i] = colour[i];
  shader.passes[0].renderStates = 0x0048;
  shader.passes[0].blendMode = 0x44;
  return WriteShaderFile(shader);
}

}  // namespace

// Adds to the end of the list and leaves what is already there. Each movie is handed over together
// with its own geometry, because the ids in the two must agree.
void SampleAddBuildBuyScreens(std::vector<SampleResource>* out) {
  SampleAddMovieBundle(out, "BAB", SampleBuildBuyMovieSource(), SampleBuildBuyGeometry());
  SampleAddMovieBundle(out, "BBI", SampleBuildBuyInstructionsMovieSource(),
                       SampleBuildBuyInstructionsGeometry());
  // The wall tool's and the painters' previews: a wall or room being built (blue), a fence
  // (green), an illegal selection (red), and the faces and floors a removal takes away.
  struct Preview {
    // The name is used twice, as the name of the resource and as the name written inside the
    // shader file, which keeps the two equal.
    const char* name;
    float r, g, b, a;
  };
  static const Preview kPreviews[] = {
      {"WALLCONSTRUCTIONSHD", 0.35f, 0.55f, 1.0f, 0.6f},
      {"BUILD_WALL_GREEN", 0.3f, 0.9f, 0.35f, 0.6f},
      {"BUILD_WALL_RED", 1.0f, 0.25f, 0.2f, 0.6f},
      {"TUKS_WALL_PAPER_SELL", 1.0f, 0.35f, 0.3f, 0.5f},
      {"TUKS_FLOOR_SELL", 1.0f, 0.35f, 0.3f, 0.5f},
  };
  for (const Preview& p : kPreviews)
    out->push_back({"shaders", p.name, PreviewShader(p.name, p.r, p.g, p.b, p.a)});
}
