// Sending packed vertex streams to the GPU one vertex at a time: the float and the 16-bit forms of
// the packets, and the attributes that follow a skinned vertex's position and normal.
#pragma once

#include <cstdint>

#include "platform/gx/gx.h"

inline void NgcSendPosition(const float* p) { GXPosition3f32(p[0], p[1], p[2]); }
inline void NgcSendPosition(const int16_t* p) { GXPosition3s16(p[0], p[1], p[2]); }
inline void NgcSendTexCoord(const float* t) { GXTexCoord2f32(t[0], t[1]); }
inline void NgcSendTexCoord(const int16_t* t) { GXTexCoord2s16(t[0], t[1]); }

// How a stream's colours and texture coordinates are laid out and sent: colours are 4 bytes a
// vertex, sent as one 32-bit word or as four bytes; `pairs` texture pairs (1 or 2) are stored a
// vertex, the first sent when there are texture coordinates, the second only when `second`.
struct NgcStreamTail {
  const uint8_t* colours;
  bool colourWord;
  int pairs;
  bool second;
};

// Colour and texture pairs of vertex v, after its position and normal.
template <typename T>
inline void NgcSendColourAndTexCoords(int v, const NgcStreamTail& tail, const T* texcoords) {
  if (tail.colours != nullptr) {
    const uint8_t* c = tail.colours + 4 * v;
    if (tail.colourWord) {
      GXColor1u32(uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3]);
    } else {
      GXColor4u8(c[0], c[1], c[2], c[3]);
    }
  }
  if (texcoords != nullptr) {
    const T* t = texcoords + 2 * tail.pairs * v;
    NgcSendTexCoord(t);
    if (tail.second) NgcSendTexCoord(t + 2);
  }
}

// `count` vertices of a packed stream: a position (the first 3 of every `stride` values), a normal
// (the first 3 of every `normalStride` bytes) when given, then colour and texture pairs.
template <typename T>
inline void NgcSendPackedVertices(int count, const T* positions, int stride, const int8_t* normals,
                                  int normalStride, const NgcStreamTail& tail, const T* texcoords) {
  for (int v = 0; v < count; ++v) {
    NgcSendPosition(positions + stride * v);
    if (normals != nullptr) {
      const int8_t* n = normals + normalStride * v;
      GXNormal3s8(n[0], n[1], n[2]);
    }
    NgcSendColourAndTexCoords(v, tail, texcoords);
  }
}
