// The manager of the "animations" resources (ERAnim): objects and memory from the animation heap,
// archive DATA/ANIMATIO.ARC.
#pragma once

#include "engine/resource/EResourceManager.h"

class EAnimManager : public EResourceManager {
 public:
  EAnimManager() = default;
  ~EAnimManager() override = default;
  QvHeap* GetHeap() override;
  bool CanCache(EResource* resource) override { return true; }
  using EResourceManager::CanCache;
  // A new ERAnim with the id, read from the file's current position; null when its body is damaged.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern EAnimManager _animman;
