// A named, resizable two-dimensional array of fixed-size elements (rows are the x size, columns
// the y size). Every live array is registered under a name unique among them, so the fixed world
// finds its tile layers by name. The array streams itself in a compact run-length form and is
// written to and read from a resource file.
//
// Array payload (through the save stream): s16 0, s16 0, then the row count, column count,
// element size and compressed flag as 32-bit values, then the element bytes: as they are, or as
// packets of an s16 header (bit 15 run, bits 0-14 count) followed by one byte that fills count
// bytes (a run) or by count bytes (a literal); a pad byte 0 follows a packet that ends at an odd
// position. Resources whose first 16-bit value (big-endian) is not 0 are in the legacy layout: s16
// element size, rows, columns, 2 bytes, rows x 4 ignored bytes, then the element bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/simulator/files/BString.h"

class ReconBuffer;
class iResFile;

class _c2DArray {
 public:
  typedef void* (*AllocFn)(size_t size);
  typedef void (*FreeFn)(void* block);
  // The largest block (row table and elements) a read accepts: far above any layer of a lot (a 256
  // x 256 layer of 32-bit elements takes 256 KiB), far below what would exhaust the heap.
  static constexpr int kMaxReadBytes = 4 * 1024 * 1024;

  // An array of rows x columns zero elements, registered under the name (made unique).
  _c2DArray(int elementSize, int rows, int columns, const BString& name);
  ~_c2DArray();
  _c2DArray(const _c2DArray&) = delete;
  _c2DArray& operator=(const _c2DArray&) = delete;

  // Reallocates for rows x columns zero elements; the contents are not kept. Unchanged (true) when
  // the counts are the current ones and a block exists. A count that is not positive leaves no
  // block (true); false when the block cannot be allocated (none is left then).
  bool SetSize(int rows, int columns);
  int GetXSize() const { return m_rows; }
  int GetYSize() const { return m_columns; }
  int GetElementSize() const { return m_elementSize; }
  // The first byte of row x's elements; null without a block.
  unsigned char* GetRow(int x) const;
  // Every element byte becomes fill.
  void ClearBytes(signed char fill);
  // Copies every element byte from an array of the same element size and counts.
  void CopyFrom(const _c2DArray* other);

  // Takes the name, or when it is empty or another array has it, the name followed by the first
  // decimal counter (0, 1, 2 ...) no other array has.
  void SetName(const BString& name);
  const BString& GetName() const { return m_name; }

  // The payload above. A read fails the stream (and stops) when a count or the element size is
  // negative, the block (row table and elements) exceeds kMaxReadBytes, the elements exceed what
  // the remaining data can describe, the block cannot be allocated, or a packet has count 0 or
  // passes the block's end.
  void DoStream(ReconBuffer* b, bool compressed);
  // Adds the array to the file as resource (type, id) named after it. -200 when no memory, else
  // the file's error code.
  int WriteToDisk(iResFile* file, uint32_t type, short id, bool compressed);
  // Fills the array from resource (type, id) in either layout. The file's error code when the
  // resource is missing; -1 when its data is malformed or its size cannot be allocated; else 0.
  int ReadFromDisk(iResFile* file, uint32_t type, short id, void (*swizzle)(void*, int));

  static _c2DArray* GetArray(const BString& name);
  static void AddArray(_c2DArray* array);
  static void RemoveArray(_c2DArray* array);
  static AllocFn GetAllocFn() { return m_pfnAlloc; }
  static FreeFn GetFreeFn() { return m_pfnFree; }
  // The byte-order callback of the resource reads: nothing to convert.
  static void Swizzle(void* data, int size);

  static _c2DArray* sArrayList;
  static AllocFn m_pfnAlloc;
  static FreeFn m_pfnFree;

 private:
  size_t ElementBytes() const;
  void StreamCompressed(ReconBuffer* b);
  void FreeBlock();

  _c2DArray* m_next = nullptr;
  int m_columns = -1;
  int m_rows = -1;
  // The row pointer table, then the rows of elements.
  unsigned char** m_block = nullptr;
  BString m_name;
  int m_elementSize = 0;
};

// The default block callbacks: the main heap.
void* _Default2dArrayAlloc(size_t size);
void _Default2dArrayFree(void* block);
