/*
 * Serialises a model description into the body of a "MODL" resource, and builds sample models for
 * the fuzzers. The helpers append to one shared ByteWriter in stream order: the header and node
 * lists, then each sub-model with its strip sets and their strips, and last the bounds, flags and
 * extended lights. No table of offsets is kept, so a field added or moved shifts all that follows.
 * The model's version is handed down because later versions add fields at several depths.
 */
#include "tools/gfxres/ModelWriter.h"

#include <cmath>

#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/DataHeaderWriter.h"

namespace {

constexpr uint32_t kTexcoords = 0x002, kColours = 0x004, kNormals = 0x008, kShortData = 0x010,
                   kIndexed = 0x020, kTwoSets = 0x040, kMorphDeltas = 0x100,
                   kSeparateCounts = 0x200;
// The graphics processor's triangle-strip command with vertex format 0.
constexpr uint8_t kStripCommand = 0x98;

// Fills a field of fixed width, padding with zeros. A name of `size` characters or more is cut and
// ends without a NUL.
void WriteName(ByteWriter& w, const std::string& name, size_t size) {
  for (size_t i = 0; i < size; ++i) w.U8(i < name.size() ? uint8_t(name[i]) : 0);
}

void WriteValues(ByteWriter& w, const std::vector<float>& values, bool shortData) {
  for (float v : values) {
    if (shortData) {
      // Fixed point with 12 fraction bits: 0.5 is stored as 2048. Only values from -8 to just
      // under 8 fit the signed 16 bits.
      w.U16(uint16_t(int16_t(std::lround(v * 4096.0f))));
    } else {
      w.F32(v);
    }
  }
}

void WriteTag(ByteWriter& w, const ModelTag& tag) {
  w.U8(tag.tag);
  // Only tag 1 carries data; any other tag is a single byte.
  if (tag.tag == 1) w.U16(tag.matrixIndex).U8(tag.slot);
}

void WriteStrip(ByteWriter& w, const ModelStripSet& set, const ModelStrip& s, uint32_t version) {
  const uint32_t f = set.flags;
  const uint32_t components = (f & kSeparateCounts) != 0 ? 3 : 4;
  const uint32_t texValues = (f & kTwoSets) != 0 ? 4 : 2;
  const bool shortData = (f & kShortData) != 0;
  // An explicit count wins over the one derived from the data, so a file can state a count that
  // its data does not match. Otherwise 16 position values at 4 components give 4 vertices, or at 3
  // components with separate counts, 5.
  const uint32_t count = s.positionCount.value_or(uint32_t(s.positions.size() / components));
  w.U8(0).U32(count);
  // Without separate counts the other streams share the position count, and no counts of their own
  // are written.
  uint32_t texCount = count, colourCount = count, normalCount = count;
  if ((f & kSeparateCounts) != 0) {
    normalCount = s.normalCount.value_or(uint32_t(s.normals.size() / components));
    colourCount = s.colourCount.value_or(uint32_t(s.colours.size() / 4));
    texCount = s.texcoordCount.value_or(uint32_t(s.texcoords.size() / texValues));
    w.U32(normalCount).U32(colourCount).U32(texCount);
  }
  // The counts only decide whether a stream is written at all; when it is, the whole vector goes
  // out, whatever the count says.
  if (count != 0) WriteValues(w, s.positions, shortData);
  if (texCount != 0 && (f & kTexcoords) != 0) WriteValues(w, s.texcoords, shortData);
  if (colourCount != 0 && (f & kColours) != 0) w.Bytes(s.colours);
  if (normalCount != 0 && (f & kNormals) != 0) {
    for (int8_t n : s.normals) w.U8(uint8_t(n));
  }
  w.Bytes(s.weights);
  if (version >= 60 && (f & kMorphDeltas) != 0) {
    for (const auto& block : s.morphDeltas)
      for (int16_t d : block) w.U16(uint16_t(d));
  }
  if ((f & kIndexed) != 0) {
    const ModelIndices& x = s.indices;
    w.U32(x.count).U8(x.stride).U32(x.blockSize.value_or(uint32_t(x.block.size()))).U32(x.start);
    w.Bytes(x.block);
    // The presence byte exists from version 74 on, but the vertex flags from 63 on. In versions 63
    // to 73 they follow the index block with nothing in the file to announce them.
    if (version >= 74) w.U8(x.flagsPresent);
    if (version >= 63 && x.flagsPresent != 0) {
      for (uint16_t v : x.vertexFlags) w.U16(v);
    }
  }
}

void WriteStripSet(ByteWriter& w, const ModelStripSet& set, uint32_t version) {
  const uint32_t count = set.stripCount.value_or(uint32_t(set.strips.size()));
  w.U32(set.flags).U32(set.shaderId).U32(count);
  // One zero byte per strip by the stated count, while the strips written below follow the
  // vector's real size.
  for (uint32_t i = 0; i < count; ++i) w.U8(0);
  w.F32(set.mipMapBias);
  if (version >= 66) {
    for (float v : set.box) w.F32(v);
    w.U32(set.quadTreeLevel).I32(set.quadrant).F32(set.cellSize[0]).F32(set.cellSize[1]);
  }
  if (version >= 68) w.F32(set.cellOffset[0]).F32(set.cellOffset[1]);
  for (const ModelStrip& strip : set.strips) {
    for (const ModelTag& tag : strip.tags) WriteTag(w, tag);
    WriteStrip(w, set, strip, version);
  }
  for (const ModelTag& tag : set.trailingTags) WriteTag(w, tag);
  // A strip starts with byte 0 where a tag could stand, so tags and strips form one sequence,
  // which this 6 closes.
  w.U8(6);
}

void WriteNode(ByteWriter& w, const ModelNode& node) {
  w.U32(node.version);
  // A version other than 0 leaves the record at its version word; the volumes do the same.
  if (node.version != 0) return;
  WriteName(w, node.name, 64);
  w.I32(node.value).U32(uint32_t(node.points.size()));
  for (const auto& point : node.points)
    for (uint32_t word : point) w.U32(word);
}

void WriteVolume(ByteWriter& w, const ModelVolume& v) {
  w.U32(v.version);
  if (v.version != 0) return;
  WriteName(w, v.name, 128);
  w.I32(v.value).I32(v.u).I32(v.v).I32(v.w).I32(v.frames);
  if (v.frames > 1) {
    for (float p : v.points) w.F32(p);
  }
}

}  // namespace

// Each inner vector holds one vertex's indices, one per stream. The stride is taken from the first
// entry, so all entries need the same length.
ModelIndices ModelIndexBlock(const std::vector<std::vector<uint16_t>>& entries) {
  ModelIndices x;
  x.count = uint32_t(entries.size());
  x.stride = entries.empty() ? 1 : uint8_t(entries[0].size());
  ByteWriter w;
  w.U8(kStripCommand).U16(uint16_t(entries.size()));
  for (const auto& entry : entries)
    for (uint16_t index : entry) w.U16(index);
  x.block = w.take();
  // The indices begin after the command byte and the 16-bit count. Four entries of four indices
  // make a block of 3 + 32 = 35 bytes.
  x.start = 3;
  x.vertexFlags.assign(entries.size(), 0);
  return x;
}

std::vector<uint8_t> WriteModelBody(const ModelFile& m) {
  ByteWriter w;
  w.U32(m.headerWord);
  for (float v : m.headerVectors) w.F32(v);
  // The count is in records of 64 bytes but all bytes are written, so the data has to be a
  // multiple of 64 long.
  w.U8(m.headerByte).U32(uint32_t(m.attachmentVertices.size() / 64)).Bytes(m.attachmentVertices);
  w.U32(uint32_t(m.volumes.size()));
  for (const ModelVolume& v : m.volumes) WriteVolume(w, v);
  w.U32(uint32_t(m.dummies.size()));
  for (const ModelNode& n : m.dummies) WriteNode(w, n);
  w.U32(uint32_t(m.cameras.size()));
  for (const ModelNode& n : m.cameras) WriteNode(w, n);
  w.U32(uint32_t(m.lights.size()));
  for (const ModelLight& l : m.lights) {
    w.U16(uint16_t(l.type)).U16(l.value16).U32(l.value32);
    w.F32(l.colour[0]).F32(l.colour[1]).F32(l.colour[2]).F32(l.intensity).F32(l.value2);
  }
  w.U8(m.oldDepthSort).F32(m.scale).U32(uint32_t(m.subModels.size()));
  for (const ModelSubModel& s : m.subModels) {
    w.I32(s.nodeIndex);
    if (m.version >= 67) {
      w.U32(uint32_t(s.quadTrees.size()));
      for (const ModelQuadTreeRoot& q : s.quadTrees) {
        w.U32(q.key);
        for (float v : q.box) w.F32(v);
      }
    }
    if (m.version >= 73) {
      // The presence byte is written even without a source, so from version 73 on it always
      // precedes the strip-set count.
      w.U8(s.vertexSource.has_value() ? 1 : 0);
      if (s.vertexSource) WriteStripSet(w, *s.vertexSource, m.version);
    }
    w.U32(uint32_t(s.stripSets.size()));
    for (const ModelStripSet& set : s.stripSets) WriteStripSet(w, set, m.version);
  }
  for (float v : m.boundSphere) w.F32(v);
  for (float v : m.boundBox) w.F32(v);
  for (float v : m.secondBoundBox) w.F32(v);
  w.U8(m.loadFlags).U8(m.matsInDLs).U8(m.intVerts).U8(m.depthSort);
  if (m.version >= 69) w.U8(m.metadata[0]).U8(m.metadata[1]).U8(m.metadata[2]);
  if (m.version >= 71) {
    w.U32(uint32_t(m.lightsEx.size()));
    for (const ModelLightEx& l : m.lightsEx) {
      for (float v : l.transform) w.F32(v);
      for (float v : l.vector1) w.F32(v);
      for (float v : l.vector2) w.F32(v);
      w.U8(l.byteValue);
      for (float v : l.vector3) w.F32(v);
      for (float v : l.values) w.F32(v);
    }
  }
  return w.take();
}

std::vector<uint8_t> WriteModelFile(const ModelFile& m) {
  DataHeaderFields fields;
  fields.type = FourCC("MODL");
  // The same version selects the optional fields of the body, so header and body have to come from
  // the one ModelFile.
  fields.version = m.version;
  fields.variant = 0;
  fields.name = m.name;
  return WriteResourceFile(fields, WriteModelBody(m));
}

std::vector<std::vector<uint8_t>> ModelFuzzSeeds() {
  // A 16-bit indexed quad with every stream, a skinned float strip with morph deltas and palette
  // records, in versions from the oldest to the newest; the newest with a vertex source, nodes,
  // lights and a volume.
  ModelStripSet quad;
  quad.flags = kShortData | kTexcoords | kColours | kNormals | kIndexed;
  ModelStrip q;
  q.positions = {0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1};
  q.texcoords = {0, 0, 1, 0, 0, 1, 1, 1};
  q.colours.assign(16, 200);
  q.normals = {0, 127, 0, 0, 0, 127, 0, 0, 0, 127, 0, 0, 0, 127, 0, 0};
  q.indices = ModelIndexBlock({{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}});
  quad.strips = {q};
  ModelStripSet skinned;
  skinned.flags = kMorphDeltas;
  ModelStrip s;
  s.tags = {ModelTag{2}, ModelPaletteTag(4, 0), ModelPaletteTag(5, 1)};
  s.positions.assign(16, 0.5f);
  // Four weights per vertex, each group adding up to 255: the second vertex is split 128 and 127.
  s.weights = {255, 0, 0, 0, 128, 127, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0};
  for (auto& block : s.morphDeltas) block.assign(16, 16);
  skinned.strips = {s, s};
  skinned.strips[1].tags = {ModelTag{3}};
  skinned.strips[1].weights.clear();
  std::vector<std::vector<uint8_t>> seeds;
  // These versions fall between the writer's thresholds: 57 has none of the optional fields, 66
  // adds morph deltas, vertex flags and boxes, 69 adds quad trees, cell offsets and metadata, and
  // 74 has everything.
  for (uint32_t version : {57u, 66u, 69u, 74u}) {
    ModelFile m;
    m.version = version;
    ModelSubModel sub;
    sub.nodeIndex = 1;
    sub.quadTrees = {ModelQuadTreeRoot{1, {0, 0, 0, 1, 1, 1}}};
    sub.stripSets = {quad, skinned};
    m.subModels = {sub};
    m.loadFlags = 0x03;
    if (version == 74) {
      // The fed strip sets take the source's 16-bit layout.
      m.subModels[0].vertexSource = quad;
      // With the bit cleared, the copied index block stays in memory but is not written.
      m.subModels[0].vertexSource->flags &= ~kIndexed;
      m.subModels[0].stripSets[1].flags |= kShortData;
      m.dummies = {ModelNode{0, "HOOK", 1, {std::vector<uint32_t>(20, 0)}}};
      m.cameras = {ModelNode{0, "VIEW", 2, {std::vector<uint32_t>(24, 0)}}};
      m.lights.resize(1);
      m.lightsEx.resize(1);
      ModelVolume v;
      v.u = v.v = v.w = 3;
      v.frames = 2;
      // Two frames of a 3 x 3 x 3 grid with three floats a point, 162 in all. With a single frame
      // the points would not be written.
      v.points.assign(2 * 27 * 3, 0.25f);
      m.volumes = {v};
    }
    seeds.push_back(WriteModelFile(m));
  }
  // Ground tiles in a quad tree keyed by strip-set index: one at the root, one a level down and
  // one two levels down (its parent made on the way); weldable, with integer vertices.
  ModelFile ground;
  ground.version = 74;
  ground.loadFlags = 0x02;
  ground.intVerts = 1;
  ground.metadata[2] = 1;
  ModelSubModel tiles;
  tiles.quadTrees = {ModelQuadTreeRoot{0, {0, 0, -1, 4, 4, 1}},
                     ModelQuadTreeRoot{1, {0, 0, -1, 4, 4, 1}},
                     ModelQuadTreeRoot{2, {0, 0, -1, 4, 4, 1}}};
  for (uint32_t level : {0u, 1u, 2u}) {
    // A copy for each tile, so the changes below leave `quad` and the other tiles alone.
    ModelStripSet tile = quad;
    // The tile spans 3 to 3.5 on the first two axes, inside the 0 to 4 of its tree's root box.
    tile.box[0] = tile.box[1] = 3.0f;
    tile.box[3] = tile.box[4] = 3.5f;
    tile.quadTreeLevel = level;
    tile.quadrant = 1;
    tile.cellSize[0] = tile.cellSize[1] = 1.0f;
    tile.cellOffset[0] = 0.25f;
    // One flag for each of the quad's four index entries, in place of the zeros ModelIndexBlock
    // filled in.
    tile.strips[0].indices.vertexFlags = {1, 2, 3, 4};
    tiles.stripSets.push_back(tile);
  }
  ground.subModels = {tiles};
  seeds.push_back(WriteModelFile(ground));
  return seeds;
}
