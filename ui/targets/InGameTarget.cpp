#include "ui/targets/InGameTarget.h"

#include <cstring>

#include "base/memory/QvHeap.h"
#include "game/app/EGlobal.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/objects/cXObject.h"
#include "game/statemachine/StateMachineFlow.h"
#include "ui/core/UIScreenManager.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/PauseMenuTarget.h"

namespace {

constexpr uint64_t Bit(int id) { return uint64_t(1) << id; }
// A list holding only the bit of kNone: empty in effect.
constexpr uint64_t kEmptyList = Bit(InGameTarget::kNone);
constexpr int32_t kDefaultPriority = 4;
constexpr int kInGameAnswerSize = 32;

}  // namespace

// In the order ids 0 to 14, 29, 15 to 22, 26, 23 to 25, 27, 28, 30 to 32.
const InGameTarget::InGameTargetInfo InGameTarget::kInGameTargetInfo[kRecords] = {
    {kTukMenu, 4, 0, 0, 0, 0, kEmptyList, kEmptyList},
    {kTownView, 4, 0, 0, 0, 0, kEmptyList, kEmptyList},
    {kCareerSelection, 3, 0, 0, 1, 0, kEmptyList, kEmptyList},
    {kCareerAction, 3, 1, 1, 1, 0, Bit(kTukSwitcher), kEmptyList},
    {kOpportunity, 3, 0, 0, 1, 0, kEmptyList, kEmptyList},
    {kShopping, 3, 0, 0, 0, 0, kEmptyList, kEmptyList},
    {kBuildBuy, 4, 0, 0, 0, 0, kEmptyList, Bit(kPauseMenu)},
    {kTukSwitcher, 4, 0, 0, 0, 0, kEmptyList, kEmptyList},
    {kTukPicker, 3, 0, 0, 0, 0, kEmptyList, kEmptyList},
    {kReserved9, 3, 0, 0, 0, 0, kEmptyList, kEmptyList},
    {kReserved10, 2, 0, 0, 0, 0, kEmptyList, kEmptyList},
    {kPauseMenu, 2, 0, 0, 0, 0, Bit(kSaveGame), kEmptyList},
    {kKickOut, 3, 0, 0, 0, 0, kEmptyList, kEmptyList},
    {kPieMenu, 4, 0, 0, 0, 0, kEmptyList, kEmptyList},
    {kActionPanel, 5, 0, 0, 0, 0, kEmptyList, kEmptyList},
    {kLifetimeHappiness, 1, 0, 0, 0, 0, kEmptyList, kEmptyList},
    {kSystemMessage0, 0, 0, 0, 0, 0, kEmptyList, Bit(kPauseMenu)},
    {kSystemMessage1, 0, 0, 0, 0, 0, kEmptyList, Bit(kPauseMenu)},
    {kSystemMessage2, 0, 0, 0, 0, 0, kEmptyList, Bit(kPauseMenu)},
    {kSystemMessage3, 4, 0, 0, 0, 0, kEmptyList, Bit(kPauseMenu)},
    {kKarmaPower, 3, 0, 0, 0, 0, Bit(kTukMenu), kEmptyList},
    {kToolInteractor, 3, 0, 0, 0, 0, kEmptyList, kEmptyList},
    {kInVehicle, 3, 0, 0, 0, 0, kEmptyList, kEmptyList},
    {kDying, 3, 0, 0, 0, 0, kEmptyList, kEmptyList},
    {kSwitchingPerson, 3, 0, 0, 0, 0, Bit(kCareerAction), kEmptyList},
    {kInWater, 7, 0, 0, 0, 0, kEmptyList, Bit(kBuildBuy) | Bit(kSaveGame) | Bit(kPieMenuTrigger)},
    {kBusy, 7, 0, 0, 0, 0, kEmptyList, Bit(kPieMenuTrigger)},
    {kBusyWithObject, 7, 0, 0, 0, 0, kEmptyList, Bit(kTownView) | Bit(kPieMenuTrigger)},
    {kBurningOrFailing, 7, 0, 0, 0, 0, kEmptyList, Bit(kTownView)},
    {kFlowRequest, 4, 0, 0, 0, 0, kEmptyList, Bit(kSaveGame)},
    {kCancelAction, 4, 0, 0, 0, 0, kEmptyList, kEmptyList},
    {kSaveGame, 4, 0, 0, 0, 0, kEmptyList, kEmptyList},
    {kPieMenuTrigger, 4, 0, 0, 0, 0, kEmptyList, kEmptyList},
};

InGameTarget::InGameTarget() {
  for (bool& enabled : m_enabled) enabled = true;
  BindDefaultFunctors();
  m_name = "InGameTarget";
  UIObjectBaseInit();
  InstallUpdate(75);
  InstallGetVariableCommand("IGO_exists");
  for (const char* name : {"pvn7_inGame_ready", "IGO_Pause", "IGO_TukMenu", "IGO_TownView",
                           "IGO_BuildBuy", "IGO_TukSwitcher"})
    InstallSetVariableCommand(name);
  InstallDefaultSFX();
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
}

InGameTarget::~InGameTarget() {
  KillAll();
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIObjectBaseClean();
}

// ---- The movie ----

void InGameTarget::SetVariable(const char* name, const char* value) {
  (void)value;
  if (name == nullptr) return;
  if (std::strcmp(name, "pvn7_inGame_ready") == 0) {
    SetFlashReady(kScreen);
  } else if (std::strcmp(name, "IGO_Pause") == 0) {
    CreatePauseMenuTarget(UI::kPauseMenuLiveMode, CBFunctor0());
  }
  // PENDING(UI::TukMenu), PENDING(UI::TownViewTarget), PENDING(UI::BuildBuyTarget),
  // PENDING(UI::TukSwitcherTarget): "IGO_TukMenu", "IGO_TownView", "IGO_BuildBuy" and
  // "IGO_TukSwitcher" open those screens once they exist.
}

char* InGameTarget::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kInGameAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kInGameAnswerSize);
  if (name != nullptr && std::strcmp(name, "IGO_exists") == 0) std::strcpy(answer, "loaded");
  return answer;
}

// ---- The table ----

const InGameTarget::InGameTargetInfo* InGameTarget::GetTargetInfo(int32_t id) {
  for (const InGameTargetInfo& info : kInGameTargetInfo)
    if (info.id == id) return &info;
  return nullptr;
}

int32_t InGameTarget::GetTargetPriority(int32_t id) {
  const InGameTargetInfo* info = GetTargetInfo(id);
  return info != nullptr ? info->priority : kDefaultPriority;
}

uint64_t InGameTarget::GetAllowTargetList(int32_t id) {
  const InGameTargetInfo* info = GetTargetInfo(id);
  return info != nullptr ? info->allow : kEmptyList;
}

uint64_t InGameTarget::GetBlockTargetList(int32_t id) {
  const InGameTargetInfo* info = GetTargetInfo(id);
  return info != nullptr ? info->block : kEmptyList;
}

bool InGameTarget::ShouldLiveModeToTop(int32_t id) {
  const InGameTargetInfo* info = GetTargetInfo(id);
  return info != nullptr && info->liveModeToTop != 0;
}

bool InGameTarget::ShouldTNSToTop(int32_t id) {
  const InGameTargetInfo* info = GetTargetInfo(id);
  return info != nullptr && info->tnsToTop != 0;
}

bool InGameTarget::IsTargetInList(int32_t id, uint64_t mask) {
  return id >= 0 && id < 64 && (mask & Bit(id)) != 0;
}

bool InGameTarget::ShouldBlockTarget(int32_t candidate, int32_t blocker) {
  if (GetTargetPriority(candidate) >= GetTargetPriority(blocker) &&
      !IsTargetInList(candidate, GetAllowTargetList(blocker)))
    return true;
  return IsTargetInList(candidate, GetBlockTargetList(blocker));
}

// ---- Arbitration ----

bool InGameTarget::IsTargetActive(int32_t id) const {
  return IsTargetIDValid(id) && m_slots[id] != nullptr;
}

void InGameTarget::EnableTarget(int32_t id, bool enabled) {
  if (IsTargetIDValid(id)) m_enabled[id] = enabled;
}

bool InGameTarget::IsTargetEnabled(int32_t id) const {
  return !IsTargetIDValid(id) || m_enabled[id];
}

bool InGameTarget::CanOtherEventBlockTarget(int32_t id) const {
  // PENDING(LifetimeHappinessDialog): situation 29 while its screen shows.
  if (const UI::NewTrcTarget* queue = UI::NewTrcTarget::Get()) {
    for (uint32_t k = 0; k < 4; ++k) {
      if (queue->IsShowing(k) && !queue->IsUnloading(k) &&
          ShouldBlockTarget(id, kSystemMessage0 + int32_t(k)))
        return true;
    }
  }
  // PENDING(InteractorModule), PENDING(TransportationMgr), PENDING(cXPerson), PENDING(ETuksCam):
  // situations 19 to 27, read from the player's interactor, the selected Tuk and the camera.
  if (StateMachineFlow::GetFlowRequest() == kBlockingFlowRequest &&
      StateMachineFlow::IsFlowRequestPending() && ShouldBlockTarget(id, kFlowRequest))
    return true;
  return false;
}

bool InGameTarget::CanMemoryTargetBlockTarget(int32_t) const {
  // PENDING(UI::PieMenu), PENDING(UI::UpperLeftTarget): the pie menu while visible (13) and the
  // upper-left panel while occupied (14).
  return false;
}

bool InGameTarget::CanActiveInGameTargetBlockTarget(int32_t id) const {
  for (int32_t slot = 0; slot < kSlots; ++slot)
    if (IsTargetActive(slot) && ShouldBlockTarget(id, slot)) return true;
  return false;
}

bool InGameTarget::CanCreateTarget(int32_t id) {
  // PENDING(UI::UpperLeftTarget): a relationship waiting to hide is hidden first.
  const bool allowed = IsTargetEnabled(id) && !CanOtherEventBlockTarget(id) &&
                       !CanMemoryTargetBlockTarget(id) && !CanActiveInGameTargetBlockTarget(id);
  if (!allowed) cXObject::SetOverrideDialogReturnCode(kTreeFalse);
  return allowed;
}

bool InGameTarget::CanDoAction(int32_t id) const {
  return !CanOtherEventBlockTarget(id) && !CanMemoryTargetBlockTarget(id) &&
         !CanActiveInGameTargetBlockTarget(id);
}

// ---- Factories ----

void InGameTarget::CreatePauseMenuTarget(UI::ePauseMenuFlags flags, const CBFunctor0& callback) {
  if (!CanCreateTarget(kPauseMenu)) return;
  SetTarget(kPauseMenu,
            std::shared_ptr<UIObjectBase>(new (MainHeap()) UI::PauseMenuTarget(flags, callback)));
}

// ---- Slots ----

void InGameTarget::SetTarget(int32_t id, std::shared_ptr<UIObjectBase> target) {
  if (!IsTargetIDValid(id)) return;
  m_slots[id] = std::move(target);
  // PENDING(UI::LiveModeTarget), PENDING(UI::TNSTarget): brought to the top for the records
  // that ask for it; PENDING(stQueltResult): the behaviour's result is reset.
}

std::shared_ptr<UIObjectBase> InGameTarget::GetTarget(int32_t id) const {
  return IsTargetIDValid(id) ? m_slots[id] : nullptr;
}

void InGameTarget::DestoryTarget(int32_t id) {
  if (!IsTargetActive(id)) return;
  // Emptied before the screen goes, so that its destructor sees the slot free.
  std::shared_ptr<UIObjectBase> target = std::move(m_slots[id]);
  m_slots[id].reset();
  target.reset();
}

UI::PauseMenuTarget* InGameTarget::GetPauseMenu() const {
  return static_cast<UI::PauseMenuTarget*>(m_slots[kPauseMenu].get());
}

void InGameTarget::ResetAllExcept(int32_t keep) {
  // PENDING(UI::PieMenu), PENDING(FlashPiMenu), PENDING(UI::UpperLeftTarget),
  // PENDING(UI::LiveModeTarget): the pie menu closed, the direct-control data reset, the action
  // panel ended and the live-mode panel refreshed.
  for (int32_t id = 0; id < kSlots; ++id)
    if (id != keep) DestoryTarget(id);
}

void InGameTarget::KillAll() {
  ResetAll();
  // PENDING(UI::TownViewTable), PENDING(UI::BuildBuyUtils), PENDING(UI::NeedTable),
  // PENDING(UI::RelationshipUtil), PENDING(LifetimeHappinessDialog): their singletons go too.
  LifeSpan::DestroySingleton();
  if (UI::NewTrcTarget* queue = UI::NewTrcTarget::Get()) queue->ResetWindow();
}

// ---- The frame ----

bool InGameTarget::CanRefresh() const {
  for (int32_t id = 0; id < kSlots; ++id) {
    if (!IsTargetActive(id)) continue;
    const InGameTargetInfo* info = GetTargetInfo(id);
    if (info == nullptr || info->canRefresh == 0) return false;
  }
  return true;
}

void InGameTarget::Update() {
  if (m_loadStage < kLoaded) {
    // PENDING(UI::PieMenu), PENDING(UI::LiveModeTarget), PENDING(UI::UpperLeftTarget),
    // PENDING(UI::TNSTarget), PENDING(UI::TownViewTarget): stages 0 to 4 make the pie menu, the
    // live-mode panel, the upper-left panel, the notification screen and, in a new game, the
    // town view; one stage per frame.
    ++m_loadStage;
    return;
  }
  if (_globals.GetSelectedPerson() == nullptr) return;
  RefreshTargets();
  // PENDING(UI::LiveModeTarget): the weekday and time texts while the simulation runs.
}

void InGameTarget::RefreshTargets() {
  if (!CanRefresh()) m_refreshStep = 3;
  // PENDING(UI::LiveModeTarget), PENDING(UI::UpperLeftTarget), PENDING(UI::TNSTarget): steps 0
  // to 2 refresh the level's screens.
  if (m_refreshStep == 3) ExitNDelete();
  m_refreshStep = (m_refreshStep + 1) % 4;
}

void InGameTarget::ExitNDelete() {
  for (int32_t id = 0; id < kSlots; ++id)
    if (IsTargetActive(id) && m_slots[id]->ToExit()) DestoryTarget(id);
}
