// A second remote after the main menu: the boot on the sample data is played on remote 0 up to the
// start screen; the main menu then lets go of player 0's controller, and a remote that connects
// on channel 1 holding A becomes player 0's with its one sample (the console keeps only channel 0
// connected, so a remote elsewhere is dropped after its first sample), and the menu answers its
// press with a new game. The run happens in a process of its own (the program starts once per
// process).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/EControllerManager.h"
#include "engine/core/Main.h"
#include "game/statemachine/StateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "platform/host/Launcher.h"
#include "platform/vi/VIHost.h"
#include "program/ProgramHooks.h"
#include "tools/sampledata/SampleData.h"

namespace {

// The main menu is up from frame 370 or so; remote 1 comes holding A at 430.
constexpr int kAutoMapFrames = 480;

std::vector<int32_t> g_autoMapTrace;
// Player 0's controller at each shown frame: -1 while unmapped.
int g_autoMapController = -2;
int g_autoMapUnmappedInMenu = 0;

void AutoMapRecord(const VIHostRetrace& retrace, void*) {
  if (!retrace.newFrame) return;
  StateMachine* flow = StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId);
  const int32_t state = flow != nullptr ? flow->GetCurStateId() : -1;
  if (state >= 0 && (g_autoMapTrace.empty() || g_autoMapTrace.back() != state))
    g_autoMapTrace.push_back(state);
  if (_pCtrlMan == nullptr) return;
  g_autoMapController =
      _pCtrlMan->GetPlayerMapped(0) ? _pCtrlMan->GetPlayerControllerIndex(0) : -1;
  if (state == TheTuksStateMachine::kMainMenu && g_autoMapController == -1)
    ++g_autoMapUnmappedInMenu;
}

void AutoMapRun() {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tuks-automap-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  std::string error;
  if (!WriteSampleData((root / "disc").string(), &error)) {
    std::fprintf(stderr, "sample data: %s\n", error.c_str());
    std::_Exit(3);
  }
  std::string script = SampleBootScript(kSampleBootLastPress);
  script += "430 remote1 connect\n430 remote1 down A\n";
  const std::filesystem::path scriptPath = root / "automap.input";
  if (FILE* file = std::fopen(scriptPath.string().c_str(), "w")) {
    std::fputs(script.c_str(), file);
    std::fclose(file);
  }
  InstallProgramHooks();
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  VIHostAddRetraceListener(&AutoMapRecord, nullptr);
  std::vector<std::string> args = {"tuks",   "--headless", "--time",  "virtual",
                                   "--data", (root / "disc").string(), "--nand",
                                   (root / "nand").string(), "--input", scriptPath.string(),
                                   "--frames", std::to_string(kAutoMapFrames)};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int status = LauncherMain(int(args.size()), argv.data(), &GameMain);
  std::string trace;
  for (int32_t state : g_autoMapTrace) trace += " " + std::to_string(state);
  std::fprintf(stderr, "status %d; unmapped in the menu %s; controller %d; trace%s\n", status,
               g_autoMapUnmappedInMenu > 0 ? "yes" : "no", g_autoMapController, trace.c_str());
  std::filesystem::remove_all(root);
  std::_Exit(0);
}

TEST(AutoMapRemoteDeathTest, ASecondRemoteBecomesPlayerZerosInTheMainMenu) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(AutoMapRun(), testing::ExitedWithCode(0),
              "status 0; unmapped in the menu yes; controller 1; trace 1 2 4 7 8 9 10 11 .*\n$");
}

}  // namespace
