// LZSS compression of byte buffers: a 4096-byte sliding window, matches of 3 to 18 bytes, one flag
// byte for every eight items. The save file stores its sections in this form, so the stream layout
// is fixed:
//
//   groups of one flag byte and up to eight items; flag bit k (from bit 0) describes item k:
//     1  a literal byte;
//     0  a match of two bytes b0 b1: window position b0 | (b1 & 0xF0) << 4, length (b1 & 0x0F) + 3.
//   The window starts all zero with its write position at 4078 and takes every output byte; a match
//   copies byte by byte, so it may overlap what it produces. There is no header, length or
//   terminator: the stream ends with its input, also in the middle of a group or an item.
//
// Each call takes its work memory from the audio heap and gives it back before returning. Calls
// keep no state between them.
#pragma once

class LZSSCompressor {
 public:
  // Compresses `inSize` bytes into `out` (capacity `outCapacity`). Returns the bytes written, 0 for
  // an empty input, or -1 when the stream did not fit (the bytes that fitted are written).
  static int Encode(unsigned char* in, int inSize, unsigned char* out, int outCapacity);
  // Expands a stream. Returns the bytes written, or -1 when the output would have exceeded its
  // capacity (the output is then filled to its capacity; the rest is dropped).
  static int Decode(unsigned char* in, int inSize, unsigned char* out, int outCapacity);
};
