// Reading tuning tables from a loaded quick-data image with every row and every inline vector
// checked to lie inside the image, so a damaged image can never make a reader run past it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/VECTOR.h"
#include "engine/resource/ERQuickdata.h"

namespace Simulation {

// True when the bytes lie inside the image.
inline bool SpanInImage(const ERQuickdata& image, const void* start, uint64_t bytes) {
  const auto* base = static_cast<const unsigned char*>(image.GetImage());
  const auto* at = static_cast<const unsigned char*>(start);
  if (base == nullptr || at < base) return false;
  const uint64_t offset = static_cast<uint64_t>(at - base);
  return offset <= image.GetImageSize() && bytes <= image.GetImageSize() - offset;
}

// The text when it starts inside the image and its terminator lies inside it too; else null.
inline const char* TextInImage(const ERQuickdata& image, const char* text) {
  if (text == nullptr || !SpanInImage(image, text, 1)) return nullptr;
  const auto* end = static_cast<const char*>(image.GetImage()) + image.GetImageSize();
  return std::memchr(text, '\0', static_cast<size_t>(end - text)) != nullptr ? text : nullptr;
}

// An empty vector, or its count word and elements inside the image.
template <typename T>
bool VectorInImage(const ERQuickdata& image, const VECTOR<T>& v) {
  if (v.begin() == nullptr) return true;
  const auto* first = reinterpret_cast<const unsigned char*>(v.begin());
  if (!SpanInImage(image, first - 4, 4)) return false;
  return SpanInImage(image, first, uint64_t{v.size()} * sizeof(T));
}

// The rows of a table, stepping by the table's row size; none when they do not lie inside the
// image.
template <typename T>
class QuickdataRows {
 public:
  QuickdataRows(const ERQuickdata& image, const ERQTable<T>* table) {
    if (table == nullptr || !table->rows || table->rowCount <= 0) return;
    const uint32_t stride = std::max<int32_t>(table->rowSize, 1);
    const auto* rows = reinterpret_cast<const unsigned char*>(table->rows.get());
    if (stride < sizeof(T) ||
        !SpanInImage(image, rows, uint64_t(stride) * uint32_t(int32_t(table->rowCount)))) {
      return;
    }
    m_rows = rows;
    m_stride = stride;
    m_count = table->rowCount;
  }
  int Count() const { return m_count; }
  const T& operator[](int i) const {
    return *reinterpret_cast<const T*>(m_rows + static_cast<uint64_t>(m_stride) * uint32_t(i));
  }

 private:
  const unsigned char* m_rows = nullptr;
  uint32_t m_stride = 0;
  int m_count = 0;
};

}  // namespace Simulation
