// Streaming helpers of the goals tests: the bytes an object writes at a version, and reading
// bytes back into an object.
#pragma once

#include <cstdint>
#include <vector>

#include "game/simulator/files/ReconBuffer.h"

namespace GoalsStreamTest {

template <class T>
std::vector<uint8_t> Write(T& object, int version) {
  ReconBuffer counter;
  object.DoStream(&counter, version);
  std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  object.DoStream(&writer, version);
  return bytes;
}

// True when the stream read every byte without failing.
template <class T>
bool Read(T& object, std::vector<uint8_t> bytes, int version) {
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  object.DoStream(&reader, version);
  return !reader.Failed() && reader.GetPosition() == int(bytes.size());
}

}  // namespace GoalsStreamTest
