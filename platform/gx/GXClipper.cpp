/*
 * Cuts triangles and lines against six planes in clip space, using one signed distance per plane
 * that is zero or positive inside. Triangles go through the planes one after another, each pass
 * reading the polygon left by the one before, while lines only narrow a parameter range. New
 * vertices get position, both colours and the first numTex texture coordinates by linear
 * interpolation.
 */
#include "platform/gx/GXClipper.h"

namespace {

constexpr int kPlanes = 6;

float Distance(const GXClipVertex& v, int plane) {
  const float* c = v.clip;
  switch (plane) {
    case 0:
      return c[2] + c[3];  // near
    case 1:
      return -c[2];  // far
    case 2:
      return GXClipper::kGuardBand * c[3] - c[0];
    case 3:
      return GXClipper::kGuardBand * c[3] + c[0];
    case 4:
      return GXClipper::kGuardBand * c[3] - c[1];
    default:
      return GXClipper::kGuardBand * c[3] + c[1];
  }
}

void Lerp(const GXClipVertex& a, const GXClipVertex& b, float t, int numTex, GXClipVertex& o) {
  for (int i = 0; i < 4; ++i) o.clip[i] = a.clip[i] + (b.clip[i] - a.clip[i]) * t;
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 4; ++i) o.color[k][i] = a.color[k][i] + (b.color[k][i] - a.color[k][i]) * t;
  for (int k = 0; k < numTex; ++k)
    for (int i = 0; i < 3; ++i) o.tex[k][i] = a.tex[k][i] + (b.tex[k][i] - a.tex[k][i]) * t;
}

}  // namespace

bool GXClipper::Inside(const GXClipVertex& v) {
  // Written as a negated >= so that a NaN distance counts as outside.
  for (int p = 0; p < kPlanes; ++p)
    if (!(Distance(v, p) >= 0.0f)) return false;
  return true;
}

int GXClipper::ClipTriangle(const GXClipVertex& a, const GXClipVertex& b, const GXClipVertex& c,
                            int numTex, GXClipVertex* out) {
  // A plane adds at most one vertex to a convex polygon, so 3 + 6 planes gives the 9 of kMaxOut;
  // the 3 more are slack.
  GXClipVertex bufA[kMaxOut + 3], bufB[kMaxOut + 3];
  GXClipVertex* cur = bufA;
  GXClipVertex* next = bufB;
  cur[0] = a;
  cur[1] = b;
  cur[2] = c;
  int n = 3;
  for (int p = 0; p < kPlanes && n > 0; ++p) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const GXClipVertex& s = cur[i];
      const GXClipVertex& e = cur[(i + 1) % n];
      float ds = Distance(s, p), de = Distance(e, p);
      bool sIn = ds >= 0.0f, eIn = de >= 0.0f;
      if (sIn) next[m++] = s;
      if (sIn != eIn && m < kMaxOut + 3) {
        // The intersection is always computed from the inside vertex, so that both triangles
        // sharing the edge get the same point.
        if (sIn)
          Lerp(s, e, ds / (ds - de), numTex, next[m++]);
        else
          Lerp(e, s, de / (de - ds), numTex, next[m++]);
      }
    }
    n = m > kMaxOut ? kMaxOut : m;
    GXClipVertex* t = cur;
    cur = next;
    next = t;
  }
  if (n < 3) return 0;
  for (int i = 0; i < n; ++i) out[i] = cur[i];
  return n;
}

bool GXClipper::ClipLine(const GXClipVertex& a, const GXClipVertex& b, int numTex,
                         GXClipVertex* out) {
  // The kept part of the segment runs from t0 to t1, as fractions of the way from a to b.
  float t0 = 0.0f, t1 = 1.0f;
  for (int p = 0; p < kPlanes; ++p) {
    float da = Distance(a, p), db = Distance(b, p);
    if (da < 0.0f && db < 0.0f) return false;
    if (da < 0.0f) {
      // The crossing point: distances -1 at a and 3 at b give -1 / (-1 - 3) = 0.25. Entering
      // raises t0, leaving lowers t1.
      float t = da / (da - db);
      if (t > t0) t0 = t;
    } else if (db < 0.0f) {
      float t = da / (da - db);
      if (t < t1) t1 = t;
    }
  }
  // The segment left through one plane before it entered through another, so no part is inside all
  // of them.
  if (t0 > t1) return false;
  Lerp(a, b, t0, numTex, out[0]);
  Lerp(a, b, t1, numTex, out[1]);
  return true;
}
