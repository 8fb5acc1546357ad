/*
 * Turns a CharacterFile into the bytes of its resource. WriteCharacterBody writes the node count,
 * the nodes and then the bounds; WriteCharacterFile puts either the resource header or the bare
 * name in front. Nodes vary in length with their index lists and names, so a reader has to go
 * through them in sequence.
 */
#include "tools/animation/CharacterWriter.h"

#include "engine/resource/ERCharacter.h"
#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/DataHeaderWriter.h"

std::vector<uint8_t> WriteCharacterBody(const CharacterFile& character) {
  ByteWriter w;
  w.U32(uint32_t(character.nodes.size()));
  for (const CharacterFile::Node& n : character.nodes) {
    w.I32(n.firstWord).U32(uint32_t(n.indexes.size()));
    for (int32_t i : n.indexes) w.I32(i);
    w.F32(n.position.x).F32(n.position.y).F32(n.position.z);
    w.F32(n.orientation.x).F32(n.orientation.y).F32(n.orientation.z).F32(n.orientation.w);
    w.U8(n.flag ? 1 : 0);
    for (float f : n.matrix1) w.F32(f);
    for (float f : n.matrix2) w.F32(f);
    w.String(n.name);
  }
  w.F32(character.boundsCentre.x).F32(character.boundsCentre.y).F32(character.boundsCentre.z);
  w.F32(character.boundsRadius).F32(character.extraFloat);
  return w.take();
}

std::vector<uint8_t> WriteCharacterFile(const CharacterFile& character) {
  // Without the header the body starts right after the name's terminating zero: "rig" puts it at
  // offset 4.
  if (!character.withHeader) {
    ByteWriter w;
    w.String(character.name).Bytes(WriteCharacterBody(character));
    return w.take();
  }
  return WriteResourceFile({.version = 10, .type = ERCharacter::kFileType, .name = character.name},
                           WriteCharacterBody(character));
}
