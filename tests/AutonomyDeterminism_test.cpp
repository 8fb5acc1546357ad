// Two runs of a lot of persons choosing their own actions from one seed give the same chosen
// actions and person states: autonomy picks a need from the motives' desire curves, pools the
// lamps that advertise it and draws one with the seeded C-library generator, for 10,000 ticks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/resource/ERQuickdata.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/CommodityTuning.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/persons/cXPersonTreeTestBits.h"
#include "platform/libc/libc.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"

namespace {

constexpr int kAutonomyTicks = 10000;
constexpr int kAutonomyTuks = 8;
constexpr int kAutonomyLamps = 6;
constexpr uint32_t kAutonomyMotives[] = {0x01000000, 0x01000001, 0x01000002, 0x01000003, 0x01000004};

// Tuning of the motives for adults: weight by motive, decay in hours, wanted more the lower the
// value.
std::vector<uint8_t> AutonomyMotiveTuningImage() {
  QuickdataImageBuilder b;
  std::vector<QdRow> rows;
  int n = 0;
  for (uint32_t kind : kAutonomyMotives) {
    ByteWriter blob;
    const float desire[] = {-100.0f, 0.0f, 100.0f, 1.0f};
    blob.U32(4);
    for (float v : desire) blob.F32(v);
    const uint32_t id = b.AddBlob(blob.take());
    rows.push_back({"motive " + std::to_string(n),
                    ByteWriter()
                        .U32(kind)
                        .U8(4)
                        .U8(0)
                        .U16(uint16_t(2 + n))
                        .F32(float(6 + 3 * n))
                        .F32(0.0f)
                        .F32(0.0f)
                        .U32(0)
                        .U32(0)
                        .take(),
                    {{20u, QdTarget::Blob(id, 4)}}});
    ++n;
  }
  b.AddTable("CommodityTuningData", 28, rows);
  return b.Build();
}

struct ChoiceState {
  std::vector<uint32_t> chosen;  // need, object and entry of every choice, in order
  std::vector<short> personData;
  std::vector<float> motives;
  std::vector<short> lamps;
  bool operator==(const ChoiceState& o) const {
    return chosen == o.chosen && personData == o.personData && motives == o.motives &&
           lamps == o.lamps;
  }
};

class AutonomyDeterminismTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    AddRequiredNamespaces(m_db);
    g_bTreeAssert = 0;
    std::vector<ObjDbTreeTableEntry::Ad> ads;
    for (uint32_t kind : kAutonomyMotives) ads.push_back({0, 0, 30, int32_t(kind)});
    PersonTreeWorld::Write(m_db, ads, true);
    ASSERT_TRUE(Start(m_db));
    m_tuningImage = AutonomyMotiveTuningImage();
    ASSERT_TRUE(m_tuning.Load(m_files.Open(m_tuningImage), 0,
                              static_cast<unsigned int>(m_tuningImage.size())));
    Simulation::CommodityTuning::Initialize(&m_tuning);
  }
  void TearDown() override {
    Simulation::CommodityTuning::Clear();
    ObjectDataTest::TearDown();
    TreeTuk::sInMainTuk = true;
  }

  ChoiceState Run(unsigned seed) {
    SimulatorTestWorld world;
    clib::srand(seed);
    SetSRandSeed(seed);
    world.simulator.ReleasePause();
    world.simulator.SetGlobal(39, 1);  // free will for everyone
    std::vector<std::unique_ptr<Neighbor>> records;
    PersonTreeWorld town(m_folder.get(), &world);
    // The lot the persons stand on is a lot persons enter: autonomy pools the current lot only
    // then.
    AbstractLot lot(1);
    LotsLayout::GetInstance()->AddLogicalLot(&lot, 0, 0, 0, 0);
    std::vector<cXPerson*> tuks;
    std::vector<cXObject*> lamps;
    for (int i = 0; i < kAutonomyLamps; ++i) {
      lamps.push_back(town.MakeLamp(static_cast<short>(20 + i)));
      lot.AddObjectToLOM(lamps.back());  // as placing it on the lot files it
    }
    for (int i = 0; i < kAutonomyTuks; ++i) {
      records.push_back(std::make_unique<Neighbor>(Neighbor::kAdult));
      auto* commodities = records.back()->GetCommodityManager();
      for (uint32_t kind : kAutonomyMotives) {
        const auto k = static_cast<Simulation::CommodityKind>(kind);
        if (!commodities->HasCommodity(k)) commodities->AddCommodity(k);
        commodities->SetCommodity(k, Simulation::RandomUtil::GetInt(-50, 90));
      }
      cXPerson* tuk = town.MakeTuk(static_cast<short>(i + 1), records.back().get());
      tuk->SetPersonData(17, 1);  // autonomy allowed
      tuk->SetCurrentLot(&lot);
      tuks.push_back(tuk);
    }
    ChoiceState state;
    std::vector<GameTime> lastCheck(tuks.size());
    for (int t = 0; t < kAutonomyTicks; ++t) {
      world.simulator.SimulateOneTick();
      // Each choice of the idle trees' find-best-action (it moves the next change check and
      // zeroes the check counter): the need, the object and the entry.
      for (size_t i = 0; i < tuks.size(); ++i) {
        const FBA& fba = tuks[i]->GetFBA();
        if (fba.GetNextAutonomyChangeCheck() == lastCheck[i]) continue;
        lastCheck[i] = fba.GetNextAutonomyChangeCheck();
        if (fba.GetChangeCheckCounter() != 0) continue;
        state.chosen.push_back(fba.GetCurrentCommodity());
        state.chosen.push_back(uint32_t(fba.GetLastObject()));
        state.chosen.push_back(uint32_t(tuks[i]->GetData(FBA::kFoundEntryAttribute)));
      }
    }
    for (cXPerson* tuk : tuks) {
      const short* fields = tuk->GetPersonDataArray();
      state.personData.insert(state.personData.end(), fields,
                              fields + cXPerson::kNumPersonDataFields);
      for (uint32_t kind : kAutonomyMotives)
        state.motives.push_back(
            tuk->GetCommodityManager()->GetCommodity(static_cast<Simulation::CommodityKind>(kind)));
    }
    for (cXObject* lamp : lamps) state.lamps.push_back(lamp->GetAttr(0));
    LotsLayout::GetInstance()->ClearLots();
    return state;
  }

  ObjectDatabaseWriter m_db;
  std::vector<uint8_t> m_tuningImage;
  ERQuickdata m_tuning;
};

TEST_F(AutonomyDeterminismTest, TwoRunsFromOneSeedChooseTheSameActions) {
  const ChoiceState first = Run(20261214);
  const ChoiceState second = Run(20261214);
  EXPECT_TRUE(first == second);
  EXPECT_EQ(first.chosen, second.chosen);
  EXPECT_EQ(first.personData, second.personData);
  EXPECT_EQ(first.motives, second.motives);
  EXPECT_EQ(first.lamps, second.lamps);
  // The persons did choose, and more than one need.
  ASSERT_GT(first.chosen.size(), 300u);
  std::vector<uint32_t> needs;
  for (size_t i = 0; i < first.chosen.size(); i += 3) needs.push_back(first.chosen[i]);
  std::sort(needs.begin(), needs.end());
  EXPECT_GT(std::unique(needs.begin(), needs.end()) - needs.begin(), 1);
  const ChoiceState other = Run(7);
  EXPECT_FALSE(other.chosen == first.chosen) << "another seed chooses otherwise";
}

}  // namespace
