/*
 * Joins the creation movie, the menu layout and the 3D view of the person being edited. The movie
 * pulls titles and counts through GetVariable and GetLocalizable and pushes its events through
 * SetVariable, which hands them to the menu, panel and pause handlers. RefreshLevel0 keeps the
 * level-1 selection on an item the person may use. Each Update first settles a panel's request to
 * leave, then input blocking and the entry tutorial, and the view last. Both ways out, a finished
 * panel and a confirmed quit, meet in ExitRUQ, which records whether the person is to be kept.
 */
#include "ui/targets/CreateATukTarget.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/memory/FPHeap.h"
#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"
#include "game/app/EGlobal.h"
#include "game/app/OptionsRecon.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/statemachine/StateMachineFlow.h"
#include "ui/core/CBFunctor.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIStrings.h"
#include "ui/host/KelViewer.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/PauseMenuTarget.h"

namespace UI {

namespace {

const char* const kCs1MoviePath = "_root.CS1";
constexpr int kCs1TutorialRUQEntry = 28;
constexpr int kCs1TutorialButtonsHeld = 29;
constexpr int kCs1TutorialTraitsAndWishes = 30;
// Tested one mask at a time in Update; holding either one is enough to block the screen's input.
constexpr uint32_t kCs1BlockingButtons[] = {0x400, 0x4};

OptionsRecon* Cs1Options() { return _globals.GetOptions(); }

// With no options object a tutorial counts as not played.
bool Cs1TutorialPlayed(int tutorial) {
  const OptionsRecon* options = Cs1Options();
  return options != nullptr && options->GetTutorialPlayed(tutorial);
}

void Cs1MarkTutorial(int tutorial) {
  if (OptionsRecon* options = Cs1Options()) options->SetTutorialPlayed(tutorial, true);
}

// Gives null both when there is no controller manager and when player 0 has no controller (a
// negative index), so callers need just one check.
EController* Cs1PlayerController() {
  if (_pCtrlMan == nullptr) return nullptr;
  const int index = _pCtrlMan->GetPlayerControllerIndex(0);
  return index >= 0 ? _pCtrlMan->GetController(uint32_t(index)) : nullptr;
}

void Cs1SetScreenInput(bool on) {
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->SetHandlesInput(CreateATukTarget::kScreen, on);
}

}  // namespace

// The base is constructed before m_layout, so at that point it can keep the pointer but must not
// read through it.
CreateATukTarget::CreateATukTarget(int32_t kind) : LevelTargetBase(3, &m_layout), m_kind(kind) {
  BindDefaultFunctors();
  m_name = "CreateATukTarget";
  UIObjectBaseInit();
  m_moviePath = kCs1MoviePath;
  // Kind 0 leaves the layout as its own constructor made it, which is the full five-item menu.
  if (kind != 0) m_layout.Init(unsigned(kind));
  // The limits are read after Init because the kind changes them: level 0 has 5 items for kind 0,
  // 3 for kind 1 and 2 for kind 2.
  SetMaxLevelItems(0, m_layout.GetMaxItemsLevel0());
  SetMaxLevelItems(1, m_layout.GetMaxItemsLevel1());
  SetMaxLevelItems(2, 99999);
  // The level-2 panels reach the view and this target through these shared pointers, so the latest
  // target constructed is the one they use.
  CSLevel2Base::SetView(&m_view);
  CSLevel2Base::SetTarget(this);
  m_layout.SetCurrentTo(0, 0, 0);
  InstallUpdate(75);
  for (const char* name : {"CS1_exists", "CS1_lvl0_selected", "CS1_lvl1_selected", "CS1_lvl0_maxItems",
                           "CS1_lvl1_maxItems", "CS1_menuType"})
    InstallGetVariableCommand(name);
  for (const char* name : {"pvn7_main_create_tuk_ready", "CS1_Pause", "CS1_Highlight", "CS1_Choice", "CS1_Back",
                           "CS1_mouseOver", "CS1_mouseOut"})
    InstallSetVariableCommand(name);
  // Registers the generated title names that GetLocalizable later answers by prefix and index.
  for (int i = 0; i < m_level0Titles.GetCount(); ++i) InstallGetLocalizableCommand(m_level0Titles[i]);
  for (int i = 0; i < m_level1Titles.GetCount(); ++i) InstallGetLocalizableCommand(m_level1Titles[i]);
  // The viewer's setting is remembered here so that the destructor can put it back.
  if (_gpKelViewer != nullptr) {
    m_filtersWereOn = _gpKelViewer->IsUseButtonFilters();
    _gpKelViewer->SetUseButtonFilters(false);
  }
}

CreateATukTarget::~CreateATukTarget() {
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIObjectBaseClean();
  if (_gpKelViewer != nullptr) _gpKelViewer->SetUseButtonFilters(m_filtersWereOn);
  m_pauseMenu.reset();
  // Another target may have registered itself since, and its pointers must survive. If they are
  // still ours they are cleared here, before m_view is destroyed with the other members.
  if (CSLevel2Base::GetTarget() == this) {
    CSLevel2Base::SetTarget(nullptr);
    CSLevel2Base::SetView(nullptr);
  }
}

void CreateATukTarget::LoadScreen() {
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
  m_screenLoaded = true;
}

bool CreateATukTarget::IsNewGameRUQ() { return UIDB::UIDBGetInt("RUQ_mode") == 6; }
bool CreateATukTarget::IsEditModeRUQ() { return UIDB::UIDBGetInt("RUQ_mode") == 7; }
bool CreateATukTarget::IsInGameRUQForWish() { return UIDB::UIDBGetInt("RUQ_mode") == 3; }

uint32_t CreateATukTarget::GetGenderFlags() const {
  const RuqTukDescription* description = m_view.GetTukDesc();
  return description != nullptr ? description->GetGender() : 0u;
}

// ---- Movie names ----------------------------------------------------------------------------------

char* CreateATukTarget::GetVariable(const char* name) {
  // The caller owns the answer and releases it with TuksKelFreeFunc. Null means that the
  // allocation failed; a null or unknown name gives an empty string instead.
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kAnswerSize);
  if (name == nullptr) return answer;
  int value = 0;
  if (varcmp(name, "CS1_exists")) {
    // The one answer that is not a number, so it returns before the formatting below.
    std::strcpy(answer, "loaded");
    return answer;
  } else if (varcmp(name, "CS1_lvl0_selected")) {
    value = int(GetLevel0Selected());
  } else if (varcmp(name, "CS1_lvl1_selected")) {
    value = int(GetCurrentLevel1Selected());
  } else if (varcmp(name, "CS1_lvl0_maxItems")) {
    value = int(m_layout.GetMaxItemsLevel0());
  } else if (varcmp(name, "CS1_lvl1_maxItems")) {
    value = int(m_layout.GetCurLevel1ItemCount());
  } else if (varcmp(name, "CS1_menuType")) {
    value = int(m_layout.GetCurLevel1MenuType());
  } else {
    return answer;
  }
  std::snprintf(answer, kAnswerSize, "%d", value);
  return answer;
}

// Names not listed here are ignored. The highlight, choice, back and mouse-over events pass their
// value on; the others use just the name.
void CreateATukTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  if (varcmp(name, "pvn7_main_create_tuk_ready")) {
    FirstUpdate();
  } else if (varcmp(name, "CS1_Pause")) {
    OnStartPauseMenu();
  } else if (varcmp(name, "CS1_Highlight")) {
    OnHighlight(value);
  } else if (varcmp(name, "CS1_Choice")) {
    OnButtonSelect(value);
  } else if (varcmp(name, "CS1_Back")) {
    OnButtonBack(value);
  } else if (varcmp(name, "CS1_mouseOver")) {
    OnMouseOver(value);
  } else if (varcmp(name, "CS1_mouseOut")) {
    OnMouseOut();
  }
}

unsigned short* CreateATukTarget::GetLocalizable(const char* name) {
  // Ownership is as in GetVariable: the buffer goes to the caller, and a name with neither title
  // prefix yields an empty string.
  auto* text = static_cast<unsigned short*>(TuksKelMalloc(kWideBufferSize * sizeof(unsigned short)));
  if (text == nullptr) return nullptr;
  text[0] = 0;
  if (name == nullptr) return text;
  // 15 is the length of "CS1_lvl0_title_" and of its level-1 twin, so the index is read from what
  // follows the prefix.
  const int index = GetVariableIndexAt(name, 15);
  ELocString title;
  if (std::strncmp(name, "CS1_lvl0_title_", 15) == 0)
    title = m_layout.GetLevel0TitleAt(unsigned(index));
  else if (std::strncmp(name, "CS1_lvl1_title_", 15) == 0)
    title = m_layout.GetLevel1TitleAt(GetLevel0Selected(), unsigned(index));
  const unsigned short* units = title.c_str();
  int i = 0;
  // Stops one unit short of the buffer, so a long title is cut and the terminator still fits.
  for (; units != nullptr && units[i] != 0 && i < kWideBufferSize - 1; ++i) text[i] = units[i];
  text[i] = 0;
  return text;
}

// ---- Menus ----------------------------------------------------------------------------------------

void CreateATukTarget::FirstUpdate() {
  // Also opens the way for the entry tutorial, which waits for IsFlashReady.
  SetFlashReady(kScreen);
  if (m_view.CanHandleInput()) Cs1SetScreenInput(true);
  m_flash.level = 0;
  Refresh(0);
  // Level-0 icons do not depend on the selection, so they are installed once here, while
  // RefreshLevel0 reinstalls the level-1 icons.
  InstallLevel0Icons();
}

void CreateATukTarget::InstallLevel0Icons() {
  for (int i = 0; i < m_level0Icons.GetCount(); ++i)
    Install2DObject(m_level0Icons[i], m_layout.GetLevel0ShaderIDAt(unsigned(i)), 0);
}

// Compares layout keys, not translated text, and case matters: "cs1_hair" and "CS1_basics" must be
// spelled as the layout has them. Level 1 means the list under the current level-0 item. A null on
// either side is no match.
bool CreateATukTarget::IsCurrentTitle(int level, unsigned index, const char* title) {
  const char* key = level == 0 ? m_layout.GetLevel0UITitleString(index) : m_layout.GetLevel1UITitleString(index);
  return key != nullptr && title != nullptr && std::strcmp(key, title) == 0;
}

int CreateATukTarget::GetLayoutPosition(int level, const char* title) {
  const unsigned count = level == 0 ? m_layout.GetMaxItemsLevel0() : m_layout.GetMaxItemsLevel1();
  for (unsigned i = 0; i < count; ++i)
    if (IsCurrentTitle(level, i, title)) return int(i);
  return -1;
}

// Moves the selection to row 0 if it sits on the named item, and otherwise leaves it alone. For a
// woman on hair with row 2 (the beard) selected, it becomes 0; for a child on basics with row 2
// selected, the wish is row 3, so 2 stays.
void CreateATukTarget::EnsureLvl1SelectionIsValid(const char* title) {
  const unsigned level0 = GetLevel0Selected();
  if (!IsCurrentTitle(1, GetCurrentLevel1Selected(), title)) return;
  // The layout's current position and the remembered selection are separate and must change
  // together.
  m_layout.SetCurrentTo(0, level0, 0);
  SetLevel1Selected(level0, 0);
}

// Works on the current level-1 list, so the matching level-0 item must already be selected. A
// title that is not in that list is sent to the movie as -1.
void CreateATukTarget::DisableLvl1Option(const char* title) {
  const int position = GetLayoutPosition(1, title);
  char number[16];
  std::snprintf(number, sizeof(number), "%d", position);
  const char* args[2] = {number, "0"};
  KelViewer_CallFunction("Engine_setLvl1Enable_Flash", nullptr, kCs1MoviePath, 2, args);
}

// Each restricted branch keeps the same order: first move the selection off the forbidden item,
// then run the base refresh so that it works with a valid row, then disable the item in the movie.
void CreateATukTarget::RefreshLevel0() {
  const unsigned level0 = GetLevel0Selected();
  const bool child = m_view.IsChild();
  const bool teen = m_view.IsTeen();
  // The beard is left to grown men: a teenage boy fails on age, a woman on sex.
  if (IsCurrentTitle(0, level0, "cs1_hair") && (child || teen || !m_view.IsMale())) {
    EnsureLvl1SelectionIsValid("cs1_beard");
    LevelTargetBase::RefreshLevel0();
    DisableLvl1Option("cs1_beard");
  } else if (IsCurrentTitle(0, level0, "cs1_looks")) {
    // The two conditions are independent, so a person who is both male and a child loses make-up
    // and tattoo together.
    if (m_view.IsMale()) EnsureLvl1SelectionIsValid("cs1_makeup");
    if (child) EnsureLvl1SelectionIsValid("cs1_tattoo");
    LevelTargetBase::RefreshLevel0();
    if (m_view.IsMale()) DisableLvl1Option("cs1_makeup");
    if (child) DisableLvl1Option("cs1_tattoo");
  } else if (IsCurrentTitle(0, level0, "CS1_basics") && (child || teen)) {
    EnsureLvl1SelectionIsValid("CS1_LifetimeWish");
    LevelTargetBase::RefreshLevel0();
    DisableLvl1Option("CS1_LifetimeWish");
  } else {
    LevelTargetBase::RefreshLevel0();
  }
  const unsigned count = m_layout.GetCurLevel1ItemCount();
  // Every slot is written, not just the used ones, so icons of a longer list do not linger. Five
  // clothes rows fill slots 0 to 4 and blank the rest; the done item counts 0 rows and blanks them
  // all.
  for (int i = 0; i < m_level1Icons.GetCount(); ++i)
    Install2DObject(m_level1Icons[i], unsigned(i) < count ? m_layout.GetCurLeve1ShaderIDAt(unsigned(i))
                                                          : get_blank_shader_id(),
                    0);
}

void CreateATukTarget::OnButtonSelectLevel0(const char*) {
  // A negative index means no item was chosen: the movie's choice "-1" at level 0 brings up the
  // quit question.
  if (m_flash.index < 0) SpawnYesNoDialog();
}

void CreateATukTarget::OnMouseOver(const char* name) {
  LevelTargetBase::OnMouseOver(name);
  // Panels hear the mouse only while the menu is at level 2. The level is read after the base
  // call, so a change made there counts.
  if (m_flash.level == 2) {
    if (Level2Base* panel = CurrentPanel()) panel->OnMouseOver(name);
  }
}

void CreateATukTarget::OnMouseOut() {
  LevelTargetBase::OnMouseOut();
  if (m_flash.level == 2) {
    if (Level2Base* panel = CurrentPanel()) panel->OnMouseOut();
  }
}

// ---- Frame ------------------------------------------------------------------------------------------

bool CreateATukTarget::IsTraitsAndWishesTutorialNeeded() const {
  // Decides in Update whether a panel may close the screen; true keeps it open. A child or teen is
  // acceptable as is, anyone older needs a lifetime wish. Modes 6 and 7 also require tutorial 30
  // to have been played, so in mode 6 a child is still held back until then. Mode 3 checks the
  // person alone, and other modes never hold back.
  const RuqTukDescription* description = m_view.GetTukDesc();
  const bool acceptable = m_view.IsChild() || m_view.IsTeen() ||
                          (description != nullptr &&
                           const_cast<RuqTukDescription*>(description)->GetWishesManager().IsLifetimeWishChosen());
  const int mode = UIDB::UIDBGetInt("RUQ_mode");
  if (mode == 6 || mode == 7) return !(acceptable && Cs1TutorialPlayed(kCs1TutorialTraitsAndWishes));
  if (mode == 3) return !acceptable;
  return false;
}

// Meant for the first person of a new family: the count of created persons must still be 0.
bool CreateATukTarget::IsRUQTutorialNeeded() const {
  return IsFlashReady() && IsNewGameRUQ() && m_view.GetCurrentState() == CreateATukView::kStateReady &&
         !Cs1TutorialPlayed(kCs1TutorialRUQEntry) && m_numTuks == 0;
}

void CreateATukTarget::ShowRUQTutorial() {
  if (NewTrcTarget* queue = NewTrcTarget::Get()) {
    const ELocString text = UIGetNewUIString("Tutorial_RUQEntry");
    queue->ShowTutorialWindow(
        text.c_str(), 1,
        makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &CreateATukTarget::TutorialCallback));
  }
}

// Leaving returns at once, so a screen on its way out runs no input check, tutorial or view update
// in that frame.
void CreateATukTarget::Update() {
  Level2Base* panel = m_layout.GetCurLevel2();
  if (panel != nullptr && panel->ToExit()) {
    if (IsTraitsAndWishesTutorialNeeded()) {
      // The person is not finished: the panel stays open.
      panel->CancelExit();
    } else {
      ExitRUQ(true);
      return;
    }
  }
  if (m_view.GetCurrentState() == CreateATukView::kStateReady) {
    if (EController* controller = Cs1PlayerController()) {
      bool held = false;
      for (uint32_t mask : kCs1BlockingButtons) held = held || controller->GetBtnDown(mask, uint32_t(-1));
      // m_takesInput remembers the last state, so the screen manager is called only when the
      // buttons change between held and released, not on every frame.
      if (held && m_takesInput) {
        m_takesInput = false;
        Cs1SetScreenInput(false);
        Cs1MarkTutorial(kCs1TutorialButtonsHeld);
      } else if (!held && !m_takesInput) {
        m_takesInput = true;
        Cs1SetScreenInput(true);
      }
    }
  }
  if (IsRUQTutorialNeeded()) {
    ShowRUQTutorial();
    // Marked as soon as it is queued, otherwise the next Update would queue it again.
    Cs1MarkTutorial(kCs1TutorialRUQEntry);
  }
  m_view.Update();
}

void CreateATukTarget::Draw(ERC* rc) { m_view.Draw(rc); }

// ---- Pause, quit and exit ---------------------------------------------------------------------------

void CreateATukTarget::OnStartPauseMenu() {
  // A repeated pause event must not replace the menu that is already open.
  if (m_pauseMenu != nullptr) return;
  // Focus stays off this screen until OnPauseMenuQuitCallback gives it back.
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->SetScreenFocus(kScreen, false, true);
  m_pauseMenu = std::make_unique<PauseMenuTarget>(
      kPauseMenuPersonCreation,
      makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &CreateATukTarget::OnPauseMenuQuitCallback));
}

// Destroys the menu this functor was handed to, so whoever invokes it must not use the menu
// afterwards.
void CreateATukTarget::OnPauseMenuQuitCallback() {
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->SetScreenFocus(kScreen, true, true);
  m_pauseMenu.reset();
}

void CreateATukTarget::SpawnYesNoDialog() {
  const ELocString text = UIGetNewUIString(IsEditModeRUQ() ? "RUQ_Quitconfirm_edit" : "RUQ_quitConfirm");
  NewTrcTarget::GetSingleton()->ShowYesNoWindow(
      text.c_str(),
      makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &CreateATukTarget::DialogYesNoCallback), kScreen);
}

// 0 is the Yes answer, which leaves without keeping the person; any other result lets editing go
// on.
void CreateATukTarget::DialogYesNoCallback(int result) {
  if (result == 0) ExitRUQ(false);
}

// The leaving state also switches off the button check and entry tutorial in Update, since both
// require the ready state. m_save must be set before GoBackToGame, which reads it.
void CreateATukTarget::ExitRUQ(bool save) {
  m_view.SetState(CreateATukView::kStateLeaving);
  RequestExit();
  m_save = save;
  if (NewTrcTarget* queue = NewTrcTarget::Get()) queue->ResetWindow();
  // Happens for the first person even when save is false.
  if (m_numTuks == 0) m_view.SaveName(CreateATukView::kSaveFamilyName);
  // In family creation the owner of this screen takes over, using ToExit and ToSave; the other
  // modes go back to the game from here.
  if (IsNewGameRUQ() || IsEditModeRUQ()) return;
  GoBackToGame();
}

void CreateATukTarget::GoBackToGame() {
  // The edited description is copied over the one held by the neighbor's selector. If any link in
  // that chain is absent, the copy is skipped.
  if (m_save) {
    Neighborhood* hood = GetNeighborhood();
    Neighbor* record = hood != nullptr ? hood->FindNeighborByID(UIDB::UIDBGetInt("RUQ_neighborID")) : nullptr;
    ObjSelector* selector = record != nullptr ? record->GetSelector() : nullptr;
    if (selector != nullptr && selector->GetTukDescription() != nullptr && m_view.GetTukDesc() != nullptr)
      selector->GetTukDescription()->CopyFrom(*m_view.GetTukDesc());
  }
  // Reached whether or not the person was kept, so an abandoned edit also returns to the game with
  // the same dialog result.
  _globals.SetTransitionType(2);
  StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_CREATION_BACK);
  cXObject::SetOverrideDialogReturnCode(kTreeTrue);
}

}  // namespace UI
