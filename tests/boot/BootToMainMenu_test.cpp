// The whole game on the sample data, started by the launcher with a script that presses A now and
// then: from power-on through the health and nunchuk notices, the system load and the start screen
// into the main menu. The boot runs in a process of its own (the program starts once per process).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Main.h"
#include "game/statemachine/StateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "platform/host/Launcher.h"
#include "platform/vi/VIHost.h"
#include "program/ProgramHooks.h"
#include "tools/sampledata/SampleData.h"

namespace {

// The game flow's state at each shown frame, each change once.
std::vector<int32_t> g_bootTrace;

void RecordFlowState(const VIHostRetrace& retrace, void*) {
  if (!retrace.newFrame) return;
  StateMachine* flow = StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId);
  const int32_t state = flow != nullptr ? flow->GetCurStateId() : -1;
  if (state >= 0 && (g_bootTrace.empty() || g_bootTrace.back() != state))
    g_bootTrace.push_back(state);
}

void BootToMainMenu() {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tuks-boot-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  std::string error;
  if (!WriteSampleData((root / "disc").string(), &error)) {
    std::fprintf(stderr, "sample data: %s\n", error.c_str());
    std::_Exit(3);
  }
  // A press of A every 20 frames: each screen takes the first one it accepts; none reaches the
  // main menu.
  const std::string script = SampleBootScript(kSampleBootLastPress);
  const std::filesystem::path scriptPath = root / "boot.input";
  if (FILE* file = std::fopen(scriptPath.string().c_str(), "w")) {
    std::fputs(script.c_str(), file);
    std::fclose(file);
  }
  InstallProgramHooks();
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  VIHostAddRetraceListener(&RecordFlowState, nullptr);
  std::vector<std::string> args = {"tuks",   "--headless", "--time",  "virtual",
                                   "--data", (root / "disc").string(), "--nand",
                                   (root / "nand").string(), "--input", scriptPath.string(),
                                   "--frames", "600"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int status = LauncherMain(int(args.size()), argv.data(), &GameMain);
  std::string trace;
  for (int32_t state : g_bootTrace) trace += " " + std::to_string(state);
  std::fprintf(stderr, "status %d; trace%s\n", status, trace.c_str());
  std::filesystem::remove_all(root);
  std::_Exit(0);
}

TEST(BootToMainMenuDeathTest, AColdBootReachesTheMainMenu) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // States 3, 5 and 6 pass on within one update; 4 shows the maker's logo until its movie ends.
  EXPECT_EXIT(BootToMainMenu(), testing::ExitedWithCode(0),
              "status 0; trace 1 2 4 7 8 9 10\n$");
}

}  // namespace
