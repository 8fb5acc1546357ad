// The way from the main menu into the level: a saved game, a new game through family creation, the
// lot-selection map and the quick new game, each behind the loading screen.
#include "game/statemachine/PreGameState.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "base/file/ENgcFileSystem.h"
#include "base/memory/MemoryHandle.h"
#include "engine/core/BackgroundImpl.h"
#include "engine/core/EngineTestSupport.h"
#include "game/app/EGlobal.h"
#include "game/app/ETuksApp.h"
#include "game/app/GameData.h"
#include "game/app/GameUi.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/StateMachineTestAudio.h"
#include "game/statemachine/TheTuksStates.h"
#include "game/world/EHouse.h"
#include "platform/dvd/DVDHost.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/savefile/SaveFileWriter.h"

namespace {

// The UI database as the states see it.
std::map<std::string, int>* s_preGameInts = nullptr;
std::vector<std::string>* s_preGameStrings = nullptr;

GameUi PreGameRecordingUi() {
  GameUi ui;
  ui.setUIDBInt = [](const char* name, int value) { (*s_preGameInts)[name] = value; };
  ui.uidbGetInt = [](const char* name) {
    auto it = s_preGameInts->find(name);
    return it == s_preGameInts->end() ? 0 : it->second;
  };
  ui.setUIDBString = [](const char* name, const unsigned short*) {
    s_preGameStrings->push_back(name);
  };
  return ui;
}

// The game flow and the loading screen over a neighbourhood and an empty save file, run as the
// initial thread of a virtual-time run with the background thread started (the flow's background
// jobs really run).
class PreGameTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    // The catalogue with the template person, from which new persons are made.
    ObjectDatabaseWriter db;
    AddRequiredNamespaces(db);
    if (WithTemplatePerson()) db.Namespace("template_person").AddObject(1, 0x7101);
    ASSERT_TRUE(Start(db));
    StateMachineFlow::m_stateRequest = 0;
    StateMachineFlow::m_stateCurrent = 0;
    m_savedUi = GetGameUi();
    s_preGameInts = &m_ints;
    s_preGameStrings = &m_strings;
    SetGameUi(PreGameRecordingUi());
    SetNghResFile(&m_file);
    m_file.SetSourceToCache();
    m_savedStartLot = ETuksApp::GetStartLot();
    m_savedNghName = ETuksApp::GetNghName();
    StateMachineManager::Startup();
    StateMachineManager::AddMachine(&m_flow);
    StateMachineManager::AddMachine(&m_loading);
  }
  void TearDown() override {
    m_flow.Shutdown();
    m_loading.DeleteLoadingScreen();
    StateMachineManager::Shutdown();
    Globs::ResetGameSingletons();
    SetNghResFile(nullptr);
    ETuksApp::SetStartLot(m_savedStartLot);
    ETuksApp::SetNghName(m_savedNghName.c_str());
    SetGameUi(m_savedUi);
    s_preGameInts = nullptr;
    s_preGameStrings = nullptr;
    _globals.SetNewGame(false);
    _globals.ForgetCurHouse();
    _gd.SetNewGamePending(false);
    _gd.SetAuthorMode(false);
    ObjectDataTest::TearDown();
  }
  virtual bool WithTemplatePerson() const { return true; }
  void Run(const std::function<void()>& body) {
    const int status = enginetest::RunVirtual([&] {
      ASSERT_TRUE(_background.Init());
      body();
      _background.Shutdown();
    });
    EXPECT_EQ(status, 0);
  }
  void Frame() {
    m_flow.Update(kFrame);
    m_loading.Update(kFrame);
    if (m_trace.empty() || m_trace.back() != m_flow.GetCurStateId())
      m_trace.push_back(m_flow.GetCurStateId());
  }
  bool FramesUntil(int32_t id, int limit = 40) {
    for (int i = 0; i < limit && m_flow.GetCurStateId() != id; ++i) Frame();
    return m_flow.GetCurStateId() == id;
  }
  // The main menu with the default neighbourhood's marker: variable 1 is 7 until the default
  // neighbourhood is loaded, which sets it to 0.
  void ToMainMenu() {
    m_flow.SetNextState(TheTuksStateMachine::kMainMenu, 0.0f);
    ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kMainMenu));
    Globs::InitGameSingletons();
    ASSERT_NE(GetNeighborhood(), nullptr);
    GetNeighborhood()->SetNeighborhoodVar(1, 7);
    m_trace.clear();
  }
  static short DefaultMarker() { return GetNeighborhood()->GetNeighborhoodVar(1); }
  // The town as it stands (the neighbourhood and the empty house 1) written as the disc's default
  // neighbourhood file, which a new game loads.
  // damagedSection: a layout section (0: none) whose body gets one byte changed after the write.
  void WriteTownAsDefaultNeighborhood(uint32_t damagedSection = 0) {
    ASSERT_EQ(GetHouse()->SaveFile(&m_file), 0);
    ASSERT_EQ(GetNeighborhood()->Save(&m_file, GetSaveFileVersion()), 0);
    savefile::Contents town;
    town.valid = false;
    auto take = [this](std::vector<savefile::Resource>* out, std::initializer_list<uint32_t> types) {
      for (uint32_t type : types) {
        for (short i = 1; i <= m_file.Count(type); ++i) {
          iResFile::Handle h = m_file.GetByIndex(type, i, nullptr);
          short id = 0;
          m_file.GetID(h, &id);
          const auto* bytes = static_cast<const uint8_t*>(Memory::HLock(h));
          out->push_back({type, uint16_t(id),
                          std::vector<uint8_t>(bytes, bytes + Memory::HGetSize(h))});
          Memory::HUnlock(h);
        }
      }
    };
    using savefile::Tag;
    take(&town.host, {Tag("TATT"), Tag("TUKI"), Tag("HOUS")});
    take(&town.both, {Tag("NGBH"), Tag("NBRS"), Tag("FAMI"), Tag("User")});
    take(&town.house, {Tag("Arry"), Tag("objt"), Tag("ObjM"), Tag("DUMP")});
    std::vector<uint8_t> image = savefile::WriteSaveFile(town, 17, false);
    if (damagedSection != 0)
      image[NghResFile::s_nghLayout17.GetSectionOffset(damagedSection) + 40] ^= 0x5A;
    DVDTestDisc::WriteHost(DVDHostGetRoot() + "/DEFAULT.NGH", image);
    _zemFileSys.Init(EFile::kDeviceAny);
    ETuksApp::SetNghName("DEFAULT.NGH");
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  TheTuksStateMachine m_flow;
  LoadingScreenStateMachine m_loading;
  NghResFile m_file;
  GameUi m_savedUi;
  std::map<std::string, int> m_ints;
  std::vector<std::string> m_strings;
  int32_t m_savedStartLot = 0;
  std::string m_savedNghName;
  std::vector<int32_t> m_trace;
};

TEST_F(PreGameTest, ASavedGameGoesThroughSetUpIntoTheLevelWithoutTheDefaultNeighbourhood) {
  Run([this] {
    ToMainMenu();
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PRE_GAME);
    ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kInLevelStory));
    EXPECT_EQ(m_trace, (std::vector<int32_t>{TheTuksStateMachine::kMainMenu,
                                             TheTuksStateMachine::kPreGame,
                                             TheTuksStateMachine::kPreGameSetup,
                                             TheTuksStateMachine::kInLevelStory}));
    EXPECT_EQ(DefaultMarker(), 7);
    EXPECT_STREQ(GameData::GetLastStageEndLabel(), "PreGameNew");
    EXPECT_EQ(_gd.GetGameState(), GameData::GameState(3));
    EXPECT_EQ(StateMachineFlow::GetCurrentState(), StateMachineFlow::GAMESTATE_MOVE_IN);
    EXPECT_EQ(m_flow.GetCallDepth(), 1u);  // inside the main menu's call
    // The house was entered with the UI off behind the loading screen (mode 7).
    EXPECT_TRUE(_globals.HasEnteredHouse());
    EXPECT_EQ(_globals.GetHouseNumberToEnter(), 1);
    EXPECT_FALSE(_globals.IsUIUpdateEnabled());
    EXPECT_FALSE(_globals.IsUIDrawEnabled());
    EXPECT_EQ(m_loading.GetMode(), 4);  // the main menu's load carries on
    EXPECT_EQ(m_ints["RUQ_mode"], PreGameSetupState::kRuqModeFamily);
    EXPECT_EQ(m_ints.count("RUQ_lotnumber"), 0u);
    EXPECT_EQ(m_strings,
              (std::vector<std::string>{"Player1FirstName", "Player1LastName", "FamilyName"}));
    m_loading.LoadFinishedNow();
  });
}

// A new game: 11 loads the default neighbourhood, 13 moves family 1 into house 1 and calls family
// creation (12) behind the loading screen (mode 6). Accepting creation leads into the level;
// cancelling returns 1 to the main menu, which rebuilds itself and keeps the game.
class PreGameNewGameTest : public PreGameTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(PreGameNewGameTest, ANewGameCallsFamilyCreationAndFollowsItsOutcome) {
  const int32_t outcome = GetParam();
  Run([this, outcome] {
    ToMainMenu();
    _gd.SetNewGamePending(true);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NEW_GAME);
    ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kPreGameCreateAFamily));
    EXPECT_EQ(m_trace, (std::vector<int32_t>{TheTuksStateMachine::kMainMenu,
                                             TheTuksStateMachine::kPreGame,
                                             TheTuksStateMachine::kPreGameSetup,
                                             TheTuksStateMachine::kPreGameCreateAFamily}));
    EXPECT_EQ(DefaultMarker(), 0);
    EXPECT_STREQ(GameData::GetLastStageEndLabel(), "PreGameContinue");
    EXPECT_TRUE(_globals.IsNewGame());
    EXPECT_EQ(ETuksApp::GetStartLot(), 1);
    EXPECT_EQ(_gd.GetSelectedFamily(), 1);
    EXPECT_EQ(m_ints["RUQ_lotnumber"], 1);
    EXPECT_EQ(m_loading.GetMode(), 3);  // the main menu's load carries on
    const Family* family = GetNeighborhood()->GetFamilyInHouse(1);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->GetNumber(), 1);
    EXPECT_EQ(m_flow.GetCallDepth(), 2u);

    EHouse house;
    _globals.SetCurHouseRoot(&house);
    m_flow.ReturnFromState(outcome);
    if (outcome == TheTuksStateMachine::kCallFinished) {
      ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kInLevelStory));
      EXPECT_EQ(StateMachineFlow::GetCurrentState(), StateMachineFlow::GAMESTATE_MOVE_IN);
      EXPECT_EQ(m_flow.GetCallDepth(), 1u);
    } else {
      ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kMainMenu));
      Frame();
      EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kMainMenu);
      EXPECT_EQ(m_flow.GetCallDepth(), 0u);
      // No game shutdown: the house root and the families stay.
      EXPECT_EQ(_globals.GetCurHouse(), &house);
      EXPECT_NE(GetNeighborhood()->GetFamily(1), nullptr);
    }
    _globals.ForgetCurHouse();
    m_loading.LoadFinishedNow();
  });
}

INSTANTIATE_TEST_SUITE_P(Outcomes, PreGameNewGameTest,
                         ::testing::Values(TheTuksStateMachine::kCallFinished,
                                           TheTuksStateMachine::kCallBackedOut));

// Who lives in house 1 when a new game's set-up starts, and who lives there after it.
struct PreGameHouseCase {
  int32_t resident;         // the family in house 1 before, 0 for none
  bool familyOneExists;     // family 1 in the neighbourhood before
  int32_t evictedHouseNow;  // the resident's house afterwards (-1: no resident)
};

class PreGameHouseTest : public PreGameTest,
                         public ::testing::WithParamInterface<PreGameHouseCase> {};

TEST_P(PreGameHouseTest, AnotherFamilyInHouseOneIsEvictedBeforeFamilyOneMovesIn) {
  const PreGameHouseCase c = GetParam();
  Run([this, c] {
    ToMainMenu();
    Neighborhood* hood = GetNeighborhood();
    if (c.familyOneExists) {
      ASSERT_NE(hood->MakeNewFreePlayFamily(1), nullptr);
    }
    Family* resident = nullptr;
    if (c.resident != 0) {
      resident = hood->GetFamily(c.resident);
      if (resident == nullptr) resident = hood->MakeNewFreePlayFamily(c.resident);
      ASSERT_NE(resident, nullptr);
      resident->SetHouseNumber(1);
    }
    // The town is the new game's: its default neighbourhood.
    WriteTownAsDefaultNeighborhood();
    _gd.SetNewGamePending(true);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NEW_GAME);
    ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kPreGameSetup));
    const Family* inHouse = hood->GetFamilyInHouse(1);
    ASSERT_NE(inHouse, nullptr);
    EXPECT_EQ(inHouse->GetNumber(), 1);
    if (resident != nullptr) {
      resident = hood->GetFamily(c.resident);  // as the default neighbourhood made it
      ASSERT_NE(resident, nullptr);
      EXPECT_EQ(resident->GetHouseNumber(), c.evictedHouseNow);
    }
    ASSERT_NE(hood->GetFamily(1), nullptr);
    m_loading.LoadFinishedNow();
  });
}

INSTANTIATE_TEST_SUITE_P(Residents, PreGameHouseTest,
                         ::testing::Values(PreGameHouseCase{0, false, -1},
                                           PreGameHouseCase{5, false, 0},
                                           PreGameHouseCase{5, true, 0},
                                           PreGameHouseCase{1, true, 1}));

// The town of a new game is the default neighbourhood file's. A file that is missing, or whose
// neighbourhood section is damaged, gives an empty town; one damaged only in a house's contents
// still gives its town (the sections read before stay). The town is saved back into the save file
// and variables 1 and 2 are cleared either way.
struct PreGameDefaultTownCase {
  const char* label;
  bool written;
  uint32_t damagedSection;  // 3: the neighbourhood's, 5: the houses'
  bool town;                // the file's town is built
};

class PreGameDefaultTownTest : public PreGameTest,
                               public ::testing::WithParamInterface<PreGameDefaultTownCase> {};

TEST_P(PreGameDefaultTownTest, TheNewGamesTownIsTheDefaultFilesWhenItImports) {
  const PreGameDefaultTownCase c = GetParam();
  Run([this, c] {
    Globs::InitGameSingletons();
    Neighborhood* hood = GetNeighborhood();
    ASSERT_NE(hood->MakeNewFreePlayFamily(5), nullptr);
    if (c.written) {
      WriteTownAsDefaultNeighborhood(c.damagedSection);
    } else {
      _zemFileSys.Init(EFile::kDeviceAny);
      ETuksApp::SetNghName("DEFAULT.NGH");
    }
    hood->SetNeighborhoodVar(1, 7);
    hood->SetNeighborhoodVar(2, 7);
    _gd.LoadDefaultNeighborhood();
    EXPECT_EQ(hood->GetFamily(5) != nullptr, c.town) << c.label;
    EXPECT_NE(hood->GetFamily(0), nullptr) << c.label;  // every town has the default family
    EXPECT_EQ(hood->GetNeighborhoodVar(1), 0) << c.label;
    EXPECT_EQ(hood->GetNeighborhoodVar(2), 0) << c.label;
    EXPECT_EQ(m_file.Count(savefile::Tag("NGBH")), 1) << c.label;
    EXPECT_EQ(m_file.Count(savefile::Tag("FAMI")), c.town ? 2 : 1) << c.label;
  });
}

INSTANTIATE_TEST_SUITE_P(
    Files, PreGameDefaultTownTest,
    ::testing::Values(PreGameDefaultTownCase{"whole", true, 0, true},
                      PreGameDefaultTownCase{"missing", false, 0, false},
                      PreGameDefaultTownCase{"neighbourhood damaged", true, 3, false},
                      PreGameDefaultTownCase{"house damaged", true, 5, true}));

// The quick new game with a family 1 that has no member: the menu's music stops, the default
// neighbourhood loads again even though it is in, one person is made, takes the start lot in its
// data and is selected, and the family moves into the start lot.
TEST_F(PreGameTest, TheQuickNewGameMakesAndSelectsAPersonForAnEmptyFamily) {
  Run([this] {
    ToMainMenu();
    RecordingTestAudio audio;
    ETuksApp::SetStartLot(3);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_LIVE);
    ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kInLevelStory, 60));
    EXPECT_EQ(m_trace, (std::vector<int32_t>{TheTuksStateMachine::kMainMenu,
                                             TheTuksStateMachine::kZarqModeNewGame,
                                             TheTuksStateMachine::kInLevelStory}));
    EXPECT_EQ(DefaultMarker(), 0);
    EXPECT_EQ(_globals.GetTransitionType(), ZarqModeNewGameState::kTransitionType);
    EXPECT_EQ(m_loading.GetMode(), ZarqModeNewGameState::kLoadingMode);
    Family* family = GetNeighborhood()->GetFamily(1);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->GetHouseNumber(), 3);
    EXPECT_EQ(_gd.GetSelectedFamily(), 1);
    EXPECT_EQ(ETuksApp::GetStartLot(), 3);
    ASSERT_EQ(family->CountMembers(), 1);
    const Neighbor* primary = _gd.GetPlayer().GetPrimaryNeighbor();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->GetNeighborPersonData(ZarqModeNewGameState::kHomeLotEntry), 3);
    EXPECT_EQ(_gd.GetInitialTukSelection(), primary->GetID());
    EXPECT_TRUE(_globals.HasEnteredHouse());
    EXPECT_GE(audio.stops, 1);
    m_loading.LoadFinishedNow();
  });
}

// A catalogue without the template person makes no person: the empty family has no primary person
// to give the lot to, and the quick new game still enters the level.
class PreGameNoTemplateTest : public PreGameTest {
 protected:
  bool WithTemplatePerson() const override { return false; }
};

TEST_F(PreGameNoTemplateTest, TheQuickNewGameWithoutAPrimaryPersonStillEntersTheLevel) {
  Run([this] {
    ToMainMenu();
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_LIVE);
    ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kInLevelStory, 60));
    ASSERT_NE(GetNeighborhood()->GetFamily(1), nullptr);
    EXPECT_EQ(GetNeighborhood()->GetFamily(1)->CountMembers(), 0);
    EXPECT_EQ(_gd.GetPlayer().GetPrimaryNeighbor(), nullptr);
    EXPECT_EQ(_gd.GetInitialTukSelection(), 0);
    EXPECT_TRUE(_globals.HasEnteredHouse());
    m_loading.LoadFinishedNow();
  });
}

// In author mode the quick new game selects family 0 and leaves the entered-house flag clear.
TEST_F(PreGameTest, TheQuickNewGameInAuthorModeTakesFamilyZero) {
  Run([this] {
    ToMainMenu();
    ETuksApp::SetStartLot(2);
    _gd.SetAuthorMode(true);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_LIVE);
    ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kInLevelStory, 60));
    EXPECT_EQ(_gd.GetSelectedFamily(), 0);
    EXPECT_FALSE(_globals.HasEnteredHouse());
    ASSERT_NE(GetNeighborhood()->GetFamily(1), nullptr);
    EXPECT_EQ(GetNeighborhood()->GetFamily(1)->CountMembers(), 0);
    m_loading.LoadFinishedNow();
  });
}

// The lot-selection map enters the level on any request once the loading screen is up, moving the
// selected family into the start lot.
TEST_F(PreGameTest, TheLotMapEntersTheLevelOnAnyRequest) {
  Run([this] {
    ToMainMenu();
    Family* family = GetNeighborhood()->MakeNewFreePlayFamily(4);
    ASSERT_NE(family, nullptr);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NEIGHBORHOOD);
    ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kNeighborhood));
    m_loading.LoadFinishedNow();
    _gd.SetSelectedFamily(4);
    ETuksApp::SetStartLot(6);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(m_flow.GetCurStateId(), TheTuksStateMachine::kNeighborhood);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::eGameState(5));  // no request of its own
    ASSERT_TRUE(FramesUntil(TheTuksStateMachine::kInLevelStory));
    EXPECT_EQ(family->GetHouseNumber(), 6);
    EXPECT_EQ(m_loading.GetMode(), NeighborhoodState::kLevelLoadingMode);
    m_loading.LoadFinishedNow();
  });
}

// The member search gives the first member with a record and reads only indexes below the count.
TEST_F(PreGameTest, TheFirstMemberWithARecordIsFoundAmongTheMembersOnly) {
  Globs::InitGameSingletons();
  Neighborhood* hood = GetNeighborhood();
  Family* family = hood->MakeNewFreePlayFamily(2);
  ASSERT_NE(family, nullptr);
  EXPECT_EQ(ZarqModeNewGameState::FirstMemberWithRecord(nullptr), 0);
  EXPECT_EQ(ZarqModeNewGameState::FirstMemberWithRecord(family), 0);
  family->AddMember(999);  // a member without a record
  Neighbor* record = nullptr;
  ASSERT_EQ(hood->AddNewCharacter(&record, false), 0);
  ASSERT_EQ(hood->AddToFamily(record, family), 0);
  ASSERT_EQ(family->CountMembers(), 2);
  EXPECT_EQ(ZarqModeNewGameState::FirstMemberWithRecord(family), 1);
}

}  // namespace
