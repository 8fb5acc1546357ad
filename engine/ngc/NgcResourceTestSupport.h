// The device of the tests that load graphics resources and draw them through the console renderer:
// the resource tests' device with the console's contexts, shaders and textures. Used only by
// *_test.cpp files.
#pragma once

#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/ngc/ENgcRC.h"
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
};

}  // namespace ngctest
