// The audio stream engine: plays music from the streamed-audio archive "data/audiostr.arc" on up
// to two channels at once (a stereo pair is two channels started together). Each channel plays a
// ring buffer of two halves in audio memory, looped over by its voice; while the voice plays one
// half, the next part of the data is read from the disc into a staging buffer in main memory and
// copied into the other half. Handles are public numbers that grow with every claim; -1 is none.
//
// Every routine that changes a stream runs under the engine's nesting interrupt lock; disc reads
// complete at interrupt level (dvd_callback) and Update runs in the audio frame callback.
#pragma once

#include <cstdint>

#include "platform/ax/ax.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os.h"

class EFile;

// A music record: where in the archive a channel's ADPCM data lie and how to decode them.
struct NGCStreamInfo {
  uint32_t resourceId;  // 0xFFFFFFFF: free record
  uint32_t secondWord;
  uint32_t dataOffset;  // archive offset of the channel's data
  uint32_t dataLength;  // bytes, a multiple of 32
  EFile* file;
  int16_t coefs[16];
  uint16_t gain;
  uint16_t predScale;
  uint16_t history1;
  uint16_t history2;
  uint16_t sampleRate;
  uint16_t flags;         // kLoop
  uint32_t streamHandle;  // 0xFFFFFFFF: no stream

  static constexpr uint16_t kLoop = 0x8000;
  // A free record's resource id and a record's stream handle when no stream plays it.
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
};

struct Stream {
  int32_t state;  // 0 free, 1 claimed, 2 reading the first half, 3 and 4 waiting for the partner,
                  // 5 playing
  uint32_t handle;
  Stream* partner;   // left channel of a pair: the right one
  Stream* backLink;  // right channel: the left one
  NGCStreamInfo* info;
  uint8_t volume;
  uint8_t pan;
  uint8_t span;
  uint8_t* audioBuffer;
  AXVPB* voice;
  uint64_t lastPlayAddress;  // the voice's current nibble address at the previous update
  DVDFileInfo file;
  uint32_t readPosition;
  uint32_t dataLength;
  uint8_t* stagingBuffer;
  uint8_t* loopBuffer;
  uint32_t bufferSize;
  uint32_t bufferSamples;
  uint8_t nextHalf;
  uint8_t flags;
};

class ENGCAudioStreamer {
 public:
  static constexpr uint32_t kBufferSize = 82304;
  static constexpr uint32_t kHalf = kBufferSize / 2;
  static constexpr uint32_t kBufferSamples = kBufferSize / 8 * 14;
  static constexpr uint32_t kLoopBufferSize = 27456;
  static constexpr int kStreamCount = 2;
  enum : uint8_t {
    kNotAtEnd = 0x80,
    kPaused = 0x40,
    kStopping = 0x20,
    kReadInFlight = 0x10,
    kCleanupDeferred = 0x08,
  };

  explicit ENGCAudioStreamer(bool surround);
  ~ENGCAudioStreamer();
  ENGCAudioStreamer(const ENGCAudioStreamer&) = delete;
  ENGCAudioStreamer& operator=(const ENGCAudioStreamer&) = delete;

  int Allocate(NGCStreamInfo* info, int volume, int pan);
  int AllocateStereo(NGCStreamInfo* left, NGCStreamInfo* right, int volume);
  bool Free(int handle);
  void Pause(int handle);
  void Resume(int handle);
  bool IsActive(int handle);
  bool AnyIsActive();
  void SetVolume(int handle, int volume);
  void SetPan(int handle, int pan);
  void SetSpan(int handle, int span);
  void Update();
  int get_private_index(int handle);
  // Copies count bytes under the lock, flushes them and calls callback(argument) when given.
  static void LoadStream(const void* source, void* destination, uint32_t count,
                         void (*callback)(Stream*), Stream* argument);

 private:
  bool m_surround;
};

extern Stream ENGCAudioStreamer_streams[ENGCAudioStreamer::kStreamCount];
extern uint32_t next_stream_handle;
extern int ENGCAudioStreamer_irq_counter;
extern BOOL ENGCAudioStreamer_old_irq_state;
void ENGCAudioStreamer_ax_drop_voice_callback(void* voice);
