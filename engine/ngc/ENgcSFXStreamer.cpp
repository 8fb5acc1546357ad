/*
 * Turns samples into playing voices through a fixed table of records, each pairing a hardware
 * voice with the channel it plays. Allocate claims records by setting their header pointer, Play
 * programs the voice from that header, Update stops one-shots that have run out, and Free clears
 * the header to give the slot back. A finished effect keeps its record until Free. The drop
 * callback can null a voice at a later time, so the voice pointer is tested before the hardware is
 * touched.
 */
#include "engine/ngc/ENgcSFXStreamer.h"

#include "base/ByteOrder.h"
#include "engine/ngc/EAudio.h"
#include "engine/ngc/ENgcAudioSampleManager.h"
#include "engine/ngc/NgcIrqLock.h"
#include "platform/ax/mix.h"

ENgcSFXVoice ENgcSFXStreamer_voices[ENgcSFXStreamer::kVoiceCount];
int ENgcSFXStreamer_irq_counter = 0;
BOOL ENgcSFXStreamer_old_irq_state = FALSE;

namespace {

// ADPCM addresses count nibbles, two to a byte: 256 bytes of silence span 512.
constexpr uint32_t kZeroNibbles = ENgcAudioSampleManager::kZeroBufferSize * 2;

NgcIrqLock SfxLock() { return {ENgcSFXStreamer_irq_counter, ENgcSFXStreamer_old_irq_state}; }

// The silence one-shots end in: the sample manager's, or our own before it has one.
const uint8_t* ZeroBuffer() {
  alignas(32) static const uint8_t s_fallback[ENgcAudioSampleManager::kZeroBufferSize] = {};
  return ENgcAudioSampleManager::m_pZeroBuffer != nullptr ? ENgcAudioSampleManager::m_pZeroBuffer
                                                          : s_fallback;
}

uint64_t NibbleAddress(const void* p) { return uint64_t{reinterpret_cast<uintptr_t>(p)} * 2; }

ENgcSFXVoice* Record(int handle) {
  // The -1 of a failed Allocate lands here too, so callers may pass it on unchecked.
  if (handle < 0 || handle >= ENgcSFXStreamer::kVoiceCount) return nullptr;
  return &ENgcSFXStreamer_voices[handle];
}

int FindFree() {
  for (int i = 0; i < ENgcSFXStreamer::kVoiceCount; ++i) {
    ENgcSFXVoice& r = ENgcSFXStreamer_voices[i];
    // A null header is the sole mark of a free slot; the caller must set it before searching
    // again, or the same slot comes back.
    if (r.header == nullptr) {
      r.flags &= static_cast<uint8_t>(
          ~(ENgcSFXStreamer::kPlaying | ENgcSFXStreamer::kFlag10 | ENgcSFXStreamer::kPaused));
      return i;
    }
  }
  return -1;
}

void SetLooping(ENgcSFXVoice& r, bool looping) {
  if (looping) {
    r.flags |= ENgcSFXStreamer::kLooping;
  } else {
    r.flags &= static_cast<uint8_t>(~ENgcSFXStreamer::kLooping);
  }
}

// Sets the record's voice up to play its channel from the start.
void StartVoice(ENgcSFXVoice& r) {
  AXVPB* v = r.voice;
  MIXSetFader(v, ConvertVolToDB(r.volume));
  MIXSetPan(v, r.pan);
  AXPBADPCM adpcm = {};
  // Sixteen big-endian words fill eight coefficient pairs: i = 5 reads byte offset 10 into
  // a[2][1].
  for (int i = 0; i < 16; ++i) adpcm.a[i / 2][i % 2] = LoadBE16(r.header + kDspCoefs + 2 * i);
  adpcm.gain = LoadBE16(r.header + kDspGain);
  adpcm.pred_scale = LoadBE16(r.header + kDspPredScale);
  adpcm.yn1 = LoadBE16(r.header + kDspHistory1);
  adpcm.yn2 = LoadBE16(r.header + kDspHistory2);
  AXSetVoiceAdpcm(v, &adpcm);
  AXSetVoiceType(v, AX_PB_TYPE_NORMAL);
  const bool looping = (r.flags & ENgcSFXStreamer::kLooping) != 0;
  AXPBADDR addr = {};
  addr.loopFlag = looping ? 1 : 0;
  addr.format = AX_PB_FORMAT_ADPCM;
  // The first byte of an ADPCM frame is its header, so play starts two nibbles in; the end address
  // is inclusive. Data at 0x1000 with 0x40 nibbles runs from 0x2002 to 0x203F.
  addr.currentAddress = NibbleAddress(r.data) + 2;
  addr.endAddress = NibbleAddress(r.data) + r.nibbleCount - 1;
  addr.loopAddress = looping ? addr.currentAddress : NibbleAddress(ZeroBuffer()) + 2;
  AXSetVoiceAddr(v, &addr);
  AXSetVoiceSrcType(v, AX_SRC_TYPE_LINEAR);
  const uint32_t rate = LoadBE32(r.header + kDspSampleRate);
  // 16.16 fixed point: 48000 Hz gives 98304, high half 1 and low half 32768, a step of 1.5. The
  // product needs 64 bits once the rate reaches 65536.
  const uint64_t ratio = uint64_t{65536} * rate / 32000;
  AXPBSRC src = {};
  src.ratioHi = static_cast<uint16_t>(ratio >> 16);
  src.ratioLo = static_cast<uint16_t>(ratio);
  AXSetVoiceSrc(v, &src);
}

void SetPaused(ENgcSFXVoice* r, bool paused) {
  if (r == nullptr) return;
  if (paused) {
    r->flags |= ENgcSFXStreamer::kPaused;
  } else {
    r->flags &= static_cast<uint8_t>(~ENgcSFXStreamer::kPaused);
  }
}

// Stops and frees a record; one whose voice was dropped is freed all the same, so that its slot
// comes back.
void FreeRecord(ENgcSFXVoice& r) {
  if (r.voice != nullptr) {
    AXSetVoiceState(r.voice, 8);
    MIXMute(r.voice);
  }
  r.flags &= static_cast<uint8_t>(~ENgcSFXStreamer::kPlaying);
  // The links stay as they are; Allocate rewrites them when the slot is next claimed.
  r.header = nullptr;
}

uint8_t PanByte(float p) {
  float v = 63.0f + 63.0f * p;
  // Written as a negated test so that a NaN also becomes 0. In range, -1 gives 0, 0 gives 63 and 1
  // gives 126.
  if (!(v > 0.0f)) v = 0.0f;
  if (v > 127.0f) v = 127.0f;
  return static_cast<uint8_t>(v);
}

// The record and, for a stereo pair, its other channel: what volume and pitch changes reach.
template <typename F>
void ForPair(ENgcSFXVoice& r, F f) {
  f(r);
  // Only the left record has a partner, so a right channel's handle changes that channel alone.
  if (r.partner != nullptr && r.partner->header != nullptr) f(*r.partner);
}

}  // namespace

void ENgcSFXStreamer_ax_drop_voice_callback(void* voice) {
  for (ENgcSFXVoice& r : ENgcSFXStreamer_voices) {
    // Header and flags are kept, so the handle still belongs to its owner until Free.
    if (r.voice == voice) {
      MIXReleaseChannel(r.voice);
      r.voice = nullptr;
    }
  }
}

ENgcSFXStreamer::ENgcSFXStreamer() {
  for (ENgcSFXVoice& r : ENgcSFXStreamer_voices) {
    r = ENgcSFXVoice{};
    r.voice = AXAcquireVoice(15, &ENgcSFXStreamer_ax_drop_voice_callback, 0);
    if (r.voice != nullptr) {
      MIXInitChannel(r.voice, 0, 0, -960, -960, 0, 64, 127, 0);
      MIXMute(r.voice);
    }
  }
  ENgcSFXStreamer_irq_counter = 0;
}

int ENgcSFXStreamer::Allocate(ERSampledata* sample, int volume) {
  if (sample == nullptr || sample->GetData() == nullptr) return -1;
  NgcIrqScope lock(SfxLock());
  const int left = FindFree();
  if (left < 0) return -1;
  ENgcSFXVoice& l = ENgcSFXStreamer_voices[left];
  l.header = sample->GetLeftHeader();  // reserved at once
  const uint8_t vol = static_cast<uint8_t>(volume);
  SetLooping(l, sample->IsLooping());
  l.backLink = nullptr;
  l.partner = nullptr;
  l.volume = vol;
  l.span = 63;
  l.data = sample->GetData();
  l.nibbleCount = LoadBE32(l.header + kDspNibbleCount);
  if (sample->GetRightHeader() != nullptr) {
    // The left header is already set, so this search cannot return the left slot again.
    const int right = FindFree();
    if (right < 0) {
      // A pair is all or nothing: without a second slot the first is given back.
      l.header = nullptr;
      return -1;
    }
    ENgcSFXVoice& r = ENgcSFXStreamer_voices[right];
    l.partner = &r;
    // The two channels of a pair sit hard left and hard right, as a music stream's do.
    l.pan = 0;
    r.header = sample->GetRightHeader();
    r.backLink = &l;
    r.partner = nullptr;
    r.volume = vol;
    r.pan = 127;
    SetLooping(r, sample->IsLooping());
    r.data = sample->GetRightData();
    r.nibbleCount = LoadBE32(r.header + kDspNibbleCount);
  } else {
    l.pan = 64;
  }
  return left;
}

void ENgcSFXStreamer::Play(int handle, ERSampledata* sample) {
  ENgcSFXVoice* r = Record(handle);
  if (r == nullptr || sample == nullptr) return;
  NgcIrqScope lock(SfxLock());
  if (r->header == nullptr) return;
  SetLooping(*r, sample->IsLooping());
  // Still marked playing means paused or running, so the voices go on from where they stand. Once
  // Update has cleared the mark, Play starts from the beginning instead.
  if (r->voice != nullptr && (r->flags & kPlaying) != 0) {
    for (ENgcSFXVoice* p : {r, r->partner, r->backLink}) {
      if (p == nullptr) continue;
      if (p->voice != nullptr) AXSetVoiceState(p->voice, AX_PB_STATE_RUN);
      SetPaused(p, false);
    }
    return;
  }
  if (r->voice == nullptr) {
    r->flags |= kPlaying;
    return;
  }
  StartVoice(*r);
  if (ENgcSFXVoice* p = r->partner) {
    if (p->voice != nullptr) {
      StartVoice(*p);
      AXSetVoiceState(p->voice, AX_PB_STATE_RUN);
      MIXUnMute(p->voice);
    }
    p->flags |= kPlaying;
    SetPaused(p, false);
  }
  AXSetVoiceState(r->voice, AX_PB_STATE_RUN);
  MIXUnMute(r->voice);
  SetPaused(r, false);
  r->flags |= kPlaying;
}

void ENgcSFXStreamer::Pause(int handle) {
  ENgcSFXVoice* r = Record(handle);
  if (r == nullptr) return;
  NgcIrqScope lock(SfxLock());
  // kPlaying survives a pause, which is how Play knows to resume and why IsPlaying stays true.
  const bool running = r->voice != nullptr && (r->flags & kPlaying) != 0;
  for (ENgcSFXVoice* p : {r, r->partner, r->backLink}) {
    if (p == nullptr) continue;
    if (running && p->voice != nullptr) AXSetVoiceState(p->voice, 8);
    SetPaused(p, true);
  }
}

void ENgcSFXStreamer::Free(int handle) {
  ENgcSFXVoice* r = Record(handle);
  if (r == nullptr) return;
  NgcIrqScope lock(SfxLock());
  if (r->header == nullptr) return;
  FreeRecord(*r);
  // Following both links frees the whole pair from either channel's handle.
  for (ENgcSFXVoice* p : {r->partner, r->backLink}) {
    if (p != nullptr && p->header != nullptr) FreeRecord(*p);
  }
}

bool ENgcSFXStreamer::IsPlaying(int handle) {
  ENgcSFXVoice* r = Record(handle);
  return r != nullptr && (r->flags & kPlaying) != 0;
}

void ENgcSFXStreamer::SetPitchBend(int handle, float bend) {
  ENgcSFXVoice* r = Record(handle);
  if (r == nullptr || r->voice == nullptr || r->header == nullptr) return;
  NgcIrqScope lock(SfxLock());
  // The bend is a factor on the sample's own rate: 22050 Hz at 2.0 gives a ratio of about 1.377. A
  // start from the beginning sets the ratio anew, so a bend must follow it.
  ForPair(*r, [bend](ENgcSFXVoice& c) {
    if (c.voice == nullptr) return;
    const float rate = static_cast<float>(LoadBE32(c.header + kDspSampleRate));
    AXSetVoiceSrcRatio(c.voice, bend * rate / 32028.66f);
  });
}

void ENgcSFXStreamer::SetVolume(int handle, float volume) {
  ENgcSFXVoice* r = Record(handle);
  if (r == nullptr) return;
  NgcIrqScope lock(SfxLock());
  float v = 127.0f * volume;
  if (!(v > 0.0f)) v = 0.0f;
  if (v > 127.0f) v = 127.0f;
  const uint8_t level = static_cast<uint8_t>(v);
  ForPair(*r, [level](ENgcSFXVoice& c) {
    // Stored even without a voice, since StartVoice reads the level from the record; 0.5 is kept
    // as 63.
    c.volume = level;
    if (c.voice != nullptr) MIXSetFader(c.voice, ConvertVolToDB(level));
  });
}

void ENgcSFXStreamer::SetPan(int handle, float pan) {
  ENgcSFXVoice* r = Record(handle);
  if (r == nullptr) return;
  NgcIrqScope lock(SfxLock());
  r->pan = PanByte(pan);
  if (r->voice != nullptr) MIXSetPan(r->voice, r->pan);
}

void ENgcSFXStreamer::SetSpan(int handle, float span) {
  ENgcSFXVoice* r = Record(handle);
  if (r == nullptr) return;
  NgcIrqScope lock(SfxLock());
  r->span = PanByte(span);
  if (r->voice != nullptr) MIXSetSPan(r->voice, r->span);
}

void ENgcSFXStreamer::Update() {
  NgcIrqScope lock(SfxLock());
  for (ENgcSFXVoice& r : ENgcSFXStreamer_voices) {
    if (r.header == nullptr || r.voice == nullptr) continue;
    // One compare asks for playing, not looping and not paused: 0x80 passes, 0xA0 and 0xC0 do not.
    if ((r.flags & (kLooping | kPlaying | kPaused)) != kPlaying) continue;
    const uint64_t current = r.voice->pb.addr.currentAddress;
    const uint64_t loop = r.voice->pb.addr.loopAddress;
    // A one-shot's loop address points into the silence, so a position in this window means the
    // sample is over. Reading it from the voice keeps the test right if ZeroBuffer has since
    // changed its answer.
    if (current >= loop && current < loop + kZeroNibbles) {
      AXSetVoiceState(r.voice, 8);
      r.flags &= static_cast<uint8_t>(~kPlaying);
      MIXMute(r.voice);
    }
  }
}
