#include "tools/sampledata/SamplePieMenu.h"

#include <string>
#include <vector>

#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleMovieBits.h"

namespace {

// Slot N stands at kPm1Ring[N] (its top-left corner), clockwise from the top.
constexpr int kPm1Slots = 8;
constexpr int kPm1ButtonWidth = 132;
constexpr int kPm1ButtonHeight = 34;
constexpr int kPm1Ring[kPm1Slots][2] = {{254, 86},  {384, 134}, {430, 223}, {384, 312},
                                        {254, 360}, {124, 312}, {78, 223},  {124, 134}};
// The label's longest plain text before the game cuts it.
constexpr const char* kPm1MaxChar = "14";
// Character ids: the button, the highlight, the marker, the empty clips, then the labels.
constexpr int kPm1LabelChar = 10;

std::string Pm1Var(const std::string& name) { return "PushStringGetVar \"" + name + "\"\n"; }
std::string Pm1Int(int value) { return "Push int:" + std::to_string(value) + "\n"; }

// Pushes the value of the variable named `prefix` followed by `index`'s value.
std::string Pm1Indexed(const std::string& prefix, const std::string& index) {
  return "Push str:\"" + prefix + "\"\n" + Pm1Var(index) + "StringAdd\nGetVariable\n";
}

// Jumps to `label` unless the key code is `first` or `second`.
std::string Pm1UnlessKeys(int first, int second, const std::string& label) {
  return Pm1Var("code") + Pm1Int(first) + "Equals2\n" + Pm1Var("code") + Pm1Int(second) +
         "Equals2\nOr\nBranchIfFalse " + label + "\n";
}

// The buttons as the variables say: slot N shows while the menu shows and N is below the count,
// dimmed unless enabled, with its marker when it opens a sub-menu, and its label.
std::string Pm1DrawFunction() {
  std::string s = "DefineFunction \"pm1Draw\"\n";
  for (int i = 0; i < kPm1Slots; ++i) {
    const std::string n = std::to_string(i);
    const std::string on = Pm1Var("shown") + "Push int:1\nEquals2\n" + Pm1Int(i) + Pm1Var("count") +
                           "LessThan2\nAnd\n";
    s += SampleSetMember("btn" + n, "_visible", on);
    s += "PushStringGetVar \"btn" + n + "\"\nPush str:\"_alpha\" int:40\n" + Pm1Var("en" + n) +
         "Push str:\"1\"\nEquals2\nBranchIfFalse pm1Dim" + n + "\nPop\nPush int:100\npm1Dim" + n +
         ":\nSetMember\n";
    s += SampleSetMember("mark" + n, "_visible",
                         on + Pm1Var("sub" + n) + "Push str:\"1\"\nEquals2\nAnd\n");
    s += on + "BranchIfFalse pm1NoLabel" + n + "\n" +
         SampleShowText("lbl" + n, SamplePushText("getloc:PM1_btnLabel_" + n)) +
         "BranchAlways pm1Label" + n + "\npm1NoLabel" + n + ":\n" +
         SampleSetMember("lbl" + n, "text", "Push str:\"\"\n") + "pm1Label" + n + ":\n";
  }
  s += SampleSetMember("hilite", "_visible", Pm1Var("shown") + "Push int:1\nEquals2\n");
  s += SampleSetMember("hilite", "_x", Pm1Indexed("ringX", "hi") + Pm1Int(4) + "Subtract\n");
  s += SampleSetMember("hilite", "_y", Pm1Indexed("ringY", "hi") + Pm1Int(4) + "Subtract\n");
  s += "EndFunction\n";
  return s;
}

// The game's functions and the player's keys.
std::string Pm1Functions() {
  std::string s = Pm1DrawFunction();
  std::string read;
  for (int i = 0; i < kPm1Slots; ++i) {
    const std::string n = std::to_string(i);
    read += SampleSet("en" + n, SampleGetExtern("PM1_isEnable_" + n)) +
            SampleSet("sub" + n, SampleGetExtern("PM1_subMenu_" + n));
  }
  s += "DefineFunction \"Engine_ShowPieMenu_Flash\" slots first second\n" +
       SampleSet("count", Pm1Var("slots") + "ToNumber\n") + SampleSet("arg1", Pm1Var("first")) +
       SampleSet("arg2", Pm1Var("second")) + SampleSet("shown", Pm1Int(1)) +
       SampleSet("shownAt", Pm1Var("tick")) +
       SampleSet("latched", Pm1Int(0)) + SampleSet("hi", Pm1Int(0)) +
       SampleSet("shows", Pm1Var("shows") + "Increment\n") + read + SampleCall("pm1Draw") +
       "EndFunction\n";
  s += "DefineFunction \"Engine_HidePieMenu_Flash\"\n" + SampleSet("shown", Pm1Int(0)) +
       SampleSet("latched", Pm1Int(1)) + SampleCall("pm1Draw") + "EndFunction\n";
  // Every frame while nothing shows: an active menu of the game is drawn; a hidden one is not
  // drawn again until the game's menu has gone inactive once.
  s += "DefineFunction \"pm1Poll\"\n" + SampleSet("tick", Pm1Var("tick") + "Increment\n") +
       Pm1Var("opened") + "Push int:1\nEquals2\n" +
       Pm1Var("shown") + "Push int:0\nEquals2\nAnd\nBranchIfFalse pm1PollDone\n" +
       SampleSet("probe", SampleGetExtern("PM1_isEnable_0")) + Pm1Var("probe") +
       "Push str:\"1\"\nEquals2\n" + Pm1Var("probe") +
       "Push str:\"0\"\nEquals2\nOr\nBranchIfTrue pm1PollActive\n" +
       SampleSet("latched", Pm1Int(0)) + "BranchAlways pm1PollDone\npm1PollActive:\n" +
       Pm1Var("latched") + "Push int:1\nEquals2\nBranchIfTrue pm1PollDone\n" +
       SampleSetExtern("PM1_Show", "Push str:\"1\"\n") + "pm1PollDone:\nEndFunction\n";
  // A key of the player, taken while the menu shows, but not on the frame it came up nor the next
  // (a key reaches the movie up to a frame late): the press that opened the menu is not also a
  // choice in it.
  s += "DefineFunction \"onKey\" code\n" + SampleUnlessInputOn("pm1KeyDone") + Pm1Var("opened") +
       "Push int:1\nEquals2\n" +
       Pm1Var("shown") + "Push int:1\nEquals2\nAnd\n" + Pm1Var("shownAt") + "Increment\n" +
       Pm1Var("tick") + "LessThan2\nAnd\nBranchIfFalse pm1KeyDone\n" +
       Pm1UnlessKeys(37, 38, "pm1NotBack") +
       SampleSet("hi", Pm1Var("hi") + Pm1Var("count") + "Add2\nDecrement\n" + Pm1Var("count") +
                           "Modulo\n") +
       SampleSetExtern("PM1_mouseOver", Pm1Var("hi")) + SampleCall("pm1Draw") +
       "BranchAlways pm1KeyDone\npm1NotBack:\n" + Pm1UnlessKeys(39, 40, "pm1NotOn") +
       SampleSet("hi", Pm1Var("hi") + "Increment\n" + Pm1Var("count") + "Modulo\n") +
       SampleSetExtern("PM1_mouseOver", Pm1Var("hi")) + SampleCall("pm1Draw") +
       "BranchAlways pm1KeyDone\npm1NotOn:\n" + Pm1UnlessKeys(88, 88, "pm1NotA") +
       SampleSetExtern("PM1_Choice", Pm1Var("hi") + "Push str:\"\"\nStringAdd\n") +
       "BranchAlways pm1KeyDone\npm1NotA:\n" + Pm1UnlessKeys(84, 84, "pm1KeyDone") +
       SampleSetExtern("PM1_Choice", "Push str:\"-1\"\n") + "pm1KeyDone:\nEndFunction\n";
  return s;
}

std::string Pm1Place(int depth, int character, const std::string& name, int x, int y) {
  return "place depth:" + std::to_string(depth) + " char:" + std::to_string(character) +
         " name:\"" + name + "\" matrix:1,0,0,1," + std::to_string(x) + "," + std::to_string(y) +
         "\n";
}

// A clip that hands an event down to the menu's function `function`, with the key code or not.
std::string Pm1Catcher(int depth, const std::string& name, const std::string& events,
                       const std::string& function, bool key) {
  std::string s = "place depth:" + std::to_string(depth) + " char:7 name:\"" + name + "\"\n" +
                  "onclip events:" + events + " key:0\n";
  if (key) {
    s += "Push str:\"_parent.lastKey\" int:0 str:\"Key\"\nGetVariable\nPush str:\"getCode\"\n"
         "CallMethod\nSetVariable\n"
         "PushStringGetVar \"_parent.lastKey\"\n"
         "Push int:1 str:\"_parent\"\nGetVariable\nPush str:\"" +
         function + "\"\nCallMethod\nPop\n";
  } else {
    s +=
        "Push int:0 str:\"_parent\"\nGetVariable\nPush str:\"" + function + "\"\nCallMethod\nPop\n";
  }
  return s + "end\n";
}

}  // namespace

std::string SamplePieMenuMovieSource() {
  std::string s = "movie version:7 width:640 height:480 period:33 characters:" +
                  std::to_string(kPm1LabelChar + kPm1Slots - 1) + "\n";
  s += "shape 1 bounds:0,0," + std::to_string(kPm1ButtonWidth) + "," +
       std::to_string(kPm1ButtonHeight) + "\n";
  s += "shape 2 bounds:0,0," + std::to_string(kPm1ButtonWidth + 8) + "," +
       std::to_string(kPm1ButtonHeight + 8) + "\n";
  s += "shape 3 bounds:0,0,10,10\n";
  for (int i = 0; i < kPm1Slots; ++i) {
    const int x = kPm1Ring[i][0], y = kPm1Ring[i][1];
    s += SampleTextField(kPm1LabelChar + i, x + 4, y + 7, x + kPm1ButtonWidth - 14,
                         y + kPm1ButtonHeight - 3, 14, 0xFFFFFF, 2, "");
  }
  s += "sprite 4\nframe\nplace depth:1 char:1\nend\n"
       "sprite 5\nframe\nplace depth:1 char:2\nend\n"
       "sprite 6\nframe\nplace depth:1 char:3\nend\n"
       "sprite 7\nframe\nend\n"
       "timeline\nframe\n";
  s += Pm1Place(1, 5, "hilite", kPm1Ring[0][0] - 4, kPm1Ring[0][1] - 4);
  for (int i = 0; i < kPm1Slots; ++i) {
    const std::string n = std::to_string(i);
    const int x = kPm1Ring[i][0], y = kPm1Ring[i][1];
    s += Pm1Place(2 + i, 4, "btn" + n, x, y);
    s += Pm1Place(10 + i, 6, "mark" + n, x + kPm1ButtonWidth - 12, y + 12);
    s += Pm1Place(18 + i, kPm1LabelChar + i, "lbl" + n, 0, 0);
  }
  s += Pm1Catcher(26, "keys", "0x40", "onKey", true);
  s += Pm1Catcher(27, "poll", "0x2", "pm1Poll", false);
  s += "action\n";
  s += Pm1Functions();
  s += SampleSet("opened", Pm1Int(0)) + SampleSet("shown", Pm1Int(0)) + SampleStartWithInput() +
       SampleSet("count", Pm1Int(0)) + SampleSet("hi", Pm1Int(0)) + SampleSet("shows", Pm1Int(0)) +
       SampleSet("latched", Pm1Int(0)) + SampleSet("tick", Pm1Int(0)) +
       SampleSet("shownAt", Pm1Int(-1)) + SampleSet("arg1", "Push str:\"\"\n") +
       SampleSet("arg2", "Push str:\"\"\n");
  for (int i = 0; i < kPm1Slots; ++i) {
    const std::string n = std::to_string(i);
    s += SampleSet("ringX" + n, Pm1Int(kPm1Ring[i][0])) +
         SampleSet("ringY" + n, Pm1Int(kPm1Ring[i][1])) + SampleSet("en" + n, "Push str:\"0\"\n") +
         SampleSet("sub" + n, "Push str:\"0\"\n");
  }
  s += SampleCall("pm1Draw") +
       // This clip is the game's "_root.PM1", whatever level the root movie loaded it into.
       "PushStringGetVar \"_level0\"\nPush str:\"PM1\"\nPushStringGetVar \"this\"\nSetMember\n" +
       SampleGetExtern("PM1_exists") + "Push str:\"loaded\"\nEquals2\nBranchIfFalse pm1NotReady\n" +
       SampleSet("opened", Pm1Int(1)) + SampleSetExtern("pvn7_pie_menu_ready", "Push str:\"1\"\n") +
       SampleSetExtern("PM1_maxChar", std::string("Push str:\"") + kPm1MaxChar + "\"\n") +
       "pm1NotReady:\n"
       "Stop\n"
       "end\n"
       "end\n";
  return s;
}

std::vector<KelGeoEntry> SamplePieMenuGeometry() {
  return {
      {1, {KelGeoRectangle(0, 0, kPm1ButtonWidth, kPm1ButtonHeight, 0xE0305890u)}},
      {2, {KelGeoRectangle(0, 0, kPm1ButtonWidth + 8, kPm1ButtonHeight + 8, 0xFFF0B830u)}},
      {3, {KelGeoRectangle(0, 0, 10, 10, 0xFFF0F0F0u)}},
  };
}

void SampleAddPieMenu(std::vector<SampleResource>* out) {
  SampleAddMovieBundle(out, "PM1", SamplePieMenuMovieSource(), SamplePieMenuGeometry());
}
