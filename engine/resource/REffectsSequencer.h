// An effects sequencer ("effectsSequencers"): only its header is read; it holds no data and no
// other resources.
#pragma once

#include <cstdint>

#include "engine/resource/EResource.h"

class EFile;

class REffectsSequencer : public EResource {
 public:
  static constexpr uint32_t kFileType = 0x45534551;  // "ESEQ"
  static constexpr uint32_t kVersion = 2;

  REffectsSequencer() = default;
  ~REffectsSequencer() override = default;
  ERESOURCE_DECLARE_TYPE(REffectsSequencer)

  // Releases its sub-resources (it has none), then reads the header (name and size), bounded by
  // the resource's `length` bytes (0: not known); the body is not read.
  void Load(EFile* file, unsigned int length = 0);
  void Load(EFile& file) override { Load(&file); }
  void Refresh(EFile* file) override;
  void Deallocate() { DelRefSubResources(); }
};

extern ETypeInfo* gpTypeInfo_REffectsSequencer;
