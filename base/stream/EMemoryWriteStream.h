// A stream writing into 4096-byte pages taken from MainHeap as it grows.
#pragma once

#include <cstdint>

#include "base/TArray.h"
#include "base/stream/EStream.h"

class EMemoryWriteStream : public EStream {
 public:
  static constexpr uint32_t kPageSize = 4096;

  EMemoryWriteStream() = default;
  // Frees every page.
  ~EMemoryWriteStream() override;

  unsigned int GetPos() const override { return m_count; }
  int Read(void* buffer, int n) override { return 0; }
  // The bytes stored; fewer than n when a page cannot be had.
  int Write(const void* buffer, int n) override;
  uint32_t GetRemaining() const override { return 0; }

  // Byte i of those written (unchecked).
  unsigned char& operator[](uint32_t i) {
    return m_pages[static_cast<int>(i / kPageSize)][i % kPageSize];
  }
  unsigned char operator[](uint32_t i) const {
    return m_pages[static_cast<int>(i / kPageSize)][i % kPageSize];
  }

  // One MainHeap block holding every byte written; null when it cannot be had (or nothing was
  // written).
  unsigned char* AllocAndCopyToBuffer() const;
  static void FreeBuffer(void* buffer);
  // Writes count bytes from the start offset to the other stream, one page piece per Write; the
  // range is cut to the bytes written.
  void WriteToStream(EStream& other, uint32_t start, uint32_t count) const;

 private:
  uint32_t m_count = 0;
  TArray<unsigned char*, TArrayDefaultAllocator> m_pages;
};
