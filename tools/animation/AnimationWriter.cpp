/*
 * Turns an AnimationFile into the bytes of its resource. WriteAnimationBody appends the fields in
 * the order the reader expects, and WriteAnimationFile puts the resource header in front. Channel
 * references and bit words are written as given, so the caller must have made them agree.
 */
#include "tools/animation/AnimationWriter.h"

#include "engine/resource/ERAnim.h"
#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/DataHeaderWriter.h"

std::vector<uint8_t> WriteAnimationBody(const AnimationFile& anim) {
  ByteWriter w;
  w.I32(anim.frameCount);
  w.F32(anim.vector1.x).F32(anim.vector1.y).F32(anim.vector1.z);
  w.F32(anim.vector2.x).F32(anim.vector2.y).F32(anim.vector2.z);
  w.U32(uint32_t(anim.nodes.size()));
  for (const AnimationFile::Node& n : anim.nodes) {
    for (int32_t r : n) w.I32(r);
  }
  if (anim.version > 19) {
    w.U32(uint32_t(anim.morphChannels.size()));
    for (int32_t r : anim.morphChannels) w.I32(r);
  }
  w.U32(anim.extraWord);
  w.U32(uint32_t(anim.constants.size()));
  for (float c : anim.constants) w.F32(c);
  w.I32(anim.bitCount);
  // Rounds up to whole words: 33 bits give 64 / 32 = 2. The number comes from bitCount, not from
  // the vector, so surplus words are dropped.
  const size_t words = (size_t(uint32_t(anim.bitCount)) + 31) / 32;
  for (size_t i = 0; i < words; ++i) w.U32(i < anim.bitWords.size() ? anim.bitWords[i] : 0);
  // The order is not that of the numbers: param7 goes ahead of param8, while param5 and param6
  // follow param11.
  w.F32(anim.rate).F32(anim.param2).U32(anim.param3).U8(anim.param7);
  w.F32(anim.param8).F32(anim.param9).F32(anim.param10).F32(anim.param11);
  w.U8(anim.param5).U8(anim.param6);
  w.U32(anim.noteTrackId);
  w.U32(uint32_t(anim.events.size()));
  for (const AnimationFile::Event& e : anim.events) {
    for (float f : e.matrix) w.F32(f);
    for (uint32_t word : e.words) w.U32(word);
  }
  return w.take();
}

std::vector<uint8_t> WriteAnimationFile(const AnimationFile& anim) {
  return WriteResourceFile({.version = anim.version, .type = ERAnim::kFileType, .name = anim.name},
                           WriteAnimationBody(anim));
}
