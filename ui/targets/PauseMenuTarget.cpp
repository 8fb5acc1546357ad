/*
 * Runs the pause screen, a Flash movie whose pages cover quitting, controls, saving, camera, audio
 * and lifespan. The movie reports events through SetVariable, which dispatches to the button
 * handlers and, through the kPauseMenuLayout table, to a page's load or enter method; it pulls
 * state back through GetVariable and GetLocalizable. currentPage, menuType and m_flash carry the
 * selection between those calls. Saving is a chain of callbacks: slot choice, optional overwrite
 * question, the saving state, a message, the write, then a result message. The constructor quiets
 * the game's sound and takes UI control, and the destructor gives both back.
 */
#include "ui/targets/PauseMenuTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/memory/FPHeap.h"
#include "engine/core/EEngine.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/EResourceLoader.h"
#include "game/app/EGlobal.h"
#include "game/app/ETuksApp.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/app/TuksMemCardWrap.h"
#include "game/audio/AmbientScorePlayer.h"
#include "game/audio/cBoxX.h"
#include "game/audio/cSoundPlayer.h"
#include "game/level/streaming/ViewableRegionMgr.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/StringBuffer2.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/StateMachine.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TRCStateMachine.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIStrings.h"
#include "ui/core/stTRCParams.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/MainMenuTarget.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/TRCTarget.h"

namespace UI {

namespace {

constexpr const char* kPauseMenuPath = "_root.PA1";
// The pages' readiness names; each loads the current page, whatever number it carries.
constexpr const char* kPauseMenuReadyNames[PauseMenuTarget::kPages] = {
    "PA1_0_ready", "PA1_1_ready", "PA1_2_ready", "PA1_3_ready", "PA1_4_ready", "PA1_5_ready"};
// The longest family name the quit page shows.
constexpr uint32_t kPauseMenuFamilyNameUnits = 32;

// The number after a prefix of the text, or false when the text does not start with it.
bool PauseMenuNumberAfter(const char* text, const char* prefix, int* n) {
  // On a mismatch n is left untouched, so callers give it a value beforehand. With the prefix
  // "PA1_funds_" (10 characters), "PA1_funds_2" is parsed from index 10, the "2".
  const size_t length = std::strlen(prefix);
  if (std::strncmp(text, prefix, length) != 0) return false;
  *n = UIObjectBase::GetVariableIndexAt(text, unsigned(length));
  return true;
}

// used is the running length, so successive calls build one string. Copying stops one unit short
// of kWideBufferSize to leave room for the terminator, and longer text is cut without notice. The
// unsigned char cast keeps bytes above 127 from being sign-extended into wrong wide units.
void PauseMenuAppendAscii(unsigned short* out, int* used, const char* text) {
  for (; *text != 0 && *used < UIObjectBase::kWideBufferSize - 1; ++text)
    out[(*used)++] = static_cast<unsigned char>(*text);
  out[*used] = 0;
}

// A null text adds nothing but still writes the terminator, so out is a valid string either way.
void PauseMenuAppend(unsigned short* out, int* used, const unsigned short* text) {
  for (; text != nullptr && *text != 0 && *used < UIObjectBase::kWideBufferSize - 1; ++text)
    out[(*used)++] = *text;
  out[*used] = 0;
}

void PauseMenuCopy(unsigned short* out, const unsigned short* text) {
  int used = 0;
  PauseMenuAppend(out, &used, text);
}

// A system message for the pause menu's screen with the title and button keys (null: no button).
void PauseMenuMessage(const char* title, const char* btn0, const char* btn1, uint32_t selected,
                      uint32_t buttons, uint32_t priority, const CBFunctor1<int>& callback) {
  // params holds bare pointers into these three strings, so they must stay named locals that
  // outlive the SpawnUISystemMessage call; temporaries would leave the pointers dangling.
  const ELocString titleText = UIGetNewUIString(title);
  const ELocString first = UIGetNewUIString(btn0);
  const ELocString second = UIGetNewUIString(btn1);
  stTRCParams params;
  params.windowTitle = titleText.c_str();
  // For a null key the button pointer keeps the default from stTRCParams, so the buttons argument
  // has to agree with the number of keys given.
  if (btn0 != nullptr) params.btn0 = first.c_str();
  if (btn1 != nullptr) params.btn1 = second.c_str();
  params.selected = selected;
  params.nbButtons = buttons;
  params.priority = priority;
  params.callerScreen = PauseMenuTarget::kScreen;
  params.selectionCallback = callback;
  SpawnUISystemMessage(params);
}

// Gives null while g_pBoxX does not exist, which is why both callers test the result.
AmbientScorePlayer* PauseMenuScorePlayer() {
  return g_pBoxX != nullptr ? g_pBoxX->GetAmbientScorePlayer() : nullptr;
}

}  // namespace

// ---- Life cycle ----

PauseMenuTarget::PauseMenuTarget(ePauseMenuFlags menuFlags, CBFunctor0 callback)
    : flags(menuFlags), quitCallback(callback) {
  // The radius is shrunk before it is locked. The destructor only releases the lock.
  if (ViewableRegionMgr* regions = _app.GetViewableRegionMgr()) {
    regions->ShrinkStreamingRadius();
    regions->LockStreamingRadius(true);
  }
  if (cSoundPlayer* sound = GetSoundPlayer()) sound->PauseSounds();
  if (AmbientScorePlayer* score = PauseMenuScorePlayer()) score->Stop(false);
  // Chooses a first page whose button stays enabled: FirstUpdate disables button 2 when saving is
  // impossible, and 0, 2 and 5 during person creation, so those cases open on page 1. Leaving with
  // a save goes to page 2 without asking CanSaveGame.
  if (flags == kPauseMenuSaveBeforeLeaving)
    currentPage = 2;
  else if (flags == kPauseMenuPersonCreation)
    currentPage = 1;
  else
    currentPage = CanSaveGame() ? 2 : 1;
  BindDefaultFunctors();
  m_name = "PauseMenuTarget";
  m_moviePath = kPauseMenuPath;
  UIObjectBaseInit();
  // Names the movie may write. Each needs a matching branch in SetVariable, because a name without
  // one is silently ignored there.
  InstallSetVariableCommand("pvn7_pause_ready");
  for (const char* name : kPauseMenuReadyNames) InstallSetVariableCommand(name);
  for (const char* name : {"PA1_Highlight", "PA1_Choice", "PA1_Back", "PA1_mouseOver",
                           "PA1_mouseOut", "PA1_audio_value_0"})
    InstallSetVariableCommand(name);
  // Names the movie may read. PA1_audio_value_0 is in both lists because the movie shows the
  // volume and also changes it.
  for (const char* name : {"PA1_exists", "PA1_lvl0_selected", "PA1_menuType",
                           "PA1_lifespan_isSelected", "PA1_audio_value_0", "PA1_camera_isSelected",
                           "PA1_save_selected"})
    InstallGetVariableCommand(name);
  for (int i = 0; i < kSlots; ++i) InstallGetVariableCommand(saveEnableNames[i]);
  for (int i = 0; i < titleNames.GetCount(); ++i) InstallGetLocalizableCommand(titleNames[i]);
  InstallGetLocalizableCommand("PA1_description");
  for (int i = 0; i < kSlots; ++i) {
    InstallGetLocalizableCommand(saveLabelNames[i]);
    InstallGetLocalizableCommand(familyNameNames[i]);
    InstallGetLocalizableCommand(fundsNames[i]);
  }
  // The screen is loaded after the names above are installed, so they are already registered when
  // the movie starts asking for them.
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
  if (_gd.GetInGameTarget() != nullptr) {
    const char* shown[] = {"1"};
    KelViewer_CallFunction("setBackgroundVisibility", nullptr, nullptr, 1, shown);
  }
  InstallPauseMenuIcons();
  // Paired with UIReleaseControl in the destructor, so one menu takes and releases control exactly
  // once.
  UITakeControl(UI_CONTROL_FULL_PAUSE);
}

PauseMenuTarget::~PauseMenuTarget() {
  if (AmbientScorePlayer* score = PauseMenuScorePlayer()) score->Start();
  if (cSoundPlayer* sound = GetSoundPlayer()) sound->ResumeSounds();
  UIReleaseControl();
  if (UIScreenManager* screens = UIScreenManager::Get()) {
    // Set only when the player confirmed quitting. The screen is then suspended before it is
    // unloaded; the list needs kEndOfScreens as its end marker.
    if (quitting) {
      const UIScreenID list[] = {kScreen, UIScreenManager::kEndOfScreens};
      screens->SuspendScreenList(list);
    }
    screens->UnloadUIScreen(kScreen);
  }
  if (_gd.GetInGameTarget() != nullptr) {
    const char* hidden[] = {"0"};
    KelViewer_CallFunction("setBackgroundVisibility", nullptr, nullptr, 1, hidden);
  }
  UIObjectBaseClean();
  DestroySaveRecords();
  if (ViewableRegionMgr* regions = _app.GetViewableRegionMgr()) regions->LockStreamingRadius(false);
}

void PauseMenuTarget::DestroySaveRecords() {
  // The loop variable is a reference to the pointer, so the null reaches the array itself. Without
  // it a second call would delete the same record twice, and the slot checks would read freed
  // memory. Deleting an already empty slot does nothing.
  for (OptionsRecon*& record : saveRecords) {
    delete record;
    record = nullptr;
  }
}

// An out-of-range slot and an empty one both give null. The menu keeps ownership, and the pointer
// dies at the next DestroySaveRecords, for instance after a successful save.
OptionsRecon* PauseMenuTarget::GetSaveRecord(int slot) const {
  return slot >= 0 && slot < kSlots ? saveRecords[slot] : nullptr;
}

void PauseMenuTarget::InstallPauseMenuIcons() {
  for (int i = 0; i < kPages; ++i) Install2DObject(iconNames[i], kPauseMenuLayout[i].icon, 0);
}

void PauseMenuTarget::CallMovie(const char* function, int count, const char** args) {
  KelViewer_CallFunction(function, nullptr, kPauseMenuPath, count, args);
}

// Needs three things at once: a running in-game target, its permission for the save action, and no
// failure to reserve saved-game memory. Without an in-game target the other two are not asked.
bool PauseMenuTarget::CanSaveGame() {
  const InGameTarget* arbiter = _gd.GetInGameTarget();
  return arbiter != nullptr && arbiter->CanDoAction(InGameTarget::kSaveGame) &&
         !_gd.UnableToReservedSavedGameMemory();
}

void PauseMenuTarget::EnableFocus(bool on) {
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->SetScreenFocus(kScreen, on, true);
}

// Input is switched in two places, the screen manager and the movie's own mouse handling, and the
// two must stay in step.
void PauseMenuTarget::EnableInput(bool on) {
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->SetHandlesInput(kScreen, on);
  const char* args[] = {on ? "1" : "0"};
  CallMovie("Engine_setMouseEnable_Flash", 1, args);
}

void PauseMenuTarget::RefreshLvl0Buttons(int button, int enabled) {
  // Twelve characters fit the longest int, "-2147483648", which is 11 characters plus the
  // terminator.
  char number[12];
  std::snprintf(number, sizeof number, "%d", button);
  const char* args[] = {number, enabled != 0 ? "1" : "0"};
  CallMovie("Engine_setLvl0Enable_Flash", 2, args);
}

void PauseMenuTarget::CallQuitPauseMenuCB() {
  if (quitCallback) quitCallback();
}

// ---- Movie names ----

void PauseMenuTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  const std::string key(name);
  if (key == "pvn7_pause_ready") {
    // The screen is marked ready before FirstUpdate, which calls functions inside the movie.
    SetFlashReady(kScreen);
    if (NewTrcTarget* queue = NewTrcTarget::Get()) queue->CleanupWindowsExcept(kScreen);
    FirstUpdate();
  } else if (std::find_if(std::begin(kPauseMenuReadyNames), std::end(kPauseMenuReadyNames),
                          [&](const char* ready) { return key == ready; }) !=
             std::end(kPauseMenuReadyNames)) {
    if (currentPage >= 0 && currentPage < kPages) CallPage(kPauseMenuLayout[currentPage].load);
  } else if (key == "PA1_Highlight") {
    OnHighlight(value);
  } else if (key == "PA1_Choice") {
    OnButtonSelect(value);
  } else if (key == "PA1_Back") {
    OnButtonBack(value);
  } else if (key == "PA1_mouseOver") {
    OnMouseOver(value);
  } else if (key == "PA1_mouseOut") {
    OnMouseOut();
  } else if (key == "PA1_audio_value_0") {
    // A null value counts as 0, and so does text without a leading number, because atoi returns 0
    // for it.
    EnterSubMenuAudio(value != nullptr ? std::atoi(value) : 0);
  }
}

char* PauseMenuTarget::GetVariable(const char* name) {
  // A fresh block is handed to the caller for each query and no pointer to it is kept here. It is
  // zero-filled, so a null or unknown name answers with an empty string rather than "0".
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kAnswerSize);
  if (name == nullptr) return answer;
  const std::string key(name);
  bool number = true;
  int32_t value = 0;
  int slot = 0;
  if (key == "PA1_exists") {
    std::strcpy(answer, "loaded");
    number = false;
  } else if (key == "PA1_lvl0_selected") {
    value = currentPage;
  } else if (key == "PA1_menuType") {
    value = menuType;
  } else if (key == "PA1_lifespan_isSelected") {
    value = lifespanSelected;
  } else if (key == "PA1_audio_value_0") {
    value = audioValue;
  } else if (key == "PA1_camera_isSelected") {
    value = cameraSelected;
  } else if (key == "PA1_save_selected") {
    // The slot is the number in the name: "PA1_save_isEnable_1" answers with saveEnabled[1]. A
    // number outside the slots falls through to the empty answer.
    value = saveSelected;
  } else if (PauseMenuNumberAfter(name, "PA1_save_isEnable_", &slot) && slot >= 0 &&
             slot < kSlots) {
    value = saveEnabled[slot];
  } else {
    number = false;
  }
  if (number) std::snprintf(answer, kAnswerSize, "%d", value);
  return answer;
}

unsigned short* PauseMenuTarget::GetLocalizable(const char* name) {
  // The size is in 16-bit units, hence the doubling to bytes. The terminator written next matters
  // because several text methods return without writing when the slot is out of range or empty.
  auto* out = static_cast<unsigned short*>(TuksKelMalloc(kWideBufferSize * 2));
  if (out == nullptr) return nullptr;
  out[0] = 0;
  if (name == nullptr) return out;
  int n = 0;
  if (std::strcmp(name, "PA1_description") == 0)
    PauseMenuCopy(out, UIGetNewUIString("PA1_PauseMenu_TukLifespan_Description").c_str());
  else if (PauseMenuNumberAfter(name, "PA1_lvl0_title_", &n))
    OnGetMenuTitle(n, out);
  else if (PauseMenuNumberAfter(name, "PA1_saveLabel_", &n))
    OnGetSaveGameLabel(n, out);
  else if (PauseMenuNumberAfter(name, "PA1_familyName_", &n))
    OnGetFamilyName(n, out);
  else if (PauseMenuNumberAfter(name, "PA1_funds_", &n))
    OnGetFunds(n, out);
  // The date and money helpers are given no buffer size, so the last unit is forced to zero to end
  // the string inside the block.
  out[kWideBufferSize - 1] = 0;
  return out;
}

// ---- Buttons ----

void PauseMenuTarget::UpdateFromFlash(const char* text) {
  // Turns a movie button name into a level and an index: "lvl0_3" gives {0, 3}, a page button;
  // "save_1" gives {1, 1}, an item inside a page; "-2" gives {0, -2}, a request to leave. Text
  // that matches nothing leaves m_flash as it was.
  if (text == nullptr) return;
  int n = 0;
  if (text[0] == '-' && text[1] >= '0' && text[1] <= '9') {
    m_flash = {0, GetVariableIndexAt(text, 0)};
  } else if (std::strcmp(text, "lvl0") == 0) {
    m_flash = {0, 0};
  } else if (PauseMenuNumberAfter(text, "lvl0_", &n)) {
    m_flash = {0, n};
  } else if (std::strcmp(text, "quit") == 0) {
    m_flash = {1, 0};
  } else {
    for (const char* prefix : {"save_", "camera_", "lifespan_", "audio_", "controls_"}) {
      if (PauseMenuNumberAfter(text, prefix, &n)) {
        m_flash = {1, n};
        return;
      }
    }
  }
}

void PauseMenuTarget::OnHighlight(const char* name) {
  // m_flash must describe name by the time the base call returns, since the checks below read it.
  // Only level 0 buttons with a valid page number change the page.
  MouseEventBase::OnHighlight(name);
  if (m_flash.level != 0 || m_flash.index < 0 || m_flash.index >= kPages) return;
  currentPage = m_flash.index;
  // Both fields are set before the movie is called, so a query for PA1_menuType during the call
  // already gets the new page's type.
  menuType = kPauseMenuLayout[currentPage].subScreen;
  CallMovie("Engine_updateMenuType_Flash");
}

void PauseMenuTarget::OnButtonSelect(const char* name) {
  MouseEventBase::OnButtonSelect(name);
  // A negative index means leaving the menu. In live mode the menu requests its own exit; in the
  // other modes the owner's callback decides. While saving before leaving, -2 is ignored, but
  // other negative numbers still call the callback.
  if (m_flash.index < 0) {
    if (flags == kPauseMenuSaveBeforeLeaving && m_flash.index == -2) return;
    if (flags == kPauseMenuLiveMode)
      RequestExit();
    else
      CallQuitPauseMenuCB();
    return;
  }
  // Only items inside a page act here, and the page highlighted last decides which method runs.
  // That method then reads the item number from m_flash.index.
  if (m_flash.level == 1 && currentPage >= 0 && currentPage < kPages)
    CallPage(kPauseMenuLayout[currentPage].enter);
}

void PauseMenuTarget::CallPage(ScreenTables::PauseMenuCall call) {
  using ScreenTables::PauseMenuCall;
  switch (call) {
    // The table uses kNone for a page that has nothing to do at this point.
    case PauseMenuCall::kNone: break;
    case PauseMenuCall::kLoadSubMenuQuit: LoadSubMenuQuit(); break;
    case PauseMenuCall::kEnterSubMenuQuit: EnterSubMenuQuit(); break;
    case PauseMenuCall::kLoadSubMenuControls: LoadSubMenuControls(); break;
    case PauseMenuCall::kLoadSubMenuSave: LoadSubMenuSave(); break;
    case PauseMenuCall::kEnterSubMenuSave: EnterSubMenuSave(); break;
    case PauseMenuCall::kLoadSubMenuCamera: LoadSubMenuCamera(); break;
    case PauseMenuCall::kEnterSubMenuCamera: EnterSubMenuCamera(); break;
    case PauseMenuCall::kLoadSubMenuAudio: LoadSubMenuAudio(); break;
    case PauseMenuCall::kLoadSubMenuLifespan: LoadSubMenuLifespan(); break;
    case PauseMenuCall::kEnterSubMenuLifespan: EnterSubMenuLifespan(); break;
  }
}

// Runs once the movie is ready, since the button and page calls need it. Save-before-leaving opens
// the save page directly; otherwise the buttons that cannot be used in this mode are disabled.
void PauseMenuTarget::FirstUpdate() {
  savePort.device = kSaveDevice;
  if (flags == kPauseMenuSaveBeforeLeaving) {
    menuType = kTypeSave;
    CallMovie("Engine_openMenuType_Flash");
  } else if (flags == kPauseMenuPersonCreation) {
    for (int button : {0, 2, 5}) RefreshLvl0Buttons(button, 0);
  } else if (!CanSaveGame()) {
    RefreshLvl0Buttons(2, 0);
  }
}

// ---- Pages ----

void PauseMenuTarget::LoadSubMenuQuit() { CallMovie("Engine_setSaveMenuProperties_Flash"); }

void PauseMenuTarget::EnterSubMenuQuit() {
  // Focus is taken from the menu while the question is open and comes back in
  // OnQuitSelectionCallback. Button 0 is yes and button 1 is no; selected is 1, so no is the
  // preselected answer.
  EnableFocus(false);
  PauseMenuMessage("PA1_Quit_Continue", "DEF_yes", "DEF_no", 1, 2, 2,
                   makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                               &PauseMenuTarget::OnQuitSelectionCallback));
}

void PauseMenuTarget::OnQuitSelectionCallback(int choice) {
  EnableFocus(true);
  if (choice != 0) return;
  RequestExit();
  // Tells the destructor to suspend the screen before unloading it. It is written after
  // RequestExit, so RequestExit must not destroy this object immediately.
  quitting = true;
  StateMachineFlow::SetFlowRequest(StateMachineFlow::eGameState(1));
}

void PauseMenuTarget::LoadSubMenuControls() { CallMovie("Engine_updateMenuType_Flash"); }

// Occupied slots stay enabled because they can be overwritten after a question. The first empty
// slot is preselected: with records in 0 and 1 that is 2, and with all three full it stays 0.
void PauseMenuTarget::LoadSubMenuSave() {
  CheckSavedGames();
  saveSelected = 0;
  for (int slot = 0; slot < kSlots; ++slot) saveEnabled[slot] = 1;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (saveRecords[slot] == nullptr) {
      saveSelected = slot;
      break;
    }
  }
  CallMovie("Engine_setSaveMenuProperties_Flash");
}

void PauseMenuTarget::EnterSubMenuSave() {
  // The movie's number picks the slot: anything but 0 to 2 names no slot and does nothing.
  const int slot = m_flash.index;
  // saving blocks a second press while a question or a save is under way. It is cleared when the
  // player declines to overwrite and at the end of StartSaving.
  if (saving || slot < 0 || slot >= kSlots) return;
  saving = true;
  // Remembered here because PerformSave runs several callbacks later and takes its target from
  // savePort.
  savePort.slot = MemorySaveNum_t(slot);
  if (saveRecords[slot] != nullptr)
    SpawnOverwriteDialog();
  else
    EnterSavingState();
}

void PauseMenuTarget::LoadSubMenuCamera() {
  const OptionsRecon* options = _globals.GetOptions();
  // The index is the reverse of the option: option B on gives 0, off gives 1. Missing options also
  // give 1. EnterSubMenuCamera applies the same mapping backwards.
  cameraSelected = options == nullptr || !options->GetCameraOptionB() ? 1 : 0;
  CallMovie("Engine_updateCameraValues_Flash");
}

void PauseMenuTarget::EnterSubMenuCamera() {
  const int index = m_flash.index;
  if (index < 0 || index > 1) return;
  cameraSelected = index;
  if (OptionsRecon* options = _globals.GetOptions()) options->SetCameraOptionB(index == 0);
}

void PauseMenuTarget::LoadSubMenuAudio() {
  const cSoundPlayer* sound = GetSoundPlayer();
  // One slider stands for three volumes. The voice volume is shown as the common value, or 100
  // without a sound player; the first change then sets all three alike.
  audioValue = sound != nullptr ? sound->GetVOXVolume() : 100;
  CallMovie("Engine_updateAudioValues_Flash");
}

void PauseMenuTarget::EnterSubMenuAudio(int value) {
  // Keeps the movie's number within 0 to 100, so 130 becomes 100 and -5 becomes 0.
  audioValue = std::clamp(value, 0, 100);
  if (cSoundPlayer* sound = GetSoundPlayer()) {
    sound->SetVOXVolume(audioValue);
    sound->SetMusicVolume(audioValue);
    sound->SetOldFXVolume(audioValue);
  }
}

void PauseMenuTarget::LoadSubMenuLifespan() {
  lifespanSelected = LifeSpan::GetSingleton()->GetLifespan();
  CallMovie("Engine_updateLifespanValues_Flash");
}

void PauseMenuTarget::EnterSubMenuLifespan() {
  const int index = m_flash.index;
  // The range check comes before the cast, so only existing settings reach eLifeSpan. Any other
  // number changes nothing.
  if (index < 0 || index >= LifeSpan::kSettingCount) return;
  lifespanSelected = index;
  LifeSpan::GetSingleton()->SetLifespan(eLifeSpan(index));
}

// ---- The slots ----

void PauseMenuTarget::CheckSavedGames() {
  // The records are a cache: visiting the save page again does not reread them. Only a successful
  // save marks them stale here.
  if (!recordsStale) return;
  // The old records must be deleted before their pointers are overwritten below, or they would
  // leak.
  DestroySaveRecords();
  for (int slot = 0; slot < kSlots; ++slot) {
    bool valid = false;
    saveRecords[slot] =
        MainMenuTarget::ReadSaveRecord({kSaveDevice, MemorySaveNum_t(slot)}, &valid);
  }
  recordsStale = false;
}

// ---- Saving ----

void PauseMenuTarget::SpawnOverwriteDialog() {
  // Both focus and input go off, so the slots cannot be pressed behind the question.
  // OverwriteDialogCallback undoes this.
  EnableFocus(false);
  EnableInput(false);
  PauseMenuMessage("ngc_yesno_overwrite_body", "DEF_yes", "DEF_no", 1, 2, 2,
                   makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                               &PauseMenuTarget::OverwriteDialogCallback));
}

void PauseMenuTarget::OverwriteDialogCallback(int choice) {
  EnableFocus(true);
  // After yes, input stays off and saving stays true, because the save is only starting. After no,
  // both are reset so another slot can be chosen.
  if (choice == 0) {
    EnterSavingState();
    return;
  }
  saving = false;
  EnableInput(true);
}

// Prepares for the save without writing anything: sound events are unloaded and queued resource
// commands flushed first, then the TRC state machine is asked for its saving state. The write
// itself happens in StartSaving.
void PauseMenuTarget::EnterSavingState() {
  if (cSoundPlayer* sound = GetSoundPlayer()) sound->UnLoadAllEvents();
  if (_pResLoader != nullptr) _pResLoader->FlushCommandQueue();
  EnableInput(false);
  if (TRCTarget* controllerMessages = TRCTarget::Get()) controllerMessages->RemoveDialog();
  if (StateMachine* trc = StateMachineManager::FindMachineById(TRCStateMachine::kMachineId))
    trc->SetNextState(TRCStateMachine::kSavingGame, 0.0f);
}

void PauseMenuTarget::SpawnSavingGameDialog() {
  if (_pEngine != nullptr) _pEngine->SetTryingToSave(true);
  EnableFocus(false);
  const ELocString title = UIGetNewUIString("ngc_info_savingdata_body");
  stTRCParams params;
  params.windowTitle = title.c_str();
  // With no buttons the player cannot dismiss the message; PerformSave removes it. StartSaving
  // hangs on the end of the opening animation, so the message is fully shown before the write
  // begins.
  params.nbButtons = 0;
  params.priority = 0;
  params.callerScreen = kScreen;
  params.animationCompleteCallback =
      makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &PauseMenuTarget::StartSaving);
  SpawnUISystemMessage(params);
}

void PauseMenuTarget::StartSaving() {
  // Reset is refused for the length of the write. Both engine flags are restored below whether the
  // save worked or not, including the one set in SpawnSavingGameDialog.
  if (_pEngine != nullptr) _pEngine->SetResetAllowed(false);
  if (PerformSave()) {
    // Forces CheckSavedGames to read the slots again, so the new save's date, family and funds are
    // in saveRecords before the movie refreshes its labels.
    recordsStale = true;
    CheckSavedGames();
    CallMovie("Engine_refreshSaveMenuProperties_Flash");
    SpawnSaveSucceedDialog();
  } else {
    SpawnSaveFailedDialog();
  }
  if (_pEngine != nullptr) {
    _pEngine->SetResetAllowed(true);
    _pEngine->SetTryingToSave(false);
  }
  saving = false;
}

bool PauseMenuTarget::PerformSave() {
  // The lot data and the house are stored before SaveGame, so the save includes the current state
  // of the house. Each step is skipped when its object does not exist.
  if (House* house = GetHouse()) house->ComputeAndStoreLotData();
  if (Neighborhood* hood = GetNeighborhood()) hood->SaveHouse(GetNghResFile());
  // Only a result of 1 counts as success.
  const bool saved = TuksMemCardWrap::SaveGame(savePort, false) == 1;
  // The saving message is removed on success and failure alike, before StartSaving opens the
  // result message.
  RemoveUISystemDialog();
  EnableFocus(true);
  if (saved) UIDB::UIDBSetInt("SelectedSaveGame", savePort.device);
  return saved;
}

void PauseMenuTarget::SpawnSaveSucceedDialog() {
  EnableFocus(false);
  PauseMenuMessage("ngc_ok_savesuccess_body", "DEF_ok", nullptr, 0, 1, 2,
                   makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                               &PauseMenuTarget::SaveSucceedDialogCallback));
}

// The message has a single button, so the choice is ignored. When the menu was opened to save
// before leaving, closing this message is what lets the owner carry on.
void PauseMenuTarget::SaveSucceedDialogCallback(int) {
  EnableFocus(true);
  EnableInput(true);
  RemoveUISystemDialog();
  if (flags == kPauseMenuSaveBeforeLeaving) CallQuitPauseMenuCB();
}

void PauseMenuTarget::SpawnSaveFailedDialog() {
  EnableFocus(false);
  PauseMenuMessage("save_failed", "DEF_ok", nullptr, 0, 1, 1,
                   makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                               &PauseMenuTarget::SaveFailedDialogCallback));
}

void PauseMenuTarget::SaveFailedDialogCallback(int) {
  EnableFocus(true);
  EnableInput(true);
  // A failed save also continues the leaving sequence, just as a successful one does.
  if (flags == kPauseMenuSaveBeforeLeaving) CallQuitPauseMenuCB();
}

// ---- Texts ----

void PauseMenuTarget::OnGetMenuTitle(int n, unsigned short* out) const {
  // Builds one line from a colour tag, the menu name, a separator, a second tag and the page
  // title. The shared used counter makes each piece follow the last. An invalid page number leaves
  // the title part empty.
  int used = 0;
  PauseMenuAppendAscii(out, &used, "<COLOR_FFFFFFFF>");
  PauseMenuAppend(out, &used, UIGetNewUIString("PA1_Pause_Menu").c_str());
  PauseMenuAppendAscii(out, &used, " | ");
  PauseMenuAppendAscii(out, &used, "<COLOR_FF07306A>");
  if (n >= 0 && n < kPages)
    PauseMenuAppend(out, &used, UIGetNewUIString(kPauseMenuLayout[n].titleKey).c_str());
}

void PauseMenuTarget::OnGetSaveGameLabel(int n, unsigned short* out) const {
  if (n < 0 || n >= kSlots) return;
  OptionsRecon* record = saveRecords[n];
  if (record == nullptr) {
    PauseMenuCopy(out, UIGetNewUIString("PA1_free").c_str());
    return;
  }
  const LoadGameData& summary = record->GetLoadGameData();
  // Three cases are told apart: no record is a free slot, a record with year 0 is shown as
  // corrupted, and any other record shows its date and time in the current language.
  if (summary.m_year == 0) {
    PauseMenuCopy(out, UIGetNewUIString("corrupted").c_str());
    return;
  }
  MainMenuTarget::GetLocalizedSaveDateTime(summary, _quickdataman.GetCurrentLanguage(), out);
}

::Family* PauseMenuTarget::PlayedFamily() const {
  // Only the quit page shows the family being played; other pages get null and so fall back to the
  // slot records. Null also results when no person is selected or the person has no neighbor or
  // family.
  if (menuType != kTypeQuit) return nullptr;
  cXPerson* person = _globals.GetSelectedPerson();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  return record != nullptr ? record->GetFamily() : nullptr;
}

void PauseMenuTarget::OnGetFamilyName(int n, unsigned short* out) const {
  if (::Family* family = PlayedFamily()) {
    // The buffer wraps out itself, so the name goes straight into the answer. The size is 33
    // units: 32 for the name and one for the terminator.
    StringBuffer2 name(out, kPauseMenuFamilyNameUnits + 1);
    family->GetName(&name);
    return;
  }
  if (n < 0 || n >= kSlots || saveRecords[n] == nullptr) return;
  PauseMenuCopy(out, saveRecords[n]->GetLoadGameData().m_familyName.c_str());
}

void PauseMenuTarget::OnGetFunds(int n, unsigned short* out) const {
  // Uses the same choice of source as OnGetFamilyName, so name and funds describe the same family.
  // On the quit page n is ignored as long as a played family is found.
  if (::Family* family = PlayedFamily()) {
    makeMoneyString(family->GetFunds(), out, true);
    return;
  }
  if (n < 0 || n >= kSlots || saveRecords[n] == nullptr) return;
  makeMoneyString(saveRecords[n]->GetLoadGameData().m_funds, out, true);
}

}  // namespace UI
