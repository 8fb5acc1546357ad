/*
 * Decides per object whether it stands in the volume between the camera and an interest area, and
 * so should fade. Setup turns the eye and four corners into five planes and ends by deriving the
 * point test, an x and y comparison that can replace the far plane. IsOutsideFadeVolume only reads
 * that state, so Setup has to run first, and again when the eye or the corners change.
 */
#include "engine/utility/PyramidFade.h"

#include <cstdint>

#include "base/EVec4.h"

PyramidFade g_pyramidFade;

PyramidFade::PyramidFade()
    : m_excluded{nullptr, nullptr},
      m_midpoint(0.0f, 0.0f),
      m_a(0.0f, 0.0f),
      m_b(0.0f, 0.0f),
      m_index{0, 1},
      m_eye(0.0f, 0.0f, 0.0f),
      m_tukPos(0.0f, 0.0f, 0.0f),
      m_enabled(true),
      m_pointTest(true),
      m_excludeHeight(0.0f),
      m_alphaMin(0.0f),
      m_instantFade(false),
      m_type(kInterestFadeNone) {}

namespace {

EVec3 Normalised(const EVec3& v) {
  EVec3 n = v;
  n.Normalize();
  return n;
}

// The plane with normal n through point p.
EVec4 PlaneThrough(const EVec3& n, const EVec3& p) { return EVec4(n.x, n.y, n.z, -(p * n)); }

}  // namespace

void PyramidFade::Setup(const EVec3& eye, const EVec3* c) {
  m_eye = eye;
  const EVec3 a = c[1] - eye;
  const EVec3 b = c[2] - eye;
  // Here / acts as the cross product. The operand order makes the normals point out of the volume;
  // swapping two operands would turn a plane inside out.
  const EVec3 n1 = Normalised(a / b);
  const EVec3 n5 = Normalised(n1 / b);
  const EVec3 n2 = Normalised(n5 / (c[3] - eye));
  const EVec3 n3 = Normalised(n1 / (a - b));
  const EVec3 n4 = Normalised(a / n1);
  m_planes[0].SetPlane(PlaneThrough(n1, eye));
  m_planes[1].SetPlane(PlaneThrough(n2, eye));
  m_planes[2].SetPlane(PlaneThrough(n3, c[1]));  // through the corner, not the eye
  m_planes[3].SetPlane(PlaneThrough(n4, eye));
  m_planes[4].SetPlane(PlaneThrough(n5, eye));
  m_midpoint.Set((c[0].x + c[1].x) / 2.0f, (c[0].y + c[1].y) / 2.0f);
  DerivePointTest();
}

void PyramidFade::DerivePointTest() {
  EVec4 p;
  m_planes[2].GetPlane(p);
  for (int i = 0; i < 2; ++i) {
    // The box side that reaches furthest back towards the eye is tested. With midpoint x 3 and a
    // positive normal, a box minimum of 4 gives -3 + 4 = 1 > 0: beyond.
    if (p[i] > 0.0f) {
      m_index[i] = uint8_t(i);  // box minimum
      m_b[i] = 1.0f;
    } else {
      m_index[i] = uint8_t(3 + i);  // box maximum
      m_b[i] = -1.0f;
    }
    m_a[i] = -m_b[i] * m_midpoint[i];
  }
  if (!m_enabled) {
    // Every box counts as beyond the midpoint in x.
    m_a.x = 1.0f;
    m_b.x = 0.0f;
  }
}

void PyramidFade::SetEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  DerivePointTest();
}

bool PyramidFade::IsOutsideFadeVolume(EInstance* instance, const EBound3& box,
                                      bool hasInteractions) const {
  if (m_type == kInterestFadeNone) return true;
  EInstance* const allOnes = reinterpret_cast<EInstance*>(~uintptr_t(0));
  if (m_type == kInterestFadeSkipInteractive && instance != nullptr && instance != allOnes &&
      hasInteractions)
    return true;
  if (m_planes[1].IsBoxOutside(box) || m_planes[0].IsBoxOutside(box)) return true;
  // An unset slot is null, so a null instance counts as excluded while either slot is empty.
  const bool excluded = instance == m_excluded[0] || instance == m_excluded[1];
  if (m_pointTest) {
    if (m_a.x + m_b.x * box[m_index[0]] > 0.0f) return true;
    if (m_a.y + m_b.y * box[m_index[1]] > 0.0f) return true;
    if (m_planes[3].IsBoxOutside(box) || m_planes[4].IsBoxOutside(box)) return true;
    if (excluded) return true;
    // An object up to 10% further from the eye than m_tukPos still fades.
    return (box.Center() - m_eye).Mag() > 1.1f * (m_tukPos - m_eye).Mag();
  }
  return m_planes[2].IsBoxOutside(box) || m_planes[3].IsBoxOutside(box) ||
         m_planes[4].IsBoxOutside(box) || excluded;
}
