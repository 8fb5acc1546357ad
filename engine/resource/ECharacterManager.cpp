#include "engine/resource/ECharacterManager.h"

#include "engine/resource/ERCharacter.h"
#include "platform/os/os.h"

ECharacterManager _characterman;

EResource* ECharacterManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                      unsigned int id) {
  if (file == nullptr) return nullptr;
  auto* resource = new ERCharacter();
  resource->SetResId(id);
  // The length bounds the read, for a character without its file header too.
  if (!resource->Load(*file, length)) {
    // A damaged skeleton: no character of the id, so a controller bound to it keeps none.
    OSReport("character %08x: the file of %u bytes is damaged; it is not loaded\n", id, length);
    resource->SafeDelete();
    return nullptr;
  }
  resource->InitializeMirrorBones();
  return resource;
}
