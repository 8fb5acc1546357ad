// The player's colour transform (a multiply colour and an add colour, four 8-bit channels each,
// channel 0 in the most significant byte, 255 standing for 1.0) and its 2D matrix.
#pragma once

#include <cstdint>

// Six floats: a, b, c, d, tx, ty.
struct KelMatrix {
  float a, b, c, d, tx, ty;
};

class KelColorHelper {
 public:
  unsigned GetValue(int channel) const { return (m_value >> (24 - 8 * (channel & 3))) & 0xFF; }
  float GetValuef(int channel) const { return float(GetValue(channel)) / 255.0f; }
  void CopyToFloatArray4(float* out) const;
  // Each channel from f[channel] x 255, truncated and kept within 0..255 so that no value spills
  // into a neighbouring channel.
  void CopyFromFloatArray(const float* f);
  uint32_t GetWord() const { return m_value; }

 protected:
  uint32_t m_value = 0;
};

template <unsigned kOne>
class KelColorHelperTemplate : public KelColorHelper {
 public:
  void SetValue(unsigned word) { m_value = word; }
  void CopyFromUint32ARGB(const unsigned* word) { m_value = *word; }
  // Truncates and clamps to 0..255.
  void SetValuef(int channel, float value);
};

class KelColorHelperScale : public KelColorHelperTemplate<255> {};
class KelColorHelperTranslate : public KelColorHelperTemplate<255> {};

// The movie's two forms of a colour transform.
struct KelUint32CXForm {
  uint32_t scale;
  uint32_t translate;
};
struct KelFloatArrayCXForm {
  float scale[4];
  float translate[4];
};

struct KelCXForm {
  KelCXForm() = default;
  explicit KelCXForm(const KelCXForm* other);
  void KelCXFormCopy(const KelCXForm* source);
  void KelUint32CXFormCopy(const KelUint32CXForm* source);
  void KelFloatArrayCXFormCopy(const KelFloatArrayCXForm* source);

  KelColorHelperScale m_scale;
  KelColorHelperTranslate m_translate;
};

extern KelCXForm gIdentityCXForm;
extern KelMatrix gIdentityMatrix;
