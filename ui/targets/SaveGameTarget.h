// The save of the current game, once the memory-device menu has chosen the device and the slot:
// checks the device, asks before overwriting a saved game, reports missing space, offers to format
// an unformatted device, saves the current house into the save file on the application thread and
// writes the save file on the "Background" thread while a wait message shows (held at least three
// seconds), and ends with a result code that the menu polls each frame. Like the load screen it
// has no movie of its own and shows messages of the generic dialog.
//
// Result codes: 0 working; 1 saved; 2 ended without a save; 4 the player chose to go on without
// saving ("ngc_continue" at the no-space or format-failed message).
#pragma once

#include <atomic>
#include <cstdint>

#include "base/EVec3.h"
#include "engine/core/QTimer.h"
#include "engine/ngc/EMemoryCard.h"
#include "ui/core/UIDialog.h"
#include "ui/core/UIObjectBase.h"
#include "ui/targets/MemCardSaveLoad.h"

class EController;
class M2MTarget;
class cSimulator;

// Set while the save screen's write runs on the background thread: the application frame skips the
// game's state machines and the console refuses to reset or power off. Written only by the
// application thread, read by the application frame and by the console's event thread.
extern std::atomic<bool> g_backgroundSaveInProgress;

class SaveGameTarget : public UIObjectBase, public UIDialog, public MemCardSaveLoad {
 public:
  enum State : int32_t {
    STATE_CHECKING = 0,
    STATE_CHECK = 1,
    STATE_DEVICE_LOST = 3,
    STATE_REMOVED = 4,
    STATE_WRONG_DEVICE = 5,
    STATE_DAMAGED = 6,
    STATE_CORRUPTED = 7,
    STATE_OVERWRITE = 8,
    STATE_NO_SPACE = 9,
    STATE_FORMAT_DECIDE = 10,
    STATE_FORMAT_CONFIRM = 11,
    STATE_FORMAT_CANCEL = 12,
    STATE_FORMAT_FAILED = 13,
    STATE_FORMATTING = 14,
    STATE_FORMAT = 15,
    STATE_FORMAT_SUCCEEDED = 16,
    STATE_SAVING = 17,
    STATE_SAVE = 18,
    STATE_SAVE_FAILED = 19,
    STATE_END = 21,
  };
  // Option bits: no current house to save; the no-space message offers "ngc_manage_memcard".
  static constexpr int32_t kOptionNoHouse = 0x1;
  static constexpr int32_t kOptionManage = 0x4;
  static constexpr MemoryDevice_t kInternalMemory = 2;
  // The saving message stays up at least this long.
  static constexpr float kSavingMessageSeconds = 3.0f;

  SaveGameTarget(M2MTarget* menu, const MemoryDevicePort_t& port, int options);
  ~SaveGameTarget() override;

  int32_t GetResult() override { return result; }
  MemoryDevice_t GetDevice() const;
  virtual void Hide() { HideDialog(); }

  void Update() override;
  void SelectionCallback(int selection) override;
  void ZeroInputCallback() override;

  bool PerformMemoryCardChecks();
  bool PerformSaveGame();
  void BGCall_SaveGame();
  void BGExec_SaveGame();
  static void PauseMusic();
  static void RestoreMusic();

  void SpawnCheckingDialog();
  void SpawnOverwriteDialog();
  void SpawnNoSpaceDialog(int kind);
  void SpawnSavingDialog();
  void SpawnSaveFailedDialog();
  void SpawnCardDamagedDialog();
  void SpawnCardCorruptDialog();
  void SpawnWrongDeviceDialog();
  void SpawnFormatDecideDialog();
  void SpawnFormatConfirmDialog();
  void SpawnFormattingDialog();
  void SpawnFormatCancelDialog();
  void SpawnFormatFailDialog();
  void SpawnFormatSuccessDialog();
  void SpawnMemCardRemovedDialog();

  // Test support.
  int32_t GetState() const { return state; }
  int32_t GetSaveStep() const { return saveStep; }
  int32_t GetSaveResult() const { return saveResult; }

 private:
  void Message(const char* body, const char* option0, const char* option1, int32_t count,
               int32_t preselect, int32_t continueKind, bool everyDevice = false);
  static void MonitorAndHome(bool on);
  bool DeviceLost();
  void Format();
  // Whether the menu was opened from person creation ("MEM_source" 2).
  static bool FromPersonCreation();

  int32_t result = 0;
  M2MTarget* menu;
  MemoryDevicePort_t port;
  int32_t state = STATE_CHECKING;
  bool stepPending = true;
  int32_t saveStep = 11;
  int32_t options;
  // Written on the background thread; read only after the completion flag was seen set.
  int32_t saveResult = 0;
  bool saved = false;
  bool deviceLostDuringSave = false;
  uint32_t grabFilter = 0;
  int32_t frameCountdown = 0;
  QTimer messageTimer;
  // The controller the filter went on, and the simulator whose pause the save took (null when
  // there was none): only what was taken is given back.
  EController* grabController = nullptr;
  cSimulator* pausedSimulator = nullptr;
  EVec3 backgroundColour{0.0f, 0.0f, 0.0f};
  int backgroundMode = 0;
};
