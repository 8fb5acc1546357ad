// A rectangle with the coordinate type as template argument: left, top, right, bottom. Nothing
// orders the corners: a rectangle whose right edge lies left of its left edge keeps it so (windows
// use such reversed axes).
#pragma once

#include <type_traits>

template <typename T>
class TRect {
 public:
  T x0, y0, x1, y1;

  TRect() : x0(0), y0(0), x1(0), y1(0) {}
  TRect(T left, T top, T right, T bottom) : x0(left), y0(top), x1(right), y1(bottom) {}
  // A rectangle from four integers.
  template <typename U = T>
  TRect(int left, int top, int right, int bottom) requires(!std::is_same_v<U, int>)
      : x0(T(left)), y0(T(top)), x1(T(right)), y1(T(bottom)) {}

  void Set(T left, T top, T right, T bottom) {
    x0 = left;
    y0 = top;
    x1 = right;
    y1 = bottom;
  }
  T Width() const { return x1 - x0; }
  T Height() const { return y1 - y0; }
  // The four values in their order: left, top, right, bottom.
  T operator[](int i) const { return i == 0 ? x0 : i == 1 ? y0 : i == 2 ? x1 : y1; }

  bool operator==(const TRect& r) const {
    return x0 == r.x0 && y0 == r.y0 && x1 == r.x1 && y1 == r.y1;
  }
  bool operator!=(const TRect& r) const { return !(*this == r); }
};
