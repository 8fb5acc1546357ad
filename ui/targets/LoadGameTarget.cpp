/*
 * Drives the load of a saved game as a state machine advanced by Update. When stepPending is set,
 * Update does the work of the current state, which either picks the next state or spawns a dialog.
 * The dialog's callbacks, SelectionCallback for answers and ZeroInputCallback for messages without
 * options, then change the state or set stepPending so that a later Update goes on. The load
 * itself is queued on the background by BackgroundPerformLoad, which watches _bg for its end. Once
 * result is non-zero, Update does nothing more.
 */
#include "ui/targets/LoadGameTarget.h"

#include "engine/core/Background.h"
#include "engine/core/EEngine.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/EventThread.h"
#include "engine/resource/EResourceLoader.h"
#include "game/app/BG.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/TuksMemCardWrap.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/persons/Globs.h"
#include "game/statemachine/TRCStateMachine.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/host/KelViewer.h"
#include "ui/targets/G2DTarget.h"
#include "ui/targets/M2MTarget.h"
#include "ui/targets/YulpHomeButton.h"

namespace {

constexpr uint32_t kLoadGrabMask = 0xFFFFFFFFu;
constexpr int kLoadGrabPriority = 100;
constexpr float kLoadCheckDelay = 1.0f;

}  // namespace

LoadGameTarget::LoadGameTarget(M2MTarget* menu, const MemoryDevicePort_t& port, int options)
    : menu(menu), port(port), options(options) {
  BindDefaultFunctors();
  m_name = "LoadGameTarget";
  UIObjectBaseInit();
  selectionCallback =
      makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &LoadGameTarget::SelectionCallback);
  zeroInputCallback =
      makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &LoadGameTarget::ZeroInputCallback);
  dialogClosedCallback =
      makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &UIDialog::DialogClosedCallback);
  mode = 3;
  auxFlag = 0;
  timesOut = 0;
  InstallUpdate(75);
  // The baseline for Update's comparison: only disk errors counted after this point restart the
  // checks.
  diskErrorCount = gNumDiskErrors;
}

LoadGameTarget::~LoadGameTarget() {
  UIObjectBaseClean();
  // A message without options may have left the HOME button disabled, so it is enabled again
  // however the target ends. The monitor comes back too, except after a successful load.
  _wiiHomeButton.Enable();
  if (result != 1) TRCStateMachine::Monitor(true, 0);
}

// With a menu, its current device is reported, whereas the card queries in this class use the port
// given at construction.
MemoryDevice_t LoadGameTarget::GetDevice() const { return menu != nullptr ? menu->GetDevice() : port.device; }

// Only records the loss; the next Update spawns the removed message. Returning false lets
// PerformMemoryCardChecks pass the value straight on as its own failure.
bool LoadGameTarget::DeviceLost() {
  HideDialog();
  state = STATE_DEVICE_LOST;
  return false;
}

void LoadGameTarget::Update() {
  if (result != 0 || G2DTarget::HasPendingTransitionNow()) return;
  switch (state) {
    case STATE_RESTART:
      state = STATE_CHECKING;
      SpawnCheckingDialog(false);
      break;
    case STATE_END:
      result = 2;
      return;
    case STATE_DEVICE_LOST:
      state = STATE_REMOVED;
      SpawnMemCardRemovedDialog();
      break;
    case STATE_WAIT:
      // The delay ends once it has run out: a frame time that brings it to exactly 0 ends it too.
      if (waitTimer > 0.0f) waitTimer -= _dt;
      if (waitTimer <= 0.0f) {
        state = STATE_CHECK;
        stepPending = true;
      }
      return;
    default:
      break;
  }
  // The device is not polled in these states. In STATE_REMOVED, for example, the message is
  // already up, and an absent device would otherwise send the state back to STATE_DEVICE_LOST and
  // spawn it again.
  if (state != STATE_CHECKING && state != STATE_LOADING && state != STATE_DELETING &&
      state != STATE_REMOVED && state != STATE_END) {
    // Taking over the new count makes one change cause one restart: with a baseline of 3 and a
    // count of 4, the checks restart once and the baseline becomes 4.
    if (gNumDiskErrors != diskErrorCount) {
      HideDialog();
      state = STATE_RESTART;
      diskErrorCount = gNumDiskErrors;
      return;
    }
    bool present = false;
    // A failed query (-1) is treated like an absent device.
    if (TuksMemCardWrap::IsCardInSlot(port.device, present) == -1 || !present) {
      HideDialog();
      state = STATE_DEVICE_LOST;
      stepPending = false;
      return;
    }
  }
  if (!stepPending) return;
  // Cleared before the step runs, so a step can ask for another by setting it again. A flag left
  // by a "retry" answer is dropped here under STATE_CHECKING, which has no step of its own.
  stepPending = false;
  switch (state) {
    case STATE_CHECK:
      if (PerformMemoryCardChecks()) {
        // confirmed is not reset on a restart, so a player who has already said yes is not asked
        // again after a retry.
        state = confirmed ? STATE_START_LOAD : STATE_CONFIRM;
        stepPending = true;
      }
      break;
    case STATE_CONFIRM:
      SpawnLoadConfirmDialog();
      break;
    case STATE_START_LOAD:
      // The load does not begin here: ZeroInputCallback must first set stepPending for the loading
      // message, and the next Update then enters BackgroundPerformLoad.
      state = STATE_LOADING;
      loadStep = 0;
      SpawnLoadingDialog();
      break;
    case STATE_LOADING:
      BackgroundPerformLoad();
      break;
    case STATE_LOAD_FAILED:
      SpawnLoadFailedDialog();
      break;
    case STATE_DELETING:
      // Reached once ZeroInputCallback has answered for the deleting message. The checks then run
      // again without the delay and report what the slot now holds.
      TuksMemCardWrap::DeleteFile(port);
      state = STATE_CHECK;
      stepPending = true;
      break;
    default:
      break;
  }
}

void LoadGameTarget::ZeroInputCallback() {
  if (state == STATE_CHECKING) {
    state = STATE_WAIT;
    // Update counts this down by _dt. At 0.25 a frame, the fourth frame reaches 0 and moves to
    // STATE_CHECK, and the checks run on the frame after.
    waitTimer = kLoadCheckDelay;
  } else if (state == STATE_LOADING || state == STATE_DELETING) {
    stepPending = true;
  }
}

void LoadGameTarget::SelectionCallback(int selection) {
  stepPending = true;
  // The "cancel" option of a problem message: result 6 with the option bit, else as the cancel
  // button.
  const auto cancelOption = [this] {
    // With options 0x5 the bit 0x4 is set and result becomes 6 at once; with 0x1 the state becomes
    // STATE_END and the next Update sets result 2.
    if ((options & kOptionCancelEnds) != 0) {
      result = 6;
      stepPending = false;
    } else {
      state = STATE_END;
    }
  };
  switch (state) {
    case STATE_CONFIRM:
      if (selection == 0) {
        confirmed = true;
        state = STATE_START_LOAD;
      } else {
        state = STATE_END;
      }
      break;
    case STATE_LOAD_FAILED:
    case STATE_WRONG_SAVE:
      // The numbers follow the option order given to Message: 0 deletes the file, 1 is "cancel",
      // and anything else ends the load.
      if (selection == 0) {
        state = STATE_DELETING;
        SpawnCheckingDialog(true);
      } else if (selection == 1) {
        cancelOption();
      } else {
        state = STATE_END;
      }
      break;
    case STATE_NO_SAVE:
      // Whatever the answer, the result is 6, regardless of the option bits.
      result = 6;
      break;
    case STATE_WRONG_DEVICE:
    case STATE_DAMAGED:
      if (selection == 0) {
        state = STATE_RESTART;
      } else if (selection == 1) {
        cancelOption();
      } else {
        state = STATE_END;
      }
      break;
    case STATE_CORRUPTED:
      state = selection == 0 ? STATE_RESTART : STATE_END;
      break;
    case STATE_REMOVED:
      state = selection == 0 ? STATE_RESTART : STATE_END;
      break;
    default:
      state = STATE_END;
      break;
  }
}

// Queries go from the device down to the save file, and the first problem sets its state, spawns
// its message and returns false. stepPending then stays clear until the player answers. A -1 from
// a query goes to DeviceLost instead.
bool LoadGameTarget::PerformMemoryCardChecks() {
  bool flag = false;
  if (TuksMemCardWrap::IsWrongDevice(port.device, flag) == -1) return DeviceLost();
  if (flag) {
    state = STATE_WRONG_DEVICE;
    SpawnWrongDeviceDialog();
    return false;
  }
  if (TuksMemCardWrap::IsCardDamaged(port, flag) == -1) return DeviceLost();
  if (flag) {
    state = STATE_DAMAGED;
    SpawnCardDamagedDialog();
    return false;
  }
  if (TuksMemCardWrap::IsCardCorrupted(port, flag) == -1) return DeviceLost();
  if (flag) {
    state = STATE_CORRUPTED;
    SpawnCardCorruptDialog();
    return false;
  }
  const int formatted = TuksMemCardWrap::IsCardFormatted(port.device, flag);
  if (formatted == -1) return DeviceLost();
  // The code -6 is reported as corruption, while a card that answers but is not formatted falls
  // through to the no-save message below.
  if (formatted == -6) {
    state = STATE_CORRUPTED;
    SpawnCardCorruptDialog();
    return false;
  }
  if (!flag) {
    state = STATE_NO_SAVE;
    SpawnNoSaveDialog();
    return false;
  }
  if (TuksMemCardWrap::HasSavedGame(port, flag) == -1) return DeviceLost();
  if (!flag) {
    state = STATE_NO_SAVE;
    SpawnNoSaveDialog();
    return false;
  }
  if (TuksMemCardWrap::HasInvalidGame(port, flag) == -1) return DeviceLost();
  if (flag) {
    state = STATE_WRONG_SAVE;
    SpawnWrongSaveDialog();
    return false;
  }
  // A file that is only reserved space (never written, or a deleted save, which the device
  // reserves again) holds no game: offering its load would only fail again.
  bool valid = false;
  const int validity = TuksMemCardWrap::HasValidSavedGame(port, valid);
  if (validity == -1) return DeviceLost();
  // Only a result of 1 with valid false means an empty slot; other results apart from -1 pass, and
  // the load itself decides.
  if (validity == 1 && !valid) {
    state = STATE_NO_SAVE;
    SpawnNoSaveDialog();
    return false;
  }
  return true;
}

// Runs one loadStep per Update: 0 queues the load, 1 waits for it, 2 acts on the outcome. A break
// before loadStep changes repeats the same step on the next frame, because stepPending is set
// again at the end.
void LoadGameTarget::BackgroundPerformLoad() {
  switch (loadStep) {
    case 0:
      // Waits for earlier background work to finish, since _bg is shared and has to be complete
      // before this load starts it again.
      if (!BGCall_IsComplete()) break;
      if (_pResLoader != nullptr) _pResLoader->EnableReloads(false);
      // Without an active controller there is no input to hold, and no filter to remove later.
      grabController = _gpKelViewer != nullptr ? _gpKelViewer->GetPlayersController() : nullptr;
      grabFilter = grabController != nullptr
                       ? grabController->AddFilter(kLoadGrabMask, "BackGroundLoadGrabControl",
                                                   kLoadGrabPriority)
                       : 0;
      // Outside a game (the main menu) there is no neighbourhood to load into: the load makes the
      // game here, on this thread, and takes it away again when the load fails.
      madeGame = !Globs::m_isGameInit && Globs::pNeighborhood == nullptr;
      if (madeGame) Globs::InitGameSingletons();
      BGCall_PerformLoad();
      loadStep = 1;
      break;
    case 1:
      if (!BGCall_IsComplete()) break;
      // The filter is removed from the controller remembered in step 0, which need not be the
      // active one by now.
      if (grabController != nullptr && grabFilter != 0) grabController->RemoveFilter(grabFilter);
      grabController = nullptr;
      grabFilter = 0;
      loadStep = 2;
      break;
    case 2:
      HideDialog();
      if (loadSucceeded) {
        result = 1;
      } else {
        // A failed load leaves no game behind: nothing simulates while the message is up and
        // after it, wherever the menu leads.
        if (madeGame) Globs::ResetGameSingletons();
        state = STATE_LOAD_FAILED;
      }
      madeGame = false;
      loadStep = 0;
      break;
    default:
      break;
  }
  // After a failure this makes the next Update spawn the load-failed message; after a success
  // result is already 1 and Update returns early.
  stepPending = true;
}

void LoadGameTarget::BGCall_PerformLoad() {
  // A load that cannot be queued leaves the flag complete and the load failed.
  loadSucceeded = false;
  if (_pBackground == nullptr) return;
  // Started before the routine is queued: otherwise the background thread could call End first,
  // and the later Start would leave the flag waiting forever. If queuing fails, End is called here
  // so that step 1 does not wait.
  _bg.Start();
  if (!_pBackground->ExecuteRoutine(this, &LoadGameTarget::BGExec_PerformLoad)) _bg.End();
}

void LoadGameTarget::BGExec_PerformLoad() {
  PerformLoad();
  // Must stay last, because the main thread reads loadSucceeded as soon as it sees the flag
  // complete.
  _bg.End();
}

bool LoadGameTarget::PerformLoad() {
  loadSucceeded = true;
  NghResFile::ResetChecksums();
  // A neighbourhood that does not build from the save fails the load as a bad save does: nothing
  // half-loaded stays behind.
  if (TuksMemCardWrap::LoadGame(port) != 1 || !_gd.LoadSavedNeighborhood()) {
    if (NghResFile* file = GetNghResFile()) file->FlushAllData();
    loadSucceeded = false;
  }
  return loadSucceeded;
}

// ---- Messages ----

void LoadGameTarget::MonitorAndHome(bool on) {
  TRCStateMachine::Monitor(on, 0);
  if (on) {
    _wiiHomeButton.Enable();
  } else {
    _wiiHomeButton.Disable(0, 200);
  }
}

void LoadGameTarget::Message(const char* body, const char* option0, const char* option1,
                             int32_t count, bool cancel, int32_t continueKind, bool everyDevice) {
  const bool withBody = everyDevice || port.device == kInternalMemory;
  bodyText = withBody && body != nullptr ? EGlobal::GetNewUIString(body, true).c_str() : nullptr;
  optionText0 = option0 != nullptr ? EGlobal::GetNewUIString(option0, true).c_str() : nullptr;
  optionText1 = option1 != nullptr ? EGlobal::GetNewUIString(option1, true).c_str() : nullptr;
  optionText2 = static_cast<const unsigned short*>(nullptr);
  number_of_selections = count;
  preselected = 0;
  continueType = continueKind;
  cancelAllowed = cancel ? 1 : 0;
  SpawnDialog();
  // A count of 0 marks a wait message that takes no answer, so the monitor and the HOME button go
  // off; a count of 1 or 2 turns them on again.
  MonitorAndHome(count != 0);
}

// Callers set the state first, and that state, not the text shown, decides what ZeroInputCallback
// does next. The internal memory gets the checking text even for a deletion.
void LoadGameTarget::SpawnCheckingDialog(bool deleting) {
  if (menu != nullptr) menu->HideWidget();
  HideDialog();
  if (deleting && port.device != kInternalMemory) {
    Message("ngc_info_deletingdata_body", nullptr, nullptr, 0, false, 1, true);
  } else {
    Message("ngc_info_checkingdata_body", nullptr, nullptr, 0, false, 1);
  }
}

// Option 0 is "yes" and 1 is "no", the order SelectionCallback expects; swapping them would invert
// the answer.
void LoadGameTarget::SpawnLoadConfirmDialog() {
  HideDialog();
  Message("ngc_yesno_loadgame_confirm_memcard_body", "yes", "no", 2, true, 0);
}

void LoadGameTarget::SpawnLoadingDialog() {
  HideDialog();
  Message("ngc_info_loadingdata_body", nullptr, nullptr, 0, false, 1);
}

void LoadGameTarget::SpawnLoadFailedDialog() {
  HideDialog();
  Message("ngc_ok_loadfailed_body", "ngc_deletefile", "cancel", 2, true, 0);
}

// Serves three findings: an unformatted card, no saved game, and a file that is only reserved
// space.
void LoadGameTarget::SpawnNoSaveDialog() {
  HideDialog();
  Message("ngc_ok_nosavedgame_body", "ok", nullptr, 1, true, 0);
}

void LoadGameTarget::SpawnWrongSaveDialog() {
  HideDialog();
  Message("ngc_ok_wrongsavedgame_body", "ngc_deletefile", "cancel", 2, true, 0);
}

// The device-removed and wrong-device messages carry texts of their own: a message without a body
// is never shown, and its answer would never come.
void LoadGameTarget::SpawnWrongDeviceDialog() {
  HideDialog();
  Message("ngc_ok_wrongdevice_body", "retry", "cancel", 2, true, 0);
}

void LoadGameTarget::SpawnCardDamagedDialog() {
  HideDialog();
  Message("ngc_ok_damaged_body", "retry", "cancel", 2, true, 0);
}

void LoadGameTarget::SpawnCardCorruptDialog() {
  HideDialog();
  Message("ngc_ok_corrupt_body", "ok", nullptr, 1, true, 0);
}

void LoadGameTarget::SpawnMemCardRemovedDialog() {
  // No HideDialog is needed here: both places that set STATE_DEVICE_LOST have already hidden the
  // previous message.
  if (menu != nullptr) menu->HideWidget();
  Message("ngc_ok_deviceremoved_body", "retry", "cancel", 2, true, 0);
}
