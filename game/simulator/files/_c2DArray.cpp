/*
 * Manages two-dimensional arrays whose row pointers and elements share one allocated block, and
 * saves them to and loads them from resource files. All arrays are linked in one global list,
 * which SetName searches to keep names unique. SetSize is the only place that allocates, and
 * loading goes through it after checking the sizes found in the data. WriteToDisk and ReadFromDisk
 * use DoStream for the current layout; an older layout is recognised by its first 16 bits and can
 * only be read.
 */
#include "game/simulator/files/_c2DArray.h"

#include <cstdio>
#include <cstring>

#include "base/ByteOrder.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/iResFile.h"

namespace {

// The top bit of a packet's 16-bit header marks a run; the low 15 bits hold the byte count.
constexpr uint16_t kArrayRunFlag = 0x8000;
constexpr int kArrayMaxPacketCount = 0x7FFF;
// A run of at least this many equal bytes gets a run packet of its own.
constexpr size_t kArrayMinRun = 8;
// The smallest packet: its header and one byte.
constexpr int kArrayMinPacketBytes = 3;
// Legacy layout: element size, rows, columns and 2 bytes, then 4 bytes per row.
constexpr uint32_t kArrayLegacyHeader = 8;
constexpr uint32_t kArrayLegacyRowBytes = 4;
constexpr uint64_t kArrayMaxElementBytes = 0x7FFFFFFF;
constexpr int kArrayNameCapacity = 64;

// rows x columns x element size, or more than kArrayMaxElementBytes when that does not fit.
uint64_t ArrayElementBytes(int rows, int columns, int elementSize) {
  if (rows <= 0 || columns <= 0 || elementSize <= 0) return 0;
  const uint64_t cells = uint64_t(rows) * uint64_t(columns);
  // Dividing the limit avoids a product that could wrap around: 65536 x 65536 cells of size 1 are
  // already 2^32 and are refused here.
  if (cells > kArrayMaxElementBytes / uint64_t(elementSize)) return kArrayMaxElementBytes + 1;
  return cells * uint64_t(elementSize);
}

}  // namespace

_c2DArray* _c2DArray::sArrayList = nullptr;
_c2DArray::AllocFn _c2DArray::m_pfnAlloc = _Default2dArrayAlloc;
_c2DArray::FreeFn _c2DArray::m_pfnFree = _Default2dArrayFree;

void* _Default2dArrayAlloc(size_t size) {
  return MainHeap()->MallocWrapper(static_cast<uint32_t>(size), 0);
}

void _Default2dArrayFree(void* block) {
  if (block != nullptr) MainHeap()->Free(block);
}

_c2DArray::_c2DArray(int elementSize, int rows, int columns, const BString& name)
    : m_elementSize(elementSize) {
  // SetName unlinks the array before linking it again, so it ends up in the list once.
  AddArray(this);
  SetName(name);
  SetSize(rows, columns);
}

_c2DArray::~_c2DArray() {
  FreeBlock();
  RemoveArray(this);
  m_rows = -1;
  m_columns = -1;
}

void _c2DArray::FreeBlock() {
  if (m_block != nullptr) m_pfnFree(m_block);
  m_block = nullptr;
}

size_t _c2DArray::ElementBytes() const {
  // Without a block the size is 0 whatever the dimensions say. Filling, copying and streaming rely
  // on this before they touch m_block[0].
  if (m_block == nullptr) return 0;
  return static_cast<size_t>(ArrayElementBytes(m_rows, m_columns, m_elementSize));
}

bool _c2DArray::SetSize(int rows, int columns) {
  // An unchanged size keeps the contents. Any other size drops them; nothing is carried over to
  // the new block.
  if (rows == m_rows && columns == m_columns && m_block != nullptr) return true;
  FreeBlock();
  m_rows = rows;
  m_columns = columns;
  // An empty array is a success without a block, whereas the failures below return false with the
  // new dimensions already set.
  if (rows <= 0 || columns <= 0) return true;
  const uint64_t elements = ArrayElementBytes(rows, columns, m_elementSize);
  if (elements > kArrayMaxElementBytes) return false;
  const size_t table = size_t(rows) * sizeof(unsigned char*);
  // For 3 rows of 4 two-byte elements and 8-byte pointers, the table takes 24 bytes and the rows
  // start at 24, 32 and 40, 48 bytes in all. The rows follow each other without gaps, so
  // m_block[0] addresses the whole contents.
  const size_t bytes = table + size_t(elements);
  if (bytes > kArrayMaxElementBytes) return false;  // beyond what the heap's sizes can express
  void* memory = m_pfnAlloc(bytes);
  if (memory == nullptr) return false;
  std::memset(memory, 0, bytes);
  m_block = static_cast<unsigned char**>(memory);
  unsigned char* row = static_cast<unsigned char*>(memory) + table;
  const size_t rowBytes = size_t(columns) * size_t(m_elementSize > 0 ? m_elementSize : 0);
  for (int i = 0; i < rows; ++i, row += rowBytes) m_block[i] = row;
  return true;
}

unsigned char* _c2DArray::GetRow(int x) const {
  if (m_block == nullptr || x < 0 || x >= m_rows) return nullptr;
  return m_block[x];
}

void _c2DArray::ClearBytes(signed char fill) {
  if (const size_t bytes = ElementBytes())
    std::memset(m_block[0], static_cast<unsigned char>(fill), bytes);
}

void _c2DArray::CopyFrom(const _c2DArray* other) {
  // Arrays of different shape or element size are left as they are, without an error.
  if (other == nullptr || other->m_elementSize != m_elementSize || other->m_rows != m_rows ||
      other->m_columns != m_columns) {
    return;
  }
  const size_t bytes = ElementBytes();
  if (bytes != 0 && other->ElementBytes() == bytes)
    std::memcpy(m_block[0], other->m_block[0], bytes);
}

void _c2DArray::SetName(const BString& name) {
  // The array leaves the list first, so its own current name does not count as taken.
  RemoveArray(this);
  BString candidate = name;
  // The number is appended to the requested name, not to the last attempt: if "Cost" and "Cost0"
  // are taken, the result is "Cost1". An empty name starts at "0".
  for (int counter = 0; candidate.empty() || GetArray(candidate) != nullptr; ++counter) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", counter);
    const size_t length = name.length() + std::strlen(text);
    char* joined = new char[length + 1];
    std::snprintf(joined, length + 1, "%s%s", name.c_str(), text);
    candidate = joined;
    delete[] joined;
  }
  m_name = candidate;
  AddArray(this);
}

_c2DArray* _c2DArray::GetArray(const BString& name) {
  for (_c2DArray* a = sArrayList; a != nullptr; a = a->m_next) {
    if (a->m_name == name) return a;
  }
  return nullptr;
}

void _c2DArray::AddArray(_c2DArray* array) {
  array->m_next = sArrayList;
  sArrayList = array;
}

void _c2DArray::RemoveArray(_c2DArray* array) {
  // Walking over the links rather than the arrays treats the list head like any other link. An
  // array that is not in the list changes nothing.
  for (_c2DArray** link = &sArrayList; *link != nullptr; link = &(*link)->m_next) {
    if (*link == array) {
      *link = array->m_next;
      array->m_next = nullptr;
      return;
    }
  }
}

void _c2DArray::Swizzle(void*, int) {}

void _c2DArray::DoStream(ReconBuffer* b, bool compressed) {
  // These zeros come first in the stream, and ReadFromDisk tells this layout from the older one by
  // them.
  short reserved[2] = {0, 0};
  b->Recon16(reserved, 2);
  // The header goes through local copies, so a read does not change the array before the values
  // are checked.
  int rows = m_rows;
  int columns = m_columns;
  int elementSize = m_elementSize;
  int compressedFlag = compressed ? 1 : 0;
  b->ReconInt(&rows);
  b->ReconInt(&columns);
  b->ReconInt(&elementSize);
  b->ReconInt(&compressedFlag);
  if (b->Failed()) return;
  if (b->IsReading()) {
    // When reading, the flag in the data replaces the caller's argument.
    compressed = compressedFlag != 0;
    // The sizes come from the data: they must be sound and describable by what is left of it (a
    // packet of at least three bytes covers at most 32767 element bytes).
    const uint64_t elements = ArrayElementBytes(rows, columns, elementSize);
    const uint64_t remaining = uint64_t(b->GetSize() - b->GetPosition());
    // With 30 bytes left, at most 10 packets can follow, which describe up to 327,670 element
    // bytes.
    const uint64_t describable =
        compressed ? remaining / kArrayMinPacketBytes * kArrayMaxPacketCount : remaining;
    // The row table counts too: with element size 0 the elements need no bytes, yet a huge row
    // count would still demand a huge table.
    const uint64_t rowTable = rows > 0 && columns > 0 ? uint64_t(rows) * sizeof(unsigned char*) : 0;
    if (rows < 0 || columns < 0 || elementSize < 0 ||
        elements + rowTable > uint64_t(kMaxReadBytes) || elements > describable) {
      b->Fail();
      return;
    }
    // A block sized for another element size is not reused.
    if (elementSize != m_elementSize) FreeBlock();
    m_elementSize = elementSize;
    if (!SetSize(rows, columns)) {
      b->Fail();
      return;
    }
  }
  const size_t bytes = ElementBytes();
  if (bytes == 0) return;
  if (compressed) {
    StreamCompressed(b);
  } else {
    b->Recon8(m_block[0], static_cast<int>(bytes));
  }
}

// Treats the contents as one sequence of bytes, so a packet may cross from one row into the next.
// Reader and writer must agree on the header bits and on the padding.
void _c2DArray::StreamCompressed(ReconBuffer* b) {
  unsigned char* data = m_block[0];
  const size_t total = ElementBytes();
  unsigned char pad = 0;
  size_t p = 0;
  if (b->IsReading()) {
    while (p < total && !b->Failed()) {
      short header = 0;
      b->Recon16(&header);
      const uint16_t word = static_cast<uint16_t>(header);
      const size_t count = word & kArrayMaxPacketCount;
      if (b->Failed()) return;
      // A count of 0 would never advance p, and one larger than the rest would write past the
      // block.
      if (count == 0 || count > total - p) {
        b->Fail();
        return;
      }
      if (word & kArrayRunFlag) {
        unsigned char value = 0;
        b->Recon8(&value);
        std::memset(data + p, value, count);
      } else {
        b->Recon8(data + p, static_cast<int>(count));
      }
      // Packets end at an even position: from an even start, 2 header bytes and 5 data bytes take
      // 7, and one pad byte makes 8.
      if (b->GetPosition() & 1) b->Recon8(&pad);
      p += count;
    }
    return;
  }
  while (p < total && !b->Failed()) {
    // The first run of kArrayMinRun or more equal bytes from p.
    size_t q = p;
    size_t run = 0;
    // Shorter runs are skipped over and join the literal packet. For A, B and ten Cs, q stops at
    // 2: the first packet carries A and B literally, and the next pass starts on the run of 10.
    while (q < total) {
      size_t r = q + 1;
      while (r < total && data[r] == data[q]) ++r;
      if (r - q >= kArrayMinRun) {
        run = r - q;
        break;
      }
      q = r;
    }
    // q can equal p only when a long enough run starts right there, since otherwise the scan has
    // moved q forward.
    const bool isRun = q == p;
    size_t count = isRun ? run : q - p;
    // The rest is left for the next pass: a run of 40,000 becomes packets of 32,767 and 7,233.
    if (count > size_t(kArrayMaxPacketCount)) count = kArrayMaxPacketCount;
    short header = static_cast<short>((isRun ? kArrayRunFlag : 0) | count);
    b->Recon16(&header);
    if (isRun) {
      unsigned char value = data[p];
      b->Recon8(&value);
    } else {
      b->Recon8(data + p, static_cast<int>(count));
    }
    if (b->GetPosition() & 1) b->Recon8(&pad);
    p += count;
  }
}

int _c2DArray::WriteToDisk(iResFile* file, uint32_t type, short id, bool compressed) {
  // The exact length comes from a counting pass, so the handle never needs shrinking and a large
  // array of few runs cannot outgrow it.
  ReconBuffer counter;
  DoStream(&counter, compressed);
  Memory::HandleNode* handle = Memory::HAlloc_nodbg(MainHeap(), counter.GetPosition());
  if (handle == nullptr) return iResFile::kErrNoDefragMemory;
  ReconBuffer writer(Memory::HLock(handle), counter.GetPosition(), ReconBuffer::kWrite);
  // The second pass must produce the same bytes as the counting pass, since the handle has exactly
  // that length.
  DoStream(&writer, compressed);
  if (writer.Failed()) {
    Memory::HFree(handle);
    return iResFile::kErrBadBlock;
  }
  char name[kArrayNameCapacity] = {};
  // At most 63 characters are copied into the zeroed array, so the name stays terminated.
  std::strncpy(name, m_name.c_str(), kArrayNameCapacity - 1);
  file->Add(handle, type, id, name, false);
  if (const int error = file->GetError(); error != iResFile::kErrNone) {
    // The handle is freed here only while Add has not succeeded; after that this function no
    // longer frees it.
    Memory::HFree(handle);
    return error;
  }
  file->Write(handle);
  return file->GetError();
}

int _c2DArray::ReadFromDisk(iResFile* file, uint32_t type, short id, void (*)(void*, int)) {
  // Nothing to convert: both layouts are read in their own byte order below.
  Memory::HandleNode* handle = file->GetByID(type, id, nullptr);
  if (handle == nullptr) {
    const int error = file->GetError();
    // The file's own error takes precedence; a missing resource without one is reported as
    // kErrNoResource.
    return error != iResFile::kErrNone ? error : iResFile::kErrNoResource;
  }
  const uint32_t size = Memory::HGetSize(handle);
  const unsigned char* data = static_cast<const unsigned char*>(Memory::HLock(handle));
  int result = 0;
  if (size < 2) {
    result = -1;
  } else if (LoadBE16(data) != 0) {
    // A nonzero first value is the element size of the older layout. Data too short for its header
    // yields -1, which the check below rejects.
    const int elementSize = size >= kArrayLegacyHeader ? int16_t(LoadBE16(data)) : -1;
    const int rows = size >= kArrayLegacyHeader ? int16_t(LoadBE16(data + 2)) : -1;
    const int columns = size >= kArrayLegacyHeader ? int16_t(LoadBE16(data + 4)) : -1;
    const uint64_t elements = ArrayElementBytes(rows, columns, elementSize);
    // The 4 bytes per row are skipped, not read: with 3 rows the elements start at 8 + 12 = 20.
    const uint64_t start =
        kArrayLegacyHeader + (rows > 0 ? uint64_t(rows) * kArrayLegacyRowBytes : 0);
    if (elementSize < 0 || rows < 0 || columns < 0 || start + elements > size) {
      result = -1;
    } else {
      if (elementSize != m_elementSize) FreeBlock();
      m_elementSize = elementSize;
      if (!SetSize(rows, columns)) {
        result = -1;
      } else if (const size_t bytes = ElementBytes()) {
        std::memcpy(m_block[0], data + start, bytes);
      }
    }
  } else {
    ReconBuffer reader(const_cast<unsigned char*>(data), int(size), ReconBuffer::kRead);
    // The false has no effect on reading, as the stream's own flag decides about compression.
    DoStream(&reader, false);
    if (reader.Failed()) result = -1;
  }
  // Every path that obtained the handle ends here, and data must not be used afterwards.
  file->Release(handle);
  return result;
}
