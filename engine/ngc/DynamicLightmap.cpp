/*
 * Lights a small texture by drawing one quad per participating light through an indirect texture
 * stage and copying the sum out of the frame buffer. The records in s_lights are shared state:
 * DynamicLightmapInit sets their defaults, callers change them through the reference from
 * DynamicLightmapGetLight, and each render reads them afresh. GenerateSphereBumpMap has to fill
 * the normal map before it is passed to RenderLightMap_BumpMap, which looks up each texel's normal
 * in it. Between quads InitLight changes the indirect matrix and konst colour 0; the rest of the
 * GPU set-up is made once, before the loop.
 */
#include "engine/ngc/DynamicLightmap.h"

#include <algorithm>
#include <cmath>

#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/FrameBufferPixels.h"
#include "platform/os/os.h"

LightmapLight s_lights[kLightmapLightCount] = {};
uint16_t g_bDynamicLightmapOverrideSettings = 0;
uint16_t g_uDynamicLightmapLightsActive = 0;

// Directions and the flag bits below 27 keep their values, so a repeated call does not bring those
// back to a starting state.
void DynamicLightmapInit() {
  for (LightmapLight& light : s_lights) {
    light.colour = kColorGrey;
    light.extra[0] = light.extra[1] = 0.0f;
    light.flags &= ~(0xFu << LightmapLight::kKindShift | LightmapLight::kEnabled);
  }
  LightmapLight& first = s_lights[0];
  first.colour = kColorLight0Default;
  first.extra[0] = 45.0f;
  first.extra[1] = -55.0f;
  first.flags |= 1u << LightmapLight::kKindShift | LightmapLight::kEnabled;
}

LightmapLight& DynamicLightmapGetLight(int index) {
  // An index out of range gives the nearest record, so -1 yields light 0 and 20 yields light 15.
  return s_lights[std::clamp(index, 0, kLightmapLightCount - 1)];
}

void GenerateSphereBumpMap(void* buffer, int width, int height) {
  // The image is built from whole 4 x 4 tiles, so the height must be a multiple of 4; a power of
  // two from 4 up already ensures that for the width.
  if (buffer == nullptr || width < 4 || height < 4 || (width & (width - 1)) != 0 || height % 4 != 0)
    return;
  auto* image = static_cast<uint8_t*>(buffer);
  // Zero maps to 128 and -1 to 0; +1 would give 256, hence the clamp.
  const auto toByte = [](float c) { return uint8_t(std::min(128.0f * c + 128.5f, 255.0f)); };
  for (int v = 0; v < height; ++v)
    for (int u = 0; u < width; ++u) {
      float x = 2.0f * float(u) / float(width) - 1.0f;
      float y = 2.0f * float(v) / float(height) - 1.0f;
      const float r2 = x * x + y * y;
      // Texels outside the unit disc get z = 0 and are pulled onto its rim by the division below.
      // The corner (-1, -1) becomes (-0.707, -0.707, 0), stored as 37, 37, 128.
      float z = r2 < 1.0f ? std::sqrt(1.0f - r2) : 0.0f;
      const float length = std::sqrt(x * x + y * y + z * z);
      if (length > 0.0f) x /= length, y /= length, z /= length;
      // RGBA8 tile: (alpha, red) pairs of the 16 texels, then (green, blue) pairs.
      uint8_t* tile = image + (size_t(v / 4) * size_t(width / 4) + size_t(u / 4)) * 64;
      // Each tile takes 64 bytes. In a 32-wide image texel (5, 6) lies in tile 1 * 8 + 1 = 9 at
      // index 2 * 4 + 1 = 9, so its alpha is byte 576 + 18 and its green byte 576 + 32 + 18.
      const int index = (v % 4) * 4 + u % 4;
      tile[2 * index] = toByte(x);
      tile[2 * index + 1] = toByte(x);
      tile[32 + 2 * index] = toByte(z);
      tile[32 + 2 * index + 1] = toByte(y);
    }
  // The GPU reads main memory, so texels still in the CPU's data cache have to be written back
  // first.
  DCFlushRange(buffer, uint32_t(width) * uint32_t(height) * 4);
}

// The first matrix row is half the reversed direction, the second half the unit vector midway
// between that and +z. The indirect lookup multiplies both with the normal, giving a diffuse term
// in s and a highlight term in t.
void InitIndirectLight(const float direction[3], float scale, GXColor colour) {
  float h[3] = {direction[0], direction[1], direction[2] - 1.0f};
  const float length = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
  // A direction of exactly (0, 0, 1) leaves h at zero, and with it the whole second row.
  if (length != 0.0f)
    for (float& c : h) c /= length;
  float a[3];
  for (int i = 0; i < 3; ++i) {
    // Halving keeps the elements of a unit vector inside the matrix format, which ends just below
    // 1.
    a[i] = -0.5f * direction[i];
    h[i] = -0.5f * h[i];
  }
  const float matrix[2][3] = {{a[0], -a[1], a[2]}, {h[0], -h[1], h[2]}};
  // The scale is rounded to a power of two relative to 64: 64 gives 0 and 128 gives 1. It must be
  // positive for the logarithm to exist.
  const int exponent = int(std::lround(std::log2(scale))) - 6;
  GXSetIndTexMtx(GX_ITM_0, matrix, int8_t(exponent));
  GXSetTevKColor(GX_KCOLOR0, colour);
}

void InitLight(const LightmapLight& light, float scale, const float* matrix, uint32_t flag) {
  InitIndirectLight(light.direction, scale, light.colour);
}

namespace {

const GXAttr kLightmapAttrs[] = {GX_VA_POS, GX_VA_NRM, GX_VA_TEX0};

bool LightmapLightTakesPart(int i) {
  // Just the value 1 switches to the mask. A mask of 0x0006 then draws lights 1 and 2, enabled or
  // not.
  if (g_bDynamicLightmapOverrideSettings == 1) return (g_uDynamicLightmapLightsActive >> i) & 1;
  return (s_lights[i].flags & LightmapLight::kEnabled) != 0;
}

}  // namespace

void RenderLightMap_BumpMap(void* destination, int width, int height, const GXTexObj& bumpMap) {
  const int hw = width / 2, hh = height / 2;
  // 1. The target and an orthographic view of it.
  TexCopySetup(width, height);
  SetOrthoProjection(float(hw), float(-hw), float(-hh), float(hh), -1.0f, 1.0f);
  GXSetCurrentMtx(GX_IDENTITY);
  // 2. Positions as 16-bit integers, normals as 8-bit with 6 fraction bits, one 8-bit coordinate.
  GXClearVtxDesc();
  for (GXAttr attr : kLightmapAttrs) GXSetVtxDesc(attr, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 6);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_S8, 0);
  GXSetNumTexGens(2);
  GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
  GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
  // 3. One indirect stage warping TEV stage 0.
  GXSetNumIndStages(1);
  GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD0, GX_TEXMAP1);
  GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_1, GX_ITS_1);
  // Signed offsets make byte 128 count as zero, and replace mode drops the stage's own coordinate,
  // so the matrix result alone picks the ramp texel.
  GXSetTevIndWarp(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_TRUE, GX_TRUE, GX_ITM_0);
  // 4. Stage 0: the warped ramp times the light colour; stage 1: times the material colour.
  GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
  GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD1, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_KONST, GX_CC_TEXC, GX_CC_ZERO);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_KONST, GX_CA_TEXA, GX_CA_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevKColor(GX_KCOLOR1, s_diffSpecMatColor);
  GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K1);
  GXSetTevKAlphaSel(GX_TEVSTAGE1, GX_TEV_KASEL_K1_A);
  GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_KONST, GX_CC_CPREV, GX_CC_ZERO);
  GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_KONST, GX_CA_APREV, GX_CA_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetNumTevStages(2);
  GXSetNumChans(0);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
  // 5. No blending, no depth, alpha written, every pixel passes; the bump map at map 1.
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  GXSetAlphaUpdate(GX_TRUE);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
  GXSetCullMode(GX_CULL_NONE);
  GXLoadTexObj(&bumpMap, GX_TEXMAP1);
  // 6. One quad for each light taking part; from the second on, the lights add up.
  int drawn = 0;
  for (int i = 0; i < kLightmapLightCount; ++i) {
    if (!LightmapLightTakesPart(i)) continue;
    // The count is of quads drawn, not light indices: the first participating light overwrites the
    // target even when light 0 is off, and additive blending stays on for the later ones.
    if (drawn++ == 1) GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
    InitLight(s_lights[i], 64.0f, nullptr, 0);
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
    const int16_t corners[4][2] = {{int16_t(-hw), int16_t(hh)},
                                   {int16_t(hw), int16_t(hh)},
                                   {int16_t(-hw), int16_t(-hh)},
                                   {int16_t(hw), int16_t(-hh)}};
    const int8_t coords[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
      GXPosition3s16(corners[k][0], corners[k][1], 0);
      // With 6 fraction bits, 64 stands for 1.0.
      GXNormal3s8(0, 0, 64);
      GXTexCoord2s8(coords[k][0], coords[k][1]);
    }
    GXEnd();
  }
  // 7. Back to the renderer's frame-buffer set-up; the result into the destination.
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  // Takes the warp off stage 0 again, or later draws using that stage would still be bent by the
  // bump map.
  GXSetTevDirect(GX_TEVSTAGE0);
  GXCopyTex(destination, GX_TRUE);
  GXPixModeSync();
  TexCopyResetEFB();
  GXSetNumIndStages(0);
  GXSetNumChans(1);
}
