// The third top machine ('LdSc'): shows the loading screen while the game changes scene. A flow
// state starts a load in a loading-screen mode, waits until the machine reports the screen up
// (faded in), does its work over many frames and reports that the load is finishing; the machine
// then takes the screen down. While a load shows, the controller monitor and the HOME-button menu
// are off. The iris transition between scene and loading screen completes at once.
//
//   LoadingScreenStateMachine::StartingLoad(mode);     // frame n
//   if (LoadingScreenStateMachine::IsFadedIn()) ...    // the scene may be torn down
//   LoadingScreenStateMachine::LoadFinishing();        // the screen goes at the next updates
//
// States: 0 waiting for a load, 2 transition in (monitor and HOME menu off), 1 the screen updates,
// 3 transition out (the screen is deleted; monitor and HOME menu back on when it ends).
#pragma once

#include <cstdint>

#include "game/statemachine/StateMachine.h"

class CLoadingScreen;

class LoadingScreenStateMachine : public StateMachine {
 public:
  static constexpr int32_t kMachineId = ('L' << 24) | ('d' << 16) | ('S' << 8) | 'c';
  enum StateId : int32_t {
    kWaitingForLoad = 0,
    kUpdate = 1,
    kIrisTransitionIn = 2,
    kIrisTransitionOut = 3,
  };
  // The loading-screen modes are the loading screen's; the game uses 0 to 7.
  typedef int32_t eLoadingScreenMode;

  // Publishes the machine in s_pSM.
  LoadingScreenStateMachine();
  // Deletes the loading screen and clears s_pSM.
  ~LoadingScreenStateMachine() override;

  // Adds the four states and sets state 0 as next.
  void Startup() override;

  // Each does nothing, or answers false, without the machine.
  static LoadingScreenStateMachine* GetSingleton() { return s_pSM; }
  static void StartingLoad(eLoadingScreenMode mode);
  static void LoadFinishing();
  static void LoadFinishNow();
  static bool LoadInProgress();
  static bool IsFadedIn();
  static bool IsFadingIn();

  // Stores the mode, requests the load, restarts the sequence at state 2 when a load shows already,
  // and makes the loading screen unless there is one.
  void StartLoad(eLoadingScreenMode mode, const char* text);
  // Drops the screen at once and goes back to state 0.
  void LoadFinishedNow();
  void LoadFinished() { m_loadComplete = true; }
  void LoadStarted() { m_loadRequested = false; }
  // False only in state 0 with no request.
  bool IsLoading() const;
  bool IsReadyToLoad() const { return m_loadRequested; }
  bool IsLoadComplete() const { return m_loadComplete; }
  CLoadingScreen* GetLoadingScreen() const { return m_loadingScreen; }
  eLoadingScreenMode GetMode() const { return m_mode; }

  // The iris transition is a stub: in is complete whenever a state is current, out always.
  bool IsIrisTransitionInComplete() const { return GetCurStateId() >= 0; }
  bool IsIrisTransitionInProgress() const { return false; }
  bool IsIrisTransitionOutComplete() const { return true; }
  bool IsIrisLoaded() const { return true; }
  void IrisTransitionIn() {}
  void IrisTransitionOut() {}
  void CreateIris() {}
  void DeleteIris() {}

  void CreateLoadingScreen(const char* text);
  // Also clears the load request.
  void DeleteLoadingScreen();
  // Unloads the loading screen's resources when asked to.
  void HandleResources();
  void SetResourcesToUnload() { m_unloadResources = true; }

 private:
  static LoadingScreenStateMachine* s_pSM;

  CLoadingScreen* m_loadingScreen = nullptr;
  eLoadingScreenMode m_mode = 0;
  bool m_loadRequested = false;
  bool m_loadComplete = false;
  bool m_unloadResources = false;
};
