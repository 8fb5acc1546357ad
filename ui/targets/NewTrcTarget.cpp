#include "ui/targets/NewTrcTarget.h"

namespace UI {

namespace {
class NewTrcTargetService : public UIMessageQueueService {
 public:
  void ScreenToTopIfShowing(UIScreenID screen) override {
    NewTrcTarget::ScreenToTopIfShowing(screen);
  }
};
}  // namespace

void NewTrcTarget::ScreenToTopIfShowing(UIScreenID) {}

UIMessageQueueService& NewTrcTarget::Service() {
  static NewTrcTargetService service;
  return service;
}

}  // namespace UI
