// The draw state of one level pass: the render context and camera window of the frame, and the
// values last sent, so that repeated state changes are skipped.
#pragma once

#include "base/EVec3.h"

class ERC;
class E3DWindow;

class ELevelDrawData {
 public:
  // PENDING(ELevelDrawData): the eye, light direction, shadow view and the matrix, controller and
  // light records that skip repeated sends belong to the level's drawing.
  // The frame's context and camera window; the eye is the window's look position (the origin
  // without a window).
  void Setup(ERC* rc, E3DWindow* window);
  ERC* GetRenderContext() const { return m_rc; }
  E3DWindow* GetWindow() const { return m_window; }
  const EVec3& GetEye() const { return m_eye; }
  // Forgets the shader the shader system selected last: the next selection is sent again.
  void DirtyShader();

 private:
  ERC* m_rc = nullptr;
  E3DWindow* m_window = nullptr;
  EVec3 m_eye{0.0f, 0.0f, 0.0f};
};
