/*
 * Defines the global effects attachment manager, which names the resource heap as its own and
 * creates attachments from file data.
 */
#include "engine/resource/EffectsAttachmentManager.h"

#include "base/memory/QvHeap.h"
#include "engine/resource/REffectsAttachment.h"

EffectsAttachmentManager g_effectsAttachmentMan;

QvHeap* EffectsAttachmentManager::GetHeap() { return ResourceHeap(); }

EResource* EffectsAttachmentManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                             unsigned int id) {
  auto* resource = new REffectsAttachment();
  resource->SetResId(id);
  // The id is already set when loading starts; a failed load discards the object along with it.
  if (!resource->Load(file, length)) {
    resource->SafeDelete();
    return nullptr;
  }
  return resource;
}
