#include "ui/targets/HUDTarget.h"

#include "base/memory/QvHeap.h"
#include "game/app/GameData.h"
#include "ui/targets/InGameTarget.h"

HUDTarget::HUDTarget() {
  m_name = "HUDTarget";
  if (_gd.GetInGameTarget() == nullptr) _gd.SetInGameTarget(new (MainHeap()) InGameTarget());
}

HUDTarget::~HUDTarget() {
  // Deleted while still published: the screens it closes look for it as they go.
  delete _gd.GetInGameTarget();
  _gd.SetInGameTarget(nullptr);
}
