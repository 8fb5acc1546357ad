// A deformation volume carried by a model: a lattice of control points over a box of space for a
// sequence of key frames. At load the control points become 16-bit fixed point (value / 4096), the
// box of the interior control points is measured, and every key frame after the first becomes its
// displacement from the first. Nothing in the engine evaluates the volumes; they are kept as read.
//
// Record (big-endian): version (4; not 0 ends the record), name (128), a value (4), lattice size
// u, v, w (4 each), key-frame count F (4; 1 or less ends the record), then F x u x v x w points of
// three floats, key frame by key frame, then by u, v and w.
#pragma once

#include <cstdint>

#include "base/EVec3.h"

class ResourceBodyReader;

class BSplineVolume {
 public:
  static constexpr int kNameSize = 128;

  BSplineVolume() = default;
  virtual ~BSplineVolume();
  BSplineVolume(const BSplineVolume&) = delete;
  BSplineVolume& operator=(const BSplineVolume&) = delete;
  // Arrays of volumes are sized while empty; a move hands the points over.
  BSplineVolume& operator=(BSplineVolume&& other) noexcept;

  // False when the record runs past the body or its points cannot be had.
  bool Read(ResourceBodyReader& body);
  void Free();

  // Point (u, v, w) of key frame `frame`: x, y, z in 16-bit fixed point.
  const int16_t* GetControlPoint(int frame, int u, int v, int w) const;
  const char* GetName() const { return m_name; }
  int32_t GetValue() const { return m_value; }
  int32_t GetCountU() const { return m_countU; }
  int32_t GetCountV() const { return m_countV; }
  int32_t GetCountW() const { return m_countW; }
  int32_t GetKeyFrameCount() const { return m_frames; }
  const EVec3& GetInteriorMin() const { return m_interiorMin; }
  const EVec3& GetInteriorMax() const { return m_interiorMax; }
  const EVec3& GetInverseInteriorExtent() const { return m_inverseExtent; }

  // k = 0.5 (1 - tension); a = k (1 - bias); b = k (1 + bias).
  static void ComputeTCBMults(float tension, float bias, float& a, float& b);

 private:
  void ParameterizeControlPoints();
  void GenerateControlPointDeltas();
  uint32_t PointsPerFrame() const { return uint32_t(m_countU * m_countV * m_countW); }

  char m_name[kNameSize] = {};
  int32_t m_value = 0;
  int32_t m_countU = 0;
  int32_t m_countV = 0;
  int32_t m_countW = 0;
  int32_t m_frames = 0;
  int16_t* m_points = nullptr;      // every key frame's lattice, three values a point
  int16_t* m_workPoints = nullptr;  // one lattice, zero-filled
  bool m_deltasGenerated = false;
  bool m_flag = true;
  EVec3 m_interiorMin{0.0f, 0.0f, 0.0f};
  EVec3 m_interiorMax{0.0f, 0.0f, 0.0f};
  EVec3 m_inverseExtent{0.0f, 0.0f, 0.0f};
  float m_tcb[4] = {0.0f, 1.0f, -1.0f, 1.0f};
};
