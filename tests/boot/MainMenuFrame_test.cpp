// The main menu as the game shows it on the sample data: booted headless under virtual time with
// the sample boot script (its last press taken by the start prompt, none reaching the menu), the
// game is in the main menu with its movie up, and the last shown frame equals the reviewed golden
// picture golden/main_menu.png beside this file (TUKS_UPDATE_GOLDEN=1 rewrites it; look at it
// before accepting it). The run happens in a process of its own.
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
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXPngWriter.h"
#include "platform/host/Launcher.h"
#include "platform/vi/VIHost.h"
#include "program/ProgramHooks.h"
#include "tools/sampledata/SampleData.h"

namespace {

// The main menu is up from frame 370 or so.
constexpr int kMenuFrameFrames = 450;

int32_t g_menuFrameState = -1;

void MenuFrameRecordState(const VIHostRetrace& retrace, void*) {
  if (!retrace.newFrame) return;
  StateMachine* flow = StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId);
  g_menuFrameState = flow != nullptr ? flow->GetCurStateId() : -1;
}

void MenuFrameRun() {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tuks-menuframe-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  std::string error;
  if (!WriteSampleData((root / "disc").string(), &error)) {
    std::fprintf(stderr, "sample data: %s\n", error.c_str());
    std::_Exit(3);
  }
  const std::filesystem::path scriptPath = root / "boot.input";
  if (FILE* file = std::fopen(scriptPath.string().c_str(), "w")) {
    std::fputs(SampleBootScript(kSampleBootLastPress).c_str(), file);
    std::fclose(file);
  }
  InstallProgramHooks();
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  VIHostAddRetraceListener(&MenuFrameRecordState, nullptr);
  const std::filesystem::path frames = root / "frames";
  std::vector<std::string> args = {"tuks",   "--headless", "--time",  "virtual",
                                   "--data", (root / "disc").string(), "--nand",
                                   (root / "nand").string(), "--input", scriptPath.string(),
                                   "--frames", std::to_string(kMenuFrameFrames),
                                   "--dump-frames", frames.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int status = LauncherMain(int(args.size()), argv.data(), &GameMain);
  // The last frame shown.
  std::string last;
  for (const auto& entry : std::filesystem::directory_iterator(frames)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("frame-", 0) == 0 && name > last) last = name;
  }
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  const bool read = !last.empty() && GXPngReadRgb((frames / last).string().c_str(), rgb, &width, &height);
  const ::testing::AssertionResult golden =
      read ? gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "main_menu", rgb, width,
                                     height)
           : ::testing::AssertionFailure() << "no frame read";
  std::fprintf(stderr, "status %d; state %d; %s\n", status, int(g_menuFrameState),
               golden ? "golden" : golden.message());
  std::filesystem::remove_all(root);
  std::_Exit(0);
}

TEST(MainMenuFrameDeathTest, TheMainMenuFrameEqualsTheGoldenPicture) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(MenuFrameRun(), testing::ExitedWithCode(0), "status 0; state 10; golden\n$");
}

}  // namespace
