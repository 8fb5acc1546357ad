/*
 * Builds an ERShader for a requested id and loads it from an open file, handing back nothing when
 * loading fails; without a file the shader carries only its id.
 */
#include "engine/graphics/EShaderManager.h"

#include "base/memory/QvHeap.h"
#include "engine/graphics/ERShader.h"

EShaderManager _shaderman;

QvHeap* EShaderManager::GetHeap() { return ShaderHeap(); }

EResource* EShaderManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                   unsigned int id) {
  auto* resource = new ERShader();
  resource->SetResId(id);
  // A file that cannot be read gives no resource.
  if (file != nullptr && !resource->Load(*file, length)) {
    resource->SafeDelete();
    return nullptr;
  }
  return resource;
}
