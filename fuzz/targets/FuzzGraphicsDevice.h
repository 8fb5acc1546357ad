// The graphics device of the graphics resource fuzz targets: textures that take every level and
// the palette into memory (up to a bound, as a console texture takes what its heap allows), and
// platform-neutral shaders, published in _pGfx while it lives.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/ETexture.h"

class FuzzMemoryTexture : public ETexture {
 public:
  static constexpr uint64_t kMaxBytes = 1 << 20;
  bool Create(const ETextureDef& def, bool option) override {
    ETexture::Create(def, option);
    m_levels.assign(size_t(def.GetLevelCount() < 16 ? def.GetLevelCount() : 16), {});
    uint32_t w = def.m_width, h = def.m_height;
    for (auto& level : m_levels) {
      const uint64_t bytes = uint64_t(def.GetRowBytes(w)) * h;
      if (bytes <= kMaxBytes) level.assign(size_t(bytes), 0);
      w >>= 1;
      h >>= 1;
    }
    m_palette.assign(def.GetPaletteBytes(), 0);
    return true;
  }
  void UpdateBegin(ETextureUpdateType) override {}
  void* UpdateMipLevel(int level, int& pitch, int& rows) override {
    if (level < 0 || size_t(level) >= m_levels.size() || m_levels[size_t(level)].empty())
      return nullptr;
    pitch = int(m_def.GetRowBytes(uint32_t(m_def.m_width) >> level));
    rows = int(uint32_t(m_def.m_height) >> level);
    return m_levels[size_t(level)].data();
  }
  void* UpdatePalette() override { return m_palette.empty() ? nullptr : m_palette.data(); }
  void UpdateEnd() override {}

  std::vector<std::vector<uint8_t>> m_levels;
  std::vector<uint8_t> m_palette;
};

class FuzzPlainShader : public EShader {};

class FuzzGraphicsDevice : public EGraphics {
 public:
  FuzzGraphicsDevice() : m_saved(_pGfx) {
    m_screenWidth = 640;
    m_screenHeight = 480;
    _pGfx = this;
  }
  ~FuzzGraphicsDevice() override { _pGfx = m_saved; }
  ETexture* AllocTexture() override { return new FuzzMemoryTexture(); }
  void FreeTexture(ETexture* texture) override { delete texture; }
  EShader* AllocShader() override { return new FuzzPlainShader(); }
  void FreeShader(EShader* shader) override { delete shader; }
  void Flush() override {}
  EMovie* AllocMovie() override { return nullptr; }
  void FreeMovie(EMovie* movie) override {}

 private:
  EGraphics* m_saved;
};
