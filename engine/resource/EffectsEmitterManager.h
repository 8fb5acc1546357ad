// The manager of the "effectsEmitters" resources (REffectsEmitter): objects on the main heap,
// memory from the resource heap, archive DATA/EFFECTSE.ARC.
#pragma once

#include "engine/resource/EResourceManager.h"

class EffectsEmitterManager : public EResourceManager {
 public:
  EffectsEmitterManager() = default;
  ~EffectsEmitterManager() override = default;

  // A new REffectsEmitter with the id, read from the file's current position.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern EffectsEmitterManager g_effectsEmitterMan;
