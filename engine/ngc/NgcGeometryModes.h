// The render context's geometry-mode bits that the console renderer reads (the context records the
// mode words unchanged; their meaning is the renderer's).
#pragma once

#include <cstdint>

// Lighting on.
constexpr uint32_t kGeomLighting = 0x8;
// Strips of EGEVert vertices are not drawn.
constexpr uint32_t kGeomNoVertexStrips = 0x40;
// Layer 0's texture-coordinate matrix is in use; the next bit is layer 1's.
constexpr uint32_t kGeomTexMatrixLayer0 = 0x80;
constexpr uint32_t kGeomTexMatrixLayer1 = 0x100;
// No texture and no multi-pass drawing of prebuilt lists.
constexpr uint32_t kGeomNoTexture = 0x4000;
// Lit by the hardware lights even while the light texture is in use.
constexpr uint32_t kGeomHardwareLights = 0x20000;
