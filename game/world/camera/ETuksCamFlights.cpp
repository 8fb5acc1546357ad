// The game camera's flights: to a far person on a switch, over a vehicle ride, and the first view
// of a lot. A flight zooms out, waits for its condition and zooms in on the selected person, on
// the heavier tuning of its parameter set; the end gives the tuning back and follows the person.
#include <cmath>

#include "game/world/ETuksCam.h"
#include "game/world/camera/CameraServices.h"

namespace {

// A person switch counts as in progress for one game minute after it ends.
constexpr int32_t kSwitchLockSeconds = 60;

const CameraServices& FlightSvc() { return GetCameraServices(); }

bool FlightHasPerson() {
  return FlightSvc().hasSelectedPerson != nullptr && FlightSvc().hasSelectedPerson();
}

int32_t FlightNow() { return FlightSvc().gameSeconds != nullptr ? FlightSvc().gameSeconds() : 0; }

EVec3 FlightPersonLocation() {
  return FlightSvc().personLocation != nullptr ? FlightSvc().personLocation() : EVec3(0.0f);
}

}  // namespace

const EVec3 ETuksCam::kStartupEye(642.0f, 511.0f, 120.0f);

EVec3 ETuksCam::StartupEyeForTown(const EVec2& townSize) {
  if (!(townSize.x > 0.0f) || !(townSize.y > 0.0f)) return kStartupEye;
  return EVec3(kStartupEye.x * townSize.x / kStartupEyeTownSize,
               kStartupEye.y * townSize.y / kStartupEyeTownSize, kStartupEye.z);
}

// A flight changes the mode itself, not through SetMode: the one-minute lock of an earlier switch
// (or the director) would refuse the change and leave the flight's state where no frame advances
// it, so that the switch would count as in progress, and the input stay off, for ever.
void ETuksCam::EnterFlightMode(CameraMode mode) {
  if (m_mode == mode) return;
  m_prevMode = m_mode;
  m_mode = mode;
}

bool ETuksCam::IsTukSwitchingInProgress() const {
  return m_switchState != 0 || FlightNow() < m_switchEndTime;
}

bool ETuksCam::TukSwitchingWaitForDistanceDelta(ETuksCam* cam) {
  return (cam->m_actual.target - cam->m_desired.target).MagSq() <
         DefaultTuksCameraParameters::TukSwitcherParam().arriveDistSq;
}

bool ETuksCam::TukSwitchingWaitForCue(ETuksCam* cam) {
  if (!cam->m_switchCue) return false;
  if (!FlightHasPerson()) return true;
  return FlightSvc().personTeleportPending == nullptr || !FlightSvc().personTeleportPending();
}

void ETuksCam::SwitchPerson() {
  using DefaultTuksCameraParameters::TukSwitcherParam;
  if (!FlightHasPerson()) return;
  const float d2 = (FlightPersonLocation() - m_desired.target).MagSq();
  if (d2 < TukSwitcherParam().nearDistSq) {
    CenterOnSelectedTuk();
    m_switchEndTime = FlightNow() + kSwitchLockSeconds;
    return;
  }
  EnterFlightMode(kCamModeSwitch);
  if (FlightSvc().simulatorIncPause != nullptr) FlightSvc().simulatorIncPause();
  InitTeleportToNewLocation(TukSwitcherParam());
  m_switchPredicate = &TukSwitchingWaitForDistanceDelta;
}

void ETuksCam::InitTransportation() {
  EnterFlightMode(kCamModeVehicle);
  InitTeleportToNewLocation(DefaultTuksCameraParameters::VehiculeParam());
  m_switchPredicate = &TukSwitchingWaitForCue;
}

void ETuksCam::InitStartupCam() {
  const CameraServices& s = FlightSvc();
  m_inStartupCam = true;
  EnterFlightMode(kCamModeSwitch);
  if (s.setInteractorInputEnabled != nullptr) s.setInteractorInputEnabled(false);
  if (s.resetInteractorInput != nullptr) s.resetInteractorInput();
  InitTeleportToNewLocation(DefaultTuksCameraParameters::StartupParam());
  m_switchPredicate = &TukSwitchingWaitForDistanceDelta;
  const EVec3 target = FlightHasPerson() && s.personObjectPosition != nullptr
                           ? s.personObjectPosition()
                           : EVec3(0.0f);
  // The flight starts high over the town, wherever its size puts the town's start eye.
  const EVec2 town = s.townSize != nullptr ? s.townSize() : EVec2(0.0f, 0.0f);
  ForcePosition(StartupEyeForTown(town), target, EVec3(0.0f, 0.0f, 1.0f));
}

void ETuksCam::InitTeleportToNewLocation(const DefaultTuksCameraParameters::CamParam& param) {
  TuksCameraParameters& p = *m_pParams;
  m_switchParam = &param;
  m_switchCue = false;
  m_switchState = 1;
  m_tukVelocity = m_prediction = m_targetPrediction = EVec3(0.0f);
  p.zoomRateMinZoom = p.zoomRateMaxZoom = param.flightZoomRate;
  p.rotRateMinZoom = param.flightRotRateMin;
  p.rotRateMaxZoom = param.flightRotRateMax;
  p.eyeSpringMass = p.lookAtSpringMass = param.flightSpringMass;
  p.maxZoom = param.flightZoom;
  p.minTilt = param.flightMinTilt;
  p.maxTilt = param.flightMaxTilt;
  SnapActualToDesired();
  m_lookAtVel = EVec3(0.0f);
  SetZoom(param.flightZoom);
}

void ETuksCam::UpdateTukSwitchingCameraState() {
  const DefaultTuksCameraParameters::CamParam& param =
      m_switchParam != nullptr ? *m_switchParam : DefaultTuksCameraParameters::TukSwitcherParam();
  const float zoomLeft = std::fabs(m_actual.zoom - m_desired.zoom);
  if (!FlightHasPerson()) m_switchState = 0;
  switch (m_switchState) {
    case 1:
      if (zoomLeft < param.zoomOutDone) {
        if (m_mode == kCamModeSwitch) {
          m_desired.target = FlightPersonLocation();
          AdjustLookAtHeight();
        }
        m_switchState = 2;
      }
      return;
    case 2:
      if (m_switchPredicate != nullptr && m_switchPredicate(this)) {
        SetZoom(m_pParams->defaultZoom);
        m_switchState = 3;
        if (m_mode == kCamModeVehicle) {
          m_desired.target = FlightPersonLocation();
          AdjustLookAtHeight();
        }
      }
      return;
    case 3:
      if (zoomLeft >= param.zoomInDone) return;
      m_switchState = 0;
      break;
    default:
      break;
  }
  // The end: the tuning back, the interactors' input on, the switch's pause released, and the
  // camera follows the person again.
  const CameraServices& s = FlightSvc();
  RestoreTuning();
  if (s.setInteractorInputEnabled != nullptr) s.setInteractorInputEnabled(true);
  if (m_inStartupCam)
    m_inStartupCam = false;
  else if (s.simulatorReleasePause != nullptr)
    s.simulatorReleasePause();
  EnterFlightMode(kCamModeFollowTuk);
  CenterOnSelectedTuk();
  m_switchEndTime = FlightNow() + kSwitchLockSeconds;
}
