#include "base/stream/EMemoryReadStream.h"

#include <cstring>

int EMemoryReadStream::Read(void* buffer, int n) {
  if (buffer == nullptr || n <= 0) return 0;
  const uint32_t left = m_size - m_position;
  const uint32_t count = static_cast<uint32_t>(n) < left ? static_cast<uint32_t>(n) : left;
  // An empty stream may have no buffer at all: copying nothing from a null pointer is undefined.
  if (count == 0) return 0;
  std::memcpy(buffer, m_data + m_position, count);
  m_position += count;
  return static_cast<int>(count);
}
