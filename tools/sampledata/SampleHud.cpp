#include "tools/sampledata/SampleHud.h"

#include <string>
#include <vector>

#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleMovieBits.h"

namespace {

// The viewer's key code of the back command (the remote's B).
constexpr int kHudBackKey = 84;
// Where the clock panel sits.
constexpr int kHudPanelLeft = 430;
constexpr int kHudPanelTop = 20;
// The clip the movie makes itself, seen from any level.
const char* const kHudClip = "_level0.H2D";

std::string HudVar(const std::string& name) { return "PushStringGetVar \"" + name + "\"\n"; }

// Sets the HUD clip's member to what `value` pushes.
std::string HudSetOwn(const std::string& member, const std::string& value) {
  return SampleSetMember(kHudClip, member, value);
}

// A function the HUD calls on the root movie: defined here and handed to level 0.
std::string HudRootFunction(const std::string& name, const std::string& args,
                            const std::string& body) {
  return "DefineFunction \"" + name + "\"" + args + "\n" + body + "EndFunction\n" +
         SampleSetMember("_level0", name, HudVar(name));
}

std::string HudRootFunctions() {
  const std::string panel = std::string(kHudClip) + ".panel";
  std::string s;
  s += HudRootFunction("showHud", "", HudSetOwn("hud", "Push int:1\n"));
  s += HudRootFunction("hideHud", "", HudSetOwn("hud", "Push int:0\n"));
  s += HudRootFunction("setHUDMode", " value mode",
                       HudSetOwn("modeValue", HudVar("value")) + HudSetOwn("mode", HudVar("mode")));
  s += HudRootFunction(
      "hudShowButtons", "",
      HudSetOwn("buttons", "Push int:1\n") + SampleSetMember(panel, "_visible", "Push bool:1\n"));
  s += HudRootFunction(
      "hudHideButtons", "",
      HudSetOwn("buttons", "Push int:0\n") + SampleSetMember(panel, "_visible", "Push bool:0\n"));
  s += HudRootFunction(
      "hudSetAlpha", " alpha",
      HudSetOwn("alpha", HudVar("alpha")) + SampleSetMember(panel, "_alpha", HudVar("alpha")));
  s += HudRootFunction("rspSetAlpha", " alpha", HudSetOwn("rspAlpha", HudVar("alpha")));
  s += HudRootFunction("hudSel", " column row",
                       HudSetOwn("sel", HudVar("column") + "Push str:\":\"\nStringAdd\n" +
                                            HudVar("row") + "StringAdd\n"));
  s += HudRootFunction("hudDeSelectAll", "", HudSetOwn("sel", "Push str:\"\"\n"));
  return s;
}

// The clock texts from the UI database, once a frame while open.
std::string HudClockFunction() {
  return "DefineFunction \"hudClock\"\n" + HudVar("opened") +
         "Push int:1\nEquals2\nBranchIfFalse hudClockDone\n" +
         SampleSet("mins", SampleGetExtern("uidb:i:mins")) + HudVar("mins") +
         "Push int:10\nLessThan2\nBranchIfFalse hudClockPadded\n" +
         SampleSet("mins", "Push str:\"0\"\n" + HudVar("mins") + "StringAdd\n") +
         "hudClockPadded:\n" +
         SampleSet("clock", SampleGetExtern("uidb:i:hours") + "Push str:\":\"\nStringAdd\n" +
                                HudVar("mins") + "StringAdd\nPush str:\" \"\nStringAdd\n" +
                                SampleGetExtern("uidb:s:meridian") + "StringAdd\n") +
         SampleSet("day", SampleGetExtern("uidb:s:dayofweek")) +
         // When the time changes the panel shows it again: its text is the language table's
         // clock, whose tokens the game fills with the time.
         HudVar("clock") + HudVar("shownClock") + "Equals2\nBranchIfTrue hudClockDone\n" +
         SampleSet("shownClock", HudVar("clock")) +
         SampleShowText("panel.clock", SamplePushText("hud_clock")) +
         "hudClockDone:\nEndFunction\n";
}

// The screen verbs the root movie passes on.
std::string HudScreenCommandFunction() {
  // Whether the screen takes the remote ("inputOn") is the root movie's to set, as for any screen.
  return "DefineFunction \"screenCommand\" verb extra\n" + HudVar("verb") +
         "Push str:\"SuspendScreen\"\nEquals2\nBranchIfFalse hudCmdNotSuspend\n" +
         SampleSet("suspended", "Push bool:1\n") + "hudCmdNotSuspend:\n" + HudVar("verb") +
         "Push str:\"RestoreScreen\"\nEquals2\nBranchIfFalse hudCmdNotRestore\n" +
         SampleSet("suspended", "Push bool:0\n") + "hudCmdNotRestore:\n" + HudVar("verb") +
         "Push str:\"RemoveScreen\"\nEquals2\nBranchIfFalse hudCmdDone\n" +
         SampleSet("opened", "Push int:0\n") + "hudCmdDone:\nEndFunction\n";
}

// The player's keys: B asks to cancel while the screen takes them.
std::string HudKeyFunction() {
  return "DefineFunction \"onKey\" code\n" + HudVar("opened") + "Push int:1\nEquals2\n" +
         HudVar("inputOn") + "And\n" + HudVar("suspended") + "Not\nAnd\n" +
         "BranchIfFalse hudKeyDone\n" + HudVar("code") + "Push int:" + std::to_string(kHudBackKey) +
         "\nEquals2\nBranchIfFalse hudKeyDone\n" +
         SampleSetExtern("H2D_CANCEL", "Push str:\"1\"\n") + "hudKeyDone:\nEndFunction\n";
}

}  // namespace

std::string SampleHudMovieSource() {
  std::string s =
      "movie version:7 width:640 height:480 period:33 characters:4\n"
      "shape 1 bounds:0,0,180,28\n"
      "sprite 2\nframe\nend\n" +
      SampleTextField(4, 0, 4, 180, 28, 16, 0xFFFFFF, 2, "") +
      // The clock panel: its backing and its text.
      "sprite 3\nframe\nplace depth:1 char:1\nplace depth:2 char:4 name:\"clock\"\nend\n"
      "timeline\nframe\n"
      "place depth:1 char:3 name:\"panel\" matrix:1,0,0,1," +
      std::to_string(kHudPanelLeft) + "," + std::to_string(kHudPanelTop) +
      "\n"
      // The key catcher hands every key to onKey; the ticker refreshes the clock every frame.
      "place depth:2 char:2 name:\"keys\"\n"
      "onclip events:0x40 key:0\n"
      "Push str:\"_parent.lastKey\" int:0 str:\"Key\"\nGetVariable\n"
      "Push str:\"getCode\"\nCallMethod\nSetVariable\n"
      "PushStringGetVar \"_parent.lastKey\"\n"
      "Push int:1 str:\"_parent\"\nGetVariable\nPush str:\"onKey\"\nCallMethod\nPop\n"
      "end\n"
      "place depth:3 char:2 name:\"ticker\"\n"
      "onclip events:0x2 key:0\n" +
      SampleHideUnderBuildBuy() +
      "Push int:0 str:\"_parent\"\nGetVariable\nPush str:\"hudClock\"\nCallMethod\nPop\n"
      "end\n"
      "action\n";
  s += HudClockFunction() + HudScreenCommandFunction() + HudKeyFunction();
  s += SampleSet("opened", "Push int:0\n") + SampleSet("inputOn", "Push bool:1\n") +
       SampleSet("suspended", "Push bool:0\n") + SampleSet("buttons", "Push int:0\n") +
       SampleSet("hud", "Push int:0\n") + SampleSet("clock", "Push str:\"\"\n") + SampleSet("shownClock", "Push str:\"\"\n") +
       // The clock panel shows from the start; the game may hide it with the HUD's buttons.
       SampleSet("sel", "Push str:\"\"\n") +
       // This clip is the game's "_root.H2D", whatever level the root movie loaded it into.
       "PushStringGetVar \"_level0\"\nPush str:\"H2D\"\nPushStringGetVar \"this\"\nSetMember\n" +
       HudRootFunctions() + SampleGetExtern("H2D_exists") +
       "Push str:\"loaded\"\nEquals2\nBranchIfFalse hudNotReady\n" +
       SampleSet("opened", "Push int:1\n") +
       "hudNotReady:\n"
       "Stop\n"
       "end\n"
       "end\n";
  return s;
}

void SampleAddHud(std::vector<SampleResource>* out) {
  SampleAddMovieBundle(out, "H2D", SampleHudMovieSource(),
                       {{1, {KelGeoRectangle(0, 0, 180, 28, 0xC0203850u)}}});
}
