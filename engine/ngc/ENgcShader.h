// The console's shader. Selecting it binds its textures (one per pass, stage i the texture of pass
// i) and hands the shader to the render context, whose renderer copies the passes into the state
// the stage set-up reads (ENgcRenderer::SetShader). A shader selected twice in a row is sent once:
// the shader selected last is remembered for the whole program (EShader::m_gLastShaderSet).
// Shaders live in the shader manager's memory and are made by the graphics device.
#pragma once

#include <cstddef>

#include "engine/graphics/EShader.h"

class ERC;

class ENgcShader : public EShader {
 public:
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  ENgcShader() = default;
  // A renderer still naming this shader as its current one forgets it.
  ~ENgcShader() override;

  // Nothing when this shader was selected last; else it becomes the last, its textures go to
  // stages 0 to pass count - 1 and the shader to the render context. `rc` is a console render
  // context (ENgcRC), as every context of the console's graphics device is.
  void Select(ERC* rc, unsigned int flags) override;
  // Stage 0 without a texture and the shader, whatever was selected last; the shader selected last
  // stays as it was.
  void SelectForShadowMask(ERC* rc) override;
  // The base copy; the definition's render flags 0x20, 0x40, 0x80 and 0x100 are then cleared.
  bool Create(EShaderDef& def) override;

  // The renderer's shadow alpha becomes alpha x 127, truncated and clamped to 0 to 127.
  static void SetShadowAlpha(float alpha);

  static constexpr uint32_t kClearedRenderFlags = 0x20 | 0x40 | 0x80 | 0x100;
};
