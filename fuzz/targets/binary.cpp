// Binary resources (ERBinary) as the binary manager loads them.
#include "engine/resource/ERBinary.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    ERBinary binary;
    const bool loaded = binary.Load(&file, length);
    FuzzResult r = {loaded, binary.GetDataSize(), binary.GetResSize()};
    const auto* bytes = static_cast<const uint8_t*>(binary.GetData());
    uint64_t sum = 0;
    // Reads each byte that the size promises. The sum depends on order: bytes 1, 2 give 33 and
    // bytes 2, 1 give 63. Null data leaves it at 0.
    for (uint32_t i = 0; bytes != nullptr && i < binary.GetDataSize(); ++i)
      sum = sum * 31 + bytes[i];
    r.push_back(sum);
    return r;
  });
  return 0;
}
