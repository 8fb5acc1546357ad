// The console's off-screen render target. The console has no separate colour targets: a surface's
// scene is drawn into the embedded frame buffer (EFB) while the surface is selected, and on
// deselection the drawn rectangle is copied into the surface's texture (RGBA8, kept in GPU layout),
// which can then be sampled like any other texture, copied into another texture or read back as
// linear pixels.
#pragma once

#include <cstdint>

#include "engine/graphics/ERenderSurface.h"

class ENgcTexture;

class ENgcRenderSurface : public ERenderSurface {
 public:
  ENgcRenderSurface() = default;
  ~ENgcRenderSurface() override;

  // Creates the surface texture through the graphics device (without work buffers), then stores the
  // definition. False when the texture cannot be made.
  bool Create(const ERenderSurfaceDef& def) override;
  void SetBackgroundColor(const EVec3& colour) override { m_def.m_backgroundColour = colour; }
  // The surface's pixels as linear RGBA8 (red, green, blue, alpha), width x height.
  void GetImageData(void* out) override;
  // Copies the surface into a texture of the same bit depth byte for byte, or into a 16-bit one as
  // RGB5A3 colours; false for any other depth (nothing touched).
  bool CopyToTexture(ETexture* texture) override;
  ETexture* GetTexture() override;
  void Select() override { m_selected = 1; }
  // Copies the EFB's top-left width x height into the texture, clears the EFB and waits for the
  // GPU.
  void Deselect() override;
  void DestroySubtextures();

  bool IsSelected() const { return m_selected != 0; }

 private:
  int32_t m_selected = 0;
  ENgcTexture* m_texture = nullptr;
};
