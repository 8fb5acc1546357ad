/*
 * Generates the text source of three Flash-style menu movies, the family list "CF1", the relations
 * screen "RSC" and the baby screen "GEN", and appends them to the sample resources with the
 * creation room's idle animations and background level. Small helpers return stack-machine
 * instructions, which the function builders join into scripts and the movie builders place behind
 * shapes, clips and a key catcher. Each script keeps its selection in movie variables, redraws
 * from them, and trades strings with the game through named external values. Character numbers,
 * clip names and sizes recur in scripts, placements and geometry, so they have to change together.
 */
#include "tools/sampledata/SampleCreateAFamily.h"

#include <string>
#include <vector>

#include "engine/anim/EAnimDef.h"
#include "tools/animation/AnimChannelEncoder.h"
#include "tools/animation/AnimationWriter.h"
#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/levelres/SampleGlobalLevel.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleMovieBits.h"

namespace {

// The list's items from kCf1Top down, kCf1Step apart; the level-1 items beside them.
constexpr int kCf1Items = 7;
// With seven list items this gives nine text fields (5 to 13) and nine clips (14 to 22). The
// highlight sprites 23 and 24, the first clip number 14 and the header's character count are
// written as plain numbers, so changing either item count means renumbering them too.
constexpr int kCf1Level1Items = 2;
constexpr int kCf1Left = 40;
// The first column ends at 40 + 260 = 300, which leaves 30 pixels for the 4-pixel borders of both
// highlights.
constexpr int kCf1Level1Left = 330;
constexpr int kCf1Top = 70;
// Item i stands at 70 + 48 * i, so the seventh starts at 358. The second-level items start at the
// selected row, so the lower one can reach 358 + 48 = 406 and still ends inside the 480-pixel
// stage.
constexpr int kCf1Step = 48;
constexpr int kCf1Width = 260;
// The highlight is 8 pixels taller than an item, 46 in all, so it stays within the 48-pixel step
// and does not reach the next row.
constexpr int kCf1Height = 38;

// Emits one instruction that leaves the variable's value on the stack. The name goes between the
// quotes as it is, so it must hold no quote itself. The closing newline lets fragments be joined
// directly.
std::string Cf1Var(const std::string& name) { return "PushStringGetVar \"" + name + "\"\n"; }
std::string Cf1Int(int value) { return "Push int:" + std::to_string(value) + "\n"; }

// Jumps to `label` unless the key code is `first` or `second`.
std::string Cf1UnlessKeys(int first, int second, const std::string& label) {
  // Both comparisons leave a boolean, and Or merges them for the branch, so a matching key falls
  // through to the code that follows. Callers that want a single key pass it twice, as in (88,
  // 88). The label must be defined in the same script function.
  return Cf1Var("code") + Cf1Int(first) + "Equals2\n" + Cf1Var("code") + Cf1Int(second) +
         "Equals2\nOr\nBranchIfFalse " + label + "\n";
}

// Pushes "lvl<level>_" followed by the selection of that level.
std::string Cf1ItemText(int level) {
  // With sel1 at 1, level 1 yields "lvl1_1". The game receives the same form for highlights,
  // choices and the way back, so the prefix and the selection have to stay in step.
  return "Push str:\"lvl" + std::to_string(level) + "_\"\n" + Cf1Var(level == 0 ? "sel0" : "sel1") +
         "StringAdd\n";
}

// Builds the functions that share level, sel0, sel1, count0 and count1. Handlers change the
// variables first and then call cf1Highlight, which reports the selection and ends in cf1Draw, so
// the picture follows the state. At the ends of a list the key is swallowed without a report.
// Refreshing level 0 clamps sel0: with a count of 3 and a stored selection of 5 it becomes 2. It
// also closes the second level, because its items belong to the former selection.
std::string Cf1Functions() {
  std::string s;
  // What the variables show: the items in use with their titles, the highlights.
  s += "DefineFunction \"cf1Draw\"\n";
  for (int i = 0; i < kCf1Items; ++i) {
    const std::string n = std::to_string(i);
    // The operands are pushed left to right, so this reads i < count0. With count0 at 3, items 0
    // to 2 show and the others are hidden.
    s += SampleSetMember("item" + n, "_visible", Cf1Int(i) + Cf1Var("count0") + "LessThan2\n");
    s += SampleShowText("item" + n + ".label", SamplePushText("getloc:CF1_lvl0_title_" + n));
  }
  for (int i = 0; i < kCf1Level1Items; ++i) {
    const std::string n = std::to_string(i);
    // Both conditions are needed: the second level must be open and the item must lie below
    // count1. Going back resets level and count1, and either is enough to hide these items.
    s += SampleSetMember("sub" + n, "_visible",
                         Cf1Var("level") + "Push int:1\nEquals2\n" + Cf1Int(i) + Cf1Var("count1") +
                             "LessThan2\nAnd\n");
    s += SampleShowText("sub" + n + ".label", SamplePushText("getloc:CF1_lvl1_title_" + n));
  }
  // The highlight starts 4 pixels above its item: with sel0 at 2 it goes to 2 * 48 + 66 = 162,
  // while the item stands at 166.
  s += SampleSetMember("hilite0", "_y",
                       Cf1Var("sel0") + Cf1Int(kCf1Step) + "Multiply\n" + Cf1Int(kCf1Top - 4) + "Add2\n");
  // The second-level highlight adds both selections, as its items hang beside the selected row.
  // With sel0 at 2 and sel1 at 1 it goes to 48 + 96 + 66 = 210, 4 above the second item at 214.
  s += SampleSetMember("hilite1", "_y",
                       Cf1Var("sel1") + Cf1Int(kCf1Step) + "Multiply\n" + Cf1Var("sel0") +
                           Cf1Int(kCf1Step) + "Multiply\nAdd2\n" + Cf1Int(kCf1Top - 4) + "Add2\n");
  s += SampleSetMember("hilite1", "_visible", Cf1Var("level") + "Push int:1\nEquals2\n");
  for (int i = 0; i < kCf1Level1Items; ++i) {
    const std::string n = std::to_string(i);
    // The second-level items move with sel0 so that the first one lines up with the selected row.
    // This overrides the positions from the timeline, which fit only sel0 at 0.
    s += SampleSetMember("sub" + n, "_y",
                         Cf1Var("sel0") + Cf1Int(kCf1Step) + "Multiply\n" + Cf1Int(kCf1Top + i * kCf1Step) +
                             "Add2\n");
  }
  s += "EndFunction\n";
  // The highlight moved by the player, reported at its level.
  s += "DefineFunction \"cf1Highlight\"\n" + Cf1Var("level") +
       "Push int:1\nEquals2\nBranchIfTrue cf1HiOne\n" + SampleSetExtern("CF1_Highlight", Cf1ItemText(0)) +
       "BranchAlways cf1HiDone\ncf1HiOne:\n" + SampleSetExtern("CF1_Highlight", Cf1ItemText(1)) +
       "cf1HiDone:\n" + SampleCall("cf1Draw") + "EndFunction\n";
  // A key of the player.
  s += "DefineFunction \"onKey\" code\n" + SampleUnlessInputOn("cf1KeyDone") + Cf1Var("level") +
       "Push int:1\nEquals2\nBranchIfTrue cf1KeyOne\n" +
       // Level 0: up and down within the list, A chooses, B asks to leave.
       Cf1UnlessKeys(37, 38, "cf1ZeroNotBack") + Cf1Var("sel0") +
       "Push int:0\nGreater\nBranchIfFalse cf1KeyDone\n" +
       SampleSet("sel0", Cf1Var("sel0") + "Decrement\n") + SampleCall("cf1Highlight") +
       "BranchAlways cf1KeyDone\ncf1ZeroNotBack:\n" + Cf1UnlessKeys(39, 40, "cf1ZeroNotOn") +
       Cf1Var("sel0") + Cf1Var("count0") + "Decrement\nLessThan2\nBranchIfFalse cf1KeyDone\n" +
       SampleSet("sel0", Cf1Var("sel0") + "Increment\n") + SampleCall("cf1Highlight") +
       "BranchAlways cf1KeyDone\ncf1ZeroNotOn:\n" + Cf1UnlessKeys(88, 88, "cf1ZeroNotA") +
       SampleSetExtern("CF1_Choice", Cf1ItemText(0)) + "BranchAlways cf1KeyDone\ncf1ZeroNotA:\n" +
       Cf1UnlessKeys(84, 84, "cf1KeyDone") + SampleSetExtern("CF1_Choice", "Push str:\"-1\"\n") +
       "BranchAlways cf1KeyDone\n"
       // Level 1: up and down between the two, A chooses, B goes back to the list.
       "cf1KeyOne:\n" + Cf1UnlessKeys(37, 38, "cf1OneNotBack") + Cf1Var("sel1") +
       "Push int:0\nGreater\nBranchIfFalse cf1KeyDone\n" +
       SampleSet("sel1", Cf1Var("sel1") + "Decrement\n") + SampleCall("cf1Highlight") +
       "BranchAlways cf1KeyDone\ncf1OneNotBack:\n" + Cf1UnlessKeys(39, 40, "cf1OneNotOn") +
       Cf1Var("sel1") + Cf1Var("count1") + "Decrement\nLessThan2\nBranchIfFalse cf1KeyDone\n" +
       SampleSet("sel1", Cf1Var("sel1") + "Increment\n") + SampleCall("cf1Highlight") +
       "BranchAlways cf1KeyDone\ncf1OneNotOn:\n" + Cf1UnlessKeys(88, 88, "cf1OneNotA") +
       SampleSetExtern("CF1_Choice", Cf1ItemText(1)) + "BranchAlways cf1KeyDone\ncf1OneNotA:\n" +
       Cf1UnlessKeys(84, 84, "cf1KeyDone") + SampleSetExtern("CF1_Back", Cf1ItemText(1)) +
       SampleSet("level", Cf1Int(0)) + SampleSet("count1", Cf1Int(0)) + SampleCall("cf1Highlight") +
       "cf1KeyDone:\nEndFunction\n";
  // The game's functions: the list again (after a change of the household) and the second level.
  s += "DefineFunction \"Engine_updateMenuLvl0_Flash\"\n" +
       SampleSet("count0", SampleGetExtern("CF1_lvl0_maxTuks") + "ToNumber\nIncrement\n") +
       SampleSet("sel0", SampleGetExtern("CF1_lvl0_selected") + "ToNumber\n") +
       Cf1Var("sel0") + Cf1Var("count0") + "LessThan2\nBranchIfTrue cf1SelOk\n" +
       SampleSet("sel0", Cf1Var("count0") + "Decrement\n") + "cf1SelOk:\n" +
       SampleSet("level", Cf1Int(0)) + SampleSet("count1", Cf1Int(0)) + SampleSet("sel1", Cf1Int(0)) +
       SampleCall("cf1Highlight") + "EndFunction\n";
  // Opens the second level on its first item. Unlike the first list's count, this one is used
  // without adding one, so "2" shows both items. The cf1Highlight call comes last because it picks
  // its report by level, here "lvl1_0".
  s += "DefineFunction \"Engine_updateMenuLvl1_Flash\"\n" +
       SampleSet("count1", SampleGetExtern("CF1_lvl1_maxItems") + "ToNumber\n") +
       SampleSet("level", Cf1Int(1)) + SampleSet("sel1", Cf1Int(0)) + SampleCall("cf1Highlight") +
       "EndFunction\n";
  return s;
}

// The creation room's standing idles of the grown-ups: a second of the rest pose, looped, under
// the names the creation renderer and the family screen play.
AnimationFile Cf1IdleFile(const char* name) {
  AnimationFile anim;
  // The same name is used for the resource entry, so file and entry agree.
  anim.name = name;
  // 30 frames at a rate of 30 make the one second; changing one without the other changes the
  // length of the loop.
  anim.frameCount = 30;
  anim.rate = 30.0f;
  anim.param6 = kAnimPlayLoop;
  anim.nodes.assign(4, AnimationFile::Node{0, 0, 0, 0, 0, 0, 0, 0});
  // The pose data is minimal: four nodes of zeros, a single zero constant and one encoded value.
  anim.constants = {0.0f};
  AnimChannelEncoder encoder;
  encoder.Put(0, 1);
  // The bit count and the words are both read after the only Put, so they describe the same
  // stream.
  anim.bitCount = encoder.BitCount();
  anim.bitWords = encoder.Words();
  return anim;
}

// The grown-ups' three regular idles of the creation room (the person-creation renderer picks
// among them) and the neutral loops.
constexpr const char* kCf1Idles[] = {"a_ruq_idles_male_average_x",    "a_ruq_idles_female_average_x",
                                     "a_ruq_idles_male_average2_x",   "a_ruq_idles_female_average2_x",
                                     "a_ruq_idles_male_average3_x",   "a_ruq_idles_female_average3_x",
                                     "a_idle_neutral_loop_RUQ",       "a_idle_neutral_loop_1"};


// ---- The relations screen "RSC" ----
// The household's Tuks on the left with "continue" under them; beside them a grid of the four
// relation kinds (columns) against the Tuks (rows), read for the highlighted Tuk. A cell is dark
// while it cannot be chosen and carries a green mark while the relation holds.
constexpr int kRscTuks = 6;
// The number of columns. It has to match the heading names in RscFunctions, and with six rows it
// gives 24 cells, which the character numbers and the clip names c0 to c23 rely on.
constexpr int kRscKinds = 4;
constexpr int kRscLeft = 30;
// The headings sit 34 pixels above this line, at 36, so it cannot move up far without pushing them
// off the stage.
constexpr int kRscTop = 70;
// The step is exactly the item height plus the highlight's 8 extra pixels (36 + 8), so a highlight
// ends 4 pixels before the next row.
constexpr int kRscStep = 44;
constexpr int kRscWidth = 200;
constexpr int kRscHeight = 36;
constexpr int kRscGridLeft = 260;
// Columns start at 260, 350, 440 and 530; the last cell ends at 610 on the 640-pixel stage.
constexpr int kRscColumn = 90;
constexpr int kRscCell = 80;

// Pushes the cell number, counted down each column: kind 2 and row 3 give 2 * 6 + 3 = 15. The
// timeline names its clips and the external values are numbered by the same rule, so the order
// cannot change in one place alone.
std::string RscPushCell() {
  return Cf1Var("ckind") + Cf1Int(kRscTuks) + "Multiply\n" + Cf1Var("crow") + "Add2\n";
}

// Builds the functions that share level, sel0, crow, ckind and count0. Here count0 is the number
// of Tuks plus one for "continue", so count0 - 1 is both the number of Tuks and the list position
// of "continue". Moves go through rscReport, which tells the game what is highlighted and then
// redraws; on "continue" it only redraws.
std::string RscFunctions() {
  std::string s;
  s += "DefineFunction \"rscDraw\"\n";
  for (int i = 0; i < kRscTuks; ++i) {
    const std::string n = std::to_string(i);
    // Only real Tuks count here, hence the decrement: with three Tuks count0 is 4 and items 0 to 2
    // show.
    s += SampleSetMember("item" + n, "_visible", Cf1Int(i) + Cf1Var("count0") + "Decrement\nLessThan2\n");
    s += SampleShowText("item" + n + ".label", SamplePushText("getloc:RSC_lvl0_title_" + n));
  }
  // Keeps "continue" directly under the last visible Tuk. With three Tuks it goes to 3 * 44 + 70 =
  // 202, the place where a fourth would stand, and the highlight formula below reaches it without
  // a special case.
  s += SampleSetMember("cont", "_y",
                       Cf1Var("count0") + "Decrement\n" + Cf1Int(kRscStep) + "Multiply\n" + Cf1Int(kRscTop) + "Add2\n");
  s += SampleSetMember("hilite0", "_y",
                       Cf1Var("sel0") + Cf1Int(kRscStep) + "Multiply\n" + Cf1Int(kRscTop - 4) + "Add2\n");
  // The order is the meaning of ckind: a cell's column picks its heading here, so reordering the
  // names would relabel the cells without changing what the game is told.
  const char* kinds[kRscKinds] = {"parent", "partner", "child", "sibling"};
  for (int k = 0; k < kRscKinds; ++k)
    s += SampleShowText("head" + std::to_string(k) + ".label", SamplePushText(std::string("getloc:RSC_tuk_") + kinds[k]));
  for (int c = 0; c < kRscTuks * kRscKinds; ++c) {
    const std::string n = std::to_string(c);
    // A cell's row is its number modulo six, so cells of absent Tuks vanish in all four columns.
    // With three Tuks, cell 15 (row 3) is hidden and cell 14 (row 2) is shown.
    s += SampleSetMember("c" + n, "_visible", Cf1Int(c % kRscTuks) + Cf1Var("count0") + "Decrement\nLessThan2\n");
    // The state is read from the game at every draw and not kept in the movie, so a redraw is
    // enough to show a change.
    s += SampleSetMember("c" + n + ".on", "_visible",
                         SampleGetExtern("RSC_relationshipActive_" + n) + "Push str:\"1\"\nEquals2\n");
    // The shade is the negated test: a cell is dark unless its value equals "1".
    s += SampleSetMember("c" + n + ".off", "_visible",
                         SampleGetExtern("RSC_relationshipEnable_" + n) + "Push str:\"1\"\nEquals2\nNot\n");
  }
  s += SampleSetMember("hiliteC", "_visible", Cf1Var("level") + "Push int:1\nEquals2\n");
  // Kind 2 puts the highlight at 2 * 90 + 256 = 436, 4 pixels left of the column at 440.
  s += SampleSetMember("hiliteC", "_x",
                       Cf1Var("ckind") + Cf1Int(kRscColumn) + "Multiply\n" + Cf1Int(kRscGridLeft - 4) + "Add2\n");
  s += SampleSetMember("hiliteC", "_y",
                       Cf1Var("crow") + Cf1Int(kRscStep) + "Multiply\n" + Cf1Int(kRscTop - 4) + "Add2\n");
  s += "EndFunction\n";
  // The highlighted Tuk (not "continue") or cell, reported to the game.
  s += "DefineFunction \"rscReport\"\n" + Cf1Var("level") + "Push int:1\nEquals2\nBranchIfTrue rscRepCell\n" +
       Cf1Var("sel0") + Cf1Var("count0") + "Decrement\nLessThan2\nBranchIfFalse rscRepDone\n" +
       SampleSetExtern("RSC_Highlight", "Push str:\"lvl0_\"\n" + Cf1Var("sel0") + "StringAdd\n") +
       "BranchAlways rscRepDone\nrscRepCell:\n" +
       SampleSetExtern("RSC_Highlight", "Push str:\"relationship_\"\n" + RscPushCell() + "StringAdd\n") +
       "rscRepDone:\n" + SampleCall("rscDraw") + "EndFunction\n";
  // Moves a variable one step within [low, high] and reports.
  const auto step = [](const std::string& label, int key, const std::string& var, bool up, const std::string& bound) {
    // The comparison is strict, so the bound is the last value the variable may reach. For rows it
    // is count0 - 2: three Tuks give 2, and crow stops there. At the bound the key ends without a
    // report. Another key jumps to the label at the end of the fragment, where the next step's
    // test begins, so the calls chain.
    return Cf1UnlessKeys(key, key, label) + Cf1Var(var) + bound + (up ? "LessThan2\n" : "Greater\n") +
           "BranchIfFalse rscKeyDone\n" + SampleSet(var, Cf1Var(var) + (up ? "Increment\n" : "Decrement\n")) +
           SampleCall("rscReport") + "BranchAlways rscKeyDone\n" + label + ":\n";
  };
  // In the list, 37 and 38 both go back and 39 and 40 both go forward; the grid needs the four
  // arrow codes apart. Opening the grid splits the game's selected cell into row and kind, the
  // reverse of RscPushCell: 15 gives 15 mod 6 = 3 and 15 / 6 cut to 2. Both are set before level
  // changes and rscReport runs, so the first report already names the right cell.
  s += "DefineFunction \"onKey\" code\n" + SampleUnlessInputOn("rscKeyDone") + Cf1Var("level") +
       "Push int:1\nEquals2\nBranchIfTrue rscKeyGrid\n" +
       // The list: up and down, A on a Tuk opens its grid, A on "continue" continues, B goes back.
       Cf1UnlessKeys(37, 38, "rscZeroNotUp") + Cf1Var("sel0") + "Push int:0\nGreater\nBranchIfFalse rscKeyDone\n" +
       SampleSet("sel0", Cf1Var("sel0") + "Decrement\n") + SampleCall("rscReport") +
       "BranchAlways rscKeyDone\nrscZeroNotUp:\n" + Cf1UnlessKeys(39, 40, "rscZeroNotDown") + Cf1Var("sel0") +
       Cf1Var("count0") + "Decrement\nLessThan2\nBranchIfFalse rscKeyDone\n" +
       SampleSet("sel0", Cf1Var("sel0") + "Increment\n") + SampleCall("rscReport") +
       "BranchAlways rscKeyDone\nrscZeroNotDown:\n" + Cf1UnlessKeys(88, 88, "rscZeroNotA") + Cf1Var("sel0") +
       Cf1Var("count0") + "Decrement\nLessThan2\nBranchIfTrue rscZeroTuk\n" +
       SampleSetExtern("RSC_Choice", "Push str:\"continue\"\n") + "BranchAlways rscKeyDone\nrscZeroTuk:\n" +
       SampleSet("cell", SampleGetExtern("RSC_relationship_selected") + "ToNumber\n") +
       SampleSet("crow", Cf1Var("cell") + Cf1Int(kRscTuks) + "Modulo\n") +
       SampleSet("ckind", Cf1Var("cell") + Cf1Int(kRscTuks) + "Divide\nToInteger\n") +
       SampleSet("level", Cf1Int(1)) + SampleCall("rscReport") + "BranchAlways rscKeyDone\nrscZeroNotA:\n" +
       Cf1UnlessKeys(84, 84, "rscKeyDone") + SampleSetExtern("RSC_Choice", "Push str:\"-1\"\n") +
       "BranchAlways rscKeyDone\n"
       // The grid: the cross moves between cells, A switches the cell, B goes back to the list.
       "rscKeyGrid:\n" +
       step("rscGridNotUp", 38, "crow", false, "Push int:0\n") +
       step("rscGridNotDown", 40, "crow", true, Cf1Var("count0") + "Decrement\nDecrement\n") +
       step("rscGridNotLeft", 37, "ckind", false, "Push int:0\n") +
       step("rscGridNotRight", 39, "ckind", true, Cf1Int(kRscKinds - 1)) +
       Cf1UnlessKeys(88, 88, "rscGridNotA") +
       SampleSetExtern("RSC_Choice", "Push str:\"relationship_\"\n" + RscPushCell() + "StringAdd\n") +
       "BranchAlways rscKeyDone\nrscGridNotA:\n" + Cf1UnlessKeys(84, 84, "rscKeyDone") +
       SampleSet("level", Cf1Int(0)) + SampleCall("rscReport") + "rscKeyDone:\nEndFunction\n";
  // A value of "3" gives count0 = 4, three Tuks and "continue". It closes the grid and ends in
  // rscDraw, not rscReport, so the refresh does not send a highlight back to the game.
  s += "DefineFunction \"Engine_updateMenuLvl0_Flash\"\n" +
       SampleSet("count0", SampleGetExtern("RSC_lvl0_maxTuks") + "ToNumber\nIncrement\n") +
       SampleSet("sel0", SampleGetExtern("RSC_lvl0_selected") + "ToNumber\n") + SampleSet("level", Cf1Int(0)) +
       SampleCall("rscDraw") + "EndFunction\n";
  // Needs no arguments or variables, since rscDraw reads each cell's state again.
  s += "DefineFunction \"Engine_updateMenuRelation_Flash\"\n" + SampleCall("rscDraw") + "EndFunction\n";
  return s;
}

// The key catcher of a screen: every key goes to the screen's onKey.
std::string SampleKeyCatcher(int depth) {
  // Places character 4, which the movie must define as an empty sprite, and gives it a key event
  // handler. The handler stores Key.getCode() in the parent's lastKey, then calls the parent's
  // onKey with that one argument and pops the result to leave the stack balanced. The depth must
  // not be taken by another clip. The text closes its own event block, so the caller can go
  // straight on with the frame's script.
  return "place depth:" + std::to_string(depth) +
         " char:4 name:\"keys\"\n"
         "onclip events:0x40 key:0\n"
         "Push str:\"_parent.lastKey\" int:0 str:\"Key\"\nGetVariable\nPush str:\"getCode\"\n"
         "CallMethod\nSetVariable\n"
         "PushStringGetVar \"_parent.lastKey\"\n"
         "Push int:1 str:\"_parent\"\nGetVariable\nPush str:\"onKey\"\nCallMethod\nPop\n"
         "end\n";
}

// ---- The person-from-parents screen "GEN" ----
// Two rows of candidates (fathers above, mothers below), then the baby's gender and age rows and
// the make and done buttons, one row each. Up and down move between rows, left and right within
// a row, A chooses; B leaves.
constexpr int kGenRows = 6;
constexpr int kGenLeft = 40;
// Rows stand at 60 + 62 * r, so the last begins at 370 and ends at 420. The 12 pixels between rows
// leave room for the highlight's border.
constexpr int kGenTop = 60;
constexpr int kGenStep = 62;
constexpr int kGenColumn = 110;
constexpr int kGenWidth = 100;
constexpr int kGenHeight = 50;
// The number of entries of each row: fathers, mothers (from the game), two genders, six ages,
// one make, one done.
constexpr int kGenFixedCounts[kGenRows] = {0, 0, 2, 6, 1, 1};
// The age row needs all six. Each row gets this many clips on the timeline, 36 in all, and genDraw
// hides those beyond a row's entries.
constexpr int kGenMaxColumns = 6;

// Builds the functions that share row, col, males, females, babyOpen, unlocked and limit. The
// cursor is a row and a column, and both the highlight's place and the names sent to the game are
// derived from it.
std::string GenFunctions() {
  std::string s;
  s += "DefineFunction \"genDraw\"\n";
  for (int r = 0; r < kGenRows; ++r) {
    for (int c = 0; c < kGenMaxColumns; ++c) {
      // The name must match the one SampleGeneticsMovieSource gives the clip, for example "b3_5"
      // for the last age.
      const std::string clip = "b" + std::to_string(r) + "_" + std::to_string(c);
      const std::string visible =
          r == 0   ? Cf1Int(c) + Cf1Var("males") + "LessThan2\n"
          : r == 1 ? Cf1Int(c) + Cf1Var("females") + "LessThan2\n"
          // The baby's rows once the options are open.
          : r < 4 ? (c < kGenFixedCounts[r] ? Cf1Var("babyOpen") : std::string("Push bool:0\n"))
                  : (c < kGenFixedCounts[r] ? std::string("Push bool:1\n") : std::string("Push bool:0\n"));
      // The candidate rows compare with the game's counts while the script runs; for the other
      // rows the column test is settled here, while the text is built. So b2_1 follows babyOpen,
      // b2_2 is constantly false and b4_0 constantly true.
      s += SampleSetMember(clip, "_visible", visible);
    }
  }
  // Column 1 in row 2 puts the highlight at 110 + 36 = 146 and 124 + 56 = 180, 4 pixels outside
  // the entry at 150, 184.
  s += SampleSetMember("hilite", "_x", Cf1Var("col") + Cf1Int(kGenColumn) + "Multiply\n" + Cf1Int(kGenLeft - 4) + "Add2\n");
  s += SampleSetMember("hilite", "_y", Cf1Var("row") + Cf1Int(kGenStep) + "Multiply\n" + Cf1Int(kGenTop - 4) + "Add2\n");
  s += SampleSetMember("done", "_visible", Cf1Var("unlocked"));
  s += "EndFunction\n";
  // The row's entry count into "limit".
  s += "DefineFunction \"genLimit\"\n" + SampleSet("limit", Cf1Int(1));
  // The tests run one after another and each may overwrite the starting value 1, which rows 4 and
  // 5 keep. The literal 2 and 6 repeat kGenFixedCounts and must change with it. Nothing sets limit
  // at the start, so genLimit has to run before it is read.
  s += Cf1Var("row") + "Push int:0\nEquals2\nBranchIfFalse genLimNot0\n" + SampleSet("limit", Cf1Var("males")) +
       "genLimNot0:\n" + Cf1Var("row") + "Push int:1\nEquals2\nBranchIfFalse genLimNot1\n" +
       SampleSet("limit", Cf1Var("females")) + "genLimNot1:\n" + Cf1Var("row") +
       "Push int:2\nEquals2\nBranchIfFalse genLimNot2\n" + SampleSet("limit", Cf1Int(2)) + "genLimNot2:\n" +
       Cf1Var("row") + "Push int:3\nEquals2\nBranchIfFalse genLimNot3\n" + SampleSet("limit", Cf1Int(6)) +
       "genLimNot3:\nEndFunction\n";
  // Names the entry under the cursor: row 3 and column 4 give "lvl3_4". Highlight and choice share
  // this text, so the game sees one name for both.
  const auto control = [] { return "Push str:\"lvl\"\n" + Cf1Var("row") + "StringAdd\nPush str:\"_\"\nStringAdd\n" + Cf1Var("col") + "StringAdd\n"; };
  s += "DefineFunction \"genReport\"\n" + SampleSetExtern("GEN_Highlight", control()) + SampleCall("genDraw") +
       "EndFunction\n";
  // Changing the row returns col to 0, because rows differ in length and the old column might not
  // exist in the new one. Moving right calls genLimit first, so the bound belongs to the current
  // row: in the gender row limit is 2 and col stops at 1. Choosing sends the name and leaves the
  // cursor where it is.
  s += "DefineFunction \"onKey\" code\n" + SampleUnlessInputOn("genKeyDone") +
       Cf1UnlessKeys(38, 38, "genNotUp") + Cf1Var("row") + "Push int:0\nGreater\nBranchIfFalse genKeyDone\n" +
       SampleSet("row", Cf1Var("row") + "Decrement\n") + SampleSet("col", Cf1Int(0)) + SampleCall("genReport") +
       "BranchAlways genKeyDone\ngenNotUp:\n" + Cf1UnlessKeys(40, 40, "genNotDown") + Cf1Var("row") +
       Cf1Int(kGenRows - 1) + "LessThan2\nBranchIfFalse genKeyDone\n" +
       SampleSet("row", Cf1Var("row") + "Increment\n") + SampleSet("col", Cf1Int(0)) + SampleCall("genReport") +
       "BranchAlways genKeyDone\ngenNotDown:\n" + Cf1UnlessKeys(37, 37, "genNotLeft") + Cf1Var("col") +
       "Push int:0\nGreater\nBranchIfFalse genKeyDone\n" + SampleSet("col", Cf1Var("col") + "Decrement\n") +
       SampleCall("genReport") + "BranchAlways genKeyDone\ngenNotLeft:\n" + Cf1UnlessKeys(39, 39, "genNotRight") +
       SampleCall("genLimit") + Cf1Var("col") + Cf1Var("limit") + "Decrement\nLessThan2\nBranchIfFalse genKeyDone\n" +
       SampleSet("col", Cf1Var("col") + "Increment\n") + SampleCall("genReport") +
       "BranchAlways genKeyDone\ngenNotRight:\n" + Cf1UnlessKeys(88, 88, "genNotA") +
       SampleSetExtern("GEN_Choice", control()) + SampleCall("genDraw") + "BranchAlways genKeyDone\ngenNotA:\n" +
       Cf1UnlessKeys(84, 84, "genKeyDone") + SampleSetExtern("GEN_Choice", "Push str:\"-1\"\n") +
       "genKeyDone:\nEndFunction\n";
  // The external values are text, so they are made numbers before genDraw compares columns with
  // them.
  s += "DefineFunction \"Engine_updateSelectTuksMenu_lvl0_lvl1_Flash\"\n" +
       SampleSet("males", SampleGetExtern("GEN_nbTuks_males") + "ToNumber\n") +
       SampleSet("females", SampleGetExtern("GEN_nbTuks_females") + "ToNumber\n") + SampleCall("genDraw") +
       "EndFunction\n";
  // The flag alone changes nothing on screen; the redraw makes the gender and age rows appear.
  s += "DefineFunction \"Engine_openBabyOptions\" open\n" + SampleSet("babyOpen", "Push bool:1\n") +
       SampleCall("genDraw") + "EndFunction\n";
  // Keeps the comparison's boolean, which genDraw hands straight to the mark's visibility. Another
  // value, such as "0", hides the mark again.
  s += "DefineFunction \"Engine_unlockValidation\" on\n" +
       SampleSet("unlocked", Cf1Var("on") + "Push str:\"1\"\nEquals2\n") + SampleCall("genDraw") + "EndFunction\n";
  return s;
}

}  // namespace

// The parts follow in the order they depend on each other: shapes, text fields, clips that hold
// them, then the timeline with its script. The header's character count equals the highest
// character number, 24, and has to grow with any new character.
std::string SampleCreateAFamilyMovieSource() {
  std::string s =
      "movie version:7 width:640 height:480 period:33 characters:" + std::to_string(24) + "\n"
      "shape 1 bounds:0,0," + std::to_string(kCf1Width) + "," + std::to_string(kCf1Height) + "\n" +
      "shape 2 bounds:0,0," + std::to_string(kCf1Width + 8) + "," + std::to_string(kCf1Height + 8) + "\n" +
      "shape 3 bounds:0,0," + std::to_string(kCf1Width) + "," + std::to_string(kCf1Height) + "\n" +
      "sprite 4\nframe\nend\n";
  // One text field per item (characters 5 to 13), each in a clip of its own (14 to 22) with the
  // item's box.
  for (int i = 0; i < kCf1Items + kCf1Level1Items; ++i)
    s += SampleTextField(5 + i, 10, 8, kCf1Width - 10, kCf1Height, 18, 0xFFFFFF, 0, "");
  std::string clips;
  for (int i = 0; i < kCf1Items + kCf1Level1Items; ++i) {
    // Skips the nine text fields, so clip 14 + i holds field 5 + i.
    const int id = 5 + kCf1Items + kCf1Level1Items + i;  // 14 to 22
    // First-level items use box shape 1 and second-level items shape 3, which differ only in
    // colour. The inner name "label" is what cf1Draw addresses as "item0.label" or "sub0.label".
    clips += "sprite " + std::to_string(id) + "\nframe\nplace depth:1 char:" +
             (i < kCf1Items ? "1" : "3") + "\nplace depth:2 char:" + std::to_string(5 + i) +
             " name:\"label\"\nend\n";
  }
  s += clips;
  // The two highlights are clips around the highlight's shape, so the movie can move them.
  s += "sprite 23\nframe\nplace depth:1 char:2\nend\nsprite 24\nframe\nplace depth:1 char:2\nend\n";
  s += "timeline\nframe\n";
  // Depth 1 lies under the items. As the shape is 8 pixels larger than an item and starts 4 pixels
  // up and left, only a 4-pixel border of it shows.
  s += "place depth:1 char:23 name:\"hilite0\" matrix:1,0,0,1," + std::to_string(kCf1Left - 4) + "," +
       std::to_string(kCf1Top - 4) + "\n";
  s += "place depth:2 char:24 name:\"hilite1\" matrix:1,0,0,1," + std::to_string(kCf1Level1Left - 4) + "," +
       std::to_string(kCf1Top - 4) + "\n";
  for (int i = 0; i < kCf1Items; ++i) {
    s += "place depth:" + std::to_string(3 + i) + " char:" + std::to_string(14 + i) + " name:\"item" +
         std::to_string(i) + "\" matrix:1,0,0,1," + std::to_string(kCf1Left) + "," +
         std::to_string(kCf1Top + i * kCf1Step) + "\n";
  }
  for (int i = 0; i < kCf1Level1Items; ++i) {
    // These continue the items' numbering: depths 10 and 11, clips 21 and 22.
    s += "place depth:" + std::to_string(3 + kCf1Items + i) + " char:" + std::to_string(14 + kCf1Items + i) +
         " name:\"sub" + std::to_string(i) + "\" matrix:1,0,0,1," + std::to_string(kCf1Level1Left) + "," +
         std::to_string(kCf1Top + i * kCf1Step) + "\n";
  }
  s += "place depth:" + std::to_string(3 + kCf1Items + kCf1Level1Items) +
       " char:4 name:\"keys\"\n"
       // The key catcher hands every key down to the screen's onKey.
       "onclip events:0x40 key:0\n"
       "Push str:\"_parent.lastKey\" int:0 str:\"Key\"\nGetVariable\nPush str:\"getCode\"\n"
       "CallMethod\nSetVariable\n"
       "PushStringGetVar \"_parent.lastKey\"\n"
       "Push int:1 str:\"_parent\"\nGetVariable\nPush str:\"onKey\"\nCallMethod\nPop\n"
       "end\n"
       "action\n";
  // The functions come first in the frame's script because the start-up code after them calls
  // cf1Draw.
  s += Cf1Functions();
  // All variables are set before the first draw; a count0 of 0 keeps the list empty until the
  // game's values are read. The clip registers itself under _level0 before it reports ready, so
  // the game can find its functions by then. It reports ready and fills its list only if
  // CF1_exists reads "loaded"; otherwise the list waits for a call of Engine_updateMenuLvl0_Flash.
  s += SampleStartWithInput() + SampleSet("level", Cf1Int(0)) + SampleSet("sel0", Cf1Int(0)) +
       SampleSet("sel1", Cf1Int(0)) +
       SampleSet("count0", Cf1Int(0)) + SampleSet("count1", Cf1Int(0)) + SampleCall("cf1Draw") +
       // This clip is the game's "_root.CF1", whatever level the root movie loaded it into.
       "PushStringGetVar \"_level0\"\nPush str:\"CF1\"\nPushStringGetVar \"this\"\nSetMember\n" +
       SampleGetExtern("CF1_exists") + "Push str:\"loaded\"\nEquals2\nBranchIfFalse cf1NotReady\n" +
       SampleSetExtern("pvn7_create_family_ready", "Push str:\"1\"\n") +
       SampleCall("Engine_updateMenuLvl0_Flash") +
       "cf1NotReady:\n"
       "Stop\n"
       "end\n"
       "end\n";
  return s;
}

void SampleAddCreateAFamily(std::vector<SampleResource>* out) {
  // The numbers and sizes repeat the shape lines of the movie source: the source states only the
  // bounds, and the filled rectangles come from here.
  const std::vector<KelGeoEntry> geometry = {
      {1, {KelGeoRectangle(0, 0, kCf1Width, kCf1Height, 0xFF3050A0u)}},
      {2, {KelGeoRectangle(0, 0, kCf1Width + 8, kCf1Height + 8, 0xFFF0B830u)}},
      {3, {KelGeoRectangle(0, 0, kCf1Width, kCf1Height, 0xFF6080B0u)}},
  };
  SampleAddMovieBundle(out, "CF1", SampleCreateAFamilyMovieSource(), geometry);
  // Number 4 has no geometry because it is the empty sprite that carries the key handler. Shape 5
  // is the 10-pixel bar that marks a relation that holds.
  SampleAddMovieBundle(out, "RSC", SampleRelationsMovieSource(),
                       {{1, {KelGeoRectangle(0, 0, kRscWidth, kRscHeight, 0xFF3050A0u)}},
                        {2, {KelGeoRectangle(0, 0, kRscWidth + 8, kRscHeight + 8, 0xFFF0B830u)}},
                        {3, {KelGeoRectangle(0, 0, kRscCell, kRscHeight, 0xFF6080B0u)}},
                        {5, {KelGeoRectangle(0, 0, kRscCell, 10, 0xFF40C060u)}},
                        {6, {KelGeoRectangle(0, 0, kRscCell, kRscHeight, 0xFF202838u)}},
                        {7, {KelGeoRectangle(0, 0, kRscCell + 8, kRscHeight + 8, 0xFFF0B830u)}}});
  SampleAddMovieBundle(out, "GEN", SampleGeneticsMovieSource(),
                       {{1, {KelGeoRectangle(0, 0, kGenWidth, kGenHeight, 0xFF3050A0u)}},
                        {2, {KelGeoRectangle(0, 0, kGenWidth + 8, kGenHeight + 8, 0xFFF0B830u)}},
                        {3, {KelGeoRectangle(0, 0, kGenWidth, kGenHeight, 0xFF40C060u)}}});
  // The eight idles differ only in their names.
  for (const char* idle : kCf1Idles) out->push_back({"animations", idle, WriteAnimationFile(Cf1IdleFile(idle))});
  // The creation room: the sample's outdoor level (its sky dome and ground slab, without the trees
  // between the lots) under the room's name, so the persons stand on ground under the room's lights.
  for (const LevelResource& r : GlobalLevelResources(false))
    if (r.type == "levels") out->push_back({"levels", "RUQ_BACKGROUND", r.bytes});
}

// Numbers 1 to 7 are the shapes and the empty sprite, 10 to 20 the text fields and 21 to 36 the
// clips; 36 is also the header's character count.
std::string SampleRelationsMovieSource() {
  const int cells = kRscTuks * kRscKinds;
  std::string s = "movie version:7 width:640 height:480 period:33 characters:36\n"
                  "shape 1 bounds:0,0," + std::to_string(kRscWidth) + "," + std::to_string(kRscHeight) + "\n" +
                  "shape 2 bounds:0,0," + std::to_string(kRscWidth + 8) + "," + std::to_string(kRscHeight + 8) + "\n" +
                  "shape 3 bounds:0,0," + std::to_string(kRscCell) + "," + std::to_string(kRscHeight) + "\n" +
                  "sprite 4\nframe\nend\n" +
                  "shape 5 bounds:0,0," + std::to_string(kRscCell) + ",10\n" +
                  "shape 6 bounds:0,0," + std::to_string(kRscCell) + "," + std::to_string(kRscHeight) + "\n" +
                  "shape 7 bounds:0,0," + std::to_string(kRscCell + 8) + "," + std::to_string(kRscHeight + 8) + "\n";
  // Text fields 10 to 16 (six Tuks and "continue") and 17 to 20 (the four headings).
  for (int i = 0; i < kRscTuks; ++i) s += SampleTextField(10 + i, 10, 8, kRscWidth - 10, kRscHeight, 18, 0xFFFFFF, 0, "");
  // This label gets its text here because rscDraw fills only the Tuks' labels and the headings.
  s += SampleTextField(16, 10, 8, kRscWidth - 10, kRscHeight, 18, 0xFFFFFF, 0, "RSC_continue");
  for (int k = 0; k < kRscKinds; ++k) s += SampleTextField(17 + k, 0, 0, kRscColumn - 4, 30, 14, 0xFFFFFF, 2, "");
  // Clips 21 to 27: the list's items and "continue", each with its box and label.
  for (int i = 0; i <= kRscTuks; ++i)
    s += "sprite " + std::to_string(21 + i) + "\nframe\nplace depth:1 char:1\nplace depth:2 char:" +
         std::to_string(10 + i) + " name:\"label\"\nend\n";
  // 28 the mark of a relation that holds, 29 the shade of a cell that cannot be chosen, 30 a cell.
  s += "sprite 28\nframe\nplace depth:1 char:5 matrix:1,0,0,1,0,26\nend\n"
       "sprite 29\nframe\nplace depth:1 char:6\nend\n"
       "sprite 30\nframe\nplace depth:1 char:3\nplace depth:2 char:28 name:\"on\"\n"
       "place depth:3 char:29 name:\"off\"\nend\n";
  // 31 and 32 the highlights, 33 to 36 the headings.
  s += "sprite 31\nframe\nplace depth:1 char:2\nend\nsprite 32\nframe\nplace depth:1 char:7\nend\n";
  // Each heading field is wrapped in a clip so that rscDraw can reach it as "head0.label".
  for (int k = 0; k < kRscKinds; ++k)
    s += "sprite " + std::to_string(33 + k) + "\nframe\nplace depth:1 char:" + std::to_string(17 + k) +
         " name:\"label\"\nend\n";
  s += "timeline\nframe\n";
  s += "place depth:1 char:31 name:\"hilite0\" matrix:1,0,0,1," + std::to_string(kRscLeft - 4) + "," +
       std::to_string(kRscTop - 4) + "\n";
  // Counts up with every placement so that no two clips share a depth: the list takes 2 to 8, the
  // headings 9 to 12 and the cells 13 to 36.
  int depth = 2;
  for (int i = 0; i < kRscTuks; ++i)
    s += "place depth:" + std::to_string(depth++) + " char:" + std::to_string(21 + i) + " name:\"item" +
         std::to_string(i) + "\" matrix:1,0,0,1," + std::to_string(kRscLeft) + "," +
         std::to_string(kRscTop + i * kRscStep) + "\n";
  // The position is only a start; rscDraw moves the clip below the last Tuk.
  s += "place depth:" + std::to_string(depth++) + " char:27 name:\"cont\" matrix:1,0,0,1," +
       std::to_string(kRscLeft) + "," + std::to_string(kRscTop) + "\n";
  for (int k = 0; k < kRscKinds; ++k)
    s += "place depth:" + std::to_string(depth++) + " char:" + std::to_string(33 + k) + " name:\"head" +
         std::to_string(k) + "\" matrix:1,0,0,1," + std::to_string(kRscGridLeft + k * kRscColumn) + "," +
         std::to_string(kRscTop - 34) + "\n";
  // Division gives the column and the remainder the row, as in RscPushCell: cell 15 stands at 260
  // + 2 * 90 = 440 and 70 + 3 * 44 = 202.
  for (int c = 0; c < cells; ++c)
    s += "place depth:" + std::to_string(depth++) + " char:30 name:\"c" + std::to_string(c) +
         "\" matrix:1,0,0,1," + std::to_string(kRscGridLeft + (c / kRscTuks) * kRscColumn) + "," +
         std::to_string(kRscTop + (c % kRscTuks) * kRscStep) + "\n";
  s += "place depth:" + std::to_string(depth++) + " char:32 name:\"hiliteC\" matrix:1,0,0,1," +
       std::to_string(kRscGridLeft - 4) + "," + std::to_string(kRscTop - 4) + "\n";
  // After the last increment depth is free, so the key catcher takes it as it is.
  s += SampleKeyCatcher(depth) + "action\n";
  s += RscFunctions();
  // count0 starts at 1, which stands for no Tuks and "continue" alone. Starting at 0 would make
  // count0 - 1 negative and draw "continue" one row too high, at 26. When RSC_exists reads
  // "loaded" the movie only reports ready; the list is filled once Engine_updateMenuLvl0_Flash is
  // called.
  s += SampleStartWithInput() + SampleSet("level", Cf1Int(0)) + SampleSet("sel0", Cf1Int(0)) +
       SampleSet("crow", Cf1Int(0)) + SampleSet("ckind", Cf1Int(0)) + SampleSet("count0", Cf1Int(1)) +
       SampleCall("rscDraw") +
       "PushStringGetVar \"_level0\"\nPush str:\"RSC\"\nPushStringGetVar \"this\"\nSetMember\n" +
       SampleGetExtern("RSC_exists") + "Push str:\"loaded\"\nEquals2\nBranchIfFalse rscNotReady\n" +
       SampleSetExtern("pvn7_relationship_connection_ready", "Push str:\"1\"\n") +
       "rscNotReady:\n"
       "Stop\n"
       "end\n"
       "end\n";
  return s;
}

// All 36 entries are instances of one sprite without a label, so a new row or column needs no new
// character and the count stays at 7.
std::string SampleGeneticsMovieSource() {
  std::string s = "movie version:7 width:640 height:480 period:33 characters:7\n"
                  "shape 1 bounds:0,0," + std::to_string(kGenWidth) + "," + std::to_string(kGenHeight) + "\n" +
                  "shape 2 bounds:0,0," + std::to_string(kGenWidth + 8) + "," + std::to_string(kGenHeight + 8) + "\n" +
                  "shape 3 bounds:0,0," + std::to_string(kGenWidth) + "," + std::to_string(kGenHeight) + "\n" +
                  "sprite 4\nframe\nend\n";
  // 5 an entry, 6 the highlight, 7 the done mark (green once a child exists).
  s += "sprite 5\nframe\nplace depth:1 char:1\nend\n"
       "sprite 6\nframe\nplace depth:1 char:2\nend\n"
       "sprite 7\nframe\nplace depth:1 char:3\nend\n";
  s += "timeline\nframe\n";
  s += "place depth:1 char:6 name:\"hilite\" matrix:1,0,0,1," + std::to_string(kGenLeft - 4) + "," +
       std::to_string(kGenTop - 4) + "\n";
  // The entries take depths 2 to 37 above the highlight at 1, the done mark 38 and the key catcher
  // 39.
  int depth = 2;
  for (int r = 0; r < kGenRows; ++r)
    for (int c = 0; c < kGenMaxColumns; ++c)
      s += "place depth:" + std::to_string(depth++) + " char:5 name:\"b" + std::to_string(r) + "_" +
           std::to_string(c) + "\" matrix:1,0,0,1," + std::to_string(kGenLeft + c * kGenColumn) + "," +
           std::to_string(kGenTop + r * kGenStep) + "\n";
  // Stands on the same spot as entry b5_0, at 40 and 370, and at a greater depth, so the green box
  // covers that entry while it is visible.
  s += "place depth:" + std::to_string(depth++) + " char:7 name:\"done\" matrix:1,0,0,1," +
       std::to_string(kGenLeft) + "," + std::to_string(kGenTop + (kGenRows - 1) * kGenStep) + "\n";
  s += SampleKeyCatcher(depth) + "action\n";
  s += GenFunctions();
  // With both counts at 0 and babyOpen false, the first draw shows only the make and done entries.
  // The booleans are set before genDraw because it assigns them directly to the clips' visibility.
  s += SampleStartWithInput() + SampleSet("row", Cf1Int(0)) + SampleSet("col", Cf1Int(0)) +
       SampleSet("males", Cf1Int(0)) + SampleSet("females", Cf1Int(0)) + SampleSet("babyOpen", "Push bool:0\n") +
       SampleSet("unlocked", "Push bool:0\n") + SampleCall("genDraw") +
       "PushStringGetVar \"_level0\"\nPush str:\"GEN\"\nPushStringGetVar \"this\"\nSetMember\n" +
       SampleGetExtern("GEN_exists") + "Push str:\"loaded\"\nEquals2\nBranchIfFalse genNotReady\n" +
       SampleSetExtern("pvn7_genetics_ready", "Push str:\"1\"\n") +
       "genNotReady:\n"
       "Stop\n"
       "end\n"
       "end\n";
  return s;
}

