#include "engine/resource/ECharacterManager.h"

#include "engine/resource/ERCharacter.h"

ECharacterManager _characterman;

EResource* ECharacterManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                      unsigned int id) {
  if (file == nullptr) return nullptr;
  auto* resource = new ERCharacter();
  resource->SetResId(id);
  // The length bounds the read, for a character without its file header too.
  if (!resource->Load(*file, length)) {
    resource->SafeDelete();
    return nullptr;
  }
  resource->InitializeMirrorBones();
  return resource;
}
