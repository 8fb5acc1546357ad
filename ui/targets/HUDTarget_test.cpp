// The HUD controller: the clock values it writes into the UI database, the HUD modes and show and
// hide requests it sends to the movie, the states the movie reports, the variables it answers and
// the HUD screen it owns.
#include "ui/targets/HUDTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/EGlobal.h"
#include "game/level/lots/LotsTestTown.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/simulator/objects/CameraDirector.h"
#include "platform/libc/libc.h"
#include "ui/targets/H2DTarget.h"
#include "ui/targets/HudTestBits.h"
#include "ui/targets/InGameTarget.h"

namespace {

class HUDTargetTest : public HudTest {
 protected:
  void TearDown() override {
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GetCurrentState());
    HudTest::TearDown();
  }
  void Clock(int hour, int minute, int second = 0) {
    m_simulator.SetGlobal(cSimulator::kHour, short(hour));
    m_simulator.SetGlobal(cSimulator::kMinute, short(minute));
    m_simulator.SetGlobal(cSimulator::kSecond, short(second));
  }
  static std::string Meridian() {
    std::string text;
    for (const unsigned short* c = UIDB::UIDBGetString("meridian"); c != nullptr && *c != 0; ++c)
      text += char(*c);
    return text;
  }
  static std::string Answer(HUDTarget& hud, const char* name) {
    char* answer = hud.GetPlayerVariable(name);
    std::string text = answer != nullptr ? answer : "(null)";
    TuksKelFreeFunc(answer);
    return text;
  }
};

// The hour on a 12-hour dial with its meridian, and the clock's other values as they are.
TEST_F(HUDTargetTest, TheClockShowsTheHourOnATwelveHourDial) {
  HUDTarget hud;
  const struct Case {
    int hour;
    int dial;
    const char* meridian;
  } cases[] = {{0, 12, "am"},  {1, 1, "am"},  {11, 11, "am"},
               {12, 12, "pm"}, {13, 1, "pm"}, {23, 11, "pm"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    Clock(c.hour, 7, 42);
    hud.UpdateClock();
    EXPECT_EQ(UIDB::UIDBGetInt("hours"), c.dial);
    EXPECT_EQ(UIDB::UIDBGetInt("hours24"), c.hour);
    EXPECT_EQ(Meridian(), c.meridian);
    EXPECT_EQ(UIDB::UIDBGetInt("mins"), 7);
    EXPECT_EQ(UIDB::UIDBGetInt("secs"), 42);
  }
}

// The clock is written as the HUD is made, on its first frame and then every 30th frame.
TEST_F(HUDTargetTest, TheClockIsWrittenOnTheFirstFrameThenEveryThirtyFrames) {
  Clock(9, 1);
  HUDTarget hud;
  EXPECT_EQ(UIDB::UIDBGetInt("mins"), 1);
  Clock(9, 2);
  hud.Update();
  EXPECT_EQ(UIDB::UIDBGetInt("mins"), 2);
  Clock(9, 3);
  for (int frame = 2; frame <= 30; ++frame) hud.Update();
  EXPECT_EQ(UIDB::UIDBGetInt("mins"), 2);
  hud.Update();
  EXPECT_EQ(UIDB::UIDBGetInt("mins"), 3);
}

// A HUD mode request reaches the movie only when the mode or sub-mode changes; mode 0 keeps no
// sub-mode or value. ManageHUD's third kind asks for mode 0.
TEST_F(HUDTargetTest, AModeRequestReachesTheMovieOnlyWhenItChanges) {
  HUDTarget hud;
  TakeCalls();
  EXPECT_TRUE(hud.RequestHUD(0, 0, 3));
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_TRUE(hud.RequestHUD(0, 5, 9));
  EXPECT_EQ(hud.GetSubMode(), 0);
  EXPECT_EQ(hud.GetTransitionValue(), 0);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"setHUDMode|0|0"}));
  EXPECT_TRUE(hud.RequestHUD(2, 3, 7));
  EXPECT_TRUE(hud.GetHUDMode());
  EXPECT_EQ(hud.GetSubMode(), 3);
  EXPECT_EQ(hud.GetTransitionValue(), 7);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"setHUDMode|7|2"}));
  EXPECT_TRUE(hud.RequestHUD(2, 3, 1));
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_TRUE(hud.ManageHUD(4, 2, 0));
  EXPECT_FALSE(hud.GetHUDMode());
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"setHUDMode|0|0"}));
  EXPECT_TRUE(hud.ManageHUD(4, 9, 0));
  EXPECT_TRUE(TakeCalls().empty());
}

// Show and hide reach the movie by the HUD state it reported: "showHud" while hidden, "hideHud"
// while shown; before its first frame the tutorial locks hold both back.
TEST_F(HUDTargetTest, ShowAndHideFollowTheReportedStateOnceUnlocked) {
  HUDTarget hud;
  TakeCalls();
  hud.ShowHUD();
  EXPECT_TRUE(TakeCalls().empty()) << "locked before the first frame";
  hud.Update();
  EXPECT_EQ(hud.GetTutorialStage(), HUDTarget::kTutorialStage);
  const struct Case {
    const char* state;
    int kind;
    std::vector<std::string> calls;
  } cases[] = {
      {"0", 0, {"showHud"}}, {"0", 1, {}}, {"2", 0, {}}, {"2", 1, {"hideHud"}}, {"1", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.kind));
    hud.SetPlayerVariable("HUD_state", c.state);
    TakeCalls();
    EXPECT_TRUE(hud.ManageHUD(0, short(c.kind), 0));
    EXPECT_EQ(TakeCalls(), c.calls);
  }
  EXPECT_EQ(HUDTarget::GetTutorialLocks(-1), 25);
  EXPECT_EQ(HUDTarget::GetTutorialLocks(6), 16);
  EXPECT_EQ(HUDTarget::GetTutorialLocks(7), 0);
}

// The motive curves: refused without a sub-mode; with sub-mode 3 five curves of eight points,
// curve i driving motive i.
TEST_F(HUDTargetTest, MotiveCurvesNeedASubMode) {
  HUDTarget hud;
  EXPECT_FALSE(hud.ApplyMotiveCurveArray(0x1234, 1));
  EXPECT_EQ(hud.GetMotiveCurves(), nullptr);
  hud.RequestHUD(1, 3, 0);
  EXPECT_TRUE(hud.ApplyMotiveCurveArray(0x1234, 1));
  const MotiveCurveTable* curves = hud.GetMotiveCurves();
  ASSERT_NE(curves, nullptr);
  ASSERT_EQ(curves->Count(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(curves->Curve(i).GetMaxPoints(), 8);
    EXPECT_EQ(curves->Motive(i), i);
  }
}

// The variables answered on the object, and the player-HUD states the movie reports.
TEST_F(HUDTargetTest, TheHudAnswersItsVariables) {
  HUDTarget hud;
  _gd.SetHUDTarget(&hud);
  hud.Update();
  EXPECT_EQ(Answer(hud, "HUD_tutorial_stage"), "10");
  EXPECT_EQ(Answer(hud, "HUD_modeless_has_continue"), "0");
  EXPECT_EQ(Answer(hud, "HUD_hidden"), "0");
  EXPECT_EQ(Answer(hud, "HUD_exists"), "loaded");
  EXPECT_EQ(Answer(hud, "HUD_quit_requested"), "0");
  EXPECT_EQ(Answer(hud, "HUD_other"), "");
  // A person-editing tool mode holds live mode: the HUD does not exist for the movie.
  _globals.GetCheatRecord().enable_ruq_icon_editing = true;
  EXPECT_EQ(Answer(hud, "HUD_exists"), "");
  _globals.GetCheatRecord().enable_ruq_icon_editing = false;
  hud.SetPlayerVariable("HUD_playerState", "3");
  EXPECT_EQ(hud.GetPlayerHudState(), 3);
  hud.SetPlayerVariable("HUD_playerState", "2");
  EXPECT_EQ(hud.GetPlayerHudState(), HUDTarget::kHudShown);
  hud.SetPlayerVariable("HUD_state", "2");
  hud.SetPlayerVariable("HUD_hideImmediate", "1");
  EXPECT_EQ(hud.GetHudState(), HUDTarget::kHudHidden);
  EXPECT_EQ(hud.GetPlayerHudState(), HUDTarget::kHudHidden);
  hud.SetPlayerVariable("HUD_pause", "1");
  EXPECT_EQ(m_simulator.GetPauseCount(), 1u);
  m_simulator.ReleasePause();
  // Going back to the main menu hides the HUD; a failed mode change clears the transition.
  hud.GotoMainMenu();
  EXPECT_EQ(StateMachineFlow::GetFlowRequest(), 1);
  EXPECT_EQ(Answer(hud, "HUD_hidden"), "1");
  EXPECT_EQ(Answer(hud, "HUD_quit_requested"), "1");
  EXPECT_EQ(Answer(hud, "HUD_exists"), "loaded");
  hud.SetPlayerVariable("HUD_gotoXAMFailed", "1");
  EXPECT_EQ(hud.GetHudTransitionTarget(), 0);
  _gd.SetHUDTarget(nullptr);
}

// While a load runs the lot name is the name of the lot being entered; without a load and without
// a house it is empty.
TEST_F(HUDTargetTest, TheLotNameIsTheLotBeingLoadedWhileALoadRuns) {
  HUDTarget hud;
  const uint32_t houses = NghResFile::s_nNumHouses;
  const int32_t transition = _globals.GetTransitionType();
  const int32_t toEnter = _globals.GetHouseNumberToEnter();
  NghResFile::s_nNumHouses = 12;
  auto lotName = [&hud] {
    unsigned short* text = hud.GetPlayerLocalizable("HUD_lot_name");
    std::string narrow;
    for (const unsigned short* c = text; c != nullptr && *c != 0; ++c) narrow += char(*c);
    TuksKelFreeFunc(text);
    return narrow;
  };
  _globals.SetHouseNumberToEnter(3);
  // (transition type, expected): types 3 and 4 load a lot.
  for (const auto& [type, expected] :
       {std::pair{3, "house 03"}, std::pair{4, "house 03"}, std::pair{2, ""}, std::pair{0, ""}}) {
    _globals.SetTransitionType(type);
    EXPECT_EQ(lotName(), expected) << type;
  }
  _globals.SetTransitionType(3);
  _globals.SetHouseNumberToEnter(-1);
  EXPECT_EQ(lotName(), "");
  NghResFile::s_nNumHouses = houses;
  _globals.SetTransitionType(transition);
  _globals.SetHouseNumberToEnter(toEnter);
}

// The HUD makes its screen and, when the game holds none, the arbiter; the lot notices are
// counted; both go with it.
TEST_F(HUDTargetTest, TheHudOwnsItsScreen) {
  {
    HUDTarget hud;
    ASSERT_NE(hud.GetH2D(), nullptr);
    EXPECT_EQ(_gd.GetH2DTarget(), hud.GetH2D());
    EXPECT_NE(_gd.GetInGameTarget(), nullptr);
    EXPECT_TRUE(hud.IsReady());
    hud.NotifyLotEndOccured();
    hud.NotifyLotStartOccured();
    EXPECT_EQ(hud.GetLotEnds(), 1);
    EXPECT_EQ(hud.GetLotStarts(), 1);
  }
  EXPECT_EQ(_gd.GetH2DTarget(), nullptr);
  EXPECT_EQ(_gd.GetInGameTarget(), nullptr);
}

}  // namespace

// The camera director hides the HUD while it is in control with letterbox bars, or whenever it
// forces the HUD off; its reset clears the force.
TEST(HUDCameraTest, TheDirectorHidesTheHudWithLetterboxBarsInControlOrWhenItForcesItOff) {
  EXPECT_FALSE(HUDTarget::IsCameraHidingHud());  // no director
  CameraDirector director;
  _globals.SetCameraDirector(&director);
  const struct {
    bool inControl, letterBox, forced, hides;
  } cases[] = {
      {false, false, false, false}, {false, true, false, false}, {true, false, false, false},
      {true, true, false, true},    {false, false, true, true},  {true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.inControl << c.letterBox << c.forced);
    c.inControl ? director.SetLockState() : director.ReleaseCurrentCamera();
    director.LetterBox(c.letterBox);
    director.ForceDisableHud(c.forced);
    EXPECT_EQ(HUDTarget::IsCameraHidingHud(), c.hides);
  }
  director.Reset();
  EXPECT_FALSE(director.IsForceDisableHud());
  EXPECT_FALSE(HUDTarget::IsCameraHidingHud());
  _globals.SetCameraDirector(nullptr);
}

// Without the fire in the catalogue the fire code starts nothing.
TEST(HUDStartFireTest, NoFireInTheCatalogueStartsNothing) {
  EXPECT_FALSE(StartFire());
}

// The fire code on the active lot of a catalogue that holds the fire (definition 1): persons and
// objects that cannot burn never catch fire; among twenty that can, one does.
class HUDFireLotTest : public LiveObjectTest {
 protected:
  class Person : public cXObject {
   public:
    using cXObject::cXObject;
    bool IsPerson() const override { return true; }
  };
  void SetUp() override {
    LiveObjectTest::SetUp();
    Things()
        .AddObject(1, int32_t(0xB6FB9EBC), LiveDefinition({{ObjDefFields::kObjectType, 4}}))
        .AddObject(2, 0x6002, LiveDefinition({{ObjDefFields::kObjectType, 4}}))
        .AddObject(3, 0x6003, LiveDefinition({{ObjDefFields::kObjectType, ObjDefFields::kPersonType}}));
    StartThings();
    ASSERT_NE(LayOutTestHouseLot(1), nullptr);
  }
  void TearDown() override {
    for (cXObject* o : m_onLot) WorldLayout::RemoveObject(o);
    LayOutTestHouseLot(0);
    LiveObjectTest::TearDown();
  }
  // An object on the lot at tile (x, 5).
  template <typename T = cXObject>
  T* OnLot(int16_t definition, short id, int x, bool burns) {
    T* o = Make<T>(definition, id);
    o->SetLocation(FTilePt(float(x), 5.0f), 1);
    if (burns) o->SetData(40, 0x20);
    WorldLayout::AddObject(o);
    m_onLot.push_back(o);
    return o;
  }
  std::vector<cXObject*> m_onLot;
};

TEST_F(HUDFireLotTest, OnlyObjectsThatCanBurnCatchFire) {
  clib::srand(1);
  for (short i = 0; i < 20; ++i) {
    cXObject* person = OnLot<Person>(3, short(10 + i), 2 + i, true);
    EXPECT_TRUE(person->CanBurn());
    OnLot(2, short(40 + i), 2 + i, false);
  }
  EXPECT_FALSE(StartFire());
  // Twenty objects that burn: one of them draws below 15 of 100, and the fire is started there.
  for (short i = 0; i < 20; ++i) OnLot(2, short(70 + i), 2 + i, true);
  EXPECT_TRUE(StartFire());
}
