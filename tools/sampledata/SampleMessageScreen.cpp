#include "tools/sampledata/SampleMessageScreen.h"

#include <string>
#include <vector>

#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleMovieBits.h"

namespace {

// The window and its buttons: side by side along kTrcRowTop, or (mode 2) one above the other from
// kTrcColumnTop, twice as wide.
constexpr int kTrcWindowLeft = 120;
constexpr int kTrcWindowTop = 130;
constexpr int kTrcButtonWidth = 140;
constexpr int kTrcButtonHeight = 36;
constexpr int kTrcRowTop = 290;
constexpr int kTrcRowLefts[2] = {170, 330};
constexpr int kTrcColumnLeft = 180;
constexpr int kTrcColumnTops[2] = {240, 290};

std::string TrcInt(int value) { return "Push int:" + std::to_string(value) + "\n"; }

// Jumps to `label` unless the key code is `first` or `second`.
std::string TrcUnlessKeys(int first, int second, const std::string& label) {
  const std::string is = "PushStringGetVar \"code\"\nPush int:";
  return is + std::to_string(first) + "\nEquals2\n" + is + std::to_string(second) +
         "\nEquals2\nOr\nBranchIfFalse " + label + "\n";
}

// Pushes "lvl0_trc_" followed by the current button.
const char* const kTrcButtonText = "Push str:\"lvl0_trc_\"\nPushStringGetVar \"sel\"\nStringAdd\n";

std::string TrcFunctions() {
  std::string s;
  // The highlight over the current button (hidden without buttons).
  s += "DefineFunction \"trcPlace\"\n";
  for (const char* axis : {"_x", "_y"}) {
    s += SampleSetMember("hilite", axis,
                         std::string("Push str:\"btn\"\nPushStringGetVar \"sel\"\nStringAdd\n"
                                     "GetVariable\nPush str:\"") +
                             axis + "\"\nGetMember\nPush int:4\nSubtract\n");
  }
  s += SampleSetMember("hilite", "_visible", "PushStringGetVar \"nb\"\nPush int:0\nGreater\n") +
       "EndFunction\n";
  // The layout of the buttons for the window mode.
  s += "DefineFunction \"trcLayout\"\n"
       "PushStringGetVar \"mode\"\nPush int:2\nEquals2\nBranchIfFalse trcRow\n";
  for (int i = 0; i < 2; ++i) {
    const std::string clip = "btn" + std::to_string(i);
    s += SampleSetMember(clip, "_x", TrcInt(kTrcColumnLeft)) +
         SampleSetMember(clip, "_y", TrcInt(kTrcColumnTops[i])) +
         SampleSetMember(clip, "_xscale", TrcInt(200));
  }
  s += SampleSetMember("hilite", "_xscale", TrcInt(200)) + "BranchAlways trcLaidOut\ntrcRow:\n";
  for (int i = 0; i < 2; ++i) {
    const std::string clip = "btn" + std::to_string(i);
    s += SampleSetMember(clip, "_x", TrcInt(kTrcRowLefts[i])) +
         SampleSetMember(clip, "_y", TrcInt(kTrcRowTop)) +
         SampleSetMember(clip, "_xscale", TrcInt(100));
  }
  s += SampleSetMember("hilite", "_xscale", TrcInt(100)) + "trcLaidOut:\n";
  for (int i = 0; i < 2; ++i) {
    s += SampleSetMember("btn" + std::to_string(i), "_visible",
                         "PushStringGetVar \"nb\"\n" + TrcInt(i) + "Greater\n");
  }
  s += "EndFunction\n";
  // The highlight moved by the player.
  s += "DefineFunction \"trcHighlight\"\n" + SampleSetExtern("TRC_Highlight", kTrcButtonText) +
       SampleCall("trcPlace") + "EndFunction\n";
  // A key of the player.
  s += "DefineFunction \"onKey\" code\n"
       "PushStringGetVar \"nb\"\nPush int:0\nGreater\nBranchIfFalse trcKeyDone\n" +
       TrcUnlessKeys(37, 38, "trcKeyNotBack") +
       "PushStringGetVar \"sel\"\nPush int:0\nGreater\nBranchIfFalse trcKeyDone\n" +
       SampleSet("sel", "PushStringGetVar \"sel\"\nDecrement\n") + SampleCall("trcHighlight") +
       "BranchAlways trcKeyDone\n"
       "trcKeyNotBack:\n" +
       TrcUnlessKeys(39, 40, "trcKeyNotOn") +
       "PushStringGetVar \"sel\"\nPushStringGetVar \"nb\"\nDecrement\nLessThan2\n"
       "BranchIfFalse trcKeyDone\n" +
       SampleSet("sel", "PushStringGetVar \"sel\"\nIncrement\n") + SampleCall("trcHighlight") +
       "BranchAlways trcKeyDone\n"
       "trcKeyNotOn:\n" +
       TrcUnlessKeys(88, 88, "trcKeyDone") + SampleSetExtern("TRC_Choice", kTrcButtonText) +
       "trcKeyDone:\n"
       "EndFunction\n";
  // The game's functions.
  s += "DefineFunction \"Engine_init_flash\"\n" +
       SampleSet("nb", SampleGetExtern("TRC_nbButtons") + "ToNumber\n") +
       SampleSet("sel", SampleGetExtern("TRC_lvl0_selected") + "ToNumber\n") +
       // The message and the buttons' names, as the game has them now.
       SampleShowText("window.message", SamplePushText("getloc:TRC_windowTitle")) +
       SampleShowText("btn0.label", SamplePushText("getloc:TRC_btn0")) +
       SampleShowText("btn1.label", SamplePushText("getloc:TRC_btn1")) +
       SampleSet("mode", SampleGetExtern("TRC_windowMode") + "ToNumber\n") +
       // A selection past the last button starts on the last one.
       "PushStringGetVar \"sel\"\nPushStringGetVar \"nb\"\nLessThan2\nBranchIfTrue trcSelOk\n" +
       SampleSet("sel", "PushStringGetVar \"nb\"\nDecrement\n") +
       "PushStringGetVar \"sel\"\nPush int:0\nLessThan2\nBranchIfFalse trcSelOk\n" +
       SampleSet("sel", TrcInt(0)) + "trcSelOk:\n" + SampleCall("trcLayout") +
       SampleCall("trcPlace") + SampleSetMember("window", "_visible", "Push bool:1\n") +
       SampleSetExtern("TRC_showTRC", "Push str:\"1\"\n") + "EndFunction\n";
  s += "DefineFunction \"Engine_setScreenToTop_Flash\"\n" +
       SampleSet("tops", "PushStringGetVar \"tops\"\nIncrement\n") + "EndFunction\n";
  return s;
}

}  // namespace

std::string SampleMessageScreenMovieSource() {
  std::string s =
      "movie version:7 width:640 height:480 period:33 characters:12\n"
      "shape 1 bounds:0,0,640,480\n"
      "shape 2 bounds:0,0,400,220\n"
      "shape 3 bounds:0,0," + std::to_string(kTrcButtonWidth) + "," +
      std::to_string(kTrcButtonHeight) + "\n" +
      "shape 4 bounds:0,0," + std::to_string(kTrcButtonWidth + 8) + "," +
      std::to_string(kTrcButtonHeight + 8) + "\n" +
      "sprite 5\nframe\nend\n";
  // The message's text in the window, each button's name on it.
  s += SampleTextField(9, 20, 18, 380, 150, 20, 0x101828, 2, "");
  s += SampleTextField(10, 0, 6, kTrcButtonWidth, kTrcButtonHeight, 18, 0xFFFFFF, 2, "");
  s += SampleTextField(11, 0, 6, kTrcButtonWidth, kTrcButtonHeight, 18, 0xFFFFFF, 2, "");
  s +=
      // The window, the buttons and the highlight are clips around their shapes and texts.
      "sprite 6\nframe\nplace depth:1 char:2\nplace depth:2 char:9 name:\"message\"\nend\n"
      "sprite 7\nframe\nplace depth:1 char:3\nplace depth:2 char:10 name:\"label\"\nend\n"
      "sprite 12\nframe\nplace depth:1 char:3\nplace depth:2 char:11 name:\"label\"\nend\n"
      "sprite 8\nframe\nplace depth:1 char:4\nend\n"
      "timeline\n"
      "frame\n"
      "place depth:1 char:1 name:\"backdrop\"\n";
  s += "place depth:2 char:6 name:\"window\" matrix:1,0,0,1," + std::to_string(kTrcWindowLeft) +
       "," + std::to_string(kTrcWindowTop) + "\n";
  s += "place depth:3 char:8 name:\"hilite\" matrix:1,0,0,1," +
       std::to_string(kTrcRowLefts[0] - 4) + "," + std::to_string(kTrcRowTop - 4) + "\n";
  for (int i = 0; i < 2; ++i) {
    s += "place depth:" + std::to_string(4 + i) + " char:" + (i == 0 ? "7" : "12") +
         " name:\"btn" + std::to_string(i) +
         "\" matrix:1,0,0,1," + std::to_string(kTrcRowLefts[i]) + "," +
         std::to_string(kTrcRowTop) + "\n";
  }
  s += "place depth:6 char:5 name:\"keys\"\n"
       // The key catcher hands every key down to the screen's onKey.
       "onclip events:0x40 key:0\n"
       "Push str:\"_parent.lastKey\" int:0 str:\"Key\"\nGetVariable\nPush str:\"getCode\"\n"
       "CallMethod\nSetVariable\n"
       "PushStringGetVar \"_parent.lastKey\"\n"
       "Push int:1 str:\"_parent\"\nGetVariable\nPush str:\"onKey\"\nCallMethod\nPop\n"
       "end\n"
       "action\n";
  s += TrcFunctions();
  // Nothing shows but the backdrop until the game says what the message is.
  s += SampleSet("nb", TrcInt(0)) + SampleSet("sel", TrcInt(0)) + SampleSet("mode", TrcInt(0)) +
       SampleSet("tops", TrcInt(0)) + SampleCall("trcLayout") + SampleCall("trcPlace") +
       SampleSetMember("window", "_visible", "Push bool:0\n") +
       // This clip is the game's "_root.TRC", whatever level the root movie loaded it into.
       "PushStringGetVar \"_level0\"\nPush str:\"TRC\"\nPushStringGetVar \"this\"\nSetMember\n" +
       SampleGetExtern("TRC_exists") + "Push str:\"loaded\"\nEquals2\nBranchIfFalse trcNotReady\n" +
       SampleSetExtern("pvn7_trc_window_ready", "Push str:\"1\"\n") +
       "trcNotReady:\n"
       "Stop\n"
       "end\n"
       "end\n";
  return s;
}

void SampleAddMessageScreen(std::vector<SampleResource>* out) {
  // The backdrop dims the screen below yet stays more than half opaque (the viewer's alpha test
  // drops fainter fills).
  const std::vector<KelGeoEntry> geometry = {
      {1, {KelGeoRectangle(0, 0, 640, 480, 0xA0000000u)}},
      {2, {KelGeoRectangle(0, 0, 400, 220, 0xFFE8E0C8u)}},
      {3, {KelGeoRectangle(0, 0, kTrcButtonWidth, kTrcButtonHeight, 0xFF3050A0u)}},
      {4, {KelGeoRectangle(0, 0, kTrcButtonWidth + 8, kTrcButtonHeight + 8, 0xFFF0B830u)}},
  };
  SampleAddMovieBundle(out, "TRC", SampleMessageScreenMovieSource(), geometry);
}
