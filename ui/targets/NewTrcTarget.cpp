#include "ui/targets/NewTrcTarget.h"

namespace UI {

namespace {
class NewTrcTargetService : public UIMessageQueueService {
 public:
  void ScreenToTopIfShowing(UIScreenID screen) override {
    NewTrcTarget::GetSingleton()->ScreenToTopIfShowing(screen);
  }
  void ShowDefaultTutorialWindow(const unsigned short* text) override {
    NewTrcTarget::GetSingleton()->ShowDefaultTutorialWindow(text);
  }
  void CleanupCallerScreenWindows(UIScreenID screen) override {
    NewTrcTarget::GetSingleton()->CleanupCallerScreenWindows(screen);
  }
  void SpawnDialog(const stTRCParams& params) override {
    NewTrcTarget::GetSingleton()->SpawnDialog(params);
  }
};
}  // namespace

NewTrcTarget* NewTrcTarget::s_pTRCTarget = nullptr;

NewTrcTarget* NewTrcTarget::GetSingleton() {
  if (!s_pTRCTarget) s_pTRCTarget = new NewTrcTarget();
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

NewTrcTarget::NewTrcTarget() = default;
NewTrcTarget::~NewTrcTarget() = default;

bool PrioritizeTRCQueue::operator()(const stTRCQueueElement&, const stTRCQueueElement&) const {
  return false;
}

// PENDING(UI::NewTrcTarget): the queue's behaviour follows in the next change.
void NewTrcTarget::SpawnDialog(const stTRCParams&) {}
void NewTrcTarget::ShowTRCWindow(const unsigned short*) {}
void NewTrcTarget::ShowDefaultTutorialWindow(const unsigned short*) {}
void NewTrcTarget::ShowTutorialWindow(const unsigned short*, uint32_t, const CBFunctor1<int>&) {}
void NewTrcTarget::ShowDefaultImportantTextWindow(const unsigned short*, UIScreenID) {}
void NewTrcTarget::ShowYesNoWindow(const unsigned short*, const CBFunctor1<int>&, UIScreenID) {}
void NewTrcTarget::RemoveDialog() {}
void NewTrcTarget::HideDialog() {}
void NewTrcTarget::ResetWindow() {}
void NewTrcTarget::CleanupQueuedNonTrcWindows(bool) {}
void NewTrcTarget::CleanupCallerScreenWindows(UIScreenID) {}
void NewTrcTarget::CleanupWindowsExcept(UIScreenID) {}
bool NewTrcTarget::IsShowing() const { return false; }
bool NewTrcTarget::IsShowing(uint32_t) const { return false; }
bool NewTrcTarget::IsUnloading() const { return false; }
bool NewTrcTarget::IsUnloading(uint32_t) const { return false; }
bool NewTrcTarget::HasHigherPriorityMessageInQueue() const { return false; }
bool NewTrcTarget::IsInTRCQueue(const unsigned short*) const { return false; }
bool NewTrcTarget::CanLoadUI(uint32_t) const { return true; }
int NewTrcTarget::GetWindowLayout() const { return 0; }
void NewTrcTarget::ScreenToTopIfShowing(UIScreenID) {}
void NewTrcTarget::SetVariable(const char*, const char*) {}
char* NewTrcTarget::GetVariable(const char*) { return nullptr; }
unsigned short* NewTrcTarget::GetLocalizable(const char*) { return nullptr; }
void NewTrcTarget::Update() {}
void NewTrcTarget::UpdateFromFlash(const char*) {}
void NewTrcTarget::OnHighlight(const char*) {}
void NewTrcTarget::OnButtonSelect(const char*) {}

}  // namespace UI
