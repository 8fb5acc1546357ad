// Windows: the mapping from a drawer's coordinates to a rectangle of pixels on the screen or on a
// render surface, with a clip rectangle. Selecting a window into a render context records the
// render surface, the scissor rectangle and the window matrix. EWindow is the 2D window of the user
// interface, text and screen effects; E3DWindow adds a camera (view and projection), viewports and
// a view frustum with the culling tests, picking rays and screen projections of the 3D world.
//
// The window and the 3D window selected last are class-wide: drawers find the current camera
// through them. The graphics device forgets the current window at the start of every frame, and a
// window that is destroyed clears the pointers that refer to it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/EBound3.h"
#include "base/EBoundSphere.h"
#include "base/EMat4.h"
#include "base/EVec2.h"
#include "base/EVec3.h"
#include "base/EVec4.h"
#include "engine/graphics/EViewport.h"
#include "engine/graphics/TRect.h"

class E3DWindow;
class ERC;
class ERenderSurface;
class Quad;

// Fills the byte offsets into an EBound3 (minimum then maximum, three floats each) of the box
// corner nearest to the plane's negative side and of the farthest one: per axis, a normal
// component of at least 0 takes the minimum as the near corner and the maximum as the far one.
void setClipPlaneOffsets(unsigned char* nearOffsets, unsigned char* farOffsets, EVec3& normal);

class EWindow {
 public:
  static constexpr int kDefaultSurfaceMode = 5;

  // On MainHeap, 16-byte aligned.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  // Input, output and clip (0, 0, 1, 1), no surface, surface mode 5, output stale.
  EWindow();
  virtual ~EWindow();
  EWindow(const EWindow&) = delete;
  EWindow& operator=(const EWindow&) = delete;

  // Fetches the output rectangle when needed, becomes the current window and records the render
  // surface, the scissor and the window matrix.
  virtual void Select(ERC* rc);
  virtual void WindowMatrixChanged() {}
  virtual void InputCoordinatesChanged() {}
  virtual void OutputCoordinatesChanged() {}
  // Draws into the surface (null: the screen) with the mode; the output rectangle is fetched again.
  virtual void SetRenderSurface(ERenderSurface* surface, int mode);
  virtual E3DWindow* Cast3DWindow() { return nullptr; }

  void SetClip(const TRect<float>& clip);
  // The drawer's coordinate rectangle.
  void SetInputCoordinates(const TRect<float>& rect);
  // True when the rectangle differed and was taken.
  bool SetOutputCoordinates(const TRect<float>& rect);
  void CalcWindowMat();
  void CalcClip();
  void Transform(float x, float y, float& outX, float& outY) const;
  void TransformInv(float x, float y, float& outX, float& outY) const;
  static void ScaleOutputRectForScreenshot(TRect<float>* rect);
  static void ScaleScissorRectForScreenshot(TRect<float>* scissor, TRect<float>* rect);

  const EMat4& GetWindowMatrix() const { return m_windowMatrix; }
  const TRect<float>& GetInputCoordinates() const { return m_input; }
  const TRect<float>& GetOutputCoordinates() const { return m_output; }
  const TRect<float>& GetClip() const { return m_clip; }
  const TRect<float>& GetClipOutput() const { return m_clipOutput; }
  const TRect<float>& GetScissor() const { return m_scissor; }
  ERenderSurface* GetRenderSurface() const { return m_surface; }
  int GetSurfaceMode() const { return m_surfaceMode; }
  bool IsOutputStale() const { return m_outputStale; }

  static EWindow* GetCurrentWindow() { return m_pCurrentWindow; }
  static E3DWindow* GetCurrent3DWindow() { return m_pCurrent3DWindow; }
  // The start of a frame: no window is selected.
  static void ForgetCurrentWindows() { m_pCurrentWindow = nullptr; }

  static EWindow* m_pCurrentWindow;
  static E3DWindow* m_pCurrent3DWindow;
  // The screenshot tiling transform: identity unless a tiled screenshot is taken.
  static EVec3 m_globalScale;
  static EVec3 m_globalOffset;

 protected:
  // The output rectangle of the surface, or of the screen through the screenshot tiling.
  void FetchOutputRect(TRect<float>& rect);

  EMat4 m_windowMatrix;
  TRect<float> m_input{0.0f, 0.0f, 1.0f, 1.0f};
  TRect<float> m_output{0.0f, 0.0f, 1.0f, 1.0f};
  TRect<float> m_clip{0.0f, 0.0f, 1.0f, 1.0f};
  TRect<float> m_clipOutput;
  TRect<float> m_scissor;
  ERenderSurface* m_surface = nullptr;
  int32_t m_surfaceMode = kDefaultSurfaceMode;
  bool m_outputStale = true;
};

class E3DWindow : public EWindow {
 public:
  // Results of the box test.
  static constexpr int kOutside = 1;
  static constexpr int kNearerThanFade = 2;
  static constexpr int kAtOrBehindCamera = 4;
  // Frustum planes.
  static constexpr int kPlaneLeft = 0;
  static constexpr int kPlaneRight = 1;
  static constexpr int kPlaneTop = 2;
  static constexpr int kPlaneBottom = 3;
  static constexpr int kPlaneView = 4;
  static constexpr int kPlaneCount = 5;
  static constexpr float kMaxFadeDistance = 3.2f;

  // Identity view, projection and view-projection; viewports from the input and output
  // coordinates; fov 0, aspect 1, frustum type 1.
  E3DWindow();
  ~E3DWindow() override;

  // EWindow::Select, then the viewport, view and projection of the camera.
  void Select(ERC* rc) override;
  void InputCoordinatesChanged() override { CalcViewportInv(); }
  void OutputCoordinatesChanged() override { CalcViewport(); }
  E3DWindow* Cast3DWindow() override { return this; }

  // Vertical field of view in degrees.
  void SetProjection(float fov, float aspect, float nearZ, float farZ);
  // Stores the matrix only.
  void SetProjection(EMat4& projection) { m_projection = projection; }
  void SetOrthoProjection(float left, float right, float bottom, float top, float nearZ,
                          float farZ);
  void SetOrthoProjectionForUIHD(float left, float right, float bottom, float top, float nearZ,
                                 float farZ, float sx, float sy, float sz, float ux, float uy);
  // The world-to-camera matrix.
  void SetLookAt(const EMat4& view);
  void SetLookAt(const EVec3& position, const EVec3& target, const EVec3& up);
  void SetViewport(const TRect<float>& rect);
  // 2 and 3 split the view along the clip's diagonal into two halves; others keep four edges.
  void SetFrustumType(signed char type);
  void SetNearPlaneDistance(float d) { m_near = d; }
  void SetFadePlane(float d) { m_fade = d; }
  void SetFarPlane(float d) { m_far = d; }
  void CalcViewport();
  void CalcViewportInv();
  void CalcViewportStructures();
  void ProjectionMatrixChanged();
  void LookAtMatrixChanged();
  void CalcLookAtDotProjection();

  // 1 for a box outside the view; otherwise 0 or the bits kNearerThanFade and kAtOrBehindCamera.
  int Test(const EBound3& box) const;
  // 1 for a sphere outside the view, else 0.
  int Test(const EBoundSphere& sphere) const;
  // False (nothing written) for a point at or behind the camera plane.
  bool TransformToScreen(const EVec3& p, EVec2& s) const;
  bool TransformToScreen(const EVec3& p, EVec3& s, float zOffset) const;
  // A unit ray from the camera through the screen point; false (nothing written) for a point
  // outside the input viewport.
  bool TransformToWorld(const EVec2& s, EVec3& dir) const;
  void GetFOVLengths(float* x, float* y) const;
  void ProjectToZPlane(EVec3* out, float z, const EVec3& p) const;
  void MakeLineOnPlane(EVec3* out, float z, const EVec3& p) const;
  // The ground quad at height z under a screen trapezoid (top y, top width, bottom y, bottom
  // width, in screen fractions centred on x = 0.5): corners 0 and 1 the top right and left as
  // lines on the plane, 2 and 3 the bottom left and right projected onto it. A corner whose screen
  // point lies outside the viewport is taken from the camera position itself.
  void Get3DQuadFromScreenTrapAtZ(float z, const float* trapezoid, Quad* quad) const;

  const EMat4& GetLookAt() const { return m_view; }
  const EMat4& GetLookAtPos() const { return m_camera; }
  const EVec3& GetLookPos() const { return m_cameraPos; }
  const EVec3& GetLookDir() const { return m_lookDir; }
  const EMat4& GetNormalizedProjection() const { return m_normProjection; }
  const EMat4& GetProjection() const { return m_projection; }
  const EMat4& GetInverseProjection() const { return m_invProjection; }
  const EMat4& GetViewProjection() const { return m_viewProjection; }
  const EViewport& GetInputViewport() const { return m_inViewport; }
  const EViewport& GetOutputViewport() const { return m_outViewport; }
  const TRect<float>& GetViewportRect() const { return m_viewportRect; }
  const TRect<float>& GetViewportRectOutput() const { return m_viewportRectOutput; }
  const EVec4& GetPlane(int i) const { return m_planes[i]; }
  const unsigned char* GetNearOffsets(int plane) const { return m_nearOffsets[plane]; }
  const unsigned char* GetFarOffsets(int plane) const { return m_farOffsets[plane]; }
  const EVec3& GetClipCorner(int i) const { return m_clipCorners[i]; }
  float GetFOV() const { return m_fov; }
  float GetAspect() const { return m_aspect; }
  float GetNearPlaneDistance() const { return m_near; }
  float GetFadePlane() const { return m_fade; }
  float GetFarPlane() const { return m_far; }
  signed char GetFrustumType() const { return m_frustumType; }

 private:
  void FinishOrthoProjection(float left, float right, float bottom, float top, float nearZ,
                             float farZ);
  // The plane through the camera whose normal is the normalised cross product of two clip
  // corners, rotated into the world.
  EVec4 SidePlane(const EVec3& a, const EVec3& b) const;
  float PlaneDistance(int plane, const EBound3& box, bool farCorner) const;

  EMat4 m_view;
  EMat4 m_camera;
  EMat4 m_viewProjection;
  EMat4 m_projection;
  EMat4 m_invProjection;
  EMat4 m_normProjection;
  TRect<float> m_viewportRect;
  TRect<float> m_viewportRectOutput;
  EViewport m_inViewport;
  EViewport m_outViewport;
  EVec3 m_cameraPos{0.0f, 0.0f, 0.0f};
  float m_fov = 0.0f;
  EVec3 m_lookDir{0.0f, 0.0f, -1.0f};
  float m_aspect = 1.0f;
  EVec4 m_planes[kPlaneCount];
  float m_near = 0.0f;
  float m_fade = 0.0f;
  float m_far = 0.0f;
  unsigned char m_nearOffsets[kPlaneCount][3] = {};
  unsigned char m_farOffsets[kPlaneCount][3] = {};
  signed char m_frustumType = 1;
  EVec3 m_clipCorners[4];
};
