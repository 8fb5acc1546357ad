// A fade between hidden and shown over a given time, for screens that fade their panes in and out.
// Five flags: fading in, fading out, faded in, faded out and active. FadeActivate leaves only the
// active flag set; FadeIn and FadeOut start a fade of the given length in one direction;
// FadeUpdate counts it down and, at its end, turns fading-in into faded-in or fading-out into
// faded-out; the next FadeUpdate clears faded-in and faded-out again, so each is seen for one
// update only.
//
//   fader.FadeActivate();
//   fader.FadeIn(0.5f);
//   each frame: fader.FadeUpdate(dt); pane.SetAlpha(fader.GetFadeOpacity());
#pragma once

#include <cstdint>

class Fader {
 public:
  static constexpr uint32_t kFadingIn = 0x1;
  static constexpr uint32_t kFadingOut = 0x2;
  static constexpr uint32_t kFadedIn = 0x4;
  static constexpr uint32_t kFadedOut = 0x8;
  static constexpr uint32_t kActive = 0x10;

  void FadeActivate() { m_flags = kActive; }
  void FadeDeactivate() { m_flags = 0; }
  // A fade of `seconds` (a length of 0 or less ends at the next update).
  void FadeIn(float seconds);
  void FadeOut(float seconds);
  void FadeUpdate(float dt);

  bool IsActive() const { return (m_flags & kActive) != 0; }
  bool IsFadingIn() const { return (m_flags & kFadingIn) != 0; }
  bool IsFadingOut() const { return (m_flags & kFadingOut) != 0; }
  bool IsFadedIn() const { return (m_flags & kFadedIn) != 0; }
  bool IsFadedOut() const { return (m_flags & kFadedOut) != 0; }
  uint32_t GetFlags() const { return m_flags; }
  // Rises 0 to 1 while fading in, falls 1 to 0 while fading out; 1 when faded in, else 0.
  float GetFadeOpacity() const;
  float GetRemaining() const { return m_remaining; }

 private:
  void Start(float seconds, uint32_t direction);

  float m_duration = 0.0f;
  float m_rate = 0.0f;
  float m_remaining = 0.0f;
  uint32_t m_flags = 0;
};
