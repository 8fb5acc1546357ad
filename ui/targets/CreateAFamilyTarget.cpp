/*
 * Runs the family-creation menu: answers the movie's questions, takes its highlights and choices,
 * and swaps the family list for one child screen at a time. A highlight stores the selection and
 * the view's current person, so it has to come before the choice that acts on them. A choice looks
 * up a table row and keeps its enter and exit calls; the enter call runs at once, the exit call
 * when Update sees that the child wants to leave. m_mode decides whether the view or the child is
 * drawn and whether the movie takes input. After construction the list is empty until
 * LoadMainScreen has run.
 */
#include "ui/targets/CreateAFamilyTarget.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/RuqTukState.h"
#include "game/statemachine/StateMachineFlow.h"
#include "ui/core/CBFunctor.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIStrings.h"
#include "ui/core/stTRCParams.h"
#include "base/memory/FPHeap.h"
#include "ui/targets/CreateATukTarget.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/creation/CFNPCRelationEditorTarget.h"
#include "ui/targets/creation/CFRelationTarget.h"
#include "ui/targets/creation/CreateATukFromParentsTarget.h"

namespace UI {

namespace {

const char* const kMoviePath = "_root.CF1";
// Indexed by eCFDialogTypes, so the order must follow that enum.
constexpr const char* kDialogTexts[4] = {"CAF_quitConfirm", "CAF_deleteConfirm",
                                         "Tutorial_RUQ_StartWithAdults", ""};

void Flow(int request) { StateMachineFlow::SetFlowRequest(StateMachineFlow::eGameState(request)); }

}  // namespace

CreateAFamilyTarget::CreateAFamilyTarget() : LevelTargetBase(2, nullptr) {
  BindDefaultFunctors();
  m_name = "CreateAFamilyTarget";
  UIObjectBaseInit();
  m_moviePath = kMoviePath;
  // Seven items cover both full lists: five persons, add-a-person and done, or six persons and
  // done.
  SetMaxLevelItems(0, kMaxLevel0Items);
  SetMaxLevelItems(1, kMaxLevel1Items);
  // Init: the default names of the first player and an empty family name.
  UIDB::UIDBSetString("Player1FirstName", UIGetNewUIString("default_player1_first_name").c_str());
  UIDB::UIDBSetString("Player1LastName", UIGetNewUIString("default_player1_last_name").c_str());
  static const unsigned short kEmpty[1] = {0};
  UIDB::UIDBSetString("FamilyName", kEmpty);
  InstallUpdate(75);
  // These names must match the ones GetVariable compares with; a name it does not know gets an
  // empty answer.
  for (const char* name : {"CF1_exists", "CF1_lvl0_maxTuks", "CF1_lvl1_maxItems", "CF1_lvl1Enable_1",
                           "CF1_lvl0_selected", "CF1_lvl1_selected"})
    InstallGetVariableCommand(name);
  for (const char* name : {"pvn7_create_family_ready", "CF1_Highlight", "CF1_Choice", "CF1_Back",
                           "CF1_mouseOver", "CF1_mouseOut"})
    InstallSetVariableCommand(name);
  // The generated names, such as CF1_lvl0_title_3, are answered by GetLocalizable, which reads the
  // index back from the end of the name.
  for (int i = 0; i < m_level0Titles.GetCount(); ++i) InstallGetLocalizableCommand(m_level0Titles[i]);
  for (int i = 0; i < m_level1Titles.GetCount(); ++i) InstallGetLocalizableCommand(m_level1Titles[i]);
  InstallDefaultSFX();
  if (NewTrcTarget* queue = NewTrcTarget::Get()) queue->ResetWindow();
}

CreateAFamilyTarget::~CreateAFamilyTarget() {
  // 5 is the value the family list uses; a child screen may have left 6, 7 or 8 here.
  UIDB::UIDBSetInt("RUQ_mode", 5);
  UnloadMainScreen();
  UIObjectBaseClean();
  // The from-parents child was given a pointer to m_view, so the child has to go while the view
  // still exists.
  m_child.reset();
}

// ---- Movie names ----------------------------------------------------------------------------------

char* CreateAFamilyTarget::GetVariable(const char* name) {
  // The answer is a fresh heap buffer that the caller must release with TuksKelFreeFunc. A null or
  // unknown name gives an empty string, not "0".
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kAnswerSize);
  if (name == nullptr) return answer;
  const std::string key(name);
  int value = 0;
  if (key == "CF1_exists") {
    std::strcpy(answer, "loaded");
    return answer;
  } else if (key == "CF1_lvl0_maxTuks") {
    // Counts the persons and add-a-person but not the done item. Five persons give 5 + 1 = 6, and
    // six persons give 6 + 0 = 6, while m_level0Count is 7 in both cases.
    value = m_view.GetNumberOfCreatedTuks() + (m_addTukShown ? 1 : 0);
  } else if (key == "CF1_lvl1_maxItems") {
    value = m_level1Count;
  } else if (key == "CF1_lvl1Enable_1") {
    // The conditional covers the whole && expression: the answer is 0 just when add-a-person is
    // selected and the family lacks a suitable man or woman. On a person, the second item stays
    // enabled.
    value = IsLevel0OnAddTuk(int(GetLevel0Selected())) && !CanShowGeneticsOptions() ? 0 : 1;
  } else if (key == "CF1_lvl0_selected") {
    value = int(GetLevel0Selected());
  } else if (key == "CF1_lvl1_selected") {
    value = int(GetCurrentLevel1Selected());
  } else {
    return answer;
  }
  std::snprintf(answer, kAnswerSize, "%d", value);
  answer[kAnswerSize - 1] = 0;
  return answer;
}

void CreateAFamilyTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  if (varcmp(name, "pvn7_create_family_ready")) {
    SetFlashReady(kScreen);
  } else if (varcmp(name, "CF1_Highlight")) {
    OnHighlight(value);
  } else if (varcmp(name, "CF1_Choice")) {
    OnButtonSelect(value);
  } else if (varcmp(name, "CF1_Back")) {
    OnButtonBack(value);
  } else if (varcmp(name, "CF1_mouseOver")) {
    OnMouseOver(value);
  } else if (varcmp(name, "CF1_mouseOut")) {
    OnMouseOut();
  }
}

unsigned short* CreateAFamilyTarget::GetLocalizable(const char* name) {
  auto* text = static_cast<unsigned short*>(TuksKelMalloc(kWideBufferSize * sizeof(unsigned short)));
  if (text == nullptr) return nullptr;
  text[0] = 0;
  if (name == nullptr) return text;
  // Both title prefixes are 15 characters long, so one offset serves both: "CF1_lvl0_title_3"
  // gives index 3.
  const int index = GetVariableIndexAt(name, 15);
  const auto copyKey = [&](const char* key) { WideStrCopy(text, UIGetNewUIString(key).c_str()); };
  if (std::strncmp(name, "CF1_lvl0_title_", 15) == 0) {
    // The tests run from special to general. With two persons, 0 and 1 are names, 2 is
    // add-a-person, 3 is what remains below m_level0Count and so is done, and 4 is unknown.
    if (IsLevel0OnTuk(index)) {
      std::u16string full;
      for (const unsigned short* u = m_view.GetTukFirstName(index); *u != 0; ++u) full += char16_t(*u);
      full += u' ';
      for (const unsigned short* u = m_view.GetTukLastName(index); *u != 0; ++u) full += char16_t(*u);
      size_t i = 0;
      // A long full name is cut to leave room for the closing zero.
      for (; i < full.size() && i < size_t(kWideBufferSize - 1); ++i) text[i] = full[i];
      text[i] = 0;
    } else if (IsLevel0OnAddTuk(index)) {
      copyKey(ScreenTables::CreateAFamilyTarget::kLevel0[1].titleKey);
    } else if (index < m_level0Count) {
      copyKey(ScreenTables::CreateAFamilyTarget::kLevel0[2].titleKey);
    } else {
      copyKey("DEF_unknown");
    }
  } else if (std::strncmp(name, "CF1_lvl1_title_", 15) == 0) {
    // While level 1 is closed its titles stay empty, because there is no open row table to take
    // them from.
    if (m_level == 1 && m_level1Count != 0) {
      if (index < m_level1Count) {
        const Row* rows = IsLevel0OnAddTuk(int(GetLevel0Selected())) ? ScreenTables::CreateAFamilyTarget::kLevel1AddTuk
                                                                      : ScreenTables::CreateAFamilyTarget::kLevel1Tuk;
        copyKey(rows[index].titleKey);
      } else {
        copyKey("DEF_unknown");
      }
    }
  }
  return text;
}

// ---- Frame ------------------------------------------------------------------------------------------

void CreateAFamilyTarget::Update() {
  // The view is advanced in main mode alone. In the other modes this just watches for the child's
  // wish to leave; it does not call the child's own Update.
  if (m_mode == kModeMain) {
    ShowExplain100Day();
    m_view.Update();
  } else if (m_child != nullptr && m_child->ToExit()) {
    CallExitFunc();
  }
}

void CreateAFamilyTarget::Draw(ERC* rc) {
  // The relations screens keep the family view in the picture, so that mode draws m_view although
  // a child is open. The other child screens draw themselves.
  if (m_mode == kModeMain || m_mode == kModeDialog || m_mode == kModeRelations)
    m_view.Draw(rc);
  else if (m_child != nullptr)
    m_child->Draw(rc);
}

void CreateAFamilyTarget::ShowExplain100Day() {
  if (!m_explainPending) return;
  // Returning before the flag is cleared makes this try again next frame, so the tutorial waits
  // until the open window has gone.
  if (NewTrcTarget* queue = NewTrcTarget::Get(); queue != nullptr && queue->IsShowing()) return;
  m_explainPending = false;
  // PENDING(family creation explanation road): the lifetime-happiness window opens first in its
  // explanation mode and its close shows the tutorial. The window exists, but opening it here takes
  // the whole road's first press in family creation, whose input then needs re-timing; until that
  // is decided the tutorial follows at once.
  if (m_tutorialPending) {
    m_tutorialPending = false;
    ShowUIDefaultTutorialWindow(UIGetNewUIString("Tutorial_CAFEntry").c_str());
  }
}

void CreateAFamilyTarget::SetMode(int mode) {
  // Valid modes are 0 to 6; another value leaves the mode, the view and the input setting as they
  // were.
  if (mode < 0 || mode >= 7) return;
  m_mode = static_cast<eCFModes>(mode);
  m_view.SetScreenMode(mode);
  // The family movie takes input in main mode alone, so presses meant for a dialog or child screen
  // do not also move its menu.
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->SetHandlesInput(kScreen, mode == kModeMain);
}

uint32_t CreateAFamilyTarget::GetTargetTukGenderFlags() const {
  // The cast gives null both without a child and for a child of another type, such as the
  // relations screen; both cases answer 0.
  const auto* person = dynamic_cast<const CreateATukTarget*>(m_child.get());
  if (person == nullptr || (m_mode != kModeCreateNewTuk && m_mode != kModeEditTuk)) return 0;
  return person->GetGenderFlags();
}

// ---- Level 0 ------------------------------------------------------------------------------------------

void CreateAFamilyTarget::InstallIcon(int index, bool level1, uint32_t texture) {
  const char* name = level1 ? m_level1Icons[index] : m_level0Icons[index];
  if (name != nullptr) Install2DObject(name, texture, 0);
}

void CreateAFamilyTarget::FirstUpdate() {
  // Builds the list as persons, then add-a-person if there is room, then done. Two persons give
  // faces at 0 and 1, add-a-person at 2, done at 3 and a count of 4. It must run again after a
  // person is added or deleted, since the count and the add index are stored here.
  int persons = m_view.GetNumberOfCreatedTuks();
  if (persons > CreateAFamilyView::kNumSlots) persons = CreateAFamilyView::kNumSlots;
  for (int i = 0; i < persons; ++i) {
    const char* name = m_level0Icons[i];
    // A person without a face shader gets the blank one, so the icon name is still installed.
    if (ERShader* face = m_view.GetTukFaceShader(i); face != nullptr && name != nullptr)
      Install2DObject(name, face, 0);
    else
      InstallIcon(i, false, get_blank_shader_id());
  }
  m_level0Count = persons + 1;
  if (persons < CreateAFamilyView::kNumSlots) {
    m_level0Count = persons + 2;
    m_addTukShown = true;
    InstallIcon(persons, false, ScreenTables::CreateAFamilyTarget::kLevel0[1].icon);
  } else {
    m_addTukShown = false;
  }
  // Add-a-person sits just before done. With six persons this gives 7 - 2 = 5, the index of the
  // last person, so the index means add-a-person only together with m_addTukShown.
  m_addTukIndex = m_level0Count - 2;
  InstallIcon(m_level0Count - 1, false, ScreenTables::CreateAFamilyTarget::kLevel0[2].icon);
  if (m_level == 1) {
    ResetLevel1();
    RefreshLevel1();
  }
}

bool CreateAFamilyTarget::IsLevel0OnTuk(int index) const {
  // The upper bound is inclusive because, with six persons, m_addTukIndex is the last person. The
  // view's current count is checked as well, since a deletion can lower it before FirstUpdate has
  // rebuilt the list.
  return index >= 0 && !IsLevel0OnAddTuk(index) && index <= m_addTukIndex &&
         index < m_view.GetNumberOfCreatedTuks();
}

bool CreateAFamilyTarget::IsLevel0OnAddTuk(int index) const { return m_addTukShown && index == m_addTukIndex; }

bool CreateAFamilyTarget::CanShowGeneticsOptions() const {
  int total = 0, men = 0, women = 0;
  m_view.GetFamilySizeInfo(total, men, women);
  return men > 0 && women > 0;
}

void CreateAFamilyTarget::ResetLevel1() {
  m_level = 0;
  m_level1Count = 0;
  // The level-1 selection is kept separately for each level-0 item, so all of them are cleared.
  for (unsigned i = 0; i < unsigned(kMaxLevel0Items); ++i) SetLevel1Selected(i, 0);
}

void CreateAFamilyTarget::RefreshLevel1() {
  if (m_level1Count != 0) KelViewer_CallFunction("Engine_updateMenuLvl1_Flash", nullptr, kMoviePath, 0, nullptr);
}

void CreateAFamilyTarget::OnHighlightLevel0(const char*) {
  SetLevel0Selected(unsigned(m_flash.index < 0 ? 0 : m_flash.index));
  // Each newly highlighted item starts with its first choice, instead of one left from an earlier
  // visit.
  for (unsigned i = 0; i < unsigned(kMaxLevel0Items); ++i) SetLevel1Selected(i, 0);
  // Edit and delete act on the view's current slot. Add-a-person and done stand for no person, so
  // they set -1: with two persons, highlighting 1 gives slot 1, and highlighting 2 or 3 gives -1.
  m_view.SetCurrentTukSlot(IsLevel0OnTuk(m_flash.index) ? m_flash.index : -1);
}

void CreateAFamilyTarget::OnHighlightLevel1(const char*) {
  SetLevel1Selected(GetLevel0Selected(), unsigned(m_flash.index < 0 ? 0 : m_flash.index));
}

void CreateAFamilyTarget::OnButtonSelectLevel0(const char*) {
  const int index = m_flash.index;
  // The movie's back choice on the list arrives as index -1 and asks before leaving.
  if (index < 0) {
    SpawnYesNoDialog(kDialogQuit);
    return;
  }
  if (IsLevel0OnAddTuk(index) || IsLevel0OnTuk(index)) {
    const Row* rows = IsLevel0OnAddTuk(index) ? ScreenTables::CreateAFamilyTarget::kLevel1AddTuk
                                              : ScreenTables::CreateAFamilyTarget::kLevel1Tuk;
    m_level = 1;
    // Set before RefreshLevel1, which calls the movie only when the count is not zero.
    m_level1Count = kMaxLevel1Items;
    InstallIcon(0, true, rows[0].icon);
    InstallIcon(1, true, rows[1].icon);
    RefreshLevel1();
    return;
  }
  // The done item has no level 1 and acts at once.
  m_level1Count = 0;
  CallEnterFunc();
}

void CreateAFamilyTarget::OnButtonSelectLevel1(const char*) {
  if (int(GetCurrentLevel1Selected()) < m_level1Count) CallEnterFunc();
}

void CreateAFamilyTarget::OnButtonBackLevel1(const char*) { ResetLevel1(); }

void CreateAFamilyTarget::CallEnterFunc() {
  const Row* row = nullptr;
  if (m_level == 0) {
    // This uses the highlighted index, not the chosen one. Done is at index 1 or higher, because
    // add-a-person or a person comes before it, so a highlighted done item takes row 2.
    row = &ScreenTables::CreateAFamilyTarget::kLevel0[GetLevel0Selected() != 0 ? 2 : 0];
  } else {
    const Row* rows = IsLevel0OnAddTuk(int(GetLevel0Selected())) ? ScreenTables::CreateAFamilyTarget::kLevel1AddTuk
                                                                  : ScreenTables::CreateAFamilyTarget::kLevel1Tuk;
    const unsigned selected = GetCurrentLevel1Selected();
    // Keeps a selection beyond the two rows from reading past the table.
    if (selected >= unsigned(kMaxLevel1Items)) return;
    row = &rows[selected];
  }
  // Both calls are stored before the enter call runs; the exit call is needed frames later, when
  // the selection may no longer tell which row was chosen.
  m_enter = row->enter;
  m_exit = row->exit;
  Invoke(m_enter);
}

void CreateAFamilyTarget::CallExitFunc() {
  // The pair is cleared before the exit call runs, so one choice cannot run its exit twice; a
  // further CallExitFunc finds kNone and does nothing.
  const Call exit = m_exit;
  m_enter = m_exit = Call::kNone;
  Invoke(exit);
}

void CreateAFamilyTarget::Invoke(Call call) {
  switch (call) {
    case Call::kEnterRelationship: EnterRelationship(); break;
    case Call::kEnterDeleteTuk: EnterDeleteTuk(); break;
    case Call::kEnterCreateNewTuk: EnterCreateNewTuk(); break;
    case Call::kEnterEditTuk: EnterEditTuk(); break;
    case Call::kExitCreateATuk:
      ExitCreateATuk();
      break;
    case Call::kExitCreateNewTukFromParents:
      // Nothing is read from this child, because it was given m_view and works on the family
      // directly.
      m_child.reset();
      LoadMainScreen();
      break;
    case Call::kExitRelationship: ExitRelationship(); break;
    case Call::kEnterCreateNewTukFromParents: EnterCreateNewTukFromParents(); break;
    case Call::kNone:
      break;
  }
}

// ---- Enter operations -----------------------------------------------------------------------------

void CreateAFamilyTarget::EnterCreateNewTuk() {
  // ExitCreateATuk later reads this mode to tell a new person from an edited one.
  SetMode(kModeCreateNewTuk);
  LoadCreateATuk(6);
}

void CreateAFamilyTarget::EnterEditTuk() {
  SetMode(kModeEditTuk);
  CreateATukTarget* person = LoadCreateATuk(7);
  // LoadCreateATuk has filled the screen with a random person; the current member's description
  // now replaces it.
  const RuqTukState* state = m_view.GetCurrentTukState();
  if (person != nullptr && state != nullptr && state->GetTukDescription() != nullptr) {
    person->GetView().ChangeDescription(state->GetTukDescription());
    // The member is drawn again once its looks are rebuilt.
    person->GetView().UpdateCurrentClothing();
  }
}

CreateATukTarget* CreateAFamilyTarget::LoadCreateATuk(int ruqMode) {
  UnloadMainScreen();
  m_view.ChangeCameraFocus(CreateAFamilyView::kFocusCreateATuk);
  // Written before the child is made, so the new screen can already read it while it is being
  // built.
  UIDB::UIDBSetInt("RUQ_mode", ruqMode);
  // Emptied first because "new" would otherwise run before the old child is destroyed, and two
  // child screens would exist for a moment. m_child owns the screen; the returned pointer is just
  // for further setup.
  m_child.reset();
  auto* person = new CreateATukTarget(0);
  m_child.reset(person);
  person->GetView().Randomize();
  person->LoadScreen();
  person->SetNumberOfTuks(m_view.GetNumberOfCreatedTuks());
  return person;
}

void CreateAFamilyTarget::ExitCreateATuk() {
  auto* person = dynamic_cast<CreateATukTarget*>(m_child.get());
  if (person == nullptr || person->GetView().GetTukState() == nullptr || person->GetView().GetTukDesc() == nullptr)
    return;
  // Without a wish to save, the person is dropped and the family stays as it was.
  if (person->ToSave()) {
    // The description and the portrait come from the child's own view, so they are handed over
    // before m_child is reset.
    const RuqTukDescription& description = *person->GetView().GetTukDesc();
    // The current count is the index behind the last person: with two persons, the new one goes to
    // slot 2.
    if (m_mode == kModeCreateNewTuk) m_view.SaveNewTuk(description, m_view.GetNumberOfCreatedTuks(), true);
    if (m_mode == kModeEditTuk) m_view.Save2CurrentTuk(description);
    if (ETexture* portrait = person->GetView().GetTukTexture())
      m_view.SetTukFaceTexture(m_view.GetCurrentTukSlot(), portrait);
  }
  m_child.reset();
  LoadMainScreen();
}

// This just asks; the person is deleted when the answer is yes.
void CreateAFamilyTarget::EnterDeleteTuk() { SpawnYesNoDialog(kDialogDelete); }

void CreateAFamilyTarget::EnterRelationship() {
  // The adult check comes first, so a lone child gets the message instead of taking the one-person
  // road into the game.
  if (!m_view.DoesFamilyContainAdult()) {
    SpawnOkDialog(kDialogNeedAdult);
    return;
  }
  // A single person has nobody to be related to, so the relations screen is skipped.
  if (m_view.GetNumberOfCreatedTuks() < 2) {
    GotoGame();
    return;
  }
  SetMode(kModeRelations);
  UnloadMainScreen();
  auto* relations = new CFRelationTarget();
  m_child.reset(relations);
  for (int slot = 0; slot < CreateAFamilyView::kNumSlots; ++slot) {
    const RuqTukState* state = m_view.GetTukState(slot);
    // Slots without a description are left out, so the list holds just the persons present; each
    // keeps its face from the same slot.
    if (state != nullptr && state->GetTukDescription() != nullptr)
      relations->AddTukToList(state->GetTukDescription(), m_view.GetTukFaceShader(slot));
  }
}

void CreateAFamilyTarget::ExitRelationship() {
  auto* relations = dynamic_cast<CFRelationTarget*>(m_child.get());
  const bool toContinue = relations != nullptr && relations->IsContinue();
  // The list belongs to the child, so the relations are saved before the child is destroyed. Going
  // back saves nothing and reopens the family list.
  if (toContinue) m_view.SaveRelationsToFamilySlots(relations->GetTuksList());
  m_child.reset();
  if (toContinue)
    GotoGame();
  else
    LoadMainScreen();
}

void CreateAFamilyTarget::EnterCreateNewTukFromParents() {
  SetMode(kModeFromParents);
  UnloadMainScreen();
  m_view.ChangeCameraFocus(CreateAFamilyView::kFocusFromParents);
  UIDB::UIDBSetInt("RUQ_mode", 8);
  m_child.reset();
  m_child.reset(new CreateATukFromParentsTarget(&m_view));
}

void CreateAFamilyTarget::EnterNPCRelationshipEditor() {
  SetMode(kModeRelations);
  UnloadMainScreen();
  m_child.reset();
  m_child.reset(new CFNPCRelationEditorTarget());
}

void CreateAFamilyTarget::GotoGame() {
  if (NewTrcTarget* queue = NewTrcTarget::Get()) queue->ResetWindow();
  // The family is stored before the flow request, so it is in place when the game state changes.
  m_view.SaveData2Neighborhood();
  _globals.SetTransitionType(1);
  if (OptionsRecon* options = _globals.GetOptions()) options->SetTutorialFilter(~uint64_t(0));
  UIDB::UIDBSetInt("MEM_result", 1);
  Flow(StateMachineFlow::GAMESTATE_LIVE);
}

void CreateAFamilyTarget::OnConfirmBack2MainMenu() {
  if (NewTrcTarget* queue = NewTrcTarget::Get()) queue->ResetWindow();
  Flow(StateMachineFlow::GAMESTATE_CREATION_BACK);
  RequestExit();
}

void CreateAFamilyTarget::OnConfirmDeleteTuk() {
  // This mode lasts for the deletion alone: DialogYesNoCallback calls RefreshMainScreen right
  // after, which returns to main mode and rebuilds the list.
  SetMode(kModeDeleteTuk);
  m_view.DeleteCurrentTuk();
}

// ---- Dialogs ------------------------------------------------------------------------------------------

void CreateAFamilyTarget::SpawnYesNoDialog(eCFDialogTypes type) {
  SetMode(kModeDialog);
  // The callback receives just the button number, so the question being asked has to be remembered
  // here.
  m_dialogType = type;
  const ELocString text = UIGetNewUIString(kDialogTexts[type]);
  NewTrcTarget::GetSingleton()->ShowYesNoWindow(
      text.c_str(),
      makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &CreateAFamilyTarget::DialogYesNoCallback),
      kScreen);
}

void CreateAFamilyTarget::SpawnOkDialog(eCFDialogTypes type) {
  SetMode(kModeDialog);
  m_dialogType = type;
  const ELocString text = UIGetNewUIString(kDialogTexts[type]);
  const ELocString ok = UIGetNewUIString("DEF_ok");
  stTRCParams params;
  params.nbButtons = 1;
  params.priority = 1;
  params.windowTitle = text.c_str();
  params.btn0 = ok.c_str();
  params.selectionCallback =
      makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &CreateAFamilyTarget::DialogOkCallback);
  SpawnUISystemMessage(params);
}

void CreateAFamilyTarget::DialogYesNoCallback(int result) {
  // 0 is yes. Both answers end in RefreshMainScreen, so a no also gives the input back to the
  // family movie.
  if (result == 0) {
    if (m_dialogType == kDialogQuit) OnConfirmBack2MainMenu();
    if (m_dialogType == kDialogDelete) OnConfirmDeleteTuk();
  }
  RefreshMainScreen();
}

// The message changed nothing in the family, so leaving dialog mode is enough and the list is not
// rebuilt.
void CreateAFamilyTarget::DialogOkCallback(int) { SetMode(kModeMain); }

// ---- Screen loading ---------------------------------------------------------------------------------

void CreateAFamilyTarget::LoadMainScreen() {
  SetMode(kModeMain);
  UIDB::UIDBSetInt("RUQ_mode", 5);
  m_view.ChangeCameraFocus(CreateAFamilyView::kFocusFamily);
  // The persons are set up before FirstUpdate, which takes their number and faces from the view.
  m_view.SetupTuks();
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
  m_screenLoaded = true;
  FirstUpdate();
  // This comes last because the editor unloads the main screen again and replaces main mode with
  // the relations mode.
  if (_globals.GetCheatRecord().enable_caf_relation_editing) EnterNPCRelationshipEditor();
}

void CreateAFamilyTarget::RefreshMainScreen() {
  SetMode(kModeMain);
  UIDB::UIDBSetInt("RUQ_mode", 5);
  // The movie is still loaded here, unlike in LoadMainScreen, so it is told to update. The list is
  // rebuilt first, so the movie's questions get the new counts and titles.
  FirstUpdate();
  KelViewer_CallFunction("Engine_updateMenuLvl0_Flash", nullptr, kMoviePath, 0, nullptr);
}

void CreateAFamilyTarget::UnloadMainScreen() {
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  m_screenLoaded = false;
}

}  // namespace UI
