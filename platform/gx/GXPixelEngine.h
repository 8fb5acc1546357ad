// The pixel engine and the embedded frame buffer (EFB): depth test (early or late), alpha compare,
// fog, blending and logic operations, colour and alpha update masks, destination alpha, the two EFB
// pixel formats, direct peek and poke, and clearing.
//
// The EFB keeps 640 x 528 pixels. Colours are stored as 8-bit channels already reduced to the pixel
// format (RGBA6: 6 bits a channel, expanded back to 8; RGB565: 5/6/5 bits, alpha reads 255); depth
// is 24-bit (16-bit formats keep the top 16 bits).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gx/GXHardware.h"
#include "platform/gx/gx.h"
#include "platform/os/HostAlloc.h"

class GXPixelEngine {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 528;
  // The depth bits a 16-bit depth format keeps.
  static constexpr uint32_t kDepth16Mask = 0xFFFF00;

  struct Config {
    uint8_t alphaComp0 = GX_ALWAYS, alphaRef0 = 0, alphaOp = GX_AOP_AND;
    uint8_t alphaComp1 = GX_ALWAYS, alphaRef1 = 0;
    uint8_t zEnable = 1, zFunc = GX_LEQUAL, zUpdate = 1;
    uint8_t zBeforeTex = 1;
    uint8_t blendType = GX_BM_NONE, blendSrc = GX_BL_ONE, blendDst = GX_BL_ZERO;
    uint8_t logicOp = GX_LO_COPY;
    uint8_t colorUpdate = 1, alphaUpdate = 1;
    uint8_t dstAlphaEnable = 0, dstAlpha = 0;
    uint8_t pixelFmt = GX_PF_RGBA6_Z24;
    uint8_t fogType = GX_FOG_NONE;
    float fogStart = 0, fogEnd = 0, fogNear = 0, fogFar = 0;
    uint8_t fogColor[3] = {};
    // Scissor in screen pixels (inclusive left/top, exclusive right/bottom) and the box offset.
    int scissorX0 = 0, scissorY0 = 0, scissorX1 = kWidth, scissorY1 = kHeight;
    int offsetX = 0, offsetY = 0;
  };

  GXPixelEngine();
  void Reset();

  // Early depth: when the config compares before texturing, tests (and updates) depth; returns
  // whether the pixel goes on. Always true for a late compare.
  bool EarlyDepth(const Config& c, int idx, uint32_t z) { return EarlyDepthTest(c).Pass(idx, z); }
  // The early depth test of a config, taken out of it for a run of pixels (the test then keeps
  // its settings in registers while it writes depths).
  struct DepthTest {
    uint32_t* depth;
    uint32_t mask;  // 16-bit depth keeps the top 16 bits
    int func;
    bool update, active;
    // With the compare function known where it is used.
    template <int kFunc>
    bool PassWith(int idx, uint32_t z) const {
      z &= mask;
      uint32_t& d = depth[size_t(idx)];
      const bool pass = kFunc == GX_LESS      ? z < d
                        : kFunc == GX_EQUAL   ? z == d
                        : kFunc == GX_LEQUAL  ? z <= d
                        : kFunc == GX_GREATER ? z > d
                        : kFunc == GX_NEQUAL  ? z != d
                        : kFunc == GX_GEQUAL  ? z >= d
                                              : kFunc != GX_NEVER;
      // Stored whether or not it changes (a select, not a branch on how the depths compare).
      d = pass && update ? z : d;
      return pass;
    }
    bool Pass(int idx, uint32_t z) const {
      if (!active) return true;
      switch (func) {
        case GX_NEVER:
          return PassWith<GX_NEVER>(idx, z);
        case GX_LESS:
          return PassWith<GX_LESS>(idx, z);
        case GX_EQUAL:
          return PassWith<GX_EQUAL>(idx, z);
        case GX_LEQUAL:
          return PassWith<GX_LEQUAL>(idx, z);
        case GX_GREATER:
          return PassWith<GX_GREATER>(idx, z);
        case GX_NEQUAL:
          return PassWith<GX_NEQUAL>(idx, z);
        case GX_GEQUAL:
          return PassWith<GX_GEQUAL>(idx, z);
        default:
          return PassWith<GX_ALWAYS>(idx, z);
      }
    }
  };
  DepthTest EarlyDepthTest(const Config& c) {
    const uint32_t mask = c.pixelFmt == GX_PF_RGB565_Z16 ? kDepth16Mask : 0xFFFFFFFFu;
    return DepthTest{m_depth.data(), mask, c.zFunc, c.zUpdate != 0, c.zBeforeTex && c.zEnable};
  }
  // The rest of the pipeline for a shaded pixel: alpha compare, late depth, fog, blend and write.
  void Finish(const Config& c, int idx, uint32_t z, const int color[4]);
  // Finishes the n pixels of one row from EFB index idx0 that all have one colour (0..255) and
  // one depth, as a triangle flat in both gives them: each gets the early depth test dt, then what
  // Finish does, exactly as pixel by pixel. What is the same for every pixel (alpha compare, fog,
  // a blend that does not read the destination) is worked out once.
  void FinishUniformRun(const Config& c, const DepthTest& dt, int idx0, int n, uint32_t z,
                        const int color[4]);
  // What FinishUniformRun works out once for runs of one colour and depth under one config and
  // early depth test (the rows of a triangle flat in both), then applies run by run. Valid while
  // the config lives and nothing else writes the EFB.
  struct UniformRun {
    const Config* config;
    DepthTest dt;
    uint32_t z, zLate;
    bool alphaPass, late, allPass;
    enum Write : uint8_t { kNone, kLinear, kBlended, kFill, kMerge, kMix } write;
    int src[4];
    uint32_t fromDst, constant;
    int add[4], mul[4];
    uint32_t keep, alphaMask, dstAlpha;
    // kLinear with every channel's sum small enough for the eight-pixel AVX2 blend, on a
    // processor that has it (decided once for the run's rows).
    bool linearAvx2;
  };
  void PrepareUniformRun(const Config& c, const DepthTest& dt, uint32_t z, const int color[4],
                         UniformRun& u);
  void FinishUniformRun(const UniformRun& u, int idx0, int n);
  // FinishUniformRun of count runs in turn, run k the n[k] pixels from idx0[k] (the rows of a
  // triangle's span walk): what every run shares is set up once.
  void FinishUniformRuns(const UniformRun& u, int count, const int* idx0, const int* n);
  // Finish for n pixels in order; channel arrays r, g, b, a (each 0..255).
  void FinishMany(const Config& c, int n, const int* idx, const uint32_t* z, const int16_t* r,
                  const int16_t* g, const int16_t* b, const int16_t* a);

  // Pixel storage, index y * kWidth + x. Colour packed r | g << 8 | b << 16 | a << 24.
  uint32_t ColorAt(int x, int y) const { return m_color[size_t(y) * kWidth + size_t(x)]; }
  uint32_t DepthAt(int x, int y) const { return m_depth[size_t(y) * kWidth + size_t(x)]; }
  // Row y's kWidth colours.
  const uint32_t* Row(int y) const { return m_color.data() + size_t(y) * kWidth; }
  // Fills a rectangle (clamped to the EFB) with a colour reduced to the format, and a depth.
  void Clear(int x, int y, int w, int h, const uint8_t rgba[4], uint32_t z, int pixelFmt);

  // Direct access with the poke modes.
  struct PokeModes {
    uint8_t blendType = GX_BM_NONE, blendSrc = GX_BL_ONE, blendDst = GX_BL_ZERO;
    uint8_t logicOp = GX_LO_COPY;
    uint8_t alphaFunc = GX_ALWAYS, alphaRef = 0;
    uint8_t colorUpdate = 1, alphaUpdate = 1;
    uint8_t zEnable = 0, zFunc = GX_ALWAYS, zUpdate = 1;
  };
  PokeModes& Poke() { return m_poke; }
  void PokeColor(int x, int y, uint32_t argb, int pixelFmt);
  void PokeZ(int x, int y, uint32_t z, int pixelFmt);

  // The coarse depth buffer: for each tile of kTile x kTile EFB pixels, a value no smaller than any
  // depth stored in it. Writes that can only lower depths mark their tiles, whose values are read
  // again from the depths when next asked for (FreshTileMax); other writes make the value the
  // largest there is. The rasteriser skips a triangle whose nearest depth in each of its tiles is
  // beyond the tile's value under a less or less-equal compare. The rows of a band of the
  // rasteriser own their tiles (a band's rows are whole rows of tiles).
  static constexpr int kTile = 8;
  static constexpr int kTilesX = kWidth / kTile;
  static constexpr int kTilesY = kHeight / kTile;
  // The value as it stands (perhaps above the depths, when they have been lowered since).
  uint32_t TileMax(int tx, int ty) const { return m_tileMax[size_t(ty) * kTilesX + size_t(tx)]; }
  // The value, read again from the depths first when they were lowered since.
  uint32_t FreshTileMax(int tx, int ty) {
    const size_t i = size_t(ty) * kTilesX + size_t(tx);
    if (m_tileLowered[i]) RefreshTileMax(tx, ty, tx, ty);
    return m_tileMax[i];
  }
  // Recomputes the values of tiles [tx0, tx1] x [ty0, ty1] from the depths stored.
  void RefreshTileMax(int tx0, int ty0, int tx1, int ty1);
  // After writes that can only have lowered depths in the tiles.
  void MarkTilesLowered(int tx0, int ty0, int tx1, int ty1);
  // After writes that may have raised a depth in the tiles: their value is the largest there is.
  void ForgetTileMax(int tx0, int ty0, int tx1, int ty1);

  // Fog factor (0..256) of a window depth under a config (exposed for tests).
  static int FogFactor(const Config& c, uint32_t z);

 private:
  // Colours are stored reduced to the pixel format they were written under. While every stored
  // colour has one format's reduction (the EFB starts black, which is reduced under each), a write
  // that gives each pixel back its own colour under that format changes nothing and is skipped.
  static int ReductionOf(int pixelFmt) { return pixelFmt == GX_PF_RGB565_Z16 ? 1 : 0; }
  void NoteColorWrite(int pixelFmt) {
    if (m_storedReduction != ReductionOf(pixelFmt)) m_storedReduction = -1;  // mixed
  }
  bool StoredReducedAs(int pixelFmt) const { return m_storedReduction == ReductionOf(pixelFmt); }

  static void Blend(int type, int srcF, int dstF, int logicOp, const int src[4], uint32_t dst,
                    int out[4]);
  inline void FinishOne(const Config& c, int idx, uint32_t z, const int color[4]);
  static uint32_t Reduce(const int c[4], int pixelFmt);

  HostVector<uint32_t> m_color;
  HostVector<uint32_t> m_depth;
  uint32_t m_tileMax[size_t(kTilesX) * kTilesY];
  uint8_t m_tileLowered[size_t(kTilesX) * kTilesY];
  PokeModes m_poke;
  int m_storedReduction = 0;  // ReductionOf the format every stored colour has, -1: mixed
};
