// A numbered list of movie variable names built from a format holding one "%s": the "%s" is filled
// with the numbers 0 to count - 1, zero-padded to a width.
//
//   UIStringGenerator names("AMM_buttonTitle_%s", 3, 1);   // "AMM_buttonTitle_0" .. "_2"
//   const char* last = names[2];                          // null outside 0 .. count - 1
#pragma once

#include <cstdint>

class UIStringGenerator {
 public:
  UIStringGenerator() = default;
  UIStringGenerator(const char* format, int count, int width);
  ~UIStringGenerator() { DeleteString(); }
  UIStringGenerator(const UIStringGenerator&) = delete;
  UIStringGenerator& operator=(const UIStringGenerator&) = delete;

  // Callers empty the generator (DeleteString) before generating into it again.
  void GenerateString(const char* format, int count, int width);
  void DeleteString();
  const char* GetString(int i) const;
  const char* operator[](int i) const { return GetString(i); }
  int GetCount() const { return count; }

  // `value` in decimal, zero-padded to at least `width` digits.
  static void FillNumberField(char* out, int value, int width);

 private:
  char** strings = nullptr;
  int32_t count = 0;
};
