// The 16-bit (UCS-2) twin of EString: one pointer to a zero-terminated buffer of exactly length + 1
// units on MainHeap, or to the shared empty text, or, after an allocation failed, to the shared
// constant text "<error>". Neither shared text is ever freed.
#pragma once

#include <cstddef>

extern unsigned short _estring2Null[1];
extern unsigned short _estring2Error[8];

class EString2 {
 public:
  EString2() : m_pStr(_estring2Null) {}
  // The unit 0 gives the empty string.
  explicit EString2(unsigned short unit);
  EString2(const unsigned short* s);
  EString2(const unsigned short* a, const unsigned short* b);
  EString2(const EString2& s);
  ~EString2();

  static void* operator new(size_t size);
  static void* operator new(size_t, void* p) { return p; }
  static void operator delete(void* p);

  EString2& operator=(const unsigned short* s);
  EString2& operator=(const EString2& s);

  void Empty();
  int GetLength() const;
  operator unsigned short*() const { return m_pStr; }
  unsigned short& operator[](int i) { return m_pStr[i]; }
  unsigned short operator[](int i) const { return m_pStr[i]; }
  bool IsError() const { return m_pStr == _estring2Error; }

  // The first n units (n clamped to 0 .. length).
  EString2 Left(int n) const;
  EString2 operator+(const unsigned short* s) const;
  // The index of the first exact match, or -1 (also for an empty pattern).
  int Find(const unsigned short* pattern) const;
  // Replaces the first occurrence only and returns true; false when there is none (or the new
  // buffer cannot be had), with nothing changed.
  bool Replace(const unsigned short* find, const unsigned short* with);

 private:
  // Points the string at a new buffer holding n units of text (the empty text for n = 0), or at
  // "<error>" when the buffer cannot be had; the old buffer goes after the copy.
  void Assign(const unsigned short* text, int n);
  static unsigned short* NewBuffer(int units);
  void Release();

  unsigned short* m_pStr;
};
