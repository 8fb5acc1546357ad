/*
 * Turns text into integers, floats, characters and words, either one number at a time or driven by
 * a format string. Both routes share ReadInt and ReadFloat, which report where they stopped and
 * how many digits they took. The one-number functions drop the digit count, while the scanner uses
 * it to end at a field without digits. The scanner walks format and input side by side and takes
 * the next target for each conversion it starts.
 */
#include "base/Sscanf.h"

namespace {

bool IsScanDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Past leading white space and a minus sign, which sets `negative`.
const char* SkipSpaceAndSign(const char* text, bool& negative) {
  while (IsSpace(*text)) ++text;
  negative = *text == '-';
  return negative ? text + 1 : text;
}

// The readers below also report how many digits they took, so that the scanner can tell a number
// from a field with none.
int ReadInt(const char* text, const char** end, int* digits) {
  bool negative;
  text = SkipSpaceAndSign(text, negative);
  // Unsigned arithmetic gives overflow a defined result: "4294967297" is 2^32 + 1 and wraps to 1.
  uint32_t value = 0;
  int n = 0;
  while (IsScanDigit(*text)) {
    value = value * 10u + static_cast<uint32_t>(*text - '0');
    ++text;
    ++n;
  }
  if (end != nullptr) *end = text;
  if (digits != nullptr) *digits = n;
  return static_cast<int>(negative ? 0u - value : value);
}

float ReadFloat(const char* text, const char** end, int* digits) {
  bool negative;
  text = SkipSpaceAndSign(text, negative);
  float value = 0.0f;
  int n = 0;
  while (IsScanDigit(*text)) {
    value = value * 10.0f + static_cast<float>(*text - '0');
    ++text;
    ++n;
  }
  if (*text == '.') {
    ++text;
    // Each further digit weighs a tenth of the one before: ".75" adds 7 * 0.1, then 5 * 0.01.
    float weight = 0.1f;
    while (IsScanDigit(*text)) {
      value = value + weight * static_cast<float>(*text - '0');
      weight = weight / 10.0f;
      ++text;
      ++n;
    }
  }
  if (end != nullptr) *end = text;
  if (digits != nullptr) *digits = n;
  return negative ? -value : value;
}

}  // namespace

bool IsSpace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

int local_atoi(const char* text, const char** end) { return ReadInt(text, end, nullptr); }

float local_atof(const char* text, const char** end) { return ReadFloat(text, end, nullptr); }

int AtoI(const char* text) { return ReadInt(text, nullptr, nullptr); }

float AtoF(const char* text) { return ReadFloat(text, nullptr, nullptr); }

int SscanfTargets(const char* input, const char* format, const ScanTarget* targets, int count) {
  int done = 0;
  int next = 0;
  const char* in = input;
  const char* f = format;
  while (*f != '\0') {
    if (IsSpace(*f)) {
      ++f;
      continue;
    }
    if (*f != '%') {
      if (*in != *f) break;
      ++in;
      ++f;
      continue;
    }
    ++f;
    // A field width is not supported: it ends scanning.
    if (IsScanDigit(*f)) break;
    while (IsSpace(*in)) ++in;
    const char conversion = *f;
    if (conversion == '\0') break;
    ++f;
    // White space was skipped first, for %c too, so input with nothing but white space left also
    // ends here.
    if (*in == '\0') break;
    if (next >= count) break;
    const ScanTarget& target = targets[next++];

    if (conversion == 'c') {
      // A null target leaves the character in place, so the next conversion reads it again.
      if (target.pointer != nullptr) {
        *static_cast<char*>(target.pointer) = *in;
        ++in;
      }
      ++done;
    } else if (conversion == 'd' || conversion == 'i') {
      int digits;
      const char* end;
      int value = ReadInt(in, &end, &digits);
      // Leaving before the store keeps the caller's variable unchanged.
      if (digits == 0) break;
      if (target.pointer != nullptr) *static_cast<int*>(target.pointer) = value;
      in = end;
      ++done;
    } else if (conversion == 'e' || conversion == 'f' || conversion == 'g') {
      int digits;
      const char* end;
      float value = ReadFloat(in, &end, &digits);
      if (digits == 0) break;
      if (target.pointer != nullptr) *static_cast<float*>(target.pointer) = value;
      in = end;
      ++done;
    } else if (conversion == 's') {
      // The target is used up but the word stays unread: in "word 5" a following %d meets 'w' and
      // fails.
      if (target.pointer == nullptr) continue;
      if (target.capacity == 0) break;
      char* out = static_cast<char*>(target.pointer);
      size_t stored = 0;
      while (*in != '\0' && !IsSpace(*in)) {
        // Characters that do not fit are still read, so the next field starts after the whole
        // word: a 4-byte array gets "abc" from "abcdefgh".
        if (stored + 1 < target.capacity) out[stored++] = *in;
        ++in;
      }
      out[stored] = '\0';
      ++done;
    } else if (conversion == 'x') {
      uint32_t value = 0;
      int digits = 0;
      // The -1 for a non-digit ends the loop. Each digit shifts in four bits, so a ninth pushes
      // the first one out.
      for (int v; (v = HexValue(*in)) >= 0; ++in, ++digits)
        value = (value << 4) | static_cast<uint32_t>(v);
      if (digits == 0) break;
      if (target.pointer != nullptr) *static_cast<uint32_t*>(target.pointer) = value;
      ++done;
    } else {
      break;
    }
  }
  return done;
}
