#include "game/level/ELevelDrawData.h"

#include "engine/graphics/ERC.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EWindow.h"

ELevelDrawData::ELevelDrawData() {
  m_identity.Id();
  m_outsideShadowView.Id();
  m_skyLights.ambient.colour = EVec3(1.0f, 1.0f, 1.0f);
}

void ELevelDrawData::Setup(ERC* rc, E3DWindow* window) {
  m_rc = rc;
  m_window = window;
  m_eye = window != nullptr ? window->GetLookPos() : EVec3(0.0f, 0.0f, 0.0f);
  m_modelMatrix = nullptr;
  m_lights = nullptr;
  m_viewMatrixValid = false;
}

void ELevelDrawData::DirtyShader() { EShader::DirtyShader(); }

void ELevelDrawData::SetModelMatrix(const EMat4* m) {
  // A matrix is compared by where it lies, and an instance's matrix may change in place between
  // two draws: every matrix is sent.
  ForceModelMatrix(m);
}

void ELevelDrawData::ForceModelMatrix(const EMat4* m) {
  m_modelMatrix = m;
  if (m_rc != nullptr && m != nullptr) m_rc->ModelMatrices(m, 1);
}

void ELevelDrawData::SetLights(const ELights* lights, bool force) {
  if (lights == m_lights && !force) return;
  m_lights = lights;
  if (m_rc != nullptr && lights != nullptr) m_rc->Lights(const_cast<ELights*>(lights));
}
