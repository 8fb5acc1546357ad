/*
 * Converts thumbnail pictures to and from their slot form, choosing between storing and packing by
 * the slot size. Encode writes a mode byte first and Decode branches on it, so decoding needs no
 * slot size. Packing loses data: only whether a word's top byte was nonzero survives.
 */
#include "game/simulator/files/ThumbnailCompresser.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "game/simulator/files/NghResFile.h"

int ThumbnailCompresser::Encode(const uint8_t* src, int length, uint8_t* dst, int capacity) {
  return Encode(src, length, dst, capacity, NghResFile::GetCurrentThumbSlotSize());
}

int ThumbnailCompresser::Encode(const uint8_t* src, int length, uint8_t* dst, int capacity,
                                uint32_t slotSize) {
  // Both sides are widened so that a negative length stays negative and reaches the check below,
  // not turned into a huge unsigned number.
  if (int64_t(length) < int64_t(slotSize)) {
    if (length <= 0 || capacity < length + 1) return 0;
    dst[0] = 0;
    std::memcpy(dst + 1, src, size_t(length));
    return length + 1;
  }
  // The packed form reads the whole picture up to its last word.
  if (length < kCarriedBytes + 4 * kWords || capacity < kPackedSize) return 0;
  // The sizes add up as 1 mode byte + 4,108 carried + 768 word bytes + 32 presence bytes = 4,909.
  dst[0] = 2;
  std::memcpy(dst + 1, src, kCarriedBytes);
  uint8_t* words = dst + 1 + kCarriedBytes;
  uint8_t* presence = words + 3 * kWords;
  // Bits are only ever set in the loop, so old contents of dst must be cleared first.
  std::memset(presence, 0, kWords / 8);
  for (int k = 0; k < kWords; ++k) {
    const uint32_t word = LoadBE32(src + kCarriedBytes + 4 * k);
    words[3 * k] = uint8_t(word);
    words[3 * k + 1] = uint8_t(word >> 8);
    words[3 * k + 2] = uint8_t(word >> 16);
    if ((word >> 24) != 0) presence[k / 8] = uint8_t(presence[k / 8] | (1u << (k % 8)));
  }
  return kPackedSize;
}

int ThumbnailCompresser::Decode(const uint8_t* src, int length, uint8_t* dst, int capacity) {
  if (length <= 0) return 0;
  if (src[0] == 0) {
    if (capacity < length - 1) return -1;
    std::memcpy(dst, src + 1, size_t(length - 1));
    return length - 1;
  }
  if (src[0] != 2 || length != kPackedSize || capacity < kPictureSize) return -1;
  std::memcpy(dst, src + 1, kCarriedBytes);
  const uint8_t* words = src + 1 + kCarriedBytes;
  const uint8_t* presence = words + 3 * kWords;
  for (int k = 0; k < kWords; ++k) {
    uint32_t word =
        uint32_t(words[3 * k]) | uint32_t(words[3 * k + 1]) << 8 | uint32_t(words[3 * k + 2]) << 16;
    if ((presence[k / 8] >> (k % 8)) & 1u) word |= 0xFF000000u;
    StoreBE32(dst + kCarriedBytes + 4 * k, word);
  }
  // The words end at 4,108 + 1,024 = 5,132, so the loop leaves this last byte unwritten.
  dst[kPictureSize - 1] = 0;
  return kPictureSize;
}
