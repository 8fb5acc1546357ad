// Reader of BIG archives: a directory of named entries (offset, size, name) in front of the
// entries' data. The functions parse a directory that is already in memory and keep no state.
//
// Every function that walks the directory takes the size of the memory block it may read
// (`blockSize`). Nothing outside the block is ever read: a header form whose fixed fields do not
// fit, a directory that is not wholly inside the block, or a directory that does not hold the
// stored count of whole entries (an entry whose fields or name run past the header's end ends the
// walk) make the archive count as empty, so every lookup fails. Entry offsets and sizes are the
// archive's, counted from the archive's first byte; they may lie beyond the block (a caller may
// hold only the directory) and are returned as stored, for the caller to check against the archive
// it reads them from.
//
// All numbers are big-endian and unsigned. Forms, told by the first bytes:
//   1  16-bit 0xC0FB at 0; header size = 16-bit value at 2 plus 4; 16-bit count at 4; entries from
//   6;
//      3-byte offsets and sizes.
//   2  "BIGF" at 0; count at 8, header size at 12 (32-bit); entries from 16; 4-byte offsets and
//   sizes. 3  "BIG" and a decimal digit d at 0; count at 8, header size at 12; entries from 16;
//   d-byte
//      offsets, d-byte sizes (4-byte sizes when d is 5 or more).
//   0  anything else: no entries.
// An entry is its offset, its size and its NUL-terminated name. The last 8 bytes of the header may
// be a debug block: a letter, three decimal digits (a version) and a 32-bit value.
#pragma once

#include <cstdint>

// Big-endian value of `width` bytes (1 to 4) at p; 0 for any other width.
uint32_t getm(const void* p, int width);
// Up to 4 bytes as getm; for longer widths the first width - 4 bytes are the high half (read as
// getm, so 0 when they are more than 4) and the last 4 bytes the low half.
uint64_t getm64(const void* p, int width);

// The header form, 0 to 3 (0 when the form's fixed fields do not fit into the block).
int BIG_typeofheader(const void* archive, uint32_t blockSize);
// The header size: the byte count of everything before the data. Needs only the form's fixed fields
// (the first 16 bytes at most), so it can be asked of the archive's first bytes before the rest of
// the header is read. 0 for form 0.
uint32_t BIG_sizeofheader(const void* archive, uint32_t blockSize);
// The entry count. The whole header must lie in the block and hold at least that many entries;
// otherwise 0.
uint32_t BIG_count(const void* archive, uint32_t blockSize);
// 8 when the header (wholly in the block) ends with a debug block, whose version and value are then
// stored through the non-null pointers; 0 otherwise.
int BIG_debuginfo(const void* archive, uint32_t blockSize, int* version, unsigned int* value);

// Compares two NUL-terminated strings after lowering 'A' to 'Z'; the difference of the first
// differing lowered characters (as unsigned bytes), 0 when equal.
int BIG_stricmp(const char* a, const char* b);

// Finds an entry: with a name, the first entry of that name (without regard to case), whose
// position is then stored in *index when index is not null; without a name, the entry at position
// *index. Stores the entry's offset (its low 32 bits) and size through the non-null pointers and
// returns the entry's name inside the archive. When nothing matches, offset and size receive 0 and
// the result is null. A size of -1 means an entry without data.
const char* BIG_locateentryz(const void* archive, uint32_t blockSize, const char* name, int* index,
                             int* offset, int* size);
// The same as BIG_locateentryz.
const char* BIG_locateentry(const void* archive, uint32_t blockSize, const char* name, int* index,
                            int* offset, int* size);

// One entry of the directory: its name inside the archive, its offset (low 32 bits) and size as
// stored, and whether it has data (a size field of all ones, in the field's width, means none).
struct BIG_entry {
  const char* name;
  uint32_t offset;
  uint32_t size;
  bool hasData;
};
// Every entry in directory order, at most `capacity` of them, into `out`: the number stored, or -1
// when the directory is not intact (an unknown form, a header outside the block, fewer entries than
// its count), so that an empty archive and a damaged one are told apart.
int BIG_entries(const void* archive, uint32_t blockSize, BIG_entry* out, uint32_t capacity);
