// One game day of the sample household in live mode at the fastest speed, headless: save slot 1 is
// loaded from the main menu as the game loads it, the flow runs into live mode, free will is on,
// and the frames run as the game's flow runs them (each machine's update with the engine's frame
// time, 1/30 s as the game runs headless; live mode's frame runs the simulator, which at the
// fastest speed runs about 24 ticks a frame) until the simulator has ticked one game day (24 game
// hours, 43,200 ticks). The set-up (slot, catalogue, flow into live mode) is not timed. Reported:
// host seconds of the game day (the goal is at most 20 on two cores), the processor seconds of the
// process, frames, ticks and the interactions the Tuks started. The flow's frames here have no UI
// viewer and no drawing (this set-up makes no HUD screen and no graphics device): scripts/perf-figures
// adds the program's own headless frame cost for as many frames.
//
//   taskset -c 6,7 build/bench/bench/liveday/bench_liveday [--game_hours=N] [--fps=N]
//
// --game_hours runs fewer (or more) game hours, e.g. one for a profile under callgrind; --fps=60
// runs twice the frames for the same ticks. The flow starts once per process: one iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/BenchMain.h"
#include "bench/support/ProcessClock.h"
#include "game/simulator/persons/Globs.h"
#include "engine/core/EEngine.h"
#include "game/simulator/persons/FBA.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "platform/libc/libc.h"
#include "tests/live/LiveHousehold.h"

namespace {

int g_gameHours = 24;
int g_framesPerSecond = 30;

void BM_LiveGameDay(benchmark::State& state) {
  LiveHousehold home;
  std::string error;
  if (!home.Start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  double hostSeconds = 0.0, processSeconds = 0.0;
  int loadedSpeed = 0, interactions = 0, frames = 0, ticks = 0, speed = 0, day = 0, hour = 0, minute = 0;
  const int status = home.Run([&] {
    if (!home.EnterLiveMode(&error)) return;
    cSimulator* simulator = GetSimulator();
    clib::srand(2010);
    home.AllowAutonomy();
    loadedSpeed = simulator->GetSpeed();
    simulator->SetSpeed(cSimulator::kSpeedFastest);  // as the HUD's speed control sets it
    const float frameTime = 1.0f / float(g_framesPerSecond);
    _dt = frameTime;  // (put back by Stop)
    const std::vector<cXPerson*> tuks = home.LiveTuks();
    std::vector<short> lastObject(tuks.size(), 0);
    const int goal = simulator->GetTicks() + g_gameHours * 1800;
    const auto hostStart = std::chrono::steady_clock::now();
    const double processStart = ProcessSeconds();
    for (auto _ : state) {
      // (A frame runs a tick at least every few frames unless the simulator stays paused.)
      while (simulator->GetTicks() < goal && frames < g_gameHours * 1800) {
        home.Frame(frameTime);
        ++frames;
        for (size_t i = 0; i < tuks.size(); ++i) {
          const short object = tuks[i]->GetFBA().GetLastObject();
          if (object != lastObject[i] && object != 0) ++interactions;
          lastObject[i] = object;
        }
      }
    }
    processSeconds = ProcessSeconds() - processStart;
    hostSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - hostStart).count();
    ticks = simulator->GetTicks() - (goal - g_gameHours * 1800);
    if (simulator->GetTicks() < goal) error = "the simulator stopped ticking";
    speed = simulator->GetSpeed();
    day = simulator->GetGlobal(cSimulator::kDay);
    hour = simulator->GetGlobal(cSimulator::kHour);
    minute = simulator->GetGlobal(cSimulator::kMinute);
  });
  home.Stop();
  if (!error.empty() || status != 0) {
    state.SkipWithError(error.empty() ? "the virtual-time run failed" : error.c_str());
    return;
  }
  state.SetIterationTime(hostSeconds);
  state.counters["game_hours"] = g_gameHours;
  state.counters["fps"] = g_framesPerSecond;
  state.counters["host_s"] = hostSeconds;
  state.counters["process_s"] = processSeconds;
  state.counters["frames"] = frames;
  state.counters["ticks"] = ticks;
  state.counters["speed"] = speed;
  state.counters["loaded_speed"] = loadedSpeed;
  state.counters["interactions"] = interactions;
  std::printf("game time at the end: day %d %02d:%02d\n", day, hour, minute);
}

BENCHMARK(BM_LiveGameDay)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  BenchMain(argc, argv,
            {{"--game_hours=", [](const char* value) { g_gameHours = std::atoi(value); }},
             {"--fps=", [](const char* value) { g_framesPerSecond = std::atoi(value); }}});
}
