// The particle manager: never initialised, so no particle comes from an archive; its memory (the
// resource heap) holds the RParticle objects and their blocks.
#pragma once

#include "engine/resource/EResourceManager.h"

class ParticleManager : public EResourceManager {
 public:
  ParticleManager() = default;
  ~ParticleManager() override = default;

  bool CanCache(EResource* resource) override { return true; }
  using EResourceManager::CanCache;
  // A new RParticle with the id, read from the file's current position; null when it cannot be
  // read.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern ParticleManager _particleman;
