/*
 * Creates note track resources on the animation heap and hands out only those whose body loaded.
 */
#include "engine/resource/ENoteTracksManager.h"

#include "base/memory/QvHeap.h"
#include "engine/resource/ERNoteTracks.h"

ENoteTracksManager g_notetracksman;

QvHeap* ENoteTracksManager::GetHeap() { return AnimationHeap(); }

EResource* ENoteTracksManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                       unsigned int id) {
  auto* resource = new ERNoteTracks();
  resource->SetResId(id);
  if (!resource->Load(file, length)) {
    // The caller gets just null, so the failed object has to be released here.
    resource->SafeDelete();
    return nullptr;
  }
  return resource;
}
