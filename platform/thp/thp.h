// The console's movie format as the game's movie player reads it: our own reader of the movie
// container and its frames. Our own declarations of what the player calls.
//
// A movie is, all words big-endian:
//   header (48 bytes): "THP\0", version 0x00011000, largest frame size, largest audio sample count
//     per frame, frame rate (f32), frame count, size of the first frame, size of all movie data,
//     offsets (from the movie's start) of the component information, of the frame offset table
//     (0: none), of the first frame and of the last frame;
//   component information: component count (1..16) and 16 type bytes (0 video, 1 audio, 0xFF none),
//     then for each component in order its information: video 12 bytes (width, height, video
//     type), audio 16 bytes (channels, frequency, samples, tracks);
//   frame offset table (optional): one word per frame, the offset of the frame's end from the
//     first frame;
//   frames back to back: the size of the next frame, the size of the previous one, one size per
//     component, then the components' data (a video component is one baseline JPEG image with
//     4:2:0 chroma; an audio component is the sample count per channel followed by the samples,
//     16-bit big-endian, channels interleaved), the whole frame padded to 32 bytes.
//
// Every size and count is checked against the bytes given: a damaged movie fails, it never reads
// outside its buffers.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kTHPVersion = 0x00011000;
constexpr uint32_t kTHPHeaderSize = 48;
constexpr uint32_t kTHPMaxComponents = 16;
enum : uint8_t { THP_VIDEO_COMP = 0, THP_AUDIO_COMP = 1, THP_NOCOMP_COMP = 0xFF };

struct THPHeader {
  char magic[4];
  uint32_t version;
  uint32_t bufSize;
  uint32_t audioMaxSamples;
  float frameRate;
  uint32_t numFrames;
  uint32_t firstFrameSize;
  uint32_t movieDataSize;
  uint32_t compInfoDataOffsets;
  uint32_t offsetDataOffsets;
  uint32_t movieDataOffsets;
  uint32_t finalFrameDataOffsets;
};

struct THPFrameCompInfo {
  uint32_t numComponents;
  uint8_t frameComp[kTHPMaxComponents];
};

struct THPVideoInfo {
  uint32_t xSize;
  uint32_t ySize;
  uint32_t videoType;
};

struct THPAudioInfo {
  uint32_t sndChannels;
  uint32_t sndFrequency;
  uint32_t sndNumSamples;
  uint32_t sndNumTracks;
};

// The header from 48 bytes; false when the magic or the version is wrong.
bool THPReadHeader(const uint8_t* bytes, size_t size, THPHeader* header);
// The component information and the components' information from the bytes at the component
// information offset; false on an unknown component type, a count above 16, or too few bytes.
// Either info pointer may be null; hasAudio tells whether an audio component was found.
bool THPReadComponents(const uint8_t* bytes, size_t size, THPFrameCompInfo* info,
                       THPVideoInfo* video, THPAudioInfo* audio, bool* hasAudio);

// One frame's layout inside its bytes: the next frame's size and each component's data.
struct THPFrame {
  uint32_t nextFrameSize;
  uint32_t prevFrameSize;
  uint32_t count;
  const uint8_t* data[kTHPMaxComponents];
  uint32_t size[kTHPMaxComponents];
};
// False when the component sizes do not fit the frame's bytes.
bool THPReadFrame(const uint8_t* bytes, size_t size, uint32_t numComponents, THPFrame* frame);

// Starts the decoder library; TRUE when it is usable.
int32_t THPInit();

// Decodes one video component into the three planes: Y' of width x height bytes, Cb and Cr of
// width/2 x height/2. The image must have exactly the given size. 0 on success, non-zero for a
// damaged or mismatched image (the planes are then undefined).
int32_t THPVideoDecode(const uint8_t* image, size_t size, uint32_t width, uint32_t height,
                       uint8_t* planeY, uint8_t* planeCb, uint8_t* planeCr);

// Decodes an audio component into interleaved samples for `channels` channels (at most
// maxSamples per channel); the samples per channel, or -1 for a damaged component.
int32_t THPAudioDecode(const uint8_t* component, size_t size, uint32_t channels,
                       uint32_t maxSamples, int16_t* out);
