/*
 * Serialises an Array as a little-endian stream, plain or run-length packed, or in the big-endian
 * legacy layout. WriteArray writes a 20-byte header and then the elements. Neither writer compares
 * the dimensions with the number of element bytes, so the caller must keep them consistent.
 */
#include "tools/arrayres/ArrayWriter.h"

namespace arrayres {
namespace {

void Put16LE(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(uint8_t(v));
  out->push_back(uint8_t(v >> 8));
}

void Put32LE(std::vector<uint8_t>* out, uint32_t v) {
  Put16LE(out, uint16_t(v));
  Put16LE(out, uint16_t(v >> 16));
}

void Put16BE(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(uint8_t(v >> 8));
  out->push_back(uint8_t(v));
}

constexpr size_t kMinRun = 8;
constexpr size_t kMaxCount = 0x7FFF;

}  // namespace

std::vector<uint8_t> WriteArray(const Array& array, bool compressed) {
  std::vector<uint8_t> out;
  Put16LE(&out, 0);
  Put16LE(&out, 0);
  Put32LE(&out, uint32_t(array.rows));
  Put32LE(&out, uint32_t(array.columns));
  Put32LE(&out, uint32_t(array.elementSize));
  Put32LE(&out, compressed ? 1 : 0);
  const std::vector<uint8_t>& data = array.elements;
  if (!compressed) {
    out.insert(out.end(), data.begin(), data.end());
    return out;
  }
  const size_t total = data.size();
  for (size_t p = 0; p < total;) {
    size_t q = p;
    size_t run = 0;
    // Steps from one stretch of equal bytes to the next until one has at least kMinRun. The bytes
    // from p to q are then the literals in front of it, or all the rest if there is none.
    for (; q < total;) {
      size_t r = q + 1;
      while (r < total && data[r] == data[q]) ++r;
      if (r - q >= kMinRun) {
        run = r - q;
        break;
      }
      q = r;
    }
    const bool isRun = q == p;
    size_t count = isRun ? run : q - p;
    // The count field has 15 bits. 40000 equal bytes give a run of 32767, and the next pass finds
    // the other 7233.
    if (count > kMaxCount) count = kMaxCount;
    Put16LE(&out, uint16_t((isRun ? 0x8000 : 0) | count));
    if (isRun) {
      out.push_back(data[p]);
    } else {
      out.insert(out.end(), data.begin() + p, data.begin() + p + count);
    }
    // The 20-byte header keeps packet starts even, so a run packet, 3 bytes long, always gets a
    // pad byte.
    if (out.size() & 1) out.push_back(0);
    p += count;
  }
  return out;
}

std::vector<uint8_t> WriteLegacyArray(const Array& array) {
  std::vector<uint8_t> out;
  Put16BE(&out, uint16_t(array.elementSize));
  Put16BE(&out, uint16_t(array.rows));
  Put16BE(&out, uint16_t(array.columns));
  Put16BE(&out, 0);
  // A negative row count adds no row bytes.
  out.resize(out.size() + size_t(array.rows > 0 ? array.rows : 0) * 4, 0);
  out.insert(out.end(), array.elements.begin(), array.elements.end());
  return out;
}

}  // namespace arrayres
