// A view over a loaded folder of blocks (big-endian words): the block count N, N + 1 offsets from
// the folder's start (entry N is the folder's size), then the blocks, block i from offset i up to
// offset i + 1. The view owns nothing and checks nothing; Validate tells whether bytes form a
// folder that the view may be used on.
#pragma once

#include <cstdint>

class EFolder {
 public:
  explicit EFolder(const void* data) : m_data(static_cast<const uint8_t*>(data)) {}

  uint32_t GetCount() const { return Word(0); }
  uint32_t GetBlockOffset(uint32_t i) const { return Word(1 + i); }
  // The folder's size: offset entry N.
  uint32_t GetDataSize() const { return GetBlockOffset(GetCount()); }
  // The count word.
  uint32_t GetHeaderSize() const { return 4; }
  // The count word and the offset table.
  uint32_t GetIndexSize() const { return 4 + 4 * GetCount() + 4; }
  uint32_t GetBlockSize(uint32_t i) const { return GetBlockOffset(i + 1) - GetBlockOffset(i); }
  // The address of block i.
  const uint8_t* operator[](uint32_t i) const { return m_data + GetBlockOffset(i); }

  // True when the size bytes at data hold a folder of at most maxBlocks blocks whose offset table
  // lies inside them, whose offsets rise from the end of the table and whose last offset is the
  // size.
  static bool Validate(const void* data, uint32_t size, uint32_t maxBlocks);

 private:
  uint32_t Word(uint32_t i) const;

  const uint8_t* m_data;
};
