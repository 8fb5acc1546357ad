// The square that marks a tile the person cursor passed: drawn on the ground at the tile's centre,
// it either pulses in (zooming from three times its size to full size while it becomes opaque to
// alpha 0.5) or stands at full size until its fade starts, then shrinks to half size while it
// fades out over half a second. Ten of them live in each person cursor and are reused in turn.
#pragma once

#include "base/EVec3.h"

class ERC;
class ERModel;

namespace InteractorModule {

class FadeSquare {
 public:
  // The level a square starts at, and the seconds its fade (and its pulse) lasts.
  static constexpr float kStartLevel = 0.5f;
  // The model's name in the model manager.
  static constexpr const char* kModelName = "CURSOR_SQUARE";

  // Takes an asynchronous reference to the model (null while it is not loaded); not drawn.
  FadeSquare();
  ~FadeSquare();
  FadeSquare(const FadeSquare&) = delete;
  FadeSquare& operator=(const FadeSquare&) = delete;

  // Starts at the position at the start level, not fading; pulsing when asked.
  void StartDraw(const EVec3& position, bool pulse);
  void StartFade() { m_fading = true; }
  // Fading and at level 0: not drawn.
  void StopDraw() {
    m_fading = true;
    m_level = 0.0f;
  }
  // Fetches the model when it has none yet; a fading square's level runs down, and a pulse that
  // ran out carries its overshoot into the plain fade.
  void Update(float dt);
  bool ShouldDraw() const { return m_level > 0.0f; }
  const EVec3& GetPos() const { return m_position; }
  float GetLevel() const { return m_level; }
  bool IsFading() const { return m_fading; }
  bool IsPulsing() const { return m_pulse; }
  // The uniform scale (times the model's own) and the alpha of the square now.
  float GetDrawScale() const { return m_pulse ? 1.0f + 4.0f * m_level : 0.5f + m_level; }
  float GetDrawAlpha() const { return m_pulse ? kStartLevel - m_level : m_level; }
  // Draws the model lit by the colour; nothing without a model.
  void Draw(ERC* rc, const EVec3& colour);

 private:
  EVec3 m_position{0.0f, 0.0f, 0.0f};
  ERModel* m_model = nullptr;
  float m_level = 0.0f;
  bool m_fading = false;
  bool m_pulse = false;
  bool m_referenced = false;
};

}  // namespace InteractorModule
