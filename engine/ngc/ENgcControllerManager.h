// The console's controller manager for the four controller-port pads (PAD library). Its derived
// EWiiControllerManager adds the Wii remotes, which are the game's controllers.
#pragma once

#include <cstdint>

#include "engine/core/EControllerManager.h"
#include "platform/wpad/pad.h"

class ENgcController;

class ENgcControllerManager : public EControllerManager {
 public:
  ENgcControllerManager();
  ~ENgcControllerManager() override;

  // Reads the pads, resets the empty ports, updates each pad's controller, then the base update of
  // the game's four controllers.
  void Update() override;
  // Starts and recalibrates the pads and makes their four controllers (numbered 0 to 3 again);
  // true.
  bool Init() override;
  void Shutdown() override {}

  const PADStatus& GetPadStatus(int channel) const { return m_padStatus[channel]; }

  static ENgcController* _ngcCtrlPads[4];

 protected:
  PADStatus m_padStatus[4] = {};
};

extern ENgcControllerManager _ngcctrlman;
