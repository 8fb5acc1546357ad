// The load of a saved game, once the memory-device menu has chosen the device and the slot: checks
// the device, asks the player to confirm, runs the load on the "Background" thread while a wait
// message shows, reports every problem with a message of the generic dialog, and ends with a
// result code that the menu polls each frame. It has no movie of its own: everything it shows is
// its UIDialog description.
//
// Result codes: 0 working; 1 loaded; 2 ended without a load (the cancel button, "no" at the
// confirmation, "cancel" at the device-removed message); 6 ended without a load through a "cancel"
// option or the no-saved-game message (the menu leaves through its failure destination).
#pragma once

#include <cstdint>

#include "engine/ngc/EMemoryCard.h"
#include "ui/core/UIDialog.h"
#include "ui/core/UIObjectBase.h"
#include "ui/targets/MemCardSaveLoad.h"

class EController;
class M2MTarget;

class LoadGameTarget : public UIObjectBase, public UIDialog, public MemCardSaveLoad {
 public:
  enum State : int32_t {
    STATE_RESTART = -1,
    STATE_CHECKING = 0,
    STATE_CHECK = 1,
    STATE_CONFIRM = 2,
    STATE_START_LOAD = 3,
    STATE_LOADING = 4,
    STATE_LOAD_FAILED = 5,
    STATE_DEVICE_LOST = 7,
    STATE_NO_SAVE = 8,
    STATE_WRONG_DEVICE = 9,
    STATE_DAMAGED = 10,
    STATE_CORRUPTED = 11,
    STATE_WRONG_SAVE = 12,
    STATE_DELETING = 20,
    STATE_REMOVED = 21,
    STATE_END = 22,
    STATE_WAIT = 23,
  };
  // Option bits: problem messages offer deletion and cancel, and no saved game is a message;
  // "cancel" options end with result 6.
  static constexpr int32_t kOptionMessages = 0x1;
  static constexpr int32_t kOptionCancelEnds = 0x4;
  // The internal memory, the only device whose messages have texts.
  static constexpr MemoryDevice_t kInternalMemory = 2;

  LoadGameTarget(M2MTarget* menu, const MemoryDevicePort_t& port, int options);
  ~LoadGameTarget() override;

  int32_t GetResult() override { return result; }
  MemoryDevice_t GetDevice() const;

  void Update() override;
  void SelectionCallback(int selection) override;
  void ZeroInputCallback() override;

  bool PerformMemoryCardChecks();
  void BackgroundPerformLoad();
  void BGCall_PerformLoad();
  void BGExec_PerformLoad();
  bool PerformLoad();

  void SpawnCheckingDialog(bool deleting);
  void SpawnLoadConfirmDialog();
  void SpawnLoadingDialog();
  void SpawnLoadFailedDialog();
  void SpawnNoSaveDialog();
  void SpawnWrongSaveDialog();
  void SpawnWrongDeviceDialog();
  void SpawnCardDamagedDialog();
  void SpawnCardCorruptDialog();
  void SpawnMemCardRemovedDialog();

  // Test support.
  int32_t GetState() const { return state; }
  bool IsStepPending() const { return stepPending; }
  int32_t GetLoadStep() const { return loadStep; }
  bool IsConfirmed() const { return confirmed; }
  uint32_t GetGrabFilter() const { return grabFilter; }

 private:
  // Fills the description and spawns it; the body is empty on devices other than the internal
  // memory unless `everyDevice`.
  void Message(const char* body, const char* option0, const char* option1, int32_t options,
               bool cancel, int32_t continueKind, bool everyDevice = false);
  // The controller state machine and the HOME-button menu on (messages that take answers) or off.
  static void MonitorAndHome(bool on);
  // The device did not answer a query: the device-removed message follows.
  bool DeviceLost();

  int32_t result = 0;
  M2MTarget* menu;
  uint32_t diskErrorCount = 0;
  MemoryDevicePort_t port;
  int32_t state = STATE_RESTART;
  bool stepPending = false;
  int32_t loadStep = 0;
  int32_t options;
  bool confirmed = false;
  // Written on the background thread; read only after the completion flag was seen set.
  bool loadSucceeded = false;
  // The load made the game singletons (there was no game to load into).
  bool madeGame = false;
  uint32_t grabFilter = 0;
  // The controller the filter went on (none without an active controller).
  EController* grabController = nullptr;
  float waitTimer = 0.0f;
};
