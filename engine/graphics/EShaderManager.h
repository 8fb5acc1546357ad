// The manager of the "shaders" resources (ERShader): memory from the shader heap, archive
// DATA/SHADERS.ARC.
#pragma once

#include "engine/resource/EResourceManager.h"

class EShaderManager : public EResourceManager {
 public:
  EShaderManager() = default;
  ~EShaderManager() override = default;

  QvHeap* GetHeap() override;
  bool CanCache(EResource* resource) override { return false; }
  using EResourceManager::CanCache;
  // A new ERShader with the id, read from the file's current position.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern EShaderManager _shaderman;
