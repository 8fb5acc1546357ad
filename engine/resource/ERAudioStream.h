// An audio stream ("audiostreams"): marks where a streamed piece of audio lies in its archive; the
// streamed-audio player reads the bytes from there while it plays. Nothing is read when it is made.
// Not registered in the type registry.
#pragma once

#include <cstdint>

#include "engine/resource/EResource.h"

class EFile;

class ERAudioStream : public EResource {
 public:
  // The stream covers bytes first to last (inclusive) of the archive file.
  ERAudioStream(EFile* file, unsigned int first, unsigned int last)
      : m_file(file), m_first(first), m_last(last) {}
  ~ERAudioStream() override = default;

  EFile* GetFile() const { return m_file; }
  unsigned int GetFirst() const { return m_first; }
  unsigned int GetLast() const { return m_last; }

 private:
  EFile* m_file;
  uint32_t m_first;
  uint32_t m_last;
};
