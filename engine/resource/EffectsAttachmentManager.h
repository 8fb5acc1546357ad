// The manager of the "effectsAttachments" resources (REffectsAttachment): objects on the main heap,
// memory from the resource heap, archive DATA/EFFECTSA.ARC.
#pragma once

#include "engine/resource/EResourceManager.h"

class EffectsAttachmentManager : public EResourceManager {
 public:
  EffectsAttachmentManager() = default;
  ~EffectsAttachmentManager() override = default;
  QvHeap* GetHeap() override;
  bool CanCache(EResource* resource) override { return true; }
  using EResourceManager::CanCache;
  // A new REffectsAttachment with the id, read from the file's current position; null when its
  // nodes are damaged.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern EffectsAttachmentManager g_effectsAttachmentMan;
