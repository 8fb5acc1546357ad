/*
 * Serialises note tracks and social animation sets: a 32-bit count, then the rows without padding,
 * all collected in a ByteWriter and wrapped by WriteResourceFile.
 */
#include "tools/soundfx/NoteTrackWriter.h"

#include "engine/resource/ERNoteTracks.h"
#include "engine/resource/ERSocialAnimationSet.h"
#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/DataHeaderWriter.h"

std::vector<uint8_t> WriteNoteTrackFile(const NoteTrackFile& track) {
  ByteWriter w;
  w.U32(uint32_t(track.notes.size()));
  for (const NoteTrackFile::Note& n : track.notes) {
    // The length leaves out the terminator: a name of 2 characters is stored as 2 but takes 3
    // bytes.
    w.I32(n.time).U32(n.kind).U32(uint32_t(n.name.size()));
    for (char c : n.name) w.U8(uint8_t(c));
    w.U8(n.terminator);
  }
  return WriteResourceFile(
      {.version = track.version, .type = ERNoteTracks::kFileType, .name = track.name}, w.bytes());
}

std::vector<uint8_t> WriteSocialAnimationSetFile(const SocialAnimationSetFile& set) {
  ByteWriter w;
  w.U32(uint32_t(set.entries.size()));
  // Each entry takes 5 bytes, so the ids do not stay aligned to 4.
  for (const SocialAnimationSetFile::Entry& e : set.entries) w.U8(e.index).U32(e.animId);
  return WriteResourceFile(
      {.version = set.version, .type = ERSocialAnimationSet::kFileType, .name = set.name},
      w.bytes());
}
