/*
 * Checks the machine, the manager and the request mailbox, mostly by comparing text logs: small
 * test states and machines append a short mark when an operation runs, so one string shows both
 * what ran and in what order. SmScript wraps one machine and plays text commands followed by a
 * single Update; the table test feeds it scenarios step by step. Times, pointers and flags are
 * read directly. The frame-drawn flag and the mailbox statics outlive a test, so they are put back
 * afterwards.
 */
#include "game/statemachine/StateMachine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/app/GameData.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/statemachine/StateMachineManager.h"

namespace {

// A state that writes its operations into a shared log: "A+" Startup, "A-" Shutdown, "A~" Reset,
// "A.u" Update, "A.d" Draw, "A.t" DrawTopmost. Its Startup may run one machine command.
class SmLogState : public StateMachineState {
 public:
  SmLogState(int32_t id, std::string& log, std::string onStartup = "")
      : StateMachineState(id), m_log(log), m_onStartup(std::move(onStartup)) {}
  void Startup() override {
    Write("+");
    // The command runs after the "+" mark and only posts a request, so the marks of the state it
    // asks for come later in the log.
    if (!m_onStartup.empty()) Run(m_onStartup);
  }
  void Shutdown() override { Write("-"); }
  void Reset() override { Write("~"); }
  void Update(float) override { Write(".u"); }
  void Draw(ERC*) override { Write(".d"); }
  void DrawTopmost(ERC*) override { Write(".t"); }

  // "next X [delay]", "call X", "ret V", through the owner as a state would do it.
  void Run(const std::string& command) {
    std::istringstream in(command);
    std::string verb, arg;
    // Commands without a third word leave this at 0, which means a change in the next Update.
    float delay = 0.0f;
    in >> verb >> arg >> delay;
    if (verb == "next") OwnerSetNextState(IdOf(arg), delay);
    if (verb == "call") OwnerCallState(IdOf(arg));
    if (verb == "ret") OwnerReturnFromState(std::stoi(arg));
  }
  // Only the first letter counts: "A" is 1, "C" is 3. Write does the reverse, so ids have to stay
  // within 1 to 26 to give letters.
  static int32_t IdOf(const std::string& name) { return name[0] - 'A' + 1; }

 private:
  void Write(const char* what) {
    if (!m_log.empty()) m_log += ' ';
    m_log += char('A' + GetStateId() - 1);
    m_log += what;
  }
  std::string& m_log;
  std::string m_onStartup;
};

// One machine with states A, B, C; D calls C in its Startup; E moves on to A in its Startup.
class SmScript {
 public:
  SmScript() : m_machine(0, 0) {
    // The states get ids 1, 2 and 3, and all share one log, so their marks interleave in the order
    // they happen.
    for (char c : std::string("ABC")) m_machine.AddState(new SmLogState(c - 'A' + 1, m_log));
    m_machine.AddState(new SmLogState(4, m_log, "call C"));
    m_machine.AddState(new SmLogState(5, m_log, "next A"));
  }
  // Commands before an update: "next X [delay]", "call X", "ret V", "disable", "enable", "pause",
  // "unpause", "bad" (a next state and a call of an unknown id); then one update of `dt`.
  std::string Step(const std::vector<std::string>& commands, float dt) {
    // Each step starts with an empty log and returns just the marks of its own update.
    m_log.clear();
    for (const std::string& command : commands) {
      std::istringstream in(command);
      std::string verb, arg;
      float delay = 0.0f;
      in >> verb >> arg >> delay;
      if (verb == "next") m_machine.SetNextState(SmLogState::IdOf(arg), delay);
      if (verb == "call") m_machine.CallState(SmLogState::IdOf(arg));
      if (verb == "ret") m_machine.ReturnFromState(std::stoi(arg));
      if (verb == "disable") m_machine.Disable();
      if (verb == "enable") m_machine.Enable();
      if (verb == "pause") m_machine.PauseUpdate();
      if (verb == "unpause") m_machine.UnpauseUpdate();
      if (verb == "bad") {
        // Both kinds of request are tried with id 99, which no state has; neither may disturb the
        // current state.
        m_machine.SetNextState(99, 0.0f);
        m_machine.CallState(99);
      }
    }
    // Commands only post requests, so everything in the returned log comes from this one call.
    m_machine.Update(dt);
    return m_log;
  }
  // Declared before m_log and so destroyed after it. Its destructor deletes the states, which hold
  // a reference to that log, so their deletion must not write any mark.
  StateMachine m_machine;
  std::string m_log;
};

struct SmStep {
  std::vector<std::string> commands;
  std::string log;      // the operations of the update
  int32_t current;      // current state id afterwards
  size_t depth;         // calls on the stack afterwards
  int32_t returnValue;  // GetReturnVal afterwards
};

// The steps share one machine, so each begins in the state the step before it left.
struct SmScenario {
  const char* name;
  std::vector<SmStep> steps;
};

// The longest row shows nested calls. "call D" saves A and starts D, whose Startup calls C, so D
// is saved too: depth 2, and only C gets the Reset and the Update. "ret 2" pops one level, and D
// has its first Update at depth 1. "ret 1" then brings A back at depth 0. Each call sets the
// return value to 0 and each return replaces it, while a plain change of state keeps it.
TEST(StateMachineTest, CallAndReturnTable) {
  const SmScenario scenarios[] = {
      {"first state starts, resets and updates in the same update",
       {{{"next A"}, "A+ A~ A.u", 1, 0, 0}, {{}, "A.u", 1, 0, 0}}},
      {"a call freezes the caller; the return gives it back without Startup or Reset",
       {{{"next A"}, "A+ A~ A.u", 1, 0, 0},
        {{"call B"}, "B+ B~ B.u", 2, 1, 0},
        {{"ret 2"}, "B- A.u", 1, 0, 2},
        {{}, "A.u", 1, 0, 2}}},
      {"a state that backs out returns 1",
       {{{"next A"}, "A+ A~ A.u", 1, 0, 0},
        {{"call B"}, "B+ B~ B.u", 2, 1, 0},
        {{"ret 1"}, "B- A.u", 1, 0, 1},
        {{"next C"}, "A- C+ C~ C.u", 3, 0, 1}}},
      {"call and next state before one update: the call first, the change after the return",
       {{{"next A"}, "A+ A~ A.u", 1, 0, 0},
        {{"next C", "call B"}, "B+ B~ B.u", 2, 1, 0},
        {{}, "B.u", 2, 1, 0},
        {{"ret 2"}, "B- A- C+ C~ C.u", 3, 0, 2}}},
      {"a Startup that calls is handled in the same update",
       {{{"next A"}, "A+ A~ A.u", 1, 0, 0},
        {{"call D"}, "D+ C+ C~ C.u", 3, 2, 0},
        {{"ret 2"}, "C- D.u", 4, 1, 2},
        {{"ret 1"}, "D- A.u", 1, 0, 1}}},
      {"a Startup that sets a next state is passed through",
       {{{"next E"}, "E+ E- A+ A~ A.u", 1, 0, 0}}},
      {"next state to the current one: Reset only, then the Reset of a change",
       {{{"next A"}, "A+ A~ A.u", 1, 0, 0}, {{"next A"}, "A~ A~ A.u", 1, 0, 0}}},
      {"a delay counts down by dt and holds at 0",
       {{{"next A"}, "A+ A~ A.u", 1, 0, 0},
        {{"next B 0.5"}, "A.u", 1, 0, 0},
        {{}, "A- B+ B~ B.u", 2, 0, 0}}},
      {"a disabled or paused machine keeps its pending change",
       {{{"disable", "next A"}, "", -1, 0, 0},
        {{"enable", "pause"}, "", -1, 0, 0},
        {{"unpause"}, "A+ A~ A.u", 1, 0, 0}}},
      {"unknown ids are ignored", {{{"next A"}, "A+ A~ A.u", 1, 0, 0}, {{"bad"}, "A.u", 1, 0, 0}}},
  };
  for (const SmScenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    // A fresh machine for each scenario, so no pending request or return value carries over.
    SmScript script;
    int index = 0;
    for (const SmStep& step : scenario.steps) {
      SCOPED_TRACE(index++);
      // Step has to run first, as the checks below read what it left behind. The dt of 0.25 is
      // exact in binary, so a delay of 0.5 is used up after exactly two updates: 0.25 is left
      // after the first and 0 after the second.
      EXPECT_EQ(script.Step(step.commands, 0.25f), step.log);
      EXPECT_EQ(script.m_machine.GetCurStateId(), step.current);
      EXPECT_EQ(script.m_machine.GetCallDepth(), step.depth);
      EXPECT_EQ(script.m_machine.GetReturnVal(), step.returnValue);
    }
  }
}

TEST(StateMachineTest, StatusKeepsPreviousCallingStateAndTimes) {
  SmScript script;
  // The 0.25 of this update is added before A is entered, and entering sets the time to 0; the
  // next step brings it to 0.25.
  script.Step({"next A"}, 0.25f);
  script.Step({}, 0.25f);
  EXPECT_FLOAT_EQ(script.m_machine.GetTimeInState(), 0.25f);  // 0 on entry, then += dt
  EXPECT_FLOAT_EQ(script.m_machine.GetFrameDeltaTime(), 0.25f);
  // The 0.5 goes to A before its status is saved, 0.25 + 0.5 = 0.75, and B then starts from 0.
  script.Step({"call B"}, 0.5f);
  EXPECT_EQ(script.m_machine.GetCallingState()->GetStateId(), 1);
  EXPECT_FLOAT_EQ(script.m_machine.GetTimeInState(), 0.0f);
  // This 0.5 is added to B's time and dropped with B's status, so A reads 0.75 and not 1.25.
  script.Step({"ret 2"}, 0.5f);
  // The caller's own times come back as they were at the call.
  EXPECT_FLOAT_EQ(script.m_machine.GetTimeInState(), 0.75f);
  // The return itself records B as the previous state; A's saved status had none.
  EXPECT_EQ(script.m_machine.GetPrevState()->GetStateId(), 2);
  // The calling state belongs to the call level, and A was not called by anyone.
  EXPECT_EQ(script.m_machine.GetCallingState(), nullptr);

  // A state adds itself once; the owner is set.
  StateMachineState* a = script.m_machine.FindStateById(1);
  // Adding it again must not append it, or DeleteAllStates below would delete it twice.
  EXPECT_EQ(script.m_machine.AddState(a), a);
  EXPECT_EQ(a->GetStateMachine(), &script.m_machine);
  EXPECT_EQ(a->GetStage(), -1);

  script.m_log.clear();
  script.m_machine.DeleteAllStates();
  // Only the current state is shut down; the other four are deleted without a mark.
  EXPECT_EQ(script.m_log, "A-");
  EXPECT_EQ(script.m_machine.GetCurStateId(), -1);
  EXPECT_EQ(script.m_machine.FindStateById(1), nullptr);
}

TEST(StateMachineTest, DrawsOnlyWhenEnabledAndTopmostOnlyOnDrawnFrames) {
  SmScript script;
  // A dt of 0 still enters A, because the change has no delay to wait for.
  script.Step({"next A"}, 0.0f);
  const bool savedDrawn = _gd.IsFrameDrawn();
  const struct {
    bool enabled, paused, drawn;
    const char* log;
  } cases[] = {
      {true, false, true, "A.d A.t"},
      {true, true, true, "A.d A.t"},  // a paused machine is still drawn
      {true, false, false, "A.d"},    // the system pre-draw failed
      {false, false, true, ""},
  };
  for (const auto& c : cases) {
    // The machine is kept from case to case, so both switches are set each time instead of relying
    // on the last case.
    c.enabled ? script.m_machine.Enable() : script.m_machine.Disable();
    c.paused ? script.m_machine.PauseUpdate() : script.m_machine.UnpauseUpdate();
    _gd.SetFrameDrawn(c.drawn);
    script.m_log.clear();
    // The log states ignore the draw context, so null will do.
    script.m_machine.Draw(nullptr);
    script.m_machine.DrawTopmost(nullptr);
    EXPECT_EQ(script.m_log, c.log);
  }
  // The flag is global and other tests would see the last case's value. Failed EXPECT checks do
  // not leave the test early, so this line is still reached.
  _gd.SetFrameDrawn(savedDrawn);
}

// A machine that records its Startup, Update and draws by its id.
class SmTopMachine : public StateMachine {
 public:
  // The machine needs no states, since the overrides replace the base operations and write the
  // machine id instead.
  SmTopMachine(int32_t machineId, std::string& log) : StateMachine(0, machineId), m_log(log) {}
  void Startup() override { m_log += "s" + std::to_string(GetMachineId()) + " "; }
  void Update(float) override { m_log += "u" + std::to_string(GetMachineId()) + " "; }
  void Draw(ERC*) override { m_log += "d" + std::to_string(GetMachineId()) + " "; }

 private:
  std::string& m_log;
};

TEST(StateMachineManagerTest, MachinesRunInTheOrderAddedAndOnlyWithAManager) {
  std::string log;
  // Local objects work here because the manager does not delete its machines.
  SmTopMachine first(1, log), second(2, log);
  StateMachineManager::UpdateMachines(0.1f);  // no manager: nothing
  // The machine comes back even though nothing was registered; its Startup did not run either, as
  // the log check further down shows.
  EXPECT_EQ(StateMachineManager::AddMachine(&first), &first);
  EXPECT_EQ(first.GetManager(), nullptr);

  StateMachineManager::Startup();
  // Added in the reverse of id and construction order, so the log can only match if the list keeps
  // the order of adding.
  StateMachineManager::AddMachine(&second);
  StateMachineManager::AddMachine(&first);
  StateMachineManager::AddMachine(&second);  // once only
  StateMachineManager::AddMachine(nullptr);
  // One "s" each: the repeated add does not run Startup again.
  EXPECT_EQ(log, "s2 s1 ");
  EXPECT_EQ(first.GetManager(), StateMachineManager::GetManager());
  log.clear();
  StateMachineManager::UpdateMachines(0.1f);
  StateMachineManager::DrawMachines(nullptr);
  // Each pass goes through the whole list, so both updates come before the first draw.
  EXPECT_EQ(log, "u2 u1 d2 d1 ");
  EXPECT_EQ(StateMachineManager::FindMachineById(1), &first);
  EXPECT_EQ(StateMachineManager::FindMachineById(3), nullptr);

  // Also leaves the program without a manager, which is what this test expects at its start.
  StateMachineManager::Shutdown();
  EXPECT_EQ(StateMachineManager::GetManager(), nullptr);
  EXPECT_EQ(StateMachineManager::FindMachine(&first), nullptr);
}

// Restores the mailbox statics, which otherwise live for the whole run.
class StateMachineFlowTest : public ::testing::Test {
 protected:
  // Saves the values without clearing them, so the test below relies on request and current being
  // equal, and current being 0, when it begins.
  void SetUp() override {
    m_saved[0] = StateMachineFlow::m_stateRequest;
    m_saved[1] = StateMachineFlow::m_stateCurrent;
    m_saved[2] = StateMachineFlow::m_stateLast;
  }
  void TearDown() override {
    StateMachineFlow::m_stateRequest = m_saved[0];
    StateMachineFlow::m_stateCurrent = m_saved[1];
    StateMachineFlow::m_stateLast = m_saved[2];
  }
  int32_t m_saved[3] = {};
};

TEST_F(StateMachineFlowTest, RequestsArePendingUntilAcceptedAndTheCurrentValueIsNoRequest) {
  EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
  StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NEW_GAME);
  StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_LIVE);  // overwrites
  EXPECT_TRUE(StateMachineFlow::IsFlowRequestPending());
  EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_LIVE);
  EXPECT_EQ(StateMachineFlow::GetCurrentState(), StateMachineFlow::GAMESTATE_NONE);
  // Moves current to last and the request to current, giving last 0 and current 10. The request
  // keeps its 10, and being equal to current is what makes it no longer pending.
  StateMachineFlow::AcceptFlowRequest();
  EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
  EXPECT_EQ(StateMachineFlow::GetCurrentState(), StateMachineFlow::GAMESTATE_LIVE);
  EXPECT_EQ(StateMachineFlow::GetLastState(), StateMachineFlow::GAMESTATE_NONE);
  // Posting 10 while 10 is current leaves nothing pending.
  StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_LIVE);
  EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
  StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_MAIN_MENU);
  StateMachineFlow::AcceptFlowRequest();
  // The re-posted 10 was not accepted a second time, so last is the 10 that was current before 1
  // took its place.
  EXPECT_EQ(StateMachineFlow::GetLastState(), StateMachineFlow::GAMESTATE_LIVE);
}

}  // namespace
