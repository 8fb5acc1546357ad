// Test bits of the game camera: a small world the camera's services answer from (a selected
// person with or without an animator, player 0's interactor, the simulator's pauses, the game
// clock, the director), player 0's remote driven directly, and a fresh tuning for every case.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/EEngine.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/ENgcController.h"
#include "engine/ngc/EWiiController.h"
#include "engine/ngc/EWiiControllerManager.h"
#include "game/world/ETuksCam.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/world/camera/CameraServices.h"
#include "platform/dvd/DVDHost.h"
#include "platform/vi/VIHost.h"
#include "platform/wpad/WPADHost.h"

// The state behind the test services. Tests write the fields directly and the camera sees the
// change at its next question; the counters record what the camera asked for in return.
struct CameraTestWorld {
  bool person = false;
  bool animator = false;
  bool interactor = false;
  int interactorType = 1;
  EVec3 personPos{10.0f, 10.0f, 0.0f};
  EVec3 cursor{10.0f, 10.0f, 0.0f};
  float facing = 0.0f;
  bool routing = false;
  // Answered for object data field 17 only; the other fields give 0.
  int runNoiseData = 0;
  bool teleportPending = false;
  // Pauses the simulator without touching the count, so the camera can be shown a pause that no
  // one counted.
  bool paused = false;
  uint32_t pauses = 0;
  float speed = 1.0f;  // the game speed's factor
  int32_t now = 1000;
  bool authorMode = false;
  bool liveRunning = true;
  CameraDirector* active = nullptr;
  CameraDirector* game = nullptr;
  // Counts calls and is never lowered, so a pause taken and released again still shows, when the
  // pause count is back at 0.
  int incPauses = 0;
  int releasePauses = 0;
  // -1 until the camera first switches the input, then 0 for off or 1 for on.
  int inputEnabled = -1;
  EVec2 townSize{0.0f, 0.0f};  // no town laid out

  // One instance for the whole program, because the service lambdas capture nothing and need a
  // fixed place to read from.
  static CameraTestWorld& Get() {
    static CameraTestWorld s_world;
    return s_world;
  }
};

// Members not set here stay null, so the camera's code for an unanswered question runs in these
// tests too.
inline void InstallCameraTestServices() {
  CameraServices s;
  using W = CameraTestWorld;
  s.hasSelectedPerson = [] { return W::Get().person; };
  s.personPosition = [](bool) { return W::Get().personPos; };
  s.personInWorld = [] { return W::Get().person; };
  s.personLocation = [] { return W::Get().personPos; };
  s.personObjectPosition = [] { return W::Get().personPos; };
  // World units to sixteenths: a height of 2.5 answers 40.
  s.personElevation = [] { return W::Get().personPos.z * 16.0f; };
  s.personObjectData = [](int field) { return field == 17 ? W::Get().runNoiseData : 0; };
  s.personTeleportPending = [] { return W::Get().teleportPending; };
  s.personFacing = [] { return W::Get().facing; };
  s.hasAnimator = [] { return W::Get().animator; };
  s.animatorPosition = [] { return W::Get().personPos; };
  s.animatorRouting = [] { return W::Get().routing; };
  s.hasPlayerInteractor = [] { return W::Get().interactor; };
  s.interactorType = [] { return int32_t(W::Get().interactorType); };
  s.interactorPosition = [] { return W::Get().cursor; };
  s.interactorStory = [] { return 1; };
  s.simulatorExists = [] { return true; };
  s.simulatorPaused = [] { return W::Get().paused || W::Get().pauses > 0; };
  s.simulatorPauseCount = [] { return W::Get().pauses; };
  s.simulatorIncPause = [] {
    ++W::Get().pauses;
    ++W::Get().incPauses;
  };
  s.simulatorReleasePause = [] {
    // The count is unsigned: lowering it from 0 would wrap round and leave the simulator paused.
    // The call itself is still counted below.
    if (W::Get().pauses > 0) --W::Get().pauses;
    ++W::Get().releasePauses;
  };
  s.simulatorSpeedMultiplier = [] { return W::Get().speed; };
  s.gameSeconds = [] { return W::Get().now; };
  s.activeDirector = [] { return W::Get().active; };
  s.setActiveDirector = [](CameraDirector* d) { W::Get().active = d; };
  s.gameDirector = [] { return W::Get().game; };
  s.isAuthorMode = [] { return W::Get().authorMode; };
  s.isLiveModeRunning = [] { return W::Get().liveRunning; };
  s.setInteractorInputEnabled = [](bool on) { W::Get().inputEnabled = on ? 1 : 0; };
  s.townSize = [] { return W::Get().townSize; };
  SetCameraServices(s);
}

// Gives every case a fresh camera on a clean world. SetUp saves the engine's globals and builds
// the remotes, the services and then the camera; TearDown takes them down with the camera first.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VIHostReset();
    WPADHostReset();
    DVDHostReset();
    EWiiController::bWasInError = false;
    ENgcController::bWasInError = false;
    // Saved before the test's own manager and frame time take their place; TearDown puts both
    // back.
    m_savedDt = _dt;
    m_savedManager = _pCtrlMan;
    EController::ResetControllerCount();
    m_controllers = std::make_unique<EWiiControllerManager>();
    // A failure here ends SetUp with no camera built. The test body is then skipped, but TearDown
    // still runs and copes with the null pointer.
    ASSERT_TRUE(m_controllers->Init());
    // Fixed frame time: 30 updates make one second, whatever the speed of the machine.
    _dt = 1.0f / 30.0f;
    // The world outlives each case, so what the last one left must be cleared.
    CameraTestWorld::Get() = CameraTestWorld();
    // The tuning is static and flights rewrite it, so a case that stops in mid-flight would hand
    // its values to the next.
    ETuksCam::s_params = TuksCameraParameters();
    ETuksCam::s_newControlParms = NewControlParms();
    ETuksCam::ResetBlueprintStep();
    // Installed before the camera is built, so whatever the camera asks is answered from the test
    // world.
    InstallCameraTestServices();
    m_cam = std::make_unique<ETuksCam>();
  }
  void TearDown() override {
    // The camera goes first, while the services and remotes it may use still exist.
    m_cam.reset();
    SetCameraServices(CameraServices());
    m_controllers.reset();
    _pCtrlMan = m_savedManager;
    _dt = m_savedDt;
    ETuksCam::s_params = TuksCameraParameters();
    ETuksCam::s_newControlParms = NewControlParms();
    DVDHostReset();
    WPADHostReset();
    VIHostReset();
  }
  CameraTestWorld& World() { return CameraTestWorld::Get(); }
  // Player 0's remote for the coming frame: the camera button and stick 0.
  void Stick(bool cameraButton, float x, float y) {
    EController& remote = *m_controllers->GetController(0);
    // Clears the remote's data first, so that each call describes the whole input and not a change
    // to the last one.
    remote.ResetControllerData(true);
    remote.UpdateButtonData(cameraButton ? ETuksCam::kCameraButton : 0u);
    remote.UpdateStickData(0, 0, x);
    remote.UpdateStickData(0, 1, y);
    // Comes last, to take in the button and stick values just set. The camera itself does not move
    // until Frames is called.
    remote.Update();
  }
  // Frames of the camera's update.
  void Frames(int n) {
    // The game clock stands still here: a test that waits out the 60 second switch lock must raise
    // the world's time itself.
    for (int i = 0; i < n; ++i) m_cam->Update();
  }

  std::unique_ptr<ETuksCam> m_cam;
  std::unique_ptr<EWiiControllerManager> m_controllers;
  // Borrowed, not owned: only kept to be put back.
  EControllerManager* m_savedManager = nullptr;
  float m_savedDt = 0.0f;
};
