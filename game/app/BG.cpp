/*
 * Hands long loads to the background thread and lets the application thread poll one shared flag
 * for their end. Each start function passes its body to StartJob, which clears the flag and queues
 * the body; the body sets the flag again as its last step. Bodies that find no house, neighborhood
 * or loader skip the work but still end the job, because a flag left at 0 would keep a polling
 * state waiting forever.
 */
#include "game/app/BG.h"

#include "base/thread/ESleep.h"
#include "engine/core/Background.h"
#include "engine/graphics/EFlashManager.h"
#include "engine/graphics/ERFlash.h"
#include "engine/resource/EResourceLoader.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/GameSound.h"
#include "game/app/GameUi.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/world/EHouse.h"

std::atomic<uint8_t> BG::s_complete = 1;
BG _bg;

ERFlash* g_pvn7_animated_main_menu = nullptr;
const uint32_t pvn7_animated_main_menu_id = EResourceManager::CalcId("pvn7_animated_main_menu");

namespace {

constexpr unsigned int kPollSleepMs = 16;
// The sound player's mode while a lot is played.
constexpr int32_t kLiveSoundMode = 1;

// Marks the job outstanding, then queues its body. A job that cannot be queued is not started: the
// flag stays (or becomes again) complete, since no body would ever set it.
bool StartJob(void (*body)()) {
  if (_pBackground == nullptr) return false;
  // The flag is cleared before queuing: a short body could otherwise finish first, and a later
  // Start would wipe out its End and leave the job outstanding for good.
  _bg.Start();
  if (_pBackground->ExecuteRoutine(body)) return true;
  _bg.End();
  return false;
}

}  // namespace

bool BG::IsComplete() const {
  ESleep sleep;
  // The sleep comes before the flag is read, so even a poll that finds the job complete costs the
  // caller 16 ms.
  sleep.Sleep(kPollSleepMs);
  // Pairs with the release store in End: a caller that reads 1 also sees everything the body
  // wrote.
  return s_complete.load(std::memory_order_acquire) != 0;
}

bool BGCall_IsComplete() { return _bg.IsComplete(); }

bool BGCall_InitSystemLoad() { return StartJob(&BGExec_InitSystemLoad); }
void BGExec_InitSystemLoad() {
  _globals.InitSystemLoad();
  _bg.End();
}

bool BGCall_SetDefaults() { return StartJob(&BGExec_SetDefaults); }
void BGExec_SetDefaults() {
  _globals.SetDefaults();
  _bg.End();
}

bool BGCall_LoadMenuAnimation() { return StartJob(&BGExec_LoadMenuAnimation); }
void BGExec_LoadMenuAnimation() {
  g_pvn7_animated_main_menu =
      static_cast<ERFlash*>(_flashman.AddRef(pvn7_animated_main_menu_id, nullptr, 0));
  _bg.End();
}

bool BGCall_LoadDefaultNeighborhood() { return StartJob(&BGExec_LoadDefaultNeighborhood); }
void BGExec_LoadDefaultNeighborhood() {
  _gd.LoadDefaultNeighborhood();
  _bg.End();
}

bool BGCall_RUQTargetInit(bool) { return StartJob(&BGExec_RUQTargetInit); }
void BGExec_RUQTargetInit() {
  // Without an installed UI getter the mode counts as 0, which leads to the person target with
  // argument 0.
  const int32_t ruqMode = GetGameUi().uidbGetInt ? GetGameUi().uidbGetInt("RUQ_mode") : 0;
  _gd.PrepCreateAFamilyData(_globals.IsNewGame() ? 1 : 0);
  const StateMachineScreens& screens = GetStateMachineScreens();
  const int32_t target = RUQTargetForMode(ruqMode);
  if (target == kRUQFamilyTarget) {
    if (screens.createCreateAFamilyTarget != nullptr)
      _gd.SetCreateAFamilyTarget(screens.createCreateAFamilyTarget());
  } else if (target != kRUQNoTarget) {
    if (screens.createCreateATukTarget != nullptr)
      _gd.SetCreateATukTarget(screens.createCreateATukTarget(target));
  }
  _bg.End();
}

int32_t RUQTargetForMode(int32_t ruqMode) {
  static constexpr int32_t kPersonArgument[5] = {0, 2, 1, 3, 4};
  // The range check guards the table index; -1 or 6 falls through to kRUQNoTarget, and the caller
  // then leaves GameData's targets as they are.
  if (ruqMode >= 0 && ruqMode < 5) return kPersonArgument[ruqMode];
  return ruqMode == 5 ? kRUQFamilyTarget : kRUQNoTarget;
}

bool BGCall_LoadHouse() { return StartJob(&BGExec_LoadHouse); }
void BGExec_LoadHouse() {
  Neighborhood* hood = GetNeighborhood();
  NghResFile* file = GetNghResFile();
  if (hood != nullptr && file != nullptr) {
    const EHouse* house = _globals.GetCurHouse();
    // The house object's lot is preferred; with no house object the current house number serves as
    // the lot.
    const int lot = house != nullptr ? house->GetLotNum() : _globals.GetCurHouseNumber();
    hood->LoadHouse(file, lot, Globs::TransitionType(_globals.GetTransitionType()));
  }
  _bg.End();
}

bool BGCall_CurHouseInit() { return StartJob(&BGExec_CurHouseInit); }
void BGExec_CurHouseInit() {
  if (EHouse* house = _globals.GetCurHouse()) house->Init();
  _bg.End();
}

bool BGCall_FlushResQueue() { return StartJob(&BGExec_FlushResQueue); }
void BGExec_FlushResQueue() {
  if (_pResLoader != nullptr) _pResLoader->FlushCommandQueue();
  _bg.End();
}

bool BGCall_SetCurHouse() { return StartJob(&BGExec_SetCurHouse); }
void BGExec_SetCurHouse() {
  const int32_t type = _globals.GetTransitionType();
  // The type is corrected before SetCurHouse runs, so 0 or 7 is already 3 by then.
  if (type < 1 || type > 6) _globals.SetTransitionType(3);
  _globals.SetCurHouse(_globals.GetHouseNumberToEnter());
  _bg.End();
}

void BGCall_SetGameModeAndResumeSounds() {
  // Runs at once on the calling thread and leaves the completion flag alone; a hook that is not
  // installed is skipped.
  const GameSound& sound = GetGameSound();
  if (sound.setGameMode != nullptr) sound.setGameMode(kLiveSoundMode);
  if (sound.resumeSounds != nullptr) sound.resumeSounds();
}
