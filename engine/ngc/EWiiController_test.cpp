// The Wii remotes as game controllers: the button and nunchuk-stick mapping, edges of the remote's
// buttons, the pointer, keeping only the remote on channel 0, HOME presses, the status information
// request, and the remote's rumble motor (silenced by disc errors and shut-down). The
// controller-port pads are read beside them.
#include "engine/ngc/EWiiController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/EEngine.h"
#include "engine/ngc/ENgcController.h"
#include "engine/ngc/ENgcEngine.h"
#include "engine/ngc/EWiiControllerManager.h"
#include "platform/dvd/DVDHost.h"
#include "platform/dvd/dvd.h"
#include "platform/vi/VIHost.h"
#include "platform/wpad/WPADHost.h"
#include "platform/wpad/kpad.h"
#include "platform/wpad/pad.h"
#include "platform/wpad/wpad.h"

namespace {

constexpr uint32_t kWiiAll = EController::kNoFilter;

KPADStatus NunchukSample(float x, float y) {
  KPADStatus s{};
  s.dev_type = WPAD_DEV_FREESTYLE;
  s.ex_status.fs.stick = KPADVec2{x, y};
  return s;
}

TEST(EWiiControllerMapping, NunchukStickDirectionsLetAStrongAxisWin) {
  struct Case {
    float x, y;
    uint32_t bits;
  };
  const Case cases[] = {
      {0.6f, 0.2f, 0x20000},            // right only
      {0.5f, 0.4f, 0x20000 | 0x10000},  // right and up
      {0.1f, 0.9f, 0x10000},            // up only
      {-0.6f, -0.2f, 0x80000},          // left only
      {-0.3f, -0.7f, 0x40000},          // down wins over a weak left
      {-0.5f, -0.5f, 0x80000 | 0x40000},
      {0.25f, -0.25f, 0},  // the threshold itself does not count
  };
  EWiiController c(0);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x << ", " << k.y);
    EXPECT_EQ(c.GetButtons(NunchukSample(k.x, k.y)), k.bits);
  }
  // Without a nunchuk the stick reads 0 and sets nothing.
  KPADStatus bare = NunchukSample(0.9f, 0.9f);
  bare.dev_type = WPAD_DEV_CORE;
  EXPECT_EQ(c.GetButtons(bare), 0u);
  EXPECT_EQ(EWiiController::GetStick(bare, 0, 0), 0.0f);
  EXPECT_EQ(EWiiController::GetStick(NunchukSample(0.9f, -0.4f), 0, 1), -0.4f);
  EXPECT_EQ(EWiiController::GetStick(NunchukSample(0.9f, -0.4f), 2, 0), 0.0f);
}

TEST(EWiiControllerMapping, PressedButtonsFromTheSampleEdgeHeldButtonsFromTheHoldWord) {
  struct Case {
    uint32_t hold, trig;
    uint32_t bits;
  };
  const Case cases[] = {
      {WPAD_BUTTON_A, WPAD_BUTTON_A, 0x40},
      {WPAD_BUTTON_A, 0, 0},  // held but not newly pressed
      {WPAD_BUTTON_1 | WPAD_BUTTON_2, WPAD_BUTTON_1 | WPAD_BUTTON_2, 0x2 | 0x100},
      {WPAD_BUTTON_PLUS | WPAD_BUTTON_MINUS, WPAD_BUTTON_PLUS | WPAD_BUTTON_MINUS, 0x800 | 0x80},
      {WPAD_BUTTON_B, 0, 0x10},
      {WPAD_BUTTON_C | WPAD_BUTTON_Z, 0, 0x200 | 0x400},
      {WPAD_BUTTON_UP | WPAD_BUTTON_RIGHT | WPAD_BUTTON_DOWN | WPAD_BUTTON_LEFT, 0, 0xF000},
      {WPAD_BUTTON_HOME, WPAD_BUTTON_HOME, 0},  // HOME is answered apart
  };
  EWiiController c(0);
  for (const Case& k : cases) {
    KPADStatus s = NunchukSample(0, 0);
    s.hold = k.hold;
    s.trig = k.trig;
    EXPECT_EQ(c.GetButtons(s), k.bits) << std::hex << k.hold << " " << k.trig;
  }
  KPADStatus s = NunchukSample(0, 0);
  s.hold = WPAD_BUTTON_B | WPAD_BUTTON_Z;
  c.GetButtons(s);
  EXPECT_TRUE(c.IsBHeld());
  EXPECT_TRUE(c.IsZHeld());
  EXPECT_FALSE(c.IsCHeld());
}

TEST(EWiiControllerMapping, PointerAndTiltNeedTheirSensors) {
  KPADStatus s = NunchukSample(0, 0);
  s.pos = KPADVec2{0.5f, -0.25f};
  s.ex_status.fs.acc.z = 0.75f;
  float x = 0, y = 0;
  s.dpd_valid_fg = 2;
  EWiiController::GetControllerCursorPosition(s, x, y);
  EXPECT_EQ(x, 0.5f);
  EXPECT_EQ(y, -0.25f);
  s.dpd_valid_fg = 0;
  EWiiController::GetControllerCursorPosition(s, x, y);
  EXPECT_EQ(x, -1000.0f);
  EXPECT_EQ(y, -1000.0f);
  EXPECT_EQ(EWiiController::GetNunchukTiltPosition(s), 0.75f);
  s.dev_type = WPAD_DEV_CORE;
  EXPECT_EQ(EWiiController::GetNunchukTiltPosition(s), 0.0f);
}

// The remotes and pads through the input script, one sample per frame.
class WiiInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VIHostReset();
    WPADHostReset();
    DVDHostReset();
    EWiiController::bWasInError = false;
    ENgcController::bWasInError = false;
    _wpadInfoCallbackPending = false;
    for (int i = 0; i < 4; ++i) {
      _wpadInfoFlag[i] = 0;
      _wpadInfoUpdate[i] = 0;
    }
    m_savedDt = _dt;
    m_savedManager = _pCtrlMan;
    EController::ResetControllerCount();
    m_manager = std::make_unique<EWiiControllerManager>();
    ASSERT_TRUE(m_manager->Init());
  }
  void TearDown() override {
    m_manager.reset();
    _pCtrlMan = m_savedManager;
    _dt = m_savedDt;
    s_bShuttingDown = false;
    DVDHostReset();
    WPADHostReset();
    VIHostReset();
  }
  void Load(const std::string& text) {
    std::string error;
    ASSERT_TRUE(WPADHostLoadScript(text, &error)) << error;
  }
  // One shown frame: the remotes take a sample and the game reads it.
  void Step() {
    WPADHostAdvance(++m_frame);
    m_manager->Update();
  }
  EWiiController& Remote(int channel) {
    return *static_cast<EWiiController*>(m_manager->GetController(uint32_t(channel)));
  }
  ENgcController& Pad(int channel) { return *ENgcControllerManager::_ngcCtrlPads[channel]; }
  // Commands given to the remote's motor since the log was cleared.
  std::string MotorLog() {
    std::string out;
    for (const WPADHostRumble& r : WPADHostRumbleLog()) {
      out += (r.pad ? "pad" : "remote") + std::to_string(r.channel) +
             (r.command == WPAD_MOTOR_RUMBLE ? "+ " : "- ");
    }
    return out;
  }

  std::unique_ptr<EWiiControllerManager> m_manager;
  EControllerManager* m_savedManager = nullptr;
  float m_savedDt = 0;
  uint32_t m_frame = 0;
};

TEST_F(WiiInputTest, ManagerPublishesItselfAndTheControllerTable) {
  EXPECT_EQ(_pCtrlMan, m_manager.get());
  EXPECT_EQ(_wiiCtrlPads, EControllerManager::_ctrlPads);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Remote(i).GetChannel(), i);
    EXPECT_EQ(Remote(i).GetControllerIndex(), uint32_t(i));
    EXPECT_EQ(Pad(i).GetChannel(), i);
    EXPECT_EQ(Pad(i).GetControllerIndex(), uint32_t(i));  // numbered again from 0
  }
  EXPECT_EQ(m_manager->GetController(4), nullptr);
}

TEST_F(WiiInputTest, RemoteButtonsAreDownOnlyInTheFrameOfTheirPressUnlessHeldButtons) {
  Load("2 remote0 down A B C\n5 remote0 up A B C\n");
  struct Expect {
    bool a, b, c;
  };
  const Expect frames[] = {
      {false, false, false},                         // frame 1
      {true, true, true},                            // frame 2: the press
      {false, true, true},                           // held: A is not reported again
      {false, true, true},   {false, false, false},  // frame 5: let go
  };
  for (const Expect& e : frames) {
    Step();
    SCOPED_TRACE(m_frame);
    EXPECT_EQ(Remote(0).GetBtnDown(0x40, kWiiAll), e.a);
    EXPECT_EQ(Remote(0).GetBtnDown(0x10, kWiiAll), e.b);
    EXPECT_EQ(Remote(0).GetBtnDown(0x200, kWiiAll), e.c);
  }
  EXPECT_TRUE(Remote(0).IsStable());
}

TEST_F(WiiInputTest, NunchukStickReachesTheSticksAndTheDirectionBits) {
  Load("1 remote0 stick 0.6 0.2\n2 remote0 attach none\n");
  Step();
  EXPECT_FLOAT_EQ(Remote(0).GetStick(0, 0, kWiiAll), 0.6f);
  EXPECT_FLOAT_EQ(Remote(0).GetStick(0, 1, kWiiAll), 0.2f);
  EXPECT_EQ(Remote(0).GetBtnDownMask(kWiiAll) & 0xF0000u, 0x20000u);
  EXPECT_FLOAT_EQ(Remote(0).GetStick(1, 0, kWiiAll), 0.0f);
  Step();  // the nunchuk is gone
  EXPECT_FLOAT_EQ(Remote(0).GetStick(0, 0, kWiiAll), 0.0f);
  EXPECT_EQ(Remote(0).GetBtnDownMask(kWiiAll), 0u);
}

TEST_F(WiiInputTest, PointerOffTheScreenReadsMinusOneThousand) {
  Load("2 remote0 pointer 0.5 -0.25\n");
  EVec2 p;
  Step();
  Remote(0).GetControllerCursorPosition(&p);
  EXPECT_EQ(p.x, -1000.0f);
  EXPECT_EQ(p.y, -1000.0f);
  Step();
  Remote(0).GetControllerCursorPosition(&p);
  EXPECT_EQ(p.x, 0.5f);
  EXPECT_EQ(p.y, -0.25f);
  m_manager->ToggleDPD(false);
  EXPECT_FALSE(m_manager->IsDPDEnabled());
  Step();
  Remote(0).GetControllerCursorPosition(&p);
  EXPECT_EQ(p.x, -1000.0f);
}

TEST_F(WiiInputTest, ASecondRemoteIsDisconnectedAsSoonAsItDeliversASample) {
  Load("1 remote1 connect\n1 remote1 down B\n");
  Step();
  EXPECT_TRUE(Remote(1).GetBtnDown(0x10, kWiiAll));  // its one sample still counts
  uint32_t type = 0;
  EXPECT_EQ(WPADProbe(1, &type), WPAD_ERR_NO_CONTROLLER);
  EXPECT_EQ(WPADProbe(0, &type), WPAD_ERR_NONE);
  Step();
  EXPECT_FALSE(Remote(1).GetBtnDownAny(0xFFFFFFFFu, kWiiAll));
  EXPECT_FALSE(Remote(1).IsStable());
}

TEST_F(WiiInputTest, HomePressIsReportedOncePerSampleAndConsumable) {
  Load("1 remote0 down HOME\n");
  Step();
  EXPECT_TRUE(m_manager->WasHomeButtonPressed(false, 0));
  EXPECT_FALSE(m_manager->WasHomeButtonPressed(false, 1));
  EXPECT_TRUE(m_manager->WasHomeButtonPressed(true, 4));
  EXPECT_FALSE(m_manager->WasHomeButtonPressed(true, 4));
  EXPECT_FALSE(m_manager->WasHomeButtonPressed(false, 0));

  Load("1 remote0 up HOME\n3 remote0 down HOME\n");
  Step();
  Step();
  ASSERT_TRUE(m_manager->WasHomeButtonPressed(false, 4));
  m_manager->Update();  // no new sample: the press is not seen a second frame
  EXPECT_FALSE(m_manager->WasHomeButtonPressed(false, 4));
}

TEST_F(WiiInputTest, LostOrBusyRemotes) {
  Load("1 remote0 down B\n2 remote0 error busy\n3 remote0 error none\n4 remote0 disconnect\n");
  Step();
  ASSERT_TRUE(Remote(0).GetBtnDown(0x10, kWiiAll));
  Step();  // busy: the last data stays, the remote is not stable
  EXPECT_FALSE(Remote(0).IsStable());
  EXPECT_TRUE(Remote(0).GetBtnDown(0x10, kWiiAll));
  EXPECT_FALSE(Remote(0).VibrateMotorOne(1.0f));  // unstable remotes refuse rumble
  Step();
  EXPECT_TRUE(Remote(0).IsStable());
  Step();  // gone: its data is cleared
  EXPECT_EQ(Remote(0).GetStatus() & 0x7u, 0u);
  EXPECT_FALSE(Remote(0).GetBtnDownAny(0xFFFFFFFFu, kWiiAll));
  EXPECT_EQ(Remote(0).GetAppData().up, 0xFFFFFFFFu);
}

TEST_F(WiiInputTest, StatusInformationIsRequestedEvery400FramesAndTakenOverAtTheNextRequest) {
  Load("0 remote0 battery 1\n");
  int takenAt = 0;
  for (int f = 1; f <= 900 && takenAt == 0; ++f) {
    Step();
    OSSleepTicks(OSMillisecondsToTicks(2));  // lets the request's answer arrive
    if (Remote(0).GetWPADInfo().battery == 1) takenAt = f;
  }
  // The first sample makes the remote stable; 401 frames later the information is requested (frame
  // 403), answered a millisecond later, and taken over at the next request, 402 frames on.
  EXPECT_EQ(takenAt, 805);
  const EWiiController::RemoteInfo& info = Remote(0).GetWPADInfo();
  EXPECT_TRUE(info.lowBattery);
  EXPECT_FALSE(info.batteryNearlyEmpty);
  EXPECT_TRUE(info.attach);
  EXPECT_EQ(info.led, 1);
  EXPECT_EQ(m_manager->GetWPADInfo(0), &info);
  EXPECT_EQ(m_manager->GetWPADInfo(9), nullptr);
}

// ---- Rumble ------------------------------------------------------------------------------------

TEST_F(WiiInputTest, TimedRumbleRunsItsFrameTimeThenStopsUnlessTheOtherMotorRuns) {
  _dt = 0.25f;
  Step();
  WPADHostClearRumbleLog();
  ASSERT_TRUE(Remote(0).VibrateMotorOne(0.5f, 1.0f));
  EXPECT_TRUE(WPADHostMotorOn(0));
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_TRUE(WPADHostMotorOn(0));
  Step();  // one second of frame time
  EXPECT_FALSE(WPADHostMotorOn(0));
  EXPECT_EQ(MotorLog(), "remote0+ remote0- ");

  WPADHostClearRumbleLog();
  ASSERT_TRUE(Remote(0).VibrateMotorOne(0.5f, 0.5f));
  ASSERT_TRUE(Remote(0).VibrateMotorTwo(0.2f));  // the physical motor already runs: no command
  Step();
  Step();
  EXPECT_TRUE(WPADHostMotorOn(0));
  EXPECT_FALSE(Remote(0).IsMotorOneActive());
  EXPECT_TRUE(Remote(0).IsMotorTwoActive());
  ASSERT_TRUE(Remote(0).StopVibration());
  EXPECT_FALSE(WPADHostMotorOn(0));
  EXPECT_EQ(MotorLog(), "remote0+ remote0- ");
}

TEST_F(WiiInputTest, AfterADiscErrorTheRemoteStaysSilentUntilTheDriveWorksAgain) {
  Step();
  struct Case {
    int32_t drive;
    bool runs;
  };
  const Case cases[] = {
      {DVD_STATE_COVER_OPEN, false}, {DVD_STATE_END, false},         {DVD_STATE_WAITING, false},
      {DVD_STATE_PAUSING, false},    {DVD_STATE_BUSY, true},         {DVD_STATE_END, true},
      {DVD_STATE_RETRY, false},      {DVD_STATE_COVER_CLOSED, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.drive);
    DVDHostSetDriveStatus(k.drive);
    ASSERT_TRUE(Remote(0).VibrateMotorOne(0.8f));
    EXPECT_EQ(WPADHostMotorOn(0), k.runs);
    ASSERT_TRUE(Remote(0).StopMotorOne());
    EXPECT_FALSE(WPADHostMotorOn(0));
  }
}

TEST_F(WiiInputTest, ShuttingDownKeepsTheMotorsOff) {
  Step();
  s_bShuttingDown = true;
  ASSERT_TRUE(Remote(0).VibrateMotorOne(1.0f));
  EXPECT_FALSE(WPADHostMotorOn(0));
}

TEST_F(WiiInputTest, PadsReportButtonsSticksAndRumbleWithBothMotors) {
  Load(
      "0 pad1 connect\n1 pad1 down A START\n1 pad1 stick 10 30\n1 pad1 cstick 20 0\n"
      "1 pad1 triggers 11 10\n");
  Step();
  ENgcController& pad = Pad(1);
  EXPECT_TRUE(pad.IsStable());
  EXPECT_EQ(pad.GetBtnDownMask(kWiiAll), 0x40u | 0x800u | 0x4u | 0x10000u | 0x200000u);
  EXPECT_TRUE(pad.GetBtnPressed(0x40, kWiiAll));
  EXPECT_FLOAT_EQ(pad.GetStick(0, 0, kWiiAll), 0.25f);
  EXPECT_FLOAT_EQ(pad.GetStick(0, 1, kWiiAll), 0.75f);
  EXPECT_FLOAT_EQ(pad.GetStick(1, 0, kWiiAll), 20.0f / 28.0f);
  Step();
  EXPECT_FALSE(pad.GetBtnPressed(0x40, kWiiAll));  // pads report held buttons; the edge is gone
  EXPECT_TRUE(pad.GetBtnDown(0x40, kWiiAll));
  EXPECT_FALSE(Pad(0).IsStable());  // nothing plugged in

  ASSERT_TRUE(pad.VibrateMotorOne(0.5f));
  EXPECT_FALSE(PADHostMotorOn(1));  // one motor is not enough for the pad
  ASSERT_TRUE(pad.VibrateMotorTwo(0.5f));
  EXPECT_TRUE(PADHostMotorOn(1));
  ASSERT_TRUE(pad.StopMotorTwo());
  EXPECT_FALSE(PADHostMotorOn(1));
}

TEST(ENgcControllerMapping, PadButtonsTriggersAndStickThresholds) {
  struct Case {
    uint16_t button;
    int8_t sx, sy, cx, cy;
    uint8_t l, r;
    uint32_t bits;
  };
  const Case cases[] = {
      {PAD_TRIGGER_Z | PAD_BUTTON_X | PAD_BUTTON_Y | PAD_BUTTON_B, 0, 0, 0, 0, 0, 0,
       0x2 | 0x20 | 0x10 | 0x80},
      {PAD_TRIGGER_L | PAD_TRIGGER_R, 0, 0, 0, 0, 0, 0, 0x4 | 0x8},
      {0, 0, 0, 0, 0, 11, 10, 0x4},  // analogue trigger past 10
      {PAD_BUTTON_UP | PAD_BUTTON_LEFT, 0, 0, 0, 0, 0, 0, 0x1000 | 0x8000},
      {0, 4, 0, 0, 0, 0, 0, 0x20000},    // 0.1 right
      {0, 3, -4, 0, 0, 0, 0, 0x40000},   // 0.075 is not right; -0.1 is down
      {0, -4, 0, 0, 0, 0, 0, 0x80000},   // -0.1 left
      {0, 10, 30, 0, 0, 0, 0, 0x10000},  // up more than twice as strong as right
      {0, 0, 0, 15, -15, 0, 0, 0x200000 | 0x400000},
      {0, 0, 0, 14, 0, 0, 0, 0},  // exactly 0.5 on the C stick is not past it
  };
  for (const Case& k : cases) {
    PADStatus s{};
    s.button = k.button;
    s.stickX = k.sx;
    s.stickY = k.sy;
    s.substickX = k.cx;
    s.substickY = k.cy;
    s.triggerL = k.l;
    s.triggerR = k.r;
    EXPECT_EQ(ENgcController::GetButtons(s), k.bits) << std::hex << k.bits;
  }
  PADStatus s{};
  s.stickX = 100;
  s.substickY = -100;
  EXPECT_EQ(ENgcController::GetStick(s, 0, 0), 1.0f);
  EXPECT_EQ(ENgcController::GetStick(s, 1, 1), -1.0f);
  EXPECT_EQ(ENgcController::GetStick(s, 2, 0), 0.0f);
}

}  // namespace
