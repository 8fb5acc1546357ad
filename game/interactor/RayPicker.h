// What lies under the pointer: the ray/box slab test of every pointer cursor, and the pick image in
// which each candidate object is drawn flat in its own identifier colour and the texel under the
// pointer tells which candidate it is.
// It also finds the nearest wall under the pointer among the level's visible instances, and the
// nearest of a list of instances by their bounding boxes.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EVec3.h"

class EBound3;
class EInstance;
class E3DWindow;
class EGraphics;
class ERC;
class ERenderSurface;
class ETexture;
class ETuksCam;
class ITukInstance;

namespace InteractorModule {

// Saves a render context's state for as long as it lives (the pick render changes it freely) and
// restores it when reset or destroyed.
class ScopedRenderStateGuard {
 public:
  explicit ScopedRenderStateGuard(ERC* rc);
  ~ScopedRenderStateGuard() { Reset(); }
  ScopedRenderStateGuard(const ScopedRenderStateGuard&) = delete;
  ScopedRenderStateGuard& operator=(const ScopedRenderStateGuard&) = delete;

  // Restores the stored context's state and forgets the context; a second call does nothing.
  void Reset();

 private:
  ERC* m_rc;
};

class RayPicker {
 public:
  static constexpr int kIdentifierColorCount = 64;
  // Both ways around an identifier green, so that the 16-bit format still resolves every entry.
  static constexpr int kIdentifierTolerance = 4;

  RayPicker() = default;
  // Frees the pick image with the picker: a picker goes before the graphics device shuts down.
  ~RayPicker() { ReleasePickImage(); }
  RayPicker(const RayPicker&) = delete;
  RayPicker& operator=(const RayPicker&) = delete;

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
  // Texel (x, y) of the pick image as red, green, blue, alpha bytes: 32-bit texels as stored;
  // 16-bit texels with the top bit set as three 5-bit colours (alpha 255), otherwise as three
  // 4-bit colours and a 3-bit alpha, each scaled to a byte by x 255 >> bits. Outside the image (or
  // without a texture or its pixels) four zero bytes.
  void GetColorFromFrameBuffer(ETexture* texture, int x, int y, unsigned char* rgba) const;

  // Draws the candidates flat, candidate k in identifier colour k (red 0.75 for a building shell),
  // over a background of green 0 into an image of the picker's size through the game's 3D window,
  // reads the texel under screen pixel (x, y) and appends the candidate it shows to the picked
  // list unless already there. Object models are drawn when they have a model; a Tuk is drawn with
  // its body in its pose when its model is loaded and posed, its body not hidden and no change of
  // clothes under way, so that a Tuk is picked where its body shows, like any object, and not
  // beside it. Other candidates, and those hidden, invisible or fainter than alpha 0.3, are not
  // drawn. Without the game's window or a graphics device nothing happens. The architecture list
  // is not used. The image's surface and texture are made on the first pick and kept for the
  // next ones.
  void CreateImageMultiSampled(const std::vector<ITukInstance*>& candidates, int x, int y,
                               const std::vector<EInstance*>& architecture,
                               std::vector<ITukInstance*>& picked);
  // Gives the window the picker's render surface of the image's size and depth (made on the first
  // call) and selects it into the context; the surface, or null when none can be made.
  ERenderSurface* InitWindow(E3DWindow& window, ERC* rc);
  // Gives the pick image's surface and texture back to the device that made them; the next pick
  // makes them again. Left alone when that device is no longer the game's (it took them with it).
  void ReleasePickImage();
  // The pick image's surface and texture while the picker holds them (tests).
  ERenderSurface* GetPickSurface() const { return m_surface; }
  ETexture* GetPickTexture() const { return m_image; }

  // The nearest wall under screen pixel (x, y): the pixel becomes a world direction through the
  // game's window, then as below. Null when there is no direction.
  EInstance* FindClosestArchitectureHit(ETuksCam* cam, unsigned x, unsigned y, int story,
                                        float& distance, std::vector<EInstance*>& hits,
                                        bool widen) const;
  // The nearest wall of the story that the ray from the window's eye along the direction leaves,
  // among the current level's visible instances (shadows, collision-only faces, hidden and lowered
  // walls and hits within the camera's near plane do not count). Each nearer wall is appended to
  // the hits list and its exit distance stored in distance. With multisampling and widen, a wall
  // exactly 1.0 thick in x (else in y) is grown by 1.0 on both sides of that axis, and every hit
  // that counts is appended as well, so the nearest is listed twice. Null without a window, a
  // camera, a current house with a level, or a hit.
  EInstance* FindClosestArchitectureHit(ETuksCam* cam, const EVec3& direction, int story,
                                        float& distance, std::vector<EInstance*>& hits,
                                        bool widen) const;
  // The instance whose bounds the ray from the window's eye leaves nearest (beyond the camera's
  // near plane); distance and point give that exit. Null without a window, a camera or a hit.
  EInstance* FindClosestBasedOnBBox(const std::vector<EInstance*>& instances, ETuksCam* cam,
                                    const EVec3& direction, float& distance, EVec3& point) const;

 private:
  float m_screenWidth = 640.0f;
  float m_screenHeight = 448.0f;
  uint16_t m_imageWidth = 256;
  uint16_t m_imageHeight = 256;
  uint16_t m_imageDepth = 32;  // 16 selects the packed 16-bit format
  uint32_t m_reserved = 0;
  bool m_multisampling = false;
  int m_sampleRadius = 5;
  // The pick image, made once by this device and reused by every pick.
  ERenderSurface* m_surface = nullptr;
  ETexture* m_image = nullptr;
  EGraphics* m_device = nullptr;
};

}  // namespace InteractorModule
