// The nunchuk's stick steers the selected Tuk in the game program, played by an input script under
// virtual time: ./run's script boots the game and loads slot 1, whose household lives by itself,
// and live mode opens with the camera's start-up flight down onto the Tuk. The stick is pushed
// down fully while the camera is in the air; after the landing it is pushed down fully again (a
// run towards the camera), let go, pushed up half way (a walk back, away from the camera) and let
// go again. A listener on the retraces writes, for every shown frame of live mode, where the
// selected Tuk stands, its animation state, whether direct control lets it act on its own, the
// simulator's speed and whether the camera's flight (or the game minute after it) holds the input.
//
// - While the start-up flight holds the input the stick drives nothing: the Tuk goes on by itself
//   at the fastest speed the household was saved with, since a stick the player does not steer
//   with hands no speed to the player's controls.
// - After the landing, full deflection runs the Tuk towards the camera, which takes it from its
//   autonomy and keeps the normal speed; half deflection up walks it back more slowly; let go, it
//   stands where it stopped and, the player having taken it, no longer acts on its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Main.h"
#include "game/animation/SAnimator2.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/RunStatus.h"
#include "game/interactor/DirectInteractor.h"
#include "game/interactor/InteractorManager.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/InteractionReport.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/StateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "game/world/ETuksCam.h"
#include "platform/host/Launcher.h"
#include "platform/vi/VIHost.h"
#include "program/ProgramHooks.h"
#include "tools/sampledata/SampleData.h"

namespace {

// The script's own part, after ./run's lines that load slot 1 (live mode runs from about frame
// 530, with the camera's start-up flight, which lands at about frame 1000 and holds the input for
// a game minute more, to about frame 1040): a push while the camera is in the air (before the
// household's first lot change, at about frame 636, ends fast forward), then a run, a pause, a
// walk, the end.
constexpr int kHeldFrom = 560;
constexpr int kHeldTo = 620;
constexpr int kRunFrom = 1080;
constexpr int kRunTo = 1170;
constexpr int kWalkFrom = 1210;
constexpr int kWalkTo = 1270;
constexpr int kEnd = 1320;
// ./run's lines before this frame boot the game and load slot 1.
constexpr int kLoadedBy = 500;

struct SteerFrame {
  float x = 0, y = 0;
  int anim = -1;
  int autonomous = -1;
  float towardsCameraX = 0, towardsCameraY = 0;
  int speed = 0;
  int held = -1;
};

std::string g_steerLines;

// One line per shown frame of live mode with a selected Tuk and direct control: frame, the Tuk's
// position, its animation state, the autonomous flag and the ground direction from the camera's
// look-at point to its eye, the simulator's speed, and whether a camera flight (or the minute
// after it) holds the input.
void SteerRecord(const VIHostRetrace& retrace, void*) {
  if (!retrace.newFrame) return;
  StateMachine* flow = StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId);
  if (flow == nullptr || flow->GetCurStateId() != TheTuksStateMachine::kInLevelStory) return;
  cXPerson* tuk = _globals.GetSelectedPerson();
  auto* direct = dynamic_cast<InteractorModule::DirectInteractor*>(
      InteractorModule::InteractorManager::GetSingleton().GetPlayerInteractor(
          0, InteractorModule::kDirectInteractor));
  const ETuksCam* camera = _gd.GetPlayerCamera();
  if (tuk == nullptr || direct == nullptr || camera == nullptr) return;
  const EVec3 at = tuk->GetLocationVec();
  const SAnimator2* animator = tuk->GetSAnimator();
  const EVec3 view = camera->GetEye() - camera->GetActualLookAt();
  const cSimulator* simulator = GetSimulator();
  char line[160];
  std::snprintf(line, sizeof line, "%u %.4f %.4f %d %d %.4f %.4f %d %d\n",
                unsigned(retrace.shownFrames), at.x, at.y,
                animator != nullptr ? animator->GetAnimState() : -1, direct->IsAutonomous() ? 1 : 0,
                view.x, view.y, simulator != nullptr ? int(simulator->GetSpeed()) : 99,
                camera->IsTukSwitchingInProgress() ? 1 : 0);
  g_steerLines += line;
}

std::string SteerReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The script: ./run's lines that load slot 1, then the stick's.
std::string SteerScript() {
  std::istringstream road(SteerReadFile(TUKS_SOURCE_DIR "/tools/sampledata/mainroad.input"));
  std::string text, line;
  while (std::getline(road, line))
    if (!line.empty() && line[0] != '#' && std::atoi(line.c_str()) < kLoadedBy) text += line + "\n";
  const auto at = [&text](int frame, const char* what) {
    text += std::to_string(frame) + " remote0 " + what + "\n";
  };
  at(kHeldFrom, "stick 0 -1");
  at(kHeldTo, "stick 0 0");
  at(kRunFrom, "stick 0 -1");
  at(kRunTo, "stick 0 0");
  at(kWalkFrom, "stick 0 0.5");
  at(kWalkTo, "stick 0 0");
  at(kEnd, "stick 0 0");
  return text;
}

[[noreturn]] void SteerChild(const std::string& dir) {
  std::string error;
  if (!WriteSampleRun(dir + "/disc", dir + "/nand", &error)) {
    std::fprintf(stderr, "sample data: %s\n", error.c_str());
    std::_Exit(3);
  }
  std::ofstream(dir + "/steer.input", std::ios::binary) << SteerScript();
  std::vector<std::string> args = {"tuks",         "--headless",  "--time",
                                   "virtual",      "--data",      dir + "/disc",
                                   "--nand",       dir + "/nand", "--input",
                                   dir + "/steer.input"};
  InstallProgramHooks();
  SetInteractionReporter(&LauncherLog);
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  LauncherSetStatusReporter(&CopyPublishedRunStatus);
  VIHostAddRetraceListener(&SteerRecord, nullptr);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  if (std::freopen((dir + "/summary.txt").c_str(), "w", stdout) == nullptr ||
      std::freopen((dir + "/err.txt").c_str(), "w", stderr) == nullptr)
    std::_Exit(3);
  const int status = LauncherMain(int(args.size()), argv.data(), &GameMain);
  std::fflush(nullptr);
  std::ofstream(dir + "/steer.txt", std::ios::binary) << g_steerLines;
  std::_Exit(status);
}

float Distance(const SteerFrame& a, const SteerFrame& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// The cosine between the move from a to b and the direction from the camera's look-at point to
// its eye at a.
float TowardsCamera(const SteerFrame& a, const SteerFrame& b) {
  const float moved = Distance(a, b);
  const float view = std::hypot(a.towardsCameraX, a.towardsCameraY);
  if (moved <= 0.0f || view <= 0.0f) return 0.0f;
  return ((b.x - a.x) * a.towardsCameraX + (b.y - a.y) * a.towardsCameraY) / (moved * view);
}

TEST(StickSteeringTest, TheStickRunsTheSelectedTukTowardsTheCameraAndWalksItBack) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("tuks_steer_" + std::to_string(getpid())))
          .string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) SteerChild(dir);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << SteerReadFile(dir + "/err.txt");
  EXPECT_NE(SteerReadFile(dir + "/summary.txt").find("state live mode"), std::string::npos)
      << SteerReadFile(dir + "/summary.txt");

  std::map<int, SteerFrame> frames;
  std::istringstream lines(SteerReadFile(dir + "/steer.txt"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    int frame = 0;
    SteerFrame f;
    if (in >> frame >> f.x >> f.y >> f.anim >> f.autonomous >> f.towardsCameraX >> f.towardsCameraY >>
           f.speed >> f.held)
      frames[frame] = f;
  }
  for (int frame : {kHeldFrom, kHeldTo, kRunFrom - 10, kRunFrom, kRunTo, kWalkFrom, kWalkTo, kEnd - 1})
    ASSERT_TRUE(frames.count(frame)) << "no record of frame " << frame;

  // The push while the start-up flight holds the input (the whole push and a few frames after):
  // the Tuk keeps living by itself and the household keeps the fastest speed it was saved with.
  int heldFrames = 0;
  for (int frame = kHeldFrom; frame <= kHeldTo + 5; ++frame) {
    if (!frames.count(frame)) continue;
    ++heldFrames;
    EXPECT_EQ(frames[frame].held, 1) << "the flight no longer holds the input at frame " << frame;
    EXPECT_EQ(frames[frame].autonomous, 1) << "the held stick took the Tuk at frame " << frame;
    EXPECT_EQ(frames[frame].speed, int(cSimulator::kSpeedFastest)) << "frame " << frame;
  }
  EXPECT_GT(heldFrames, (kHeldTo - kHeldFrom) / 2);

  // Before the stick, once the flight and its minute are over, the Tuk still lives by itself.
  EXPECT_EQ(frames[kRunFrom - 10].held, 0);
  EXPECT_EQ(frames[kRunFrom - 10].autonomous, 1);

  // Full deflection: the Tuk runs, away from where it stood and towards the camera (until a wall
  // within half a unit ahead turns the run into a walk).
  // (The direction is taken from the first running frame: until the stick's first frames take
  // over, the Tuk may still be finishing a step of its own.)
  int running = 0, firstRun = kRunFrom;
  for (int frame = kRunFrom; frame < kRunTo; ++frame)
    if (frames.count(frame) && frames[frame].anim == InteractorModule::DirectInteractor::kStateRun)
      if (running++ == 0) firstRun = frame;
  EXPECT_GT(running, 20);
  EXPECT_LT(firstRun, kRunFrom + 30) << "the run starts within a second of the stick";
  const SteerFrame& runStart = frames[firstRun];
  const float ran = Distance(runStart, frames[kRunTo]);
  EXPECT_GT(ran, 2.0f);
  EXPECT_GT(TowardsCamera(runStart, frames[kRunTo]), 0.9f);  // within about 25 degrees
  EXPECT_EQ(frames[kRunTo].autonomous, 0);
  // The player's controls keep the normal speed (the household lost fast forward at its first lot
  // change, during the flight).
  EXPECT_EQ(frames[kRunTo].speed, int(cSimulator::kSpeedNormal));

  // Let go: it stands where it stopped.
  EXPECT_LT(Distance(frames[kWalkFrom - 10], frames[kWalkFrom]), 1e-3f);

  // Half deflection up: it walks back, away from the camera, more slowly than it ran.
  int walking = 0, runningWhileWalking = 0;
  for (int frame = kWalkFrom; frame < kWalkTo; ++frame) {
    if (!frames.count(frame)) continue;
    if (frames[frame].anim == InteractorModule::DirectInteractor::kStateWalk) ++walking;
    if (frames[frame].anim == InteractorModule::DirectInteractor::kStateRun) ++runningWhileWalking;
  }
  EXPECT_GT(walking, (kWalkTo - kWalkFrom) / 2);
  EXPECT_EQ(runningWhileWalking, 0);
  EXPECT_GT(Distance(frames[kWalkFrom], frames[kWalkTo]), 0.3f);
  EXPECT_LT(TowardsCamera(frames[kWalkFrom], frames[kWalkTo]), -0.9f);
  ASSERT_TRUE(frames.count(kRunFrom + 25) && frames.count(kWalkFrom + 50));
  const float runSpeed = Distance(frames[kRunFrom + 5], frames[kRunFrom + 25]) / 20.0f;
  const float walkSpeed = Distance(frames[kWalkFrom + 10], frames[kWalkFrom + 50]) / 40.0f;
  EXPECT_GT(walkSpeed, 0.0f);
  EXPECT_LT(walkSpeed, runSpeed);

  // Left alone (well within the idle hand-over's ten minutes) it stays where the player left it.
  EXPECT_LT(Distance(frames[kWalkTo + 20], frames[kEnd - 1]), 1e-3f);
  EXPECT_EQ(frames[kEnd - 1].autonomous, 0);
  // A failed run's files stay for a look.
  if (HasFailure())
    std::printf("the run's files: %s\n", dir.c_str());
  else
    std::filesystem::remove_all(dir);
}

}  // namespace
