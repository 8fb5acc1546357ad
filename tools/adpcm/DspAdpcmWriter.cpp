/*
 * Encodes 16-bit PCM as DSP-ADPCM and lays the result out as sound resources. The encoder fixes
 * eight coefficient pairs for the whole sound, then takes the frames in order, trying the pairs
 * with nearby scales through the decoder's own sample function. The decoded history of one frame
 * feeds the next, so frames cannot be encoded out of order. Both resource writers go through one
 * helper that settles a common data size before the channels are encoded and padded.
 */
#include "tools/adpcm/DspAdpcmWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/ax/DspAdpcm.h"
#include "tools/resindex/ByteWriter.h"

namespace {

struct Pair {
  double a1 = 0;
  double a2 = 0;
};

// Least-squares second-order predictor of x[n] from x[n-1], x[n-2] over [from, to).
bool SolvePredictor(const std::vector<int16_t>& x, size_t from, size_t to, Pair& out) {
  double r11 = 0, r12 = 0, r22 = 0, r01 = 0, r02 = 0;
  for (size_t n = from; n < to; ++n) {
    const double x0 = x[n];
    // Samples before the start of the sound count as 0, but a later frame looks back across its
    // own start into the frame before.
    const double x1 = n >= 1 ? x[n - 1] : 0;
    const double x2 = n >= 2 ? x[n - 2] : 0;
    r11 += x1 * x1;
    r12 += x1 * x2;
    r22 += x2 * x2;
    r01 += x0 * x1;
    r02 += x0 * x2;
  }
  const double det = r11 * r22 - r12 * r12;
  // The two inputs are then nearly proportional and the full solution would be unstable, so one
  // weight is used. A constant stretch has r11 = r12 = r22, which makes det 0 and the pair {1, 0}.
  // Silence has r11 = 0 and gives no predictor.
  if (std::fabs(det) < 1e-6 * (r11 * r22 + 1)) {
    if (r11 <= 0) return false;
    out = {r01 / r11, 0};
  } else {
    out = {(r01 * r22 - r02 * r12) / det, (r02 * r11 - r01 * r12) / det};
  }
  return std::isfinite(out.a1) && std::isfinite(out.a2);
}

// Coefficients are fixed point with 2048 as 1, so 1.875 becomes 3840; values beyond the 16-bit
// range are clamped.
int16_t ToCoef(double a) {
  const double v = std::round(a * 2048.0);
  return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

// The result is four fixed pairs, one fitted to the whole sound and three cluster centres. It must
// hold eight pairs, because EncodeDspAdpcm reads indices 0 to 7 even for empty input.
std::vector<Pair> ChoosePredictors(const std::vector<int16_t>& pcm) {
  // The fixed pairs cover plain signals: {1, 0} repeats the last sample and {2, -1} continues a
  // straight line, so 10, 20 predicts 30.
  std::vector<Pair> pairs = {{0, 0}, {1, 0}, {2, -1}, {1.875, -0.875}};
  Pair global;
  pairs.push_back(SolvePredictor(pcm, 0, pcm.size(), global) ? global : Pair{0.5, 0});
  // Three more: clusters of the frames' own predictors.
  std::vector<Pair> frames;
  for (size_t f = 0; f < pcm.size(); f += kDspAdpcmFrameSamples) {
    Pair p;
    const size_t end = std::min(pcm.size(), f + kDspAdpcmFrameSamples);
    // The limit keeps outliers out of the averages and below the 16 at which ToCoef starts to
    // clamp.
    if (SolvePredictor(pcm, f, end, p) && std::fabs(p.a1) < 15.9 && std::fabs(p.a2) < 15.9) {
      frames.push_back(p);
    }
  }
  std::vector<Pair> centres = {{1.5, -0.5}, {0.5, 0.0}, {1.95, -0.98}};
  // Each round assigns the frame predictors to their nearest centre, then moves the centres to the
  // mean of what they received.
  for (int iteration = 0; iteration < 8 && !frames.empty(); ++iteration) {
    std::vector<Pair> sum(centres.size());
    std::vector<int> count(centres.size(), 0);
    for (const Pair& p : frames) {
      size_t best = 0;
      double bestD = std::numeric_limits<double>::max();
      for (size_t c = 0; c < centres.size(); ++c) {
        const double d = (p.a1 - centres[c].a1) * (p.a1 - centres[c].a1) +
                         (p.a2 - centres[c].a2) * (p.a2 - centres[c].a2);
        if (d < bestD) {
          bestD = d;
          best = c;
        }
      }
      sum[best].a1 += p.a1;
      sum[best].a2 += p.a2;
      ++count[best];
    }
    for (size_t c = 0; c < centres.size(); ++c) {
      // A centre that received no frames stays where it is, which also avoids dividing by zero.
      if (count[c] > 0) centres[c] = {sum[c].a1 / count[c], sum[c].a2 / count[c]};
    }
  }
  pairs.insert(pairs.end(), centres.begin(), centres.end());
  return pairs;
}

// The best encoding of a frame so far. The error starts at the maximum so that the first attempt
// is accepted; h1 and h2 are the last two decoded samples, newest first.
struct FrameChoice {
  uint8_t bytes[kDspAdpcmFrameBytes] = {};
  int32_t h1 = 0;
  int32_t h2 = 0;
  double error = std::numeric_limits<double>::max();
};

// Encodes one frame with a given pair and scale, closed loop; the error against the source.
void TryFrame(const int16_t* x, uint32_t n, int predictor, int shift, int32_t c1, int32_t c2,
              int32_t h1, int32_t h2, FrameChoice& best) {
  FrameChoice f;
  f.error = 0;
  // Predictor 3 with shift 5 gives the frame header byte 0x35.
  f.bytes[0] = static_cast<uint8_t>((predictor << 4) | shift);
  const double step = 2048.0 * (1 << shift);
  for (uint32_t i = 0; i < n; ++i) {
    // The remainder is kept in units of 1/2048 sample, the same as the coefficient products and
    // the step.
    const double wanted = x[i] * 2048.0 - (c1 * h1 + c2 * h2 + 1024);
    long q = std::lround(wanted / step);
    if (q < -8) q = -8;
    if (q > 7) q = 7;
    int16_t s = DspAdpcmDecodeSample(static_cast<int32_t>(q), shift, c1, c2, h1, h2);
    // The rounding of the decoder can land one step off: try the neighbour.
    for (long alt : {q - 1, q + 1}) {
      if (alt < -8 || alt > 7) continue;
      const int16_t t = DspAdpcmDecodeSample(static_cast<int32_t>(alt), shift, c1, c2, h1, h2);
      // Both neighbours were worked out from the first q before the loop began, so replacing q
      // here does not move the second one.
      if (std::abs(t - x[i]) < std::abs(s - x[i])) {
        s = t;
        q = alt;
      }
    }
    const double e = s - x[i];
    f.error += e * e;
    // The error can only grow, so a losing attempt stops early and leaves the best untouched. A
    // tie keeps the earlier choice.
    if (f.error >= best.error) return;
    const uint8_t nibble = static_cast<uint8_t>(q & 0xF);
    // The earlier sample of a pair takes the high four bits; q = -3 is stored as 0xD. Unused
    // places in a short last frame stay 0.
    f.bytes[1 + i / 2] |= (i & 1) != 0 ? nibble : static_cast<uint8_t>(nibble << 4);
    h2 = h1;
    h1 = s;
  }
  f.h1 = h1;
  f.h2 = h2;
  best = f;
}

}  // namespace

DspAdpcmChannel EncodeDspAdpcm(const std::vector<int16_t>& pcm, uint32_t sampleRate) {
  DspAdpcmChannel c;
  c.sampleCount = static_cast<uint32_t>(pcm.size());
  c.nibbleCount = DspAdpcmNibblesForSamples(c.sampleCount);
  c.sampleRate = sampleRate;
  const std::vector<Pair> pairs = ChoosePredictors(pcm);
  for (int p = 0; p < 8; ++p) {
    c.coefs[p * 2] = ToCoef(pairs[p].a1);
    c.coefs[p * 2 + 1] = ToCoef(pairs[p].a2);
  }
  int32_t h1 = 0;
  int32_t h2 = 0;
  for (size_t f = 0; f < pcm.size(); f += kDspAdpcmFrameSamples) {
    const uint32_t n =
        static_cast<uint32_t>(std::min<size_t>(kDspAdpcmFrameSamples, pcm.size() - f));
    FrameChoice best;
    for (int p = 0; p < 8; ++p) {
      const int32_t c1 = c.coefs[p * 2];
      const int32_t c2 = c.coefs[p * 2 + 1];
      // The smallest scale whose open-loop residuals fit, and its neighbours.
      double peak = 0;
      // The estimate starts from the decoded history but then steps through source samples, since
      // the decoded ones depend on the scale being looked for.
      int32_t y1 = h1, y2 = h2;
      for (uint32_t i = 0; i < n; ++i) {
        peak = std::max(peak, std::fabs(pcm[f + i] * 2048.0 - (c1 * y1 + c2 * y2)) / 2048.0);
        y2 = y1;
        y1 = pcm[f + i];
      }
      // 7 is the largest positive code. A peak of 100 exceeds 7 * 8 = 56 but not 7 * 16 = 112, so
      // shift becomes 4 and the scales 3, 4 and 5 are tried.
      int shift = 0;
      while (shift < 12 && peak > 7.0 * (1 << shift)) ++shift;
      for (int s = std::max(0, shift - 1); s <= std::min(12, shift + 1); ++s) {
        TryFrame(&pcm[f], n, p, s, c1, c2, h1, h2, best);
      }
    }
    if (f == 0) c.predScale = best.bytes[0];
    c.data.insert(c.data.end(), best.bytes, best.bytes + kDspAdpcmFrameBytes);
    // The next frame has to predict from what the decoder will hold, not from the source, or the
    // two would drift apart.
    h1 = best.h1;
    h2 = best.h2;
  }
  return c;
}

// The field order has to match the offsets in ReadDspHeader: coefficients from 28, predScale at
// 62, looping at 74.
std::vector<uint8_t> WriteDspHeader(const DspAdpcmChannel& c) {
  ByteWriter w;
  w.U32(c.sampleCount).U32(c.nibbleCount).U32(c.sampleRate).U16(c.loopFlag).U16(0);
  w.U32(c.loopStart).U32(c.loopEnd).U32(2);
  for (int16_t coef : c.coefs) w.U16(static_cast<uint16_t>(coef));
  w.U16(0).U16(c.predScale).U16(static_cast<uint16_t>(c.hist1)).U16(static_cast<uint16_t>(c.hist2));
  w.U16(c.loopPredScale)
      .U16(static_cast<uint16_t>(c.loopHist1))
      .U16(static_cast<uint16_t>(c.loopHist2));
  w.U16(c.looping);
  // Ten zero words fill offsets 76 to 95 and bring the header to 96 bytes.
  for (int i = 0; i < 10; ++i) w.U16(0);
  return w.bytes();
}

// Leaves the channel unchanged when the input is too short. The constant words at 14, 24 and 60
// are skipped unchecked, and the sample data is not read.
bool ReadDspHeader(const uint8_t* b, size_t size, DspAdpcmChannel& c) {
  if (size < kDspHeaderBytes) return false;
  auto u32 = [&](size_t o) {
    return (uint32_t{b[o]} << 24) | (uint32_t{b[o + 1]} << 16) | (uint32_t{b[o + 2]} << 8) |
           b[o + 3];
  };
  auto u16 = [&](size_t o) { return static_cast<uint16_t>((b[o] << 8) | b[o + 1]); };
  c.sampleCount = u32(0);
  c.nibbleCount = u32(4);
  c.sampleRate = u32(8);
  c.loopFlag = u16(12);
  c.loopStart = u32(16);
  c.loopEnd = u32(20);
  for (int i = 0; i < 16; ++i) c.coefs[i] = static_cast<int16_t>(u16(28 + 2 * i));
  c.predScale = u16(62);
  c.hist1 = static_cast<int16_t>(u16(64));
  c.hist2 = static_cast<int16_t>(u16(66));
  c.loopPredScale = u16(68);
  c.loopHist1 = static_cast<int16_t>(u16(70));
  c.loopHist2 = static_cast<int16_t>(u16(72));
  c.looping = u16(74);
  return true;
}

namespace {

std::vector<uint8_t> ChannelBytes(const std::vector<int16_t>& pcm, uint32_t rate, bool looping,
                                  uint32_t dataBytes) {
  DspAdpcmChannel c = EncodeDspAdpcm(pcm, rate);
  c.looping = looping ? 1 : 0;
  c.loopFlag = looping ? 1 : 0;
  c.loopEnd = c.sampleCount > 0 ? c.nibbleCount + 1 : 0;
  // Loop positions count nibbles, and the first two nibbles are the frame's header byte, so the
  // first sample is at 2.
  c.loopStart = 2;
  std::vector<uint8_t> bytes = WriteDspHeader(c);
  c.data.resize(dataBytes, 0);
  bytes.insert(bytes.end(), c.data.begin(), c.data.end());
  return bytes;
}

std::vector<uint8_t> TwoChannels(const std::vector<int16_t>& left,
                                 const std::vector<int16_t>* right, uint32_t rate, bool looping,
                                 uint32_t roundTo) {
  size_t samples = left.size();
  if (right != nullptr) samples = std::max(samples, right->size());
  // The size comes from the longer channel, so the shorter one is filled with zero bytes and both
  // halves end up equal.
  uint32_t dataBytes =
      DspAdpcmBytesForNibbles(DspAdpcmNibblesForSamples(static_cast<uint32_t>(samples)));
  // Rounds up to a multiple of roundTo: 20 bytes with roundTo 8 become 24.
  dataBytes = (dataBytes + roundTo - 1) / roundTo * roundTo;
  std::vector<uint8_t> out = ChannelBytes(left, rate, looping, dataBytes);
  if (right != nullptr) {
    const std::vector<uint8_t> r = ChannelBytes(*right, rate, looping, dataBytes);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

}  // namespace

// Channels of different lengths keep their own sample counts in their headers; only the data areas
// are made equal.
std::vector<uint8_t> WriteSampleResource(const std::vector<int16_t>& left,
                                         const std::vector<int16_t>* right, uint32_t sampleRate,
                                         bool looping) {
  return TwoChannels(left, right, sampleRate, looping, kDspAdpcmFrameBytes);
}

// 56 samples are four 14-sample frames, which fill 32 bytes. A count of 100 becomes 112, and 0
// stays 0.
uint32_t AudioStreamPaddedSamples(uint32_t count) { return (count + 55) / 56 * 56; }

std::vector<uint8_t> WriteAudioStreamResource(const std::vector<int16_t>& left,
                                              const std::vector<int16_t>* right,
                                              uint32_t sampleRate) {
  size_t samples = left.size();
  if (right != nullptr) samples = std::max(samples, right->size());
  std::vector<int16_t> l = left;
  // Padding comes before encoding, so the silence is encoded too and the header counts it.
  l.resize(AudioStreamPaddedSamples(static_cast<uint32_t>(samples)), 0);
  if (right == nullptr) return TwoChannels(l, nullptr, sampleRate, false, 32);
  std::vector<int16_t> r = *right;
  r.resize(l.size(), 0);
  return TwoChannels(l, &r, sampleRate, false, 32);
}

// The tone starts at phase 0. The peak must fit in 16 bits, as the cast does not clamp.
std::vector<int16_t> MakeTone(uint32_t count, double hz, uint32_t rate, double peak) {
  std::vector<int16_t> out(count);
  for (uint32_t i = 0; i < count; ++i) {
    out[i] = static_cast<int16_t>(std::lround(peak * std::sin(2 * M_PI * hz * i / rate)));
  }
  return out;
}
