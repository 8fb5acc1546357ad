// Strip sets recorded into display lists when their model loads, through the console's render
// context: indexed strips as the graphics processor's index blocks with the model's arrays,
// skinned strips with their palettes and weight counts, vertex morphs, and models that ask for no
// display lists.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/ERModel.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "tools/gfxres/ModelWriter.h"

namespace {

// The resource device, recording through the console's context.
class ModelListGraphics : public gfxrestest::ResourceGraphics {
 public:
  // The mode is ignored and a new console context is returned, so lists recorded while a model
  // loads hold the console's packets, which ModelListDecode is written to step through.
  ERC* AllocRC(RCMode mode) override { return new ENgcRC(); }
};

// Restores the smooth-skin option.
struct ModelSmoothSkinsGuard {
  ModelSmoothSkinsGuard() : saved(_UseCPUSmoothSkins) {}
  // Runs even when a failed ASSERT leaves the test early, so a changed option does not reach later
  // tests.
  ~ModelSmoothSkinsGuard() { _UseCPUSmoothSkins = saved; }
  bool saved;
};

constexpr int kGXListStrip16 = 67;
constexpr int kStrip16 = int(EDLOp::TriStripPackedInt);
// The skinned test expects the pair in this order, 75 then 76, ahead of the strip packet.
constexpr int kMorph = 75;
constexpr int kMorphEnd = 76;

ModelStripSet ModelListQuad() {
  ModelStripSet set;
  set.flags = ESubModelShader::kShortData | ESubModelShader::kTexcoords |
              ESubModelShader::kNormals | ESubModelShader::kIndexed;
  ModelStrip strip;
  // Four values a vertex, the fourth being 1, so 16 numbers give the position count of 4 and the
  // four components the packet is checked for.
  strip.positions = {0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1};
  strip.texcoords = {0, 0, 1, 0, 0, 1, 1, 1};
  strip.normals.assign(16, 0);
  // One triple a vertex, with an index for each of the three arrays filled above; indexCount comes
  // out as 4, the number of triples.
  strip.indices = ModelIndexBlock({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
  set.strips = {strip};
  return set;
}

// A 16-bit strip of four vertices skinned by weight columns 0, 1 and 3, with morph deltas.
ModelStripSet ModelListSkinned() {
  ModelStripSet set;
  set.flags = ESubModelShader::kShortData | ESubModelShader::kMorphDeltas;
  ModelStrip strip;
  strip.tags = {ModelTag{2}};
  strip.positions.assign(16, 0.25f);
  // Four bytes a vertex, one per weight column. Column 2 is 0 throughout, so the palette keeps
  // three columns; the last vertex uses all three at once (85 + 85 + 85 = 255), which makes the
  // smooth weight count 3.
  strip.weights = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 85, 85, 0, 85};
  for (auto& block : strip.morphDeltas) block.assign(16, 0);
  set.strips = {strip};
  return set;
}

// The commands of a list recorded by the console's context, whose packets are longer than the
// generic ones: (opcode, first entry) up to End.
std::vector<std::pair<int, const EDLEntry*>> ModelListDecode(const EDL* list) {
  std::vector<std::pair<int, const EDLEntry*>> commands;
  // A null list gives an empty result, so callers can decode a strip set that has no list.
  const EDLEntry* e = list != nullptr ? list->GetStart() : nullptr;
  while (e != nullptr && commands.size() < 1000) {
    const int op = int(e->GetOp());
    if (op == int(EDLOp::Goto)) {
      // A Goto holds the address of the next entry in its entry 1; it is followed without being
      // reported, so a list split over several blocks reads as one run.
      e = EDLEntry::GetPtr<const EDLEntry>(e, 1);
      continue;
    }
    // Stored before the End test, so the result includes the End command itself.
    commands.emplace_back(op, e);
    if (op == int(EDLOp::End)) break;
    // The step must match the packet's real length: one entry too few or too many and packet data
    // would be read as the next opcode. The console's longer packets therefore override the
    // generic length below.
    int entries = gfxtest::CommandEntries(EDLOp(op));
    if (op == kMorph) entries = 4;
    if (op == kStrip16 || op == kGXListStrip16) entries = ENgcRC::kIntPacketEntries;
    e += entries;
  }
  return commands;
}

// The entries returned point into the list itself, so they must be used before the list is
// released or rebuilt.
std::vector<const EDLEntry*> ModelListCommands(const EDL* list, int op) {
  std::vector<const EDLEntry*> found;
  for (const auto& c : ModelListDecode(list))
    if (c.first == op) found.push_back(c.second);
  return found;
}

class ModelDisplayListTest : public ::testing::Test {
 protected:
  // Loads into the one m_model of the fixture, so a test that loads again has to fetch its strip
  // sets and array pointers anew.
  ERModel& Load(const ModelFile& file) {
    EXPECT_TRUE(m_model.LoadModel(m_disc.Open(WriteModelFile(file)), 0));
    return m_model;
  }
  static ModelFile ModelOf(std::vector<ModelStripSet> sets, uint8_t loadFlags = 0) {
    ModelFile m;
    ModelSubModel sub;
    sub.stripSets = std::move(sets);
    m.subModels = {sub};
    m.loadFlags = loadFlags;
    return m;
  }
  const ESubModelShader& StripSet(int i) const {
    return m_model.GetSubModels()[0].GetStripSets()[i];
  }

  ResourceArchiveTestDisc m_disc;
  // Declared before m_model, and so destroyed after it: the device still exists while the model is
  // torn down.
  ModelListGraphics m_gfx;
  ERModel m_model;
};

TEST_F(ModelDisplayListTest, IndexedStripsReferTheirIndexBlockAndTheModelsArrays) {
  Load(ModelOf({ModelListQuad()}));
  const ESubModelShader& set = StripSet(0);
  ASSERT_NE(set.GetDisplayList(), nullptr);
  const auto strips = ModelListCommands(set.GetDisplayList(), kGXListStrip16);
  ASSERT_EQ(strips.size(), 1u);
  const ESMSStrip& s = set.GetStrips()[0];
  const EDLEntry* e = strips[0];
  EXPECT_EQ(EDLEntry::GetInt(e, 1), 4) << "the position count";
  EXPECT_EQ(EDLEntry::GetInt(e, 2), 4) << "four components";
  // Compared by address, not by content: the packet refers to the strip's own arrays, which must
  // therefore outlive the list.
  EXPECT_EQ(EDLEntry::GetPtr<const void>(e, 3), s.positions);
  EXPECT_EQ(EDLEntry::GetPtr<const void>(e, 4), s.texcoords);
  EXPECT_EQ(EDLEntry::GetPtr<const void>(e, 5), nullptr) << "no colour flag";
  EXPECT_EQ(EDLEntry::GetPtr<const void>(e, 6), s.normals);
  EXPECT_EQ(EDLEntry::GetPtr<const void>(e, 7), s.indexBlock) << "the block as read";
  EXPECT_EQ(EDLEntry::GetWord(e, 8), s.indexBlockSize);
  EXPECT_TRUE(ModelListCommands(set.GetDisplayList(), kMorph).empty());
}

TEST_F(ModelDisplayListTest, SkinnedStripsRecordTheirPaletteAndWeightCount) {
  ModelSmoothSkinsGuard guard;
  ERModel::InitializeWhatShouldBeMetaData();
  const struct {
    bool smooth;
    const char* name;
    uint32_t weights;
  } cases[] = {{false, "VINE", 1}, {true, "VINE", 3}, {false, "ISPALMTREELEAF", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The option and the resource id are both set before Load, because the weight count is fixed
    // when the list is recorded; the third case gets 3 weights from its name alone, with the
    // option off.
    _UseCPUSmoothSkins = c.smooth;
    m_model.SetResId(EResourceManager::CalcId(c.name));
    Load(ModelOf({ModelListSkinned()}));
    const ESubModelShader& set = StripSet(0);
    const ESMSStrip& s = set.GetStrips()[0];
    ASSERT_EQ(s.paletteCount, 3);
    const auto indices = ModelListCommands(set.GetDisplayList(), int(EDLOp::ModelMatrixIndices));
    ASSERT_EQ(indices.size(), 1u);
    // One byte a slot, lowest first: 0x00, 0x01 and 0x03 for slots 0, 1 and 2. The mask drops the
    // entry's top byte.
    EXPECT_EQ(indices[0]->m_data & 0xFFFFFF, 0x030100u) << "slots 0-2 name columns 0, 1 and 3";
    const auto strips = ModelListCommands(set.GetDisplayList(), kStrip16);
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0]->GetCount(), 4);
    // Entries 7 and 8 hold the weights and their count here, where the indexed strip's packet
    // holds its index block and size.
    EXPECT_EQ(EDLEntry::GetPtr<const void>(strips[0], 7), s.weights);
    EXPECT_EQ(EDLEntry::GetWord(strips[0], 8), c.weights) << "the weight count";
    // The morph runs before the strips, ended once.
    std::vector<int> order;
    for (const auto& c : ModelListDecode(set.GetDisplayList()))
      if (c.first == kMorph || c.first == kMorphEnd || c.first == kStrip16)
        order.push_back(c.first);
    EXPECT_EQ(order, (std::vector<int>{kMorph, kMorphEnd, kStrip16}));
  }
}

TEST_F(ModelDisplayListTest, ModelsWithoutDisplayListsRecordNothing) {
  Load(ModelOf({ModelListQuad(), ModelListSkinned()}, 0x10));
  EXPECT_EQ(StripSet(0).GetDisplayList(), nullptr);
  EXPECT_EQ(StripSet(1).GetDisplayList(), nullptr);
  ERC* rc = m_gfx.Open(kRCDisplayList);
  m_model.Draw(rc);
  m_model.DrawGeometry(rc);
  EDL* list = m_gfx.Close(rc);
  for (const auto& c : ModelListDecode(list))
    EXPECT_NE(c.first, int(EDLOp::DisplayList)) << "no list to replay";
  // Released after the decoding above, which reads the entries in place.
  DeallocateDisplayList(list, false);
  EXPECT_EQ(StripSet(0).GetStrips()[0].indexCount, 4u) << "the strips are read all the same";
}

TEST_F(ModelDisplayListTest, TextureCoordinatesAreTransformedOncePerModel) {
  ModelStripSet plain = ModelListQuad();
  plain.strips[0].texcoords = {0.5f, 0.5f, -1.0f, 2.0f, 0, 0, 0, 0};
  ModelStripSet chosen = plain;
  // The same id is passed to TransformModelUV below, so this set takes the second scale and offset
  // while the plain one takes the first.
  chosen.shaderId = 77;
  ModelStripSet morphed = ModelListSkinned();
  morphed.flags |= ESubModelShader::kTexcoords;
  morphed.strips[0].texcoords.assign(8, 0.5f);
  const struct {
    bool applyOffset;
    int16_t plainU, plainV, chosenU;
  } cases[] = {
      // 0.5 x 0.5 + 0.25 = 0.5; 0.5 x 2 + 1 = 2 (8192); with B: 0.5 x 3 = 1.5.
      {true, 2048, 8192, 6144},
      {false, 1024, 4096, 6144},
  };
  for (const auto& c : cases) {
    // Loaded afresh for each case, since a model that has been transformed ignores further calls.
    Load(ModelOf({plain, chosen, morphed}));
    const auto* before = static_cast<const int16_t*>(StripSet(0).GetStrips()[0].texcoords);
    m_model.TransformModelUV(EVec2(0.5f, 2.0f), EVec2(0.25f, 1.0f), 77, EVec2(3.0f, 3.0f),
                             EVec2(0.0f, 0.0f), c.applyOffset);
    const auto* t0 = static_cast<const int16_t*>(StripSet(0).GetStrips()[0].texcoords);
    const auto* t1 = static_cast<const int16_t*>(StripSet(1).GetStrips()[0].texcoords);
    EXPECT_EQ(t0, before) << "in place";
    EXPECT_EQ(t0[0], c.plainU);
    EXPECT_EQ(t0[1], c.plainV);
    // Stored as value x 4096: -0.5 is -2048, and -0.5 + 0.25 = -0.25 is -1024.
    EXPECT_EQ(t0[2], c.applyOffset ? -1024 : -2048) << "-1 x 0.5 (+ 0.25)";
    // 1.5 x 4096 = 6144 in both cases, as the second offset is 0 and applying it changes nothing.
    EXPECT_EQ(t1[0], c.chosenU);
    // The rebuilt list draws the strips without the morph pass.
    ASSERT_NE(StripSet(2).GetDisplayList(), nullptr);
    EXPECT_TRUE(ModelListCommands(StripSet(2).GetDisplayList(), kMorph).empty());
    EXPECT_EQ(ModelListCommands(StripSet(2).GetDisplayList(), kStrip16).size(), 1u);
    // A second call changes nothing.
    m_model.TransformModelUV(EVec2(2.0f, 2.0f), EVec2(0.0f, 0.0f), 0, EVec2(2.0f, 2.0f),
                             EVec2(0.0f, 0.0f), true);
    // Another doubling would have turned 2048 into 4096 in the first case.
    EXPECT_EQ(t0[0], c.plainU);
  }
  // Scale 1 and offset 0 leave the coordinates and the list untouched.
  Load(ModelOf({plain}));
  const EDL* list = StripSet(0).GetDisplayList();
  m_model.TransformModelUV(EVec2(1.0f, 1.0f), EVec2(0.0f, 0.0f), 0, EVec2(1.0f, 1.0f),
                           EVec2(0.0f, 0.0f), true);
  // The same address as before the call shows that the list was not rebuilt.
  EXPECT_EQ(StripSet(0).GetDisplayList(), list);
  EXPECT_EQ(static_cast<const int16_t*>(StripSet(0).GetStrips()[0].texcoords)[0], 2048);
}

}  // namespace
