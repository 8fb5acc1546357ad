/*
 * Writes four screen movies as source text, with scripts made of stack operations, and adds each
 * with its rectangles to the resource list. The helpers return pieces of script that leave values
 * on the stack for the piece after them, so the order in which strings are joined is the order in
 * which the movie runs them. In each movie the frame script defines its functions, sets its
 * variables, then registers the movie and reports it ready. From then on a key catcher passes key
 * codes to onKey, which answers by setting externs, and in three of the movies Engine_ functions
 * wait to be called from outside. Flags such as opened, pieOn, shown and ready decide whether a
 * key counts.
 */
#include "tools/sampledata/SampleTownScreens.h"

#include <string>
#include <vector>

#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleMovieBits.h"

namespace {

// The flag clips are f0 to f15, so a flag index must stay below 16. They take the depths from 10
// up, and the pie menu sits at 40, so more than 30 flags would run into it.
constexpr int kTownFlags = 16;
// The rows take the depths from 3 up, and the key catcher sits at 10, which leaves room for seven.
// The box is a limit too: the sixth row ends at 134 + 30 * 5 + 26 = 310, exactly the box's lower
// edge at 120 + 190.
constexpr int kTownSwitcherRows = 6;

// These three leave one value on the stack. Names and texts go between the quotes unescaped, so
// they must not hold a double quote or a line break.
std::string TownVar(const std::string& name) { return "PushStringGetVar \"" + name + "\"\n"; }
std::string TownInt(int value) { return "Push int:" + std::to_string(value) + "\n"; }
std::string TownText(const std::string& text) { return "Push str:\"" + text + "\"\n"; }
// The matrix neither scales nor turns, it only moves the character to (x, y). With an empty name
// the name part is left out, for pieces that no script has to reach.
std::string TownPlace(int depth, int character, const std::string& name, int x, int y) {
  return "place depth:" + std::to_string(depth) + " char:" + std::to_string(character) +
         (name.empty() ? std::string() : " name:\"" + name + "\"") + " matrix:1,0,0,1," +
         std::to_string(x) + "," + std::to_string(y) + "\n";
}
// Pushes the clip named `prefix` followed by the value of the variable `index`.
std::string TownClipAt(const std::string& prefix, const std::string& index) {
  // With the prefix "f" and sel at 3 this joins "f3" and looks that name up, which leaves the clip
  // on the stack for the GetMember or SetMember operands that follow.
  return TownText(prefix) + TownVar(index) + "StringAdd\nGetVariable\n";
}
// Jumps to `label` unless the variable `code` holds the key code.
std::string TownUnlessKey(int key, const std::string& label) {
  // On a match the script runs on into the lines written next. Those must end in a jump to the
  // handler's end, or they would run on into the test of the next key.
  return TownVar("code") + TownInt(key) + "Equals2\nBranchIfFalse " + label + "\n";
}
// The key catcher: every key goes to the screen's onKey.
std::string TownKeys(int depth, int character) {
  // Event 0x40 is key down. The handler runs in the scope of this clip, so both the variable and
  // the call go through _parent. CallMethod takes the name, the object, the argument count and
  // then the arguments from the stack, which is why the key code is pushed first. The Pop drops
  // the return value, which would otherwise stay on the stack.
  return "place depth:" + std::to_string(depth) + " char:" + std::to_string(character) +
         " name:\"keys\"\n"
         "onclip events:0x40 key:0\n"
         "Push str:\"_parent.lastKey\" int:0 str:\"Key\"\nGetVariable\nPush str:\"getCode\"\n"
         "CallMethod\nSetVariable\n"
         "PushStringGetVar \"_parent.lastKey\"\n"
         "Push int:1 str:\"_parent\"\nGetVariable\nPush str:\"onKey\"\nCallMethod\nPop\n"
         "end\n";
}
// An empty clip that calls the movie's function every frame.
std::string TownTicker(int depth, int character, const std::string& function) {
  // Event 0x2 is enter frame. The 0 is the argument count, so the function must be one without
  // parameters, and its result is popped.
  return "place depth:" + std::to_string(depth) + " char:" + std::to_string(character) +
         " name:\"ticker\"\nonclip events:0x2 key:0\n"
         "Push int:0 str:\"_parent\"\nGetVariable\nPush str:\"" +
         function + "\"\nCallMethod\nPop\nend\n";
}
// Makes the clip "_root.<code>", asks "<code>_exists" and reports `ready` when answered.
std::string TownOpen(const std::string& code, const std::string& ready) {
  // Sets _level0.<code> to the movie, then sets opened and the ready extern only if the answer is
  // "loaded"; otherwise opened keeps the 0 it was given before. The two closing "end" lines finish
  // the action block and the timeline, so this has to be the last piece of a movie's source. It
  // also has to follow the function definitions, so that they exist once the movie is reported
  // ready.
  return "PushStringGetVar \"_level0\"\nPush str:\"" + code +
         "\"\nPushStringGetVar \"this\"\nSetMember\n" + SampleGetExtern(code + "_exists") +
         "Push str:\"loaded\"\nEquals2\nBranchIfFalse " + code + "NotReady\n" +
         SampleSet("opened", TownInt(1)) + SampleSetExtern(ready, TownText("1")) + code +
         "NotReady:\nStop\nend\nend\n";
}
// A one-shape sprite.
std::string TownShapeSprite(int sprite, int shape) {
  return "sprite " + std::to_string(sprite) + "\nframe\nplace depth:1 char:" +
         std::to_string(shape) + "\nend\n";
}

// ---- "TV1" ----
// Shapes 1 to 6, the empty clip 7, the flag 8, texts 9 to 14, sprites 15 to 19.
constexpr int kTvBanner = 1, kTvFilterBar = 2, kTvPin = 3, kTvHilite = 4, kTvHelpBar = 5,
              kTvPie = 6, kTvEmpty = 7, kTvFlag = 8, kTvTextLabel = 9, kTvTextName = 10,
              kTvTextFunds = 11, kTvTextFilter = 12, kTvTextHelp = 13, kTvTextPie = 14,
              kTvBannerClip = 15, kTvFilterClip = 16, kTvHelpClip = 17, kTvPieClip = 18,
              kTvHiliteClip = 19;

// In onKey the pie menu comes first: while pieOn is 1, key 88 chooses "pieMenu_0", key 84 sets
// TV1_Back, and other keys do nothing. Otherwise 38 and 40 move sel within 0 to count - 1, 37 and
// 39 move filter within 0 to 3 and report it, 88 reports the selected flag and 84 reports "-1".
// With count 3 and sel 2, key 40 tests 3 < 3 and changes nothing. Each handled key jumps to
// tvKeyDone, so one press has one effect.
std::string TvFunctions() {
  // tvHilite passes over one flag per call, and only if another follows: with count 3, sel 0 and
  // f0 at x -640, sel becomes 1. Key 38 pressed on flag 1 would select f0, and this same step
  // returns to flag 1. The highlight shows while sel < count, so with no flags it is hidden.
  std::string s;
  // The highlight stands on the selected flag while there is one. A flag the game placed off the
  // screen (the home's under the other filters, at (-1, -1)) is passed over.
  s += "DefineFunction \"tvHilite\"\n" + TownVar("sel") + "Increment\n" + TownVar("count") +
       "LessThan2\nBranchIfFalse tvHiliteKeep\n" + TownClipAt("f", "sel") + TownText("_x") +
       "GetMember\n" + TownInt(0) + "LessThan2\nBranchIfFalse tvHiliteKeep\n" +
       SampleSet("sel", TownVar("sel") + "Increment\n") + "tvHiliteKeep:\n" +
       SampleSetMember("hl", "_visible", TownVar("sel") + TownVar("count") + "LessThan2\n") +
       SampleSetMember("hl", "_x", TownClipAt("f", "sel") + TownText("_x") + "GetMember\n") +
       SampleSetMember("hl", "_y", TownClipAt("f", "sel") + TownText("_y") + "GetMember\n") +
       "EndFunction\n";
  // count is the highest flag index seen plus one, not a tally: showing flag 4 while count is 2
  // makes it 5, and showing flag 1 after that leaves it at 5.
  s += "DefineFunction \"Engine_setFlag_Flash\" a\n" + TownClipAt("f", "a") +
       TownText("_visible") + TownInt(1) + "SetMember\n" + TownVar("a") + "ToNumber\nIncrement\n" +
       TownVar("count") + "Greater\nBranchIfFalse tvCounted\n" +
       SampleSet("count", TownVar("a") + "ToNumber\nIncrement\n") + "tvCounted:\n";
  // The clip name given to SampleShowText is fixed when the source is written, so the label cannot
  // be addressed through the variable a. Instead there is one test per flag, each with its own
  // jump label, and an index outside the range sets no label.
  for (int i = 0; i < kTownFlags; ++i) {
    const std::string n = std::to_string(i);
    s += TownVar("a") + TownText(n) + "Equals2\nBranchIfFalse tvLabel" + n + "\n" +
         SampleShowText("f" + n + ".label", TownText("getloc:TV1_flagInfo_" + n)) + "tvLabel" + n +
         ":\n";
  }
  // Runs last because the new count may bring the highlight into view.
  s += SampleCall("tvHilite") + "EndFunction\n";
  // b and c are fractions of the screen: 0.5 and 0.25 put the flag's foot at (320, 120). A value
  // of -1 gives x = -640, the negative x by which tvHilite knows a flag to pass over. The
  // highlight is refreshed because the moved flag may be the selected one.
  s += "DefineFunction \"Engine_setFlagPosition_Flash\" a b c\n" + TownClipAt("f", "a") +
       TownText("_x") + TownVar("b") + "ToNumber\n" + TownInt(640) + "Multiply\nSetMember\n" +
       TownClipAt("f", "a") + TownText("_y") + TownVar("c") + "ToNumber\n" + TownInt(480) +
       "Multiply\nSetMember\n" + SampleCall("tvHilite") + "EndFunction\n";
  // Hides the clips but leaves their positions, so a flag shown again stands where it last was
  // until it is given a new place. With count and sel at 0, tvHilite then hides the highlight too.
  s += "DefineFunction \"Engine_removeFlags_Flash\"\n";
  for (int i = 0; i < kTownFlags; ++i)
    s += SampleSetMember("f" + std::to_string(i), "_visible", TownInt(0));
  s += SampleSet("count", TownInt(0)) + SampleSet("sel", TownInt(0)) + SampleCall("tvHilite") +
       "EndFunction\n";
  // Only "1" shows the bar, any other value hides it. The text is refreshed in both cases, from
  // the current filter.
  s += "DefineFunction \"Engine_showFiltersMenu_Flash\" a\n" +
       SampleSetMember("filters", "_visible", TownVar("a") + TownText("1") + "Equals2\n") +
       SampleCall("tvFilterText") + "EndFunction\n";
  // Name and funds are set again on each call, even on one that hides the banner.
  s += "DefineFunction \"Engine_showTopBanner_Flash\" a\n" +
       SampleSetMember("banner", "_visible", TownVar("a") + TownText("1") + "Equals2\n") +
       SampleShowText("banner.name", TownText("getloc:TV1_familyName")) +
       SampleShowText("banner.funds", TownText("getloc:TV1_funds")) + "EndFunction\n";
  s += "DefineFunction \"Engine_setTutorialDescription_Flash\"\n" +
       SampleShowText("help.text", TownText("getloc:TV1_tutorial")) + "EndFunction\n";
  // pieOn must change together with the clip's visibility, here and in the hiding function: onKey
  // looks only at pieOn to decide which keys apply.
  s += "DefineFunction \"Engine_showPieMenu_Flash\"\n" + SampleSetMember("pie", "_visible", TownInt(1)) +
       SampleSet("pieOn", TownInt(1)) + "EndFunction\n";
  s += "DefineFunction \"Engine_hidePieMenu_Flash\"\n" + SampleSetMember("pie", "_visible", TownInt(0)) +
       SampleSet("pieOn", TownInt(0)) + "EndFunction\n";
  // The key is put together when the function runs: filter 2 gives "getloc:TV1_filterName_2". It
  // therefore has to be called after each change of filter.
  s += "DefineFunction \"tvFilterText\"\n" +
       SampleShowText("filters.text",
                      TownText("getloc:TV1_filterName_") + TownVar("filter") + "StringAdd\n") +
       "EndFunction\n";
  // A key of the player.
  s += "DefineFunction \"onKey\" code\n" + SampleUnlessInputOn("tvKeyDone") + TownVar("opened") +
       TownInt(1) + "Equals2\nBranchIfFalse tvKeyDone\n" + TownVar("pieOn") + TownInt(1) +
       "Equals2\nBranchIfFalse tvNoPie\n" + TownUnlessKey(88, "tvPieNotA") +
       SampleSetExtern("TV1_Choice", TownText("pieMenu_0")) + "BranchAlways tvKeyDone\ntvPieNotA:\n" +
       TownUnlessKey(84, "tvKeyDone") + SampleSetExtern("TV1_Back", TownText("-1")) +
       "BranchAlways tvKeyDone\ntvNoPie:\n" + TownUnlessKey(38, "tvNotUp") + TownVar("sel") +
       TownInt(0) + "Greater\nBranchIfFalse tvKeyDone\n" +
       SampleSet("sel", TownVar("sel") + "Decrement\n") + SampleCall("tvHilite") +
       "BranchAlways tvKeyDone\ntvNotUp:\n" + TownUnlessKey(40, "tvNotDown") + TownVar("sel") +
       "Increment\n" + TownVar("count") + "LessThan2\nBranchIfFalse tvKeyDone\n" +
       SampleSet("sel", TownVar("sel") + "Increment\n") + SampleCall("tvHilite") +
       "BranchAlways tvKeyDone\ntvNotDown:\n" + TownUnlessKey(37, "tvNotLeft") + TownVar("filter") +
       TownInt(0) + "Greater\nBranchIfFalse tvKeyDone\n" +
       SampleSet("filter", TownVar("filter") + "Decrement\n") + SampleCall("tvFilterText") +
       SampleSetExtern("TV1_Choice", TownText("filter_") + TownVar("filter") + "StringAdd\n") +
       "BranchAlways tvKeyDone\ntvNotLeft:\n" + TownUnlessKey(39, "tvNotRight") + TownVar("filter") +
       TownInt(3) + "LessThan2\nBranchIfFalse tvKeyDone\n" +
       SampleSet("filter", TownVar("filter") + "Increment\n") + SampleCall("tvFilterText") +
       SampleSetExtern("TV1_Choice", TownText("filter_") + TownVar("filter") + "StringAdd\n") +
       "BranchAlways tvKeyDone\ntvNotRight:\n" + TownUnlessKey(88, "tvNotA") + TownVar("sel") +
       TownVar("count") + "LessThan2\nBranchIfFalse tvKeyDone\n" +
       SampleSetExtern("TV1_Choice", TownText("flag_") + TownVar("sel") + "StringAdd\n") +
       "BranchAlways tvKeyDone\ntvNotA:\n" + TownUnlessKey(84, "tvKeyDone") +
       SampleSetExtern("TV1_Choice", TownText("-1")) + "tvKeyDone:\nEndFunction\n";
  return s;
}

// Each entry's number must be that of a shape in SampleTownViewMovieSource, and its rectangles
// must fill the bounds given there. The pin's two rectangles, given by their corners, are a pole 3
// wide and 26 high and a cloth from x 3 to 17, together the 17 by 26 of shape 3.
std::vector<KelGeoEntry> TvGeometry() {
  return {{kTvBanner, {KelGeoRectangle(0, 0, 640, 36, 0xD0182838u)}},
          {kTvFilterBar, {KelGeoRectangle(0, 0, 240, 28, 0xD0182838u)}},
          {kTvPin,
           {KelGeoRectangle(0, 0, 3, 26, 0xFF303030u), KelGeoRectangle(3, 0, 17, 11, 0xFFF0B830u)}},
          {kTvHilite, {KelGeoRectangle(0, 0, 25, 34, 0xFFFFFFFFu)}},
          {kTvHelpBar, {KelGeoRectangle(0, 0, 640, 28, 0xC0182838u)}},
          {kTvPie, {KelGeoRectangle(0, 0, 160, 32, 0xE0302818u)}}};
}

// ---- "TVW" ----
constexpr int kTwBox = 1, kTwEmpty = 2, kTwTextName = 3, kTwTextSize = 4, kTwTextDescription = 5,
              kTwTextPrice = 6, kTwBoxClip = 7;

// ---- "SSW" ----
constexpr int kSwBox = 1, kSwMark = 2, kSwEmpty = 3, kSwMarkClip = 4, kSwTextName = 5;

// ---- "HPW" ----
constexpr int kHpBox = 1, kHpEmpty = 2, kHpTextInstructions = 3, kHpTextPoints = 4,
              kHpTextStats = 5;

}  // namespace

std::string SampleTownViewMovieSource() {
  // The character count is taken from the highest id, so a character added after kTvHiliteClip
  // must replace it here.
  std::string s = "movie version:7 width:640 height:480 period:33 characters:" +
                  std::to_string(kTvHiliteClip) + "\n";
  // The shape numbers are written out and must agree with the kTv constants, which the placements
  // and the geometry use.
  s += "shape 1 bounds:0,0,640,36\nshape 2 bounds:0,0,240,28\nshape 3 bounds:0,0,17,26\n"
       "shape 4 bounds:0,0,25,34\nshape 5 bounds:0,0,640,28\nshape 6 bounds:0,0,160,32\n";
  // A clip with nothing to draw, needed only to carry the key handler.
  s += "sprite " + std::to_string(kTvEmpty) + "\nframe\nend\n";
  s += SampleTextField(kTvTextLabel, 0, 0, 160, 30, 11, 0xFFFFFF, 2, "");
  s += SampleTextField(kTvTextName, 12, 8, 320, 30, 16, 0xFFFFFF, 0, "");
  s += SampleTextField(kTvTextFunds, 320, 8, 628, 30, 16, 0xF0E090, 1, "");
  s += SampleTextField(kTvTextFilter, 10, 5, 230, 25, 14, 0xFFFFFF, 2, "");
  s += SampleTextField(kTvTextHelp, 10, 5, 630, 25, 12, 0xC0D0E0, 0, "");
  // Unlike the fields above, this one has its text from the start, and no function of the movie
  // changes it.
  s += SampleTextField(kTvTextPie, 10, 7, 150, 27, 14, 0xFFFFFF, 2, "TV1_goHere");
  // A flag: the pin's foot at the clip's origin, its text below.
  s += "sprite " + std::to_string(kTvFlag) + "\nframe\n" + TownPlace(1, kTvPin, "", -1, -26) +
       TownPlace(2, kTvTextLabel, "label", -80, 2) + "end\n";
  // The instance names inside these clips are half of the paths the script writes to, such as
  // "banner.funds", so renaming one means changing TvFunctions as well.
  s += "sprite " + std::to_string(kTvBannerClip) + "\nframe\n" + TownPlace(1, kTvBanner, "", 0, 0) +
       TownPlace(2, kTvTextName, "name", 0, 0) + TownPlace(3, kTvTextFunds, "funds", 0, 0) +
       "end\n";
  s += "sprite " + std::to_string(kTvFilterClip) + "\nframe\n" +
       TownPlace(1, kTvFilterBar, "", 0, 0) + TownPlace(2, kTvTextFilter, "text", 0, 0) + "end\n";
  s += "sprite " + std::to_string(kTvHelpClip) + "\nframe\n" + TownPlace(1, kTvHelpBar, "", 0, 0) +
       TownPlace(2, kTvTextHelp, "text", 0, 0) + "end\n";
  s += "sprite " + std::to_string(kTvPieClip) + "\nframe\n" + TownPlace(1, kTvPie, "", 0, 0) +
       TownPlace(2, kTvTextPie, "text", 0, 0) + "end\n";
  // The origin is the flag's foot, as in the flag clip, so tvHilite can copy _x and _y unchanged.
  // The pin covers (-1, -26) to (16, 0) and the highlight (-5, -30) to (20, 4), a margin of 4 on
  // each side.
  s += "sprite " + std::to_string(kTvHiliteClip) + "\nframe\n" +
       TownPlace(1, kTvHilite, "", -5, -30) + "end\n";
  s += "timeline\nframe\n";
  s += TownPlace(1, kTvBannerClip, "banner", 0, 0);
  s += TownPlace(2, kTvFilterClip, "filters", 200, 8);
  s += TownPlace(3, kTvHelpClip, "help", 0, 452);
  // The highlight lies below the flags' depths, so the pin is drawn over it and only the margin
  // shows around it.
  s += TownPlace(4, kTvHiliteClip, "hl", 0, 0);
  for (int i = 0; i < kTownFlags; ++i)
    s += TownPlace(10 + i, kTvFlag, std::string("f").append(std::to_string(i)), 0, 0);
  s += TownPlace(40, kTvPieClip, "pie", 240, 200);
  s += TownKeys(41, kTvEmpty);
  // The functions come first because a definition takes effect when the script reaches it, and
  // Engine_removeFlags_Flash is called a few lines on. opened starts at 0, which makes onKey
  // ignore keys until TownOpen sets it. Banner, filters and pie menu start hidden, while the help
  // bar stays in view.
  s += "action\n" + TvFunctions() + SampleSet("opened", TownInt(0)) +
       SampleSet("count", TownInt(0)) + SampleSet("sel", TownInt(0)) +
       SampleSet("pieOn", TownInt(0)) +
       SampleSet("filter", SampleGetExtern("TV1_filter_selected") + "ToNumber\n") +
       SampleStartWithInput() +
       SampleCall("Engine_removeFlags_Flash") + SampleSetMember("pie", "_visible", TownInt(0)) +
       SampleSetMember("banner", "_visible", TownInt(0)) +
       SampleSetMember("filters", "_visible", TownInt(0)) + TownOpen("TV1", "pvn7_town_view_ready");
  return s;
}

std::string SampleTownViewWindowMovieSource() {
  std::string s = "movie version:7 width:640 height:480 period:33 characters:" +
                  std::to_string(kTwBoxClip) + "\n";
  s += "shape 1 bounds:0,0,360,200\nsprite 2\nframe\nend\n";
  s += SampleTextField(kTwTextName, 14, 10, 346, 36, 18, 0x101828, 2, "");
  s += SampleTextField(kTwTextSize, 14, 44, 346, 64, 14, 0x101828, 0, "");
  s += SampleTextField(kTwTextDescription, 14, 68, 346, 140, 13, 0x101828, 0, "");
  s += SampleTextField(kTwTextPrice, 14, 150, 346, 180, 16, 0x204020, 1, "");
  // All the texts sit inside the one clip, so setting its _visible shows or hides the window as a
  // whole.
  s += "sprite " + std::to_string(kTwBoxClip) + "\nframe\n" + TownPlace(1, kTwBox, "", 0, 0) +
       TownPlace(2, kTwTextName, "name", 0, 0) + TownPlace(3, kTwTextSize, "size", 0, 0) +
       TownPlace(4, kTwTextDescription, "description", 0, 0) +
       TownPlace(5, kTwTextPrice, "price", 0, 0) + "end\n";
  s += "timeline\nframe\n" + TownPlace(1, kTwBoxClip, "box", 140, 140) + TownKeys(2, kTwEmpty);
  s += "action\n";
  // Fetches all four texts on each showing, so the window can be used again for another place
  // without being reset.
  s += "DefineFunction \"Engine_showInformationWindow_Flash\"\n" +
       SampleSetMember("box", "_visible", TownInt(1)) + SampleSet("shown", TownInt(1)) +
       SampleShowText("box.name", TownText("getloc:TVW_ownerName")) +
       SampleShowText("box.size", TownText("getloc:TVW_terrainSize")) +
       SampleShowText("box.description", TownText("getloc:TVW_houseDescription")) +
       SampleShowText("box.price", TownText("getloc:TVW_terrainPrice")) + "EndFunction\n";
  s += "DefineFunction \"Engine_hideInformationWindow_Flash\"\n" +
       SampleSetMember("box", "_visible", TownInt(0)) + SampleSet("shown", TownInt(0)) +
       "EndFunction\n";
  // Keys count only while shown is 1. Neither answer closes the window: it stays, and a further
  // press reports again, until Engine_hideInformationWindow_Flash is called.
  s += "DefineFunction \"onKey\" code\n" + SampleUnlessInputOn("twKeyDone") + TownVar("shown") +
       TownInt(1) + "Equals2\nBranchIfFalse twKeyDone\n" + TownUnlessKey(88, "twNotA") +
       SampleSetExtern("TVW_Choice", TownText("choice_0")) + "BranchAlways twKeyDone\ntwNotA:\n" +
       TownUnlessKey(84, "twKeyDone") + SampleSetExtern("TVW_Choice", TownText("-1")) +
       "twKeyDone:\nEndFunction\n";
  // The movie reports ready with its box still hidden, so nothing is seen until
  // Engine_showInformationWindow_Flash runs.
  s += SampleSet("opened", TownInt(0)) + SampleSet("shown", TownInt(0)) + SampleStartWithInput() +
       SampleSetMember("box", "_visible", TownInt(0)) +
       TownOpen("TVW", "pvn7_town_view_window_ready");
  return s;
}

std::string SampleTukSwitcherMovieSource() {
  // The rows' text fields have the highest ids, 5 to 10, so the count follows the number of rows.
  std::string s = "movie version:7 width:640 height:480 period:33 characters:" +
                  std::to_string(kSwTextName + kTownSwitcherRows - 1) + "\n";
  s += "shape 1 bounds:0,0,240,190\nshape 2 bounds:0,0,220,26\nsprite 3\nframe\nend\n";
  // The mark is wrapped in a sprite because swMark sets its _y, and a bare shape is no object a
  // script can move.
  s += TownShapeSprite(kSwMarkClip, kSwMark);
  for (int i = 0; i < kTownSwitcherRows; ++i)
    s += SampleTextField(kSwTextName + i, 0, 0, 220, 26, 15, 0xFFFFFF, 0, "");
  s += "timeline\nframe\n" + TownPlace(1, kSwBox, "box", 200, 120) +
       TownPlace(2, kSwMarkClip, "mark", 210, 130);
  // The spacing of 30 must match the factor in swMark. Row 2 stands at 194 and its mark at 2 * 30
  // + 130 = 190, so the mark begins 4 above the text in every row.
  for (int i = 0; i < kTownSwitcherRows; ++i)
    s += TownPlace(3 + i, kSwTextName + i, "name" + std::to_string(i), 216, 134 + 30 * i);
  s += TownKeys(10, kSwEmpty) + TownTicker(11, kSwEmpty, "swTick");
  s += "action\n";
  s += "DefineFunction \"swMark\"\n" +
       SampleSetMember("mark", "_y", TownVar("sel") + TownInt(30) + "Multiply\n" + TownInt(130) +
                                         "Add2\n") +
       "EndFunction\n";
  // Reads the number of entries and the selected one afresh, then asks for the names of all six
  // rows, whatever count says. ready is set last, so keys are ignored until the list is filled.
  s += "DefineFunction \"Engine_init_Flash\"\n" +
       SampleSet("count", SampleGetExtern("SSW_num_of_tuks") + "ToNumber\n") +
       SampleSet("sel", SampleGetExtern("SSW_tukSelected") + "ToNumber\n");
  for (int i = 0; i < kTownSwitcherRows; ++i)
    s += SampleShowText("name" + std::to_string(i),
                        TownText("getloc:SSW_tukName_" + std::to_string(i)));
  s += SampleCall("swMark") + SampleSet("ready", TownInt(1)) + "EndFunction\n";
  // Clearing ready stops the keys at once. The answer is left to swTick, which sets outro back to
  // 0 as it reports, so SSW_outroFinished is set once per request and not on each frame.
  s += "DefineFunction \"Engine_outro_ssw_Flash\"\n" + SampleSet("ready", TownInt(0)) +
       SampleSet("outro", TownInt(1)) + "EndFunction\n";
  // The closing clip's end answers the frame after it was asked for.
  s += "DefineFunction \"swTick\"\n" + TownVar("outro") + TownInt(1) +
       "Equals2\nBranchIfFalse swNoOutro\n" + SampleSet("outro", TownInt(0)) +
       SampleSetExtern("SSW_outroFinished", TownText("1")) + "swNoOutro:\nEndFunction\n";
  // SSW_Highlight is set only when the selection really moves: with count 3 and sel 2, key 40
  // tests 3 < 3 and reports nothing. Key 88 sends the selected index as text, and key 84 sends
  // "-1".
  s += "DefineFunction \"onKey\" code\n" + SampleUnlessInputOn("swKeyDone") + TownVar("ready") +
       TownInt(1) + "Equals2\nBranchIfFalse swKeyDone\n" + TownUnlessKey(38, "swNotUp") +
       TownVar("sel") +
       TownInt(0) + "Greater\nBranchIfFalse swKeyDone\n" +
       SampleSet("sel", TownVar("sel") + "Decrement\n") + SampleCall("swMark") +
       SampleSetExtern("SSW_Highlight", TownVar("sel") + "ToString\n") +
       "BranchAlways swKeyDone\nswNotUp:\n" + TownUnlessKey(40, "swNotDown") + TownVar("sel") +
       "Increment\n" + TownVar("count") + "LessThan2\nBranchIfFalse swKeyDone\n" +
       SampleSet("sel", TownVar("sel") + "Increment\n") + SampleCall("swMark") +
       SampleSetExtern("SSW_Highlight", TownVar("sel") + "ToString\n") +
       "BranchAlways swKeyDone\nswNotDown:\n" + TownUnlessKey(88, "swNotA") +
       SampleSetExtern("SSW_Choice", TownVar("sel") + "ToString\n") +
       "BranchAlways swKeyDone\nswNotA:\n" + TownUnlessKey(84, "swKeyDone") +
       SampleSetExtern("SSW_Choice", TownText("-1")) + "swKeyDone:\nEndFunction\n";
  // The mark needs no call to swMark here, since it was placed at y 130, which is where sel 0 puts
  // it.
  s += SampleSet("opened", TownInt(0)) + SampleSet("ready", TownInt(0)) + SampleStartWithInput() +
       SampleSet("outro", TownInt(0)) + SampleSet("sel", TownInt(0)) +
       SampleSet("count", TownInt(0)) + TownOpen("SSW", "pvn7_tuk_switcher_ready");
  return s;
}

// The texts are named in the fields themselves, so this movie has no Engine_ function and shows
// its whole content as soon as it starts.
std::string SampleLifetimeHappinessMovieSource() {
  std::string s = "movie version:7 width:640 height:480 period:33 characters:" +
                  std::to_string(kHpTextStats) + "\n";
  s += "shape 1 bounds:0,0,440,300\nsprite 2\nframe\nend\n";
  s += SampleTextField(kHpTextInstructions, 0, 0, 400, 110, 13, 0x101828, 0,
                       "getloc:HPW_instructions");
  s += SampleTextField(kHpTextPoints, 0, 0, 400, 30, 18, 0x204020, 2, "getloc:HPW_points");
  s += SampleTextField(kHpTextStats, 0, 0, 400, 100, 13, 0x101828, 0, "getloc:HPW_stats");
  s += "timeline\nframe\n" + TownPlace(1, kHpBox, "box", 100, 90) +
       TownPlace(2, kHpTextInstructions, "instructions", 120, 100) +
       TownPlace(3, kHpTextPoints, "points", 120, 214) +
       TownPlace(4, kHpTextStats, "stats", 120, 250) + TownKeys(5, kHpEmpty);
  s += "action\n";
  // opened is cleared before the choice is reported, so a second press of key 88 finds it at 0 and
  // the answer is given only once.
  s += "DefineFunction \"onKey\" code\n" + SampleUnlessInputOn("hpKeyDone") + TownVar("opened") +
       TownInt(1) + "Equals2\nBranchIfFalse hpKeyDone\n" + TownUnlessKey(88, "hpKeyDone") +
       SampleSet("opened", TownInt(0)) + SampleSetExtern("HPW_Choice", TownText("1")) +
       "hpKeyDone:\nEndFunction\n";
  s += SampleSet("opened", TownInt(0)) + SampleStartWithInput() +
       TownOpen("HPW", "pvn7_hapiness_point_window_ready");
  return s;
}

// The name of each bundle is the code its movie passes to TownOpen, and the geometry uses the same
// id constants as the movie source. A change to a shape's size has to be made both here, or in
// TvGeometry, and in the bounds of the source.
void SampleAddTownScreens(std::vector<SampleResource>* out) {
  SampleAddMovieBundle(out, "TV1", SampleTownViewMovieSource(), TvGeometry());
  SampleAddMovieBundle(out, "TVW", SampleTownViewWindowMovieSource(),
                       {{kTwBox, {KelGeoRectangle(0, 0, 360, 200, 0xF0E8E0C8u)}}});
  SampleAddMovieBundle(out, "SSW", SampleTukSwitcherMovieSource(),
                       {{kSwBox, {KelGeoRectangle(0, 0, 240, 190, 0xE0182838u)}},
                        {kSwMark, {KelGeoRectangle(0, 0, 220, 26, 0xFF3050A0u)}}});
  SampleAddMovieBundle(out, "HPW", SampleLifetimeHappinessMovieSource(),
                       {{kHpBox, {KelGeoRectangle(0, 0, 440, 300, 0xF0E8E0C8u)}}});
}
