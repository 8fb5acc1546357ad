// A named 2D array resource in the stream layout, plain or run-length packed. What reads writes
// bytes that read back into the same elements; bad sizes, packets of count 0 or past the block and
// data that run out fail the read.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/_c2DArray.h"

namespace {

std::vector<uint8_t> WriteFuzzArray(_c2DArray* array, bool compressed) {
  ReconBuffer counter;
  array->DoStream(&counter, compressed);
  std::vector<uint8_t> out(size_t(counter.GetPosition()));
  ReconBuffer writer(out.data(), int(out.size()), ReconBuffer::kWrite);
  array->DoStream(&writer, compressed);
  if (writer.Failed()) FuzzFail("an array that read does not write");
  return out;
}

bool SameElements(const _c2DArray& a, const _c2DArray& b) {
  if (a.GetXSize() != b.GetXSize() || a.GetYSize() != b.GetYSize() ||
      a.GetElementSize() != b.GetElementSize()) {
    return false;
  }
  if (a.GetRow(0) == nullptr || b.GetRow(0) == nullptr) return a.GetRow(0) == b.GetRow(0);
  const size_t n = size_t(a.GetXSize()) * a.GetYSize() * a.GetElementSize();
  return std::memcmp(a.GetRow(0), b.GetRow(0), n) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> input(data, data + size);
  _c2DArray first(1, 0, 0, BString("Fuzz"));
  ReconBuffer reader(input.data(), int(input.size()), ReconBuffer::kRead);
  first.DoStream(&reader, false);
  if (reader.Failed()) return 0;
  for (bool compressed : {false, true}) {
    std::vector<uint8_t> written = WriteFuzzArray(&first, compressed);
    _c2DArray second(1, 0, 0, BString("Fuzz"));
    ReconBuffer again(written.data(), int(written.size()), ReconBuffer::kRead);
    second.DoStream(&again, false);
    if (again.Failed() || again.GetPosition() != int(written.size()))
      FuzzFail("a written array does not read back whole");
    if (!SameElements(first, second)) FuzzFail("a written array reads back other elements");
  }
  return 0;
}
