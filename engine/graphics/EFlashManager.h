// The manager of the "flashes" resources (ERFlash): memory from the flashes heap, archive
// DATA/FLASHES.ARC.
#pragma once

#include "engine/resource/EResourceManager.h"

class EFlashManager : public EResourceManager {
 public:
  EFlashManager() = default;
  ~EFlashManager() override = default;

  QvHeap* GetHeap() override;
  bool CanCache(EResource* resource) override { return true; }
  using EResourceManager::CanCache;
  // A new ERFlash with the id, read from the file's current position.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern EFlashManager _flashman;
