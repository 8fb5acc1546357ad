// The voice mixer: voice blocks, their decoding and sample-rate conversion, and the frame render.
#include <cstring>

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

inline int32_t Interpolate(uint32_t type, const int32_t h[4], int64_t t) {
  switch (type) {
    case AX_SRC_TYPE_NONE:
      return h[1];
    case AX_SRC_TYPE_LINEAR:
      return h[1] + static_cast<int32_t>(((h[2] - h[1]) * t) >> 16);
    default: {
      // Catmull-Rom through h[0..3], between h[1] and h[2], all terms doubled.
      const int64_t a = -h[0] + 3 * h[1] - 3 * h[2] + h[3];
      const int64_t b = 2 * h[0] - 5 * h[1] + 4 * h[2] - h[3];
      const int64_t c = -h[0] + h[2];
      const int64_t v = ((((((a * t) >> 16) + b) * t) >> 16) + c) * t >> 16;
      return DspAdpcmClamp16(h[1] + static_cast<int32_t>(v >> 1));
    }
  }
}

inline int32_t CombinedGain(uint32_t volume, uint32_t level) {
  const uint32_t g = (volume * level) >> 15;
  return static_cast<int32_t>(g > 0xFFFF ? 0xFFFF : g);
}

// Renders one frame of a running voice into the buses (left, right; aux A left/right; aux B
// left/right), 96 samples each.
void RenderVoice(AXVPB& v, int32_t bus[6][kAIFrameSamples]) {
  AXPB& pb = v.pb;
  uint32_t ratio = (uint32_t{pb.src.ratioHi} << 16) | pb.src.ratioLo;
  if (pb.srcSelect == AX_SRC_TYPE_NONE) ratio = 0x10000;
  if (ratio >= kAXMaxSrcRatio) ratio = kAXMaxSrcRatio - 1;
  uint32_t frac = pb.src.currentAddressFrac;
  int32_t h[4];
  for (int i = 0; i < 4; ++i) h[i] = static_cast<int16_t>(pb.src.last_samples[i]);
  int32_t out[kAIFrameSamples];
  const uint32_t type = pb.srcSelect;
  for (uint32_t i = 0; i < kAIFrameSamples; ++i) {
    out[i] = Interpolate(type, h, frac);
    frac += ratio;
    for (uint32_t n = frac >> 16; n != 0; --n) {
      h[0] = h[1];
      h[1] = h[2];
      h[2] = h[3];
      h[3] = pb.state == AX_PB_STATE_RUN ? NextSample(pb) : 0;
    }
    frac &= 0xFFFF;
  }
  pb.src.currentAddressFrac = static_cast<uint16_t>(frac);
  for (int i = 0; i < 4; ++i) pb.src.last_samples[i] = static_cast<uint16_t>(h[i]);

  const uint16_t* levels = &pb.mix.vL;
  for (int b = 0; b < 6; ++b) {
    const int32_t g = CombinedGain(pb.ve.currentVolume, levels[b]);
    if (g == 0) continue;
    int32_t* dst = bus[b];
    for (uint32_t i = 0; i < kAIFrameSamples; ++i) dst[i] += (out[i] * g) >> 15;
  }
}

void Frame() {
  Mixer& m = M();
  if (!m.initialised) return;
  if (m.callback != nullptr) m.callback();
  int32_t bus[6][kAIFrameSamples] = {};
  for (AXVPB& v : m.voices) {
    if (v.priority != AX_PRIORITY_FREE && v.pb.state == AX_PB_STATE_RUN) RenderVoice(v, bus);
  }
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
