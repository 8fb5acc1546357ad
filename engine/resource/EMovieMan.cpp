/*
 * Creates movies that are given the archive file and the offset of their data instead of loaded
 * content.
 */
#include "engine/resource/EMovieMan.h"

#include "base/file/EFile.h"
#include "engine/resource/ERMovie.h"

EMovieMan _movieman;

EResource* EMovieMan::AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) {
  // Taken before the movie is built, as the final seek counts from it.
  const unsigned int position = file != nullptr ? file->Tell() : 0;
  auto* movie = new ERMovie(file, position, length, 0);
  movie->SetResId(id);
  if (file != nullptr) file->Seek(position + length, EFile::kSeekStart);
  return movie;
}
