/*
 * Holds the camera's one service table, built empty on first use; each install replaces it whole.
 */
#include "game/world/camera/CameraServices.h"

namespace {

CameraServices& CameraServicesStore() {
  static CameraServices s_services;
  return s_services;
}

}  // namespace

void SetCameraServices(const CameraServices& services) { CameraServicesStore() = services; }

const CameraServices& GetCameraServices() { return CameraServicesStore(); }
