// Shader resources as their manager loads them: single-state bodies of every version with their
// passes, flip-book frames and sequence, and multi-state bodies; the shader is made through the
// device and animated a few steps.
#include "engine/graphics/ERShader.h"
#include "fuzz/FuzzFile.h"
#include "fuzz/targets/FuzzGraphicsDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzGraphicsDevice device;
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    ERShader shader;
    const bool loaded = shader.Load(file, length);
    FuzzResult result{loaded, shader.GetResSize(), file.Tell(), shader.GetStateFlags()};
    if (EShader* s = shader.GetShader()) {
      for (int i = 0; i < 5; ++i) s->Update(0.25f);
      const EShaderDef& def = s->GetShaderDef();
      result.push_back(def.m_surfaceFlags);
      result.push_back(s->GetCurrentFrameTexture());
      result.push_back(s->GetTexture(0) != nullptr);
      for (int i = 0; i < def.m_passes.GetSize(); ++i) result.push_back(def.m_passes[i].m_alpha);
    }
    return result;
  });
  return 0;
}
