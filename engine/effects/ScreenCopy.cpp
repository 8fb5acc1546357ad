/*
 * Moves pictures between textures and the embedded frame buffer, with drawing state going through
 * the render state cache. A textured quad is drawn through a viewport laid over the target
 * rectangle, and the same rectangle can then be copied out to memory. Drawing the previous frame
 * combines these steps: it saves the cache, sets the neutral state, draws the quad without a copy,
 * and restores. The quad routine sets only its texture stage, vertex layout, projection and
 * viewport, so blending, depth and scissor must be set by the caller beforehand.
 */
#include "engine/effects/ScreenCopy.h"

#include "engine/ngc/ENgcRenderStateCache.h"
#include "engine/ngc/ENgcRenderer.h"

namespace {

// The size of a rectangle side in pixels, at least one.
uint16_t ScreenCopyPixels(float units) {
  const float pixels = units + 0.5f;
  // Written as a negated test so that NaN also ends up as 1. Adding a half and truncating rounds
  // to nearest: 319.6 becomes 320.1 and then 320.
  if (!(pixels >= 1.0f)) return 1;
  if (pixels >= 1024.0f) return 1024;
  return uint16_t(pixels);
}

}  // namespace

void SetDefaultRenderStates(ENgcRenderStateCache& cache, const GXRenderModeObj& renderMode) {
  const float width = float(renderMode.fbWidth);
  const float height = float(renderMode.efbHeight);
  cache.SetViewport(ENgcRSViewport{0.0f, 0.0f, width, height, 0.0f, 1.0f});
  cache.SetScissor(ENgcRSScissor{0, 0, renderMode.fbWidth, renderMode.efbHeight});
  cache.SetModified(ENgcRenderStateCache::kModViewport | ENgcRenderStateCache::kModScissor);
  cache.SetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  cache.SetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
  cache.SetBlendMode(GX_BL_ONE, GX_BL_ZERO);
  for (int channel : {int(GX_COLOR0), int(GX_ALPHA0)}) {
    cache.SetChanCtrl(channel, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_CLAMP,
                      GX_AF_NONE);
  }
  for (int stage = 0; stage < 8; ++stage) cache.SetTevSwapMode(stage, GX_TEV_SWAP0, GX_TEV_SWAP0);
  for (int i = 0; i < 6; ++i) {
    cache.SetTexCoordGen(i, GXTexCoordID(GX_TEXCOORD0 + i), GX_TG_MTX2x4,
                         GXTexGenSrc(GX_TG_TEX0 + i), GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
  }
  cache.SetModified(ENgcRenderStateCache::kModTexMtx);
  cache.SetCurrentMtx(GX_PNMTX5);
  cache.SetModified(ENgcRenderStateCache::kModProjection);
}

void CopyEFBToBuffer(void* dst, uint16_t width, uint16_t height, const EVec4& rect, float scale) {
  // The origin is truncated while the size is rounded. For 640 x 480, the rectangle (0.25, 0.5,
  // 0.75, 1) starts at 160, 240 and measures 320 x 240; a scale of 0.5 then writes 160 x 120.
  const uint16_t x = uint16_t(rect.x * float(width));
  const uint16_t y = uint16_t(rect.y * float(height));
  const uint16_t w = ScreenCopyPixels((rect.z - rect.x) * float(width));
  const uint16_t h = ScreenCopyPixels((rect.w - rect.y) * float(height));
  GXSetTexCopySrc(x, y, w, h);
  GXSetTexCopyDst(ScreenCopyPixels(float(w) * scale), ScreenCopyPixels(float(h) * scale),
                  GX_TF_RGB565, GX_FALSE);
  GXCopyTex(dst, GX_FALSE);
  // Holds back later drawing until the copy is through, so that a following draw can use the
  // buffer as a texture.
  GXPixModeSync();
}

void CopyBufferToBufferScaled(void* dst, GXTexObj* texture, uint16_t width, uint16_t height,
                              const EVec4& rect, ENgcRenderStateCache& cache, float scale) {
  GXLoadTexObj(texture, GX_TEXMAP0);
  // One stage: the texture's colour, no lighting.
  cache.SetNumTevStages(1);
  cache.SetNumTexGens(1);
  cache.SetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  // The stage computes d + (1 - c) * a + c * b. With a = 0, b = texture, c = 1 and d = 0 the
  // texture colour comes out unchanged; alpha gets there through d alone.
  cache.SetTevColorIn(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_ZERO);
  cache.SetTevAlphaIn(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
  cache.SetTevColorOp(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  cache.SetTevAlphaOp(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  cache.ClearVtxDesc();
  cache.SetVtxDesc(GX_VA_POS, GX_DIRECT);
  cache.SetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  // The unit quad in the rectangle projection, through a viewport over the rectangle.
  cache.SaveViewportState();
  cache.SetProjectionMode(ENgcRenderStateCache::kProjRectOrtho);
  // The quad spans 0 to 1, so the viewport alone places it: (0.25, 0.25, 0.75, 0.75) of 640 x 480
  // gives a 320 x 240 area at 160, 120.
  cache.SetViewport(ENgcRSViewport{rect.x * float(width), rect.y * float(height),
                                   (rect.z - rect.x) * float(width),
                                   (rect.w - rect.y) * float(height), 0.0f, 1.0f});
  // The settings above are held in the cache, so they have to be applied before GXBegin.
  cache.Apply(false);
  // The texture memory may have been rewritten since it was last sampled, and stale texels could
  // otherwise be drawn.
  GXInvalidateTexAll();
  GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT5, 4);
  GXPosition3f32(0.0f, 0.0f, 0.0f);
  GXTexCoord2f32(rect.x, rect.y);
  GXPosition3f32(0.0f, 1.0f, 0.0f);
  GXTexCoord2f32(rect.x, rect.w);
  GXPosition3f32(1.0f, 0.0f, 0.0f);
  GXTexCoord2f32(rect.z, rect.y);
  GXPosition3f32(1.0f, 1.0f, 0.0f);
  GXTexCoord2f32(rect.z, rect.w);
  GXEnd();
  GXDrawDone();
  if (dst != nullptr) CopyEFBToBuffer(dst, width, height, rect, scale);
  cache.RestoreViewportState();
}

void DrawPrevFrameBufferToScreen() {
  ENgcRenderStateCache& cache = _ngcRenderer.GetStateCache();
  const GXRenderModeObj* current = _ngcRenderer.GetRenderMode();
  // Leaves before anything is saved, so there is nothing to restore on this path.
  if (current == nullptr) return;
  const GXRenderModeObj mode = *current;
  const EVec4 screen(0.0f, 0.0f, 1.0f, 1.0f);
  cache.SaveViewportState();
  cache.SaveState();
  SetDefaultRenderStates(cache, mode);
  int width = 0, height = 0;
  void* previous = _ngcRenderer.GetAA().GetPreviousFrameBuffer(width, height);
  // With no previous frame nothing is drawn, but the restores below still run to match the saves.
  if (previous != nullptr) {
    GXTexObj texture;
    GXInitTexObj(&texture, previous, uint16_t(width), uint16_t(height), GX_TF_RGB565, GX_CLAMP,
                 GX_CLAMP, GX_FALSE);
    CopyBufferToBufferScaled(nullptr, &texture, mode.fbWidth, mode.efbHeight, screen, cache, 1.0f);
  }
  cache.RestoreViewportState();
  cache.RestoreState();
  // Requested after the restores, so that the restored state does not replace them.
  cache.SetProjectionMode(ENgcRenderStateCache::kProjPerspective);
  cache.SetCurrentMtx(GX_PNMTX4);
  cache.SetModified(ENgcRenderStateCache::kModProjection);
}
