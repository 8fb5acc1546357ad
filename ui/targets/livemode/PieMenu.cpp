/*
 * Builds a tree of menu entries, shows one level of it in a Flash movie and turns the movie's
 * commands into moves through that tree. AddMenu opens a header and goes down a level, AddMenuItem
 * adds an entry at the current level, and CompleteMenu goes back up. ShowMenu then installs the
 * slot commands, and RefreshMenu makes the movie draw and read each slot through GetVariable and
 * GetLocalizable. Picks come back through SetVariable to OnMenuSelect. Building and browsing share
 * m_stack and m_depth, so a build has to end at depth 0 for ShowMenu to start from the top level.
 */
#include "ui/targets/livemode/PieMenu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/ELocString.h"
#include "base/memory/FPHeap.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/interactor/DirectInteractor.h"
#include "game/interactor/GrabManipulator.h"
#include "game/interactor/InteractorManager.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/cXPerson.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UIScreenManager.h"
#include "ui/targets/FlashPiMenu.h"
#include "ui/targets/G2DTarget.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/livemode/UpperLeftTarget.h"

namespace UI {

namespace {

// The arbiter's upper-left action panel; empty without an in-game screen.
std::shared_ptr<UI::UpperLeftTarget> PieMenuActionPanel() {
  const InGameTarget* arbiter = _gd.GetInGameTarget();
  return arbiter != nullptr ? arbiter->GetAction() : nullptr;
}

constexpr const char* kPieMenuPath = "_root.PM1";
// The longest answer written is "loaded", which needs 7 bytes with its terminator.
constexpr int kPieMenuAnswerSize = 32;
// The arguments of "Engine_ShowPieMenu_Flash" after the slot count; their meaning is the movie's.
constexpr const char* kPieMenuShowArg1 = "31";
constexpr const char* kPieMenuShowArg2 = "23";
// "PM1_Highlight" names its button from the ninth character of the value on.
constexpr unsigned kPieMenuHighlightOffset = 8;

using InteractorModule::InteractorManager;

// The number after `prefix` in `name`, or false when the name does not start with it.
bool PieMenuNumberAfter(const char* name, const char* prefix, int* n) {
  // For "PM1_subMenu_3" the prefix is 12 characters long, so the number is read from position 12.
  // On a mismatch *n is left untouched.
  const size_t length = std::strlen(prefix);
  if (std::strncmp(name, prefix, length) != 0) return false;
  *n = UIObjectBase::GetVariableIndexAt(name, unsigned(length));
  return true;
}

// Player 0 plays live mode with an interactor that queues a pick on its Tuk: direct control, the
// pointer or the person cursor. (The pointer's select builds its menu through the same road as
// direct control, so the pointer must be able to show it too.)
bool PieMenuHasLiveModeInteractor() {
  InteractorManager& manager = InteractorManager::GetSingleton();
  if (manager.GetPlayerInteractor(0, InteractorModule::kInteractorNone) == nullptr) return false;
  const InteractorModule::InteractorType type = manager.GetPlayerInteractorType(0);
  return type == InteractorModule::kDirectInteractor || type == InteractorModule::kRayInteractor ||
         type == InteractorModule::kTukInteractor;
}

// With the grab tool a pick takes hold of the entry's object instead of going to the menu builder;
// OnMenuSelect and CloseMenu both depend on this test.
bool PieMenuGrabToolActive() {
  return InteractorManager::GetSingleton().GetPlayerInteractorType(0) ==
         InteractorModule::kGrabManipulator;
}

}  // namespace

// ---- Life cycle ----

PieMenu::PieMenu() {
  // The stack comes first because every question about the menu goes through m_stack[m_depth], and
  // the commands installed below can ask as soon as they exist.
  InitMenuStack();
  m_hideTime = GameTime::Now();
  BindDefaultFunctors();
  m_name = "PieMenu";
  UIObjectBaseInit();
  m_moviePath = kPieMenuPath;
  // These names stay installed for the whole life of the object, unlike the slot commands, which
  // exist only while the menu is active. The screen is loaded last, when the names it may use are
  // in place.
  InstallGetVariableCommand("PM1_exists");
  for (const char* name : {"pvn7_pie_menu_ready", "PM1_maxChar", "PM1_maxChar2", "PM1_maxChar3",
                           "PM1_maxChar4", "PM1_Show"})
    InstallSetVariableCommand(name);
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
}

PieMenu::~PieMenu() {
  UIReleaseControl();
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIObjectBaseClean();
  m_root.ClearMenu();
}

// m_stack[d] is the item whose children form level d, so m_root stands at the bottom and holds the
// top level. Nothing is freed here; the caller clears m_root first when the tree has to go.
void PieMenu::InitMenuStack() {
  m_depth = 0;
  for (uint32_t d = 0; d <= kMaxDepth; ++d) {
    m_stack[d] = nullptr;
    m_savedSelections[d] = 0;
  }
  m_stack[0] = &m_root;
  m_pageCount = 0;
  m_selection = 0;
}

// Called when the menu becomes active and paired with UnInstallLiveCommands on a full close; a
// name added to one list belongs in the other too.
void PieMenu::InstallLiveCommands() {
  for (uint32_t i = 0; i < kSlots; ++i) {
    InstallGetVariableCommand(m_subMenuNames[int(i)]);
    InstallGetVariableCommand(m_isEnableNames[int(i)]);
    InstallGetVariableCommand(m_isNewNames[int(i)]);
    InstallGetVariableCommand(m_hasIconNames[int(i)]);
    InstallGetLocalizableCommand(m_btnLabelNames[int(i)]);
    InstallGetLocalizableCommand(m_titleLabelNames[int(i)]);
  }
  for (const char* name : {"PM1_Choice", "PM1_Highlight", "PM1_mouseOver", "PM1_mouseOut"})
    InstallSetVariableCommand(name);
}

void PieMenu::UnInstallLiveCommands() {
  for (uint32_t i = 0; i < kSlots; ++i) {
    UnInstallGetVariableCommand(m_subMenuNames[int(i)]);
    UnInstallGetVariableCommand(m_isEnableNames[int(i)]);
    UnInstallGetVariableCommand(m_isNewNames[int(i)]);
    UnInstallGetVariableCommand(m_hasIconNames[int(i)]);
    UnInstallGetLocalizableCommand(m_btnLabelNames[int(i)]);
    UnInstallGetLocalizableCommand(m_titleLabelNames[int(i)]);
  }
  for (const char* name : {"PM1_Choice", "PM1_Highlight", "PM1_mouseOver", "PM1_mouseOut"})
    UnInstallSetVariableCommand(name);
}

void PieMenu::CallMovie(const char* function, int count, const char** args) {
  KelViewer_CallFunction(function, nullptr, kPieMenuPath, count, args);
}

// ---- Movie names ----

void PieMenu::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  // A null or non-numeric value counts as 0, so "PM1_Choice" without a number picks the first slot
  // on show.
  const int number = value != nullptr ? std::atoi(value) : 0;
  int index = 0;
  if (std::strcmp(name, "pvn7_pie_menu_ready") == 0) {
    SetFlashReady(kScreen);
  } else if (std::strcmp(name, "PM1_Show") == 0) {
    if (CanShowPieMenu()) RefreshMenu();
  } else if (PieMenuNumberAfter(name, "PM1_maxChar", &index)) {
    OnSetMaxChar(index, number);
  } else if (std::strcmp(name, "PM1_Choice") == 0) {
    if (G2DTarget::IsG2DSpawnedNow()) return;
    // A cancel stays a cancel whatever part of a long sub-menu is on show.
    OnMenuSelect(number < 0 ? -1 : number + int(m_pageOffset));
  } else if (std::strcmp(name, "PM1_Highlight") == 0) {
    // This value carries its number behind a text, so the atoi result is of no use here.
    OnSetObjectHighlight(GetVariableIndexAt(value, kPieMenuHighlightOffset) + int(m_pageOffset));
  } else if (std::strcmp(name, "PM1_mouseOver") == 0) {
    OnSetObjectHighlight(number + int(m_pageOffset));
  } else if (std::strcmp(name, "PM1_mouseOut") == 0) {
    OnSetObjectHighlight(-1);
  }
}

char* PieMenu::GetVariable(const char* name) {
  // The buffer comes from the viewer's allocator because whoever asked frees it. An unknown name
  // gets an empty string; null is returned only when the allocation fails.
  char* answer = static_cast<char*>(TuksKelMalloc(kPieMenuAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kPieMenuAnswerSize);
  if (name == nullptr) return answer;
  int i = 0;
  // The movie counts the slots on show, the tree counts entries: with an offset of 3, slot 2
  // stands for entry 5.
  const int offset = int(m_pageOffset);
  if (std::strcmp(name, "PM1_exists") == 0) {
    std::strcpy(answer, "loaded");
  } else if (PieMenuNumberAfter(name, "PM1_subMenu_", &i)) {
    std::strcpy(answer, HasSubMenu(i + offset) ? "1" : "0");
  } else if (PieMenuNumberAfter(name, "PM1_isEnable_", &i)) {
    std::strcpy(answer, IsItemEnable(i + offset) ? "1" : "0");
  } else if (PieMenuNumberAfter(name, "PM1_isNew_", &i)) {
    std::strcpy(answer, IsItemNew(i + offset) ? "1" : "0");
  } else if (PieMenuNumberAfter(name, "PM1_hasIcon_", &i)) {
    std::strcpy(answer, HasMenuIcon(i + offset) ? "1" : "0");
  }
  return answer;
}

unsigned short* PieMenu::GetLocalizable(const char* name) {
  unsigned short text[kWideBufferSize];
  // OnGetMenuLabelText writes nothing for a slot with neither an entry nor the "more" option, so
  // the text has to start out empty.
  text[0] = 0;
  int i = 0;
  if (name != nullptr) {
    if (PieMenuNumberAfter(name, "PM1_btnLabel_", &i))
      OnGetMenuLabelText(i + int(m_pageOffset), true, text);
    else if (PieMenuNumberAfter(name, "PM1_titleLabel_", &i))
      OnGetMenuLabelText(i + int(m_pageOffset), false, text);
  }
  text[kWideBufferSize - 1] = 0;
  UIQDTarget::UIQDSubstitutionStrings(text, nullptr, nullptr);
  auto* out = static_cast<unsigned short*>(TuksKelMalloc(kWideBufferSize * sizeof(unsigned short)));
  if (out != nullptr) WideStrCopy(out, text);
  return out;
}

// ---- Building ----

PieMenuItem* PieMenu::GetCurrentLevel() const {
  // Returns the first child of the open item; the rest of the level hangs on it through GetNext.
  // An empty level is null.
  const PieMenuItem* top = m_stack[m_depth];
  return top != nullptr ? top->GetSubMenu() : nullptr;
}

int PieMenu::GetCurrentLevelCount() const {
  const PieMenuItem* level = GetCurrentLevel();
  return level != nullptr ? level->GetMenuItemCount() : 0;
}

// Takes an entry number with the page offset already added. A negative number, or an empty level,
// gives null.
PieMenuItem* PieMenu::GetEntry(int i) const {
  PieMenuItem* level = GetCurrentLevel();
  return level != nullptr && i >= 0 ? level->GetNthItem(i) : nullptr;
}

void PieMenu::UpdateFirstObject(cXObject* object) {
  // The first object is remembered, and a different one later marks the menu as covering many
  // objects. That mark lasts until a full close and makes the relation display follow the
  // highlighted entry instead of the first one.
  if (m_firstObject == nullptr)
    m_firstObject = object;
  else if (m_firstObject != object)
    m_flags |= kFlagManyObjects;
}

void PieMenu::AddMenu(cXObject* object, const BString2& name, uint32_t icon, ERShader* shader,
                      bool isNew) {
  PieMenuItem* item = nullptr;
  // A header with the same name and object on this level is reused, so entries added in separate
  // passes gather under one header instead of showing it twice.
  for (PieMenuItem* it = GetCurrentLevel(); it != nullptr; it = it->GetNext()) {
    if (it->IsNamed(name) && it->GetObject() == object) {
      item = it;
      break;
    }
  }
  if (item == nullptr) {
    item = new PieMenuItem();
    item->Setup(object, nullptr, name, icon, shader, false);
    m_stack[m_depth]->AddSubItem(item);
  }
  // Also applied to a reused header, so the last caller decides whether it is marked new.
  item->SetNew(isNew);
  // A header below the deepest level the stack keeps still collects its entries at that level.
  if (m_depth < kMaxDepth) {
    ++m_depth;
    m_stack[m_depth] = item;
  }
  UpdateFirstObject(object);
}

void PieMenu::AddMenuItem(cXObject* object, Interaction* interaction, const BString2& label,
                          uint32_t icon, ERShader* shader, bool disabled, bool isNew) {
  // Unlike AddMenu, this does not look for an existing entry: adding the same label twice gives
  // two entries.
  auto* item = new PieMenuItem();
  item->Setup(object, interaction, label, icon, shader, disabled);
  item->SetNew(isNew);
  m_stack[m_depth]->AddSubItem(item);
  UpdateFirstObject(object);
}

void PieMenu::CompleteMenu() {
  // Serves both the builder, to close a header, and OnMenuCancel, to step out of a sub-menu. It
  // restores the selection saved for the upper level.
  if (m_depth > 0) {
    --m_depth;
    const uint32_t count = uint32_t(GetCurrentLevelCount());
    m_pageCount = count < kSlots ? count : kSlots;
    m_selection = m_savedSelections[m_depth];
  }
  // Back at the top level with several objects, there is no single person whose relationship the
  // panel could show.
  if ((m_flags & kFlagManyObjects) != 0 && m_depth == 0) {
    m_selectedObject = nullptr;
    std::shared_ptr<UI::UpperLeftTarget> panel = PieMenuActionPanel();
    if (panel != nullptr) panel->HideRelation(false);
  }
}

void PieMenu::Set2LineMoreEnable(bool on) {
  if (on)
    m_flags |= kFlagMore;
  else
    m_flags &= ~uint32_t(kFlagMore);
}

// ---- Showing and closing ----

bool PieMenu::IsMenuActive() const {
  // Active means the slot commands are installed; visible means the movie is drawn. A kept close
  // leaves the menu active but not visible.
  return GetCurrentLevel() != nullptr && (m_flags & kFlagActive) != 0;
}

bool PieMenu::CanShowPieMenu() {
  InGameTarget* arbiter = _gd.GetInGameTarget();
  return arbiter != nullptr && arbiter->CanCreateTarget(InGameTarget::kPieMenu);
}

bool PieMenu::ShowMenu(bool force) {
  const uint32_t count = uint32_t(GetCurrentLevelCount());
  // Force overrides only the availability test: a menu without entries, or a player without a
  // suitable interactor, is refused all the same.
  if (count == 0) return false;
  if (!IsMenuAvailable() && !force) return false;
  if (!PieMenuHasLiveModeInteractor()) return false;
  m_pageCount = count < kSlots ? count : kSlots;
  m_selection = 0;
  // "More" takes one slot after the real entries. With 3 entries and a slot to spare the count
  // becomes 4, and slot 3 is the one IsMoreOption recognises.
  if ((m_flags & kFlagMore) != 0 && m_pageCount < kSlots) ++m_pageCount;
  // Done only on the change to active, so showing an open menu again does not install the commands
  // twice.
  if ((m_flags & kFlagActive) == 0) {
    if (UIScreenManager* screens = UIScreenManager::Get()) screens->SetHandlesInput(kScreen, true);
    InstallLiveCommands();
  }
  // Without force or a pending refresh nothing is drawn here; the movie can still ask for it with
  // "PM1_Show".
  if ((m_flags & kFlagRefreshOnShow) != 0 || force) {
    RefreshMenu();
    m_flags &= ~uint32_t(kFlagRefreshOnShow);
  }
  m_flags |= kFlagActive;
  return true;
}

void PieMenu::RefreshMenu() {
  if (m_pageCount == 0) return;
  m_pageOffset = 0;
  // Picks the stretch of a long level to show. Two entries more than kSlots give an argument of 3,
  // the number of possible starts: 0, 1 and 2. Only a sub-menu opened by OnMenuSelect gets this
  // far, because ShowMenu and CompleteMenu cap the count at kSlots.
  if (m_pageCount > kSlots) m_pageOffset = SRand(m_pageCount - (kSlots - 1));
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->ResetLiveModeHUD();
  UITakeControl(UI_CONTROL_FULL_PAUSE);
  const int entries = GetCurrentLevelCount();
  const int shown = entries < int(kSlots) ? entries : int(kSlots);
  // Icons are set before the movie is told to show. An icon number wins over a shader, and a slot
  // with neither is set to 0 so that the picture of the previous level does not remain.
  for (int i = 0; i < shown; ++i) {
    const PieMenuItem* entry = GetEntry(i + int(m_pageOffset));
    if (entry != nullptr && entry->GetIcon() != 0)
      Install2DObject(m_iconNames[i], entry->GetIcon(), 0);
    else if (entry != nullptr && entry->GetShader() != nullptr)
      Install2DObject(m_iconNames[i], entry->GetShader(), 0);
    else
      Install2DObject(m_iconNames[i], uint32_t(0), 0);
  }
  // The "more" slot follows the last entry and has no icon of its own, so it is cleared
  // separately.
  if ((m_flags & kFlagMore) != 0 && entries < int(kSlots))
    Install2DObject(m_iconNames[entries], uint32_t(0), 0);
  // A 32-bit unsigned number has at most 10 digits, so 12 bytes also hold the terminator.
  char slots[12];
  std::snprintf(slots, sizeof slots, "%u", m_pageCount < kSlots ? m_pageCount : kSlots);
  const char* args[] = {slots, kPieMenuShowArg1, kPieMenuShowArg2};
  CallMovie("Engine_ShowPieMenu_Flash", 3, args);
  m_flags |= kFlagVisible;
  ShowRelationUI();
  if (NewTrcTarget* queue = NewTrcTarget::Get()) queue->ScreenToTopIfShowing(kScreen);
}

void PieMenu::ShowRelationUI() {
  cXObject* subject = nullptr;
  // With many objects the subject is the one last highlighted or picked, and may be null;
  // otherwise the entries share one object, and the first entry supplies it.
  if ((m_flags & kFlagManyObjects) != 0) {
    subject = m_selectedObject;
  } else if (const PieMenuItem* first = GetCurrentLevel()) {
    subject = first->GetObject();
  }
  // A person subject's relationship shows on the upper-left panel.
  std::shared_ptr<UI::UpperLeftTarget> panel = PieMenuActionPanel();
  if (subject != nullptr && subject->IsPerson() && panel != nullptr)
    panel->ShowRelation(true, subject->GetNeighbor(), true);
}

void PieMenu::CloseMenu(bool keep, bool showRelation, bool relationArg) {
  // Keep only hides the movie and gives back control; the tree, the commands and the active flag
  // stay for a later show. A full close drops them all.
  if (!IsMenuActive()) return;
  if (!keep) {
    // The first entry belongs to the tree, so its interaction has to reach the builder before
    // ClearMenu below.
    PieMenuItem* first = GetCurrentLevel();
    FlashPiMenu* builder = _gd.GetPlayerPiMenu();
    if (first != nullptr && !first->HasSubMenu() && !PieMenuGrabToolActive() && builder != nullptr)
      builder->ChooseAction(nullptr, first->GetInteraction(), true);
    m_flags &= ~uint32_t(kFlagMore | kFlagManyObjects);
    m_firstObject = nullptr;
    m_selectedObject = nullptr;
    m_pageOffset = 0;
    m_root.ClearMenu();
    // The stack still points into the cleared tree, so it is reset at once.
    InitMenuStack();
  }
  CallMovie("Engine_HidePieMenu_Flash", 0, nullptr);
  m_flags &= ~uint32_t(kFlagVisible);
  if (!keep) {
    if (UIScreenManager* screens = UIScreenManager::Get()) screens->SetHandlesInput(kScreen, false);
    UnInstallLiveCommands();
    m_flags &= ~uint32_t(kFlagActive);
  }
  const cXPerson* person = _globals.GetSelectedPerson();
  // The panel's relation display is withdrawn only if the caller asks for it and the selected
  // person is idle.
  if (person != nullptr && person->IsIdle() && showRelation) {
    if (std::shared_ptr<UI::UpperLeftTarget> panel = PieMenuActionPanel())
      panel->ShowRelation(false, nullptr, relationArg);
  }
  UIReleaseControl();
}

void PieMenu::NotifyRemoveObj(cXObject* object) {
  // Entries keep plain pointers to their objects, so a menu naming an object that is going away is
  // closed in full. The shared pointer holds the menu while it closes.
  if (object == nullptr || !IsObjectInMenu(object)) return;
  InGameTarget* arbiter = _gd.GetInGameTarget();
  std::shared_ptr<PieMenu> menu = arbiter != nullptr ? arbiter->GetPieMenu() : nullptr;
  if (menu != nullptr) menu->CloseMenu(false, false, true);
}

bool PieMenu::IsMenuInvisibleLongEnough() {
  // Author mode skips the waiting time and only asks whether the menu is hidden.
  if (_gd.IsAuthorMode()) return !IsMenuVisible();
  if (IsMenuVisible()) return false;
  const GameTime now = GameTime::Now();
  // If the game clock has gone back, the wait starts afresh: a hide time of 900 with the clock at
  // 100 becomes 100, instead of blocking until 900 is passed again.
  if (int(m_hideTime) > int(now)) m_hideTime = now;
  return m_hideTime.GetDeltaSeconds(now) >= kInvisibleSeconds;
}

// ---- The player's moves ----

void PieMenu::OnMenuSelect(int index) {
  // The index already includes the page offset; any negative value means cancel.
  if (index < 0) {
    OnMenuCancel();
    return;
  }
  m_selection = uint32_t(index);
  if (m_pageCount == 0 || GetCurrentLevel() == nullptr) {
    CloseMenu(false, false, true);
    return;
  }
  if (IsMoreOption(index)) {
    // The builder is asked for the longer menu, and the refresh flag makes the next ShowMenu draw
    // it. The menu is not closed in between.
    if (FlashPiMenu* builder = _gd.GetPlayerPiMenu()) builder->SwitchToExpandedMenu();
    m_flags |= kFlagRefreshOnShow;
    m_flags &= ~uint32_t(kFlagMore);
    return;
  }
  PieMenuItem* entry = GetEntry(index);
  if (entry == nullptr) {
    CloseMenu(false, false, true);
    return;
  }
  // Set before branching so that ShowRelationUI has the right subject when a sub-menu opens; a
  // full close clears it again.
  m_selectedObject = entry->GetObject();
  if (!entry->HasSubMenu()) {
    if (PieMenuGrabToolActive()) {
      auto* grab = dynamic_cast<InteractorModule::GrabManipulator*>(
          InteractorManager::GetSingleton().GetPlayerInteractor(0,
                                                                InteractorModule::kGrabManipulator));
      if (grab != nullptr && entry->GetObject() != nullptr)
        grab->TryGrabbingWorldObjectFromId(entry->GetObject()->GetObjectID());
    } else if (FlashPiMenu* builder = _gd.GetPlayerPiMenu()) {
      // Must come before CloseMenu, which clears the tree that owns the entry.
      builder->ChooseAction(entry->GetObject(), entry->GetInteraction(), true);
    }
    CloseMenu(false, false, true);
    return;
  }
  // At kMaxDepth a pick on a header does nothing. Otherwise the selection is saved under the old
  // depth before going down, where CompleteMenu finds it on the way back.
  if (m_depth < kMaxDepth) {
    m_savedSelections[m_depth] = m_selection;
    ++m_depth;
    m_stack[m_depth] = entry;
    // Not capped at kSlots, which is what lets RefreshMenu recognise a long sub-menu and choose a
    // stretch of it.
    m_pageCount = uint32_t(GetCurrentLevelCount());
    m_selection = 0;
    // Cleared so that the last slot of the sub-menu is not taken for the "more" option.
    m_flags &= ~uint32_t(kFlagMore);
    RefreshMenu();
  }
}

void PieMenu::OnMenuCancel() {
  // Goes up one level at a time: from depth 2 a cancel redraws level 1, and only a cancel at depth
  // 0 closes the menu.
  if (m_depth > 0) {
    CompleteMenu();
    RefreshMenu();
    return;
  }
  // Kept while player 0's direct interactor shows its object action menu.
  const auto* direct = dynamic_cast<const InteractorModule::DirectInteractor*>(
      InteractorModule::InteractorManager::GetSingleton().GetPlayerInteractor(
          0, InteractorModule::kDirectInteractor));
  const bool keep = direct != nullptr && direct->IsUsingObjectActionMenu();
  CloseMenu(keep, true, false);
  // Starts the wait measured by IsMenuInvisibleLongEnough. Closing after a pick does not touch
  // this time.
  m_hideTime = GameTime::Now();
}

void PieMenu::OnSetObjectHighlight(int index) {
  PieMenuItem* level = GetCurrentLevel();
  if (level == nullptr) return;
  // A negative index clears the highlighted object. One past the last entry, such as the "more"
  // slot, leaves the previous object in place.
  if (index < 0) {
    m_selectedObject = nullptr;
  } else if (index < level->GetMenuItemCount()) {
    const PieMenuItem* entry = level->GetNthItem(index);
    m_selectedObject = entry != nullptr ? entry->GetObject() : nullptr;
  }
}

void PieMenu::OnSetMaxChar(int index, int value) {
  // Zero and negative limits are ignored, so the earlier limit stays. The names count from 1:
  // "PM1_maxChar3" sets element 2, and numbers outside the range go to the nearest end.
  if (value <= 0) return;
  int slot = index - 1;
  if (slot < 0) slot = 0;
  if (slot > kMaxCharSlots - 1) slot = kMaxCharSlots - 1;
  m_maxChar[slot] = value;
}

int PieMenu::GetMaxChar(int i) const {
  // The elements stand for a plain entry, one with a sub-menu, one with an icon and one with both,
  // in that order.
  const bool sub = HasSubMenu(i);
  const bool icon = HasMenuIcon(i);
  if (sub && icon) return m_maxChar[3];
  if (sub) return m_maxChar[1];
  if (icon) return m_maxChar[2];
  return m_maxChar[0];
}

void PieMenu::OnGetMenuLabelText(int i, bool cut, unsigned short* out) {
  if (out == nullptr) return;
  if (PieMenuItem* entry = GetEntry(i)) {
    // This is a reference to the stored label, so trailing dots are removed for good: "Talk..."
    // becomes "Talk" in the tree itself. Only the copy made below is shortened.
    BString2& label = entry->GetLabel();
    const uint32_t last = label.find_last_not_of((unsigned short)'.');
    // A label made only of dots stays as it is.
    if (last != BString2::npos) label.erase(last + 1);
    BString2 shown = label;
    const int limit = GetMaxChar(i);
    // The margin of 3 is the length of the dots. With a limit of 10, a label of 13 characters
    // stays whole, while one of 14 becomes its first 10 plus "...", 13 in all.
    if (cut && limit >= 0 && int(shown.length()) > limit + 3) {
      shown.erase(uint32_t(limit));
      static const unsigned short kDots[] = {'.', '.', '.', 0};
      shown.append(kDots);
    }
    WideStrCopy(out, shown.c_str());
  } else if (IsMoreOption(i)) {
    WideStrCopy(out, EGlobal::GetNewUIString("more", true).c_str());
  }
}

// ---- Slots ----

bool PieMenu::HasSubMenu(int i) const {
  const PieMenuItem* entry = GetEntry(i);
  // The "more" option has no entry but leads to further choices, so the movie is told it has a
  // sub-menu.
  return (entry != nullptr && entry->HasSubMenu()) || IsMoreOption(i);
}

bool PieMenu::HasMenuIcon(int i) const {
  const PieMenuItem* entry = GetEntry(i);
  return entry != nullptr && (entry->GetIcon() != 0 || entry->GetShader() != nullptr);
}

bool PieMenu::IsItemEnable(int i) const {
  const PieMenuItem* entry = GetEntry(i);
  if (entry == nullptr) return false;
  // A header is enabled as soon as one direct child is. A child that is itself a header counts as
  // enabled, because AddMenu sets headers up as not disabled.
  if (!entry->HasSubMenu()) return !entry->IsDisabled();
  for (const PieMenuItem* child = entry->GetSubMenu(); child != nullptr; child = child->GetNext())
    if (!child->IsDisabled()) return true;
  return false;
}

bool PieMenu::IsMoreOption(int i) const {
  // Always the last slot of the page: with a count of 4 it is slot 3. Without the flag no slot
  // qualifies.
  return (m_flags & kFlagMore) != 0 && m_pageCount > 0 && i == int(m_pageCount) - 1;
}

}  // namespace UI
