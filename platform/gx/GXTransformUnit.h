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
    uint8_t func = GX_TG_MTX2x4;
    uint8_t src = GX_TG_TEX0;
    uint8_t mtx = GX_IDENTITY;
    uint8_t normalize = 0;
    uint8_t postMtx = GX_PTIDENTITY;
  };
  struct Viewport {
    float x = 0, y = 0, w = 640, h = 480, nearZ = 0, farZ = 1;
  };

  // Matrix memory: rows of four floats (a matrix takes 3 rows, or 2 for a 2 x 4 texture matrix),
  // position and texture matrices in one memory and post-transform matrices in the other; and
  // the normal matrices.
  static constexpr int kMtxRows = 64;
  static constexpr int kLastMtx = kMtxRows - 3;  // the last row a 3-row matrix starts at
  static constexpr int kNumNrmMtx = 10;          // one per position matrix GX_PNMTX0 .. GX_PNMTX9

  GXTransformUnit() { Reset(); }
  void Reset();

  void LoadPosMtx(const float m[3][4], uint32_t id);
  void LoadNrmMtx(const float m[3][4], uint32_t id);
  void LoadTexMtx(const float m[3][4], uint32_t id, bool twoRows);
  void SetCurrentMtx(uint32_t id) { m_currentMtx = uint8_t(id & 63); }
  uint8_t CurrentMtx() const { return m_currentMtx; }
  void SetProjection(const float m[4][4], bool orthographic);
  void SetViewport(const Viewport& vp) { m_viewport = vp; }
  const Viewport& GetViewport() const { return m_viewport; }
  void SetZScaleOffset(float scale, float offset) {
    m_zScale = scale;
    m_zOffset = offset;
  }
  float ZScale() const { return m_zScale; }
  float ZOffset() const { return m_zOffset; }
  void SetNumTexGens(int n) {
    m_numTexGens = n < 0 ? 0 : n > kGXMaxTexCoords ? kGXMaxTexCoords : n;
  }
  int NumTexGens() const { return m_numTexGens; }
  void SetTexGen(int dst, const TexGen& g) {
    if (dst >= 0 && dst < kGXMaxTexCoords) m_texGens[dst] = g;
  }
  GXLighting& Lighting() { return m_lighting; }
  const GXLighting& Lighting() const { return m_lighting; }

  void Transform(const GXLoadedVertex& in, GXClipVertex& out) const;

 private:
  float m_pos[kMtxRows][4];  // position and texture matrix rows
  float m_nrm[kNumNrmMtx][3][3];
  float m_post[kMtxRows][4];  // post-transform matrix rows
  uint8_t m_currentMtx = 0;
  bool m_ortho = true;
  float m_proj[6];  // p00, p02|p03, p11, p12|p13, p22, p23
  Viewport m_viewport;
  float m_zScale = 1.0f, m_zOffset = 0.0f;
  int m_numTexGens = 1;
  TexGen m_texGens[kGXMaxTexCoords];
  GXLighting m_lighting;
};
