/*
 * Serialises shader records field by field through a ByteWriter and wraps the body in a resource
 * file. Both file writers use the type SHDR, so the header's variant, 0 or 1, is what tells a
 * single-state body from a multi-state one.
 */
#include "tools/gfxres/ShaderWriter.h"

#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/DataHeaderWriter.h"

std::vector<uint8_t> WriteShaderBody(const ShaderFile& s) {
  ByteWriter w;
  if (s.version <= 22) return w.take();
  w.U8(uint8_t(s.passes.size())).U16(uint16_t(s.sortOffset)).U32(s.surfaceFlags).U32(s.renderFlags);
  for (float c : s.colour0) w.F32(c);
  for (float c : s.colour1) w.F32(c);
  w.F32(0.0f).F32(0.0f).F32(0.0f).U32(0);
  for (const ShaderPassRecord& p : s.passes) {
    // The fields before the six floats take 24 bytes and the floats 24 more, giving the 48-byte
    // record with no padding.
    w.U32(p.textureId).U16(p.renderStates).U8(p.zAlphaBits).F32(p.alphaThreshold);
    w.F32(p.blendParam).U8(p.blendMode).U8(p.storedAlpha);
    w.U8(p.modes[0]).U8(p.modes[1]).U8(p.modes[2]);
    w.U8(p.frameTextureCount).U8(p.frameDuration).U16(p.frameCount);
    w.F32(p.scrollSpeed[0]).F32(p.scrollSpeed[1]);
    w.F32(p.textureScale[0]).F32(p.textureScale[1]);
    w.F32(p.textureOffset[0]).F32(p.textureOffset[1]);
  }
  // The flag alone decides: lists filled without it are left out, and neither gets a length here.
  if ((s.surfaceFlags & 0x04000000u) != 0) {
    for (uint32_t id : s.frameTextureIds) w.U32(id);
    w.Bytes(s.frameSequence);
  }
  return w.take();
}

std::vector<uint8_t> WriteShaderFile(const ShaderFile& s) {
  DataHeaderFields fields;
  fields.type = FourCC("SHDR");
  fields.version = s.version;
  fields.variant = 0;
  fields.name = s.name;
  return WriteResourceFile(fields, WriteShaderBody(s));
}

std::vector<uint8_t> WriteMultiShaderBody(const MultiShaderFile& s) {
  ByteWriter w;
  w.U8(s.kind).F32(s.blendTime).U8(uint8_t(s.states.size()));
  // Two loops keep the ids apart: states (1, A) and (2, B) become 1, 2, A, B.
  for (const auto& state : s.states) w.U8(state.first);
  for (const auto& state : s.states) w.U32(state.second);
  return w.take();
}

std::vector<uint8_t> WriteMultiShaderFile(const MultiShaderFile& s) {
  DataHeaderFields fields;
  fields.type = FourCC("SHDR");
  fields.version = s.version;
  fields.variant = 1;
  fields.name = s.name;
  return WriteResourceFile(fields, WriteMultiShaderBody(s));
}
