// Writers of the animation side files (big-endian): note tracks (type 0x58B9D1B0, version 4) and
// social animation sets ("SASS", version 3).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NoteTrackFile {
  struct Note {
    int32_t time = 0;  // milliseconds
    uint32_t kind = 0;
    std::string name;
    uint8_t terminator = 0;  // the byte after the name (readers force it to 0)
  };

  std::string name;
  uint32_t version = 4;
  std::vector<Note> notes;
};

struct SocialAnimationSetFile {
  struct Entry {
    uint8_t index = 0;
    uint32_t animId = 0;
  };

  std::string name;
  uint32_t version = 3;
  std::vector<Entry> entries;
};

std::vector<uint8_t> WriteNoteTrackFile(const NoteTrackFile& track);
std::vector<uint8_t> WriteSocialAnimationSetFile(const SocialAnimationSetFile& set);
