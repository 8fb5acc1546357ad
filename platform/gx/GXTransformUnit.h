// Transform and lighting: the matrix memory (position, normal, texture and post-transform
// matrices), the projection, the viewport, texture-coordinate generation and the lighting unit.
// Turns model-space vertices into clip-space vertices with their colours and texture coordinates.
#pragma once

#include <cstdint>

#include "platform/gx/GXLighting.h"
#include "platform/gx/GXVertex.h"

class GXTransformUnit {
 public:
  struct TexGen {
    uint8_t func = 1;      // GXTexGenType
    uint8_t src = 4;       // GXTexGenSrc
    uint8_t mtx = 60;      // GXTexMtx
    uint8_t normalize = 0;
    uint8_t postMtx = 125; // GXPTTexMtx
  };
  struct Viewport {
    float x = 0, y = 0, w = 640, h = 480, nearZ = 0, farZ = 1;
  };

  GXTransformUnit() { Reset(); }
  void Reset();

  void LoadPosMtx(const float m[3][4], uint32_t id);
  void LoadNrmMtx(const float m[3][4], uint32_t id);
  void LoadTexMtx(const float m[3][4], uint32_t id, bool twoRows);
  void SetCurrentMtx(uint32_t id) { currentMtx_ = uint8_t(id & 63); }
  uint8_t CurrentMtx() const { return currentMtx_; }
  void SetProjection(const float m[4][4], bool orthographic);
  void SetViewport(const Viewport& vp) { viewport_ = vp; }
  const Viewport& GetViewport() const { return viewport_; }
  void SetZScaleOffset(float scale, float offset) { zScale_ = scale; zOffset_ = offset; }
  float ZScale() const { return zScale_; }
  float ZOffset() const { return zOffset_; }
  void SetNumTexGens(int n) { numTexGens_ = n < 0 ? 0 : n > 8 ? 8 : n; }
  int NumTexGens() const { return numTexGens_; }
  void SetTexGen(int dst, const TexGen& g) { if (dst >= 0 && dst < 8) texGens_[dst] = g; }
  GXLighting& Lighting() { return lighting_; }
  const GXLighting& Lighting() const { return lighting_; }

  void Transform(const GXLoadedVertex& in, GXClipVertex& out) const;

 private:
  float pos_[64][4];   // position and texture matrix rows
  float nrm_[10][3][3];
  float post_[64][4];  // post-transform matrix rows
  uint8_t currentMtx_ = 0;
  bool ortho_ = true;
  float proj_[6];      // p00, p02|p03, p11, p12|p13, p22, p23
  Viewport viewport_;
  float zScale_ = 1.0f, zOffset_ = 0.0f;
  int numTexGens_ = 1;
  TexGen texGens_[8];
  GXLighting lighting_;
};
