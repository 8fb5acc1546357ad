#include "ui/targets/InGameTarget.h"

#include "base/memory/QvHeap.h"
#include "ui/targets/PauseMenuTarget.h"

InGameTarget::~InGameTarget() { DestoryTarget(kPauseMenu); }

bool InGameTarget::CanDoAction(int32_t) const { return true; }

void InGameTarget::CreatePauseMenuTarget(UI::ePauseMenuFlags flags, const CBFunctor0& callback) {
  DestoryTarget(kPauseMenu);
  m_pauseMenu = new (MainHeap()) UI::PauseMenuTarget(flags, callback);
}

void InGameTarget::DestoryTarget(int32_t id) {
  if (id != kPauseMenu) return;
  UI::PauseMenuTarget* menu = m_pauseMenu;
  m_pauseMenu = nullptr;
  delete menu;
}
