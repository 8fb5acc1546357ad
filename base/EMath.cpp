#include "base/EMath.h"

#include <cmath>

float fastsqrtf(float x) { return std::sqrt(x); }

namespace FloatMath {
float Sin(float a) { return float(std::sin(double(a))); }
float Cos(float a) { return float(std::cos(double(a))); }
float Acos(float x) { return float(std::acos(double(x))); }
float Atan2(float y, float x) { return float(std::atan2(double(y), double(x))); }
}  // namespace FloatMath

void SinCos(float a, float& s, float& c) {
  s = FloatMath::Sin(a);
  c = FloatMath::Cos(a);
}

uint32_t gRndfState = 1;

float Rndf() {
  gRndfState = gRndfState * 0x41C64E6Fu + 0x303Bu;
  return float((gRndfState >> 16) & 0x7FFFu) / 32768.0f;
}

float SignedRndf() { return 2.0f * Rndf() - 1.0f; }

int MatrixInvert(float** a, int n) {
  constexpr int kMax = 256;
  if (n < 1 || n > kMax) return 0;
  int used[kMax];    // per column: -1 not yet a pivot column, 0 once used
  int pivRow[kMax];  // per pass: the pivot's row before the swap
  int pivCol[kMax];  // per pass: the pivot's column
  for (int j = 0; j < n; ++j) used[j] = -1;

  for (int pass = 0; pass < n; ++pass) {
    float big = 0.0f;
    int irow = -1, icol = -1;
    for (int j = 0; j < n; ++j) {
      if (used[j] == 0) continue;  // row j already holds a pivot
      for (int k = 0; k < n; ++k) {
        if (used[k] == -1) {
          const float v = std::fabs(a[j][k]);
          if (v >= big) {  // among equal values the last one wins
            big = v;
            irow = j;
            icol = k;
          }
        } else if (used[k] > 0) {
          return 0;  // a column used twice
        }
      }
    }
    if (icol < 0) return 0;  // only NaN left
    ++used[icol];
    if (irow != icol) {
      for (int l = 0; l < n; ++l) {
        const float t = a[irow][l];
        a[irow][l] = a[icol][l];
        a[icol][l] = t;
      }
    }
    pivRow[pass] = irow;
    pivCol[pass] = icol;
    if (a[icol][icol] == 0.0f) return 0;
    const float inv = 1.0f / a[icol][icol];
    a[icol][icol] = 1.0f;
    for (int l = 0; l < n; ++l) a[icol][l] *= inv;
    for (int r = 0; r < n; ++r) {
      if (r == icol) continue;
      const float f = a[r][icol];
      a[r][icol] = 0.0f;
      for (int l = 0; l < n; ++l) a[r][l] -= a[icol][l] * f;
    }
  }
  for (int pass = n - 1; pass >= 0; --pass) {
    if (pivRow[pass] == pivCol[pass]) continue;
    for (int r = 0; r < n; ++r) {
      const float t = a[r][pivRow[pass]];
      a[r][pivRow[pass]] = a[r][pivCol[pass]];
      a[r][pivCol[pass]] = t;
    }
  }
  return 1;
}
