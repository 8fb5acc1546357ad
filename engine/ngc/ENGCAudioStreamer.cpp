/*
 * Plays ADPCM music from the disc archive by keeping a two-half ring buffer per channel ahead of
 * its looping voice. Allocate or AllocateStereo claims slots and issues the first reads;
 * DvdCallback sets up and starts the voices. From then on Update watches the play address,
 * StreamData reads the next half and DvdCallback copies it to audio memory. The slot array is
 * shared with interrupt-level code, hence the nesting lock. Stopping takes two steps: Free marks
 * the slot, and a later Update, or the read still outstanding, releases it.
 */
#include "engine/ngc/ENGCAudioStreamer.h"

#include <cstring>

#include "base/memory/QvHeap.h"
#include "engine/ngc/EAudio.h"
#include "engine/ngc/ENgcEngine.h"
#include "engine/ngc/NgcIrqLock.h"
#include "platform/ax/mix.h"

Stream ENGCAudioStreamer_streams[ENGCAudioStreamer::kStreamCount];
uint32_t next_stream_handle = 0;
int ENGCAudioStreamer_irq_counter = 0;
BOOL ENGCAudioStreamer_old_irq_state = FALSE;

namespace {

using S = ENGCAudioStreamer;
constexpr const char* kArchive = "data/audiostr.arc";

NgcIrqLock StreamLock() { return {ENGCAudioStreamer_irq_counter, ENGCAudioStreamer_old_irq_state}; }

uint64_t NibbleAddress(const void* p) { return uint64_t{reinterpret_cast<uintptr_t>(p)} * 2; }

bool Looping(const Stream& s) { return (s.info->flags & NGCStreamInfo::kLoop) != 0; }

void DvdCallback(long result, DVDFileInfo* file);

// A slot in state 0 keeps its old handle, so it is the state test that makes a stale handle fail.
Stream* StreamOf(int handle) {
  if (handle == -1) return nullptr;
  for (Stream& s : ENGCAudioStreamer_streams) {
    if (s.state != 0 && s.handle == static_cast<uint32_t>(handle)) return &s;
  }
  return nullptr;
}

// Claims the first free stream and gives it the next handle.
Stream* GetFree() {
  for (Stream& s : ENGCAudioStreamer_streams) {
    if (s.state != 0 || s.stagingBuffer == nullptr || s.audioBuffer == nullptr) continue;
    s.handle = next_stream_handle;
    auto taken = [](uint32_t h) {
      for (const Stream& o : ENGCAudioStreamer_streams) {
        if (o.state != 0 && o.handle == h) return true;
      }
      return false;
    };
    // Prepares the handle for the next claim, passing over the none value and any handle in use:
    // after 0xFFFFFFFE comes 0. This slot still has state 0, so taken() misses it and its handle
    // is compared separately.
    do {
      ++next_stream_handle;
      if (next_stream_handle == NGCStreamInfo::kNone) ++next_stream_handle;
    } while (taken(next_stream_handle) || next_stream_handle == s.handle);
    if (s.voice != nullptr) MIXSetInput(s.voice, kMIXSilence);
    s.state = 1;
    s.partner = nullptr;
    s.backLink = nullptr;
    return &s;
  }
  return nullptr;
}

void FreeLoopBuffer(Stream& s) {
  if (s.loopBuffer != nullptr) MainHeap()->Free(s.loopBuffer);
  s.loopBuffer = nullptr;
}

// Bytes of the first read.
uint32_t InitStream(Stream& s, NGCStreamInfo* info, int volume, int pan, int span) {
  s.info = info;
  s.volume = static_cast<uint8_t>(volume);
  s.pan = static_cast<uint8_t>(pan);
  s.span = static_cast<uint8_t>(span);
  s.flags = S::kNotAtEnd | S::kReadInFlight;
  s.nextHalf = 1;
  s.bufferSize = S::kBufferSize;
  s.bufferSamples = S::kBufferSamples;
  s.readPosition = S::kHalf;
  s.dataLength = info->dataLength;
  uint32_t first = S::kHalf;
  if (s.dataLength < S::kHalf) {
    std::memset(s.stagingBuffer + s.dataLength, 0, S::kHalf - s.dataLength);
    first = s.dataLength;
  } else if (Looping(s) && s.dataLength % S::kBufferSize != 0) {
    // A read covers one contiguous range of the archive, so when the data ends inside a half, the
    // loop's beginning has to come from memory. Activate fills this buffer and StreamData copies
    // from it.
    s.loopBuffer =
        static_cast<uint8_t*>(MainHeap()->MallocAlignedWrapper(S::kLoopBufferSize, 32, 0, 0));
  }
  s.state = 2;
  return first;
}

void Cleanup(Stream& s) {
  DVDClose(&s.file);
  s.state = 0;
  s.flags &= static_cast<uint8_t>(~S::kCleanupDeferred);
  FreeLoopBuffer(s);
}

void ShutdownStream(Stream& s) {
  if (s.state == 0 || (s.flags & S::kCleanupDeferred) != 0) return;
  if (s.voice != nullptr) {
    MIXSetFader(s.voice, kMIXSilence);
    AXSetVoiceState(s.voice, AX_PB_STATE_STOP);
  }
  if ((s.flags & S::kReadInFlight) != 0) {
    // The outstanding read still writes to the staging buffer. Leaving the state nonzero keeps
    // GetFree from handing the slot out until DvdCallback has run Cleanup.
    s.flags |= S::kCleanupDeferred;
  } else {
    Cleanup(s);
  }
}

// Silences the voice and marks the slot but closes nothing; the next Update sees kStopping and
// calls ShutdownStream. A second call returns at the flag test.
void StreamFree(Stream& s) {
  if (s.state == 0 || (s.flags & S::kStopping) != 0) return;
  if (s.voice != nullptr) {
    MIXSetFader(s.voice, kMIXSilence);
    MIXSetInput(s.voice, kMIXSilence);
  }
  FreeLoopBuffer(s);
  s.flags |= S::kStopping;
}

// Starts a stream's voice after its first half is in place.
void StartOne(Stream& s) {
  if (s.voice != nullptr) {
    if ((s.flags & S::kPaused) == 0) AXSetVoiceState(s.voice, AX_PB_STATE_RUN);
    MIXSetFader(s.voice, ConvertVolToDB(s.volume));
    MIXSetInput(s.voice, 0);
  }
  s.state = 5;
}

// Starts a pair within one locked section so that its channels stay in step. The channel loaded
// first finds the other not yet in state 4 and parks itself there; the second finds it parked and
// starts both voices. A mono stream has no links and starts at once.
void StartStep(Stream* s) {
  for (Stream* other : {s->partner, s->backLink}) {
    if (other == nullptr) continue;
    if (other->state != 4) {
      s->state = 4;
      return;
    }
    StartOne(*other);
  }
  StartOne(*s);
}

void Activate(Stream& s) {
  const NGCStreamInfo& info = *s.info;
  if (s.voice != nullptr) {
    MIXSetFader(s.voice, kMIXSilence);
    MIXSetPan(s.voice, s.pan);
    MIXSetSPan(s.voice, s.span);
    AXPBADDR addr = {};
    addr.loopFlag = 1;
    addr.format = AX_PB_FORMAT_ADPCM;
    // Each 8-byte ADPCM frame opens with a header byte, so the first sample sits two nibbles in.
    // The end address is the last nibble, inclusive, and looping back to the start makes the
    // buffer a ring.
    addr.loopAddress = addr.currentAddress = NibbleAddress(s.audioBuffer) + 2;
    addr.endAddress = NibbleAddress(s.audioBuffer + s.bufferSize) - 1;
    AXSetVoiceAddr(s.voice, &addr);
    AXPBADPCM adpcm = {};
    for (int i = 0; i < 16; ++i) adpcm.a[i / 2][i % 2] = static_cast<uint16_t>(info.coefs[i]);
    adpcm.gain = info.gain;
    adpcm.pred_scale = info.predScale;
    adpcm.yn1 = info.history1;
    adpcm.yn2 = info.history2;
    AXSetVoiceAdpcm(s.voice, &adpcm);
    AXSetVoiceType(s.voice, AX_PB_TYPE_STREAM);
    AXSetVoiceSrcType(s.voice, AX_SRC_TYPE_4TAP_16K);
    // A 16.16 fixed-point step from the record's rate to the mixer's: 48000 Hz gives 98216, split
    // into ratioHi 1 and ratioLo 32680.
    const uint32_t ratio = static_cast<uint32_t>(65536.0 * info.sampleRate / 32028.66);
    AXPBSRC src = {};
    src.ratioHi = static_cast<uint16_t>(ratio >> 16);
    src.ratioLo = static_cast<uint16_t>(ratio);
    AXSetVoiceSrc(s.voice, &src);
  }
  s.flags &= static_cast<uint8_t>(~S::kPaused);
  // Seeded just past the middle, as if the voice were in the second half. The first Update then
  // sees a smaller address, takes it for a wrap and has the second half filled while the first
  // plays.
  s.lastPlayAddress = NibbleAddress(s.audioBuffer) + 2 + s.bufferSize;
  if (Looping(s) && s.loopBuffer != nullptr) {
    std::memcpy(s.loopBuffer, s.stagingBuffer, S::kLoopBufferSize);
  }
  S::LoadStream(s.stagingBuffer, s.audioBuffer, S::kHalf, &StartStep, &s);
}

// The flags are shared with the audio frame callback: a new stream's first read starts outside the
// lock (from Allocate), so the flag changes take it themselves (it nests).
bool StartRead(Stream& s, uint8_t* destination, uint32_t bytes, uint32_t position) {
  {
    NgcIrqScope lock(StreamLock());
    // Set before the read is issued, because its callback clears the flag and may run before
    // DVDReadAsyncPrio returns; set afterwards, it could stay on and Update would skip the stream.
    s.flags |= S::kReadInFlight;
  }
  if (DVDReadAsyncPrio(&s.file, destination, static_cast<int32_t>(bytes),
                       static_cast<int32_t>(s.info->dataOffset + position), &DvdCallback, 1)) {
    return true;
  }
  NgcIrqScope lock(StreamLock());
  s.flags &= static_cast<uint8_t>(~S::kReadInFlight);
  return false;
}

// Refills the half that has just played.
void StreamData(Stream& s) {
  const uint32_t half = S::kHalf;
  uint8_t* destination = s.stagingBuffer + (s.nextHalf != 0 ? half : 0);
  uint32_t toRead = half;
  uint32_t wrap = 0;
  if (uint64_t{s.readPosition} + half > s.dataLength) {
    if (s.dataLength > s.readPosition) {
      // The data runs out inside this half. With 70400 bytes of looping data and readPosition
      // 41152, toRead is 29248 and rest 11904; those 11904 bytes come from the loop buffer, and
      // reading resumes at 11904 rather than 0.
      toRead = s.dataLength - s.readPosition;
      const uint32_t rest = half - toRead;
      if (Looping(s) && s.loopBuffer != nullptr) {
        wrap = rest < S::kLoopBufferSize ? rest : S::kLoopBufferSize;
        std::memcpy(destination + toRead, s.loopBuffer, wrap);
      }
      std::memset(destination + toRead + wrap, 0, rest - wrap);
    } else {
      std::memset(destination, 0, half);
      // No read follows to trigger the copy in DvdCallback, so the silence goes to audio memory
      // right here.
      S::LoadStream(destination, s.audioBuffer + (s.nextHalf != 0 ? half : 0), half, nullptr,
                    nullptr);
      toRead = 0;
    }
  }
  if (toRead > 0) {
    const uint32_t bytes = toRead < half ? toRead : half;
    if (StartRead(s, destination, bytes, s.readPosition)) {
      s.readPosition = wrap != 0 ? wrap : s.readPosition + bytes;
    }
  } else if (Looping(s)) {
    s.readPosition = 0;
  } else if ((s.flags & S::kNotAtEnd) != 0) {
    // At this point the half with the last data has only begun to play. The flag is cleared and
    // the stream runs on; the next call comes when that half has finished, and then it shuts down.
    s.flags &= static_cast<uint8_t>(~S::kNotAtEnd);
  } else {
    ShutdownStream(s);
  }
  s.nextHalf ^= 1;
}

void DvdCallback(long result, DVDFileInfo* file) {
  NgcIrqScope lock(StreamLock());
  Stream* owner = nullptr;
  for (Stream& s : ENGCAudioStreamer_streams) {
    if (&s.file == file) owner = &s;
  }
  if (owner == nullptr) return;
  Stream& s = *owner;
  s.flags &= static_cast<uint8_t>(~S::kReadInFlight);
  if ((s.flags & S::kCleanupDeferred) != 0) {
    Cleanup(s);
    return;
  }
  if (result < 0) {
    if (s.state == 5 && s.voice != nullptr) {
      MIXSetFader(s.voice, kMIXSilence);
      AXSetVoiceState(s.voice, AX_PB_STATE_STOP);
    }
    DVDClose(&s.file);
    s.state = 0;
    FreeLoopBuffer(s);
    if (s.partner != nullptr) s.partner->backLink = nullptr;
    if (s.backLink != nullptr) s.backLink->partner = nullptr;
    s.partner = s.backLink = nullptr;
    return;
  }
  // A stream its owner has let go of waits for Update to shut it down.
  if ((s.flags & S::kStopping) != 0) return;
  if (s.state == 2) {
    // Whichever channel of a pair finishes first waits in state 3. The second one then activates
    // both, the waiting one first, so that StartStep can park it in state 4 and start the two
    // together.
    for (Stream* other : {s.partner, s.backLink}) {
      if (other == nullptr) continue;
      if (other->state != 3) {
        s.state = 3;
        return;
      }
      Activate(*other);
    }
    Activate(s);
  } else if (s.state == 5) {
    // StreamData flipped nextHalf after issuing the read, so 0 here means the second half was
    // read. The whole half is copied, including any loop data or zeros placed behind the read.
    const uint32_t offset = s.nextHalf != 0 ? 0 : S::kHalf;
    S::LoadStream(s.stagingBuffer + offset, s.audioBuffer + offset, S::kHalf, nullptr, nullptr);
  }
}

// Claims and starts one channel's first read; the handle or -1 (the stream freed again).
bool OpenAndRead(Stream& s, uint32_t firstRead) {
  if (!DVDOpen(kArchive, &s.file)) return false;
  if (!StartRead(s, s.stagingBuffer, firstRead, 0)) {
    DVDClose(&s.file);
    return false;
  }
  return true;
}

// A record the engine can play: data that start on a 4-byte boundary and come in 32-byte blocks.
bool Playable(const NGCStreamInfo* info) {
  return info != nullptr && info->dataLength != 0 && info->dataLength % 32 == 0 &&
         info->dataOffset % 4 == 0;
}

void Release(Stream& s) {
  NgcIrqScope lock(StreamLock());
  s.state = 0;
  FreeLoopBuffer(s);
}

}  // namespace

void ENGCAudioStreamer_ax_drop_voice_callback(void* voice) {
  for (Stream& s : ENGCAudioStreamer_streams) {
    if (s.voice == voice) {
      MIXReleaseChannel(s.voice);
      s.voice = nullptr;
    }
  }
}

// Sets up the shared slots, so only one streamer may exist at a time: a second would overwrite the
// first's buffers and voices. GetFree passes over a slot that lacks either buffer.
ENGCAudioStreamer::ENGCAudioStreamer(bool surround) : m_surround(surround) {
  for (Stream& s : ENGCAudioStreamer_streams) {
    s = Stream{};
    s.file.hostFile = -1;
    s.stagingBuffer =
        static_cast<uint8_t*>(MainHeap()->MallocAlignedWrapper(kBufferSize, 32, 0, 0));
    s.bufferSize = kBufferSize;
    s.bufferSamples = kBufferSamples;
    s.audioBuffer = static_cast<uint8_t*>(AudioHeap()->MallocAlignedWrapper(kBufferSize, 32, 0, 0));
    s.voice = AXAcquireVoice(31, &ENGCAudioStreamer_ax_drop_voice_callback, 0);
    if (s.voice != nullptr) {
      MIXInitChannel(s.voice, 0, kMIXSilence, kMIXSilence, kMIXSilence, kMIXSilence, 63,
                     surround ? 63 : 127, 0);
    }
  }
  next_stream_handle = 0;
  ENGCAudioStreamer_irq_counter = 0;
}

ENGCAudioStreamer::~ENGCAudioStreamer() {
  for (int i = kStreamCount - 1; i >= 0; --i) {
    Stream& s = ENGCAudioStreamer_streams[i];
    NgcIrqScope lock(StreamLock());
    if (s.voice != nullptr) {
      MIXReleaseChannel(s.voice);
      AXFreeVoice(s.voice);
      s.voice = nullptr;
    }
    if (s.state != 0) {
      StreamFree(s);
      ShutdownStream(s);
    }
    // A read still in flight lands in the staging buffer and cleans the stream up: its buffers
    // stay.
    if ((s.flags & kCleanupDeferred) != 0 && s.state != 0) continue;
    if (!ENgcEngine::IsResetting()) {
      if (s.stagingBuffer != nullptr) MainHeap()->Free(s.stagingBuffer);
      if (s.audioBuffer != nullptr) AudioHeap()->Free(s.audioBuffer);
    }
    s.stagingBuffer = nullptr;
    s.audioBuffer = nullptr;
  }
}

int ENGCAudioStreamer::Allocate(NGCStreamInfo* info, int volume, int pan) {
  if (info == nullptr) return -1;
  Stream* s;
  uint32_t first = 0;
  {
    NgcIrqScope lock(StreamLock());
    s = Playable(info) ? GetFree() : nullptr;
    if (s != nullptr) first = InitStream(*s, info, volume, pan, m_surround ? 63 : 127);
  }
  if (s == nullptr || !OpenAndRead(*s, first)) {
    if (s != nullptr) Release(*s);
    info->streamHandle = NGCStreamInfo::kNone;
    return -1;
  }
  info->streamHandle = s->handle;
  return static_cast<int>(s->handle);
}

int ENGCAudioStreamer::AllocateStereo(NGCStreamInfo* left, NGCStreamInfo* right, int volume) {
  if (left == nullptr || right == nullptr) return -1;
  Stream* l = nullptr;
  Stream* r = nullptr;
  uint32_t firstL = 0;
  uint32_t firstR = 0;
  {
    NgcIrqScope lock(StreamLock());
    if (Playable(left) && Playable(right)) {
      l = GetFree();
      r = l != nullptr ? GetFree() : nullptr;
      if (r == nullptr && l != nullptr) {
        l->state = 0;
        l = nullptr;
      }
    }
    if (l != nullptr) {
      // Linked before either read starts, so the first callback to arrive already knows it has to
      // wait. GetFree clears the links, which is why both claims come first.
      l->partner = r;
      r->backLink = l;
      const int span = m_surround ? 63 : 127;
      firstL = InitStream(*l, left, volume, 0, span);
      firstR = InitStream(*r, right, volume, 127, span);
    }
  }
  if (l == nullptr) {
    left->streamHandle = right->streamHandle = NGCStreamInfo::kNone;
    return -1;
  }
  const bool leftOk = OpenAndRead(*l, firstL);
  const bool rightOk = leftOk && OpenAndRead(*r, firstR);
  if (!rightOk) {
    // The left read, if started, ends in a failure path of its own: stop the pair.
    {
      NgcIrqScope lock(StreamLock());
      l->partner = nullptr;
      r->backLink = nullptr;
      if (leftOk) {
        StreamFree(*l);
        ShutdownStream(*l);
      } else {
        l->state = 0;
        FreeLoopBuffer(*l);
      }
    }
    Release(*r);
    left->streamHandle = right->streamHandle = NGCStreamInfo::kNone;
    return -1;
  }
  left->streamHandle = l->handle;
  right->streamHandle = r->handle;
  return static_cast<int>(l->handle);
}

// Either handle of a pair stops both channels. True means the stop is requested: IsActive goes on
// answering true until Update or the outstanding read has released the slot.
bool ENGCAudioStreamer::Free(int handle) {
  NgcIrqScope lock(StreamLock());
  Stream* s = StreamOf(handle);
  if (s == nullptr) return false;
  Stream* partner = s->partner;
  Stream* back = s->backLink;
  StreamFree(*s);
  if (partner != nullptr) StreamFree(*partner);
  if (back != nullptr) StreamFree(*back);
  return true;
}

// Acts on this handle's channel alone, so a stereo pair needs the call for both handles; the same
// holds for Resume. While kPaused is set, Update issues no refills.
void ENGCAudioStreamer::Pause(int handle) {
  NgcIrqScope lock(StreamLock());
  Stream* s = StreamOf(handle);
  if (s == nullptr) return;
  if (s->voice != nullptr) {
    AXSetVoiceState(s->voice, AX_PB_STATE_STOP);
    MIXSetFader(s->voice, kMIXSilence);
  }
  s->flags |= kPaused;
}

void ENGCAudioStreamer::Resume(int handle) {
  NgcIrqScope lock(StreamLock());
  Stream* s = StreamOf(handle);
  if (s == nullptr) return;
  s->flags &= static_cast<uint8_t>(~kPaused);
  if (s->voice != nullptr) {
    AXSetVoiceState(s->voice, AX_PB_STATE_RUN);
    MIXSetFader(s->voice, ConvertVolToDB(s->volume));
  }
}

bool ENGCAudioStreamer::IsActive(int handle) {
  NgcIrqScope lock(StreamLock());
  return StreamOf(handle) != nullptr;
}

bool ENGCAudioStreamer::AnyIsActive() {
  NgcIrqScope lock(StreamLock());
  for (const Stream& s : ENGCAudioStreamer_streams) {
    if (s.state != 0) return true;
  }
  return false;
}

void ENGCAudioStreamer::SetVolume(int handle, int volume) {
  NgcIrqScope lock(StreamLock());
  Stream* s = StreamOf(handle);
  if (s == nullptr || (s->flags & kStopping) != 0) return;
  // Before playback the value is only stored, and StartOne applies it. A channel waiting in state
  // 3 or 4 ignores the call, and so does a playing one whose partner is not playing yet.
  if (s->state == 2) {
    s->volume = static_cast<uint8_t>(volume);
  } else if (s->state == 5 && (s->partner == nullptr || s->partner->state == 5) &&
             (s->backLink == nullptr || s->backLink->state == 5)) {
    s->volume = static_cast<uint8_t>(volume);
    if (s->voice != nullptr) MIXSetFader(s->voice, ConvertVolToDB(s->volume));
  }
}

void ENGCAudioStreamer::SetPan(int handle, int pan) {
  NgcIrqScope lock(StreamLock());
  Stream* s = StreamOf(handle);
  if (s == nullptr) return;
  s->pan = static_cast<uint8_t>(pan);
  if (s->voice != nullptr) MIXSetPan(s->voice, s->pan);
}

void ENGCAudioStreamer::SetSpan(int handle, int span) {
  NgcIrqScope lock(StreamLock());
  Stream* s = StreamOf(handle);
  if (s == nullptr) return;
  s->span = static_cast<uint8_t>(span);
  if (s->voice != nullptr && m_surround) MIXSetSPan(s->voice, s->span);
}

void ENGCAudioStreamer::Update() {
  NgcIrqScope lock(StreamLock());
  for (Stream& s : ENGCAudioStreamer_streams) {
    const bool stopping = (s.flags & kStopping) != 0 && s.state != 0;
    // A skipped stream keeps its lastPlayAddress, so a boundary crossed while a read was in flight
    // can still be found on a later pass.
    const bool playing = s.state == 5 && (s.flags & (kPaused | kReadInFlight)) == 0;
    if (!stopping && !playing) continue;
    uint32_t firstDone = 0;
    uint32_t secondDone = 0;
    if (s.voice != nullptr) {
      const uint64_t current = s.voice->pb.addr.currentAddress;
      const uint64_t middle = NibbleAddress(s.audioBuffer) + s.bufferSize;
      // A falling address means the voice wrapped, so the second half is done; crossing the middle
      // means the first is. In nibbles from the buffer start the middle is 82304: going from 80000
      // to 83000 sets firstDone to 72016 samples, enough for one refill.
      if (current < s.lastPlayAddress) secondDone = s.bufferSamples / 2;
      if (current >= middle && s.lastPlayAddress < middle) firstDone = s.bufferSamples / 2;
      s.lastPlayAddress = current;
    }
    if (stopping) {
      ShutdownStream(s);
    } else if (firstDone + secondDone >= s.bufferSamples / 2) {
      StreamData(s);
    }
  }
}

int ENGCAudioStreamer::get_private_index(int handle) {
  NgcIrqScope lock(StreamLock());
  Stream* s = StreamOf(handle);
  return s == nullptr ? -1 : static_cast<int>(s - ENGCAudioStreamer_streams);
}

void ENGCAudioStreamer::LoadStream(const void* source, void* destination, uint32_t count,
                                   void (*callback)(Stream*), Stream* argument) {
  NgcIrqScope lock(StreamLock());
  std::memcpy(destination, source, count);
  // The audio hardware reads memory, not the CPU cache, so the flush has to precede the callback
  // that may start the voice.
  DCFlushRange(destination, count);
  if (callback != nullptr) callback(argument);
}
