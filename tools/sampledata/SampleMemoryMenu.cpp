/*
 * Builds the assembler text of a small movie that plays a menu's list page, and bundles it with
 * the rectangles it draws. The C++ helpers return instruction fragments that nest into larger
 * ones; the logic in those strings runs later, inside the movie. There "cmdProc" takes the game's
 * verbs, "m2mLoadWidget" and "m2mReflow" turn markup into shared variables ("shown", "sel", "enN",
 * "visN"), and "m2mDraw" copies these onto the clips. Answers go back as members set on "extern".
 * "onKey" reports keys without touching "sel", so the highlight moves when a Reflow block says so.
 */
#include "tools/sampledata/SampleMemoryMenu.h"

#include <string>
#include <vector>

#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleMovieBits.h"

namespace {

// Where the list page draws: the panel, and entry N's top at kM2mFirstTop + N * kM2mStep.
constexpr int kM2mPanelLeft = 104;
constexpr int kM2mPanelTop = 120;
constexpr int kM2mEntryLeft = 136;
// The last entry starts at 180 + 2 * 34 = 248 and is 28 high, so it ends at 276, inside the panel,
// which reaches 120 + 200 = 320.
constexpr int kM2mFirstTop = 180;
constexpr int kM2mStep = 34;

// The text goes between the quotes as it is, so it must not hold a quote or a line break itself.
std::string M2mQuote(const std::string& text) { return "Push str:\"" + text + "\"\n"; }

// Calls `function` with the arguments the code before has pushed (the last one first).
std::string M2mCall(const std::string& function, int count) {
  // The name is popped first, then the count, then the arguments. The call leaves its result on
  // the stack, so a caller with no use for it has to add a "Pop".
  return "Push int:" + std::to_string(count) + " str:\"" + function + "\"\nCallFunction\n";
}

// Pushes the text of `text` after the first `open` ("" when there is none).
std::string M2mAfter(const std::string& text, const std::string& open) {
  // `text` is code that pushes a string, while `open` is a plain C++ string that gets quoted here.
  // `open` is pushed first because "m2mAfter" takes the text as its first parameter.
  return M2mQuote(open) + text + M2mCall("m2mAfter", 2);
}

// Pushes the text of `text` before the first `close` (all of it when there is none).
std::string M2mBefore(const std::string& text, const std::string& close) {
  return M2mQuote(close) + text + M2mCall("m2mBefore", 2);
}

// Pushes whether `text` holds `what`.
std::string M2mHas(const std::string& text, const std::string& what) {
  return M2mQuote(what) + text + M2mCall("m2mHas", 2);
}

std::string M2mVar(const std::string& name) { return "PushStringGetVar \"" + name + "\"\n"; }

// Sets the variable named `prefix` + the entry number "n" to `value`.
std::string M2mSetEntry(const std::string& prefix, const std::string& value) {
  // The name is put together at run time: with "n" holding "2" and the prefix "vis", this sets
  // "vis2". `value` is code that must push exactly one value.
  return M2mQuote(prefix) + M2mVar("n") + "StringAdd\n" + value + "SetVariable\n";
}

// Sets the game's variable `name` to "1".
std::string M2mReport(const std::string& name) {
  return "PushStringGetVar \"extern\"\n" + M2mQuote(name) + "Push str:\"1\"\nSetMember\n";
}

// Runs `code` when what `condition` pushes is true.
std::string M2mWhen(const std::string& condition, const std::string& code, const std::string& label) {
  // `code` has to leave the stack as it found it, since both paths meet at the label. Each use
  // needs a label of its own.
  return condition + "BranchIfFalse " + label + "\n" + code + label + ":\n";
}

std::string M2mTextFunctions() {
  std::string s;
  // The index is duplicated for the test against 0, and the copy left behind is either popped or
  // used. When found, adding the length of "open" gives the start for a one-argument substr, which
  // runs to the end: for "a<id>b" and "<id>", 1 + 4 = 5 yields "b".
  s += "DefineFunction \"m2mAfter\" text open\n"
       "PushStringGetVar \"open\"\nPush int:1\nPushStringGetVar \"text\"\nPush str:\"indexOf\"\n"
       "CallMethod\nPushDuplicate\nPush int:0\nLessThan2\nBranchIfFalse m2mAfterFound\nPop\n"
       "Push str:\"\"\nReturn\n"
       "m2mAfterFound:\n"
       "PushStringGetVar \"open\"\nStringLength\nAdd2\nPush int:1\nPushStringGetVar \"text\"\n"
       "Push str:\"substr\"\nCallMethod\nReturn\n"
       "EndFunction\n";
  // Here the index left on the stack serves directly as the length argument of substr(0, index),
  // so the text up to the marker comes back without the marker.
  s += "DefineFunction \"m2mBefore\" text close\n"
       "PushStringGetVar \"close\"\nPush int:1\nPushStringGetVar \"text\"\nPush str:\"indexOf\"\n"
       "CallMethod\nPushDuplicate\nPush int:0\nLessThan2\nBranchIfFalse m2mBeforeFound\nPop\n"
       "PushStringGetVar \"text\"\nReturn\n"
       "m2mBeforeFound:\n"
       "Push int:0\nPush int:2\nPushStringGetVar \"text\"\nPush str:\"substr\"\nCallMethod\n"
       "Return\n"
       "EndFunction\n";
  s += "DefineFunction \"m2mHas\" text what\n"
       "PushStringGetVar \"what\"\nPush int:1\nPushStringGetVar \"text\"\nPush str:\"indexOf\"\n"
       "CallMethod\nPush int:0\nLessThan2\nNot\nReturn\n"
       "EndFunction\n";
  return s;
}

// The page as the variables have it: the panel and the entries while shown, the entries dimmed
// when disabled, the highlight over the selected entry.
std::string M2mDrawFunction() {
  // Reads the state variables and changes none of them, so it can be called after any change to
  // bring the clips up to date.
  std::string s = "DefineFunction \"m2mDraw\"\n" +
                  SampleSetMember("panel", "_visible", M2mVar("shown") + "Push int:1\nEquals2\n");
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    s += SampleSetMember("entry" + n, "_visible",
                         M2mVar("shown") + "Push int:1\nEquals2\n" + M2mVar("vis" + n) +
                             "Push int:1\nEquals2\nAnd\n");
    // Pushes 60 as the new "_alpha" and swaps it for 100 when the entry is enabled; the branch
    // leaves one value either way for the shared "SetMember". At 60 a disabled entry is still more
    // than half opaque, so the viewer's alpha test keeps it.
    s += M2mVar("entry" + n) + "Push str:\"_alpha\" int:60\n" + M2mVar("en" + n) +
         "Push int:1\nEquals2\nBranchIfFalse m2mDim" + n + "\nPop\nPush int:100\nm2mDim" + n +
         ":\nSetMember\n";
  }
  s += SampleSetMember("hilite", "_visible",
                       M2mVar("shown") + "Push int:1\nEquals2\n" + M2mVar("sel") +
                           "Push int:0\nLessThan2\nNot\nAnd\n");
  // The highlight starts 3 above its entry: "sel" 2 gives 2 * 34 + 177 = 245 against the entry's
  // 248. With "sel" at -1 the position means nothing, but the clip is hidden then.
  s += SampleSetMember("hilite", "_y",
                       M2mVar("sel") + "Push int:" + std::to_string(kM2mStep) +
                           "\nMultiply\nPush int:" + std::to_string(kM2mFirstTop - 3) + "\nAdd2\n");
  s += "EndFunction\n";
  return s;
}

// A "Reflow" block: every "<id>" with what follows it up to the next one.
std::string M2mReflowFunction() {
  // "rest" is cut to what follows the next "<id>" on each pass, and the loop ends once nothing is
  // left. "seg" stops before the following "<id>", so one widget's settings can't be taken for
  // another's. "n" stays text because it is joined to variable names, while "sel" is made a number
  // for the drawing arithmetic. Unselect clears "sel" only if it still names that entry: Select
  // for 1 followed by Unselect for 0 leaves 1 highlighted. The redraw comes once, after the whole
  // block.
  std::string s =
      "DefineFunction \"m2mReflow\" block\n" + SampleSet("rest", M2mVar("block")) +
      "m2mReflowNext:\n" + SampleSet("rest", M2mAfter(M2mVar("rest"), "<id>")) + M2mVar("rest") +
      "Push str:\"\"\nEquals2\nBranchIfTrue m2mReflowDone\n" +
      SampleSet("rid", M2mBefore(M2mVar("rest"), "</id>")) +
      SampleSet("seg", M2mBefore(M2mAfter(M2mVar("rest"), "</id>"), "<id>")) + M2mVar("rid") +
      "Push str:\"M2M\"\nEquals2\nBranchIfFalse m2mReflowNotPage\n" +
      M2mWhen(M2mHas(M2mVar("seg"), "<v>1<"), SampleSet("shown", "Push int:1\n"),
              "m2mReflowPageOn") +
      M2mWhen(M2mHas(M2mVar("seg"), "<v>0<"), SampleSet("shown", "Push int:0\n"),
              "m2mReflowPageOff") +
      "BranchAlways m2mReflowNext\n"
      "m2mReflowNotPage:\n" +
      M2mHas(M2mVar("rid"), "M2M_button") + "BranchIfFalse m2mReflowNext\n" +
      SampleSet("n", M2mAfter(M2mVar("rid"), "M2M_button")) + M2mVar("n") +
      "Push str:\"3\"\nStringLessThan\nBranchIfFalse m2mReflowNext\n" +
      M2mWhen(M2mHas(M2mVar("seg"), "<ga>Select<"), SampleSet("sel", M2mVar("n") + "ToNumber\n"),
              "m2mReflowSelect") +
      M2mWhen(M2mHas(M2mVar("seg"), "<ga>Unselect<") + M2mVar("sel") + M2mVar("n") +
                  "ToNumber\nEquals2\nAnd\n",
              SampleSet("sel", "Push int:0\nDecrement\n"), "m2mReflowUnselect") +
      M2mWhen(M2mHas(M2mVar("seg"), "<ga>Enable<"), M2mSetEntry("en", "Push int:1\n"),
              "m2mReflowEnable") +
      M2mWhen(M2mHas(M2mVar("seg"), "<ga>DisableWithError<"), M2mSetEntry("en", "Push int:0\n"),
              "m2mReflowDisable") +
      M2mWhen(M2mHas(M2mVar("seg"), "<v>1<"), M2mSetEntry("vis", "Push int:1\n"), "m2mReflowShow") +
      M2mWhen(M2mHas(M2mVar("seg"), "<v>0<"), M2mSetEntry("vis", "Push int:0\n"), "m2mReflowHide") +
      "BranchAlways m2mReflowNext\n"
      "m2mReflowDone:\n" +
      M2mCall("m2mDraw", 0) + "Pop\nEndFunction\n";
  return s;
}

// "LoadWidget" with the menu's layout: the entries' text sources, then the handshake.
std::string M2mLoadWidgetFunction() {
  // Markup without the "M2M" screen id is skipped with no change of state. Otherwise the page
  // starts hidden, with no selection and with input on, and waits for Reflow blocks to show it.
  std::string s = "DefineFunction \"m2mLoadWidget\" markup\n" +
                  M2mHas(M2mVar("markup"), "<scid>M2M<") + "BranchIfFalse m2mLoadDone\n" +
                  SampleSet("loaded", "Push int:1\n") + SampleSet("inputOn", "Push int:1\n") +
                  SampleSet("shown", "Push int:0\n") + SampleSet("sel", "Push int:0\nDecrement\n");
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    // Finds the button's "<gid>" first and then takes the first "<gi>" after it, so the markup
    // must give them in that order. The "<" closing the pattern keeps button 1 from matching a
    // longer number such as 10. A missing button gives an empty label.
    s += SampleSet(
        "label" + n,
        M2mBefore(M2mAfter(M2mAfter(M2mVar("markup"), "<gid>M2M_button" + n + "<"), "<gi>"),
                  "</gi>"));
    s += SampleSet("en" + n, "Push int:0\n") + SampleSet("vis" + n, "Push int:0\n");
  }
  // The labels and flags are stored before "M2M_loaded" is reported, so the game finds them in
  // place when it reacts to the report.
  s += M2mCall("m2mDraw", 0) + "Pop\n" + "PushStringGetVar \"extern\"\nPush str:\"M2M_exists\"\n" +
       "GetMember\nPush str:\"loaded\"\nEquals2\nBranchIfFalse m2mLoadDone\n" +
       M2mReport("M2M_loaded") + "m2mLoadDone:\nEndFunction\n";
  return s;
}

// The player's keys, passed to the menu while its screen is loaded and takes input.
std::string M2mKeyFunction() {
  std::string s = "DefineFunction \"onKey\" code\n" + M2mVar("loaded") +
                  "Push int:1\nEquals2\n" + M2mVar("inputOn") +
                  "Push int:1\nEquals2\nAnd\nBranchIfFalse m2mKeyDone\n";
  // Each key sets its own name on "extern" to "1"; a key code not listed here falls through all
  // the tests and does nothing.
  const struct {
    int code;
    const char* name;
  } keys[] = {{38, "M2M_DPAD_UP"}, {40, "M2M_DPAD_DOWN"}, {88, "M2M_X_BUTTON"},
              {84, "M2M_CANCEL_BUTTON"}};
  for (const auto& key : keys) {
    const std::string label = "m2mKeyNot" + std::to_string(key.code);
    s += M2mVar("code") + "Push int:" + std::to_string(key.code) + "\nEquals2\nBranchIfFalse " +
         label + "\n" + M2mReport(key.name) + "BranchAlways m2mKeyDone\n" + label + ":\n";
  }
  s += "m2mKeyDone:\nEndFunction\n";
  return s;
}

// The root movie's command procedure.
std::string M2mCommandFunction() {
  // For LoadWidget, Reflow and Tween, "name" carries markup; for the other verbs it is the
  // screen's name. SetHandlesInput stores the boolean of a comparison in "inputOn", which still
  // equals 1 in the test in "onKey" when true. RemoveScreen for "M2M" clears the page and then
  // runs on into the general branch on purpose, since that is where the screen's name is queued in
  // "unloading". If A and B are removed within one frame, A is reported when B arrives, and B on
  // the next frame.
  return "DefineFunction \"cmdProc\" verb name extra\n" + M2mVar("verb") +
         "Push str:\"LoadWidget\"\nEquals2\nBranchIfFalse m2mCmdNotLoad\n" + M2mVar("name") +
         M2mCall("m2mLoadWidget", 1) +
         "Pop\nBranchAlways m2mCmdDone\n"
         "m2mCmdNotLoad:\n" +
         M2mVar("verb") + "Push str:\"Reflow\"\nEquals2\nBranchIfFalse m2mCmdNotReflow\n" +
         M2mVar("name") + M2mCall("m2mReflow", 1) +
         "Pop\nBranchAlways m2mCmdDone\n"
         "m2mCmdNotReflow:\n" +
         M2mVar("verb") + "Push str:\"Tween\"\nEquals2\nBranchIfFalse m2mCmdNotTween\n" +
         SampleSet("cb", M2mBefore(M2mAfter(M2mVar("name"), "<cb>"), "</cb>")) + M2mVar("cb") +
         "Push str:\"\"\nEquals2\nBranchIfTrue m2mCmdDone\n"
         "PushStringGetVar \"extern\"\n" +
         M2mVar("cb") +
         "Push str:\"1\"\nSetMember\n"
         "BranchAlways m2mCmdDone\n"
         "m2mCmdNotTween:\n" +
         M2mVar("name") + "Push str:\"M2M\"\nEquals2\nBranchIfFalse m2mCmdNotMenu\n" +
         M2mVar("verb") + "Push str:\"SetHandlesInput\"\nEquals2\nBranchIfFalse m2mCmdNotInput\n" +
         SampleSet("inputOn", M2mVar("extra") + "Push str:\"1\"\nEquals2\n") +
         "BranchAlways m2mCmdDone\n"
         "m2mCmdNotInput:\n" +
         M2mVar("verb") + "Push str:\"RemoveScreen\"\nEquals2\nBranchIfFalse m2mCmdDone\n" +
         SampleSet("loaded", "Push int:0\n") + SampleSet("inputOn", "Push int:0\n") +
         SampleSet("shown", "Push int:0\n") + M2mCall("m2mDraw", 0) +
         "Pop\n"
         "m2mCmdNotMenu:\n" +
         // Every removed screen is reported gone on the next frame (the game marks it as going
         // only after sending the verb); one still waiting is reported at once.
         M2mVar("verb") + "Push str:\"RemoveScreen\"\nEquals2\nBranchIfFalse m2mCmdDone\n" +
         M2mVar("unloading") +
         "Push str:\"\"\nEquals2\nBranchIfTrue m2mCmdLater\n"
         "PushStringGetVar \"extern\"\nPush str:\"USM_screen_unloaded\"\n" +
         M2mVar("unloading") +
         "SetMember\n"
         "m2mCmdLater:\n" +
         SampleSet("unloading", M2mVar("name")) +
         "m2mCmdDone:\n"
         "EndFunction\n";
}

}  // namespace

std::string SampleMemoryMenuMovieSource() {
  std::string s =
      "movie version:7 width:640 height:480 period:33 characters:5\n"
      "shape 1 bounds:0,0,432,200\n"
      "shape 2 bounds:0,0,360,28\n"
      "shape 3 bounds:0,0,368,34\n"
      "sprite 4\n"
      "frame\n"
      "end\n"
      "sprite 5\nframe\nplace depth:1 char:2\nend\n"
      "timeline\n"
      "frame\n";
  s += "place depth:1 char:1 name:\"panel\" matrix:1,0,0,1," + std::to_string(kM2mPanelLeft) + "," +
       std::to_string(kM2mPanelTop) + "\n";
  // Placed below the entries and larger than them, 368 by 34 against 360 by 28, so it shows as a
  // border of 4 at the sides and 3 above and below.
  s += "place depth:2 char:3 name:\"hilite\" matrix:1,0,0,1," + std::to_string(kM2mEntryLeft - 4) +
       "," + std::to_string(kM2mFirstTop - 3) + "\n";
  for (int i = 0; i < 3; ++i) {
    s += "place depth:" + std::to_string(3 + i) + " char:5 name:\"entry" + std::to_string(i) +
         "\" matrix:1,0,0,1," + std::to_string(kM2mEntryLeft) + "," +
         std::to_string(kM2mFirstTop + i * kM2mStep) + "\n";
  }
  // Both clips use the empty sprite 4 and exist for their event handlers, which reach the movie's
  // variables through "_parent". The first reports a queued screen name and then empties
  // "unloading", so that each removal is reported once.
  s += "place depth:6 char:4 name:\"unloads\"\n"
       "onclip events:0x2 key:0\n"
       "PushStringGetVar \"_parent.unloading\"\nPush str:\"\"\nEquals2\nBranchIfTrue m2mIdle\n"
       "PushStringGetVar \"extern\"\nPush str:\"USM_screen_unloaded\"\n"
       "PushStringGetVar \"_parent.unloading\"\nSetMember\n"
       "Push str:\"_parent.unloading\" str:\"\"\nSetVariable\n"
       "m2mIdle:\n"
       "end\n"
       // The key catcher hands every key to onKey.
       "place depth:7 char:4 name:\"keys\"\n"
       "onclip events:0x40 key:0\n"
       "Push str:\"_parent.lastKey\" int:0 str:\"Key\"\nGetVariable\nPush str:\"getCode\"\n"
       "CallMethod\nSetVariable\n"
       "PushStringGetVar \"_parent.lastKey\"\n"
       "Push int:1 str:\"_parent\"\nGetVariable\nPush str:\"onKey\"\nCallMethod\nPop\n"
       "end\n"
       "action\n";
  s += M2mTextFunctions() + M2mDrawFunction() + M2mReflowFunction() + M2mLoadWidgetFunction() +
       M2mKeyFunction() + M2mCommandFunction();
  // These must be set before the first "m2mDraw" below, which reads them; "sel" becomes -1 by
  // decrementing 0.
  s += SampleSet("unloading", "Push str:\"\"\n") + SampleSet("loaded", "Push int:0\n") +
       SampleSet("inputOn", "Push int:0\n") + SampleSet("shown", "Push int:0\n") +
       SampleSet("sel", "Push int:0\nDecrement\n");
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    s += SampleSet("en" + n, "Push int:0\n") + SampleSet("vis" + n, "Push int:0\n") +
         SampleSet("label" + n, "Push str:\"\"\n");
  }
  // The ready report comes last, when the functions are defined and the state is set, because the
  // game may send commands once it sees it.
  s += M2mCall("m2mDraw", 0) + "Pop\n" + M2mReport("pvn7_root_ready") +
       "Stop\n"
       "end\n"
       "frame\n"
       "end\n";
  return s;
}

void SampleAddMemoryMenu(std::vector<SampleResource>* out) {
  // The ids and sizes repeat the "shape" lines of the movie source, so a change to one needs the
  // same change in the other. Sprites 4 and 5 need no entry, having no fill of their own.
  const std::vector<KelGeoEntry> geometry = {
      {1, {KelGeoRectangle(0, 0, 432, 200, 0xE0F0F0F0u)}},
      {2, {KelGeoRectangle(0, 0, 360, 28, 0xFF6080B0u)}},
      {3, {KelGeoRectangle(0, 0, 368, 34, 0xFFF0B830u)}},
  };
  SampleAddMovieBundle(out, "M2M", SampleMemoryMenuMovieSource(), geometry);
}
