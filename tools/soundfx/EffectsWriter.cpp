/*
 * Lays out effects resources as byte vectors, with no checks that the input makes a valid file, so
 * that damaged ones can be made too. Data with fixed offsets is filled in place through PutBE32
 * and PutText, while rows are appended with ByteWriter. The finished body then goes to
 * WriteResourceFile, except for the headerless particle form, which writes its own prefix.
 */
#include "tools/soundfx/EffectsWriter.h"

#include <algorithm>
#include <cstring>

#include "engine/resource/REffectsAttachment.h"
#include "engine/resource/REffectsEmitter.h"
#include "engine/resource/REffectsSequencer.h"
#include "engine/resource/RParticle.h"
#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/DataHeaderWriter.h"

namespace {

// Does not check the range: the four bytes from offset on must exist.
void PutBE32(std::vector<uint8_t>& bytes, size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(v >> (24 - 8 * i));
}

uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Stops at the end of the buffer and writes no terminator; the text ends in a zero only where the
// buffer already holds one.
void PutText(std::vector<uint8_t>& bytes, size_t offset, const std::string& text) {
  for (size_t i = 0; i < text.size() && offset + i < bytes.size(); ++i)
    bytes[offset + i] = uint8_t(text[i]);
}

}  // namespace

std::vector<uint8_t> MakeEmitterInitRecord(uint32_t textureId, float value192) {
  std::vector<uint8_t> r(208);
  // The pattern comes first, since the two fields below overwrite parts of it.
  for (size_t i = 0; i < r.size(); ++i) r[i] = uint8_t(i);
  PutBE32(r, 184, textureId);
  PutBE32(r, 192, FloatBits(value192));
  return r;
}

std::vector<uint8_t> MakeOldEmitterInitRecord(uint32_t textureId) {
  std::vector<uint8_t> r(196);
  for (size_t i = 0; i < r.size(); ++i) r[i] = uint8_t(255 - i);
  PutBE32(r, 192, textureId);
  return r;
}

std::vector<uint8_t> WriteEffectsAttachmentFile(const EffectsAttachmentFile& a) {
  ByteWriter w;
  // Any version other than 1 is written with the 8-byte nodes; the list of the other form is
  // ignored.
  if (a.version == 1) {
    for (const EffectsAttachmentFile::OldNode& n : a.oldNodes) {
      for (float f : n.vector0) w.F32(f);
      // The fourth byte pads the group to offset 16, where the second vector starts: 12 + 4 + 12 +
      // 4 = 32 bytes for a node.
      w.U8(n.b12).U8(n.b13).U8(n.b14).U8(0);
      for (float f : n.vector16) w.F32(f);
      w.U32(n.value28);
    }
  } else {
    for (const EffectsAttachmentFile::Node& n : a.nodes) w.U8(n.n0).U8(n.n1).U16(n.n2).U32(n.n3);
  }
  return WriteResourceFile(
      {.version = a.version, .type = REffectsAttachment::kFileType, .name = a.name}, w.bytes());
}

std::vector<uint8_t> WriteEffectsEmitterFile(const EffectsEmitterFile& e) {
  // The emitter data, cut or padded to 144 bytes, then the init record.
  std::vector<uint8_t> body(144 + e.initRecord.size(), 0);
  std::copy_n(e.emitterData.begin(), std::min<size_t>(144, e.emitterData.size()), body.begin());
  std::copy(e.initRecord.begin(), e.initRecord.end(), body.begin() + 144);
  return WriteResourceFile(
      {.version = e.version, .type = REffectsEmitter::kFileType, .name = e.name}, body);
}

std::vector<uint8_t> WriteEffectsSequencerFile(const std::string& name,
                                               const std::vector<uint8_t>& body, uint32_t version) {
  return WriteResourceFile({.version = version, .type = REffectsSequencer::kFileType, .name = name},
                           body);
}

std::vector<uint8_t> MakeParticleBlock(const ParticleFile& p) {
  // The buffer has room for eight model records, 364 + 132 * 8 = 1420 bytes, even when a smaller
  // block is asked for, so the writes at fixed offsets stay inside it.
  std::vector<uint8_t> block(std::max<uint32_t>(p.blockSize, 364 + 132 * 8), 0);
  for (size_t i = 0; i < 220; ++i)
    block[i] = uint8_t(i * 7);  // particle data the resource does not read
  PutText(block, 220, p.idText);
  PutBE32(block, 264, p.flags);
  PutBE32(block, 360, p.modelCount);
  for (size_t i = 0; i < p.modelIdTexts.size(); ++i)
    PutText(block, 364 + 132 * i, p.modelIdTexts[i]);
  // Cuts the block to the size asked for. With a size of 300 the flags at 264 remain, but the
  // model count at 360 is lost.
  block.resize(p.blockSize);
  return block;
}

std::vector<uint8_t> WriteParticleFile(const ParticleFile& p) {
  const std::vector<uint8_t> block = MakeParticleBlock(p);
  if (p.withHeader) {
    return WriteResourceFile({.version = 2, .type = RParticle::kFileType, .name = p.name}, block);
  }
  ByteWriter w;
  // Without a header, four zero words stand before the size, which counts the name, its
  // terminating zero and the block.
  for (int i = 0; i < 4; ++i) w.U32(0);
  w.U32(uint32_t(p.name.size() + 1 + block.size()));
  w.String(p.name).Bytes(block);
  return w.take();
}
