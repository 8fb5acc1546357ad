// A file over the bytes the prefetcher read ahead of one resource: reads are served from the buffer
// while it holds them and from the resource's archive (through the loader) past its end.
#pragma once

#include <cstdint>

#include "base/file/EFile.h"

class EResourceManager;

class EResPrefetchFile : public EFile {
 public:
  EResPrefetchFile() = default;

  // The buffered bytes of the manager's archive starting at archive position `position`.
  void SetBuffer(EResourceManager* manager, const void* buffer, uint32_t bytes, uint32_t position);

  // Nothing to close: the object belongs to the prefetcher.
  void Destroy() override {}
  // From the buffer while it holds the bytes, then from the archive; the bytes read.
  unsigned long Read(void* buffer, unsigned long n) override;
  unsigned long Write(const void* buffer, unsigned long n) override { return 0; }
  // A seek from the start changes nothing and returns the offset; a relative seek moves the cursor
  // (no further than the buffered bytes) and the archive position. The archive position.
  unsigned int Seek(unsigned int offset, SeekType type) override;
  unsigned int Tell() const override { return m_position; }
  bool Flush() override { return true; }
  int GetLastError() const override { return 0; }
  void* GetSystemHandle() const override { return nullptr; }

 private:
  EResourceManager* m_manager = nullptr;
  const uint8_t* m_cursor = nullptr;
  const uint8_t* m_bufferStart = nullptr;
  uint32_t m_bufferBytes = 0;
  uint32_t m_position = 0;
};
