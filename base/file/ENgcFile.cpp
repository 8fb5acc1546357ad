/*
 * Reads a disc file through one block-aligned buffer. Creator opens the file and fills in the base
 * fields; Read then repeats BufferReadRequest, which refills from the disc when m_refill is set
 * and copies what the buffer holds. Seek touches no disc: it moves the position and the buffer
 * offset together, and sets m_refill when the target lies outside the buffer.
 */
#include "base/file/ENgcFile.h"

#include <cstring>

#include "base/memory/QvHeap.h"

namespace {

constexpr int32_t kReadPriority = 2;

uint32_t RoundUp(uint32_t value, uint32_t multiple) {
  return (value + multiple - 1) / multiple * multiple;
}

}  // namespace

uint32_t& ENgcFile::TotalRead() {
  static uint32_t totalRead = 0;
  return totalRead;
}

EFile* ENgcFile::Creator(EFile*, const char* path, const char*, DeviceType device,
                         AccessMode access, unsigned int, unsigned int size2) {
  ENgcFile* file = new ENgcFile(size2 != 0 ? size2 : kDefaultBufferSize);
  if (!DVDOpen(path, &file->m_fileInfo)) {
    // Deleted directly, because Destroy would first close a file that was never opened.
    delete file;
    return nullptr;
  }
  file->m_accessMode = access;
  file->m_deviceType = device;
  file->m_ioMode = kIOAny;
  file->m_length = DVDGetLength(&file->m_fileInfo);
  file->SetName(path);
  return file;
}

ENgcFile::ENgcFile(uint32_t bufferSize)
    : m_position(0),
      // A refill starts at a 2048-byte boundary up to 2047 bytes before the position, so a smaller
      // buffer (or one that is not a whole number of blocks) could leave nothing to copy.
      m_bufferSize(bufferSize < kBlockSize ? kBlockSize : RoundUp(bufferSize, kBlockSize)),
      m_buffer(static_cast<uint8_t*>(
          ResourceHeap()->MallocAlignedWrapper(m_bufferSize, kBlockSize, 0, 0))),
      m_bufferOffset(0),
      m_bufferValid(0),
      m_refill(true) {
  std::memset(&m_fileInfo, 0, sizeof m_fileInfo);
  // Has to follow the memset, which would turn the -1 into 0.
  m_fileInfo.hostFile = -1;
}

ENgcFile::~ENgcFile() { ResourceHeap()->Free(m_buffer); }

void ENgcFile::Destroy() {
  DVDClose(&m_fileInfo);
  delete this;
}

uint32_t ENgcFile::BufferReadRequest(void* destination, uint32_t wanted) {
  if (m_refill) {
    // For position 3000 in a 10000-byte file the offset is 952 and the read starts at 2048, so the
    // buffer covers 2048 to 6143.
    m_bufferOffset = m_position % kBlockSize;
    const uint32_t start = m_position - m_bufferOffset;
    const uint32_t left = start < m_length ? m_length - start : 0;
    const uint32_t length = left < m_bufferSize ? RoundUp(left, 32) : m_bufferSize;
    TotalRead() += length;
    const int32_t result = DVDReadPrio(&m_fileInfo, m_buffer, static_cast<int32_t>(length),
                                       static_cast<int32_t>(start), kReadPriority);
    if (result < 0) {
      // m_refill stays set, so the next request tries the disc again.
      m_bufferValid = 0;
      return 0;
    }
    m_bufferValid = static_cast<uint32_t>(result);
    m_refill = false;
  }
  const uint32_t held = m_bufferValid < m_bufferSize ? m_bufferValid : m_bufferSize;
  const uint32_t available = m_bufferOffset < held ? held - m_bufferOffset : 0;
  uint32_t copied = wanted;
  // A request for exactly the available bytes leaves m_refill clear; the next one then finds 0
  // available, copies nothing and sets it.
  if (wanted > available) {
    copied = available;
    m_refill = true;
  }
  std::memcpy(destination, m_buffer + m_bufferOffset, copied);
  m_bufferOffset += copied;
  m_position += copied;
  return copied;
}

unsigned long ENgcFile::Read(void* buffer, unsigned long n) {
  const uint32_t left = m_position < m_length ? m_length - m_position : 0;
  const uint32_t wanted = n < left ? static_cast<uint32_t>(n) : left;
  uint8_t* to = static_cast<uint8_t*>(buffer);
  uint32_t copied = 0;
  // Two requests in a row without a byte mean the disc gave nothing at the position (a failed read,
  // or a file that shrank on the host): the read ends there.
  int idle = 0;
  // One empty request can simply mean that the buffer was used up, so only the second in a row
  // ends the read.
  while (copied < wanted && idle < 2) {
    const uint32_t got = BufferReadRequest(to + copied, wanted - copied);
    idle = got == 0 ? idle + 1 : 0;
    copied += got;
  }
  return copied;
}

unsigned int ENgcFile::Seek(unsigned int offset, SeekType type) {
  uint32_t target;
  if (type == kSeekStart) {
    target = offset;
  } else if (type == kSeekCurrent) {
    target = m_position + offset;
  } else {
    target = m_length - offset;
  }
  // Unsigned arithmetic: a target before the buffer wraps to a huge offset, so the single
  // comparison below catches both directions.
  m_bufferOffset += target - m_position;
  if (m_bufferOffset >= m_bufferSize) m_refill = true;
  m_position = target;
  return target;
}
