// Reads the big-endian fields of a resource body from a file without ever reading past a limit: the
// body's size from its file header, the length the loader gives, or the rest of the file. Every
// count read from the data is checked with CanHold before anything is sized by it, so a damaged or
// truncated file fails cleanly instead of over-reading or asking for absurd amounts of memory.
//
// Reads go through a small buffer; the failure is sticky (a failed read gives zeros and every later
// read fails too). When the reader goes away the file is left just after the bytes consumed.
#pragma once

#include <cstdint>

class EFile;
class EString;

class ResourceBodyReader {
 public:
  // True when a body of `size` bytes after `headerBytes` bytes of resource file header lies inside
  // the resource's `length` bytes in its archive (0: no length known). A header whose size runs
  // past its entry would otherwise read the next resource's bytes.
  static bool FitsEntry(uint32_t headerBytes, uint32_t size, uint32_t length) {
    return length == 0 || uint64_t(headerBytes) + size <= length;
  }

  // Reads from the file's current position, at most `limit` bytes (0: up to the end of the file);
  // the limit is cut to what the file holds.
  ResourceBodyReader(EFile& file, uint32_t limit);
  // Reads the body of exactly `size` bytes that an accepted resource file header gave: a size of 0
  // is an empty body, never the rest of the file (which holds the next resources of the archive).
  struct HeaderSize {};
  static constexpr HeaderSize kHeaderSize{};
  ResourceBodyReader(EFile& file, uint32_t size, HeaderSize);
  ~ResourceBodyReader();
  ResourceBodyReader(const ResourceBodyReader&) = delete;
  ResourceBodyReader& operator=(const ResourceBodyReader&) = delete;

  bool U8(uint8_t& v);
  bool U16(uint16_t& v);
  bool U32(uint32_t& v);
  bool I32(int32_t& v);
  bool F32(float& v);
  bool Bytes(void* out, uint32_t n);
  // n words, each turned from big-endian into the host's order.
  bool Words(uint32_t* out, uint32_t n);
  bool Skip(uint32_t n);
  // Bytes up to and including a zero byte, the text (without the zero) into the string; fails when
  // no zero comes before the limit.
  bool String(EString& text);

  // True when count items of itemSize bytes can still be read.
  bool CanHold(uint64_t count, uint64_t itemSize) const {
    return !m_failed && count * itemSize <= Remaining() && (itemSize == 0 || count <= UINT32_MAX);
  }
  // Marks the body as damaged (a check of the caller failed).
  void Fail() { m_failed = true; }
  bool Failed() const { return m_failed; }
  uint32_t Remaining() const { return m_limit - m_consumed; }
  uint32_t Consumed() const { return m_consumed; }

 private:
  bool Fill();

  static constexpr uint32_t kBufferSize = 4096;

  EFile& m_file;
  uint32_t m_start;
  uint32_t m_limit;
  uint32_t m_consumed = 0;
  bool m_failed = false;
  uint32_t m_bufferStart = 0;  // body offset of m_buffer[0]
  uint32_t m_bufferFill = 0;
  unsigned char m_buffer[kBufferSize];
};
