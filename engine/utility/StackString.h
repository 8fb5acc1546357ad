// A string buffer whose N characters (terminator included) live inside the object.
#pragma once

#include "engine/utility/StringBuffer.h"

template <unsigned int N>
class StackString : public StringBuffer {
 public:
  StackString() : StringBuffer(m_storage, N) {}
  // The whole text appended, cut to N - 1 characters.
  StackString(const char* text) : StringBuffer(m_storage, N) { append(text); }
  StackString(const StackString& other) : StringBuffer(m_storage, N) { append(other); }
  StackString& operator=(const StackString& other) {
    copy(other);
    return *this;
  }
  StackString& operator=(const char* text) {
    copy(text);
    return *this;
  }

 private:
  char m_storage[N];
};
