/*
 * Serves reads from a memory buffer first and from the manager once the buffer runs out. SetBuffer
 * gives the buffer and its archive position; Read and a relative Seek then move the cursor and the
 * position forward.
 */
#include "engine/resource/EResPrefetchFile.h"

#include <cstring>

#include "engine/resource/EResourceManager.h"

void EResPrefetchFile::SetBuffer(EResourceManager* manager, const void* buffer, uint32_t bytes,
                                 uint32_t position) {
  m_manager = manager;
  m_bufferStart = static_cast<const uint8_t*>(buffer);
  m_cursor = m_bufferStart;
  // A null buffer counts as 0 bytes, so reads go to the manager.
  m_bufferBytes = m_bufferStart != nullptr ? bytes : 0;
  m_position = position;
}

unsigned long EResPrefetchFile::Read(void* buffer, unsigned long n) {
  if (n == 0) return 0;
  const uint8_t* end = m_bufferStart + m_bufferBytes;
  const unsigned long left = m_cursor != nullptr ? static_cast<unsigned long>(end - m_cursor) : 0;
  if (n <= left) {
    std::memcpy(buffer, m_cursor, n);
    m_cursor += n;
    m_position += static_cast<uint32_t>(n);
    return n;
  }
  // What the buffer still has, then the rest straight from the archive.
  if (left != 0) {
    std::memcpy(buffer, m_cursor, left);
    m_cursor = end;
    m_position += static_cast<uint32_t>(left);
  }
  uint32_t got = 0;
  if (m_manager != nullptr) {
    // With 10 bytes left and 16 asked, 6 are read here, landing 10 bytes into the caller's buffer.
    got = m_manager->ReadData(static_cast<uint8_t*>(buffer) + left, m_position,
                              static_cast<uint32_t>(n - left));
  }
  m_position += got;
  return left + got;
}

unsigned int EResPrefetchFile::Seek(unsigned int offset, SeekType type) {
  if (type == kSeekStart) return offset;
  if (type == kSeekCurrent) {
    if (m_cursor != nullptr) {
      const uint32_t left = static_cast<uint32_t>(m_bufferStart + m_bufferBytes - m_cursor);
      // A seek past the buffer stops the cursor at its end, but the position takes the full offset
      // and the manager reads from there.
      m_cursor += offset < left ? offset : left;
    }
    m_position += offset;
  }
  return m_position;
}
