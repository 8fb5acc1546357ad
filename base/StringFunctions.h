// The 16-bit text functions (UCS-2, one unit per character) and the path, copy and number helpers
// of plain texts.
#pragma once

#include <cstddef>

// Length in units. StrLenC16 counts a null text as 0.
size_t ewcslen(const unsigned short* s);
int StrLenC16(const unsigned short* s);
// The difference of the first differing units as unsigned values; 0 when equal.
int ewcscmp(const unsigned short* a, const unsigned short* b);
int ewcsncmp(const unsigned short* a, const unsigned short* b, size_t n);
unsigned short* ewcscpy(unsigned short* dst, const unsigned short* src);
// Copies up to n units and fills the rest of the n with zeros; no terminator when the source is n
// units or longer.
unsigned short* ewcsncpy(unsigned short* dst, const unsigned short* src, size_t n);
// The first unit equal to c, or null; seeking 0 gives null.
unsigned short* ewcschr(const unsigned short* s, unsigned short c);
// The first occurrence of the pattern, or null; an empty pattern gives null.
unsigned short* ewcsstr(const unsigned short* s, const unsigned short* pattern);
unsigned short* ewcscat(unsigned short* dst, const unsigned short* src);

// Each part's buffer holds at least kSplitPathPartSize characters; each part is cut to 255
// characters and terminated. Any output may be null and is then skipped.
constexpr int kSplitPathPartSize = 256;
// "c:/data/ui/font.bin" gives "c:", "/data/ui/", "font", ".bin".
void SplitPath(const char* path, char* drive, char* dir, char* name, char* ext);

// A copy on MainHeap (give it back with MainHeap()->Free); null for null or a failed allocation.
char* DupString(const char* s);

// "%d" of the value, or "%0*d" with the width when it is not 0, widened into dst (at most
// capacity - 1 units, then a terminator).
void IntToWString(int value, unsigned short* dst, unsigned long capacity, int width);

// Each byte becomes one unit (bytes of 0x80 and above as their unsigned values); at most
// capacity - 1 units, then a terminator. Returns the number copied. A capacity of 0 writes nothing.
int CopyCharStrToWString(const char* src, unsigned short* dst, unsigned long capacity);
// Each unit becomes its low byte, with the same limit and terminator.
int CopyWStringToCharStr(const unsigned short* src, char* dst, unsigned long capacity);
