// The renderer's rectangles: single rectangles, lists of rectangles with and without a rotation
// each, a texture drawn at its pixel size, and the mosaic that hides a screen region by rewriting
// the embedded frame buffer from the processor. Rectangle positions are in the rectangle
// projection's units: 0 to 1 across the current viewport.
#include <algorithm>
#include <cmath>
#include <utility>

#include "base/EMat4.h"
#include "base/core/EClock.h"
#include "engine/graphics/EDL.h"
#include "engine/graphics/ETexture.h"
#include "engine/ngc/ENgcRenderer.h"

uint32_t _ngcScrambleRectPixels = 8;

namespace {

constexpr uint8_t kRectFormat = GX_VTXFMT2;
// Format 2 normals are signed bytes with 6 fraction bits: -64 is -1.0.
constexpr int8_t kRectNormalZ = -64;

struct RectColour {
  uint8_t r, g, b, a;
};

RectColour RectColourOf(const EVec4& colour) {
  uint8_t c[4];
  colour.ToU8s(c);
  return RectColour{c[0], c[1], c[2], c[3]};
}

void RectVertex(float x, float y, float z, bool normal, const RectColour& c, float s, float t) {
  GXPosition3f32(x, y, z);
  if (normal) GXNormal3s8(0, 0, kRectNormalZ);
  GXColor4u8(c.r, c.g, c.b, c.a);
  GXTexCoord2f32(s, t);
}

// One rectangle's four corners: (x0, y0), (x0, y1), (x1, y1), (x1, y0) with the texture corners
// that go with them.
void RectCorners(const float* r, float z, bool normal, const RectColour& c) {
  RectVertex(r[0], r[1], z, normal, c, r[4], r[5]);
  RectVertex(r[0], r[3], z, normal, c, r[4], r[7]);
  RectVertex(r[2], r[3], z, normal, c, r[6], r[7]);
  RectVertex(r[2], r[1], z, normal, c, r[6], r[5]);
}

// The colour of a packet: four floats from word `first` on.
RectColour RectPacketColour(const EDLEntry* e, int first) {
  return RectColourOf(EVec4(EDLEntry::GetFloat(e, first), EDLEntry::GetFloat(e, first + 1),
                            EDLEntry::GetFloat(e, first + 2), EDLEntry::GetFloat(e, first + 3)));
}

// An engine matrix (rows are the GX columns) as a GX position matrix.
void RectEMatToMtx(const EMat4& m, Mtx out) {
  for (int c = 0; c < 4; ++c) {
    out[0][c] = m[c].x;
    out[1][c] = m[c].y;
    out[2][c] = m[c].z;
  }
}

}  // namespace

ENgcRenderer::SavedState ENgcRenderer::CurrentModes() const {
  return SavedState{
      m_geometryModes, m_rasterModes, m_cullMode, {m_zBytes[0], m_zBytes[1], m_zBytes[2]}};
}

void ENgcRenderer::PutBackModes(const SavedState& modes) {
  m_geometryModes = modes.geometryModes;
  m_rasterModes = modes.rasterModes;
  m_cullMode = modes.cullMode;
  for (int i = 0; i < 3; ++i) m_zBytes[i] = modes.zBytes[i];
  RestoreDepthMode();
  m_lightingDirty = true;
}

void ENgcRenderer::BeginRectDraw(uint32_t matrixSlot, bool normals) {
  m_rectSavedState = CurrentModes();
  m_geometryModes &= ~kGeomLighting;
  m_lightingDirty = true;
  SetupDraw();
  ENgcRenderStateCache& cache = m_stateCache;
  cache.SetProjectionMode(ENgcRenderStateCache::kProjRectOrtho);
  cache.SetCurrentMtx(matrixSlot);
  cache.SetVtxDesc(GX_VA_POS, GX_DIRECT);
  if (normals) cache.SetVtxDesc(GX_VA_NRM, GX_DIRECT);
  cache.SetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  cache.SetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  cache.Apply(false);
}

void ENgcRenderer::EndRectDraw() {
  PutBackModes(m_rectSavedState);
  m_stateCache.SetProjectionMode(ENgcRenderStateCache::kProjPerspective);
  m_stateCache.SetCurrentMtx(GX_PNMTX4);
}

// Rect packet (8 entries): words 2-3 p0, 4-5 p1, 6-7 uv0, 8-9 uv1, 10-13 colour, 14 z.
void ENgcRenderer::HRect(EDLEntry* e) {
  SkipEntries(7);
  float r[8];
  for (int i = 0; i < 8; ++i) r[i] = EDLEntry::GetFloat(e, 2 + i);
  BeginRectDraw(GX_PNMTX5, true);
  GXBegin(GX_QUADS, GXVtxFmt(kRectFormat), 4);
  RectCorners(r, EDLEntry::GetFloat(e, 14), true, RectPacketColour(e, 10));
  GXEnd();
  EndRectDraw();
  m_tevDirty = true;
  SetupLightAndTevStages();
}

// DirectRect packet (6 entries): words 2-3 position, 4-5 scale, 6-9 colour, 10 z (not used: the
// texture is drawn at depth 0).
void ENgcRenderer::HDirectRect(EDLEntry* e) {
  SkipEntries(5);
  ETexture* texture = m_currentTextures[0];
  if (texture == nullptr) return;
  const GXRenderModeObj* mode = GetRenderMode();
  const float videoWidth = mode != nullptr ? float(mode->viWidth) : 640.0f;
  const float videoHeight = mode != nullptr ? float(mode->viHeight) : 480.0f;
  const float sx = EDLEntry::GetFloat(e, 4), sy = EDLEntry::GetFloat(e, 5);
  float x0 = EDLEntry::GetFloat(e, 2), y0 = EDLEntry::GetFloat(e, 3);
  float x1 = x0 + std::fabs(sx) * float(texture->GetXSize()) / videoWidth;
  float y1 = y0 + std::fabs(sy) * float(texture->GetYSize()) / videoHeight;
  if (sx < 0.0f) std::swap(x0, x1);
  if (sy < 0.0f) std::swap(y0, y1);
  const RectColour colour = RectPacketColour(e, 6);
  const float r[8] = {x0, y0, x1, y1, 0.0f, 1.0f, 1.0f, 0.0f};
  BeginRectDraw(GX_PNMTX5, true);
  GXBegin(GX_QUADS, GXVtxFmt(kRectFormat), 4);
  RectCorners(r, 0.0f, true, colour);
  GXEnd();
  EndRectDraw();
}

namespace {

// RectList and RectListRot packets (4 entries): bytes 2-3 the count, word 1 the rectangles,
// words 2-5 the colour, 6 z.
struct RectListPacket {
  int count;
  const float* rects;
  RectColour colour;
  float z;
  explicit RectListPacket(const EDLEntry* e)
      : count(e->GetCount()),
        rects(EDLEntry::GetPtr<const float>(e, 1)),
        colour(RectPacketColour(e, 2)),
        z(EDLEntry::GetFloat(e, 6)) {}
};

// A quad list counts its vertices in 16 bits: longer lists go in several.
constexpr int kRectsPerBegin = 0xFFFF / 4;

}  // namespace

void ENgcRenderer::HRectList(EDLEntry* e) {
  SkipEntries(3);
  const RectListPacket list(e);
  if (list.rects == nullptr && list.count > 0) return;
  BeginRectDraw(GX_PNMTX5, false);
  int first = 0;
  do {
    const int n = std::min(list.count - first, kRectsPerBegin);
    GXBegin(GX_QUADS, GXVtxFmt(kRectFormat), uint16_t(n * 4));
    for (int i = first; i < first + n; ++i)
      RectCorners(list.rects + 8 * i, list.z, false, list.colour);
    GXEnd();
    first += n;
  } while (first < list.count);
  EndRectDraw();
}

// Each rectangle turns and scales about its centre by its own 2 x 2 matrix and moves by its
// translation: 16 floats a rectangle, the 8 of RectList, then a, b, tx, (pad), c, d, ty, (pad).
void ENgcRenderer::HRectListRot(EDLEntry* e) {
  SkipEntries(3);
  const RectListPacket list(e);
  if (list.rects == nullptr && list.count > 0) return;
  const int count = list.count;
  const float* rects = list.rects;
  BeginRectDraw(GX_PNMTX3, false);
  for (int i = 0; i < count; ++i) {
    const float* r = rects + 16 * i;
    const float cx = 0.5f * (r[0] + r[2]), cy = 0.5f * (r[1] + r[3]);
    EMat4 m;
    m.Id();
    m[0] = EVec4(r[8], r[9], 0.0f, 0.0f);
    m[1] = EVec4(r[12], r[13], 0.0f, 0.0f);
    m[3] = EVec4(r[10], r[14], 0.0f, 1.0f);
    m.PreTranslate(-cx, -cy, 0.0f);
    m.PostTranslate(cx, cy, 0.0f);
    Mtx gx;
    RectEMatToMtx(m, gx);
    GXLoadPosMtxImm(gx, GX_PNMTX3);
    GXBegin(GX_QUADS, GXVtxFmt(kRectFormat), 4);
    RectCorners(r, list.z, false, list.colour);
    GXEnd();
  }
  EndRectDraw();
  // Slot 9 is also the fourth matrix of the skinning palette: send the palette again next time.
  m_stateCache.SetModified(ENgcRenderStateCache::kModMatrices);
}

void ENgcRenderer::ScrambleRect(const EVec2& p0, const EVec2& p1, float z) {
  GXPokeBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXPokeAlphaMode(GX_ALWAYS, 0);
  GXDrawDone();
  const float size = std::max(p1.x - p0.x, p1.y - p0.y);
  const int block = size > 0.08f ? 16 : (size > 0.026666665f ? 9 : 4);
  _ngcScrambleRectPixels = uint32_t(block);
  const GXRenderModeObj* mode = GetRenderMode();
  const int fbWidth = mode != nullptr ? mode->fbWidth : 640;
  const int xfbHeight = mode != nullptr ? mode->xfbHeight : 480;
  const int efbHeight = mode != nullptr ? mode->efbHeight : 480;
  const float fw = float(fbWidth) - size, xh = float(xfbHeight) - size;
  int x0 = std::max(int(p0.x * fw) - block, 0);
  int y0 = std::max(int(p0.y * xh) - block, 0);
  int x1 = std::max(int(p1.x * fw) + block, 0);
  int y1 = std::max(int(p1.y * xh) + block, 0);
  const int left = int(m_scissor[0]), top = int(m_scissor[1]);
  const int right = left + int(m_scissor[2]), bottom = top + int(m_scissor[3]);
  x0 = std::clamp(x0, left, right);
  x1 = std::clamp(x1, left, right);
  y0 = std::clamp(y0, top, bottom);
  y1 = std::clamp(y1, top, bottom);
  uint32_t seed = uint32_t(6.0 * _sysclock.GetSec());
  const int endX = x0 + ((x1 - x0 + block - 1) & ~(block - 1));
  const int endY = y0 + ((y1 - y0 + block - 1) & ~(block - 1));
  // The depth buffer holds 24 bits; a depth outside 0 to 1 after the offset is held at its ends.
  const double depth = std::clamp((1.0 + double(z)) * 16777215.0, 0.0, 16777215.0);
  const uint32_t zValue = uint32_t(depth);
  // The grid may run up to a block past the bounds: pixels outside the frame buffer are skipped.
  const int maxX = std::min(endX, fbWidth), maxY = std::min(endY, efbHeight);
  for (int bx = x0; bx < endX; bx += block) {
    for (int by = y0; by < endY; by += block) {
      seed = seed * 1103515245u + 12345u;
      const int offset = int(seed % uint32_t(block));
      const int sx = std::min(bx + offset, fbWidth - 1), sy = std::min(by + offset, efbHeight - 1);
      uint32_t argb = 0;
      GXPeekARGB(uint16_t(sx), uint16_t(sy), &argb);
      argb |= 0xFF000000u;
      for (int x = bx; x < bx + block && x < maxX; ++x) {
        for (int y = by; y < by + block && y < maxY; ++y) {
          GXPokeARGB(uint16_t(x), uint16_t(y), argb);
          GXPokeZ(uint16_t(x), uint16_t(y), zValue);
        }
      }
    }
  }
}

// ScrambleRect packet (3 entries): word 1 z, then p0 (x, y) and p1 (x, y).
void ENgcRenderer::HScrambleRect(EDLEntry* e) {
  SkipEntries(2);
  ScrambleRect(EVec2(EDLEntry::GetFloat(e, 2), EDLEntry::GetFloat(e, 3)),
               EVec2(EDLEntry::GetFloat(e, 4), EDLEntry::GetFloat(e, 5)), EDLEntry::GetFloat(e, 1));
}
