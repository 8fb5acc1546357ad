/*
 * Shows a loading screen while other code loads, by cycling through four states: waiting, iris in,
 * update, iris out and back to waiting. Callers use the static functions, which pass to the
 * machine in s_pSM and do nothing, or answer false, when there is none. A start request raises a
 * flag and creates the screen; the states then poll the machine's flags to move on. The screen is
 * an opaque object that is created, updated, drawn and deleted through the hooks in
 * StateMachineScreens, each tested for null before use.
 */
#include "game/statemachine/LoadingScreenStateMachine.h"

#include "game/statemachine/StateMachineScreens.h"
#include "game/statemachine/TRCStateMachine.h"

LoadingScreenStateMachine* LoadingScreenStateMachine::s_pSM = nullptr;

namespace {

LoadingScreenStateMachine* Machine(StateMachineState* state) {
  return static_cast<LoadingScreenStateMachine*>(state->GetStateMachine());
}

// Draws nothing once the screen is deleted, so states may call it without checking.
void DrawScreen(LoadingScreenStateMachine* machine, ERC* rc) {
  const StateMachineScreens& screens = GetStateMachineScreens();
  if (machine->GetLoadingScreen() != nullptr && screens.drawTopmostLoadingScreen != nullptr) {
    screens.drawTopmostLoadingScreen(machine->GetLoadingScreen(), rc, 1.0f);
  }
}

class LoadingScreenWaitingForLoadState : public StateMachineState {
 public:
  LoadingScreenWaitingForLoadState()
      : StateMachineState(LoadingScreenStateMachine::kWaitingForLoad) {}
  void Update(float) override {
    if (Machine(this)->IsReadyToLoad()) {
      OwnerSetNextState(LoadingScreenStateMachine::kIrisTransitionIn, 0.0f);
    }
  }
};

class IrisTransitionInState : public StateMachineState {
 public:
  IrisTransitionInState() : StateMachineState(LoadingScreenStateMachine::kIrisTransitionIn) {}
  void Startup() override {
    // Monitoring and the Home button go off as the screen comes up; the iris-out state's Shutdown
    // turns both on again.
    TRCStateMachine::Monitor(false, 0);
    const StateMachineScreens& screens = GetStateMachineScreens();
    if (screens.disableHomeButton != nullptr) screens.disableHomeButton(0, 200);
  }
  void Update(float) override {
    LoadingScreenStateMachine* machine = Machine(this);
    // A load that completes before the iris has finished also moves on, so a very short load isn't
    // held up by the transition.
    if (machine->IsLoadComplete() || machine->IsIrisTransitionInComplete()) {
      machine->LoadStarted();
      OwnerSetNextState(LoadingScreenStateMachine::kUpdate, 0.0f);
    }
  }
};

class LoadingScreenUpdateState : public StateMachineState {
 public:
  LoadingScreenUpdateState() : StateMachineState(LoadingScreenStateMachine::kUpdate) {}
  void Update(float dt) override {
    LoadingScreenStateMachine* machine = Machine(this);
    const StateMachineScreens& screens = GetStateMachineScreens();
    if (machine->GetLoadingScreen() != nullptr && screens.updateLoadingScreen != nullptr) {
      screens.updateLoadingScreen(machine->GetLoadingScreen(), dt);
    }
    // Tested after the screen's own update, so the screen is updated at least once even if the
    // load was complete on arrival.
    if (machine->IsLoadComplete()) {
      OwnerSetNextState(LoadingScreenStateMachine::kIrisTransitionOut, 0.0f);
    }
  }
  void DrawTopmost(ERC* rc) override { DrawScreen(Machine(this), rc); }
};

class IrisTransitionOutState : public StateMachineState {
 public:
  IrisTransitionOutState() : StateMachineState(LoadingScreenStateMachine::kIrisTransitionOut) {}
  void Update(float) override {
    LoadingScreenStateMachine* machine = Machine(this);
    // The screen goes before its resources are unloaded, since it may still be using them. All of
    // this takes a single update.
    machine->DeleteLoadingScreen();
    machine->HandleResources();
    OwnerSetNextState(LoadingScreenStateMachine::kWaitingForLoad, 0.0f);
  }
  void DrawTopmost(ERC* rc) override {
    if (!Machine(this)->IsIrisTransitionInProgress()) DrawScreen(Machine(this), rc);
  }
  void Shutdown() override {
    TRCStateMachine::Monitor(true, 0);
    const StateMachineScreens& screens = GetStateMachineScreens();
    if (screens.enableHomeButton != nullptr) screens.enableHomeButton();
  }
};

}  // namespace

LoadingScreenStateMachine::LoadingScreenStateMachine() : StateMachine(0, kMachineId) {
  // The machine constructed last is the one the static functions reach.
  s_pSM = this;
}

LoadingScreenStateMachine::~LoadingScreenStateMachine() {
  DeleteLoadingScreen();
  // Cleared only if it still points here, so destroying an older machine leaves a newer one
  // reachable.
  if (s_pSM == this) s_pSM = nullptr;
}

void LoadingScreenStateMachine::Startup() {
  StateMachine::Startup();
  AddState(new LoadingScreenWaitingForLoadState());
  AddState(new LoadingScreenUpdateState());
  AddState(new IrisTransitionInState());
  AddState(new IrisTransitionOutState());
  SetNextState(kWaitingForLoad, 0.0f);
}

void LoadingScreenStateMachine::StartingLoad(eLoadingScreenMode mode) {
  if (s_pSM != nullptr) s_pSM->StartLoad(mode, nullptr);
}

void LoadingScreenStateMachine::LoadFinishing() {
  if (s_pSM != nullptr) s_pSM->LoadFinished();
}

void LoadingScreenStateMachine::LoadFinishNow() {
  if (s_pSM != nullptr) s_pSM->LoadFinishedNow();
}

bool LoadingScreenStateMachine::LoadInProgress() { return s_pSM != nullptr && s_pSM->IsLoading(); }

bool LoadingScreenStateMachine::IsFadedIn() {
  return s_pSM != nullptr && s_pSM->IsIrisTransitionInComplete();
}

// Uses the same test that lets the waiting state go on to the iris in.
bool LoadingScreenStateMachine::IsFadingIn() { return s_pSM != nullptr && s_pSM->IsReadyToLoad(); }

// From the waiting state, raising the flag is enough, as that state picks the request up on its
// next update. In any other state the iris is restarted if it is in progress, or begun if the iris
// out is complete; if neither holds, the current state carries on with the completion flag
// cleared.
void LoadingScreenStateMachine::StartLoad(eLoadingScreenMode mode, const char* text) {
  m_mode = mode;
  m_loadRequested = true;
  m_loadComplete = false;
  if (GetCurStateId() != kWaitingForLoad) {
    if (IsIrisTransitionInProgress()) {
      m_loadRequested = false;
      IrisTransitionIn();
      SetNextState(kIrisTransitionIn, 0.0f);
    } else if (IsIrisTransitionOutComplete()) {
      SetNextState(kIrisTransitionIn, 0.0f);
    }
  }
  // Comes after m_mode is set, because the create hook is given the mode. A screen that already
  // exists is kept, so the new mode and text don't change it.
  CreateLoadingScreen(text);
}

// Skips the iris out and goes straight back to waiting. The request flag is cleared so that the
// waiting state doesn't start the screen again.
void LoadingScreenStateMachine::LoadFinishedNow() {
  DeleteLoadingScreen();
  m_loadRequested = false;
  SetNextState(kWaitingForLoad, 0.0f);
}

bool LoadingScreenStateMachine::IsLoading() const {
  // The flag covers the gap after StartLoad, when the state is still waiting but a load has been
  // asked for. Stage 0 of LiveModeInitState relies on this through LoadInProgress.
  return GetCurStateId() != kWaitingForLoad || m_loadRequested;
}

void LoadingScreenStateMachine::CreateLoadingScreen(const char* text) {
  const StateMachineScreens& screens = GetStateMachineScreens();
  if (m_loadingScreen == nullptr && screens.createLoadingScreen != nullptr) {
    m_loadingScreen = screens.createLoadingScreen(m_mode, text);
  }
}

void LoadingScreenStateMachine::DeleteLoadingScreen() {
  const StateMachineScreens& screens = GetStateMachineScreens();
  if (m_loadingScreen != nullptr && screens.deleteLoadingScreen != nullptr) {
    screens.deleteLoadingScreen(m_loadingScreen);
  }
  // With the pointer null a second call finds nothing to delete, as when the destructor runs after
  // LoadFinishedNow.
  m_loadingScreen = nullptr;
  m_loadRequested = false;
}

void LoadingScreenStateMachine::HandleResources() {
  if (!m_unloadResources) return;
  const StateMachineScreens& screens = GetStateMachineScreens();
  if (screens.unloadLoadingScreenResources != nullptr) screens.unloadLoadingScreenResources();
  // The request to unload is used up, so later passes through the iris out skip the hook until it
  // is set again.
  m_unloadResources = false;
}
