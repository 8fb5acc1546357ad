// Writer of named 2D array resources ('Arry'), for tests, fuzz seeds and benchmarks. The stream
// layout: s16 0, s16 0, then rows, columns, element size and the compressed flag as 32-bit values,
// all least significant byte first, then the element bytes: as they are, or as packets (an s16
// header, bit 15 run, bits 0-14 count; a run carries one byte, a literal count bytes; a pad byte 0
// after a packet ending at an odd offset). Runs of 8 or more equal bytes become run packets; counts
// are cut at 32767. The legacy layout: s16 element size, rows, columns and 2 zero bytes, most
// significant byte first, 4 zero bytes per row, then the element bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace arrayres {

constexpr uint32_t kArrayType = 0x41727279;  // 'Arry'

struct Array {
  int rows = 0;
  int columns = 0;
  int elementSize = 1;
  std::vector<uint8_t> elements;  // rows x columns x elementSize bytes, row after row
};

std::vector<uint8_t> WriteArray(const Array& array, bool compressed);
std::vector<uint8_t> WriteLegacyArray(const Array& array);

}  // namespace arrayres
