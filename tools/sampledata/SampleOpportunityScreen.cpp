/*
 * Generates the movie "PPO", a title and description in a window over a dimmed backdrop, with two
 * answer buttons and a highlight. The source defines the functions first, then the first frame's
 * actions set the selection, place the highlight, publish the clip and report it ready. From then
 * on the key catcher passes key codes to onKey, which either changes "sel" and calls ppoPlace or
 * sends PPO_Choice to the game. The variable "sel" is the state they share: 0 for the left button,
 * 1 for the right.
 */
#include "tools/sampledata/SampleOpportunityScreen.h"

#include <string>
#include <vector>

#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleMovieBits.h"

namespace {

constexpr int kPpoWindowLeft = 100;
constexpr int kPpoWindowTop = 110;
constexpr int kPpoWindowWidth = 440;
constexpr int kPpoWindowHeight = 260;
constexpr int kPpoButtonWidth = 140;
constexpr int kPpoButtonHeight = 36;
constexpr int kPpoRowTop = 310;
// With 140-wide buttons the row covers 170 to 310 and 330 to 470, leaving a gap of 20 and a margin
// of 70 to either side of the window (100 to 540).
constexpr int kPpoRowLefts[2] = {170, 330};

std::string PpoInt(int value) { return "Push int:" + std::to_string(value) + "\n"; }

// Jumps to `label` unless the key code is `first` or `second`.
std::string PpoUnlessKeys(int first, int second, const std::string& label) {
  // The code is compared with both keys and the results are joined by Or; a caller that wants a
  // single key passes it twice.
  const std::string is = "PushStringGetVar \"code\"\nPush int:";
  return is + std::to_string(first) + "\nEquals2\n" + is + std::to_string(second) +
         "\nEquals2\nOr\nBranchIfFalse " + label + "\n";
}

std::string PpoFunctions() {
  std::string s;
  // The highlight over the current button.
  s += "DefineFunction \"ppoPlace\"\n";
  for (const char* axis : {"_x", "_y"}) {
    // Joins "btn" and "sel" into a clip name and reads that clip's position less 4. With sel at 1
    // and the axis _x, btn1 stands at 330, so the highlight goes to 326.
    s += SampleSetMember("hilite", axis,
                         std::string("Push str:\"btn\"\nPushStringGetVar \"sel\"\nStringAdd\n"
                                     "GetVariable\nPush str:\"") +
                             axis + "\"\nGetMember\nPush int:4\nSubtract\n");
  }
  s += "EndFunction\n";
  // A key of the player.
  s += "DefineFunction \"onKey\" code\n" + PpoUnlessKeys(37, 38, "ppoKeyNotBack") +
       SampleSet("sel", PpoInt(0)) + SampleCall("ppoPlace") +
       "BranchAlways ppoKeyDone\n"
       "ppoKeyNotBack:\n" +
       PpoUnlessKeys(39, 40, "ppoKeyNotOn") + SampleSet("sel", PpoInt(1)) +
       SampleCall("ppoPlace") +
       "BranchAlways ppoKeyDone\n"
       "ppoKeyNotOn:\n" +
       PpoUnlessKeys(88, 88, "ppoKeyNotA") +
       SampleSetExtern("PPO_Choice", "PushStringGetVar \"sel\"\nToString\n") +
       "BranchAlways ppoKeyDone\n"
       "ppoKeyNotA:\n" +
       PpoUnlessKeys(84, 84, "ppoKeyDone") + SampleSetExtern("PPO_Choice", "Push str:\"1\"\n") +
       "ppoKeyDone:\n"
       "EndFunction\n";
  return s;
}

}  // namespace

std::string SampleOpportunityScreenMovieSource() {
  // Ids run from 1 to 13, the count declared here; a new character needs a free id and a higher
  // count.
  std::string s =
      "movie version:7 width:640 height:480 period:33 characters:13\n"
      "shape 1 bounds:0,0,640,480\n"
      "shape 2 bounds:0,0," + std::to_string(kPpoWindowWidth) + "," +
      std::to_string(kPpoWindowHeight) + "\n" +
      "shape 3 bounds:0,0," + std::to_string(kPpoButtonWidth) + "," +
      std::to_string(kPpoButtonHeight) + "\n" +
      "shape 4 bounds:0,0," + std::to_string(kPpoButtonWidth + 8) + "," +
      std::to_string(kPpoButtonHeight + 8) + "\n" +
      "sprite 5\nframe\nend\n";
  // The title and the text in the window, the answers on the buttons.
  s += SampleTextField(9, 20, 14, kPpoWindowWidth - 20, 50, 24, 0x101828, 2,
                       "getloc:PPO_title");
  s += SampleTextField(10, 20, 60, kPpoWindowWidth - 20, 180, 18, 0x101828, 0,
                       "getloc:PPO_description");
  s += SampleTextField(11, 0, 6, kPpoButtonWidth, kPpoButtonHeight, 18, 0xFFFFFF, 2, "DEF_yes");
  s += SampleTextField(12, 0, 6, kPpoButtonWidth, kPpoButtonHeight, 18, 0xFFFFFF, 2, "DEF_no");
  // The two buttons are separate sprites, 7 and 13, because each holds its own label text; both
  // reuse shape 3.
  s +=
      "sprite 6\nframe\nplace depth:1 char:2\nplace depth:2 char:9 name:\"title\"\n"
      "place depth:3 char:10 name:\"description\"\nend\n"
      "sprite 7\nframe\nplace depth:1 char:3\nplace depth:2 char:11 name:\"label\"\nend\n"
      "sprite 13\nframe\nplace depth:1 char:3\nplace depth:2 char:12 name:\"label\"\nend\n"
      "sprite 8\nframe\nplace depth:1 char:4\nend\n"
      "timeline\n"
      "frame\n"
      "place depth:1 char:1 name:\"backdrop\"\n";
  s += "place depth:2 char:6 name:\"window\" matrix:1,0,0,1," + std::to_string(kPpoWindowLeft) +
       "," + std::to_string(kPpoWindowTop) + "\n";
  // The highlight is 8 larger than a button each way and starts 4 up and left of it. At depth 3,
  // under the buttons at 4 and 5, it shows as an even border of 4.
  s += "place depth:3 char:8 name:\"hilite\" matrix:1,0,0,1," +
       std::to_string(kPpoRowLefts[0] - 4) + "," + std::to_string(kPpoRowTop - 4) + "\n";
  for (int i = 0; i < 2; ++i) {
    s += "place depth:" + std::to_string(4 + i) + " char:" + (i == 0 ? "7" : "13") +
         " name:\"btn" + std::to_string(i) + "\" matrix:1,0,0,1," +
         std::to_string(kPpoRowLefts[i]) + "," + std::to_string(kPpoRowTop) + "\n";
  }
  // Sprite 5 is empty, so the catcher draws nothing. It stores the code in the parent's lastKey,
  // then pushes it as the one argument of onKey, followed by the count, the object and the
  // method's name.
  s += "place depth:6 char:5 name:\"keys\"\n"
       // The key catcher hands every key down to the screen's onKey.
       "onclip events:0x40 key:0\n"
       "Push str:\"_parent.lastKey\" int:0 str:\"Key\"\nGetVariable\nPush str:\"getCode\"\n"
       "CallMethod\nSetVariable\n"
       "PushStringGetVar \"_parent.lastKey\"\n"
       "Push int:1 str:\"_parent\"\nGetVariable\nPush str:\"onKey\"\nCallMethod\nPop\n"
       "end\n"
       "action\n";
  s += PpoFunctions();
  // "sel" has to be set before ppoPlace builds a clip name from it. The clip is published as PPO
  // before the ready report, so the name already resolves when the game hears of it. Any answer
  // but "loaded" skips only the report; the screen still stops on this frame.
  s += SampleSet("sel", PpoInt(0)) + SampleCall("ppoPlace") +
       // This clip is the game's "_root.PPO", whatever level the root movie loaded it into.
       "PushStringGetVar \"_level0\"\nPush str:\"PPO\"\nPushStringGetVar \"this\"\nSetMember\n" +
       SampleGetExtern("PPO_exists") + "Push str:\"loaded\"\nEquals2\nBranchIfFalse ppoNotReady\n" +
       SampleSetExtern("pvn7_popup_opportunities_ready", "Push str:\"1\"\n") +
       "ppoNotReady:\n"
       "Stop\n"
       "end\n"
       "end\n";
  return s;
}

void SampleAddOpportunityScreen(std::vector<SampleResource>* out) {
  // Each entry belongs to the shape of the same id in the source and must keep the size of its
  // bounds. The backdrop's alpha of 0xA0 lets what lies below show through dimly.
  const std::vector<KelGeoEntry> geometry = {
      {1, {KelGeoRectangle(0, 0, 640, 480, 0xA0000000u)}},
      {2, {KelGeoRectangle(0, 0, kPpoWindowWidth, kPpoWindowHeight, 0xFFE8E0C8u)}},
      {3, {KelGeoRectangle(0, 0, kPpoButtonWidth, kPpoButtonHeight, 0xFF3050A0u)}},
      {4, {KelGeoRectangle(0, 0, kPpoButtonWidth + 8, kPpoButtonHeight + 8, 0xFFF0B830u)}},
  };
  SampleAddMovieBundle(out, "PPO", SampleOpportunityScreenMovieSource(), geometry);
}
