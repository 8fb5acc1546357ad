/*
 * Stores one bit per cell in main-heap memory, each row padded to whole bytes. Allocate replaces
 * the old storage and sizes, and Get and Set check their cell against those sizes, so an empty
 * array reads false and ignores writes. Cells count from 0; the origin is not applied.
 */
#include "game/level/BitArray2D.h"

#include <cstring>

#include "base/memory/QvHeap.h"

void BitArray2D::Release() {
  if (m_bits != nullptr) MainHeap()->Free(m_bits);
  m_bits = nullptr;
}

bool BitArray2D::Allocate(uint8_t width, uint8_t height) {
  Release();
  m_width = width;
  m_height = height;
  m_bytesPerRow = (width + 7) / 8;
  m_size = m_bytesPerRow * height;
  if (m_size == 0) return true;
  m_bits = static_cast<uint8_t*>(MainHeap()->CallocWrapper(uint32_t(m_size), 1, 0));
  if (m_bits == nullptr) {
    // Clears the sizes too, so they do not describe storage that is absent.
    m_width = m_height = 0;
    m_bytesPerRow = m_size = 0;
    return false;
  }
  return true;
}

bool BitArray2D::ResizeSize(uint8_t width, uint8_t height) { return Allocate(width, height); }

void BitArray2D::Initialize() {
  Release();
  m_originX = m_originY = m_width = m_height = 0;
  m_bytesPerRow = m_size = 0;
}

bool BitArray2D::Get(int x, int y) const {
  if (m_bits == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
  // The leftmost cell is the highest bit: x 10 is byte 1 of its row, mask 0x80 >> 2 = 0x20.
  return (m_bits[y * m_bytesPerRow + x / 8] & (0x80 >> (x & 7))) != 0;
}

void BitArray2D::Set(int x, int y, bool on) {
  if (m_bits == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  uint8_t& b = m_bits[y * m_bytesPerRow + x / 8];
  const uint8_t bit = uint8_t(0x80 >> (x & 7));
  b = on ? uint8_t(b | bit) : uint8_t(b & ~bit);
}
