// What the fuzz targets share: an open file over bytes in memory, and the check that a loader's
// result does not depend on the bytes after its entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/file/EFile.h"

// A read-only file over a copy of bytes, as the disc files behave: the position may be moved past
// the end (reads there give nothing), and seeking from the end counts back from the length. The
// object is owned by whoever made it: Destroy does nothing.
class FuzzFile : public EFile {
 public:
  explicit FuzzFile(std::vector<uint8_t> bytes);
  ~FuzzFile() override = default;

  void Destroy() override {}
  unsigned long Read(void* buffer, unsigned long n) override;
  unsigned long Write(const void* buffer, unsigned long n) override { return 0; }
  unsigned int Seek(unsigned int offset, SeekType type) override;
  unsigned int Tell() const override { return m_position; }
  bool Flush() override { return true; }
  int GetLastError() const override { return 0; }
  void* GetSystemHandle() const override { return nullptr; }

 private:
  std::vector<uint8_t> m_bytes;
  uint32_t m_position = 0;
};

// A resource's entry as it lies in an archive: a few bytes of the entry before it, the entry (the
// fuzz input), then `after`. The file is positioned at the entry.
struct FuzzEntry {
  static constexpr uint32_t kLead = 3;
  FuzzEntry(const uint8_t* data, size_t size, const std::vector<uint8_t>& after);
  FuzzFile file;
  uint32_t length;  // the entry's length
};

// What a load gave, as numbers to compare.
using FuzzResult = std::vector<uint64_t>;

// Loads the input as an entry of its archive, followed by two different next entries (zeros, and
// the input itself and 0xFF bytes, which completes whatever the input leaves open), and stops the
// program when the two results differ: a loader given its entry's length must not read past it.
// An empty input (whose length would read as "not known") is loaded once.
void FuzzLoadEntry(const uint8_t* data, size_t size,
                   const std::function<FuzzResult(EFile& file, uint32_t length)>& load);

// Stops the program with a message (a failed property: the drivers report it as a crash).
[[noreturn]] void FuzzFail(const char* what);
