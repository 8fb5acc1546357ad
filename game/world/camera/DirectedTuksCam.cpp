/*
 * Lets the camera director drive a game camera through the DirectedCamera interface. Each view
 * forwards its calls to the one camera it was built on and keeps no state of its own, while the
 * tuning accessors bypass that camera and reach the static parameters all cameras share. The
 * installer at the end hands the director a way to turn an untyped camera pointer into such a view
 * and to ask whether the simulator is stalled.
 */
#include "game/world/camera/DirectedTuksCam.h"

#include <cfloat>
#include <map>
#include <memory>

#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/world/ETuksCam.h"

void DirectedTuksCam::GetPos(EVec3& eye, EVec3& target, EVec3& up) const {
  m_cam->GetPos(eye, target, up);
}
void DirectedTuksCam::SetPos(const EVec3& eye, const EVec3& target, const EVec3& up) {
  m_cam->SetPos(eye, target, up);
}
void DirectedTuksCam::SetPosAndReset(const EVec3& eye, const EVec3& target, const EVec3& up) {
  m_cam->SetPosAndReset(eye, target, up);
}
float DirectedTuksCam::GetFov() const { return m_cam->GetFov(); }
void DirectedTuksCam::SetFov(float degrees) { m_cam->SetFov(degrees); }
float DirectedTuksCam::GetZoom() const { return m_cam->GetZoom(); }
void DirectedTuksCam::SetZoom(float zoom) { m_cam->SetZoom(zoom); }
void DirectedTuksCam::SetTarget(const EVec3& target) { m_cam->SetTarget(target); }
void DirectedTuksCam::SetUp(const EVec3& up) { m_cam->SetUp(up); }
void DirectedTuksCam::Reset() { m_cam->Reset(); }
void DirectedTuksCam::ResetPos() { m_cam->ResetPos(FLT_MAX); }
void DirectedTuksCam::SetCenterNew(bool on) { m_cam->SetCenterNew(on); }
void DirectedTuksCam::Update() { m_cam->Update(); }
void DirectedTuksCam::SetActiveNoiseSetting(int setting) { m_cam->SetActiveNoiseSetting(setting); }
void DirectedTuksCam::SetInterpolatingToOrFromSocialModeCameraFlag(bool on) {
  m_cam->SetInterpolatingToOrFromSocialModeCameraFlag(on);
}
void DirectedTuksCam::SetInterpolatingFromLotIntroCameraFlag(bool on) {
  m_cam->SetInterpolatingFromLotIntroCameraFlag(on);
}
// Returns a reference into the shared tuning, so a write through any view changes the limit for
// all of them.
float& DirectedTuksCam::MinFov() { return ETuksCam::s_params.minFov; }
float& DirectedTuksCam::MaxFov() { return ETuksCam::s_params.maxFov; }
float& DirectedTuksCam::NearPlaneMaxZoom() { return ETuksCam::s_params.nearPlaneMaxZoom; }
float& DirectedTuksCam::NearPlaneMinZoom() { return ETuksCam::s_params.nearPlaneMinZoom; }
int32_t& DirectedTuksCam::SubjectKind() { return ETuksCam::s_params.subjectKind; }
// Returned by value, unlike the references above: the director can read the offset but not change
// it.
EVec3 DirectedTuksCam::GetSocialTargetOffset() const {
  return ETuksCam::s_params.socialTargetOffset;
}
float DirectedTuksCam::GetMinZoom() const { return ETuksCam::s_params.GetMinZoom(); }

void InstallCameraDirectorLinks() {
  CameraDirectorLinks& links = CameraDirector::s_links;
  // The pointer arrives untyped and is cast back below, so the caller must pass a real ETuksCam.
  links.directedCamera = [](void* camera) -> DirectedCamera* {
    static std::map<void*, std::unique_ptr<DirectedTuksCam>> s_views;
    // Tested before the map is touched, so null never gets an entry.
    if (camera == nullptr) return nullptr;
    // Indexing adds an empty entry for a new camera; held by reference, it is filled in place, and
    // later calls with the same pointer get the same view.
    std::unique_ptr<DirectedTuksCam>& view = s_views[camera];
    if (view == nullptr) view = std::make_unique<DirectedTuksCam>(static_cast<ETuksCam*>(camera));
    return view.get();
  };
  links.simulatorStalled = [] {
    const cSimulator* simulator = GetSimulator();
    // Without a simulator nothing counts as stalled.
    return simulator != nullptr && simulator->IsStalled();
  };
}
