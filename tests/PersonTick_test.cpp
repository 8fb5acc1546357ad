// Two runs of a lot of persons from one seed give the same person states: the persons queue
// actions on lamps drawn from the seeded generator, run them through their trees, carry timed
// commodity changes and tick their motives for 10,000 simulator ticks.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "game/simulator/files/SimUtils.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/persons/cXPersonTreeTestBits.h"
#include "platform/libc/libc.h"

namespace {

// Ticks count from 0, so the commodity branch in Run, taken when t % 97 is 0, runs 104 times: at
// 0, 97 and so on up to 9991.
constexpr int kTicks = 10000;
constexpr int kTuks = 8;
constexpr int kLamps = 4;
// The draw that picks a kind for a timed change uses the literal bound 3, the last index here, so
// the two must change together.
constexpr uint32_t kMotives[] = {0x01000000, 0x01000001, 0x01000002, 0x01000003};

struct TownState {
  std::vector<short> personData;
  std::vector<int> queues;
  std::vector<float> motives;
  std::vector<short> lamps;
  int actionsRun = 0;
  // Motives compare with exact float equality, without tolerance, because a repeated run must
  // match to the bit pattern's value; a NaN would make even identical runs unequal.
  bool operator==(const TownState& o) const {
    return personData == o.personData && queues == o.queues && motives == o.motives &&
           lamps == o.lamps && actionsRun == o.actionsRun;
  }
};

class PersonDeterminismTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    AddRequiredNamespaces(m_db);
    g_bTreeAssert = 0;
    PersonTreeWorld::Write(m_db);
    ASSERT_TRUE(Start(m_db));
  }
  // The flag belongs to TreeTuk and outlives the fixture, so it is put back for whichever test
  // runs next in the process.
  void TearDown() override {
    ObjectDataTest::TearDown();
    TreeTuk::sInMainTuk = true;
  }

  TownState Run(unsigned seed) {
    SimulatorTestWorld world;
    // Both seeds are set before the first draw, since the starting motives below are already
    // random.
    clib::srand(seed);
    SetSRandSeed(seed);
    world.simulator.ReleasePause();
    // Declared before the lot so that it is destroyed after it: the persons are made with raw
    // pointers to these records.
    std::vector<std::unique_ptr<Neighbor>> records;
    PersonTreeWorld lot(m_folder.get(), &world);
    std::vector<cXPerson*> tuks;
    std::vector<cXObject*> lamps;
    for (int i = 0; i < kTuks; ++i) {
      records.push_back(std::make_unique<Neighbor>(Neighbor::kAdult));
      auto* commodities = records.back()->GetCommodityManager();
      for (uint32_t kind : kMotives) {
        const auto k = static_cast<Simulation::CommodityKind>(kind);
        if (!commodities->HasCommodity(k)) commodities->AddCommodity(k);
        commodities->SetCommodity(k, Simulation::RandomUtil::GetInt(-50, 90));
      }
      tuks.push_back(lot.MakeTuk(static_cast<short>(i + 1), records.back().get()));
    }
    for (int i = 0; i < kLamps; ++i) lamps.push_back(lot.MakeLamp(static_cast<short>(20 + i)));
    for (int t = 0; t < kTicks; ++t) {
      // Further draws follow only on a hit, so one differing outcome shifts the whole sequence
      // after it and shows up in the final state.
      if (Simulation::RandomUtil::GetInt(0, 3) == 0) {
        cXPerson* tuk = tuks[Simulation::RandomUtil::GetInt(0, kTuks - 1)];
        cXObject* lamp = lamps[Simulation::RandomUtil::GetInt(0, kLamps - 1)];
        Interaction a(tuk, lamp, 0, Simulation::RandomUtil::GetInt(1, 60));
        a.SetIconObject(lamp);
        tuk->AddAction(&a, false);
      }
      if (t % 97 == 0) {
        cXPerson* tuk = tuks[Simulation::RandomUtil::GetInt(0, kTuks - 1)];
        // Dividing by a float keeps the tenths: a draw of -15 gives -1.5.
        const float rate = Simulation::RandomUtil::GetInt(-20, 20) / 10.0f;
        // At the cap the kind and the last value are not drawn. Inside the braces the draws go
        // left to right, an order that plain call arguments would not guarantee.
        if (tuk->GetCommodityIncrements().size() < MotiveInc::kMaxPerPerson)
          tuk->GetCommodityIncrements().push_back(
              {kMotives[Simulation::RandomUtil::GetInt(0, 3)], rate,
               static_cast<float>(Simulation::RandomUtil::GetInt(-80, 80))});
      }
      world.simulator.SimulateOneTick();
    }
    TownState state;
    for (cXPerson* tuk : tuks) {
      const short* fields = tuk->GetPersonDataArray();
      state.personData.insert(state.personData.end(), fields,
                              fields + cXPerson::kNumPersonDataFields);
      // The count goes first to keep the flat list unambiguous: a person with two actions adds 1 +
      // 2 * 2 + 1 = 6 numbers, the tree error last.
      state.queues.push_back(static_cast<int>(tuk->GetActionQueue().Count()));
      for (unsigned i = 0; i < tuk->GetActionQueue().Count(); ++i) {
        state.queues.push_back(tuk->GetActionQueue().Peek(i).GetPriority());
        // The ID is stored because addresses may differ between runs.
        state.queues.push_back(tuk->GetActionQueue().Peek(i).GetStackObject()->GetObjectID());
      }
      state.queues.push_back(tuk->GetTreeError());
      for (uint32_t kind : kMotives)
        state.motives.push_back(
            tuk->GetCommodityManager()->GetCommodity(static_cast<Simulation::CommodityKind>(kind)));
    }
    for (cXObject* lamp : lamps) {
      state.lamps.push_back(lamp->GetAttr(0));
      state.actionsRun += lamp->GetAttr(0);
    }
    return state;
  }

  ObjectDatabaseWriter m_db;
};

TEST_F(PersonDeterminismTest, TwoRunsFromOneSeedGiveTheSamePersons) {
  const TownState first = Run(20261214);
  const TownState second = Run(20261214);
  // This covers the whole state; the checks below tell which part differs.
  EXPECT_TRUE(first == second);
  EXPECT_EQ(first.personData, second.personData);
  EXPECT_EQ(first.queues, second.queues);
  EXPECT_EQ(first.motives, second.motives);
  EXPECT_EQ(first.lamps, second.lamps);
  // The persons did act: hundreds of actions ran.
  EXPECT_GT(first.actionsRun, 100);
  // Without this, a Run that ignored its seed would still pass the equality checks.
  const TownState other = Run(7);
  EXPECT_FALSE(other == first) << "another seed gives another town";
}

}  // namespace
