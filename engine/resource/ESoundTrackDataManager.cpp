/*
 * Defines the global soundtrack data manager and its loading step; GetHeap is not overridden, so
 * the base class chooses the heap.
 */
#include "engine/resource/ESoundTrackDataManager.h"

#include "engine/resource/ERSoundTrackData.h"

ESoundTrackDataManager g_soundtrackdataman;

EResource* ESoundTrackDataManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                           unsigned int id) {
  auto* resource = new ERSoundTrackData();
  resource->SetResId(id);
  if (!resource->Load(file, length)) {
    // The unfinished object goes no further than this method.
    resource->SafeDelete();
    return nullptr;
  }
  return resource;
}
