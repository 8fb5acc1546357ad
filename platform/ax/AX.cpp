// The voice mixer: voice blocks, their decoding and sample-rate conversion, and the frame render.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#define AX_RENDER_AVX2 1
#endif

#include "platform/ax/AXHost.h"
#include "platform/ax/DspAdpcm.h"
#include "platform/ax/ai.h"
#include "platform/ax/ax.h"
#include "platform/os/OSInterruptsOff.h"

namespace {

struct AuxBus {
  AXAuxCallback callback = nullptr;
  void* context = nullptr;
};

struct Mixer {
  bool initialised = false;
  bool registered = false;  // the frame function is installed as the DMA callback
  AXUserCallback callback = nullptr;
  uint32_t mode = AX_MODE_STEREO;
  AXVPB voices[kAXMaxVoices] = {};
  uint64_t acquireOrder[kAXMaxVoices] = {};
  uint64_t acquisitions = 0;
  AuxBus aux[2];
};

Mixer& M() {
  static Mixer mixer;
  return mixer;
}

// Reads the next input sample of a running voice and moves its current address on; stops the
// voice after its end address when it does not loop.
inline int32_t NextSample(AXPB& pb) {
  AXPBADDR& a = pb.addr;
  const uint64_t address = a.currentAddress;
  int32_t sample;
  switch (a.format) {
    case AX_PB_FORMAT_PCM16: {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(address * 2);
      sample = static_cast<int16_t>((p[0] << 8) | p[1]);
      break;
    }
    case AX_PB_FORMAT_PCM8:
      sample = static_cast<int8_t>(*reinterpret_cast<const uint8_t*>(address)) * 256;
      break;
    default: {
      const uint8_t byte = *reinterpret_cast<const uint8_t*>(address >> 1);
      int32_t nibble = (address & 1) != 0 ? (byte & 0x0F) : (byte >> 4);
      nibble = (nibble ^ 8) - 8;
      const uint32_t ps = pb.adpcm.pred_scale;
      const uint32_t predictor = (ps >> 4) & 7;
      const int16_t s = DspAdpcmDecodeSample(
          nibble, ps & 0x0F, static_cast<int16_t>(pb.adpcm.a[predictor][0]),
          static_cast<int16_t>(pb.adpcm.a[predictor][1]), static_cast<int16_t>(pb.adpcm.yn1),
          static_cast<int16_t>(pb.adpcm.yn2));
      pb.adpcm.yn2 = pb.adpcm.yn1;
      pb.adpcm.yn1 = static_cast<uint16_t>(s);
      sample = s;
      break;
    }
  }
  if (address == a.endAddress) {
    if (a.loopFlag == 0) {
      pb.state = AX_PB_STATE_STOP;
      a.currentAddress = a.loopAddress;
      return sample;
    }
    uint64_t loop = a.loopAddress;
    if (a.format == AX_PB_FORMAT_ADPCM) {
      if ((loop & 15) < 2) loop = (loop & ~uint64_t{15}) + 2;
      pb.adpcm.pred_scale = *reinterpret_cast<const uint8_t*>((loop & ~uint64_t{15}) >> 1);
      if (pb.type != AX_PB_TYPE_STREAM) {
        pb.adpcm.yn1 = pb.adpcmLoop.loop_yn1;
        pb.adpcm.yn2 = pb.adpcmLoop.loop_yn2;
      }
    }
    a.currentAddress = loop;
    return sample;
  }
  uint64_t next = address + 1;
  if (a.format == AX_PB_FORMAT_ADPCM && (next & 15) == 0) {
    pb.adpcm.pred_scale = *reinterpret_cast<const uint8_t*>(next >> 1);
    next += 2;
  }
  a.currentAddress = next;
  return sample;
}

// Decodes `count` input samples of a running ADPCM voice into dst, as NextSample would one by
// one, keeping the decoder state in locals (the data reads may alias anything). Returns the
// samples decoded before the voice stopped. Coefficients and history are 64-bit locals, the
// operands of the 64-bit sum, so that no sign extension sits between one sample and the next.
uint32_t DecodeAdpcm(AXPB& pb, int32_t* dst, uint32_t count) {
  AXPBADDR& a = pb.addr;
  uint64_t address = a.currentAddress;
  const uint64_t end = a.endAddress;
  uint32_t ps = pb.adpcm.pred_scale;
  int64_t c1 = static_cast<int16_t>(pb.adpcm.a[(ps >> 4) & 7][0]);
  int64_t c2 = static_cast<int16_t>(pb.adpcm.a[(ps >> 4) & 7][1]);
  int32_t shift = ps & 0x0F;
  int64_t y1 = static_cast<int16_t>(pb.adpcm.yn1);
  int64_t y2 = static_cast<int16_t>(pb.adpcm.yn2);
  uint32_t n = 0;
  auto header = [&](uint64_t at) {
    ps = *reinterpret_cast<const uint8_t*>(at >> 1);
    c1 = static_cast<int16_t>(pb.adpcm.a[(ps >> 4) & 7][0]);
    c2 = static_cast<int16_t>(pb.adpcm.a[(ps >> 4) & 7][1]);
    shift = ps & 0x0F;
  };
  bool stopped = false;
  while (n < count) {
    // The rest of a frame that ends before the voice's end address: its samples (as many as are
    // wanted) without the per-sample checks.
    const uint64_t last = address | 15;  // the frame's last sample
    if ((address & 15) >= 2 && end > last) {
      uint32_t k = static_cast<uint32_t>(last - address + 1);
      if (k > count - n) k = count - n;
      const int64_t scale = DspAdpcmNibbleScale(shift);
      int32_t* out = dst + n;
      auto decode = [&](int64_t nibble) {
        const int64_t v = DspAdpcmPredict(nibble, scale, c1, c2, y1, y2);
        *out++ = static_cast<int32_t>(v);
        y2 = y1;
        y1 = v;
      };
      // A byte holds two samples, the high nibble first: a low nibble to begin with, then whole
      // bytes, then a high nibble to end with. (The signed nibbles come from sign-extending
      // shifts.)
      const int8_t* byte = reinterpret_cast<const int8_t*>(address >> 1);
      uint32_t left = k;
      if ((address & 1) != 0) {
        decode(static_cast<int32_t>(static_cast<uint32_t>(*byte++) << 28) >> 28);
        --left;
      }
      for (; left >= 2; left -= 2, ++byte) {
        decode(*byte >> 4);
        decode(static_cast<int32_t>(static_cast<uint32_t>(*byte) << 28) >> 28);
      }
      if (left != 0) decode(*byte >> 4);
      n += k;
      address += k;
      if ((address & 15) == 0) {
        header(address);
        address += 2;
      }
      continue;
    }
    const uint8_t byte = *reinterpret_cast<const uint8_t*>(address >> 1);
    int32_t nibble = (address & 1) != 0 ? (byte & 0x0F) : (byte >> 4);
    nibble = (nibble ^ 8) - 8;
    const int64_t sample = DspAdpcmPredict(nibble, DspAdpcmNibbleScale(shift), c1, c2, y1, y2);
    y2 = y1;
    y1 = sample;
    dst[n++] = static_cast<int32_t>(sample);
    if (address == end) {
      if (a.loopFlag == 0) {
        address = a.loopAddress;
        stopped = true;
        break;
      }
      uint64_t loop = a.loopAddress;
      if ((loop & 15) < 2) loop = (loop & ~uint64_t{15}) + 2;
      header(loop & ~uint64_t{15});
      if (pb.type != AX_PB_TYPE_STREAM) {
        y1 = static_cast<int16_t>(pb.adpcmLoop.loop_yn1);
        y2 = static_cast<int16_t>(pb.adpcmLoop.loop_yn2);
      }
      address = loop;
      continue;
    }
    ++address;
    if ((address & 15) == 0) {
      header(address);
      address += 2;
    }
  }
  a.currentAddress = address;
  pb.adpcm.pred_scale = static_cast<uint16_t>(ps);
  pb.adpcm.yn1 = static_cast<uint16_t>(y1);
  pb.adpcm.yn2 = static_cast<uint16_t>(y2);
  if (stopped) pb.state = AX_PB_STATE_STOP;
  return n;
}

// Rounds to the nearest integer (halves away from zero below, up above) and holds it to 16 bits.
inline int32_t RoundClamp16(float v) {
  if (v >= 32767.0f) return 32767;
  if (v <= -32768.0f) return -32768;
  return static_cast<int32_t>(v + 32768.5f) - 32768;
}

// The output between h[1] and h[2] at fraction t (16 bits).
inline int32_t Interpolate(uint32_t type, const float* h, uint32_t t) {
  switch (type) {
    case AX_SRC_TYPE_NONE:
      return static_cast<int32_t>(h[1]);
    case AX_SRC_TYPE_LINEAR: {
      const float x = static_cast<float>(t) * (1.0f / 65536.0f);
      return RoundClamp16(h[1] + (h[2] - h[1]) * x);
    }
    default: {
      // Catmull-Rom through h[0..3].
      const float x = static_cast<float>(t) * (1.0f / 65536.0f);
      const float a = -0.5f * h[0] + 1.5f * h[1] - 1.5f * h[2] + 0.5f * h[3];
      const float b = h[0] - 2.5f * h[1] + 2.0f * h[2] - 0.5f * h[3];
      const float c = 0.5f * (h[2] - h[0]);
      return RoundClamp16(((a * x + b) * x + c) * x + h[1]);
    }
  }
}

template <uint32_t kType>
void Convert(const float* in, uint32_t at, uint32_t ratio, int32_t* out) {
  for (uint32_t i = 0; i < kAIFrameSamples; ++i) {
    out[i] = Interpolate(kType, in + (at >> 16), at & 0xFFFF);
    at += ratio;
  }
}

#if defined(__SSE2__)
// RoundClamp16 on four lanes, with the same single-precision operations.
inline __m128i RoundClamp16x4(__m128 v) {
  const __m128 high = _mm_cmpge_ps(v, _mm_set1_ps(32767.0f));
  const __m128 low = _mm_cmple_ps(v, _mm_set1_ps(-32768.0f));
  __m128i r = _mm_sub_epi32(_mm_cvttps_epi32(_mm_add_ps(v, _mm_set1_ps(32768.5f))),
                            _mm_set1_epi32(32768));
  r = _mm_or_si128(_mm_andnot_si128(_mm_castps_si128(high), r),
                   _mm_and_si128(_mm_castps_si128(high), _mm_set1_epi32(32767)));
  return _mm_or_si128(_mm_andnot_si128(_mm_castps_si128(low), r),
                      _mm_and_si128(_mm_castps_si128(low), _mm_set1_epi32(-32768)));
}

// The interpolating conversions four outputs at a time: each lane computes exactly what
// Interpolate computes for its output (the same operations in the same order, without contraction),
// so the samples are bit for bit those of the scalar form.
template <>
void Convert<AX_SRC_TYPE_4TAP_16K>(const float* in, uint32_t at, uint32_t ratio, int32_t* out) {
  static_assert(kAIFrameSamples % 4 == 0);
  const __m128 scale = _mm_set1_ps(1.0f / 65536.0f);
  for (uint32_t i = 0; i < kAIFrameSamples; i += 4) {
    // Lane k reads in[at_k >> 16 .. +3] and its fraction at_k & 0xFFFF.
    const uint32_t a0 = at, a1 = a0 + ratio, a2 = a1 + ratio, a3 = a2 + ratio;
    at = a3 + ratio;
    __m128 h0 = _mm_loadu_ps(in + (a0 >> 16));
    __m128 h1 = _mm_loadu_ps(in + (a1 >> 16));
    __m128 h2 = _mm_loadu_ps(in + (a2 >> 16));
    __m128 h3 = _mm_loadu_ps(in + (a3 >> 16));
    _MM_TRANSPOSE4_PS(h0, h1, h2, h3);  // now h0..h3 hold tap 0..3 of the four lanes
    const __m128 x = _mm_mul_ps(
        _mm_cvtepi32_ps(_mm_set_epi32(int(a3 & 0xFFFF), int(a2 & 0xFFFF), int(a1 & 0xFFFF),
                                      int(a0 & 0xFFFF))),
        scale);
    const __m128 a = _mm_add_ps(
        _mm_sub_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(-0.5f), h0), _mm_mul_ps(_mm_set1_ps(1.5f), h1)),
                   _mm_mul_ps(_mm_set1_ps(1.5f), h2)),
        _mm_mul_ps(_mm_set1_ps(0.5f), h3));
    const __m128 b = _mm_sub_ps(
        _mm_add_ps(_mm_sub_ps(h0, _mm_mul_ps(_mm_set1_ps(2.5f), h1)),
                   _mm_mul_ps(_mm_set1_ps(2.0f), h2)),
        _mm_mul_ps(_mm_set1_ps(0.5f), h3));
    const __m128 c = _mm_mul_ps(_mm_set1_ps(0.5f), _mm_sub_ps(h2, h0));
    const __m128 v = _mm_add_ps(
        _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(a, x), b), x), c), x), h1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), RoundClamp16x4(v));
  }
}

template <>
void Convert<AX_SRC_TYPE_LINEAR>(const float* in, uint32_t at, uint32_t ratio, int32_t* out) {
  const __m128 scale = _mm_set1_ps(1.0f / 65536.0f);
  for (uint32_t i = 0; i < kAIFrameSamples; i += 4) {
    const uint32_t a0 = at, a1 = a0 + ratio, a2 = a1 + ratio, a3 = a2 + ratio;
    at = a3 + ratio;
    // Taps 1 and 2 of each lane (the four input samples start at tap 0).
    const __m128 h1 = _mm_set_ps(in[(a3 >> 16) + 1], in[(a2 >> 16) + 1], in[(a1 >> 16) + 1],
                                 in[(a0 >> 16) + 1]);
    const __m128 h2 = _mm_set_ps(in[(a3 >> 16) + 2], in[(a2 >> 16) + 2], in[(a1 >> 16) + 2],
                                 in[(a0 >> 16) + 2]);
    const __m128 x = _mm_mul_ps(
        _mm_cvtepi32_ps(_mm_set_epi32(int(a3 & 0xFFFF), int(a2 & 0xFFFF), int(a1 & 0xFFFF),
                                      int(a0 & 0xFFFF))),
        scale);
    const __m128 v = _mm_add_ps(h1, _mm_mul_ps(_mm_sub_ps(h2, h1), x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), RoundClamp16x4(v));
  }
}
#endif

#if defined(AX_RENDER_AVX2)
// RoundClamp16 on eight lanes, with the same single-precision operations.
[[gnu::target("avx2")]] inline __m256i RoundClamp16x8(__m256 v) {
  const __m256i high = _mm256_castps_si256(_mm256_cmp_ps(v, _mm256_set1_ps(32767.0f), _CMP_GE_OQ));
  const __m256i low = _mm256_castps_si256(_mm256_cmp_ps(v, _mm256_set1_ps(-32768.0f), _CMP_LE_OQ));
  __m256i r = _mm256_sub_epi32(_mm256_cvttps_epi32(_mm256_add_ps(v, _mm256_set1_ps(32768.5f))),
                               _mm256_set1_epi32(32768));
  r = _mm256_blendv_epi8(r, _mm256_set1_epi32(32767), high);
  return _mm256_blendv_epi8(r, _mm256_set1_epi32(-32768), low);
}

// The four taps of the outputs at positions a and b, in the low and the high half.
[[gnu::target("avx2")]] inline __m256 Taps2(const float* in, uint32_t a, uint32_t b) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(in + (a >> 16))),
                              _mm_loadu_ps(in + (b >> 16)), 1);
}

// The 4-tap conversion eight outputs at a time, lane for lane the operations of Interpolate (as
// the four-lane form): the taps of outputs k and k + 4 share one register, one in each half.
[[gnu::target("avx2")]] inline void Convert4TapAvx2(const float* in, uint32_t at, uint32_t ratio,
                                                    int32_t* out) {
  static_assert(kAIFrameSamples % 8 == 0);
  const __m256 scale = _mm256_set1_ps(1.0f / 65536.0f);
  const __m256i steps = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                           _mm256_set1_epi32(static_cast<int>(ratio)));
  const __m256i fraction = _mm256_set1_epi32(0xFFFF);
  for (uint32_t i = 0; i < kAIFrameSamples; i += 8) {
    uint32_t a[8];
    for (uint32_t k = 0; k < 8; ++k) a[k] = at + k * ratio;
    const __m256 r0 = Taps2(in, a[0], a[4]), r1 = Taps2(in, a[1], a[5]);
    const __m256 r2 = Taps2(in, a[2], a[6]), r3 = Taps2(in, a[3], a[7]);
    const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpacklo_ps(r2, r3);
    const __m256 t2 = _mm256_unpackhi_ps(r0, r1), t3 = _mm256_unpackhi_ps(r2, r3);
    const __m256 h0 = _mm256_shuffle_ps(t0, t1, 0x44), h1 = _mm256_shuffle_ps(t0, t1, 0xEE);
    const __m256 h2 = _mm256_shuffle_ps(t2, t3, 0x44), h3 = _mm256_shuffle_ps(t2, t3, 0xEE);
    const __m256 x = _mm256_mul_ps(
        _mm256_cvtepi32_ps(_mm256_and_si256(
            _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(at)), steps), fraction)),
        scale);
    at += 8 * ratio;
    const __m256 av = _mm256_add_ps(
        _mm256_sub_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(-0.5f), h0),
                                    _mm256_mul_ps(_mm256_set1_ps(1.5f), h1)),
                      _mm256_mul_ps(_mm256_set1_ps(1.5f), h2)),
        _mm256_mul_ps(_mm256_set1_ps(0.5f), h3));
    const __m256 bv = _mm256_sub_ps(
        _mm256_add_ps(_mm256_sub_ps(h0, _mm256_mul_ps(_mm256_set1_ps(2.5f), h1)),
                      _mm256_mul_ps(_mm256_set1_ps(2.0f), h2)),
        _mm256_mul_ps(_mm256_set1_ps(0.5f), h3));
    const __m256 cv = _mm256_mul_ps(_mm256_set1_ps(0.5f), _mm256_sub_ps(h2, h0));
    const __m256 v = _mm256_add_ps(
        _mm256_mul_ps(
            _mm256_add_ps(_mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(av, x), bv), x), cv), x),
        h1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), RoundClamp16x8(v));
  }
}
#endif

inline int32_t CombinedGain(uint32_t volume, uint32_t level) {
  const uint32_t g = (volume * level) >> 15;
  return static_cast<int32_t>(g > 0xFFFF ? 0xFFFF : g);
}

// Renders one frame of a running voice into the buses (left, right; aux A left/right; aux B
// left/right), 96 samples each. kAvx2: the form compiled for processors with AVX2 (wider
// conversion, mixing and sample conversion; the same samples).
template <bool kAvx2>
[[gnu::always_inline]] inline void RenderVoiceWith(AXVPB& v, int32_t bus[6][kAIFrameSamples]) {
  AXPB& pb = v.pb;
  uint32_t ratio = (uint32_t{pb.src.ratioHi} << 16) | pb.src.ratioLo;
  if (pb.srcSelect == AX_SRC_TYPE_NONE) ratio = 0x10000;
  if (ratio >= kAXMaxSrcRatio) ratio = kAXMaxSrcRatio - 1;
  const uint32_t frac = pb.src.currentAddressFrac;
  // The input this frame: the four samples kept from the last frame, then the new ones.
  const uint32_t count = static_cast<uint32_t>((frac + uint64_t{ratio} * kAIFrameSamples) >> 16);
  constexpr uint32_t kMaxIn = 4 + (kAXMaxSrcRatio >> 16) * kAIFrameSamples + 1;
  int32_t decoded[kMaxIn];
  float in[kMaxIn];
  for (int i = 0; i < 4; ++i) decoded[i] = static_cast<int16_t>(pb.src.last_samples[i]);
  uint32_t n = 0;
  if (pb.addr.format == AX_PB_FORMAT_ADPCM) {
    n = DecodeAdpcm(pb, decoded + 4, count);
  } else {
    for (; n < count && pb.state == AX_PB_STATE_RUN; ++n) decoded[4 + n] = NextSample(pb);
  }
  for (; n < count; ++n) decoded[4 + n] = 0;
  for (uint32_t i = 0; i < count + 4; ++i) in[i] = static_cast<float>(decoded[i]);
  int32_t out[kAIFrameSamples];
  switch (pb.srcSelect) {
    case AX_SRC_TYPE_NONE:
      Convert<AX_SRC_TYPE_NONE>(in, frac, ratio, out);
      break;
    case AX_SRC_TYPE_LINEAR:
      Convert<AX_SRC_TYPE_LINEAR>(in, frac, ratio, out);
      break;
    default:
#if defined(AX_RENDER_AVX2)
      if constexpr (kAvx2) {
        Convert4TapAvx2(in, frac, ratio, out);
        break;
      }
#endif
      Convert<AX_SRC_TYPE_4TAP_16K>(in, frac, ratio, out);
      break;
  }
  const uint32_t at = static_cast<uint32_t>(frac + uint64_t{ratio} * kAIFrameSamples);
  pb.src.currentAddressFrac = static_cast<uint16_t>(at & 0xFFFF);
  for (int i = 0; i < 4; ++i) pb.src.last_samples[i] = static_cast<uint16_t>(decoded[count + i]);

  const uint16_t* levels = &pb.mix.vL;
  for (int b = 0; b < 6; ++b) {
    const int32_t g = CombinedGain(pb.ve.currentVolume, levels[b]);
    if (g == 0) continue;
    int32_t* dst = bus[b];
    for (uint32_t i = 0; i < kAIFrameSamples; ++i) dst[i] += (out[i] * g) >> 15;
  }
}

// Renders every running voice into the buses.
void RenderVoices(Mixer& m, int32_t bus[6][kAIFrameSamples]) {
  for (AXVPB& v : m.voices) {
    if (v.priority != AX_PRIORITY_FREE && v.pb.state == AX_PB_STATE_RUN)
      RenderVoiceWith<false>(v, bus);
  }
}

#if defined(AX_RENDER_AVX2)
[[gnu::target("avx2")]] void RenderVoicesAvx2(Mixer& m, int32_t bus[6][kAIFrameSamples]) {
  for (AXVPB& v : m.voices) {
    if (v.priority != AX_PRIORITY_FREE && v.pb.state == AX_PB_STATE_RUN)
      RenderVoiceWith<true>(v, bus);
  }
}

// Whether the wide form may be used (AXHostSetWideRender).
bool s_wideRenderAllowed = true;

// Asked once; the processor's features are read first, as a static initialiser may run before
// the library does it.
bool RenderHasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}
#endif

void Frame() {
  Mixer& m = M();
  if (!m.initialised) return;
  if (m.callback != nullptr) m.callback();
  int32_t bus[6][kAIFrameSamples] = {};
#if defined(AX_RENDER_AVX2)
  if (s_wideRenderAllowed && RenderHasAvx2())
    RenderVoicesAvx2(m, bus);
  else
#endif
    RenderVoices(m, bus);
  for (int a = 0; a < 2; ++a) {
    int32_t* left = bus[2 + 2 * a];
    int32_t* right = bus[3 + 2 * a];
    if (m.aux[a].callback == nullptr) continue;
    int32_t surround[kAIFrameSamples] = {};
    int32_t* data[3] = {left, right, surround};
    m.aux[a].callback(data, m.aux[a].context);
    for (uint32_t i = 0; i < kAIFrameSamples; ++i) {
      bus[0][i] += left[i];
      bus[1][i] += right[i];
    }
  }
  int16_t* frame = AIGetDMAStartAddr();
  for (uint32_t i = 0; i < kAIFrameSamples; ++i) {
    frame[2 * i] = DspAdpcmClamp16(frame[2 * i] + bus[0][i]);
    frame[2 * i + 1] = DspAdpcmClamp16(frame[2 * i + 1] + bus[1][i]);
  }
}

void ClearVoice(AXVPB& v, uint32_t index) {
  std::memset(&v, 0, sizeof(v));
  v.index = index;
  v.pb.ve.currentVolume = 0x8000;
  v.pb.srcSelect = AX_SRC_TYPE_4TAP_16K;
  v.pb.src.ratioHi = 1;
}

}  // namespace

void AXInit() {
  OSInterruptsOff off;
  Mixer& m = M();
  if (m.initialised) return;
  for (uint32_t i = 0; i < kAXMaxVoices; ++i) ClearVoice(m.voices[i], i);
  m.callback = nullptr;
  m.initialised = true;
  if (!m.registered) {
    AIRegisterDMACallback(&Frame);
    m.registered = true;
  }
}

void AXQuit() {
  OSInterruptsOff off;
  Mixer& m = M();
  m.initialised = false;
  m.callback = nullptr;
  for (uint32_t i = 0; i < kAXMaxVoices; ++i) ClearVoice(m.voices[i], i);
}

bool AXIsInit() { return M().initialised; }

AXUserCallback AXRegisterCallback(AXUserCallback callback) {
  OSInterruptsOff off;
  const AXUserCallback previous = M().callback;
  M().callback = callback;
  return previous;
}

void AXSetMode(uint32_t mode) { M().mode = mode; }
uint32_t AXGetMode() { return M().mode; }

void AXRegisterAuxACallback(AXAuxCallback callback, void* context) {
  OSInterruptsOff off;
  M().aux[0] = {callback, context};
}

void AXRegisterAuxBCallback(AXAuxCallback callback, void* context) {
  OSInterruptsOff off;
  M().aux[1] = {callback, context};
}

AXVPB* AXAcquireVoice(uint32_t priority, AXVoiceCallback callback, uintptr_t userContext) {
  if (priority == AX_PRIORITY_FREE || priority > AX_PRIORITY_HIGHEST) return nullptr;
  OSInterruptsOff off;
  Mixer& m = M();
  if (!m.initialised) return nullptr;
  AXVPB* chosen = nullptr;
  for (AXVPB& v : m.voices) {
    if (v.priority == AX_PRIORITY_FREE) {
      chosen = &v;
      break;
    }
  }
  if (chosen == nullptr) {
    // The least urgent voice below the priority asked for; the latest acquired among equals.
    for (AXVPB& v : m.voices) {
      if (v.priority >= priority) continue;
      if (chosen == nullptr || v.priority < chosen->priority ||
          (v.priority == chosen->priority &&
           m.acquireOrder[v.index] > m.acquireOrder[chosen->index])) {
        chosen = &v;
      }
    }
    if (chosen == nullptr) return nullptr;
    if (chosen->callback != nullptr) chosen->callback(chosen);
  }
  ClearVoice(*chosen, chosen->index);
  chosen->priority = priority;
  chosen->callback = callback;
  chosen->userContext = userContext;
  m.acquireOrder[chosen->index] = ++m.acquisitions;
  return chosen;
}

void AXFreeVoice(AXVPB* voice) {
  if (voice == nullptr) return;
  OSInterruptsOff off;
  ClearVoice(*voice, voice->index);
}

void AXSetVoicePriority(AXVPB* voice, uint32_t priority) {
  OSInterruptsOff off;
  if (priority != AX_PRIORITY_FREE && priority <= AX_PRIORITY_HIGHEST) voice->priority = priority;
}

void AXSetVoiceState(AXVPB* voice, uint32_t state) {
  OSInterruptsOff off;
  voice->pb.state = state;
}

void AXSetVoiceType(AXVPB* voice, uint32_t type) {
  OSInterruptsOff off;
  voice->pb.type = type;
}

void AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr) {
  OSInterruptsOff off;
  voice->pb.addr = *addr;
}

void AXSetVoiceLoopAddr(AXVPB* voice, uint64_t address) {
  OSInterruptsOff off;
  voice->pb.addr.loopAddress = address;
}

void AXSetVoiceEndAddr(AXVPB* voice, uint64_t address) {
  OSInterruptsOff off;
  voice->pb.addr.endAddress = address;
}

void AXSetVoiceLoop(AXVPB* voice, uint16_t loop) {
  OSInterruptsOff off;
  voice->pb.addr.loopFlag = loop;
}

void AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm) {
  OSInterruptsOff off;
  voice->pb.adpcm = *adpcm;
}

void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop) {
  OSInterruptsOff off;
  voice->pb.adpcmLoop = *loop;
}

void AXSetVoiceSrcType(AXVPB* voice, uint32_t type) {
  OSInterruptsOff off;
  voice->pb.srcSelect = type;
}

void AXSetVoiceSrc(AXVPB* voice, const AXPBSRC* src) {
  OSInterruptsOff off;
  voice->pb.src = *src;
}

void AXSetVoiceSrcRatio(AXVPB* voice, float ratio) {
  if (!(ratio > 0.0f)) ratio = 0.0f;
  if (ratio > 8.0f) ratio = 8.0f;
  uint32_t fixed = static_cast<uint32_t>(ratio * 65536.0f);
  if (fixed >= kAXMaxSrcRatio) fixed = kAXMaxSrcRatio - 1;
  OSInterruptsOff off;
  voice->pb.src.ratioHi = static_cast<uint16_t>(fixed >> 16);
  voice->pb.src.ratioLo = static_cast<uint16_t>(fixed);
}

void AXSetVoiceVe(AXVPB* voice, const AXPBVE* ve) {
  OSInterruptsOff off;
  voice->pb.ve = *ve;
}

void AXSetVoiceMix(AXVPB* voice, const AXPBMIX* mix) {
  OSInterruptsOff off;
  voice->pb.mix = *mix;
}

void AXHostSetWideRender(bool allowed) {
#if defined(AX_RENDER_AVX2)
  OSInterruptsOff off;
  s_wideRenderAllowed = allowed;
#else
  (void)allowed;
#endif
}

void AXHostResetMixChannels();

void AXHostResetVoices() {
  {
    OSInterruptsOff off;
    Mixer& m = M();
    m.initialised = false;
    m.registered = false;
    m.callback = nullptr;
    m.mode = AX_MODE_STEREO;
    m.aux[0] = {};
    m.aux[1] = {};
    for (uint32_t i = 0; i < kAXMaxVoices; ++i) ClearVoice(m.voices[i], i);
  }
  AXHostResetMixChannels();
}
