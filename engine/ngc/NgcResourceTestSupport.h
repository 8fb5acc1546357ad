// The device of the tests that load graphics resources and draw them through the console renderer:
// the resource tests' device with the console's contexts, shaders and textures. Used only by
// *_test.cpp files.
#pragma once

#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/ngc/ENgcGraphics.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderSurface.h"
#include "engine/ngc/ENgcShader.h"
#include "engine/ngc/ENgcTexture.h"

namespace ngctest {

class ConsoleResourceGraphics : public gfxrestest::ResourceGraphics {
 public:
  ERC* AllocRC(RCMode mode) override { return new ENgcRC(); }
  ETexture* AllocTexture() override { return new ENgcTexture(); }
  void FreeTexture(ETexture* texture) override { delete texture; }
  EShader* AllocShader() override { return new ENgcShader(); }
  void FreeShader(EShader* shader) override { delete shader; }
  // The console's render surfaces, for the off-screen pictures drawn into them.
  ERenderSurface* AllocRenderSurface() override { return new ENgcRenderSurface(); }
  void FreeRenderSurface(ERenderSurface* surface) override { delete surface; }
  // The console's shadow-map texture, made when asked for (while the texture manager is up): the
  // level's shadow pass then draws into it and the main draw lays it on the ground. Without it the
  // device has no shadow texture, as before. ReleaseShadowMap destroys it again.
  void MakeShadowMap() {
    if (m_shadowMap == nullptr) m_shadowMap = ENgcGraphics::CreateShadowSurface(*this);
  }
  void ReleaseShadowMap() {
    if (m_shadowMap != nullptr) Destroy(m_shadowMap);
    m_shadowMap = nullptr;
  }
  ETexture* GetShadowMapTexture() override { return m_shadowMap; }
  void PrepareFrameBufferToRenderShadow(ERC* rc) override {
    if (m_shadowMap != nullptr) ENgcGraphics::PrepareShadowFrameBuffer(rc);
  }
  void CopyFrameBufferToShadowTexture(ERC* rc) override {
    if (m_shadowMap != nullptr) ENgcGraphics::CopyFrameBufferIntoShadowMap(m_shadowMap, rc);
  }

 private:
  ETexture* m_shadowMap = nullptr;
};

}  // namespace ngctest
