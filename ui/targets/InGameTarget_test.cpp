// The in-game screen arbiter's table and its answers: which screen may be created and which
// action may run beside the open screens and the game's situations.
#include "ui/targets/InGameTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "game/animation/SAnimator2.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/StateMachineFlow.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIUpdateTable.h"
#include "game/interactor/InteractorTestBits.h"
#include "game/interactor/ObjectActionMenu.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "ui/core/UIDB.h"
#include "ui/targets/HUDTarget.h"
#include "ui/targets/livemode/OpportunityTarget.h"
#include "ui/targets/livemode/PieMenuTestBits.h"

namespace {

using T = InGameTarget;

class InGameTargetTest : public ::testing::Test {
 protected:
  void TearDown() override {
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GetCurrentState());
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UIUpdateTable::Shutdown();
  }
};

// Lookups find the records wherever the table keeps them; an id without one has priority 4 and
// empty lists; only ids 0 to 12 are slots.
TEST_F(InGameTargetTest, TheTableAnswersEachIdAndFallsBackWithoutARecord) {
  const struct Case {
    int32_t id;
    bool record;
    int32_t priority;
    bool liveToTop, tnsToTop, valid;
  } cases[] = {
      {T::kTukMenu, true, 4, false, false, true},
      {T::kCareerSelection, true, 3, false, true, true},
      {T::kCareerAction, true, 3, true, true, true},
      {T::kPauseMenu, true, 2, false, false, true},
      {T::kKickOut, true, 3, false, false, true},
      {T::kPieMenu, true, 4, false, false, false},
      {T::kLifetimeHappiness, true, 1, false, false, false},
      {T::kSystemMessage3, true, 4, false, false, false},
      {T::kPieMenuTrigger, true, 4, false, false, false},
      {33, false, 4, false, false, false},
      {T::kNone, false, 4, false, false, false},
      {-1, false, 4, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(T::GetTargetInfo(c.id) != nullptr, c.record);
    EXPECT_EQ(T::GetTargetPriority(c.id), c.priority);
    EXPECT_EQ(T::ShouldLiveModeToTop(c.id), c.liveToTop);
    EXPECT_EQ(T::ShouldTNSToTop(c.id), c.tnsToTop);
    EXPECT_EQ(T::IsTargetIDValid(c.id), c.valid);
    if (!c.record) {
      EXPECT_EQ(T::GetAllowTargetList(c.id), uint64_t(1) << T::kNone);
      EXPECT_EQ(T::GetBlockTargetList(c.id), uint64_t(1) << T::kNone);
    }
  }
  int refreshing = 0;
  for (const T::InGameTargetInfo& info : T::kInGameTargetInfo) refreshing += info.canRefresh;
  EXPECT_EQ(refreshing, 1);
}

// A blocker blocks a candidate of equal or weaker priority unless it allows it, and always blocks
// what its block list names.
TEST_F(InGameTargetTest, ABlockerBlocksByPriorityUnlessItAllowsAndAlwaysByItsList) {
  const struct Case {
    const char* what;
    int32_t candidate, blocker;
    bool blocked;
  } cases[] = {
      {"equal priority", T::kTukMenu, T::kTownView, true},
      {"weaker candidate", T::kTukMenu, T::kCareerAction, true},
      {"stronger candidate", T::kCareerAction, T::kTukMenu, false},
      {"allowed through", T::kTukSwitcher, T::kCareerAction, false},
      {"saving allowed by the pause menu", T::kSaveGame, T::kPauseMenu, false},
      {"the pause menu blocked by build/buy", T::kPauseMenu, T::kBuildBuy, true},
      {"the pause menu blocked by a weak system message", T::kPauseMenu, T::kSystemMessage3, true},
      {"saving blocked in water", T::kSaveGame, T::kInWater, true},
      {"the town view not blocked while busy", T::kTownView, T::kBusy, false},
      {"the town view blocked while busy with an object", T::kTownView, T::kBusyWithObject, true},
      {"karma power lets the Tuk menu through", T::kTukMenu, T::kKarmaPower, false},
      {"nothing blocks a stronger id without a record", 33, T::kActionPanel, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(T::ShouldBlockTarget(c.candidate, c.blocker), c.blocked) << c.what;
}

// Open screens block by their records; a disabled slot refuses creation but not the action test;
// a pending flow request 22 refuses saving and every other id of its priority or weaker.
TEST_F(InGameTargetTest, OpenScreensDisabledSlotsAndTheFlowRequestDecide) {
  T arbiter;
  EXPECT_TRUE(arbiter.CanCreateTarget(T::kPauseMenu));
  EXPECT_TRUE(arbiter.CanDoAction(T::kSaveGame));

  arbiter.SetTarget(T::kBuildBuy, std::make_shared<UIObjectBase>());
  EXPECT_TRUE(arbiter.IsTargetActive(T::kBuildBuy));
  EXPECT_FALSE(arbiter.CanCreateTarget(T::kPauseMenu));
  EXPECT_FALSE(arbiter.CanCreateTarget(T::kTukMenu));
  EXPECT_TRUE(arbiter.CanCreateTarget(T::kShopping));
  arbiter.DestoryTarget(T::kBuildBuy);
  EXPECT_FALSE(arbiter.IsTargetActive(T::kBuildBuy));

  // A screen in the pause menu's slot lets saving through and nothing of priority 2 or weaker.
  arbiter.SetTarget(T::kPauseMenu, std::make_shared<UIObjectBase>());
  EXPECT_TRUE(arbiter.CanDoAction(T::kSaveGame));
  EXPECT_FALSE(arbiter.CanDoAction(T::kCancelAction));
  EXPECT_FALSE(arbiter.CanCreateTarget(T::kPauseMenu));
  arbiter.ResetAll();
  EXPECT_FALSE(arbiter.IsTargetActive(T::kPauseMenu));

  arbiter.EnableTarget(T::kPauseMenu, false);
  arbiter.EnableTarget(T::kSaveGame, false);
  EXPECT_FALSE(arbiter.CanCreateTarget(T::kPauseMenu));
  EXPECT_TRUE(arbiter.IsTargetEnabled(T::kSaveGame));
  arbiter.EnableTarget(T::kPauseMenu, true);

  StateMachineFlow::SetFlowRequest(StateMachineFlow::eGameState(T::kBlockingFlowRequest));
  ASSERT_TRUE(StateMachineFlow::IsFlowRequestPending());
  EXPECT_FALSE(arbiter.CanDoAction(T::kSaveGame));
  EXPECT_FALSE(arbiter.CanDoAction(T::kCancelAction));
  EXPECT_TRUE(arbiter.CanCreateTarget(T::kPauseMenu));
  EXPECT_TRUE(arbiter.CanCreateTarget(T::kCareerAction));
  StateMachineFlow::SetFlowRequest(StateMachineFlow::eGameState(21));
  EXPECT_TRUE(arbiter.CanDoAction(T::kSaveGame));
}

// The opportunity offer opens in slot 4 with copies of its texts (cut at 4095 characters); the
// player's button reaches the waiting answer once and the offer asks to close; a second button,
// or one on an offer without an answer, only closes it. An open pause menu refuses the offer.
TEST_F(InGameTargetTest, AnOpportunityOfferHandsThePlayersButtonToItsAnswer) {
  struct Answer {
    static void Take(void* context, int button) {
      static_cast<Answer*>(context)->buttons.push_back(button);
    }
    std::vector<int> buttons;
  } answer;
  auto text = [](const unsigned short* wide) {
    std::string out;
    for (; wide != nullptr && *wide != 0; ++wide) out += char(*wide);
    return out;
  };
  T arbiter;
  std::vector<unsigned short> title = {'F', 'i', 'x', 0};
  std::vector<unsigned short> description(5000, 'd');
  description.back() = 0;
  ASSERT_TRUE(arbiter.SpawnOpportunity(7, title.data(), description.data(), &Answer::Take, &answer));
  auto* offer = dynamic_cast<UI::OpportunityTarget*>(arbiter.GetTarget(T::kOpportunity).get());
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->GetIcon(), 7u);
  title[0] = 'M';
  for (const char* name : {"PPO_title", "PPO_description", "PPO_other"}) {
    unsigned short* shown = offer->GetLocalizable(name);
    ASSERT_NE(shown, nullptr);
    const std::string expected = std::string(name) == "PPO_title"         ? "Fix"
                                 : std::string(name) == "PPO_description" ? std::string(4095, 'd')
                                                                          : "";
    EXPECT_EQ(text(shown), expected) << name;
    TuksKelFreeFunc(shown);
  }
  char* exists = offer->GetVariable("PPO_exists");
  ASSERT_NE(exists, nullptr);
  EXPECT_STREQ(exists, "loaded");
  TuksKelFreeFunc(exists);
  EXPECT_FALSE(offer->ToExit());
  offer->SetVariable("PPO_Choice", "0");
  EXPECT_EQ(answer.buttons, std::vector<int>{0});
  EXPECT_TRUE(offer->ToExit());
  offer->SetVariable("PPO_Choice", "1");
  EXPECT_EQ(answer.buttons, std::vector<int>{0}) << "answered once";
  arbiter.DestoryTarget(T::kOpportunity);

  CBFunctor1<int> unbound;
  UI::OpportunityTarget alone(3, nullptr, nullptr, unbound);
  alone.OnButtonSelect(0);
  EXPECT_TRUE(alone.ToExit());

  arbiter.SetTarget(T::kPauseMenu, std::make_shared<UIObjectBase>());
  EXPECT_FALSE(arbiter.SpawnOpportunity(7, title.data(), nullptr, &Answer::Take, &answer));
  EXPECT_FALSE(arbiter.IsTargetActive(T::kOpportunity));
  EXPECT_EQ(answer.buttons, std::vector<int>{0});
}

// The slots hold ids 0 to 12 only; the movie's name of the screen answers "loaded".
TEST_F(InGameTargetTest, OnlySlotIdsAreStoredAndTheMovieLearnsTheScreenExists) {
  T arbiter;
  arbiter.SetTarget(T::kPieMenu, std::make_shared<UIObjectBase>());
  arbiter.SetTarget(-1, std::make_shared<UIObjectBase>());
  EXPECT_EQ(arbiter.GetTarget(T::kPieMenu), nullptr);
  EXPECT_FALSE(arbiter.IsTargetActive(T::kPieMenu));
  EXPECT_TRUE(arbiter.CanCreateTarget(T::kTukMenu));
  char* answer = arbiter.GetVariable("IGO_exists");
  ASSERT_NE(answer, nullptr);
  EXPECT_STREQ(answer, "loaded");
  TuksKelFreeFunc(answer);
  answer = arbiter.GetVariable("IGO_other");
  ASSERT_NE(answer, nullptr);
  EXPECT_STREQ(answer, "");
  TuksKelFreeFunc(answer);
}

// The frame: five loading frames run nothing else; after them a screen that asks to exit is
// deleted only while a Tuk is selected, and then on the first such frame, because the open screen
// (every screen but the career action screen) stops the refresh rotation at its exit step.
TEST_F(InGameTargetTest, FinishedScreensGoOnlyWhileATukIsSelected) {
  T arbiter;
  auto screen = std::make_shared<UIObjectBase>();
  std::weak_ptr<UIObjectBase> watch = screen;
  arbiter.SetTarget(T::kPauseMenu, std::move(screen));
  watch.lock()->RequestExit();
  ObjSelector selector;
  cXPerson person(&selector);
  _globals.SetSelectedPerson(&person);
  for (uint32_t frame = 1; frame <= 5; ++frame) {
    arbiter.Update();
    EXPECT_EQ(arbiter.GetLoadStage(), frame);
  }
  EXPECT_TRUE(arbiter.IsTargetActive(T::kPauseMenu)) << "loading";
  _globals.SetSelectedPerson(nullptr);
  for (int frame = 0; frame < 8; ++frame) arbiter.Update();
  EXPECT_TRUE(arbiter.IsTargetActive(T::kPauseMenu)) << "no Tuk selected";
  _globals.SetSelectedPerson(&person);
  arbiter.Update();
  EXPECT_FALSE(arbiter.IsTargetActive(T::kPauseMenu));
  EXPECT_TRUE(watch.expired());
  // With no screen open the rotation runs its four steps in turn.
  std::vector<int32_t> steps;
  for (int frame = 0; frame < 4; ++frame) {
    arbiter.Update();
    steps.push_back(arbiter.GetRefreshStep());
  }
  EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3, 0}));
  _globals.SetSelectedPerson(nullptr);
}

// The HUD controller makes the arbiter when the game holds none and deletes the one the game
// holds when it goes.
TEST_F(InGameTargetTest, TheHudMakesTheArbiterAndDeletesItWithItself) {
  ASSERT_EQ(_gd.GetInGameTarget(), nullptr);
  auto hud = std::make_unique<HUDTarget>();
  InGameTarget* arbiter = _gd.GetInGameTarget();
  ASSERT_NE(arbiter, nullptr);
  HUDTarget second;
  EXPECT_EQ(_gd.GetInGameTarget(), arbiter);
  hud.reset();
  EXPECT_EQ(_gd.GetInGameTarget(), nullptr);
}

// The game's situations block by their records: the karma tool lets the Tuk menu through, another
// tool than direct control blocks what is not stronger than 3, a Tuk in a vehicle or burning
// blocks the town view, and the visible pie menu blocks what is not stronger than 4. No active
// interactor is no tool.
TEST_F(InGameTargetTest, SituationsOfTheGameBlockByTheirRecords) {
  SimulatorTestWorld world;
  std::string log;
  InteractorModule::RecordingInteractorGuard guard(&log);
  InteractorModule::InteractorManager& manager =
      InteractorModule::InteractorManager::GetSingleton();
  InteractorModule::InteractorManager::InteractorParams players;
  players.numPlayers = 1;
  players.maxPlayers = 2;
  manager.Initialize(players);
  auto tool = [&](InteractorModule::InteractorType type) {
    if (type == InteractorModule::kInteractorNone) {
      manager.ChangeActiveInteractorToNull(0);
    } else {
      InteractorModule::Interactor::InteractorParams request;
      request.type = type;
      request.playerId = 0;
      manager.ChangeActiveInteractor(request);
    }
    manager.Update(0.0f);
  };
  ObjSelector selector;
  cXPerson person(&selector);
  T arbiter;
  const struct Case {
    const char* what;
    InteractorModule::InteractorType tool;
    bool vehicle, burning;
    int32_t id;
    bool allowed;
  } cases[] = {
      {"the karma tool lets the Tuk menu through", InteractorModule::kKarmaPowerManipulator,
       false, false, T::kTukMenu, true},
      {"but not the town view", InteractorModule::kKarmaPowerManipulator, false, false,
       T::kTownView, false},
      {"a tool blocks the Tuk menu", InteractorModule::kPlaceManipulator, false, false,
       T::kTukMenu, false},
      {"and saving", InteractorModule::kPlaceManipulator, false, false, T::kSaveGame, false},
      {"not the career action screen's equal", InteractorModule::kPlaceManipulator, false, false,
       T::kCareerAction, false},
      {"nor the pause menu", InteractorModule::kPlaceManipulator, false, false, T::kPauseMenu,
       true},
      {"direct control is no tool", InteractorModule::kDirectInteractor, false, false,
       T::kSaveGame, true},
      {"no interactor is no tool", InteractorModule::kInteractorNone, false, false, T::kSaveGame,
       true},
      {"in a vehicle: no town view", InteractorModule::kDirectInteractor, true, false,
       T::kTownView, false},
      {"in a vehicle: no Tuk menu either", InteractorModule::kDirectInteractor, true, false,
       T::kTukMenu, false},
      {"burning: no town view", InteractorModule::kDirectInteractor, false, true, T::kTownView,
       false},
      {"burning: the Tuk menu", InteractorModule::kDirectInteractor, false, true, T::kTukMenu,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tool(c.tool);
    ASSERT_EQ(manager.GetPlayerInteractorType(0), c.tool);
    person.SetIsInVehicle(c.vehicle);
    person.SetIsBurning(c.burning);
    _globals.SetSelectedPerson(&person);
    EXPECT_EQ(arbiter.CanDoAction(c.id), c.allowed);
    EXPECT_EQ(arbiter.CanCreateTarget(c.id), c.allowed);
    _globals.SetSelectedPerson(nullptr);
  }
  // Without a selected Tuk its situations do not count.
  person.SetIsInVehicle(true);
  EXPECT_TRUE(arbiter.CanCreateTarget(T::kTownView));
  person.SetIsInVehicle(false);
  // A Tuk swimming or kite surfing is in water: no build/buy, no saving, no pie menu from the
  // panel; the weak situation lets the rest through.
  tool(InteractorModule::kDirectInteractor);
  auto* animator = new SAnimator2();
  person.SetSAnimator(animator);
  _globals.SetSelectedPerson(&person);
  for (int state : {SAnimator2::kOnGround, SAnimator2::kSwimming, SAnimator2::kKiteSurfing,
                    SAnimator2::kInVehicle}) {
    SCOPED_TRACE(state);
    animator->UpdateLocomotionState(state);
    const bool water = state == SAnimator2::kSwimming || state == SAnimator2::kKiteSurfing;
    EXPECT_EQ(T::IsTukCurrentlyInWater(), water);
    EXPECT_EQ(arbiter.CanCreateTarget(T::kBuildBuy), !water);
    EXPECT_EQ(arbiter.CanDoAction(T::kSaveGame), !water);
    EXPECT_EQ(arbiter.CanDoAction(T::kPieMenuTrigger), !water);
    EXPECT_TRUE(arbiter.CanCreateTarget(T::kTukMenu));
  }
  _globals.SetSelectedPerson(nullptr);
  EXPECT_FALSE(T::IsTukCurrentlyInWater()) << "no selected Tuk";
  // The system messages of classes 0 to 3 keep the pause menu away; the person switch lets the
  // career action screen through; the career action screen lets the person switcher through.
  for (int32_t message = T::kSystemMessage0; message <= T::kSystemMessage3; ++message)
    EXPECT_TRUE(T::ShouldBlockTarget(T::kPauseMenu, message)) << message;
  EXPECT_FALSE(T::ShouldBlockTarget(T::kCareerAction, T::kSwitchingPerson));
  EXPECT_TRUE(T::ShouldBlockTarget(T::kTukMenu, T::kSwitchingPerson));
  EXPECT_FALSE(T::ShouldBlockTarget(T::kTukSwitcher, T::kCareerAction));
}

// The level's screens refresh only while every open screen allows it: none open, or the career
// action screen alone.
TEST_F(InGameTargetTest, OnlyTheCareerActionScreenLetsTheLevelsScreensRefresh) {
  T arbiter;
  EXPECT_TRUE(arbiter.CanRefresh());
  arbiter.SetTarget(T::kCareerAction, std::make_shared<UIObjectBase>());
  EXPECT_TRUE(arbiter.CanRefresh());
  arbiter.SetTarget(T::kTukPicker, std::make_shared<UIObjectBase>());
  EXPECT_FALSE(arbiter.CanRefresh());
  arbiter.DestoryTarget(T::kCareerAction);
  EXPECT_FALSE(arbiter.CanRefresh());
}

// A screen placed in a slot resets the result a behaviour reads back.
TEST_F(InGameTargetTest, PlacingAScreenResetsTheBehavioursResult) {
  T arbiter;
  T::stQueltResult& result = arbiter.GetQueltResult();
  EXPECT_EQ(result.first, -1);
  result.first = 12;
  result.second = 3;
  result.complete = true;
  result.values = {1, 2};
  arbiter.SetTarget(T::kTukPicker, std::make_shared<UIObjectBase>());
  EXPECT_EQ(result.first, -1);
  EXPECT_EQ(result.second, -1);
  EXPECT_FALSE(result.complete);
  EXPECT_TRUE(result.values.empty());
}

// The weekday text: the first update always writes it (the start values), an unchanged date
// writes nothing, weekday 0 shows day 1's key and 8 day 7's; the time text follows the minute.
TEST_F(InGameTargetTest, TheClockTextsStartAtOnceAndClampTheWeekday) {
  SimulatorTestWorld world;
  UIDB::UIDBInit();
  T arbiter;
  EXPECT_EQ(arbiter.GetLastRefreshValue().month, T::kNoRefreshValue);
  EXPECT_STREQ(arbiter.GetWeekdayKey(0), "day_1");
  EXPECT_STREQ(arbiter.GetWeekdayKey(1), "day_1");
  EXPECT_STREQ(arbiter.GetWeekdayKey(7), "day_7");
  EXPECT_STREQ(arbiter.GetWeekdayKey(8), "day_7");
  auto dayText = [] {
    std::string text;
    unsigned short* day = UIDB::UIDBGetString("dayofweek");
    for (const unsigned short* c = day; c != nullptr && *c != 0; ++c) text += char(*c);
    return text;
  };
  world.simulator.SetGameTime(2010, 1, 3, 9, 5, 0);
  arbiter.UpdateDayOfWeek();
  EXPECT_EQ(dayText(), std::string("day_") + std::to_string(GetDayOfWeekNumeral()));
  EXPECT_EQ(arbiter.GetLastRefreshValue().day, 3);
  UIDB::UIDBSetString("dayofweek", nullptr);
  arbiter.UpdateDayOfWeek();
  EXPECT_EQ(dayText(), "") << "the same date writes nothing";
  world.simulator.SetGameTime(2010, 1, 4, 9, 5, 0);
  arbiter.UpdateDayOfWeek();
  EXPECT_EQ(dayText(), std::string("day_") + std::to_string(GetDayOfWeekNumeral()));
  arbiter.UpdateTime();
  EXPECT_EQ(arbiter.GetLastRefreshValue().minute, 5);
  EXPECT_NE(std::string(arbiter.GetLastRefreshValue().time), "");
  EXPECT_LT(std::strlen(arbiter.GetLastRefreshValue().time), size_t(T::kTimeTextSize));
  UIDB::UIDBShutdown();
}

class InGameTargetMenuTest : public PieMenuTest {};

// The person switcher is refused while a member of the selected Tuk's family is not spawned on the
// lot.
TEST_F(InGameTargetMenuTest, TheSwitcherWaitsForEveryMemberToBeSpawned) {
  EXPECT_TRUE(T::AreFamilyMembersSpawned()) << "a Tuk without a family";
  Family* family = m_town.MakeNewFamily();
  ASSERT_EQ(m_town.AddToFamily(m_record, family), 0);
  EXPECT_FALSE(T::AreFamilyMembersSpawned()) << "no spawner";
  SpawnerManager spawner;
  EXPECT_FALSE(T::AreFamilyMembersSpawned());
  EXPECT_FALSE(m_arbiter->CreateTarget(T::kTukSwitcher));
  spawner.SpawnInPlaceForTest(m_person.get());
  EXPECT_TRUE(T::AreFamilyMembersSpawned());
  EXPECT_FALSE(m_arbiter->CreateTarget(T::kShopping)) << "not one of the two ids";
}

// The interactors see the pie menu through the game's UI service: free to open while it is closed,
// not while it is active; without a HUD screen the cursor is not dimmed.
TEST_F(InGameTargetMenuTest, TheInteractorsSeeThePieMenuThroughTheGamesService) {
  const GameUi& ui = GetGameUi();
  ASSERT_NE(ui.pieMenuAvailable, nullptr);
  EXPECT_TRUE(ui.pieMenuAvailable());
  EXPECT_FALSE(InteractorModule::Interactor::BlockInteractorUpdate());
  TNodeList<cXObject*> objects;
  objects.AddTail(Furniture({"Sit"}));
  ASSERT_TRUE(InteractorModule::ExecuteObjectActionMenuForObjects(objects));
  EXPECT_FALSE(ui.pieMenuAvailable());
  EXPECT_TRUE(InteractorModule::Interactor::BlockInteractorUpdate());
  EXPECT_FALSE(ui.hudCursorFree()) << "no HUD screen";
  Menu().CloseMenu(false, false, true);
  EXPECT_TRUE(ui.pieMenuAvailable());
}

// A reset keeps the screen it is told to keep, closes the pie menu and clears the builder's
// direct-control data.
TEST_F(InGameTargetMenuTest, ResetAllExceptKeepsOneScreenAndClosesThePieMenu) {
  cXObject* sofa = Furniture({"Sit", "Nap"});
  TNodeList<cXObject*> objects;
  objects.AddTail(sofa);
  ASSERT_TRUE(Builder().DirectControlCreateObjectMenuFromObjList(objects, false, false, true));
  ASSERT_TRUE(Menu().IsMenuVisible());
  EXPECT_FALSE(m_arbiter->CanCreateTarget(InGameTarget::kTukMenu)) << "the visible pie menu";
  EXPECT_TRUE(m_arbiter->CanCreateTarget(InGameTarget::kPauseMenu));
  for (int32_t id : {InGameTarget::kTukMenu, InGameTarget::kTukSwitcher, InGameTarget::kPauseMenu})
    m_arbiter->SetTarget(id, std::make_shared<UIObjectBase>());
  EXPECT_TRUE(Builder().IsExpandedMenuLocked());
  m_arbiter->ResetAllExcept(InGameTarget::kTukSwitcher);
  EXPECT_FALSE(m_arbiter->IsTargetActive(InGameTarget::kTukMenu));
  EXPECT_TRUE(m_arbiter->IsTargetActive(InGameTarget::kTukSwitcher));
  EXPECT_FALSE(m_arbiter->IsTargetActive(InGameTarget::kPauseMenu));
  EXPECT_FALSE(Menu().IsMenuActive());
  EXPECT_FALSE(Menu().IsMenuVisible());
  EXPECT_FALSE(Builder().IsExpandedMenuLocked());
  EXPECT_EQ(Builder().GetDirectControlData().object, nullptr);
  EXPECT_FALSE(m_arbiter->CanCreateTarget(InGameTarget::kTukMenu))
      << "the switcher's slot still blocks the Tuk menu";
}

}  // namespace
