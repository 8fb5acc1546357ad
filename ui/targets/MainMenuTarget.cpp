#include "ui/targets/MainMenuTarget.h"

#include "game/app/ETuksApp.h"

namespace UI {

int32_t MainMenuTarget::s_live = 0;

MainMenuTarget::MainMenuTarget() {
  ++s_live;
  _app.SetAutoMap(true);
}

MainMenuTarget::~MainMenuTarget() { --s_live; }

}  // namespace UI
