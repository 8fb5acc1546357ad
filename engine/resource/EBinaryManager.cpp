/*
 * Builds a binary resource from an open file and gives the resource heap as this manager's heap.
 */
#include "engine/resource/EBinaryManager.h"

#include "base/memory/QvHeap.h"
#include "engine/resource/ERBinary.h"

EBinaryManager _binaryman;

QvHeap* EBinaryManager::GetHeap() { return ResourceHeap(); }

EResource* EBinaryManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                   unsigned int id) {
  auto* resource = new ERBinary();
  resource->SetResId(id);
  // Without a file the caller still gets an object, with its id set and nothing loaded.
  if (file != nullptr) resource->Load(file, length);
  return resource;
}
