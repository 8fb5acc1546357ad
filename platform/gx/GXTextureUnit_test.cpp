// Texture sampling: the bilinear filter's weights and rounding (at every fraction, and blended
// between two levels), and many points sampled at once giving what each point gives alone, for
// every filter and wrap mode.
#include "platform/gx/GXTextureUnit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/gx/gx.h"
#include "tools/gxtex/GXTexEncoder.h"

namespace {

// A texture unit with one RGBA8 texture of w x h (mipmapped when asked: every level follows in
// the image, each a picture of its own) bound as map 0 with the given filters and wraps.
struct BoundTexture {
  std::vector<uint8_t> image;
  GXTextureUnit unit;
  GXTexBinding binding;

  BoundTexture(int w, int h, bool mipmap, GXTexFilter minF, GXTexFilter magF, GXTexWrapMode ws,
               GXTexWrapMode wt, float bias = 0.0f) {
    int lw = w, lh = h;
    for (int level = 0;; ++level) {
      std::vector<uint8_t> rgba(size_t(lw) * size_t(lh) * 4), enc;
      for (int i = 0; i < lw * lh; ++i) {
        uint8_t* p = &rgba[size_t(i) * 4];
        p[0] = uint8_t(i * 37 + level * 50);
        p[1] = uint8_t(i * 11 + 7);
        p[2] = uint8_t(255 - i * 5 - level * 20);
        p[3] = uint8_t(i * 71 + 3);
      }
      EXPECT_TRUE(GXTexEncode(GX_TF_RGBA8, rgba.data(), lw, lh, enc));
      image.insert(image.end(), enc.begin(), enc.end());
      if (!mipmap || (lw == 1 && lh == 1)) break;
      lw = lw > 1 ? lw / 2 : 1;
      lh = lh > 1 ? lh / 2 : 1;
    }
    GXTexObj obj;
    GXInitTexObj(&obj, image.data(), uint16_t(w), uint16_t(h), GX_TF_RGBA8, ws, wt,
                 mipmap ? GX_TRUE : GX_FALSE);
    GXInitTexObjLOD(&obj, minF, magF, 0.0f, 10.0f, bias, GX_FALSE, GX_FALSE, GX_ANISO_1);
    unit.LoadTexObj(obj, 0);
    binding = unit.Bind(0);
  }
};

TEST(GXTextureUnit, BilinearWeightsAndRounding) {
  // A 2 x 2 texture, clamped: at texel centres the texels themselves, between them the blend with
  // 8-bit fractions, rounded to nearest.
  const uint8_t texels[4][4] = {
      {0, 0, 0, 0}, {255, 100, 10, 255}, {60, 200, 0, 128}, {255, 255, 255, 255}};
  std::vector<uint8_t> rgba(16), image;
  for (int i = 0; i < 16; ++i) rgba[size_t(i)] = texels[i / 4][i % 4];
  ASSERT_TRUE(GXTexEncode(GX_TF_RGBA8, rgba.data(), 2, 2, image));
  GXTexObj obj;
  GXInitTexObj(&obj, image.data(), 2, 2, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
  GXTextureUnit unit;
  unit.LoadTexObj(obj, 0);
  const GXTexBinding b = unit.Bind(0);
  struct Case {
    float s, t;
    int expect[4];
  } cases[] = {
      {0.25f, 0.25f, {0, 0, 0, 0}},          // centre of texel (0, 0)
      {0.75f, 0.25f, {255, 100, 10, 255}},   // centre of texel (1, 0)
      {0.5f, 0.25f, {128, 50, 5, 128}},      // halfway: (255 + 0) / 2 rounds up
      {0.5f, 0.5f, {143, 139, 66, 160}},     // the middle: the mean of all four, rounded
      {0.375f, 0.75f, {109, 214, 64, 160}},  // a quarter of the way along the bottom row
      {-3.0f, 9.0f, {60, 200, 0, 128}},      // clamped to texel (0, 1)
  };
  for (const Case& c : cases) {
    int out[4];
    GXTextureUnit::Sample(b, c.s, c.t, 0, out);
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(out[k], c.expect[k]) << "(" << c.s << ", " << c.t << ") channel " << k;
  }
}

TEST(GXTextureUnit, BatchesBlendExactlyAtEveryFraction) {
  // A 2 x 2 texture with a 1 x 1 level, texels at the ends of the range (where rounding is
  // closest), sampled in batches at every pair of 8-bit fractions between the four texels: the
  // bilinear blend ((c00 (256 - fu) + c10 fu) (256 - fv) + (c01 (256 - fu) + c11 fu) fv + 32768)
  // / 65536, and that blended towards the second level by frac sixteenths, rounded.
  const uint8_t level0[4][4] = {
      {255, 0, 254, 1}, {0, 255, 255, 128}, {255, 255, 0, 127}, {1, 254, 255, 255}};
  const uint8_t level1[4] = {200, 3, 255, 0};
  std::vector<uint8_t> rgba(16), image, enc;
  for (int i = 0; i < 16; ++i) rgba[size_t(i)] = level0[i / 4][i % 4];
  ASSERT_TRUE(GXTexEncode(GX_TF_RGBA8, rgba.data(), 2, 2, image));
  ASSERT_TRUE(GXTexEncode(GX_TF_RGBA8, level1, 1, 1, enc));
  image.insert(image.end(), enc.begin(), enc.end());
  GXTexObj obj;
  GXInitTexObj(&obj, image.data(), 2, 2, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_TRUE);
  GXInitTexObjLOD(&obj, GX_LIN_MIP_LIN, GX_LINEAR, 0.0f, 10.0f, 0.0f, GX_FALSE, GX_FALSE,
                  GX_ANISO_1);
  GXTextureUnit unit;
  unit.LoadTexObj(obj, 0);
  const GXTexBinding b = unit.Bind(0);
  constexpr int kN = 256;
  float s[kN], t[kN];
  int lod[kN];
  int16_t out[4][kN];
  for (int fv = 0; fv < 256; ++fv) {
    for (int fu = 0; fu < kN; ++fu) {
      // (s 2 - 0.5) 256 = fu: between texel columns 0 and 1 at fraction fu; rows likewise.
      s[fu] = (0.5f + float(fu) / 256.0f) / 2.0f;
      t[fu] = (0.5f + float(fv) / 256.0f) / 2.0f;
      lod[fu] = (fu + fv) % 17 - 1;  // magnified (-1, 0) and every fraction towards level 1
    }
    GXTextureUnit::SampleMany(b, kN, s, t, lod, out[0], out[1], out[2], out[3]);
    for (int fu = 0; fu < kN; ++fu)
      for (int c = 0; c < 4; ++c) {
        const int top = level0[0][c] * (256 - fu) + level0[1][c] * fu;
        const int bottom = level0[2][c] * (256 - fu) + level0[3][c] * fu;
        int expect = (top * (256 - fv) + bottom * fv + 32768) >> 16;
        const int frac = lod[fu] > 0 ? lod[fu] : 0;
        expect = (expect * (16 - frac) + level1[c] * frac + 8) >> 4;
        ASSERT_EQ(out[c][fu], expect) << "fu " << fu << " fv " << fv << " lod " << lod[fu]
                                      << " channel " << c;
      }
  }
}

TEST(GXTextureUnit, ManyPointsAtOnceSampleAsEachPointAlone) {
  // Batches mix magnified and minified points over several levels (and so take other paths than
  // single points, which always sit on one level); power-of-two and other sides; every filter and
  // wrap; coordinates far outside the texture and not finite.
  const GXTexFilter filters[][2] = {
      {GX_NEAR, GX_NEAR},         {GX_LINEAR, GX_LINEAR},       {GX_NEAR_MIP_NEAR, GX_LINEAR},
      {GX_LIN_MIP_NEAR, GX_NEAR}, {GX_NEAR_MIP_LIN, GX_LINEAR}, {GX_LIN_MIP_LIN, GX_LINEAR},
      {GX_LIN_MIP_LIN, GX_NEAR},  {GX_LINEAR, GX_NEAR},
  };
  const GXTexWrapMode wraps[3] = {GX_CLAMP, GX_REPEAT, GX_MIRROR};
  const int sizes[][2] = {{16, 8}, {12, 6}, {1, 4}};
  uint32_t seed = 99;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  constexpr int kPoints = 150;
  for (const auto& size : sizes)
    for (const auto& f : filters)
      for (GXTexWrapMode ws : wraps)
        for (GXTexWrapMode wt : wraps) {
          BoundTexture tex(size[0], size[1], true, f[0], f[1], ws, wt, 0.25f);
          float s[kPoints], t[kPoints];
          int lod[kPoints];
          for (int i = 0; i < kPoints; ++i) {
            s[i] = float(int(next() % 4000) - 2000) / 500.0f;
            t[i] = float(int(next() % 4000) - 2000) / 500.0f;
            lod[i] = int(next() % 100) - 30;  // -30 .. 69 sixteenths
          }
          s[7] = 1e30f;
          t[9] = -1e30f;
          s[11] = std::numeric_limits<float>::quiet_NaN();
          t[13] = std::numeric_limits<float>::infinity();
          int16_t r[kPoints], g[kPoints], b[kPoints], a[kPoints];
          GXTextureUnit::SampleMany(tex.binding, kPoints, s, t, lod, r, g, b, a);
          for (int i = 0; i < kPoints; ++i) {
            int one[4];
            GXTextureUnit::Sample(tex.binding, s[i], t[i], lod[i], one);
            ASSERT_TRUE(one[0] == r[i] && one[1] == g[i] && one[2] == b[i] && one[3] == a[i])
                << size[0] << "x" << size[1] << " filters " << f[0] << "/" << f[1] << " wraps "
                << ws << "/" << wt << " point " << i << " (" << s[i] << ", " << t[i] << ", lod "
                << lod[i] << ")";
          }
        }
}

// A clamped texture whose sides are not powers of two (12 x 6 and its levels 6 x 3, 3 x 1, 1 x 1),
// sampled in batches that mix levels and filters, against the filters worked out in integers here:
// coordinates in 1/4096 make s x width exact, so the footprint and its 8-bit fractions are known.
TEST(GXTextureUnit, ClampedSidesOfAnyLengthSampleAsTheFiltersDefine) {
  constexpr int kW = 12, kH = 6, kPoints = 200;
  const GXTexFilter filters[][2] = {
      {GX_NEAR, GX_NEAR},         {GX_LINEAR, GX_LINEAR},       {GX_NEAR_MIP_NEAR, GX_LINEAR},
      {GX_LIN_MIP_NEAR, GX_NEAR}, {GX_NEAR_MIP_LIN, GX_LINEAR}, {GX_LIN_MIP_LIN, GX_LINEAR},
      {GX_LINEAR, GX_NEAR},
  };
  // The texel of level l at (x, y), clamped, as BoundTexture fills it.
  auto texel = [](int l, int x, int y, int c) {
    const int w = kW >> l > 0 ? kW >> l : 1, h = kH >> l > 0 ? kH >> l : 1;
    x = x < 0 ? 0 : x >= w ? w - 1 : x;
    y = y < 0 ? 0 : y >= h ? h - 1 : y;
    const int i = y * w + x;
    const int v[4] = {i * 37 + l * 50, i * 11 + 7, 255 - i * 5 - l * 20, i * 71 + 3};
    return int(uint8_t(v[c]));
  };
  // Level l at (m / 4096, n / 4096), one channel.
  auto level = [&](int l, int m, int n, bool linear, int c) {
    const int w = kW >> l > 0 ? kW >> l : 1, h = kH >> l > 0 ? kH >> l : 1;
    if (!linear) return texel(l, (m * w) >> 12, (n * h) >> 12, c);
    const int u = ((m * w) >> 4) - 128, v = ((n * h) >> 4) - 128;  // (s w - 0.5) 256
    const int fu = u & 255, fv = v & 255, x = u >> 8, y = v >> 8;
    const int top = texel(l, x, y, c) * (256 - fu) + texel(l, x + 1, y, c) * fu;
    const int bottom = texel(l, x, y + 1, c) * (256 - fu) + texel(l, x + 1, y + 1, c) * fu;
    return (top * (256 - fv) + bottom * fv + 32768) >> 16;
  };
  uint32_t seed = 7;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (const auto& f : filters) {
    BoundTexture tex(kW, kH, true, f[0], f[1], GX_CLAMP, GX_CLAMP);
    const bool minLinear = f[0] == GX_LINEAR || f[0] == GX_LIN_MIP_NEAR || f[0] == GX_LIN_MIP_LIN;
    const bool magLinear = f[1] == GX_LINEAR;
    const bool needsLod = f[0] >= GX_NEAR_MIP_NEAR || minLinear != magLinear;
    float s[kPoints], t[kPoints];
    int m[kPoints], n[kPoints], lod[kPoints];
    for (int i = 0; i < kPoints; ++i) {
      m[i] = int(next() % 12288) - 4096;  // -1 .. 2
      n[i] = int(next() % 12288) - 4096;
      s[i] = float(m[i]) / 4096.0f;
      t[i] = float(n[i]) / 4096.0f;
      lod[i] = int(next() % 80) - 16;  // -16 .. 63 sixteenths; the last level is 48
    }
    int16_t out[4][kPoints];
    GXTextureUnit::SampleMany(tex.binding, kPoints, s, t, lod, out[0], out[1], out[2], out[3]);
    for (int i = 0; i < kPoints; ++i) {
      const int d = needsLod ? lod[i] : 0;
      const int lc = d > 48 ? 48 : d;
      for (int c = 0; c < 4; ++c) {
        int expect;
        if (d <= 0) {
          expect = level(0, m[i], n[i], magLinear, c);
        } else if (f[0] == GX_NEAR || f[0] == GX_LINEAR) {
          expect = level(0, m[i], n[i], minLinear, c);
        } else if (f[0] == GX_NEAR_MIP_NEAR || f[0] == GX_LIN_MIP_NEAR) {
          expect = level((lc + 8) >> 4, m[i], n[i], minLinear, c);
        } else {
          const int l = lc >> 4, frac = l < 3 ? lc & 15 : 0;
          expect = level(l, m[i], n[i], minLinear, c);
          if (frac != 0)
            expect = (expect * (16 - frac) + level(l + 1, m[i], n[i], minLinear, c) * frac + 8) >> 4;
        }
        ASSERT_EQ(out[c][i], expect) << "filters " << f[0] << "/" << f[1] << " point " << i << " ("
                                     << m[i] << ", " << n[i] << ")/4096, lod " << lod[i]
                                     << " channel " << c;
      }
    }
  }
}

// Nearest samples of a 16 x 8 texture without mipmaps, many at once, at texel centres up to three
// periods outside it: each the texel that the wrap mode gives, with every channel as stored.
TEST(GXTextureUnit, NearestSamplesAreTheWrappedTexels) {
  constexpr int kW = 16, kH = 8, kPoints = 150;
  auto wrap = [](int i, int size, GXTexWrapMode mode) {
    if (mode == GX_CLAMP) return i < 0 ? 0 : i >= size ? size - 1 : i;
    const int period = mode == GX_MIRROR ? 2 * size : size;
    const int m = ((i % period) + period) % period;
    return m < size ? m : period - 1 - m;
  };
  const GXTexWrapMode wraps[3] = {GX_CLAMP, GX_REPEAT, GX_MIRROR};
  uint32_t seed = 5;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (GXTexWrapMode ws : wraps)
    for (GXTexWrapMode wt : wraps) {
      BoundTexture tex(kW, kH, false, GX_NEAR, GX_NEAR, ws, wt);
      float s[kPoints], t[kPoints];
      int x[kPoints], y[kPoints];
      for (int i = 0; i < kPoints; ++i) {
        x[i] = int(next() % (7 * kW)) - 3 * kW;
        y[i] = int(next() % (7 * kH)) - 3 * kH;
        s[i] = (float(x[i]) + 0.5f) / float(kW);
        t[i] = (float(y[i]) + 0.5f) / float(kH);
      }
      int16_t out[4][kPoints];
      GXTextureUnit::SampleMany(tex.binding, kPoints, s, t, nullptr, out[0], out[1], out[2],
                                out[3]);
      for (int i = 0; i < kPoints; ++i) {
        const int texel = wrap(y[i], kH, wt) * kW + wrap(x[i], kW, ws);
        const int expect[4] = {uint8_t(texel * 37), uint8_t(texel * 11 + 7),
                               uint8_t(255 - texel * 5), uint8_t(texel * 71 + 3)};
        for (int c = 0; c < 4; ++c)
          ASSERT_EQ(out[c][i], expect[c]) << "wraps " << ws << "/" << wt << " texel (" << x[i]
                                          << ", " << y[i] << ") channel " << c;
      }
    }
}

// Decoded textures outlive an invalidation (a texture copy invalidates every frame) while their
// image's bytes stay the same; a change anywhere in the image, down to the texel of the last level
// (its one tile of 64 bytes), is decoded again after the invalidation, as a fresh unit decodes it;
// a texture not bound over two invalidations is still kept while its bytes stay the same.
TEST(GXTextureUnit, DecodedTexturesLastWhileTheirBytesStayTheSame) {
  BoundTexture t(4, 4, true, GX_LIN_MIP_LIN, GX_LINEAR, GX_CLAMP, GX_CLAMP);
  auto decodedFresh = [&] {
    GXTextureUnit fresh;
    fresh.LoadTexObj(t.unit.Loaded(0), 0);
    return fresh.Bind(0).tex->texels;
  };
  const auto first = t.binding.tex;
  ASSERT_NE(first, nullptr);
  t.unit.InvalidateAll();
  EXPECT_EQ(t.unit.Bind(0).tex, first);  // the same bytes: kept, not decoded again
  t.image[t.image.size() - 64 + 1] ^= 0xFF;  // the last level's red
  EXPECT_EQ(t.unit.Bind(0).tex, first);  // not looked at again before an invalidation
  t.unit.InvalidateAll();
  const auto changed = t.unit.Bind(0).tex;
  ASSERT_NE(changed, first);
  EXPECT_NE(changed->texels, first->texels);
  EXPECT_EQ(changed->texels, decodedFresh());
  t.unit.InvalidateAll();
  t.unit.InvalidateAll();
  EXPECT_EQ(t.unit.Bind(0).tex, changed);  // kept, not decoded again
}

// Four textures of 4 x 4 RGBA8 texels without mipmaps, told apart by seed, loaded one at a time
// into map 0 of a unit. Each keeps 128 bytes when cached: 16 texels of 4 bytes and its 64 bytes.
struct FourTextures {
  static constexpr size_t kKeeps = 16 * 4 + 64;
  std::vector<uint8_t> image[4];
  GXTextureUnit unit;

  explicit FourTextures(size_t keptBytes = GXTextureUnit::kKeptBytes) : unit(keptBytes) {
    for (int k = 0; k < 4; ++k) {
      std::vector<uint8_t> rgba(64);
      for (int i = 0; i < 64; ++i) rgba[size_t(i)] = uint8_t(i * 29 + k * 71 + 5);
      EXPECT_TRUE(GXTexEncode(GX_TF_RGBA8, rgba.data(), 4, 4, image[k]));
      EXPECT_EQ(image[k].size(), 64u);
    }
  }
  GXTexObj Obj(int k) {
    GXTexObj obj;
    GXInitTexObj(&obj, image[k].data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    return obj;
  }
  std::shared_ptr<const GXDecodedTexture> Bind(int k) {
    unit.LoadTexObj(Obj(k), 0);
    return unit.Bind(0).tex;
  }
  // The texels a unit that never saw texture k decodes from its bytes now.
  HostVector<uint32_t> Fresh(int k) {
    GXTextureUnit fresh;
    fresh.LoadTexObj(Obj(k), 0);
    return fresh.Bind(0).tex->texels;
  }
};

// A frame's draws bind a texture between two of its copies and not again until a later frame:
// after any number of invalidations it is the same decoded texture while its bytes stay the same
// (not decoded again: the same object), and the texels of its new bytes once they changed, never
// the old ones.
TEST(GXTextureUnit, TexturesNotBoundForSeveralInvalidationsAreKeptUnlessTheirBytesChanged) {
  struct Case {
    int invalidations;  // between the first binding and the next
    bool changed;       // the image's bytes changed meanwhile
  } cases[] = {{1, false}, {2, false}, {7, false}, {1, true}, {2, true}, {7, true}};
  for (const Case& c : cases) {
    FourTextures t;
    const auto first = t.Bind(0);
    for (int i = 0; i < c.invalidations; ++i) {
      t.unit.InvalidateAll();
      t.Bind(1 + i % 3);  // other textures drawn meanwhile
    }
    if (c.changed) t.image[0][63] ^= 0x5A;  // a texel's blue
    const auto again = t.Bind(0);
    ASSERT_NE(again, nullptr);
    if (!c.changed) {
      EXPECT_EQ(again, first) << c.invalidations << " invalidations";
    } else {
      EXPECT_NE(again->texels, first->texels) << c.invalidations << " invalidations";
      EXPECT_EQ(again->texels, t.Fresh(0)) << c.invalidations << " invalidations";
    }
  }
}

// The decoded textures keep at most the bound's bytes: three of 128 bytes fit in 384 and are all
// kept; with a byte less, caching the third forgets the one bound longest ago (not the one decoded
// first, which was bound again since). With no room at all each binding still draws its texture.
TEST(GXTextureUnit, KeptTexturesStayWithinTheirBoundForgettingTheOneBoundLongestAgo) {
  struct Case {
    size_t bound;
    bool secondKept;
  } cases[] = {{3 * FourTextures::kKeeps, true}, {3 * FourTextures::kKeeps - 1, false}};
  for (const Case& c : cases) {
    FourTextures t(c.bound);
    const auto first = t.Bind(0);
    t.unit.InvalidateAll();
    const auto second = t.Bind(1);
    t.unit.InvalidateAll();
    EXPECT_EQ(t.Bind(0), first) << "bound " << c.bound;  // bound again: now the last bound
    t.unit.InvalidateAll();
    t.Bind(2);
    t.unit.InvalidateAll();
    EXPECT_EQ(t.Bind(0), first) << "bound " << c.bound;
    const auto again = t.Bind(1);
    EXPECT_EQ(again == second, c.secondKept) << "bound " << c.bound;
    EXPECT_EQ(again->texels, t.Fresh(1)) << "bound " << c.bound;
  }
  FourTextures none(0);
  for (int k = 0; k < 4; ++k) {
    const auto tex = none.Bind(k);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->texels, none.Fresh(k)) << "texture " << k;
  }
}

}  // namespace
