/*
 * Turns the big-endian bytes of a movie into host values. A caller reads the header first, finds
 * the component information through its offsets, then steps through the frames, each of which
 * gives the size of the next. The functions keep no state between calls. Output structures may be
 * partly filled when a call fails, so their contents count only after success.
 */
#include <cstring>

#include "platform/thp/thp.h"

namespace {

uint32_t ThpBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

bool THPReadHeader(const uint8_t* b, size_t size, THPHeader* h) {
  if (size < kTHPHeaderSize) return false;
  std::memcpy(h->magic, b, 4);
  h->version = ThpBe32(b + 4);
  h->bufSize = ThpBe32(b + 8);
  h->audioMaxSamples = ThpBe32(b + 12);
  const uint32_t rate = ThpBe32(b + 16);
  // The word holds the bits of a float, so they are copied rather than converted: 0x41F00000
  // becomes 30.0f.
  std::memcpy(&h->frameRate, &rate, 4);
  h->numFrames = ThpBe32(b + 20);
  h->firstFrameSize = ThpBe32(b + 24);
  h->movieDataSize = ThpBe32(b + 28);
  h->compInfoDataOffsets = ThpBe32(b + 32);
  h->offsetDataOffsets = ThpBe32(b + 36);
  h->movieDataOffsets = ThpBe32(b + 40);
  h->finalFrameDataOffsets = ThpBe32(b + 44);
  return std::memcmp(h->magic, "THP\0", 4) == 0 && h->version == kTHPVersion;
}

bool THPReadComponents(const uint8_t* b, size_t size, THPFrameCompInfo* info, THPVideoInfo* video,
                       THPAudioInfo* audio, bool* hasAudio) {
  if (size < 20) return false;
  info->numComponents = ThpBe32(b);
  if (info->numComponents == 0 || info->numComponents > kTHPMaxComponents) return false;
  std::memcpy(info->frameComp, b + 4, kTHPMaxComponents);
  *hasAudio = false;
  size_t at = 20;
  for (uint32_t i = 0; i < info->numComponents; ++i) {
    switch (info->frameComp[i]) {
      case THP_VIDEO_COMP:
        if (at + 12 > size) return false;
        // A caller that passes null still needs the step below, because the next component's
        // information starts after this one.
        if (video != nullptr) *video = {ThpBe32(b + at), ThpBe32(b + at + 4), ThpBe32(b + at + 8)};
        at += 12;
        break;
      case THP_AUDIO_COMP:
        if (at + 16 > size) return false;
        if (audio != nullptr) {
          *audio = {ThpBe32(b + at), ThpBe32(b + at + 4), ThpBe32(b + at + 8),
                    ThpBe32(b + at + 12)};
        }
        *hasAudio = true;
        at += 16;
        break;
      // The 0xFF type for an empty slot also lands here when it stands within the count; slots
      // beyond the count are not looked at.
      default:
        return false;
    }
  }
  return true;
}

bool THPReadFrame(const uint8_t* b, size_t size, uint32_t numComponents, THPFrame* f) {
  if (numComponents > kTHPMaxComponents || size < 8 + 4 * size_t{numComponents}) return false;
  f->nextFrameSize = ThpBe32(b);
  f->prevFrameSize = ThpBe32(b + 4);
  f->count = numComponents;
  // Data starts after the two frame sizes and one size per component. With two components of 100
  // and 50 bytes, the first lies at 16 and the second at 116.
  size_t at = 8 + 4 * size_t{numComponents};
  for (uint32_t i = 0; i < numComponents; ++i) {
    const uint32_t n = ThpBe32(b + 8 + 4 * i);
    // at never exceeds size, so the subtraction cannot wrap, whereas at + n could where size_t has
    // 32 bits.
    if (n > size - at) return false;
    // Points into the caller's bytes, which must outlive the frame structure.
    f->data[i] = b + at;
    f->size[i] = n;
    at += n;
  }
  return true;
}

int32_t THPAudioDecode(const uint8_t* c, size_t size, uint32_t channels, uint32_t maxSamples,
                       int16_t* out) {
  if (size < 4 || channels == 0) return -1;
  const uint32_t samples = ThpBe32(c);
  // Computed in 64 bits: 0x80000000 samples of 2 channels would wrap to 0 in 32 bits and pass.
  // Extra bytes after the samples are accepted.
  if (samples > maxSamples || uint64_t{samples} * channels * 2 > size - 4) return -1;
  for (uint32_t i = 0; i < samples * channels; ++i) {
    out[i] = static_cast<int16_t>((c[4 + 2 * i] << 8) | c[5 + 2 * i]);
  }
  return static_cast<int32_t>(samples);
}
