// The main menu in the game's window on a virtual display (Xvfb): the sample boot script takes the
// game into the main menu, the window shows it (F12 writes its screenshot), and a press of the
// window's A key (Space) chooses a new game, so the game flow leaves the main menu; closing the
// window then powers the console off. The run happens in a process of its own.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Main.h"
#include "game/statemachine/StateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "platform/host/HostTestDisplay.h"
#include "platform/host/Launcher.h"
#include "platform/vi/VIHost.h"
#include "program/ProgramHooks.h"
#include "tools/sampledata/SampleData.h"

namespace {

// Frames the menu shows before the key goes down (its movie is up well within them).
constexpr int kMenuWindowSettle = 40;
// A run that gets nowhere ends here.
constexpr int kMenuWindowGiveUp = 1500;

struct MenuWindowRun {
  int frame = 0;
  int menuFrames = 0;  // frames shown in the main menu before the press
  bool shot = false;
  bool pressed = false;
  bool closed = false;
  std::vector<int32_t> trace;
} g_menuWindow;

void MenuWindowKey(SDL_Scancode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = LauncherWindowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = key;
  SDL_PushEvent(&e);
}

void MenuWindowClose() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = LauncherWindowId();
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
}

// Each shown frame: the flow's state; in the main menu a screenshot, then A; once the flow has
// moved on, or when the run gets nowhere, the window closes.
void MenuWindowFrame(const VIHostRetrace& retrace, void*) {
  if (!retrace.newFrame) return;
  MenuWindowRun& run = g_menuWindow;
  ++run.frame;
  StateMachine* flow = StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId);
  const int32_t state = flow != nullptr ? flow->GetCurStateId() : -1;
  if (state >= 0 && (run.trace.empty() || run.trace.back() != state)) run.trace.push_back(state);
  if (run.closed) return;
  if (state == 10 && !run.pressed) {
    ++run.menuFrames;
    if (run.menuFrames == kMenuWindowSettle) {
      MenuWindowKey(SDL_SCANCODE_F12, true);
      MenuWindowKey(SDL_SCANCODE_F12, false);
      run.shot = true;
    } else if (run.menuFrames == kMenuWindowSettle + 5) {
      MenuWindowKey(SDL_SCANCODE_SPACE, true);
    } else if (run.menuFrames == kMenuWindowSettle + 8) {
      MenuWindowKey(SDL_SCANCODE_SPACE, false);
      run.pressed = true;
    }
  } else if ((run.pressed && state != 10 && state > 0) || run.frame > kMenuWindowGiveUp) {
    MenuWindowClose();
    run.closed = true;
  }
}

void MenuWindowGame(const std::string& display) {
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tuks-menuwindow-" + std::to_string(getpid()));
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
  VIHostAddRetraceListener(&MenuWindowFrame, nullptr);
  const std::filesystem::path shots = root / "shots";
  std::vector<std::string> args = {"tuks",   "--time",  "virtual", "--data",
                                   (root / "disc").string(), "--nand", (root / "nand").string(),
                                   "--input", scriptPath.string(), "--frames", "0",
                                   "--dump-frames", shots.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int status = LauncherMain(int(args.size()), argv.data(), &GameMain);
  int screenshots = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(shots, ec))
    screenshots += entry.path().filename().string().rfind("screenshot-", 0) == 0;
  std::string trace;
  for (int32_t state : g_menuWindow.trace) trace += " " + std::to_string(state);
  std::fprintf(stderr, "status %d; screenshots %d; pressed %d; trace%s\n", status, screenshots,
               g_menuWindow.pressed ? 1 : 0, trace.c_str());
  std::filesystem::remove_all(root);
  std::_Exit(0);
}

TEST(MainMenuWindowDeathTest, TheWindowShowsTheMainMenuAndItsPressMovesTheFlowOn) {
  HostTestDisplay display;
  if (display.Display().empty()) {
    if (HostTestDisplayRequired())
      FAIL() << "no virtual display under CI=true: " << display.Failure();
    GTEST_SKIP() << "no virtual display: " << display.Failure();
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The menu's A is the new-game choice: the flow leaves the main menu (state 10) for the next.
  EXPECT_EXIT(MenuWindowGame(display.Display()), testing::ExitedWithCode(0),
              "status 0; screenshots 1; pressed 1; trace 1 2 4 7 8 9 10 11[ 0-9]*\n$");
}

}  // namespace
