// The manager of the "movies" resources (ERMovie): objects on the main heap, archive
// DATA/MOVIES.ARC, opened as a streamed archive (never from the disk cache), since movies read it
// while they play.
#pragma once

#include "engine/resource/EResourceManager.h"

class EMovieMan : public EResourceManager {
 public:
  EMovieMan() { m_streamedArchive = true; }
  ~EMovieMan() override = default;

  // A new ERMovie over the `length` bytes at the file's position (option 0); no data is read, and
  // the file is moved to the movie's end.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;
};

extern EMovieMan _movieman;
