// The manager of the "socialanimationsets" resources (ERSocialAnimationSet): objects on the main
// heap, memory from the animation heap, archive DATA/SOCIALAN.ARC.
#pragma once

#include "engine/resource/EResourceManager.h"

class ESocialAnimationSetManager : public EResourceManager {
 public:
  ESocialAnimationSetManager() = default;
  ~ESocialAnimationSetManager() override = default;

  QvHeap* GetHeap() override;
  bool CanCache(EResource* resource) override { return false; }
  using EResourceManager::CanCache;
  // A new ERSocialAnimationSet with the id, read from the file's current position; null when its
  // body is damaged.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern ESocialAnimationSetManager g_socialanimationsetman;
