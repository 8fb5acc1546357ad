// A stream reading from memory it does not own. The size bounds every read: a read past the end
// copies what is left and returns that count.
#pragma once

#include <cstdint>

#include "base/stream/EStream.h"

class EMemoryReadStream : public EStream {
 public:
  EMemoryReadStream(const void* data, uint32_t size)
      : m_data(static_cast<const unsigned char*>(data)), m_size(size) {}

  unsigned int GetPos() const override { return m_position; }
  // A null destination reads nothing and does not advance.
  int Read(void* buffer, int n) override;
  int Write(const void* buffer, int n) override { return 0; }
  uint32_t GetRemaining() const override { return m_size - m_position; }

 private:
  const unsigned char* m_data;
  uint32_t m_size;
  uint32_t m_position = 0;
};
