/*
 * Runs the shopping screen from its set-up to the return code it leaves behind. The constructor
 * prepares the layout, sizes the levels from it, registers the variable names and loads the movie;
 * the icons wait until the movie reports "pvn7_shopping_ready". From then on the movie's commands
 * arrive through SetVariable and are passed to handlers by name, while the layout lends one shared
 * grid to its level-1 rows. The screen ends with kTreeTrue when the grid asks to exit, or with
 * kTreeFalse when the quit dialog is answered with 0.
 */
#include "ui/targets/buildbuy/ShoppingTarget.h"

#include <cstdio>
#include <cstring>

#include "base/memory/FPHeap.h"
#include "game/simulator/objects/cXObject.h"
#include "ui/core/ScreenTargetTables.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIStrings.h"
#include "ui/targets/NewTrcTarget.h"

namespace UI {

namespace {

constexpr const char* kShoppingPath = "_root.SHP";

// The level-1 lists: one entry each, whose value is the grid's action.
LevelLayoutBase::stLevelLayout kShopLevel1Incoming[] = {{0, "", ShoppingGrid::kIncoming, 0}};
LevelLayoutBase::stLevelLayout kShopLevel1Outgoing[] = {{0, "", ShoppingGrid::kOutgoing, 0}};
LevelLayoutBase::stLevelLayout kShopLevel1Done[] = {{0, "", ShoppingGrid::kDone, 0}};

}  // namespace

// ---- The layout ----

void ShoppingLayout::Init(uint32_t type, short objectId) {
  // The grid indexes its tables with the type: it takes the layout's clamped one.
  m_grid.SetShoppingType(int32_t(ClampType(type)));
  m_grid.SetShoppingObjectID(objectId);
  // The raw type can be passed on here because the one-argument Init clamps it again.
  Init(unsigned(type));
}

void ShoppingLayout::Init(unsigned type) {
  type = ClampType(type);
  LevelLayoutBase::Init(type);
  InitLevel0(type);
  InitLevel1(type);
  SetCurrentTo(0, 0, 0);
}

// The table and its row count must change together, since FirstUpdate asks for a shader id for
// every index below the count. A type without its own case gets the bookstore's table.
void ShoppingLayout::InitLevel0(uint32_t type) {
  switch (type) {
    case ShoppingGrid::kSupermarket:
      m_level0Table = ScreenTables::ShoppingLayout::kLayoutLevel0Supermarket;
      m_maxItemsLevel0 = 3;
      break;
    case ShoppingGrid::kBookshelf:
      m_level0Table = ScreenTables::ShoppingLayout::kLayoutLevel0Bookshelf;
      m_maxItemsLevel0 = 2;
      break;
    case ShoppingGrid::kFridge:
      m_level0Table = ScreenTables::ShoppingLayout::kLayoutLevel0Fridge;
      m_maxItemsLevel0 = 2;
      break;
    default:
      m_level0Table = ScreenTables::ShoppingLayout::kLayoutLevel0Bookstore;
      m_maxItemsLevel0 = 3;
      break;
  }
}

// The two vectors run in parallel, and the order of the tables follows the action values 0, 1 and
// 2. The maximum is calculated last so that it takes in the optional third table.
void ShoppingLayout::InitLevel1(uint32_t) {
  m_level1Tables = {kShopLevel1Incoming, kShopLevel1Outgoing};
  m_level1Counts = {1, 1};
  if (HasDoneButton()) {
    m_level1Tables.push_back(kShopLevel1Done);
    m_level1Counts.push_back(1);
  }
  CalcMaxItemsLevel1();
}

// The rows share one grid, so its action and title are rewritten before it is handed out. The
// row's menuType serves as both the action and the level-0 title index: 1 gives kOutgoing and the
// title at 1.
Level2Base* ShoppingLayout::GetLevel2(stLevelLayout* row) {
  if (row == nullptr) return nullptr;
  m_grid.SetShoppingAction(int32_t(row->menuType));
  m_grid.SetShoppingActionTitle(GetLevel0TitleAt(unsigned(row->menuType)));
  return &m_grid;
}

// ---- The screen ----

ShoppingTarget::ShoppingTarget(uint32_t type, short objectId)
    : LevelTargetBase(3, &m_layout) {
  BindDefaultFunctors();
  m_name = "ShoppingTarget";
  m_moviePath = kShoppingPath;
  UIObjectBaseInit();
  if (type == ShoppingGrid::kBookstore) {
    PlayRandomMusic(ScreenTables::ShoppingTarget::kSampleMusicsBookStore, 1);
    // Remembers that music was started, so the destructor stops it just for the two shop types.
    m_music = true;
  } else if (type == ShoppingGrid::kSupermarket) {
    PlayRandomMusic(ScreenTables::ShoppingTarget::kSampleMusicsSupermarket, 2);
    m_music = true;
  }
  // Has to come before the level sizes and icon names below, which are taken from the layout's
  // counts.
  m_layout.Init(type, objectId);
  SetMaxLevelItems(0, m_layout.GetMaxItemsLevel0());
  SetMaxLevelItems(1, m_layout.GetMaxItemsLevel1());
  SetMaxLevelItems(2, kGridItems);
  m_level0Icons.GenerateString("lvl0Icon_%s", int(m_layout.GetMaxItemsLevel0()), 1);
  InstallUpdate(75);
  // A name registered here needs a matching branch in GetVariable, and one in the next list a
  // branch in SetVariable.
  for (const char* name : {"SHP_exists", "SHP_lvl0_selected", "SHP_screenMode"})
    InstallGetVariableCommand(name);
  for (const char* name : {"pvn7_shopping_ready", "SHP_Highlight", "SHP_Choice", "SHP_Back",
                           "SHP_mouseOver", "SHP_mouseOut"})
    InstallSetVariableCommand(name);
  InstallSelectedTukIcon("avatarIcon");
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
  UITakeControl(UI_CONTROL_FULL_PAUSE);
}

// Undoes the constructor's steps: the music if it was started, the loaded screen and the UI
// control.
ShoppingTarget::~ShoppingTarget() {
  if (m_music) StopRandomMusic();
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIReleaseControl();
  UIObjectBaseClean();
}

void ShoppingTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  if (value == nullptr) value = "";
  if (std::strcmp(name, "pvn7_shopping_ready") == 0) {
    SetFlashReady(kScreen);
    FirstUpdate();
  } else if (std::strcmp(name, "SHP_Highlight") == 0) {
    OnHighlight(value);
  } else if (std::strcmp(name, "SHP_Choice") == 0) {
    OnButtonSelect(value);
  } else if (std::strcmp(name, "SHP_Back") == 0) {
    OnButtonBack(value);
  } else if (std::strcmp(name, "SHP_mouseOver") == 0) {
    OnMouseOver(value);
  } else if (std::strcmp(name, "SHP_mouseOut") == 0) {
    OnMouseOut();
  }
}

char* ShoppingTarget::GetVariable(const char* name) {
  // A fresh heap buffer for each call, which is not freed here but left to the caller. It is
  // zeroed, so an unknown name yields an empty string; null comes back only when the allocation
  // fails.
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kAnswerSize);
  if (name == nullptr) return answer;
  if (std::strcmp(name, "SHP_exists") == 0)
    std::strcpy(answer, "loaded");
  else if (std::strcmp(name, "SHP_lvl0_selected") == 0)
    std::snprintf(answer, kAnswerSize, "%d", int(GetLevel0Selected()));
  else if (std::strcmp(name, "SHP_screenMode") == 0)
    std::snprintf(answer, kAnswerSize, "%d", int(GetType()));
  return answer;
}

void ShoppingTarget::FirstUpdate() {
  for (unsigned i = 0; i < m_layout.GetMaxItemsLevel0(); ++i)
    Install2DObject(m_level0Icons[int(i)], m_layout.GetLevel0ShaderIDAt(i), 0);
  Refresh(0);
}

void ShoppingTarget::Update() {
  const Level2Base* grid = m_layout.GetCurLevel2();
  // The second test keeps a screen that is already exiting from requesting it again on later
  // updates.
  if (grid != nullptr && grid->ToExit() && !ToExit()) ExitShoppingScreen(kTreeTrue);
}

void ShoppingTarget::OnButtonSelectLevel0(const char* name) {
  // Selections are ignored while this index is zero or above.
  if (m_flash.index >= 0) return;
  // With a done button, leaving needs a confirmation; otherwise the name goes straight to the
  // grid.
  if (m_layout.HasDoneButton()) {
    SpawnYesNoDialog();
  } else if (Level2Base* grid = m_layout.GetCurLevel2()) {
    grid->OnButtonSelect(name);
  }
}

void ShoppingTarget::SpawnYesNoDialog() {
  // The functor is held in a member because the answer may come after this method has returned.
  m_quitAnswer = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                             &ShoppingTarget::DialogYesNoCallback);
  NewTrcTarget::GetSingleton()->ShowYesNoWindow(UIGetNewUIString("SHP_quit").c_str(), m_quitAnswer,
                                                kScreen);
}

void ShoppingTarget::DialogYesNoCallback(int answer) {
  // Any answer other than 0 leaves the screen open.
  if (answer == 0) ExitShoppingScreen(kTreeFalse);
}

void ShoppingTarget::ExitShoppingScreen(TreeReturnCode code) {
  RequestExit();
  cXObject::SetOverrideDialogReturnCode(code);
}

}  // namespace UI
