// The controller-port calls.
#include <cmath>

#include "platform/wpad/WPADControllers.h"
#include "platform/wpad/pad.h"

namespace {

constexpr double kMainStickRadius = 56;
constexpr double kCStickRadius = 44;

// Scales both axes by the same factor, radius / length, so the stick keeps its direction, and
// truncates toward zero so the result can't round back out past the circle. For (-128, 64) and
// radius 56 the length is 143.1, giving -50.09 and 25.04, stored as -50 and 25.
void Clamp(int8_t* x, int8_t* y, double radius) {
  const double dx = *x, dy = *y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // Also returns for a centred stick, so the divisions below never see a zero length.
  if (length <= radius) return;
  *x = static_cast<int8_t>(std::trunc(dx * radius / length));
  *y = static_cast<int8_t>(std::trunc(dy * radius / length));
}

}  // namespace

BOOL PADInit() {
  OSInterruptsOff off;
  WPADControllers::Get().ListenToVideo();
  return TRUE;
}

// The caller provides PAD_MAX_CONTROLLERS records, and each is overwritten whether or not its port
// is in use. Interrupts stay off throughout so that a retrace can't change the pads between two
// ports.
uint32_t PADRead(PADStatus* status) {
  if (status == nullptr) return 0;
  OSInterruptsOff off;
  uint32_t mask = 0;
  for (int chan = 0; chan < PAD_MAX_CONTROLLERS; ++chan) {
    const WPADPad& p = WPADControllers::Get().m_pads[chan];
    PADStatus s{};
    if (p.connected) {
      s.button = p.buttons;
      s.stickX = p.stick[0];
      s.stickY = p.stick[1];
      s.substickX = p.cstick[0];
      s.substickY = p.cstick[1];
      s.triggerL = p.triggers[0];
      s.triggerR = p.triggers[1];
      s.err = PAD_ERR_NONE;
      mask |= PAD_CHAN0_BIT >> chan;
    } else {
      s.err = PAD_ERR_NO_CONTROLLER;
    }
    status[chan] = s;
  }
  return mask;
}

BOOL PADReset(uint32_t) { return TRUE; }
BOOL PADRecalibrate(uint32_t) { return TRUE; }

// The command is logged before the connection is looked at, so one sent to an empty port still
// appears in the log while its motor stays off.
void PADControlMotor(int32_t chan, uint32_t command) {
  if (!WPADValidChannel(chan)) return;
  OSInterruptsOff off;
  WPADControllers& c = WPADControllers::Get();
  c.LogMotor(true, chan, command);
  WPADPad& p = c.m_pads[chan];
  p.motor = p.connected && command == PAD_MOTOR_RUMBLE;
}

void PADClampCircle(PADStatus* status) {
  if (status == nullptr) return;
  for (int chan = 0; chan < PAD_MAX_CONTROLLERS; ++chan) {
    PADStatus& s = status[chan];
    if (s.err != PAD_ERR_NONE) continue;
    Clamp(&s.stickX, &s.stickY, kMainStickRadius);
    Clamp(&s.substickX, &s.substickY, kCStickRadius);
  }
}
