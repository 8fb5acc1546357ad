/*
 * Defines the global flash manager, its heap and its loading step; a null file skips the load and
 * gives an empty resource that carries just the id.
 */
#include "engine/graphics/EFlashManager.h"

#include "base/memory/QvHeap.h"
#include "engine/graphics/ERFlash.h"

EFlashManager _flashman;

QvHeap* EFlashManager::GetHeap() { return FlashesHeap(); }

EResource* EFlashManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                  unsigned int id) {
  auto* resource = new ERFlash();
  resource->SetResId(id);
  // A file that cannot be read gives no resource.
  if (file != nullptr && !resource->Load(file, length)) {
    resource->SafeDelete();
    return nullptr;
  }
  return resource;
}
