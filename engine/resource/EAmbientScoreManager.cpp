#include "engine/resource/EAmbientScoreManager.h"

#include "base/memory/QvHeap.h"
#include "engine/resource/ERAmbientScore.h"

EAmbientScoreManager g_ambientscoreman;

QvHeap* EAmbientScoreManager::GetHeap() { return AudioHeap(); }

EResource* EAmbientScoreManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                         unsigned int id) {
  auto* resource = new ERAmbientScore();
  resource->SetResId(id);
  // The score has no file header: its length bounds what is read.
  if (!resource->Load(file, length)) {
    resource->SafeDelete();
    return nullptr;
  }
  return resource;
}
