// The state of the game flow while a level runs ('FINL'): every frame it runs the current game mode
// and turns the flow requests that screens and behaviour code post during play into mode changes:
// back to live mode, person creation inside the level (the wardrobe), the launcher dialog,
// tombstone placement, build/buy mode and leaving the level for the main menu. When live mode has
// quit to the main menu it returns 2 to the main menu, which called it.
#pragma once

#include <cstdint>

#include "game/simulator/persons/GameTime.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/statemachine/TheTuksStateMachine.h"

class KBXTarget;

class InLevelBaseState : public StateMachineFlow {
 public:
  static constexpr int32_t kMachineId = ('F' << 24) | ('I' << 16) | ('N' << 8) | 'L';
  // The loading-screen mode of the way into in-level person creation.
  static constexpr int32_t kWardrobeLoadingMode = 4;

  explicit InLevelBaseState(int32_t stateId) : StateMachineFlow(stateId, kMachineId) {}
  ~InLevelBaseState() override;

  void Reset() override;
  void Shutdown() override;
  void Update(float dt) override;
  void Draw(ERC* rc) override;

  // Accepts the pending request, resets player 0's interactor input and lets the analog stick
  // navigate the dialog ("DisableAnalogNavigation" 0).
  void HandleFlowToIngameDialog();
  // The HUD, the memory-device menu and the launcher screen go; the house stops rendering; the
  // level is being left (GameData's leaving-level flag).
  void HandleExitToMainMenu();

  KBXTarget* GetLauncherScreen() const { return m_launcher; }
  int32_t GetSavedInteractorType() const { return m_savedInteractorType; }
  // The step of the way into in-level person creation (0 when idle).
  static int32_t GetGoingToRuqStage() { return goingToRuqStage; }

 private:
  void ReturnToLiveMode();
  void WardrobeStep();
  void DeleteLauncher();

  int32_t m_savedInteractorType = 0;
  GameTime m_savedGameTime;
  // The launcher screen the state owns; null when none.
  KBXTarget* m_launcher = nullptr;

  static int32_t goingToRuqStage;
};

// The in-level state of a story game (state 14): the in-level state with no behaviour of its own.
class InLevelStoryState : public InLevelBaseState {
 public:
  InLevelStoryState() : InLevelBaseState(TheTuksStateMachine::kInLevelStory) {}
};
