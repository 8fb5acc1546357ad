/*
 * Reads the head of a node record through one Source interface, whether a stream, a file or a
 * buffer holds the bytes. ReadHead takes the version first, then name, value and count, and leaves
 * the source at the first point. Use head only after kRead, since the count checks can fail when
 * its fields are already filled.
 */
#include "base/NodeRecordReader.h"

#include "base/ByteOrder.h"
#include "base/file/EFile.h"
#include "base/stream/EStream.h"

namespace NodeRecord {

bool StreamSource::Get(void* out, uint32_t n) { return m_stream.Read(out, int(n)) == int(n); }

uint64_t StreamSource::Remaining() const {
  const uint32_t left = m_stream.GetRemaining();
  return left == EStream::kUnknownRemaining ? kUnknown : left;
}

bool FileSource::Get(void* out, uint32_t n) { return m_file.Read(out, n) == n; }

uint64_t FileSource::Remaining() const {
  const uint32_t length = m_file.GetLength();
  const uint32_t position = m_file.Tell();
  // A position past the end gives 0 instead of wrapping round.
  return position < length ? length - position : 0;
}

bool BufferSource::Get(void* out, uint32_t n) {
  // Subtracting avoids the overflow that m_used + n could have.
  if (n > m_size - m_used) return false;
  m_used += uint32_t(m_copy(out, int(n), m_buffer + m_used));
  return true;
}

Result ReadHead(Source& source, int pointSize, Head& head) {
  unsigned char word[4];
  if (!source.Get(word, 4)) return Result::kDamaged;
  if (LoadBE32(word) != 0) return Result::kWrongVersion;
  unsigned char rest[kNameSize + 8];
  if (!source.Get(rest, sizeof rest)) return Result::kDamaged;
  for (int i = 0; i < kNameSize; ++i) head.name[i] = char(rest[i]);
  head.name[kNameSize - 1] = '\0';
  head.value = int32_t(LoadBE32(rest + kNameSize));
  head.count = int32_t(LoadBE32(rest + kNameSize + 4));
  if (head.count < 0) return Result::kDamaged;
  const uint64_t left = source.Remaining();
  // The product is formed in 64 bits, so a huge count cannot wrap and pass.
  if (left != Source::kUnknown && uint64_t(head.count) * uint64_t(pointSize) > left)
    return Result::kDamaged;
  return Result::kRead;
}

}  // namespace NodeRecord
