// Writer of the house record resource ('HOUS', ID 1) as a packed save object: a 12-byte header
// (a zero byte-order word, the version and the type 'HOUS', both least significant byte first),
// then the body: the house name with a 0 byte and a 0 pad byte when that ends at an odd offset,
// and before version 90 twelve 32-bit values (stored, never read back).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace houseres {

constexpr uint32_t kHouseType = 0x484F5553;  // 'HOUS'

std::vector<uint8_t> WriteHouseRecord(const std::string& name, int version);

}  // namespace houseres
