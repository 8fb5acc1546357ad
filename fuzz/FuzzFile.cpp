/*
 * Serves loaders from memory and runs each non-empty input twice with different bytes behind it.
 * FuzzEntry joins filler, input and trailing bytes into one FuzzFile and seeks to the input, so
 * the loader starts where an archive would put it. FuzzLoadEntry then compares the two results and
 * aborts on a difference.
 */
#include "fuzz/FuzzFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

FuzzFile::FuzzFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {
  m_ioMode = kIORead;
  m_accessMode = kAccessAny;
  m_deviceType = kDeviceDisc;
  m_length = static_cast<uint32_t>(m_bytes.size());
}

unsigned long FuzzFile::Read(void* buffer, unsigned long n) {
  // A position past the end must count as nothing left, as the unsigned subtraction would wrap to
  // a huge count.
  const uint32_t left = m_position < m_length ? m_length - m_position : 0;
  const uint32_t count = n < left ? static_cast<uint32_t>(n) : left;
  if (count != 0) std::memcpy(buffer, m_bytes.data() + m_position, count);
  m_position += count;
  return count;
}

unsigned int FuzzFile::Seek(unsigned int offset, SeekType type) {
  if (type == kSeekStart) {
    m_position = offset;
  } else if (type == kSeekCurrent) {
    m_position += offset;
  } else {
    // With length 10, offset 4 gives position 6. An offset beyond the length wraps to a position
    // past the end, where Read returns 0.
    m_position = m_length - offset;
  }
  return m_position;
}

namespace {

std::vector<uint8_t> EntryBytes(const uint8_t* data, size_t size,
                                const std::vector<uint8_t>& after) {
  // With filler in front, a loader that seeks to absolute 0 instead of its entry's start reads
  // 0xA5 bytes rather than its own data.
  std::vector<uint8_t> bytes(FuzzEntry::kLead, 0xA5);
  bytes.insert(bytes.end(), data, data + size);
  bytes.insert(bytes.end(), after.begin(), after.end());
  return bytes;
}

}  // namespace

FuzzEntry::FuzzEntry(const uint8_t* data, size_t size, const std::vector<uint8_t>& after)
    : file(EntryBytes(data, size, after)), length(static_cast<uint32_t>(size)) {
  file.Seek(kLead, EFile::kSeekStart);
}

void FuzzLoadEntry(const uint8_t* data, size_t size,
                   const std::function<FuzzResult(EFile& file, uint32_t length)>& load) {
  if (size == 0) {
    FuzzEntry entry(data, size, {});
    load(entry.file, entry.length);
    return;
  }
  FuzzEntry zeros(data, size, std::vector<uint8_t>(64, 0));
  const FuzzResult first = load(zeros.file, zeros.length);
  std::vector<uint8_t> again(data, data + size);
  // A 10-byte input is thus followed by itself and 64 bytes of 0xFF.
  again.resize(size + 64, 0xFF);
  FuzzEntry copy(data, size, again);
  const FuzzResult second = load(copy.file, copy.length);
  if (first != second) {
    std::fprintf(stderr, "fuzz: the load's result depends on the bytes after its entry:\n");
    // The loop runs to the longer result and prints 0 for entries the shorter one lacks.
    for (size_t i = 0; i < first.size() || i < second.size(); ++i) {
      std::fprintf(stderr, "  [%zu] %llu / %llu\n", i,
                   i < first.size() ? static_cast<unsigned long long>(first[i]) : 0ull,
                   i < second.size() ? static_cast<unsigned long long>(second[i]) : 0ull);
    }
    FuzzFail("entry independence");
  }
}

void FuzzFail(const char* what) {
  std::fprintf(stderr, "fuzz: property failed: %s\n", what);
  // Flushed first because abort need not write out buffered streams.
  std::fflush(stderr);
  std::abort();
}
