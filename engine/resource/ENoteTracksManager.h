// The manager of the "notetracks" resources (ERNoteTracks): objects and memory from the animation
// heap, archive DATA/NOTETRAC.ARC.
#pragma once

#include "engine/resource/EResourceManager.h"

class ENoteTracksManager : public EResourceManager {
 public:
  ENoteTracksManager() = default;
  ~ENoteTracksManager() override = default;

  QvHeap* GetHeap() override;
  bool CanCache(EResource* resource) override { return true; }
  using EResourceManager::CanCache;
  // A new ERNoteTracks with the id, read from the file's current position; null when its body is
  // damaged.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern ENoteTracksManager g_notetracksman;
