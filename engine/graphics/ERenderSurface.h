// A render surface: an off-screen target of a given size that windows can draw into. The graphics
// device creates surfaces (EGraphics::CreateRenderSurface) and destroys them; the console's surface
// derives from this, creates a texture of the definition's size as a render target and then runs
// the base Create.
#pragma once

#include <cstdint>

#include "base/EVec3.h"
#include "engine/graphics/TRect.h"

class ETexture;

struct ERenderSurfaceDef {
  // With this flag the console renderer clears the whole surface to its background colour each
  // time the surface is selected.
  static constexpr uint32_t kClearOnSelect = 2;

  int32_t m_width = 64;
  int32_t m_height = 64;
  uint32_t m_flags = 3;
  EVec3 m_backgroundColour{0.0f, 0.0f, 0.0f};
  int32_t m_platform0 = 1;  // carried for the platform surface
  int32_t m_platform1 = 1;
};

class ERenderSurface {
 public:
  // Width and height -1 until Create runs.
  ERenderSurface();
  virtual ~ERenderSurface() = default;
  ERenderSurface(const ERenderSurface&) = delete;
  ERenderSurface& operator=(const ERenderSurface&) = delete;

  // Copies the definition.
  virtual bool Create(const ERenderSurfaceDef& def);
  // (0, 0, width, height).
  virtual void GetOutputRect(TRect<float>& rect);
  virtual void SetBackgroundColor(const EVec3& colour) = 0;
  virtual int GetXSize() { return m_def.m_width; }
  virtual int GetYSize() { return m_def.m_height; }
  virtual void SetFlags(unsigned int flags) { m_def.m_flags = flags; }
  virtual unsigned int GetFlags() { return m_def.m_flags; }
  virtual void GetImageData(void* out) = 0;
  // Copies the surface's picture into a texture; false when the texture cannot take it.
  virtual bool CopyToTexture(ETexture* texture) = 0;
  virtual ETexture* GetTexture() = 0;
  virtual void Select() = 0;
  virtual void Deselect() = 0;

  const ERenderSurfaceDef& GetDef() const { return m_def; }

 protected:
  ERenderSurfaceDef m_def;
};
