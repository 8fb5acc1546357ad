/*
 * Holds the scene's lights within their fixed arrays and publishes the scene through _pScene. The
 * scene constructed last takes the pointer, and a destructor clears it only while it still points
 * to that scene.
 */
#include "engine/core/EScene.h"

// Constant initialisation sets this null before _scene's constructor runs, so the pointer stored
// there is not overwritten.
EScene* _pScene = nullptr;
EScene _scene;

EScene::EScene() : m_pos(0.0f, 0.0f, 0.0f) {
  ELights defaults;
  defaults.numDirLights = 1;
  defaults.dir[0].colour.Set(0.0f, 0.0f, 0.0f);
  defaults.dir[0].direction.Set(0.0f, 1.0f, 0.0f);
  defaults.ambient.colour.Set(0.0f, 0.0f, 0.0f);
  SetLights(&defaults);
  m_lookAt.Id();
  _pScene = this;
}

EScene::~EScene() {
  if (_pScene == this) _pScene = nullptr;
}

namespace {

int Clamp(int n, int hi) { return n < 0 ? 0 : (n > hi ? hi : n); }

}  // namespace

void EScene::SetLights(const ELights* lights) {
  if (!lights) {
    m_lights.numDirLights = 0;
    m_lights.numPointLights = 0;
    m_lights.ambient.colour.Set(0.0f, 0.0f, 0.0f);
    return;
  }
  // The clamped counts also bound the copy loops: 100 becomes 4 and -3 becomes 0, so neither array
  // is overrun.
  const int dirs = Clamp(lights->numDirLights, ELights::kMaxDirLights);
  const int points = Clamp(lights->numPointLights, ELights::kMaxPointLights);
  m_lights.numDirLights = dirs;
  m_lights.numPointLights = points;
  m_lights.ambient = lights->ambient;
  for (int i = 0; i < dirs; ++i) m_lights.dir[i] = lights->dir[i];
  for (int i = 0; i < points; ++i) m_lights.point[i] = lights->point[i];
}
