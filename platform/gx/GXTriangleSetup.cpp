/*
 * Turns clip-space vertices into window vertices and those into triangles ready to rasterise.
 * ToWindow does the divide by w and the viewport mapping; Triangle then snaps, culls, clamps the
 * bounding box and builds edges and planes; Line widens a segment into a quad and passes both
 * halves to Triangle. The saved depth plane is the only state kept between calls, so the order of
 * Triangle calls matters once co-planar drawing is used.
 */
#include "platform/gx/GXTriangleSetup.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/gx/GXHardware.h"
#include "platform/gx/gx.h"

namespace {

int64_t Snap(float v) {
  // 1/16 pixel, rounded to nearest. The clipper's guard band bounds the inputs; anything else
  // (not finite) snaps to 0 rather than overflowing.
  double d = std::floor(double(v) * 16.0 + 0.5);
  // NaN fails both comparisons and gives 0 too. The test has to guard the cast, since converting
  // an out-of-range double to an integer is undefined.
  return d > -1e12 && d < 1e12 ? int64_t(d) : 0;
}

// Solves f = a (x - x0) + b (y - y0) + c through three vertices; det must not be zero. Values 100,
// 200, 300 at (0,0), (10,0), (0,10) give det 100, a = 10, b = 20, c = 100.
template <typename T>
void Plane(float x0, float y0, float x1, float y1, float x2, float y2, T f0, T f1, T f2, T det,
           T& a, T& b, T& c) {
  T dx1 = T(x1 - x0), dy1 = T(y1 - y0), dx2 = T(x2 - x0), dy2 = T(y2 - y0);
  a = ((f1 - f0) * dy2 - (f2 - f0) * dy1) / det;
  b = ((f2 - f0) * dx1 - (f1 - f0) * dx2) / det;
  c = f0;
}

}  // namespace

// A w of zero gives invW 0 and puts the vertex at the viewport centre. Window y grows downward,
// hence the minus sign. Depth maps z/w from -1 at nearZ to 0 at farZ. Texture slots from numTex
// upward are not written.
void GXTriangleSetup::ToWindow(const GXClipVertex& v, const GXTransformUnit::Viewport& vp,
                               float zScale, float zOffset, int numTex, GXWindowVertex& out) {
  float w = v.clip[3];
  float iw = w != 0.0f ? 1.0f / w : 0.0f;
  float xn = v.clip[0] * iw, yn = v.clip[1] * iw, zn = v.clip[2] * iw;
  out.x = vp.x + vp.w * 0.5f + xn * (vp.w * 0.5f);
  out.y = vp.y + vp.h * 0.5f - yn * (vp.h * 0.5f);
  double z = (double(vp.farZ) + double(zn) * double(vp.farZ - vp.nearZ)) * double(kGXMaxDepth);
  out.z = z * double(zScale) + double(zOffset);
  out.invW = iw;
  for (int k = 0; k < kGXMaxColors; ++k)
    for (int i = 0; i < 4; ++i) out.attr[GXColorAttr(k, i)] = v.color[k][i];
  for (int t = 0; t < numTex; ++t)
    for (int i = 0; i < 3; ++i) out.attr[GXTexAttr(t) + i] = v.tex[t][i];
}

bool GXTriangleSetup::Triangle(const GXWindowVertex& a, const GXWindowVertex& b,
                               const GXWindowVertex& c, int numTex, int cullMode, bool coplanar,
                               const Bounds& bounds, GXSetupTriangle& out) {
  int64_t X[3] = {Snap(a.x), Snap(b.x), Snap(c.x)};
  int64_t Y[3] = {Snap(a.y), Snap(b.y), Snap(c.y)};
  // Twice the signed area on the snapped grid, positive for clockwise because y points down.
  // Working on snapped positions also drops slivers that collapse to a line.
  int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
  if (area == 0) return false;
  bool clockwise = area > 0;
  if (cullMode == GX_CULL_ALL) return false;
  if (cullMode == GX_CULL_BACK && !clockwise) return false;
  if (cullMode == GX_CULL_FRONT && clockwise) return false;
  const GXWindowVertex* v[3] = {&a, &b, &c};
  // Every accepted triangle continues as clockwise, which the top-left test relies on. The vertex
  // pointers swap along with the positions so depth and attributes stay with their corners.
  if (!clockwise) {
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
    std::swap(v[1], v[2]);
  }
  // Bounding box of the pixel centres that can be covered, inside the scissor and the EFB.
  int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
  int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
  // Rounds the low side up and the high side down to pixel centres. Edges at 4 and 20 snap to 64
  // and 320, giving 71 >> 4 = 4 and 312 >> 4 = 19.
  int64_t px0 = (minX - 8 + 15) >> 4, px1 = (maxX - 8) >> 4;  // centres at 16 x + 8
  int64_t py0 = (minY - 8 + 15) >> 4, py1 = (maxY - 8) >> 4;
  int64_t sx0 = std::max<int64_t>(bounds.x0, bounds.offX);
  int64_t sy0 = std::max<int64_t>(bounds.y0, bounds.offY);
  int64_t sx1 = std::min<int64_t>(bounds.x1, bounds.offX + 640) - 1;
  int64_t sy1 = std::min<int64_t>(bounds.y1, bounds.offY + 528) - 1;
  px0 = std::max(px0, sx0);
  py0 = std::max(py0, sy0);
  px1 = std::min(px1, sx1);
  py1 = std::min(py1, sy1);
  // Rejection happens before any plane is computed, so a dropped triangle leaves the saved depth
  // plane untouched.
  if (px0 > px1 || py0 > py1) return false;
  out.minX = int(px0);
  out.maxX = int(px1);
  out.minY = int(py0);
  out.maxY = int(py1);
  for (int i = 0; i < 3; ++i) {
    int j = (i + 1) % 3;
    out.ex[i] = X[i];
    out.ey[i] = Y[i];
    out.edx[i] = X[j] - X[i];
    out.edy[i] = Y[j] - Y[i];
    // In clockwise order a left edge runs up and a top edge runs right. Two triangles sharing an
    // edge traverse it in opposite directions, so exactly one of them gets bias 0.
    bool topLeft = out.edy[i] < 0 || (out.edy[i] == 0 && out.edx[i] > 0);
    out.bias[i] = topLeft ? 0 : 1;
  }
  // Planes over the snapped positions.
  float fx[3], fy[3];
  for (int i = 0; i < 3; ++i) {
    fx[i] = float(X[i]) / 16.0f;
    fy[i] = float(Y[i]) / 16.0f;
  }
  out.ox = fx[0];
  out.oy = fy[0];
  double detD =
      double(fx[1] - fx[0]) * double(fy[2] - fy[0]) - double(fx[2] - fx[0]) * double(fy[1] - fy[0]);
  float det = float(detD);
  if (coplanar) {
    out.za = m_savedZa;
    out.zb = m_savedZb;
    // The saved constant is the depth at window (0, 0), so it is moved to this triangle's own
    // origin.
    out.zc = m_savedZc + m_savedZa * double(fx[0]) + m_savedZb * double(fy[0]);
  } else {
    Plane<double>(fx[0], fy[0], fx[1], fy[1], fx[2], fy[2], v[0]->z, v[1]->z, v[2]->z, detD, out.za,
                  out.zb, out.zc);
    m_savedZa = out.za;
    m_savedZb = out.zb;
    m_savedZc = out.zc - out.za * double(fx[0]) - out.zb * double(fy[0]);
  }
  out.perspective = !(v[0]->invW == v[1]->invW && v[1]->invW == v[2]->invW);
  out.numTex = uint8_t(numTex);
  out.qOne = 0;
  int nAttr = GXTexAttr(numTex);
  if (out.perspective) {
    Plane<float>(fx[0], fy[0], fx[1], fy[1], fx[2], fy[2], v[0]->invW, v[1]->invW, v[2]->invW, det,
                 out.wa, out.wb, out.wc);
  } else {
    out.wa = out.wb = 0.0f;
    out.wc = v[0]->invW;
  }
  for (int k = 0; k < nAttr; ++k) {
    float f[3];
    // An attribute divided by w is linear across the screen while the attribute itself is not, so
    // the perspective planes hold the product with 1/w.
    for (int i = 0; i < 3; ++i) f[i] = out.perspective ? v[i]->attr[k] * v[i]->invW : v[i]->attr[k];
    Plane<float>(fx[0], fy[0], fx[1], fy[1], fx[2], fy[2], f[0], f[1], f[2], det, out.pa[k],
                 out.pb[k], out.pc[k]);
  }
  for (int t = 0; t < numTex; ++t) {
    int q = GXTexAttr(t) + 2;
    if (v[0]->attr[q] == 1.0f && v[1]->attr[q] == 1.0f && v[2]->attr[q] == 1.0f)
      out.qOne |= uint8_t(1u << t);
  }
  return true;
}

int GXTriangleSetup::Line(const GXWindowVertex& a, const GXWindowVertex& b, float width, int numTex,
                          const Bounds& bounds, GXSetupTriangle out[2]) {
  float dx = b.x - a.x, dy = b.y - a.y;
  if (dx == 0.0f && dy == 0.0f) return 0;
  // Lines widen across their minor axis, by half the width on each side.
  float hx = 0.0f, hy = 0.0f;
  // A horizontal line of width 2 from (0,0) to (10,0) becomes a quad with y from -1 to 1. An exact
  // diagonal widens in y.
  if (std::fabs(dx) >= std::fabs(dy))
    hy = width * 0.5f;
  else
    hx = width * 0.5f;
  GXWindowVertex q[4] = {a, a, b, b};
  q[0].x -= hx;
  q[0].y -= hy;
  q[1].x += hx;
  q[1].y += hy;
  q[2].x += hx;
  q[2].y += hy;
  q[3].x -= hx;
  q[3].y -= hy;
  int n = 0;
  // Culling is off because the winding depends on the line's direction. If the first half is
  // rejected, the second takes its slot, so results stay packed from out[0].
  if (Triangle(q[0], q[1], q[2], numTex, GX_CULL_NONE, false, bounds, out[n])) ++n;
  if (Triangle(q[0], q[2], q[3], numTex, GX_CULL_NONE, false, bounds, out[n])) ++n;
  return n;
}
