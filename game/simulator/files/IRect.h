// The simulation's integer point and half-open rectangle: a rectangle covers left <= x < right and
// top <= y < bottom.
#pragma once

#include <cstdint>

struct IPoint {
  int32_t x;
  int32_t y;
};

class IRect {
 public:
  int32_t top;
  int32_t left;
  int32_t bottom;
  int32_t right;

  IRect() {}  // leaves the edges unset
  IRect(const IRect&) = default;
  IRect& operator=(const IRect&) = default;

  void Set(int32_t l, int32_t t, int32_t r, int32_t b) { left = l, top = t, right = r, bottom = b; }
  // Grows by dx on the left and right, by dy on the top and bottom.
  void Inflate(int32_t dx, int32_t dy);
  void Offset(int32_t dx, int32_t dy);
  // True unless top < bottom and left < right.
  bool IsEmpty() const;
  // Each edge on or inside outer's.
  bool IsContained(const IRect* outer) const;
  // This rectangle becomes the overlap of a and b; true when that is a real overlap, else all
  // zeros and false.
  bool Intersect(const IRect* a, const IRect* b);
  bool PointIn(IPoint p) const;
};
