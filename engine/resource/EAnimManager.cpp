/*
 * Turns an open file into an ERAnim: the object gets its id, then loads its body. A failed load is
 * reported and the object released, so the caller receives a loaded animation or null.
 */
#include "engine/resource/EAnimManager.h"

#include "base/memory/QvHeap.h"
#include "engine/resource/ERAnim.h"
#include "platform/os/os.h"

EAnimManager _animman;

QvHeap* EAnimManager::GetHeap() { return AnimationHeap(); }

EResource* EAnimManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                 unsigned int id) {
  auto* resource = new ERAnim();
  resource->SetResId(id);
  if (!resource->Load(file, length)) {
    OSReport("animation %08x: the file of %u bytes is damaged; it is not loaded\n", id, length);
    resource->SafeDelete();
    return nullptr;
  }
  return resource;
}
