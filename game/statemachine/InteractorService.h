// What the level's flow states and live mode ask of the interactors, which sit above the game flow
// (the interactor module reads the game-wide state): player 0's interactor, the module's start-up
// and shut-down and its frame. The interactor module installs its answers once at start-up; a
// member left null does nothing and answers false or 0.
#pragma once

#include <cstdint>

class cXObject;

struct InteractorService {
  // The player has an interactor of any type (InteractorManager::GetPlayerInteractor).
  bool (*hasPlayerInteractor)(int player) = nullptr;
  // The player's interactor forgets its input (ResetInputState).
  void (*resetPlayerInputState)(int player) = nullptr;
  int32_t (*getPlayerInteractorType)(int player) = nullptr;
  // The player's interactor opens its object action menu on the object, kept as the person's
  // open menu when `keep` is set (Interactor::ExecuteObjectActionMenu), or stops it
  // (StopObjectActionMenu).
  void (*executeObjectActionMenu)(int player, cXObject* object, bool keep) = nullptr;
  void (*stopObjectActionMenu)(int player) = nullptr;
  // Makes an interactor of the type active for the player, every other parameter 0.
  void (*changeActiveInteractor)(int player, int32_t type) = nullptr;
  // InteractorModule::InitializeInteractorModule and ShutdownInteractorModule.
  void (*initializeModule)() = nullptr;
  void (*shutdownModule)() = nullptr;
  // InteractorManager::Update with the step.
  void (*update)(float step) = nullptr;
  // The interactor visualizer hands the player's interactor draw record to the current house
  // (InteractorVisualizer::SetupDrawCallback), before the house is drawn.
  void (*setupDrawCallback)(int player) = nullptr;
};

void SetInteractorService(const InteractorService& service);
const InteractorService& GetInteractorService();
