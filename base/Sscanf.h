// A small scanner and the text-to-number readers of the engine. No locale is consulted.
//
// Sscanf(input, format, targets...) supports %c %d %i %e %f %g %s %x, white space in the format
// (skipped without reading input) and literal characters (which must match the input). A field
// width ends scanning. The result is the number of conversions done; scanning ends at the first
// mismatch, at the end of the input, or when a numeric conversion finds no digits.
//
// %s stores at most the size of its target less one character and always terminates it: the target
// must be a character array (its size is the bound); a null pointer skips the conversion, and a
// plain pointer of unknown size ends scanning without storing anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// True for tab, line feed, form feed, carriage return and space (not vertical tab).
bool IsSpace(char c);

// Skip white space, take one optional '-', then decimal digits in 32-bit arithmetic (larger values
// wrap around). *end (when given) receives where reading stopped.
int local_atoi(const char* text, const char** end);
// Skip white space, take one optional '-', decimal digits, then optionally '.' and digits; single
// precision, no exponent.
float local_atof(const char* text, const char** end);
int AtoI(const char* text);
float AtoF(const char* text);

// One destination of a conversion; `capacity` is the size of a character array, 0 when unknown.
struct ScanTarget {
  void* pointer;
  size_t capacity;
};

int SscanfTargets(const char* input, const char* format, const ScanTarget* targets, int count);

template <typename T>
inline ScanTarget MakeScanTarget(T&& target) {
  using U = std::remove_reference_t<T>;
  if constexpr (std::is_array_v<U>) {
    return ScanTarget{
        static_cast<void*>(&target[0]),
        std::is_same_v<std::remove_cv_t<std::remove_extent_t<U>>, char> ? std::extent_v<U> : 0};
  } else if constexpr (std::is_null_pointer_v<U>) {
    return ScanTarget{nullptr, 0};
  } else {
    static_assert(std::is_pointer_v<U>, "Sscanf targets are pointers or character arrays");
    return ScanTarget{const_cast<void*>(static_cast<const void*>(target)), 0};
  }
}

template <typename... Targets>
inline int Sscanf(const char* input, const char* format, Targets&&... targets) {
  const ScanTarget list[] = {MakeScanTarget(targets)..., ScanTarget{nullptr, 0}};
  return SscanfTargets(input, format, list, static_cast<int>(sizeof...(Targets)));
}
