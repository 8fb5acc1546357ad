// Functions on plain zero-terminated texts: copy, length, comparison with and without case,
// duplication, case maps, and UCS-2 <-> UTF-8 conversion. Case rules are 7-bit: only 'A'-'Z' and
// 'a'-'z' change case; every byte of 0x80 and above is left unchanged. 16-bit texts are UCS-2, one
// unit per character.
#pragma once

#include <cstddef>

namespace Qv {
namespace StdC {

// Every byte to itself, except 'A'-'Z' to 'a'-'z' (lower map) and 'a'-'z' to 'A'-'Z' (upper map).
extern const unsigned char QVSTDC_WLOWER_MAP[256];
extern const unsigned char QVSTDC_WUPPER_MAP[256];

inline char Tolower(char c) { return char(QVSTDC_WLOWER_MAP[static_cast<unsigned char>(c)]); }
inline char Toupper(char c) { return char(QVSTDC_WUPPER_MAP[static_cast<unsigned char>(c)]); }
// Units below 256 through the lower map; others unchanged.
inline unsigned short Tolower(unsigned short c) { return c < 256 ? QVSTDC_WLOWER_MAP[c] : c; }
// In place; returns the text.
char* Strlwr(char* s);

char* Strcpy(char* dst, const char* src);
unsigned short* Strcpy(unsigned short* dst, const unsigned short* src);
size_t Strlen(const char* s);
size_t Strlen(const unsigned short* s);
// A copy in storage from the global array new; null gives null. Strdel gives it back.
char* Strdup(const char* s);
void Strdel(char* s);

// The difference of the first differing bytes (as unsigned values) or units; 0 when equal.
int Strcmp(const char* a, const char* b);
int Strcmp(const unsigned short* a, const unsigned short* b);
int Strncmp(const char* a, const char* b, size_t n);
// As Strcmp on the lower-cased characters.
int Stricmp(const char* a, const char* b);
int Stricmp(const unsigned short* a, const unsigned short* b);
int Strnicmp(const char* a, const char* b, size_t n);

// UCS-2 to UTF-8: count units (-1: up to the terminator) into at most capacity bytes, terminator
// included. A character is written only when all of its bytes fit before the terminator's place, so
// a full buffer never loses a byte or holds part of a sequence. Returns the bytes written (without
// the terminator); 0 when src or dst is null or capacity is 0.
int CopyUCS2ToUTF8(const unsigned short* src, int count, char* dst, int capacity);
// UTF-8 to UCS-2: length bytes (negative: up to the terminator) into at most capacity units,
// terminator included. Overlong two-byte forms and stray bytes of three-byte forms give nothing,
// four- to six-byte forms are skipped, and a stray continuation byte, 0xFE or 0xFF ends the
// conversion. Returns the units written (without the terminator); 0 when src or dst is null or
// capacity is 0.
int CopyUTF8ToUCS2(const char* src, int length, unsigned short* dst, int capacity);

}  // namespace StdC
}  // namespace Qv
