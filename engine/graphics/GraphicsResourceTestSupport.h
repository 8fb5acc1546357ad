// Test helpers for the graphics resource tests: a device whose textures keep their pixels in
// memory (each level row after row, pitch = row size) and whose shaders are the platform-neutral
// base shader, published in _pGfx for the test's lifetime. Used only by *_test.cpp files.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/EShader.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/GraphicsTestSupport.h"

namespace gfxrestest {

class MemoryTexture : public ETexture {
 public:
  bool Create(const ETextureDef& def, bool option) override {
    ETexture::Create(def, option);
    ++m_creates;
    m_levels.assign(size_t(def.GetLevelCount()), {});
    uint32_t w = def.m_width, h = def.m_height;
    for (auto& level : m_levels) {
      level.assign(size_t(def.GetRowBytes(w)) * h, 0);
      w >>= 1;
      h >>= 1;
    }
    m_palette.assign(def.GetPaletteBytes(), 0);
    return true;
  }
  void UpdateBegin(ETextureUpdateType type) override { m_updateType = type; }
  void* UpdateMipLevel(int level, int& pitch, int& rows) override {
    if (level < 0 || size_t(level) >= m_levels.size()) return nullptr;
    uint32_t w = m_def.m_width >> level, h = m_def.m_height >> level;
    pitch = int(m_def.GetRowBytes(w));
    rows = int(h);
    return m_levels[size_t(level)].empty() ? nullptr : m_levels[size_t(level)].data();
  }
  void* UpdatePalette() override { return m_palette.empty() ? nullptr : m_palette.data(); }
  void UpdateEnd() override { ++m_updates; }

  std::vector<std::vector<uint8_t>> m_levels;
  std::vector<uint8_t> m_palette;
  int m_creates = 0;
  int m_updates = 0;
  int m_updateType = -1;
};

class PlainShader : public EShader {};

// The device of the resource tests, published while it lives.
class ResourceGraphics : public gfxtest::TestGraphics {
 public:
  ResourceGraphics() : m_scope(*this) {}
  ETexture* AllocTexture() override { return m_refuseTextures ? nullptr : new MemoryTexture(); }
  void FreeTexture(ETexture* texture) override { delete texture; }
  EShader* AllocShader() override { return new PlainShader(); }
  void FreeShader(EShader* shader) override { delete shader; }
  void Flush() override { ++m_flushes; }

  bool m_refuseTextures = false;
  int m_flushes = 0;

 private:
  gfxtest::ScopedDevice m_scope;
};

inline MemoryTexture* AsMemory(ETexture* texture) { return static_cast<MemoryTexture*>(texture); }

}  // namespace gfxrestest
