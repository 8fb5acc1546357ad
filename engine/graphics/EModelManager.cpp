/*
 * Turns a stretch of a file into an ERModel resource that carries its id.
 */
#include "engine/graphics/EModelManager.h"

#include "base/memory/QvHeap.h"
#include "engine/graphics/ERModel.h"

EModelManager _modelman;

QvHeap* EModelManager::GetHeap() { return ModelHeap(); }

EResource* EModelManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                  unsigned int id) {
  auto* resource = new ERModel();
  resource->SetResId(id);
  // Without a file the caller still gets the model, with nothing loaded.
  if (file != nullptr) {
    resource->LoadModel(file, length);
  }
  return resource;
}
