// A quick-data image: read-only named tables of fixed-size rows, built offline for a fixed address
// and relocated when loaded. Code finds a table by name and a row by name, both by binary search
// over the names sorted in the image, and reads the row in place as a record of the row type
// (declared with big-endian fields, base/BE.h, and relative pointers, base/RelPtr.h).
//
// Stored form (big-endian, offsets from the resource's first byte): a main export directory, one
// directory per language, the image, the language blocks and their fix-up lists. The loaded block
// holds the image, then (at the image size rounded up to 4) the selected language's block, so the
// image's pointers into a language block hold whichever language is loaded.
//
//   const ERQTable<SkillsData>* table;
//   const SkillsData* row;
//   if (qd->GetTable("Skills", &table) && qd->GetRow(table, "Cooking", &row)) use(row->maxLevel);
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/BE.h"
#include "base/RelPtr.h"
#include "engine/resource/EResource.h"

class EFile;
class ERBinary;

// One table record of an image: name, rows, the row names (parallel to the rows, sorted), the row
// count and the row size (0 counts as 1).
template <typename T>
struct ERQTable {
  RelPtr<const char> name;
  RelPtr<const T> rows;
  RelPtr<const RelPtr<const char>> rowNames;
  BE<int32_t> rowCount;
  BE<int32_t> rowSize;
};
static_assert(sizeof(ERQTable<int>) == 20);

// The start of an image; the table records follow it, sorted by name.
struct ERQImageHeader {
  BE<uint32_t> reserved0;
  RelPtr<const char> name;
  BE<int32_t> tableCount;
  BE<uint32_t> reserved[3];
};
static_assert(sizeof(ERQImageHeader) == 24);

// An export directory of the stored form, six words.
struct EXPORT_DIRECTORY {
  static constexpr uint32_t kSize = 24;
  uint32_t recordSize;  // always 24
  uint32_t dataOffset;  // of the image or language block, from the resource's start
  uint32_t dataSize;
  uint32_t fixupOffset;  // of the data's fix-up list
  uint32_t fixupSize;
  uint32_t buildAddress;  // main directory only

  // Decodes 24 big-endian bytes.
  static EXPORT_DIRECTORY FromBytes(const unsigned char* bytes);
};

class ERQuickdata : public EResource {
 public:
  // Objects and images live on the quick-data manager's heap.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ERQuickdata() = default;
  ~ERQuickdata() override;

  // Frees any image, then reads the image at the file's position with the language's block. Sets
  // the resource size to the loaded block's size. False (and no image) when the resource cannot be
  // read. Every block and fix-up list must lie inside the resource's `length` bytes (0: the length
  // is not known and the file's end bounds them), so an image that claims more never reads the
  // next resource of the archive.
  bool Load(EFile* file, int language, unsigned int length = 0);
  // Re-reads the image in place with the quick-data manager's language, bounded as Load is: only an
  // image of the same total size is taken (otherwise nothing changes); a failed read or relocation
  // frees the image.
  bool Reload(EFile* file, unsigned int length = 0);
  // Frees the image.
  void reset();

  const void* GetImage() const { return m_image; }
  uint32_t GetImageSize() const { return m_imageSize; }

  // ---- Tables and rows (untyped) ----
  // Null for a null name, no image or no match.
  const void* getTable(const char* name) const;
  // Null for a null table or name, a table without row names, or no match.
  const void* getRow(const void* table, const char* name) const;
  // The table whose rows hold the address at a row boundary (and the row's index), or null.
  const void* findRow(const void* row, unsigned int* index) const;
  // The table's first row; for a table without rows, the end of the nearest earlier table with
  // rows; null when there is none.
  const void* getStartAddr(int table) const;
  int GetTableCount() const;

  // ---- Typed access ----
  // A table whose rows are too small or too loosely aligned for T is not given out as a table of T.
  template <typename T>
  bool GetTable(const char* name, const ERQTable<T>** table) const {
    const auto* found = static_cast<const ERQTable<T>*>(getTable(name));
    if (found != nullptr && !RowsHold(found, sizeof(T), alignof(T))) found = nullptr;
    if (table != nullptr) *table = found;
    return found != nullptr;
  }
  template <typename T>
  bool GetRow(const ERQTable<T>* table, const char* name, const T** row) const {
    const T* found = static_cast<const T*>(getRow(table, name));
    if (row != nullptr) *row = found;
    return found != nullptr;
  }
  // On success the table, the row's name (null when the table has no row names) and its index; on
  // failure null, null and -1.
  template <typename T>
  bool FindRow(const T* row, const ERQTable<T>** table, const char** name,
               unsigned int* index) const {
    unsigned int i = 0;
    const auto* found = static_cast<const ERQTable<T>*>(findRow(row, &i));
    if (found == nullptr) {
      if (table != nullptr) *table = nullptr;
      if (name != nullptr) *name = nullptr;
      if (index != nullptr) *index = static_cast<unsigned int>(-1);
      return false;
    }
    if (table != nullptr) *table = found;
    if (name != nullptr) *name = found->rowNames ? found->rowNames.get()[i].get() : nullptr;
    if (index != nullptr) *index = i;
    return true;
  }
  template <typename T>
  const char* GetRowName(const T* row) const {
    const char* name = nullptr;
    return FindRow<T>(row, nullptr, &name, nullptr) ? name : nullptr;
  }

  // Relocates an image embedded in memory (the object database inside a binary): word 1 of the
  // 16-byte header is the offset of a fix-up table (a count, then that many offsets of words that
  // hold offsets from `data`) and is cleared once applied, so a second call changes nothing. The
  // payload after the header, or null for null data or a table or word that does not lie inside
  // `size` bytes.
  static void* FixupExQuickdata(void* data, unsigned int size);
  static void* FixupExQuickdataBin(ERBinary* binary);

 private:
  // Reads the image into `buffer` (a new block when null or `size` is 0). The image, or null.
  void* ReloadXImage(EFile* file, uint32_t length, void* buffer, unsigned int& size, int language);
  // Checks the table directory of a relocated image: every name, row array and row-name array lies
  // inside the block. False for an image that cannot be searched safely.
  static bool ValidateImage(const unsigned char* block, uint32_t blockSize, uint32_t imageSize);

  // The table's rows can be read as records of that size and alignment.
  static bool RowsHold(const void* table, size_t size, size_t alignment);

  int getTableIndex(const char* name) const;
  int getRowIndex(const void* table, const char* name) const;
  int findTableIndex(const void* address) const;

  void* m_image = nullptr;
  uint32_t m_imageSize = 0;
};
