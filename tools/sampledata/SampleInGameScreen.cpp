#include "tools/sampledata/SampleInGameScreen.h"

#include <string>
#include <vector>

#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleMovieBits.h"

namespace {

// The viewer's key code of the pause command (the remote's PLUS).
constexpr int kIgoPauseKey = 301;
// The viewer's key codes of the remote's 1 (the person menu), 2 (the town view) and MINUS
// (build/buy mode).
constexpr int kIgoTukMenuKey = 300;
constexpr int kIgoTownViewKey = 310;
constexpr int kIgoBuildBuyKey = 311;

}  // namespace

std::string SampleInGameScreenMovieSource() {
  std::string s = "movie version:7 width:640 height:480 period:33 characters:1\n"
                  "sprite 1\nframe\nend\n"
                  "timeline\nframe\n"
                  "place depth:1 char:1 name:\"keys\"\n"
                  // The key catcher hands every key down to the screen's onKey.
                  "onclip events:0x40 key:0\n"
                  "Push str:\"_parent.lastKey\" int:0 str:\"Key\"\nGetVariable\n"
                  "Push str:\"getCode\"\nCallMethod\nSetVariable\n"
                  "PushStringGetVar \"_parent.lastKey\"\n"
                  "Push int:1 str:\"_parent\"\nGetVariable\nPush str:\"onKey\"\nCallMethod\nPop\n"
                  "end\n"
                  "action\n";
  // A key of the player, taken once the screen is up.
  s += "DefineFunction \"onKey\" code\n"
       "PushStringGetVar \"opened\"\nPush int:1\nEquals2\nBranchIfFalse igoKeyDone\n"
       "PushStringGetVar \"code\"\nPush int:" +
       std::to_string(kIgoPauseKey) + "\nEquals2\nBranchIfFalse igoNotPause\n" +
       SampleSetExtern("IGO_Pause", "Push str:\"1\"\n") +
       "BranchAlways igoKeyDone\nigoNotPause:\n"
       "PushStringGetVar \"code\"\nPush int:" +
       std::to_string(kIgoTukMenuKey) + "\nEquals2\nBranchIfFalse igoNotTukMenu\n" +
       SampleSetExtern("IGO_TukMenu", "Push str:\"1\"\n") +
       "BranchAlways igoKeyDone\nigoNotTukMenu:\n"
       "PushStringGetVar \"code\"\nPush int:" +
       std::to_string(kIgoTownViewKey) + "\nEquals2\nBranchIfFalse igoNotTownView\n" +
       SampleSetExtern("IGO_TownView", "Push str:\"1\"\n") +
       "BranchAlways igoKeyDone\nigoNotTownView:\n"
       "PushStringGetVar \"code\"\nPush int:" +
       std::to_string(kIgoBuildBuyKey) + "\nEquals2\nBranchIfFalse igoKeyDone\n" +
       SampleSetExtern("IGO_BuildBuy", "Push str:\"1\"\n") + "igoKeyDone:\nEndFunction\n";
  s += SampleSet("opened", "Push int:0\n") +
       // This clip is the game's "_root.IGO", whatever level the root movie loaded it into.
       "PushStringGetVar \"_level0\"\nPush str:\"IGO\"\nPushStringGetVar \"this\"\nSetMember\n" +
       SampleGetExtern("IGO_exists") +
       "Push str:\"loaded\"\nEquals2\nBranchIfFalse igoNotReady\n" +
       SampleSet("opened", "Push int:1\n") +
       SampleSetExtern("pvn7_inGame_ready", "Push str:\"1\"\n") +
       "igoNotReady:\n"
       "Stop\n"
       "end\n"
       "end\n";
  return s;
}

void SampleAddInGameScreen(std::vector<SampleResource>* out) {
  SampleAddMovieBundle(out, "IGO", SampleInGameScreenMovieSource(), {});
}
