// What lies under the pointer: the ray/box slab test of every pointer cursor, and the pick image in
// which each candidate object is drawn flat in its own identifier colour and the texel under the
// pointer tells which candidate it is.
// PENDING(RayPicker): the pick render itself (CreateImageMultiSampled, GetColorFromFrameBuffer,
// InitWindow, ScopedRenderStateGuard) and the wall and bounding-box searches
// (FindClosestArchitectureHit, FindClosestBasedOnBBox) wait for the 3D window, the render context,
// the house level and its instances.
#pragma once

#include <cstdint>

#include "base/EVec3.h"

class EBound3;

namespace InteractorModule {

class RayPicker {
 public:
  static constexpr int kIdentifierColorCount = 64;
  // Both ways around an identifier green, so that the 16-bit format still resolves every entry.
  static constexpr int kIdentifierTolerance = 4;

  RayPicker() = default;

  void SetMultisamplingOn(bool on) { m_multisampling = on; }
  bool IsMultisamplingOn() const { return m_multisampling; }
  float GetScreenWidth() const { return m_screenWidth; }
  float GetScreenHeight() const { return m_screenHeight; }
  uint16_t GetImageWidth() const { return m_imageWidth; }
  uint16_t GetImageHeight() const { return m_imageHeight; }
  uint16_t GetImageDepth() const { return m_imageDepth; }
  int GetSampleRadius() const { return m_sampleRadius; }

  // The slab test. On a hit, t and point give where the ray leaves the box (not where it enters);
  // on a miss both are left as they were.
  static bool IntersectRayAABB(EVec3 origin, const EVec3& direction, const EBound3& box, float& t,
                               EVec3& point);

  // Entry k of the identifier colour table: ((k + 1) x 8) & 0xFFF8.
  static uint16_t GetIdentifierColorEntry(int k);
  // The green a candidate is drawn with: its entry (candidates after the 64th use the last) over
  // 255. Above 1 it saturates in the image, so every candidate from the 32nd on reads 255.
  static float GetIdentifierGreen(int candidate);
  // The candidate whose identifier green lies within the tolerance of the texel's green byte; -1
  // for the background (0) and for no candidate.
  static int ResolveIdentifierGreen(uint8_t green, int candidateCount);
  // The image texel sampled for a pointer at screen (x, y): scaled to the image, then at least the
  // sample radius on each axis.
  void GetSampleTexel(int x, int y, int& texelX, int& texelY) const;

 private:
  float m_screenWidth = 640.0f;
  float m_screenHeight = 448.0f;
  uint16_t m_imageWidth = 256;
  uint16_t m_imageHeight = 256;
  uint16_t m_imageDepth = 32;  // 16 selects the packed 16-bit format
  uint32_t m_reserved = 0;
  bool m_multisampling = false;
  int m_sampleRadius = 5;
};

}  // namespace InteractorModule
