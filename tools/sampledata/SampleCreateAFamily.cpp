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
constexpr int kCf1Level1Items = 2;
constexpr int kCf1Left = 40;
constexpr int kCf1Level1Left = 330;
constexpr int kCf1Top = 70;
constexpr int kCf1Step = 48;
constexpr int kCf1Width = 260;
constexpr int kCf1Height = 38;

std::string Cf1Var(const std::string& name) { return "PushStringGetVar \"" + name + "\"\n"; }
std::string Cf1Int(int value) { return "Push int:" + std::to_string(value) + "\n"; }

// Jumps to `label` unless the key code is `first` or `second`.
std::string Cf1UnlessKeys(int first, int second, const std::string& label) {
  return Cf1Var("code") + Cf1Int(first) + "Equals2\n" + Cf1Var("code") + Cf1Int(second) +
         "Equals2\nOr\nBranchIfFalse " + label + "\n";
}

// Pushes "lvl<level>_" followed by the selection of that level.
std::string Cf1ItemText(int level) {
  return "Push str:\"lvl" + std::to_string(level) + "_\"\n" + Cf1Var(level == 0 ? "sel0" : "sel1") +
         "StringAdd\n";
}

std::string Cf1Functions() {
  std::string s;
  // What the variables show: the items in use with their titles, the highlights.
  s += "DefineFunction \"cf1Draw\"\n";
  for (int i = 0; i < kCf1Items; ++i) {
    const std::string n = std::to_string(i);
    s += SampleSetMember("item" + n, "_visible", Cf1Int(i) + Cf1Var("count0") + "LessThan2\n");
    s += SampleShowText("item" + n + ".label", SamplePushText("getloc:CF1_lvl0_title_" + n));
  }
  for (int i = 0; i < kCf1Level1Items; ++i) {
    const std::string n = std::to_string(i);
    s += SampleSetMember("sub" + n, "_visible",
                         Cf1Var("level") + "Push int:1\nEquals2\n" + Cf1Int(i) + Cf1Var("count1") +
                             "LessThan2\nAnd\n");
    s += SampleShowText("sub" + n + ".label", SamplePushText("getloc:CF1_lvl1_title_" + n));
  }
  s += SampleSetMember("hilite0", "_y",
                       Cf1Var("sel0") + Cf1Int(kCf1Step) + "Multiply\n" + Cf1Int(kCf1Top - 4) + "Add2\n");
  s += SampleSetMember("hilite1", "_y",
                       Cf1Var("sel1") + Cf1Int(kCf1Step) + "Multiply\n" + Cf1Var("sel0") +
                           Cf1Int(kCf1Step) + "Multiply\nAdd2\n" + Cf1Int(kCf1Top - 4) + "Add2\n");
  s += SampleSetMember("hilite1", "_visible", Cf1Var("level") + "Push int:1\nEquals2\n");
  for (int i = 0; i < kCf1Level1Items; ++i) {
    const std::string n = std::to_string(i);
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
  s += "DefineFunction \"onKey\" code\n" + Cf1Var("inputOn") + "Not\nBranchIfTrue cf1KeyDone\n" + Cf1Var("level") +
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
  anim.name = name;
  anim.frameCount = 30;
  anim.rate = 30.0f;
  anim.param6 = kAnimPlayLoop;
  anim.nodes.assign(4, AnimationFile::Node{0, 0, 0, 0, 0, 0, 0, 0});
  anim.constants = {0.0f};
  AnimChannelEncoder encoder;
  encoder.Put(0, 1);
  anim.bitCount = encoder.BitCount();
  anim.bitWords = encoder.Words();
  return anim;
}

constexpr const char* kCf1Idles[] = {"a_ruq_idles_male_average_x", "a_ruq_idles_female_average_x",
                                     "a_idle_neutral_loop_RUQ", "a_idle_neutral_loop_1"};

}  // namespace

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
    const int id = 5 + kCf1Items + kCf1Level1Items + i;  // 14 to 22
    clips += "sprite " + std::to_string(id) + "\nframe\nplace depth:1 char:" +
             (i < kCf1Items ? "1" : "3") + "\nplace depth:2 char:" + std::to_string(5 + i) +
             " name:\"label\"\nend\n";
  }
  s += clips;
  // The two highlights are clips around the highlight's shape, so the movie can move them.
  s += "sprite 23\nframe\nplace depth:1 char:2\nend\nsprite 24\nframe\nplace depth:1 char:2\nend\n";
  s += "timeline\nframe\n";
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
  s += Cf1Functions();
  s += SampleSet("inputOn", "Push bool:1\n") + SampleSet("level", Cf1Int(0)) + SampleSet("sel0", Cf1Int(0)) +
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
  const std::vector<KelGeoEntry> geometry = {
      {1, {KelGeoRectangle(0, 0, kCf1Width, kCf1Height, 0xFF3050A0u)}},
      {2, {KelGeoRectangle(0, 0, kCf1Width + 8, kCf1Height + 8, 0xFFF0B830u)}},
      {3, {KelGeoRectangle(0, 0, kCf1Width, kCf1Height, 0xFF6080B0u)}},
  };
  SampleAddMovieBundle(out, "CF1", SampleCreateAFamilyMovieSource(), geometry);
  for (const char* idle : kCf1Idles) out->push_back({"animations", idle, WriteAnimationFile(Cf1IdleFile(idle))});
  // The creation room: the sample's outdoor level (its sky dome and ground slab, without the trees
  // between the lots) under the room's name, so the persons stand on ground under the room's lights.
  for (const LevelResource& r : GlobalLevelResources(false))
    if (r.type == "levels") out->push_back({"levels", "RUQ_BACKGROUND", r.bytes});
}
