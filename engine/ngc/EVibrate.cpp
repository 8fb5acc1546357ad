/*
 * Requests travel from the game through this front end to whatever controller the published
 * manager holds for the port. TurnOn records a motor flag per port, which the queries and
 * StopAllVibration read. The two Vibrate calls consult neither that flag nor the on switch, so
 * they depend only on a controller being present.
 */
#include "engine/ngc/EVibrate.h"

#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"

namespace {

EController* ControllerOf(uint8_t port) {
  return _pCtrlMan != nullptr ? _pCtrlMan->GetController(port) : nullptr;
}

}  // namespace

void EVibrate::Enable() {
  // Enabling twice keeps the recorded motors; only a Disable in between makes the next Enable
  // clear them.
  if (m_on) return;
  m_on = true;
  m_secondFlag = false;
  for (Port& p : m_ports) p.hasMotor = false;
}

bool EVibrate::TurnOn(uint8_t port) {
  if (IsPortInvalid(port)) return false;
  EController* c = ControllerOf(port);
  m_ports[port].hasMotor = c != nullptr && c->HasVibration();
  return m_ports[port].hasMotor;
}

void EVibrate::TurnOff(uint8_t port) {
  if (!IsPortInvalid(port)) m_ports[port].hasMotor = false;
}

bool EVibrate::IsControllerOn(uint8_t port) const {
  return !IsPortInvalid(port) && m_ports[port].hasMotor;
}

bool EVibrate::IsControllerReady(uint8_t port) const { return IsControllerOn(port); }

bool EVibrate::VibrateMotorOne(uint8_t port, float intensity, float time) {
  EController* c = ControllerOf(port);
  return c != nullptr && c->VibrateMotorOne(intensity, time);
}

bool EVibrate::VibrateAll(uint8_t port, float one, float two, float timeOne, float timeTwo) {
  EController* c = ControllerOf(port);
  return c != nullptr && c->VibrateAll(one, two, timeOne, timeTwo);
}

void EVibrate::StopAllVibration() {
  if (_pCtrlMan == nullptr) return;
  const uint32_t count = _pCtrlMan->GetControllerCount();
  // The second bound keeps m_ports[i] in range: with four controllers the loop ends after port 1.
  for (uint32_t i = 0; i < count && i < uint32_t(kPortCount); ++i) {
    if (!m_ports[i].hasMotor) continue;
    EController* c = _pCtrlMan->GetController(i);
    if (c != nullptr) c->StopVibration();
  }
}
