#include "engine/graphics/EFontManager.h"

#include "engine/graphics/ERFont.h"

EFontManager _fontman;

EResource* EFontManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                 unsigned int id) {
  auto* resource = new ERFont();
  resource->SetResId(id);
  // A file that cannot be read gives no resource.
  if (file != nullptr && !resource->Load(*file, length)) {
    resource->SafeDelete();
    return nullptr;
  }
  return resource;
}
