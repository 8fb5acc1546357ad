// The engine's scene: a light set, a look-at matrix and a position. The one object is the static
// _scene, reached through _pScene.
#pragma once

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "engine/core/ELights.h"

class EScene {
 public:
  // One black directional light along (0, 1, 0), no point lights, black ambient light; the
  // identity look-at matrix; position (0, 0, 0).
  EScene();
  virtual ~EScene();
  EScene(const EScene&) = delete;
  EScene& operator=(const EScene&) = delete;

  // Copies the counts, the ambient light and the lights in use (counts outside 0..4 are clamped);
  // null clears both counts and the ambient colour and leaves the other records as they were.
  void SetLights(const ELights* lights);
  void SetLookAt(const EMat4& m) { m_lookAt = m; }
  void SetPos(const EVec3& p) { m_pos = p; }

  const ELights& GetLights() const { return m_lights; }
  const EMat4& GetLookAt() const { return m_lookAt; }
  const EVec3& GetPos() const { return m_pos; }

 private:
  ELights m_lights;
  EMat4 m_lookAt;
  EVec3 m_pos;
};

extern EScene* _pScene;
extern EScene _scene;
