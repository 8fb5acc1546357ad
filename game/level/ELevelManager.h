// The resource manager of the level resources ("levels", DATA/LEVELS.ARC): an archive entry is a
// level file's body, read by ERLevel::AllocAndLoadLevel. Levels live on the manager's heap. The
// game's initialisation brings it up (ETuksApp::Init) and its shutdown takes it down.
#pragma once

#include "engine/resource/EResourceManager.h"

class ELevelManager : public EResourceManager {
 public:
  ELevelManager() = default;
  ~ELevelManager() override = default;

  // The level read from the entry of `length` bytes at the file's position, or null when the body
  // is not a level.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern ELevelManager _levelman;
