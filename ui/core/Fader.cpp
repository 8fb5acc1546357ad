/*
 * Runs a timed fade by counting the remaining seconds down; the opacity is derived from that time
 * on request, not stored.
 */
#include "ui/core/Fader.h"

void Fader::Start(float seconds, uint32_t direction) {
  m_duration = seconds > 0.0f ? seconds : 0.0f;
  m_rate = m_duration > 0.0f ? 1.0f / m_duration : 0.0f;
  m_remaining = m_duration;
  // Keeps only the active flag, so a new fade replaces a running one and drops any end flag.
  m_flags = (m_flags & kActive) | direction;
}

void Fader::FadeIn(float seconds) { Start(seconds, kFadingIn); }

void Fader::FadeOut(float seconds) { Start(seconds, kFadingOut); }

void Fader::FadeUpdate(float dt) {
  // An end seen on the last update is over now.
  m_flags &= ~(kFadedIn | kFadedOut);
  if ((m_flags & (kFadingIn | kFadingOut)) == 0) return;
  m_remaining -= dt;
  if (m_remaining > 0.0f) return;
  m_remaining = 0.0f;
  if ((m_flags & kFadingIn) != 0) {
    m_flags = (m_flags & ~kFadingIn) | kFadedIn;
  } else {
    m_flags = (m_flags & ~kFadingOut) | kFadedOut;
  }
}

float Fader::GetFadeOpacity() const {
  if ((m_flags & kFadingIn) != 0) return m_duration > 0.0f ? 1.0f - m_remaining * m_rate : 1.0f;
  // For a 0.5 second fade the rate is 2, so 0.375 seconds left gives 0.75.
  if ((m_flags & kFadingOut) != 0) return m_remaining * m_rate;
  return (m_flags & kFadedIn) != 0 ? 1.0f : 0.0f;
}
