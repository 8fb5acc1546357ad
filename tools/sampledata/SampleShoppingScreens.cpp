/*
 * Builds the script source of three UI movies as text and adds each, with the rectangles it draws,
 * to a resource list. The small helpers return snippets for a stack machine, so one snippet can
 * serve as the operand of another; sel, base, count and ready live in the running movie, not in
 * C++. Each source begins with ShopLayout, which leaves the action block open, goes on with
 * functions and starting values, and ends with ShopOpen, which closes it. In the movie, key
 * presses reach onKey, which changes the selection and sends names out, while the Engine_
 * functions read values back and redraw.
 */
#include "tools/sampledata/SampleShoppingScreens.h"

#include <string>
#include <vector>

#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleMovieBits.h"

namespace {

// Also bounds the cursor in the phone and shopping movies. The row texts take the character ids
// from kShopTextRow up, here 7 to 11, so no other character may use those.
constexpr int kShopRows = 5;
// Characters of the three movies: the box, the mark, the empty clip, the mark's clip, then texts.
constexpr int kShopBox = 1, kShopMark = 2, kShopEmpty = 3, kShopMarkClip = 4, kShopTextTitle = 5,
              kShopTextStatus = 6, kShopTextRow = 7;

std::string ShopVar(const std::string& name) { return "PushStringGetVar \"" + name + "\"\n"; }
std::string ShopInt(int value) { return "Push int:" + std::to_string(value) + "\n"; }
// The text goes between the quotes as it is, so it must hold no quote or line break.
std::string ShopText(const std::string& text) { return "Push str:\"" + text + "\"\n"; }
// The name is what scripts use to reach the clip, as shopMark does with "mark". The matrix keeps
// the scale at 1 and only moves the clip to x, y.
std::string ShopPlace(int depth, int character, const std::string& name, int x, int y) {
  return "place depth:" + std::to_string(depth) + " char:" + std::to_string(character) +
         (name.empty() ? std::string() : " name:\"" + name + "\"") + " matrix:1,0,0,1," +
         std::to_string(x) + "," + std::to_string(y) + "\n";
}
// Jumps to `label` unless the variable `code` holds the key code.
std::string ShopUnlessKey(int key, const std::string& label) {
  // Falls through to the next instruction when the key matches. The snippet reads the parameter
  // "code", so it works only inside onKey.
  return ShopVar("code") + ShopInt(key) + "Equals2\nBranchIfFalse " + label + "\n";
}
// Pushes `prefix` followed by the number the code before it pushed.
std::string ShopNamed(const std::string& prefix, const std::string& number) {
  // `number` is code, not digits: it runs in the movie and must leave one value on the stack. With
  // base 5 and sel 2, the prefix "phone_" gives "phone_7".
  return ShopText(prefix) + number + "ToString\nStringAdd\n";
}
// The key catcher: every key goes to the screen's onKey.
std::string ShopKeys(int depth) {
  // The name "_parent.lastKey" is pushed first and waits under the getCode call until SetVariable
  // takes both. For onKey the order is argument, argument count, object, method name, and Pop
  // drops the result so that the stack ends level. The code goes through _parent because the
  // handler runs inside the empty clip, while onKey is defined on the movie's timeline.
  return "place depth:" + std::to_string(depth) + " char:" + std::to_string(kShopEmpty) +
         " name:\"keys\"\n"
         "onclip events:0x40 key:0\n"
         "Push str:\"_parent.lastKey\" int:0 str:\"Key\"\nGetVariable\nPush str:\"getCode\"\n"
         "CallMethod\nSetVariable\n"
         "PushStringGetVar \"_parent.lastKey\"\n"
         "Push int:1 str:\"_parent\"\nGetVariable\nPush str:\"onKey\"\nCallMethod\nPop\n"
         "end\n";
}
// Starts with the remote, makes the clip "_root.<code>", asks "<code>_exists" and reports `ready`
// when answered.
std::string ShopOpen(const std::string& code, const std::string& ready) {
  // Must come last in a source: the two closing "end" lines match the timeline and action that
  // ShopLayout opened. By then the functions and starting values exist, so they are in place
  // before `ready` is reported. With any answer but "loaded" the report is skipped and the movie
  // just stops.
  return SampleStartWithInput() + "PushStringGetVar \"_level0\"\nPush str:\"" + code +
         "\"\nPushStringGetVar \"this\"\nSetMember\n" + SampleGetExtern(code + "_exists") +
         "Push str:\"loaded\"\nEquals2\nBranchIfFalse " + code + "NotReady\n" +
         SampleSetExtern(ready, ShopText("1")) + code + "NotReady:\nStop\nend\nend\n";
}
// The shapes, texts and placed clips every one of the three movies shows: a box, a title, a
// status line, five rows and the mark on the selected row.
std::string ShopLayout(int rowWidth) {
  // The count equals the highest character id, 7 + 5 - 1 = 11, and has to grow with the rows.
  std::string s = "movie version:7 width:640 height:480 period:33 characters:" +
                  std::to_string(kShopTextRow + kShopRows - 1) + "\n";
  s += "shape 1 bounds:0,0,480,300\nshape 2 bounds:0,0," + std::to_string(rowWidth) +
       ",26\nsprite 3\nframe\nend\n";
  // The mark's shape is wrapped in a sprite so that the placed clip can be moved by script through
  // its _y.
  s += "sprite " + std::to_string(kShopMarkClip) + "\nframe\nplace depth:1 char:" +
       std::to_string(kShopMark) + "\nend\n";
  s += SampleTextField(kShopTextTitle, 0, 0, 460, 28, 17, 0xFFFFFF, 2, "");
  s += SampleTextField(kShopTextStatus, 0, 0, 460, 24, 14, 0xF0E090, 2, "");
  for (int i = 0; i < kShopRows; ++i)
    s += SampleTextField(kShopTextRow + i, 0, 0, rowWidth, 26, 15, 0xFFFFFF, 0, "");
  // Depths give the drawing order: the box lies at the bottom, the mark above it, and the texts
  // over the mark so that it never covers them.
  s += "timeline\nframe\n" + ShopPlace(1, kShopBox, "box", 80, 90) +
       ShopPlace(2, kShopMarkClip, "mark", 100, 150) +
       ShopPlace(3, kShopTextTitle, "title", 90, 100) +
       ShopPlace(4, kShopTextStatus, "status", 90, 350);
  // The step of 36 and the start of the rows are tied to shopMark: row 2 stands at 154 + 72 = 226
  // and the mark at 150 + 72 = 222, 4 above it. Change them together.
  for (int i = 0; i < kShopRows; ++i)
    s += ShopPlace(5 + i, kShopTextRow + i, "row" + std::to_string(i), 106, 154 + 36 * i);
  // Depth 12 is clear of the rows, which take 5 to 9. The action opened here stays open for the
  // caller's code.
  s += ShopKeys(12) + "action\n";
  // The mark follows "sel".
  s += "DefineFunction \"shopMark\"\n" +
       SampleSetMember("mark", "_y", ShopVar("sel") + ShopInt(36) + "Multiply\n" + ShopInt(150) +
                                         "Add2\n") +
       "EndFunction\n";
  return s;
}
// Fills the shapes the layout only gives bounds for. The ids and sizes must match shapes 1 and 2,
// so pass the same row width as to ShopLayout.
std::vector<KelGeoEntry> ShopGeometry(int rowWidth) {
  return {{kShopBox, {KelGeoRectangle(0, 0, 480, 300, 0xE0182838u)}},
          {kShopMark, {KelGeoRectangle(0, 0, rowWidth, 26, 0xFF3050A0u)}}};
}

}  // namespace

std::string SamplePhoneMovieSource() {
  // The page number picks the half of a ten-cell buffer: page 3 gives 3 modulo 2 = 1, times 5, so
  // base is 5 and the rows show cells 5 to 9.
  std::string s = ShopLayout(440);
  // The page's cells are the buffer's first or second half.
  s += "DefineFunction \"phoShow\"\n" +
       SampleSet("base", SampleGetExtern("PHO_currentPage") + "ToNumber\n" + ShopInt(2) +
                             "Modulo\n" + ShopInt(5) + "Multiply\n") +
       SampleSet("count", SampleGetExtern("PHO_totalNumber") + "ToNumber\n") +
       SampleShowText("title", ShopText("getloc:PHO_title"));
  for (int i = 0; i < kShopRows; ++i) {
    // Add2 adds only when both sides are numbers and joins them when one is text, so base has to
    // stay numeric.
    const std::string cell = ShopVar("base") + ShopInt(i) + "Add2\n";
    s += SampleShowText("row" + std::to_string(i), ShopNamed("getloc:PHO_itemName_", cell));
  }
  // Both branches meet at phoShown, so the mark is placed and ready is set to 1 even for an empty
  // list. Until this first runs, onKey ignores the keys.
  s += ShopVar("count") + ShopInt(0) + "Equals2\nBranchIfFalse phoSome\n" +
       SampleShowText("status", ShopText("getloc:PHO_noContacts")) + "BranchAlways phoShown\n" +
       "phoSome:\n" + SampleShowText("status", ShopText("getloc:PHO_action")) + "phoShown:\n" +
       SampleCall("shopMark") + SampleSet("ready", ShopInt(1)) + "EndFunction\n";
  // A refresh puts the cursor back on the top row. Turning the page only sends a request from
  // onKey; base changes when phoShow next reads PHO_currentPage.
  s += "DefineFunction \"Engine_updatePhoneList_Flash\"\n" + SampleSet("sel", ShopInt(0)) +
       SampleCall("phoShow") + "EndFunction\n";
  s += "DefineFunction \"Engine_updatePhoneListProperties_Flash\"\n" + SampleSet("sel", ShopInt(0)) +
       SampleCall("phoShow") + "EndFunction\n";
  // Code evaluated at each use, not a fixed number: after sel has been changed, the same snippet
  // names the new cell.
  const std::string cell = ShopVar("base") + ShopVar("sel") + "Add2\n";
  // A chain of key tests, each jumping to the next on a mismatch and to phoKeyDone when finished.
  // Down works while sel is below 4: from 3 with base 5 it sends "phone_9", and from 4 it sends
  // nothing. B clears ready before it sends "-1", so further keys are ignored unless the list is
  // shown again.
  s += "DefineFunction \"onKey\" code\n" + SampleUnlessInputOn("phoKeyDone") + ShopVar("ready") +
       ShopInt(1) + "Equals2\nBranchIfFalse phoKeyDone\n" + ShopUnlessKey(38, "phoNotUp") +
       ShopVar("sel") + ShopInt(0) + "Greater\nBranchIfFalse phoKeyDone\n" +
       SampleSet("sel", ShopVar("sel") + "Decrement\n") + SampleCall("shopMark") +
       SampleSetExtern("PHO_Highlight", ShopNamed("phone_", cell)) +
       "BranchAlways phoKeyDone\nphoNotUp:\n" + ShopUnlessKey(40, "phoNotDown") + ShopVar("sel") +
       ShopInt(kShopRows - 1) + "LessThan2\nBranchIfFalse phoKeyDone\n" +
       SampleSet("sel", ShopVar("sel") + "Increment\n") + SampleCall("shopMark") +
       SampleSetExtern("PHO_Highlight", ShopNamed("phone_", cell)) +
       "BranchAlways phoKeyDone\nphoNotDown:\n" + ShopUnlessKey(39, "phoNotRight") +
       SampleSetExtern("PHO_ScrollNext", ShopText("1")) + "BranchAlways phoKeyDone\nphoNotRight:\n" +
       ShopUnlessKey(37, "phoNotLeft") + SampleSetExtern("PHO_ScrollPrev", ShopText("1")) +
       "BranchAlways phoKeyDone\nphoNotLeft:\n" + ShopUnlessKey(88, "phoNotA") +
       SampleSetExtern("PHO_Choice", ShopNamed("phone_", cell)) +
       "BranchAlways phoKeyDone\nphoNotA:\n" + ShopUnlessKey(84, "phoKeyDone") +
       SampleSet("ready", ShopInt(0)) + SampleSetExtern("PHO_Choice", ShopText("-1")) +
       "phoKeyDone:\nEndFunction\n";
  s += SampleSet("ready", ShopInt(0)) + SampleSet("sel", ShopInt(0)) +
       SampleSet("base", ShopInt(0)) + ShopOpen("PHO", "pvn7_phone_ready");
  return s;
}

// Here the cursor runs from 0 to count, one place past the people. With three people, A on 0 to 2
// sends "kickout_0" to "kickout_2", and on 3 it takes the koDoneLine branch.
std::string SampleKickOutMovieSource() {
  std::string s = ShopLayout(440);
  // Row i shows the person's name and what choosing it does; the row after the list is "done".
  s += "DefineFunction \"Engine_updateTukList_Flash\"\n" +
       SampleSet("count", SampleGetExtern("KO1_tukNum") + "ToNumber\n") +
       SampleShowText("title", ShopText("KO1_title")) +
       SampleShowText("status", ShopText("DEF_done"));
  for (int i = 0; i < kShopRows; ++i) {
    const std::string n = std::to_string(i);
    s += SampleShowText("row" + n, ShopText("getloc:KO1_tukName_" + n) + ShopText(" - ") +
                                       "StringAdd\n" + ShopText("getloc:KO1_actionTitle_" + n) +
                                       "StringAdd\n");
  }
  // Keys count only from here on, once count has been read, since it is the cursor's lower limit.
  // Unlike in the phone movie, a refresh leaves sel where it was.
  s += SampleCall("shopMark") + SampleSet("ready", ShopInt(1)) + "EndFunction\n";
  // The done line stands below the list's rows, at the place of row "count".
  s += "DefineFunction \"onKey\" code\n" + SampleUnlessInputOn("koKeyDone") + ShopVar("ready") +
       ShopInt(1) + "Equals2\nBranchIfFalse koKeyDone\n" + ShopUnlessKey(38, "koNotUp") +
       ShopVar("sel") + ShopInt(0) + "Greater\nBranchIfFalse koKeyDone\n" +
       SampleSet("sel", ShopVar("sel") + "Decrement\n") + SampleCall("shopMark") +
       SampleSetExtern("KO1_Highlight", ShopNamed("kickout_", ShopVar("sel"))) +
       "BranchAlways koKeyDone\nkoNotUp:\n" + ShopUnlessKey(40, "koNotDown") + ShopVar("sel") +
       ShopVar("count") + "LessThan2\nBranchIfFalse koKeyDone\n" +
       SampleSet("sel", ShopVar("sel") + "Increment\n") + SampleCall("shopMark") +
       SampleSetExtern("KO1_Highlight", ShopNamed("kickout_", ShopVar("sel"))) +
       "BranchAlways koKeyDone\nkoNotDown:\n" + ShopUnlessKey(88, "koNotA") + ShopVar("sel") +
       ShopVar("count") + "LessThan2\nBranchIfFalse koDoneLine\n" +
       SampleSetExtern("KO1_Choice", ShopNamed("kickout_", ShopVar("sel"))) +
       "BranchAlways koKeyDone\nkoDoneLine:\n" +
       SampleSetExtern("KO1_Choice", ShopText("kickout_5")) + "BranchAlways koKeyDone\nkoNotA:\n" +
       ShopUnlessKey(84, "koKeyDone") + SampleSet("ready", ShopInt(0)) +
       SampleSetExtern("KO1_Choice", ShopText("-1")) + "koKeyDone:\nEndFunction\n";
  // A count of 0 holds until the list arrives, and ready at 0 keeps A from choosing the done line
  // meanwhile.
  s += SampleSet("ready", ShopInt(0)) + SampleSet("sel", ShopInt(0)) +
       SampleSet("count", ShopInt(0)) + ShopOpen("KO1", "pvn7_kickout_ready");
  return s;
}

std::string SampleShoppingMovieSource() {
  std::string s = ShopLayout(440);
  // Redraws everything from the current values and leaves sel and action alone, so the cursor
  // stays put when amounts or pages change.
  s += "DefineFunction \"shpShow\"\n" +
       SampleSet("base", SampleGetExtern("SHP_currentPage") + "ToNumber\n" + ShopInt(2) +
                             "Modulo\n" + ShopInt(5) + "Multiply\n") +
       SampleShowText("title", ShopText("getloc:SHP_shopping_title")) +
       SampleShowText("status", SampleGetExtern("SHP_funds") + ShopText(" / ") + "StringAdd\n" +
                                    SampleGetExtern("SHP_total") + "StringAdd\n");
  for (int i = 0; i < kShopRows; ++i) {
    const std::string cell = ShopVar("base") + ShopInt(i) + "Add2\n";
    // A "getloc:" content must be the name alone: the text object asks the grid for it.
    s += SampleShowText("row" + std::to_string(i), ShopNamed("getloc:SHP_itemName_", cell));
  }
  s += SampleCall("shopMark") + "EndFunction\n";
  // Each of these calls leads to the same full redraw, so the order in which they arrive does not
  // matter.
  for (const char* f : {"Engine_updateShoppingListProperties_Flash", "Engine_updateAmounts_Flash",
                        "Engine_updateShoppingList_Flash", "Engine_updateShoppingFilters_Flash"})
    s += std::string("DefineFunction \"") + f + "\"\n" + SampleCall("shpShow") + "EndFunction\n";
  s += "DefineFunction \"Engine_ShowValidation_Flash\"\n" + SampleCall("shpShow") + "EndFunction\n";
  // Gives the call a target that takes its two arguments and does nothing with them.
  s += "DefineFunction \"Engine_setLvl0Enable_Flash\" a b\nEndFunction\n";
  // Joins the item cursor with the page's half, as in the phone movie. The action cursor is a
  // separate variable, so left and right never change the chosen item.
  const std::string cell = ShopVar("base") + ShopVar("sel") + "Add2\n";
  // The actions: three in a shop (the third validates), two at a shelf or the fridge.
  s += "DefineFunction \"onKey\" code\n" + SampleUnlessInputOn("shpKeyDone") + ShopVar("ready") +
       ShopInt(1) + "Equals2\nBranchIfFalse shpKeyDone\n" + ShopUnlessKey(38, "shpNotUp") +
       ShopVar("sel") + ShopInt(0) + "Greater\nBranchIfFalse shpKeyDone\n" +
       SampleSet("sel", ShopVar("sel") + "Decrement\n") + SampleCall("shopMark") +
       SampleSetExtern("SHP_Highlight", ShopNamed("shopping_", cell)) +
       "BranchAlways shpKeyDone\nshpNotUp:\n" + ShopUnlessKey(40, "shpNotDown") + ShopVar("sel") +
       ShopInt(kShopRows - 1) + "LessThan2\nBranchIfFalse shpKeyDone\n" +
       SampleSet("sel", ShopVar("sel") + "Increment\n") + SampleCall("shopMark") +
       SampleSetExtern("SHP_Highlight", ShopNamed("shopping_", cell)) +
       "BranchAlways shpKeyDone\nshpNotDown:\n" + ShopUnlessKey(37, "shpNotLeft") +
       ShopVar("action") + ShopInt(0) + "Greater\nBranchIfFalse shpKeyDone\n" +
       SampleSet("action", ShopVar("action") + "Decrement\n") +
       SampleSetExtern("SHP_Highlight", ShopNamed("lvl0_", ShopVar("action"))) +
       SampleCall("shpShow") + "BranchAlways shpKeyDone\nshpNotLeft:\n" +
       ShopUnlessKey(39, "shpNotRight") + ShopVar("action") + "Increment\n" + ShopVar("actions") +
       "LessThan2\nBranchIfFalse shpKeyDone\n" +
       SampleSet("action", ShopVar("action") + "Increment\n") +
       SampleSetExtern("SHP_Highlight", ShopNamed("lvl0_", ShopVar("action"))) +
       SampleCall("shpShow") + "BranchAlways shpKeyDone\nshpNotRight:\n" +
       ShopUnlessKey(88, "shpNotA") + ShopVar("action") + ShopInt(2) +
       "Equals2\nBranchIfFalse shpMove\n" + SampleSetExtern("SHP_Choice", ShopText("validate")) +
       "BranchAlways shpKeyDone\nshpMove:\n" +
       SampleSetExtern("SHP_Choice", ShopNamed("shopping_", cell)) +
       "BranchAlways shpKeyDone\nshpNotA:\n" + ShopUnlessKey(84, "shpKeyDone") +
       SampleSetExtern("SHP_Choice", ShopText("-1")) + "shpKeyDone:\nEndFunction\n";
  // The screen mode is read once, at load. Modes below 2 get three actions, others two; right
  // needs action + 1 below that number, so with two actions the cursor stops at 1 and A never
  // reaches "validate". Ready is set here, not by a refresh, so keys do not wait for the first
  // list.
  s += SampleSet("sel", ShopInt(0)) + SampleSet("base", ShopInt(0)) +
       SampleSet("action", ShopInt(0)) +
       SampleSet("actions", ShopInt(2)) + SampleGetExtern("SHP_screenMode") +
       "ToNumber\n" + ShopInt(2) + "LessThan2\nBranchIfFalse shpStorage\n" +
       SampleSet("actions", ShopInt(3)) + "shpStorage:\n" + SampleSet("ready", ShopInt(1)) +
       ShopOpen("SHP", "pvn7_shopping_ready");
  return s;
}

void SampleAddShoppingScreens(std::vector<SampleResource>* out) {
  // The 440 has to equal the row width in the movie's own ShopLayout call, or the drawn mark and
  // its declared bounds differ.
  SampleAddMovieBundle(out, "PHO", SamplePhoneMovieSource(), ShopGeometry(440));
  SampleAddMovieBundle(out, "KO1", SampleKickOutMovieSource(), ShopGeometry(440));
  SampleAddMovieBundle(out, "SHP", SampleShoppingMovieSource(), ShopGeometry(440));
}
