// The voice mixer on one core: 64 looping DSP-ADPCM voices, each with its own pitch (sample-rate
// ratio between 0.5 and 1.5, 4-tap conversion) and pan, mixed into 32 kHz stereo frames for 60 s of
// audio per iteration. The counter "realtime_x" is seconds of audio per second of mixing (the goal
// is at least 100 on one core).
//
//   build/bench/bench/audio/bench_audio --benchmark_filter=Mixer
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/ax/AXHost.h"
#include "platform/ax/ai.h"
#include "platform/ax/ax.h"
#include "platform/ax/mix.h"
#include "tools/adpcm/DspAdpcmWriter.h"

namespace {

constexpr int kVoices = 64;
constexpr double kSeconds = 60.0;

void BM_Mixer64AdpcmVoices(benchmark::State& state) {
  AXHostReset();
  AIInit(nullptr);
  AXInit();
  MIXInit();
  AXRegisterCallback(&MIXUpdateSettings);
  std::vector<DspAdpcmChannel> sounds;
  for (int i = 0; i < 8; ++i) {
    sounds.push_back(EncodeDspAdpcm(MakeTone(32000, 110.0 * (i + 1), 32000, 6000.0), 32000));
  }
  for (int i = 0; i < kVoices; ++i) {
    const DspAdpcmChannel& c = sounds[i % sounds.size()];
    AXVPB* v = AXAcquireVoice(15, nullptr, 0);
    const uint64_t base = reinterpret_cast<uintptr_t>(c.data.data()) * 2;
    AXPBADDR addr = {1, AX_PB_FORMAT_ADPCM, base + 2, base + c.nibbleCount - 1, base + 2};
    AXSetVoiceAddr(v, &addr);
    AXPBADPCM adpcm = {};
    for (int k = 0; k < 16; ++k) adpcm.a[k / 2][k % 2] = static_cast<uint16_t>(c.coefs[k]);
    adpcm.pred_scale = c.predScale;
    AXSetVoiceAdpcm(v, &adpcm);
    AXSetVoiceSrcType(v, AX_SRC_TYPE_4TAP_16K);
    AXSetVoiceSrcRatio(v, 0.5f + i / float(kVoices));
    MIXInitChannel(v, 0, 0, kMIXSilence, kMIXSilence, kMIXSilence, (i * 37) % 128, 127, -60);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
  }
  const uint32_t frames = static_cast<uint32_t>(kSeconds * kAISampleRate / kAIFrameSamples);
  for (auto _ : state) {
    AIHostRunFrames(frames);
    benchmark::DoNotOptimize(AIGetDMAStartAddr()[0]);
  }
  state.counters["realtime_x"] =
      benchmark::Counter(kSeconds * state.iterations(), benchmark::Counter::kIsRate);
  AXHostReset();
}
BENCHMARK(BM_Mixer64AdpcmVoices)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
