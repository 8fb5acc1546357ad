/*
 * Builds a small quick-data image in memory, writes it to a test disc, loads it through the
 * engine's file classes and checks what CommodityTuning makes of it. TuningImage turns row specs
 * into the bytes of the table, and the fixture's LoadImage takes those bytes to an ERQuickdata.
 * The test then fills the static table from that database and looks entries up, so the image must
 * be loaded before Initialize is called.
 */
#include "game/simulator/needs/CommodityTuning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"

namespace {

using namespace Simulation;

struct TuningRowSpec {
  std::string name;
  uint32_t kind;
  uint8_t tukType;
  uint16_t weight;
  float decay;
  std::vector<float> desire, daily;
  uint32_t claimedDesireCount = 0;  // when not 0: the count word the desire curve's list claims
};

// An objects database with one "CommodityTuningData" table.
std::vector<uint8_t> TuningImage(const std::vector<TuningRowSpec>& specs) {
  QuickdataImageBuilder b;
  std::vector<QdRow> rows;
  for (const TuningRowSpec& s : specs) {
    std::vector<QdPointer> pointers;
    for (const auto* list : {&s.desire, &s.daily}) {
      // An empty list gets no blob and no pointer, so its field keeps the zero written below.
      if (list->empty()) continue;
      ByteWriter blob;
      const bool claim = list == &s.desire && s.claimedDesireCount != 0;
      // A false count changes only this word; the floats after it stay as few as the spec gives.
      blob.U32(claim ? s.claimedDesireCount : static_cast<uint32_t>(list->size()));
      for (float v : *list) blob.F32(v);
      const uint32_t id = b.AddBlob(blob.take());
      // 20 and 24 are the byte offsets of the two curve fields in a row: 4 + 1 + 1 + 2 + 3 x 4 =
      // 20, and 4 more for the second.
      pointers.push_back({list == &s.desire ? 20u : 24u, QdTarget::Blob(id, 4)});
    }
    rows.push_back({s.name,
                    ByteWriter()
                        .U32(s.kind)
                        .U8(s.tukType)
                        .U8(0)
                        .U16(s.weight)
                        .F32(s.decay)
                        .F32(1.5f)
                        .F32(2.5f)
                        .U32(0)
                        .U32(0)
                        .take(),
                    pointers});
  }
  b.AddTable("CommodityTuningData", 28, rows);
  return b.Build();
}

class CommodityTuningTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The table is static and outlives the fixture, so entries left here would show up in the next
    // test.
    CommodityTuning::Clear();
    for (EFile* f : m_files) f->Destroy();
  }
  bool LoadImage(ERQuickdata& qd, const std::vector<uint8_t>& resource) {
    // The count of files so far keeps the names distinct when one test loads several images.
    const std::string name = "tuning" + std::to_string(m_files.size()) + ".bin";
    m_disc.Write(name, resource);
    EFile* file =
        ENgcFile::Creator(nullptr, name.c_str(), "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
    m_files.push_back(file);
    return file != nullptr && qd.Load(file, 0);
  }
  DVDTestDisc m_disc;
  std::vector<EFile*> m_files;
};

TEST_F(CommodityTuningTest, EntriesPerPersonKindWithTheAdultAsFallback) {
  ERQuickdata qd;
  // Person kind 7 lies just past the last valid one, 6. The last row claims 1000000 floats but has
  // two, so its curve runs past the image.
  ASSERT_TRUE(LoadImage(
      qd, TuningImage({{"hunger adult", 0x01000001, 4, 3, 14.0f, {-100, 1, 0, 0.5f, 100, 0}, {}},
                       {"hunger child", 0x01000001, 1, 5, 10.0f, {}, {0, -50, 12, 50, 24, -50}},
                       {"fun teen", 0x01000004, 2, 1, 8.0f, {}, {}},
                       {"bad kind", 0x01000002, 7, 1, 8.0f, {}, {}},
                       {"runs past", 0x01000003, 4, 1, 8.0f, {0, 1}, {}, 1000000}})));
  CommodityTuning::Initialize(&qd);
  const CommodityTuningEntry* child =
      CommodityTuning::GetCommodityTuningEntry(static_cast<CommodityKind>(0x01000001), 1);
  ASSERT_NE(child, nullptr);
  EXPECT_FLOAT_EQ(child->weight, 5);
  EXPECT_FLOAT_EQ(child->decayTime, 10);
  // Hour 6 is halfway from (0, -50) to (12, 50): -50 + 6 x 100 / 12 = 0.
  EXPECT_FLOAT_EQ(child->dailyCurve.GetYFromX(6), 0);
  EXPECT_FLOAT_EQ(child->value12, 1.5f);
  // Only the adult has a row: every other kind, 7 included, finds the adult's.
  for (int kind : {0, 3, 4, 5, 6, 7}) {
    const CommodityTuningEntry* e =
        CommodityTuning::GetCommodityTuningEntry(static_cast<CommodityKind>(0x01000001), kind);
    ASSERT_NE(e, nullptr) << kind;
    EXPECT_FLOAT_EQ(e->decayTime, 14.0f) << kind;
    // Between (0, 0.5) and (100, 0) the slope is -0.005, so 0.5 - 50 x 0.005 = 0.25.
    EXPECT_FLOAT_EQ(e->desireCurve.GetYFromX(50), 0.25f);
  }
  EXPECT_EQ(CommodityTuning::GetCommodityTuningEntry(static_cast<CommodityKind>(0x01000004), 4),
            nullptr);  // a teen row only
  EXPECT_EQ(CommodityTuning::GetCommodityTuningEntry(static_cast<CommodityKind>(0x01000002), 4),
            nullptr);                    // its row's person kind was above 6
  CommodityTuning::Initialize(nullptr);  // no database: nothing changes
  // The teen row has two empty curves and is stored all the same.
  EXPECT_NE(CommodityTuning::GetCommodityTuningEntry(static_cast<CommodityKind>(0x01000004), 2),
            nullptr);
}

}  // namespace
