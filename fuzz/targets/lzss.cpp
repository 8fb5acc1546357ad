// LZSS streams, the form of the save file's sections: any stream decodes within its output's
// capacity, and what it decodes to encodes into a stream that decodes back to the same bytes.
#include <vector>

#include "engine/utility/LZSSCompressor.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kCapacity = 1 << 14;
  std::vector<unsigned char> in(data, data + size);
  std::vector<unsigned char> out(kCapacity);
  int n = LZSSCompressor::Decode(in.data(), static_cast<int>(in.size()), out.data(), kCapacity);
  if (n < -1 || n > kCapacity) FuzzFail("decode gave a size outside its output");
  if (n == -1) n = kCapacity;  // full: the output holds the first kCapacity bytes
  out.resize(static_cast<size_t>(n));
  // Nine bytes for every eight, and a flag byte: what the encoder needs at most.
  std::vector<unsigned char> packed(static_cast<size_t>(n) + static_cast<size_t>(n) / 8 + 16);
  const int p =
      LZSSCompressor::Encode(out.data(), n, packed.data(), static_cast<int>(packed.size()));
  if (p < 0) FuzzFail("a decoded stream does not re-encode within nine bytes for eight");
  std::vector<unsigned char> again(static_cast<size_t>(n) + 1);
  const int m =
      LZSSCompressor::Decode(packed.data(), p, again.data(), static_cast<int>(again.size()));
  again.resize(m < 0 ? 0 : static_cast<size_t>(m));
  if (again != out) FuzzFail("a re-encoded stream does not decode to the same bytes");
  return 0;
}
