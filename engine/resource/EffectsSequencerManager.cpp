/*
 * Creates a REffectsSequencer for the resource manager, giving it its id before loading it from
 * the given file.
 */
#include "engine/resource/EffectsSequencerManager.h"

#include "engine/resource/REffectsSequencer.h"

EffectsSequencerManager g_effectsSequencerMan;

EResource* EffectsSequencerManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                            unsigned int id) {
  auto* resource = new REffectsSequencer();
  resource->SetResId(id);
  resource->Load(file, length);
  return resource;
}
