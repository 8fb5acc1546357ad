#include "game/app/GameFlowLinks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/GameUi.h"
#include "game/app/OptionsRecon.h"
#include "game/ruq/RuqUtils.h"
#include "game/simulator/files/SharedOptionsManager.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/statemachine/InteractorService.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/world/instances/ETuk.h"

namespace {

TEST(GameFlowLinksTest, FlagsOfTheGameDataAndTheGlobals) {
  GameFlowLinks links;
  const bool fireBefore = _globals.IsFireCodeOverridden();
  links.ToggleFireCodeOverride();
  EXPECT_NE(_globals.IsFireCodeOverridden(), fireBefore);
  links.ToggleFireCodeOverride();
  EXPECT_EQ(_globals.IsFireCodeOverridden(), fireBefore);
  _gd.SetQuitToMainMenu(0);
  links.SetQuitToMainMenu();
  EXPECT_TRUE(_gd.IsQuitToMainMenu());
  _gd.SetQuitToMainMenu(0);
  links.SetPauseMenuLockout(true);
  EXPECT_TRUE(_globals.IsPauseMenuLockedOut());
  links.SetPauseMenuLockout(false);
  EXPECT_FALSE(_globals.IsPauseMenuLockedOut());
}

TEST(GameFlowLinksTest, FlowRequestsGoToTheFlowMailbox) {
  GameFlowLinks links;
  const auto before = StateMachineFlow::GetFlowRequest();
  links.SetFlowRequest(23);
  EXPECT_EQ(static_cast<int>(StateMachineFlow::GetFlowRequest()), 23);
  StateMachineFlow::SetFlowRequest(before);
  // Without a loading-screen machine nothing loads.
  EXPECT_FALSE(links.LoadInProgress());
  EXPECT_FALSE(links.IsIrisTransitionInComplete());
}

// Player 0's interactor and its object action menu are reached through the interactor service;
// direct control answers whether the selected Tuk acts on its own.
TEST(GameFlowLinksTest, ThePlayersInteractorAnswersThroughItsService) {
  GameFlowLinks links;
  const InteractorService savedService = GetInteractorService();
  const PresentationHooks savedHooks = cXObject::sPresentationHooks;
  SetInteractorService(InteractorService());
  cXObject::sPresentationHooks.directInteractor = nullptr;
  cXObject object;
  // Without an interactor module nothing is there and nothing happens.
  EXPECT_FALSE(links.HasPlayerInteractor());
  links.ExecuteObjectActionMenu(&object);
  links.StopObjectActionMenu();
  EXPECT_FALSE(links.IsPlayerInteractorAutonomous());

  static std::vector<std::string> calls;
  calls.clear();
  InteractorService service;
  service.hasPlayerInteractor = [](int player) { return player == 0; };
  service.executeObjectActionMenu = [](int player, cXObject* o, bool keep) {
    calls.push_back("open " + std::to_string(player) + (o != nullptr ? " object" : " none") +
                    (keep ? " kept" : ""));
  };
  service.stopObjectActionMenu = [](int player) { calls.push_back("stop " + std::to_string(player)); };
  SetInteractorService(service);
  EXPECT_TRUE(links.HasPlayerInteractor());
  links.ExecuteObjectActionMenu(&object);
  links.StopObjectActionMenu();
  EXPECT_EQ(calls, (std::vector<std::string>{"open 0 object kept", "stop 0"}));

  static PresentationHooks::DirectControl control = PresentationHooks::kNoDirectInteractor;
  cXObject::sPresentationHooks.directInteractor = [](int) { return control; };
  for (const auto state : {PresentationHooks::kNoDirectInteractor, PresentationHooks::kDirectManual,
                           PresentationHooks::kDirectAutonomous}) {
    control = state;
    EXPECT_EQ(links.IsPlayerInteractorAutonomous(), state == PresentationHooks::kDirectAutonomous);
  }
  cXObject::sPresentationHooks = savedHooks;
  SetInteractorService(savedService);
}

TEST(GameFlowLinksTest, ScreensAnswerThroughTheUiHooksAndAreAbsentWithout) {
  GameFlowLinks links;
  const GameUi before = GetGameUi();
  SetGameUi(GameUi());
  short control = 0;
  EXPECT_FALSE(links.HasHudTarget());
  EXPECT_EQ(links.GetHudTransitionTarget(), 0);
  EXPECT_FALSE(links.RequestHUD(2, 1, 0));
  EXPECT_FALSE(links.AddHUDControl(3, 0, &control));
  EXPECT_EQ(links.ManageHUD(0, 1, 0), 0);
  EXPECT_FALSE(links.CreateTukPickerTarget(0, 0, 0, false));
  EXPECT_FALSE(links.CreateInGameTarget(12));
  EXPECT_EQ(links.GetInGameResult().first, -1);

  static int s_requested = 0;
  GameUi ui;
  ui.hudPresent = [] { return true; };
  ui.hudTransitionTarget = [] { return 1; };
  ui.requestHUD = [](short mode, short subMode, short value) {
    s_requested = mode * 100 + subMode * 10 + value;
    return true;
  };
  ui.addHUDControl = [](short id, short, short* added) {
    *added = id;
    return true;
  };
  ui.inGameResult = [](short* first, short* second, bool* flag) {
    *first = 23;
    *second = 4;
    *flag = true;
  };
  SetGameUi(ui);
  EXPECT_TRUE(links.HasHudTarget());
  EXPECT_EQ(links.GetHudTransitionTarget(), 1);
  EXPECT_TRUE(links.RequestHUD(2, 1, 0));
  EXPECT_EQ(s_requested, 210);
  EXPECT_TRUE(links.AddHUDControl(5, 0, &control));
  EXPECT_EQ(control, 5);
  const GameFlowService::InGameResult result = links.GetInGameResult();
  EXPECT_EQ(result.first, 23);
  EXPECT_EQ(result.second, 4);
  EXPECT_TRUE(result.flag);
  SetGameUi(before);
}

TEST(GameFlowLinksTest, TransitionStateIsTheGlobals) {
  GameFlowLinks links;
  const int32_t type = _globals.GetTransitionType();
  const int32_t lot = _globals.GetPreviousLot();
  const short traveller = _globals.GetTransitioningNeighborID();
  links.SetTransitionType(3);
  links.SetPreviousLot(17);
  _globals.SetTransitioningNeighborID(9);
  EXPECT_EQ(links.GetTransitionType(), 3);
  EXPECT_EQ(_globals.GetPreviousLot(), 17);
  EXPECT_EQ(links.GetTransitioningNeighborID(), 9);
  // Without a neighbourhood there is no primary person, and nobody is it.
  EXPECT_EQ(links.GetPrimaryNeighborID(), 0);
  EXPECT_FALSE(links.IsPrimaryTuk(nullptr, 0));
  _globals.SetTransitionType(type);
  _globals.SetPreviousLot(lot);
  _globals.SetTransitioningNeighborID(traveller);
}

TEST(GameFlowLinksTest, InstallingMakesItTheObjectsService) {
  GameFlowService* before = GetGameFlowService();
  InstallGameFlowLinks();
  EXPECT_NE(dynamic_cast<GameFlowLinks*>(GetGameFlowService()), nullptr);
  SetGameFlowService(before);
}

// Person creation starts from an archetype only while a creation screen is open: the creation mode
// alone (0 here, the UI database being absent) is not enough.
TEST(GameFlowLinksTest, AnArchetypeIsUsedOnlyWhileACreationScreenIsOpen) {
  GameFlowService* before = GetGameFlowService();
  InstallGameFlowLinks();
  // The game data only keeps the screens' addresses; none is reached through them here.
  alignas(16) unsigned char screen[16] = {};
  EXPECT_FALSE(RuqUtils::UseArchetype());
  _gd.SetCreateAFamilyTarget(reinterpret_cast<UI::CreateAFamilyTarget*>(screen));
  EXPECT_TRUE(RuqUtils::UseArchetype());
  _gd.SetCreateAFamilyTarget(nullptr);
  _gd.SetCreateATukTarget(reinterpret_cast<UI::CreateATukTarget*>(screen));
  EXPECT_TRUE(RuqUtils::UseArchetype());
  _gd.SetCreateATukTarget(nullptr);
  EXPECT_FALSE(RuqUtils::UseArchetype());
  SetGameFlowService(before);
}

// The person render instances keep their models in the neighbourhood's cache, and find none while
// no neighbourhood is loaded.
TEST(GameFlowLinksTest, TheTuksModelCacheIsTheNeighbourhoods) {
  GameFlowService* before = GetGameFlowService();
  Neighborhood* saved = Globs::pNeighborhood;
  InstallGameFlowLinks();
  ASSERT_NE(ETuk::GetServices().tukCache, nullptr);
  Globs::pNeighborhood = nullptr;
  EXPECT_EQ(ETuk::GetServices().tukCache(), nullptr);
  Neighborhood town;
  Globs::pNeighborhood = &town;
  EXPECT_EQ(ETuk::GetServices().tukCache(), town.GetTukCache());
  Globs::pNeighborhood = saved;
  SetGameFlowService(before);
}

// The behaviour machine reads the player's active cheats from the game-wide state: the high half
// in global 32, the low half in global 46.
TEST(GameFlowLinksTest, TheTreesReadThePlayersCheats) {
  GameFlowService* before = GetGameFlowService();
  InstallGameFlowLinks();
  cSimulator simulator;
  const uint32_t saved = _globals.GetPlayerCheats();
  _globals.ClearPlayerCheats();
  _globals.TogglePlayerCheat(17);
  _globals.TogglePlayerCheat(3);
  EXPECT_EQ(simulator.GetTreeReadOnlyGlobal(cSimulator::kCheatsHigh), 2);
  EXPECT_EQ(simulator.GetTreeReadOnlyGlobal(cSimulator::kCheatsLow), 8);
  _globals.ClearPlayerCheats();
  for (int n = 0; n < 32; ++n)
    if ((saved & (1u << n)) != 0) _globals.TogglePlayerCheat(n);
  SetGameFlowService(before);
}

// The game's simulator answers the objects' value question with the neighbourhood's list of GUIDs
// left out of value counts: the first and last of the list count for nothing, their neighbours
// and GUID 0 count.
TEST(GameFlowLinksTest, TheObjectsAskTheNeighbourhoodWhichGuidsCountForValue) {
  GameFlowService* before = GetGameFlowService();
  InstallGameFlowLinks();
  cSimulator simulator;
  ObjectSimLink* link = GetObjectSimLink();
  const struct {
    uint32_t guid;
    bool counts;
  } cases[] = {{197287855u, false}, {3986908873u, false}, {1895207042u, false},
               {197287854u, true},  {197287856u, true},   {3986908874u, true}, {0u, true}};
  for (const auto& c : cases) EXPECT_EQ(c.counts, link->GuidIsOk(int(c.guid))) << c.guid;
  SetGameFlowService(before);
}

// The shared options file writes the volumes of the game's options record once the game has one;
// before that, the volumes stored with the file's manager.
TEST(GameFlowLinksTest, TheSharedOptionsFileWritesTheOptionsRecordsVolumes) {
  GameFlowService* before = GetGameFlowService();
  InstallGameFlowLinks();
  SharedOptionsManager* shared = SharedOptionsManager::GetInstance();
  shared->SetVolumes(11, 12);
  ASSERT_EQ(_globals.GetOptions(), nullptr);
  EXPECT_EQ(shared->GetSFXVolume(), 11);
  EXPECT_EQ(shared->GetMusicVolume(), 12);
  _globals.LoadIntroRequirements();
  OptionsRecon* options = _globals.GetOptions();
  ASSERT_NE(options, nullptr);
  options->SetEffectsVolume(100);
  options->SetMusicVolume(0);
  shared->UpdateDictionary();
  const std::string text = shared->BuildSavedString();
  EXPECT_NE(text.find("SFXVolume=1.000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("MusicVolume=0.000\n"), std::string::npos) << text;
  options->SetMusicVolume(35);
  EXPECT_EQ(shared->GetMusicVolume(), 35);
  SetGameFlowService(before);
}

// The objects ask the game's debug options by name through the registry: a true/false option
// answers its value; an option of another type, an unknown name or no registry answers false.
TEST(GameFlowLinksTest, TheObjectsReadTheTrueOrFalseDebugOptionsByName) {
  GameFlowService* before = GetGameFlowService();
  InstallGameFlowLinks();
  const auto option = cXObject::sPresentationHooks.debugOption;
  ASSERT_NE(option, nullptr);
  ASSERT_EQ(_globals.GetCheats(), nullptr);
  ZEMCheats& record = _globals.GetCheatRecord();
  const ZEMCheats saved = record;
  record.enable_all_objects_moveable = true;
  EXPECT_FALSE(option("enable_all_objects_moveable"));  // no registry yet
  _globals.LoadPreGlobalRequirements();
  record.enable_all_objects_moveable = true;
  EXPECT_TRUE(option("enable_all_objects_moveable"));
  record.enable_all_objects_moveable = false;
  EXPECT_FALSE(option("enable_all_objects_moveable"));
  record.sequence_lots_min_sec = 1.0f;
  EXPECT_FALSE(option("sequence_lots_min_sec"));  // a number, not true or false
  EXPECT_FALSE(option("no_such_option"));
  _globals.Reset();
  record = saved;
  SetGameFlowService(before);
}

// The objects' interactions for the selected person are the game-wide state's collection, which
// answers for itself: without a selected person the list stays empty.
TEST(GameFlowLinksTest, TheObjectsInteractionsAreCollectedByTheGlobals) {
  GameFlowLinks links;
  ASSERT_EQ(_globals.GetSelectedPerson(), nullptr);
  InteractionList list;
  EXPECT_TRUE(links.CollectInteractionsForObject(nullptr, list, 1));
  EXPECT_EQ(list.size(), 0);
  GameFlowService defaults;
  EXPECT_FALSE(defaults.CollectInteractionsForObject(nullptr, list, 1));
}

}  // namespace
