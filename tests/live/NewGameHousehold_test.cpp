// A new game on the sample data: the main menu's new game goes through the pre-game states, which
// import the disc's default neighbourhood file, move family 1 into house 1 and call family
// creation; accepted, the flow goes into the level, live mode builds lot 1 and the two adults of
// the family live there for two game hours among their furniture.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/file/ENgcFileSystem.h"
#include "game/app/EGlobal.h"
#include "game/app/ETuksApp.h"
#include "game/app/GameData.h"
#include "game/app/GameUi.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/FBA.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "platform/dvd/DVDHost.h"
#include "platform/dvd/DVDTestDisc.h"
#include "platform/libc/libc.h"
#include "tests/live/LiveHousehold.h"
#include "tests/live/LiveHouseholdTest.h"
#include "tools/sampledata/SampleHousehold.h"

namespace {

// The UI database as the flow's states and the creation screen see it.
std::map<std::string, int>* s_newGameInts = nullptr;

GameUi NewGameUi() {
  GameUi ui;
  ui.setUIDBInt = [](const char* name, int value) { (*s_newGameInts)[name] = value; };
  ui.uidbGetInt = [](const char* name) {
    auto it = s_newGameInts->find(name);
    return it == s_newGameInts->end() ? 0 : it->second;
  };
  return ui;
}

// The family-creation screen stands in as a token: the state makes, loads and deletes it.
int s_newGameCreationScreen = 0;

StateMachineScreens NewGameScreens() {
  StateMachineScreens screens;
  screens.createCreateAFamilyTarget = [] {
    return reinterpret_cast<UI::CreateAFamilyTarget*>(&s_newGameCreationScreen);
  };
  screens.deleteCreateAFamilyTarget = [](UI::CreateAFamilyTarget*) {};
  return screens;
}

// The sample household's flow fixture with the default neighbourhood file (made before the game's
// catalogue loads) on the disc under the application's neighbourhood name.
class NewGameHouseholdTest : public LiveHouseholdTest {
 protected:
  void SetUp() override {
    std::string error;
    const std::vector<uint8_t> town = SampleHousehold::DefaultNeighborhoodFile(&error);
    ASSERT_FALSE(town.empty()) << error;
    _zemFileSys.Init(EFile::kDeviceAny);
    m_savedName = ETuksApp::GetNghName();
    ETuksApp::SetNghName(SampleHousehold::kDefaultNeighborhoodName);
    m_savedUi = GetGameUi();
    s_newGameInts = &m_ints;
    SetGameUi(NewGameUi());
    m_savedScreens = GetStateMachineScreens();
    SetStateMachineScreens(NewGameScreens());
    LiveHouseholdTest::SetUp();
    if (HasFatalFailure()) return;
    // On the disc the game's catalogue is installed on.
    DVDTestDisc::WriteHost(DVDHostGetRoot() + "/" + SampleHousehold::kDefaultNeighborhoodName,
                           town);
  }
  void TearDown() override {
    LiveHouseholdTest::TearDown();
    SetStateMachineScreens(m_savedScreens);
    SetGameUi(m_savedUi);
    s_newGameInts = nullptr;
    ETuksApp::SetNghName(m_savedName.c_str());
    _gd.SetNewGamePending(false);
    _globals.SetNewGame(false);
  }

  // The main menu's new game (as its screen launches one): new game pending, the new-game
  // indicator set, flow request 30.
  void NewGameFromTheMainMenu() {
    m_home.Flow().SetNextState(TheTuksStateMachine::kMainMenu, 0.0f);
    ASSERT_TRUE(FramesUntil(
        [this] { return m_home.Flow().GetCurStateId() == TheTuksStateMachine::kMainMenu; }, 20));
    _gd.SetAuthorMode(false);
    _gd.SetNewGamePending(true);
    _globals.SetNewGameIndicator(1);
    m_home.ClearTrace();
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NEW_GAME);
  }

  std::string m_savedName;
  GameUi m_savedUi;
  StateMachineScreens m_savedScreens;
  std::map<std::string, int> m_ints;
};

TEST_F(NewGameHouseholdTest, ANewGameMovesFamilyOneIntoLotOneAndItsTuksLiveThere) {
  Run([this] {
    NewGameFromTheMainMenu();
    ASSERT_TRUE(FramesUntil(
        [this] { return m_home.Flow().GetCurStateId() == TheTuksStateMachine::kPreGameCreateAFamily; },
        100))
        << "flow state " << m_home.Flow().GetCurStateId();

    // The town is the default file's: the save file imported it into its cache and the household
    // of family 1, which waited without a house, has moved into house 1.
    EXPECT_EQ(m_home.File().GetSource(), NghResFile::kSourceCache);
    Neighborhood* town = GetNeighborhood();
    ASSERT_NE(town, nullptr);
    Family* family = town->GetFamily(SampleHousehold::kFamilyNumber);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(town->GetFamilyInHouse(SampleHousehold::kHouseNumber), family);
    EXPECT_EQ(family->GetHouseNumber(), SampleHousehold::kHouseNumber);
    EXPECT_TRUE(family->GetJustMovedIn());
    EXPECT_EQ(family->CountMembers(), 2);
    EXPECT_EQ(_gd.GetSelectedFamily(), SampleHousehold::kFamilyNumber);
    EXPECT_EQ(m_ints["RUQ_mode"], 5);  // family creation

    // The player accepts the family: the creation screen asks to go on with the memory result 1.
    for (int i = 0; i < 10; ++i) Frame();
    ASSERT_EQ(m_home.Flow().GetCurStateId(), TheTuksStateMachine::kPreGameCreateAFamily);
    EXPECT_NE(_gd.GetCreateAFamilyTarget(), nullptr);
    m_ints["MEM_result"] = 1;
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_LIVE);
    ASSERT_TRUE(FramesUntil([this] { return m_home.Live()->IsInitialized(); }, 400))
        << "flow state " << m_home.Flow().GetCurStateId();
    EXPECT_EQ(_gd.GetCreateAFamilyTarget(), nullptr);
    EXPECT_EQ(m_home.Trace(), (std::vector<int32_t>{TheTuksStateMachine::kMainMenu,
                                             TheTuksStateMachine::kPreGame,
                                             TheTuksStateMachine::kPreGameSetup,
                                             TheTuksStateMachine::kPreGameCreateAFamily,
                                             TheTuksStateMachine::kPreGameSetup,
                                             TheTuksStateMachine::kInLevelStory,
                                             TheTuksStateMachine::kLiveModeInit}));

    // Lot 1 is the player's, with the furniture of the file's house 1 on it, and the two adults
    // of family 1 stand on it as live Tuks at home.
    LotsLayout* layout = LotsLayout::GetInstance();
    LogicalLot* lot = layout->GetLogicalLotFromID(SampleHousehold::kHouseNumber);
    ASSERT_NE(lot, nullptr);
    EXPECT_EQ(layout->GetPlayerLogicalLot(), lot);
    AbstractLot* home = lot->GetOwner();
    ASSERT_NE(home, nullptr);
    std::map<short, std::string> names;
    for (cXObject* o : home->GetObjects()) {
      for (const SampleHousehold::Furniture& f : SampleHousehold::Catalogue())
        if (!o->IsPerson() && f.guid == o->GetSelector()->GetGUID()) names[o->GetID()] = f.name;
    }
    EXPECT_EQ(names.size(), SampleHousehold::Catalogue().size());
    const std::vector<cXPerson*> tuks = LiveTuks();
    ASSERT_EQ(tuks.size(), 2u);
    std::vector<int32_t> guids;
    for (cXPerson* tuk : tuks) {
      ASSERT_NE(tuk->GetNeighbor(), nullptr);
      EXPECT_EQ(tuk->GetNeighbor()->GetFamily(), family);
      EXPECT_EQ(tuk->GetCurrentLot(), home);
      EXPECT_EQ(tuk->GetHomeLot(), home);
      guids.push_back(tuk->GetSelector()->GetGUID());
    }
    std::sort(guids.begin(), guids.end());
    EXPECT_EQ(guids,
              (std::vector<int32_t>{SampleHousehold::kTukGuid, SampleHousehold::kSecondTukGuid}));

    // Live mode runs its frames; then two game hours with free will, each Tuk hungry: the needs
    // change and the Tuks use the furniture.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(_gd.IsInLiveMode());
    cSimulator* simulator = GetSimulator();
    clib::srand(2012);
    simulator->SetGlobal(39, 1);
    const auto hunger = static_cast<Simulation::CommodityKind>(SampleHousehold::kHunger);
    const auto energy = static_cast<Simulation::CommodityKind>(SampleHousehold::kEnergy);
    std::vector<float> energyBefore;
    for (cXPerson* tuk : tuks) {
      Simulation::CommodityManager* needs = tuk->GetCommodityManager();
      if (!needs->HasCommodity(hunger)) needs->AddCommodity(hunger);
      needs->SetCommodity(hunger, -60.0f);
      energyBefore.push_back(needs->HasCommodity(energy) ? needs->GetCommodity(energy) : 0.0f);
      tuk->SetPersonData(17, 1);  // autonomy allowed
      // May route: nothing in the sample Tuk's trees sets the flag yet.
      tuk->SetData(8, static_cast<short>(tuk->GetData(8) | 0x8));
    }
    std::map<std::string, int> used;
    const int startHour = simulator->GetGlobal(cSimulator::kHour);
    int ticks = 0;
    for (; ticks < 100000 && simulator->GetGlobal(cSimulator::kHour) < startHour + 2; ++ticks) {
      m_home.TickAndAnimate();
      for (cXPerson* tuk : tuks) {
        auto piece = names.find(tuk->GetFBA().GetLastObject());
        if (piece != names.end()) ++used[piece->second];
      }
    }
    EXPECT_EQ(simulator->GetGlobal(cSimulator::kHour), startHour + 2) << "after " << ticks;
    EXPECT_FALSE(used.empty());
    for (size_t i = 0; i < tuks.size(); ++i) {
      Simulation::CommodityManager* needs = tuks[i]->GetCommodityManager();
      EXPECT_GT(needs->GetCommodity(hunger), -60.0f) << tuks[i]->GetID();
      EXPECT_NE(needs->GetCommodity(energy), energyBefore[i]) << tuks[i]->GetID();
      EXPECT_EQ(tuks[i]->GetCurrentLot(), home);
    }
    m_home.Loading().LoadFinishedNow();
  });
}

}  // namespace
