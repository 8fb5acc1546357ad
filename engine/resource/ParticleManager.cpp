/*
 * Creates an RParticle for its manager and hands it back only when its load succeeds; a failed one
 * is deleted.
 */
#include "engine/resource/ParticleManager.h"

#include "engine/resource/RParticle.h"

ParticleManager _particleman;

EResource* ParticleManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                    unsigned int id) {
  auto* resource = new RParticle();
  resource->SetResId(id);
  if (!resource->Load(file, length)) {
    resource->SafeDelete();
    return nullptr;
  }
  return resource;
}
