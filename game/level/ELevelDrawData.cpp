#include "game/level/ELevelDrawData.h"

#include <cmath>

#include "engine/anim/EAnimController.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EWindow.h"

ELevelDrawData::ELevelDrawData() {
  m_identity.Id();
  m_outsideShadowView.Id();
  m_skyLights.ambient.colour = EVec3(1.0f, 1.0f, 1.0f);
}

void ELevelDrawData::Setup(ERC* rc, E3DWindow* window, const EVec3& lightDirection) {
  m_rc = rc;
  m_window = window;
  m_eye = window != nullptr ? window->GetLookPos() : EVec3(0.0f, 0.0f, 0.0f);
  EVec3 d(lightDirection.x, lightDirection.y, lightDirection.z - 0.4f);
  const float length = std::sqrt(d * d);
  if (length > 0.0f) d = d * (1.0f / length);
  m_lightDirection = d;
  if (window != nullptr && d.z != 0.0f) {
    const float k = -1.0f / d.z;
    EMat4 project;
    project.Id();
    project[2] = EVec4(d.x / k, d.y / k, 0.0f, 0.0f);
    m_outsideShadowView = project * window->GetLookAt();
  }
  m_modelMatrix = nullptr;
  m_animController = nullptr;
  m_lights = nullptr;
  m_viewMatrix = nullptr;
}

void ELevelDrawData::DirtyShader() { EShader::DirtyShader(); }

void ELevelDrawData::SetViewMatrix(const EMat4* m) {
  if (m == m_viewMatrix) return;
  m_viewMatrix = m;
  if (m_rc != nullptr && m != nullptr) m_rc->ViewMatrix(m, 0, 0.0f);
}

void ELevelDrawData::SetModelMatrix(const EMat4* m) {
  // Within one pass a matrix that lies where the last one did is the same matrix: an instance's
  // matrix is made before its draws, and a draw that builds a matrix in passing forgets it after
  // sending it.
  if (m == m_modelMatrix) return;
  ForceModelMatrix(m);
}

void ELevelDrawData::ForceModelMatrix(const EMat4* m) {
  m_modelMatrix = m;
  // A matrix sent replaces the controller's: the controller must be sent again after it.
  if (m != nullptr) m_animController = nullptr;
  if (m_rc != nullptr && m != nullptr) m_rc->ModelMatrices(m, 1);
}

void ELevelDrawData::AnimController(EAnimController* controller, int inDisplayLists) {
  if (controller == m_animController) return;
  m_modelMatrix = nullptr;
  m_animController = controller;
  if (controller == nullptr || m_rc == nullptr) return;
  const EMat4* matrices = controller->GetNodeMatrices();
  const int count = controller->GetNodeCount();
  if (matrices == nullptr || count <= 0) return;
  if (inDisplayLists != 0)
    m_rc->ModelMatrixList(matrices, count);
  else
    m_rc->ModelMatrices(matrices, count);
}

void ELevelDrawData::SetLights(const ELights* lights, bool force) {
  if (lights == m_lights && !force) return;
  m_lights = lights;
  if (m_rc != nullptr && lights != nullptr) m_rc->Lights(const_cast<ELights*>(lights));
}
