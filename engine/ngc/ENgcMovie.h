// The console's full-screen movie player: a movie of the movie archive "data/movies.arc" (the
// container of platform/thp/thp.h), opened at its byte offset, centred, played and drawn whenever
// the renderer executes a movie-frame command (GetNextFrame). The picture follows the console
// clock: at each retrace the frame due is floor(retraces since play x frame rate / field rate);
// frames are read from the disc ahead of it (up to ten), their sound goes into a ring that the
// player's audio callback mixes into the console's audio output, sample for sample from the moment
// play begins, so picture and sound stay in step. Only the frame due is decoded.
//
// The SDK's reader and decoder threads are replaced by reads and decoding on the caller of
// GetNextFrame; the steps keep the SDK player's names. Every size, count and offset read from a
// movie is checked against the archive and the buffers: a damaged movie fails to load or stops.
#pragma once

#include <cstdint>

#include "base/memory/EAllocGroup.h"
#include "engine/graphics/EMovie.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/gx.h"
#include "platform/thp/thp.h"

// The player's control block.
struct THPPlayer {
  DVDFileInfo fileInfo;
  THPHeader header;
  THPFrameCompInfo compInfo;
  THPVideoInfo videoInfo;
  THPAudioInfo audioInfo;
  bool hasAudio;
  bool open;
  bool fromMemory;
  int32_t state;  // 0 stopped, 1 prepared, 2 playing, 3 played out, 4 paused
  bool loop;
  uint32_t startFrame;
  uint32_t audioTrack;
  float volume;
  float targetVolume;
  int32_t rampCount;
  // Reading: the next frame to read, its position and size.
  uint32_t readFrame;
  uint32_t readPosition;
  uint32_t readSize;
  // Ten read buffers holding frames read ahead, by frame number modulo 10.
  uint8_t* readBuffer[10];
  uint32_t readNumber[10];  // the frame held, or kNoFrame
  uint32_t readBufferSize;
  // Decoded frames: three sets of planes.
  uint8_t* planeY[3];
  uint8_t* planeCb[3];
  uint8_t* planeCr[3];
  uint32_t decodedNumber[3];
  uint32_t shownSet;
  // The clock: retraces since play and the frame they make due.
  uint32_t retraces;
  uint32_t dueFrame;
  // Sound: a ring of interleaved 16-bit samples and the resampling position.
  int16_t* audioRing;
  uint32_t audioRingSamples;  // per channel
  uint32_t audioRead;
  uint32_t audioWrite;
  uint32_t audioFraction;  // 16.16 position between two input samples
  uint8_t* work;
};

class ENgcMovie : public EMovie {
 public:
  static constexpr uint32_t kNoFrame = 0xFFFFFFFFu;

  ENgcMovie();
  ~ENgcMovie() override;

  bool Load(EFile* file, unsigned int offset, unsigned int size, unsigned int extra) override;
  void Start(int x, int y) override;
  void Stop() override;
  void Reset() override {}
  bool IsFinished() override;
  // Pauses playback while the disc is unavailable (no disc, cover open, wrong disc, retry) and
  // resumes what was playing once the drive reports another state than idle, waiting or pausing.
  void FollowDriveStatus();
  // Follows the drive status, then draws the frame due through the renderer's movie-frame quad
  // (inside the movie-frame set-up); true when a frame was drawn.
  bool GetNextFrame();
  // Leaves the movie's sound out (true) or lets it be heard; the previous setting.
  static bool PauseSound(bool pause);

  bool PlayerInit(int audioSystem);
  void PlayerQuit();
  bool PlayerOpen(unsigned int offset, bool fromMemory);
  bool PlayerClose();
  bool PlayerCreateBuffers(EAllocGroup& group);
  bool PlayerPrepare(int frame, int flags, int audioTrack);
  bool PlayerPlay();
  void PlayerStop();
  bool PlayerPause();
  // The frame's number, or -1 when none is ready.
  int PlayerDrawCurrentFrame(const GXRenderModeObj* mode, uint32_t x, uint32_t y, uint32_t width,
                             uint32_t height);
  bool PlayerGetVideoInfo(THPVideoInfo* info);
  bool PlayerGetAudioInfo(THPAudioInfo* info);
  int PlayerGetState();
  void PlayerDrawDone();

  int GetLastFrame() const { return m_lastFrame; }
  uint32_t GetDrawX() const { return m_drawX; }
  uint32_t GetDrawY() const { return m_drawY; }
  // The planes of the frame drawn last (null before one): Y' width x height, Cb and Cr a quarter.
  const uint8_t* GetPlaneY() const;
  const uint8_t* GetPlaneCb() const;
  const uint8_t* GetPlaneCr() const;

 private:
  const GXRenderModeObj* Mode() const;

  uint32_t m_cleared = 0;
  int m_lastFrame = -1;
  uint32_t m_unused = 0;
  uint32_t m_drawX = 0;
  uint32_t m_drawY = 0;
  bool m_initialised = false;
  const GXRenderModeObj* m_renderMode = nullptr;
  THPVideoInfo m_videoInfo{};
  THPAudioInfo m_audioInfo{};
  EAllocGroup m_group;
};

extern THPPlayer ActivePlayer;
extern bool bPausedDueToDiskError;
extern bool bWasPlayingWhenPaused;
extern bool gIsSoundPaused;
extern bool miniaudioboot;
