// Texture sampling: the eight texture maps, the sixteen palette slots, decoding of loaded textures
// (kept in a cache until textures are invalidated, where texture copies also leave their texels),
// level-of-detail selection, wrap modes and the nearest, bilinear and mipmap filters, one point or
// a batch of points at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/gx/GXHardware.h"
#include "platform/gx/gx.h"
#include "platform/os/HostAlloc.h"

struct GXDecodedTexture {
  int levels = 0;
  int width[kGXMaxTexLevels] = {}, height[kGXMaxTexLevels] = {};
  size_t offset[kGXMaxTexLevels] = {};
  HostVector<uint32_t> texels;  // every level, packed r | g << 8 | b << 16 | a << 24
  bool pow2 = false;  // every level's sides are powers of two
};

// A texture map as one draw samples it.
struct GXTexBinding {
  std::shared_ptr<const GXDecodedTexture> tex;  // null: nothing loaded (samples are 0)
  uint8_t wrapS = GX_CLAMP, wrapT = GX_CLAMP;
  uint8_t minFilter = GX_LINEAR, magFilter = GX_LINEAR;
  int minLod16 = 0, maxLod16 = 0, lodBias16 = 0;  // in sixteenths
  // Whether the level of detail matters (mipmaps, or different minification and magnification).
  bool needsLod = false;
};

class GXTextureUnit {
 public:
  GXTextureUnit() { Reset(); }
  void Reset();

  void LoadTexObj(const GXTexObj& obj, int map);
  void LoadTlut(const GXTlutObj& obj, int slot);
  // Texture memory may have changed: every decoded texture is checked against its image's bytes
  // when next bound and decoded again if they differ, and those not bound since the last
  // invalidation are forgotten (bindings already handed out stay valid).
  void InvalidateAll();
  // The binding of a map for the next draw, decoding the texture when it is not cached.
  GXTexBinding Bind(int map);
  // A texture copy's texels: CopyTexels hands out room for the texels of a width x height image
  // of one level, which the copy fills as it writes the image; AdoptCopy then caches them as the
  // decoded image at image (format, width x height, one level), as if its bytes had been decoded
  // there just now: a draw with it neither decodes the image nor compares its bytes before the
  // next invalidation, after which they are compared as any decoded texture's.
  std::shared_ptr<GXDecodedTexture> CopyTexels(int width, int height);
  void AdoptCopy(const void* image, int format, std::shared_ptr<GXDecodedTexture> tex);
  const GXTexObj& Loaded(int map) const { return m_maps[map]; }

  // Samples at (s, t) in normalised coordinates with level of detail lod16 (sixteenths; <= 0 is
  // magnification). out: r, g, b, a.
  static void Sample(const GXTexBinding& b, float s, float t, int lod16, int out[4]);
  // Samples n points into the channel rows r, g, bl and a; lod16 holds each point's level of detail
  // (null: all 0).
  static void SampleMany(const GXTexBinding& b, int n, const float* s, const float* t,
                         const int* lod16, int16_t* r, int16_t* g, int16_t* bl, int16_t* a);

 private:
  using Key = std::tuple<const void*, int, int, int, int, uint64_t>;
  GXTexObj m_maps[kGXMaxTexMaps];
  bool m_loaded[kGXMaxTexMaps];
  struct Tlut {
    HostVector<uint8_t> bytes;
    int format = GX_TL_RGB5A3;
    uint64_t hash = 0;
  };
  Tlut m_tluts[kGXNumTluts];
  struct Cached {
    std::shared_ptr<const GXDecodedTexture> tex;
    HostVector<uint8_t> image;  // the image's bytes (every level) it was decoded from
    uint64_t epoch = 0;         // the invalidation after which it was last checked or decoded
  };
  HostMap<Key, Cached> m_cache;
  uint64_t m_epoch = 0;  // invalidations so far
  // Texels of copies replaced by later copies, to be filled again once no draw holds them.
  static constexpr size_t kSpareCopies = 4;
  HostVector<std::shared_ptr<GXDecodedTexture>> m_spareCopies;
};
