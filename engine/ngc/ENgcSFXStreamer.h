// The sound-effect engine: plays sound samples that lie whole in memory on 62 hardware voices
// acquired once for the life of the audio device, handed out by handle (a record's index, 0..61;
// -1 for none). A stereo sample takes two records, the left one (whose handle is returned) linked
// to the right one. One-shot effects run into the sample manager's 256 bytes of silence at their
// end and are stopped by Update, once per audio frame, when the play position reaches it.
//
// Every operation runs under the engine's nesting interrupt lock, so the frame callback never sees
// a half-changed record. Volume and pitch changes reach both channels of a stereo pair (an effect
// has one volume and one rate); pan and surround pan change only the record the handle names.
#pragma once

#include <cstdint>

#include "platform/ax/ax.h"
#include "platform/os/os.h"

class ERSampledata;

struct ENgcSFXVoice {
  AXVPB* voice;           // null once the voice mixer dropped it
  const uint8_t* header;  // the channel's 96-byte header; non-null while the record is in use
  const uint8_t* data;
  uint32_t nibbleCount;
  uint8_t volume;
  uint8_t pan;
  uint8_t span;
  ENgcSFXVoice* backLink;  // right channel of a pair: the left one
  ENgcSFXVoice* partner;   // left channel of a pair: the right one
  uint32_t unused;
  uint8_t flags;
};

class ENgcSFXStreamer {
 public:
  static constexpr int kVoiceCount = 62;
  enum : uint8_t { kPlaying = 0x80, kPaused = 0x40, kLooping = 0x20, kFlag10 = 0x10 };

  // Acquires the 62 voices and their mixer channels, muted.
  ENgcSFXStreamer();
  ~ENgcSFXStreamer() = default;

  int Allocate(ERSampledata* sample, int volume);
  void Play(int handle, ERSampledata* sample);
  void Pause(int handle);
  void Free(int handle);
  bool IsPlaying(int handle);
  void SetPitchBend(int handle, float bend);
  void SetVolume(int handle, float volume);
  void SetPan(int handle, float pan);
  void SetSpan(int handle, float span);
  void Update();
};

extern ENgcSFXVoice ENgcSFXStreamer_voices[ENgcSFXStreamer::kVoiceCount];
extern int ENgcSFXStreamer_irq_counter;
extern BOOL ENgcSFXStreamer_old_irq_state;
void ENgcSFXStreamer_ax_drop_voice_callback(void* voice);
