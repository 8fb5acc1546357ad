/*
 * Builds the text source of the movie "CS1" from instruction snippets and adds it, with the
 * rectangles behind its shapes, to the sample resources. Small helpers return stack code, larger
 * ones join it into the movie's functions, and the source builder puts those after the shapes,
 * texts and clips. At run time a key goes from the keys clip to onKey, which works on level, sel0
 * to sel2, mtype and the counts and writes choices to the extern object. What a choice leads to is
 * read back from extern values afterwards, so the write has to come before the read.
 */
#include "tools/sampledata/SampleCreateATuk.h"

#include <string>
#include <vector>

#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleMovieBits.h"

namespace {

// The boxes built for the two lists; cs1Draw hides those at or past count0 and count1. With 5 and
// 6 the rows fill clips 20 to 30 and depths 3 to 13, so one more row would run into the literal
// clip 31 and depth 14.
constexpr int kCs1Items0 = 5;
constexpr int kCs1Items1 = 6;
constexpr int kCs1Left = 12;
constexpr int kCs1Level1Left = 176;
constexpr int kCs1Top = 60;
// A step of 44 with boxes 36 high leaves 8 units between rows, which the highlight's margin of 4
// on each side just fills.
constexpr int kCs1Step = 44;
constexpr int kCs1Width = 156;
constexpr int kCs1Height = 36;
// The lowest level-1 row ends at 60 + 5 * 44 + 36 = 316, or 320 with its highlight, so a panel at
// 330 stays clear of the list. Its far corner is 628, 462, inside the 640 by 480 movie.
constexpr int kCs1PanelLeft = 420;
constexpr int kCs1PanelTop = 330;
constexpr int kCs1PanelWidth = 208;
constexpr int kCs1PanelHeight = 132;
// Characters: 1 item box, 2 highlight, 3 level-1 box, 4 key catcher, 5 panel box; texts 6 to 16
// (the items) and 17 to 19 (the panel's lines); clips 20 to 30 (the items), 31 and 32 (the
// highlights), 33 (the panel).
constexpr int kCs1FirstText = 6;
constexpr int kCs1FirstClip = 20;

// Var, Int and Str each give one whole instruction line that leaves one value on the movie's
// stack, so callers can join them in the order the next operator takes its operands.
std::string Var(const std::string& name) { return "PushStringGetVar \"" + name + "\"\n"; }
std::string Int(int value) { return "Push int:" + std::to_string(value) + "\n"; }
// The text goes between the quotes as it is, with no escaping.
std::string Str(const std::string& text) { return "Push str:\"" + text + "\"\n"; }

// Jumps to `label` unless the key code is `first` or `second`.
std::string UnlessKeys(int first, int second, const std::string& label) {
  // Reads `code`, the parameter of onKey, so this code belongs inside that function. A single key
  // is passed twice, as in 88, 88 for A.
  return Var("code") + Int(first) + "Equals2\n" + Var("code") + Int(second) + "Equals2\nOr\nBranchIfFalse " +
         label + "\n";
}

// Jumps to `label` unless the movie variable equals the number.
std::string UnlessIs(const std::string& variable, int value, const std::string& label) {
  // Code after this runs on a match. Chains of these tests act as the movie's switch on level and
  // mtype, with the label of one test opening the next.
  return Var(variable) + Int(value) + "Equals2\nBranchIfFalse " + label + "\n";
}

// Pushes the prefix followed by the value of the movie variable.
std::string Named(const std::string& prefix, const std::string& variable) {
  // With sel0 at 2, Named("lvl0_", "sel0") leaves "lvl0_2" on the stack, the form in which rows
  // and items are reported to the game.
  return Str(prefix) + Var(variable) + "StringAdd\n";
}

// Moves `variable` one up (keys 37, 38) or down (39, 40) within 0 .. `count` - 1 and highlights;
// any other key jumps to `next`.
std::string UpDown(const std::string& variable, const std::string& count, const std::string& tag,
                   const std::string& next, const std::string& done) {
  // `variable` is a name but `count` is code that pushes a number, such as Int(8) or
  // Var("count0"). `tag` makes the label for the "not up" branch, so it must differ between uses
  // in one function. At either end the key goes to `done` with no report: with a count of 8, 7 is
  // not below 7, and with a count of 0 nothing moves.
  return UnlessKeys(37, 38, tag + "NotUp") + Var(variable) + "Push int:0\nGreater\nBranchIfFalse " + done + "\n" +
         SampleSet(variable, Var(variable) + "Decrement\n") + SampleCall("cs1Highlight") + "BranchAlways " + done +
         "\n" + tag + "NotUp:\n" + UnlessKeys(39, 40, next) + Var(variable) + count + "Decrement\nLessThan2\n" +
         "BranchIfFalse " + done + "\n" + SampleSet(variable, Var(variable) + "Increment\n") +
         SampleCall("cs1Highlight") + "BranchAlways " + done + "\n";
}

// The panels' line: the number of traits, the two slider values, or the grid item and count.
std::string PanelInfo() {
  // Only for use inside cs1Draw, which places the label cs1InfoDone. Other values of mtype fall
  // out at the end, where the caller goes on with its own tests. Each StringAdd joins the next
  // piece to the text so far, so values 50 and 0 give "Weight 50 Muscle 0".
  return UnlessIs("mtype", 1, "cs1InfoNotTraits") +
         SampleShowText("panel.info", Str("Traits ") + SampleGetExtern("CS1_myTraits_num") + "StringAdd\n" +
                                          Str(", A: set ") + "StringAdd\n" + Var("sel2") + "StringAdd\n") +
         "BranchAlways cs1InfoDone\ncs1InfoNotTraits:\n" + UnlessIs("mtype", 2, "cs1InfoNotBody") +
         SampleShowText("panel.info", Str("Weight ") + SampleGetExtern("CS1_bodyMorph_value_0") + "StringAdd\n" +
                                          Str(" Muscle ") + "StringAdd\n" +
                                          SampleGetExtern("CS1_bodyMorph_value_1") + "StringAdd\n") +
         "BranchAlways cs1InfoDone\ncs1InfoNotBody:\n" + UnlessIs("mtype", 3, "cs1InfoNotGrid") +
         SampleShowText("panel.info", Str("Item ") + Var("sel2") + "StringAdd\n" + Str(" of ") + "StringAdd\n" +
                                          SampleGetExtern("CS1_grid1_totalNumber") + "StringAdd\n") +
         "BranchAlways cs1InfoDone\ncs1InfoNotGrid:\n";
}

// The panels' highlight: a category entry of the traits panel, a slider, or a grid item.
std::string PanelHighlight() {
  // Only for use inside cs1Highlight, which places cs1HiDone. An mtype other than 1, 2 or 3 jumps
  // there without a report, as such a panel has no entries to move over.
  return UnlessIs("mtype", 1, "cs1HiNotTraits") + SampleSetExtern("CS1_Highlight", Named("traits_cat_", "sel2")) +
         "BranchAlways cs1HiDone\ncs1HiNotTraits:\n" + UnlessIs("mtype", 2, "cs1HiNotBody") +
         SampleSetExtern("CS1_Highlight", Named("bodyMorph_", "sel2")) + "BranchAlways cs1HiDone\ncs1HiNotBody:\n" +
         UnlessIs("mtype", 3, "cs1HiDone") + SampleSetExtern("CS1_Highlight", Named("grid1_", "sel2"));
}

// The panels' keys: the traits panel moves over its eight category entries and A gives that set;
// the body panel moves between the two sliders and A moves the slider 50 on (past 100 back to
// -100); a grid panel moves over its first page and A chooses the item.
std::string PanelKeys() {
  // Leaves the extern object and the member name on the stack. That pair serves both ways:
  // GetMember reads the slider, and SetMember writes it once the new value lies on top.
  const std::string value = "PushStringGetVar \"extern\"\n" + Named("CS1_bodyMorph_value_", "sel2");
  // Each branch ends at cs1KeyDone, while other panels fall out at the end for onKey to handle.
  // The slider goes through ToNumber before Add2, since Add2 joins when one side is text and "50"
  // would become "5050". A slider at 50 goes to 100 and stays there, one at 60 would reach 110 and
  // so becomes -100, which is built as 0 - 100.
  return UnlessIs("mtype", 1, "cs1TwoNotTraits") + UpDown("sel2", Int(8), "cs1Traits", "cs1TraitsNotOn", "cs1KeyDone") +
         "cs1TraitsNotOn:\n" + UnlessKeys(88, 88, "cs1KeyDone") +
         SampleSetExtern("CS1_Choice", Named("traits_cat_", "sel2")) + SampleCall("cs1Draw") +
         "BranchAlways cs1KeyDone\ncs1TwoNotTraits:\n" + UnlessIs("mtype", 2, "cs1TwoNotBody") +
         UpDown("sel2", Int(2), "cs1Body", "cs1BodyNotOn", "cs1KeyDone") + "cs1BodyNotOn:\n" +
         UnlessKeys(88, 88, "cs1KeyDone") + SampleSet("bv", value + "GetMember\nToNumber\n" + Int(50) + "Add2\n") +
         Var("bv") + Int(100) + "Greater\nBranchIfFalse cs1BodyKeep\n" + SampleSet("bv", Int(0) + Int(100) + "Subtract\n") +
         "cs1BodyKeep:\n" + value + Var("bv") + "SetMember\n" + SampleCall("cs1Draw") +
         "BranchAlways cs1KeyDone\ncs1TwoNotBody:\n" + UnlessIs("mtype", 3, "cs1TwoNotGrid") +
         UpDown("sel2", Var("gcount"), "cs1Grid", "cs1GridNotOn", "cs1KeyDone") + "cs1GridNotOn:\n" +
         UnlessKeys(88, 88, "cs1KeyDone") + SampleSetExtern("CS1_Choice", Named("grid1_", "sel2")) +
         SampleCall("cs1Draw") + "BranchAlways cs1KeyDone\ncs1TwoNotGrid:\n";
}

// Returns the definitions that the timeline's action runs before its start code. In onKey a choice
// at the top level is written first and CS1_lvl1_maxItems read after it: a count above 0 opens the
// list at level 1, otherwise cs1EnterPanel goes straight to level 2. B in a panel looks at the
// same count1 to find which list to return to. The Engine_ functions only redraw; they leave the
// counts, level and selections alone.
std::string Functions() {
  std::string s;
  // cs1Draw sets clips and texts from the current variables and extern values and reports nothing
  // to the game, so the game's own calls can use it. cs1Highlight is the one that reports, and it
  // draws afterwards.
  s += "DefineFunction \"cs1Draw\"\n";
  // count0 is 0 until the start code has read it from the game, so before that no row shows.
  for (int i = 0; i < kCs1Items0; ++i) {
    const std::string n = std::to_string(i);
    s += SampleSetMember("item" + n, "_visible", Int(i) + Var("count0") + "LessThan2\n");
    s += SampleShowText("item" + n + ".label", SamplePushText("getloc:CS1_lvl0_title_" + n));
  }
  for (int i = 0; i < kCs1Items1; ++i) {
    const std::string n = std::to_string(i);
    // The list stays in view at level 2 as well. A panel opened straight from the top level has no
    // list, and its count1 of 0 keeps the rows hidden.
    s += SampleSetMember("sub" + n, "_visible",
                         Var("level") + "Push int:0\nGreater\n" + Int(i) + Var("count1") + "LessThan2\nAnd\n");
    s += SampleShowText("sub" + n + ".label", SamplePushText("getloc:CS1_lvl1_title_" + n));
  }
  // Row times step plus the top less the margin of 4: sel0 at 2 gives 2 * 44 + 56 = 144, where row
  // 2's box starts at 148.
  s += SampleSetMember("hilite0", "_y", Var("sel0") + Int(kCs1Step) + "Multiply\n" + Int(kCs1Top - 4) + "Add2\n");
  s += SampleSetMember("hilite1", "_y", Var("sel1") + Int(kCs1Step) + "Multiply\n" + Int(kCs1Top - 4) + "Add2\n");
  // Inside a panel this highlight goes away, but sel1 keeps its row, so B comes back to it.
  s += SampleSetMember("hilite1", "_visible", Var("level") + "Push int:1\nEquals2\n");
  s += SampleShowText("panel.first", SamplePushText("getloc:CS1_firstName"));
  s += SampleShowText("panel.last", SamplePushText("getloc:CS1_lastName"));
  // The panel's line: the chosen lifetime wish, or what A does.
  s += UnlessIs("level", 2, "cs1InfoNone") + UnlessIs("mtype", 4, "cs1InfoNotWish") +
       SampleShowText("panel.info", SamplePushText("getloc:CS1_lifeTimeWish_") + Var("sel2") + "StringAdd\n") +
       "BranchAlways cs1InfoDone\ncs1InfoNotWish:\n" + PanelInfo() + UnlessIs("mtype", 6, "cs1InfoNotBasic") +
       SampleShowText("panel.info", Str("A: a random Tuk")) + "BranchAlways cs1InfoDone\ncs1InfoNotBasic:\n" +
       UnlessIs("mtype", 7, "cs1InfoNone") + SampleShowText("panel.info", Str("A: this Tuk is done")) +
       "BranchAlways cs1InfoDone\ncs1InfoNone:\n" + SampleShowText("panel.info", Str("")) + "cs1InfoDone:\n";
  s += "EndFunction\n";
  // The highlight moved by the player, reported at its level.
  s += "DefineFunction \"cs1Highlight\"\n" + UnlessIs("level", 0, "cs1HiNotZero") +
       SampleSetExtern("CS1_Highlight", Named("lvl0_", "sel0")) + "BranchAlways cs1HiDone\ncs1HiNotZero:\n" +
       UnlessIs("level", 1, "cs1HiTwo") + SampleSetExtern("CS1_Highlight", Named("lvl1_", "sel1")) +
       "BranchAlways cs1HiDone\ncs1HiTwo:\n" + UnlessIs("mtype", 4, "cs1HiNotWish") +
       SampleSetExtern("CS1_Highlight", Named("wish_", "sel2")) + "BranchAlways cs1HiDone\ncs1HiNotWish:\n" +
       PanelHighlight() + "cs1HiDone:\n" + SampleCall("cs1Draw") +
       "EndFunction\n";
  // Into the panel of the current level-1 row: it is told the movie shows it.
  s += "DefineFunction \"cs1EnterPanel\"\n" + SampleSet("level", Int(2)) + SampleSet("sel2", Int(0)) +
       SampleSet("mtype", SampleGetExtern("CS1_menuType") + "ToNumber\n") +
       "PushStringGetVar \"extern\"\n" + Str("CS1_") + Var("mtype") + "StringAdd\n" + Str("_ready") +
       "StringAdd\n" + Str("1") + "SetMember\n" +
       SampleSet("gcount", SampleGetExtern("CS1_grid1_totalNumber") + "ToNumber\n") + Var("gcount") + Int(9) +
       "Greater\nBranchIfFalse cs1GridFits\n" + SampleSet("gcount", Int(9)) + "cs1GridFits:\n" +
       "EndFunction\n";
  // A key of the player.
  s += "DefineFunction \"onKey\" code\n" + SampleUnlessInputOn("cs1KeyDone") +
       UnlessIs("level", 0, "cs1KeyNotZero") +
       UpDown("sel0", Var("count0"), "cs1Zero", "cs1ZeroNotOn", "cs1KeyDone") + "cs1ZeroNotOn:\n" +
       UnlessKeys(88, 88, "cs1ZeroNotA") + SampleSetExtern("CS1_Choice", Named("lvl0_", "sel0")) +
       SampleSet("count1", SampleGetExtern("CS1_lvl1_maxItems") + "ToNumber\n") +
       Var("count1") + "Push int:0\nGreater\nBranchIfFalse cs1ZeroPanel\n" + SampleSet("level", Int(1)) +
       SampleSet("sel1", SampleGetExtern("CS1_lvl1_selected") + "ToNumber\n") + SampleCall("cs1Highlight") +
       "BranchAlways cs1KeyDone\ncs1ZeroPanel:\n" + SampleCall("cs1EnterPanel") + SampleCall("cs1Draw") +
       "BranchAlways cs1KeyDone\ncs1ZeroNotA:\n" + UnlessKeys(84, 84, "cs1KeyDone") +
       SampleSetExtern("CS1_Choice", Str("-1")) + "BranchAlways cs1KeyDone\n"
       // Level 1: up and down, A opens the row's panel, B back to the top level.
       "cs1KeyNotZero:\n" + UnlessIs("level", 1, "cs1KeyTwo") +
       UpDown("sel1", Var("count1"), "cs1One", "cs1OneNotOn", "cs1KeyDone") + "cs1OneNotOn:\n" +
       UnlessKeys(88, 88, "cs1OneNotA") + SampleSetExtern("CS1_Choice", Named("lvl1_", "sel1")) +
       SampleCall("cs1EnterPanel") + SampleCall("cs1Draw") + "BranchAlways cs1KeyDone\ncs1OneNotA:\n" +
       UnlessKeys(84, 84, "cs1KeyDone") + SampleSetExtern("CS1_Back", Named("lvl1_", "sel1")) +
       SampleSet("level", Int(0)) + SampleCall("cs1Highlight") + "BranchAlways cs1KeyDone\n"
       // Level 2: the panel's own keys; B back to the list it came from.
       "cs1KeyTwo:\n" + UnlessKeys(84, 84, "cs1TwoNotB") + SampleSet("level", Int(0)) +
       Var("count1") + "Push int:0\nGreater\nBranchIfFalse cs1TwoBackDone\n" + SampleSet("level", Int(1)) +
       "cs1TwoBackDone:\n" + SampleCall("cs1Highlight") + "BranchAlways cs1KeyDone\ncs1TwoNotB:\n" +
       UnlessIs("mtype", 4, "cs1TwoNotWish") + UpDown("sel2", Int(4), "cs1Wish", "cs1WishNotOn", "cs1KeyDone") +
       "cs1WishNotOn:\n" + UnlessKeys(88, 88, "cs1KeyDone") + SampleSetExtern("CS1_Choice", Named("wish_", "sel2")) +
       SampleCall("cs1Draw") + "BranchAlways cs1KeyDone\ncs1TwoNotWish:\n" + PanelKeys() + UnlessKeys(88, 88, "cs1KeyDone") +
       UnlessIs("mtype", 6, "cs1TwoNotBasic") + SampleSetExtern("CS1_Choice", Str("basicRandom_0")) +
       SampleCall("cs1Draw") + "BranchAlways cs1KeyDone\ncs1TwoNotBasic:\n" + UnlessIs("mtype", 7, "cs1KeyDone") +
       SampleSetExtern("CS1_Choice", Str("validate")) + "cs1KeyDone:\nEndFunction\n";
  // The game's functions: the lists again, a person's names changed, the wish list.
  for (const char* name : {"Engine_updateMenuLvl1_Flash", "Engine_updateMenuType_Flash", "Engine_updateFirstName_Flash",
                           "Engine_updateLastName_Flash", "Engine_updateBasicValues_Flash",
                           "Engine_updateLifeTimeWishList_Flash", "Engine_updateLifeTimeWishListProperties_Flash",
                           "Engine_updateSelectedLifeTimeWish_Flash", "Engine_setLvl1Enable_Flash",
                           "Engine_updateTraitsFilter_Flash", "Engine_updateTraitsList_Flash",
                           "Engine_updateTraitsListProperties_Flash", "Engine_setSlider_Flash",
                           "Engine_updateBodyValues_Flash", "Engine_updateGrid1Cat_Flash", "Engine_updateGrid1List_Flash",
                           "Engine_updateGrid1ListProperties_Flash", "Engine_updateColorChoice_Flash"})
    s += "DefineFunction \"" + std::string(name) + "\"\n" + SampleCall("cs1Draw") + "EndFunction\n";
  return s;
}

}  // namespace

// The text runs in the order characters, then the one timeline frame with its placements, then
// that frame's action. The numbers given to shapes, texts and clips here are the ones the
// placements refer to.
std::string SampleCreateATukMovieSource() {
  // The highlight is 8 wider and higher than a box, so that 4 units stand out on each side when it
  // is placed 4 up and left.
  std::string s = "movie version:7 width:640 height:480 period:33 characters:33\n"
                  "shape 1 bounds:0,0," + std::to_string(kCs1Width) + "," + std::to_string(kCs1Height) + "\n" +
                  "shape 2 bounds:0,0," + std::to_string(kCs1Width + 8) + "," + std::to_string(kCs1Height + 8) +
                  "\n" + "shape 3 bounds:0,0," + std::to_string(kCs1Width) + "," + std::to_string(kCs1Height) +
                  "\n" + "sprite 4\nframe\nend\n" + "shape 5 bounds:0,0," + std::to_string(kCs1PanelWidth) + "," +
                  std::to_string(kCs1PanelHeight) + "\n";
  for (int i = 0; i < kCs1Items0 + kCs1Items1; ++i)
    s += SampleTextField(kCs1FirstText + i, 8, 8, kCs1Width - 8, kCs1Height, 16, 0xFFFFFF, 0, "");
  // Taken from the item counts, 6 + 5 + 6 = 17, so the panel's lines follow directly on the items'
  // texts.
  const int panelText = kCs1FirstText + kCs1Items0 + kCs1Items1;  // 17 to 19
  // Lines are 36 high and 38 apart, with tops at 10, 48 and 86; the last ends at 122, inside the
  // panel's 132.
  for (int i = 0; i < 3; ++i)
    s += SampleTextField(panelText + i, 10, 10 + i * 38, kCs1PanelWidth - 10, 10 + i * 38 + 36, 18, 0xFFFFFF, 0,
                         "");
  // The name "label" inside each clip is what lets cs1Draw address a text as "item0.label" or
  // "sub0.label".
  for (int i = 0; i < kCs1Items0 + kCs1Items1; ++i) {
    s += "sprite " + std::to_string(kCs1FirstClip + i) + "\nframe\nplace depth:1 char:" +
         (i < kCs1Items0 ? "1" : "3") + "\nplace depth:2 char:" + std::to_string(kCs1FirstText + i) +
         " name:\"label\"\nend\n";
  }
  // Two clips share shape 2, since each level's highlight is moved on its own.
  s += "sprite 31\nframe\nplace depth:1 char:2\nend\nsprite 32\nframe\nplace depth:1 char:2\nend\n";
  s += "sprite 33\nframe\nplace depth:1 char:5\nplace depth:2 char:" + std::to_string(panelText) +
       " name:\"first\"\nplace depth:3 char:" + std::to_string(panelText + 1) + " name:\"last\"\nplace depth:4 char:" +
       std::to_string(panelText + 2) + " name:\"info\"\nend\n";
  s += "timeline\nframe\n";
  // Depths 1 and 2 lie below the rows, so a highlight shows as a border around its box. The first
  // position, 8 and 56, is the one cs1Draw works out for row 0.
  s += "place depth:1 char:31 name:\"hilite0\" matrix:1,0,0,1," + std::to_string(kCs1Left - 4) + "," +
       std::to_string(kCs1Top - 4) + "\n";
  s += "place depth:2 char:32 name:\"hilite1\" matrix:1,0,0,1," + std::to_string(kCs1Level1Left - 4) + "," +
       std::to_string(kCs1Top - 4) + "\n";
  for (int i = 0; i < kCs1Items0 + kCs1Items1; ++i) {
    const bool top = i < kCs1Items0;
    // Numbers the second list from 0 again: i = 7 is row 2, placed as "sub2" with clip 27 at depth
    // 10 and y 60 + 2 * 44 = 148.
    const int row = top ? i : i - kCs1Items0;
    s += "place depth:" + std::to_string(3 + i) + " char:" + std::to_string(kCs1FirstClip + i) + " name:\"" +
         (top ? "item" : "sub") + std::to_string(row) + "\" matrix:1,0,0,1," +
         std::to_string(top ? kCs1Left : kCs1Level1Left) + "," + std::to_string(kCs1Top + row * kCs1Step) + "\n";
  }
  s += "place depth:14 char:33 name:\"panel\" matrix:1,0,0,1," + std::to_string(kCs1PanelLeft) + "," +
       std::to_string(kCs1PanelTop) + "\n";
  // The handler pushes the target name first, so it waits under the pieces of Key.getCode() until
  // SetVariable takes both. The code is then passed as the one argument of the parent's onKey, and
  // Pop drops the result so the stack ends empty.
  s += "place depth:15 char:4 name:\"keys\"\n"
       "onclip events:0x40 key:0\n"
       "Push str:\"_parent.lastKey\" int:0 str:\"Key\"\nGetVariable\nPush str:\"getCode\"\n"
       "CallMethod\nSetVariable\n"
       "PushStringGetVar \"_parent.lastKey\"\n"
       "Push int:1 str:\"_parent\"\nGetVariable\nPush str:\"onKey\"\nCallMethod\nPop\n"
       "end\n"
       "action\n";
  // The definitions have to precede the start code, which already calls cs1Draw and cs1Highlight.
  s += Functions();
  // The variables get their numbers before the first draw reads them. The clip is then entered as
  // CS1 on level 0, and only if the game reports CS1_exists as "loaded" is the ready flag set and
  // count0 read. Otherwise the movie stops with count0 at 0 and no rows shown.
  s += SampleStartWithInput() + SampleSet("level", Int(0)) + SampleSet("sel0", Int(0)) + SampleSet("sel1", Int(0)) +
       SampleSet("sel2", Int(0)) + SampleSet("mtype", Int(0)) + SampleSet("count1", Int(0)) +
       SampleSet("count0", Int(0)) + SampleCall("cs1Draw") +
       // This clip is the game's "_root.CS1", whatever level the root movie loaded it into.
       "PushStringGetVar \"_level0\"\nPush str:\"CS1\"\nPushStringGetVar \"this\"\nSetMember\n" +
       SampleGetExtern("CS1_exists") + "Push str:\"loaded\"\nEquals2\nBranchIfFalse cs1NotReady\n" +
       SampleSetExtern("pvn7_main_create_tuk_ready", Str("1")) +
       SampleSet("count0", SampleGetExtern("CS1_lvl0_maxItems") + "ToNumber\n") + SampleCall("cs1Highlight") +
       "cs1NotReady:\n"
       "Stop\n"
       "end\n"
       "end\n";
  return s;
}

void SampleAddCreateATuk(std::vector<SampleResource>* out) {
  // One entry for each shape in the source, with the same number and size; 4 is missing because it
  // is an empty sprite. A size changed here has to change in the shape's bounds too.
  const std::vector<KelGeoEntry> geometry = {
      {1, {KelGeoRectangle(0, 0, kCs1Width, kCs1Height, 0xFF3050A0u)}},
      {2, {KelGeoRectangle(0, 0, kCs1Width + 8, kCs1Height + 8, 0xFFF0B830u)}},
      {3, {KelGeoRectangle(0, 0, kCs1Width, kCs1Height, 0xFF6080B0u)}},
      {5, {KelGeoRectangle(0, 0, kCs1PanelWidth, kCs1PanelHeight, 0xC0203050u)}},
  };
  SampleAddMovieBundle(out, "CS1", SampleCreateATukMovieSource(), geometry);
}
