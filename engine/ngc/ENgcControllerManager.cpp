/*
 * Creates one controller for each of the four ports and feeds them every frame from a single pad
 * read. Init must come before Update, which skips ports that have no controller yet.
 */
#include "engine/ngc/ENgcControllerManager.h"

#include "base/memory/QvHeap.h"
#include "engine/ngc/ENgcController.h"

ENgcController* ENgcControllerManager::_ngcCtrlPads[4] = {nullptr, nullptr, nullptr, nullptr};

ENgcControllerManager::ENgcControllerManager() = default;

ENgcControllerManager::~ENgcControllerManager() = default;

bool ENgcControllerManager::Init() {
  PADInit();
  PADRecalibrate(PAD_CHAN0_BIT);
  PADRecalibrate(PAD_CHAN1_BIT);
  PADRecalibrate(PAD_CHAN2_BIT);
  PADRecalibrate(PAD_CHAN3_BIT);
  ENgcController::ResetControllerCount();
  for (int channel = 0; channel < 4; ++channel) {
    _ngcCtrlPads[channel] = new (MainHeap()) ENgcController(channel);
  }
  return true;
}

void ENgcControllerManager::Update() {
  PADRead(m_padStatus);
  // Clamping comes before the controllers scale the sticks.
  PADClampCircle(m_padStatus);
  uint32_t resetMask = 0;
  for (int channel = 0; channel < 4; ++channel) {
    // Channel 0 has the highest of the four bits, so the shift goes right. Absent pads are
    // collected and reset in one call.
    if (m_padStatus[channel].err == PAD_ERR_NO_CONTROLLER) resetMask |= PAD_CHAN0_BIT >> channel;
  }
  if (resetMask != 0) PADReset(resetMask);
  for (int channel = 0; channel < 4; ++channel) {
    if (_ngcCtrlPads[channel] != nullptr) _ngcCtrlPads[channel]->Update(m_padStatus[channel]);
  }
  EControllerManager::Update();
}
