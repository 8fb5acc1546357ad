// The game flow's picture screens over the screens' real panes and fader: the health-and-safety
// notice's pages, fades and skip, and the nunchuk notice shown at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"
#include "game/app/ETuksApp.h"
#include "game/statemachine/BootScreenPane.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "game/statemachine/TheTuksStates.h"
#include "platform/dvd/DVDHost.h"
#include "ui/targets/GameHooks.h"

namespace {

class BootScreensController : public EController {
 public:
  void Frame(uint32_t buttons) {
    ResetControllerData(true);
    UpdateButtonData(buttons);
    EController::Update();
  }
};

// One frame of the health screen: the time after the fade-in started, the page, the alpha.
struct HealthFrame {
  float e;
  char page;
  float alpha;
  int32_t state;
};

class BootScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DVDHostReset();
    m_savedScreens = GetStateMachineScreens();
    InstallStateMachineScreens();
    m_savedManager = _pCtrlMan;
    for (int i = 0; i < 4; ++i) {
      m_savedPads[i] = EControllerManager::_ctrlPads[i];
      EControllerManager::_ctrlPads[i] = &m_pads[i];
    }
    m_manager = new EControllerManager();
    _pCtrlMan = m_manager;
    m_manager->Init();
    StateMachineManager::Startup();
    StateMachineManager::AddMachine(&m_flow);
    m_health = static_cast<TheTuksNGCHealthWarningState*>(
        m_flow.FindStateById(TheTuksStateMachine::kHealthWarning));
  }
  void TearDown() override {
    m_flow.Shutdown();
    StateMachineManager::Shutdown();
    delete m_manager;
    _pCtrlMan = m_savedManager;
    for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = m_savedPads[i];
    SetStateMachineScreens(m_savedScreens);
    DVDHostReset();
  }
  // Frames of 0.25 s; a button of player 0 is down on the frames whose e is in `pressAt`.
  std::vector<HealthFrame> Run(int frames, const std::vector<float>& pressAt = {}) {
    std::vector<HealthFrame> out;
    float lastE = -1.0f;
    for (int i = 0; i < frames; ++i) {
      // The press is read in the frame after the one that reached lastE + 0.25.
      bool press = false;
      for (float at : pressAt) press = press || (lastE >= 0.0f && lastE + kFrame == at);
      m_pads[0].Frame(press ? 0x0800u : 0u);
      m_flow.Update(kFrame);
      const float e = m_health->GetStartTime() > 0.0f
                          ? m_flow.GetTimeInState() - m_health->GetStartTime()
                          : -1.0f;
      BootScreenPane* pane = m_flow.GetCurStateId() == TheTuksStateMachine::kHealthWarning
                                 ? m_health->GetPane()
                                 : nullptr;
      out.push_back({e, m_health->GetShownPage(), pane ? pane->GetAlpha() : -1.0f,
                     m_flow.GetCurStateId()});
      lastE = e;
    }
    return out;
  }

  static constexpr float kFrame = 0.25f;
  TheTuksStateMachine m_flow;
  TheTuksNGCHealthWarningState* m_health = nullptr;
  StateMachineScreens m_savedScreens;
  BootScreensController m_pads[4];
  EController* m_savedPads[4] = {};
  EControllerManager* m_manager = nullptr;
  EControllerManager* m_savedManager = nullptr;
};

// Without input: the first update only activates the fader, the fade-in (0.5 s) starts on the
// second, then pages A, B, A, B for 5 s each and a 0.5 s fade-out from e = 20.5 s.
TEST_F(BootScreensTest, TheHealthScreenShowsPagesABABThenFadesOut) {
  const std::vector<HealthFrame> frames = Run(90);
  ASSERT_EQ(frames[0].state, TheTuksStateMachine::kHealthWarning);
  EXPECT_EQ(frames[0].e, -1.0f);  // the fader activated, no fade yet
  EXPECT_EQ(frames[0].alpha, 0.0f);
  EXPECT_EQ(frames[1].e, 0.0f);  // the fade-in starts
  EXPECT_EQ(frames[1].alpha, 0.0f);
  EXPECT_EQ(frames[2].alpha, 0.5f);
  EXPECT_EQ(frames[3].alpha, 1.0f);  // faded in (seen for this update)
  EXPECT_EQ(frames[3].page, 0);
  // The page at each e, and where the pages change.
  std::string pages;
  std::vector<float> changes;
  for (const HealthFrame& f : frames) {
    if (f.page == 0 || f.state != TheTuksStateMachine::kHealthWarning) continue;
    if (pages.empty() || pages.back() != f.page) {
      pages.push_back(f.page);
      changes.push_back(f.e);
    }
  }
  EXPECT_EQ(pages, "ABAB");
  EXPECT_EQ(changes, (std::vector<float>{0.75f, 5.5f, 10.5f, 15.5f}));
  // The fade-out starts at e = 20.5 s; 0.5 s later the nunchuk screen is up, at full opacity.
  size_t fadeStart = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].state == TheTuksStateMachine::kHealthWarning && frames[i].e == 20.5f)
      fadeStart = i;
  }
  ASSERT_GT(fadeStart, 0u);
  EXPECT_EQ(frames[fadeStart].alpha, 1.0f);
  EXPECT_EQ(frames[fadeStart + 1].alpha, 0.5f);
  EXPECT_EQ(frames[fadeStart + 2].state, TheTuksStateMachine::kHealthWarning);  // faded out
  EXPECT_EQ(frames[fadeStart + 2].alpha, 0.0f);
  EXPECT_EQ(frames[fadeStart + 3].state, TheTuksStateMachine::kNunchuckRequired);
  auto* nunchuk = static_cast<TheTuksWiiNunchuckRequiredState*>(
      m_flow.FindStateById(TheTuksStateMachine::kNunchuckRequired));
  ASSERT_NE(nunchuk->GetPane(), nullptr);
  EXPECT_EQ(nunchuk->GetPane()->GetAlpha(), 1.0f);
  EXPECT_EQ(m_health->GetPane(), nullptr);  // the health screen's pane went at its shut-down
}

// A press before e = 1.5 s does nothing; one at 1.5 s starts the fade-out.
TEST_F(BootScreensTest, APressBeforeOneAndAHalfSecondsIsIgnored) {
  const std::vector<HealthFrame> early = Run(12, {0.75f, 1.0f, 1.25f});
  for (const HealthFrame& f : early) {
    if (f.e >= 0.5f) {
      EXPECT_EQ(f.alpha, 1.0f) << f.e;  // no fade-out began
    }
  }
  EXPECT_EQ(early.back().e, 2.5f);
  EXPECT_EQ(early.back().state, TheTuksStateMachine::kHealthWarning);
  // A press at e = 3.0 s: fade-out 1.0 -> 0.5 -> 0, then the nunchuk screen.
  const std::vector<HealthFrame> late = Run(5, {3.0f});
  EXPECT_EQ(late[1].e, 3.0f);
  EXPECT_EQ(late[1].alpha, 1.0f);
  EXPECT_EQ(late[2].alpha, 0.5f);
  EXPECT_EQ(late[3].alpha, 0.0f);
  EXPECT_EQ(late[4].state, TheTuksStateMachine::kNunchuckRequired);

  // From the start again: a press at exactly 1.5 s counts.
  m_flow.SetNextState(TheTuksStateMachine::kHealthWarning, 0.0f);
  const std::vector<HealthFrame> boundary = Run(12, {1.5f});
  size_t pressed = 0;
  for (size_t i = 0; i < boundary.size(); ++i) {
    if (boundary[i].state == TheTuksStateMachine::kHealthWarning && boundary[i].e == 1.5f)
      pressed = i;
  }
  ASSERT_GT(pressed, 0u);
  EXPECT_EQ(boundary[pressed + 1].alpha, 0.5f);
  EXPECT_EQ(boundary[pressed + 3].state, TheTuksStateMachine::kNunchuckRequired);
}

}  // namespace
