// Live mode, the game mode of a lot being played: each frame the readiness test (which starts the
// lot's staged initialisation, a house change or the return to the main menu when one is due), the
// camera, the house, the simulator, tutorials, the camera director and the intro camera, rooms and
// sprites, end-of-game sequences, picture-in-picture, rumble, free will, pending saves, the
// interactors and the camera. Before the lot is initialised it calls state 19 of the game flow
// (LiveModeInitState); to move to another house it calls state 20.
#pragma once

#include <cstdint>

#include "game/statemachine/EGameState.h"

class CameraDirector;
class E3DWindow;
class ERC;
class ERShader;
class ETuksCam;

class ELiveMode : public EGameState {
 public:
  // The objects QuitToMainMenu kills in one call at most.
  static constexpr int kMaxKillsPerQuit = 51;
  // The story prompt's blink: on and off for this long each.
  static constexpr float kStoryBlinkSeconds = 1.0f;
  // Intro-camera timers.
  static constexpr float kIntroHoldSeconds = 10.0f;
  // The intro camera's states (0 none).
  enum IntroState : int32_t {
    kIntroNone = 0,
    kIntroWaitForPerson = 1,
    kIntroStart = 2,
    kIntroTakeControl = 3,
    kIntroFlying = 4,
    kIntroReleasing = 5,
    kIntroEnd = 6,
  };

  ELiveMode() : EGameState(kLiveMode) {}
  ~ELiveMode() override;

  void Init(int mode) override;
  void Update() override;
  void Draw(ERC* rc) override;
  void Reset(int mode) override;

  // The readiness test of the frame; false when the frame does nothing more.
  bool IsReadyForUpdate();
  void GotoStartMode();
  // Kills at most 51 world objects per call (a later call continues); once none is left, or the
  // first object is one a kill does not remove, shuts the level down and tells the in-level state
  // to return to the main menu. True once it has done so.
  bool QuitToMainMenu();
  // Calls state 20 (the house change) of the game flow.
  void ChangeHouse() const;
  void DrawMain(ERC* rc);
  // The camera director's bloom, then its motion blur, run their fades by the frame time.
  void RenderPostProcessEffects(ERC* rc);
  void UpdateTutorials();

  void TriggerIntroCamera(CameraDirector* director);
  bool StartIntroCamera(CameraDirector* director, ETuksCam* camera);
  bool EndIntroCamera(CameraDirector* director, ETuksCam* camera);
  void UpdateIntroCamera();
  int32_t GetIntroCameraState() const { return m_introState; }
  bool IsRunningIntroCamera() const { return m_introState != kIntroNone; }
  float GetIntroTimer() const { return m_introTimer; }
  void SetIntroTimer(float seconds) { m_introTimer = seconds; }

  void SetInitialized(bool on) { m_initialized = on; }
  bool IsInitialized() const { return m_initialized; }
  void SetDontDraw(bool on) { m_dontDraw = on; }
  bool IsDontDraw() const { return m_dontDraw; }
  void SetGoingToNeighborhoodMode(bool on) { m_goingToNeighborhood = on; }
  bool IsGoingToNeighborhoodMode() const { return m_goingToNeighborhood; }
  void SetCameraHold(bool on) { m_cameraHold = on; }
  bool IsCameraHold() const { return m_cameraHold; }
  void SetStoryPause(bool on) { m_storyPause = on; }
  bool IsStoryPause() const { return m_storyPause; }
  void SetStoryPromptStyle(bool on) { m_storyPromptStyle = on; }
  // The story prompt's blink phase (true: the prompt shows).
  bool IsStoryBlinkOn() const { return m_blinkOn; }
  int32_t GetTutorialStartTime() const { return m_tutorialStartTime; }
  // Frames that ran past the readiness test.
  uint32_t GetReadyFrames() const { return m_readyFrames; }
  // The lot through the player camera's window: the house's draw.
  void DrawLot(ERC* rc);
  // The camera's view as the lot starts: its reset (on the selected Tuk; on the centre of the
  // player's lot when no Tuk is selected), taken at once rather than sprung to from where the
  // camera looked before.
  static void PointCameraAtLot(ETuksCam* camera);

  // The level-wide data loaded for every lot, and its release.
  static void LoadLevelGlobalData();
  static void UnloadLevelGlobalData();

 private:
  // The intro's end: creation mode cleared, director reset with letterbox off, game camera reset,
  // drawing and the UI on.
  void EndIntroNow(CameraDirector* director);

  int32_t m_introState = kIntroNone;
  float m_introTimer = 0.0f;
  int32_t m_tutorialStartTime = 0;
  bool m_tutorialStarted = false;
  bool m_storyPause = false;
  bool m_storyPromptStyle = false;
  bool m_goingToNeighborhood = false;
  bool m_cameraHold = false;
  bool m_initialized = false;
  bool m_dontDraw = true;
  bool m_skyColorSet = false;
  ERShader* m_emptyShader = nullptr;
  int32_t m_value = -1;
  float m_blinkTimer = 0.0f;
  bool m_blinkOn = false;
  uint32_t m_readyFrames = 0;
};
