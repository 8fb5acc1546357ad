// A read-only file on the game disc, read through an aligned buffer: each refill reads,
// synchronously, from the 2048-byte boundary at or below the position, as much as the buffer holds
// or up to the end of the file (rounded up to 32 bytes, as the drive wants).
//
// Reads never pass the end of the file: a read is cut to the bytes left, and a disc read that fails
// ends the read with the bytes copied so far.
#pragma once

#include <cstdint>

#include "base/file/EFile.h"
#include "platform/dvd/dvd.h"

class ENgcFile : public EFile {
 public:
  static constexpr uint32_t kDefaultBufferSize = 4096;
  // Refills start on this boundary; the buffer is a whole number of these.
  static constexpr uint32_t kBlockSize = 2048;

  // The file system's creator: opens the path on the disc with a buffer of the second size (4096
  // when 0). Null when the file does not open.
  static EFile* Creator(EFile* file, const char* path, const char* mode, DeviceType device,
                        AccessMode access, unsigned int size1, unsigned int size2);

  // The buffer of at least bufferSize bytes (rounded up to whole 2048-byte blocks) from
  // ResourceHeap.
  explicit ENgcFile(uint32_t bufferSize);
  ~ENgcFile() override;

  void Destroy() override;
  unsigned long Read(void* buffer, unsigned long n) override;
  unsigned long Write(const void* buffer, unsigned long n) override { return 0; }
  unsigned int Seek(unsigned int offset, SeekType type) override;
  unsigned int Tell() const override { return m_position; }
  bool Flush() override { return true; }
  int GetLastError() const override { return 0; }
  void* GetSystemHandle() const override { return const_cast<DVDFileInfo*>(&m_fileInfo); }

  uint32_t GetBufferSize() const { return m_bufferSize; }
  // Every byte requested from the disc by all disc files (a statistic).
  static uint32_t& TotalRead();

 private:
  // Copies up to `wanted` bytes from the buffer, refilling it first when needed; the bytes copied.
  uint32_t BufferReadRequest(void* destination, uint32_t wanted);

  DVDFileInfo m_fileInfo;
  uint32_t m_position;
  uint32_t m_bufferSize;
  uint8_t* m_buffer;
  uint32_t m_bufferOffset;
  uint32_t m_bufferValid;  // bytes of the buffer that came from the file
  bool m_refill;
};
