// A house on the empty lot, walked by the game program with tools/sampledata/shellroad.input: the
// whole road of a new game buys the empty Birch lot; build/buy mode's shells then place the
// Larkspur Cottage furnished on it. The run happens in child processes (the program starts once
// per process).
//
// - The household pays the lot's terrain price and then the furnished cottage's §14,500, nothing
//   else.
// - The player's lot stands with the cottage's shell, its floors and walls; the plants that furnish
//   it stand on its floor.
// - The camera zoomed out over the house shows it as the reviewed golden picture "shell_placed"
//   (golden/ beside this file; TUKS_UPDATE_GOLDEN=1 rewrites it, look at it before accepting it).
// - Build/buy again opens on the cottage's levels, and its second level (a third room) is built in
//   place for its price less the cottage's.
// - Build/buy's wall tool (interactor type 4) then runs on the lot that now has a shell.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Main.h"
#include "game/app/EGlobal.h"
#include "game/interactor/InteractorManager.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/TileDataSet.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "platform/host/Launcher.h"
#include "platform/vi/VIHost.h"
#include "program/ProgramHooks.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleShell.h"

namespace {

// The frame the zoomed-out camera shows the house at, and the frame the wall tool runs at (the
// script's lines are at 1460 to 1532, 1570 to 1702 for the upgrade and 1740 to 1832).
constexpr int kHouseFrame = 1550;
constexpr int kWallToolFrame = 1870;

// What the run went through (in the run's child): "funds F" when the household's funds change,
// "shell NAME floors N walls W" when the player's lot's shell changes, "tool T" when player 0's
// interactor changes, and "golden ..." for the house's frame.
std::string g_trace;

std::string LotShellLine() {
  LotsLayout* layout = LotsLayout::GetInstance();
  LogicalLot* lot = layout != nullptr ? layout->GetPlayerLogicalLot() : nullptr;
  cXObject* shell = lot != nullptr ? lot->GetShell() : nullptr;
  if (shell == nullptr || shell->GetSelector() == nullptr) return "shell -";
  int floors = 0, walls = 0;
  if (std::shared_ptr<TileDataSet> tiles = lot->GetTileDataSet()) {
    for (int x = 0; x < tiles->GetXSize(); ++x) {
      for (int y = 0; y < tiles->GetYSize(); ++y) {
        if (tiles->GetFloorLayer().GetLocal(x, y, 1) != 0) ++floors;
        if (tiles->GetWallLayer().GetWallTile(CTilePt(x, y, 1)).HasWall())
          ++walls;
      }
    }
  }
  return std::string("shell ") + shell->GetSelector()->GetName() + " floors " +
         std::to_string(floors) + " walls " + std::to_string(walls);
}

void ShellRecord(const VIHostRetrace& retrace, void*) {
  static std::string s_funds, s_shell, s_tool;
  if (!retrace.newFrame) return;
  const int frame = int(retrace.shownFrames);
  const cXPerson* person = _globals.GetSelectedPerson();
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  const Family* family = record != nullptr ? record->GetFamily() : nullptr;
  const auto change = [](std::string& last, const std::string& now) {
    if (now == last) return;
    last = now;
    g_trace += now + "\n";
  };
  if (family != nullptr) change(s_funds, "funds " + std::to_string(family->GetFunds()));
  if (frame >= 1000) {
    change(s_shell, LotShellLine());
    change(s_tool, "tool " + std::to_string(int(InteractorModule::InteractorManager::GetSingleton()
                                                     .GetPlayerInteractorType(0))));
  }
  if (frame == kWallToolFrame) g_trace += "at the end " + s_tool + "\n";
  if (frame != kHouseFrame || retrace.frameBuffer == nullptr) return;
  std::vector<uint8_t> rgb;
  const ::testing::AssertionResult golden =
      GXHostXfbToRgb(retrace.frameBuffer, retrace.width, retrace.height, rgb)
          ? gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "shell_placed", rgb,
                                    retrace.width, retrace.height)
          : ::testing::AssertionFailure() << "no picture";
  g_trace += std::string("golden ") + (golden ? "matches" : golden.message()) + "\n";
}

std::string ShellReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The sample run's data with the new game's town, as ./run's data builder writes them.
[[noreturn]] void ShellDataChild(const std::string& dir) {
  std::string error;
  if (!WriteSampleRun(dir + "/disc", dir + "/nand", &error) ||
      !WriteSampleTown(dir + "/disc", &error)) {
    std::fprintf(stderr, "sample data: %s\n", error.c_str());
    std::_Exit(3);
  }
  std::_Exit(0);
}

// The program with the shell road's script.
[[noreturn]] void ShellRunChild(const std::string& dir) {
  std::vector<std::string> args = {
      "tuks",   "--headless",   "--time",  "virtual", "--data", dir + "/disc", "--nand",
      dir + "/nand", "--input", std::string(TUKS_SOURCE_DIR) + "/tools/sampledata/shellroad.input"};
  InstallProgramHooks();
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  VIHostAddRetraceListener(&ShellRecord, nullptr);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  if (std::freopen((dir + "/summary.txt").c_str(), "w", stdout) == nullptr ||
      std::freopen((dir + "/err.txt").c_str(), "w", stderr) == nullptr)
    std::_Exit(3);
  const int status = LauncherMain(int(args.size()), argv.data(), &GameMain);
  std::fflush(nullptr);
  std::ofstream(dir + "/trace.txt", std::ios::binary) << g_trace;
  std::_Exit(status);
}

int ShellRun(const std::string& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  int status = -1;
  for (void (*run)(const std::string&) : {&ShellDataChild, &ShellRunChild}) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) run(dir);
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    if (WEXITSTATUS(status) != 0) break;
  }
  return WEXITSTATUS(status);
}

std::vector<std::string> ShellLines(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

TEST(ShellRoadTest, TheFurnishedCottageIsBuiltOnTheEmptyLotAndPaidFor) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("tuks-shellroad-" + std::to_string(getpid())))
          .string();
  ASSERT_EQ(ShellRun(dir), 0) << ShellReadFile(dir + "/err.txt");
  const std::string trace = ShellReadFile(dir + "/trace.txt");

  // The new game's §37,000, the lot's §1,200, the furnished cottage's §14,500, then its second
  // level's §15,000 less the cottage's (unfurnished) §9,000.
  const SampleShell::CatalogueShell& cottage = SampleShell::CatalogueShells()[0];
  const SampleShell::CatalogueShell& third = SampleShell::CatalogueShells()[1];
  ASSERT_EQ(std::tie(cottage.furnishedPrice, cottage.unfurnishedPrice, third.unfurnishedPrice),
            std::make_tuple(14500, 9000, 15000));
  const std::vector<std::string> funds = ShellLines(trace, "funds ");
  EXPECT_EQ(funds, (std::vector<std::string>{"funds 37000", "funds 35800", "funds 21300",
                                            "funds 15300"}))
      << trace;

  // The lot had no shell, then the cottage with its recipe's 40 floors and its walls, which the
  // tiles on both sides of a wall hold: the two rooms' 28 edge tiles and the 26 tiles round them.
  // The upgrade floors the third room too (11 x 5 tiles).
  const std::vector<std::string> shells = ShellLines(trace, "shell ");
  ASSERT_EQ(shells.size(), 3u) << trace;
  EXPECT_EQ(shells[0], "shell -");
  EXPECT_EQ(shells[1], "shell shell_cb_cottage_01_up01 floors 40 walls 54");
  EXPECT_EQ(shells[2].rfind("shell shell_cb_cottage_01_up02 floors 55 walls ", 0), 0u) << trace;
  EXPECT_NE(trace.find("golden matches"), std::string::npos) << trace;
  EXPECT_NE(trace.find("at the end tool 4"), std::string::npos) << "the wall tool\n" << trace;
  std::filesystem::remove_all(dir);
}

}  // namespace
