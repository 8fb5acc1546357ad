/*
 * Checks the status line from the inside out: first the names by state id, then the formatter on
 * facts built by hand, then the whole path from live objects through publishing to the copy. The
 * last test registers a state machine and swaps the mode manager in the game-wide data, so it has
 * to undo both before its local objects go.
 */
#include "game/app/RunStatus.h"

#include <gtest/gtest.h>

#include <string>

#include "game/app/GameData.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/statemachine/EGameState.h"
#include "game/statemachine/EGameStateMan.h"
#include "game/statemachine/StateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStateMachine.h"

namespace {

using Flow = TheTuksStateMachine;

// Also checks on every call that the returned length is that of the text. The size must be from 1
// to 160: the local array holds no more, and for 0 the formatter would not write the terminator
// read here.
std::string RunStatusText(const RunStatusFacts& facts, size_t size = 160) {
  char out[160];
  const size_t length = FormatRunStatus(facts, out, size);
  EXPECT_EQ(length, std::string(out).size());
  return out;
}

TEST(RunStatusTest, EachStateOfTheGameFlowHasItsOwnName) {
  const struct {
    int32_t id;
    const char* name;
  } cases[] = {
      {Flow::kLicense, "license"},
      {Flow::kHealthWarning, "health warning"},
      {Flow::kNunchuckRequired, "nunchuk required"},
      {Flow::kMemCardCheck, "memory card check"},
      {Flow::kQvMovie, "maker logo"},
      {Flow::kVorloLogo, "vorlo logo"},
      {Flow::kTuksIntroMovie, "intro movie"},
      {Flow::kPreStartScreenLoading, "start screen loading"},
      {Flow::kStartScreen, "start screen"},
      {Flow::kEnterMainMenu, "main menu loading"},
      {Flow::kMainMenu, "main menu"},
      {Flow::kPreGame, "pre game"},
      {Flow::kPreGameCreateAFamily, "family creation"},
      {Flow::kPreGameSetup, "game setup"},
      {Flow::kInLevelStory, "in level"},
      {Flow::kInLevelCreateATuk, "tuk creation"},
      {Flow::kNeighborhood, "lot selection"},
      {Flow::kZarqModeNewGame, "quick new game"},
      {Flow::kLiveModeInit, "lot loading"},
      {Flow::kLiveModeChangeHouse, "house change"},
      {-1, nullptr},
      {16, nullptr},  // the gap in the ids
      {21, nullptr},
  };
  // The id is streamed into each check so that a failure tells which row it came from.
  for (const auto& c : cases) {
    const char* name = RunStatusStateName(c.id);
    if (c.name == nullptr) {
      EXPECT_EQ(name, nullptr) << c.id;
    } else {
      ASSERT_NE(name, nullptr) << c.id;
      EXPECT_STREQ(name, c.name) << c.id;
    }
  }
}

TEST(RunStatusTest, TheWordsNameTheStateAndWhileTheGameSimulatesItsTimeAndPersons) {
  // Time and persons are filled in whatever the flags say, so a row such as the main menu with all
  // flags false shows that the flags, not the values, decide what is printed.
  auto facts = [](int32_t state, bool live, bool simulating, bool objects) {
    RunStatusFacts f;
    f.hasFlow = true;
    f.flowState = state;
    f.liveModeRuns = live;
    f.simulating = simulating;
    f.year = 2010, f.month = 1, f.day = 2, f.hour = 7, f.minute = 5;
    f.hasObjects = objects;
    f.persons = 2;
    return f;
  };
  // Every other fact is present here, yet the text must be empty: without the flow nothing else is
  // written.
  RunStatusFacts noFlow = facts(Flow::kMainMenu, false, true, true);
  noFlow.hasFlow = false;
  // The last minute of a day, with two digits in each field, and a person count of 0, which is
  // still printed because the object module exists.
  RunStatusFacts lastMinute = facts(Flow::kInLevelStory, true, true, true);
  lastMinute.year = 2011, lastMinute.month = 12, lastMinute.day = 28, lastMinute.hour = 23,
  lastMinute.minute = 59, lastMinute.persons = 0;
  const struct {
    RunStatusFacts facts;
    const char* text;
  } cases[] = {
      {noFlow, ""},
      {facts(-1, false, false, false), "state none"},
      {facts(Flow::kMainMenu, false, false, false), "state main menu"},
      {facts(Flow::kMainMenu, true, false, false), "state main menu"},  // live mode only in a level
      {facts(Flow::kInLevelStory, false, false, false), "state in level"},
      {facts(Flow::kInLevelStory, true, true, true),
       "state live mode; game time 2010-01-02 07:05; persons 2"},
      {facts(Flow::kLiveModeInit, true, true, false),
       "state lot loading; game time 2010-01-02 07:05"},
      {facts(Flow::kPreGame, false, false, true), "state pre game; persons 2"},
      {facts(16, false, false, false), "state 16"},
      {lastMinute, "state live mode; game time 2011-12-28 23:59; persons 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunStatusText(c.facts), c.text);

  // Cut to fit, always terminated.
  const RunStatusFacts full = facts(Flow::kInLevelStory, true, true, true);
  // "state live mode" has 15 characters, so 16 bytes hold it exactly with its terminator, 17 admit
  // the first character of the game time, and 1 leaves only the terminator.
  EXPECT_EQ(RunStatusText(full, 16), "state live mode");
  EXPECT_EQ(RunStatusText(full, 17), "state live mode;");
  EXPECT_EQ(RunStatusText(full, 1), "");
}

// A mode with the live mode's id that does nothing.
class RunStatusLiveMode : public EGameState {
 public:
  // The id given to the base is what GatherRunStatusFacts compares through GetState; the empty
  // overrides below play no part in the test.
  RunStatusLiveMode() : EGameState(kLiveMode) {}
  void Init(int) override {}
  void Update() override {}
  void Draw(ERC*) override {}
  void Reset(int) override {}
};

TEST(RunStatusTest, TheRunningGameIsReadFromItsFlowItsModesItsSimulatorAndItsPersons) {
  EXPECT_FALSE(GatherRunStatusFacts().hasFlow);  // before the game flow exists

  StateMachineManager::Startup();
  StateMachine flow(0, Flow::kMachineId);
  flow.AddState(new StateMachineState(Flow::kMainMenu));
  flow.AddState(new StateMachineState(Flow::kInLevelStory));
  // GatherRunStatusFacts finds the flow by its machine id, so it has to be registered before
  // anything is published.
  StateMachineManager::AddMachine(&flow);
  EGameStateMan modes;
  modes.AddState(new DummyMode());
  modes.AddState(new RunStatusLiveMode());
  EGameStateMan* savedModes = _gd.GetModeManager();
  _gd.SetModeManager(&modes);

  // The machine has states but none was requested, so its current id is still negative and the
  // text is "state none", 10 characters.
  flow.Update(0.0f);  // no state yet
  PublishRunStatus();
  char out[160];
  EXPECT_EQ(CopyPublishedRunStatus(out, sizeof out), 10u);
  EXPECT_STREQ(out, "state none");

  // SetNextState only requests the change; the Update after it makes it, so publishing has to wait
  // for that.
  flow.SetNextState(Flow::kMainMenu, 0.0f);
  flow.Update(0.0f);
  PublishRunStatus();
  CopyPublishedRunStatus(out, sizeof out);
  EXPECT_STREQ(out, "state main menu");

  flow.SetNextState(Flow::kInLevelStory, 0.0f);
  flow.Update(0.0f);
  modes.SetState(EGameState::kLiveMode);
  {
    // The simulator and the object module are found only while this object lives. The text
    // published after the block has neither time nor persons.
    SimulatorTestWorld world;
    world.simulator.SetGameTime(2010, 1, 2, 7, 30, 0);
    // Only the size of the list is read, so null entries count as persons; they are removed again
    // before the world is destroyed.
    world.objects.GetPersonList().assign(2, nullptr);
    PublishRunStatus();
    world.objects.GetPersonList().clear();
  }
  // What was published outlives the simulator and the persons.
  EXPECT_EQ(CopyPublishedRunStatus(out, sizeof out), 54u);
  // 15 characters of state, 28 of game time and 11 of persons make the 54 expected above.
  EXPECT_STREQ(out, "state live mode; game time 2010-01-02 07:30; persons 2");
  // Copying does not use up the published text, so it can be read again with a smaller size: 5
  // characters and the terminator.
  EXPECT_EQ(CopyPublishedRunStatus(out, 6), 5u);  // cut to fit
  EXPECT_STREQ(out, "state");

  // The flow stays in the level state; with another mode current, its words fall back from "live
  // mode" to the state's own name.
  modes.SetState(EGameState::kDummyMode);
  PublishRunStatus();
  CopyPublishedRunStatus(out, sizeof out);
  EXPECT_STREQ(out, "state in level");

  // modes is a local, so the saved manager goes back before the test returns and _gd is not left
  // pointing at a destroyed object.
  _gd.SetModeManager(savedModes);
  StateMachineManager::Shutdown();
  flow.DeleteAllStates();
}

}  // namespace
