#include "engine/graphics/EShaderManager.h"

#include "base/memory/QvHeap.h"
#include "engine/graphics/ERShader.h"

EShaderManager _shaderman;

QvHeap* EShaderManager::GetHeap() { return ShaderHeap(); }

EResource* EShaderManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                   unsigned int id) {
  auto* resource = new ERShader();
  resource->SetResId(id);
  if (file != nullptr) {
    resource->Load(*file, length);
  }
  return resource;
}
