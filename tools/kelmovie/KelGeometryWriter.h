// The geometry writer: builds a movie's geometry file (the bundle entry "<movie>.geo") in its
// stored big-endian form, so a test movie carries shapes and textures: a 44-byte header (the
// geometry text "Kel PCGL geometry file", 0x1A and a NUL, then the counts and offsets), the unit
// entries, each entry's unit offsets, the units, their vertex data, the texture map and the
// texture slot array (every slot -1). Offsets are from the start of the file; 0 is none.
#pragma once

#include <cstdint>
#include <vector>

struct KelGeoUnit {
  int kind = 1;                 // 1 solid, 4 or 5 textured
  std::vector<float> vertices;  // x, y pairs; three per triangle
  uint32_t colour = 0xFFFFFFFFu;
  int textureCharacter = 0;
  float texCoords[4] = {0, 0, 1, 1};
};

struct KelGeoEntry {
  int characterId = 0;
  std::vector<KelGeoUnit> units;
};

struct KelGeoTexture {
  int characterId = 0;
  int index = 0;
};

std::vector<uint8_t> KelWriteGeometry(const std::vector<KelGeoEntry>& entries,
                                      const std::vector<KelGeoTexture>& textures);
// A filled rectangle as two triangles.
KelGeoUnit KelGeoRectangle(float left, float top, float right, float bottom, uint32_t colour,
                           int kind = 1, int textureCharacter = 0);

// Seeds for the geometry loader's fuzz target.
std::vector<std::vector<uint8_t>> KelGeometrySeeds();
