// The owner of the interactors: one set of interactors per player, exactly one of them active per
// player, switched on request (at most one request per player and frame, applied at the next
// update) and driven once a frame. One instance, created on first use and never destroyed.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/interactor/Interactor.h"

namespace InteractorModule {

class InteractorInputManager;

// Sets the manager up for this level and asks for player 0's first live-mode interactor.
void InitializeInteractorModule();
// Clears the camera manager's camera and shuts the manager down.
void ShutdownInteractorModule();

class InteractorManager {
 public:
  struct InteractorParams {
    int numPlayers = -1;
    int maxPlayers = -1;
  };
  struct ActiveInteractor {
    InteractorType type = kInteractorNone;
    Interactor* interactor = nullptr;
  };
  // Makes the interactor of a slot for a player; null leaves the slot empty.
  using InteractorFactory = Interactor* (*)(InteractorType type, int player);

  static constexpr int kMaxPlayerIds = 8;

  static InteractorManager& GetSingleton();
  static InteractorInputManager* GetInputManager() { return s_pInputManager; }
  static InteractorVisualizer* GetVisualizer() { return s_pVisualizer; }
  // The lot change of player 0's cursor: the loading clock is shown, and the new lot is active
  // while the interactors wait for it.
  static bool IsLoadingIconActivated() { return sbLoadingIconActivated; }
  static bool IsNewLogicalLotActivated() { return sbNewLogicalLotActivated; }
  // Per player (0 and 1): the live-mode pointer was the player's last live-mode interactor (1),
  // written as a live-mode interactor stops and read when the module starts.
  // The flags live in the game-wide state (its two pre-game bytes), which clears them when a game
  // starts; players other than 0 and 1 read 0 and write nothing.
  static uint8_t GetPointerWasLast(int player);
  static void SetPointerWasLast(int player, uint8_t value);

  // The slots are filled by this factory, and stay empty without one. The game's own interactors
  // are made by the factory InstallInteractorServiceLinks sets; tests set their own.
  static void SetInteractorFactory(InteractorFactory factory) { s_interactorFactory = factory; }
  static InteractorFactory GetInteractorFactory() { return s_interactorFactory; }

  // Refuses (changing nothing) a negative number or more players than the maximum.
  void Initialize(InteractorParams& params);
  void Shutdown();
  void Update(float dt);
  bool IsInitialized() const { return m_initialized; }
  bool IsValidPlayerId(int player) const;

  // Queues a change for the player named in the parameters: a copy of the record, of its own
  // class, is kept until the change is applied.
  template <class Params>
  bool ChangeActiveInteractor(const Params& params) {
    if (!MayQueueChange(params.playerId)) return false;
    Params* copy = new Params;
    *copy = params;
    StorePendingChange(params.playerId, copy);
    return true;
  }
  bool ChangeActiveInteractorToNull(int player);

  Interactor* GetPlayerInteractor(int player, InteractorType type);
  // The interactor of a slot of the player's set, active or not; null for an empty slot.
  Interactor* GetSlotInteractor(int player, InteractorType type) const;
  InteractorType GetPlayerInteractorType(int player) const;
  bool PlayerInteractorIsBuildAndBuy(int player) const;
  const InteractorInfo& GetPlayerInteractorInfo(int player) const;
  bool IsPlayerUsingObject(int player);

  void CreatePlayerInteractorSets();
  void DestroyPlayerInteractorSets();
  void UpdateActivePlayerInteractors(float dt);

 private:
  struct PendingChange {
    InteractorType type = kInteractorNone;
    const Interactor::InteractorParams* params = nullptr;  // owned
  };

  InteractorManager() = default;
  bool MayQueueChange(int player) const;
  void StorePendingChange(int player, const Interactor::InteractorParams* copy);
  void ReleasePendingChanges();

  bool m_initialized = false;
  InteractorParams m_params;
  std::vector<std::vector<Interactor*>> m_playerInteractorSets;
  std::vector<ActiveInteractor> m_activeInteractors;
  std::vector<PendingChange> m_pendingChanges;
  uint8_t m_pendingMask = 0;
  std::vector<InteractorInfo> m_interactorInfos;

  static InteractorManager* s_pInteractorManager;
  static InteractorInputManager* s_pInputManager;
  static InteractorVisualizer* s_pVisualizer;
  static bool sbLoadingIconActivated;
  static bool sbNewLogicalLotActivated;
  static InteractorFactory s_interactorFactory;
};

}  // namespace InteractorModule
