/*
 * Defines the global sound event manager, which uses the audio heap and builds each resource from
 * an open file.
 */
#include "engine/resource/ESoundEventManager.h"

#include "base/memory/QvHeap.h"
#include "engine/resource/ERSoundEvent.h"

ESoundEventManager g_soundeventman;

QvHeap* ESoundEventManager::GetHeap() { return AudioHeap(); }

EResource* ESoundEventManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                       unsigned int id) {
  auto* resource = new ERSoundEvent();
  resource->SetResId(id);
  // On failure the new object is disposed of here, and the caller sees just null.
  if (!resource->Load(file, length)) {
    resource->SafeDelete();
    return nullptr;
  }
  return resource;
}
