// A planar mirror: between StartRendering and StopRendering the caller draws the scene once more
// with the window's camera reflected in the mirror plane. The portal first limits that drawing to
// the mirror's quad through the depth buffer; afterwards it clears depth and draws the mirror
// surface with its own shader over the reflection.
//
//   portal.SetCorner(0..3, corner); portal.SetMirrorShader(id);
//   portal.StartRendering(window, rc);  // the window now looks through the mirror
//   ... draw the reflected room ...
//   portal.StopRendering(window, rc);   // the window's own camera again
#pragma once

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "engine/graphics/ERC.h"

class E3DWindow;
class ERShader;

class EMirrorPortal {
 public:
  static constexpr int kCorners = 4;

  EMirrorPortal();
  ~EMirrorPortal();
  EMirrorPortal(const EMirrorPortal&) = delete;
  EMirrorPortal& operator=(const EMirrorPortal&) = delete;

  void SetNumCorners(int count) { numCorners = count; }
  // Indices outside 0 to 3 are ignored.
  void SetCorner(int index, const EVec3& corner);
  // Releases the shader held, then references the shader of the id (a name hash).
  void SetMirrorShader(unsigned int id);
  void SetProjectionParams(float fieldOfView, float nearPlane, float farPlane);
  // Nothing when already rendering.
  void StartRendering(E3DWindow& window, ERC* rc);
  // Nothing unless rendering.
  void StopRendering(E3DWindow& window, ERC* rc);

  // The reflection across the plane of the first three corners, through corner 0.
  void CalcMirrorMatrix();
  void BuildPortalGeometry();
  void PushPortal(E3DWindow& window);
  void PopPortal(E3DWindow& window);
  void InitRC(ERC* rc);

  const EMat4& GetMirrorMatrix() const { return *mirrorMatrix; }
  const EGEVert* GetVertices() const { return vertices; }
  bool IsRendering() const { return rendering; }
  ERShader* GetShader() const { return shader; }

 private:
  float fov = 45.0f;
  EVec3 corners[kCorners];
  EGEVert* vertices = nullptr;
  int numCorners = kCorners;
  EMat4* savedLookAt = nullptr;
  EMat4* mirrorMatrix = nullptr;
  ERShader* shader = nullptr;
  float nearZ = 0.0001f;
  float farZ = 1000.0f;
  bool rendering = false;
};
