// The render support that lives with the values: 4x4 matrices (rows, translation in the fourth
// row) and the clip stack of matrices and colour transforms.
#pragma once

#include <cstdint>

struct KelMatrix;

class KelMath {
 public:
  struct Mat44_t {
    float m[4][4];
  };
  struct ClipStackEntry {
    Mat44_t matrix;
    uint32_t scale;
    uint32_t translate;
  };

  static void MatConvert(Mat44_t* out, const KelMatrix* m);
  // The product b x a for row vectors (a point goes through b, then a); only the six 2D entries of
  // out are written.
  static void MatMul2d(Mat44_t* out, const Mat44_t* a, const Mat44_t* b);

  static void ClipStackInit(unsigned capacity);
  static void ClipStackShutdown();
  // A push beyond the capacity is refused: the top stays where it is (null from ClipStackPush).
  static ClipStackEntry* ClipStackPush();
  static ClipStackEntry* ClipStackPushUnit();
  static void ClipStackPop();
  static ClipStackEntry* ClipStackGetTop();
  static void ClipStackMakeUnit();

  static ClipStackEntry* m_pStackBase;
  static void* m_pAllocatedBase;
  static uint16_t m_nStackCapacity;
  static uint16_t m_nStackCount;
};
