// Numbers of the graphics processor that several of its units must agree on: how many TEV stages,
// texture maps, texture coordinates, rasterised colours, mipmap levels and palette slots there are,
// the range of window depths, and the command bytes of a display list (built by GDList.cpp, run by
// GXGpu).
#pragma once

#include <cstdint>

#include "platform/gx/gx.h"

constexpr int kGXMaxTevStages = GX_MAX_TEVSTAGE;  // 16
constexpr int kGXMaxTexMaps = GX_MAX_TEXMAP;      // 8
constexpr int kGXMaxTexCoords = GX_MAX_TEXCOORD;  // 8
constexpr int kGXMaxColors = 2;                   // rasterised colours 0 and 1
constexpr int kGXMaxTexLevels = 11;               // 1024 x 1024 down to 1 x 1
constexpr int kGXNumTluts = 16;                   // palette slots GX_TLUT0 .. GX_TLUT15

// Window depths are 24-bit: 0 (near) .. kGXMaxDepth (far, and the cleared EFB).
constexpr uint32_t kGXMaxDepth = 0xFFFFFF;

// Display-list commands. A draw is one byte, primitive | vertex format, then the big-endian vertex
// count and the vertices.
constexpr uint8_t kGXCmdNop = 0x00;
constexpr uint8_t kGXCmdInvalidateVtxCache = 0x48;
constexpr uint8_t kGXCmdDrawFirst = 0x80, kGXCmdDrawLast = 0xBF;
constexpr uint8_t kGXCmdPrimitiveMask = 0xF8, kGXCmdVtxFmtMask = 0x07;
