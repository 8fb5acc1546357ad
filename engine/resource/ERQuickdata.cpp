/*
 * Loads an image of sorted tables from a file into one heap block, turns its stored addresses into
 * relative pointers, and answers lookups inside that block. Load and Reload both go through
 * ReloadXImage, which reads the directories, sizes and fills the block, applies the fix-up lists
 * and has the result validated before it is returned. The lookups work in place and rely on those
 * checks instead of repeating them. What they return points into the block, so it goes stale once
 * the block is freed. Embedded images take a separate path that relocates the caller's memory
 * directly.
 */
#include "engine/resource/ERQuickdata.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "base/file/EFile.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERBinary.h"
#include "platform/os/os.h"

namespace {

constexpr uint32_t kRoundTo = 4;

// Adding 3 and clearing the low two bits moves up to the next multiple of 4: 5 gives 8, and 8
// stays 8.
uint32_t RoundUp4(uint32_t n) { return (n + (kRoundTo - 1)) & ~(kRoundTo - 1); }

// Reads a fix-up list in chunks of at most 16 entries, as the list may be long.
class U32Reader {
 public:
  U32Reader(EFile* file, uint32_t count) : m_file(file), m_left(count) {}

  // The next entry; false when the list is used up or the file ends early (m_short then tells).
  bool Next(uint32_t& value) {
    // The buffer is refilled only once its entries are used up, so a list of 20 entries takes two
    // reads, of 16 and then 4.
    if (m_at == m_have) {
      if (m_left == 0) return false;
      const uint32_t want = m_left < kChunk ? m_left : kChunk;
      const unsigned long got = m_file->Read(m_bytes, want * 4);
      // A partial chunk is dropped whole: none of its entries are handed out, even those that did
      // arrive.
      if (got != want * 4) {
        m_short = true;
        return false;
      }
      m_left -= want;
      m_have = want;
      m_at = 0;
    }
    value = LoadBE32(m_bytes + 4 * m_at++);
    return true;
  }
  bool IsShort() const { return m_short; }

 private:
  static constexpr uint32_t kChunk = 16;
  EFile* m_file;
  // Entries still to be read from the file; those waiting in m_bytes are already subtracted.
  uint32_t m_left;
  // Entries held in m_bytes, of which m_at is the next to hand out; equal values mean the buffer
  // is used up.
  uint32_t m_have = 0;
  uint32_t m_at = 0;
  bool m_short = false;
  unsigned char m_bytes[kChunk * 4];
};

// Reads at the current file position and leaves it just past the record, so repeated calls walk
// through consecutive directories.
bool ReadDirectory(EFile* file, EXPORT_DIRECTORY& dir) {
  unsigned char bytes[EXPORT_DIRECTORY::kSize];
  if (file->Read(bytes, sizeof bytes) != sizeof bytes) {
    OSReport("quickdata: an export directory is cut short\n");
    return false;
  }
  dir = EXPORT_DIRECTORY::FromBytes(bytes);
  // The record's own size doubles as a format check: data that is not a directory, or one of
  // another layout, is refused before its offsets are used.
  if (dir.recordSize != EXPORT_DIRECTORY::kSize) {
    OSReport("quickdata: an export directory gives a record size of %u\n", dir.recordSize);
    return false;
  }
  return true;
}

// Where a resource's bytes end: `length` bytes after its start `start`, or the file's end when the
// length is not known (0) or reaches past it.
class ResourceSpan {
 public:
  ResourceSpan(const EFile* file, uint32_t start, uint32_t length) : m_start(start) {
    const uint64_t fileEnd = file->GetLength();
    // The sum is made in 64 bits so that a large length cannot wrap to a small end. With start
    // 100, length 50 and a file of 120 bytes, 150 is past the file and the end becomes 120.
    const uint64_t end = static_cast<uint64_t>(start) + length;
    m_end = length == 0 || end > fileEnd ? fileEnd : end;
  }
  // `size` bytes at `offset` from the resource's start lie inside it.
  bool Holds(uint32_t offset, uint32_t size) const {
    // Widening the first operand makes the whole sum 64-bit, so large offsets and sizes from the
    // file cannot wrap around and pass.
    return static_cast<uint64_t>(m_start) + offset + size <= m_end;
  }
  uint32_t Start() const { return m_start; }

 private:
  uint32_t m_start;
  // A position in the file, one past the last usable byte, not an offset from m_start.
  uint64_t m_end;
};

bool SeekExactly(EFile* file, uint64_t position) {
  // Without this test the cast below would drop the high bits and seek to an unrelated place.
  if (position > UINT32_MAX) return false;
  const uint32_t p = static_cast<uint32_t>(position);
  return file->Seek(p, EFile::kSeekStart) == p;
}

// Applies one fix-up list to the relocator's current region. Every entry is checked; a short list
// (the file ends inside it, or a run lacks its start entry) fails too, since the words it leaves
// unrelocated would not be pointers.
bool applyFixups(ImageRelocator& relocator, EFile* file, const ResourceSpan& span,
                 const EXPORT_DIRECTORY& dir) {
  if (!span.Holds(dir.fixupOffset, dir.fixupSize)) {
    OSReport("quickdata: a fix-up list of %u bytes at %u does not fit the resource\n",
             dir.fixupSize, dir.fixupOffset);
    return false;
  }
  if (!SeekExactly(file, static_cast<uint64_t>(span.Start()) + dir.fixupOffset)) {
    OSReport("quickdata: cannot seek to a fix-up list at %u\n", dir.fixupOffset);
    return false;
  }
  // The size is in bytes and an entry takes 4, so 40 bytes make 10 entries; a remainder below 4 is
  // not read.
  U32Reader reader(file, dir.fixupSize / 4);
  uint32_t entry = 0;
  while (reader.Next(entry)) {
    RelocStatus status;
    // Word offsets are multiples of 4, which leaves the low two bits of an entry free to choose
    // its form. 0x40 fixes the one word at 0x40.
    switch (entry & 3) {
      case 0:
        status = relocator.Fix(entry);
        break;
      // The upper 30 bits are a count and the next entry is the start: 0x15 followed by 0x80 fixes
      // 5 words from 0x80. This form uses up two list entries.
      case 1: {
        uint32_t first = 0;
        if (!reader.Next(first)) {
          OSReport("quickdata: a run of %u pointers lacks its start\n", entry >> 2);
          return false;
        }
        status = relocator.FixRun(first, entry >> 2);
        break;
      }
      // Low bits of 2 or 3 are themselves the run length: 0x42 fixes 2 words from 0x40, and 0x43
      // fixes 3.
      default:
        status = relocator.FixRun(entry & ~3u, entry & 3);
        break;
    }
    if (status != RelocStatus::kOk) {
      OSReport("quickdata: fix-up entry 0x%x: %s at 0x%x\n", entry, RelocStatusText(status),
               relocator.LastFailedOffset());
      return false;
    }
  }
  // Next returns false both at the end of the list and on a short read, so the two have to be told
  // apart after the loop.
  if (reader.IsShort()) {
    OSReport("quickdata: the fix-up list is cut short\n");
    return false;
  }
  return true;
}

// The checks of a relocated block, all on host addresses inside [block, block + size).
class BlockBounds {
 public:
  BlockBounds(const unsigned char* block, uint32_t size) : m_block(block), m_size(size) {}

  // `length` bytes at p lie inside the block.
  bool Holds(const void* p, uint64_t length) const {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    // The end address itself is accepted only for zero bytes, which lets an empty array sit at the
    // very end of the block.
    if (b < m_block || b >= m_block + m_size) return length == 0 && b == m_block + m_size;
    return static_cast<uint64_t>(b - m_block) + length <= m_size;
  }
  // A zero-terminated text starts inside the block and ends before the block does.
  bool HoldsString(const char* s) const {
    // Testing one byte first proves that s is inside the block, so the subtraction below cannot
    // wrap and at least one byte is left to search.
    if (s == nullptr || !Holds(s, 1)) return false;
    const size_t left =
        m_size - static_cast<size_t>(reinterpret_cast<const unsigned char*>(s) - m_block);
    return std::memchr(s, 0, left) != nullptr;
  }
  // Alignment is measured from the block's start, not on the host address.
  bool Aligned4(const void* p) const {
    return ((static_cast<const unsigned char*>(p) - m_block) & 3) == 0;
  }

 private:
  const unsigned char* m_block;
  uint32_t m_size;
};

using AnyTable = ERQTable<unsigned char>;

// Records follow the 24-byte header at 20 bytes each, so index 2 lies at 24 + 40 = 64. The index
// is not checked here; callers keep it below the table count. Rows are typed as bytes because
// their real type is unknown, which makes row arithmetic count in bytes.
const AnyTable* TableAt(const void* image, int index) {
  return reinterpret_cast<const AnyTable*>(static_cast<const unsigned char*>(image) +
                                           sizeof(ERQImageHeader)) +
         index;
}

// The index of `name` among `count` names sorted by strcmp, where nameAt(i) is the i-th; -1 when it
// is not there. Tables are sorted by their names and rows by theirs.
template <typename NameAt>
int FindSortedName(const char* name, int count, NameAt nameAt) {
  int low = 0;
  // With a count of 0 this is -1, so the loop is skipped and nameAt is never called.
  int high = count - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    // The search relies on strcmp order: in a list sorted differently, a name that is present
    // could be missed. Among equal names, whichever is probed first is returned.
    const int order = std::strcmp(name, nameAt(middle));
    if (order == 0) return middle;
    if (order < 0) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return -1;
}

// Counting 0 as 1 keeps the divisions in findRow defined. Negative sizes do not get this far, as
// ValidateImage rejects them.
uint32_t RowSize(const AnyTable* table) {
  const int32_t size = table->rowSize;
  return size == 0 ? 1u : static_cast<uint32_t>(size);
}

}  // namespace

// Decodes word by word instead of copying the struct, so the result does not depend on the host's
// byte order: bytes 00 00 00 18 give 24.
EXPORT_DIRECTORY EXPORT_DIRECTORY::FromBytes(const unsigned char* bytes) {
  EXPORT_DIRECTORY dir;
  dir.recordSize = LoadBE32(bytes);
  dir.dataOffset = LoadBE32(bytes + 4);
  dir.dataSize = LoadBE32(bytes + 8);
  dir.fixupOffset = LoadBE32(bytes + 12);
  dir.fixupSize = LoadBE32(bytes + 16);
  dir.buildAddress = LoadBE32(bytes + 20);
  return dir;
}

void* ERQuickdata::operator new(std::size_t size) { return _quickdataman.Alloc(size, 8); }

void ERQuickdata::operator delete(void* p) { _quickdataman.Free(p); }

// The image is an allocation of its own; operator delete releases only the object's memory.
ERQuickdata::~ERQuickdata() { reset(); }

void ERQuickdata::reset() {
  if (m_image != nullptr) _quickdataman.Free(m_image);
  // Clearing both members makes a repeated reset harmless and lets the lookups see that there is
  // no image.
  m_image = nullptr;
  m_imageSize = 0;
}

bool ERQuickdata::Load(EFile* file, int language, unsigned int length) {
  // The old image goes first, so a failed load leaves the object empty rather than holding the
  // previous data.
  reset();
  unsigned int size = 0;
  // The null buffer makes ReloadXImage allocate a block, whose size it passes back through `size`.
  void* image = ReloadXImage(file, length, nullptr, size, language);
  if (image == nullptr) return false;
  m_image = image;
  m_imageSize = size;
  SetResSize(size);
  return true;
}

bool ERQuickdata::Reload(EFile* file, unsigned int length) {
  // Works on copies because ReloadXImage changes `size` to report what became of the buffer; the
  // members are updated only once the outcome is known.
  unsigned int size = m_imageSize;
  void* buffer = m_image;
  // The same condition under which ReloadXImage reuses the buffer instead of allocating one.
  const bool sizeKnown = buffer != nullptr && size != 0;
  void* image = ReloadXImage(file, length, buffer, size, _quickdataman.GetCurrentLanguage());
  if (image != nullptr) {
    m_image = image;
    m_imageSize = size;
    return true;
  }
  // A failure after the buffer was taken has freed it; a size mismatch left it as it was.
  if (sizeKnown && size == 0) {
    m_image = nullptr;
    m_imageSize = 0;
  }
  return false;
}

void* ERQuickdata::ReloadXImage(EFile* file, uint32_t length, void* buffer, unsigned int& size,
                                int language) {
  if (file == nullptr) return nullptr;
  // Stored offsets count from here, as the resource may begin anywhere in the file.
  const uint32_t start = file->Tell();
  const ResourceSpan span(file, start, length);

  EXPORT_DIRECTORY main;
  if (!ReadDirectory(file, main)) return nullptr;
  // The main directory occupies the first 24 bytes. A smaller offset would also make the
  // subtraction below wrap to a huge language count.
  if (main.dataOffset < EXPORT_DIRECTORY::kSize) {
    OSReport("quickdata: the image offset %u lies inside the directory\n", main.dataOffset);
    return nullptr;
  }
  // The number of languages is not stored but follows from the room between the main directory and
  // the image: an offset of 96 gives (96 - 24) / 24 = 3.
  const uint32_t languages = (main.dataOffset - EXPORT_DIRECTORY::kSize) / EXPORT_DIRECTORY::kSize;
  // An index past the blocks takes the first one (none when there are none); a negative one takes
  // none.
  if (language < 0) {
    language = -1;
  } else if (static_cast<uint32_t>(language) >= languages) {
    language = languages == 0 ? -1 : 0;
  }
  // The image must at least contain its header, which ValidateImage reads without a further size
  // check.
  if (main.dataSize < sizeof(ERQImageHeader) || !span.Holds(main.dataOffset, main.dataSize)) {
    OSReport("quickdata: an image of %u bytes at %u does not fit the resource\n", main.dataSize,
             main.dataOffset);
    return nullptr;
  }

  EXPORT_DIRECTORY chosen = {};
  uint32_t largest = 0;
  uint64_t total = main.dataSize;
  if (language >= 0) {
    // All directories are read although one block is loaded, because the language area is sized
    // for the largest. The total is then the same for each language, which lets Reload switch
    // language within the same block.
    for (uint32_t i = 0; i < languages; ++i) {
      EXPORT_DIRECTORY dir;
      if (!ReadDirectory(file, dir)) return nullptr;
      if (!span.Holds(dir.dataOffset, dir.dataSize)) {
        OSReport("quickdata: language block %u does not fit the resource\n", i);
        return nullptr;
      }
      if (i == static_cast<uint32_t>(language)) chosen = dir;
      if (dir.dataSize > largest) largest = dir.dataSize;
    }
    // An image of 101 bytes with language blocks of 40, 64 and 52 takes 104 + 64 = 168 bytes.
    total = static_cast<uint64_t>(RoundUp4(main.dataSize)) + largest;
    if (total > UINT32_MAX) return nullptr;
  }

  // Seeking comes before the buffer is touched, so a failure here still leaves the caller's old
  // image intact.
  if (!SeekExactly(file, static_cast<uint64_t>(start) + main.dataOffset)) return nullptr;

  unsigned char* block;
  if (buffer != nullptr && size != 0) {
    // The last exit that spares an existing buffer. From here on its contents are overwritten, and
    // a failure has to free it.
    if (size != total) return nullptr;
    block = static_cast<unsigned char*>(buffer);
  } else {
    block = static_cast<unsigned char*>(_quickdataman.Alloc(static_cast<uint32_t>(total), 8));
    if (block == nullptr) return nullptr;
  }
  size = static_cast<uint32_t>(total);

  // Frees the block even when the caller supplied it; the size of 0 is how Reload learns that its
  // image is gone.
  auto fail = [&]() -> void* {
    _quickdataman.Free(block);
    size = 0;
    return nullptr;
  };

  if (file->Read(block, main.dataSize) != main.dataSize) return fail();
  // Padding and the part of the language area the chosen block does not fill read as zero.
  std::memset(block + main.dataSize, 0, size - main.dataSize);

  // The words hold addresses of the build; every image is relocated, since no host address equals
  // one.
  ImageRelocator relocator(block, size, main.buildAddress);
  // The relocator spans the whole block, while the region is narrowed to the part whose list is
  // being applied.
  relocator.SetRegion(0, main.dataSize);
  if (!applyFixups(relocator, file, span, main)) return fail();

  if (language >= 0) {
    // Equals the image size rounded up to 4, in the example above 168 - 64 = 104. It is the same
    // for each language, so image pointers into this area stay valid whichever block is loaded.
    const uint32_t blockStart = size - largest;
    if (!SeekExactly(file, static_cast<uint64_t>(start) + chosen.dataOffset)) return fail();
    if (file->Read(block + blockStart, chosen.dataSize) != chosen.dataSize) return fail();
    // The same relocator is used again, so the language block's words are also taken relative to
    // the main directory's build address.
    relocator.SetRegion(blockStart, chosen.dataSize);
    if (!applyFixups(relocator, file, span, chosen)) return fail();
  }

  // Validation follows the pointers, so it has to wait until both lists have been applied.
  if (!ValidateImage(block, size, main.dataSize)) return fail();
  return block;
}

bool ERQuickdata::ValidateImage(const unsigned char* block, uint32_t blockSize,
                                uint32_t imageSize) {
  const BlockBounds bounds(block, blockSize);
  const auto* header = reinterpret_cast<const ERQImageHeader*>(block);
  const int32_t tables = header->tableCount;
  // The records must fit the image part alone, not the whole block: 3 tables need 24 + 60 = 84
  // bytes. What they point to may lie anywhere in the block, including the language area.
  if (tables < 0 ||
      sizeof(ERQImageHeader) + static_cast<uint64_t>(tables) * sizeof(AnyTable) > imageSize) {
    OSReport("quickdata: %d tables do not fit an image of %u bytes\n", tables, imageSize);
    return false;
  }
  // The image's name may be null, unlike a table's name below, for which HoldsString refuses null.
  if (header->name && !bounds.HoldsString(header->name.get())) {
    OSReport("quickdata: the image's name lies outside the image\n");
    return false;
  }
  for (int i = 0; i < tables; ++i) {
    const AnyTable* table = TableAt(block, i);
    const int32_t count = table->rowCount;
    const int32_t rowSize = table->rowSize;
    // Signs are tested first because the casts below would turn a negative count or size into a
    // huge one.
    bool ok = bounds.HoldsString(table->name.get()) && count >= 0 && rowSize >= 0;
    if (ok && table->rows)
      ok = bounds.Holds(table->rows.get(), static_cast<uint64_t>(count) * RowSize(table));
    if (ok && table->rowNames) {
      const RelPtr<const char>* names = table->rowNames.get();
      // The array itself is checked before the loop reads its entries. Each entry must then be a
      // real string, since the row search passes them to strcmp.
      ok = bounds.Aligned4(names) && bounds.Holds(names, static_cast<uint64_t>(count) * 4);
      for (int32_t r = 0; ok && r < count; ++r) ok = bounds.HoldsString(names[r].get());
    }
    if (!ok) {
      OSReport("quickdata: table %d lies outside the image\n", i);
      return false;
    }
  }
  return true;
}

bool ERQuickdata::RowsHold(const void* tableRecord, size_t size, size_t alignment) {
  const auto* table = static_cast<const AnyTable*>(tableRecord);
  // Without rows there is nothing to misread, so an empty table passes for any type.
  if (!table->rows || table->rowCount == 0) return true;
  const bool ok =
      RowSize(table) >= size && reinterpret_cast<uintptr_t>(table->rows.get()) % alignment == 0;
  if (!ok) {
    OSReport("quickdata: the rows of %s (%u bytes) do not hold records of %u bytes\n",
             table->name.get(), RowSize(table), static_cast<unsigned>(size));
  }
  return ok;
}

int ERQuickdata::GetTableCount() const {
  // Reporting 0 lets the searches built on this count end without touching a missing image.
  if (m_image == nullptr) return 0;
  return static_cast<const ERQImageHeader*>(m_image)->tableCount;
}

int ERQuickdata::getTableIndex(const char* name) const {
  return FindSortedName(name, GetTableCount(),
                        [this](int i) { return TableAt(m_image, i)->name.get(); });
}

const void* ERQuickdata::getTable(const char* name) const {
  if (name == nullptr || m_image == nullptr) return nullptr;
  const int index = getTableIndex(name);
  return index < 0 ? nullptr : TableAt(m_image, index);
}

// The caller must have made sure that the table has row names; getRow does so before calling.
int ERQuickdata::getRowIndex(const void* tableRecord, const char* name) const {
  const auto* table = static_cast<const AnyTable*>(tableRecord);
  const RelPtr<const char>* names = table->rowNames.get();
  return FindSortedName(name, table->rowCount, [names](int i) { return names[i].get(); });
}

const void* ERQuickdata::getRow(const void* tableRecord, const char* name) const {
  const auto* table = static_cast<const AnyTable*>(tableRecord);
  if (table == nullptr || name == nullptr || !table->rowNames || !table->rows) return nullptr;
  const int index = getRowIndex(table, name);
  if (index < 0) return nullptr;
  // Names and rows are parallel, so the name's index is the row's: index 3 with rows of 20 bytes
  // lies 60 bytes in.
  return table->rows.get() + static_cast<size_t>(index) * RowSize(table);
}

const void* ERQuickdata::getStartAddr(int index) const {
  if (m_image == nullptr || index < 0 || index >= GetTableCount()) return nullptr;
  // Walks back to the nearest table with rows. If table 0 has 0x40 bytes of rows at 0x100 and
  // table 1 has none, table 1 starts at 0x140. This gives findTableIndex a start for tables that
  // own no rows.
  for (int i = index; i >= 0; --i) {
    const AnyTable* table = TableAt(m_image, i);
    if (!table->rows) continue;
    if (i == index) return table->rows.get();
    return table->rows.get() +
           static_cast<size_t>(static_cast<int32_t>(table->rowCount)) * RowSize(table);
  }
  return nullptr;
}

// The binary search needs the row arrays to lie in memory in the same order as their tables.
int ERQuickdata::findTableIndex(const void* address) const {
  // The last table that starts at or before the address (leading tables without any rows before
  // them have no start and count as starting before everything, which keeps the order monotonic)...
  const auto at = reinterpret_cast<uintptr_t>(address);
  int low = 0;
  int high = GetTableCount() - 1;
  int last = -1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const auto start = reinterpret_cast<uintptr_t>(getStartAddr(middle));
    if (start <= at) {
      // A match is only a candidate, so the search goes on to the right for a later table that
      // also starts early enough.
      last = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  // ...or one before it with the same start (tables without rows share the start of the next).
  for (int i = last; i >= 0 && getStartAddr(i) == getStartAddr(last); --i) {
    const AnyTable* table = TableAt(m_image, i);
    if (!table->rows) continue;
    const auto rows = reinterpret_cast<uintptr_t>(table->rows.get());
    const uint64_t bytes =
        static_cast<uint64_t>(static_cast<int32_t>(table->rowCount)) * RowSize(table);
    // Comparing before subtracting avoids a wrap, and the end is exclusive: 0x40 bytes at 0x100
    // include 0x13F but not 0x140.
    if (at >= rows && at - rows < bytes) return i;
  }
  return -1;
}

const void* ERQuickdata::findRow(const void* row, unsigned int* index) const {
  if (row == nullptr || m_image == nullptr) return nullptr;
  const int found = findTableIndex(row);
  if (found < 0) return nullptr;
  const AnyTable* table = TableAt(m_image, found);
  const uintptr_t offset =
      reinterpret_cast<uintptr_t>(row) - reinterpret_cast<uintptr_t>(table->rows.get());
  // An address in the middle of a row is refused: with rows of 20 bytes, offset 60 is row 3 and
  // offset 64 gives null. On failure `*index` is left unwritten.
  if (offset % RowSize(table) != 0) return nullptr;
  if (index != nullptr) *index = static_cast<unsigned int>(offset / RowSize(table));
  return table;
}

void* ERQuickdata::FixupExQuickdata(void* data, unsigned int size) {
  if (data == nullptr) return nullptr;
  constexpr uint32_t kHeader = 16;
  if (size < kHeader) {
    OSReport("quickdata: an embedded image of %u bytes has no header\n", size);
    return nullptr;
  }
  unsigned char* bytes = static_cast<unsigned char*>(data);
  const uint32_t tableOffset = LoadBE32(bytes + 4);
  // Zero means there is nothing to relocate, either from the start or because an earlier call did
  // it; the payload is returned all the same.
  if (tableOffset != 0) {
    // The 4 bytes are the count word, which has to lie inside the data before it can be read.
    if (static_cast<uint64_t>(tableOffset) + 4 > size) {
      OSReport("quickdata: the embedded fix-up table lies outside the data\n");
      return nullptr;
    }
    const uint32_t count = LoadBE32(bytes + tableOffset);
    // A table at 100 with 5 entries ends at 100 + 4 + 20 = 124. The sum is 64-bit, so a huge count
    // cannot wrap and pass.
    if (static_cast<uint64_t>(tableOffset) + 4 + 4ull * count > size) {
      OSReport("quickdata: %u embedded fix-ups do not fit the data\n", count);
      return nullptr;
    }
    // The words hold offsets from the data's start, as if built for address 0.
    ImageRelocator relocator(data, size, 0);
    const unsigned char* entries = bytes + tableOffset + 4;
    // A full pass of checks comes before the first change, so a bad entry is reported while the
    // data is still as it was.
    for (uint32_t i = 0; i < count; ++i) {
      const RelocStatus status = relocator.Check(LoadBE32(entries + 4 * i));
      if (status != RelocStatus::kOk) {
        OSReport("quickdata: embedded fix-up %u: %s\n", i, RelocStatusText(status));
        return nullptr;
      }
    }
    // Cleared before the first fix, so no later call can relocate words that are already relative.
    StoreBE32(bytes + 4, 0);
    for (uint32_t i = 0; i < count; ++i) {
      // Only a word listed twice can fail now (its first fix made it relative).
      const RelocStatus status = relocator.Fix(LoadBE32(entries + 4 * i));
      if (status != RelocStatus::kOk) {
        OSReport("quickdata: embedded fix-up %u: %s\n", i, RelocStatusText(status));
        return nullptr;
      }
    }
  }
  return bytes + kHeader;
}

// Relocates the binary's own data in place; the result points into that data and is not a separate
// allocation.
void* ERQuickdata::FixupExQuickdataBin(ERBinary* binary) {
  if (binary == nullptr) return nullptr;
  return FixupExQuickdata(binary->GetData(), binary->GetDataSize());
}
