/*
 * Edits bounded text in a buffer, cutting what does not fit. Assignment, clearing, prefixes and
 * slices end in SetText, which clamps the length, moves the bytes and writes the terminator, so
 * length and terminator stay in step. Searches run over the stored length, and the extension is
 * found with two of them and a slice.
 */
#include "base/EFixedString.h"

#include <cstring>

#include "base/StdC.h"

const char _fixedStringNull[1] = {0};

void EFixedString::Init(char* buffer, int capacity) {
  m_buffer = buffer;
  m_capacity = capacity;
  m_length = 0;
  if (m_buffer && m_capacity > 0) m_buffer[0] = 0;
}

void EFixedString::SetText(const char* s, int n) {
  if (!m_buffer || m_capacity <= 0) return;
  if (n > m_capacity - 1) n = m_capacity - 1;
  if (n < 0) n = 0;
  // Left and Mid may pass a pointer into this same buffer, hence memmove, with the terminator
  // written only after the move.
  std::memmove(m_buffer, s, size_t(n));
  m_buffer[n] = 0;
  m_length = n;
}

void EFixedString::MakeCopy(const char* s) {
  if (!s) s = _fixedStringNull;
  SetText(s, int(std::strlen(s)));
}

void EFixedString::Empty() { SetText(_fixedStringNull, 0); }

int EFixedString::Find(char c) const {
  for (int i = 0; i < m_length; ++i)
    if (m_buffer[i] == c) return i;
  return -1;
}

int EFixedString::FindReverse(char c) const {
  for (int i = m_length - 1; i >= 0; --i)
    if (m_buffer[i] == c) return i;
  return -1;
}

bool EFixedString::CharsEqualNoCase(char a, char b) {
  return Qv::StdC::Toupper(a) == Qv::StdC::Toupper(b);
}

int EFixedString::FindNoCase(const char* pattern) const {
  const int plen = pattern ? int(std::strlen(pattern)) : 0;
  // A 3-byte pattern in 7 bytes is tried at starts 0 to 4; a null pattern counts as empty and
  // matches at 0.
  for (int i = 0; i + plen <= m_length; ++i) {
    int k = 0;
    while (k < plen && CharsEqualNoCase(m_buffer[i + k], pattern[k])) ++k;
    if (k == plen) return i;
  }
  return -1;
}

void EFixedString::Left(EFixedString& out, int n) const {
  if (n > m_length) n = m_length;
  out.SetText(m_buffer, n);
}

void EFixedString::Mid(EFixedString& out, int start, int count) const {
  if (start < 0) start = 0;
  if (start > m_length) start = m_length;
  int n = m_length - start;
  if (count != -1 && count < n) n = count;
  out.SetText(m_buffer + start, n);
}

// The scratch string must be a different one, as it is emptied before this text is read.
void EFixedString::Remove(EFixedString& scratch, char c) {
  if (Find(c) < 0) return;
  scratch.Empty();
  int n = 0;
  for (int i = 0; i < m_length && n < scratch.m_capacity - 1; ++i)
    if (m_buffer[i] != c) scratch.m_buffer[n++] = m_buffer[i];
  scratch.m_buffer[n] = 0;
  scratch.m_length = n;
  MakeCopy(scratch.m_buffer);
}

void EFixedString::ExtractExtension(EFixedString& out) const {
  const int dot = FindReverse('.');
  const int slash = FindReverse('\\');
  // In "dir.x\file" dot is 3 and slash 5, so the dot belongs to a directory.
  if (dot < 0 || slash > dot) {
    out.Empty();
    return;
  }
  Mid(out, dot + 1, -1);
}
