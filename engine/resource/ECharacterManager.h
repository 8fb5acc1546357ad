// The manager of the "characters" resources (ERCharacter): objects and memory from the resource
// heap, archive DATA/CHARACTE.ARC. A character gets its mirror bones as soon as it is read.
#pragma once

#include "engine/resource/EResourceManager.h"

class ECharacterManager : public EResourceManager {
 public:
  ECharacterManager() = default;
  ~ECharacterManager() override = default;

  bool CanCache(EResource* resource) override { return true; }
  using EResourceManager::CanCache;
  // A new ERCharacter with the id, read from the file's current position; null when its body is
  // damaged.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern ECharacterManager _characterman;
