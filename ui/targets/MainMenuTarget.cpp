/*
 * Runs the front-end menu movie: it answers the movie's queries, reacts to the events the movie
 * sets, and leaves by posting a game-flow request. Events arrive in SetVariable, which changes the
 * selected entry, the page or the save slot and then calls a movie function; GetVariable and
 * GetLocalizable answer from that same state. One object serves two pages, told apart by
 * loadGamePage: the first menu and the list of saves. The save slots are read once into
 * saveRecords, where the index is the slot number, and read again only after the first-run
 * reservation. Dialog answers come back later through callbacks bound to this object, so flags
 * such as loading and newGameRequested bridge the wait.
 */
#include "ui/targets/MainMenuTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/memory/FPHeap.h"
#include "engine/core/EControllerManager.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/ERFont.h"
#include "engine/core/EEngine.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "engine/ngc/EventThread.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/EResourceManager.h"
#include "engine/utility/Localization.h"
#include "game/app/EGlobal.h"
#include "game/app/ETuksApp.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/app/TuksMemCardWrap.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/SharedOptionsManager.h"
#include "game/simulator/files/StackString2.h"
#include "game/simulator/files/UnlockManager.h"
#include "game/simulator/persons/Globs.h"
#include "game/statemachine/StateMachine.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TRCStateMachine.h"
#include "ui/core/UIAMBIENT.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIStrings.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/stTRCParams.h"
#include "ui/core/UITextFormatting.h"
#include "ui/host/KelViewer.h"

namespace UI {

// The movie's list number, 0 to 15, indexes this table in OnNGHSelect and GetListItemName, so the
// order matters to the movie too. A row holds 15 characters and the ending zero; "HutRecipe10.ngh"
// just fits.
const char NghFileNames[16][16] = {
    "DEFAULT.NGH",     "author.ngh",      "HutRecipe1.ngh",  "HutRecipe2.ngh",
    "HutRecipe3.ngh",  "HutRecipe4.ngh",  "HutRecipe5.ngh",  "HutRecipe6.ngh",
    "HutRecipe7.ngh",  "HutRecipe8.ngh",  "HutRecipe9.ngh",  "HutRecipe10.ngh",
    "HutRecipe11.ngh", "HutRecipe12.ngh", "Island02.ngh",    "Island03.ngh"};

// Raised in the constructor and lowered in the destructor, so it tells how many menu objects are
// alive.
int32_t MainMenuTarget::s_live = 0;

namespace {

constexpr const char* kMainMenuPath = "_root.AMM";
// The hidden sequence: up, up, down, down, left, right on the first remote.
constexpr uint32_t kMainMenuSequence[] = {0x0008, 0x0008, 0x0004, 0x0004, 0x0001, 0x0002};

// No length is passed, so out must have room for the whole text. For a null text, the temporary
// string made for the null key lives until the copy is done, which keeps its pointer valid.
void MainMenuCopy(unsigned short* out, const unsigned short* text) {
  UIObjectBase::WideStrCopy(out, text != nullptr ? text : UIGetNewUIString(nullptr).c_str());
}

// Going through unsigned char keeps bytes above 0x7F from being sign-extended: 0xE9 becomes
// 0x00E9, not 0xFFE9.
void MainMenuAppendAscii(StackString2<256>& out, const char* text) {
  while (*text != 0) out.appendChar(static_cast<unsigned char>(*text++));
}

void MainMenuFlow(int request) {
  StateMachineFlow::SetFlowRequest(StateMachineFlow::eGameState(request));
}

// A system message with title and button keys (a null key: no text).
void MainMenuMessage(const char* title, const char* btn0, const char* btn1, uint32_t buttons,
                     uint32_t priority, const CBFunctor1<int>& callback,
                     const unsigned short* titleText = nullptr) {
  UI::stTRCParams message;
  // The message holds plain pointers, so these strings are named locals that live until the spawn
  // call has returned.
  const ELocString titleString = UIGetNewUIString(title);
  const ELocString first = UIGetNewUIString(btn0);
  const ELocString second = UIGetNewUIString(btn1);
  // A ready-made titleText wins over the title key; the free-space dialog uses this for a text
  // with a number already put in.
  message.windowTitle = titleText != nullptr ? titleText : titleString.c_str();
  if (btn0 != nullptr) message.btn0 = first.c_str();
  if (btn1 != nullptr) message.btn1 = second.c_str();
  message.selected = 0;
  message.nbButtons = buttons;
  message.priority = priority;
  message.selectionCallback = callback;
  SpawnUISystemMessage(message);
}

// The first-run paths end here, once no dialog stands between the player and the menu.
void MainMenuScreenTakesInput() {
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->SetHandlesInput(MainMenuTarget::kScreen, true);
}

}  // namespace

// ---- Life cycle ----

MainMenuTarget::MainMenuTarget() {
  ++s_live;
  _globals.SetTransitionType(0);
  BindDefaultFunctors();
  m_name = "MainMenuTarget";
  m_moviePath = kMainMenuPath;
  UIObjectBaseInit();
  InstallUpdate(75);
  InstallDraw(25);
  // The names are registered before the screen is loaded further down, so that the movie finds
  // them when it starts. A name needs both its registration here and a branch in GetVariable, or
  // its query gets an empty answer.
  for (const char* name : {"AMM_exists", "AMM_mainMenu_maxItems", "AMM_mainMenu_currentPage",
                           "AMM_mainMenu_selected", "AMM_tukNum", "AMM_Is_Dev_Menu_Enabled",
                           "MMU_Shorten_Lot_List", "AMM_creditsNumBlocks"})
    InstallGetVariableCommand(name);
  // The handlers read the entry's number out of the tail of such generated names:
  // "AMM_grid1Enable_" is 16 characters long, so GetButtonEnable reads from position 16.
  for (int i = 0; i < 3; ++i) InstallGetVariableCommand(gridEnables[i]);
  for (const char* name : {"AMM_menuTitle", "AMM_familyName", "AMM_familyFunds",
                           "AMM_houseDescription", "MMU_Author_Mode", "MMU_Development_Menu"})
    InstallGetLocalizableCommand(name);
  for (int i = 0; i < 3; ++i) InstallGetLocalizableCommand(buttonTitles[i]);
  for (int i = 0; i < 6; ++i) InstallGetLocalizableCommand(tukNames[i]);
  for (int i = 0; i < 16; ++i) InstallGetLocalizableCommand(listItems[i]);
  // A name in this list without a branch in SetVariable is accepted and does nothing.
  for (const char* name :
       {"pvn7_animated_main_menu_ready", "AMM_Highlight", "AMM_Choice", "AMM_Back",
        "AMM_mouseOver", "AMM_mouseOut", "AMM_refreshMenu", "AMM_menuInEnd",
        "AMM_menuTransitionEnd", "AMM_menuOutEnd", "AMM_Credits", "MMU_NGH_INDEX",
        "MMU_LOT_INDEX", "MMU_SET_DEVMENU_STATE", "MMU_SQUARE_BUTTON"})
    InstallSetVariableCommand(name);
  // The credits must be built before their names are generated, because the number of names is the
  // number of text blocks.
  InitCredits();
  creditNames.GenerateString("AMM_credits_%s", int(credits.size()), 1);
  for (int i = 0; i < creditNames.GetCount(); ++i) InstallGetLocalizableCommand(creditNames[i]);
  InstallDefaultSFX();
  InstallAudio("AMM_Open", EResourceManager::CalcId("UI_MAINMENU_OPEN", true));
  Install2DObject("logo",
                  EResourceManager::CalcId(
                      GameData::GetLocalizedTuks3Logo(_quickdataman.GetCurrentLanguage()), true),
                  0);
  // The buffer starts zeroed, so if no answer is written it compares as not "true" and the screen
  // is loaded as usual.
  char debug[10] = {};
  KelViewer_CallFunction("Engine_checkFlashDebug_Flash", debug, nullptr, 0, nullptr);
  if (std::strcmp(debug, "true") != 0 && !_globals.IsMainMenuBypassed())
    if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
  _gd.SetGameState(GameData::GameState(4));
  _globals.SetEnteredHouse(false);
  // The first controller to be used becomes player 0's again; until then the viewer reads
  // controller 0 for the menu, without button filters.
  _app.SetAutoMap(true);
  if (_pCtrlMan != nullptr) _pCtrlMan->UnmapPlayer(0);
  if (_gpKelViewer != nullptr) {
    _gpKelViewer->SetUnmappedControllerRead(0);
    _gpKelViewer->SetUseButtonFilters(false);
    _gpKelViewer->AllowControllerReading(true);
  }
  if (_fontman.IsValid(_globals.GetGameFontID()))
    gameFontRef = static_cast<ERFont*>(_fontman.AddRef(_globals.GetGameFontID(), nullptr, 0));
  CheckSaveGames(false);
  if (UIAMBIENT* ambient = UIAMBIENT::Instance()) ambient->InitAmbientSounds(UIAMBIENT::kFrontEnd);
  // The guard keeps the six masks from being added again to a sequence that already holds them.
  if (!keySequence.IsInitialised())
    for (uint32_t mask : kMainMenuSequence) keySequence.AddKey(mask);
}

MainMenuTarget::~MainMenuTarget() {
  // The blocks came from TuksKelMalloc in InitCredits, so they go back through the matching free
  // function and not through delete.
  for (unsigned short* block : credits) TuksKelFreeFunc(block);
  credits.clear();
  if (!_globals.IsMainMenuBypassed())
    if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIObjectBaseClean();
  DestroySaveRecords();
  // The font's reference goes with the menu, so that each visit to the menu leaves its count
  // where it was.
  if (gameFontRef != nullptr) _fontman.DelRef(gameFontRef, EResourceManager::kDelRefNormal);
  --s_live;
}

// The menu owns the records. A slot without a save is a null entry, which delete accepts.
void MainMenuTarget::DestroySaveRecords() {
  for (OptionsRecon* record : saveRecords) delete record;
  saveRecords.clear();
}

// Null means either a number out of range or a slot without a save, and callers treat both as "no
// save here". The record stays owned by the menu.
OptionsRecon* MainMenuTarget::GetSaveRecord(int slot) const {
  if (slot < 0 || size_t(slot) >= saveRecords.size()) return nullptr;
  return saveRecords[size_t(slot)];
}

// ---- Movie names ----

void MainMenuTarget::SetVariable(const char* name, const char* value) {
  // Names are matched exactly and an unknown one is ignored. The end of a page transition forces a
  // refresh, because the new page can start on the slot already in savePort, which RefreshMenuInfo
  // would otherwise take as unchanged.
  if (name == nullptr) return;
  const std::string key(name);
  if (key == "pvn7_animated_main_menu_ready") FirstUpdate();
  else if (key == "AMM_Highlight") OnHighlight(value);
  else if (key == "AMM_Choice") OnButtonSelect(value);
  else if (key == "AMM_Back") OnButtonBack(value);
  else if (key == "AMM_mouseOver") OnMouseOver(value);
  else if (key == "AMM_mouseOut") OnMouseOut();
  else if (key == "AMM_refreshMenu") Refresh();
  else if (key == "AMM_menuTransitionEnd") RefreshMenuInfo(GetCurrentSelected(), true);
  else if (key == "AMM_menuOutEnd") {
    // The icons depend on loadGamePage, so they are set again here, after the old page has moved
    // out and the flag has its new value.
    CallMovie("Engine_updateMainMenu_Flash");
    InstallMenuIcons();
  } else if (key == "AMM_Credits") OnCredits(value);
  else if (key == "MMU_NGH_INDEX") OnNGHSelect(name, value);
  else if (key == "MMU_LOT_INDEX") LaunchLot(value);
}

// Returns a fresh zeroed buffer from the movie's allocator, or null when that fails. An unknown or
// null name gives an empty text.
char* MainMenuTarget::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kAnswerSize);
  if (name == nullptr) return answer;
  const std::string key(name);
  // The value -1 marks "no number": the answer then keeps whatever text was written, or stays
  // empty. Zero is a real answer and is printed.
  int value = -1;
  if (key == "AMM_exists") std::strcpy(answer, "loaded");
  else if (key == "AMM_mainMenu_maxItems") value = 3;
  else if (key == "AMM_mainMenu_currentPage") value = 0;
  else if (key == "AMM_mainMenu_selected") value = loadGamePage ? savePort.slot : GetCurrentSelected();
  else if (key.rfind("AMM_grid1Enable_", 0) == 0) value = GetButtonEnable(name) ? 1 : 0;
  else if (key == "AMM_tukNum") {
    // Without a usable summary the answer stays empty and is not "0".
    if (const LoadGameData* summary = CurrentSummary(); !IsGameDataCorrupted(summary))
      value = int(summary->m_memberNames.size());
  } else if (key == "AMM_Is_Dev_Menu_Enabled" || key == "MMU_Shorten_Lot_List") value = 0;
  else if (key == "AMM_creditsNumBlocks") value = int(credits.size());
  if (value >= 0) std::snprintf(answer, kAnswerSize, "%d", value);
  return answer;
}

// Returns a fresh buffer of kWideBufferSize units that starts out as an empty text, so a branch
// that finds nothing to say can simply write nothing.
unsigned short* MainMenuTarget::GetLocalizable(const char* name) {
  auto* out = static_cast<unsigned short*>(TuksKelMalloc(kWideBufferSize * 2));
  if (out == nullptr) return nullptr;
  out[0] = 0;
  if (name == nullptr) return out;
  const std::string key(name);
  const LoadGameData* summary = CurrentSummary();
  // A null summary also counts as damaged, so each !damaged test below guards the dereference too.
  const bool damaged = IsGameDataCorrupted(summary);
  if (key == "AMM_menuTitle") {
    GetMenuTitle(GetCurrentSelected(), out);
  } else if (key == "AMM_familyName") {
    if (!damaged) MainMenuCopy(out, summary->m_familyName.c_str());
  } else if (key == "AMM_familyFunds") {
    if (!damaged) makeMoneyString(summary->m_funds, out, true);
  } else if (key.rfind("AMM_buttonTitle_", 0) == 0) {
    GetButtonTitle(name, out);
  } else if (key.rfind("AMM_tukName_", 0) == 0) {
    // Numbers above 5 are read as 5, and a number past the end of the family's list leaves the
    // text empty. With four names, "AMM_tukName_3" gives the last one and "AMM_tukName_4" gives
    // nothing.
    const int n = std::min(GetVariableIndexAt(name, 12), 5);
    if (!damaged && n >= 0 && size_t(n) < summary->m_memberNames.size())
      MainMenuCopy(out, summary->m_memberNames[size_t(n)].c_str());
  } else if (key.rfind("MMU_List_", 0) == 0) {
    GetListItemName(name, out);
  } else if (key.rfind("AMM_credits_", 0) == 0) {
    if (!credits.empty()) {
      // Unlike the names above, a number out of range here gives the nearest block: with 3 blocks,
      // number 5 gives block 2.
      const int n = std::clamp(GetVariableIndexAt(name, 12), 0, int(credits.size()) - 1);
      MainMenuCopy(out, credits[size_t(n)]);
    }
  }
  out[kWideBufferSize - 1] = 0;
  return out;
}

// ---- Entries and pages ----

int MainMenuTarget::GetCurrentSelected() const {
  // The pointer's entry wins while the pointer is over the menu. The highlighted entry is kept
  // apart, so that it can come back when the pointer leaves.
  return IsMouseOver() ? m_pointerEntry : m_highlighted;
}

void MainMenuTarget::UpdateFromFlash(const char* text) {
  // Text without the "mainMenu_" prefix leaves the last index in place. Other numbers are held
  // within the three entries, so "mainMenu_1" gives 1 and "mainMenu_7" gives 2.
  if (text == nullptr || std::strncmp(text, "mainMenu_", 9) != 0) return;
  m_flash.index = std::clamp(GetVariableIndexAt(text, 9), 0, 2);
}

void MainMenuTarget::OnHighlight(const char* name) {
  // The base handler runs first, since the entry is taken from m_flash.index afterwards. While the
  // pointer is over an entry the new highlight is only remembered, and the screen keeps showing
  // the pointer's entry.
  MouseEventBase::OnHighlight(name);
  m_highlighted = m_flash.index;
  if (!IsMouseOver()) RefreshMenuInfo(m_highlighted, false);
}

void MainMenuTarget::OnMouseOver(const char* name) {
  MouseEventBase::OnMouseOver(name);
  m_pointerEntry = m_flash.index;
  RefreshMenuInfo(m_pointerEntry, false);
}

void MainMenuTarget::OnMouseOut() {
  MouseEventBase::OnMouseOut();
  // The display goes back to the highlighted entry; on the save list this also moves savePort.slot
  // back to it.
  RefreshMenuInfo(m_highlighted, false);
}

// On the first menu only the title changes. On the save list, moving to another entry makes it
// savePort.slot and redraws the description: from slot 0, entry 2 sets slot 2, and entry 2 again
// redraws nothing. With force the description is redrawn but savePort.slot is left alone.
void MainMenuTarget::RefreshMenuInfo(int entry, bool force) {
  if (!loadGamePage) {
    CallMovie("Engine_setMenuTitle_Flash");
    return;
  }
  if (entry != savePort.slot || force) {
    if (!force) savePort.slot = MemorySaveNum_t(entry);
    CallMovie("Engine_setSavedGameDescription_Flash");
  }
  const LoadGameData* summary = CurrentSummary();
  if (IsGameDataCorrupted(summary)) return;
  // PENDING(OptionsRecon thumbnails): the person icons go in as images once the summary's
  // thumbnails are shaders with resource ids; until then their names get the blank image.
  for (size_t i = 0; i < summary->m_memberThumbnails.size() && i < 6; ++i)
    Install2DObject(tukIcons[int(i)], uint32_t(0), 0);
}

void MainMenuTarget::InstallMenuIcons() {
  // The order matches the first menu's entries 0 to 2, as in OnButtonSelect and GetMenuTitle. On
  // the save list the same three names get resource id 0 instead.
  static const char* const kTextures[] = {"NEWGAME", "LOADGAME", "MULTIPLAYER"};
  for (int i = 0; i < 3; ++i)
    Install2DObject(menuIcons[i], loadGamePage ? 0u : EResourceManager::CalcId(kTextures[i], true), 0);
}

void MainMenuTarget::Refresh() {
  if (loadGamePage) Install2DObject("houseIcon", uint32_t(0), 0);
  RefreshMenuInfo(GetCurrentSelected(), true);
}

void MainMenuTarget::OnButtonSelect(const char* name) {
  MouseEventBase::OnButtonSelect(name);
  const int entry = GetCurrentSelected();
  if (loadGamePage) {
    // LoadSlot sets loading, and only the answer to the failure dialog clears it. After a load
    // that succeeds it stays set, so another press cannot start a second load while the flow
    // request is waiting.
    if (!loading) OnLoadGame();
    return;
  }
  switch (entry) {
    case 0:
      // Later presses are dropped until the question is answered with "no", so neither the
      // question nor the flow request is raised twice.
      if (newGameRequested) break;
      newGameRequested = true;
      // The question is asked only when each slot holds a readable save, so that none is left over
      // for the new game.
      if (validSaves == kSlots)
        SpawnNewGameDialog();
      else
        LaunchNewGame();
      break;
    case 1:
      OnGoToLoadGame();
      break;
    case 2:
      ChangeExecutable("mplr.dol", nullptr);
      break;
    default:
      break;
  }
}

void MainMenuTarget::SpawnNewGameDialog() {
  MainMenuMessage("ngc_newgame_body", "DEF_yes", "DEF_no", 2, 2,
                  makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                              &MainMenuTarget::NewGameDialogCallback));
}

void MainMenuTarget::NewGameDialogCallback(int choice) {
  // Choice 0 is the first button, "yes". Any other answer releases the latch, so that the entry
  // can be chosen again.
  if (choice == 0)
    LaunchNewGame();
  else
    newGameRequested = false;
}

void MainMenuTarget::LaunchNewGame() {
  _gd.SetAuthorMode(false);
  // With the menu bypassed, person creation is not prepared and no new game is marked as pending.
  // In both cases the flags and UI database values are in place before the flow request is posted.
  if (_globals.IsMainMenuBypassed()) {
    _gd.SetNewGamePending(false);
  } else {
    _gd.SetNewGamePending(true);
    SetupRUQ();
    _globals.SetNewGameIndicator(1);
  }
  MainMenuFlow(30);
}

void MainMenuTarget::SetupRUQ() {
  UIDB::UIDBSetInt("PlayerNumber", 0);
  UIDB::UIDBSetInt("RUQ_mode", 0);
  UIDB::UIDBSetString("Player1FirstName", UIGetNewUIString("default_player1_first_name").c_str());
  UIDB::UIDBSetString("Player1LastName", UIGetNewUIString("default_player1_last_name").c_str());
}

void MainMenuTarget::OnGoToLoadGame() {
  // The same condition greys out entry 1 in GetButtonEnable; testing it here as well covers a
  // selection that arrives all the same.
  if (HasNoSavedGame()) return;
  if (NghResFile* file = GetNghResFile()) file->FlushAllData();
  _globals.SetNewGameIndicator(0);
  loadGamePage = true;
  // Both indices start on the slot that savePort already names, so GetCurrentSelected gives the
  // same slot with or without the pointer.
  m_highlighted = m_pointerEntry = savePort.slot;
  CallMovie("Engine_playMenuTransition_Flash");
}

void MainMenuTarget::OnButtonBack(const char* name) {
  MouseEventBase::OnButtonBack(name);
  if (!loadGamePage) return;
  loadGamePage = false;
  // The player returns to the load entry he came from. When the last save has just been deleted
  // that entry is disabled, so entry 0 is taken instead.
  m_highlighted = m_pointerEntry = HasNoSavedGame() ? 0 : 1;
  CallMovie("Engine_backFirstMenu_Flash");
}

// ---- Loading a saved game ----

void MainMenuTarget::OnLoadGame() {
  OptionsRecon* record = GetSaveRecord(savePort.slot);
  // The tests run in this order so that a load is tried only for a record with a usable summary. A
  // missing record, a damaged one and a failed load lead to the same dialog.
  if (record == nullptr || IsGameDataCorrupted(&record->GetLoadGameData()) || !PerformLoad()) {
    SpawnCorruptedSaveDialog();
    return;
  }
  _globals.SetNewGameIndicator(1);
  _gd.SetSelectedFamily(1);
  MainMenuFlow(25);
}

bool MainMenuTarget::PerformLoad() {
  // A load that fails leaves no game behind: the game singletons it made go again, so nothing
  // simulates (no clock, no persons) while the menu stays.
  const bool gameExisted = Globs::m_isGameInit;
  // LoadSlot makes the game singletons itself, so whether a game existed has to be noted before
  // this call. Singletons that were there before are left alone when the load fails.
  const bool loaded = LoadSlot();
  if (!loaded && !gameExisted) Globs::ResetGameSingletons();
  return loaded;
}

// Loads savePort's slot and returns true only when its neighbourhood came back as well. Cleaning
// up the singletons after a failure is left to PerformLoad.
bool MainMenuTarget::LoadSlot() {
  Globs::InitGameSingletons();
  loading = true;
  NghResFile::ResetChecksums();
  // The result counts as success only when it is 1; any other value drops what was read and fails
  // the load.
  if (TuksMemCardWrap::LoadGame(savePort) != 1) {
    if (NghResFile* file = GetNghResFile()) file->FlushAllData();
    return false;
  }
  const bool townBuilt = _gd.LoadSavedNeighborhood();
  if (NghResFile* file = GetNghResFile()) {
    // A town that does not build from the save fails the load as an unreadable save does, and
    // leaves nothing half-loaded behind.
    if (!townBuilt) file->FlushAllData();
    return townBuilt;
  }
  // Without a global save file the slot is read once more through a local one: its sections, its
  // options block and its neighbourhood must all come back.
  NghResFile local;
  local.SetStoreChecksum(false);
  // The steps run in turn and the first that fails ends the load. The local file goes out of scope
  // on return, so this path has nothing to flush.
  if (local.GetMemoryCardCache()->LoadCacheFromMemoryCard(savePort, &local) !=
      EMC_OPSTATUS_SUCCESS)
    return false;
  OptionsRecon options;
  if (options.ReadIn(savePort, true) != 1) return false;
  return local.LoadFromMemoryCardCache() == 1;
}

void MainMenuTarget::SpawnCorruptedSaveDialog() {
  MainMenuMessage("ngc_ok_loadfailed_body", "trc_nand_07_continue", "ngc_deletefile", 2, 1,
                  makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                              &MainMenuTarget::CorruptedSaveDialogCallback));
}

void MainMenuTarget::CorruptedSaveDialogCallback(int choice) {
  // Cleared for either answer, so the save list takes a selection again even if the save is kept.
  loading = false;
  if (choice != 1) return;
  // A failed deletion leaves the save where it is: record and counts stay.
  if (TuksMemCardWrap::DeleteFile(savePort) != 1) return;
  // A reference to the list's element, so that clearing it below empties the slot in place.
  // Removing the element would shift later saves to wrong slot numbers.
  OptionsRecon*& record = saveRecords[size_t(savePort.slot)];
  if (record == nullptr) return;
  // The summary decides which count drops, not the failed load: a save with a good summary whose
  // load failed was counted as valid. With 2 valid and 1 damaged, deleting the damaged one leaves
  // 2 and 0.
  if (IsGameDataCorrupted(&record->GetLoadGameData())) {
    if (invalidSaves > 0) --invalidSaves;
  } else if (validSaves > 0) {
    --validSaves;
  }
  delete record;
  record = nullptr;
  if (HasNoSavedGame()) {
    OnButtonBack("mainMenu");
  } else {
    // savePort still names the slot just emptied, so another one that holds a save is chosen
    // before the movie redraws.
    FindMostRecentSave();
    CallMovie("Engine_updateMainMenu_Flash");
  }
}

void MainMenuTarget::OnStartGameComplete(bool loaded) {
  // The outcome is stored as 1 or 0 in both cases, but only a successful load goes on to the next
  // flow request.
  m_startGameOutcome = loaded ? 1 : 0;
  if (loaded) LaunchSavedGame();
}

void MainMenuTarget::LaunchSavedGame() {
  _globals.SetTransitionType(2);
  MainMenuFlow(30);
}

// ---- The save slots ----

bool MainMenuTarget::IsGameDataCorrupted(const LoadGameData* summary) {
  // A year of 0 marks a summary that was not read. False therefore also promises that the pointer
  // is not null, which callers rely on.
  return summary == nullptr || summary->m_year == 0;
}

const LoadGameData* MainMenuTarget::CurrentSummary() const {
  // On the save list this is the entry under the pointer or the highlight. On the first menu it is
  // savePort's slot, normally the most recent save. The cast is there because GetLoadGameData is
  // not const.
  const OptionsRecon* record = GetSaveRecord(loadGamePage ? GetCurrentSelected() : savePort.slot);
  return record != nullptr ? &const_cast<OptionsRecon*>(record)->GetLoadGameData() : nullptr;
}

void MainMenuTarget::CheckSaveGames(bool refresh) {
  // Records already read are kept unless a refresh is asked for; a refresh frees them first, since
  // the loop below appends.
  if (!saveRecords.empty()) {
    if (!refresh) return;
    DestroySaveRecords();
  }
  validSaves = invalidSaves = 0;
  savePort.device = kSaveDevice;
  // Every save the memory holds is offered, whether or not the first run's reservation could be
  // made or the banner is there: a memory that cannot be written, or lost its banner, still gives
  // what it can read. A slot without a file holds no save.
  for (int slot = 0; slot < kSlots; ++slot) {
    bool valid = false;
    OptionsRecon* record = ReadSaveRecord({kSaveDevice, MemorySaveNum_t(slot)}, &valid);
    // Null is stored too, so that the index in the list stays equal to the slot number.
    saveRecords.push_back(record);
    if (record != nullptr) ++(valid ? validSaves : invalidSaves);
  }
  // This has to follow the loop, because it chooses by validSaves and by the finished list.
  FindMostRecentSave();
}

// There are three outcomes: null for a slot without a save, a filled record with valid set, or an
// empty record with valid false for a damaged save. The caller owns the record.
OptionsRecon* MainMenuTarget::ReadSaveRecord(const MemoryDevicePort_t& port, bool* valid) {
  *valid = false;
  bool exists = false;
  if (TuksMemCardWrap::HasSavedGame(port, exists) != 1 || !exists) return nullptr;
  bool found = false;
  if (TuksMemCardWrap::HasValidSavedGame(port, found) == 1 && found) {
    auto* record = new OptionsRecon();
    if (TuksMemCardWrap::LoadConfigFile(port, record) == 1) {
      *valid = true;
      return record;
    }
    // The record may be partly filled after a failed read, so a new empty one stands for the
    // damaged save.
    delete record;
    return new OptionsRecon();
  }
  bool invalid = false;
  // If the check itself fails, the slot also counts as damaged. Null is returned only when the
  // check succeeded and found nothing invalid.
  if (TuksMemCardWrap::HasInvalidGame(port, invalid) != 1 || invalid) return new OptionsRecon();
  return nullptr;
}

// Slot 0 is the fallback when no record is found. Otherwise the newest readable save wins, and
// without one the first damaged save is taken, so that the player can still reach it and delete
// it.
void MainMenuTarget::FindMostRecentSave() {
  savePort.slot = 0;
  if (validSaves > 0) {
    uint16_t bestYear = 0;
    int64_t bestTime = -1;
    for (int slot = 0; slot < int(saveRecords.size()); ++slot) {
      const OptionsRecon* record = saveRecords[size_t(slot)];
      if (record == nullptr) continue;
      const LoadGameData& s = const_cast<OptionsRecon*>(record)->GetLoadGameData();
      if (s.m_year == 0) continue;
      // Seconds counted from the day of the year, compared only within the same year. Day 32 at
      // 10:30:05 gives ((32 * 24 + 10) * 60 + 30) * 60 + 5 = 2802605.
      const int64_t time =
          ((int64_t(s.m_dayOfYear) * 24 + s.m_hour) * 60 + s.m_minute) * 60 + s.m_second;
      // A later year wins whatever the time. The comparison is strict, so of two saves with the
      // same time the lower slot is kept.
      if (s.m_year > bestYear || (s.m_year == bestYear && time > bestTime)) {
        bestYear = s.m_year;
        bestTime = time;
        savePort.slot = MemorySaveNum_t(slot);
      }
    }
    return;
  }
  for (int slot = 0; slot < int(saveRecords.size()); ++slot) {
    OptionsRecon* record = saveRecords[size_t(slot)];
    if (record != nullptr && IsGameDataCorrupted(&record->GetLoadGameData())) {
      savePort.slot = MemorySaveNum_t(slot);
      return;
    }
  }
}

// ---- Texts ----

void MainMenuTarget::GetMenuTitle(int entry, unsigned short* out) const {
  static const char* const kTitles[] = {"AMM_newGame", "AMM_loadGame", "AMM_multiplayer"};
  // The save list has one title for all its entries. For an entry out of range nothing is written,
  // and the text stays empty as GetLocalizable left it.
  if (loadGamePage)
    MainMenuCopy(out, UIGetNewUIString("AMM_loadGame").c_str());
  else if (entry >= 0 && entry < 3)
    MainMenuCopy(out, UIGetNewUIString(kTitles[entry]).c_str());
}

void MainMenuTarget::GetButtonTitle(const char* name, unsigned short* out) const {
  if (!loadGamePage) return;
  const int slot = std::min(GetVariableIndexAt(name, 16), 2);
  OptionsRecon* record = GetSaveRecord(slot);
  // A slot without a save keeps an empty title, while a damaged one is named as such below.
  if (record == nullptr) return;
  const LoadGameData& summary = record->GetLoadGameData();
  if (IsGameDataCorrupted(&summary)) {
    MainMenuCopy(out, UIGetNewUIString("corrupted").c_str());
    return;
  }
  GetLocalizedSaveDateTime(summary, _quickdataman.GetCurrentLanguage(), out);
}

bool MainMenuTarget::GetButtonEnable(const char* name) const {
  const int n = GetVariableIndexAt(name, 16);
  // A damaged save is enabled too, because choosing it opens the dialog that can delete it. On the
  // first menu only entry 1 can be disabled, when there is nothing to load.
  if (loadGamePage) return GetSaveRecord(n) != nullptr;
  return !(n == 1 && HasNoSavedGame());
}

// Writes the date in the language's order, a line break and the time. For day 5, month text M and
// year 2009 the date is "5 M 2009" in French, "5. M 2009" in German, "5 de M de 2009" in Spanish
// and "M 5, 2009" by default.
void MainMenuTarget::GetLocalizedSaveDateTime(const LoadGameData& s, int language,
                                              unsigned short* out) {
  if (out == nullptr) return;
  StackString2<256> month;
  GetMonthString(s.m_month, month);
  StackString2<256> text;
  auto number = [&](int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    MainMenuAppendAscii(text, digits);
  };
  switch (language) {
    case 2:  // French
      // Only the first of the month is written as an ordinal, so day 1 gives "1er " and day 2
      // gives "2 ".
      if (s.m_dayOfMonth == 1) {
        MainMenuAppendAscii(text, "1er ");
      } else {
        number(s.m_dayOfMonth);
        MainMenuAppendAscii(text, " ");
      }
      text.append(month.c_str());
      MainMenuAppendAscii(text, " ");
      number(s.m_year);
      break;
    case 3:  // German
      number(s.m_dayOfMonth);
      MainMenuAppendAscii(text, ". ");
      text.append(month.c_str());
      MainMenuAppendAscii(text, " ");
      number(s.m_year);
      break;
    case 4:
    case 6:
      number(s.m_dayOfMonth);
      MainMenuAppendAscii(text, " ");
      text.append(month.c_str());
      MainMenuAppendAscii(text, " ");
      number(s.m_year);
      break;
    case 5:  // Spanish
      number(s.m_dayOfMonth);
      MainMenuAppendAscii(text, " de ");
      text.append(month.c_str());
      MainMenuAppendAscii(text, " de ");
      number(s.m_year);
      break;
    default:
      text.append(month.c_str());
      MainMenuAppendAscii(text, " ");
      number(s.m_dayOfMonth);
      MainMenuAppendAscii(text, ", ");
      number(s.m_year);
      break;
  }
  MainMenuAppendAscii(text, "\n");
  StackString2<256> time;
  GetTimeString(s.m_hour, s.m_minute, nullptr, time);
  text.append(time.c_str());
  MainMenuCopy(out, text.c_str());
}

void MainMenuTarget::GetListItemName(const char* name, unsigned short* out) const {
  // A number out of range shows the nearest entry. devListKind then decides what the list holds: 1
  // the file names, 2 the houses, and otherwise nothing is written.
  const int n = std::clamp(GetVariableIndexAt(name, 9), 0, 15);
  if (devListKind == 1) {
    int i = 0;
    for (; NghFileNames[n][i] != 0; ++i) out[i] = static_cast<unsigned char>(NghFileNames[n][i]);
    out[i] = 0;
  }
  if (devListKind == 2) {
    // The house of lot n + 1, while the save layout has that many houses.
    out[0] = 0;
    // With 10 houses, entry 9 shows house 10 and entries 10 to 15 stay empty.
    if (uint32_t(n) >= NghResFile::GetNumHouses()) return;
    const unsigned short* text = EGlobal::HouseNameText(GetHouseNameText(n + 1)).c_str();
    int i = 0;
    for (; text[i] != 0; ++i) out[i] = text[i];
    out[i] = 0;
  }
}

// ---- First run: reserving the save memory ----

void MainMenuTarget::FirstUpdate() {
  // This runs when the movie reports that it is ready, so the functions called below exist in it
  // by then.
  CheckInitialSaveGameMemory();
  SetFlashReady(kScreen);
  CallMovie("Engine_updateMainMenu_Flash");
  InstallMenuIcons();
}

void MainMenuTarget::CheckInitialSaveGameMemory() {
  _wiiMemCard.LoadExpectedNandBanner();
  // Without a banner the save memory is taken as not yet reserved. If there is room, the message
  // state machine is told to reserve it; if not, the reason is stored and the player is told.
  if (_wiiMemCard.HasABannerFileS() != EMC_OPSTATUS_SUCCESS) {
    bool enough = false;
    unsigned int status = 0;
    if (TuksMemCardWrap::HasSpaceForSave(kSaveDevice, enough, &status) == 1 && enough) {
      if (StateMachine* trc = StateMachineManager::FindMachineById(TRCStateMachine::kMachineId))
        trc->SetNextState(TRCStateMachine::kReserveMemory, 0.0f);
    } else {
      _gd.SetUnableToReservedSavedGameMemory(int32_t(status));
      SpawnNotEnoughFreeSpaceDialog();
    }
    // Input is not switched on here: CreateInitialSaveGame or the answer to the free-space dialog
    // does that later, so the menu cannot be used during the reservation.
    return;
  }
  if (_wiiMemCard.CheckForValidBannerFileS() != 1) {
    // Reset is barred while the banner is written and must be allowed again right after. The
    // result of the write is not used, so the menu opens either way.
    if (_pEngine != nullptr) _pEngine->SetResetAllowed(false);
    _wiiMemCard.CreateBannerFileS();
    if (_pEngine != nullptr) _pEngine->SetResetAllowed(true);
  }
  MainMenuScreenTakesInput();
}

void MainMenuTarget::SpawnSavingGameDialog() {
  // Set before the message appears and cleared at the end of CreateInitialSaveGame, so it covers
  // the whole wait.
  if (_pEngine != nullptr) _pEngine->SetTryingToSave(true);
  UI::stTRCParams message;
  const ELocString title = UIGetNewUIString("ngc_info_savingdata_body");
  message.windowTitle = title.c_str();
  // With no buttons the player cannot close the message; CreateInitialSaveGame removes it. The
  // writing starts from the animation's callback, so the message is fully shown before the writes
  // hold up the frame.
  message.nbButtons = 0;
  message.priority = 0;
  message.animationCompleteCallback = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this,
                                                  &MainMenuTarget::CreateInitialSaveGame);
  SpawnUISystemMessage(message);
}

void MainMenuTarget::CreateInitialSaveGame() {
  if (_pEngine != nullptr) _pEngine->SetResetAllowed(false);
  EMC_OpStatus status = EMC_OPSTATUS_SUCCESS;
  const uint32_t size = MemoryCardCache::GetTotalSaveGameSize() + 40960;
  // Only slots without a file are reserved: a slot that exists may hold a save (a banner lost or
  // not readable says nothing about the slots).
  for (int slot = 0; slot < kSlots && status == EMC_OPSTATUS_SUCCESS; ++slot) {
    const MemoryDevicePort_t port{kSaveDevice, MemorySaveNum_t(slot)};
    bool exists = false;
    status = _wiiMemCard.DoesFileExist(NghResFile::s_saveFileName, port, exists);
    if (status == EMC_OPSTATUS_SUCCESS && !exists)
      status = _wiiMemCard.CreateFileS(NghResFile::s_saveFileName, port, size);
  }
  if (status == EMC_OPSTATUS_SUCCESS) {
    // The shared options come next and the banner last. If an earlier step fails no banner is
    // written, so the check in CheckInitialSaveGameMemory starts the reservation again next time.
    SharedOptionsManager* shared = SharedOptionsManager::GetInstance();
    shared->UpdateDictionary();
    status = shared->SaveToMemoryCard(kSaveDevice);
    if (status == EMC_OPSTATUS_SUCCESS) status = _wiiMemCard.CreateBannerFileS();
  }
  // Whatever happened above, the controller-message machine waits for trying-to-save to clear.
  CheckSaveGames(true);
  if (_pEngine != nullptr) {
    _pEngine->SetResetAllowed(true);
    _pEngine->SetTryingToSave(false);
  }
  RemoveUISystemDialog();
  MainMenuScreenTakesInput();
  CallMovie("Engine_updateMainMenu_Flash");
  // A memory that could not be written (full, write-protected or failing) is told to the player,
  // with the way to the console's data management; the saves it holds are offered all the same.
  if (status != EMC_OPSTATUS_SUCCESS) {
    bool enough = false;
    unsigned int missing = 0;
    TuksMemCardWrap::HasSpaceForSave(kSaveDevice, enough, &missing);
    // If writing failed although no shortage is reported, missing is 0; the value for missing
    // space is stored instead, so that the dialog has a text to show.
    _gd.SetUnableToReservedSavedGameMemory(
        int32_t(missing != 0 ? missing : TuksMemCardWrap::kMissingSpace));
    SpawnNotEnoughFreeSpaceDialog();
  }
}

void MainMenuTarget::SpawnNotEnoughFreeSpaceDialog() {
  // Static, so that the text stays in place after this function has returned.
  static unsigned short s_text[kWideBufferSize] = {0};
  const int32_t status = _gd.GetUnableToReservedSavedGameMemory();
  if (status == int32_t(TuksMemCardWrap::kMissingSpace)) {
    // Rounds up to blocks of 131072 bytes: 262144 bytes give 2, and 300000 bytes give (300000 +
    // 131071) / 131072 = 3.
    const uint32_t blocks = (TuksMemCardWrap::GetSpaceRequiredForSave() + 131071) / 131072;
    const unsigned short* source = UIGetNewUIString("not_enough_space").c_str();
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", blocks);
    static const unsigned short kToken[] = {'$', 'S', 'I', 'Z', 'E'};
    int o = 0;
    // Copies the text and puts the digits wherever "$SIZE" stands: i then skips the token's 5
    // units while o grows by the number of digits. The margin of 16 units leaves room for the
    // longest number, 10 digits, and the ending zero.
    for (int i = 0; source[i] != 0 && o < kWideBufferSize - 16;) {
      // The comparison stops at the first difference, so near the end of the text the ending zero
      // stops it before it reads further.
      if (std::equal(kToken, kToken + 5, source + i,
                     [](unsigned short a, unsigned short b) { return a == b; }) &&
          source[i + 1] && source[i + 2] && source[i + 3] && source[i + 4]) {
        for (const char* d = digits; *d != 0; ++d) s_text[o++] = static_cast<unsigned char>(*d);
        i += 5;
      } else {
        s_text[o++] = source[i++];
      }
    }
    s_text[o] = 0;
  } else if (status == 1 || status == 3) {
    MainMenuCopy(s_text, UIGetNewUIString("not_enough_files").c_str());
  }
  MainMenuMessage(status == 1 || status == 3 ? "not_enough_files" : "not_enough_space",
                  "ngc_continue", "ngc_manage_memcard", 2, 1,
                  makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                              &MainMenuTarget::NotEnoughSpaceDialogCallback),
                  s_text);
}

void MainMenuTarget::NotEnoughSpaceDialogCallback(int choice) {
  // Choice 1 is the second button and leaves for the console's data management. Either answer
  // gives the menu its input, which had been held back until now.
  if (choice == 1) RequestReset(kResetReturnToDataManager);
  MainMenuScreenTakesInput();
}

// ---- Credits ----

void MainMenuTarget::InitCredits() {
  // Builds the credits from numbered text keys and cuts them into blocks of kCreditLinesPerBlock
  // lines. Each pass of the loop adds one line, and the first kind of key that exists decides
  // which.
  auto lookup = [](const char* key) -> const unsigned short* {
    return localization::GetLocalizedString(key);
  };
  auto empty = [](const unsigned short* text) { return text == nullptr || text[0] == 0; };
  char key[96];
  // The counters are the header h, its current subheader s (0 before the first one), and the next
  // name n, spacer p and prespacer q. The line count starts at 1 because the first header is
  // written before the loop.
  int h = 1, s = 0, n = 1, p = 1, q = 1, lines = 1;
  std::snprintf(key, sizeof key, "credits:header%02d", h);
  const unsigned short* text = lookup(key);
  if (text == nullptr) return;
  auto* block = static_cast<unsigned short*>(TuksKelMalloc(kCreditBlockUnits * 2));
  if (block == nullptr) return;
  int used = 0;
  // Both helpers stop one unit before the end and write the zero each time, so the block is a
  // complete text after each call and overlong text is cut off.
  auto put = [&](const unsigned short* t) {
    for (; t != nullptr && *t != 0 && used < kCreditBlockUnits - 1; ++t) block[used++] = *t;
    block[used] = 0;
  };
  auto putAscii = [&](const char* t) {
    for (; *t != 0 && used < kCreditBlockUnits - 1; ++t) block[used++] = static_cast<unsigned char>(*t);
    block[used] = 0;
  };
  // Only top headers get the font tag; headers and subheaders share the colour tag.
  auto heading = [&](const unsigned short* t, bool big) {
    if (big) putAscii("<FONT_72>");
    putAscii("<COLOR_FF5AABFA>");
    put(RemoveSpaceInString(t));
  };
  heading(text, true);
  while (text != nullptr) {
    // A full block is stored and the next starts at 0 lines without a line break, so full blocks
    // have the same number of lines. At the limit the loop ends and the current block is stored
    // after it, which makes kMaxCreditBlocks in all.
    if (lines == kCreditLinesPerBlock) {
      if (int(credits.size()) + 1 >= kMaxCreditBlocks) break;
      credits.push_back(block);
      block = static_cast<unsigned short*>(TuksKelMalloc(kCreditBlockUnits * 2));
      // When no further block can be had, the credits end with those already stored.
      if (block == nullptr) return;
      used = 0;
      block[0] = 0;
      lines = 0;
    } else {
      putAscii("\n");
    }
    std::snprintf(key, sizeof key, "credits:header%02dsubheader%02dprespacer%02d", h, s, q);
    // A spacer counts as soon as its key exists, even with an empty text, and adds just the line
    // break. Names and headings must have text, because an empty one means that the run has ended.
    if ((text = lookup(key)) != nullptr) {
      ++q;
      ++lines;
      continue;
    }
    std::snprintf(key, sizeof key, "credits:header%02dsubheader%02dname%02d", h, s, n);
    if (!empty(text = lookup(key))) {
      put(text);
      ++n;
      ++lines;
      continue;
    }
    std::snprintf(key, sizeof key, "credits:header%02dsubheader%02dspacer%02d", h, s, p);
    if ((text = lookup(key)) != nullptr) {
      ++p;
      ++lines;
      continue;
    }
    // Reached only when the current subheader has no more prespacers, names or spacers. The key
    // uses s + 1, and s moves on only if that subheader exists.
    std::snprintf(key, sizeof key, "credits:header%02dsubheader%02d", h, s + 1);
    if (!empty(text = lookup(key))) {
      // These two subheaders are passed without printing their text; their line stays blank, but
      // the names below them still follow.
      if (std::strcmp(key, "credits:header35subheader01") != 0 &&
          std::strcmp(key, "credits:header33subheader23") != 0)
        heading(text, false);
      ++s;
      n = p = q = 1;
      ++lines;
      continue;
    }
    std::snprintf(key, sizeof key, "credits:header%02d", h + 1);
    if (!empty(text = lookup(key))) {
      heading(text, true);
      ++h;
      s = 0;
      n = p = q = 1;
      ++lines;
      continue;
    }
    // No kind of key matched, so this was the end of the credits and the loop stops.
    text = nullptr;
  }
  credits.push_back(block);
}

void MainMenuTarget::OnCredits(const char* value) {
  if (value == nullptr) return;
  // Opening works only from the first menu and closing only while the credits are open, so
  // repeated events do not start the animation again. Update ignores the hidden sequence while
  // creditsShown is set.
  if (std::strcmp(value, "1") == 0 && !loadGamePage && !creditsShown) {
    creditsShown = true;
    CallMovie("Engine_showCredits_Flash");
  } else if (std::strcmp(value, "0") == 0 && creditsShown) {
    creditsShown = false;
    CallMovie("Engine_hideCredits_Flash");
  }
}

// ---- Every frame: the hidden sequence ----

void MainMenuTarget::Update() {
  if (UIAMBIENT* ambient = UIAMBIENT::Instance()) ambient->UpdateAmbientSounds();
  // The pending test keeps the request from being posted again each frame and from replacing one
  // that already waits.
  if (_globals.IsMainMenuBypassed() && !StateMachineFlow::IsFlowRequestPending()) MainMenuFlow(31);
  UnlockManager* unlocks = GetUnlockManager();
  // The sequence is followed only on the first menu, with the credits closed and the feature still
  // locked. Otherwise the keys are not read at all, and once unlocked the reward cannot be given
  // twice.
  if (loadGamePage || creditsShown || unlocks == nullptr ||
      unlocks->IsFeatureUnlocked(UnlockManager::gUnlockLuckyKarma))
    return;
  keySequence.Update();
  if (!keySequence.Completed()) return;
  if (UIAUDIO* audio = UIAUDIO::Instance())
    audio->PlaySound(EResourceManager::CalcId("mu_sting_karma_power", true));
  unlocks->UnlockFeature(UnlockManager::gUnlockLuckyKarma, false);
  // If the save memory could not be reserved, the unlock is not written to it. Otherwise the
  // dictionary is updated before the save, and reset is barred while writing.
  if (!_gd.UnableToReservedSavedGameMemory()) {
    if (_pEngine != nullptr) _pEngine->SetResetAllowed(false);
    SharedOptionsManager* shared = SharedOptionsManager::GetInstance();
    shared->UpdateDictionary();
    shared->SaveToMemoryCard(kSaveDevice);
    if (_pEngine != nullptr) _pEngine->SetResetAllowed(true);
  }
  CallMovie("Engine_showKarmaUnlock_Flash");
}

// ---- Developer lists ----

void MainMenuTarget::OnNGHSelect(const char* name, const char* value) {
  if (value == nullptr) return;
  const int n = GetVariableIndexAt(value, 0);
  // The movie's number picks one of the 16 names; anything else does nothing.
  if (n < 0 || n > 15) return;
  ETuksApp::SetNghName(NghFileNames[n]);
  devNghIndex = n;
  // From here on GetListItemName answers with houses, so the movie's next list is the one that
  // LaunchLot picks from.
  devListKind = 2;
}

void MainMenuTarget::LaunchLot(const char* value) {
  // The number in the value picks one of the save layout's houses (clamped to them); with no
  // house the last lot is used.
  const int houses = int(NghResFile::GetNumHouses());
  const int lot = houses <= 0 ? devLastLot
                              : std::clamp(value != nullptr ? GetVariableIndexAt(value, 0) : 0, 0,
                                           houses - 1);
  _globals.SetMainMenuBypass(false);
  // The list counts from 0 and the lots from 1, as in GetListItemName: with 10 houses, value 12 is
  // held to 9 and enters lot 10.
  EnterLot(lot + 1);
  devListKind = 0;
}

void MainMenuTarget::EnterLot(int lot) {
  // Prepares the same person-creation defaults as SetupRUQ, with the load source reset as well.
  // The start lot is set before the flow request is posted.
  _gd.SetNewGamePending(true);
  UIDB::UIDBSetInt("PlayerNumber", 0);
  UIDB::UIDBSetInt("RUQ_mode", 0);
  UIDB::UIDBSetInt("MEM_source", 0);
  UIDB::UIDBSetString("Player1FirstName", UIGetNewUIString("default_player1_first_name").c_str());
  UIDB::UIDBSetString("Player1LastName", UIGetNewUIString("default_player1_last_name").c_str());
  ETuksApp::SetStartLot(lot);
  MainMenuFlow(10);
}

void MainMenuTarget::CallMovie(const char* function) {
  // Calls the function on the menu's own clip without arguments and drops any result.
  KelViewer_CallFunction(function, nullptr, kMainMenuPath, 0, nullptr);
}

}  // namespace UI
