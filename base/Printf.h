// The engine's own formatted printing: one core that reads a format string and hands text to a
// writer function, a bounded string writer on top of it, and the entry points built from the two.
//
// The result of every entry point is the full length of the text, also when the buffer was too
// small. Every write into a buffer is bounded by that buffer's capacity: text that does not fit is
// cut and the buffer keeps its terminator. `Sprintf` and `Vsprintf` therefore take a character
// array (its size is the bound); code holding only a pointer uses `Snprintf`/`Vsnprintf` with the
// capacity.
//
// Conversions: d i u o x X b (binary) c s S n p %, and e f g E F G, which all print fixed-point
// text after rounding the value to single precision. No locale is consulted. Length modifiers: hh h
// l ll j z t L I8 I16 I32 I64 I128. On this 64-bit host l, j, z and t read the host's long,
// intmax_t, size_t and ptrdiff_t, p reads a pointer and prints all its bits, and L with a floating
// conversion reads a long double. I128 reads two 64-bit words, low word first. %S and %ls read a
// string of 16-bit units and print the low byte of each.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// A writer takes `count` units of text (bytes, or 16-bit units for the wide writer); false aborts.
typedef bool (*PrintfWriter8)(const void* text, uint32_t count, void* context);

// The state of the bounded buffer writers.
struct SnprintfContext8 {
  char* buffer;       // may be null: nothing is stored, only counted by the caller
  uint32_t position;  // characters stored so far
  uint32_t capacity;  // characters that may be stored
  bool unused;        // always false
};

// Copy as much as fits between the position and the capacity, advance the position by what was
// copied, and return true. The 16-bit writer stores the low byte of each unit.
bool StringWriter8(const void* text, uint32_t count, void* context);
bool StringWriter16To8(const void* text, uint32_t count, void* context);

// Formats through `writer`; returns the number of characters produced (fill included), or -1 as
// soon as the writer returns false.
int VprintfCore8(PrintfWriter8 writer, void* context, const char* format, va_list args);

// Formats into buffer[0 .. capacity-1] and terminates it (at the end of the text, or at capacity -
// 1 when the text was cut). A null buffer or a capacity of 0 stores nothing and only measures.
int Vsnprintf(char* buffer, unsigned long capacity, const char* format, va_list args);
int Vsnprintf8(char* buffer, unsigned long capacity, const char* format, va_list args);
int Snprintf(char* buffer, unsigned long capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

template <size_t N>
inline int Vsprintf(char (&buffer)[N], const char* format, va_list args) {
  return Vsnprintf(buffer, N, format, args);
}

template <size_t N>
__attribute__((format(printf, 2, 3))) inline int Sprintf(char (&buffer)[N], const char* format,
                                                         ...) {
  va_list args;
  va_start(args, format);
  int length = Vsnprintf(buffer, N, format, args);
  va_end(args);
  return length;
}

// Formats into a 512-byte buffer (at most 511 characters are shown) and writes the text to the
// console output. Returns the full length of the text.
int Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
constexpr int kPrintfBufferSize = 512;

// The debug trace: takes a format and arguments and does nothing.
void ZEMDbgTrace(const char* format, ...);
