#include "tools/sampledata/SamplePauseMenu.h"

#include <string>
#include <vector>

#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleMovieBits.h"

namespace {

// The six page buttons along kPa1ButtonTop, the page's panel below them, and entry N of a page at
// kPa1EntryTop + N * kPa1EntryStep.
constexpr int kPa1Pages = 6;
constexpr int kPa1ButtonLeft = 56;
constexpr int kPa1ButtonStep = 92;
constexpr int kPa1ButtonTop = 60;
constexpr int kPa1ButtonSize = 72;
constexpr int kPa1PanelLeft = 80;
constexpr int kPa1PanelTop = 160;
constexpr int kPa1EntryLeft = 120;
constexpr int kPa1EntryTop = 190;
constexpr int kPa1EntryStep = 60;
constexpr int kPa1EntryWidth = 400;
constexpr int kPa1EntryHeight = 44;
// Each page's entries and the prefix of an entry's choice; the audio page has a volume bar.
constexpr int kPa1EntryCounts[kPa1Pages] = {1, 0, 3, 2, 0, 3};
constexpr const char* kPa1Prefixes[kPa1Pages] = {"quit", "controls_", "save_", "camera_", "audio_",
                                                 "lifespan_"};
constexpr int kPa1AudioPage = 4;
constexpr int kPa1AudioStep = 10;

std::string Pa1Var(const std::string& name) { return "PushStringGetVar \"" + name + "\"\n"; }
std::string Pa1Int(int value) { return "Push int:" + std::to_string(value) + "\n"; }

// Pushes the game's variable `name` read as a number.
std::string Pa1Read(const std::string& name) {
  return "PushStringGetVar \"extern\"\nPush str:\"" + name + "\"\nGetMember\nToNumber\n";
}

// Pushes the value of the variable named `prefix` followed by the current page.
std::string Pa1OfPage(const std::string& prefix) {
  return "Push str:\"" + prefix + "\"\n" + Pa1Var("page") + "StringAdd\nGetVariable\n";
}

// Pushes "lvl0_" followed by the current page.
std::string Pa1ButtonText() { return "Push str:\"lvl0_\"\n" + Pa1Var("page") + "StringAdd\n"; }

// Jumps to `label` unless the key code is `first` or `second`.
std::string Pa1UnlessKeys(int first, int second, const std::string& label) {
  return Pa1Var("code") + Pa1Int(first) + "Equals2\n" + Pa1Var("code") + Pa1Int(second) +
         "Equals2\nOr\nBranchIfFalse " + label + "\n";
}

// What the variables show: the buttons dimmed when disabled, the highlights, the slots on the
// save page, the volume bar on the audio page.
std::string Pa1DrawFunction() {
  std::string s = "DefineFunction \"pa1Draw\"\n";
  for (int i = 0; i < kPa1Pages; ++i) {
    const std::string n = std::to_string(i);
    s += "PushStringGetVar \"btn" + n + "\"\nPush str:\"_alpha\" int:40\n" + Pa1Var("en" + n) +
         "Push int:1\nEquals2\nBranchIfFalse pa1Dim" + n + "\nPop\nPush int:100\npa1Dim" + n +
         ":\nSetMember\n";
  }
  s += SampleSetMember("hilite", "_x",
                       Pa1Var("page") + Pa1Int(kPa1ButtonStep) + "Multiply\n" +
                           Pa1Int(kPa1ButtonLeft - 4) + "Add2\n");
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    s += SampleSetMember("slot" + n, "_visible", Pa1Var("page") + "Push int:2\nEquals2\n");
    s += "PushStringGetVar \"slot" + n + "\"\nPush str:\"_alpha\" int:40\n" +
         Pa1Var("slotEn" + n) + "Push int:1\nEquals2\nBranchIfFalse pa1SlotDim" + n +
         "\nPop\nPush int:100\npa1SlotDim" + n + ":\nSetMember\n";
  }
  s += SampleSetMember("bar", "_visible", Pa1Var("page") + Pa1Int(kPa1AudioPage) + "Equals2\n");
  s += SampleSetMember("bar", "_xscale", Pa1Var("audio"));
  s += SampleSetMember("entryHi", "_visible",
                       Pa1Var("level") + "Push int:1\nEquals2\n" + Pa1Var("page") +
                           Pa1Int(kPa1AudioPage) + "Equals2\nNot\nAnd\n");
  s += SampleSetMember(
      "entryHi", "_y",
      Pa1Var("entry") + Pa1Int(kPa1EntryStep) + "Multiply\n" + Pa1Int(kPa1EntryTop - 4) + "Add2\n");
  // The texts: the page's title and each entry's texts, as the page names them.
  s += SampleShowText("title", SamplePushText("getloc:PA1_lvl0_title_") + Pa1Var("page") +
                                   "StringAdd\n");
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    for (const char* kind : {"ek", "fk"}) {
      s += SampleShowText(std::string(kind) + "Text" + n,
                          SamplePushText(kind) + Pa1Var("page") + "StringAdd\n" +
                              SamplePushText("_" + n) + "StringAdd\nGetVariable\n");
    }
  }
  s += "EndFunction\n";
  return s;
}

// The current page comes up: back on the buttons, its first entry highlighted, and the game told
// that the page's sub-screen is ready.
std::string Pa1PageFunction() {
  return "DefineFunction \"pa1Page\"\n" + SampleSet("level", Pa1Int(0)) +
         SampleSet("entry", Pa1Int(0)) + SampleCall("pa1Draw") +
         "PushStringGetVar \"extern\"\nPush str:\"PA1_\"\n" + Pa1Var("page") +
         "StringAdd\nPush str:\"_ready\"\nStringAdd\nPush str:\"1\"\nSetMember\n" +
         SampleCall("pa1Draw") + "EndFunction\n";
}

// The nearest enabled button before (or after) the current one becomes current.
std::string Pa1MoveFunction(const std::string& name, bool back) {
  std::string s =
      "DefineFunction \"" + name + "\"\n" + SampleSet("cand", "Push int:0\nDecrement\n");
  for (int k = 0; k < kPa1Pages; ++k) {
    // Going back the last enabled button below wins, going on the first one above.
    const int t = back ? k : kPa1Pages - 1 - k;
    const std::string label = name + "Skip" + std::to_string(t);
    s += Pa1Var("en" + std::to_string(t)) + "Push int:1\nEquals2\n" +
         (back ? Pa1Int(t) + Pa1Var("page") + "LessThan2\n"
               : Pa1Var("page") + Pa1Int(t) + "LessThan2\n") +
         "And\nBranchIfFalse " + label + "\n" + SampleSet("cand", Pa1Int(t)) + label + ":\n";
  }
  s += Pa1Var("cand") + "Push int:0\nLessThan2\nBranchIfTrue " + name + "Done\n" +
       SampleSet("page", Pa1Var("cand")) + SampleSetExtern("PA1_Highlight", Pa1ButtonText()) +
       SampleCall("pa1Page") + name + "Done:\nEndFunction\n";
  return s;
}

// A key on the buttons.
std::string Pa1ButtonKeys() {
  std::string s = Pa1UnlessKeys(37, 38, "pa1BtnNotBack") + SampleCall("pa1Back") +
                  "BranchAlways pa1KeyDone\npa1BtnNotBack:\n" +
                  Pa1UnlessKeys(39, 40, "pa1BtnNotOn") + SampleCall("pa1On") +
                  "BranchAlways pa1KeyDone\npa1BtnNotOn:\n" + Pa1UnlessKeys(88, 88, "pa1BtnNotA") +
                  // A page without entries (and not the audio page) cannot be gone into.
                  Pa1OfPage("count") + "Push int:0\nGreater\n" + Pa1Var("page") +
                  Pa1Int(kPa1AudioPage) + "Equals2\nOr\nBranchIfFalse pa1KeyDone\n" +
                  SampleSet("level", Pa1Int(1)) + SampleCall("pa1Draw") +
                  "BranchAlways pa1KeyDone\npa1BtnNotA:\n" + Pa1UnlessKeys(84, 84, "pa1KeyDone") +
                  SampleSetExtern("PA1_Choice", "Push str:\"-1\"\n") + "BranchAlways pa1KeyDone\n";
  return s;
}

// A key inside a page.
std::string Pa1EntryKeys() {
  std::string s = Pa1UnlessKeys(84, 84, "pa1InNotB") + SampleSet("level", Pa1Int(0)) +
                  SampleCall("pa1Draw") + SampleSetExtern("PA1_Back", Pa1ButtonText()) +
                  "BranchAlways pa1KeyDone\npa1InNotB:\n";
  // The audio page's volume.
  s += Pa1Var("page") + Pa1Int(kPa1AudioPage) + "Equals2\nBranchIfFalse pa1InEntries\n" +
       Pa1UnlessKeys(37, 40, "pa1AudioNotDown") +
       SampleSet("audio", Pa1Var("audio") + Pa1Int(kPa1AudioStep) + "Subtract\n") +
       "BranchAlways pa1AudioSet\npa1AudioNotDown:\n" + Pa1UnlessKeys(39, 38, "pa1KeyDone") +
       SampleSet("audio", Pa1Var("audio") + Pa1Int(kPa1AudioStep) + "Add2\n") + "pa1AudioSet:\n" +
       Pa1Var("audio") + "Push int:0\nLessThan2\nBranchIfFalse pa1AudioLow\n" +
       SampleSet("audio", Pa1Int(0)) + "pa1AudioLow:\n" + Pa1Var("audio") +
       "Push int:100\nGreater\nBranchIfFalse pa1AudioHigh\n" + SampleSet("audio", Pa1Int(100)) +
       "pa1AudioHigh:\n" + SampleCall("pa1Draw") +
       SampleSetExtern("PA1_audio_value_0", Pa1Var("audio")) +
       "BranchAlways pa1KeyDone\npa1InEntries:\n";
  // The other pages' entries.
  s += Pa1UnlessKeys(37, 38, "pa1InNotBack") + Pa1Var("entry") +
       "Push int:0\nGreater\nBranchIfFalse pa1KeyDone\n" +
       SampleSet("entry", Pa1Var("entry") + "Decrement\n") + SampleCall("pa1Draw") +
       "BranchAlways pa1KeyDone\npa1InNotBack:\n" + Pa1UnlessKeys(39, 40, "pa1InNotOn") +
       Pa1Var("entry") + Pa1OfPage("count") + "Decrement\nLessThan2\nBranchIfFalse pa1KeyDone\n" +
       SampleSet("entry", Pa1Var("entry") + "Increment\n") + SampleCall("pa1Draw") +
       "BranchAlways pa1KeyDone\npa1InNotOn:\n" + Pa1UnlessKeys(88, 88, "pa1KeyDone") +
       // The quit page's one entry is "quit"; the others name the entry after the page's prefix.
       Pa1Var("page") + "Push int:0\nEquals2\nBranchIfFalse pa1ChoiceNumbered\n" +
       SampleSetExtern("PA1_Choice", "Push str:\"quit\"\n") +
       "BranchAlways pa1KeyDone\npa1ChoiceNumbered:\n" +
       SampleSetExtern("PA1_Choice", Pa1OfPage("prefix") + Pa1Var("entry") + "StringAdd\n");
  return s;
}

std::string Pa1Functions() {
  std::string s = Pa1DrawFunction() + Pa1PageFunction() + Pa1MoveFunction("pa1Back", true) +
                  Pa1MoveFunction("pa1On", false);
  // A key of the player, taken once the menu is up and while the game lets it take input.
  s += "DefineFunction \"onKey\" code\n" + Pa1Var("opened") + "Push int:1\nEquals2\n" +
       Pa1Var("inputOn") + "Push int:1\nEquals2\nAnd\nBranchIfFalse pa1KeyDone\n" +
       Pa1Var("level") + "Push int:0\nEquals2\nBranchIfFalse pa1KeyInPage\n" + Pa1ButtonKeys() +
       "pa1KeyInPage:\n" + Pa1EntryKeys() + "pa1KeyDone:\nEndFunction\n";
  // The game's functions.
  const std::string readPage =
      SampleSet("page", Pa1Read("PA1_lvl0_selected")) + SampleSet("type", Pa1Read("PA1_menuType"));
  s += "DefineFunction \"Engine_openMenuType_Flash\"\n" + readPage + SampleSet("level", Pa1Int(1)) +
       SampleCall("pa1Draw") + "EndFunction\n";
  s += "DefineFunction \"Engine_updateMenuType_Flash\"\n" + readPage + SampleCall("pa1Draw") +
       "EndFunction\n";
  s += "DefineFunction \"Engine_setLvl0Enable_Flash\" button enabled\n"
       "Push str:\"en\"\n" +
       Pa1Var("button") + "StringAdd\n" + Pa1Var("enabled") + "ToNumber\nSetVariable\n" +
       SampleCall("pa1Draw") + "EndFunction\n";
  s += "DefineFunction \"Engine_setMouseEnable_Flash\" on\n" +
       SampleSet("inputOn", Pa1Var("on") + "ToNumber\n") + "EndFunction\n";
  std::string slots;
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    slots += SampleSet("slotEn" + n, Pa1Read("PA1_save_isEnable_" + n));
  }
  // The quit page asks for the slots' texts too; only the save page takes the offered slot.
  s += "DefineFunction \"Engine_setSaveMenuProperties_Flash\"\n" + slots + Pa1Var("page") +
       "Push int:2\nEquals2\nBranchIfFalse pa1NotSavePage\n" +
       SampleSet("entry", Pa1Read("PA1_save_selected")) + "pa1NotSavePage:\n" +
       SampleCall("pa1Draw") + "EndFunction\n";
  s += "DefineFunction \"Engine_refreshSaveMenuProperties_Flash\"\n" + slots +
       SampleCall("pa1Draw") + "EndFunction\n";
  s += "DefineFunction \"Engine_updateCameraValues_Flash\"\n" +
       SampleSet("entry", Pa1Read("PA1_camera_isSelected")) + SampleCall("pa1Draw") +
       "EndFunction\n";
  s += "DefineFunction \"Engine_updateAudioValues_Flash\"\n" +
       SampleSet("audio", Pa1Read("PA1_audio_value_0")) + SampleCall("pa1Draw") + "EndFunction\n";
  s += "DefineFunction \"Engine_updateLifespanValues_Flash\"\n" +
       SampleSet("entry", Pa1Read("PA1_lifespan_isSelected")) + SampleCall("pa1Draw") +
       "EndFunction\n";
  return s;
}

std::string Pa1Place(int depth, int character, const std::string& name, int x, int y) {
  return "place depth:" + std::to_string(depth) + " char:" + std::to_string(character) +
         " name:\"" + name + "\" matrix:1,0,0,1," + std::to_string(x) + "," + std::to_string(y) +
         "\n";
}

std::string Pa1Bounds(int width, int height) {
  return " bounds:0,0," + std::to_string(width) + "," + std::to_string(height) + "\n";
}

}  // namespace

std::string SamplePauseMenuMovieSource() {
  std::string s = "movie version:7 width:640 height:480 period:33 characters:26\n";
  s += "shape 1" + Pa1Bounds(480, 260);
  s += "shape 2" + Pa1Bounds(kPa1ButtonSize, kPa1ButtonSize);
  s += "shape 3" + Pa1Bounds(kPa1ButtonSize + 8, kPa1ButtonSize + 8);
  s += "shape 4" + Pa1Bounds(kPa1EntryWidth, kPa1EntryHeight);
  s += "shape 5" + Pa1Bounds(kPa1EntryWidth + 8, kPa1EntryHeight + 8);
  s += "shape 6" + Pa1Bounds(100, 20);
  s += "shape 13" + Pa1Bounds(480, 26);
  // Each page button's name, the UI text of its page through the quick data.
  static const char* const kButtonKeys[kPa1Pages] = {"PA1_Quit",   "PA1_Controls", "PA1_Save",
                                                     "PA1_Camera", "PA1_Audio",    "PA1_Lifespan"};
  for (int i = 0; i < kPa1Pages; ++i) {
    const int left = kPa1ButtonLeft + i * kPa1ButtonStep;
    s += SampleTextField(21 + i, left - 8, kPa1ButtonTop + 44, left + kPa1ButtonSize + 8,
                         kPa1ButtonTop + kPa1ButtonSize, 13, 0xFFFFFF, 2,
                         std::string("qd:NewUIStrings:x:") + kButtonKeys[i]);
  }
  // The texts: the page's title on its strip, and for each entry its name (or a save's date) and a
  // save's household.
  s += SampleTextField(14, kPa1PanelLeft, kPa1PanelTop - 27, kPa1PanelLeft + 480, kPa1PanelTop - 3,
                       20, 0xFFFFFF, 2, "");
  for (int i = 0; i < 3; ++i) {
    const int top = kPa1EntryTop + i * kPa1EntryStep;
    s += SampleTextField(15 + i, kPa1EntryLeft + 8, top + 2, kPa1EntryLeft + 210, top + 44, 16,
                         0x101828, 0, "");
    s += SampleTextField(18 + i, kPa1EntryLeft + 210, top + 10, kPa1EntryLeft + kPa1EntryWidth - 8,
                         top + 40, 20, 0x101828, 1, "");
  }
  // The buttons, the slots, the bar and the highlights are clips around their shapes (the game and
  // the keys move and show them).
  s += "sprite 7\nframe\nend\n"
       "sprite 8\nframe\nplace depth:1 char:2\nend\n"
       "sprite 9\nframe\nplace depth:1 char:4\nend\n"
       "sprite 10\nframe\nplace depth:1 char:6\nend\n"
       "sprite 11\nframe\nplace depth:1 char:3\nend\n"
       "sprite 12\nframe\nplace depth:1 char:5\nend\n"
       "timeline\nframe\n";
  s += Pa1Place(1, 1, "panel", kPa1PanelLeft, kPa1PanelTop);
  s += Pa1Place(2, 11, "hilite", kPa1ButtonLeft - 4, kPa1ButtonTop - 4);
  for (int i = 0; i < kPa1Pages; ++i)
    s += Pa1Place(3 + i, 8, "btn" + std::to_string(i), kPa1ButtonLeft + i * kPa1ButtonStep,
                  kPa1ButtonTop);
  s += Pa1Place(9, 12, "entryHi", kPa1EntryLeft - 4, kPa1EntryTop - 4);
  for (int i = 0; i < 3; ++i)
    s += Pa1Place(10 + i, 9, "slot" + std::to_string(i), kPa1EntryLeft,
                  kPa1EntryTop + i * kPa1EntryStep);
  s += Pa1Place(13, 10, "bar", kPa1EntryLeft, kPa1EntryTop);
  s += Pa1Place(15, 13, "titleStrip", kPa1PanelLeft, kPa1PanelTop - 28);
  for (int i = 0; i < kPa1Pages; ++i)
    s += Pa1Place(23 + i, 21 + i, "btnText" + std::to_string(i), 0, 0);
  s += Pa1Place(16, 14, "title", 0, 0);
  for (int i = 0; i < 3; ++i) {
    s += Pa1Place(17 + i, 15 + i, "ekText" + std::to_string(i), 0, 0);
    s += Pa1Place(20 + i, 18 + i, "fkText" + std::to_string(i), 0, 0);
  }
  s += "place depth:14 char:7 name:\"keys\"\n"
       // The key catcher hands every key down to the menu's onKey.
       "onclip events:0x40 key:0\n"
       "Push str:\"_parent.lastKey\" int:0 str:\"Key\"\nGetVariable\nPush str:\"getCode\"\n"
       "CallMethod\nSetVariable\n"
       "PushStringGetVar \"_parent.lastKey\"\n"
       "Push int:1 str:\"_parent\"\nGetVariable\nPush str:\"onKey\"\nCallMethod\nPop\n"
       "end\n"
       "action\n";
  s += Pa1Functions();
  // Every button enabled until the game says otherwise; nothing is taken before the handshake.
  s += SampleSet("opened", Pa1Int(0)) + SampleSet("inputOn", Pa1Int(1)) +
       SampleSet("page", Pa1Int(0)) + SampleSet("type", Pa1Int(0)) + SampleSet("level", Pa1Int(0)) +
       SampleSet("entry", Pa1Int(0)) + SampleSet("audio", Pa1Int(100));
  for (int i = 0; i < kPa1Pages; ++i) {
    const std::string n = std::to_string(i);
    s += SampleSet("en" + n, Pa1Int(1)) + SampleSet("count" + n, Pa1Int(kPa1EntryCounts[i])) +
         SampleSet("prefix" + n, std::string("Push str:\"") + kPa1Prefixes[i] + "\"\n");
  }
  for (int i = 0; i < 3; ++i) s += SampleSet("slotEn" + std::to_string(i), Pa1Int(0));
  // What each page's entries show: a key of the language table, or the game's texts of a slot.
  for (int page = 0; page < kPa1Pages; ++page) {
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i);
      std::string entry, family;
      if (page == 0 && i == 0) entry = "pause_quit_entry";
      if (page == 2) {
        entry = "getloc:PA1_saveLabel_" + n;
        family = "getloc:PA1_familyName_" + n;
      }
      if (page == 3 && i < 2) entry = "pause_camera_" + n;
      if (page == 5) entry = "pause_lifespan_" + n;
      const std::string suffix = std::to_string(page) + "_" + n;
      s += SampleSet("ek" + suffix, SamplePushText(entry)) +
           SampleSet("fk" + suffix, SamplePushText(family));
    }
  }
  s += SampleCall("pa1Draw") +
       // This clip is the game's "_root.PA1", whatever level the root movie loaded it into.
       "PushStringGetVar \"_level0\"\nPush str:\"PA1\"\nPushStringGetVar \"this\"\nSetMember\n"
       "PushStringGetVar \"extern\"\nPush str:\"PA1_exists\"\nGetMember\n"
       "Push str:\"loaded\"\nEquals2\nBranchIfFalse pa1NotReady\n" +
       SampleSet("page", Pa1Read("PA1_lvl0_selected")) + SampleSet("opened", Pa1Int(1)) +
       SampleSetExtern("pvn7_pause_ready", "Push str:\"1\"\n") +
       // The first page comes up; a page the game opened at once keeps its entries open.
       SampleSet("opening", Pa1Var("level")) + SampleCall("pa1Page") +
       SampleSet("level", Pa1Var("opening")) + SampleCall("pa1Draw") +
       "pa1NotReady:\n"
       "Stop\n"
       "end\n"
       "end\n";
  return s;
}

void SampleAddPauseMenu(std::vector<SampleResource>* out) {
  const std::vector<KelGeoEntry> geometry = {
      {1, {KelGeoRectangle(0, 0, 480, 260, 0xE0E8E0C8u)}},
      {2, {KelGeoRectangle(0, 0, kPa1ButtonSize, kPa1ButtonSize, 0xFF3050A0u)}},
      {3, {KelGeoRectangle(0, 0, kPa1ButtonSize + 8, kPa1ButtonSize + 8, 0xFFF0B830u)}},
      {4, {KelGeoRectangle(0, 0, kPa1EntryWidth, kPa1EntryHeight, 0xFF6080B0u)}},
      {5, {KelGeoRectangle(0, 0, kPa1EntryWidth + 8, kPa1EntryHeight + 8, 0xFFF0B830u)}},
      {6, {KelGeoRectangle(0, 0, 100, 20, 0xFF40A060u)}},
      {13, {KelGeoRectangle(0, 0, 480, 26, 0xFF8A9CC0u)}},
  };
  SampleAddMovieBundle(out, "PA1", SamplePauseMenuMovieSource(), geometry);
}
