/*
 * Streams a movie from the archive on disc and plays it against the display's retrace clock. All
 * playback state sits in the one global ActivePlayer, which the drawing caller shares with two
 * callbacks: the retrace callback advances the frame due, the audio callback drains the sound
 * ring. Each draw reads ahead from disc, queues the sound, decodes the frame due and hands its
 * planes to the renderer. The calls must run open, create buffers, prepare, play, then stop before
 * close, and the state number enforces most of that order.
 */
#include "engine/ngc/ENgcMovie.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "base/memory/QvHeap.h"
#include "engine/graphics/EGraphics.h"
#include "engine/ngc/EAudio.h"
#include "engine/ngc/ENgcEngine.h"
#include "engine/ngc/ENgcRenderer.h"
#include "platform/ax/ai.h"
#include "platform/ax/ax.h"
#include "platform/ax/mix.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"

THPPlayer ActivePlayer;
bool bPausedDueToDiskError = false;
// Remembers whether the disc error interrupted a playing movie, so that recovery does not start
// one that was merely prepared or already over.
bool bWasPlayingWhenPaused = false;
bool gIsSoundPaused = false;
bool miniaudioboot = false;

namespace {

constexpr const char* kMovieArchive = "data/movies.arc";
// Must match the length of readBuffer and readNumber in THPPlayer, since frame numbers modulo this
// value index both.
constexpr uint32_t kReadBuffers = 10;
constexpr uint32_t kMaxSide = 1024;
// The highest sound rate a movie may give; a frame holds at most a second of sound.
constexpr uint32_t kMaxSoundFrequency = 48000;
constexpr uint32_t kNoFrame = ENgcMovie::kNoFrame;

// The callbacks that were installed before the player's own. Each is called from the player's
// callback and put back when the player lets go.
AIDCallback s_previousAudio = nullptr;
VIRetraceCallback s_previousRetrace = nullptr;
uint32_t s_fieldRate = 60;
// Landing area for headers and table entries. Disc reads need a 32-byte aligned address and a
// length that is a multiple of 32, hence the alignment and the reads of 32 or 64 bytes.
alignas(32) uint8_t s_scratch[64];

// Rounds up to a multiple of 32: 32 stays 32, 33 becomes 64.
uint32_t Round32(uint32_t n) { return (n + 31) & ~31u; }

uint32_t FileEnd() { return DVDGetLength(&ActivePlayer.fileInfo); }

// The number of the frame due after `retraces` retraces of play.
uint32_t DueFrame(const THPPlayer& p) {
  // The division truncates, so a frame stays due until the next one's time has fully come: 5
  // retraces at 30 frames and 60 fields a second give 2.5, so frame 2. The result counts from the
  // start frame and does not wrap for a looping movie.
  return static_cast<uint32_t>(static_cast<double>(p.retraces) * p.header.frameRate / s_fieldRate);
}

// Runs at each retrace while a movie is prepared or further on, but the clock moves only in state
// 2. That is why prepared and paused movies stand still.
void PlayerPostRetrace(uint32_t count) {
  THPPlayer& p = ActivePlayer;
  if (p.open && p.state == 2) {
    ++p.retraces;
    p.dueFrame = DueFrame(p);
    // A one-shot movie is over once the frame due lies past the last: with 100 frames from frame
    // 0, frame due 100 sets state 3. A looping movie never gets there.
    if (!p.loop && p.dueFrame + p.startFrame >= p.header.numFrames) p.state = 3;
  }
  if (s_previousRetrace != nullptr) s_previousRetrace(count);
}

// Mixes the movie's sound into the frame the voice mixer has just filled.
void PlayerAudioCallback() {
  // The earlier callback must run first, because the loop below adds to the samples it leaves in
  // the output buffer.
  if (s_previousAudio != nullptr) s_previousAudio();
  THPPlayer& p = ActivePlayer;
  // Playing, or played out with sound still to come.
  if (!p.open || (p.state != 2 && p.state != 3) || !p.hasAudio || p.audioRing == nullptr) return;
  int16_t* out = AIGetDMAStartAddr();
  const uint32_t channels = p.audioInfo.sndChannels;
  // Input samples per output sample in 16.16 fixed point. Sound at the output rate gives 65536,
  // one whole sample each time; at half that rate it gives 32768, so each input sample is used
  // twice.
  const uint32_t step =
      static_cast<uint32_t>(uint64_t{p.audioInfo.sndFrequency} * 65536 / kAISampleRate);
  const int32_t volume = static_cast<int32_t>(p.volume);
  for (uint32_t i = 0; i < kAIFrameSamples; ++i) {
    if (p.audioWrite == p.audioRead) break;  // nothing read yet: silence
    const uint32_t at = (p.audioRead % p.audioRingSamples) * channels;
    const int32_t left = p.audioRing[at];
    // Mono sound goes to both output channels.
    const int32_t right = channels > 1 ? p.audioRing[at + 1] : left;
    // Muting skips only the mixing. The read position below still advances, so the sound is in
    // step with the picture when it is let through again.
    if (!gIsSoundPaused) {
      const int32_t l = out[2 * i] + left * volume / 127;
      const int32_t r = out[2 * i + 1] + right * volume / 127;
      // Clamps instead of letting the sum wrap: 30000 already in the buffer plus 10000 from the
      // movie gives 32767.
      out[2 * i] = static_cast<int16_t>(l < -32768 ? -32768 : (l > 32767 ? 32767 : l));
      out[2 * i + 1] = static_cast<int16_t>(r < -32768 ? -32768 : (r > 32767 ? 32767 : r));
    }
    p.audioFraction += step;
    const uint32_t advance = p.audioFraction >> 16;
    p.audioFraction &= 0xFFFF;
    // The advance is limited to what is left, so the read position never passes the write
    // position. Both are running counts, reduced modulo the ring size only when indexing.
    const uint32_t left_ = p.audioWrite - p.audioRead;
    p.audioRead += advance < left_ ? advance : left_;
  }
}

// Reads the next frame into its read buffer and its sound into the ring; false when nothing more
// can be read now (end of a one-shot movie, a full ring, a damaged frame).
bool ReadNextFrame(THPPlayer& p) {
  // readFrame counts from the start frame and goes on rising through loops, so the file's frame
  // number needs startFrame added.
  if (!p.loop && p.readFrame + p.startFrame >= p.header.numFrames) return false;
  const uint32_t slot = p.readFrame % kReadBuffers;
  // A slot may be overwritten only once its frame is older than the frame due. With frame 3 due,
  // frame 13 must wait because slot 3 still holds frame 3.
  if (p.readNumber[slot] != kNoFrame && p.readNumber[slot] >= p.dueFrame) return false;  // full
  // The size comes from the header, the offset table or the previous frame, so it is checked
  // before each read. As readBufferSize is itself a multiple of 32, a size that fits still fits
  // after rounding up.
  if (p.readSize < 8 || p.readSize > p.readBufferSize || p.readPosition % 4 != 0 ||
      uint64_t{p.readPosition} + p.readSize > FileEnd()) {
    return false;
  }
  uint8_t* buffer = p.readBuffer[slot];
  // The length is rounded up for the disc read, but success is judged by the frame's real size.
  if (DVDReadPrio(&p.fileInfo, buffer, static_cast<int32_t>(Round32(p.readSize)),
                  static_cast<int32_t>(p.readPosition), 1) < static_cast<int32_t>(p.readSize)) {
    return false;
  }
  THPFrame frame;
  if (!THPReadFrame(buffer, p.readSize, p.compInfo.numComponents, &frame)) return false;
  if (p.hasAudio) {
    for (uint32_t c = 0; c < frame.count; ++c) {
      if (p.compInfo.frameComp[c] != THP_AUDIO_COMP) continue;
      const uint32_t room = p.audioRingSamples - (p.audioWrite - p.audioRead);
      // Returning before readFrame moves on means the same frame is read from disc again at the
      // next attempt. Decoding needs room for the largest possible block, whatever this frame
      // holds.
      if (room < p.header.audioMaxSamples) return false;  // comes back once some has played
      int16_t* temp = reinterpret_cast<int16_t*>(p.work);
      const uint32_t channels = p.audioInfo.sndChannels;
      const int32_t n =
          THPAudioDecode(frame.data[c], frame.size[c], channels, p.header.audioMaxSamples, temp);
      if (n < 0) return false;
      for (int32_t i = 0; i < n; ++i) {
        const uint32_t at = ((p.audioWrite + i) % p.audioRingSamples) * channels;
        for (uint32_t ch = 0; ch < channels; ++ch) p.audioRing[at + ch] = temp[i * channels + ch];
      }
      // The samples are stored before the write position moves, so the audio callback cannot reach
      // samples that are not there yet. Interrupts are off while the count it compares against
      // changes.
      const BOOL level = OSDisableInterrupts();
      p.audioWrite += static_cast<uint32_t>(n);
      OSRestoreInterrupts(level);
      break;
    }
  }
  p.readNumber[slot] = p.readFrame;
  ++p.readFrame;
  // After the file's last frame, reading returns to the first frame of the file, not to
  // startFrame. With 100 frames from frame 40, the wrap comes after 60 frames read.
  if ((p.readFrame + p.startFrame) % p.header.numFrames == 0) {
    p.readPosition = p.header.movieDataOffsets;
    p.readSize = p.header.firstFrameSize;
  } else {
    p.readPosition += p.readSize;
    // Each frame carries the size of the next, so frames must be read in sequence; a late player
    // still reads through those it will not show.
    p.readSize = frame.nextFrameSize;
  }
  return true;
}

// Fills up to ten frames counting the one due: with frame 5 due, it reads through frame 14. It
// stops early when ReadNextFrame cannot go on, and the next draw tries again.
void ReadAhead(THPPlayer& p) {
  while (p.readFrame < p.dueFrame + kReadBuffers && ReadNextFrame(p)) {
  }
}

// Decodes frame `number` (already read) into a plane set; the set or -1.
int DecodeFrame(THPPlayer& p, uint32_t number) {
  // The same frame is often due for several draws, so a set that already holds it is returned
  // without decoding again.
  for (int s = 0; s < 3; ++s) {
    if (p.decodedNumber[s] == number) return s;
  }
  const uint32_t slot = number % kReadBuffers;
  // The slot may hold another frame when reading has fallen behind; nothing is decoded then.
  if (p.readNumber[slot] != number) return -1;
  THPFrame frame;
  uint32_t size = p.readBufferSize;
  if (!THPReadFrame(p.readBuffer[slot], size, p.compInfo.numComponents, &frame)) return -1;
  // Decodes into the set after the one shown, so the planes of the last picture are left intact.
  // With set 2 shown, the target is set 0.
  const int set = static_cast<int>((p.shownSet + 1) % 3);
  for (uint32_t c = 0; c < frame.count; ++c) {
    if (p.compInfo.frameComp[c] != THP_VIDEO_COMP) continue;
    if (THPVideoDecode(frame.data[c], frame.size[c], p.videoInfo.xSize, p.videoInfo.ySize,
                       p.planeY[set], p.planeCb[set], p.planeCr[set]) != 0) {
      return -1;
    }
    // The number is recorded only after a successful decode, since the search at the top trusts
    // it.
    p.decodedNumber[set] = number;
    return set;
  }
  return -1;
}

}  // namespace

ENgcMovie::ENgcMovie() : m_group(4096) {
  if (_pActualAudio != nullptr) _pActualAudio->InitAudio();
  // Starts the audio interface, voice system and mixer when the engine's audio is not enabled. The
  // flag is global, so later movies do not start them again. This must come before PlayerInit,
  // which expects an audio callback to be installed already.
  if (gAudioEnabled == 0 && !miniaudioboot) {
    AIInit(nullptr);
    AXInit();
    AXSetMode(AX_MODE_DPL2);
    MIXInit();
    MIXSetSoundMode(SCGetSoundMode() == 0 ? MIX_SOUND_MODE_MONO : MIX_SOUND_MODE_DPL2);
    miniaudioboot = true;
  }
  std::memset(&ActivePlayer, 0, sizeof(ActivePlayer));
  ActivePlayer.fileInfo.hostFile = -1;
  PlayerInit(1);
}

// The order matters: PlayerClose refuses unless the state is 0, and the buffers may go only once
// the player's callbacks no longer use them. PlayerQuit then gives the audio callback back.
ENgcMovie::~ENgcMovie() {
  PlayerStop();
  PlayerClose();
  m_group.DeallocateAll();
  PlayerQuit();
}

const GXRenderModeObj* ENgcMovie::Mode() const {
  return m_renderMode != nullptr ? m_renderMode : &GXNtsc480IntDf;
}

bool ENgcMovie::PlayerInit(int audioSystem) {
  std::memset(&ActivePlayer, 0, sizeof(ActivePlayer));
  ActivePlayer.fileInfo.hostFile = -1;
  if (THPInit() == 0) return false;
  const BOOL level = OSDisableInterrupts();
  s_previousAudio = AIRegisterDMACallback(&PlayerAudioCallback);
  // With an audio system asked for, a missing earlier callback means nothing fills the output
  // before the movie is mixed in. The registration is undone, and PlayerOpen will refuse because
  // m_initialised stays false.
  if (s_previousAudio == nullptr && audioSystem != 0) {
    AIRegisterDMACallback(nullptr);
    OSRestoreInterrupts(level);
    return false;
  }
  OSRestoreInterrupts(level);
  m_initialised = true;
  return true;
}

// Restores the earlier audio callback only if PlayerInit succeeded, so calling it twice or after a
// failed start does not disturb the registration.
void ENgcMovie::PlayerQuit() {
  const BOOL level = OSDisableInterrupts();
  if (m_initialised) AIRegisterDMACallback(s_previousAudio);
  s_previousAudio = nullptr;
  OSRestoreInterrupts(level);
  m_initialised = false;
}

// Opens the archive and checks the movie's headers at `offset`. `open` is set only after the
// checks pass, so until then a failure must close the file itself; PlayerClose would do nothing.
bool ENgcMovie::PlayerOpen(unsigned int offset, bool fromMemory) {
  THPPlayer& p = ActivePlayer;
  if (!m_initialised || p.open) return false;
  std::memset(&p.videoInfo, 0, sizeof(p.videoInfo));
  std::memset(&p.audioInfo, 0, sizeof(p.audioInfo));
  if (!DVDOpen(kMovieArchive, &p.fileInfo)) return false;
  auto fail = [&p] {
    DVDClose(&p.fileInfo);
    return false;
  };
  const uint32_t end = FileEnd();
  if (offset % 4 != 0 || uint64_t{offset} + kTHPHeaderSize > end) return fail();
  if (DVDReadPrio(&p.fileInfo, s_scratch, 64, static_cast<int32_t>(offset), 2) <
      static_cast<int32_t>(kTHPHeaderSize)) {
    return fail();
  }
  THPHeader& h = p.header;
  if (!THPReadHeader(s_scratch, kTHPHeaderSize, &h)) return fail();
  // Offsets in the file count from the movie's start; here they become positions in the archive.
  // For a movie at 4096, a data offset of 128 becomes 4224. A missing frame offset table stays 0,
  // which PlayerPrepare tests for.
  for (uint32_t* o : {&h.compInfoDataOffsets, &h.offsetDataOffsets, &h.movieDataOffsets,
                      &h.finalFrameDataOffsets}) {
    if (*o == 0 && o == &h.offsetDataOffsets) continue;  // no frame offset table
    if (uint64_t{*o} + offset >= end) return fail();
    *o += offset;
  }
  if (h.compInfoDataOffsets % 4 != 0 ||
      DVDReadPrio(&p.fileInfo, s_scratch, 64, static_cast<int32_t>(h.compInfoDataOffsets), 2) <
          20) {
    return fail();
  }
  bool video = false;
  if (!THPReadComponents(s_scratch, 64, &p.compInfo, &p.videoInfo, &p.audioInfo, &p.hasAudio)) {
    return fail();
  }
  for (uint32_t i = 0; i < p.compInfo.numComponents; ++i) {
    video = video || p.compInfo.frameComp[i] == THP_VIDEO_COMP;
  }
  // What the buffers are made from must be sane and lie inside the archive.
  const THPVideoInfo& v = p.videoInfo;
  const THPAudioInfo& a = p.audioInfo;
  // These limits bound the later arithmetic and allocations: sides up to 1024 keep a luma plane
  // within 1048576 bytes, multiples of 16 let the chroma planes be exact quarters, and a non-zero
  // frame count allows the modulo operations.
  if (!video || v.xSize == 0 || v.ySize == 0 || v.xSize > kMaxSide || v.ySize > kMaxSide ||
      v.xSize % 16 != 0 || v.ySize % 16 != 0 || h.numFrames == 0 || !(h.frameRate > 0.0f) ||
      h.frameRate > 120.0f || h.bufSize < 8 || h.bufSize > h.movieDataSize ||
      h.firstFrameSize > h.bufSize || uint64_t{h.movieDataOffsets} + h.movieDataSize > end ||
      // The work buffer is sized from the sound field whether or not the movie has sound.
      h.audioMaxSamples > kMaxSoundFrequency ||
      (p.hasAudio && (a.sndChannels == 0 || a.sndChannels > 2 || a.sndFrequency == 0 ||
                      a.sndFrequency > kMaxSoundFrequency || a.sndNumTracks == 0 ||
                      h.audioMaxSamples > a.sndFrequency))) {
    return fail();
  }
  p.state = 0;
  p.fromMemory = fromMemory;
  p.open = true;
  p.volume = p.targetVolume = 127.0f;
  p.rampCount = 0;
  return true;
}

bool ENgcMovie::PlayerClose() {
  THPPlayer& p = ActivePlayer;
  // Refuses while prepared, playing, played out or paused, because the retrace callback is still
  // installed then; PlayerStop comes first.
  if (!p.open || p.state != 0) return false;
  p.open = false;
  DVDClose(&p.fileInfo);
  return true;
}

// Allocates everything from the caller's group. On failure the earlier allocations stay in the
// group, and the caller releases them together, as Load does with DeallocateAll.
bool ENgcMovie::PlayerCreateBuffers(EAllocGroup& group) {
  THPPlayer& p = ActivePlayer;
  if (!p.open || p.state != 0 || p.fromMemory) return false;
  auto alloc = [&group](uint32_t size) {
    return static_cast<uint8_t*>(group.Alloc(Round32(size), 64));
  };
  p.readBufferSize = Round32(p.header.bufSize);
  for (uint8_t*& b : p.readBuffer) {
    if ((b = alloc(p.readBufferSize)) == nullptr) return false;
  }
  // Cb and Cr have half the width and half the height: 640 x 480 takes 307200 bytes of luma and
  // 76800 for each chroma plane.
  const uint32_t luma = p.videoInfo.xSize * p.videoInfo.ySize;
  for (int s = 0; s < 3; ++s) {
    p.planeY[s] = alloc(luma);
    p.planeCb[s] = alloc(luma / 4);
    p.planeCr[s] = alloc(luma / 4);
    if (p.planeY[s] == nullptr || p.planeCb[s] == nullptr || p.planeCr[s] == nullptr) return false;
    DCInvalidateRange(p.planeY[s], luma);
  }
  if (p.hasAudio) {
    // Sound for every frame the read buffers can hold, and two more.
    p.audioRingSamples = (kReadBuffers + 2) * (p.header.audioMaxSamples + 1);
    p.audioRing =
        reinterpret_cast<int16_t*>(alloc(p.audioRingSamples * p.audioInfo.sndChannels * 2));
    if (p.audioRing == nullptr) return false;
  }
  // Four bytes per sample hold two 16-bit channels, the most PlayerOpen accepts. ReadNextFrame
  // decodes a frame's sound here before copying it into the ring, so a block need not fit before
  // the ring's end.
  const uint64_t workBytes = uint64_t{p.header.audioMaxSamples} * 4;
  if (workBytes > uint64_t{kMaxSoundFrequency} * 4) return false;
  p.work = alloc(workBytes < 4096 ? 4096 : static_cast<uint32_t>(workBytes));
  return p.work != nullptr;
}

// Sets the starting frame, resets the clock and the ring, and fills the read buffers. Bit 0 of
// `flags` makes the movie loop. The track is checked only when the movie has sound.
bool ENgcMovie::PlayerPrepare(int frame, int flags, int audioTrack) {
  THPPlayer& p = ActivePlayer;
  if (!p.open || p.state != 0 || p.readBuffer[0] == nullptr || frame < 0) return false;
  const uint32_t start = static_cast<uint32_t>(frame);
  if (start > 0) {
    if (p.header.offsetDataOffsets == 0 || start >= p.header.numFrames) return false;
    // Frame offset table: each frame's end, from the first frame.
    const uint32_t entry = p.header.offsetDataOffsets + 4 * (start - 1);
    const uint32_t aligned = entry & ~3u;
    if (uint64_t{aligned} + 8 > FileEnd() ||
        DVDReadPrio(&p.fileInfo, s_scratch, 32, static_cast<int32_t>(aligned), 2) < 8) {
      return false;
    }
    const uint32_t from = LoadBE32(s_scratch);
    const uint32_t to = LoadBE32(s_scratch + 4);
    if (to < from || from > p.header.movieDataSize) return false;
    p.readPosition = p.header.movieDataOffsets + from;
    p.readSize = to - from;
  } else {
    p.readPosition = p.header.movieDataOffsets;
    p.readSize = p.header.firstFrameSize;
  }
  if (p.hasAudio &&
      (audioTrack < 0 || static_cast<uint32_t>(audioTrack) >= p.audioInfo.sndNumTracks)) {
    return false;
  }
  p.audioTrack = static_cast<uint32_t>(audioTrack);
  p.loop = (flags & 1) != 0;
  p.startFrame = start;
  p.readFrame = 0;
  p.retraces = 0;
  p.dueFrame = 0;
  p.audioRead = p.audioWrite = p.audioFraction = 0;
  for (uint32_t& n : p.readNumber) n = kNoFrame;
  for (uint32_t& n : p.decodedNumber) n = kNoFrame;
  p.shownSet = 0;
  ReadAhead(p);
  // Decoding the first frame now makes a damaged movie fail here rather than at its first draw.
  // Number 0 means the start frame, since read numbers count from there.
  if (DecodeFrame(p, 0) < 0) return false;
  p.state = 1;
  // Installed last, once the movie is ready. The state must be 0 on entry, so the callback is not
  // installed over itself, which would make it call itself without end.
  s_previousRetrace = VISetPostRetraceCallback(&PlayerPostRetrace);
  return true;
}

bool ENgcMovie::PlayerPlay() {
  THPPlayer& p = ActivePlayer;
  if (!p.open || (p.state != 1 && p.state != 4)) return false;
  const BOOL level = OSDisableInterrupts();
  // Only a fresh start zeroes the clock; resuming from pause keeps it, so the movie goes on at the
  // frame where it stood.
  if (p.state == 1) p.retraces = 0;
  p.state = 2;
  OSRestoreInterrupts(level);
  return true;
}

// Takes the movie back to state 0 and unhooks the retrace callback, with interrupts off so that
// neither callback sees a half-finished change. File and buffers stay; a second call does nothing.
void ENgcMovie::PlayerStop() {
  THPPlayer& p = ActivePlayer;
  if (!p.open || p.state == 0) return;
  const BOOL level = OSDisableInterrupts();
  p.state = 0;
  VISetPostRetraceCallback(s_previousRetrace);
  s_previousRetrace = nullptr;
  p.volume = p.targetVolume;
  p.retraces = p.dueFrame = 0;
  p.audioRead = p.audioWrite = 0;
  OSRestoreInterrupts(level);
}

bool ENgcMovie::PlayerPause() {
  THPPlayer& p = ActivePlayer;
  if (!p.open || p.state != 2) return false;
  // State 4 halts the clock and the sound together, as both callbacks test the state.
  p.state = 4;
  return true;
}

int ENgcMovie::PlayerDrawCurrentFrame(const GXRenderModeObj* mode, uint32_t x, uint32_t y,
                                      uint32_t width, uint32_t height) {
  THPPlayer& p = ActivePlayer;
  if (!p.open || p.state == 0) return -1;
  // Copied once because the retrace callback can move dueFrame on while this call reads and
  // decodes.
  const uint32_t due = p.dueFrame;
  const uint32_t numFrames = p.header.numFrames;
  if (!p.loop && due + p.startFrame >= numFrames) return -1;
  ReadAhead(p);
  const int set = DecodeFrame(p, due);
  if (set < 0) return -1;
  p.shownSet = static_cast<uint32_t>(set);
  // The planes as the textures of maps 0, 1 and 2 on one quad: the movie-frame set-up around
  // this call turns them into RGB.
  _ngcRenderer.DrawYCbCrQuad(p.planeY[set], p.planeCb[set], p.planeCr[set], int(width), int(height),
                             int(x), int(y));
  // Turns the running count back into a frame of the file: frame due 250 of a looping 100-frame
  // movie started at 0 gives 50.
  return static_cast<int>((due + p.startFrame) % numFrames);
}

bool ENgcMovie::PlayerGetVideoInfo(THPVideoInfo* info) {
  if (!ActivePlayer.open) return false;
  *info = ActivePlayer.videoInfo;
  return true;
}

bool ENgcMovie::PlayerGetAudioInfo(THPAudioInfo* info) {
  if (!ActivePlayer.open) return false;
  *info = ActivePlayer.audioInfo;
  return true;
}

int ENgcMovie::PlayerGetState() { return ActivePlayer.state; }

void ENgcMovie::PlayerDrawDone() {}

const uint8_t* ENgcMovie::GetPlaneY() const {
  // m_lastFrame is negative before the first draw and after Stop, when there are no planes to hand
  // out.
  return m_lastFrame < 0 ? nullptr : ActivePlayer.planeY[ActivePlayer.shownSet];
}
const uint8_t* ENgcMovie::GetPlaneCb() const {
  return m_lastFrame < 0 ? nullptr : ActivePlayer.planeCb[ActivePlayer.shownSet];
}
const uint8_t* ENgcMovie::GetPlaneCr() const {
  return m_lastFrame < 0 ? nullptr : ActivePlayer.planeCr[ActivePlayer.shownSet];
}

// Runs open, buffers and prepare in turn, and undoes the completed steps when one fails, so a
// failed load holds neither file nor memory. Playback does not begin until Start.
bool ENgcMovie::Load(EFile* file, unsigned int offset, unsigned int size, unsigned int extra) {
  if (!PlayerOpen(offset, false)) return false;
  PlayerGetVideoInfo(&m_videoInfo);
  PlayerGetAudioInfo(&m_audioInfo);
  m_renderMode = _ngcRenderer.GetRenderMode();
  // Without a render mode yet, the graphics object sets the display up and the mode is asked for
  // again; should there still be none (no graphics object), the standard 640 x 480 mode places
  // the picture.
  if (m_renderMode == nullptr && _pGfx != nullptr) {
    _pGfx->Init();
    m_renderMode = _ngcRenderer.GetRenderMode();
  }
  const GXRenderModeObj* mode = Mode();
  // The television format sits above the two low bits of the mode, and format 1 is PAL with 50
  // fields a second. DueFrame divides by this rate, so a wrong value would change the playing
  // speed.
  s_fieldRate = (mode->viTVmode >> 2) == 1 ? 50 : 60;
  m_drawX = (mode->fbWidth - m_videoInfo.xSize) / 2;
  m_drawY = (mode->efbHeight - m_videoInfo.ySize) / 2;
  m_group.SetAllocHeap(MainHeap());
  if (!PlayerCreateBuffers(m_group)) {
    PlayerClose();
    m_group.DeallocateAll();
    return false;
  }
  m_cleared = 0;
  if (!PlayerPrepare(0, 0, 0)) {
    // PlayerStop returns at once if preparation failed before state 1, and PlayerClose then finds
    // the state 0 it needs.
    PlayerStop();
    PlayerClose();
    m_group.DeallocateAll();
    return false;
  }
  return true;
}

// A coordinate of -1 asks for automatic placement; other values are used as given.
void ENgcMovie::Start(int x, int y) {
  const GXRenderModeObj* mode = Mode();
  if (x == -1) {
    const int offset = _pGfx != nullptr ? GetWidescreenOffset() : 0;
    const int width = static_cast<int>(m_videoInfo.xSize) + 2 * offset;
    if (width > mode->fbWidth) {
      // The offset can make this negative. It is kept in an unsigned field and converted back to
      // int when the base class is told and when the quad is drawn.
      m_drawX = static_cast<uint32_t>(-offset);
    } else {
      m_drawX = static_cast<uint32_t>((mode->fbWidth - width) / 2 - offset);
    }
  } else {
    m_drawX = static_cast<uint32_t>(x);
  }
  if (y == -1) {
    m_drawY = m_videoInfo.ySize > mode->efbHeight ? 0 : (mode->efbHeight - m_videoInfo.ySize) / 2;
  } else {
    m_drawY = static_cast<uint32_t>(y);
  }
  PlayerPlay();
  EMovie::Start(static_cast<int>(m_drawX), static_cast<int>(m_drawY));
}

void ENgcMovie::Stop() {
  PlayerStop();
  PlayerClose();
  m_group.DeallocateAll();
  // PlayerClose leaves the pointers in place, so they are cleared here: PlayerPrepare refuses
  // without a first read buffer, and the audio callback returns without a ring.
  std::memset(ActivePlayer.readBuffer, 0, sizeof(ActivePlayer.readBuffer));
  ActivePlayer.audioRing = nullptr;
  m_lastFrame = -1;
}

bool ENgcMovie::IsFinished() {
  const int state = PlayerGetState();
  // Prepared and playing movies are unfinished, and so is one held by a disc error, although its
  // state is then 4. In the absence of such an error, state 4 counts as finished.
  return !(bPausedDueToDiskError || state == 1 || state == 2);
}

void ENgcMovie::FollowDriveStatus() {
  const int32_t status = ENgcEngine::NgcDvdGetDriveStatus();
  switch (status) {
    case DVD_STATE_NO_DISK:
    case DVD_STATE_COVER_OPEN:
    case DVD_STATE_WRONG_DISK:
    case DVD_STATE_RETRY:
      // The playing state is noted only on the first report of an error. A repeated report would
      // find the movie already paused and forget that it has to resume.
      if (!bPausedDueToDiskError) {
        bWasPlayingWhenPaused = PlayerGetState() == 2;
        if (bWasPlayingWhenPaused) PlayerPause();
      }
      bPausedDueToDiskError = true;
      break;
    case DVD_STATE_END:
    case DVD_STATE_WAITING:
    case DVD_STATE_PAUSING:
      break;
    default:
      if (bPausedDueToDiskError) {
        bPausedDueToDiskError = false;
        if (bWasPlayingWhenPaused) PlayerPlay();
      }
      break;
  }
}

bool ENgcMovie::GetNextFrame() {
  FollowDriveStatus();
  if (bPausedDueToDiskError || ENgcEngine::IsResetting()) return false;
  const int frame =
      PlayerDrawCurrentFrame(Mode(), m_drawX, m_drawY, m_videoInfo.xSize, m_videoInfo.ySize);
  // A draw that fails keeps the previous number, so the plane getters go on giving the last
  // picture shown.
  if (frame >= 0) m_lastFrame = frame;
  PlayerDrawDone();
  return frame >= 0;
}

bool ENgcMovie::PauseSound(bool pause) {
  const bool previous = gIsSoundPaused;
  gIsSoundPaused = pause;
  // Returning the old setting lets a caller mute for a while and then put back what was there.
  return previous;
}
