// The engine's heap string of 8-bit characters: one pointer to a zero-terminated buffer of exactly
// length + 1 bytes on MainHeap, or to the shared empty string m_null. There is no stored length or
// capacity; every change of length allocates a new buffer, and a copy never shares one. A buffer
// that cannot be allocated leaves the string empty.
#pragma once

#include <cstddef>

template <typename T, typename Allocator>
class TArray;
struct TArrayDefaultAllocator;

class EString {
 public:
  EString() : m_pStr(m_null) {}
  EString(const char* s);
  EString(const EString& s);
  // The concatenation of a and b; either may be null.
  EString(const char* a, const char* b);
  // Each unit narrowed to its low byte.
  EString(const unsigned short* s);
  // The decimal text.
  explicit EString(int value);
  ~EString();

  static void* operator new(size_t size);
  static void* operator new(size_t, void* p) { return p; }
  static void operator delete(void* p);

  // The new text is copied first and then the old buffer released, so a string's own text is safe.
  EString& operator=(const char* s);
  EString& operator=(const EString& s);

  const char* c_str() const { return m_pStr; }
  operator const char*() const { return m_pStr; }
  char& operator[](int i) { return m_pStr[i]; }
  char operator[](int i) const { return m_pStr[i]; }
  int GetLength() const;
  bool IsEmpty() const { return m_pStr[0] == 0; }

  // Releases the buffer.
  void Empty();
  // Grows the buffer to hold n characters (never shrinks; 0 empties). False only when the
  // allocation failed, the string unchanged.
  bool Allocate(int n);

  EString operator+(const char* s) const;
  EString operator+(const EString& s) const;
  EString operator+(const unsigned short* s) const;
  EString& operator+=(const char* s);

  // An empty string against null or "" gives 0, against other text -1; a non-empty one against null
  // or "" gives 1; otherwise the byte comparison (case-blind for CompareNoCase).
  int Compare(const char* s) const;
  int CompareNoCase(const char* s) const;
  bool operator<(const char* s) const { return Compare(s) < 0; }
  bool operator<(const EString& s) const { return Compare(s.m_pStr) < 0; }

  // The first n characters, n clamped to 0 .. length.
  EString Left(int n) const;
  // The last n characters.
  EString Right(int n) const;
  // count characters from start, or to the end when count is -1.
  EString Mid(int start, int count = -1) const;
  // False when the string is shorter than n, else whether its first n characters are the prefix's.
  bool BeginsWith(const char* prefix, int n) const;
  // The index of the first case-blind match, or -1.
  int FindNoCase(const char* pattern) const;
  void MakeUpper();
  // 'a'-'z' to upper case, letters and digits kept, every other byte to '_'.
  void MakeLegalSymbolName();
  // Removes the leading characters that occur in the set.
  void TrimLeft(const char* set);
  // Formats with the engine's formatting; the string is unchanged when the buffer cannot be had.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Convert(int value);
  // Appends the tokens (maximal runs of non-delimiters) to out and returns out's size; an empty
  // string adds nothing and returns 0.
  int Tokenize(const char* delimiters, TArray<EString, TArrayDefaultAllocator>& out) const;
  // Skips delimiters from start; false at the end of the text, else start and end (one past the
  // token) are set around the next token.
  bool GetNextTokenInString(const char* delimiters, int& start, int& end) const;
  static bool IsCharacterADelimiter(char c, const char* delimiters);
  // The 7-bit case rule.
  static bool CharsEqualNoCase(char a, char b);

  static char m_null[1];

 private:
  // Points the string at a new buffer of n + 1 bytes holding the text (null text: uninitialised),
  // releasing the old one; false (string unchanged) when the allocation failed.
  bool Replace(const char* text, int n);
  void Release();

  char* m_pStr;
};
