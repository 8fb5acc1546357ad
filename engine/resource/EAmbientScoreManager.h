// The manager of the "ambientscores" resources (ERAmbientScore): objects on the main heap, memory
// from the audio heap, archive DATA/AMBIENTS.ARC.
#pragma once

#include "engine/resource/EResourceManager.h"

class EAmbientScoreManager : public EResourceManager {
 public:
  EAmbientScoreManager() = default;
  ~EAmbientScoreManager() override = default;
  QvHeap* GetHeap() override;
  bool CanCache(EResource* resource) override { return true; }
  using EResourceManager::CanCache;
  // A new ERAmbientScore with the id, read from the file's current position; null when its body is
  // damaged.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern EAmbientScoreManager g_ambientscoreman;
