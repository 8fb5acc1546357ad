/*
 * Creates quelt tree sets and fills them from the archive, with the resource heap as the manager's
 * heap.
 */
#include "engine/resource/EQueltTreeSetMan.h"

#include "base/memory/QvHeap.h"
#include "engine/resource/ERQueltTreeSet.h"

EQueltTreeSetMan _quelttreesetman;

QvHeap* EQueltTreeSetMan::GetHeap() { return ResourceHeap(); }

EResource* EQueltTreeSetMan::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                     unsigned int id) {
  auto* resource = new ERQueltTreeSet();
  resource->SetResId(id);
  // Without a file the caller still gets an object, holding only its id.
  if (file != nullptr) resource->Load(file, length);
  return resource;
}
