/*
 * Draws a mirrored view through a four-cornered surface. StartRendering derives the reflection
 * from the corners, puts it into the window's view and draws the surface's shape; what is drawn
 * through the window until StopRendering is seen mirrored. StopRendering restores the view and
 * draws the same vertices again with the mirror shader, if one is set. The rendering flag pairs
 * the two calls, because there is room for only one saved view.
 */
#include "engine/effects/EMirrorPortal.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/EWindow.h"

EMirrorPortal::EMirrorPortal() {
  for (EVec3& c : corners) c.Set(0.0f, 0.0f, 0.0f);
  vertices = new EGEVert[kCorners];
  savedLookAt = new EMat4;
  mirrorMatrix = new EMat4;
  savedLookAt->Id();
  mirrorMatrix->Id();
}

EMirrorPortal::~EMirrorPortal() {
  if (shader != nullptr) shader->DelRef();
  delete[] vertices;
  delete savedLookAt;
  delete mirrorMatrix;
}

void EMirrorPortal::SetCorner(int index, const EVec3& corner) {
  if (index >= 0 && index < kCorners) corners[index] = corner;
}

void EMirrorPortal::SetMirrorShader(unsigned int id) {
  // The portal holds one reference to its shader, given back here on a change or in the
  // destructor.
  if (shader != nullptr) shader->DelRef();
  shader = static_cast<ERShader*>(_shaderman.AddRef(id, nullptr, 0));
}

void EMirrorPortal::SetProjectionParams(float fieldOfView, float nearPlane, float farPlane) {
  fov = fieldOfView;
  nearZ = nearPlane;
  farZ = farPlane;
}

// Reflects in the plane through corners 0, 1 and 2; corner 3 has no say. The steps move corner 0
// to the origin, turn the normal onto an axis, negate that axis, then undo the turn and the move.
// With the plane z = 5, a point at z = 7 goes to 2, -2 and finally 3.
void EMirrorPortal::CalcMirrorMatrix() {
  const EVec3& c0 = corners[0];
  EVec3 n = (corners[1] - c0) / (corners[2] - corners[1]);  // cross product
  n.Normalize();
  // A dot product a rounding step beyond 1 would give no angle.
  auto angleTo = [&n](const EVec3& axis) { return std::acos(std::clamp(n * axis, -1.0f, 1.0f)); };
  EVec3 a(0.0f, 0.0f, 1.0f);
  float phi = angleTo(a);
  // Near 180 degrees the cross product with z almost vanishes and gives no reliable turning axis,
  // so y takes over; a normal of (0, 0, -1) then has a phi of 90 degrees.
  if (phi > 175.0f * 3.14159265f / 180.0f) {
    a.Set(0.0f, 1.0f, 0.0f);
    phi = angleTo(a);
  }
  // The turn that brings the normal onto the reference axis. A normal already on the axis needs
  // none (its cross product has no direction to turn about).
  EMat4 toAxis, fromAxis;
  EVec3 r = n / a;
  if (r.MagSq() > 1e-12f) {
    r.Normalize();
    toAxis.Rotate(r, phi);
    fromAxis.Rotate(r, -phi);
  } else {
    toAxis.Id();
    fromAxis.Id();
  }
  EMat4 flip;
  flip.Id();
  if (a.z != 0.0f) {
    flip[2].z = -1.0f;
  } else {
    flip[1].y = -1.0f;
  }
  EMat4 m;
  m.Id();
  m[3] = EVec4(-c0.x, -c0.y, -c0.z, 1.0f);
  m *= toAxis;
  m *= flip;
  m *= fromAxis;
  EMat4 back;
  back.Id();
  back[3] = EVec4(c0.x, c0.y, c0.z, 1.0f);
  m *= back;
  *mirrorMatrix = m;
}

void EMirrorPortal::BuildPortalGeometry() {
  // Corners run around the edge, while a strip needs 0, 1, 3, 2 to form the triangles 0-1-3 and
  // 1-3-2.
  static const int kOrder[kCorners] = {0, 1, 3, 2};
  static const float kTexcoords[kCorners][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int k = 0; k < kCorners; ++k) {
    EGEVert& v = vertices[k];
    const EVec3& c = corners[kOrder[k]];
    v.m_position = EVec4(c.x, c.y, c.z, 1.0f);
    for (int& n : v.m_normal) n = 0;
    v.m_colour[0] = v.m_colour[1] = v.m_colour[2] = 0;
    v.m_colour[3] = 255;
    v.m_texcoord = EVec4(kTexcoords[k][0], kTexcoords[k][1], 0.0f, 0.0f);
  }
}

void EMirrorPortal::PushPortal(E3DWindow& window) {
  *savedLookAt = window.GetLookAt();
  window.SetLookAt(EMat4(*mirrorMatrix, *savedLookAt));
}

void EMirrorPortal::PopPortal(E3DWindow& window) { window.SetLookAt(*savedLookAt); }

void EMirrorPortal::InitRC(ERC* rc) {
  rc->Texture(nullptr, 0);
  rc->SetGeometryModes(0);
  rc->SetRasterModes(0x48, 0);
  rc->SetBlendMode(2, 2, 2, 1, 0.0f, 0);
  rc->ZTest(true, 1, 0, 0);
  rc->AlphaTest(false, 5, 0.5f, 0);
  rc->SetCombineMode(0, 0);
}

void EMirrorPortal::StartRendering(E3DWindow& window, ERC* rc) {
  if (rendering) return;
  rendering = true;
  CalcMirrorMatrix();
  BuildPortalGeometry();
  PushPortal(window);
  InitRC(rc);
  rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 0.0f), EVec2(0.0f, 0.0f),
           EVec4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f);
  EMat4 projection;
  const float width = _pGfx != nullptr ? float(_pGfx->GetScreenXSize()) : 1.0f;
  const float height = _pGfx != nullptr ? float(_pGfx->GetScreenYSize()) : 1.0f;
  const float aspect = _pGfx != nullptr ? _pGfx->GetScreenAspect() : 1.0f;
  // A field of view of 60 on a 640 by 480 screen becomes 45 here.
  projection.Projection(fov * height / width, aspect, nearZ, farZ);
  rc->ProjectionMatrix(&projection);
  rc->ModelMatrixId();
  rc->TriStrip(vertices, kCorners);
  window.Select(rc);
}

void EMirrorPortal::StopRendering(E3DWindow& window, ERC* rc) {
  if (!rendering) return;
  PopPortal(window);
  // Comes after PopPortal so that the final strip is drawn with the restored view.
  window.Select(rc);
  InitRC(rc);
  rc->ZClear(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
  if (shader != nullptr) {
    shader->Select(rc, 0);
    rc->ZTest(true, 2, 0, 0);
    rc->ModelMatrixId();
    rc->TriStrip(vertices, kCorners);
  }
  rendering = false;
}
