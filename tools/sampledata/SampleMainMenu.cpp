#include "tools/sampledata/SampleMainMenu.h"

#include <string>
#include <vector>

#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleMovieBits.h"

namespace {

// Where the entries and the highlight sit: entry N's top is kAmmFirstTop + N * kAmmStep.
constexpr int kAmmEntryLeft = 200;
constexpr int kAmmFirstTop = 160;
constexpr int kAmmStep = 70;

// Pushes "mainMenu_" followed by the current entry.
const char* const kAmmEntryText = "Push str:\"mainMenu_\"\nPushStringGetVar \"sel\"\nStringAdd\n";

// Jumps to `label` unless the key code is `code`.
std::string AmmUnlessKey(int code, const std::string& label) {
  return "PushStringGetVar \"code\"\nPush int:" + std::to_string(code) +
         "\nEquals2\nBranchIfFalse " + label + "\n";
}

// The save-slot page's description of the selected save: the household's name, two of its Tuks
// and its funds, each a text field of its own.
struct AmmDescriptionField {
  const char* field;
  const char* name;
};
constexpr AmmDescriptionField kAmmDescription[] = {{"famName", "AMM_familyName"},
                                                   {"tuk0", "AMM_tukName_0"},
                                                   {"tuk1", "AMM_tukName_1"},
                                                   {"funds", "AMM_familyFunds"}};

// The texts of the current page: on the main page each entry's name (a key of the language
// table) beside its icon, on the save-slot page each slot's date and the selected save's
// description (the game's answers); over both the title of the current entry.
std::string AmmTextsFunction() {
  std::string s = "DefineFunction \"ammTexts\"\n"
                  "PushStringGetVar \"page\"\nPush int:0\nEquals2\nBranchIfFalse ammTextsSlots\n";
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    s += SampleShowText("label" + n, SamplePushText("mainmenu_entry_" + n));
  }
  for (const AmmDescriptionField& d : kAmmDescription)
    s += SampleSetMember(d.field, "text", SamplePushText(""));
  s += "BranchAlways ammTextsTitle\nammTextsSlots:\n";
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    s += SampleShowText("label" + n, SamplePushText("getloc:AMM_buttonTitle_" + n));
  }
  for (const AmmDescriptionField& d : kAmmDescription)
    s += SampleShowText(d.field, SamplePushText(std::string("getloc:") + d.name));
  s += "ammTextsTitle:\n" + SampleShowText("title", SamplePushText("getloc:AMM_menuTitle"));
  // The entries' icons belong to the main page.
  for (int i = 0; i < 3; ++i)
    s += SampleSetMember("AMM_mainMenuIcon_" + std::to_string(i), "_visible",
                         "PushStringGetVar \"page\"\nPush int:0\nEquals2\n");
  s += "EndFunction\n";
  return s;
}

std::string AmmFunctions() {
  std::string s = AmmTextsFunction();
  // The highlight over the current entry.
  s += "DefineFunction \"ammPlace\"\n"
       "PushStringGetVar \"hilite\"\nPush str:\"_y\"\nPushStringGetVar \"sel\"\n"
       "Push int:" + std::to_string(kAmmStep) + "\nMultiply\nPush int:" +
       std::to_string(kAmmFirstTop - 6) + "\nAdd2\nSetMember\n"
       "EndFunction\n";
  // The current entry and the enables, as the game has them.
  s += "DefineFunction \"ammRefresh\"\n" +
       SampleSet("sel", SampleGetExtern("AMM_mainMenu_selected") + "ToNumber\n");
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    s += SampleSet("en" + n, SampleGetExtern("AMM_grid1Enable_" + n) + "Push str:\"1\"\nEquals2\n");
    s += "PushStringGetVar \"entry" + n + "\"\nPush str:\"_alpha\" int:60\n"
         "PushStringGetVar \"en" + n + "\"\nBranchIfFalse ammDim" + n + "\nPop\nPush int:100\n"
         "ammDim" + n + ":\nSetMember\n";
  }
  s += SampleCall("ammPlace") + SampleCall("ammTexts") + "EndFunction\n";
  // The highlight moved by the player.
  s += "DefineFunction \"ammHighlight\"\n" + SampleSetExtern("AMM_Highlight", kAmmEntryText) +
       SampleCall("ammPlace") + SampleCall("ammTexts") + "EndFunction\n";
  // A key of the player.
  s += "DefineFunction \"onKey\" code\n"
       "PushStringGetVar \"creditsUp\"\nBranchIfFalse ammKeyMenu\n" +
       AmmUnlessKey(84, "ammKeyDone") + SampleSetExtern("AMM_Credits", "Push str:\"0\"\n") +
       "BranchAlways ammKeyDone\n"
       "ammKeyMenu:\n" +
       AmmUnlessKey(38, "ammKeyNotUp") +
       "PushStringGetVar \"sel\"\nPush int:0\nGreater\nBranchIfFalse ammKeyDone\n" +
       SampleSet("sel", "PushStringGetVar \"sel\"\nDecrement\n") + SampleCall("ammHighlight") +
       "BranchAlways ammKeyDone\n"
       "ammKeyNotUp:\n" +
       AmmUnlessKey(40, "ammKeyNotDown") +
       "PushStringGetVar \"sel\"\nPush int:2\nLessThan2\nBranchIfFalse ammKeyDone\n" +
       SampleSet("sel", "PushStringGetVar \"sel\"\nIncrement\n") + SampleCall("ammHighlight") +
       "BranchAlways ammKeyDone\n"
       "ammKeyNotDown:\n" +
       AmmUnlessKey(88, "ammKeyNotA") +
       "Push str:\"en\"\nPushStringGetVar \"sel\"\nStringAdd\nGetVariable\n"
       "BranchIfFalse ammKeyDone\n" +
       SampleSetExtern("AMM_Choice", kAmmEntryText) +
       "BranchAlways ammKeyDone\n"
       "ammKeyNotA:\n" +
       AmmUnlessKey(84, "ammKeyNotB") +
       "PushStringGetVar \"page\"\nPush int:1\nEquals2\nBranchIfFalse ammKeyDone\n" +
       SampleSetExtern("AMM_Back", kAmmEntryText) +
       "BranchAlways ammKeyDone\n"
       "ammKeyNotB:\n" +
       AmmUnlessKey(67, "ammKeyDone") +
       "PushStringGetVar \"page\"\nPush int:0\nEquals2\nBranchIfFalse ammKeyDone\n" +
       SampleSetExtern("AMM_Credits", "Push str:\"1\"\n") +
       "ammKeyDone:\n"
       "EndFunction\n";
  // The game's functions.
  s += "DefineFunction \"Engine_updateMainMenu_Flash\"\n" + SampleCall("ammRefresh") +
       "EndFunction\n";
  s += "DefineFunction \"Engine_setMenuTitle_Flash\"\n" +
       SampleSet("titles", "PushStringGetVar \"titles\"\nIncrement\n") + SampleCall("ammTexts") +
       "EndFunction\n";
  s += "DefineFunction \"Engine_playMenuTransition_Flash\"\n" + SampleSet("page", "Push int:1\n") +
       SampleCall("ammRefresh") + SampleSetExtern("AMM_menuTransitionEnd", "Push str:\"1\"\n") +
       "EndFunction\n";
  s += "DefineFunction \"Engine_backFirstMenu_Flash\"\n" + SampleSet("page", "Push int:0\n") +
       SampleCall("ammTexts") + SampleSetExtern("AMM_menuOutEnd", "Push str:\"1\"\n") + "EndFunction\n";
  s += "DefineFunction \"Engine_setSavedGameDescription_Flash\"\n" +
       SampleSet("tukNum", SampleGetExtern("AMM_tukNum")) + SampleCall("ammRefresh") +
       "EndFunction\n";
  s += "DefineFunction \"Engine_showCredits_Flash\"\n" + SampleSet("creditsUp", "Push int:1\n") +
       SampleSet("creditBlocks", SampleGetExtern("AMM_creditsNumBlocks")) +
       "PushStringGetVar \"credits\"\nPush str:\"_visible\" bool:1\nSetMember\n"
       "EndFunction\n";
  s += "DefineFunction \"Engine_hideCredits_Flash\"\n" + SampleSet("creditsUp", "Push int:0\n") +
       "PushStringGetVar \"credits\"\nPush str:\"_visible\" bool:0\nSetMember\n"
       "EndFunction\n";
  s += "DefineFunction \"Engine_showKarmaUnlock_Flash\"\n"
       "PushStringGetVar \"karma\"\nPush str:\"_visible\" bool:1\nSetMember\n"
       "EndFunction\n";
  return s;
}

}  // namespace

std::string SampleMenuScreenMovieSource() {
  std::string s =
      "movie version:7 width:640 height:480 period:33 characters:20\n"
      "shape 1 bounds:0,0,640,480\n"
      "shape 2 bounds:0,0,240,44\n"
      "shape 3 bounds:0,0,252,56\n"
      "shape 4 bounds:0,0,400,300\n"
      "shape 5 bounds:0,0,120,40\n"
      "sprite 6\n"
      "frame\n"
      "end\n"
      // The entries, the highlight, the credits panel and the badge are clips around their shapes.
      "sprite 7\nframe\nplace depth:1 char:2\nend\n"
      "sprite 8\nframe\nplace depth:1 char:3\nend\n"
      "sprite 9\nframe\nplace depth:1 char:4\nend\n"
      "sprite 10\nframe\nplace depth:1 char:5\nend\n";
  // The texts: the title, each entry's label, the selected save's description.
  s += SampleTextField(11, 100, 70, 540, 120, 32, 0xFFFFFF, 2, "");
  for (int i = 0; i < 3; ++i) {
    const int top = kAmmFirstTop + i * kAmmStep;
    s += SampleTextField(12 + i, kAmmEntryLeft, top + 4, kAmmEntryLeft + 240, top + 44, 18,
                         0x102040, 2, "");
  }
  s += SampleTextField(15, 100, 372, 540, 402, 24, 0xFFFFFF, 2, "");
  s += SampleTextField(16, 100, 404, 320, 428, 18, 0xD8E4F0, 2, "");
  s += SampleTextField(17, 320, 404, 540, 428, 18, 0xD8E4F0, 2, "");
  s += SampleTextField(18, 100, 430, 540, 454, 18, 0xF0B830, 2, "");
  // The entries' icons: clips around a box, which the game fills with its images.
  s += "shape 19 bounds:0,0,40,40\n"
       "sprite 20\nframe\nplace depth:1 char:19\nend\n";
  s +=
      "timeline\n"
      "frame\n"
      "place depth:1 char:1 name:\"backdrop\"\n";
  s += "place depth:2 char:8 name:\"hilite\" matrix:1,0,0,1," + std::to_string(kAmmEntryLeft - 6) +
       "," + std::to_string(kAmmFirstTop - 6) + "\n";
  for (int i = 0; i < 3; ++i) {
    s += "place depth:" + std::to_string(3 + i) + " char:7 name:\"entry" + std::to_string(i) +
         "\" matrix:1,0,0,1," + std::to_string(kAmmEntryLeft) + "," +
         std::to_string(kAmmFirstTop + i * kAmmStep) + "\n";
  }
  for (int i = 0; i < 3; ++i)
    s += "place depth:" + std::to_string(17 + i) + " char:20 name:\"AMM_mainMenuIcon_" +
         std::to_string(i) + "\" matrix:1,0,0,1," + std::to_string(kAmmEntryLeft - 50) + "," +
         std::to_string(kAmmFirstTop + i * kAmmStep + 2) + "\n";
  s += "place depth:9 char:11 name:\"title\"\n";
  for (int i = 0; i < 3; ++i)
    s += "place depth:" + std::to_string(10 + i) + " char:" + std::to_string(12 + i) +
         " name:\"label" + std::to_string(i) + "\"\n";
  for (int i = 0; i < 4; ++i)
    s += "place depth:" + std::to_string(13 + i) + " char:" + std::to_string(15 + i) + " name:\"" +
         kAmmDescription[i].field + "\"\n";
  s += "place depth:6 char:9 name:\"credits\" matrix:1,0,0,1,120,90\n"
       "place depth:7 char:10 name:\"karma\" matrix:1,0,0,1,500,420\n"
       // The key catcher hands every key down to the menu's onKey.
       "place depth:8 char:6 name:\"keys\"\n"
       "onclip events:0x40 key:0\n"
       "Push str:\"_parent.lastKey\" int:0 str:\"Key\"\nGetVariable\nPush str:\"getCode\"\n"
       "CallMethod\nSetVariable\n"
       "PushStringGetVar \"_parent.lastKey\"\n"
       "Push int:1 str:\"_parent\"\nGetVariable\nPush str:\"onKey\"\nCallMethod\nPop\n"
       "end\n"
       "action\n";
  s += AmmFunctions();
  s += SampleSet("sel", "Push int:0\n") + SampleSet("page", "Push int:0\n") +
       SampleSet("creditsUp", "Push int:0\n") + SampleSet("titles", "Push int:0\n") +
       "PushStringGetVar \"credits\"\nPush str:\"_visible\" bool:0\nSetMember\n"
       "PushStringGetVar \"karma\"\nPush str:\"_visible\" bool:0\nSetMember\n";
  // The icons are drawn by the game: custom controls of the 2D images.
  for (int i = 0; i < 3; ++i)
    s += SampleSet("AMM_mainMenuIcon_" + std::to_string(i) + "._type", SamplePushText("CCR2D"));
  s +=
       // This clip is the game's "_root.AMM", whatever level the root movie loaded it into.
       "PushStringGetVar \"_level0\"\nPush str:\"AMM\"\nPushStringGetVar \"this\"\nSetMember\n" +
       SampleGetExtern("AMM_exists") + "Push str:\"loaded\"\nEquals2\nBranchIfFalse ammNotReady\n" +
       SampleSetExtern("pvn7_animated_main_menu_ready", "Push str:\"1\"\n") +
       "ammNotReady:\n"
       "Stop\n"
       "end\n"
       "end\n";
  return s;
}

void SampleAddMainMenu(std::vector<SampleResource>* out) {
  const std::vector<KelGeoEntry> geometry = {
      {1, {KelGeoRectangle(0, 0, 640, 480, 0xFF1C2C48u)}},
      {2, {KelGeoRectangle(0, 0, 240, 44, 0xFFD8E4F0u)}},
      {3, {KelGeoRectangle(0, 0, 252, 56, 0xFFF0B830u)}},
      {4, {KelGeoRectangle(0, 0, 400, 300, 0xE0102030u)}},
      {5, {KelGeoRectangle(0, 0, 120, 40, 0xFF40C060u)}},
      {19, {KelGeoRectangle(0, 0, 40, 40, 0xFF808080u)}},
  };
  SampleAddMovieBundle(out, "AMM", SampleMenuScreenMovieSource(), geometry);
}
