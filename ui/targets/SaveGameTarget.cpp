/*
 * Walks one save to a memory device through a chain of states: the checking message, the device
 * checks, any format or overwrite question, then the write. Update runs the current state's step
 * once each time stepPending is set; answers arrive through SelectionCallback, and messages
 * without answers move on through ZeroInputCallback. Within STATE_SAVE a second counter, saveStep,
 * spreads PerformSaveGame over several frames while _pBackground does the writing. A non-zero
 * result ends the run, and Update then does nothing more.
 */
#include "ui/targets/SaveGameTarget.h"

#include "base/thread/ESleep.h"
#include "engine/core/Background.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/EGraphics.h"
#include "engine/ngc/EAudio.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/EVibrate.h"
#include "engine/ngc/EventThread.h"
#include "engine/resource/EResourceLoader.h"
#include "game/app/BG.h"
#include "game/app/EGlobal.h"
#include "game/app/TuksMemCardWrap.h"
#include "game/audio/cSoundPlayer.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/statemachine/TRCStateMachine.h"
#include "ui/core/UIDB.h"
#include "ui/host/KelViewer.h"
#include "ui/targets/G2DTarget.h"
#include "ui/targets/M2MTarget.h"
#include "ui/targets/YulpHomeButton.h"

// Raised in step 5 of PerformSaveGame and lowered in step 7. While it is set, Update does not poll
// the device, so the presence check stays out of the way of the write.
std::atomic<bool> g_backgroundSaveInProgress = false;

namespace {

constexpr uint32_t kSaveGrabMask = 0xFFFFFFFFu;
constexpr int kSaveGrabPriority = 100;
// Frames waited before the write is queued and after it has finished.
constexpr int32_t kSaveFramesBefore = 5;
constexpr int32_t kSaveFramesAfter = 1;

}  // namespace

SaveGameTarget::SaveGameTarget(M2MTarget* menu, const MemoryDevicePort_t& port, int options)
    : menu(menu), port(port), options(options) {
  BindDefaultFunctors();
  m_name = "SaveGameTarget";
  UIObjectBaseInit();
  selectionCallback =
      makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &SaveGameTarget::SelectionCallback);
  zeroInputCallback =
      makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &SaveGameTarget::ZeroInputCallback);
  dialogClosedCallback =
      makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &UIDialog::DialogClosedCallback);
  mode = 3;
  auxFlag = 0;
  timesOut = 0;
  InstallUpdate(75);
}

SaveGameTarget::~SaveGameTarget() {
  UIObjectBaseClean();
  _wiiHomeButton.Enable();
  // After a successful save the monitor is left as the saving message set it, which is off; every
  // other ending turns it back on here.
  if (result != 1) TRCStateMachine::Monitor(true, 0);
}

MemoryDevice_t SaveGameTarget::GetDevice() const {
  return menu != nullptr ? menu->GetDevice() : port.device;
}

bool SaveGameTarget::FromPersonCreation() { return UIDB::UIDBGetInt("MEM_source") == 2; }

// Returns false in every case so that a failed check can return it directly. It leaves stepPending
// alone because Update tests STATE_DEVICE_LOST before looking at that flag.
bool SaveGameTarget::DeviceLost() {
  HideDialog();
  state = STATE_DEVICE_LOST;
  return false;
}

void SaveGameTarget::Update() {
  if (result != 0 || G2DTarget::HasPendingTransitionNow()) return;
  if (state == STATE_DEVICE_LOST) {
    // STATE_REMOVED is one of the quiet states, so the message is spawned once and is not replaced
    // each frame while the device stays out.
    state = STATE_REMOVED;
    stepPending = false;
    SpawnMemCardRemovedDialog();
    return;
  }
  // In these states the device is not polled: they are showing a message that must stay up, or are
  // about to move on by themselves.
  const bool quiet = state == STATE_CHECKING || state == STATE_REMOVED ||
                     (state >= STATE_FORMATTING && state <= STATE_SAVING) ||
                     state == STATE_SAVE_FAILED || state == STATE_END;
  if (!quiet && !g_backgroundSaveInProgress.load()) {
    bool present = false;
    if (TuksMemCardWrap::IsCardInSlot(port.device, present) == -1 || !present) {
      // A save already under way cannot simply be dropped, since the pause, the controller filter
      // and the background still have to be given back. The loss is only noted, and step 10 reads
      // it.
      if (state == STATE_SAVE) {
        deviceLostDuringSave = true;
      } else {
        HideDialog();
        state = STATE_DEVICE_LOST;
        return;
      }
    }
  }
  if (!stepPending) return;
  // Cleared before the switch, so a step runs once unless it asks for another turn by setting the
  // flag again.
  stepPending = false;
  switch (state) {
    case STATE_CHECKING:
      SpawnCheckingDialog();
      break;
    case STATE_CHECK:
      // When a check fails, its message is already up and stepPending stays false, so the state
      // waits for the player's answer.
      if (PerformMemoryCardChecks()) {
        state = STATE_SAVING;
        stepPending = true;
      }
      break;
    case STATE_FORMAT_DECIDE:
      SpawnFormatDecideDialog();
      break;
    case STATE_FORMAT_CONFIRM:
      SpawnFormatConfirmDialog();
      break;
    case STATE_FORMAT_CANCEL:
      SpawnFormatCancelDialog();
      break;
    case STATE_FORMAT_FAILED:
      SpawnFormatFailDialog();
      break;
    case STATE_FORMATTING:
      SpawnFormattingDialog();
      break;
    case STATE_FORMAT_SUCCEEDED:
      SpawnFormatSuccessDialog();
      break;
    case STATE_FORMAT:
      Format();
      break;
    case STATE_SAVING:
      HideDialogCursor(true);
      SpawnSavingDialog();
      // Both are reset on each entry, so a new attempt does not inherit the outcome of an earlier
      // one.
      deviceLostDuringSave = false;
      saveStep = 0;
      break;
    case STATE_SAVE:
      if (saveStep == 0) {
        stepPending = true;
        // The clock starts before the house is stored, so that work counts towards the time the
        // saving message has been visible.
        messageTimer.SetLastTime();
        // Step 0 returns false, which also clears any earlier success. It does not advance
        // saveStep itself, so the next step is set here and run in the same frame.
        saved = PerformSaveGame();
        saveStep = 3;
        PerformSaveGame();
      } else if ((saveStep >= 3 && saveStep <= 5) || (saveStep >= 7 && saveStep <= 10)) {
        PerformSaveGame();
      }
      break;
    case STATE_SAVE_FAILED:
      SpawnSaveFailedDialog();
      break;
    case STATE_END:
      result = 2;
      break;
    default:
      break;
  }
}

// Gives back the reset permission and the music that SpawnFormattingDialog took, before looking at
// the status. A status of 1 is not enough for success: the device is asked again whether it is
// formatted.
void SaveGameTarget::Format() {
  const int status = TuksMemCardWrap::FormatCard(port.device);
  HideDialog();
  if (_pEngine != nullptr) _pEngine->SetResetAllowed(true);
  RestoreMusic();
  if (status == 1) {
    bool formatted = false;
    if (TuksMemCardWrap::IsCardFormatted(port.device, formatted) == -1) {
      state = STATE_DEVICE_LOST;
      return;
    }
    state = formatted ? STATE_FORMAT_SUCCEEDED : STATE_FORMAT_FAILED;
    stepPending = true;
  } else if (status == -1) {
    state = STATE_DEVICE_LOST;
  } else {
    state = STATE_FORMAT_FAILED;
    stepPending = true;
  }
}

// Advances the three states whose messages have no answers. The work thus starts in a later state
// than its message, for example STATE_SAVING shows the text and STATE_SAVE writes.
void SaveGameTarget::ZeroInputCallback() {
  if (state == STATE_CHECKING) {
    state = STATE_CHECK;
    stepPending = true;
  } else if (state == STATE_FORMATTING) {
    state = STATE_FORMAT;
    stepPending = true;
  } else if (state == STATE_SAVING) {
    state = STATE_SAVE;
    stepPending = true;
  }
}

// Selection 0 is the first option of the message. The new state only takes effect at the next
// Update, because the step is merely marked pending here.
void SaveGameTarget::SelectionCallback(int selection) {
  stepPending = true;
  const bool yes = selection == 0;
  switch (state) {
    case STATE_OVERWRITE:
      // Agreeing to overwrite goes straight to the saving message, without the free-space check.
      state = yes ? STATE_SAVING : STATE_END;
      break;
    case STATE_NO_SPACE:
      if (yes) {
        // A non-zero result stops Update at its first line, so the step marked pending above never
        // runs.
        result = 4;
      } else if (selection == 1) {
        RequestReset(kResetReturnToMenu);
        stepPending = false;
      } else {
        state = STATE_END;
      }
      break;
    case STATE_FORMAT_DECIDE:
      state = yes ? STATE_FORMAT_CONFIRM : STATE_FORMAT_CANCEL;
      break;
    case STATE_FORMAT_CONFIRM:
      state = yes ? STATE_FORMATTING : STATE_FORMAT_CANCEL;
      break;
    case STATE_FORMAT_CANCEL:
      state = yes ? STATE_END : STATE_FORMAT_DECIDE;
      break;
    case STATE_FORMAT_FAILED:
      if (yes) {
        // Starts over from the checking message, so the device goes through all checks again
        // before another format is offered.
        state = STATE_CHECKING;
      } else if (selection == 1) {
        result = 4;
      } else {
        state = STATE_END;
      }
      break;
    case STATE_FORMAT_SUCCEEDED:
      state = STATE_CHECKING;
      break;
    default:
      state = STATE_END;
      break;
  }
}

// Each check relies on the ones before it having passed, and the first that fails sets the state
// and spawns its message. True means the write may start; -1 from a call is treated as a removed
// device.
bool SaveGameTarget::PerformMemoryCardChecks() {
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
  // This status means the device cannot be read as formatted or unformatted, so it gets the
  // corruption message and not the offer to format.
  if (formatted == -6) {
    state = STATE_CORRUPTED;
    SpawnCardCorruptDialog();
    return false;
  }
  if (!flag) {
    state = STATE_FORMAT_DECIDE;
    SpawnFormatDecideDialog();
    return false;
  }
  if (TuksMemCardWrap::HasSavedGame(port, flag) == -1) return DeviceLost();
  if (flag) {
    bool valid = false;
    const int status = TuksMemCardWrap::HasValidSavedGame(port, valid);
    if (status == -1) return DeviceLost();
    // Only a valid save leads to the overwrite question. One that is present but not valid falls
    // through to the space check like an empty device.
    if (status == 1 && valid) {
      state = STATE_OVERWRITE;
      SpawnOverwriteDialog();
      return false;
    }
  }
  unsigned int missing = 0;
  if (TuksMemCardWrap::HasSpaceForSave(port.device, flag, &missing) == -1) return DeviceLost();
  if (!flag) {
    state = STATE_NO_SPACE;
    SpawnNoSpaceDialog(missing == TuksMemCardWrap::kMissingFiles ? 2 : 0);
    return false;
  }
  return true;
}

// Runs the step in saveStep and returns true only from step 10 of a successful save. A step that
// must wait sets stepPending to be called again next frame; one that is finished may advance
// saveStep and call itself, so steps 3 and 4 can share a frame.
bool SaveGameTarget::PerformSaveGame() {
  switch (saveStep) {
    case 0:
      // The pause is taken only from a simulator that exists, and step 10 gives back only it.
      pausedSimulator = GetSimulator();
      if (pausedSimulator != nullptr) pausedSimulator->IncPause();
      if (EVibrate* rumble = _globals.GetVibrate()) rumble->StopAllVibration();
      // Unless kOptionNoHouse is set, the house is stored in the neighborhood's file first, so
      // that the write later picks up its present condition.
      if ((options & kOptionNoHouse) == 0) {
        if (House* house = GetHouse()) house->ComputeAndStoreLotData();
        if (Neighborhood* hood = GetNeighborhood()) hood->SaveHouse(GetNghResFile());
      }
      return false;
    case 3:
      // Waits for any background routine still running, because its completion is tracked by the
      // same flag the save is about to use.
      if (BGCall_IsComplete()) {
        saveResult = 0;
        if (_pResLoader != nullptr) _pResLoader->EnableReloads(false);
        grabController = _gpKelViewer != nullptr ? _gpKelViewer->GetPlayersController() : nullptr;
        // Step 9 removes this filter again; 0 marks that none was added, as when there is no
        // viewer or controller.
        grabFilter = grabController != nullptr
                         ? grabController->AddFilter(kSaveGrabMask, "BackGroundSaveGrabControl",
                                                     kSaveGrabPriority)
                         : 0;
        if (_pResLoader != nullptr) _pResLoader->FlushCommandQueue();
        // The last picture stays on screen while the write runs.
        if (!FromPersonCreation() && _pGfx != nullptr) {
          _pGfx->GetBackgroundColor(backgroundColour, backgroundMode);
          _pGfx->SetBackgroundColor(backgroundColour, backgroundMode, false);
        }
        frameCountdown = kSaveFramesBefore;
        saveStep = 4;
        PerformSaveGame();
      }
      stepPending = true;
      return false;
    case 4:
    case 8: {
      // Compares the value before the decrement. With kSaveFramesBefore at 5, the call made from
      // step 3 sees 5 and the following frames see 4, 3, 2, 1 and 0, so the write is queued on the
      // fifth Update after step 3.
      const int32_t before = frameCountdown--;
      if (before <= 0) {
        saveStep = saveStep == 4 ? 5 : 9;
        PerformSaveGame();
      }
      stepPending = true;
      return false;
    }
    case 5:
      // Raised before the write is queued. If queuing fails, step 7 finds the routine complete and
      // lowers it just the same.
      g_backgroundSaveInProgress = true;
      BGCall_SaveGame();
      saveStep = 7;
      stepPending = true;
      return false;
    case 7:
      if (BGCall_IsComplete()) {
        g_backgroundSaveInProgress = false;
        frameCountdown = kSaveFramesAfter;
        saveStep = 8;
        PerformSaveGame();
      }
      stepPending = true;
      return false;
    case 9:
      // Undoes the change of step 3. Both steps ask FromPersonCreation afresh, so "MEM_source"
      // must keep its value in between or the background is left switched off.
      if (!FromPersonCreation() && _pGfx != nullptr) {
        _pGfx->GetBackgroundColor(backgroundColour, backgroundMode);
        _pGfx->SetBackgroundColor(backgroundColour, backgroundMode, true);
      }
      if (grabController != nullptr && grabFilter != 0) grabController->RemoveFilter(grabFilter);
      grabController = nullptr;
      grabFilter = 0;
      saveStep = 10;
      stepPending = true;
      return false;
    case 10: {
      if (pausedSimulator != nullptr) pausedSimulator->ReleasePause();
      pausedSimulator = nullptr;
      if (saveResult == 1) {
        UIDB::UIDBSetInt("SelectedSaveGame", int(port.device));
        saved = true;
      }
      // Keeps the message readable after a quick write by sleeping for the rest of the minimum
      // time; being 0.5 seconds short sleeps 500 ms. The sleep blocks the caller of Update.
      const float elapsed = messageTimer.LastTime();
      if (elapsed < kSavingMessageSeconds) {
        ESleep sleep;
        sleep.Sleep(unsigned((kSavingMessageSeconds - elapsed) * 1000.0f));
      }
      HideDialog();
      if (_pEngine != nullptr) _pEngine->SetResetAllowed(true);
      RestoreMusic();
      HideDialogCursor(false);
      if (saved) {
        result = 1;
      } else if (saveResult == -1 || deviceLostDuringSave) {
        state = STATE_SAVE_FAILED;
        stepPending = true;
      } else {
        state = STATE_DAMAGED;
        SpawnCardDamagedDialog();
      }
      saveStep = 11;
      return saved;
    }
    default:
      return false;
  }
}

void SaveGameTarget::BGCall_SaveGame() {
  // A write that cannot be queued leaves the flag complete and the save failed.
  saveResult = 0;
  if (_pBackground == nullptr) return;
  // Marked as started before queuing, because the routine calls End itself and could finish before
  // ExecuteRoutine returns. When queuing fails, End is called here in its place.
  _bg.Start();
  if (!_pBackground->ExecuteRoutine(this, &SaveGameTarget::BGExec_SaveGame)) _bg.End();
}

// Runs from _pBackground. End comes last, since step 7 goes on to read saveResult as soon as the
// routine counts as complete.
void SaveGameTarget::BGExec_SaveGame() {
  PauseMusic();
  saveResult = TuksMemCardWrap::SaveGame(port, false);
  RestoreMusic();
  _bg.End();
}

void SaveGameTarget::PauseMusic() {
  if (cSoundPlayer* player = GetSoundPlayer()) {
    player->PauseMusic();
    player->PauseSounds();
  }
  if (_pActualAudio != nullptr) {
    _pActualAudio->PauseMusic();
    _pActualAudio->Flush(true);
    _pActualAudio->Update();
    _pActualAudio->Update();
  }
  // A plain flag and not a count: the saving message and the background routine both pause, yet
  // the first RestoreMusic sets it back to 1.
  gAudioEnabled = 0;
}

void SaveGameTarget::RestoreMusic() {
  if (cSoundPlayer* player = GetSoundPlayer()) {
    player->ResumeSounds();
    player->ResumeMusic();
  }
  if (_pActualAudio != nullptr) _pActualAudio->ResumeMusic();
  gAudioEnabled = 1;
}

// ---- Messages ----

void SaveGameTarget::MonitorAndHome(bool on) {
  TRCStateMachine::Monitor(on, 0);
  if (on) {
    _wiiHomeButton.Enable();
  } else {
    _wiiHomeButton.Disable(0, 200);
  }
}

void SaveGameTarget::Message(const char* body, const char* option0, const char* option1,
                             int32_t count, int32_t preselect, int32_t continueKind,
                             bool everyDevice) {
  // Apart from messages marked everyDevice, only internal memory gets a body text. On another
  // device the checking message has none, while the no-space message keeps its own.
  const bool withBody = everyDevice || port.device == kInternalMemory;
  bodyText = withBody && body != nullptr ? EGlobal::GetNewUIString(body, true).c_str() : nullptr;
  optionText0 = option0 != nullptr ? EGlobal::GetNewUIString(option0, true).c_str() : nullptr;
  optionText1 = option1 != nullptr ? EGlobal::GetNewUIString(option1, true).c_str() : nullptr;
  optionText2 = static_cast<const unsigned short*>(nullptr);
  number_of_selections = count;
  preselected = preselect;
  continueType = continueKind;
  // A message with no options offers nothing to cancel, so cancelling is allowed only when count
  // is non-zero.
  cancelAllowed = count != 0 ? 1 : 0;
  SpawnDialog();
}

void SaveGameTarget::SpawnCheckingDialog() {
  if (menu != nullptr) menu->HideWidget();
  HideDialog();
  Message("ngc_info_checkingdata_body", nullptr, nullptr, 0, 0, 1);
  MonitorAndHome(false);
}

void SaveGameTarget::SpawnOverwriteDialog() {
  HideDialog();
  // The preselected option is 1, "no", so a hasty confirmation does not overwrite the existing
  // save; the two format questions do the same.
  Message("ngc_yesno_overwrite_body", "yes", "no", 2, 1, 0);
  MonitorAndHome(true);
}

void SaveGameTarget::SpawnNoSpaceDialog(int kind) {
  HideDialog();
  // The special text needs both conditions: missing files on another device still give the general
  // no-space text.
  const char* body = kind == 2 && port.device == kInternalMemory ? "wii_nospace" : "ngc_ok_nospace_body";
  const bool manage = (options & kOptionManage) != 0;
  // With kOptionManage there are two options, and the second makes SelectionCallback request a
  // reset to the menu. Without it only the first is offered.
  Message(body, "ngc_continue", manage ? "ngc_manage_memcard" : nullptr, manage ? 2 : 1, 0, 0, true);
  MonitorAndHome(true);
}

void SaveGameTarget::SpawnSavingDialog() {
  HideDialog();
  PauseMusic();
  Message("ngc_info_savingdata_body", nullptr, nullptr, 0, 0, 1);
  MonitorAndHome(false);
}

void SaveGameTarget::SpawnSaveFailedDialog() {
  HideDialog();
  Message("save_failed", "ok", nullptr, 1, 0, 0);
  MonitorAndHome(true);
}

void SaveGameTarget::SpawnCardDamagedDialog() {
  HideDialog();
  Message("option_generic_no_save", "retry", "ngc_continue", 2, 0, 0);
}

void SaveGameTarget::SpawnCardCorruptDialog() {
  HideDialog();
  Message("ngc_ok_corrupt_body", "ok", nullptr, 1, 0, 0);
}

// The wrong-device, device-removed and format messages carry texts of their own: a message
// without a body is never shown, and its answer would never come.
void SaveGameTarget::SpawnWrongDeviceDialog() {
  HideDialog();
  Message("ngc_ok_wrongdevice_body", "retry", "ngc_continue", 2, 0, 0);
}

void SaveGameTarget::SpawnFormatDecideDialog() {
  HideDialog();
  Message("ngc_yesno_format_body", "yes", "no", 2, 1, 0);
}

void SaveGameTarget::SpawnFormatConfirmDialog() {
  Message("ngc_yesno_formatconfirm_body", "yes", "no", 2, 1, 0);
}

void SaveGameTarget::SpawnFormattingDialog() {
  // Resetting stays forbidden until Format has run, so the format cannot be cut short by a reset.
  if (_pEngine != nullptr) _pEngine->SetResetAllowed(false);
  PauseMusic();
  Message("ngc_info_formatting_body", nullptr, nullptr, 0, 0, 1);
}

void SaveGameTarget::SpawnFormatCancelDialog() {
  Message("ngc_yesno_formatcancel_body", "yes", "no", 2, 0, 0);
}

void SaveGameTarget::SpawnFormatFailDialog() {
  // The earlier message needs no hiding here or in the success message, because Format has already
  // hidden it.
  Message("ngc_ok_formatfailed_body", "retry", "ngc_continue", 2, 0, 0);
}

void SaveGameTarget::SpawnFormatSuccessDialog() {
  Message("ngc_ok_formatsuccess_body", "ok", nullptr, 1, 0, 0);
}

void SaveGameTarget::SpawnMemCardRemovedDialog() {
  if (menu != nullptr) menu->HideWidget();
  HideDialog();
  Message("ngc_ok_deviceremoved_body", "retry", "cancel", 2, 0, 0);
}
