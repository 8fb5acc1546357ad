/*
 * Plays voices through the mixer and checks what comes out, either sample by sample or by level
 * and pitch. The usual path is to encode a generated signal, start a voice on it, run some 3 ms
 * frames of 96 stereo samples, then take the capture and measure one side of it. Fixture tests
 * step the frames by hand, while the last two tests run a body in virtual time and let sleeping
 * produce the frames. Voices read the encoded data by address, so the buffers have to live as long
 * as the voice runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/ax/AXHost.h"
#include "platform/ax/DspAdpcm.h"
#include "platform/ax/ai.h"
#include "platform/ax/ax.h"
#include "platform/ax/mix.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSTestSupport.h"
#include "tools/adpcm/DspAdpcmWriter.h"

namespace {

// Starts the audio stand-in with capture on and resets it at the end.
class AXMixerTest : public ::testing::Test {
 protected:
  // The reset comes first so that a test starts from a known state, and capture is switched on
  // last. MIXUpdateSettings has to be the frame callback, because the MIX setters only mark a
  // channel as changed and that callback passes the new levels to the voice.
  void SetUp() override {
    AXHostReset();
    AIInit(nullptr);
    AXInit();
    MIXInit();
    AXRegisterCallback(&MIXUpdateSettings);
    AXHostSetCapture(true);
  }
  void TearDown() override { AXHostReset(); }
};

// A voice playing an encoded channel from memory at `ratio`, 4-tap, on a mixer channel.
AXVPB* StartAdpcmVoice(const DspAdpcmChannel& c, float ratio, int pan, int fader, bool loop,
                       uint32_t srcType = AX_SRC_TYPE_4TAP_16K) {
  AXVPB* v = AXAcquireVoice(15, nullptr, 0);
  // ADPCM addresses count nibbles, two to a byte, hence the doubled pointer. The first sample is
  // at base + 2, after the two header nibbles, and the end address is inclusive.
  const uint64_t base = reinterpret_cast<uintptr_t>(c.data.data()) * 2;
  AXPBADDR addr = {};
  addr.loopFlag = loop ? 1 : 0;
  addr.format = AX_PB_FORMAT_ADPCM;
  addr.currentAddress = base + 2;
  addr.loopAddress = base + 2;
  addr.endAddress = base + c.nibbleCount - 1;
  AXSetVoiceAddr(v, &addr);
  AXPBADPCM adpcm = {};
  // The sixteen coefficients lie flat as pairs, so entry 5 goes to a[2][1]. The history yn1 and
  // yn2 stays zero, which a reference decode has to match.
  for (int i = 0; i < 16; ++i) adpcm.a[i / 2][i % 2] = static_cast<uint16_t>(c.coefs[i]);
  adpcm.pred_scale = c.predScale;
  AXSetVoiceAdpcm(v, &adpcm);
  AXSetVoiceSrcType(v, srcType);
  AXSetVoiceSrcRatio(v, ratio);
  MIXInitChannel(v, 0, 0, kMIXSilence, kMIXSilence, kMIXSilence, pan, 127, fader);
  // The voice is started last, when its address, decoder state, ratio and levels are all in place.
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  return v;
}

// Picks one side (0 left, 1 right) out of the interleaved capture. The result is shorter than
// count if the capture ends first.
std::vector<int16_t> AxChannel(const std::vector<int16_t>& stereo, int side, size_t from,
                               size_t count) {
  std::vector<int16_t> out;
  for (size_t i = from; i < from + count && 2 * i + side < stereo.size(); ++i) {
    out.push_back(stereo[2 * i + side]);
  }
  return out;
}

// Level relative to an RMS of 1, so full-scale signals lie near 90 dB. The small term keeps the
// logarithm finite: pure silence gives -120 dB, which is why the tests take a result below 0 dB as
// silent.
double AxRmsDb(const std::vector<int16_t>& x) {
  double sum = 0;
  for (int16_t s : x) sum += double(s) * s;
  return 10 * std::log10(sum / x.size() + 1e-12);
}

// Frequency from rising zero crossings, interpolated, over the whole signal.
double AxFrequency(const std::vector<int16_t>& x, double rate) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) {
      // The crossing is placed on the straight line between the two samples: -100 followed by 300
      // crosses a quarter of the way from the first to the second.
      const double t = (i - 1) + double(-x[i - 1]) / (x[i] - x[i - 1]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  // N crossings enclose N - 1 periods. With fewer than two there is no period to measure and the
  // result is 0.
  return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0;
}

TEST_F(AXMixerTest, EncodedToneKeepsItsLevelAndPitchAtThreeRates) {
  for (uint32_t rate : {16000u, 32000u, 48000u}) {
    SCOPED_TRACE(rate);
    const std::vector<int16_t> tone = MakeTone(rate, 440.0, rate, 12000.0);  // one second
    const DspAdpcmChannel c = EncodeDspAdpcm(tone, rate);
    // The data is whole 8-byte frames, the last one padded: 16000 samples need 1143 frames, or
    // 9144 bytes.
    ASSERT_EQ(c.data.size(), (rate + 13) / 14 * 8);
    // The ratio is input samples per output sample at 32 kHz, 0.5 for the 16 kHz tone and 1.5 for
    // the 48 kHz one, so that the pitch stays at 440 Hz.
    AXVPB* v = StartAdpcmVoice(c, rate / 32000.0f, 0, 0, false);
    AIHostRunFrames(300);  // 0.9 s
    const std::vector<int16_t> out = AXHostTakeCapture();
    // Skips the first 0.1 s and measures 0.7 s, which ends before the 0.9 s run does and well
    // inside the one-second tone.
    const std::vector<int16_t> left = AxChannel(out, 0, 3200, 22400);
    EXPECT_NEAR(AxRmsDb(left), AxRmsDb(tone), 0.5);
    EXPECT_NEAR(AxFrequency(left, 32000), 440.0, 0.5);
    EXPECT_LT(AxRmsDb(AxChannel(out, 1, 0, 28800)), 0.0);  // hard left: nothing on the right
    AXFreeVoice(v);
  }
}

TEST_F(AXMixerTest, PanLawAndFaderPerChannel) {
  const std::vector<int16_t> tone = MakeTone(32000, 1000.0, 32000, 8000.0);
  const DspAdpcmChannel c = EncodeDspAdpcm(tone, 32000);
  const double source = AxRmsDb(tone);
  struct Case {
    int pan;
    int fader;
  };
  for (Case k : {Case{0, 0}, Case{32, 0}, Case{64, 0}, Case{96, -60}, Case{127, -200}}) {
    SCOPED_TRACE(k.pan);
    AXVPB* v = StartAdpcmVoice(c, 1.0f, k.pan, k.fader, true);
    AIHostRunFrames(100);
    const std::vector<int16_t> out = AXHostTakeCapture();
    // Constant-power law: the pan sweeps a quarter circle, left as its cosine and right as its
    // sine. Pan 64 gives about -3 dB on both sides. Faders are in tenths of a decibel, so -60
    // means -6 dB.
    const double angle = M_PI / 2 * k.pan / 127.0;
    const double fader = k.fader / 10.0;
    // The added 1e-9 turns a gain of zero into -180 dB instead of minus infinity. Such a side is
    // only required to lie below -60 dB, as its exact level has no meaning.
    const double wantL = 20 * std::log10(std::cos(angle) + 1e-9) + fader;
    const double wantR = 20 * std::log10(std::sin(angle) + 1e-9) + fader;
    const double gotL = AxRmsDb(AxChannel(out, 0, 960, 8000)) - source;
    const double gotR = AxRmsDb(AxChannel(out, 1, 960, 8000)) - source;
    if (wantL > -60) {
      EXPECT_NEAR(gotL, wantL, 0.1);
    }
    if (wantR > -60) {
      EXPECT_NEAR(gotR, wantR, 0.1);
    }
    if (wantL < -60) {
      EXPECT_LT(gotL, -60);
    }
    if (wantR < -60) {
      EXPECT_LT(gotR, -60);
    }
    // Each case frees its voice, so that the next one is measured alone.
    AXFreeVoice(v);
    MIXReleaseChannel(v);
  }
}

TEST_F(AXMixerTest, LoopsAtTheLoopPointWithItsLoopContextAndStopsOneShots) {
  std::vector<int16_t> pcm(14 * 20);
  // No two of these 280 values are equal, so a loop that lands a sample off shows up in the
  // comparison.
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((i * 977) % 20000 - 10000);
  const DspAdpcmChannel c = EncodeDspAdpcm(pcm, 32000);
  std::vector<int16_t> decoded(pcm.size());
  DspAdpcmDecode(c.data.data(), c.data.size(), c.sampleCount, c.coefs, 0, 0, decoded.data());
  // Loop from sample 100 (frame 7, sample 2) with that point's history as the loop context.
  const uint32_t loopSample = 100;
  AXVPB* v = StartAdpcmVoice(c, 1.0f, 0, 0, true, AX_SRC_TYPE_NONE);
  const uint64_t base = reinterpret_cast<uintptr_t>(c.data.data()) * 2;
  // The loop address skips whole frames of 16 nibbles, then the header: sample 100 is at base + 7
  // x 16 + 2 + 2 = base + 116.
  AXSetVoiceLoopAddr(v, base + (loopSample / 14) * 16 + 2 + loopSample % 14);
  const AXPBADPCMLOOP context = {0, static_cast<uint16_t>(decoded[loopSample - 1]),
                                 static_cast<uint16_t>(decoded[loopSample - 2])};
  AXSetVoiceAdpcmLoop(v, &context);
  AIHostRunFrames(20);
  // The expected stream is one full pass followed by repeats of samples 100 to 279, until it
  // covers the 1920 samples of 20 frames.
  std::vector<int16_t> want = decoded;
  while (want.size() < 20 * 96)
    want.insert(want.end(), decoded.begin() + loopSample, decoded.end());
  const std::vector<int16_t> out = AxChannel(AXHostTakeCapture(), 0, 0, 20 * 96);
  // The interpolator runs three input samples behind.
  for (size_t i = 3; i < out.size(); ++i) ASSERT_EQ(out[i], want[i - 3]) << i;

  // The same voice without the loop flag plays once and stops.
  AXFreeVoice(v);
  v = StartAdpcmVoice(c, 1.0f, 0, 0, false, AX_SRC_TYPE_NONE);
  // The 280 samples and the delay of three fit in three frames, so after ten the voice must have
  // stopped and the rest of the capture must be zero.
  AIHostRunFrames(10);
  EXPECT_EQ(v->pb.state, AX_PB_STATE_STOP);
  const std::vector<int16_t> once = AxChannel(AXHostTakeCapture(), 0, 0, 960);
  for (size_t i = 3; i < pcm.size() + 3; ++i) ASSERT_EQ(once[i], decoded[i - 3]) << i;
  for (size_t i = pcm.size() + 3; i < once.size(); ++i) ASSERT_EQ(once[i], 0) << i;
}

TEST_F(AXMixerTest, PlaysPcm16AndPcm8) {
  // PCM16 big-endian as in console memory; PCM8 signed.
  alignas(8) uint8_t pcm16[200];
  // The two formats count addresses in different units: PCM16 in 16-bit words, so its byte address
  // is halved and must be even, and PCM8 in bytes.
  alignas(8) int8_t pcm8[100];
  for (int i = 0; i < 100; ++i) {
    const int16_t s = static_cast<int16_t>(i * 300 - 15000);
    pcm16[2 * i] = static_cast<uint8_t>(s >> 8);
    pcm16[2 * i + 1] = static_cast<uint8_t>(s);
    pcm8[i] = static_cast<int8_t>(i * 2 - 100);
  }
  struct Case {
    uint16_t format;
    uint64_t start;
  };
  for (Case k : {Case{AX_PB_FORMAT_PCM16, reinterpret_cast<uintptr_t>(pcm16) / 2},
                 Case{AX_PB_FORMAT_PCM8, reinterpret_cast<uintptr_t>(pcm8)}}) {
    AXVPB* v = AXAcquireVoice(15, nullptr, 0);
    AXPBADDR addr = {0, k.format, k.start, k.start + 99, k.start};
    AXSetVoiceAddr(v, &addr);
    AXSetVoiceSrcType(v, AX_SRC_TYPE_NONE);
    MIXInitChannel(v, 0, 0, kMIXSilence, kMIXSilence, kMIXSilence, 0, 127, 0);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    AIHostRunFrames(2);
    const std::vector<int16_t> out = AxChannel(AXHostTakeCapture(), 0, 0, 192);
    for (int i = 0; i < 100; ++i) {
      // PCM8 is widened to the upper byte of a 16-bit sample: -100 comes out as -25600.
      const int want = k.format == AX_PB_FORMAT_PCM16 ? i * 300 - 15000 : (i * 2 - 100) * 256;
      ASSERT_EQ(out[i + 3], want) << i;
    }
    // The hundred samples end at output 102, so output 150 lies past the inclusive end address and
    // must be silent.
    EXPECT_EQ(out[150], 0);
    MIXReleaseChannel(v);
    AXFreeVoice(v);
  }
}

// Halves the first two buses in place for one frame of 96 samples, and counts its calls through
// the context pointer.
void AxHalveAux(void* data, void* context) {
  int32_t** buses = static_cast<int32_t**>(data);
  for (int i = 0; i < 96; ++i) {
    buses[0][i] /= 2;
    buses[1][i] /= 2;
  }
  ++*static_cast<int*>(context);
}

TEST_F(AXMixerTest, AuxiliarySendGoesThroughItsCallback) {
  const std::vector<int16_t> tone = MakeTone(8000, 500.0, 32000, 8000.0);
  const DspAdpcmChannel c = EncodeDspAdpcm(tone, 32000);
  AXVPB* v = StartAdpcmVoice(c, 1.0f, 0, 0, true);
  MIXSetInput(v, 0);
  MIXSetFader(v, kMIXSilence);  // the main path silent, aux A post-fader silent too
  // Sets up the whole channel anew. With the fader at silence the main gain is 0, while the
  // pre-fader aux A send leaves the fader out and passes the voice at 0 dB, so that any sound
  // heard came through aux A.
  MIXInitChannel(v, MIX_MODE_AUXA_PREFADER, 0, 0, kMIXSilence, kMIXSilence, 0, 127, kMIXSilence);
  AIHostRunFrames(20);
  EXPECT_LT(AxRmsDb(AxChannel(AXHostTakeCapture(), 0, 200, 1500)), 0.0);  // no callback: nothing
  int calls = 0;
  AXRegisterAuxACallback(&AxHalveAux, &calls);
  AIHostRunFrames(20);
  EXPECT_EQ(calls, 20);
  // Halving the samples costs 20 x log10(2) = 6.02 dB.
  EXPECT_NEAR(AxRmsDb(AxChannel(AXHostTakeCapture(), 0, 200, 1500)), AxRmsDb(tone) - 6.02, 0.3);
}

// userContext carries the address of the test's counter as an integer.
void AxCountDrop(void* voice) {
  ++*reinterpret_cast<int*>(static_cast<AXVPB*>(voice)->userContext);
}

TEST_F(AXMixerTest, FullMixerDropsTheLeastUrgentVoiceForAMoreUrgentOne) {
  int drops = 0;
  std::vector<AXVPB*> voices;
  for (int i = 0; i < kAXMaxVoices; ++i) {
    // Fills every voice, all at priority 15 except number 10, which gets 5 and so is the only
    // candidate for the first eviction.
    voices.push_back(
        AXAcquireVoice(i == 10 ? 5 : 15, &AxCountDrop, reinterpret_cast<uintptr_t>(&drops)));
    ASSERT_NE(voices.back(), nullptr);
  }
  // A request at 15 takes the one voice below it, after its drop callback.
  EXPECT_EQ(AXAcquireVoice(15, nullptr, 0), voices[10]);
  EXPECT_EQ(drops, 1);
  // All voices are now at 15. An equal or lower request cannot displace any of them and gets null.
  EXPECT_EQ(AXAcquireVoice(15, nullptr, 0), nullptr);
  EXPECT_EQ(AXAcquireVoice(5, nullptr, 0), nullptr);
  // A more urgent one takes the latest acquired of the least urgent voices.
  AXVPB* urgent = AXAcquireVoice(31, &AxCountDrop, reinterpret_cast<uintptr_t>(&drops));
  EXPECT_EQ(urgent, voices[10]);
  EXPECT_EQ(drops, 1);  // voices[10] was reacquired without a drop callback
  // With voices[10] now at 31, the latest acquired of those left at 15 is the last one of the
  // filling loop, and its callback brings the count to 2.
  EXPECT_EQ(AXAcquireVoice(31, nullptr, 0), voices.back());
  EXPECT_EQ(drops, 2);
}

TEST(AXFrameTest, FramesRunEveryThreeMillisecondsInVirtualTime) {
  AXHostReset();
  // Static because the frame callback is a lambda without captures. It is set to zero separately,
  // since the initialiser runs only once per process.
  static int s_calls = 0;
  s_calls = 0;
  const int status = ostest::RunBody(
      [] {
        AIInit(nullptr);
        AXInit();
        AXRegisterCallback([] { ++s_calls; });
        OSSleepMilliseconds(30);
        EXPECT_EQ(AIHostGetFrameCount(), 10u);
        AXQuit();
        // Sleeps another ten frames' time after AXQuit. The count must still be 10 afterwards,
        // which shows that quitting stops the callbacks.
        OSSleepMilliseconds(30);
      },
      OSSecondsToTicks(100));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(s_calls, 10);
  AXHostReset();
}

// A run that plays a looping tone for 50 ms with the output dumped to path.
std::vector<uint8_t> AxDumpRun(const std::string& path) {
  AXHostReset();
  EXPECT_TRUE(AXHostOpenWavDump(path.c_str()));
  // Static so that the lambda can reach it without a capture and the samples stay in place while
  // the voice reads them.
  static DspAdpcmChannel s_channel;
  s_channel = EncodeDspAdpcm(MakeTone(3200, 300.0, 32000, 9000.0), 32000);
  ostest::RunBody(
      [] {
        AIInit(nullptr);
        AXInit();
        MIXInit();
        AXRegisterCallback(&MIXUpdateSettings);
        StartAdpcmVoice(s_channel, 0.75f, 40, -20, true);
        OSSleepMilliseconds(50);
      },
      OSSecondsToTicks(5));
  // The dump is closed before the file is read back, so that the comparison sees the finished
  // file.
  EXPECT_TRUE(AXHostCloseWavDump());
  AXHostReset();
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(AXWavDumpTest, TwoRunsWriteTheSameFile) {
  const std::string a = testing::TempDir() + "ax_dump_a.wav";
  const std::string b = testing::TempDir() + "ax_dump_b.wav";
  const std::vector<uint8_t> first = AxDumpRun(a);
  const std::vector<uint8_t> second = AxDumpRun(b);
  std::remove(a.c_str());
  std::remove(b.c_str());
  // 16 frames of 96 stereo samples after the 44-byte header.
  ASSERT_EQ(first.size(), 44u + 16 * 384);
  EXPECT_EQ(first, second);
  EXPECT_EQ(std::string(first.begin(), first.begin() + 4), "RIFF");
  // Little-endian fields of the WAV header: the low half of the data size at byte 40 and of the
  // sample rate at byte 24. Both expected values fit in 16 bits.
  EXPECT_EQ(first[40] | first[41] << 8, 16 * 384);
  EXPECT_EQ(first[24] | first[25] << 8, 32000);
  bool sound = false;
  // Looks for a nonzero byte after the first frame, since two silent files would also compare
  // equal.
  for (size_t i = 44 + 384; i < first.size(); ++i) sound = sound || first[i] != 0;
  EXPECT_TRUE(sound);
  EXPECT_FALSE(AXHostOpenWavDump("/nonexistent-folder/x.wav"));
  EXPECT_FALSE(AXHostCloseWavDump());
}

}  // namespace
