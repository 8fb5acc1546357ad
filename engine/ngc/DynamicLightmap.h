// The software light map: a small light texture indexed by surface normal, which the renderer
// re-renders every frame from up to 16 directional lights while hardware lighting is off. Each
// light is drawn as one quad through an indirect texture stage: a sphere normal map (the bump map)
// warps the lookup into the light ramp texture, and the lights add up in the embedded frame buffer
// before the result is copied into the light texture.
//
// These routines program the GPU directly, beside the render state cache: the caller saves the
// cache's state and viewport before, restores them after and invalidates the cache.
#pragma once

#include <cstdint>

#include "platform/gx/gx.h"

struct LightmapLight {
  static constexpr uint32_t kKindShift = 28;
  static constexpr uint32_t kEnabled = 1u << 27;

  GXColor colour;
  float direction[3];
  float extra[2];
  // Bits 28-31 the light's kind, bit 27 enabled.
  uint32_t flags;
};

constexpr int kLightmapLightCount = 16;
constexpr GXColor kDefaultSpecMatColor = {0xFF, 0xFF, 0xFF, 0x7F};
constexpr GXColor kColorGrey = {0x40, 0x40, 0x40, 0x40};
constexpr GXColor kColorLight0Default = {0x99, 0x99, 0x99, 0xFF};

extern LightmapLight s_lights[kLightmapLightCount];
// With the override set to 1, the mask chooses the lights drawn instead of their enabled bits.
extern uint16_t g_bDynamicLightmapOverrideSettings;
extern uint16_t g_uDynamicLightmapLightsActive;

// Every light grey and off; light 0 the default light, enabled.
void DynamicLightmapInit();
LightmapLight& DynamicLightmapGetLight(int index);

// Fills an RGBA8 image in the GPU's tile layout (width x height, width a power of two) with a
// sphere normal map: alpha and red the normal's x, green its z, blue its y, each 128 c + 128.5
// clamped to 255. Nothing is written for a width that is not a power of two.
void GenerateSphereBumpMap(void* buffer, int width, int height);

// Indirect matrix 0 and konst colour 0 for one light; the matrix and flag are not used.
void InitLight(const LightmapLight& light, float scale, const float* matrix, uint32_t flag);
void InitIndirectLight(const float direction[3], float scale, GXColor colour);

// Renders every light taking part into the EFB (width x height) and copies the result into the
// destination image (RGBA8). Texture map 0 must hold the light ramp texture.
void RenderLightMap_BumpMap(void* destination, int width, int height, const GXTexObj& bumpMap);
