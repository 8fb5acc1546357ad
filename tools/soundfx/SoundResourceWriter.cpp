/*
 * Writes sound data in the order of the calls, with each list preceded by its count. Events and
 * track programs are wrapped by WriteResourceFile; ambient scores and audio streams are returned
 * as bare bytes.
 */
#include "tools/soundfx/SoundResourceWriter.h"

#include "engine/resource/ERSoundEvent.h"
#include "engine/resource/ERSoundTrackData.h"
#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/DataHeaderWriter.h"

std::vector<uint8_t> WriteSoundEventFile(const SoundEventFile& e) {
  ByteWriter w;
  w.U8(e.eventType).U8(e.hasSettings ? 1 : 0);
  if (e.hasSettings) {
    // The zero after the control group fills offset 5, so that a0 lies at 6.
    w.U8(e.a2).U8(e.a3).U8(e.controlGroup).U8(0).U16(e.a0);
    // Seven single bytes from offset 8 on, which puts the count of hit lists at the odd offset 15.
    w.U8(e.b1).U8(e.a5).U8(e.b2).U8(e.a6).U8(e.c1).U8(e.c2).U8(e.c3);
    w.U32(uint32_t(e.hitLists.size()));
    for (const auto& list : e.hitLists) {
      w.U32(uint32_t(list.size()));
      for (const SoundEventFile::Patch& p : list) w.U32(p.value).U32(p.sampleId);
    }
    w.U32(e.soundTrackId);
  }
  return WriteResourceFile({.version = e.version, .type = ERSoundEvent::kFileType, .name = e.name},
                           w.bytes());
}

std::vector<uint8_t> WriteSoundTrackDataFile(const std::string& name,
                                             const std::vector<uint32_t>& program,
                                             uint32_t version) {
  ByteWriter w;
  for (uint32_t instruction : program) w.U32(instruction);
  return WriteResourceFile({.version = version, .type = ERSoundTrackData::kFileType, .name = name},
                           w.bytes());
}

std::vector<uint8_t> WriteAmbientScoreFile(const AmbientScoreFile& score) {
  ByteWriter w;
  w.U32(score.s1).U32(score.s2).U32(score.s3).U32(uint32_t(score.block.size())).Bytes(score.block);
  w.U32(score.s4).U8(score.s5).U8(score.s6).U8(score.s7);
  w.U32(uint32_t(score.sounds.size()));
  for (const AmbientScoreFile::Sound& s : score.sounds) {
    // The number of ids stands before the floats and bytes, but the ids themselves come last. A
    // sound takes 38 bytes plus 4 for each id, so 50 with three.
    w.U32(uint32_t(s.ids.size()));
    for (float f : s.floats) w.F32(f);
    for (uint8_t b : s.bytes) w.U8(b);
    for (uint32_t id : s.ids) w.U32(id);
  }
  return w.take();
}

std::vector<uint8_t> WriteAudioStreamBytes(const std::vector<int16_t>& samples) {
  ByteWriter w;
  // The cast keeps the bit pattern of negative samples: -1 is stored as FF FF.
  for (int16_t s : samples) w.U16(uint16_t(s));
  return w.take();
}
