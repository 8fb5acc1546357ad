// A movie resource ("movies"): wraps a movie object of the graphics device that plays from a
// stretch of the movie archive. No data is read when it is made: the movie opens the archive at its
// position and reads as it plays. A movie that cannot be opened leaves the resource without one,
// finished at once.
#pragma once

#include <cstdint>

#include "engine/resource/EResource.h"

class EFile;
class EMovie;

class ERMovie : public EResource {
 public:
  // Asks the graphics device for a movie and has it open `length` bytes of the file at `position`.
  ERMovie(EFile* file, unsigned int position, unsigned int length, unsigned int option);
  // Gives the movie back to the graphics device.
  ~ERMovie() override;

  // Forwarded to the movie when there is one.
  void Start(int a, int b);
  void Stop();
  void Update();
  // True when there is no movie, otherwise the movie's answer.
  bool IsFinished();

  EMovie* GetMovie() const { return m_movie; }
  EFile* GetFile() const { return m_file; }
  uint32_t GetPosition() const { return m_position; }
  uint32_t GetLength() const { return m_length; }
  uint32_t GetOption() const { return m_option; }

 private:
  EFile* m_file;
  uint32_t m_position;
  uint32_t m_length;
  uint32_t m_option;
  EMovie* m_movie = nullptr;
};
