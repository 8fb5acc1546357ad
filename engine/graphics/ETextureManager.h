// The manager of the "textures" resources (ERTexture): memory from the texture heap, archive
// DATA/TEXTURES.ARC.
#pragma once

#include "engine/resource/EResourceManager.h"

class ETextureManager : public EResourceManager {
 public:
  ETextureManager() = default;
  ~ETextureManager() override = default;

  QvHeap* GetHeap() override;
  bool CanCache(EResource* resource) override { return false; }
  using EResourceManager::CanCache;
  uint32_t GetNeededFileBufferSize() const override { return 131072; }
  // A new ERTexture with the id, read from the file's current position.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern ETextureManager _textureman;
