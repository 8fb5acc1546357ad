// Texture palette files as the game uses them: a file holding one or more textures, bound once
// after it is read whole, then asked for a texture object by number. Our own declarations of the
// calls the game makes.
//
// The file, big-endian: version 0x0020AF30, the texture count and the offset of the descriptor
// table (each descriptor: the offset of a texture header and of a palette header, 0 for none);
// a texture header (36 bytes): height and width (16-bit), format, the offset of the image, wrap S
// and T, minification and magnification filters (32-bit each), the level-of-detail bias (float),
// then edge-LOD flag, minimum and maximum LOD and the unpacked flag (bytes). Offsets count from the
// file's start. The console rewrote the offsets in place; here the bound palette keeps the file
// and reads through it, so no host pointer goes into the file's words.
#pragma once

#include <cstdint>

#include "platform/gx/gx.h"

constexpr uint32_t kTPLVersion = 0x0020AF30;
constexpr uint32_t kTPLHeaderSize = 12;
constexpr uint32_t kTPLDescriptorSize = 8;
constexpr uint32_t kTPLTextureHeaderSize = 36;

struct TPLPalette {
  const uint8_t* file = nullptr;
  uint32_t size = 0;
  uint32_t numDescriptors = 0;
};

// Checks the file (version, every offset and image inside it, direct formats only) and binds it.
// False, leaving the palette empty, for a bad file.
bool TPLBind(TPLPalette* palette, const void* file, uint32_t size);
// The texture object of texture `id`, its image inside the file; false for a bad id or an
// unbound palette.
bool TPLGetGXTexObjFromPalette(const TPLPalette* palette, GXTexObj* obj, uint32_t id);
