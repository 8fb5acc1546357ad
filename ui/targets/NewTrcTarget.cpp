#include "ui/targets/NewTrcTarget.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "base/ELocString.h"
#include "base/StringFunctions.h"
#include "base/memory/FPHeap.h"
#include "base/memory/QvHeap.h"
#include "engine/core/QTimer.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UIScreenManager.h"
#include "ui/targets/InGameTarget.h"

namespace UI {

namespace {

class NewTrcTargetService : public UIMessageQueueService {
 public:
  // Without a queue there is no message to keep on top or to drop.
  void ScreenToTopIfShowing(UIScreenID screen) override {
    if (NewTrcTarget* queue = NewTrcTarget::Get()) queue->ScreenToTopIfShowing(screen);
  }
  void ShowDefaultTutorialWindow(const unsigned short* text) override {
    NewTrcTarget::GetSingleton()->ShowDefaultTutorialWindow(text);
  }
  void CleanupCallerScreenWindows(UIScreenID screen) override {
    if (NewTrcTarget* queue = NewTrcTarget::Get()) queue->CleanupCallerScreenWindows(screen);
  }
  void SpawnDialog(const stTRCParams& params) override {
    NewTrcTarget::GetSingleton()->SpawnDialog(params);
  }
  void RemoveDialog() override {
    if (NewTrcTarget* queue = NewTrcTarget::Get()) queue->RemoveDialog();
  }
};

const char* const kNewTrcTargetSetNames[] = {"pvn7_trc_window_ready", "TRC_Choice",
                                             "TRC_Highlight",         "TRC_mouseOver",
                                             "TRC_mouseOut",          "TRC_showTRC"};
const char* const kNewTrcTargetGetNames[] = {"TRC_exists", "TRC_nbButtons", "TRC_lvl0_selected",
                                             "TRC_windowMode"};
const char* const kNewTrcTargetTextNames[] = {"TRC_windowTitle", "TRC_btn0", "TRC_btn1"};

// A copy of the text (at most 4095 characters) with its tokens replaced.
void NewTrcTargetCopyText(unsigned short* out, const unsigned short* text) {
  if (!text) return;
  UIObjectBase::WideStrCopy(out, text);
  UIQDTarget::UIQDSubstitutionStrings(out, nullptr, nullptr);
}

bool NewTrcTargetSkipTutorials() { return _globals.GetCheatRecord().skip_tutorial_boxes; }

const unsigned short* NewTrcTargetLabel(const char* key) {
  return EGlobal::GetNewUIString(key, true, 0).c_str();
}

}  // namespace

NewTrcTarget* NewTrcTarget::s_pTRCTarget = nullptr;

bool PrioritizeTRCQueue::operator()(const stTRCQueueElement& a, const stTRCQueueElement& b) const {
  if (a.params.priority != b.params.priority) return a.params.priority > b.params.priority;
  if (a.queuedTime != b.queuedTime) return a.queuedTime > b.queuedTime;
  return a.queuedNumber > b.queuedNumber;
}

NewTrcTarget* NewTrcTarget::GetSingleton() {
  if (!s_pTRCTarget) s_pTRCTarget = new (MainHeap()) NewTrcTarget();
  return s_pTRCTarget;
}

void NewTrcTarget::Shutdown() {
  delete s_pTRCTarget;
  s_pTRCTarget = nullptr;
}

UIMessageQueueService& NewTrcTarget::Service() {
  static NewTrcTargetService service;
  return service;
}

NewTrcTarget::NewTrcTarget() {
  BindDefaultFunctors();
  m_name = "NewTrcTarget";
  m_moviePath = "_root.TRC";
  UIObjectBaseInit();
  for (const char* name : kNewTrcTargetSetNames) InstallSetVariableCommand(name);
  for (const char* name : kNewTrcTargetGetNames) InstallGetVariableCommand(name);
  for (const char* name : kNewTrcTargetTextNames) InstallGetLocalizableCommand(name);
  InstallUpdate(75);
  ResetOtherScreenInfo();
}

NewTrcTarget::~NewTrcTarget() { UIObjectBaseClean(); }

// ---- Queueing ----

void NewTrcTarget::Push(const stTRCQueueElement& element) {
  const PrioritizeTRCQueue after;
  auto at = m_queue.begin();
  while (at != m_queue.end() && !after(*at, element)) ++at;
  m_queue.insert(at, element);
}

void NewTrcTarget::SpawnDialog(const stTRCParams& params) {
  // An element is large (three 8 KiB texts): it is built on the heap, not on the thread's stack.
  auto element = std::make_unique<stTRCQueueElement>();
  element->params = params;
  element->queuedTime = QTimer::RealTime();
  element->queuedNumber = m_nextNumber++;
  NewTrcTargetCopyText(element->windowTitle, params.windowTitle);
  NewTrcTargetCopyText(element->btn0, params.btn0);
  NewTrcTargetCopyText(element->btn1, params.btn1);
  if (params.skipIfQueued && IsInTRCQueue(element->windowTitle)) return;
  Push(*element);
}

void NewTrcTarget::ShowTRCWindow(const unsigned short* text) {
  if (NewTrcTargetSkipTutorials()) return;
  stTRCParams params;
  params.windowTitle = text;
  params.nbButtons = 0;
  params.priority = 0;
  SpawnDialog(params);
}

void NewTrcTarget::ShowDefaultTutorialWindow(const unsigned short* text) {
  if (NewTrcTargetSkipTutorials()) return;
  stTRCParams params;
  params.windowTitle = text;
  params.nbButtons = 1;
  params.btn0 = NewTrcTargetLabel("DEF_continue");
  params.priority = 3;
  params.skipIfQueued = true;
  SpawnDialog(params);
}

void NewTrcTarget::ShowTutorialWindow(const unsigned short* text, uint32_t nbButtons,
                                      const CBFunctor1<int>& callback) {
  if (NewTrcTargetSkipTutorials()) return;
  stTRCParams params;
  params.windowTitle = text;
  params.nbButtons = nbButtons;
  params.btn0 = NewTrcTargetLabel("DEF_continue");
  if (nbButtons == 2) params.btn1 = NewTrcTargetLabel("DEF_cancel");
  params.priority = 3;
  params.skipIfQueued = true;
  params.selectionCallback = callback;
  SpawnDialog(params);
}

void NewTrcTarget::ShowDefaultImportantTextWindow(const unsigned short* text, UIScreenID screen) {
  stTRCParams params;
  params.windowTitle = text;
  params.nbButtons = 1;
  params.btn0 = NewTrcTargetLabel("DEF_continue");
  params.priority = 2;
  params.callerScreen = screen;
  params.skipIfQueued = true;
  SpawnDialog(params);
}

void NewTrcTarget::ShowYesNoWindow(const unsigned short* text, const CBFunctor1<int>& callback,
                                   UIScreenID screen) {
  stTRCParams params;
  params.windowTitle = text;
  params.selected = 1;
  params.nbButtons = 2;
  params.btn0 = NewTrcTargetLabel("DEF_yes");
  params.btn1 = NewTrcTargetLabel("DEF_no");
  params.priority = 2;
  params.callerScreen = screen;
  params.skipIfQueued = true;
  params.selectionCallback = callback;
  SpawnDialog(params);
}

// ---- Withdrawing ----

void NewTrcTarget::RemoveDialog() {
  m_current.removed = true;
  HideDialog();
}

void NewTrcTarget::HideDialog() {
  if (IsShowing()) UnLoadUI();
}

void NewTrcTarget::ResetWindow() {
  CleanupQueuedNonTrcWindows(false);
  if (!IsTRCWindowMode(m_current.params.priority)) RemoveDialog();
}

template <class Test>
void NewTrcTarget::RemoveQueued(Test test) {
  auto kept = m_queue.begin();
  for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
    if (!IsTRCWindowMode(it->params.priority) && test(*it)) continue;
    if (kept != it) *kept = *it;
    ++kept;
  }
  m_queue.erase(kept, m_queue.end());
}

void NewTrcTarget::CleanupQueuedNonTrcWindows(bool keepImportant) {
  RemoveQueued([keepImportant](const stTRCQueueElement& e) {
    return e.params.priority == 3 || (e.params.priority == 2 && !keepImportant);
  });
}

void NewTrcTarget::CleanupCallerScreenWindows(UIScreenID screen) {
  RemoveQueued([screen](const stTRCQueueElement& e) { return e.params.callerScreen == screen; });
  if (!IsTRCWindowMode(m_current.params.priority) && m_current.params.callerScreen == screen) {
    RemoveDialog();
  }
}

void NewTrcTarget::CleanupWindowsExcept(UIScreenID screen) {
  RemoveQueued([screen](const stTRCQueueElement& e) { return e.params.callerScreen != screen; });
  if (!IsTRCWindowMode(m_current.params.priority) && m_current.params.callerScreen != screen) {
    RemoveDialog();
  }
}

// ---- Queries ----

bool NewTrcTarget::IsShowing() const {
  const UIScreenManager* screens = UIScreenManager::Get();
  return screens && screens->IsScreenManaged(kScreen);
}

bool NewTrcTarget::IsShowing(uint32_t priority) const {
  return IsShowing() && m_current.params.priority == priority;
}

bool NewTrcTarget::IsUnloading() const {
  const UIScreenManager* screens = UIScreenManager::Get();
  return screens && screens->IsUIScreenMarkedForUnloading(kScreen);
}

bool NewTrcTarget::IsUnloading(uint32_t priority) const {
  return IsUnloading() && m_current.params.priority == priority;
}

bool NewTrcTarget::HasHigherPriorityMessageInQueue() const {
  return !m_queue.empty() && m_queue.front().params.priority < m_current.params.priority;
}

bool NewTrcTarget::IsInTRCQueue(const unsigned short* text) const {
  if (!text) return false;
  for (const stTRCQueueElement& element : m_queue) {
    if (ewcscmp(element.windowTitle, text) == 0) return true;
  }
  return false;
}

// While a level runs the in-game screen arbiter decides: a message of class 0 to 3 stands for its
// entries 15 to 18. Other classes, and every message without a level, may load.
bool NewTrcTarget::CanLoadUI(uint32_t priority) const {
  InGameTarget* arbiter = _gd.GetInGameTarget();
  if (arbiter == nullptr || priority > 3) return true;
  return arbiter->CanCreateTarget(InGameTarget::kSystemMessage0 + int32_t(priority));
}

int NewTrcTarget::GetWindowLayout() const {
  const bool wideLabel =
      ewcslen(m_current.btn0) > 20 || ewcslen(m_current.btn1) > 20;
  if (wideLabel && m_current.params.nbButtons > 1) return 2;
  return IsTRCWindowMode(m_current.params.priority) ? 0 : 1;
}

// ---- Showing ----

void NewTrcTarget::Update() {
  // Without the screen manager nothing can show; the messages wait.
  if (!UIScreenManager::Get()) return;
  const bool loaded = IsShowing();
  if (loaded && !HasHigherPriorityMessageInQueue()) return;
  if (m_queue.empty()) return;
  if (loaded) {
    // A more urgent message waits: the shown one goes back to its place among its class.
    if (!m_current.removed) Push(m_current);
    UnLoadUI();
  }
  m_current = m_queue.front();
  if (CanLoadUI(m_current.params.priority)) {
    LoadUI();
    m_queue.erase(m_queue.begin());
  }
}

void NewTrcTarget::LoadUI() {
  UITakeControl(UI_CONTROL_FULL_PAUSE);
  UIScreenManager* screens = UIScreenManager::Get();
  if (!screens) return;
  m_focusScreen = screens->GetLastFocusScreenId();
  m_focusScreenInput = screens->GetHandleInputStatus(m_focusScreen);
  if (m_focusScreen != kScreen) {
    screens->SetScreenFocus(m_focusScreen, false, true);
    screens->SetHandlesInput(m_focusScreen, false);
  }
  screens->LoadUIScreen(kScreen);
}

void NewTrcTarget::UnLoadUI() {
  UIScreenManager* screens = UIScreenManager::Get();
  if (screens) screens->UnloadUIScreen(kScreen);
  // With a further message that may load, control stays: it shows on the next frame.
  if (m_queue.empty() || !CanLoadUI(m_queue.front().params.priority)) UIReleaseControl();
  if (screens) {
    const UIScreenID remembered[2] = {m_focusScreen, m_otherScreen};
    const bool input[2] = {m_focusScreenInput, m_otherScreenInput};
    for (int i = 0; i < 2; ++i) {
      if (remembered[i] == kScreen) continue;
      screens->SetScreenFocus(remembered[i], true, true);
      if (!screens->GetHandleInputStatus(remembered[i])) {
        screens->SetHandlesInput(remembered[i], input[i]);
      }
    }
  }
  ResetOtherScreenInfo();
}

void NewTrcTarget::ResetOtherScreenInfo() {
  m_focusScreen = 0;
  m_otherScreen = 0;
  m_focusScreenInput = true;
  m_otherScreenInput = true;
}

void NewTrcTarget::ScreenToTopIfShowing(UIScreenID screen) {
  if (!IsShowing() || IsUnloading()) return;
  UIScreenManager* screens = UIScreenManager::Get();
  if (screen != kScreen && screen != 0) {
    if (m_otherScreen != 0 && m_otherScreen != screen) {
      screens->SetScreenFocus(m_otherScreen, true, true);
      if (!screens->GetHandleInputStatus(m_otherScreen)) {
        screens->SetHandlesInput(m_otherScreen, m_otherScreenInput);
      }
    }
    m_otherScreen = screen;
    m_otherScreenInput = screens->GetHandleInputStatus(screen);
    screens->SetScreenFocus(screen, false, true);
    screens->SetHandlesInput(screen, false);
  }
  KelViewer_CallFunction("Engine_setScreenToTop_Flash", nullptr, m_moviePath, 0, nullptr);
}

void NewTrcTarget::InitTRCPopUp() {
  KelViewer_CallFunction("Engine_init_flash", nullptr, m_moviePath, 0, nullptr);
}

void NewTrcTarget::OnAnimationComplete() {
  if (m_current.params.animationCompleteCallback) m_current.params.animationCompleteCallback();
}

// ---- The movie ----

void NewTrcTarget::SetVariable(const char* name, const char* value) {
  if (!name) return;
  if (std::strcmp(name, "pvn7_trc_window_ready") == 0) {
    SetFlashReady(kScreen);
    InitTRCPopUp();
  } else if (std::strcmp(name, "TRC_Choice") == 0) {
    OnButtonSelect(value);
  } else if (std::strcmp(name, "TRC_Highlight") == 0) {
    OnHighlight(value);
  } else if (std::strcmp(name, "TRC_mouseOver") == 0) {
    OnMouseOver(value);
  } else if (std::strcmp(name, "TRC_mouseOut") == 0) {
    OnMouseOut();
  } else if (std::strcmp(name, "TRC_showTRC") == 0) {
    OnAnimationComplete();
  }
}

char* NewTrcTarget::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (!answer) return nullptr;
  std::memset(answer, 0, kAnswerSize);
  if (!name) return answer;
  if (std::strcmp(name, "TRC_exists") == 0) {
    std::strcpy(answer, "loaded");
  } else if (std::strcmp(name, "TRC_nbButtons") == 0) {
    std::snprintf(answer, kAnswerSize, "%d", int(m_current.params.nbButtons));
  } else if (std::strcmp(name, "TRC_lvl0_selected") == 0) {
    std::snprintf(answer, kAnswerSize, "%d", int(m_current.params.selected));
  } else if (std::strcmp(name, "TRC_windowMode") == 0) {
    std::snprintf(answer, kAnswerSize, "%d", GetWindowLayout());
  }
  return answer;
}

unsigned short* NewTrcTarget::GetLocalizable(const char* name) {
  constexpr int kUnits = stTRCQueueElement::kTextSize;
  auto* answer = static_cast<unsigned short*>(TuksKelMalloc(kUnits * sizeof(unsigned short)));
  if (!answer) return nullptr;
  std::memset(answer, 0, kUnits * sizeof(unsigned short));
  if (!name) return answer;
  const unsigned short* text = nullptr;
  if (std::strcmp(name, "TRC_windowTitle") == 0) {
    text = m_current.windowTitle;
  } else if (std::strcmp(name, "TRC_btn0") == 0) {
    text = m_current.btn0;
  } else if (std::strcmp(name, "TRC_btn1") == 0) {
    text = m_current.btn1;
  }
  if (text) {
    NewTrcTargetCopyText(answer, text);
    answer[kUnits - 1] = 0;
  }
  return answer;
}

void NewTrcTarget::UpdateFromFlash(const char* name) {
  if (!name) return;
  const int number = GetVariableIndexAt(name, 0);
  if (number < 0) {
    m_flash.level = 0;
    m_flash.index = number;
  } else if (std::strncmp(name, "lvl0_trc_", 9) == 0) {
    m_flash.level = 0;
    m_flash.index = GetVariableIndexAt(name, 9);
  }
}

void NewTrcTarget::OnHighlight(const char* name) {
  MouseEventBase::OnHighlight(name);
  if (m_flash.index >= 0) m_selectedButton = m_flash.index;
}

void NewTrcTarget::OnButtonSelect(const char* name) {
  MouseEventBase::OnButtonSelect(name);
  m_selectedButton = m_flash.index;
  // The answered message has ended: a more urgent message arriving before the screen has gone
  // must not put it back into the queue.
  m_current.removed = true;
  UnLoadUI();
  if (m_current.params.selectionCallback) m_current.params.selectionCallback(m_selectedButton);
}

}  // namespace UI
