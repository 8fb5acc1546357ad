/*
 * Works out from a channel header and a byte count whether a music stretch is mono or stereo, and
 * turns one header into a streamer record. The room computed for a channel by the first function
 * is the kind of limit the second checks its data against.
 */
#include "engine/ngc/MusicStreamLayout.h"

#include "base/ByteOrder.h"
#include "engine/ngc/ENgcAudioSampleManager.h"

MusicStreamLayout PlanMusicStream(const uint8_t* firstHeader, uint64_t size) {
  MusicStreamLayout layout;
  if (size < kMusicHeaderSize || size > 0xFFFFFFFFull) return layout;
  const uint64_t bytes = LoadBE32(firstHeader + kDspNibbleCount) / 2;
  // Signed, because a header may count more data than there is: with size 196 and 1000 bytes the
  // left side is -900, so the stretch is mono with room 100. Unsigned, it would wrap and pass for
  // stereo.
  const bool stereo = int64_t(size) - int64_t{kMusicHeaderSize} - int64_t(bytes) >= int64_t(bytes);
  if (!stereo) {
    layout.channels = 1;
    layout.firstRoom = static_cast<uint32_t>(size - kMusicHeaderSize);
    return layout;
  }
  const uint64_t half = size / 2;
  if (half < kMusicHeaderSize || size - half < kMusicHeaderSize) return layout;
  layout.channels = 2;
  layout.firstRoom = static_cast<uint32_t>(half - kMusicHeaderSize);
  layout.secondStart = static_cast<uint32_t>(half);
  layout.secondRoom = static_cast<uint32_t>(size - half - kMusicHeaderSize);
  return layout;
}

bool FillMusicRecord(NGCStreamInfo& record, const uint8_t* header, EFile* file, uint32_t dataOffset,
                     uint32_t room, bool looping) {
  const uint32_t bytes = LoadBE32(header + kDspNibbleCount) / 2;
  if (bytes > room) return false;
  record.file = file;
  record.dataOffset = dataOffset;
  record.dataLength = bytes & ~31u;
  record.sampleRate = static_cast<uint16_t>(LoadBE32(header + kDspSampleRate));
  record.flags = looping ? NGCStreamInfo::kLoop : 0;
  for (int i = 0; i < 16; ++i)
    record.coefs[i] = static_cast<int16_t>(LoadBE16(header + kDspCoefs + 2 * i));
  record.gain = LoadBE16(header + kDspGain);
  record.predScale = LoadBE16(header + kDspPredScale);
  record.history1 = LoadBE16(header + kDspHistory1);
  record.history2 = LoadBE16(header + kDspHistory2);
  return true;
}
