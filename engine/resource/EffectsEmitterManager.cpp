/*
 * Defines the global effects emitter manager, whose loading step creates an emitter, sets its id
 * and then reads it from the file.
 */
#include "engine/resource/EffectsEmitterManager.h"

#include "engine/resource/REffectsEmitter.h"

EffectsEmitterManager g_effectsEmitterMan;

EResource* EffectsEmitterManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                          unsigned int id) {
  auto* resource = new REffectsEmitter();
  resource->SetResId(id);
  resource->Load(file, length);
  return resource;
}
