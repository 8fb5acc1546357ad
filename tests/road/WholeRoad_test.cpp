// The whole road of a new game, walked by the game program as ./run starts it, with the script
// tools/sampledata/wholeroad.input in place of the main road's: the data set and internal memory
// that ./run writes, the boot, the main menu's new game, family creation with the new game's
// household and its Done, live mode, where the town view's entry map opens; the empty lot picked,
// bought and moved into, the save question answered no, and live mode on the new lot. The run
// happens in a child process (the program starts once per process).
//
// - The flow goes through the states in the game's order: the main menu, the pre-game states,
//   family creation, back to the pre-game set-up and into the level, where the run ends.
// - The entry map opens only after the level runs and is gone before the end; no other town view
//   opens on the way.
// - The household starts with the new game's funds in house 1 and, once it has bought the empty
//   lot, lives in house 5 with the funds less the lot's terrain price.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Main.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/RunStatus.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/InteractionReport.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/StateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "platform/host/Launcher.h"
#include "platform/vi/VIHost.h"
#include "program/ProgramHooks.h"
#include "tools/sampledata/SampleData.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/town/TownViewTarget.h"

namespace {

// What the run went through, one line per change at the shown frames (in the run's child):
// "flow N" for the game flow's state, "town M" when a town view of mode M opens and "town -"
// when it goes, "home H funds F" for the selected Tuk's household.
std::string g_wholeTrace;

void WholeRecord(const VIHostRetrace& retrace, void*) {
  static int32_t s_flow = -1;
  static int32_t s_town = -2;
  static std::string s_home;
  if (!retrace.newFrame) return;
  StateMachine* flow = StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId);
  const int32_t state = flow != nullptr ? flow->GetCurStateId() : -1;
  if (state >= 0 && state != s_flow) {
    s_flow = state;
    g_wholeTrace += "flow " + std::to_string(state) + "\n";
  }
  const InGameTarget* arbiter = _gd.GetInGameTarget();
  const UI::TownViewTarget* view = arbiter != nullptr ? arbiter->GetTownView() : nullptr;
  const int32_t town = view != nullptr ? int32_t(view->GetTownViewMode()) : -1;
  if (town != s_town) {
    if (s_town != -2 || town != -1)
      g_wholeTrace += town < 0 ? std::string("town -\n") : "town " + std::to_string(town) + "\n";
    s_town = town;
  }
  const cXPerson* person = _globals.GetSelectedPerson();
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  const Family* family = record != nullptr ? record->GetFamily() : nullptr;
  if (family == nullptr) return;
  const std::string home = "home " + std::to_string(family->GetHouseNumber()) + " funds " +
                           std::to_string(family->GetFunds()) + "\n";
  if (home != s_home) {
    s_home = home;
    g_wholeTrace += home;
  }
}

std::string WholeReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first child: the sample run's data under dir with the new game's town, as ./run's data
// builder writes them (the town is saved by the game's own code, which sets up the engine's
// resource managers: a process of its own). Never returns.
[[noreturn]] void WholeDataChild(const std::string& dir) {
  std::string error;
  if (!WriteSampleRun(dir + "/disc", dir + "/nand", &error) ||
      !WriteSampleTown(dir + "/disc", &error)) {
    std::fprintf(stderr, "sample data: %s\n", error.c_str());
    std::_Exit(3);
  }
  std::_Exit(0);
}

// The second child: the program as ./run starts it, with the whole road's script. Never returns.
[[noreturn]] void WholeRunChild(const std::string& dir) {
  std::vector<std::string> args = {"tuks",   "--headless", "--time",
                                   "virtual", "--data",     dir + "/disc",
                                   "--nand",  dir + "/nand", "--input",
                                   std::string(TUKS_SOURCE_DIR) + "/tools/sampledata/wholeroad.input"};
  InstallProgramHooks();
  SetInteractionReporter(&LauncherLog);
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  LauncherSetStatusReporter(&CopyPublishedRunStatus);
  VIHostAddRetraceListener(&WholeRecord, nullptr);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  if (std::freopen((dir + "/summary.txt").c_str(), "w", stdout) == nullptr ||
      std::freopen((dir + "/err.txt").c_str(), "w", stderr) == nullptr)
    std::_Exit(3);
  const int status = LauncherMain(int(args.size()), argv.data(), &GameMain);
  std::fflush(nullptr);
  std::ofstream(dir + "/trace.txt", std::ios::binary) << g_wholeTrace;
  std::_Exit(status);
}

int WholeRun(const std::string& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  int status = -1;
  for (void (*run)(const std::string&) : {&WholeDataChild, &WholeRunChild}) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) run(dir);
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    if (WEXITSTATUS(status) != 0) break;
  }
  return WEXITSTATUS(status);
}

std::vector<std::string> WholeLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

TEST(WholeRoadTest, ANewHouseholdPicksTheEmptyLotOnTheEntryMapAndMovesIn) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("tuks-wholeroad-" + std::to_string(getpid())))
          .string();
  ASSERT_EQ(WholeRun(dir), 0) << WholeReadFile(dir + "/err.txt");
  const std::string summary = WholeReadFile(dir + "/summary.txt");
  EXPECT_NE(summary.find("stopped: power off; state live mode;"), std::string::npos) << summary;

  // The flow from the main menu on, and where the town view and the household's funds changed.
  const std::vector<std::string> lines = WholeLines(WholeReadFile(dir + "/trace.txt"));
  std::vector<std::string> road;
  bool menu = false;
  for (const std::string& line : lines) {
    menu = menu || line == "flow 10";
    if (menu) road.push_back(line);
  }
  std::vector<std::string> flow, town;
  for (const std::string& line : road) {
    if (line.rfind("flow ", 0) == 0) flow.push_back(line.substr(5));
    if (line.rfind("town ", 0) == 0) town.push_back(line.substr(5));
  }
  EXPECT_EQ(flow, (std::vector<std::string>{"10", "11", "13", "12", "13", "14", "19", "14"}))
      << WholeReadFile(dir + "/trace.txt");
  EXPECT_EQ(town, (std::vector<std::string>{"0", "-"})) << "the entry map, once";

  // In order: the level runs, the entry map opens over the household of house 1 with the new
  // game's funds, the household buys lot 5 for its terrain price, the map goes.
  const int price = 1200;  // the Birch lot's terrain price in the sample town
  const std::string before = "home 1 funds 37000", after = "home 5 funds " + std::to_string(37000 - price);
  auto at = [&road](const std::string& line, size_t from) {
    for (size_t i = from; i < road.size(); ++i)
      if (road[i] == line) return i;
    return road.size();
  };
  const size_t level = at("flow 14", 0);
  const size_t entry = at("town 0", level);
  const size_t bought = at(after, entry);
  const size_t gone = at("town -", bought);
  EXPECT_LT(level, road.size());
  EXPECT_LT(entry, road.size()) << "the entry map opens in the level";
  EXPECT_LT(at(before, level), entry) << "the household waits in house 1 with §37,000 (33,000 and 2,000 an adult)";
  EXPECT_LT(bought, road.size()) << WholeReadFile(dir + "/trace.txt");
  EXPECT_LT(gone, road.size()) << "the entry map goes after the purchase";
  std::string last;
  for (const std::string& line : road)
    if (line.rfind("home ", 0) == 0) last = line;
  EXPECT_EQ(last, after) << "nothing else changes the household's home or funds\n"
                         << WholeReadFile(dir + "/trace.txt");
  std::filesystem::remove_all(dir);
}

}  // namespace
