/*
 * Moves numbers, strings and marks between fields and one byte buffer, or just advances the
 * position to measure a write. The typed number calls funnel into ReconValues, which either copies
 * little-endian bytes or hands each element to ReconCompressed and its bit-level helpers. All
 * forms share m_position, the next byte not yet started, and m_bitCursor, which marks a bit in the
 * byte before it. Strings and marks therefore drop the bit cursor before they touch whole bytes.
 * Reserve does most of the bounds checks and sets the sticky m_failed flag that later calls test.
 */
#include "game/simulator/files/ReconBuffer.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "base/ByteOrder.h"
#include "engine/utility/StringBuffer.h"
#include "game/simulator/files/BString.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/StringBuffer2.h"

namespace {

// One precision of a compressed-number scheme: a value fits when its bits under the sign mask are
// all 0 or all 1.
struct Precision {
  int bits;
  uint32_t signMask;
};

// The mask covers the sign bit and everything above it. For 5 bits it is 0xFFFFFFF0, so -16 to 15
// fit: 15 leaves 0 under the mask, -16 leaves the whole mask, and 16 leaves 0x10 and is refused.
constexpr Precision MakePrecision(int bits) { return {bits, 0xFFFFFFFFu << (bits - 1)}; }

struct Scheme {
  Precision precision[4];
};

// Rows are indexed by the kScheme constants below. Within a row the widths must ascend, because
// the encoder takes the first that fits, and the last equals the element's own width, so a
// sign-extended element of that size always finds a place. Changing a width changes the stored
// format.
constexpr Scheme kSchemes[3] = {
    {{MakePrecision(2), MakePrecision(4), MakePrecision(6), MakePrecision(8)}},
    {{MakePrecision(5), MakePrecision(8), MakePrecision(13), MakePrecision(16)}},
    {{MakePrecision(6), MakePrecision(11), MakePrecision(21), MakePrecision(32)}},
};

constexpr int kScheme8 = 0, kScheme16 = 1, kScheme32 = 2;

// Bits still free in the partly filled byte whose next bit is the cursor (0 when aligned).
inline int FreeBits(uint32_t cursor) { return cursor ? __builtin_ctz(cursor) + 1 : 0; }

}  // namespace

ReconBuffer::ReconBuffer()
    : m_buffer(nullptr),
      m_size(0),
      m_position(0),
      m_mode(kCount),
      m_compressed(false),
      m_failed(false),
      m_bitCursor(0),
      m_markSlot(0),
      m_lastMark(-1) {}

// A null buffer or a negative size becomes size 0, so the first read or write that needs a byte
// fails instead of touching memory.
ReconBuffer::ReconBuffer(void* buffer, int size, Mode mode, bool)
    : m_buffer(static_cast<unsigned char*>(buffer)),
      m_size(buffer && size > 0 ? size : 0),
      m_position(0),
      m_mode(mode),
      m_compressed(false),
      m_failed(false),
      m_bitCursor(0),
      m_markSlot(0),
      m_lastMark(-1) {}

// Checks room without moving the position; callers advance it themselves. The subtraction is done
// in 64 bits, so large requests cannot wrap, and a counting stream has no limit.
bool ReconBuffer::Reserve(int64_t bytes) {
  if (m_failed) return false;
  if (m_mode == kCount) return true;
  if (bytes < 0 || bytes > int64_t(m_size) - m_position) {
    m_failed = true;
    return false;
  }
  return true;
}

void ReconBuffer::PutBits(uint64_t bits, int count) {
  // Fills the free low bits of the partly filled byte, then whole new bytes, most significant
  // first. count is at most 35, so the bits in play fit 64 bits.
  const int free = FreeBits(m_bitCursor);
  // Everything fits in the current byte. When count equals free, the shift moves the cursor's bit
  // out and leaves 0, which means aligned.
  if (count <= free) {
    if (m_mode == kWrite) {
      m_buffer[m_position - 1] |= static_cast<unsigned char>(bits << (free - count));
    }
    m_bitCursor >>= count;
    return;
  }
  const int rest = count - free;
  const int newBytes = (rest + 7) >> 3;
  // Counting skips the buffer but still runs the position and cursor updates below, so it measures
  // the same size as a write. On a failed write nothing is stored, not even the bits meant for the
  // current byte.
  if (m_mode == kWrite) {
    if (!Reserve(newBytes)) return;
    if (free) {
      m_buffer[m_position - 1] |= static_cast<unsigned char>((bits >> rest) & ((1u << free) - 1));
    }
    // The remaining bits, left-aligned in the new bytes.
    const uint64_t tail = (bits & ((uint64_t(1) << rest) - 1)) << (newBytes * 8 - rest);
    for (int i = 0; i < newBytes; ++i) {
      // Stores whole bytes with zeros in the unused low bits, which is what lets a later call
      // simply OR its bits in. Example: the 9 bits 100000101 on a new byte become 0x82 0x80,
      // leaving 7 bits free and the cursor at 0x40.
      m_buffer[m_position + i] = static_cast<unsigned char>(tail >> (8 * (newBytes - 1 - i)));
    }
  }
  m_position += newBytes;
  const int left = newBytes * 8 - rest;
  m_bitCursor = left ? 1u << (left - 1) : 0;
}

uint32_t ReconBuffer::GetBits(int count) {
  // count is at most 32: the free bits of the current byte and up to five new bytes.
  const int free = FreeBits(m_bitCursor);
  if (count <= free) {
    const uint32_t value =
        (uint32_t(m_buffer[m_position - 1]) >> (free - count)) & ((uint64_t(1) << count) - 1);
    m_bitCursor >>= count;
    return value;
  }
  const int rest = count - free;
  const int newBytes = (rest + 7) >> 3;
  // At the end of the data this gives 0 and leaves position and cursor alone; callers tell it from
  // a stored 0 by m_failed.
  if (!Reserve(newBytes)) return 0;
  uint64_t window = free ? m_buffer[m_position - 1] & ((1u << free) - 1) : 0;
  for (int i = 0; i < newBytes; ++i) window = (window << 8) | m_buffer[m_position + i];
  const int left = newBytes * 8 - rest;
  m_position += newBytes;
  m_bitCursor = left ? 1u << (left - 1) : 0;
  // Dropping the low left bits keeps them for the next call. The mask is built in 64 bits because
  // shifting a 32-bit 1 by 32 would be undefined.
  return uint32_t((window >> left) & ((uint64_t(1) << count) - 1));
}

void ReconBuffer::ReconCompressed(int32_t* value, int scheme) {
  if (m_failed) {
    if (m_mode == kRead) *value = 0;
    return;
  }
  const Precision* precision = kSchemes[scheme].precision;
  // Writing and counting share this branch, so the choice of precision, and with it the size, is
  // the same in both.
  if (m_mode != kRead) {
    const uint32_t v = uint32_t(*value);
    if (v == 0) {
      PutBits(0, 1);
      return;
    }
    // Example: 100 in the 16-bit scheme has bits under the 5-bit mask but none under the 8-bit
    // one, so it is stored as 1, 01, 01100100, 11 bits in all. 128 would need 13 bits, since bit 7
    // is the sign at 8 bits.
    for (uint64_t index = 0; index < 4; ++index) {
      const uint32_t high = v & precision[index].signMask;
      if (high != 0 && high != precision[index].signMask) continue;
      const int bits = precision[index].bits;
      const uint64_t low = v & (0xFFFFFFFFu >> (32 - bits));
      PutBits((uint64_t(1) << (bits + 2)) | (index << bits) | low, bits + 3);
      return;
    }
    m_failed = true;  // a value no precision of the scheme holds
    return;
  }
  // Fast path: the whole value (at most 35 bits) lies in the eight bytes from the partly read
  // byte on, so it is decoded from one 64-bit window.
  const int free = FreeBits(m_bitCursor);
  const int32_t base = free ? m_position - 1 : m_position;
  // At most 7 bits already consumed plus a 35-bit code make 42, well inside the 64-bit window. The
  // test keeps the eight-byte load within the buffer.
  if (int64_t(base) + 8 <= m_size) {
    uint64_t window;
    std::memcpy(&window, m_buffer + base, sizeof window);
    // The stream runs most significant bit first, so the first byte must end up at the top of the
    // window.
    if constexpr (std::endian::native == std::endian::little) window = __builtin_bswap64(window);
    const int skip = free ? 8 - free : 0;
    window <<= skip;
    int used = 1;
    uint32_t raw = 0;
    if (window >> 63) {
      const Precision& p = precision[(window >> 61) & 3];
      raw = uint32_t((window << 3) >> (64 - p.bits));
      // Restores the sign: the 5-bit pattern 10000 becomes 0xFFFFFFF0, which is -16.
      if (raw & (1u << (p.bits - 1))) raw |= p.signMask;
      used = 3 + p.bits;
    }
    // Bits are counted from base, so the state ends up as GetBits would leave it. With 3 bits
    // skipped and 9 used, the total is 12: two bytes from base, 4 bits left and the cursor at
    // 0x08.
    const int total = skip + used;
    const int bytes = (total + 7) >> 3;
    const int left = bytes * 8 - total;
    m_position = base + bytes;
    m_bitCursor = left ? 1u << (left - 1) : 0;
    *value = int32_t(raw);
    return;
  }
  // Close to the end the code is read piece by piece with a bounds check each time. If the data
  // runs out midway, the result is forced to 0.
  if (GetBits(1) == 0) {
    *value = 0;
    return;
  }
  const Precision& p = precision[GetBits(2)];
  uint32_t raw = GetBits(p.bits);
  if (raw & (1u << (p.bits - 1))) raw |= p.signMask;
  *value = m_failed ? 0 : int32_t(raw);
}

// Handles arrays of one element size in all three modes; a count of 0 or less does nothing. Reads
// that fail up front fill the whole array with zeros, so callers never see stale values from them.
template <typename U>
void ReconBuffer::ReconValues(U* values, int count, int scheme) {
  static_assert(std::is_unsigned_v<U>);
  if (count <= 0) return;
  if (m_failed) {
    if (m_mode == kRead) std::memset(values, 0, sizeof(U) * size_t(count));
    return;
  }
  if (m_compressed) {
    for (int i = 0; i < count; ++i) {
      // Bytes and 16-bit values are sign-extended, so values above the signed range still fit.
      using S = std::make_signed_t<U>;
      // Example: the byte 0xFF becomes -1 and takes 5 bits in all; reading casts -1 back to 0xFF.
      int32_t v = int32_t(S(values[i]));
      ReconCompressed(&v, scheme);
      if (m_mode == kRead) values[i] = U(uint32_t(v));
    }
    return;
  }
  const int64_t bytes = int64_t(sizeof(U)) * count;
  if (m_mode == kCount) {
    m_position += int32_t(bytes);
    return;
  }
  // Plain arrays are reserved as a whole, so one that does not fit is not transferred in part.
  // Compressed elements are checked one at a time, and those read before a failure keep their
  // values.
  if (!Reserve(bytes)) {
    if (m_mode == kRead) std::memset(values, 0, sizeof(U) * size_t(count));
    return;
  }
  unsigned char* at = m_buffer + m_position;
  if (m_mode == kWrite) {
    for (int i = 0; i < count; ++i, at += sizeof(U)) {
      if constexpr (sizeof(U) == 1) *at = values[i];
      if constexpr (sizeof(U) == 2) StoreLE16(at, values[i]);
      if constexpr (sizeof(U) == 4) StoreLE32(at, values[i]);
    }
  } else {
    for (int i = 0; i < count; ++i, at += sizeof(U)) {
      if constexpr (sizeof(U) == 1) values[i] = *at;
      if constexpr (sizeof(U) == 2) values[i] = LoadLE16(at);
      if constexpr (sizeof(U) == 4) values[i] = LoadLE32(at);
    }
  }
  m_position += int32_t(bytes);
}

// C++ lets the signed and unsigned forms of a type alias each other, so the array is used in
// place; ReconFloat has no such permission and copies.
void ReconBuffer::Recon8(signed char* values, int count) {
  ReconValues(reinterpret_cast<unsigned char*>(values), count, kScheme8);
}

void ReconBuffer::Recon8(unsigned char* values, int count) { ReconValues(values, count, kScheme8); }

// Passes through the 8-bit form, so in a compressed stream false takes 1 bit and true takes 5.
void ReconBuffer::ReconBool(bool* value) {
  unsigned char byte = *value ? 1 : 0;
  Recon8(&byte);
  if (m_mode == kRead) *value = byte != 0;
}

void ReconBuffer::Recon16(short* values, int count) {
  ReconValues(reinterpret_cast<unsigned short*>(values), count, kScheme16);
}

void ReconBuffer::Recon16(unsigned short* values, int count) {
  ReconValues(values, count, kScheme16);
}

void ReconBuffer::Recon32(int* values, int count) {
  ReconValues(reinterpret_cast<unsigned int*>(values), count, kScheme32);
}

void ReconBuffer::Recon32(unsigned int* values, int count) {
  ReconValues(values, count, kScheme32);
}

void ReconBuffer::ReconFloat(float* values, int count) {
  static_assert(sizeof(float) == sizeof(unsigned int));
  // Through a copy of the bit patterns: a float is not accessed as an integer in place.
  for (int i = 0; i < count; ++i) {
    unsigned int bits;
    std::memcpy(&bits, &values[i], sizeof bits);
    // Compression sees the pattern as an integer: 0.0f takes 1 bit, while 1.0f (0x3F800000) needs
    // the full 35.
    ReconValues(&bits, 1, kScheme32);
    if (m_mode == kRead) std::memcpy(&values[i], &bits, sizeof bits);
  }
}

bool ReconBuffer::CountFits(int count) {
  if (m_failed) return false;
  if (m_mode != kRead) return true;
  const int64_t bytes = int64_t(m_size) - m_position;
  // Uses the smallest possible element, so this is an upper bound and not proof that the elements
  // are there. With 10 bytes left and 3 free bits, a compressed stream allows 83.
  const int64_t room = m_compressed ? bytes * 8 + FreeBits(m_bitCursor) : bytes;
  if (count < 0 || count > room) {
    m_failed = true;
    return false;
  }
  return true;
}

// 8-bit strings ---------------------------------------------------------------------------------

bool ReconBuffer::FindString8(const char** text, uint32_t* length) {
  // Guarantees at least one byte to search. The position stays where it is, and the length
  // excludes the terminator.
  if (!Reserve(1)) return false;
  const void* end = std::memchr(m_buffer + m_position, 0, size_t(m_size - m_position));
  if (end == nullptr) {
    m_failed = true;
    return false;
  }
  *text = reinterpret_cast<const char*>(m_buffer + m_position);
  *length = uint32_t(static_cast<const unsigned char*>(end) - (m_buffer + m_position));
  return true;
}

void ReconBuffer::SkipString8(uint32_t length) {
  const int64_t end = int64_t(m_position) + length + 1;
  // Padding depends on the end offset, not the length alone: from offset 0, "news" ends at 5 and
  // takes 6 bytes, while "off" ends at 4 and takes 4.
  const int64_t total = (end & 1) ? length + 2 : length + 1;
  if (!Reserve(total)) return;
  if (m_mode == kWrite && total > int64_t(length) + 1) m_buffer[end] = 0;
  m_position += int32_t(total);
}

template <class Text>
void ReconBuffer::ReconString8(Text& text) {
  if (m_failed) return;
  if (m_compressed) PadBits();
  if (m_mode == kRead) {
    const char* stored;
    uint32_t length;
    if (!FindString8(&stored, &length)) return;
    // SkipString8 moves the position, so the start is kept for the copy. Skipping first also means
    // that a missing padding byte fails the stream before the target is changed.
    const int32_t start = m_position;
    SkipString8(length);
    if (m_failed) return;
    const char* read = reinterpret_cast<const char*>(m_buffer + start);
    if constexpr (std::is_same_v<Text, StringBuffer>) {
      text.copy(read);
    } else {
      text = read;
    }
    return;
  }
  const uint32_t length = text.length();
  if (m_mode == kWrite) {
    const int64_t end = int64_t(m_position) + length + 1;
    // Reserves the padding byte along with the text, so SkipString8 cannot run out of room after
    // the characters are written.
    if (!Reserve((end & 1) ? length + 2 : length + 1)) return;
    std::memcpy(m_buffer + m_position, text.c_str(), length + 1);
  }
  SkipString8(length);
}

void ReconBuffer::ReconString(BString& text) { ReconString8(text); }

// A string longer than the buffer is cut to its capacity by the assignment; the stream still
// moves past the whole stored string.
void ReconBuffer::ReconString(StringBuffer& text) { ReconString8(text); }

// 16-bit strings --------------------------------------------------------------------------------

void ReconBuffer::AlignToEven() {
  if ((m_position & 1) == 0 || m_failed) return;
  if (!Reserve(1)) return;
  if (m_mode == kWrite) m_buffer[m_position] = 0;
  ++m_position;
}

void ReconBuffer::WriteString16(const unsigned short* text, uint32_t length) {
  if (m_failed) return;
  if (m_compressed) PadBits();
  AlignToEven();
  // Two extra units, for the marker and the terminator: "Hi" takes 8 bytes, FF FE 00 48 00 69 00
  // 00. In this format FF FE announces the most significant byte first, the reverse of the usual
  // UTF-16 byte order mark, so writer and reader must change together.
  const int64_t bytes = 2 * (int64_t(length) + 2);
  if (!Reserve(bytes)) return;
  if (m_mode == kWrite) {
    unsigned char* at = m_buffer + m_position;
    at[0] = 0xFF;
    at[1] = 0xFE;
    for (uint32_t i = 0; i < length; ++i) {
      at[2 + 2 * i] = static_cast<unsigned char>(text[i] >> 8);
      at[3 + 2 * i] = static_cast<unsigned char>(text[i]);
    }
    at[bytes - 2] = 0;
    at[bytes - 1] = 0;
  }
  m_position += int32_t(bytes);
}

// Accepts three stored forms, chosen by the first two bytes: 16-bit text in either byte order, or
// unmarked 8-bit text. The callers pass one target and null for the other.
void ReconBuffer::ReadString16(BString2* text, StringBuffer2* buffer) {
  if (m_failed) return;
  if (m_compressed) PadBits();
  AlignToEven();
  if (!Reserve(2)) return;
  const unsigned char* at = m_buffer + m_position;
  const uint32_t marker = (uint32_t(at[0]) << 8) | at[1];
  // Each character as the stored text gives it; 8-bit text (no marker) is widened.
  auto append = [&](const unsigned short* chunk, uint32_t n) {
    if (text) text->append(chunk, n);
    if (buffer) buffer->append(chunk, int(n));
  };
  // Characters go to the target in blocks of 64; the extra slot holds the 0 that flush adds.
  unsigned short chunk[65];
  uint32_t used = 0;
  auto flush = [&] {
    chunk[used] = 0;
    append(chunk, used);
    used = 0;
  };
  if (marker == 0xFFFE || marker == 0xFEFF) {
    const bool mostSignificantFirst = marker == 0xFFFE;
    uint32_t length = 0;
    const int64_t limit = (int64_t(m_size) - m_position - 2) / 2;
    while (length < limit && (at[2 + 2 * length] | at[3 + 2 * length]) != 0) ++length;
    // Reaching the limit means no zero unit was found. The check comes before the target is reset,
    // so a failed read leaves its old text.
    if (length == limit) {
      m_failed = true;  // no terminator inside the data
      return;
    }
    if (text) *text = BString2(nullptr, 0, length);
    if (buffer) buffer->erase();
    for (uint32_t i = 0; i < length; ++i) {
      const unsigned char* c = at + 2 + 2 * i;
      chunk[used++] =
          mostSignificantFirst ? uint16_t((c[0] << 8) | c[1]) : uint16_t((c[1] << 8) | c[0]);
      if (used == 64) flush();
    }
    flush();
    m_position += int32_t(2 * (length + 2));
  } else {
    const char* stored;
    uint32_t length;
    if (!FindString8(&stored, &length)) return;
    if (text) *text = BString2(nullptr, 0, length);
    if (buffer) buffer->erase();
    for (uint32_t i = 0; i < length; ++i) {
      // The unsigned cast stops sign extension: 0xE9 widens to 0x00E9, not 0xFFE9.
      chunk[used++] = static_cast<unsigned char>(stored[i]);
      if (used == 64) flush();
    }
    flush();
    m_position += int32_t(length + 1);
  }
  // Matters after 8-bit text, whose padding byte is still unread; the 16-bit form already ends at
  // an even offset.
  AlignToEven();
}

void ReconBuffer::ReconString(BString2& text) {
  if (m_mode == kRead) {
    ReadString16(&text, nullptr);
  } else {
    WriteString16(text.c_str(), text.length());
  }
}

void ReconBuffer::ReconString(StringBuffer2& text) {
  if (m_mode == kRead) {
    ReadString16(nullptr, &text);
  } else {
    WriteString16(text.c_str(), text.length());
  }
}

// Marks -----------------------------------------------------------------------------------------

int ReconBuffer::ReconMark() {
  if (m_failed) return 0;
  if (m_compressed) PadBits();
  if (!Reserve(4)) return 0;
  const int32_t at = m_position;
  if (m_mode == kWrite) {
    // Links the chain backwards: the offset of a new mark is only known now, so it is stored into
    // the previous mark's word. With marks at 8 and 40, the word at 8 receives 40, and the one at
    // 40 stays 0 until another follows.
    if (m_markSlot != 0) StoreLE32(m_buffer + m_markSlot, uint32_t(at));
    m_markSlot = at;
    StoreLE32(m_buffer + at, 0);
  } else if (m_mode == kRead) {
    // While reading, m_markSlot holds the offset of the next mark; while writing, that of the
    // latest one.
    m_markSlot = int32_t(LoadLE32(m_buffer + at));
    m_lastMark = at;
  }
  m_position += 4;
  return at;
}

void ReconBuffer::ReadToNextMark() {
  if (m_failed) return;
  if (m_compressed) PadBits();
  if (m_mode != kRead || m_markSlot == 0) return;
  // The chain only runs forwards, to a whole mark word inside the data.
  if (m_markSlot <= m_lastMark || int64_t(m_markSlot) + 4 > m_size) {
    m_failed = true;
    return;
  }
  m_position = m_markSlot;
}

void PlanManager_DoStream(ReconBuffer* stream, int version) {
  if (version >= 210) return;
  unsigned short count = 0;
  stream->Recon16(&count);
  // Writing and counting stop after the zero count. CountFits allows for one byte per plain
  // element while each takes two, so the loop also watches Failed.
  if (!stream->IsReading() || !stream->CountFits(count)) return;
  for (unsigned i = 0; i < count && !stream->Failed(); ++i) {
    unsigned short dropped = 0;
    stream->Recon16(&dropped);
  }
}
