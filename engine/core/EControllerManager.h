// The engine's entry point to the controllers: the table of the four game controllers (filled by
// the console's manager), which player uses which controller, the per-frame update and flush of all
// of them, the game's command table on every controller, and command queries across all four. The
// one instance is the console's manager, reached through _pCtrlMan.
#pragma once

#include <cstdint>

class EController;
class QTimer;
struct EBtnToCmdAssoc;

class EControllerManager {
 public:
  static constexpr int kControllerCount = 4;

  // Reads one of a controller's masks through a filter (EController::GetBtnDownMask and the like).
  using MaskGetter = uint32_t (EController::*)(uint32_t filter);

  EControllerManager();
  virtual ~EControllerManager();
  EControllerManager(const EControllerManager&) = delete;
  EControllerManager& operator=(const EControllerManager&) = delete;

  // Each controller's Update, 0 to 3.
  virtual void Update();
  // Maps player i to controller i; true.
  virtual bool Init();
  virtual void Shutdown() {}
  virtual void ToggleDPD(bool enable) {}
  virtual bool IsDPDEnabled() { return false; }
  virtual void Flush();

  uint32_t GetControllerCount() const { return kControllerCount; }
  // Null for an index above 3.
  EController* GetController(uint32_t index) const;
  void MapPlayerToController(uint32_t player, int controller);
  // The player is marked unmapped; the table keeps its controller.
  void UnmapPlayer(int player);
  bool GetPlayerMapped(int player) const;
  // The player's controller index, mapped or not; -1 for a player outside 0 to 3.
  int GetPlayerControllerIndex(int player) const;
  // The controller of the player's index, null when the index is -1.
  EController* GetPlayerController(int player) const;
  void SwapPlayerControls(uint32_t, uint32_t) {}
  // The lowest index whose controller is in use, or -1.
  int FindActiveController() const;
  void ClearAllControllersFilters();
  // Installs the table on every controller (each sorts the shared table in place) and marks every
  // player unmapped.
  void MapControllerCommands(EBtnToCmdAssoc* table, int count);

  // Tries the controllers 0 to 3 until one answers the command; its index goes to *foundIndex when
  // given.
  bool GetCmdResultAllCtrl(uint32_t command, MaskGetter eventMask, MaskGetter stateMask,
                           bool consume, uint32_t* foundIndex, uint32_t filter);
  bool GetCmdDownAllCtrl(uint32_t command, uint32_t* foundIndex, uint32_t filter);
  bool GetCmdPressedAllCtrl(uint32_t command, uint32_t* foundIndex, uint32_t filter);
  // Consuming: succeeds at most once per controller and frame.
  bool GetCmdPressedExclAllCtrl(uint32_t command, uint32_t* foundIndex, uint32_t filter);

  static EController* _ctrlPads[kControllerCount];
  // When each controller was last active.
  static QTimer _ctrlLastActivetime[kControllerCount];

 protected:
  int32_t m_playerController[kControllerCount] = {0, 0, 0, 0};
  bool m_playerMapped[kControllerCount] = {false, false, false, false};
};

// The controller manager; null before the console's manager is constructed.
extern EControllerManager* _pCtrlMan;
