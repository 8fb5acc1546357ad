// The boot to the main menu: the whole game on the sample data under virtual time, headless, with
// "-nomovies" and a script that presses A every 20 frames (each screen takes the first press it
// accepts: the health notice from 1.5 s, the nunchuk notice, the start prompt from 5 s). The time
// is the host's, from the launcher's start to the first frame shown in the main menu (state 10),
// where the power button ends the run. The program boots once per process: one iteration.
// --movies boots as ./run does: with the boot movies and ./run's script (presses until the start
// prompt takes one).
//
//   taskset -c 6,7 build/bench/bench/boot/bench_boot [--movies]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchMain.h"
#include "bench/support/ProcessClock.h"
#include "engine/core/Main.h"
#include "game/statemachine/StateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "platform/host/Launcher.h"
#include "platform/os/OSHost.h"
#include "platform/vi/VIHost.h"
#include "program/ProgramHooks.h"
#include "tools/sampledata/SampleData.h"

bool QvPlainNewOnHeaps() { return true; }

namespace {

std::chrono::steady_clock::time_point g_bootStart;
std::chrono::steady_clock::time_point g_bootMenu;
// Processor seconds of the whole process (every thread) at the start and at the main menu.
double g_bootStartProcess = 0.0, g_bootMenuProcess = 0.0;
bool g_bootReached = false;
bool g_bootWithMovies = false;
uint32_t g_bootFrames = 0;

void BootWatch(const VIHostRetrace& retrace, void*) {
  if (!retrace.newFrame || g_bootReached) return;
  ++g_bootFrames;
  StateMachine* flow = StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId);
  if (flow != nullptr && flow->GetCurStateId() == TheTuksStateMachine::kMainMenu) {
    g_bootMenu = std::chrono::steady_clock::now();
    g_bootMenuProcess = ProcessSeconds();
    g_bootReached = true;
    OSHostPressPowerButton();
  }
}

void BM_BootToMainMenu(benchmark::State& state) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tuks-bootbench-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  std::string error;
  if (!WriteSampleData((root / "disc").string(), &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string script = SampleBootScript(g_bootWithMovies ? kSampleBootLastPress : 980);
  const std::string scriptPath = (root / "boot.input").string();
  if (FILE* file = std::fopen(scriptPath.c_str(), "w")) {
    std::fputs(script.c_str(), file);
    std::fclose(file);
  }
  InstallProgramHooks();
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  VIHostAddRetraceListener(&BootWatch, nullptr);
  std::vector<std::string> args = {"tuks",       "--headless", "--time",   "virtual",
                                   "--data",     (root / "disc").string(), "--nand",
                                   (root / "nand").string(), "--input",   scriptPath,
                                   "--frames",   "1200",       "-nomovies"};
  if (g_bootWithMovies) args.pop_back();
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    g_bootStart = std::chrono::steady_clock::now();
    g_bootStartProcess = ProcessSeconds();
    LauncherMain(int(args.size()), argv.data(), &GameMain);
    if (!g_bootReached) {
      state.SkipWithError("the main menu was not reached");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(g_bootMenu - g_bootStart).count());
  }
  state.counters["frames"] = double(g_bootFrames);
  state.counters["process_s"] = g_bootMenuProcess - g_bootStartProcess;
  std::filesystem::remove_all(root);
}

BENCHMARK(BM_BootToMainMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  BenchMain(argc, argv, {{"--movies", [](const char*) { g_bootWithMovies = true; }}});
}
