/*
 * Feeds Step from controller 0 once per call, doing nothing when the sequence is complete or no
 * controller exists.
 */
#include "ui/targets/KeySequenceManager.h"

#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"

void KeySequenceManager::Update() {
  if (Completed() || _pCtrlMan == nullptr) return;
  EController* controller = _pCtrlMan->GetController(0);
  if (controller == nullptr) return;
  Step(controller->GetBtnPressedAny(0xffff, EController::kNoFilter), controller->GetRawButtons());
}
