// The manager of the "soundevents" resources (ERSoundEvent): objects and memory from the audio
// heap, archive DATA/SOUNDEVE.ARC.
#pragma once

#include "engine/resource/EResourceManager.h"

class ESoundEventManager : public EResourceManager {
 public:
  ESoundEventManager() = default;
  ~ESoundEventManager() override = default;
  QvHeap* GetHeap() override;
  bool CanCache(EResource* resource) override { return true; }
  using EResourceManager::CanCache;
  // A new ERSoundEvent with the id, read from the file's current position; null when its body is
  // damaged.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern ESoundEventManager g_soundeventman;
