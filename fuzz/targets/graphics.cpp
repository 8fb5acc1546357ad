// The graphics resources (shaders, textures, fonts, models, vector-UI bundles) as their managers
// load them: each reads its resource file header and passes over its body.
#include "engine/graphics/ERFlash.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/ERTexture.h"
#include "fuzz/FuzzFile.h"

namespace {

template <class Resource, class Load>
void GraphicsLoad(const uint8_t* data, size_t size, Load load) {
  FuzzLoadEntry(data, size, [&](EFile& file, uint32_t length) {
    Resource resource;
    load(resource, file, length);
    return FuzzResult{resource.IsLoaded(), resource.GetResSize(), file.Tell()};
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GraphicsLoad<ERShader>(data, size, [](ERShader& r, EFile& f, uint32_t n) { r.Load(f, n); });
  GraphicsLoad<ERTexture>(data, size, [](ERTexture& r, EFile& f, uint32_t n) { r.Load(f, n); });
  GraphicsLoad<ERFont>(data, size, [](ERFont& r, EFile& f, uint32_t n) { r.Load(f, n); });
  GraphicsLoad<ERModel>(data, size, [](ERModel& r, EFile& f, uint32_t n) { r.LoadModel(&f, n); });
  GraphicsLoad<ERFlash>(data, size, [](ERFlash& r, EFile& f, uint32_t n) { r.Load(&f, n); });
  return 0;
}
