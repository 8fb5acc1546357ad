// Where the channels of a streamed music resource lie inside its stretch of the archive. The
// resource is one DSP-ADPCM channel (a 96-byte header, then its data) or two of them, the second
// starting half-way through the stretch; the first header's sample count decides which: when the
// stretch holds the first channel's data twice over after its header, it is stereo.
//
// These are pure functions of the header bytes and the stretch's size, so that every size and
// count taken from the file is checked in one place (and can be tried without the audio system).
#pragma once

#include <cstdint>

#include "engine/ngc/ENGCAudioStreamer.h"

struct MusicStreamLayout {
  int channels = 0;          // 0: nothing playable, 1 mono, 2 stereo
  uint32_t firstRoom = 0;    // bytes after the first header that its data may use
  uint32_t secondStart = 0;  // stereo: where the second header starts, from the stretch's start
  uint32_t secondRoom = 0;   // stereo: bytes after the second header that its data may use
};

constexpr uint32_t kMusicHeaderSize = 96;

// The layout of a stretch of `size` bytes whose first 96 bytes are `firstHeader`. A stereo stretch
// whose halves cannot hold a header each is not playable (its rooms would wrap below zero).
MusicStreamLayout PlanMusicStream(const uint8_t* firstHeader, uint64_t size);

// Fills a music record from a channel header whose data start at `dataOffset` of `file`; false
// (record untouched) when the data do not fit in `room` bytes.
bool FillMusicRecord(NGCStreamInfo& record, const uint8_t* header, EFile* file, uint32_t dataOffset,
                     uint32_t room, bool looping);
