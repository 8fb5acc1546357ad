// The sample household lives on its lot in the game's own flow: save slot 1 is loaded as the main
// menu loads a saved game, the flow goes through the pre-game states into the level, live mode
// builds the lot, and the two adults of family 1 come out of their records as live Tuks on lot 1,
// among their furniture. They then live a few game hours there: each need falls and is restored by
// the piece that serves it, reached over the lot's own routes. The log says which interaction ran,
// on which object, when.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iomanip>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/FBA.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/ELiveMode.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "platform/libc/libc.h"
#include "tests/live/LiveHousehold.h"
#include "tests/live/LiveHouseholdTest.h"
#include "tools/sampledata/SampleHousehold.h"

namespace {

// The sample household's flow, started for each case and stopped after it.
class HouseholdOnItsLotTest : public LiveHouseholdTest {
 protected:
  void SetUp() override {
    LiveHouseholdTest::SetUp();
    m_live = m_home.Live();
  }

  TheTuksStateMachine& m_flow = m_home.Flow();
  LoadingScreenStateMachine& m_loading = m_home.Loading();
  ELiveMode* m_live = nullptr;
};

TEST_F(HouseholdOnItsLotTest, TheSavedHouseholdComesAliveOnLotOneAndLivesThere) {
  Run([this] {
    LoadSlotFromTheMainMenu();
    ASSERT_TRUE(FramesUntil([this] { return m_live->IsInitialized(); }, 400))
        << "flow state " << m_flow.GetCurStateId();
    EXPECT_EQ(m_home.Trace(), (std::vector<int32_t>{TheTuksStateMachine::kMainMenu,
                                                    TheTuksStateMachine::kPreGame,
                                                    TheTuksStateMachine::kPreGameSetup,
                                                    TheTuksStateMachine::kInLevelStory,
                                                    TheTuksStateMachine::kLiveModeInit}));

    // The town's layout holds lot 1, the player's lot, and its furniture is registered on it.
    LotsLayout* layout = LotsLayout::GetInstance();
    LogicalLot* lot = layout->GetLogicalLotFromID(SampleHousehold::kHouseNumber);
    ASSERT_NE(lot, nullptr);
    EXPECT_EQ(layout->GetPlayerLogicalLot(), lot);
    AbstractLot* home = lot->GetOwner();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->GetLotID(), SampleHousehold::kHouseNumber);
    std::map<short, std::string> names;
    for (cXObject* o : home->GetObjects()) {
      if (o->IsPerson()) continue;
      for (const SampleHousehold::Furniture& f : SampleHousehold::Catalogue())
        if (f.guid == o->GetSelector()->GetGUID()) names[o->GetID()] = f.name;
      EXPECT_EQ(o->GetData(72), SampleHousehold::kHouseNumber) << o->GetID();
    }
    EXPECT_EQ(names.size(), SampleHousehold::Catalogue().size());

    // The two adults of family 1 are live Tuks, each linked both ways to its record and standing
    // on lot 1, which is their home.
    const std::vector<cXPerson*> tuks = LiveTuks();
    ASSERT_EQ(tuks.size(), 2u);
    Family* family = GetNeighborhood()->GetFamily(SampleHousehold::kFamilyNumber);
    ASSERT_NE(family, nullptr);
    std::vector<int32_t> guids;
    for (cXPerson* tuk : tuks) {
      Neighbor* record = tuk->GetNeighbor();
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->GetPerson(), tuk);
      EXPECT_EQ(record->GetFamily(), family);
      guids.push_back(tuk->GetSelector()->GetGUID());
      EXPECT_EQ(tuk->GetCurrentLot(), home);
      EXPECT_EQ(tuk->GetHomeLot(), home);
      EXPECT_TRUE(lot->Contains(EVec2(tuk->GetLocation().x.Integer(),
                                      tuk->GetLocation().y.Integer())));
    }
    std::sort(guids.begin(), guids.end());
    EXPECT_EQ(guids,
              (std::vector<int32_t>{SampleHousehold::kTukGuid, SampleHousehold::kSecondTukGuid}));
    EXPECT_EQ(home->GetTuks().size(), 2u);

    // Live mode's start selected one of them, the player's Tuk: both are the player's to select,
    // and until the player steers, the selected one acts on its own like the other.
    cXPerson* selected = _globals.GetSelectedPerson();
    ASSERT_NE(selected, nullptr);
    EXPECT_NE(std::find(tuks.begin(), tuks.end(), selected), tuks.end());
    EXPECT_EQ(GetSimulator()->GetGlobal(cSimulator::kSelectedPerson), selected->GetID());
    for (cXPerson* tuk : tuks) {
      EXPECT_EQ(tuk->IsSelected(), tuk == selected);
      EXPECT_TRUE(tuk->IsSelectableByPlayer());
      EXPECT_TRUE(tuk->IsAutonomous());
    }

    // Live mode runs its frames and the simulator ticks the Tuks.
    cSimulator* simulator = GetSimulator();
    const int before = simulator->GetTicks();
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_TRUE(_gd.IsInLiveMode());
    EXPECT_GT(simulator->GetTicks(), before);

    // A few game hours with free will: every need falls and is restored by an interaction with
    // the piece that serves it, reached over the lot's routes.
    clib::srand(2010);
    m_home.AllowAutonomy();
    const uint32_t needs[] = {SampleHousehold::kBladder, SampleHousehold::kHunger,
                              SampleHousehold::kEnergy, SampleHousehold::kHygiene,
                              SampleHousehold::kFun};
    float start = -60.0f;
    for (cXPerson* tuk : tuks) {
      Simulation::CommodityManager* commodities = tuk->GetCommodityManager();
      for (uint32_t m : needs) {
        const auto k = static_cast<Simulation::CommodityKind>(m);
        if (!commodities->HasCommodity(k)) commodities->AddCommodity(k);
        commodities->SetCommodity(k, start);
        start += 9.0f;
      }
    }
    std::ostringstream log;
    std::map<uint32_t, int> restored, fell;
    std::vector<short> lastObject(tuks.size(), 0);
    std::vector<std::vector<float>> previous(tuks.size());
    for (size_t i = 0; i < tuks.size(); ++i)
      for (uint32_t m : needs)
        previous[i].push_back(tuks[i]->GetCommodityManager()->GetCommodity(
            static_cast<Simulation::CommodityKind>(m)));
    const int startHour = simulator->GetGlobal(cSimulator::kHour);
    int ticks = 0;
    for (; ticks < 200000 && simulator->GetGlobal(cSimulator::kHour) < startHour + 4; ++ticks) {
      m_home.TickAndAnimate();
      for (size_t i = 0; i < tuks.size(); ++i) {
        const FBA& fba = tuks[i]->GetFBA();
        if (fba.GetLastObject() != lastObject[i] && fba.GetLastObject() != 0) {
          log << simulator->GetGlobal(cSimulator::kHour) << ":" << std::setw(2)
              << std::setfill('0') << simulator->GetGlobal(cSimulator::kMinute) << " Tuk "
              << tuks[i]->GetID() << " need " << std::hex << fba.GetCurrentCommodity() << std::dec
              << " -> " << names[fba.GetLastObject()] << " entry "
              << tuks[i]->GetData(FBA::kFoundEntryAttribute) << "\n";
        }
        lastObject[i] = fba.GetLastObject();
        for (size_t n = 0; n < std::size(needs); ++n) {
          const float now = tuks[i]->GetCommodityManager()->GetCommodity(
              static_cast<Simulation::CommodityKind>(needs[n]));
          if (now >= previous[i][n] + 10.0f) ++restored[needs[n]];
          if (now < previous[i][n]) ++fell[needs[n]];
          previous[i][n] = now;
        }
      }
    }
    EXPECT_EQ(simulator->GetGlobal(cSimulator::kHour), startHour + 4) << "after " << ticks;
    for (uint32_t m : needs) {
      EXPECT_GT(fell[m], 0) << std::hex << m << "\n" << log.str();
      EXPECT_GT(restored[m], 0) << std::hex << m << "\n" << log.str();
    }
    for (cXPerson* tuk : tuks) EXPECT_EQ(tuk->GetCurrentLot(), home);
    RecordProperty("interactions", log.str());
    m_loading.LoadFinishedNow();
  });
}

}  // namespace
