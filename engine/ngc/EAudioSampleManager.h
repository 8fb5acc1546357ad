// The base of the console's audio sample manager, the manager of the "samples" resources: its
// memory comes from the audio heap and MakeSpace frees up to 25 cached samples per call (the other
// managers free 3). The manager that exists publishes itself in _pAudiosampleman; the engine
// initialises "samples" only when there is one. The console's manager, ENgcAudioSampleManager,
// derives from this one and builds the sample resources from the archive.
#pragma once

#include <cstdint>

#include "engine/resource/EResourceManager.h"

class EAudioSampleManager : public EResourceManager {
 public:
  static constexpr int kSampleMakeSpaceCount = 25;

  EAudioSampleManager();
  ~EAudioSampleManager() override;

  QvHeap* GetHeap() override;
  // Frees up to 25 cached samples; what the cache reports (non-zero when something was freed).
  virtual uint32_t MakeSpace();
};

// The audio sample manager, or null when there is none.
extern EAudioSampleManager* _pAudiosampleman;
