// The game's rumble front end: switched on by the game's settings, it remembers which of the ports
// 0 and 1 have a controller with a motor, forwards rumble requests to the controller manager's
// controllers and stops all of them at once. The one instance lives in the game's global state.
#pragma once

#include <cstdint>

class EVibrate {
 public:
  static constexpr int kPortCount = 2;

  EVibrate() = default;

  // When off: on, the second flag cleared, no port with a motor.
  void Enable();
  void Disable() { m_on = false; }
  bool IsOn() const { return m_on; }

  // The port's motor flag becomes whether its controller has vibration; false for an invalid port
  // or a missing controller.
  bool TurnOn(uint8_t port);
  void TurnOff(uint8_t port);
  // Ports 2 and higher.
  static bool IsPortInvalid(uint8_t port) { return port >= kPortCount; }
  bool IsControllerOn(uint8_t port) const;
  bool IsControllerReady(uint8_t port) const;

  // The controller's own operation; false without a controller.
  bool VibrateMotorOne(uint8_t port, float intensity, float time);
  bool VibrateAll(uint8_t port, float one, float two, float timeOne, float timeTwo);
  // Stops every controller whose port has a motor (so only ports 0 and 1).
  void StopAllVibration();
  bool UpdateVibration() { return true; }

 private:
  struct Port {
    bool hasMotor = false;
  };

  bool m_on = false;
  bool m_secondFlag = false;
  Port m_ports[kPortCount];
};
