/*
 * Defines the global social animation set manager, which draws on the animation heap and turns
 * file data into resources.
 */
#include "engine/resource/ESocialAnimationSetManager.h"

#include "base/memory/QvHeap.h"
#include "engine/resource/ERSocialAnimationSet.h"

ESocialAnimationSetManager g_socialanimationsetman;

QvHeap* ESocialAnimationSetManager::GetHeap() { return AnimationHeap(); }

EResource* ESocialAnimationSetManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                               unsigned int id) {
  auto* resource = new ERSocialAnimationSet();
  resource->SetResId(id);
  if (!resource->Load(file, length)) {
    // Nobody else has the pointer yet, so a failed load is cleaned up here.
    resource->SafeDelete();
    return nullptr;
  }
  return resource;
}
