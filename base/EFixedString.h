// Fixed-capacity strings over storage they do not own (EFixedString) or hold inline (TString<N>):
// the buffer, its capacity in bytes (terminator included) and the current length, with
// length < capacity and a terminator at the length. Text that does not fit is cut silently.
#pragma once

#include <cstdint>

extern const char _fixedStringNull[1];

class EFixedString {
 public:
  EFixedString() : m_buffer(nullptr), m_capacity(0), m_length(0) {}
  EFixedString(char* buffer, int capacity) { Init(buffer, capacity); }
  EFixedString(const EFixedString&) = delete;

  // Adopts the buffer and sets it to "".
  void Init(char* buffer, int capacity);
  // Copies at most capacity - 1 bytes; a null source counts as "".
  void MakeCopy(const char* s);
  EFixedString& operator=(const char* s) {
    MakeCopy(s);
    return *this;
  }
  EFixedString& operator=(const EFixedString& s) {
    MakeCopy(s.m_buffer);
    return *this;
  }

  void Empty();
  operator char*() const { return m_buffer; }
  const char* c_str() const { return m_buffer; }
  int GetLength() const { return m_length; }
  int GetCapacity() const { return m_capacity; }

  // Index of the first or last occurrence, or -1.
  int Find(char c) const;
  int FindReverse(char c) const;
  // The first case-blind match, or -1.
  int FindNoCase(const char* pattern) const;
  // out = the first n bytes, at most out's capacity - 1; out may be this string.
  void Left(EFixedString& out, int n) const;
  // out = the text from start, cut to count unless count is -1; out may be this string.
  void Mid(EFixedString& out, int start, int count) const;
  // Removes every c (built in the scratch string and copied back); nothing when c does not occur.
  void Remove(EFixedString& scratch, char c);
  // out = the text after the last '.', or "" when there is none or the last '\' comes after it.
  void ExtractExtension(EFixedString& out) const;

  static bool CharsEqualNoCase(char a, char b);

 protected:
  // Sets the text to n bytes from s (cut to the capacity); s may lie in this buffer.
  void SetText(const char* s, int n);

  char* m_buffer;
  int32_t m_capacity;
  int32_t m_length;
};

template <int N>
class TString : public EFixedString {
 public:
  TString() : EFixedString(m_storage, N) {}
  TString(const char* s) : EFixedString(m_storage, N) { MakeCopy(s); }
  TString(const TString& s) : EFixedString(m_storage, N) { MakeCopy(s.c_str()); }
  TString& operator=(const TString& s) {
    MakeCopy(s.c_str());
    return *this;
  }
  TString& operator=(const char* s) {
    MakeCopy(s);
    return *this;
  }
  using EFixedString::ExtractExtension;
  TString ExtractExtension() const {
    TString out;
    EFixedString::ExtractExtension(out);
    return out;
  }

 private:
  char m_storage[N];
};
