/*
 * Supplies the texture heap and creates texture resources, setting the id before the load. A null
 * file still gives a resource, with nothing loaded into it.
 */
#include "engine/graphics/ETextureManager.h"

#include "base/memory/QvHeap.h"
#include "engine/graphics/ERTexture.h"

ETextureManager _textureman;

QvHeap* ETextureManager::GetHeap() { return TextureHeap(); }

EResource* ETextureManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                    unsigned int id) {
  auto* resource = new ERTexture();
  resource->SetResId(id);
  // A file that cannot be read gives no resource.
  if (file != nullptr && !resource->Load(*file, length)) {
    resource->SafeDelete();
    return nullptr;
  }
  return resource;
}
