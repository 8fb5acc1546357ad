// Writer of model files ("MODL", versions 57 to 74), big-endian and packed. The writer writes what
// it is given: counts come from the vectors unless a record says otherwise, and a stream is
// written when its strip-set flag is set and its count is not 0, so that damaged files can be
// made on purpose. Positions and texture coordinates are given as numbers and written as floats,
// or, for a strip set with flag 0x010, as 16-bit fixed point (value x 4096, rounded).
//
// Body: header word, four header vectors, header byte, attachment vertices (count, 64 bytes each),
// volumes, dummies, cameras, lights, depth-sort byte, scale, submodels, bound sphere, bound box,
// second bound box, load flags, matrices-in-display-lists, integer vertices, depth sort; from
// version 69 metadata flags 11 to 13; from version 71 extended lights.
//
// Submodel: node index; from version 67 the quad-tree roots (key, box); from version 73 the
// vertex-source byte and source strip set; the strip sets. Strip set: flags, shader id, strip
// count, a byte per strip, mip-map bias; from 66 the authored box, quad-tree level, quadrant and
// cell size fractions; from 68 the cell offset; then tagged records ending with tag 6.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A tagged record of a strip set: 1 palette slot (matrix index, slot), 2 skinned section, 3 plain
// section, 4 read weights, 5 do not read weights; 0 and 6 are written by the writer itself.
struct ModelTag {
  uint8_t tag = 4;
  uint16_t matrixIndex = 0;
  uint8_t slot = 0;
};
inline ModelTag ModelPaletteTag(uint16_t matrixIndex, uint8_t slot) {
  return ModelTag{1, matrixIndex, slot};
}

// An index block as the graphics processor draws it: a triangle-strip command byte, the entry
// count and, per entry, `stride` big-endian 16-bit indices (position first).
struct ModelIndices {
  uint32_t count = 0;
  uint8_t stride = 1;
  uint32_t start = 3;
  std::vector<uint8_t> block;
  std::optional<uint32_t> blockSize;  // written instead of block.size() when set
  uint8_t flagsPresent = 1;           // written from version 74
  std::vector<uint16_t> vertexFlags;  // written from version 63 when present
};
// The block of a strip whose entries are the given index lists.
ModelIndices ModelIndexBlock(const std::vector<std::vector<uint16_t>>& entries);

struct ModelStrip {
  std::vector<ModelTag> tags;             // written before the strip's data
  std::optional<uint32_t> positionCount;  // else positions / components
  std::optional<uint32_t> normalCount;    // separate counts (0x200) only; else from the vectors
  std::optional<uint32_t> colourCount;
  std::optional<uint32_t> texcoordCount;
  // With four 16-bit components, the fourth of a skinned strip names the palette slot (0-3) that
  // the graphics processor's skinning applies to the vertex: give slot / 4096.
  std::vector<float> positions;
  std::vector<float> texcoords;
  std::vector<uint8_t> colours;
  std::vector<int8_t> normals;
  std::vector<uint8_t> weights;  // written when not empty (the tags must ask for them)
  std::array<std::vector<int16_t>, 4> morphDeltas;  // flag 0x100, version 60 and later
  ModelIndices indices;                             // flag 0x020
};

struct ModelStripSet {
  uint32_t flags = 0;
  uint32_t shaderId = 0;
  std::vector<ModelStrip> strips;
  std::optional<uint32_t> stripCount;  // else strips.size()
  float mipMapBias = 1.0f;
  float box[6] = {0, 0, 0, 0, 0, 0};
  uint32_t quadTreeLevel = 0;
  int32_t quadrant = -1;
  float cellSize[2] = {0, 0};
  float cellOffset[2] = {0, 0};
  std::vector<ModelTag> trailingTags;  // after the last strip, before the end tag
};

struct ModelQuadTreeRoot {
  uint32_t key = 0;
  float box[6] = {0, 0, 0, 0, 0, 0};
};

struct ModelSubModel {
  int32_t nodeIndex = -1;
  std::vector<ModelQuadTreeRoot> quadTrees;
  std::optional<ModelStripSet> vertexSource;
  std::vector<ModelStripSet> stripSets;
};

// A keyed node: version (not 0 ends the record), name, value and points of raw words (20 a dummy
// point, 24 a camera point).
struct ModelNode {
  uint32_t version = 0;
  std::string name;
  int32_t value = 0;
  std::vector<std::vector<uint32_t>> points;
};

struct ModelVolume {
  uint32_t version = 0;
  std::string name;
  int32_t value = 0;
  int32_t u = 0, v = 0, w = 0;
  int32_t frames = 0;
  std::vector<float> points;  // frames x u x v x w x 3 when frames > 1
};

struct ModelLight {
  int16_t type = 0;
  uint16_t value16 = 0;
  uint32_t value32 = 0;
  float colour[3] = {1, 1, 1};
  float intensity = 1;
  float value2 = 0;
};

struct ModelLightEx {
  float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float vector1[4] = {0, 0, 0, 0};
  float vector2[4] = {0, 0, 0, 0};
  uint8_t byteValue = 0;
  float vector3[3] = {0, 0, 0};
  float values[4] = {0, 0, 0, 0};
};

struct ModelFile {
  std::string name = "model";
  uint32_t version = 74;
  uint32_t headerWord = 0;
  float headerVectors[12] = {};
  uint8_t headerByte = 0;
  std::vector<uint8_t> attachmentVertices;  // 64 bytes each
  std::vector<ModelVolume> volumes;
  std::vector<ModelNode> dummies;
  std::vector<ModelNode> cameras;
  std::vector<ModelLight> lights;
  uint8_t oldDepthSort = 0;
  float scale = 1.0f;
  std::vector<ModelSubModel> subModels;
  float boundSphere[4] = {0, 0, 0, 0};
  float boundBox[6] = {0, 0, 0, 0, 0, 0};
  float secondBoundBox[6] = {0, 0, 0, 0, 0, 0};
  uint8_t loadFlags = 0;
  uint8_t matsInDLs = 0;
  uint8_t intVerts = 0;
  uint8_t depthSort = 0;
  uint8_t metadata[3] = {0, 0, 0};     // flags 11 to 13, version 69 and later
  std::vector<ModelLightEx> lightsEx;  // version 71 and later
};

std::vector<uint8_t> WriteModelBody(const ModelFile& model);
std::vector<uint8_t> WriteModelFile(const ModelFile& model);
// Seed files of the fuzz targets that read models.
std::vector<std::vector<uint8_t>> ModelFuzzSeeds();
