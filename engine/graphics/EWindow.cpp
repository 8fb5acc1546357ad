/*
 * Maps a window's input coordinates to output pixels and, for 3D windows, adds the camera,
 * projection, culling and conversions between screen and world. The setters refresh derived state
 * at once: a changed rectangle rebuilds the window matrix and then the clip, while a changed view
 * or projection rebuilds their product, the viewports and the culling planes. Select makes the
 * window current and hands its state to the render context, the 3D version running the base
 * version first. The current-window pointers and the screenshot scale and offset are shared by all
 * windows.
 */
#include "engine/graphics/EWindow.h"

#include <algorithm>

#include "base/memory/QvHeap.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERenderSurface.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/Quad.h"

static_assert(sizeof(EBound3) == 6 * sizeof(float), "culling reads a box as six floats");

EWindow* EWindow::m_pCurrentWindow = nullptr;
E3DWindow* EWindow::m_pCurrent3DWindow = nullptr;
EVec3 EWindow::m_globalScale(1.0f, 1.0f, 1.0f);
EVec3 EWindow::m_globalOffset(0.0f, 0.0f, 0.0f);

namespace {

// p x m for a row vector of four components.
EVec4 RowTimes(const EVec4& p, const EMat4& m) {
  EVec4 r;
  for (int c = 0; c < 4; ++c) r[c] = p.x * m[0][c] + p.y * m[1][c] + p.z * m[2][c] + p.w * m[3][c];
  return r;
}

// The device's viewport of a rectangle; without a device, its depth values (near 1, far 0).
void WindowViewport(EViewport& viewport, const TRect<float>& rect) {
  if (_pGfx != nullptr) {
    _pGfx->ComputeViewport(viewport, rect);
    return;
  }
  const float w = 0.5f * (rect.x1 - rect.x0);
  const float h = 0.5f * (rect.y1 - rect.y0);
  // For 640 x 480 at the origin the scale is (320, -240) and the offset (320, 240), so device y of
  // 1 lands on row 0. Depth -1 maps to 1 and depth 1 to 0.
  viewport.m_scale.Set(w, -h, -0.5f, 1.0f);
  viewport.m_offset.Set(w + rect.x0, h + rect.y0, 0.5f, 0.0f);
}

float DeviceNearZ() { return _pGfx != nullptr ? _pGfx->GetNearZVal() : 1.0f; }

}  // namespace

// Picks, per axis, which side of a box lies least far and farthest along the normal, as byte
// offsets into three minima followed by three maxima. The normal (1, -1, 0) gives near offsets 0,
// 16, 8 and far offsets 12, 4, 20.
void setClipPlaneOffsets(unsigned char* nearOffsets, unsigned char* farOffsets, EVec3& normal) {
  constexpr unsigned char kMaxOffset = 3 * sizeof(float);
  for (int i = 0; i < 3; ++i) {
    const auto minOffset = static_cast<unsigned char>(i * sizeof(float));
    if (normal[i] >= 0.0f) {
      nearOffsets[i] = minOffset;
      farOffsets[i] = minOffset + kMaxOffset;
    } else {
      nearOffsets[i] = minOffset + kMaxOffset;
      farOffsets[i] = minOffset;
    }
  }
}

// ---- EWindow -----------------------------------------------------------------------------------

void* EWindow::operator new(std::size_t size) {
  return MainHeap()->MallocAlignedWrapper(uint32_t(size), 16, 0, 0);
}

void EWindow::operator delete(void* p) { MainHeap()->Free(p); }

EWindow::EWindow() {
  // CalcClip sends the clip through the window matrix, so the matrix has to be built first.
  CalcWindowMat();
  CalcClip();
}

EWindow::~EWindow() {
  // The static pointer must not outlive the window it names.
  if (m_pCurrentWindow == this) m_pCurrentWindow = nullptr;
}

// A surface's rectangle is used as it is; only the screen's is scaled for screenshots. With
// neither surface nor device nothing fills `rect`, so callers pass in the current output as a
// starting value.
void EWindow::FetchOutputRect(TRect<float>& rect) {
  if (m_surface != nullptr) {
    m_surface->GetOutputRect(rect);
    return;
  }
  if (_pGfx != nullptr) _pGfx->GetOutputRect(rect, m_surfaceMode);
  ScaleOutputRectForScreenshot(&rect);
}

void EWindow::Select(ERC* rc) {
  // The screen's scissor is decided from the rectangles as they stood before this selection.
  const TRect<float> outputBefore = m_output;
  const TRect<float> scissorBefore = m_scissor;
  // A window on the screen fetches its rectangle at every selection, while one on a surface does
  // so only when it is marked stale.
  if (m_outputStale || m_surface == nullptr) {
    TRect<float> rect = m_output;
    FetchOutputRect(rect);
    SetOutputCoordinates(rect);
    m_outputStale = false;
  }
  m_pCurrentWindow = this;
  m_pCurrent3DWindow = Cast3DWindow();
  rc->RenderSurface(m_surface, m_surfaceMode);
  TRect<float> scissor;
  if (m_surface != nullptr) {
    scissor = m_scissor;
  } else if (outputBefore == scissorBefore) {
    if (_pGfx != nullptr) _pGfx->GetOutputRect(scissor, m_surfaceMode);
  } else {
    TRect<float> output = outputBefore;
    scissor = scissorBefore;
    ScaleScissorRectForScreenshot(&scissor, &output);
  }
  rc->Scissor(&scissor);
  rc->WindowMatrix(&m_windowMatrix);
  EShader::DirtyShader();
}

void EWindow::SetRenderSurface(ERenderSurface* surface, int mode) {
  if (surface == m_surface && mode == m_surfaceMode) return;
  // Both members are stored before the fetch, which reads them to choose the source of the
  // rectangle.
  m_surface = surface;
  m_surfaceMode = mode;
  TRect<float> rect = m_output;
  FetchOutputRect(rect);
  SetOutputCoordinates(rect);
}

void EWindow::SetClip(const TRect<float>& clip) {
  m_clip = clip;
  CalcClip();
}

// The change hook runs last, when matrix and clip already match the new rectangle, and does not
// run at all if the rectangle is the same.
void EWindow::SetInputCoordinates(const TRect<float>& rect) {
  if (rect == m_input) return;
  m_input = rect;
  CalcWindowMat();
  CalcClip();
  InputCoordinatesChanged();
}

bool EWindow::SetOutputCoordinates(const TRect<float>& rect) {
  if (rect == m_output) return false;
  m_output = rect;
  CalcWindowMat();
  CalcClip();
  OutputCoordinatesChanged();
  return true;
}

// Moves the input corner to zero, scales, then moves to the output corner. Input 0 to 640 onto
// output 100 to 420 scales by 0.5, so x = 320 lands at 260. An empty input axis uses scale 1
// instead of dividing by zero.
void EWindow::CalcWindowMat() {
  const float inWidth = m_input.Width();
  const float inHeight = m_input.Height();
  const float sx = inWidth != 0.0f ? m_output.Width() / inWidth : 1.0f;
  const float sy = inHeight != 0.0f ? m_output.Height() / inHeight : 1.0f;
  EMat4 toOrigin, scale, toOutput;
  toOrigin.Translate(-m_input.x0, -m_input.y0, 0.0f);
  scale.Scale(sx, sy, 1.0f);
  toOutput.Translate(m_output.x0, m_output.y0, 0.0f);
  m_windowMatrix = EMat4(EMat4(toOrigin, scale), toOutput);
  WindowMatrixChanged();
}

void EWindow::CalcClip() {
  Transform(m_clip.x0, m_clip.y0, m_clipOutput.x0, m_clipOutput.y0);
  Transform(m_clip.x1, m_clip.y1, m_clipOutput.x1, m_clipOutput.y1);
  // Limit the clip to the output on each axis, whichever way the axis runs.
  auto limit = [](float out0, float out1, float clip0, float clip1, float& s0, float& s1) {
    if (out1 > out0) {
      s0 = std::max(out0, clip0);
      s1 = std::min(out1, clip1);
    } else {
      // On a reversed axis the limits swap roles: output 480 to 0 with clip 500 to -20 gives 480
      // to 0.
      s0 = std::min(out0, clip0);
      s1 = std::max(out1, clip1);
    }
  };
  limit(m_output.x0, m_output.x1, m_clipOutput.x0, m_clipOutput.x1, m_scissor.x0, m_scissor.x1);
  limit(m_output.y0, m_output.y1, m_clipOutput.y0, m_clipOutput.y1, m_scissor.y0, m_scissor.y1);
}

// The diagonal and the translation row are enough because the window matrix only scales and
// translates.
void EWindow::Transform(float x, float y, float& outX, float& outY) const {
  outX = x * m_windowMatrix[0][0] + m_windowMatrix[3][0];
  outY = y * m_windowMatrix[1][1] + m_windowMatrix[3][1];
}

// Needs a non-zero scale on both axes, and so an output with some width and height.
void EWindow::TransformInv(float x, float y, float& outX, float& outY) const {
  outX = (x - m_windowMatrix[3][0]) / m_windowMatrix[0][0];
  outY = (y - m_windowMatrix[3][1]) / m_windowMatrix[1][1];
}

// Multiplies the size by the scale and shifts the result back by the offset, measured in unscaled
// sizes. With scale 2 and offset 1, x from 0 to 640 becomes -640 to 640.
void EWindow::ScaleOutputRectForScreenshot(TRect<float>* rect) {
  const EVec3& s = m_globalScale;
  const EVec3& o = m_globalOffset;
  const float w = rect->Width();
  const float h = rect->Height();
  rect->Set(rect->x0 - w * o.x, rect->y0 - h * o.y, rect->x1 + w * (s.x - 1.0f) - w * o.x,
            rect->y1 + h * (s.y - 1.0f) - h * o.y);
}

// Scales the edges about zero, then shifts them by the offset times the size plus one. With width
// 639, scale 2 and offset 1, an x range of 100 to 200 becomes -440 to -240.
void EWindow::ScaleScissorRectForScreenshot(TRect<float>* scissor, TRect<float>* rect) {
  const EVec3& s = m_globalScale;
  const EVec3& o = m_globalOffset;
  const float dx = (1.0f + rect->Width()) * o.x;
  const float dy = (1.0f + rect->Height()) * o.y;
  scissor->Set(scissor->x0 * s.x - dx, scissor->y0 * s.y - dy, scissor->x1 * s.x - dx,
               scissor->y1 * s.y - dy);
}

// ---- E3DWindow ---------------------------------------------------------------------------------

E3DWindow::E3DWindow() {
  // The matrices are set first because the last call here reads the inverse projection and the
  // camera.
  m_view.Id();
  m_camera.Id();
  m_viewProjection.Id();
  m_projection.Id();
  m_invProjection.Id();
  m_normProjection.Id();
  m_viewportRect = m_input;
  m_viewportRectOutput = m_output;
  for (EVec4& plane : m_planes) plane.Set(0.0f);
  for (EVec3& corner : m_clipCorners) corner.Set(0.0f);
  CalcViewportStructures();
}

E3DWindow::~E3DWindow() {
  if (m_pCurrent3DWindow == this) m_pCurrent3DWindow = nullptr;
}

void E3DWindow::Select(ERC* rc) {
  EWindow::Select(rc);
  OutputCoordinatesChanged();
  // The viewport's output rectangle is the fixed side here: its input rectangle is worked back
  // through the window matrix, which the base selection may just have changed. CalcViewport goes
  // the other way.
  CalcViewportInv();
  rc->Viewport(&m_outViewport);
  rc->ViewMatrix(&m_view, 0, 0.0f);
  rc->ProjectionMatrix(&m_projection);
}

void E3DWindow::SetProjection(float fov, float aspect, float nearZ, float farZ) {
  m_projection.Projection(fov, aspect, nearZ, farZ);
  m_fov = fov;
  m_aspect = aspect;
  m_near = nearZ;
  m_far = farZ;
  // The fade distance never exceeds the near distance and is capped as well; the orthographic
  // setters use the near distance uncapped.
  m_fade = std::min(nearZ, kMaxFadeDistance);
  ProjectionMatrixChanged();
}

void E3DWindow::SetOrthoProjection(float left, float right, float bottom, float top, float nearZ,
                                   float farZ) {
  m_projection.Ortho(left, right, bottom, top, nearZ, farZ);
  FinishOrthoProjection(left, right, bottom, top, nearZ, farZ);
}

// Scales coordinates before and after the orthographic projection. The near, far and aspect values
// kept are those of the unscaled arguments.
void E3DWindow::SetOrthoProjectionForUIHD(float left, float right, float bottom, float top,
                                          float nearZ, float farZ, float sx, float sy, float sz,
                                          float ux, float uy) {
  EMat4 pre, ortho, post;
  pre.Scale(sx, sy, sz);
  ortho.Ortho(left, right, bottom, top, nearZ, farZ);
  post.Scale(ux, uy, 1.0f);
  m_projection = EMat4(EMat4(pre, ortho), post);
  FinishOrthoProjection(left, right, bottom, top, nearZ, farZ);
}

void E3DWindow::FinishOrthoProjection(float left, float right, float bottom, float top, float nearZ,
                                      float farZ) {
  m_fov = 0.0f;
  // Positive when y grows downwards: 0 to 640 across with top 0 and bottom 480 gives about 1.33.
  m_aspect = (right - left) / (bottom - top);
  m_near = nearZ;
  m_fade = nearZ;
  m_far = farZ;
  ProjectionMatrixChanged();
  // x and y from [-1, 1] to [0, 1], y flipped.
  m_normProjection = m_projection;
  // Scaling whole rows works because the x and y rows of an orthographic matrix hold only their
  // diagonal term; the translation row is adjusted per component.
  m_normProjection[0] *= 0.5f;
  m_normProjection[1] *= -0.5f;
  m_normProjection[3].x = m_normProjection[3].x * 0.5f + 0.5f;
  m_normProjection[3].y = m_normProjection[3].y * -0.5f + 0.5f;
}

void E3DWindow::ProjectionMatrixChanged() {
  // The inverse has to be ready before the call below, which ends up unprojecting the clip corners
  // with it.
  m_invProjection = m_projection;
  m_invProjection.InvertComplex();
  CalcLookAtDotProjection();
}

// View and camera are kept as inverses of each other: this overload derives the camera from the
// view, the other one the view from the camera.
void E3DWindow::SetLookAt(const EMat4& view) {
  m_view = view;
  m_camera.Invert(view);
  LookAtMatrixChanged();
}

void E3DWindow::SetLookAt(const EVec3& position, const EVec3& target, const EVec3& up) {
  m_camera.LookAtPos(position, target, up);
  m_view.Invert(m_camera);
  LookAtMatrixChanged();
}

void E3DWindow::LookAtMatrixChanged() {
  // The frustum is built from the camera's position and direction, so they are taken first.
  m_cameraPos = m_camera[3].AsVec3();
  m_lookDir = m_camera.VectorRotate(EVec3(0.0f, 0.0f, -1.0f));
  CalcLookAtDotProjection();
}

void E3DWindow::CalcLookAtDotProjection() {
  m_viewProjection.Mult4x4(m_view, m_projection);
  CalcViewportStructures();
}

void E3DWindow::SetViewport(const TRect<float>& rect) {
  m_viewportRect = rect;
  // The clip is set before CalcViewport because the culling planes are built from the clip's
  // corners.
  SetClip(rect);
  CalcViewport();
}

void E3DWindow::CalcViewport() {
  Transform(m_viewportRect.x0, m_viewportRect.y0, m_viewportRectOutput.x0, m_viewportRectOutput.y0);
  Transform(m_viewportRect.x1, m_viewportRect.y1, m_viewportRectOutput.x1, m_viewportRectOutput.y1);
  CalcViewportStructures();
}

void E3DWindow::CalcViewportInv() {
  TransformInv(m_viewportRectOutput.x0, m_viewportRectOutput.y0, m_viewportRect.x0,
               m_viewportRect.y0);
  TransformInv(m_viewportRectOutput.x1, m_viewportRectOutput.y1, m_viewportRect.x1,
               m_viewportRect.y1);
  CalcViewportStructures();
}

void E3DWindow::SetFrustumType(signed char type) {
  if (type == m_frustumType) return;
  m_frustumType = type;
  CalcViewportStructures();
}

// Builds the plane through the camera position and two view-space corners, with `/` as the cross
// product and `*` as the dot product. Swapping the corners turns the normal round.
EVec4 E3DWindow::SidePlane(const EVec3& a, const EVec3& b) const {
  EVec3 normal = a / b;
  normal.Normalize();
  normal = m_camera.VectorRotate(normal);
  return EVec4(normal.x, normal.y, normal.z, -(normal * m_cameraPos));
}

void E3DWindow::CalcViewportStructures() {
  WindowViewport(m_inViewport, m_viewportRect);
  WindowViewport(m_outViewport, m_viewportRectOutput);

  const EVec4& scale = m_inViewport.m_scale;
  const EVec4& offset = m_inViewport.m_offset;
  // The near plane's depth before the viewport transform; with the fallback viewport this is (1 -
  // 0.5) / -0.5 = -1.
  const float z = (DeviceNearZ() - offset.z) / scale.z;
  const float xs[4] = {m_clip.x0, m_clip.x1, m_clip.x0, m_clip.x1};
  const float ys[4] = {m_clip.y0, m_clip.y0, m_clip.y1, m_clip.y1};
  for (int i = 0; i < 4; ++i) {
    const EVec4 ndc((xs[i] - offset.x) / scale.x, (ys[i] - offset.y) / scale.y, z, 1.0f);
    // There is no division by w, since SidePlane needs only the directions of the corners and
    // normalises its result.
    m_clipCorners[i] = RowTimes(ndc, m_invProjection).AsVec3();
  }
  const EVec3& c00 = m_clipCorners[0];
  const EVec3& c10 = m_clipCorners[1];
  const EVec3& c01 = m_clipCorners[2];
  const EVec3& c11 = m_clipCorners[3];

  // The corner order makes the side normals point out of the frustum, so a positive distance means
  // outside. Test relies on this.
  m_planes[kPlaneLeft] = SidePlane(c00, c01);
  m_planes[kPlaneBottom] = SidePlane(c01, c11);
  if (m_frustumType != 3) {
    m_planes[kPlaneRight] = SidePlane(c11, c10);
    m_planes[kPlaneTop] = SidePlane(c10, c00);
  }
  // This plane passes through the camera along the look direction, so a distance from it is a
  // depth.
  m_planes[kPlaneView].Set(m_lookDir.x, m_lookDir.y, m_lookDir.z, -(m_lookDir * m_cameraPos));
  // Types 2 and 3 cut the view along the diagonal from corner 0 to corner 3. Type 2 keeps the half
  // with corner 1, type 3 the half with corner 2. The diagonal plane fills two slots, so Test
  // needs no special case.
  if (m_frustumType == 2) {
    m_planes[kPlaneLeft] = m_planes[kPlaneBottom] = SidePlane(c00, c11);
  } else if (m_frustumType == 3) {
    m_planes[kPlaneRight] = m_planes[kPlaneTop] = SidePlane(c11, c00);
  }
  // The box corners depend only on the signs of the normals, so they are chosen here once and not
  // for each box tested.
  for (int p = 0; p < kPlaneCount; ++p) {
    EVec3 normal = m_planes[p].AsVec3();
    setClipPlaneOffsets(m_nearOffsets[p], m_farOffsets[p], normal);
  }
}

float E3DWindow::PlaneDistance(int plane, const EBound3& box, bool farCorner) const {
  const unsigned char* offsets = farCorner ? m_farOffsets[plane] : m_nearOffsets[plane];
  const EVec4& p = m_planes[plane];
  return p.x * box[offsets[0] / sizeof(float)] + p.y * box[offsets[1] / sizeof(float)] +
         p.z * box[offsets[2] / sizeof(float)] + p.w;
}

// Rejects a box only when it lies wholly beyond one plane, so a box near a frustum corner can pass
// while out of view. Otherwise the result is 0 or a set of bits: with a fade distance of 0.5,
// depths from -2 to 10 set both.
int E3DWindow::Test(const EBound3& box) const {
  auto outsideSide = [&](int plane) {
    return PlaneDistance(plane, box, false) > 0.0f && PlaneDistance(plane, box, true) > 0.0f;
  };
  if (outsideSide(kPlaneLeft) || outsideSide(kPlaneRight)) return kOutside;
  const float d0 = PlaneDistance(kPlaneView, box, false);
  const float d1 = PlaneDistance(kPlaneView, box, true);
  if (d0 < m_near && d1 < m_near) return kOutside;
  if (outsideSide(kPlaneBottom) || outsideSide(kPlaneTop)) return kOutside;
  if (d0 > m_far && d1 > m_far) return kOutside;
  int result = 0;
  if (d0 <= 0.0f || d1 <= 0.0f) result |= kAtOrBehindCamera;
  if (d0 <= m_fade || d1 <= m_fade) result |= kNearerThanFade;
  return result;
}

// Comparing with the radius keeps spheres that merely touch the frustum: with near 1 and radius 2,
// depths down to -1 pass. Unlike the box test, it sets no camera or fade bits.
int E3DWindow::Test(const EBoundSphere& sphere) const {
  const EVec3& c = sphere.centre;
  const float r = sphere.radius;
  for (int plane : {kPlaneLeft, kPlaneRight, kPlaneBottom, kPlaneTop}) {
    if (m_planes[plane].PlaneEq(c) > r) return kOutside;
  }
  const float depth = m_planes[kPlaneView].PlaneEq(c);
  if (depth < m_near - r || depth > m_far + r) return kOutside;
  return 0;
}

bool E3DWindow::TransformToScreen(const EVec3& p, EVec2& s) const {
  const EVec4 q = RowTimes(EVec4(p.x, p.y, p.z, 1.0f), m_viewProjection);
  // Points level with or behind the camera have no screen position, and dividing by a negative w
  // would mirror them. `s` is left untouched.
  if (q.w <= 0.0f) return false;
  s.x = m_inViewport.m_offset.x + (q.x / q.w) * m_inViewport.m_scale.x;
  s.y = m_inViewport.m_offset.y + (q.y / q.w) * m_inViewport.m_scale.y;
  return true;
}

bool E3DWindow::TransformToScreen(const EVec3& p, EVec3& s, float zOffset) const {
  const EVec4 q = RowTimes(EVec4(p.x, p.y, p.z, 1.0f), m_viewProjection);
  if (q.w <= 0.0f) return false;
  s.x = m_inViewport.m_offset.x + (q.x / q.w) * m_inViewport.m_scale.x;
  s.y = m_inViewport.m_offset.y + (q.y / q.w) * m_inViewport.m_scale.y;
  // The offset is added before the division, so it weighs less the farther away the point is; x
  // and y ignore it. Depth is not put through the viewport.
  s.z = (zOffset + q.z) / q.w;
  return true;
}

bool E3DWindow::TransformToWorld(const EVec2& s, EVec3& dir) const {
  const float nx = (s.x - m_inViewport.m_offset.x) / m_inViewport.m_scale.x;
  const float ny = (s.y - m_inViewport.m_offset.y) / m_inViewport.m_scale.y;
  // Written as a negated range test so that NaN is refused too. `dir` keeps its old value on
  // failure.
  if (!(nx >= -1.0f && nx <= 1.0f && ny >= -1.0f && ny <= 1.0f)) return false;
  float fx = 0.0f, fy = 0.0f;
  GetFOVLengths(&fx, &fy);
  // Adds up the camera's axes in world space, going along negative z, so the result is already a
  // world direction.
  EVec3 d =
      m_camera[0].AsVec3() * (fx * nx) + m_camera[1].AsVec3() * (fy * ny) - m_camera[2].AsVec3();
  d.Normalize();
  dir = d;
  return true;
}

// Gives half the view's width and height at distance 1: a projection term of 2 gives 0.5.
void E3DWindow::GetFOVLengths(float* x, float* y) const {
  *x = 1.0f / m_projection[0][0];
  *y = 1.0f / m_projection[1][1];
}

// Follows the line from the camera through `p` down to height `z`. With the camera at height 10,
// the plane at 0 and `d.z` at 0.5, the factor is -20, which goes 20 units forward from the camera.
void E3DWindow::ProjectToZPlane(EVec3* out, float z, const EVec3& p) const {
  EVec3 d = m_cameraPos - p;
  d.Normalize();
  // A ray flatter than about 10 degrees is taken as horizontal.
  if (d.z < 0.1736f) {
    d.z = 0.0f;
    d.Normalize();
    *out = -d;
    // In this case x and y hold a horizontal unit direction and not a position, and z is one below
    // the plane.
    out->z = z - 1.0f;
    return;
  }
  *out = m_cameraPos + d * ((z - m_cameraPos.z) / d.z);
  // Sets the height exactly, removing rounding from the line above.
  out->z = z;
}

// Gives the same result as ProjectToZPlane's flat case, whatever the slope of the line.
void E3DWindow::MakeLineOnPlane(EVec3* out, float z, const EVec3& p) const {
  EVec3 d = m_cameraPos - p;
  d.z = 0.0f;
  d.Normalize();
  *out = -d;
  out->z = z - 1.0f;
}

void E3DWindow::Get3DQuadFromScreenTrapAtZ(float z, const float* trapezoid, Quad* quad) const {
  auto through = [&](float x, float y) {
    EVec3 dir(0.0f, 0.0f, 0.0f);
    if (!TransformToWorld(EVec2(x, y), dir)) dir.Set(0.0f);
    return m_cameraPos + m_camera.VectorRotate(dir);
  };
  // The trapezoid holds top y, top width, bottom y and bottom width, centred on x = 0.5: a top
  // width of 0.5 puts the corners at 0.75 and 0.25.
  const float topY = trapezoid[0], topHalf = 0.5f * trapezoid[1];
  const float bottomY = trapezoid[2], bottomHalf = 0.5f * trapezoid[3];
  EVec3 corner(0.0f);
  // The two top corners become horizontal directions, while the bottom two are projected onto the
  // plane. The order is top right, top left, bottom left, bottom right.
  MakeLineOnPlane(&corner, z, through(0.5f + topHalf, topY));
  quad->SetCorner(0, corner);
  MakeLineOnPlane(&corner, z, through(0.5f - topHalf, topY));
  quad->SetCorner(1, corner);
  ProjectToZPlane(&corner, z, through(0.5f - bottomHalf, bottomY));
  quad->SetCorner(2, corner);
  ProjectToZPlane(&corner, z, through(0.5f + bottomHalf, bottomY));
  quad->SetCorner(3, corner);
}
