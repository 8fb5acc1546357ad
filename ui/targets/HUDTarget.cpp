/*
 * Relays the game's HUD requests to the HUD movie through KelViewer_CallFunction and takes the
 * movie's reports back in SetPlayerVariable. ShowHUD and HideHUD test the state last reported, so
 * calling the movie does not change m_hudState by itself. The constructor builds the screen
 * objects and publishes them in _gd, holding m_ready false until they exist, and the destructor
 * takes them down again. ShouldHUDBeVisible gathers the conditions that the interaction menu, the
 * hidden variable and the detaching of the selected person depend on. StartFire, at the end, is a
 * free function that uses none of the HUD's state.
 */
#include "ui/targets/HUDTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/memory/QvHeap.h"
#include "engine/core/EControllerManager.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/ERFont.h"
#include "engine/ngc/EController.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/TuksMemCardWrap.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/JobHUDControls.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/world/EHouse.h"
#include "game/simulator/objects/CameraDirector.h"
#include "platform/libc/libc.h"
#include "ui/core/UIDB.h"
#include "ui/targets/H2DTarget.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/livemode/PieMenu.h"

// InstallHUDIcons walks this array and kHudMeterTextures with one index, so the two must keep the
// same length and order.
const char* const HUDTarget::s_strMeterIcons[5] = {"mc_mi0", "mc_mi1", "mc_mi2", "mc_mi3",
                                                   "mc_mi4"};

namespace {

// Bytes allocated for an answer of GetPlayerVariable, terminator included; the longest fixed
// answer, "loaded", needs 7.
constexpr int kHudAnswerSize = 32;
// The textures of the five meter icons, in the order of s_strMeterIcons.
const char* const kHudMeterTextures[5] = {"G_BLADDER_ICON", "G_HYGENE_ICON", "G_HUNGER_ICON",
                                          "G_FUN_ICON", "G_ENERGY_ICON"};
// Locks of the tutorial stages -1 to 6; later stages have none.
constexpr int32_t kHudTutorialLockTable[8] = {25, 25, 24, 16, 16, 16, 16, 16};
constexpr uint32_t kHudControllerCommands[] = {49, 50};
constexpr int kHudControllerFilterPriority = 100;

// Looks the controller up afresh on each call, so attaching and releasing both cope with a missing
// manager or with a player 0 that has no controller (a negative index).
EController* HudPlayerController() {
  if (_pCtrlMan == nullptr) return nullptr;
  const int index = _pCtrlMan->GetPlayerControllerIndex(0);
  return index >= 0 ? _pCtrlMan->GetController(uint32_t(index)) : nullptr;
}

bool HudStartsWith(const char* name, const char* prefix) {
  return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// Widens byte by byte without sign extension. At most 7 characters are copied, so the eighth
// element stays zero and ends the string.
void HudSetWide(const char* record, const char* text) {
  unsigned short wide[8] = {};
  for (int i = 0; i < 7 && text[i] != '\0'; ++i) wide[i] = static_cast<unsigned char>(text[i]);
  UIDB::UIDBSetString(record, wide);
}

}  // namespace

// Members are initialised in the order the class declares them, and that order matters: m_count
// sizes both arrays, and m_set is handed the raw pointer of m_curves, so the array must not be
// replaced afterwards. A negative count becomes 0.
MotiveCurveTable::MotiveCurveTable(int count, int points)
    : m_count(count > 0 ? count : 0),
      m_curves(new MotiveCurve[size_t(m_count)]),
      m_motives(new int32_t[size_t(m_count)]),
      m_set(m_curves.get(), m_count) {
  for (int i = 0; i < m_count; ++i) {
    m_curves[i].SetMaxPoints(points);
    m_motives[i] = i;
  }
}

HUDTarget::HUDTarget() {
  BindDefaultFunctors();
  m_name = "HUDTarget";
  UIObjectBaseInit();
  InstallUpdate(75);
  InstallHUDIcons();
  AttachControllers();
  // The game font, referenced when its resource is there; one reference serves every HUD.
  if (m_pFont == nullptr && _fontman.IsValid(_globals.GetGameFontID()))
    m_pFont = static_cast<ERFont*>(_fontman.AddRef(_globals.GetGameFontID(), nullptr, 0));
  // While this is false, ShowHUD, HideHUD and ShouldHUDBeVisible all refuse, so nothing treats the
  // HUD as usable before its screens are made.
  m_ready = false;
  UpdateClock();
  m_h2d = new (MainHeap()) H2DTarget();
  _gd.SetH2DTarget(m_h2d);
  if (_gd.GetInGameTarget() == nullptr) _gd.SetInGameTarget(new (MainHeap()) InGameTarget());
  m_ready = true;
  m_transitionTarget = 0;
  // Runs last, when the screens are published; with no selected person it does nothing.
  UpdateActivePlayer(true);
}

// Whatever arbiter _gd holds is deleted here, even one that was there before this HUD, so no raw
// pointer to it may be kept beyond the HUD's life.
HUDTarget::~HUDTarget() {
  ReleaseControllers();
  m_curves.reset();
  delete m_h2d;
  m_h2d = nullptr;
  _gd.SetH2DTarget(nullptr);
  // Deleted while still published: the screens it closes look for it as they go.
  delete _gd.GetInGameTarget();
  _gd.SetInGameTarget(nullptr);
  UIObjectBaseClean();
}

// ---- The frame and the clock ----

void HUDTarget::Update() {
  UpdateTutorialLocks();
  // The counter starts at 1, so the first Update brings it to 0 and writes the clock. Set back to
  // 30, it reaches 0 again on the 31st Update.
  if (--m_clockCounter <= 0) {
    m_clockCounter = kClockPeriod;
    UpdateClock();
  }
}

void HUDTarget::UpdateClock() const {
  const cSimulator* simulator = GetSimulator();
  if (simulator == nullptr) return;
  const int hour = simulator->GetGlobal(cSimulator::kHour);
  UIDB::UIDBSetInt("mins", simulator->GetGlobal(cSimulator::kMinute));
  UIDB::UIDBSetInt("secs", simulator->GetGlobal(cSimulator::kSecond));
  UIDB::UIDBSetInt("hours24", hour);
  HudSetWide("meridian", hour >= 12 ? "pm" : "am");
  // Midnight and noon both show 12: hour 0 gives 0 and is replaced, hour 12 is not above 12 and
  // stays, and hour 13 becomes 1.
  int dial = hour > 12 ? hour - 12 : hour;
  if (dial == 0) dial = 12;
  UIDB::UIDBSetInt("hours", dial);
}

int32_t HUDTarget::GetTutorialLocks(int32_t stage) {
  // The shift makes stage -1 the first entry. Stages -1 and 0 give 25, which has the kLockShowHide
  // bit (1) set; 24 and 16 do not have it, so from stage 1 on show and hide get through.
  const int32_t index = stage + 1;
  return index >= 0 && index < 8 ? kHudTutorialLockTable[index] : 0;
}

void HUDTarget::UpdateTutorialLocks() {
  // The stage starts at 0, which is locked, so show and hide requests are dropped until the first
  // Update. That raises it to 10, index 11, past the table, and Locks() is 0 from then on.
  const int32_t previous = m_tutorialStage;
  m_tutorialStage = kTutorialStage;
  if (m_tutorialStage != previous && m_tutorialStage == 1) ShowHUD();
}

// ---- Showing, hiding and modes ----

void HUDTarget::ShowHUD() {
  if ((Locks() & kLockShowHide) != 0 || !m_ready) return;
  UpdateClock();
  // Only a fully hidden HUD is asked to show; a request made while it is still hiding is dropped,
  // not queued.
  if (m_hudState == kHudHidden) KelViewer_CallFunction("showHud", nullptr, nullptr, 0, nullptr);
}

void HUDTarget::HideHUD() const {
  if ((Locks() & kLockShowHide) != 0 || !m_ready) return;
  if (m_hudState == kHudShown)
    const_cast<HUDTarget*>(this)->KelViewer_CallFunction("hideHud", nullptr, nullptr, 0, nullptr);
}

bool HUDTarget::RequestHUD(short mode, short subMode, short value) {
  // Only mode and sub-mode are compared. After (2, 3, 7) a request for (2, 3, 1) stops here and
  // the stored value stays 7.
  if (uint16_t(mode) == m_mode && uint16_t(subMode) == m_subMode) return true;
  // Mode 0 carries neither value nor sub-mode. From mode 0, a request (0, 5, 9) passes the test
  // above because 5 differs from 0, stores zeros and still calls the movie with "0" and "0".
  m_transitionValue = mode != 0 ? value : 0;
  m_mode = uint16_t(mode);
  m_subMode = mode != 0 ? uint16_t(subMode) : 0;
  char first[16];
  char second[16];
  std::snprintf(first, sizeof first, "%d", m_transitionValue);
  std::snprintf(second, sizeof second, "%d", int(mode));
  // The movie takes the value first and the mode second: (2, 3, 7) sends "7" and "2". The sub-mode
  // is not sent; it stays here for ApplyMotiveCurveArray.
  const char* args[] = {first, second};
  KelViewer_CallFunction("setHUDMode", nullptr, nullptr, 2, args);
  return true;
}

// `value` matters to kind 2 alone, and RequestHUD drops it there because the mode is 0. Unknown
// kinds do nothing and still return true.
bool HUDTarget::ManageHUD(short value, short kind, short) {
  switch (kind) {
    case 0:
      ShowHUD();
      break;
    case 1:
      HideHUD();
      break;
    case 2:
      RequestHUD(0, 0, value);
      break;
    default:
      break;
  }
  return true;
}

bool HUDTarget::AddHUDControl(short control, short, short* added) {
  if (added != nullptr) *added = control;
  GetJobHUDControlName(control);
  return true;
}

bool HUDTarget::RemoveHUDControl(short, short control) {
  GetJobHUDControlName(control);
  return true;
}

bool HUDTarget::ApplyMotiveCurveArray(unsigned resource, short count) {
  // Refused before the old table is touched, so a table loaded earlier survives.
  if (m_subMode == 0) return false;
  m_curves.reset();
  // The sub-mode in force sets the size, so RequestHUD has to come first: sub-mode 3 gives 5
  // curves. The old table is already freed by now, which ends the life of pointers taken from
  // GetMotiveCurves.
  m_curves = std::make_unique<MotiveCurveTable>(int(m_subMode) + 2, kCurvePoints);
  m_curves->Set().LoadFromFile(resource, count);
  return true;
}

bool HUDTarget::IsMenuAvailable() const {
  const InGameTarget* arbiter = _gd.GetInGameTarget();
  // Holding a shared_ptr keeps the menu alive for the whole test below.
  const std::shared_ptr<UI::PieMenu> menu = arbiter != nullptr ? arbiter->GetPieMenu() : nullptr;
  return menu != nullptr && (Locks() & kLockMenu) == 0 && menu->IsMenuAvailable() &&
         ShouldHUDBeVisible();
}

bool HUDTarget::ShouldHUDBeVisible() const {
  if (GetSimulator() == nullptr) return false;
  if (!_gd.IsInLevel() || !_gd.IsInLiveMode()) return false;
  if (IsCameraHidingHud() || _globals.InNPCEditorBasedToolMode()) return false;
  // A transition hides the HUD as soon as its target is set, before the game state itself has
  // changed.
  return m_ready && m_transitionTarget == 0;
}

bool HUDTarget::IsCameraHidingHud() {
  const CameraDirector* director = _globals.GetCameraDirector();
  if (director == nullptr) return false;
  // A letterbox counts only while the director is in control; the forced hiding counts on its own.
  return (director->IsInControl() && director->GetLetterBox()) || director->IsForceDisableHud();
}

void HUDTarget::UpdateActivePlayer(bool attach) {
  if (cXPerson* person = _globals.GetSelectedPerson()) person->AttachToHUD(attach);
}

void HUDTarget::OnPlayerHUDShow() {
  m_playerHudState = kHudShown;
  UpdateActivePlayer(true);
}

void HUDTarget::OnPlayerHUDHideStart() {
  const InGameTarget* arbiter = _gd.GetInGameTarget();
  if (std::shared_ptr<UI::PieMenu> menu = arbiter != nullptr ? arbiter->GetPieMenu() : nullptr)
    menu->CloseMenu(false, false, true);
  // The selected person stays attached when the HUD is meant to be visible, so a passing hide does
  // not detach them.
  if (!ShouldHUDBeVisible()) UpdateActivePlayer(false);
  m_playerHudState = kHudHiding;
}

void HUDTarget::OnPlayerHUDHide() {
  m_playerHudState = kHudHidden;
  InstallHUDIcons();
}

void HUDTarget::InstallHUDIcons() {
  for (int i = 0; i < 5; ++i)
    Install2DObject(s_strMeterIcons[i], EResourceManager::CalcId(kHudMeterTextures[i], true), 0);
}

void HUDTarget::AttachControllers() {
  EController* controller = HudPlayerController();
  if (controller == nullptr) return;
  m_controllerFilter =
      controller->AddFilter(0, "HUDTarget::AttachControllers", kHudControllerFilterPriority);
  for (uint32_t command : kHudControllerCommands)
    controller->AddCmdToFilter(m_controllerFilter, command);
}

void HUDTarget::ReleaseControllers() {
  // Filter id 0 stands for "none": it is the initial value and stays when no controller was found,
  // which makes a second release harmless.
  if (m_controllerFilter == 0) return;
  if (EController* controller = HudPlayerController()) controller->RemoveFilter(m_controllerFilter);
  m_controllerFilter = 0;
}

void HUDTarget::NotifyLotStartOccured() {
  ++m_lotStarts;
  if (m_h2d != nullptr) m_h2d->NotifyLotStartOccured();
}

void HUDTarget::NotifyLotEndOccured() {
  ++m_lotEnds;
  if (m_h2d != nullptr) m_h2d->NotifyLotEndOccured();
}

void HUDTarget::GotoMainMenu() {
  // From here HUD_hidden and HUD_quit_requested both answer "1", until HUD_gotoXAMFailed sets the
  // target back to 0.
  m_transitionTarget = kTransitionMainMenu;
  StateMachineFlow::SetFlowRequest(StateMachineFlow::eGameState(1));
}

// ---- Variables ----

void HUDTarget::SetPlayerVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  // A null value counts as 0, and so does text that is not a number; for the two state variables
  // that means hidden.
  const int number = value != nullptr ? std::atoi(value) : 0;
  if (std::strcmp(name, "HUD_pause") == 0) {
    // The value is ignored. Each report adds one to the pause count, so each needs its own release
    // elsewhere.
    if (cSimulator* simulator = GetSimulator()) simulator->IncPause();
  } else if (std::strcmp(name, "HUD_state") == 0) {
    m_hudState = number;
    if (number == kHudHidden)
      OnHUDHide();
    else if (number == kHudHiding)
      OnHUDHideStart();
    else if (number == kHudShown)
      OnHUDShow();
  } else if (std::strcmp(name, "HUD_playerState") == 0) {
    if (number == kHudHidden)
      OnPlayerHUDHide();
    else if (number == kHudHiding)
      OnPlayerHUDHideStart();
    else if (number == kHudShown)
      OnPlayerHUDShow();
    else if (number == 3)
      m_playerHudState = 3;
  } else if (std::strcmp(name, "HUD_hideImmediate") == 0) {
    // Runs the same steps as a reported hiding followed by a reported hidden, so the menu closes
    // and the icons are installed again without waiting for the movie.
    OnHUDHideStart();
    OnPlayerHUDHideStart();
    OnPlayerHUDHide();
    OnHUDHide();
    m_hudState = kHudHidden;
    m_playerHudState = kHudHidden;
  } else if (std::strcmp(name, "HUD_gotoXAMFailed") == 0) {
    m_transitionTarget = 0;
  }
}

char* HUDTarget::GetPlayerVariable(const char* name) {
  // The caller owns the buffer and frees it with TuksKelFreeFunc. It is zeroed first, so an
  // unknown or null name answers an empty string; null comes back only when the allocation fails.
  char* answer = static_cast<char*>(TuksKelMalloc(kHudAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kHudAnswerSize);
  if (name == nullptr) return answer;
  // A prefix test, so longer names such as "HUD_tutorial_stage" match too. "HUD_hidden" below must
  // match exactly.
  if (HudStartsWith(name, "HUD_tutorial")) {
    std::snprintf(answer, kHudAnswerSize, "%d", m_tutorialStage);
  } else if (HudStartsWith(name, "HUD_modeless_has_continue")) {
    // No modeless dialog is ever attached in this game.
    std::strcpy(answer, "0");
  } else if (HudStartsWith(name, "HUD_quit_requested")) {
    std::strcpy(answer, m_transitionTarget == kTransitionMainMenu ? "1" : "0");
  } else if (std::strcmp(name, "HUD_hidden") == 0) {
    std::strcpy(answer, ShouldHUDBeVisible() ? "0" : "1");
  } else if (HudStartsWith(name, "HUD_exists")) {
    // Empty while a person-editing tool mode holds live mode (the game-wide flags that also hide
    // the HUD) or a transition beyond the main menu is set.
    if (m_transitionTarget <= kTransitionMainMenu && !_globals.InNPCEditorBasedToolMode())
      std::strcpy(answer, "loaded");
  }
  return answer;
}

unsigned short* HUDTarget::GetPlayerLocalizable(const char* name) {
  // "HUD_lot_name" answers the name of the lot being loaded while a load runs, else the current
  // house's; the modeless dialog's texts are empty (none is ever attached).
  ELocString text;
  if (name != nullptr && std::strcmp(name, "HUD_lot_name") == 0) {
    const EHouse* house = _globals.GetCurHouse();
    // A load whose house number is below 1 falls through to the current house; with no house
    // either, the text stays empty.
    if (_globals.IsTransitionLoad() && _globals.GetHouseNumberToEnter() >= 1)
      text = EGlobal::GetNewUIString(GetHouseNameText(_globals.GetHouseNumberToEnter()), true);
    else if (house != nullptr)
      text = EGlobal::GetNewUIString(GetHouseNameText(house->GetLotNum()), true);
  }
  const unsigned short* source = text.c_str();
  size_t length = 0;
  while (source != nullptr && source[length] != 0) ++length;
  // One element more than the length, for the terminator: 8 characters take 9 elements. The caller
  // owns the copy, which outlives the local `text`.
  auto* answer = static_cast<unsigned short*>(TuksKelMalloc((length + 1) * sizeof(unsigned short)));
  if (answer == nullptr) return nullptr;
  for (size_t i = 0; i < length; ++i) answer[i] = source[i];
  answer[length] = 0;
  return answer;
}

bool StartFire() {
  constexpr int32_t kFireGUID = static_cast<int32_t>(0xB6FB9EBC);
  constexpr int kFireChance = 15;
  ObjectFolder* folder = GetObjectFolder();
  ObjSelector* fire = folder != nullptr ? folder->GetSelectorByGUID(kFireGUID) : nullptr;
  if (fire == nullptr) return false;
  const LogicalLot* lot = LotsLayout::GetInstance()->GetActiveLogicalLot();
  if (lot == nullptr) return false;
  std::vector<cXObject*> objects;
  lot->GetObjects(objects);
  for (cXObject* object : objects) {
    if (object == nullptr || object->IsPerson()) continue;
    // The draw comes before CanBurn, so each object reached that is not a person uses up one
    // random number, burnable or not; swapping the tests would shift the generator's sequence.
    // Draws 0 to 14 pass. With 20 burnable objects the chance of a fire is 1 - 0.85^20, about 96%,
    // and objects early in the list are favoured.
    if (clib::rand() % 100 < kFireChance && object->CanBurn()) {
      cXObject::StartFireAtObjectLoc(object, fire);
      return true;
    }
  }
  return false;
}
