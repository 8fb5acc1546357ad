// The model resource read from model files written by tools/gfxres: the body of every version,
// the strips' vertex streams and index blocks, tagged records, palettes, morph deltas and vertex
// sources, metadata flags, scale matrices, the four-bone set, damaged and truncated files, and
// models loaded by the model manager from archives with the shaders of their strip sets.
#include "engine/graphics/ERModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "base/EMat4.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/EResourceLoaderImpl.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/resindex/DataHeaderWriter.h"

namespace {

using gfxrestest::ResourceGraphics;

constexpr uint32_t kTexcoords = ESubModelShader::kTexcoords;
constexpr uint32_t kColours = ESubModelShader::kColours;
constexpr uint32_t kNormals = ESubModelShader::kNormals;
constexpr uint32_t kShort = ESubModelShader::kShortData;
constexpr uint32_t kIndexed = ESubModelShader::kIndexed;

// A 16-bit triangle strip of four vertices (4 components a position) with texture coordinates,
// colours and normals, drawn through an index block that visits positions 0, 1, 2, 3.
ModelStripSet ModelQuadStripSet(uint32_t extraFlags = 0) {
  // extraFlags is merged into the usual flags. The truncation test passes kMorphDeltas here and
  // then has to fill in the deltas itself, because this strip carries none.
  ModelStripSet set;
  set.flags = kShort | kTexcoords | kColours | kNormals | kIndexed | extraFlags;
  ModelStrip strip;
  // Four values a vertex: vertex 1 is (1, 0, 0, 1), vertex 2 is (0, 0, 1, 1). Several tests check
  // single values by offset, so p[10] and p[11] are the z and fourth component of vertex 2.
  // Changing these numbers means changing those checks.
  strip.positions = {0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1};
  // Two values a vertex. As 16-bit data 0.5 is stored as 0.5 * 4096 = 2048.
  strip.texcoords = {0, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0.5f};
  // The last vertex has the odd colour 9, 9, 9, which shows that the stream was read through to
  // its fourth vertex.
  strip.colours = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
  strip.normals = {0, 127, 0, 0, 0, 127, 0, 0, 0, 127, 0, 0, 0, 127, 0, 0};
  // Each row is one entry to draw, holding one index per stream: the first is the position, the
  // last the texture coordinate. The rows differ between columns, so a reader that mixes up entry
  // and column gets wrong values; entry 3, column 2 is 1, while entry 2, column 3 is 2.
  strip.indices = ModelIndexBlock({{0, 1, 2, 3}, {1, 1, 2, 3}, {2, 2, 2, 2}, {3, 3, 1, 0}});
  // One flag value per index entry, not per stored vertex.
  strip.indices.vertexFlags = {1, 2, 3, 4};
  set.strips.push_back(strip);
  return set;
}

// A model with one submodel holding the strip set, and a little of everything else.
ModelFile ModelWithStripSet(uint32_t version, const ModelStripSet& set) {
  // m.version decides which of the fields set by a test reach the loaded model. The tests fill in
  // the same fields for old and new versions and change only what they expect back.
  ModelFile m;
  m.version = version;
  m.name = "TABLE";
  ModelSubModel sub;
  sub.nodeIndex = 2;
  sub.stripSets.push_back(set);
  m.subModels.push_back(sub);
  // Element 3 is the radius. The oriented bounds test relies on it being 2.
  m.boundSphere[3] = 2.0f;
  // Elements 3 to 5 are the maximum corner of the box.
  m.boundBox[3] = m.boundBox[4] = m.boundBox[5] = 1.0f;
  return m;
}

// Each test has one model that is loaded again and again, so a later load must also clear what the
// earlier one left. StripSet and Strip return references into that model; fetch them again after
// every load instead of keeping them.
class ModelResourceTest : public ::testing::Test {
 protected:
  // A model read from the file; the load must succeed.
  ERModel& Load(const ModelFile& file) {
    // EXPECT rather than ASSERT: an ASSERT can only be used in a function returning void, and this
    // one returns the model. A test goes on after a failed load, so sizes need their own ASSERT
    // before elements are indexed.
    EXPECT_TRUE(m_model.LoadModel(m_disc.Open(WriteModelFile(file)), 0))
        << "version " << file.version;
    return m_model;
  }
  // Returns the result without expecting success, which lets the damaged-file tests ask for a
  // failure.
  bool LoadBytes(const std::vector<uint8_t>& bytes) {
    return m_model.LoadModel(m_disc.Open(bytes), 0);
  }
  // The indices are not checked here: the caller must know that the submodel and strip set exist.
  const ESubModelShader& StripSet(int sub = 0, int set = 0) const {
    return m_model.GetSubModels()[sub].GetStripSets()[set];
  }
  const ESMSStrip& Strip(int sub = 0, int set = 0, int strip = 0) const {
    return StripSet(sub, set).GetStrips()[strip];
  }

  // Members are destroyed in reverse order, so the model goes first, while the graphics device and
  // the disc still exist. Keep m_model last.
  ResourceArchiveTestDisc m_disc;
  ResourceGraphics m_gfx;
  ERModel m_model;
};

TEST_F(ModelResourceTest, BodiesOfOldestAndNewestVersionsAreReadInOrder) {
  // The versions lie on both sides of two changes: the metadata bytes count from 69 on and the
  // extended lights from 71 on. Versions 57 and 68 must give neither.
  for (uint32_t version : {57u, 68u, 69u, 71u, 74u}) {
    ModelFile m = ModelWithStripSet(version, ModelQuadStripSet());
    m.headerWord = 0xC0FFEE;
    // Twelve floats make four vectors, so element 11 = 3 * 3 + 2 is the z of vector 3.
    m.headerVectors[11] = 7.5f;
    m.headerByte = 3;
    // An attachment vertex takes 64 bytes, so 128 bytes are two of them and byte 64 is the first
    // byte of the second.
    m.attachmentVertices.assign(128, 0);
    m.attachmentVertices[64] = 0xAB;
    // A dummy's point is 20 words and a camera's 24. The second dummy has neither name nor points,
    // yet it still counts as a dummy.
    m.dummies = {ModelNode{0, "HANDLE", 5, {std::vector<uint32_t>(20, 0)}},
                 ModelNode{1, {}, 0, {}}};
    m.cameras = {ModelNode{0, "DOOR CAM", 6, {std::vector<uint32_t>(24, 0)}}};
    ModelLight light;
    light.type = 2;
    light.colour[1] = 0.25f;
    m.lights = {light, light};
    m.scale = 3.0f;
    // Element 5 is the maximum z of the second box. A negative value must come back as stored.
    m.secondBoundBox[5] = -4.0f;
    m.matsInDLs = 1;
    m.intVerts = 1;
    // Bytes 0 and 2 come back as kMdfFile11 and kMdfQuadTreesByIndex. The flag kMdfFile12 must
    // stay clear, which a read shifted by one byte would not manage.
    m.metadata[0] = 1;
    m.metadata[2] = 1;
    ModelLightEx ex;
    ex.byteValue = 9;
    ex.values[3] = -1.0f;
    m.lightsEx = {ex};
    ERModel& model = Load(m);
    // Load puts the version into its own failure message; the trace does the same for the checks
    // that follow.
    SCOPED_TRACE(version);
    // Load merely records a failure, so this stops the test before the lists of an empty model are
    // indexed.
    ASSERT_TRUE(model.IsLoaded());
    EXPECT_EQ(model.GetHeaderWord(), 0xC0FFEEu);
    EXPECT_EQ(model.GetHeaderVector(3).z, 7.5f);
    EXPECT_EQ(model.GetHeaderByte(), 3);
    ASSERT_EQ(model.GetAttachmentVertexCount(), 2u);
    EXPECT_EQ(model.GetAttachmentVertex(1)[0], 0xAB);
    ASSERT_EQ(model.GetDummies().GetSize(), 2);
    EXPECT_STREQ(model.GetDummy(0).name, "HANDLE");
    EXPECT_EQ(model.GetDummy(0).points.GetSize(), 1);
    ASSERT_EQ(model.GetCameras().GetSize(), 1);
    EXPECT_STREQ(model.GetCameras()[0].name, "DOORCAM") << "cameras lose their spaces";
    ASSERT_EQ(model.GetLights().GetSize(), 2);
    EXPECT_EQ(model.GetLights()[1].type, 2);
    EXPECT_EQ(model.GetLights()[1].color.y, 0.25f);
    EXPECT_EQ(model.GetScale(), 3.0f);
    ASSERT_EQ(model.GetSubModels().GetSize(), 1);
    EXPECT_EQ(model.GetSubModels()[0].GetNodeIndex(), 2);
    // The model has a single strip set, and the count goes by strip sets.
    EXPECT_EQ(model.GetShaderCount(), 1);
    EXPECT_EQ(model.GetBoundSphere().radius, 2.0f);
    EXPECT_EQ(model.GetBoundBox().max.y, 1.0f);
    EXPECT_EQ(model.GetSecondBoundBox().max.z, -4.0f);
    EXPECT_TRUE(model.AreMatsInDLs());
    EXPECT_TRUE(model.IsIntVerts());
    const uint8_t* f = model.GetMetadata().flags;
    const bool has69 = version >= 69;
    EXPECT_EQ(f[ERModel::kMdfFile11], has69 ? 1 : 0);
    EXPECT_EQ(f[ERModel::kMdfFile12], 0);
    EXPECT_EQ(f[ERModel::kMdfQuadTreesByIndex], has69 ? 1 : 0);
    ASSERT_EQ(model.GetLightsEx().GetSize(), version >= 71 ? 1 : 0);
    if (version >= 71) {
      EXPECT_EQ(model.GetLightsEx()[0].byteValue, 9);
      EXPECT_EQ(model.GetLightsEx()[0].values[3], -1.0f);
    }
  }
}

TEST_F(ModelResourceTest, LoadFlagsAndFileBytesSetTheMetadata) {
  // Each row sets a single bit of the load flags and names the flag it must raise. The accessor is
  // a member function pointer, null where the row checks nothing beyond the metadata array.
  const struct {
    uint8_t loadFlags;
    int flag;
    bool (ERModel::*accessor)() const;
  } cases[] = {
      {0x01, ERModel::kMdfHierarchical, &ERModel::IsHierarchical},
      {0x02, ERModel::kMdfWeldable, &ERModel::IsWeldable},
      {0x04, ERModel::kMdfDontFrontPlaneFade, &ERModel::DontFrontPlaneFade},
      {0x08, ERModel::kMdfLoadBit3, nullptr},
      {0x10, ERModel::kMdfNoDisplayLists, nullptr},
      {0x40, ERModel::kMdfDontInterestFade, &ERModel::DontInterestFade},
      {0x80, ERModel::kMdfDontCull, &ERModel::DontCull},
  };
  for (const auto& c : cases) {
    ModelFile m = ModelWithStripSet(74, ModelQuadStripSet());
    m.loadFlags = c.loadFlags;
    ERModel& model = Load(m);
    // All flags are compared, not just the expected one, so a bit that raises a second flag as
    // well fails too.
    for (int i = 0; i < MdfData::kCount; ++i) {
      EXPECT_EQ(model.GetMetadata().flags[i], i == c.flag ? 1 : 0)
          << "load flags " << int(c.loadFlags) << ", flag " << i;
    }
    if (c.accessor != nullptr) {
      EXPECT_TRUE((model.*c.accessor)());
    }
  }
  // Bit 5 means nothing; the early depth-sort byte is overwritten by the late one.
  ModelFile m = ModelWithStripSet(74, ModelQuadStripSet());
  m.loadFlags = 0x20;
  // The two depth-sort bytes are tried in opposite settings: early 1 with late 0 gives no flag,
  // early 0 with late 1 gives kMdfDepthSort. A reader that combined them would fail the first
  // case.
  m.oldDepthSort = 1;
  m.depthSort = 0;
  // Load returns a reference to the fixture's model, not a temporary, so the flags being looped
  // over stay alive for the whole loop.
  for (uint8_t flag : Load(m).GetMetadata().flags) EXPECT_EQ(flag, 0);
  m.oldDepthSort = 0;
  m.depthSort = 1;
  EXPECT_EQ(Load(m).GetMetadata().flags[ERModel::kMdfDepthSort], 1);
}

TEST_F(ModelResourceTest, SixteenBitStreamsAreInHostOrderAndIndexBlocksAsStored) {
  // Version 63 is the oldest whose vertex flags are read, which is why the checks on vertexFlags
  // below can hold for both versions.
  for (uint32_t version : {63u, 74u}) {
    SCOPED_TRACE(version);
    Load(ModelWithStripSet(version, ModelQuadStripSet()));
    const ESubModelShader& set = StripSet();
    EXPECT_EQ(set.GetComponents(), 4u) << "without separate counts";
    const ESMSStrip& s = Strip();
    ASSERT_EQ(s.positionCount, 4u);
    // Component c of vertex v is at p[v * 4 + c], so p[4] is the x of vertex 1. The values are
    // compared as native int16_t, hence the loader must already have put them in host order.
    const auto* p = static_cast<const int16_t*>(s.positions);
    EXPECT_EQ(p[4], 4096) << "1.0 in 12 fraction bits";
    EXPECT_EQ(p[10], 4096);
    EXPECT_EQ(p[11], 4096);
    const auto* t = static_cast<const int16_t*>(s.texcoords);
    // Two values a vertex: t[2] is the first value of vertex 1 and t[7] the second value of vertex
    // 3, both 0.5 in the file.
    EXPECT_EQ(t[2], 2048);
    EXPECT_EQ(t[7], 2048);
    EXPECT_EQ(s.colours[12], 9);
    EXPECT_EQ(s.normals[1], 127);
    // The index block stays the graphics processor's: command byte, big-endian count, entries.
    ASSERT_EQ(s.indexBlockSize, 3u + 4u * 4u * 2u);
    EXPECT_EQ(s.indexBlock[0], 0x98);
    EXPECT_EQ(s.indexBlock[1], 0);
    EXPECT_EQ(s.indexBlock[2], 4);
    // The entries start after the three header bytes. With 4 indices of 2 bytes an entry is 8
    // bytes long, so the block is 3 + 4 * 8 = 35 bytes.
    EXPECT_EQ(s.indexData, s.indexBlock + 3);
    EXPECT_EQ(s.indexData[0], 0);
    EXPECT_EQ(s.indexData[1], 0);
    EXPECT_EQ(s.indexCount, 4u);
    EXPECT_EQ(s.indexStride, 4u);
    EXPECT_EQ(s.drawCount, 4);
    const uint16_t expected[4][4] = {{0, 1, 2, 3}, {1, 1, 2, 3}, {2, 2, 2, 2}, {3, 3, 1, 0}};
    // IndexAt is the way to read an entry, because the stored indices are big-endian. Entry 1,
    // index 2 lies at byte (1 * 4 + 2) * 2 = 12 of indexData as 0, 2 and must be returned as 2.
    for (uint32_t e = 0; e < 4; ++e)
      for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(s.IndexAt(e, i), expected[e][i]);
    ASSERT_NE(s.vertexFlags, nullptr);
    EXPECT_EQ(s.vertexFlags[3], 4);
  }
}

TEST_F(ModelResourceTest, FloatStreamsAndSeparateCounts) {
  ModelStripSet set;
  // With kSeparateCounts a position has three components instead of four, and each stream brings
  // its own length. Without kShortData the values are floats and are not scaled.
  set.flags = ESubModelShader::kSeparateCounts | kTexcoords | kNormals | kColours;
  ModelStrip strip;
  // Nine values are three vertices. The texture coordinates have four sets on purpose: their count
  // must not be taken from the positions.
  strip.positions = {0.5f, 1.5f, -2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};
  strip.texcoords = {0.25f, 0.75f, 1, 1, 1, 1, 1, 1};  // 4 sets
  strip.normals = {1, 2, 3, 4, 5, 6, 7, 8, 9};         // 3 normals
  strip.colourCount = 0;                               // present in the flags, absent
  set.strips.push_back(strip);
  Load(ModelWithStripSet(74, set));
  EXPECT_EQ(StripSet().GetComponents(), 3u);
  const ESMSStrip& s = Strip();
  EXPECT_EQ(s.positionCount, 3u);
  EXPECT_EQ(s.normalCount, 3u);
  EXPECT_EQ(s.texcoordCount, 4u);
  EXPECT_EQ(s.colourCount, 0u);
  // The colour flag is set and the pointer is still null, so code that uses a stream has to look
  // at the pointer or the count, not at the flags alone.
  EXPECT_EQ(s.colours, nullptr);
  // Without indices three vertices are drawn, as many as there are positions, although there are
  // four texture coordinate sets.
  EXPECT_EQ(s.drawCount, 3);
  EXPECT_EQ(static_cast<const float*>(s.positions)[2], -2.0f);
  EXPECT_EQ(static_cast<const float*>(s.texcoords)[1], 0.75f);
  EXPECT_EQ(s.normals[5], 6);
  EXPECT_EQ(s.indexCount, 0u);
}

TEST_F(ModelResourceTest, TaggedRecordsGiveSectionsPalettesAndTheSimpleFlag) {
  // One strip, nothing else: simple. Two strips: not.
  Load(ModelWithStripSet(74, ModelQuadStripSet()));
  // Compared with the whole mask instead of with non-zero, so the check would also hold if kSimple
  // had more than one bit.
  EXPECT_EQ(StripSet().GetFlags() & ESubModelShader::kSimple, ESubModelShader::kSimple);
  ModelStripSet two = ModelQuadStripSet();
  two.strips.push_back(two.strips[0]);
  Load(ModelWithStripSet(74, two));
  EXPECT_EQ(StripSet().GetFlags() & ESubModelShader::kSimple, 0u);

  // A skinned strip using weight columns 0 and 2 gets the palette 0, 2; a strip with palette
  // records keeps them (a slot past 3 is not stored); tags 7 and up are passed over.
  ModelStripSet skinned;
  skinned.flags = 0;
  ModelStrip a;
  // Tag 2 opens the skinned section, which makes the loader read weights for this strip. Tag 9 is
  // there to be skipped without upsetting what follows it.
  a.tags = {ModelTag{2}, ModelTag{9}};
  a.positions.assign(12, 0.0f);
  // Four weight columns for each of three vertices: {200, 0, 0, 0}, {100, 0, 55, 0} and an
  // all-zero row. A column enters the palette when some vertex has a weight in it, so columns 1
  // and 3 are left out.
  a.weights = {200, 0, 0, 0, 100, 0, 55, 0, 0, 0, 0, 0};
  ModelStrip b = a;
  // The first record puts matrix 0x107 into slot 1 and the second names slot 7, which does not
  // exist. One record is stored, so paletteCount is 1 although the slot filled is 1 and not 0.
  b.tags = {ModelPaletteTag(0x107, 1), ModelPaletteTag(12, 7), ModelTag{3}};
  b.weights.clear();
  ModelStrip c = a;
  // Tag 4 brings the weights back after tag 3, but does not set skinnedSection: having weights and
  // being in the skinned section are separate things.
  c.tags = {ModelTag{4}};
  // Every vertex has its weight in column 3, so the palette has one entry and slot 0 holds matrix
  // 3. The slot number and the matrix number need not agree.
  c.weights = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  skinned.strips = {a, b, c};
  // These records come after the last strip's data. Were tag 2 applied backwards, the last strip
  // would report skinnedSection 1.
  skinned.trailingTags = {ModelPaletteTag(3, 0), ModelTag{2}};  // apply to no strip
  Load(ModelWithStripSet(74, skinned));
  const ESMSStrip& sa = Strip(0, 0, 0);
  EXPECT_EQ(sa.skinnedSection, 1);
  EXPECT_EQ(sa.paletteCount, 2);
  EXPECT_EQ(sa.palette[0], 0);
  EXPECT_EQ(sa.palette[1], 2);
  // hasPalette marks a palette that came from records; one worked out from the weights leaves it
  // 0.
  EXPECT_EQ(sa.hasPalette, 0);
  ASSERT_NE(sa.weights, nullptr);
  // Weight 6 is vertex 1, column 2 (1 * 4 + 2).
  EXPECT_EQ(sa.weights[6], 55);
  const ESMSStrip& sb = Strip(0, 0, 1);
  EXPECT_EQ(sb.skinnedSection, 0) << "the section record before its data clears it";
  EXPECT_EQ(sb.hasPalette, 1);
  EXPECT_EQ(sb.paletteCount, 1);
  EXPECT_EQ(sb.palette[1], 0x07) << "the low 8 bits of the matrix index";
  EXPECT_EQ(sb.weights, nullptr) << "tag 3 stops the weights";
  const ESMSStrip& sc = Strip(0, 0, 2);
  EXPECT_EQ(sc.skinnedSection, 0) << "takes the section value present when it became current";
  EXPECT_EQ(sc.paletteCount, 1);
  EXPECT_EQ(sc.palette[0], 3);
  EXPECT_EQ(StripSet().GetFlags() & ESubModelShader::kSimple, 0u);
}

TEST_F(ModelResourceTest, VertexFlagsFollowTheVersion) {
  // Version 63 is the boundary. Below it the flags are not read even if the file says they are
  // present; from it on the present byte decides, as the two rows for 74 show.
  const struct {
    uint32_t version;
    uint8_t present;
    bool read;
  } cases[] = {{62, 1, false}, {63, 1, true}, {72, 1, true}, {74, 1, true}, {74, 0, false}};
  for (const auto& c : cases) {
    ModelStripSet set = ModelQuadStripSet();
    set.strips[0].indices.flagsPresent = c.present;
    Load(ModelWithStripSet(c.version, set));
    EXPECT_EQ(Strip().vertexFlags != nullptr, c.read) << "version " << c.version;
    // The index entries must come out the same whether or not flags follow them.
    EXPECT_EQ(Strip().indexCount, 4u);
  }
}

TEST_F(ModelResourceTest, MorphDeltasAreTransposedPerVertex) {
  ModelStripSet set;
  set.flags = kShort | ESubModelShader::kMorphDeltas;
  ModelStrip strip;
  strip.positions.assign(8, 0.0f);  // two vertices
  // Block j, vertex v, value k = 100 j + 10 v + k.
  for (int j = 0; j < 4; ++j)
    for (int v = 0; v < 2; ++v)
      for (int k = 0; k < 4; ++k) strip.morphDeltas[j].push_back(int16_t(100 * j + 10 * v + k));
  set.strips.push_back(strip);
  Load(ModelWithStripSet(74, set));
  // The file keeps value k of a vertex in block j; in memory block and value change places. Loaded
  // block 1, vertex 1, value 2 must therefore be what the file has in block 2, vertex 1, value 1:
  // 200 + 10 + 1 = 211.
  for (int j = 0; j < 4; ++j)
    for (int v = 0; v < 2; ++v)
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Strip().morphDeltas[j][v * 4 + k], 100 * k + 10 * v + j);
  // Before version 60 the flag reads nothing.
  Load(ModelWithStripSet(59, ModelStripSet{}));
  // The strip set still has kMorphDeltas set, so it is the version that must keep the deltas
  // pointer null.
  ModelFile old = ModelWithStripSet(59, set);
  old.subModels[0].stripSets[0].strips[0].morphDeltas = {};
  Load(old);
  EXPECT_EQ(Strip().morphDeltas[0], nullptr);
}

TEST_F(ModelResourceTest, AVertexSourceFeedsEveryStrip) {
  ModelStripSet source = ModelQuadStripSet();
  // The source only lends its vertex streams; the strips it feeds bring their own index blocks.
  source.flags &= ~kIndexed;
  ModelFile m = ModelWithStripSet(73, ModelQuadStripSet());
  ModelStripSet fed = ModelQuadStripSet();
  fed.strips[0].positions.assign(8, 0.0f);  // its own two vertices are replaced
  fed.strips[0].positionCount = 2;
  // The other streams shrink to two vertices as well: 2 * 2 texture values, 2 * 4 colour bytes and
  // 2 * 4 normal bytes.
  fed.strips[0].texcoords.resize(4);
  fed.strips[0].colours.resize(8);
  fed.strips[0].normals.resize(8);
  // Indices 2 and 3 lie past this strip's own two vertices and are valid only against the source's
  // four. The load succeeds only if the range check uses the source's counts.
  fed.strips[0].indices = ModelIndexBlock({{3, 3, 3, 3}, {2, 2, 2, 2}, {0, 0, 0, 0}});
  m.subModels[0].stripSets.push_back(fed);
  m.subModels[0].vertexSource = source;
  Load(m);
  const ESubModel& sub = m_model.GetSubModels()[0];
  ASSERT_NE(sub.GetVertexSource(), nullptr);
  const ESMSStrip& from = sub.GetVertexSource()->GetStrips()[0];
  for (int set = 0; set < 2; ++set) {
    const ESMSStrip& s = Strip(0, set);
    // The pointers are compared, not the contents: the strips share the source's streams rather
    // than holding copies, so a write through one strip is seen by every other strip it feeds.
    EXPECT_EQ(s.positions, from.positions);
    EXPECT_EQ(s.texcoords, from.texcoords);
    EXPECT_EQ(s.normals, from.normals);
    EXPECT_EQ(s.colours, from.colours);
    EXPECT_EQ(s.positionCount, 4u);
    // The index block is not taken over from the source, or every strip set would draw the same
    // entries.
    EXPECT_NE(s.indexBlock, from.indexBlock);
  }
  EXPECT_EQ(Strip(0, 1).indexCount, 3u);
}

TEST_F(ModelResourceTest, QuadTreeRootsAndPlacementFollowTheVersion) {
  ModelStripSet set = ModelQuadStripSet();
  // The fields set here arrived in stages: box, quadrant and cell size count from version 66, the
  // quad tree roots from 67 and the cell offset from 68. The four versions below step over each
  // boundary.
  set.box[3] = 4.0f;
  set.quadTreeLevel = 2;
  set.quadrant = 3;
  set.cellSize[1] = 0.5f;
  set.cellOffset[0] = 1.5f;
  for (uint32_t version : {65u, 66u, 67u, 68u}) {
    ModelFile m = ModelWithStripSet(version, set);
    m.subModels[0].quadTrees = {ModelQuadTreeRoot{7, {0, 0, 0, 8, 8, 8}}};
    Load(m);
    const ESubModelShader& s = StripSet();
    SCOPED_TRACE(version);
    EXPECT_EQ(s.GetAuthoredBox().max.x, version >= 66 ? 4.0f : 0.0f);
    // Without a stored quadrant the value is -1, because 0 could be a real quadrant; the other
    // fields fall back to 0.
    EXPECT_EQ(s.GetQuadrant(), version >= 66 ? 3 : -1);
    EXPECT_EQ(s.GetCellSizeFraction().y, version >= 66 ? 0.5f : 0.0f);
    EXPECT_EQ(s.GetCellOffset().x, version >= 68 ? 1.5f : 0.0f);
    const auto& roots = m_model.GetSubModels()[0].GetQuadTreeRoots();
    // ASSERT, since roots[0] is read below whenever a root is expected.
    ASSERT_EQ(roots.GetSize(), version >= 67 ? 1 : 0);
    if (version >= 67) {
      EXPECT_EQ(roots[0].key, 7u);
      EXPECT_EQ(roots[0].box.max.z, 8.0f);
    }
  }
}

TEST_F(ModelResourceTest, VolumesAreFixedPointWithDeltasAndAnInteriorBox) {
  ModelVolume volume;
  volume.name = "SWAY";
  volume.u = volume.v = volume.w = 4;
  volume.frames = 2;
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < 64; ++i) {
      // Points are stored with w running fastest, then v, then u: i = 16 * u + 4 * v + w. Point i
      // = 39 is u 2, v 1, w 3.
      const int u = i / 16, v = (i / 4) % 4, w = i % 4;
      // Frame 1 is the same grid moved by 0.5 in the first coordinate, so its deltas are 0.5 *
      // 4096 = 2048 there and 0 in the other two.
      volume.points.push_back(float(u) + (f == 1 ? 0.5f : 0.0f));
      volume.points.push_back(float(v));
      // -0.00001 * 4096 is about -0.04. Truncation gives 0 where rounding down would give -1.
      volume.points.push_back(i == 0 ? -0.00001f : float(w));
    }
  ModelVolume ended;
  ended.frames = 1;
  ModelFile m = ModelWithStripSet(74, ModelQuadStripSet());
  m.volumes = {volume, ModelVolume{1, {}, 0, 0, 0, 0, 0, {}}, ended};
  Load(m);
  ASSERT_EQ(m_model.GetVolumes().GetSize(), 3);
  const BSplineVolume& v = m_model.GetVolumes()[0];
  EXPECT_STREQ(v.GetName(), "SWAY");
  EXPECT_EQ(v.GetControlPoint(0, 0, 0, 0)[2], 0) << "-0.00001 truncates to 0";
  EXPECT_EQ(v.GetControlPoint(0, 2, 1, 3)[0], 2 * 4096);
  EXPECT_EQ(v.GetControlPoint(1, 2, 1, 3)[0], 2048) << "a later key frame is its delta";
  EXPECT_EQ(v.GetControlPoint(1, 2, 1, 3)[1], 0);
  // Only the inner 2 x 2 x 2 points are measured.
  EXPECT_EQ(v.GetInteriorMin().x, 1.0f);
  // The inner points have grid indices 1 and 2 on each axis, so the box runs from 1 to 2. Its
  // extent is 1 and so is the inverse; including the outer points would give 0 to 3.
  EXPECT_EQ(v.GetInteriorMax().z, 2.0f);
  EXPECT_EQ(v.GetInverseInteriorExtent().y, 1.0f);
  // A volume with a frame count but no points answers null, so callers must test the pointer
  // before they read a control point.
  EXPECT_EQ(m_model.GetVolumes()[2].GetControlPoint(0, 0, 0, 0), nullptr);
}

TEST_F(ModelResourceTest, ScaleMatrixAndOrientedBounds) {
  ModelFile m = ModelWithStripSet(74, ModelQuadStripSet());
  // A scale of 0 counts as 1. Taken literally it would collapse the model to a point.
  m.scale = 0.0f;
  EMat4 identity;
  identity.Id();
  EXPECT_EQ(std::memcmp(Load(m).GetScaleMatrix(), &identity, sizeof(EMat4)), 0);
  m.scale = 2.0f;
  EMat4 twice;
  twice.Scale(2.0f);
  EXPECT_EQ(std::memcmp(Load(m).GetScaleMatrix(), &twice, sizeof(EMat4)), 0)
      << "each load starts without the last model's matrix";
  EBoundSphere sphere;
  m_model.CalcOrientedBoundSphere(twice, sphere);
  // The radius of 2 from the file times the 2 of the matrix passed in. The model's own scale of 2
  // is not applied on top, or the result would be 8.
  EXPECT_EQ(sphere.radius, 4.0f);
}

TEST_F(ModelResourceTest, OnlyTheFourBoneModelFullyAnimates) {
  ERModel::InitializeWhatShouldBeMetaData();
  // Both models load the same file content and differ only in their resource id, so the id alone
  // decides. One name is the beginning of the other, and the shorter one must not match.
  for (const char* name : {"ISPALMTREELEAF", "ISPALMTREE"}) {
    ERModel model;
    model.SetResId(EResourceManager::CalcId(name));
    ASSERT_TRUE(model.LoadModel(m_disc.Open(WriteModelFile(ModelWithStripSet(74, {}))), 0));
    EXPECT_EQ(model.ShouldFullyAnimate(), std::strcmp(name, "ISPALMTREELEAF") == 0) << name;
  }
}

TEST_F(ModelResourceTest, TheFuzzSeedsLoad) {
  for (const std::vector<uint8_t>& seed : ModelFuzzSeeds()) {
    // The seeds must be valid files: a seed refused at the start would never reach the deeper
    // parts of the loader.
    ASSERT_TRUE(LoadBytes(seed));
    EXPECT_GE(m_model.GetShaderCount(), 2);
  }
}

// ---- damaged files ---------------------------------------------------------------------------

// A model file whose body is `body` as it stands.
std::vector<uint8_t> ModelFileOfBody(const std::vector<uint8_t>& body, uint32_t version = 74) {
  // The header has the right type and an accepted version, so a refusal comes from the body and
  // not from the header checks.
  DataHeaderFields fields;
  fields.type = FourCC("MODL");
  fields.version = version;
  fields.variant = 0;
  fields.name = "BROKEN";
  return WriteResourceFile(fields, body);
}

TEST_F(ModelResourceTest, EveryTruncatedBodyFailsAndLeavesTheModelEmpty) {
  for (uint32_t version : {57u, 73u, 74u}) {
    // The model fills in as many optional parts as it can, so that some truncation ends inside
    // each of them.
    ModelFile m = ModelWithStripSet(version, ModelQuadStripSet(ESubModelShader::kMorphDeltas));
    // Four vertices with four values each in every one of the blocks.
    for (auto& d : m.subModels[0].stripSets[0].strips[0].morphDeltas) d.assign(16, 1);
    m.dummies = {ModelNode{0, "D", 0, {std::vector<uint32_t>(20, 0)}}};
    m.lights.resize(1);
    m.lightsEx.resize(1);
    ModelVolume volume;
    volume.u = volume.v = volume.w = 1;
    volume.frames = 2;
    // One control point of three values in each of two frames.
    volume.points.assign(6, 1.0f);
    m.volumes = {volume};
    if (version >= 73) m.subModels[0].vertexSource = ModelQuadStripSet();
    const std::vector<uint8_t> body = WriteModelBody(m);
    // The whole body has to load first; otherwise the failures below would prove nothing. It also
    // leaves the model filled, so the first failing load has real content to clear away.
    ASSERT_TRUE(LoadBytes(ModelFileOfBody(body, version)));
    // Every length from 0 to one byte short is tried. That all of them must fail means the reader
    // needs the body to its very last byte.
    for (size_t n = 0; n < body.size(); ++n) {
      EFile* file = m_disc.Open(
          ModelFileOfBody(std::vector<uint8_t>(body.begin(), body.begin() + long(n)), version));
      const uint32_t at = file->Tell();
      ASSERT_FALSE(m_model.LoadModel(file, 0)) << "version " << version << ", " << n << " bytes";
      // A failed load puts the file position back to where it was before the call.
      EXPECT_EQ(file->Tell(), at);
      EXPECT_EQ(m_model.GetSubModels().GetSize(), 0);
      EXPECT_EQ(m_model.GetAttachmentVertexCount(), 0u);
    }
  }
}

TEST_F(ModelResourceTest, DamagedRecordsFailTheLoad) {
  // Each case breaks one thing in a model that would load otherwise. Counts, starts and sizes such
  // as stripCount or blockSize are set to disagree with the data written beside them.
  const struct {
    const char* what;
    std::function<void(ModelFile&)> damage;
  } cases[] = {
      {"strip data after the last strip",
       [](ModelFile& m) { m.subModels[0].stripSets[0].stripCount = 0; }},
      {"an index start past the block",
       [](ModelFile& m) { m.subModels[0].stripSets[0].strips[0].indices.start = 40; }},
      {"index entries past the block",
       [](ModelFile& m) { m.subModels[0].stripSets[0].strips[0].indices.count = 5; }},
      {"a stride of 0",
       [](ModelFile& m) { m.subModels[0].stripSets[0].strips[0].indices.stride = 0; }},
      {"a wider stride than the block holds",
       [](ModelFile& m) { m.subModels[0].stripSets[0].strips[0].indices.stride = 5; }},
      {"a block size beyond the body",
       [](ModelFile& m) { m.subModels[0].stripSets[0].strips[0].indices.blockSize = 0x7FFFFFFF; }},
      {"a position index past the positions",
       [](ModelFile& m) {
         // Entry 1 asks for position 4 while the strip has positions 0 to 3: the first index past
         // the end must already be refused.
         m.subModels[0].stripSets[0].strips[0].indices =
             ModelIndexBlock({{0, 0, 0, 0}, {4, 0, 0, 0}, {1, 1, 1, 1}});
       }},
      {"a texture-coordinate index past its stream",
       [](ModelFile& m) {
         // The fourth index of an entry selects the texture coordinate; 9 is past the four sets.
         m.subModels[0].stripSets[0].strips[0].indices =
             ModelIndexBlock({{0, 0, 0, 0}, {1, 1, 1, 9}, {2, 2, 2, 2}});
       }},
      {"a strip drawn without indices longer than its normals",
       [](ModelFile& m) {
         ModelStripSet& s = m.subModels[0].stripSets[0];
         // Without indices each vertex takes the same place in every stream, so every stream must
         // be long enough. At three components 12 position values are 4 vertices but 6 normal
         // values only 2.
         s.flags = (s.flags & ~kIndexed) | ESubModelShader::kSeparateCounts;
         s.strips[0].positions.resize(12);
         s.strips[0].normals.resize(6);
       }},
      {"a position count beyond the body",
       [](ModelFile& m) { m.subModels[0].stripSets[0].strips[0].positionCount = 0x40000000; }},
      {"a submodel count beyond the body", [](ModelFile& m) { m.subModels.resize(3); }},
      {"a fed strip whose weights miss the source's vertices",
       [](ModelFile& m) {
         m.version = 73;
         ModelStripSet source = ModelQuadStripSet();
         m.subModels[0].vertexSource = source;
         ModelStrip& s = m.subModels[0].stripSets[0].strips[0];
         s.tags = {ModelTag{4}};
         s.positions.resize(8);
         // Eight weights cover two vertices, which matches the strip's own positions but not the
         // four of the source that replace them. The single index entry uses vertex 0, so no index
         // is out of range and the weights are what must cause the refusal.
         s.weights.assign(8, 1);
         s.indices = ModelIndexBlock({{0, 0, 0, 0}});
       }},
      {"a fed strip set of float data from a 16-bit source",
       [](ModelFile& m) {
         m.version = 73;
         m.subModels[0].vertexSource = ModelQuadStripSet();
         // Shared streams are read in the layout of the strip set that uses them. Four vertices
         // take 4 * 4 * 2 = 32 bytes as 16-bit values but would be read as 64 bytes of floats.
         m.subModels[0].stripSets[0].flags &= ~kShort;
       }},
      {"a vertex source without strips",
       [](ModelFile& m) {
         m.version = 73;
         // Without a strip the source has no streams to lend.
         m.subModels[0].vertexSource = ModelStripSet{};
       }},
  };
  for (const auto& c : cases) {
    ModelFile m = ModelWithStripSet(74, ModelQuadStripSet());
    c.damage(m);
    std::vector<uint8_t> bytes = WriteModelFile(m);
    // The case is recognised by its text: rewording it in the table without changing it here would
    // skip this step.
    if (std::strcmp(c.what, "a submodel count beyond the body") == 0) {
      // Only one of the three is written.
      m.subModels.resize(1);
      bytes = WriteModelFile(m);
      const std::vector<uint8_t> body = WriteModelBody(m);
      std::vector<uint8_t> damaged = body;
      // The submodel count sits after the fixed head, the empty lists, the byte and the scale.
      const size_t at = 4 + 48 + 1 + 4 + 4 + 4 + 4 + 4 + 1 + 4;
      // The sum is byte 78. It holds only while the lists before the count are empty, so giving
      // ModelWithStripSet a dummy, camera or light would make this overwrite something else.
      damaged[at] = 0x7F;
      bytes = ModelFileOfBody(damaged);
    }
    EXPECT_FALSE(LoadBytes(bytes)) << c.what;
    EXPECT_FALSE(m_model.IsLoaded()) << c.what;
    EXPECT_EQ(m_model.GetSubModels().GetSize(), 0) << c.what;
  }
}

TEST_F(ModelResourceTest, OtherTypesAndVersionsAreRefused) {
  // The versions just outside the accepted range of 57 to 74.
  for (uint32_t version : {56u, 75u}) {
    ModelFile m = ModelWithStripSet(74, ModelQuadStripSet());
    m.version = version;
    EXPECT_FALSE(LoadBytes(WriteModelFile(m))) << version;
  }
  EXPECT_FALSE(m_model.LoadModel(nullptr, 0));
  EXPECT_FALSE(m_model.IsLoaded());
}

// ---- through the model manager ---------------------------------------------------------------

class ModelLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShaderFile shader;
    // The table uses the oldest version and the lamp the newest, so both ends of the range also
    // pass through the manager.
    ModelFile table = ModelWithStripSet(57, ModelQuadStripSet());
    table.subModels[0].stripSets[0].shaderId = EResourceManager::CalcId("WOOD");
    // The lamp's first strip set is given no shader id; the three added below name one each. It
    // therefore has four strip sets but three named shaders.
    ModelFile lamp = ModelWithStripSet(74, ModelQuadStripSet());
    for (const char* name : {"WOOD", "BRASS", "GLASS"}) {
      ModelSubModel sub;
      sub.stripSets.push_back(ModelQuadStripSet());
      sub.stripSets[0].shaderId = EResourceManager::CalcId(name);
      lamp.subModels.push_back(sub);
    }
    m_disc.AddType("shaders", {{"WOOD", WriteShaderFile(shader)},
                               {"BRASS", WriteShaderFile(shader)},
                               {"GLASS", WriteShaderFile(shader)}});
    m_disc.AddType("models", {{"TABLE", WriteModelFile(table)},
                              {"LAMP", WriteModelFile(lamp)},
                              {"BROKEN", std::vector<uint8_t>(40, 0x5A)}});
    // Written last, once both types have been added.
    ASSERT_TRUE(m_disc.WriteIndex());
  }
  void Run(const std::function<void()>& body) {
    const int status = restest::RunWithLoader([&] {
      // The shader manager starts first and, by the reverse order of destruction, ends last.
      // Models hold references to shaders, so they must be gone before the shaders' manager
      // closes.
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      body();
    });
    EXPECT_EQ(status, 0);
  }
  // Takes a reference that the caller has to give back with _modelman.DelRef.
  static ERModel* Take(const char* name) {
    return static_cast<ERModel*>(_modelman.AddRef(name, nullptr, 0));
  }

  ResourceArchiveTestDisc m_disc;
  ResourceGraphics m_gfx;
};

TEST_F(ModelLoaderTest, ModelsLoadFromArchivesWithTheShadersOfTheirStripSets) {
  Run([] {
    // A file that cannot be read gives a model that stays empty.
    ERModel* broken = Take("BROKEN");
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->IsLoaded());
    EXPECT_EQ(broken->GetSubModels().GetSize(), 0);
    // A model that failed to load still holds the reference taken for it and is released like any
    // other.
    _modelman.DelRef(broken, EResourceManager::kDelRefNormal);
    ERModel* table = Take("TABLE");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetSubModels().GetSize(), 1);
    const ESubModelShader& set = table->GetSubModels()[0].GetStripSets()[0];
    EXPECT_EQ(set.GetShader(), _shaderman.GetRef("WOOD"));
    // Needed beside the comparison above: if WOOD had not been loaded, both sides could be null
    // and still be equal.
    EXPECT_NE(set.GetShader(), nullptr);
    EXPECT_EQ(set.GetStrips()[0].IndexAt(3, 2), 1);
    ERModel* lamp = Take("LAMP");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->GetShaderCount(), 4);

    // All or none: when the third submodel's shader cannot be had, the first two give theirs back.
    lamp->DelRefSubResources();
    // WOOD is held by the table and by the lamp, so both must let go before it can disappear.
    table->DelRefSubResources();
    EXPECT_EQ(_shaderman.GetRef("WOOD"), nullptr);
    // From here the test itself holds one reference each to WOOD and BRASS, while GLASS stays
    // unloaded.
    ERShader* wood = static_cast<ERShader*>(_shaderman.AddRef("WOOD", nullptr, 0));
    ERShader* brass = static_cast<ERShader*>(_shaderman.AddRef("BRASS", nullptr, 0));
    ASSERT_NE(brass, nullptr);
    EXPECT_FALSE(lamp->TryIncrementSubResources()) << "GLASS is not loaded";
    // Still 1, the test's own reference: whatever the failed attempt took was given back. A
    // leftover reference would show as 2.
    EXPECT_EQ(wood->GetNumRefs(), 1);
    EXPECT_EQ(brass->GetNumRefs(), 1);
    ERShader* glass = static_cast<ERShader*>(_shaderman.AddRef("GLASS", nullptr, 0));
    EXPECT_TRUE(lamp->TryIncrementSubResources());
    // One reference from the test and one from the lamp.
    EXPECT_EQ(wood->GetNumRefs(), 2);
    EXPECT_EQ(glass->GetNumRefs(), 2);
    // The lamp returns its references before the test drops its own, so each shader is left with
    // the single one released in the next step.
    lamp->DelRefSubResources();
    for (ERShader* s : {wood, brass, glass}) _shaderman.DelRef(s, EResourceManager::kDelRefNormal);
    _modelman.DelRef(lamp, EResourceManager::kDelRefNormal);
    _modelman.DelRef(table, EResourceManager::kDelRefNormal);
  });
}

}  // namespace
