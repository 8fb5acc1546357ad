#include "game/app/PlayerCheats.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/core/EClockMan.h"
#include "engine/core/EngineTestSupport.h"
#include "engine/ngc/EController.h"
#include "game/app/EGlobal.h"

namespace {

// A clock manager whose every clock reads the time the test sets.
class CheatsTestClockMan : public EClockMan {
 public:
  void Init() override {}
  void Update() override {}
  void Start(EClock*) override {}
  float GetSec(EClock*) override { return float(m_seconds); }
  double GetSecDouble(EClock*) override { return m_seconds; }
  double m_seconds = 0.0;
};

// A controller whose samples count as valid.
class CheatsTestController : public EController {
 public:
  CheatsTestController() { m_status = kStatusSampling; }
};

constexpr uint16_t kCheatsUnusedButton = 0x40;  // A: in no sequence

class PlayerCheatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedActive = _globals.GetPlayerCheats();
    _globals.InitPlayerCheats();
    ASSERT_EQ(_globals.GetAllPlayerCheatsMask() & kCheatsUnusedButton, 0);
    m_cheats.StartClock();
  }
  void TearDown() override {
    for (int n = 0; n < 32; ++n) {
      if (_globals.IsPlayerCheatOn(n) != ((m_savedActive >> n) & 1)) _globals.TogglePlayerCheat(n);
    }
  }
  // One frame in which the buttons are newly pressed (a frame with nothing held first); what
  // Capture answered.
  bool Press(uint16_t buttons) {
    Frame(0);
    Frame(buttons);
    m_clock.m_seconds += 0.2;
    return m_cheats.Capture(&m_controller);
  }
  void Frame(uint32_t buttons) {
    m_controller.ResetControllerData(true);
    m_controller.UpdateButtonData(buttons);
    m_controller.Update();
  }
  // Presses the cheat's sequence; the answers of the presses.
  std::vector<bool> Enter(int cheat) {
    std::vector<bool> answers;
    for (int k = 0; k < EGlobal::kPlayerCheatLength; ++k) {
      const uint16_t button = _globals.GetPlayerCheatsSequence(cheat, k);
      if (button == 0) break;
      answers.push_back(Press(button));
    }
    return answers;
  }
  uint16_t Step(int cheat, int k) { return _globals.GetPlayerCheatsSequence(cheat, k); }

  CheatsTestClockMan m_clock;
  enginetest::ScopedPatch<EClockMan*> m_clockPatch{_pClockMan, &m_clock};
  CheatsTestController m_controller;
  PlayerCheats m_cheats;
  uint32_t m_savedActive = 0;
};

TEST_F(PlayerCheatsTest, ACompletedSequenceTogglesItsCheatAndClearsTheMemory) {
  // Only cheat 22 is active at the start.
  EXPECT_EQ(_globals.GetPlayerCheats(), 1u << 22);
  // A sequence of six entries matches on its sixth press.
  EXPECT_EQ(Enter(5), (std::vector<bool>{false, false, false, false, false, true}));
  EXPECT_TRUE(_globals.IsPlayerCheatOn(5));
  EXPECT_EQ(m_cheats.CreateBtnMask(), 0);
  EXPECT_EQ(m_cheats.GetPosition(), 0);
  // A shorter one as soon as its last press is stored.
  EXPECT_EQ(Enter(0), (std::vector<bool>{false, false, false, true}));
  EXPECT_TRUE(_globals.IsPlayerCheatOn(0));
  // The same sequence again toggles it off.
  EXPECT_EQ(Enter(5).back(), true);
  EXPECT_FALSE(_globals.IsPlayerCheatOn(5));
  // Sequence 23 completes but changes no cheat.
  const uint32_t before = _globals.GetPlayerCheats();
  EXPECT_EQ(Enter(23).back(), true);
  EXPECT_EQ(_globals.GetPlayerCheats(), before);
  EXPECT_FALSE(_globals.IsPlayerCheatOn(40));
}

TEST_F(PlayerCheatsTest, AWrongPressOrAPauseStartsAfresh) {
  const struct {
    const char* name;
    int wrongAfter;  // presses of cheat 9's sequence before the interruption
    uint16_t wrong;  // the interrupting press (0: a pause of a second)
  } cases[] = {
      {"a button no sequence uses", 3, kCheatsUnusedButton},
      {"two buttons at once", 2, 0x1000 | 0x2000},
      {"a used button out of order", 4, 0x2},
      {"a pause of one second", 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_cheats.PurgeBtnMemory();
    for (int k = 0; k < c.wrongAfter; ++k) EXPECT_FALSE(Press(Step(9, k)));
    if (c.wrong != 0) {
      EXPECT_FALSE(Press(c.wrong));
    } else {
      m_clock.m_seconds += 1.0;
    }
    for (int k = c.wrongAfter; k < EGlobal::kPlayerCheatLength; ++k)
      EXPECT_FALSE(Press(Step(9, k)));
    EXPECT_FALSE(_globals.IsPlayerCheatOn(9));
    if (c.wrong == 0) {
      // After the pause only the later presses are remembered.
      EXPECT_EQ(m_cheats.CreateBtnMask(), Step(9, 5));
    }
    // The whole sequence, entered afresh, still works.
    EXPECT_EQ(Enter(9), (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_TRUE(_globals.IsPlayerCheatOn(9));
    _globals.TogglePlayerCheat(9);
  }
}

TEST_F(PlayerCheatsTest, TheRingKeepsTheLastSixPresses) {
  // Presses before the sequence are pushed out of the ring.
  for (int i = 0; i < 3; ++i) Press(Step(1, 0));
  EXPECT_EQ(Enter(6).back(), true);
  EXPECT_TRUE(_globals.IsPlayerCheatOn(6));

  // The end of a sequence followed by its beginning does not complete it: a sequence must end with
  // the newest press.
  for (int k = 3; k < 6; ++k) EXPECT_FALSE(Press(Step(9, k)));
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(Press(Step(9, k)));
  EXPECT_FALSE(_globals.IsPlayerCheatOn(9));

  int index = 5;
  EXPECT_EQ(m_cheats.GetNextIndex(index), 0);
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(m_cheats.IsSingleButton(0x8000));
  EXPECT_FALSE(m_cheats.IsSingleButton(0));
  EXPECT_FALSE(m_cheats.IsSingleButton(0x0101));
}

}  // namespace
