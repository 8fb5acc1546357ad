/*
 * Decides which in-game screen may open, owns the open ones and keeps the standing display
 * current. Movie commands and game code call factories, which ask CanCreateTarget, build a screen
 * and hand it to SetTarget for the slot of its id. Every decision compares rows of
 * kInGameTargetInfo, in which screens and states such as swimming or burning have ids alike. The
 * pie menu, live mode, action panel and m_tns live outside the slots, and Update builds them one
 * per call. After that, Update refreshes the last three in turn and releases slots whose screen
 * asks to exit.
 */
#include "ui/targets/InGameTarget.h"

#include <cstring>

#include "base/memory/QvHeap.h"
#include "game/animation/SAnimator2.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/world/CameraManager.h"
#include "game/world/ETuksCam.h"
#include "game/interactor/InteractorManager.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/objects/TransportationMgr.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/StateMachineFlow.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIStrings.h"
#include "ui/core/UITextFormatting.h"
#include "ui/targets/FlashPiMenu.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/PauseMenuTarget.h"
#include "ui/targets/buildbuy/BuildBuyTarget.h"
#include "ui/targets/buildbuy/BuildBuyUtils.h"
#include "ui/targets/buildbuy/ShoppingTarget.h"
#include "ui/targets/livemode/KickOutTarget.h"
#include "ui/targets/livemode/LiveModeTarget.h"
#include "ui/targets/livemode/CareerActionTarget.h"
#include "ui/targets/livemode/CareerSelectionTarget.h"
#include "ui/targets/livemode/OpportunityTarget.h"
#include "game/simulator/goals/CareerManager.h"
#include "ui/targets/livemode/PhoneTarget.h"
#include "ui/targets/livemode/PieMenu.h"
#include "ui/targets/livemode/TNSTarget.h"
#include "ui/targets/livemode/UpperLeftTarget.h"
#include "ui/targets/town/LifetimeHappinessTarget.h"
#include "ui/targets/town/TownViewList.h"
#include "ui/targets/town/TownViewTarget.h"
#include "ui/targets/town/TukSwitcherTarget.h"
#include "ui/targets/personmenu/RelationshipUtil.h"
#include "ui/targets/personmenu/TukMenu.h"

namespace {

// The one is widened to 64 bits before the shift because ids run up to 32; shifting a plain int
// that far is undefined.
constexpr uint64_t Bit(int id) { return uint64_t(1) << id; }
// A list holding only the bit of kNone: empty in effect.
constexpr uint64_t kEmptyList = Bit(InGameTarget::kNone);
// For ids without a row. It equals the town view's priority, so such an id is held back by
// whatever holds back an ordinary screen of priority 4.
constexpr int32_t kDefaultPriority = 4;
constexpr int kInGameAnswerSize = 32;
// The interaction data field whose value 48 marks an object a busy Tuk may leave for the town view.
constexpr int kInGameBusyObjectField = 59;
constexpr short kInGameFreeObjectValue = 48;
// The simulator's clock globals.
constexpr short kInGameHourGlobal = 0;
constexpr short kInGameDayGlobal = 1;
constexpr short kInGameMinuteGlobal = 5;
constexpr short kInGameMonthGlobal = 7;
// Capacity of the time text in UTF-16 units. UpdateTime sizes its UTF-8 buffer from it as 256 * 3
// + 1 = 769 bytes.
constexpr int kInGameTimeUnits = 256;
// The tutorial that opening the town view marks as played.
constexpr int kTownViewTutorial = 4;

using InteractorModule::InteractorManager;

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
  // Every id starts enabled; a screen stays shut out only after an explicit EnableTarget(id,
  // false).
  for (bool& enabled : m_enabled) enabled = true;
  BindDefaultFunctors();
  m_name = "InGameTarget";
  UIObjectBaseInit();
  InstallUpdate(75);
  InstallGetVariableCommand("IGO_exists");
  // SetVariable compares against these same names, so a new command has to be added in both
  // places.
  for (const char* name : {"pvn7_inGame_ready", "IGO_Pause", "IGO_TukMenu", "IGO_TownView",
                           "IGO_BuildBuy", "IGO_TukSwitcher"})
    InstallSetVariableCommand(name);
  InstallDefaultSFX();
  // The screen is loaded last, when the commands its movie uses are already installed.
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
}

InGameTarget::~InGameTarget() {
  // The child screens go first, while this object's own screen is still loaded and its base not
  // yet cleaned up.
  KillAll();
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIObjectBaseClean();
}

// ---- The movie ----

void InGameTarget::SetVariable(const char* name, const char* value) {
  (void)value;
  // The value is ignored: the name alone says what to do. An unknown name falls through the chain
  // without effect.
  if (name == nullptr) return;
  if (std::strcmp(name, "pvn7_inGame_ready") == 0) {
    SetFlashReady(kScreen);
  } else if (std::strcmp(name, "IGO_Pause") == 0) {
    CreatePauseMenuTarget(UI::kPauseMenuLiveMode, CBFunctor0());
  } else if (std::strcmp(name, "IGO_TukSwitcher") == 0) {
    CreateTarget(kTukSwitcher);
  } else if (std::strcmp(name, "IGO_TownView") == 0) {
    // Only with a camera that is near the selected Tuk.
    const ETuksCam* camera = CameraManager::GetSingleton()->GetCamera();
    // The conditions run in order, so the tutorial is marked as played only when the town view
    // really opened, not when the arbitration refused it.
    if (camera != nullptr && !camera->IsCameraFarFromTuk() &&
        CreateTownView(UI::TownViewTarget::kInGameMap, UI::TownViewTarget::kNoTransport, 0))
      if (OptionsRecon* options = _globals.GetOptions())
        options->SetTutorialPlayed(kTownViewTutorial, true);
  } else if (std::strcmp(name, "IGO_TukMenu") == 0) {
    CreateTukMenuTarget(0, 0);
  } else if (std::strcmp(name, "IGO_BuildBuy") == 0) {
    CreateBuildBuyTarget(UI::BuildBuyTarget::kShells);
  }
}

// Hands the caller a freshly allocated, zeroed block and keeps no pointer to it. An unknown or
// null name gives an empty string, a failed allocation gives null. An answer must fit in 32 bytes
// with its terminator; "loaded" takes 7.
char* InGameTarget::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kInGameAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kInGameAnswerSize);
  if (name != nullptr && std::strcmp(name, "IGO_exists") == 0) std::strcpy(answer, "loaded");
  return answer;
}

// ---- The table ----

const InGameTarget::InGameTargetInfo* InGameTarget::GetTargetInfo(int32_t id) {
  // Searched by id rather than indexed, because the rows are not in id order: kLifetimeHappiness,
  // id 29, stands at index 15. Null means the id has no row, and the getters below then fall back
  // to a default.
  for (const InGameTargetInfo& info : kInGameTargetInfo)
    if (info.id == id) return &info;
  return nullptr;
}

// A smaller number is stronger. A screen opens over another only if its own number is smaller,
// unless one of the other's lists says otherwise.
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

// The range test comes before Bit, since a shift by a negative count or by 64 and more is
// undefined. Ids outside 0 to 63 are in no list.
bool InGameTarget::IsTargetInList(int32_t id, uint64_t mask) {
  return id >= 0 && id < 64 && (mask & Bit(id)) != 0;
}

// The candidate loses when its number is equal or larger, unless the blocker's allow list names
// it; the block list then applies whatever the numbers. With the town view (4) open, the pause
// menu (2) passes, as 2 >= 4 is false. With build/buy (4) open it is refused all the same, as that
// row's block list names it. Over a career action (3) the Tuk switcher (4) would lose, but the
// allow list admits it.
bool InGameTarget::ShouldBlockTarget(int32_t candidate, int32_t blocker) {
  if (GetTargetPriority(candidate) >= GetTargetPriority(blocker) &&
      !IsTargetInList(candidate, GetAllowTargetList(blocker)))
    return true;
  return IsTargetInList(candidate, GetBlockTargetList(blocker));
}

// ---- Arbitration ----

bool InGameTarget::IsTargetActive(int32_t id) const {
  // The validity test guards the array access, so callers may pass ids that stand for states and
  // have no slot.
  return IsTargetIDValid(id) && m_slots[id] != nullptr;
}

void InGameTarget::EnableTarget(int32_t id, bool enabled) {
  if (IsTargetIDValid(id)) m_enabled[id] = enabled;
}

// An id out of range counts as enabled, to match EnableTarget, which ignores such ids. The
// arbitration alone decides about them.
bool InGameTarget::IsTargetEnabled(int32_t id) const {
  return !IsTargetIDValid(id) || m_enabled[id];
}

// Asks about everything that is neither a slot nor a standing screen: dialogs, tools, the selected
// Tuk's state, the camera and the game flow. Each condition that holds is treated as an open
// screen with its own row, and the first one that blocks ends the search. Rows of priority 7 hold
// back ordinary screens only through their block lists, since those screens have 5 or less.
bool InGameTarget::CanOtherEventBlockTarget(int32_t id) const {
  if (const UI::LifetimeHappinessTarget* happiness = UI::LifetimeHappinessTarget::Peek();
      happiness != nullptr && happiness->IsShowing() && !happiness->IsUnloading() &&
      ShouldBlockTarget(id, kLifetimeHappiness))
    return true;
  if (const UI::NewTrcTarget* queue = UI::NewTrcTarget::Get()) {
    // Window k of the queue matches row kSystemMessage0 + k, so those four ids must stay
    // consecutive and in this order. A window that is already unloading no longer counts.
    for (uint32_t k = 0; k < 4; ++k) {
      if (queue->IsShowing(k) && !queue->IsUnloading(k) &&
          ShouldBlockTarget(id, kSystemMessage0 + int32_t(k)))
        return true;
    }
  }
  // The player's interactor: the karma-power tool, or another tool than direct control.
  const InteractorManager& interactors = InteractorManager::GetSingleton();
  const int32_t tool = interactors.GetPlayerInteractorType(0);
  // The karma tool has a row apart from the other tools because its allow list lets the Tuk menu
  // through: 4 >= 3 would otherwise block it.
  if (tool == InteractorModule::kKarmaPowerManipulator && ShouldBlockTarget(id, kKarmaPower))
    return true;
  // Without an active interactor no tool is in use.
  if (tool != InteractorModule::kInteractorNone && tool != InteractorModule::kDirectInteractor &&
      tool != InteractorModule::kKarmaPowerManipulator && ShouldBlockTarget(id, kToolInteractor))
    return true;
  // The selected Tuk.
  cXPerson* person = _globals.GetSelectedPerson();
  if (person != nullptr) {
    if ((person->GetTransportationMgr().IsVehicleWaiting() || person->IsInVehicle()) &&
        ShouldBlockTarget(id, kInVehicle))
      return true;
    if (person->IsPersonDying() && ShouldBlockTarget(id, kDying)) return true;
  }
  if (IsTukCurrentlyInWater() && ShouldBlockTarget(id, kInWater)) return true;
  // A busy Tuk is judged by two rows. An object whose field is not 48 adds kBusyWithObject, which
  // blocks the town view and the pie menu trigger; kBusy, tested afterwards in any case, blocks
  // only the trigger. So a busy Tuk at an object with 48 can still open the town view.
  if (person != nullptr && !person->IsIdle()) {
    const cXObject* object = person->GetCurrentInteractionStackObject();
    if (object != nullptr && object->GetData(kInGameBusyObjectField) != kInGameFreeObjectValue &&
        ShouldBlockTarget(id, kBusyWithObject))
      return true;
    if (ShouldBlockTarget(id, kBusy)) return true;
  }
  if (const ETuksCam* camera = _gd.GetPlayerCamera();
      camera != nullptr && camera->IsTukSwitchingInProgress() &&
      ShouldBlockTarget(id, kSwitchingPerson))
    return true;
  if (person != nullptr) {
    const Neighbor* record = person->GetNeighbor();
    // A Tuk without a neighbor record counts as not failing, but can still be burning.
    const bool failing = record != nullptr && record->IsInMotiveFailure();
    if ((person->IsBurning() || failing) && ShouldBlockTarget(id, kBurningOrFailing)) return true;
  }
  if (StateMachineFlow::GetFlowRequest() == kBlockingFlowRequest &&
      StateMachineFlow::IsFlowRequestPending() && ShouldBlockTarget(id, kFlowRequest))
    return true;
  return false;
}

bool InGameTarget::CanMemoryTargetBlockTarget(int32_t id) const {
  // The standing screens are null until Update has built them, and a missing one blocks nothing.
  // The action panel's priority of 5 does not hold back the screens the factories open, which all
  // have 4 or less.
  if (m_pieMenu != nullptr && m_pieMenu->IsMenuVisible() && ShouldBlockTarget(id, kPieMenu))
    return true;
  return m_action != nullptr && m_action->IsOccupated() && ShouldBlockTarget(id, kActionPanel);
}

bool InGameTarget::IsNewGame() { return _globals.GetTransitionType() == 1; }

// False when there is no selected Tuk or it has no animator yet. Kite surfing counts as being in
// the water just like swimming.
bool InGameTarget::IsTukCurrentlyInWater() {
  const cXPerson* person = _globals.GetSelectedPerson();
  const SAnimator2* animator = person != nullptr ? person->GetSAnimator() : nullptr;
  if (animator == nullptr) return false;
  const int state = animator->GetLocomotionState();
  return state == SAnimator2::kSwimming || state == SAnimator2::kKiteSurfing;
}

// Gives true when there is no family or neighborhood to check, and for a family without members.
// Otherwise a single member without a record, a person or a finished spawn makes it false, and so
// does a missing spawner.
bool InGameTarget::AreFamilyMembersSpawned() {
  const cXPerson* person = _globals.GetSelectedPerson();
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  const Family* family = record != nullptr ? record->GetFamily() : nullptr;
  Neighborhood* hood = GetNeighborhood();
  if (family == nullptr || hood == nullptr) return true;
  const SpawnerManager* spawner = GetSpawnerManager();
  for (int i = 0; i < family->CountMembers(); ++i) {
    const FamilyMember* member = family->GetIndexedMember(i);
    const Neighbor* memberRecord =
        member != nullptr ? hood->FindNeighborByGUID(member->guid) : nullptr;
    const cXObject* memberPerson = memberRecord != nullptr ? memberRecord->GetPerson() : nullptr;
    if (memberPerson == nullptr || spawner == nullptr || !spawner->IsTukSpawned(memberPerson))
      return false;
  }
  return true;
}

bool InGameTarget::CanActiveInGameTargetBlockTarget(int32_t id) const {
  // The candidate's own slot is included. As equal priorities block, a screen that is open cannot
  // be opened a second time, and the factories do not replace a live screen of the same id.
  for (int32_t slot = 0; slot < kSlots; ++slot)
    if (IsTargetActive(slot) && ShouldBlockTarget(id, slot)) return true;
  return false;
}

bool InGameTarget::CanCreateTarget(int32_t id) {
  // This comes before the checks so that CanMemoryTargetBlockTarget sees the action panel with the
  // waiting relation display already hidden. It also means that asking has a visible effect even
  // when the answer is no; CanDoAction asks without it.
  if (m_action != nullptr && m_action->IsRelationWaitingToHide()) m_action->HideRelation(false);
  const bool allowed = IsTargetEnabled(id) && !CanOtherEventBlockTarget(id) &&
                       !CanMemoryTargetBlockTarget(id) && !CanActiveInGameTargetBlockTarget(id);
  // A refusal also sets the dialog return code, through which a simulator dialog request learns
  // that its screen did not open.
  if (!allowed) cXObject::SetOverrideDialogReturnCode(kTreeFalse);
  return allowed;
}

// The same arbitration as CanCreateTarget for things that are not screens to build. It changes
// nothing, sets no return code and does not look at the enabled flags.
bool InGameTarget::CanDoAction(int32_t id) const {
  return !CanOtherEventBlockTarget(id) && !CanMemoryTargetBlockTarget(id) &&
         !CanActiveInGameTargetBlockTarget(id);
}

// ---- Factories ----

bool InGameTarget::CreateTukMenuTarget(short first, short second) {
  // The table lets the Tuk menu open over the karma tool, so this test is what refuses it when
  // first is 0. The movie's IGO_TukMenu passes 0 and is therefore refused while that tool is in
  // use.
  if (first == 0 && InteractorModule::InteractorManager::GetSingleton().GetPlayerInteractor(
                        0, InteractorModule::kKarmaPowerManipulator) != nullptr)
    return false;
  if (!CanCreateTarget(kTukMenu)) return false;
  if (OptionsRecon* options = _globals.GetOptions()) options->SetTutorialPlayed(1, true);
  auto* menu = new (MainHeap())
      UI::TukMenu(static_cast<unsigned short>(first), static_cast<unsigned short>(second));
  SetTarget(kTukMenu, std::shared_ptr<UIObjectBase>(menu));
  return true;
}

void InGameTarget::CreatePauseMenuTarget(UI::ePauseMenuFlags flags, const CBFunctor0& callback) {
  if (!CanCreateTarget(kPauseMenu)) return;
  SetTarget(kPauseMenu,
            std::shared_ptr<UIObjectBase>(new (MainHeap()) UI::PauseMenuTarget(flags, callback)));
}

bool InGameTarget::CreateTarget(int32_t id) {
  // Handles only the two screens that are built without arguments; other ids need their own
  // factory and get false here.
  if (id != kTukSwitcher && id != kKickOut) return false;
  if (!CanCreateTarget(id)) return false;
  // The switcher also waits until the whole household has been spawned.
  if (id == kTukSwitcher && !AreFamilyMembersSpawned()) return false;
  if (id == kKickOut) {
    SetTarget(kKickOut, std::shared_ptr<UIObjectBase>(new (MainHeap()) UI::KickOutTarget()));
    return true;
  }
  SetTarget(kTukSwitcher,
            std::shared_ptr<UIObjectBase>(new (MainHeap()) UI::TukSwitcherTarget()));
  return true;
}

bool InGameTarget::CreateTukPickerTarget(int32_t filter, int32_t value, int32_t skill,
                                         bool includeSelf) {
  if (!CanCreateTarget(kTukPicker)) return false;
  SetTarget(kTukPicker, std::shared_ptr<UIObjectBase>(new (MainHeap()) UI::PhoneTarget(
                            filter, value, skill, includeSelf)));
  return true;
}

bool InGameTarget::StartShopping(uint32_t type, short object) {
  if (!CanCreateTarget(kShopping)) return false;
  SetTarget(kShopping,
            std::shared_ptr<UIObjectBase>(new (MainHeap()) UI::ShoppingTarget(type, object)));
  return true;
}

// The mode is cast to the enum unchecked, so callers must pass a valid eTownViewModes value.
bool InGameTarget::CreateTownView(int32_t mode, uint32_t transport, uint16_t vehicle) {
  if (!CanCreateTarget(kTownView)) return false;
  SetTarget(kTownView, std::shared_ptr<UIObjectBase>(new (MainHeap()) UI::TownViewTarget(
                           UI::TownViewTarget::eTownViewModes(mode), transport, vehicle)));
  return true;
}

// Null while the screen is closed. The cast is unchecked here and in the similar getters below, so
// a slot must only ever receive the type that its factory builds.
UI::TukSwitcherTarget* InGameTarget::GetTukSwitcher() const {
  return static_cast<UI::TukSwitcherTarget*>(m_slots[kTukSwitcher].get());
}

UI::TownViewTarget* InGameTarget::GetTownView() const {
  return static_cast<UI::TownViewTarget*>(m_slots[kTownView].get());
}

bool InGameTarget::SpawnOpportunity(uint32_t icon, const unsigned short* title,
                                    const unsigned short* text, void (*answer)(void*, int),
                                    void* context) {
  if (!CanCreateTarget(kOpportunity)) return false;
  // The plain function and its context are stored here and reached through OnDialogResult, since
  // the screen takes a functor. They are set only after the arbitration agreed, so a refused
  // request leaves an earlier answer untouched. The context has to stay valid until the button is
  // pressed.
  m_dialogAnswer = answer;
  m_dialogContext = context;
  m_dialogCallback = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                                 &InGameTarget::OnDialogResult);
  SetTarget(kOpportunity, std::shared_ptr<UIObjectBase>(new (MainHeap()) UI::OpportunityTarget(
                              icon, title, text, m_dialogCallback)));
  return true;
}

void InGameTarget::OnDialogResult(int button) {
  void (*answer)(void*, int) = m_dialogAnswer;
  void* context = m_dialogContext;
  // Both fields are cleared before the call, so a second button press finds no answer, and an
  // answer that stores new values does not have them wiped afterwards.
  m_dialogAnswer = nullptr;
  m_dialogContext = nullptr;
  if (answer != nullptr) answer(context, button);
}

bool InGameTarget::StartCareerAction(GameFlowService::CareerActionAnswers* answers, short careerId, short level,
                                     bool partTime) {
  if (!CanCreateTarget(kCareerAction)) return false;
  // The pointer is not owned and is not cleared after an answer, so the receiver has to live as
  // long as the screen can report to it. Null is accepted and means that answers are dropped.
  m_careerAnswers = answers;
  m_careerActionAccept = makeFunctor(static_cast<CBFunctor1<short>*>(nullptr), *this,
                                     &InGameTarget::OnCareerActionAccept);
  m_careerActionCancel =
      makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &InGameTarget::OnCareerActionCancel);
  // The screen gets the addresses of the two functors, which is why they are members and not
  // locals. They are rebound only when the slot is empty, never under an open screen.
  SetTarget(kCareerAction, std::shared_ptr<UIObjectBase>(new (MainHeap()) UI::CareerActionTarget(
                               careerId, level, partTime, &m_careerActionAccept,
                               &m_careerActionCancel)));
  return true;
}

UI::CareerActionTarget* InGameTarget::GetCareerAction() const {
  return static_cast<UI::CareerActionTarget*>(m_slots[kCareerAction].get());
}

// The answers reach the career only while its screen is open.
void InGameTarget::OnCareerActionAccept(short index) {
  // DestoryTarget empties the slot before the screen's destructor runs, so an answer sent from
  // there is dropped, as is one sent before SetTarget has stored the screen.
  if (m_careerAnswers != nullptr && IsTargetActive(kCareerAction))
    m_careerAnswers->CareerActionAccept(index);
}

void InGameTarget::OnCareerActionCancel() {
  if (m_careerAnswers != nullptr && IsTargetActive(kCareerAction))
    m_careerAnswers->CareerActionCancel();
}

bool InGameTarget::SpawnCareerSelection(Simulation::Careers::CareerManager* manager,
                                        const std::map<short, short>& fullTime,
                                        const std::map<short, short>& partTime,
                                        const Neighbor* person) {
  if (!CanCreateTarget(kCareerSelection)) return false;
  m_careerSelecting = manager;
  m_careerSelectAccept = makeFunctor(static_cast<CBFunctor3<short, short, bool>*>(nullptr),
                                     *this, &InGameTarget::OnCareerSelectAccept);
  m_careerSelectCancel =
      makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &InGameTarget::OnCareerSelectCancel);
  SetTarget(kCareerSelection,
            std::shared_ptr<UIObjectBase>(new (MainHeap()) UI::CareerSelectionTarget(
                fullTime, partTime, m_careerSelectAccept, m_careerSelectCancel, person)));
  return true;
}

UI::CareerSelectionTarget* InGameTarget::GetCareerSelection() const {
  return static_cast<UI::CareerSelectionTarget*>(m_slots[kCareerSelection].get());
}

// The career manager hears the answer once.
void InGameTarget::OnCareerSelectAccept(short careerId, short level, bool partTime) {
  Simulation::Careers::CareerManager* manager = m_careerSelecting;
  // Accept and cancel share this pointer and clear it before calling, so whichever comes first
  // wins, and a further answer during the call finds null.
  m_careerSelecting = nullptr;
  if (manager != nullptr) manager->CareerSelectAccept(careerId, level, partTime);
}

void InGameTarget::OnCareerSelectCancel() {
  Simulation::Careers::CareerManager* manager = m_careerSelecting;
  m_careerSelecting = nullptr;
  if (manager != nullptr) manager->CareerSelectCancel();
}

bool InGameTarget::CreateBuildBuyTarget(int32_t item) {
  // The arbitration comes first, so a request blocked by another screen fails silently; only the
  // house rules below explain themselves to the player.
  if (!CanCreateTarget(kBuildBuy)) return false;
  const char* refusal = nullptr;
  // Author mode skips the home lot rule but not the fire rule. Away from home only the first
  // message is shown, even if the home lot is burning, because the fires are counted in the else
  // branch.
  if (!_gd.IsAuthorMode() && !IsTukOnHomeLot()) {
    refusal = "BuildBuy_StartFromHomeLot";
  } else if (const LotsLayout* layout = LotsLayout::GetInstance()) {
    const LogicalLot* lot = layout->GetPlayerLogicalLot();
    if (lot != nullptr && cXObject::CountWorldFires(lot->GetBound()) > 0)
      refusal = "BuildBuy_DontPlayWithFire";
  }
  if (refusal != nullptr) {
    // The message needs no reply, hence the empty functor. Without a queue the refusal still
    // stands, just without a text.
    if (UI::NewTrcTarget* queue = UI::NewTrcTarget::Get())
      queue->ShowTutorialWindow(UIGetNewUIString(refusal).c_str(), 1, CBFunctor1<int>());
    return false;
  }
  const auto first = UI::BuildBuyTarget::eBABLevel0Items(item);
  SetTarget(kBuildBuy,
            std::shared_ptr<UIObjectBase>(new (MainHeap()) UI::BuildBuyTarget(first)));
  return true;
}

UI::BuildBuyTarget* InGameTarget::GetBuildBuy() const {
  return static_cast<UI::BuildBuyTarget*>(m_slots[kBuildBuy].get());
}

// Finds the lot under the selected Tuk's tile position and compares its id with the player's lot.
// A position on no lot gives null and counts as away from home, as does a missing Tuk, layout or
// house.
bool InGameTarget::IsTukOnHomeLot() {
  const cXPerson* person = _globals.GetSelectedPerson();
  const LotsLayout* layout = LotsLayout::GetInstance();
  if (person == nullptr || layout == nullptr || _globals.GetCurHouse() == nullptr) return false;
  const FTilePt& at = person->GetLocation();
  const LogicalLot* lot =
      layout->GetLogicalLotPtrFromPosition(EVec2(at.x.ToFloat(), at.y.ToFloat()));
  return lot != nullptr && layout->GetLogicalLotIDFromPtr(lot) == layout->GetPlayerLogicalLotId();
}

void InGameTarget::NotifyFamilyFundChanged() {
  const InGameTarget* arbiter = _gd.GetInGameTarget();
  if (arbiter == nullptr) return;
  if (arbiter->m_liveMode != nullptr) arbiter->m_liveMode->NotifyFamilyFundChanged();
  if (UI::BuildBuyTarget* screen = arbiter->GetBuildBuy()) screen->NotifyFamilyFundChanged();
}

// ---- Slots ----

void InGameTarget::SetTarget(int32_t id, std::shared_ptr<UIObjectBase> target) {
  // With an invalid id the shared pointer passed in is simply released, which destroys the screen
  // if nobody else holds it.
  if (!IsTargetIDValid(id)) return;
  m_slots[id] = std::move(target);
  // Live mode is raised before m_tns, so when a row asks for both, m_tns ends up above live mode
  // and both above the new screen.
  if (m_liveMode != nullptr && ShouldLiveModeToTop(id)) m_liveMode->ScreenToTop();
  if (m_tns != nullptr && ShouldTNSToTop(id)) m_tns->ScreenToTop();
  m_result.Reset();
}

std::shared_ptr<UIObjectBase> InGameTarget::GetTarget(int32_t id) const {
  return IsTargetIDValid(id) ? m_slots[id] : nullptr;
}

// If the screen's destructor asks to destroy the same id again, it returns at the first line,
// because the slot is already empty.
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

// The standing screens are only reset and stay alive; the slots are really closed. An id that is
// no slot, passed as keep, closes them all.
void InGameTarget::ResetAllExcept(int32_t keep) {
  if (m_pieMenu != nullptr) m_pieMenu->CloseMenu(false, false, true);
  if (FlashPiMenu* builder = _gd.GetPlayerPiMenu()) builder->ResetDirectControlData();
  if (m_action != nullptr) {
    m_action->ActionEnd();
    m_action->HideRelation(false);
  }
  if (m_liveMode != nullptr) m_liveMode->ResetAndRefresh();
  for (int32_t id = 0; id < kSlots; ++id)
    if (id != keep) DestoryTarget(id);
}

void InGameTarget::KillAll() {
  // The slots are closed first, while the standing screens and the shared tables that open screens
  // may use still exist. The load stage is not set back, so this does not start the loading again.
  ResetAll();
  m_liveMode.reset();
  m_action.reset();
  m_pieMenu.reset();
  m_tns.reset();
  // (The need table is constant: nothing to destroy.)
  UI::BuildBuyUtils::DestroySingleton();
  UI::RelationshipUtil::DestroySingleton();
  UI::TownViewTable::DestroySingleton();
  if (UI::LifetimeHappinessTarget* happiness = UI::LifetimeHappinessTarget::Peek()) {
    happiness->HideDialog();
    UI::LifetimeHappinessTarget::DestroySingleton();
  }
  LifeSpan::DestroySingleton();
  if (UI::NewTrcTarget* queue = UI::NewTrcTarget::Get()) queue->ResetWindow();
}

// ---- The frame ----

bool InGameTarget::CanRefresh() const {
  // One open screen without the canRefresh flag stops the refresh for everybody. With no open
  // screen the answer is true.
  for (int32_t id = 0; id < kSlots; ++id) {
    if (!IsTargetActive(id)) continue;
    const InGameTargetInfo* info = GetTargetInfo(id);
    if (info == nullptr || info->canRefresh == 0) return false;
  }
  return true;
}

void InGameTarget::Update() {
  if (m_loadStage < kLoaded) {
    // One standing screen per frame.
    if (m_loadStage == 0 && m_pieMenu == nullptr)
      m_pieMenu = std::shared_ptr<UI::PieMenu>(new (MainHeap()) UI::PieMenu());
    else if (m_loadStage == 1)
      m_liveMode = std::shared_ptr<UI::LiveModeTarget>(new (MainHeap()) UI::LiveModeTarget());
    else if (m_loadStage == 2)
      m_action = std::shared_ptr<UI::UpperLeftTarget>(new (MainHeap()) UI::UpperLeftTarget());
    else if (m_loadStage == 3)
      m_tns = std::shared_ptr<UI::TNSTarget>(new (MainHeap()) UI::TNSTarget());
    else if (m_loadStage == 4 && IsNewGame())
      // A new household picks its lot on the town's entry map before it lives anywhere.
      CreateTownView(UI::TownViewTarget::kEntryMap, UI::TownViewTarget::kNoTransport, 0);
    // The stage advances whatever happened above, so each one is tried just once: an existing pie
    // menu is kept, and a game that is not new passes stage 4 without a map.
    ++m_loadStage;
    return;
  }
  // Without a selected Tuk neither the refresh cycle nor the closing of finished screens runs.
  if (_globals.GetSelectedPerson() == nullptr) return;
  RefreshTargets();
  const cSimulator* simulator = GetSimulator();
  // Both clock functions remember the value they handled and skip it next time, so they wait for
  // live mode's movie. Run too early, they would record a text the movie could not show.
  if (simulator != nullptr && !simulator->IsPaused() && m_liveMode != nullptr &&
      m_liveMode->IsFlashReady()) {
    UpdateDayOfWeek();
    UpdateTime();
  }
}

// The number is clamped to 1 to 7, so 0 reads key 1 and 9 reads key 7. Entry 0 of the key array is
// never read here.
const char* InGameTarget::GetWeekdayKey(int weekday) const {
  if (weekday < 1) weekday = 1;
  if (weekday > 7) weekday = 7;
  return m_weekdayKeys[weekday];
}

void InGameTarget::UpdateDayOfWeek() {
  const cSimulator* simulator = GetSimulator();
  if (simulator == nullptr) return;
  const int32_t month = simulator->GetGlobal(kInGameMonthGlobal);
  const int32_t day = simulator->GetGlobal(kInGameDayGlobal);
  // The month is compared too, since the day number alone repeats: day 5 of one month and day 5 of
  // the next would look unchanged.
  if (month == m_lastRefresh.month && day == m_lastRefresh.day) return;
  m_lastRefresh.month = month;
  m_lastRefresh.day = day;
  const ELocString text = EGlobal::GetNewUIString(GetWeekdayKey(GetDayOfWeekNumeral()), true);
  // The text is stored before live mode is told, so that the new day is already in place when it
  // refreshes.
  UIDB::UIDBSetString("dayofweek", text.c_str());
  if (m_liveMode != nullptr) m_liveMode->RefreshDay();
}

void InGameTarget::UpdateTime() {
  const cSimulator* simulator = GetSimulator();
  if (simulator == nullptr) return;
  const int32_t minute = simulator->GetGlobal(kInGameMinuteGlobal);
  if (minute == m_lastRefresh.minute) return;
  StackString2<kInGameTimeUnits> text;
  GetTimeString(simulator->GetGlobal(kInGameHourGlobal), minute, nullptr, text);
  // Three bytes a unit at most; the field keeps what fits, cut at a character's start.
  char converted[kInGameTimeUnits * 3 + 1] = {};
  UCS2ToUTF8(text.c_str(), -1, converted);
  size_t length = std::strlen(converted);
  // The byte at the cut is tested, not the one before it. If the cut falls on 0x82 inside E2 82
  // AC, then 0x82 & 0xC0 is 0x80 and the length steps back; at 0xE2 the result is 0xC0 and it
  // stops, leaving out the whole character.
  if (length > size_t(kTimeTextSize - 1)) {
    length = kTimeTextSize - 1;
    while (length > 0 && (static_cast<unsigned char>(converted[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(m_lastRefresh.time, converted, length);
  m_lastRefresh.time[length] = 0;
  if (m_liveMode != nullptr && CanRefresh()) m_liveMode->RefreshTime(m_lastRefresh.time);
  // The minute is remembered either way.
  m_lastRefresh.minute = minute;
}

void InGameTarget::RefreshTargets() {
  // Four steps share the work, one per call: live mode, action panel, m_tns, then closing finished
  // screens. While an open screen forbids refreshing, the step is forced to 3 each time: it wraps
  // to 0 below and is set to 3 again on the next call. Finished screens are then looked for on
  // every call instead of every fourth.
  if (!CanRefresh()) m_refreshStep = 3;
  if (m_refreshStep == 0 && m_liveMode != nullptr) m_liveMode->Refresh(false);
  if (m_refreshStep == 1 && m_action != nullptr) m_action->Refresh();
  if (m_refreshStep == 2 && m_tns != nullptr) m_tns->Refresh();
  if (m_refreshStep == 3) ExitNDelete();
  m_refreshStep = (m_refreshStep + 1) % 4;
}

// Screens do not remove themselves: they report ToExit, and the slot is released here, outside
// their own code.
void InGameTarget::ExitNDelete() {
  for (int32_t id = 0; id < kSlots; ++id)
    if (IsTargetActive(id) && m_slots[id]->ToExit()) DestoryTarget(id);
}
