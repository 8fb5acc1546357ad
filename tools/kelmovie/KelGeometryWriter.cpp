/*
 * Serialises shape entries, their units and the texture list into one byte vector in a single
 * forward pass. An offset is not yet known when its field is written, so the field goes out as 0
 * and is patched once its target's position is reached; a field whose target is absent stays 0.
 * The rectangle helper makes units ready for the writer, and the seed builder runs both over small
 * inputs.
 */
#include "tools/kelmovie/KelGeometryWriter.h"

#include <bit>
#include <cstddef>

namespace {

class GeoOut {
 public:
  uint32_t Here() const { return uint32_t(m_bytes.size()); }
  void Word(uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) m_bytes.push_back(uint8_t(v >> shift));
  }
  void Float(float f) { Word(std::bit_cast<uint32_t>(f)); }
  // Overwrites four bytes already written, high byte first as Word does; at + 3 must lie inside
  // m_bytes, since nothing here grows it.
  void Patch(uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes[at + uint32_t(i)] = uint8_t(v >> (24 - 8 * i));
  }
  std::vector<uint8_t> m_bytes;
};

}  // namespace

std::vector<uint8_t> KelWriteGeometry(const std::vector<KelGeoEntry>& entries,
                                      const std::vector<KelGeoTexture>& textures) {
  GeoOut out;
  static const char kText[24] = "Kel PCGL geometry file\x1A";  // with its NUL: 24 bytes
  out.m_bytes.assign(kText, kText + 24);
  out.Word(uint32_t(entries.size()));
  const uint32_t entryField = out.Here();
  out.Word(0);
  out.Word(uint32_t(textures.size()));
  const uint32_t mapField = out.Here();
  out.Word(0);
  const uint32_t slotField = out.Here();
  out.Word(0);
  if (!entries.empty()) out.Patch(entryField, out.Here());
  std::vector<uint32_t> unitTableFields;
  for (const KelGeoEntry& e : entries) {
    out.Word(uint32_t(e.characterId));
    out.Word(uint32_t(e.units.size()));
    unitTableFields.push_back(out.Here());
    out.Word(0);
  }
  for (size_t e = 0; e < entries.size(); ++e) {
    if (entries[e].units.empty()) continue;
    out.Patch(unitTableFields[e], out.Here());
    const uint32_t table = out.Here();
    // The offset table is reserved whole before the first unit, so unit u's offset is at table + 4
    // * u whatever the size of the units.
    for (size_t u = 0; u < entries[e].units.size(); ++u) out.Word(0);
    for (size_t u = 0; u < entries[e].units.size(); ++u) {
      const KelGeoUnit& unit = entries[e].units[u];
      out.Patch(table + 4 * uint32_t(u), out.Here());
      out.Word(uint32_t(unit.kind));
      // Six floats make a triangle, so 12 floats count as 2. The vertex loop below drops a tail
      // shorter than six to keep the data in step with this count.
      out.Word(uint32_t(unit.vertices.size() / 6));
      const uint32_t vertexField = out.Here();
      out.Word(0);
      out.Word(unit.colour);
      for (int i = 0; i < 16; ++i) out.Word(0);
      out.Word(uint32_t(unit.textureCharacter));
      out.Word(0);
      for (float t : unit.texCoords) out.Float(t);
      if (unit.vertices.size() >= 6) {
        out.Patch(vertexField, out.Here());
        for (size_t v = 0; v < unit.vertices.size() / 6 * 6; ++v) out.Float(unit.vertices[v]);
      }
    }
  }
  if (!textures.empty()) {
    out.Patch(mapField, out.Here());
    for (const KelGeoTexture& t : textures) {
      out.Word(uint32_t(t.characterId));
      out.Word(uint32_t(t.index));
    }
    out.Patch(slotField, out.Here());
    for (size_t i = 0; i < textures.size(); ++i) out.Word(0xFFFFFFFFu);
  }
  return out.m_bytes;
}

KelGeoUnit KelGeoRectangle(float left, float top, float right, float bottom, uint32_t colour,
                           int kind, int textureCharacter) {
  KelGeoUnit unit;
  unit.kind = kind;
  unit.colour = colour;
  unit.textureCharacter = textureCharacter;
  // The first triangle ends at right, bottom; the second starts there and closes at left, top.
  // They share that diagonal and have the same winding.
  unit.vertices = {left, top, right, top, right, bottom, right, bottom, left, bottom, left, top};
  return unit;
}

std::vector<std::vector<uint8_t>> KelGeometrySeeds() {
  std::vector<std::vector<uint8_t>> seeds;
  seeds.push_back(KelWriteGeometry({}, {}));
  seeds.push_back(KelWriteGeometry({{1, {KelGeoRectangle(0, 0, 10, 10, 0xFF336699u)}}}, {}));
  seeds.push_back(KelWriteGeometry(
      {{1, {KelGeoRectangle(0, 0, 4, 4, 0x80FF0000u), KelGeoRectangle(2, 2, 6, 6, 0xFF00FF00u)}},
       {3, {KelGeoRectangle(0, 0, 8, 8, 0xFFFFFFFFu, 4, 7)}},
       {9, {}}},
      {{7, 0}, {8, 1}}));
  return seeds;
}
