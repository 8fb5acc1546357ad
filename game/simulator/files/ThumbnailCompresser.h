// The coder of the thumbnail slots of the save file: a person's picture (one 'thmb' resource: the
// 12-byte packed-object header, a present flag, 4,096 pixel bytes and 1,024 palette bytes, 5,133
// bytes in all) is stored unchanged behind mode byte 0 when it is shorter than the current layout's
// thumbnail slot, and otherwise packed behind mode byte 2 to a fixed 4,909 bytes:
//   - the first 4,108 picture bytes unchanged;
//   - the 256 four-byte words at picture offset 4,108 (read most significant byte first) as their
//     three low bytes, lowest first (coded bytes 4,109 + 3k to 4,111 + 3k for word k);
//   - 32 bytes of presence bits: bit k % 8 of coded byte 4,877 + k / 8 is set when word k's top
//     byte is not 0 (restored as 0xFF); the picture's last byte is not carried (restored as 0).
// Both functions check the room they are given.
#pragma once

#include <cstdint>

class ThumbnailCompresser {
 public:
  static constexpr int kCarriedBytes = 4108;
  static constexpr int kWords = 256;
  static constexpr int kPackedSize = 4909;
  static constexpr int kPictureSize = 5133;

  // The coded bytes written, 0 for an empty input or when the coded form does not fit capacity.
  // Uses the thumbnail slot size of the save file's current layout.
  static int Encode(const uint8_t* src, int length, uint8_t* dst, int capacity);
  // The same for a given slot size.
  static int Encode(const uint8_t* src, int length, uint8_t* dst, int capacity, uint32_t slotSize);
  // The picture bytes produced, 0 for an empty input, -1 for an unknown mode byte, a packed form of
  // the wrong length or a picture that does not fit capacity.
  static int Decode(const uint8_t* src, int length, uint8_t* dst, int capacity);
};
