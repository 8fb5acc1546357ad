// The sample-rate conversion against a reference written out here: each output sample is the
// Catmull-Rom (or linear) interpolation of the voice's input stream at position j x ratio, in
// single precision with the mixer's operation order, rounded half up and held to 16 bits. The mixer
// may compute several outputs at once; its samples must stay these, bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ax/AXHost.h"
#include "platform/ax/DspAdpcm.h"
#include "platform/ax/ai.h"
#include "platform/ax/ax.h"
#include "platform/ax/mix.h"
#include "tools/adpcm/DspAdpcmWriter.h"

namespace {

int32_t SrcReferenceRound(float v) {
  if (v >= 32767.0f) return 32767;
  if (v <= -32768.0f) return -32768;
  return static_cast<int32_t>(v + 32768.5f) - 32768;
}

int32_t SrcReferenceSample(uint32_t type, const std::vector<float>& stream, uint32_t position) {
  const float* h = stream.data() + (position >> 16);
  const float x = static_cast<float>(position & 0xFFFF) * (1.0f / 65536.0f);
  if (type == AX_SRC_TYPE_LINEAR) return SrcReferenceRound(h[1] + (h[2] - h[1]) * x);
  const float a = -0.5f * h[0] + 1.5f * h[1] - 1.5f * h[2] + 0.5f * h[3];
  const float b = h[0] - 2.5f * h[1] + 2.0f * h[2] - 0.5f * h[3];
  const float c = 0.5f * (h[2] - h[0]);
  return SrcReferenceRound(((a * x + b) * x + c) * x + h[1]);
}

TEST(AXSrcTest, InterpolatedOutputMatchesTheReferenceBitForBit) {
  // Loud input that jumps between the extremes, so that the 4-tap curve overshoots and clamps.
  std::vector<int16_t> samples(700);
  uint32_t seed = 12345;
  for (size_t i = 0; i < samples.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    const int32_t r = int32_t((seed >> 8) % 65535) - 32767;
    samples[i] = int16_t(i % 7 == 0 ? (r < 0 ? -32768 : 32767) : r);
  }
  std::vector<uint8_t> pcm16(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    pcm16[2 * i] = uint8_t(uint16_t(samples[i]) >> 8);
    pcm16[2 * i + 1] = uint8_t(samples[i]);
  }
  // The stream the converter reads: four samples of silent history, then the input.
  std::vector<float> stream(4, 0.0f);
  for (int16_t s : samples) stream.push_back(float(s));
  stream.resize(stream.size() + 8, 0.0f);

  for (uint32_t type : {uint32_t(AX_SRC_TYPE_4TAP_16K), uint32_t(AX_SRC_TYPE_LINEAR)}) {
    for (float r : {0.5f, 0.7321f, 1.0f, 1.37f, 2.0f}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " ratio " << r);
      AXHostReset();
      AIInit(nullptr);
      AXInit();
      MIXInit();
      AXRegisterCallback(&MIXUpdateSettings);
      AXHostSetCapture(true);
      AXVPB* v = AXAcquireVoice(15, nullptr, 0);
      const uint64_t start = reinterpret_cast<uintptr_t>(pcm16.data()) / 2;
      AXPBADDR addr = {0, AX_PB_FORMAT_PCM16, start, start + samples.size() - 1, start};
      AXSetVoiceAddr(v, &addr);
      AXSetVoiceSrcType(v, type);
      AXSetVoiceSrcRatio(v, r);
      const uint32_t ratio = uint32_t(v->pb.src.ratioHi) << 16 | v->pb.src.ratioLo;
      MIXInitChannel(v, 0, 0, kMIXSilence, kMIXSilence, kMIXSilence, 0, 127, 0);
      AXSetVoiceState(v, AX_PB_STATE_RUN);
      constexpr int kFrames = 3;
      AIHostRunFrames(kFrames);
      const std::vector<int16_t> out = AXHostTakeCapture();
      ASSERT_GE(out.size(), size_t(2 * kFrames * kAIFrameSamples));
      for (uint32_t j = 0; j < kFrames * kAIFrameSamples; ++j) {
        const uint32_t position = j * ratio;
        if ((position >> 16) + 4 > samples.size() + 4) break;  // past the input's end
        ASSERT_EQ(out[2 * j], SrcReferenceSample(type, stream, position)) << "output " << j;
      }
      AXHostReset();
    }
  }
}

// A DSP-ADPCM voice without conversion gives the decoder's samples (after the converter's three
// samples of history), across frame headers, whichever way the mixer decodes them.
TEST(AXSrcTest, AdpcmVoiceGivesTheDecodersSamples) {
  // A loud tone with noise and full-scale steps, so that frames choose varied predictors and
  // scales.
  std::vector<int16_t> pcm = MakeTone(600, 440.0, 32000, 30000.0);
  uint32_t seed = 99;
  for (size_t i = 0; i < pcm.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    pcm[i] =
        int16_t(i % 50 < 3 ? 32767 : int32_t(pcm[i]) / 2 + int32_t((seed >> 16) % 8001) - 4000);
  }
  const DspAdpcmChannel c = EncodeDspAdpcm(pcm, 32000);
  std::vector<int16_t> expect(c.sampleCount);
  ASSERT_EQ(DspAdpcmDecode(c.data.data(), c.data.size(), c.sampleCount, c.coefs, c.hist1, c.hist2,
                           expect.data()),
            c.sampleCount);
  // Starting at the first sample, every render begins and ends on a whole byte; starting at the
  // second, every render begins with a byte's low nibble and ends with a high one.
  for (const uint32_t first : {0u, 1u}) {
    SCOPED_TRACE(first);
    AXHostReset();
    AIInit(nullptr);
    AXInit();
    MIXInit();
    AXRegisterCallback(&MIXUpdateSettings);
    AXHostSetCapture(true);
    AXVPB* v = AXAcquireVoice(15, nullptr, 0);
    const uint64_t base = reinterpret_cast<uintptr_t>(c.data.data()) * 2;
    AXPBADDR addr = {0, AX_PB_FORMAT_ADPCM, base + 2, base + c.nibbleCount - 1, base + 2 + first};
    AXSetVoiceAddr(v, &addr);
    AXPBADPCM adpcm = {};
    for (int i = 0; i < 16; ++i) adpcm.a[i / 2][i % 2] = static_cast<uint16_t>(c.coefs[i]);
    adpcm.pred_scale = c.predScale;
    adpcm.yn1 = uint16_t(first == 0 ? c.hist1 : expect[0]);
    adpcm.yn2 = uint16_t(first == 0 ? c.hist2 : c.hist1);
    AXSetVoiceAdpcm(v, &adpcm);
    AXSetVoiceSrcType(v, AX_SRC_TYPE_NONE);
    MIXInitChannel(v, 0, 0, kMIXSilence, kMIXSilence, kMIXSilence, 0, 127, 0);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    AIHostRunFrames(8);
    const std::vector<int16_t> out = AXHostTakeCapture();
    ASSERT_GE(out.size(), size_t(2 * (c.sampleCount + 3)));
    for (uint32_t i = first; i < c.sampleCount; ++i)
      ASSERT_EQ(out[2 * (i - first + 3)], expect[i]) << i;
    AXHostReset();
  }
}

}  // namespace

// The mixer's wide render form (AVX2, where the processor has it) and its plain form give the same
// samples: many loud voices at ratios below and above 1 with clamping curves, looping with their
// loop context, one-shots that stop mid-frame and a stream, under each conversion type. (On a
// processor without the wide form both runs take the plain one.)
TEST(AXSrcTest, WideAndPlainRenderGiveTheSameSamples) {
  std::vector<int16_t> pcm = MakeTone(3000, 330.0, 32000, 28000.0);
  uint32_t seed = 7;
  for (size_t i = 0; i < pcm.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    pcm[i] = int16_t(i % 37 < 2 ? -32768 : int32_t(pcm[i]) + int32_t((seed >> 16) % 6001) - 3000);
  }
  const DspAdpcmChannel c = EncodeDspAdpcm(pcm, 32000);
  // Both end addresses are samples, not a frame's header nibbles.
  ASSERT_GE((c.nibbleCount - 1) % 16, 2u);
  ASSERT_GE((c.nibbleCount - 1 - 3) % 16, 2u);
  const uint64_t base = reinterpret_cast<uintptr_t>(c.data.data()) * 2;
  for (uint32_t type : {uint32_t(AX_SRC_TYPE_4TAP_16K), uint32_t(AX_SRC_TYPE_LINEAR),
                        uint32_t(AX_SRC_TYPE_NONE)}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    std::vector<int16_t> runs[2];
    for (const bool wide : {true, false}) {
      AXHostReset();
      AXHostSetWideRender(wide);
      AIInit(nullptr);
      AXInit();
      MIXInit();
      AXRegisterCallback(&MIXUpdateSettings);
      AXHostSetCapture(true);
      for (int i = 0; i < 24; ++i) {
        AXVPB* v = AXAcquireVoice(15, nullptr, 0);
        // Start, loop and end on samples (never on a frame's header nibbles).
        AXPBADDR addr = {uint16_t(i % 4 != 0), AX_PB_FORMAT_ADPCM, base + 2 + 16 * (i % 3),
                         base + c.nibbleCount - 1 - 3 * (i % 2), base + 2 + 16 * (i % 5) + i % 7};
        AXSetVoiceAddr(v, &addr);
        AXPBADPCM adpcm = {};
        for (int k = 0; k < 16; ++k) adpcm.a[k / 2][k % 2] = uint16_t(c.coefs[k]);
        adpcm.pred_scale = c.data[(i % 5) * 8];
        AXSetVoiceAdpcm(v, &adpcm);
        const AXPBADPCMLOOP loop = {0, uint16_t(1000 * i), uint16_t(-700 * i)};
        AXSetVoiceAdpcmLoop(v, &loop);
        if (i == 5) AXSetVoiceType(v, AX_PB_TYPE_STREAM);
        AXSetVoiceSrcType(v, type);
        AXSetVoiceSrcRatio(v, 0.3f + 0.11f * i);
        MIXInitChannel(v, 0, 0, kMIXSilence, kMIXSilence, kMIXSilence, (i * 41) % 128, 127,
                       -(i % 5) * 30);
        AXSetVoiceState(v, AX_PB_STATE_RUN);
      }
      AIHostRunFrames(200);
      runs[wide ? 0 : 1] = AXHostTakeCapture();
    }
    AXHostSetWideRender(true);
    ASSERT_EQ(runs[0].size(), size_t(2 * 200 * kAIFrameSamples));
    int loud = 0;
    for (int16_t s : runs[0]) loud += s == 32767 || s == -32768;
    EXPECT_GT(loud, 0);  // the sum clamps somewhere
    EXPECT_EQ(runs[0], runs[1]);
    AXHostReset();
  }
}
