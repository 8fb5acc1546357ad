/*
 * Checks the mode manager by the order of the calls its modes receive. Logging modes append each
 * call to one shared string, which the first test clears before a step and compares afterwards, so
 * a missing, extra or misplaced call fails. The second test creates a mode without a manager and
 * looks at its initial fields and its heap.
 */
#include "game/statemachine/EGameStateMan.h"

#include <gtest/gtest.h>

#include <string>

#include "base/memory/QvHeap.h"
#include "game/app/EGlobal.h"

namespace {

// A mode that logs its operations with its id: "I1(1)" Init, "R1(2)" Reset, "U1", "D1", "~1".
class ModesLogMode : public EGameState {
 public:
  ModesLogMode(EGameStateId id, std::string& log) : EGameState(id), m_log(log) {}
  ~ModesLogMode() override { Write("~" + Id()); }
  void Init(int id) override { Write("I" + Id() + "(" + std::to_string(id) + ")"); }
  void Update() override { Write("U" + Id()); }
  void Draw(ERC*) override { Write("D" + Id()); }
  void Reset(int id) override { Write("R" + Id() + "(" + std::to_string(id) + ")"); }

 private:
  std::string Id() const { return std::to_string(uint32_t(GetState())); }
  // The separating space goes in only when the log already has text, so a cleared log starts
  // without one and matches the expected strings exactly.
  void Write(const std::string& what) { m_log += (m_log.empty() ? "" : " ") + what; }
  std::string& m_log;
};

TEST(EGameStateManTest, SwitchingResetsTheOldModeAndInitsTheNewOne) {
  // SetState writes the game-wide identifier, so the old value is kept here and put back at the
  // end for whatever runs later in the process.
  const uint32_t savedId = _globals.GetGameStateId();
  // Declared before the manager so that it is destroyed after it: the modes hold a reference and
  // write to it even from their destructors.
  std::string log;
  EGameStateMan manager;
  manager.KillState();  // no current mode: nothing
  manager.AddState(new ModesLogMode(2, log));
  manager.AddState(new ModesLogMode(1, log));
  manager.AddState(new ModesLogMode(1, log));  // never found: the first with the id wins
  EXPECT_EQ(manager.GetCurrentState(), nullptr);
  // The steps build on each other: each starts from the mode the previous one left current.
  const struct {
    uint32_t id;  // 0: KillState
    const char* log;
    uint32_t current;
  } steps[] = {
      {1, "I1(1)", 1},
      {1, "R1(1) I1(1)", 1},  // the same mode again
      {3, "", 1},             // unknown id: nothing
      {0, "R1(2) I2(2)", 2},  // KillState
      {1, "R2(1) I1(1)", 1},
  };
  for (const auto& step : steps) {
    log.clear();
    step.id == 0 ? manager.KillState() : manager.SetState(step.id);
    EXPECT_EQ(log, step.log) << step.id;
    EXPECT_EQ(uint32_t(manager.GetCurrentState()->GetState()), step.current);
    EXPECT_EQ(_globals.GetGameStateId(), step.current);
  }
  log.clear();
  manager.Update();
  manager.Draw(nullptr);
  EXPECT_EQ(log, "U1 D1");
  EXPECT_EQ(manager.GetCurrentState()->GetManager(), &manager);

  log.clear();
  manager.DeleteAllStates();
  EXPECT_EQ(log, "R1(0) ~1 ~1 ~2");  // last added first
  EXPECT_EQ(manager.GetCurrentState(), nullptr);
  _globals.SetGameStateId(savedId);
}

TEST(EGameStateManTest, ModesAreZeroFilledOnTheMainHeap) {
  DummyMode* mode = new DummyMode();
  EXPECT_EQ(uint32_t(mode->GetState()), EGameState::kDummyMode);
  EXPECT_EQ(mode->GetManager(), nullptr);
  EXPECT_NE(MainHeap()->FindHeapForAddress(mode), nullptr);
  mode->Init(2);
  mode->Update();
  delete mode;
}

}  // namespace
