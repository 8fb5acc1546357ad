/*
 * Builds the whole list of names up front, each in its own heap buffer behind one array of
 * pointers. GetString returns pointers into those buffers, so they are valid only until
 * DeleteString or the destructor runs.
 */
#include "ui/core/UIStringGenerator.h"

#include <cstdio>
#include <cstring>

UIStringGenerator::UIStringGenerator(const char* format, int count, int width) {
  GenerateString(format, count, width);
}

void UIStringGenerator::GenerateString(const char* format, int count, int width) {
  // A null format or a count below 1 leaves the list as it was.
  if (format == nullptr || count <= 0) return;
  if (width < 0) width = 0;
  this->count = count;
  strings = new char*[count];
  // The number field is at most 15 characters (FillNumberField): the buffer holds the format with
  // any field in place of its "%s".
  char number[16];
  const size_t size = std::strlen(format) + sizeof number;
  for (int i = 0; i < count; ++i) {
    FillNumberField(number, i, width);
    strings[i] = new char[size];
    std::snprintf(strings[i], size, format, number);
  }
}

void UIStringGenerator::DeleteString() {
  for (int i = 0; i < count; ++i) delete[] strings[i];
  // An empty list has no names and a null array, so deleting twice does nothing.
  delete[] strings;
  strings = nullptr;
  count = 0;
}

const char* UIStringGenerator::GetString(int i) const {
  if (i < 0 || i >= count) return nullptr;
  return strings[i];
}

void UIStringGenerator::FillNumberField(char* out, int value, int width) {
  char format[16];
  // The format is itself built first: width 3 gives "%03d", which turns 7 into "007".
  std::snprintf(format, sizeof format, "%%0%dd", width);
  std::snprintf(out, 16, format, value);
}
