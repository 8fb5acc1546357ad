// Times a fade in or out and gives the opacity to draw with. It draws nothing: its owner starts a
// fade, advances it once per frame with the frame time and reads the opacity and the moment the
// fade finished (reported for exactly one update).
#pragma once

#include <cstdint>

class Fader {
 public:
  static constexpr uint32_t FADE_IN = 1;
  static constexpr uint32_t FADE_OUT = 2;
  static constexpr uint32_t FADED_IN = 4;
  static constexpr uint32_t FADED_OUT = 8;
  static constexpr uint32_t FADE_ACTIVE = 16;

  Fader() = default;

  // Switches the fader on; every other bit is cleared.
  void FadeActivate() { flags = FADE_ACTIVE; }
  // Starts a fade-in (0 to 1) of t seconds, replacing a running fade.
  void FadeIn(float t);
  // Starts a fade-out (1 to 0) of t seconds, replacing a running fade.
  void FadeOut(float t);
  // Advances the running fade by dt seconds (nothing moves while the fader is off).
  void FadeUpdate(float dt);
  // Switches the fader off; the times are kept.
  void FadeDeactivate() { flags = 0; }

  bool IsFadingIn() const { return (flags & FADE_IN) != 0; }
  bool IsFadingOut() const { return (flags & FADE_OUT) != 0; }
  bool IsFadedIn() const { return (flags & FADED_IN) != 0; }
  bool IsFadedOut() const { return (flags & FADED_OUT) != 0; }
  bool IsActive() const { return (flags & FADE_ACTIVE) != 0; }

  float GetFadeOpacity() const;

 private:
  void Start(float t, uint32_t running);

  float duration = 0.0f;
  float rate = 0.0f;
  float remaining = 0.0f;
  uint32_t flags = 0;
};
