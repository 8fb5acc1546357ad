/*
 * Places texture objects in the texture manager's memory on 8-byte boundaries and decodes stored
 * definitions. The decoder reads each field at its fixed offset, so neither the host's byte order
 * nor structure padding matters.
 */
#include "engine/graphics/ETexture.h"

#include "base/ByteOrder.h"
#include "engine/graphics/ETextureManager.h"
#include "platform/os/os.h"

void* ETexture::operator new(std::size_t size) { return _textureman.Alloc(size, 8); }

void ETexture::operator delete(void* p) { _textureman.Free(p); }

void ETexture::Test1(int a, int b, int c, int d) { OSReport("base test\n"); }

void ETextureDef::ReadFrom(const uint8_t* bytes, bool littleEndian) {
  auto u16 = [&](int at) { return littleEndian ? LoadLE16(bytes + at) : LoadBE16(bytes + at); };
  auto u32 = [&](int at) { return littleEndian ? LoadLE32(bytes + at) : LoadBE32(bytes + at); };
  // The reserved words are read big-endian in both modes.
  m_reserved0 = LoadBE32(bytes);
  m_reserved1 = LoadBE32(bytes + 4);
  m_flags = u32(8);
  m_reserved2 = LoadBE32(bytes + 12);
  m_width = u16(16);
  m_height = u16(18);
  m_paletteSize = u16(20);
  m_mipCount = u16(22);
  m_imageFormat = bytes[24];
  m_paletteFormat = bytes[25];
  m_bitsPerImagePixel = bytes[26];
  m_bitsPerPaletteEntry = bytes[27];
}
