// A two-dimensional bit mask over a rectangle of cells: origin, width and height in cells (one byte
// each), and the bits row after row, (width + 7) / 8 bytes a row. The level keeps three of them from
// its file; the world-layer loader takes the first one's rectangle.
#pragma once

#include <cstdint>

class BitArray2D {
 public:
  BitArray2D() = default;
  ~BitArray2D() { Release(); }
  BitArray2D(const BitArray2D&) = delete;
  BitArray2D& operator=(const BitArray2D&) = delete;

  // Sets the sizes and allocates zeroed storage (none for a size of 0). False when memory is short.
  bool Allocate(uint8_t width, uint8_t height);
  // Releases the storage and allocates it again for the new size.
  bool ResizeSize(uint8_t width, uint8_t height);
  // Every member zero, the origin included (the storage released).
  void Initialize();
  void SetOffsets(uint8_t x, uint8_t y) {
    m_originX = x;
    m_originY = y;
  }

  bool Get(int x, int y) const;
  void Set(int x, int y, bool on);

  uint8_t GetOriginX() const { return m_originX; }
  uint8_t GetOriginY() const { return m_originY; }
  uint8_t GetWidth() const { return m_width; }
  uint8_t GetHeight() const { return m_height; }
  int GetBytesPerRow() const { return m_bytesPerRow; }
  int GetSize() const { return m_size; }
  uint8_t* GetBits() { return m_bits; }
  const uint8_t* GetBits() const { return m_bits; }

 private:
  void Release();

  uint8_t m_originX = 0;
  uint8_t m_originY = 0;
  uint8_t m_width = 0;
  uint8_t m_height = 0;
  uint8_t* m_bits = nullptr;  // MainHeap
  int m_bytesPerRow = 0;
  int m_size = 0;
};
