// The HUD screen: its start-up pause, the held fast command turned into the simulator's speed
// with its sounds, the pointer showing, fading and hiding the HUD buttons, the tabs the movie
// reports, and what it sets up and gives back.
#include "ui/targets/H2DTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/file/ENgcFileSystem.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/animation/SAnimator2.h"
#include "game/app/EGlobal.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "ui/targets/HUDTarget.h"
#include "tools/gfxres/FontGenerator.h"
#include "tools/gfxres/FontWriter.h"
#include "ui/targets/GameFontTestBits.h"
#include "ui/targets/HudTestBits.h"

namespace {

class H2DTargetTest : public HudTest {
 protected:
  // Runs the screen through its two start-up frames and switches its speed controls on.
  static void StartUp(H2DTarget& h2d) {
    h2d.Update();
    h2d.Update();
    h2d.EnableSpeedControls(true);
  }
};

// The first frame pauses the simulator and the second resumes it, and nothing else runs in
// them; the speed stays the game's until the speed controls are on, which without a selected Tuk
// keep the normal speed whatever speed the game was at.
TEST_F(H2DTargetTest, TheFirstFramePausesTheSimulatorAndTheControlsKeepTheSpeed) {
  m_simulator.SetSpeed(cSimulator::kSpeedFastest);
  const int filters = m_controllers[0].GetFilterCount();
  {
    H2DTarget h2d;
    EXPECT_EQ(_gd.GetH2DTarget(), &h2d);
    EXPECT_EQ(m_controllers[0].GetFilterCount(), filters + 1);
    EXPECT_EQ(UIDB::UIDBGetInt("DisableAnalogNavigation"), 1);
    h2d.Update();
    EXPECT_EQ(m_simulator.GetPauseCount(), 1u);
    h2d.Update();
    EXPECT_EQ(m_simulator.GetPauseCount(), 0u);
    EXPECT_EQ(h2d.GetStartUpCounter(), H2DTarget::kStartUpDone + 1);
    h2d.Update();
    EXPECT_EQ(m_simulator.GetSpeed(), cSimulator::kSpeedFastest);
    EXPECT_TRUE(h2d.EnableSpeedControls(true));
    h2d.Update();
    EXPECT_EQ(m_simulator.GetSpeed(), cSimulator::kSpeedNormal);
    EXPECT_EQ(h2d.GetDisplayedFastForwardState(), H2DTarget::kDisplayNormal);
    EXPECT_TRUE(TakeSounds().empty());
    // Someone else's pause: the screen gives one back as it goes.
    m_simulator.IncPause();
  }
  EXPECT_EQ(m_simulator.GetPauseCount(), 0u);
  EXPECT_EQ(m_controllers[0].GetFilterCount(), filters);
  EXPECT_EQ(_gd.GetH2DTarget(), nullptr);
}

// The speed each frame: fast while the fast command is held or the selected Tuk sleeps or works an
// action (its record's field 101), and normal whenever fast forward is off, no Tuk is selected, the
// Tuk kite-surfs or the simulator is paused; a speed of -4 is left alone.
TEST_F(H2DTargetTest, TheHeldFastCommandAndTheTukDecideTheSpeed) {
  Neighborhood hood;
  ObjSelector selector;
  Neighbor* record = hood.AddNewNeighbor(&selector);
  auto person = std::make_unique<cXPerson>(&selector);
  person->SetNeighbor(record);
  auto* animator = new SAnimator2();
  person->SetSAnimator(animator);
  const struct Case {
    const char* what;
    bool held, selected, fastForward, kiteSurfing, working, paused, sleeping;
    int startSpeed;
    int speed;
    std::vector<std::string> sounds;
  } cases[] = {
      {"nothing held", false, true, true, false, false, false, false, 0, 0, {}},
      {"held", true, true, true, false, false, false, false, 0, -2, {"UI_SPEED_1_TO_2"}},
      {"working", false, true, true, false, true, false, false, 0, -2, {"UI_SPEED_1_TO_2"}},
      {"sleeping", false, true, true, false, false, false, true, 0, -2, {"UI_SPEED_1_TO_2"}},
      {"held without a Tuk", true, false, true, false, false, false, false, 0, 0, {}},
      {"held, fast forward off", true, true, false, false, false, false, false, 0, 0, {}},
      {"held while kite-surfing", true, true, true, true, false, false, false, 0, 0, {}},
      {"held while paused", true, true, true, false, false, true, false, 0, 0, {}},
      {"fastest, nothing held", false, true, true, false, false, false, false, -3, 0, {}},
      {"-4, nothing held", false, true, true, false, false, false, false, -4, -4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_simulator.SetSpeed(cSimulator::kSpeedNormal);
    _globals.SetFastForwardEnable(c.fastForward);
    _globals.SetSelectedPerson(c.selected ? person.get() : nullptr);
    animator->SetKiteSurfing(c.kiteSurfing);
    record->SetIsSleeping(c.sleeping);
    record->SetNeighborPersonData(H2DTarget::kFieldWorking, c.working ? 1 : 0);
    H2DTarget h2d;
    StartUp(h2d);
    if (c.paused) m_simulator.IncPause();
    m_simulator.SetSpeed(cSimulator::TukSpeed(c.startSpeed));
    TakeSounds();
    Controls(c.held ? kNunchukC : 0);
    h2d.Update();
    EXPECT_EQ(m_simulator.GetSpeed(), c.speed);
    EXPECT_EQ(h2d.GetDisplayedFastForwardState(), c.speed == -2 ? 1u : 0u);
    EXPECT_EQ(TakeSounds(), c.sounds);
    if (c.paused) m_simulator.ReleasePause();
  }
  _globals.SetSelectedPerson(nullptr);
  person->SetNeighbor(nullptr);
}

// Releasing the fast command after fast speed plays "UI_SPEED_2_TO_1" once; holding it again
// plays "UI_SPEED_1_TO_2" once.
TEST_F(H2DTargetTest, ReleasingTheFastCommandSlowsDownWithOneSound) {
  ObjSelector selector;
  auto person = std::make_unique<cXPerson>(&selector);
  _globals.SetSelectedPerson(person.get());
  H2DTarget h2d;
  StartUp(h2d);
  std::vector<std::string> sounds;
  std::vector<int> speeds;
  for (uint32_t held : {kNunchukC, kNunchukC, 0u, 0u, 0u, kNunchukC}) {
    Controls(held);
    h2d.Update();
    speeds.push_back(m_simulator.GetSpeed());
    for (const std::string& s : TakeSounds()) sounds.push_back(s);
  }
  EXPECT_EQ(speeds, (std::vector<int>{-2, -2, 0, 0, 0, -2}));
  EXPECT_EQ(sounds,
            (std::vector<std::string>{"UI_SPEED_1_TO_2", "UI_SPEED_2_TO_1", "UI_SPEED_1_TO_2"}));
  _globals.SetSelectedPerson(nullptr);
}

// With a Tuk selected and the controls still off, the game keeps the speed it was saved with and
// the display shows it; the first hold of the fast command switches the controls on: fast with
// "UI_SPEED_1_TO_2", and on release normal with "UI_SPEED_2_TO_1".
TEST_F(H2DTargetTest, TheFirstHoldOfTheFastCommandHandsTheSpeedToThePlayer) {
  ObjSelector selector;
  auto person = std::make_unique<cXPerson>(&selector);
  _globals.SetSelectedPerson(person.get());
  m_simulator.SetSpeed(cSimulator::kSpeedFastest);
  H2DTarget h2d;
  h2d.Update();
  h2d.Update();
  TakeSounds();
  for (int frame = 0; frame < 10; ++frame) {
    Controls(0);
    h2d.Update();
  }
  EXPECT_FALSE(h2d.AreSpeedControlsEnabled());
  EXPECT_EQ(m_simulator.GetSpeed(), cSimulator::kSpeedFastest);
  EXPECT_EQ(h2d.GetDisplayedFastForwardState(), H2DTarget::kDisplayFast);
  EXPECT_TRUE(TakeSounds().empty());
  Controls(kNunchukC);
  h2d.Update();
  EXPECT_TRUE(h2d.AreSpeedControlsEnabled());
  EXPECT_EQ(m_simulator.GetSpeed(), cSimulator::kSpeedFast);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"UI_SPEED_1_TO_2"}));
  Controls(0);
  h2d.Update();
  EXPECT_EQ(m_simulator.GetSpeed(), cSimulator::kSpeedNormal);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"UI_SPEED_2_TO_1"}));
  _globals.SetSelectedPerson(nullptr);
}

// The displayed fast-forward state: a repeated state re-arms a six-frame count, at whose end the
// display falls back to normal unless it shows the pause.
TEST_F(H2DTargetTest, ARepeatedDisplayStateFallsBackToNormalAfterSixFrames) {
  H2DTarget h2d;
  h2d.DisplayFastForwardState(H2DTarget::kDisplayFast);
  h2d.DisplayFastForwardState(H2DTarget::kDisplayFast);
  for (int frame = 1; frame <= 8; ++frame) {
    h2d.Update();
    // Frames 1 and 2 are the start-up; with the speed controls off the count alone runs, from
    // frame 3.
    const uint32_t expected = frame < 8 ? H2DTarget::kDisplayFast : H2DTarget::kDisplayNormal;
    EXPECT_EQ(h2d.GetDisplayedFastForwardState(), expected) << frame;
  }
  h2d.DisplayFastForwardState(H2DTarget::kDisplayPaused);
  h2d.DisplayFastForwardState(H2DTarget::kDisplayPaused);
  for (int frame = 0; frame < 8; ++frame) h2d.Update();
  EXPECT_EQ(h2d.GetDisplayedFastForwardState(), H2DTarget::kDisplayPaused);
}

// The pointer over the screen shows the buttons; resting, it fades them from the 151st frame with
// less than 140 of movement down to 0 a hundred frames later; a larger move restores them at
// once; the pointer at the screen's edge (x = 1.1 on a 4:3 display) hides them.
TEST_F(H2DTargetTest, ThePointerShowsFadesAndHidesTheButtons) {
  HUDTarget hud;
  _gd.SetHUDTarget(&hud);
  H2DTarget* h2d = hud.GetH2D();
  ASSERT_NE(h2d, nullptr);
  ASSERT_TRUE(h2d->ShouldH2DBeVisible());
  TakeCalls();
  Controls(0, 0.2f, 0.1f);
  h2d->Update();
  EXPECT_TRUE(h2d->AreButtonsShown());
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"hudShowButtons"}));
  for (int rest = 1; rest <= 150; ++rest) h2d->Update();
  EXPECT_EQ(h2d->GetHudAlpha(), 100);
  EXPECT_TRUE(TakeCalls().empty());
  h2d->Update();
  EXPECT_EQ(h2d->GetHudAlpha(), 99);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"hudSetAlpha|99", "rspSetAlpha|99"}));
  for (int rest = 152; rest <= 250; ++rest) h2d->Update();
  EXPECT_EQ(h2d->GetHudAlpha(), 0);
  TakeCalls();
  h2d->Update();
  EXPECT_EQ(h2d->GetHudAlpha(), 0);
  EXPECT_TRUE(TakeCalls().empty()) << "no call once the alpha is 0";
  Controls(0, 0.9f, 0.9f);
  h2d->Update();
  EXPECT_EQ(h2d->GetHudAlpha(), 100);
  Controls(0, 1.1f, 0.0f);
  h2d->Update();
  EXPECT_FALSE(h2d->AreButtonsShown());
  EXPECT_EQ(TakeCalls().back(), "hudHideButtons");
  Controls(0, 1.09f, 0.0f);
  h2d->Update();
  EXPECT_TRUE(h2d->AreButtonsShown());
  _gd.SetHUDTarget(nullptr);
}

// The tab the movie reports: tab 3 changes nothing; tabs 0 to 2 and others restore the alpha and
// mark the pointer over the HUD, which keeps the buttons from fading; "HUD_SetNoTab" clears it.
TEST_F(H2DTargetTest, TheMoviesTabsKeepTheButtonsBright) {
  H2DTarget h2d;
  h2d.SetSuperHUDAlpha(40.0f);
  Set("HUD_SetCurrTab", "3");
  EXPECT_EQ(h2d.GetCurrentTab(), 3);
  EXPECT_EQ(h2d.GetHudAlpha(), 40);
  EXPECT_FALSE(h2d.IsCursorOverSuperHud());
  Set("HUD_SetCurrTab", "1");
  EXPECT_EQ(h2d.GetHudAlpha(), 100);
  EXPECT_TRUE(h2d.IsCursorOverSuperHud());
  Set("HUD_SetNoTab");
  EXPECT_EQ(h2d.GetCurrentTab(), H2DTarget::kNoTab);
  EXPECT_FALSE(h2d.IsCursorOverSuperHud());
  EXPECT_EQ(Ask("H2D_exists"), "loaded");
  EXPECT_EQ(Ask("H2D_MaxHoverItems"), "4");
  EXPECT_EQ(Ask("H2D_IsWideScreen"), "0");
}

// The back button's cancel waits for the frame and is dropped there, with or without a Tuk; a
// selected Tuk with nothing to cancel is told of the cancel (its person-data field 35), without the
// back sound.
TEST_F(H2DTargetTest, ACancelRequestLastsUntilTheNextFrame) {
  H2DTarget h2d;
  StartUp(h2d);
  Set("H2D_CANCEL");
  EXPECT_TRUE(h2d.IsCancelRequested());
  h2d.Update();
  EXPECT_FALSE(h2d.IsCancelRequested());

  ObjSelector selector;
  auto person = std::make_unique<cXPerson>(&selector);
  // The simulation sees the selection through the game's flow service.
  struct Selection : GameFlowService {
    cXObject* selected = nullptr;
    cXObject* GetSelectedPerson() override { return selected; }
  } flow;
  flow.selected = person.get();
  GameFlowService* previous = SetGameFlowService(&flow);
  _globals.SetSelectedPerson(person.get());
  TakeSounds();
  Set("H2D_CANCEL");
  h2d.Update();
  EXPECT_FALSE(h2d.IsCancelRequested());
  EXPECT_EQ(person->GetPersonData(cXPerson::kCancelledBySimulator), 1);
  EXPECT_TRUE(TakeSounds().empty());
  _globals.SetSelectedPerson(nullptr);
  SetGameFlowService(previous);
}

// The screen holds one reference on the game font while it lives and gives it back when it goes,
// so that a HUD made for every level leaves the font's count where it was.
TEST_F(H2DTargetTest, TheScreenHoldsTheGameFontWhileItLives) {
  const int status = WithHeldGameFont([](ERFont* ours) {
    for (int level = 0; level < 2; ++level) {
      H2DTarget h2d;
      EXPECT_EQ(h2d.GetFont(), ours);
      EXPECT_EQ(ours->GetNumRefs(), 2);
    }
    EXPECT_EQ(ours->GetNumRefs(), 1);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
