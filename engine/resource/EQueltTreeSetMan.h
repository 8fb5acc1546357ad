// The manager of the "quelttreesets" resources (ERQueltTreeSet): objects on the main heap, images
// and tables from the resource heap, archive DATA/QUELTTRE.ARC.
#pragma once

#include "engine/resource/EResourceManager.h"

class EQueltTreeSetMan : public EResourceManager {
 public:
  EQueltTreeSetMan() = default;
  ~EQueltTreeSetMan() override = default;

  QvHeap* GetHeap() override;
  bool CanCache(EResource* resource) override { return true; }
  // A new ERQueltTreeSet with the id, read from the file's current position.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern EQueltTreeSetMan _quelttreesetman;
