/*
 * Drives screens through a fixed array of records: free, active, suspended and back, marked for
 * unloading, then free again. LoadUIScreen finds the table row, runs the suspension pass of its
 * mode, sends the load to the movie and then fills a record. UnloadUIScreen sends the removal and
 * restores the suspended group, but the record stays taken until SetVariable gets the movie's
 * report. The group number links a screen to those it suspended, and the load number decides which
 * screens have focus. Update retries queued loads once their records are gone.
 */
#include "ui/core/UIScreenManager.h"

#include <cstdio>
#include <cstring>

#include "engine/resource/EResourceManager.h"
#include "ui/core/WidgetScreenFormat.h"
#include "ui/host/KelViewer.h"

// Static, so the count runs on from one manager to the next. SuspendPass raises it before use, so
// the first group is 1 and 0 can stand for no group.
int32_t UIScreenManager::m_groupNumber = 0;
UIScreenManager* UIScreenManager::s_pInstance = nullptr;

// Mode 1 suspends the active screens except 20, mode 2 suspends none, and modes 3 to 5 use the
// lists below. FindDataByID stops at the row of screen 34, so new rows must go above it.
const UIScreenData UIScreenManager::UIScreenDataTable[] = {
    {1, 2, true, nullptr, "CF1"},   {2, 1, true, nullptr, "RSC"},   {3, 1, false, nullptr, "CS1"},
    {4, 1, true, nullptr, "GEN"},   {5, 2, true, nullptr, "IGO"},   {6, 2, true, nullptr, "HLM"},
    {7, 5, true, nullptr, "TV1"},   {8, 2, false, nullptr, "TVW"},  {9, 2, false, nullptr, "LAR"},
    {10, 2, true, nullptr, "CA1"},  {11, 2, true, nullptr, "PPC"},  {12, 2, true, nullptr, "PPO"},
    {13, 1, true, nullptr, "SHP"},  {14, 4, true, nullptr, "BAB"},  {15, 4, true, nullptr, "BBI"},
    {16, 4, true, nullptr, "PHO"},  {17, 1, true, nullptr, "SSW"},  {18, 1, true, nullptr, "PPL"},
    {19, 2, true, nullptr, "TNS"},  {20, 2, true, nullptr, "TRC"},  {21, 2, true, nullptr, "YNP"},
    {22, 4, true, nullptr, "KO1"},  {23, 2, true, nullptr, "HPW"},  {24, 2, false, nullptr, "PM1"},
    {25, 1, true, nullptr, "SM1"},  {26, 1, true, nullptr, "PA1"},  {27, 1, false, nullptr, "AMM"},
    {28, 1, true, nullptr, "QVL"},  {29, 2, true, nullptr, "K2Y"},  {30, 3, true, Widget_G2D, nullptr},
    {31, 2, true, Widget_M2M, nullptr},                             {32, 2, true, Widget_TRC, nullptr},
    {33, 1, true, Widget_H2D, nullptr},                             {34, 0, false, nullptr, nullptr},
};

namespace {
// What modes 3, 4 and 5 suspend.
const UIScreenID kScreenManagerMode3List[] = {6, 24, UIScreenManager::kEndOfScreens};
const UIScreenID kScreenManagerMode4List[] = {6, 9, UIScreenManager::kEndOfScreens};
// The order within a list has no effect, because SuspendPass walks the records: 6, 9, 19 and 24
// loaded in that order are suspended in that order.
const UIScreenID kScreenManagerMode5List[] = {6, 19, 9, 24, UIScreenManager::kEndOfScreens};

// The list must end with kEndOfScreens, since only that or a match stops the loop.
bool ScreenManagerListHolds(const UIScreenID* list, UIScreenID screen) {
  for (; *list != UIScreenManager::kEndOfScreens; ++list) {
    if (*list == screen) return true;
  }
  return false;
}
}  // namespace

UIScreenManager::UIScreenManager() {
  BindDefaultFunctors();
  m_name = "UIScreenManager";
  UIObjectBaseInit();
  // Brings the movie's removal report to SetVariable, which is what frees a record marked for
  // unloading.
  InstallSetVariableCommand("USM_screen_unloaded");
  const uint32_t mask = EResourceManager::CalcId("UI_ALPHA_MASK");
  Install2DObject("USM_maskAdd", mask, 0);
  Install2DObject("USM_maskSub", mask, 0);
  InstallUpdate(75);
  s_pInstance = this;
}

UIScreenManager::~UIScreenManager() {
  UIObjectBaseClean();
  // A manager made later may have taken the pointer, and deleting this one must not clear it.
  if (s_pInstance == this) s_pInstance = nullptr;
}

// ---- Lookups ----

const UIScreenData* UIScreenManager::FindDataByID(UIScreenID screen) {
  for (const UIScreenData* row = UIScreenDataTable; row->screen != kEndOfScreens; ++row) {
    if (row->screen == screen) return row;
  }
  return nullptr;
}

int UIScreenManager::FindRecordIndexByID(UIScreenID screen) const {
  if (screen == 0) return -1;
  // The state is not checked, so a screen marked for unloading still counts as managed. That is
  // what sends a repeated load to the queue.
  for (int i = 0; i < kRecordCount; ++i) {
    if (m_records[i].screen == screen) return i;
  }
  return -1;
}

bool UIScreenManager::GetScreenFlashName(char* out, UIScreenID screen) {
  if (!out) return false;
  // Emptied first because SendScreenCommand ignores the result and needs a terminated string even
  // for an unknown screen.
  out[0] = 0;
  const UIScreenData* row = FindDataByID(screen);
  if (!row) return false;
  if (row->code) {
    std::snprintf(out, kFlashNameSize, "%s", row->code);
    return true;
  }
  if (!row->layout) {
    std::snprintf(out, kFlashNameSize, "%s", "BOGUS");
    return false;
  }
  // Tags and texts are separate entries of a null-terminated array. The name is the entry after
  // the scid tag, such as H2D for screen 33.
  for (const char** entry = row->layout; *entry && std::strcmp(*entry, "</scr>") != 0; ++entry) {
    if (std::strcmp(*entry, "<scid>") == 0 && entry[1]) {
      std::snprintf(out, kFlashNameSize, "%s", entry[1]);
      return true;
    }
  }
  return false;
}

bool UIScreenManager::IsUIScreenMarkedForUnloading(UIScreenID screen) const {
  const int index = FindRecordIndexByID(screen);
  return index >= 0 && m_records[index].state == kStateMarkedForUnloading;
}

bool UIScreenManager::ScreenHasFocus(UIScreenID screen) const {
  const int index = FindRecordIndexByID(screen);
  // Focus here follows load numbers, not the focus commands sent to the movie, so several screens
  // can have it at once.
  return index < 0 || m_records[index].loadNumber == m_currentLoadNumber;
}

bool UIScreenManager::GetHandleInputStatus(UIScreenID screen) const {
  const int index = FindRecordIndexByID(screen);
  return index >= 0 && m_records[index].handlesInput;
}

// ---- Movie commands ----

void UIScreenManager::SendScreenCommand(const char* verb, UIScreenID screen, const char* extra) {
  char name[kFlashNameSize];
  GetScreenFlashName(name, screen);
  // Without a viewer nothing is sent, but the callers still update their own state.
  if (!_gpKelViewer) return;
  if (extra) {
    _gpKelViewer->NewCallFunction("cmdProc", nullptr, nullptr, 3, verb, name, extra);
  } else {
    _gpKelViewer->NewCallFunction("cmdProc", nullptr, nullptr, 2, verb, name);
  }
}

bool UIScreenManager::SetHandlesInput(UIScreenID screen, bool on) {
  if (screen == 0) return false;
  // Sent before the record is looked up, so a screen without one is still announced to the movie.
  SendScreenCommand("SetHandlesInput", screen, on ? "1" : "0");
  const int index = FindRecordIndexByID(screen);
  if (index >= 0) m_records[index].handlesInput = on;
  return true;
}

void UIScreenManager::SetScreenFocus(UIScreenID screen, bool focus, bool remember) {
  if (screen == 0) return;
  SendScreenCommand(focus ? "FocusScreen" : "BlurScreen", screen);
  // A remembered blur clears the last focus whichever screen it names: with 6 remembered, blurring
  // 9 leaves 0.
  if (remember) m_lastFocus = focus ? screen : 0;
}

void UIScreenManager::ResetLiveModeHUD() {
  if (IsScreenManaged(kLiveModeHUD) && !IsUIScreenMarkedForUnloading(kLiveModeHUD)) {
    SetScreenFocus(kLiveModeHUD, false, false);
  }
}

// ---- Suspension ----

int UIScreenManager::SuspendPass(const UIScreenID* list) {
  ++m_groupNumber;
  bool any = false;
  for (ScreenRecord& record : m_records) {
    // A screen that is already suspended keeps its earlier group. If 26 suspends 6 in group 1, the
    // pass for 17 puts only 26 in group 2, so unloading 17 brings back 26 and leaves 6 suspended.
    if (record.state != kStateActive || !CanBeSuspended(record.screen)) continue;
    if (list && !ScreenManagerListHolds(list, record.screen)) continue;
    record.state = kStateSuspended;
    record.suspendedInGroup = m_groupNumber;
    SendScreenCommand("SuspendScreen", record.screen);
    SetScreenFocus(record.screen, false, false);
    any = true;
  }
  return any ? m_groupNumber : 0;
}

int UIScreenManager::SuspendAllActiveScreens() { return SuspendPass(nullptr); }

int UIScreenManager::SuspendScreenList(const UIScreenID* list) {
  // SuspendPass reads a null list as every screen, so null has to be stopped here.
  return list ? SuspendPass(list) : 0;
}

// ---- Records and queue ----

bool UIScreenManager::AddScreen(UIScreenID screen, int ownGroup) {
  for (ScreenRecord& record : m_records) {
    if (record.state != kStateFree) continue;
    record.screen = screen;
    record.ownGroup = ownGroup;
    record.loadNumber = m_currentLoadNumber;
    record.state = kStateActive;
    return true;
  }
  return false;
}

void UIScreenManager::PopQueue(int index) {
  if (index < 0 || index >= kQueueSize) return;
  // Closes the gap, because Update stops at the first 0. Taking index 0 out of 6, 9, 0 leaves 9,
  // 0, 0.
  for (int i = index; i + 1 < kQueueSize; ++i) m_queue[i] = m_queue[i + 1];
  m_queue[kQueueSize - 1] = 0;
}

void UIScreenManager::FixCurrentFocusNumber() {
  // Suspended records and those marked for unloading also hold their number. If 2 is current and
  // only 0 is still in use, the number falls to 1 and then to 0.
  while (m_currentLoadNumber > 0) {
    for (const ScreenRecord& record : m_records) {
      if (record.state != kStateFree && record.loadNumber == m_currentLoadNumber) return;
    }
    --m_currentLoadNumber;
  }
}

// ---- Load and unload ----

bool UIScreenManager::LoadUIScreen(UIScreenID screen) {
  if (screen == 0) return false;
  if (IsScreenManaged(screen)) {
    // It loads once its earlier instance is gone; a full queue drops the request.
    for (int i = 0; i < kQueueSize; ++i) {
      if (m_queue[i] == screen) return false;
    }
    for (int i = 0; i < kQueueSize; ++i) {
      if (m_queue[i] == 0) {
        m_queue[i] = screen;
        break;
      }
    }
    return false;
  }
  const UIScreenData* row = FindDataByID(screen);
  if (!row) return false;
  // A screen the manager could not track would never have its suspended screens restored: refuse
  // it before anything changes or is sent.
  bool freeRecord = false;
  for (const ScreenRecord& record : m_records) freeRecord = freeRecord || record.state == kStateFree;
  if (!freeRecord) return false;

  int ownGroup = 0;
  // The pass runs before the new screen has a record, so the screen cannot suspend itself.
  switch (row->mode) {
    case 1: ownGroup = SuspendAllActiveScreens(); break;
    case 3: ownGroup = SuspendScreenList(kScreenManagerMode3List); break;
    case 4: ownGroup = SuspendScreenList(kScreenManagerMode4List); break;
    case 5: ownGroup = SuspendScreenList(kScreenManagerMode5List); break;
    default: break;
  }
  // A mode 2 screen shares the current number and so has focus along with the screens already
  // there. Other modes take a new number, which must be set before AddScreen copies it.
  if (row->mode != 2) ++m_currentLoadNumber;
  if (row->code) {
    SendScreenCommand("LoadCustomScreen", screen, "0");
  } else if (row->layout) {
    WidgetScreenFormat walker;
    walker.LaunchWidgetScreenLayout(row->layout, "0");
  }
  AddScreen(screen, ownGroup);
  // Comes after AddScreen because the flag is stored in the record, which may still hold the value
  // of its previous screen.
  SetHandlesInput(screen, row->input);
  ResetLiveModeHUD();
  return true;
}

void UIScreenManager::UnloadUIScreen(UIScreenID screen) {
  if (screen == 0) return;
  const int index = FindRecordIndexByID(screen);
  if (index < 0) {
    // Without a record the screen can at most be waiting, so the unload cancels its queued load. A
    // screen is queued only once, so one removal is enough.
    for (int i = 0; i < kQueueSize; ++i) {
      if (m_queue[i] == screen) {
        PopQueue(i);
        break;
      }
    }
    return;
  }
  ScreenRecord& unloading = m_records[index];
  // The removal is sent once, and a reload queued in the meantime stays in the queue.
  if (unloading.state == kStateMarkedForUnloading) return;
  CleanupUICallerScreenWindows(screen);
  SetHandlesInput(screen, false);
  SendScreenCommand("RemoveScreen", screen);
  unloading.state = kStateMarkedForUnloading;
  const int32_t group = unloading.ownGroup;
  // Records that are not suspended carry group 0, so going on with 0 would match screens this one
  // did not suspend.
  if (group == 0) return;
  for (ScreenRecord& record : m_records) {
    if (record.suspendedInGroup != group || record.state == kStateMarkedForUnloading) continue;
    SendScreenCommand("RestoreScreen", record.screen);
    SetScreenFocus(record.screen, true, false);
    record.state = kStateActive;
  }
  // A second loop, since it must also clear the records marked for unloading that the first one
  // skips.
  for (ScreenRecord& record : m_records) {
    if (record.suspendedInGroup == group) record.suspendedInGroup = 0;
  }
  unloading.ownGroup = 0;
}

void UIScreenManager::SetVariable(const char* name, const char* value) {
  if (!name || !value || std::strcmp(name, "USM_screen_unloaded") != 0) return;
  // Screens 20 and 32 share a movie name: the report is for the one that was being removed.
  for (ScreenRecord& record : m_records) {
    if (record.state != kStateMarkedForUnloading) continue;
    char movieName[kFlashNameSize];
    GetScreenFlashName(movieName, record.screen);
    if (std::strcmp(movieName, value) != 0) continue;
    record.screen = 0;
    record.state = kStateFree;
    record.suspendedInGroup = 0;
    record.ownGroup = 0;
    // The record is freed before this call so that its own number no longer counts as in use.
    if (record.loadNumber == m_currentLoadNumber) FixCurrentFocusNumber();
    return;
  }
}

void UIScreenManager::Update() {
  // The index moves on only past a screen that must keep waiting. After PopQueue the next entry
  // sits at the same index.
  for (int i = 0; i < kQueueSize && m_queue[i] != 0;) {
    const UIScreenID screen = m_queue[i];
    if (IsScreenManaged(screen)) {
      ++i;
      continue;
    }
    // The screen has no record at this point, so LoadUIScreen does not put it back in the queue.
    LoadUIScreen(screen);
    PopQueue(i);
  }
}
