/*
 * Keeps two tables apart: the static pad array, shared by all instances and only read here, and
 * each manager's own player table of controller indices with mapped flags. A player lookup goes
 * from player to index to pad pointer, with out-of-range values ending in null or -1. Sweeps and
 * queries walk the pads from 0 to 3 and skip null entries. The three command queries share one
 * loop and differ only in the masks they pass and in whether they consume.
 */
#include "engine/core/EControllerManager.h"

#include "engine/core/QTimer.h"
#include "engine/ngc/EController.h"

EControllerManager* _pCtrlMan = nullptr;
EController* EControllerManager::_ctrlPads[kControllerCount] = {nullptr, nullptr, nullptr, nullptr};
QTimer EControllerManager::_ctrlLastActivetime[kControllerCount];

namespace {

bool ValidPlayer(int player) {
  return player >= 0 && player < EControllerManager::kControllerCount;
}

}  // namespace

EControllerManager::EControllerManager() = default;

EControllerManager::~EControllerManager() {
  // Clears the global only when it points to this object, so destroying another manager leaves the
  // published one in place.
  if (_pCtrlMan == this) _pCtrlMan = nullptr;
}

bool EControllerManager::Init() {
  for (int i = 0; i < kControllerCount; ++i) MapPlayerToController(uint32_t(i), i);
  return true;
}

void EControllerManager::Update() {
  for (EController* c : _ctrlPads) {
    if (c != nullptr) c->Update();
  }
}

void EControllerManager::Flush() {
  for (EController* c : _ctrlPads) {
    if (c != nullptr) c->Flush();
  }
}

EController* EControllerManager::GetController(uint32_t index) const {
  return index < uint32_t(kControllerCount) ? _ctrlPads[index] : nullptr;
}

void EControllerManager::MapPlayerToController(uint32_t player, int controller) {
  // One comparison is enough because player is unsigned. The controller index is stored unchecked;
  // -1 or 7 is turned into null later, by GetPlayerController.
  if (player >= uint32_t(kControllerCount)) return;
  m_playerController[player] = controller;
  m_playerMapped[player] = true;
}

void EControllerManager::UnmapPlayer(int player) {
  if (ValidPlayer(player)) m_playerMapped[player] = false;
}

bool EControllerManager::GetPlayerMapped(int player) const {
  return ValidPlayer(player) && m_playerMapped[player];
}

int EControllerManager::GetPlayerControllerIndex(int player) const {
  return ValidPlayer(player) ? m_playerController[player] : -1;
}

EController* EControllerManager::GetPlayerController(int player) const {
  const int index = GetPlayerControllerIndex(player);
  if (index < 0) return nullptr;
  return GetController(uint32_t(index));
}

int EControllerManager::FindActiveController() const {
  for (int i = 0; i < kControllerCount; ++i) {
    if (_ctrlPads[i] != nullptr && _ctrlPads[i]->IsInUse()) return i;
  }
  return -1;
}

void EControllerManager::ClearAllControllersFilters() {
  for (EController* c : _ctrlPads) {
    if (c != nullptr) c->ClearAllFilters();
  }
}

// The loop index serves as both pad and player number, so player i is unmapped even when pad i is
// null. Mappings made by Init or earlier calls must be made again afterwards.
void EControllerManager::MapControllerCommands(EBtnToCmdAssoc* table, int count) {
  for (int i = 0; i < kControllerCount; ++i) {
    if (_ctrlPads[i] != nullptr) _ctrlPads[i]->SetCommandMap(table, count);
    UnmapPlayer(i);
  }
}

// The search stops at the first pad that answers, so a consuming query leaves the presses on later
// pads for the next call. When none answers, *foundIndex keeps its old value.
bool EControllerManager::GetCmdResultAllCtrl(uint32_t command, MaskGetter eventMask,
                                             MaskGetter stateMask, bool consume,
                                             uint32_t* foundIndex, uint32_t filter) {
  for (int i = 0; i < kControllerCount; ++i) {
    EController* c = _ctrlPads[i];
    if (c == nullptr) continue;
    const uint32_t state = (c->*stateMask)(filter);
    const uint32_t event = (c->*eventMask)(filter);
    if (c->GetCmdResult(command, event, state, consume)) {
      if (foundIndex != nullptr) *foundIndex = uint32_t(i);
      return true;
    }
  }
  return false;
}

bool EControllerManager::GetCmdDownAllCtrl(uint32_t command, uint32_t* foundIndex,
                                           uint32_t filter) {
  // The down mask serves as both event and state, so the query needs no new press.
  return GetCmdResultAllCtrl(command, &EController::GetBtnDownMask, &EController::GetBtnDownMask,
                             false, foundIndex, filter);
}

bool EControllerManager::GetCmdPressedAllCtrl(uint32_t command, uint32_t* foundIndex,
                                              uint32_t filter) {
  return GetCmdResultAllCtrl(command, &EController::GetBtnPressedMask, &EController::GetBtnDownMask,
                             false, foundIndex, filter);
}

bool EControllerManager::GetCmdPressedExclAllCtrl(uint32_t command, uint32_t* foundIndex,
                                                  uint32_t filter) {
  return GetCmdResultAllCtrl(command, &EController::GetBtnPressedMask, &EController::GetBtnDownMask,
                             true, foundIndex, filter);
}
