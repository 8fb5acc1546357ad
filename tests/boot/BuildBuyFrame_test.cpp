// Build/buy mode in the running game on the sample data: the game is booted headless under virtual
// time along the main road into live mode; MINUS opens build/buy mode, the stick and A choose
// "Buy", "By room", the bedroom and its plants, whose catalogue shows with prices (the frame equals
// its reviewed golden picture "build_buy_catalog" in golden/ beside this file; TUKS_UPDATE_GOLDEN=1
// rewrites it, look at it before accepting it); A on the first plant hands it to the place tool
// (player 0's interactor becomes type 7). The run happens in a process of its own.
// The pointer then leads the fern over the lot's grass and A puts it down: the household pays its
// price (40) and the fern stands in the world. B leaves the place tool and goes back up to the
// menu bar; "Build", its walls and the wall item start the wall tool (type 4), and the pointer
// drags a wall: the frame shows the ferns standing where they were put and the wall's translucent
// preview, and equals its reviewed golden picture "build_buy_placed_wall".
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Main.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/ObjectManipulator.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "platform/host/Launcher.h"
#include "platform/vi/VIHost.h"
#include "program/ProgramHooks.h"
#include "tools/sampledata/SampleCatalogue.h"
#include "tools/sampledata/SampleData.h"

namespace {

// The road into live mode (as the screens' texts take it), then build/buy mode once the camera's
// start-up flight has landed on the Tuk (about frame 870; until then build/buy does not open):
// MINUS, the stick right twice to "Buy" and A, A on "By room", right twice to the bedroom and A,
// right seven times to its plants and A; later A takes the first plant and A places it.
std::string BuildBuyRoad() {
  std::string s =
      "400 remote0 down A\n402 remote0 up A\n"
      "440 remote0 stick 0 -1\n444 remote0 stick 0 0\n"
      "460 remote0 down A\n462 remote0 up A\n"
      "500 remote0 down A\n502 remote0 up A\n"
      "900 remote0 down MINUS\n902 remote0 up MINUS\n";
  int frame = 930;
  auto right = [&](int times) {
    for (int i = 0; i < times; ++i, frame += 8)
      s += std::to_string(frame) + " remote0 stick 1 0\n" + std::to_string(frame + 3) +
           " remote0 stick 0 0\n";
  };
  auto press = [&]() {
    s += std::to_string(frame) + " remote0 down A\n" + std::to_string(frame + 2) + " remote0 up A\n";
    frame += 12;
  };
  right(2);
  press();  // Buy
  press();  // By room
  right(2);
  press();  // the bedroom
  right(7);
  press();  // its plants
  return s;
}
constexpr int kCatalogFrame = 1150;
constexpr int kTakeFrame = 1160;
// Where the pointer leads the fern before each A: spots of the lot's grass below the screen's
// middle, beyond the row of furniture nearest the camera. Where the lot's furniture and the Tuk stand depends on the day's first hour, so a spot may
// be taken; A there puts nothing down. Each fern put down is paid for and another is in hand.
struct PlaceSpot {
  int frame;
  const char* pointer;
};
constexpr PlaceSpot kPlaceSpots[] = {{1170, "-0.3 0.4"}, {1190, "0.3 0.4"}, {1210, "-0.6 0.3"},
                                     {1230, "0.6 0.3"},  {1250, "-0.3 0.5"}};
// Back up to the bar (B four times), left to "Build", A on it, its walls and the wall item;
// the pointer anchors a wall and drags it.
constexpr int kBackFrames[] = {1290, 1310, 1330, 1350};
constexpr int kBuildLeftFrame = 1390;
constexpr int kBuildPressFrames[] = {1410, 1430, 1450};
struct WallSpot {
  int frame;
  const char* pointer;
  bool press;
};
constexpr WallSpot kWallSpots[] = {{1470, "0.2 0.2", false}, {1485, "0.2 0.2", true},
                                   {1495, "0.6 0.5", false}};
constexpr int kWallFrame = 1540;
constexpr int kRoadEnd = 1550;

std::map<int, std::vector<uint8_t>> g_shown;
int g_width = 0;
int g_height = 0;
// The household's funds and player 0's interactor each frame of the run's end.
std::map<int, int> g_funds;
std::map<int, int> g_tool;
// Ferns in the world (placed, not in hand) at the run's end.
int g_fernsPlaced = -1;

int FernsInTheWorld() {
  ObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return -1;
  // The place tool holds the next fern in hand while the household can pay for another.
  auto* tool = dynamic_cast<InteractorModule::ObjectManipulator*>(
      InteractorModule::InteractorManager::GetSingleton().GetPlayerInteractor(
          0, InteractorModule::kPlaceManipulator));
  const cXObject* inHand = tool != nullptr ? tool->GetPlacementObject().GetObjectInHand() : nullptr;
  int count = 0;
  for (cXObject* o = objects->GetFirst(); o != nullptr; o = o->GetNext())
    if (o != inHand && o->GetDefinitionGUID() == uint32_t(SampleCatalogue::kFirstPlantGuid) &&
        o->GetLocation().x.Integer() >= 0 && o->GetLevel() >= 1)
      ++count;
  return count;
}

void BuildBuyCapture(const VIHostRetrace& retrace, void*) {
  if (!retrace.newFrame) return;
  const int frame = int(retrace.shownFrames);
  if (frame >= kCatalogFrame) {
    const cXPerson* person = _globals.GetSelectedPerson();
    const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
    const Family* family = record != nullptr ? record->GetFamily() : nullptr;
    g_funds[frame] = family != nullptr ? family->GetFunds() : -1;
    g_tool[frame] = int(InteractorModule::InteractorManager::GetSingleton().GetPlayerInteractorType(0));
    if (frame == kBackFrames[0] - 1) g_fernsPlaced = FernsInTheWorld();
  }
  if ((frame != kCatalogFrame && frame != kWallFrame) || retrace.frameBuffer == nullptr) return;
  std::vector<uint8_t> rgb;
  if (GXHostXfbToRgb(retrace.frameBuffer, retrace.width, retrace.height, rgb)) {
    g_shown[frame] = std::move(rgb);
    g_width = retrace.width;
    g_height = retrace.height;
  }
}

[[noreturn]] void BuildBuyRun() {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tuks-buildbuy-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  std::string error;
  if (!WriteSampleRun((root / "disc").string(), (root / "nand").string(), &error)) {
    std::fprintf(stderr, "sample data: %s\n", error.c_str());
    std::filesystem::remove_all(root);
    std::_Exit(3);
  }
  const std::filesystem::path scriptPath = root / "road.input";
  if (FILE* file = std::fopen(scriptPath.string().c_str(), "w")) {
    std::string script = SampleBootScript(340) + BuildBuyRoad();
    // The fern follows the pointer to the lot's grass at the screen's lower left.
    script += std::to_string(kTakeFrame) + " remote0 down A\n" + std::to_string(kTakeFrame + 2) +
              " remote0 up A\n";
    for (const PlaceSpot& spot : kPlaceSpots)
      script += std::to_string(spot.frame) + " remote0 pointer " + spot.pointer + "\n" +
                std::to_string(spot.frame + 12) + " remote0 down A\n" +
                std::to_string(spot.frame + 14) + " remote0 up A\n";
    auto press = [&script](int frame, const char* button) {
      script += std::to_string(frame) + " remote0 down " + button + "\n" +
                std::to_string(frame + 2) + " remote0 up " + button + "\n";
    };
    for (int frame : kBackFrames) press(frame, "B");
    script += std::to_string(kBuildLeftFrame) + " remote0 stick -1 0\n" +
              std::to_string(kBuildLeftFrame + 3) + " remote0 stick 0 0\n";
    for (int frame : kBuildPressFrames) press(frame, "A");
    for (const WallSpot& spot : kWallSpots) {
      script += std::to_string(spot.frame) + " remote0 pointer " + spot.pointer + "\n";
      if (spot.press) press(spot.frame, "A");
    }
    std::fputs(script.c_str(), file);
    std::fclose(file);
  }
  InstallProgramHooks();
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  VIHostAddRetraceListener(&BuildBuyCapture, nullptr);
  std::vector<std::string> args = {"tuks",   "--headless", "--time",  "virtual",
                                   "--data", (root / "disc").string(),
                                   "--nand", (root / "nand").string(),
                                   "--input", scriptPath.string(),
                                   "--frames", std::to_string(kRoadEnd)};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int status = LauncherMain(int(args.size()), argv.data(), &GameMain);
  std::filesystem::remove_all(root);
  std::string report = "status " + std::to_string(status) + ";";
  const auto shown = g_shown.find(kCatalogFrame);
  const ::testing::AssertionResult golden =
      shown != g_shown.end()
          ? gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "build_buy_catalog",
                                    shown->second, g_width, g_height)
          : ::testing::AssertionFailure() << "frame " << kCatalogFrame << " not shown";
  report += std::string(" catalog ") + (golden ? "golden" : golden.message());
  report += "; tools " + std::to_string(g_tool.count(kCatalogFrame) ? g_tool[kCatalogFrame] : -1) +
            " then " + std::to_string(g_tool.count(kTakeFrame + 20) ? g_tool[kTakeFrame + 20] : -1);
  const int fundsBefore = g_funds.count(kCatalogFrame) ? g_funds[kCatalogFrame] : -1;
  const int fundsAfter = g_funds.count(kBackFrames[0] - 1) ? g_funds[kBackFrames[0] - 1] : -1;
  report += "; funds " + std::to_string(fundsBefore);
  if (g_fernsPlaced >= 1 && fundsBefore - fundsAfter == 40 * g_fernsPlaced)
    report += "; each fern placed paid 40";
  else
    report += "; ferns placed " + std::to_string(g_fernsPlaced) + ", funds then " +
              std::to_string(fundsAfter);
  report += "; wall tool " + std::to_string(g_tool.count(kWallFrame) ? g_tool[kWallFrame] : -1);
  const auto wall = g_shown.find(kWallFrame);
  const ::testing::AssertionResult wallGolden =
      wall != g_shown.end()
          ? gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "build_buy_placed_wall",
                                    wall->second, g_width, g_height)
          : ::testing::AssertionFailure() << "frame " << kWallFrame << " not shown";
  report += std::string(", ") + (wallGolden ? "golden" : wallGolden.message());
  std::fprintf(stderr, "%s\n", report.c_str());
  std::_Exit(0);
}

// While the catalogue shows, the idle build/buy tool (13) is player 0's; after A the place tool (7).
// The household has its 20,000; at least one fern is put down and stands in the world, and the
// funds fall by 40 for each. Later the wall tool (4) drags a wall in view of the ferns.
TEST(BuildBuyFrameDeathTest, TheBuyCatalogueShowsThePlantsAndAChoiceTakesOneInHand) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(BuildBuyRun(), testing::ExitedWithCode(0),
              "status 0; catalog golden; tools 13 then 7; funds 20000; each fern placed paid 40; "
              "wall tool 4, golden\n$");
}

}  // namespace
