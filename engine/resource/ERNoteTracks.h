// A note track ("notetracks"): the timed notes of one animation, each with a time, a kind and a
// name. The animation system acts on them while the animation plays; the animation resource uses
// them to extend its duration and to preload the sounds of its sound notes (kind 5, named after a
// sound event).
//
// Body (big-endian), after the resource file header (type 0x58B9D1B0, version 4): the note count N,
// then N notes: time in milliseconds (4), kind (4), name length S (4), S characters and one more
// byte (the terminator, forced to 0 on reading).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/EString.h"
#include "base/TArray.h"
#include "engine/resource/EResource.h"

class EFile;

struct EAnimNote {
  static constexpr uint32_t kSoundNote = 5;

  EAnimNote() : time(0), kind(0) {}
  EAnimNote(const EAnimNote&) = default;
  EAnimNote& operator=(const EAnimNote&) = default;

  int32_t time;  // milliseconds from the start of the animation
  uint32_t kind;
  EString name;
};

typedef TArray<EAnimNote*> EAnimNoteVector;

class ERNoteTracks : public EResource {
 public:
  static constexpr uint32_t kFileType = 0x58B9D1B0;
  static constexpr uint32_t kVersion = 4;

  // Objects live in the note-tracks manager's memory.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ERNoteTracks() = default;
  ~ERNoteTracks() override;
  ERESOURCE_DECLARE_TYPE(ERNoteTracks)

  // Reads the header and appends the notes. A header that is not accepted leaves the track as it
  // was (true); a body whose counts or lengths run past its data, or past the resource's `length`
  // bytes (0: not known), empties the track (false).
  bool Load(EFile* file, unsigned int length = 0);
  void Load(EFile& file) override { Load(&file); }

  const EAnimNoteVector& GetNoteTracks() const { return m_notes; }
  // Deletes every note and empties the vector.
  void ClearAnimNoteVector();

 private:
  EAnimNoteVector m_notes;
};

extern ETypeInfo* gpTypeInfo_ERNoteTracks;
