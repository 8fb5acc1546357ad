// The manager of the "models" resources (ERModel): memory from the model heap, archive
// DATA/MODELS.ARC.
#pragma once

#include "engine/resource/EResourceManager.h"

class EModelManager : public EResourceManager {
 public:
  EModelManager() = default;
  ~EModelManager() override = default;

  QvHeap* GetHeap() override;
  bool CanCache(EResource* resource) override { return false; }
  using EResourceManager::CanCache;
  uint32_t GetNeededFileBufferSize() const override { return 65536; }
  // A new ERModel with the id, read from the file's current position.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern EModelManager _modelman;
