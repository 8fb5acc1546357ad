/*
 * Ties a movie's lifetime to this resource: the constructor obtains and opens it, the destructor
 * gives it back, and the playback calls in between do nothing while m_movie is null.
 */
#include "engine/resource/ERMovie.h"

#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EMovie.h"

ERMovie::ERMovie(EFile* file, unsigned int position, unsigned int length, unsigned int option)
    : m_file(file), m_position(position), m_length(length), m_option(option) {
  if (_pGfx == nullptr) return;
  EMovie* movie = _pGfx->CreateMovie();
  if (movie == nullptr) return;
  if (!movie->Load(file, position, length, option)) {
    // m_movie is still null here, so the destructor does not hand the same movie back a second
    // time.
    _pGfx->Destroy(movie);
    return;
  }
  m_movie = movie;
}

ERMovie::~ERMovie() {
  if (m_movie != nullptr && _pGfx != nullptr) _pGfx->Destroy(m_movie);
  m_movie = nullptr;
}

void ERMovie::Start(int a, int b) {
  if (m_movie != nullptr) m_movie->Start(a, b);
}

void ERMovie::Stop() {
  if (m_movie != nullptr) m_movie->Stop();
}

void ERMovie::Update() {
  if (m_movie != nullptr) m_movie->Update();
}

bool ERMovie::IsFinished() { return m_movie == nullptr || m_movie->IsFinished(); }
