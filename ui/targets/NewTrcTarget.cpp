#include "ui/targets/NewTrcTarget.h"

namespace UI {

namespace {
class NewTrcTargetService : public UIMessageQueueService {
 public:
  void ScreenToTopIfShowing(UIScreenID screen) override {
    NewTrcTarget::ScreenToTopIfShowing(screen);
  }
  void ShowDefaultTutorialWindow(const unsigned short* text) override {
    NewTrcTarget::ShowDefaultTutorialWindow(text);
  }
  void CleanupCallerScreenWindows(UIScreenID screen) override {
    NewTrcTarget::CleanupCallerScreenWindows(screen);
  }
};
}  // namespace

void NewTrcTarget::ScreenToTopIfShowing(UIScreenID) {}

void NewTrcTarget::ShowDefaultTutorialWindow(const unsigned short*) {}

void NewTrcTarget::CleanupCallerScreenWindows(UIScreenID) {}

UIMessageQueueService& NewTrcTarget::Service() {
  static NewTrcTargetService service;
  return service;
}

}  // namespace UI
