// The manager of the "soundtrackdatas" resources (ERSoundTrackData): objects on the main heap,
// memory from the resource heap, archive DATA/SOUNDTRA.ARC.
#pragma once

#include "engine/resource/EResourceManager.h"

class ESoundTrackDataManager : public EResourceManager {
 public:
  ESoundTrackDataManager() = default;
  ~ESoundTrackDataManager() override = default;

  bool CanCache(EResource* resource) override { return true; }
  using EResourceManager::CanCache;
  // A new ERSoundTrackData with the id, read from the file's current position; null when its body
  // is damaged.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern ESoundTrackDataManager g_soundtrackdataman;
