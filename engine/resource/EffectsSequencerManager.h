// The manager of the "effectsSequencers" resources (REffectsSequencer): objects on the main heap,
// archive DATA/EFFECTSS.ARC.
#pragma once

#include "engine/resource/EResourceManager.h"

class EffectsSequencerManager : public EResourceManager {
 public:
  EffectsSequencerManager() = default;
  ~EffectsSequencerManager() override = default;

  // A new REffectsSequencer with the id; only its header is read.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern EffectsSequencerManager g_effectsSequencerMan;
