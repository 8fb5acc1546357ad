/*
 * Builds two movies as text in the movie assembler's language, then bundles each with the
 * rectangles its shapes are drawn from. Small helpers return fragments of instructions, and the
 * two source functions join them in the order characters, timeline, action block. At run time a
 * key goes from an invisible clip to the movie's onKey, which writes an external variable for the
 * game. The game answers by calling the "Engine_..." functions, which change movie variables,
 * redraw the texts and bars, or report an animation's end. Character ids tie the parts together,
 * since the source and the bundle's geometry name the same shapes by the same numbers.
 */
#include "tools/sampledata/SampleCareerScreens.h"

#include <string>
#include <vector>

#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleMovieBits.h"

namespace {

// Key codes of the player's keys.
constexpr int kCarKeyLeft = 37, kCarKeyUp = 38, kCarKeyRight = 39, kCarKeyDown = 40, kCarKeyA = 88, kCarKeyB = 84;

// Each of these helpers returns whole lines ending in a newline, so they can be joined with + in
// stack order: operands first, then the instruction that takes them.
std::string CarVar(const std::string& name) { return "PushStringGetVar \"" + name + "\"\n"; }
std::string CarInt(int value) { return "Push int:" + std::to_string(value) + "\n"; }
// Falls through to the next instruction when the key matches and jumps to the label otherwise. It
// reads the variable "code", so it works only inside a function with a parameter of that name, and
// the caller has to emit the label in the same function.
std::string CarUnlessKey(int key, const std::string& label) {
  return CarVar("code") + CarInt(key) + "Equals2\nBranchIfFalse " + label + "\n";
}
// The matrix keeps the scale at 1 and only moves the clip, so x and y are the position of its top
// left corner as long as its shape starts at 0,0.
std::string CarPlace(int depth, int character, const std::string& name, int x, int y) {
  return "place depth:" + std::to_string(depth) + " char:" + std::to_string(character) +
         " name:\"" + name + "\" matrix:1,0,0,1," + std::to_string(x) + "," + std::to_string(y) +
         "\n";
}
// A clip that hands every key down to the movie's onKey.
std::string CarKeyCatcher(int depth, int emptyClip) {
  // The name "_parent.lastKey" is pushed before the getCode call so that it lies under the result
  // when SetVariable takes both. The second call pushes its argument, the count 1, the object and
  // the method name in that order, and Pop drops onKey's result to keep the stack level. The
  // parent timeline must define onKey.
  return "place depth:" + std::to_string(depth) + " char:" + std::to_string(emptyClip) +
         " name:\"keys\"\nonclip events:0x40 key:0\n"
         "Push str:\"_parent.lastKey\" int:0 str:\"Key\"\nGetVariable\nPush str:\"getCode\"\n"
         "CallMethod\nSetVariable\nPushStringGetVar \"_parent.lastKey\"\n"
         "Push int:1 str:\"_parent\"\nGetVariable\nPush str:\"onKey\"\nCallMethod\nPop\nend\n";
}
// Starts with the remote, claims the clip as the game's "_root.<name>", then reports ready when
// the game answers.
std::string CarReady(const std::string& name, const std::string& ready, const std::string& label) {
  // SetMember takes the object, the member name and the value, so the pushes run "_level0", name,
  // this. The ready variable is written only if "<name>_exists" reads "loaded"; any other answer
  // jumps to the label. The label must be unique in the action block.
  return SampleStartWithInput() + "PushStringGetVar \"_level0\"\nPush str:\"" + name +
         "\"\nPushStringGetVar \"this\"\nSetMember\n" + SampleGetExtern(name + "_exists") +
         "Push str:\"loaded\"\nEquals2\nBranchIfFalse " + label + "\n" +
         SampleSetExtern(ready, SamplePushText("1")) + label + ":\n";
}

// ---- "CA1" ----

constexpr int kCaLeft = 392, kCaTop = 56, kCaWidth = 236, kCaHeight = 268;
// Row tops are relative to the panel: row 0 stands at 56 + 96 = 152 on the screen and row 1 at 152
// + 52 = 204. The step equals the row height plus the 8 by which the highlight is larger, so the
// highlight's two positions meet without overlapping.
constexpr int kCaRowTop = 96, kCaRowStep = 52, kCaRowWidth = 216, kCaRowHeight = 44;
constexpr int kCaBarWidth = 216, kCaBarHeight = 8;
// Shapes, clips and text fields share one id space. The time text must keep the highest id (24
// here), because the movie's character count is taken as that id plus one.
enum CaChars {
  kCaPanelShape = 1, kCaRowShape, kCaHiliteShape, kCaBarBackShape, kCaTimerShape, kCaMeterShape,
  kCaEmptyClip, kCaRowClip, kCaHiliteClip, kCaBarBackClip, kCaTimerClip, kCaMeterClip,
  kCaPanelClip, kCaTitleText = 20, kCaSubtitleText, kCaScheduleText, kCaNameText, kCaTimeText
};

// Wraps a shape in a one-frame clip, because the scripts set _y, _visible and _xscale by instance
// name, and a bare shape has no such members.
std::string CaSprite(int id, int shape) {
  return "sprite " + std::to_string(id) + "\nframe\nplace depth:1 char:" + std::to_string(shape) +
         "\nend\n";
}

// Emits function definitions only; nothing runs until the action block or the game calls them.
// They share four variables: sel (row 0 or 1), timing (0 or 1), progress and meter (fractions, 1
// being full). In onKey each key's branch ends with a jump to caKeyDone, so one press does one
// thing. Up and down set sel to 0 or 1 outright, so they don't wrap, and they report the highlight
// even if it stays put. A only reports the choice; the timer waits for the game's start call.
std::string CaFunctions() {
  std::string s;
  // The page's action names and times, the highlight and the timer.
  s += "DefineFunction \"caDraw\"\n" +
       SampleShowText("panel.title", SamplePushText("getloc:CA1_title")) +
       SampleShowText("panel.subtitle", SamplePushText("getloc:CA1_subtitle")) +
       SampleShowText("panel.schedule", SamplePushText("getloc:CA1_schedule"));
  // The two rows match the two row clips placed on the timeline; their names are built the same
  // way in both places.
  for (int i = 0; i < 2; ++i) {
    const std::string n = std::to_string(i);
    s += SampleShowText("row" + n + ".label",
                        SamplePushText("getloc:CA1_careerActionName_" + n)) +
         SampleShowText("row" + n + ".time", SampleGetExtern("CA1_careerActionTime_" + n));
  }
  // The highlight's y is sel * 52 + 148, so 148 for row 0 and 200 for row 1, four above the row.
  // The fills scale in percent from their left edge: a progress of 0.5 gives _xscale 50, or 108 of
  // the bar's 216.
  s += SampleSetMember("hilite", "_y", CarVar("sel") + CarInt(kCaRowStep) + "Multiply\n" +
                                           CarInt(kCaTop + kCaRowTop - 4) + "Add2\n") +
       SampleSetMember("timerBack", "_visible", CarVar("timing")) +
       SampleSetMember("timerFill", "_visible", CarVar("timing")) +
       SampleSetMember("timerFill", "_xscale", CarVar("progress") + CarInt(100) + "Multiply\n") +
       SampleSetMember("meterFill", "_xscale", CarVar("meter") + CarInt(100) + "Multiply\n") +
       "EndFunction\n";
  // With sel at 1 this writes "careerAction_1", the same form the A key sends as the choice.
  s += "DefineFunction \"caHighlight\"\n" +
       SampleSetExtern("CA1_Highlight",
                       SamplePushText("careerAction_") + CarVar("sel") + "StringAdd\n") +
       SampleCall("caDraw") + "EndFunction\n";
  // The player's keys.
  s += "DefineFunction \"onKey\" code\n" + SampleUnlessInputOn("caKeyDone") +
       CarUnlessKey(kCarKeyUp, "caNotUp") +
       SampleSet("sel", CarInt(0)) + SampleCall("caHighlight") + "BranchAlways caKeyDone\ncaNotUp:\n" +
       CarUnlessKey(kCarKeyDown, "caNotDown") + SampleSet("sel", CarInt(1)) +
       SampleCall("caHighlight") + "BranchAlways caKeyDone\ncaNotDown:\n" +
       CarUnlessKey(kCarKeyLeft, "caNotLeft") + SampleSetExtern("CA1_ScrollPrev", SamplePushText("1")) +
       SampleCall("caDraw") + "BranchAlways caKeyDone\ncaNotLeft:\n" +
       CarUnlessKey(kCarKeyRight, "caNotRight") +
       SampleSetExtern("CA1_ScrollNext", SamplePushText("1")) + SampleCall("caDraw") +
       "BranchAlways caKeyDone\ncaNotRight:\n" + CarUnlessKey(kCarKeyA, "caNotA") +
       SampleSetExtern("CA1_Choice", SamplePushText("careerAction_") + CarVar("sel") + "StringAdd\n") +
       SampleCall("caDraw") + "BranchAlways caKeyDone\ncaNotA:\n" +
       CarUnlessKey(kCarKeyB, "caKeyDone") + SampleSetExtern("CA1_Choice", SamplePushText("-1")) +
       SampleCall("caDraw") + "caKeyDone:\nEndFunction\n";
  // What the game calls.
  for (const char* f : {"Engine_updateCareerActionList_Flash",
                        "Engine_updateCareerActionListProperties_Flash"})
    s += std::string("DefineFunction \"") + f + "\"\n" + SampleCall("caDraw") + "EndFunction\n";
  // Shows the timer bars but leaves progress alone; the stop function has already set it back to
  // 0.
  s += "DefineFunction \"Engine_startActionTimer_Flash\"\n" + SampleSet("timing", CarInt(1)) +
       SampleCall("caDraw") + "EndFunction\n";
  // Clearing progress here makes the next action's bar start empty.
  s += "DefineFunction \"Engine_stopActionTimer_Flash\"\n" + SampleSet("timing", CarInt(0)) +
       SampleSet("progress", CarInt(0)) + SampleCall("caDraw") + "EndFunction\n";
  // The first argument is unused but has to stay, since the value arrives second. ToNumber stores
  // a number even if the game passes text.
  s += "DefineFunction \"Engine_SetActionTimer_Flash\" pos value\n" +
       SampleSet("progress", CarVar("value") + "ToNumber\n") + SampleCall("caDraw") +
       "EndFunction\n";
  // Both directions set the same absolute fill, and completion is reported in the same call
  // because nothing is animated.
  for (const char* f : {"Engine_setPositiveMeter_Flash", "Engine_setNegativeMeter_Flash"})
    s += std::string("DefineFunction \"") + f + "\" value\n" +
         SampleSet("meter", CarVar("value") + "ToNumber\n") + SampleCall("caDraw") +
         SampleSetExtern("CA1_meterComplete", SamplePushText("1")) + "EndFunction\n";
  // Nothing is drawn for points; the call only reports completion, so that a game waiting for it
  // can go on.
  for (const char* f : {"Engine_setPositivePoints_Flash", "Engine_setNegativePoints_Flash"})
    s += std::string("DefineFunction \"") + f + "\"\n" +
         SampleSetExtern("CA1_pointsComplete", SamplePushText("1")) + "EndFunction\n";
  for (const char* f : {"Engine_setPositiveSkillPoints_Flash", "Engine_setNegativeSkillPoints_Flash"})
    s += std::string("DefineFunction \"") + f + "\"\n" +
         SampleSetExtern("CA1_skillPointsComplete", SamplePushText("1")) + "EndFunction\n";
  // An animated boss or coworker meter reports its end.
  const struct {
    const char* function;
    // The variable to set at the end: suffix 0 goes with the boss and 1 with the coworker.
    const char* end;
  } meters[] = {{"Engine_setBossPositiveMeter_Flash", "CA1_positiveMeterEnd0"},
                {"Engine_setBossNegativeMeter_Flash", "CA1_negativeMeterEnd0"},
                {"Engine_setCoworkerPositiveMeter_Flash", "CA1_positiveMeterEnd1"},
                {"Engine_setCoworkerNegativeMeter_Flash", "CA1_negativeMeterEnd1"}};
  for (const auto& m : meters) {
    // The label is derived from the function name, which keeps the four labels distinct in one
    // action block. If animate isn't 1 the function jumps there and reports no end.
    const std::string skip = std::string(m.function) + "_still";
    s += std::string("DefineFunction \"") + m.function + "\" value animate\n" +
         CarVar("animate") + SamplePushText("1") + "Equals2\nBranchIfFalse " + skip + "\n" +
         SampleSetExtern(m.end, SamplePushText("1")) + skip + ":\nEndFunction\n";
  }
  return s;
}

// ---- "PPC" ----

constexpr int kPpcLeft = 90, kPpcTop = 80, kPpcWidth = 460, kPpcHeight = 300;
// The six text fields take the ids 10 to 15, counted up from kPpcFirstText.
enum PpcChars {
  kPpcBackShape = 1, kPpcWindowShape, kPpcEmptyClip, kPpcWindowClip, kPpcFirstText = 10
};
// The order is fixed: entry i fills the field "t<i>", whose top and size come from entry i of the
// tables in the selection movie's source. Adding a text means changing those tables, the loops to
// 6 and the character count too.
const char* const kPpcTexts[] = {"PPC_jobTitle", "PPC_jobSubtitle", "PPC_jobRate",
                                 "PPC_jobSchedule", "PPC_jobDays", "PPC_jobDescription"};

}  // namespace

// Characters are defined first, then a single frame places them and runs the script.
std::string SampleCareerActionMovieSource() {
  std::string s = "movie version:7 width:640 height:480 period:33 characters:" +
                  std::to_string(kCaTimeText + 1) + "\n";
  s += "shape " + std::to_string(kCaPanelShape) + " bounds:0,0," + std::to_string(kCaWidth) + "," +
       std::to_string(kCaHeight) + "\n";
  s += "shape " + std::to_string(kCaRowShape) + " bounds:0,0," + std::to_string(kCaRowWidth) +
       "," + std::to_string(kCaRowHeight) + "\n";
  s += "shape " + std::to_string(kCaHiliteShape) + " bounds:0,0," +
       std::to_string(kCaRowWidth + 8) + "," + std::to_string(kCaRowHeight + 8) + "\n";
  // The back and both fills have the same size, so a fill at 100 percent covers its back exactly.
  for (int shape : {int(kCaBarBackShape), int(kCaTimerShape), int(kCaMeterShape)})
    s += "shape " + std::to_string(shape) + " bounds:0,0," + std::to_string(kCaBarWidth) + "," +
         std::to_string(kCaBarHeight) + "\n";
  s += SampleTextField(kCaTitleText, 10, 6, kCaWidth - 10, 28, 18, 0xFFFFFF, 0, "");
  s += SampleTextField(kCaSubtitleText, 10, 28, kCaWidth - 10, 44, 13, 0xC8D8F0, 0, "");
  s += SampleTextField(kCaScheduleText, 10, 228, kCaWidth - 10, 244, 12, 0xC8D8F0, 0, "");
  // These two fields are placed in the row clip, so their coordinates are relative to a row, and
  // one definition serves both rows.
  s += SampleTextField(kCaNameText, 8, 4, kCaRowWidth - 8, 24, 14, 0x101828, 0, "");
  s += SampleTextField(kCaTimeText, 8, 24, kCaRowWidth - 8, 40, 12, 0x304060, 0, "");
  // Draws nothing; it exists to carry the key handler.
  s += "sprite " + std::to_string(kCaEmptyClip) + "\nframe\nend\n";
  s += "sprite " + std::to_string(kCaRowClip) + "\nframe\nplace depth:1 char:" +
       std::to_string(kCaRowShape) + "\nplace depth:2 char:" + std::to_string(kCaNameText) +
       " name:\"label\"\nplace depth:3 char:" + std::to_string(kCaTimeText) +
       " name:\"time\"\nend\n";
  s += CaSprite(kCaHiliteClip, kCaHiliteShape) + CaSprite(kCaBarBackClip, kCaBarBackShape) +
       CaSprite(kCaTimerClip, kCaTimerShape) + CaSprite(kCaMeterClip, kCaMeterShape);
  s += "sprite " + std::to_string(kCaPanelClip) + "\nframe\nplace depth:1 char:" +
       std::to_string(kCaPanelShape) + "\nplace depth:2 char:" + std::to_string(kCaTitleText) +
       " name:\"title\"\nplace depth:3 char:" + std::to_string(kCaSubtitleText) +
       " name:\"subtitle\"\nplace depth:4 char:" + std::to_string(kCaScheduleText) +
       " name:\"schedule\"\nend\n";
  // Depth gives the drawing order: the highlight lies over the panel and under the rows, so only
  // its margin of 4 shows as a frame around the chosen row.
  s += "timeline\nframe\n" + CarPlace(1, kCaPanelClip, "panel", kCaLeft, kCaTop) +
       CarPlace(2, kCaHiliteClip, "hilite", kCaLeft + 6, kCaTop + kCaRowTop - 4);
  for (int i = 0; i < 2; ++i)
    s += CarPlace(3 + i, kCaRowClip, "row" + std::to_string(i), kCaLeft + 10,
                  kCaTop + kCaRowTop + i * kCaRowStep);
  // Each fill lies one depth above its back at the same position. The back clip is placed twice
  // under different names, so the timer's back can be hidden while the meter's stays visible.
  s += CarPlace(5, kCaBarBackClip, "timerBack", kCaLeft + 10, kCaTop + 204) +
       CarPlace(6, kCaTimerClip, "timerFill", kCaLeft + 10, kCaTop + 204) +
       CarPlace(7, kCaBarBackClip, "meterBack", kCaLeft + 10, kCaTop + 252) +
       CarPlace(8, kCaMeterClip, "meterFill", kCaLeft + 10, kCaTop + 252) +
       CarKeyCatcher(9, kCaEmptyClip) + "action\n";
  s += CaFunctions();
  // The order matters: the variables must have values before caDraw calculates with them, and the
  // ready report comes last, when the functions the game may call are defined and the screen is
  // drawn.
  s += SampleSet("sel", CarInt(0)) + SampleSet("timing", CarInt(0)) +
       SampleSet("progress", CarInt(0)) + SampleSet("meter", CarInt(0)) + SampleCall("caDraw") +
       CarReady("CA1", "pvn7_career_action_ready", "caNotReady") + "Stop\nend\nend\n";
  return s;
}

std::string SampleCareerSelectionMovieSource() {
  // Ids run up to 15, so the count is 10 + 6 = 16.
  std::string s = "movie version:7 width:640 height:480 period:33 characters:" +
                  std::to_string(kPpcFirstText + 6) + "\n";
  s += "shape " + std::to_string(kPpcBackShape) + " bounds:0,0,640,480\n";
  s += "shape " + std::to_string(kPpcWindowShape) + " bounds:0,0," + std::to_string(kPpcWidth) +
       "," + std::to_string(kPpcHeight) + "\n";
  // Title, job, pay, hours, days and description down the window.
  const int tops[] = {12, 44, 72, 96, 120, 150};
  // A field's bottom is its top plus its size plus 10: the second runs from 44 to 70, just clear
  // of the third at 72. The last, the description, instead reaches down to 16 above the window's
  // bottom, leaving room for several lines.
  const int sizes[] = {22, 16, 14, 14, 14, 13};
  for (int i = 0; i < 6; ++i)
    s += SampleTextField(kPpcFirstText + i, 20, tops[i], kPpcWidth - 20,
                         i == 5 ? kPpcHeight - 16 : tops[i] + sizes[i] + 10, sizes[i], 0x101828,
                         i == 0 ? 2 : 0, "");
  s += "sprite " + std::to_string(kPpcEmptyClip) + "\nframe\nend\n";
  s += "sprite " + std::to_string(kPpcWindowClip) + "\nframe\nplace depth:1 char:" +
       std::to_string(kPpcWindowShape) + "\n";
  // Depth 1 holds the window shape, so the texts start at depth 2.
  for (int i = 0; i < 6; ++i)
    s += "place depth:" + std::to_string(2 + i) + " char:" + std::to_string(kPpcFirstText + i) +
         " name:\"t" + std::to_string(i) + "\"\n";
  s += "end\n";
  // The backdrop covers the whole 640 by 480 stage and has the lowest depth, so the window is
  // drawn over it.
  s += "timeline\nframe\nplace depth:1 char:" + std::to_string(kPpcBackShape) +
       " name:\"backdrop\"\n" + CarPlace(2, kPpcWindowClip, "window", kPpcLeft, kPpcTop) +
       CarKeyCatcher(3, kPpcEmptyClip) + "action\n";
  s += "DefineFunction \"ppcDraw\"\n";
  // The keys are the same for every job; paging shows another job when the game changes the texts
  // behind them and has the movie redraw.
  for (int i = 0; i < 6; ++i)
    s += SampleShowText("window.t" + std::to_string(i),
                        SamplePushText(std::string("getloc:") + kPpcTexts[i]));
  s += "EndFunction\n";
  // This is the one caller of ppcDraw, so the texts stay blank until the game calls it after the
  // movie has loaded.
  s += "DefineFunction \"Engine_updateCareerInformation_Flash\"\n" + SampleCall("ppcDraw") +
       "EndFunction\n";
  // The keys only report and redraw nothing. A always sends "0", so the movie doesn't say which
  // job is meant; the game keeps track of the page itself.
  s += "DefineFunction \"onKey\" code\n" + SampleUnlessInputOn("ppcKeyDone") +
       CarUnlessKey(kCarKeyLeft, "ppcNotLeft") +
       SampleSetExtern("PPC_ScrollPrev", SamplePushText("1")) +
       "BranchAlways ppcKeyDone\nppcNotLeft:\n" + CarUnlessKey(kCarKeyRight, "ppcNotRight") +
       SampleSetExtern("PPC_ScrollNext", SamplePushText("1")) +
       "BranchAlways ppcKeyDone\nppcNotRight:\n" + CarUnlessKey(kCarKeyA, "ppcNotA") +
       SampleSetExtern("PPC_Choice", SamplePushText("0")) + "BranchAlways ppcKeyDone\nppcNotA:\n" +
       CarUnlessKey(kCarKeyB, "ppcKeyDone") + SampleSetExtern("PPC_Choice", SamplePushText("-1")) +
       "ppcKeyDone:\nEndFunction\n";
  s += CarReady("PPC", "pvn7_popup_career_ready", "ppcNotReady") + "Stop\nend\nend\n";
  return s;
}

void SampleAddCareerScreens(std::vector<SampleResource>* out) {
  // Each rectangle repeats the size of the bounds its shape has in the source, through the same
  // constants. A shape added to the source needs an entry here under the same id.
  SampleAddMovieBundle(out, "CA1", SampleCareerActionMovieSource(),
                       {{kCaPanelShape, {KelGeoRectangle(0, 0, kCaWidth, kCaHeight, 0xD0182838u)}},
                        {kCaRowShape,
                         {KelGeoRectangle(0, 0, kCaRowWidth, kCaRowHeight, 0xFFE8E0C8u)}},
                        {kCaHiliteShape, {KelGeoRectangle(0, 0, kCaRowWidth + 8,
                                                          kCaRowHeight + 8, 0xFFF0B830u)}},
                        {kCaBarBackShape,
                         {KelGeoRectangle(0, 0, kCaBarWidth, kCaBarHeight, 0xFF404850u)}},
                        {kCaTimerShape,
                         {KelGeoRectangle(0, 0, kCaBarWidth, kCaBarHeight, 0xFF48A0E0u)}},
                        {kCaMeterShape,
                         {KelGeoRectangle(0, 0, kCaBarWidth, kCaBarHeight, 0xFF48C050u)}}});
  SampleAddMovieBundle(out, "PPC", SampleCareerSelectionMovieSource(),
                       {{kPpcBackShape, {KelGeoRectangle(0, 0, 640, 480, 0xA0000000u)}},
                        {kPpcWindowShape,
                         {KelGeoRectangle(0, 0, kPpcWidth, kPpcHeight, 0xFFE8E0C8u)}}});
}
