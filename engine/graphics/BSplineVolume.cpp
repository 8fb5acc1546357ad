/*
 * Loads a three-dimensional grid of animated control points and prepares it for use. Reading
 * converts the floats of all frames to 16-bit fixed point, measures the box around the interior
 * points of frame 0, and then turns every later frame into differences from frame 0. The object
 * owns two buffers from the model manager, one for all frames and one the size of a single frame,
 * and moving it hands both over.
 */
#include "engine/graphics/BSplineVolume.h"

#include <cstring>
#include <utility>

#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ModelFixedPoint.h"
#include "engine/resource/ResourceBodyReader.h"

namespace {

int16_t* VolumePoints(uint64_t values) {
  const uint64_t bytes = values * sizeof(int16_t);
  // Alloc takes a 32-bit size, so larger requests are refused here. Zero values also give null,
  // which Read treats as failure.
  if (bytes == 0 || bytes > UINT32_MAX) return nullptr;
  auto* p = static_cast<int16_t*>(_modelman.Alloc(uint32_t(bytes), 16));
  if (p == nullptr) p = static_cast<int16_t*>(_modelman.Alloc(uint32_t(bytes), 16));
  if (p != nullptr) std::memset(p, 0, size_t(bytes));
  return p;
}

}  // namespace

BSplineVolume::~BSplineVolume() { Free(); }

BSplineVolume& BSplineVolume::operator=(BSplineVolume&& other) noexcept {
  if (this == &other) return *this;
  Free();
  std::memcpy(m_name, other.m_name, kNameSize);
  m_value = other.m_value;
  m_countU = other.m_countU;
  m_countV = other.m_countV;
  m_countW = other.m_countW;
  m_frames = other.m_frames;
  // Free has just nulled this object's pointers, so the swaps leave the other volume owning
  // nothing.
  std::swap(m_points, other.m_points);
  std::swap(m_workPoints, other.m_workPoints);
  m_deltasGenerated = other.m_deltasGenerated;
  m_flag = other.m_flag;
  m_interiorMin = other.m_interiorMin;
  m_interiorMax = other.m_interiorMax;
  m_inverseExtent = other.m_inverseExtent;
  return *this;
}

void BSplineVolume::ComputeTCBMults(float tension, float bias, float& a, float& b) {
  // Tension 0 and bias 0 give 0.5 for both; bias 1 moves all the weight to b (0 and 1), and
  // tension 1 makes both 0.
  const float k = 0.5f * (1.0f - tension);
  a = k * (1.0f - bias);
  b = k * (1.0f + bias);
}

void BSplineVolume::Free() {
  if (m_points != nullptr) _modelman.Free(m_points);
  if (m_workPoints != nullptr) _modelman.Free(m_workPoints);
  m_points = nullptr;
  m_workPoints = nullptr;
}

const int16_t* BSplineVolume::GetControlPoint(int frame, int u, int v, int w) const {
  if (m_points == nullptr || frame < 0 || frame >= m_frames || u < 0 || u >= m_countU || v < 0 ||
      v >= m_countV || w < 0 || w >= m_countW)
    return nullptr;
  // w runs fastest, then v, u and the frame. In a 4 x 4 x 4 grid, frame 1 at (1, 2, 3) is point 64
  // + (4 + 2) * 4 + 3 = 91, whose values start at index 273.
  const uint64_t point =
      uint64_t(frame) * PointsPerFrame() + (uint64_t(u) * m_countV + uint64_t(v)) * m_countW + w;
  return m_points + point * 3;
}

bool BSplineVolume::Read(ResourceBodyReader& body) {
  Free();
  uint32_t version = 0;
  if (!body.U32(version)) return false;
  // Any other version succeeds with no points loaded, so GetControlPoint then answers null.
  if (version != 0) return true;
  if (!body.Bytes(m_name, kNameSize) || !body.I32(m_value) || !body.I32(m_countU) ||
      !body.I32(m_countV) || !body.I32(m_countW) || !body.I32(m_frames))
    return false;
  m_name[kNameSize - 1] = 0;
  if (m_frames <= 1) return true;
  if (m_countU <= 0 || m_countV <= 0 || m_countW <= 0) return false;
  const uint64_t points = uint64_t(m_countU) * uint64_t(m_countV) * uint64_t(m_countW);
  const uint64_t all = points * uint64_t(m_frames);
  // A point takes three 4-byte floats in the body. Checking this before allocating keeps a damaged
  // count from asking for memory the data could not fill.
  if (!body.CanHold(all, 12)) return false;
  m_points = VolumePoints(all * 3);
  m_workPoints = VolumePoints(points * 3);
  if (m_points == nullptr || m_workPoints == nullptr) return false;
  for (uint64_t i = 0; i < all * 3; ++i) {
    float value = 0.0f;
    if (!body.F32(value)) return false;
    m_points[i] = ModelFixed12(value);
  }
  ParameterizeControlPoints();
  GenerateControlPointDeltas();
  return true;
}

void BSplineVolume::ParameterizeControlPoints() {
  bool first = true;
  // The outer layer is left out on every side: a 4 x 4 x 4 grid has 8 interior points, and a side
  // of 2 or less has none.
  for (int u = 1; u < m_countU - 1; ++u) {
    for (int v = 1; v < m_countV - 1; ++v) {
      for (int w = 1; w < m_countW - 1; ++w) {
        const int16_t* p = GetControlPoint(0, u, v, w);
        const EVec3 q(p[0] / 4096.0f, p[1] / 4096.0f, p[2] / 4096.0f);
        for (int c = 0; c < 3; ++c) {
          if (first || q[c] < m_interiorMin[c]) m_interiorMin[c] = q[c];
          if (first || q[c] > m_interiorMax[c]) m_interiorMax[c] = q[c];
        }
        first = false;
      }
    }
  }
  // Without interior points the box stays empty and its inverse extent 0.
  if (first) return;
  for (int c = 0; c < 3; ++c) {
    const float extent = m_interiorMax[c] - m_interiorMin[c];
    // A flat box has no extent on some axis; 0 there avoids a division by zero.
    m_inverseExtent[c] = extent != 0.0f ? 1.0f / extent : 0.0f;
  }
}

void BSplineVolume::GenerateControlPointDeltas() {
  // A second pass would subtract frame 0 again from values that are already differences.
  if (m_deltasGenerated) return;
  m_deltasGenerated = true;
  const uint64_t values = uint64_t(PointsPerFrame()) * 3;
  for (int frame = 1; frame < m_frames; ++frame) {
    int16_t* later = m_points + values * uint64_t(frame);
    // Frame 0 stays absolute. A base of 4096 (1.0) and a later value of 6144 (1.5) store 2048, a
    // change of 0.5.
    for (uint64_t i = 0; i < values; ++i) later[i] = int16_t(later[i] - m_points[i]);
  }
}
