/*
 * Holds a square's model reference, runs its level down with time and draws it under one
 * directional light. StartDraw sets the level, Update lowers it once the square is fading, and
 * Draw takes the scale and alpha from it.
 */
#include "game/interactor/FadeSquare.h"

#include "base/EMat4.h"
#include "engine/core/ELights.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/world/ETuksCam.h"
#include "game/world/PlumbBob.h"

namespace InteractorModule {

namespace {

uint32_t SquareModelId() { return EResourceManager::CalcId(FadeSquare::kModelName, true); }

}  // namespace

FadeSquare::FadeSquare() {
  if (_modelman.IsEnabled()) {
    m_model = static_cast<ERModel*>(_modelman.AddRefAsync(SquareModelId()));
    m_referenced = true;
  }
  StopDraw();
}

FadeSquare::~FadeSquare() {
  if (!m_referenced || !_modelman.IsEnabled()) return;
  // With no model pointer yet, the asynchronous reference is still held and is given back by id.
  if (m_model != nullptr)
    _modelman.DelRef(m_model, EResourceManager::kDelRefNormal);
  else
    _modelman.DelRefAsync(SquareModelId(), EResourceManager::kDelRefNormal);
}

void FadeSquare::StartDraw(const EVec3& position, bool pulse) {
  m_position = position;
  m_level = kStartLevel;
  m_fading = false;
  m_pulse = pulse;
}

void FadeSquare::Update(float dt) {
  if (m_model == nullptr && m_referenced && _modelman.IsEnabled())
    m_model = static_cast<ERModel*>(_modelman.GetRef(SquareModelId()));
  if (!m_fading) return;
  m_level -= dt;
  if (m_pulse && m_level <= 0.0f) {
    // From level 0.01 a dt of 0.03 gives -0.02, so the fade goes on from 0.48. A pulse at 0 and a
    // fade at 0.5 both have scale 1 and alpha 0.5, so nothing jumps.
    m_level = kStartLevel + m_level;
    m_pulse = false;
  }
}

void FadeSquare::Draw(ERC* rc, const EVec3& colour) {
  if (m_model == nullptr || rc == nullptr) return;
  ELights lights;
  // The ambient share is the plumb bob's.
  lights.ambient.colour = colour * PlumbBob::s_plumbBobParms.ambientFactor;
  EVec3 view(0.0f, 0.0f, -1.0f);
  if (const ETuksCam* camera = _globals.GetCam()) view = camera->GetTarget() - camera->GetEye();
  // The view turned a quarter about the z axis; without a camera the vertical default keeps its
  // direction.
  EVec3 direction(-view.y, view.x, view.z);
  direction.Normalize();
  lights.numDirLights = 1;
  lights.dir[0].direction = direction;
  lights.dir[0].colour = colour;
  lights.numPointLights = 0;
  EMat4 matrix;
  matrix.Id();
  matrix.Translate(m_position);
  matrix.PreScale(m_model->GetScale() * GetDrawScale());
  rc->Lights(&lights);
  rc->ModelMatrix(&matrix);
  rc->SetAlpha(GetDrawAlpha());
  m_model->Draw(rc);
}

}  // namespace InteractorModule
