// The manager of the "binaries" resources (ERBinary): objects on the main heap, blocks from the
// resource heap, archive DATA/BINARIES.ARC.
#pragma once

#include "engine/resource/EResourceManager.h"

class EBinaryManager : public EResourceManager {
 public:
  EBinaryManager() = default;
  ~EBinaryManager() override = default;

  QvHeap* GetHeap() override;
  // A new ERBinary with the id, read from the file's current position.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern EBinaryManager _binaryman;
