/*
 * Serves typed big-endian reads from a bounded stretch of a file. m_consumed, counted from
 * m_start, is the true position; the file's own position may run ahead through buffering or lag
 * after Skip, so it is compared and corrected before each read. The field readers all end in
 * Bytes, which checks the limit, takes from the buffer and calls Fill when that is used up.
 */
#include "engine/resource/ResourceBodyReader.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "base/EString.h"
#include "base/file/EFile.h"

ResourceBodyReader::ResourceBodyReader(EFile& file, uint32_t limit)
    : m_file(file), m_start(file.Tell()) {
  const uint32_t length = file.GetLength();
  // A position at or past the end gives 0 instead of wrapping. In a 107-byte file at position 7,
  // 100 bytes are left: a limit of 0 or 200 becomes 100, and 60 stays 60.
  const uint32_t left = m_start < length ? length - m_start : 0;
  m_limit = limit == 0 || limit > left ? left : limit;
}

ResourceBodyReader::ResourceBodyReader(EFile& file, uint32_t size, HeaderSize)
    : ResourceBodyReader(file, size) {
  // The constructor above takes 0 as the rest of the file, which is undone here.
  if (size == 0) m_limit = 0;
}

ResourceBodyReader::~ResourceBodyReader() {
  // The buffer may have read ahead: leave the file just after what was consumed.
  if (m_file.Tell() != m_start + m_consumed) m_file.Seek(m_start + m_consumed, EFile::kSeekStart);
}

bool ResourceBodyReader::Fill() {
  // Refills the buffer from the consumed position, never beyond the limit.
  const uint32_t want = Remaining() < kBufferSize ? Remaining() : kBufferSize;
  if (want == 0) return false;
  if (m_file.Tell() != m_start + m_consumed) m_file.Seek(m_start + m_consumed, EFile::kSeekStart);
  const uint32_t got = uint32_t(m_file.Read(m_buffer, want));
  m_bufferStart = m_consumed;
  m_bufferFill = got;
  return got != 0;
}

bool ResourceBodyReader::Bytes(void* out, uint32_t n) {
  unsigned char* to = static_cast<unsigned char*>(out);
  if (m_failed || n > Remaining()) {
    m_failed = true;
    // Callers may use the output without checking the result, so the whole request is zeroed.
    if (to != nullptr) std::memset(to, 0, n);
    return false;
  }
  uint32_t done = 0;
  while (done < n) {
    const uint32_t at = m_consumed - m_bufferStart;
    if (m_consumed < m_bufferStart || at >= m_bufferFill) {
      // Large pieces bypass the buffer.
      if (n - done >= kBufferSize) {
        if (m_file.Tell() != m_start + m_consumed)
          m_file.Seek(m_start + m_consumed, EFile::kSeekStart);
        const uint32_t got = uint32_t(m_file.Read(to != nullptr ? to + done : nullptr, n - done));
        // The buffer no longer matches the position; emptying it makes the next small read refill.
        m_bufferFill = 0;
        if (got != n - done) break;
        m_consumed += got;
        done = n;
        continue;
      }
      if (!Fill()) break;
      continue;
    }
    uint32_t take = m_bufferFill - at;
    if (take > n - done) take = n - done;
    if (to != nullptr) std::memcpy(to + done, m_buffer + at, take);
    done += take;
    m_consumed += take;
  }
  if (done < n) {
    // The file ended early.
    m_failed = true;
    if (to != nullptr) std::memset(to, 0, n);
    return false;
  }
  return true;
}

bool ResourceBodyReader::Skip(uint32_t n) {
  if (m_failed || n > Remaining()) {
    m_failed = true;
    return false;
  }
  // Only the count moves; the next refill or large read seeks to it.
  m_consumed += n;
  return true;
}

bool ResourceBodyReader::U8(uint8_t& v) { return Bytes(&v, 1); }

bool ResourceBodyReader::U16(uint16_t& v) {
  unsigned char b[2];
  const bool ok = Bytes(b, 2);
  v = LoadBE16(b);
  return ok;
}

bool ResourceBodyReader::U32(uint32_t& v) {
  unsigned char b[4];
  const bool ok = Bytes(b, 4);
  v = LoadBE32(b);
  return ok;
}

bool ResourceBodyReader::I32(int32_t& v) {
  uint32_t u = 0;
  const bool ok = U32(u);
  v = int32_t(u);
  return ok;
}

bool ResourceBodyReader::F32(float& v) {
  uint32_t u = 0;
  const bool ok = U32(u);
  v = BitsToFloat(u);
  return ok;
}

bool ResourceBodyReader::Words(uint32_t* out, uint32_t n) {
  // Computed in 64 bits: 0x40000001 words would wrap to 4 bytes in 32. This refusal leaves the
  // output untouched.
  if (uint64_t(n) * 4 > Remaining()) {
    m_failed = true;
    return false;
  }
  if (!Bytes(out, n * 4)) return false;
  for (uint32_t i = 0; i < n; ++i) out[i] = LoadBE32(&out[i]);
  return true;
}

bool ResourceBodyReader::String(EString& text) {
  // Find the terminator first so the string is sized once.
  char piece[256];
  EString built;
  for (;;) {
    uint32_t n = 0;
    // Leaves room for the closing zero: 600 characters arrive as 255, 255 and 90. The caller's
    // string is assigned only once the terminator is found.
    while (n < sizeof piece - 1) {
      uint8_t c = 0;
      if (!U8(c)) return false;
      if (c == 0) {
        piece[n] = '\0';
        text = built + piece;
        return true;
      }
      piece[n++] = char(c);
    }
    piece[n] = '\0';
    built += piece;
  }
}
