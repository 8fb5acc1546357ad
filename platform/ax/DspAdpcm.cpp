/*
 * Decodes frame by frame, taking predictor and scale from each header and carrying the last two
 * output samples across frame borders as history.
 */
#include "platform/ax/DspAdpcm.h"

uint32_t DspAdpcmDecode(const uint8_t* data, size_t bytes, uint32_t samples,
                        const int16_t coefs[16], int16_t h1, int16_t h2, int16_t* out) {
  uint32_t done = 0;
  int32_t y1 = h1;
  int32_t y2 = h2;
  // Only whole frames are read: 15 bytes yield 14 samples.
  for (size_t frame = 0; done < samples && frame + kDspAdpcmFrameBytes <= bytes;
       frame += kDspAdpcmFrameBytes) {
    const uint8_t header = data[frame];
    const int32_t predictor = (header >> 4) & 7;
    const int32_t shift = header & 0x0F;
    const int32_t c1 = coefs[predictor * 2];
    const int32_t c2 = coefs[predictor * 2 + 1];
    for (uint32_t i = 0; i < kDspAdpcmFrameSamples && done < samples; ++i) {
      const uint8_t byte = data[frame + 1 + i / 2];
      int32_t nibble = (i & 1) != 0 ? (byte & 0x0F) : (byte >> 4);
      // Sign-extends the nibble: 0xD is 13 and becomes -3.
      if (nibble >= 8) nibble -= 16;
      const int16_t s = DspAdpcmDecodeSample(nibble, shift, c1, c2, y1, y2);
      out[done++] = s;
      // The older sample moves first, before y1 is overwritten.
      y2 = y1;
      y1 = s;
    }
  }
  return done;
}
