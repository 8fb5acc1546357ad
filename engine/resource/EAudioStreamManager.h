// The manager of the "audiostreams" resources (ERAudioStream): objects on the main heap, archive
// DATA/AUDIOSTR.ARC, opened as a streamed archive (never from the disk cache) because the player
// reads from it while it plays.
#pragma once

#include "engine/resource/EResourceManager.h"

class EAudioStreamManager : public EResourceManager {
 public:
  EAudioStreamManager() { m_streamedArchive = true; }
  ~EAudioStreamManager() override = default;

  // Reads nothing: the stream covers `length` bytes from the file's position, and the file moves
  // past them.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern EAudioStreamManager _audiostreamman;
