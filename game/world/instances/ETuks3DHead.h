// A person's head drawn in a small window of its own into a rectangle of the screen: the live-mode
// HUD's portrait of the selected person. While the person's model is being rebuilt only a yellow
// frame is drawn; during a letterboxed scripted camera nothing is drawn.
#pragma once

#include <cstddef>

#include "base/EMat4.h"
#include "base/EVec2.h"
#include "base/EVec3.h"
#include "engine/core/ELights.h"
#include "engine/graphics/EWindow.h"

class ERC;
class ERShader;
class ETuk;
class cXPerson;

class ETuks3DHead {
 public:
  // Main heap, 16-byte aligned, zero-filled.
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  explicit ETuks3DHead(ETuk* tuk);
  virtual ~ETuks3DHead() = default;
  ETuks3DHead(const ETuks3DHead&) = delete;
  ETuks3DHead& operator=(const ETuks3DHead&) = delete;

  // Field of view 14, aspect 1, near 0.5, far 500; head offset (0.0845, 0, 0.118).
  void InitHead(cXPerson* person);
  // The "EMPTY" shader of the frame, loaded once by the game-wide defaults and released by their
  // reset.
  static void InitShaders();
  static void ResetShaders();
  virtual void Update() {}
  // Draws into the screen rectangle between the two corners (640 x 480 units).
  virtual void Draw(ERC* rc, const EVec2& corner0, const EVec2& corner1);

  E3DWindow& GetWindow() { return m_window; }
  const EVec3& GetViewportCorner() const { return m_viewportCorner; }
  // What the last Draw did: 0 nothing, 1 the frame only, 2 the head.
  int GetLastDrawKind() const { return m_lastDrawKind; }

  static ERShader* m_pHeadBorder;

 private:
  E3DWindow m_window;
  cXPerson* m_person = nullptr;
  ETuk* m_tuk = nullptr;
  EMat4 m_matrix;
  EVec3 m_headOffset{0.0845f, 0.0f, 0.118f};
  EVec3 m_viewportCorner{0.0f, 0.0f, 0.0f};
  int m_lastDrawKind = 0;
  // The head's light set: a context that keeps its commands for later reads it after Draw returns.
  ELights m_lights;
};
