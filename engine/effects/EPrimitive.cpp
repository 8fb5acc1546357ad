/*
 * Builds debug shapes as EGEVert strips and submits them to the render context. Vertices go
 * through PrimitivePoint, which resets them and converts the colour through SetVertexColour.
 * Sphere, WireCircle and LineStrips take their vertices from the context's frame memory and give
 * up when it returns null, while Cube and Vector fill local arrays. Cube and Vector first set the
 * whole solid state and LineStrips sets part of it, but the sphere and circle functions draw with
 * whatever state the caller has left.
 */
#include "engine/effects/EPrimitive.h"

#include <cmath>
#include <new>

#include "base/EBound3.h"
#include "base/EBoundSphere.h"
#include "engine/graphics/ERC.h"

namespace EPrimitive {

namespace {

constexpr float kPrimitivePi = 3.14159265f;

// Vertices of the context's frame memory (32-byte aligned), or null.
EGEVert* PrimitiveVertices(ERC* rc, int count) {
  void* memory = rc->Alloc(sizeof(EGEVert) * unsigned(count), 32);
  if (memory == nullptr) return nullptr;
  EGEVert* vertices = static_cast<EGEVert*>(memory);
  // The allocation is raw memory, so each vertex is constructed in place before anything is
  // assigned to it.
  for (int i = 0; i < count; ++i) new (&vertices[i]) EGEVert;
  return vertices;
}

void PrimitivePoint(EGEVert& v, const EVec3& p, const EVec4& colour) {
  // The reset drops any earlier normal and texture coordinate, so callers that need those must set
  // them after this call.
  v = EGEVert();
  v.m_position = EVec4(p.x, p.y, p.z, 1.0f);
  SetVertexColour(v, colour);
}

// The state of the box and the arrow: untextured, depth-tested, one-sided culling off, blended
// when the colour is not opaque.
void PrimitiveSolidState(ERC* rc, const EVec4& colour) {
  rc->Texture(nullptr, 0);
  rc->ZTest(true, 2, 0, 0);
  rc->ModelMatrixId();
  rc->DisableGeometryModes(8);
  // Only an alpha of exactly 1 counts as opaque; 0.5 takes the other branch and also reaches the
  // context unscaled as the blend alpha.
  if (colour.w == 1.0f) {
    rc->SetBlendMode(2, 2, 2, 0, 0.0f, 0);
  } else {
    rc->SetRasterModes(0x50, 0);
    rc->SetBlendMode(0, 1, 0, 1, colour.w, 0);
  }
  rc->SetCombineMode(0, 0);
}

}  // namespace

void SetVertexColour(EGEVert& vertex, const EVec4& colour) {
  for (int i = 0; i < 4; ++i) {
    float c = colour[i] * 128.0f;
    // Written as a negated test so that NaN also becomes 0; clamping has to come before the
    // integer conversion, which is undefined for values out of range.
    if (!(c > 0.0f)) c = 0.0f;
    if (c > 255.0f) c = 255.0f;
    vertex.m_colour[i] = int32_t(c);
  }
}

// The value of bands also sets the steps around: with 6, each band spans 30 degrees from pole to
// pole and each step turns 60 degrees. Vertex 2j lies on the band's upper edge and 2j + 1 on its
// lower one. If memory runs out, the bands already submitted stay drawn.
void Sphere(ERC* rc, const EBoundSphere& sphere, EVec4 colour, int bands, int uScale, int vScale) {
  if (bands < 1) return;
  const int count = 2 * (bands + 1);
  for (int band = 0; band < bands; ++band) {
    EGEVert* strip = PrimitiveVertices(rc, count);
    if (strip == nullptr) return;
    for (int j = 0; j < bands; ++j) {
      const float around = 2.0f * kPrimitivePi * float(j) / float(bands);
      for (int edge = 0; edge < 2; ++edge) {
        const float down = float(band + edge) / float(bands);
        const float theta = kPrimitivePi * down;
        const EVec3 dir(std::sin(theta) * std::cos(around), std::sin(theta) * std::sin(around),
                        std::cos(theta));
        EGEVert& v = strip[2 * j + edge];
        PrimitivePoint(v, sphere.centre + dir * sphere.radius, colour);
        // The direction is a unit vector, so each component lands in -127..127, truncated towards
        // zero.
        v.m_normal[0] = int32_t(dir.x * 127.0f);
        v.m_normal[1] = int32_t(dir.y * 127.0f);
        v.m_normal[2] = int32_t(dir.z * 127.0f);
        v.m_texcoord =
            EVec4(float(uScale) * float(j) / float(bands), float(vScale) * down, 0.0f, 0.0f);
      }
    }
    // Repeating the first pair closes the band at exactly the same positions, which recomputing
    // the angle at a full turn might miss by rounding.
    strip[count - 2] = strip[0];
    strip[count - 1] = strip[1];
    rc->TriStrip(strip, count);
  }
}

void WireSphere(ERC* rc, const EBoundSphere& sphere, EVec4 colour, int segments, int rings) {
  for (int axis = 0; axis < 3; ++axis) {
    for (int j = 0; j < rings; ++j) {
      // Dividing by rings + 1 keeps t strictly between -1 and 1: three rings give -0.5, 0 and 0.5.
      // For a radius of 2, t = -0.5 puts the circle 1 below the centre with radius 2 cos(asin
      // 0.5), about 1.73.
      const float t = 2.0f * float(j + 1) / float(rings + 1) - 1.0f;
      EVec3 centre = sphere.centre;
      centre[axis] += sphere.radius * t;
      WireCircle(rc, sphere.radius * std::cos(std::asin(std::fabs(t))), axis, colour, segments,
                 centre);
    }
  }
}

void WireCircle(ERC* rc, float radius, int axis, EVec4 colour, int segments, EVec3 centre) {
  if (segments < 1 || axis < 0 || axis > 2) return;
  EGEVert* strip = PrimitiveVertices(rc, segments + 1);
  if (strip == nullptr) return;
  // Picks the two components other than the axis, in ascending order: y and z for 0, x and z for
  // 1, x and y for 2.
  const int first = axis == 0 ? 1 : 0;
  const int second = axis == 2 ? 1 : 2;
  for (int i = 0; i < segments; ++i) {
    const float theta = 2.0f * kPrimitivePi * float(i) / float(segments);
    EVec3 p = centre;
    p[first] += radius * std::sin(theta);
    p[second] += radius * std::cos(theta);
    PrimitivePoint(strip[i], p, colour);
  }
  strip[segments] = strip[0];
  rc->LineStrip(strip, segments + 1);
}

void Cube(ERC* rc, const EBound3& box, const EVec4& colour) {
  // Corner k: bit 0 takes the maximum x, bit 1 the maximum y, bit 2 the maximum z. The first
  // strip covers the bottom and the four sides, the second the top.
  static const int kSides[12] = {0, 1, 2, 3, 7, 1, 5, 0, 4, 2, 6, 3};
  static const int kTop[4] = {4, 5, 6, 7};
  PrimitiveSolidState(rc, colour);
  auto corner = [&box](int k) {
    // Corner 5 is binary 101, for example: maximum x, minimum y, maximum z.
    return EVec3((k & 1) != 0 ? box.max.x : box.min.x, (k & 2) != 0 ? box.max.y : box.min.y,
                 (k & 4) != 0 ? box.max.z : box.min.z);
  };
  EGEVert sides[12];
  for (int i = 0; i < 12; ++i) PrimitivePoint(sides[i], corner(kSides[i]), colour);
  rc->TriStrip(sides, 12);
  EGEVert top[4];
  for (int i = 0; i < 4; ++i) PrimitivePoint(top[i], corner(kTop[i]), colour);
  rc->TriStrip(top, 4);
}

void Vector(ERC* rc, const EVec3& from, const EVec3& to, float headSize, const EVec4& colour) {
  PrimitiveSolidState(rc, colour);
  EGEVert shaft[2];
  PrimitivePoint(shaft[0], from, colour);
  PrimitivePoint(shaft[1], to, colour);
  rc->LineStrip(shaft, 2);

  EVec3 d = to - from;
  d.Normalize();
  // The / operator is the cross product here, so the result is perpendicular to the shaft and
  // vanishes when the shaft runs along z.
  EVec3 side1 = d / EVec3(0.0f, 0.0f, 1.0f);
  EVec3 side2;
  // Along z there is no direction to normalise, so the x and y axes serve as the sides.
  if (side1.MagSq() < 1e-12f) {
    side1.Set(1.0f, 0.0f, 0.0f);
    side2.Set(0.0f, 1.0f, 0.0f);
  } else {
    side1.Normalize();
    side2 = side1 / d;
    side2.Normalize();
  }
  const EVec3 base = to - d * headSize;
  // The wings reach a quarter of the head size to each side, so the head is half as wide as it is
  // long.
  const EVec3 s1 = side1 * (0.25f * headSize);
  const EVec3 s2 = side2 * (0.25f * headSize);
  EGEVert wings[3];
  PrimitivePoint(wings[0], base + s1, colour);
  PrimitivePoint(wings[1], to, colour);
  PrimitivePoint(wings[2], base - s1, colour);
  rc->LineStrip(wings, 3);
  // The second pair of wings, then round the base.
  const EVec3 head[7] = {base + s2, to, base - s2, base + s1, base + s2, base - s1, base - s2};
  EGEVert rest[7];
  for (int i = 0; i < 7; ++i) PrimitivePoint(rest[i], head[i], colour);
  rc->LineStrip(rest, 7);
}

void LineStrips(ERC* rc, const std::vector<EVec3>& points, const EVec4& colour) {
  if (points.empty()) return;
  rc->Texture(nullptr, 0);
  rc->ZTest(true, 2, 0, 0);
  rc->ModelMatrixId();
  rc->SetAlpha(1.0f);
  const int count = int(points.size());
  EGEVert* strip = PrimitiveVertices(rc, count);
  if (strip == nullptr) return;
  for (int i = 0; i < count; ++i) {
    PrimitivePoint(strip[i], points[i], colour);
    // Set after PrimitivePoint, which would clear it; 127 is the same full length that Sphere uses
    // for its normals.
    strip[i].m_normal[2] = 127;
  }
  rc->LineStrip(strip, count);
}

}  // namespace EPrimitive
