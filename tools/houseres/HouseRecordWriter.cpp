/*
 * Builds the record front to back in one byte vector, each number least significant byte first.
 */
#include "tools/houseres/HouseRecordWriter.h"

namespace houseres {
namespace {

void PutHouse32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> WriteHouseRecord(const std::string& name, int version) {
  std::vector<uint8_t> out;
  PutHouse32(&out, 0);
  PutHouse32(&out, uint32_t(version));
  PutHouse32(&out, kHouseType);
  const size_t body = out.size();
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(0);
  // The 0 byte counts too: "Oak" takes 4 bytes and needs no pad, an empty name takes 1 and gets
  // one.
  if ((out.size() - body) & 1) out.push_back(0);
  if (version < 90) {
    for (int i = 0; i < 12; ++i) PutHouse32(&out, uint32_t(i + 1));
  }
  return out;
}

}  // namespace houseres
