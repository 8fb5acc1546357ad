#include "platform/gx/GXTextureUnit.h"

#include <cstring>

#include "platform/gx/GXTextureDecoder.h"

namespace {

inline int Wrap(int i, int size, int mode) {
  if (mode == GX_REPEAT) {
    if ((size & (size - 1)) == 0) return i & (size - 1);
    int m = i % size;
    return m < 0 ? m + size : m;
  }
  if (mode == GX_MIRROR) {
    int period = size * 2;
    int m = i % period;
    if (m < 0) m += period;
    return m < size ? m : period - 1 - m;
  }
  return i < 0 ? 0 : i >= size ? size - 1 : i;
}

// s x size in 1/256 texels, bounded so that it always converts to an int.
inline int ToFixed(float s, int size, float offset) {
  float u = (s * float(size) + offset) * 256.0f;
  if (!(u > -4194304.0f)) u = -4194304.0f;
  if (u > 4194304.0f) u = 4194304.0f;
  int i = int(u);
  if (float(i) > u) --i;  // floor
  return i;
}

inline void Unpack(uint32_t c, int out[4]) {
  out[0] = int(c & 255);
  out[1] = int((c >> 8) & 255);
  out[2] = int((c >> 16) & 255);
  out[3] = int(c >> 24);
}

void SampleLevel(const GXDecodedTexture& tex, int level, float s, float t, bool linear, int wrapS,
                 int wrapT, int out[4]) {
  const int w = tex.width[level], h = tex.height[level];
  const uint32_t* base = tex.texels.data() + tex.offset[level];
  if (!linear) {
    int x = Wrap(ToFixed(s, w, 0.0f) >> 8, w, wrapS), y = Wrap(ToFixed(t, h, 0.0f) >> 8, h, wrapT);
    Unpack(base[size_t(y) * size_t(w) + size_t(x)], out);
    return;
  }
  int u = ToFixed(s, w, -0.5f), v = ToFixed(t, h, -0.5f);
  int fu = u & 255, fv = v & 255;
  int x0 = Wrap(u >> 8, w, wrapS), x1 = Wrap((u >> 8) + 1, w, wrapS);
  int y0 = Wrap(v >> 8, h, wrapT), y1 = Wrap((v >> 8) + 1, h, wrapT);
  const uint32_t* r0 = base + size_t(y0) * size_t(w);
  const uint32_t* r1 = base + size_t(y1) * size_t(w);
  uint32_t c00 = r0[x0], c10 = r0[x1], c01 = r1[x0], c11 = r1[x1];
  // Two channels at a time in 32-bit lanes of a 64-bit word: red and blue, then green and alpha.
  auto lanesRB = [](uint32_t c) { return uint64_t(c & 0xFF) | (uint64_t(c & 0xFF0000) << 16); };
  auto lanesGA = [](uint32_t c) { return uint64_t((c >> 8) & 0xFF) | (uint64_t(c >> 24) << 32); };
  const uint64_t iu = uint64_t(256 - fu), u1 = uint64_t(fu), iv = uint64_t(256 - fv), v1 = uint64_t(fv);
  const uint64_t round = 32768ull | (32768ull << 32);
  uint64_t rb = (lanesRB(c00) * iu + lanesRB(c10) * u1) * iv + (lanesRB(c01) * iu + lanesRB(c11) * u1) * v1 + round;
  uint64_t ga = (lanesGA(c00) * iu + lanesGA(c10) * u1) * iv + (lanesGA(c01) * iu + lanesGA(c11) * u1) * v1 + round;
  out[0] = int((rb >> 16) & 0xFFFF);
  out[1] = int((ga >> 16) & 0xFFFF);
  out[2] = int(rb >> 48);
  out[3] = int(ga >> 48);
}

uint64_t Hash(const uint8_t* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

int ToSixteenths(float v) {
  float f = v * 16.0f;
  if (!(f > -1024.0f)) f = -1024.0f;
  if (f > 1024.0f) f = 1024.0f;
  return int(f);
}

}  // namespace

void GXTextureUnit::Reset() {
  std::memset(maps_, 0, sizeof(maps_));
  for (bool& l : loaded_) l = false;
  for (auto& t : tluts_) t = Tlut{};
  cache_.clear();
}

void GXTextureUnit::LoadTexObj(const GXTexObj& obj, int map) {
  if (map < 0 || map >= 8) return;
  maps_[map] = obj;
  loaded_[map] = true;
}

void GXTextureUnit::LoadTlut(const GXTlutObj& obj, int slot) {
  if (slot < 0 || slot >= 16) return;
  Tlut& t = tluts_[slot];
  const uint8_t* src = static_cast<const uint8_t*>(obj.lut);
  size_t n = src ? size_t(obj.entries) * 2 : 0;
  t.bytes.assign(src, src + n);
  t.format = obj.format;
  t.hash = Hash(t.bytes.data(), t.bytes.size()) ^ uint64_t(obj.format) << 60;
}

uint32_t GXTextureUnit::Texel(const GXDecodedTexture& tex, int level, int x, int y, int wrapS,
                              int wrapT) {
  int w = tex.width[level], h = tex.height[level];
  x = Wrap(x, w, wrapS);
  y = Wrap(y, h, wrapT);
  return tex.texels[tex.offset[level] + size_t(y) * size_t(w) + size_t(x)];
}

GXTexBinding GXTextureUnit::Bind(int map) {
  GXTexBinding b;
  if (map < 0 || map >= 8 || !loaded_[map]) return b;
  const GXTexObj& o = maps_[map];
  if (o.image == nullptr || o.width == 0 || o.height == 0) return b;
  bool ci = o.format == GX_TF_C4 || o.format == GX_TF_C8;
  int levels = 1;
  if (o.mipmap) {
    int maxLevels = 1;
    for (int w = o.width, h = o.height; (w > 1 || h > 1) && maxLevels < 11; w >>= 1, h >>= 1)
      ++maxLevels;
    int byLod = int(o.maxLod) + 1;
    levels = byLod < maxLevels ? (byLod < 1 ? 1 : byLod) : maxLevels;
  }
  uint64_t tlutHash = ci ? tluts_[o.tlut & 15].hash : 0;
  Key key{o.image, o.format, o.width, o.height, levels, tlutHash};
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    auto tex = std::make_shared<GXDecodedTexture>();
    tex->levels = levels;
    size_t total = 0;
    for (int l = 0; l < levels; ++l) {
      int w = o.width >> l, h = o.height >> l;
      tex->width[l] = w < 1 ? 1 : w;
      tex->height[l] = h < 1 ? 1 : h;
      tex->offset[l] = total;
      total += size_t(tex->width[l]) * size_t(tex->height[l]);
    }
    tex->texels.assign(total, 0);
    const uint8_t* src = static_cast<const uint8_t*>(o.image);
    GXPaletteView pal{nullptr, 0, 0};
    if (ci) {
      const Tlut& t = tluts_[o.tlut & 15];
      pal = GXPaletteView{t.bytes.data(), int(t.bytes.size() / 2), t.format};
    }
    for (int l = 0; l < levels; ++l) {
      if (!GXDecodeTextureLevel(src, o.format, tex->width[l], tex->height[l], ci ? &pal : nullptr,
                                tex->texels.data() + tex->offset[l]))
        return b;  // unknown format: nothing bound
      src += GXTexLevelBytes(o.format, tex->width[l], tex->height[l]);
    }
    it = cache_.emplace(key, std::move(tex)).first;
  }
  b.tex = it->second;
  b.wrapS = o.wrapS;
  b.wrapT = o.wrapT;
  b.minFilter = o.minFilter;
  b.magFilter = o.magFilter;
  b.minLod16 = ToSixteenths(o.minLod);
  b.maxLod16 = ToSixteenths(o.maxLod);
  b.lodBias16 = ToSixteenths(o.lodBias);
  bool minUsesMip = o.minFilter >= GX_NEAR_MIP_NEAR && levels > 1;
  bool minLinear = o.minFilter == GX_LINEAR || o.minFilter == GX_LIN_MIP_NEAR ||
                   o.minFilter == GX_LIN_MIP_LIN;
  b.needsLod = minUsesMip || (minLinear != (o.magFilter == GX_LINEAR));
  return b;
}

void GXTextureUnit::Sample(const GXTexBinding& b, float s, float t, int lod16, int out[4]) {
  if (!b.tex) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  const GXDecodedTexture& tex = *b.tex;
  if (!b.needsLod || lod16 <= 0) {
    bool linear = b.needsLod ? b.magFilter == GX_LINEAR
                             : (b.magFilter == GX_LINEAR);
    SampleLevel(tex, 0, s, t, linear, b.wrapS, b.wrapT, out);
    return;
  }
  int f = b.minFilter;
  bool linear = f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
  if (f == GX_NEAR || f == GX_LINEAR || tex.levels == 1) {
    SampleLevel(tex, 0, s, t, linear, b.wrapS, b.wrapT, out);
    return;
  }
  int maxLevel16 = (tex.levels - 1) * 16;
  if (lod16 > maxLevel16) lod16 = maxLevel16;
  if (f == GX_NEAR_MIP_NEAR || f == GX_LIN_MIP_NEAR) {
    int level = (lod16 + 8) >> 4;
    SampleLevel(tex, level, s, t, linear, b.wrapS, b.wrapT, out);
    return;
  }
  int level = lod16 >> 4, frac = lod16 & 15;
  SampleLevel(tex, level, s, t, linear, b.wrapS, b.wrapT, out);
  if (frac == 0 || level + 1 >= tex.levels) return;
  int hi[4];
  SampleLevel(tex, level + 1, s, t, linear, b.wrapS, b.wrapT, hi);
  for (int k = 0; k < 4; ++k) out[k] = (out[k] * (16 - frac) + hi[k] * frac + 8) >> 4;
}
