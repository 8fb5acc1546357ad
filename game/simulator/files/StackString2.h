// A 16-bit string buffer whose N characters (terminator included) live inside the object.
#pragma once

#include "game/simulator/files/StringBuffer2.h"

template <unsigned int N>
class StackString2 : public StringBuffer2 {
 public:
  StackString2() : StringBuffer2(m_storage, N) {}
  StackString2(const StackString2& other) : StringBuffer2(m_storage, N) { copy(other); }
  StackString2& operator=(const StackString2& other) {
    copy(other);
    return *this;
  }

 private:
  unsigned short m_storage[N];
};
