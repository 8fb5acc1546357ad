#include "engine/utility/Fader.h"

namespace {
// A power of two, so that its rate is exact and a fade-out of it starts at exactly 1.
constexpr float kFaderShortestFade = 0x1p-64f;
}  // namespace

void Fader::Start(float t, uint32_t running) {
  // A fade of no length (or a negative one) would make the rate infinite and the opacity not a
  // number; it runs as the shortest positive fade instead, which starts at its start opacity and
  // ends at the next update with its end opacity.
  const float length = t > 0.0f ? t : kFaderShortestFade;
  duration = length;
  remaining = length;
  rate = 1.0f / length;
  flags = (flags & ~(FADE_IN | FADE_OUT | FADED_IN | FADED_OUT)) | running;
}

void Fader::FadeIn(float t) { Start(t, FADE_IN); }

void Fader::FadeOut(float t) { Start(t, FADE_OUT); }

void Fader::FadeUpdate(float dt) {
  if ((flags & FADE_ACTIVE) == 0 || remaining == 0.0f) {
    flags &= ~(FADE_OUT | FADED_IN | FADED_OUT);
    return;
  }
  remaining -= dt;
  if (remaining > 0.0f) return;
  remaining = 0.0f;
  if ((flags & FADE_IN) != 0) {
    flags = (flags & ~FADE_IN) | FADED_IN;
  } else if ((flags & FADE_OUT) != 0) {
    flags = (flags & ~FADE_OUT) | FADED_OUT;
  }
}

float Fader::GetFadeOpacity() const {
  if ((flags & FADE_IN) != 0) return rate * (duration - remaining);
  if ((flags & FADE_OUT) != 0) return remaining * rate;
  if ((flags & FADED_IN) != 0) return 1.0f;
  return 0.0f;
}
