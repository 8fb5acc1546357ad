/*
 * Converts colour transforms between packed words and float arrays. Float channels pass through
 * ChannelByte, which bounds them before they are packed, while word forms are copied bit for bit.
 * The copy methods leave the target as it was when given null.
 */
#include "ui/player/KelCXForm.h"

KelCXForm gIdentityCXForm;
KelMatrix gIdentityMatrix = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

namespace {
uint32_t ChannelByte(float value) {
  const float scaled = value * 255.0f;
  // Both range tests come before the cast, since converting an out-of-range float to uint32_t is
  // undefined. 0.5 scales to 127.5 and gives 127.
  if (!(scaled > 0.0f)) return 0;  // negatives and NaN
  if (scaled >= 255.0f) return 255;
  return uint32_t(scaled);
}
}  // namespace

void KelColorHelper::CopyToFloatArray4(float* out) const {
  for (int channel = 0; channel < 4; ++channel) out[channel] = GetValuef(channel);
}

void KelColorHelper::CopyFromFloatArray(const float* f) {
  m_value = (ChannelByte(f[0]) << 24) | (ChannelByte(f[1]) << 16) | (ChannelByte(f[2]) << 8) |
            ChannelByte(f[3]);
}

template <unsigned kOne>
void KelColorHelperTemplate<kOne>::SetValuef(int channel, float value) {
  const uint32_t byte = ChannelByte(value);
  // Channel 1 gives shift 16, so only bits 16 to 23 are replaced.
  const int shift = 24 - 8 * (channel & 3);
  m_value = (m_value & ~(0xFFu << shift)) | (byte << shift);
}
template class KelColorHelperTemplate<255>;

KelCXForm::KelCXForm(const KelCXForm* other) {
  if (other) KelCXFormCopy(other);
}

void KelCXForm::KelCXFormCopy(const KelCXForm* source) {
  if (!source) return;
  m_scale.SetValue(source->m_scale.GetWord());
  m_translate.SetValue(source->m_translate.GetWord());
}

void KelCXForm::KelUint32CXFormCopy(const KelUint32CXForm* source) {
  if (!source) return;
  m_scale.SetValue(source->scale);
  m_translate.SetValue(source->translate);
}

void KelCXForm::KelFloatArrayCXFormCopy(const KelFloatArrayCXForm* source) {
  if (!source) return;
  m_scale.CopyFromFloatArray(source->scale);
  m_translate.CopyFromFloatArray(source->translate);
}
