/*
 * Keeps a whole file in memory between opening and closing. Open reads the contents through the
 * shared device into one heap buffer, reads and writes then work on that buffer at a current
 * position, and Flush or Close sends changed contents back. A non-null buffer is what marks the
 * file as open, so the operations on contents check it first and failed opens leave it null. The
 * path helpers at the end are independent of the class and share one scan for separators and dots.
 */
#include "game/simulator/files/MemFile.h"

#include <cstring>

#include "base/memory/QvHeap.h"
#include "game/simulator/files/iResFile.h"

namespace {

MemFile::Device* s_memFileDevice = nullptr;

// Even at this limit CapacityFor gives 0x80000000, which still fits in 32 unsigned bits.
constexpr uint32_t kMaxMemFileSize = 0x7FFFF000u;  // sizes stay positive 32-bit numbers

// (n + 4096) rounded down to a multiple of 4096: always room beyond n.
uint32_t CapacityFor(uint32_t n) { return (n + MemFile::kStep) & ~(MemFile::kStep - 1); }

unsigned char* NewMemFileBuffer(uint32_t capacity) {
  return static_cast<unsigned char*>(MainHeap()->MallocAlignedWrapper(capacity, 64, 0, 0));
}

}  // namespace

// One device serves every MemFile. The pointer is only stored, never freed here, and the previous
// one is returned so that a caller can put it back.
MemFile::Device* MemFile::SetDevice(Device* device) {
  Device* previous = s_memFileDevice;
  s_memFileDevice = device;
  return previous;
}

MemFile::Device* MemFile::GetDevice() { return s_memFileDevice; }

MemFile::MemFile()
    : m_writable(false),
      m_modified(false),
      m_buffer(nullptr),
      m_capacity(0),
      m_position(0),
      m_size(0) {}

MemFile::~MemFile() {
  if (m_buffer == nullptr) return;
  Close();
  if (m_buffer != nullptr) {  // the flush failed: nothing more can be done with the contents
    MainHeap()->Free(m_buffer);
    m_buffer = nullptr;
  }
}

int MemFile::Create(const char* name) {
  if (m_buffer) return iResFile::kErrAlreadyOpen;
  Device* device = s_memFileDevice;
  if (device == nullptr) return iResFile::kErrCannotCreate;
  if (device->FileExists(name)) return iResFile::kErrFileExists;
  return device->CreateFile(name) ? iResFile::kErrNone : iResFile::kErrCannotCreate;
}

int MemFile::Delete(const char* name) {
  if (m_buffer) return iResFile::kErrAlreadyOpen;
  Device* device = s_memFileDevice;
  if (device == nullptr || !device->FileExists(name)) return iResFile::kErrNoSuchFile;
  return device->DeleteFile(name) ? iResFile::kErrNone : iResFile::kErrCannotDelete;
}

int MemFile::Open(const char* name) {
  if (m_buffer) return iResFile::kErrAlreadyOpen;
  Device* device = s_memFileDevice;
  Device::File* file = device ? device->OpenFile(name, false) : nullptr;
  m_writable = true;
  m_modified = false;
  if (file == nullptr) return iResFile::kErrBadArgument;
  m_name = name;
  m_position = 0;
  const int size = file->GetSize();
  if (size < 0 || uint32_t(size) > kMaxMemFileSize) {
    device->ReleaseFile(file);
    return iResFile::kErrBadArgument;
  }
  m_size = uint32_t(size);
  // An empty file still gets 4096 bytes, so its buffer is non-null and it counts as open; 4096
  // bytes of contents get 8192.
  m_capacity = CapacityFor(m_size);
  m_buffer = NewMemFileBuffer(m_capacity);
  if (m_buffer == nullptr) {
    device->ReleaseFile(file);
    return iResFile::kErrBadArgument;
  }
  const bool read = m_size == 0 || file->Read(m_buffer, int(m_size));
  device->ReleaseFile(file);
  if (!read) {
    MainHeap()->Free(m_buffer);
    m_buffer = nullptr;
    return iResFile::kErrBadArgument;
  }
  return iResFile::kErrNone;
}

// A failed flush returns before the buffer is freed, so the file stays open with its changes and
// Close can be called again.
int MemFile::Close() {
  if (m_buffer == nullptr) return iResFile::kErrNotOpen;
  if (m_writable && m_modified) {
    const int flushed = Flush();
    if (flushed != iResFile::kErrNone) return flushed;
  }
  MainHeap()->Free(m_buffer);
  m_buffer = nullptr;
  m_capacity = m_size = m_position = 0;
  return iResFile::kErrNone;
}

int MemFile::ReadBlock(void* dst, int* count) {
  if (m_buffer == nullptr) return iResFile::kErrNotOpen;
  if (*count < 0) {
    *count = 0;
    return iResFile::kErrBadArgument;
  }
  if (m_position > m_size) {
    *count = 0;
    return iResFile::kErrPastEnd;
  }
  int result = iResFile::kErrNone;
  // The position is at most the size here, so the subtraction cannot wrap. With size 10 and
  // position 8, a request for 5 bytes copies 2, sets the count to 2 and returns kErrPastEnd.
  if (uint32_t(*count) > m_size - m_position) {
    *count = int(m_size - m_position);
    result = iResFile::kErrPastEnd;
  }
  if (*count) std::memcpy(dst, m_buffer + m_position, size_t(*count));
  m_position += uint32_t(*count);
  return result;
}

// The old buffer is freed only after the new one is filled, so a failure leaves contents and
// capacity as they were. Pointers into the old buffer are invalid after success.
bool MemFile::Grow(uint32_t needed) {
  if (needed > kMaxMemFileSize) return false;
  const uint32_t capacity = CapacityFor(needed);
  unsigned char* bigger = NewMemFileBuffer(capacity);
  if (bigger == nullptr) return false;
  std::memcpy(bigger, m_buffer, m_size);
  MainHeap()->Free(m_buffer);
  m_buffer = bigger;
  m_capacity = capacity;
  return true;
}

int MemFile::WriteBlock(const void* src, int* count) {
  if (m_buffer == nullptr) return iResFile::kErrNotOpen;
  if (!m_writable) return iResFile::kErrNotWritable;
  if (*count < 0) {
    *count = 0;
    return iResFile::kErrBadArgument;
  }
  int result = iResFile::kErrNone;
  // The sum is taken in 64 bits because position plus count can exceed 32 bits. An end past the
  // limit is passed on as limit + 1, which Grow refuses.
  const uint64_t end = uint64_t(m_position) + uint32_t(*count);
  if (end > m_capacity && !Grow(end > kMaxMemFileSize ? kMaxMemFileSize + 1 : uint32_t(end))) {
    *count = m_position < m_capacity ? int(m_capacity - m_position) : 0;
    // The write still goes ahead with the bytes that fit in the present capacity, so the caller
    // must look at the count as well as the error.
    result = iResFile::kErrCannotGrow;
  }
  if (*count > 0) {
    // SetPos may have moved past the end. With size 10 and position 20, writing 5 bytes first
    // zeroes bytes 10 to 19 and leaves a size of 25.
    if (m_position > m_size) std::memset(m_buffer + m_size, 0, m_position - m_size);
    std::memcpy(m_buffer + m_position, src, size_t(*count));
    m_position += uint32_t(*count);
    if (m_position > m_size) m_size = m_position;
    m_modified = true;
  }
  return result;
}

// Positions past the end are accepted: a read there fails with kErrPastEnd, while a write extends
// the file.
int MemFile::SetPos(int position) {
  if (m_buffer == nullptr) return iResFile::kErrNotOpen;
  if (position < 0) return iResFile::kErrBadArgument;
  m_position = uint32_t(position);
  return iResFile::kErrNone;
}

int MemFile::GetFileSize(int* size) const {
  if (m_buffer == nullptr) return iResFile::kErrNotOpen;
  *size = int(m_size);
  return iResFile::kErrNone;
}

int MemFile::SetFileSize(int size) {
  if (m_buffer == nullptr) return iResFile::kErrNotOpen;
  if (!m_writable) return iResFile::kErrNotWritable;
  if (size < 0) return iResFile::kErrBadArgument;
  if (uint32_t(size) > m_capacity && !Grow(uint32_t(size))) return iResFile::kErrCannotGrow;
  // Bytes beyond the size may be left over from longer contents, so growth clears them even when
  // the capacity suffices.
  if (uint32_t(size) > m_size) std::memset(m_buffer + m_size, 0, uint32_t(size) - m_size);
  // The position moves to the new end, so the next write appends.
  m_position = m_size = uint32_t(size);
  return iResFile::kErrNone;
}

int MemFile::Flush() {
  if (m_buffer == nullptr) return iResFile::kErrNotOpen;
  if (!m_writable || !m_modified) return iResFile::kErrNone;
  Device* device = s_memFileDevice;
  if (device == nullptr) return iResFile::kErrNotWritable;
  Device::File* file = device->OpenFile(m_name.c_str(), true);
  // The file may not exist on the device yet, so it is created and the open is tried once more.
  if (file == nullptr && device->CreateFile(m_name.c_str())) {
    file = device->OpenFile(m_name.c_str(), true);
  }
  if (file == nullptr) return iResFile::kErrNotWritable;
  // The size is set after the write so that a stored file that was longer does not keep its old
  // tail.
  const bool written =
      (m_size == 0 || file->WriteBytes(m_buffer, int(m_size))) && file->SetSize(int(m_size));
  device->ReleaseFile(file);
  if (!written) return iResFile::kErrNotWritable;
  // Cleared only once both steps have succeeded; after a failure the next Flush writes everything
  // again.
  m_modified = false;
  return iResFile::kErrNone;
}

int MemFile::GetFileName(StringBuffer& name) const {
  if (m_buffer == nullptr) return iResFile::kErrNotOpen;
  name.copy(m_name);
  return iResFile::kErrNone;
}

void MemFile::SetFileName(const StringBuffer& name) { m_name.copy(name); }

// Path helpers ----------------------------------------------------------------------------------

namespace {

// The directory's end (after its separator) and the extension's start in the path.
void FindPathParts(const char* path, size_t* nameStart, size_t* extStart) {
  const size_t length = std::strlen(path);
  size_t start = 0;
  for (size_t i = 0; i < length; ++i) {
    if (path[i] == '/' || path[i] == '\\') start = i + 1;
  }
  size_t ext = length;
  // The search starts at the name, so dots in directories do not count, and the last dot wins. For
  // "a.b/c.d.iff" the name starts at 4 and the extension at 7; without a dot the extension is
  // empty.
  for (size_t i = start; i < length; ++i) {
    if (path[i] == '.') ext = i;
  }
  *nameStart = start;
  *extStart = ext;
}

}  // namespace

// The extension keeps its dot and the directory its separator, so joining the three parts gives
// the path again.
void SplitPath(const char* path, StringBuffer& dir, StringBuffer& name, StringBuffer& ext) {
  size_t nameStart, extStart;
  FindPathParts(path, &nameStart, &extStart);
  dir.erase();
  dir.append(path, int(nameStart));
  name.erase();
  name.append(path + nameStart, int(extStart - nameStart));
  ext.copy(path + extStart);
}

void ExtractFileName(const char* path, StringBuffer& out) {
  size_t nameStart, extStart;
  FindPathParts(path, &nameStart, &extStart);
  out.copy(path + nameStart);
}

// Unlike the name from SplitPath, the base keeps the directory.
void ExtractExtension(const char* path, StringBuffer& base, StringBuffer& ext) {
  size_t nameStart, extStart;
  FindPathParts(path, &nameStart, &extStart);
  base.erase();
  base.append(path, int(extStart));
  ext.copy(path + extStart);
}
