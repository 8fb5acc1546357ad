/*
 * Stores written bytes in fixed pages that are added on demand, so bytes already stored stay where
 * they are while the stream grows. m_count alone locates the next byte: page m_count / kPageSize,
 * offset m_count % kPageSize. Write fills the last page, and the output methods walk the pages to
 * gather the bytes into one block or pass a range on to another stream.
 */
#include "base/stream/EMemoryWriteStream.h"

#include <cstring>

#include "base/memory/QvHeap.h"

EMemoryWriteStream::~EMemoryWriteStream() { m_pages.FreeAll(); }

int EMemoryWriteStream::Write(const void* buffer, int n) {
  if (buffer == nullptr || n <= 0) return 0;
  const unsigned char* from = static_cast<const unsigned char*>(buffer);
  int stored = 0;
  while (stored < n) {
    const uint32_t inPage = m_count % kPageSize;
    // True for an empty stream and whenever the last page is exactly full: with 2 pages and
    // m_count at 8192, inPage is 0 and a third page is taken.
    if (m_count == static_cast<uint32_t>(m_pages.GetSize()) * kPageSize) {
      unsigned char* page = static_cast<unsigned char*>(MainHeap()->MallocWrapper(kPageSize, 0));
      if (page == nullptr) return stored;
      if (!m_pages.Add(page)) {
        // The array does not hold this page, so the destructor would not free it.
        MainHeap()->Free(page);
        return stored;
      }
    }
    uint32_t piece = kPageSize - inPage;
    if (piece > static_cast<uint32_t>(n - stored)) piece = static_cast<uint32_t>(n - stored);
    std::memcpy(m_pages[m_pages.GetSize() - 1] + inPage, from + stored, piece);
    stored += static_cast<int>(piece);
    m_count += piece;
  }
  return stored;
}

unsigned char* EMemoryWriteStream::AllocAndCopyToBuffer() const {
  unsigned char* block = static_cast<unsigned char*>(MainHeap()->MallocWrapper(m_count, 0));
  if (block == nullptr) return nullptr;
  for (int i = 0; i < m_pages.GetSize(); ++i) {
    const uint32_t at = static_cast<uint32_t>(i) * kPageSize;
    const uint32_t piece = m_count - at < kPageSize ? m_count - at : kPageSize;
    std::memcpy(block + at, m_pages[i], piece);
  }
  return block;
}

void EMemoryWriteStream::FreeBuffer(void* buffer) { MainHeap()->Free(buffer); }

void EMemoryWriteStream::WriteToStream(EStream& other, uint32_t start, uint32_t count) const {
  if (start >= m_count) return;
  if (count > m_count - start) count = m_count - start;
  while (count > 0) {
    const uint32_t inPage = start % kPageSize;
    uint32_t piece = kPageSize - inPage;
    if (piece > count) piece = count;
    other.Write(m_pages[static_cast<int>(start / kPageSize)] + inPage, static_cast<int>(piece));
    start += piece;
    count -= piece;
  }
}
