// Remotes as the game reads them: samples newest first with their edges, script events at their
// frame, probes, status information through a callback at interrupt level, rumble, and the video
// interface's retraces driving the samples inside a run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/OSHost.h"
#include "platform/os/OSTestSupport.h"
#include "platform/vi/VIHost.h"
#include "platform/vi/vi.h"
#include "platform/wpad/WPADHost.h"
#include "platform/wpad/kpad.h"
#include "platform/wpad/pad.h"
#include "platform/wpad/wpad.h"

namespace {

int RunOS(std::function<void()> body) { return ostest::RunBody(std::move(body), 500); }

class WPADLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VIHostReset();
    WPADHostReset();
    KPADInit();
  }
  void TearDown() override {
    VIHostReset();
    WPADHostReset();
  }
  void Load(const std::string& text) {
    std::string error;
    ASSERT_TRUE(WPADHostLoadScript(text, &error)) << error;
  }
  // Reads every waiting sample of a channel, newest first.
  static std::vector<KPADStatus> Read(int32_t chan, uint32_t length = 16) {
    std::vector<KPADStatus> samples(length);
    int32_t n = KPADRead(chan, samples.data(), length);
    samples.resize(static_cast<size_t>(n));
    return samples;
  }
};

TEST_F(WPADLibraryTest, WithoutAScriptRemoteZeroHasAnIdleNunchukAndNothingElseIsThere) {
  WPADHostAdvance(1);
  std::vector<KPADStatus> s = Read(0);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].wpad_err, WPAD_ERR_NONE);
  EXPECT_EQ(s[0].dev_type, WPAD_DEV_FREESTYLE);
  EXPECT_EQ(s[0].hold | s[0].trig | s[0].release, 0u);
  EXPECT_EQ(s[0].dpd_valid_fg, 0);
  EXPECT_EQ(s[0].ex_status.fs.stick.x, 0.0f);
  uint32_t type = 99;
  EXPECT_EQ(WPADProbe(0, &type), WPAD_ERR_NONE);
  EXPECT_EQ(type, uint32_t(WPAD_DEV_FREESTYLE));
  for (int32_t chan = 1; chan < 4; ++chan) {
    SCOPED_TRACE(chan);
    s = Read(chan);
    ASSERT_EQ(s.size(), 1u);  // an empty channel reports that it is empty
    EXPECT_EQ(s[0].wpad_err, WPAD_ERR_NO_CONTROLLER);
    EXPECT_EQ(s[0].dev_type, WPAD_DEV_NOT_FOUND);
    EXPECT_EQ(WPADProbe(chan, &type), WPAD_ERR_NO_CONTROLLER);
    EXPECT_EQ(type, uint32_t(WPAD_DEV_NOT_FOUND));
  }
  EXPECT_EQ(WPADProbe(4, &type), WPAD_ERR_NO_CONTROLLER);
  EXPECT_EQ(WPADProbe(-1, nullptr), WPAD_ERR_NO_CONTROLLER);
  KPADStatus one;
  EXPECT_EQ(KPADRead(4, &one, 1), 0);
}

TEST_F(WPADLibraryTest, ReadGivesTheSamplesSinceTheLastReadNewestFirstWithTheirEdges) {
  Load(
      "1 remote0 down A\n"
      "2 remote0 down B\n"
      "3 remote0 up A\n"
      "5 remote0 up B\n"
      "5 remote0 down 1\n");
  for (uint32_t frame = 1; frame <= 5; ++frame) WPADHostAdvance(frame);
  std::vector<KPADStatus> s = Read(0);
  ASSERT_EQ(s.size(), 5u);
  struct Expect {
    uint32_t hold, trig, release;
  };
  const uint32_t a = WPAD_BUTTON_A, b = WPAD_BUTTON_B, one = WPAD_BUTTON_1;
  const Expect expect[] = {
      {one, one, b},  // frame 5, newest
      {b, 0, 0},      // frame 4
      {b, 0, a},      // frame 3
      {a | b, b, 0},  // frame 2
      {a, a, 0},      // frame 1
  };
  for (size_t i = 0; i < s.size(); ++i) {
    SCOPED_TRACE("sample " + std::to_string(i));
    EXPECT_EQ(s[i].hold, expect[i].hold);
    EXPECT_EQ(s[i].trig, expect[i].trig);
    EXPECT_EQ(s[i].release, expect[i].release);
  }
  EXPECT_TRUE(Read(0).empty());  // nothing new since

  // A short buffer gets the newest ones; the rest are gone.
  for (uint32_t frame = 6; frame <= 8; ++frame) WPADHostAdvance(frame);
  s = Read(0, 2);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_TRUE(Read(0).empty());
  // More than the buffer's 16 between two reads: the 16 newest remain.
  Load("30 remote0 down HOME\n");
  for (uint32_t frame = 9; frame <= 30; ++frame) WPADHostAdvance(frame);
  s = Read(0, 32);
  ASSERT_EQ(s.size(), 16u);
  EXPECT_EQ(s[0].trig, uint32_t(WPAD_BUTTON_HOME));
}

// A game whose frames take many retraces reads once a frame, at any retrace, and looks only at the
// newest sample: a press must reach it there as long as the button is still held at the read.
TEST_F(WPADLibraryTest, TheNewestSampleGivesEveryPressSinceTheLastReadThatIsStillHeld) {
  const uint32_t a = WPAD_BUTTON_A, b = WPAD_BUTTON_B, plus = WPAD_BUTTON_PLUS;
  struct Case {
    const char* name;
    const char* script;  // events on frames 2 to 30; the game reads at frame 1 and at `readAt`
    uint32_t readAt;
    uint32_t hold, trig;  // of the newest sample at that read
  };
  const Case cases[] = {
      // The press is the newest sample itself: as always.
      {"pressed in the newest sample", "5 remote0 down A\n", 5, a, a},
      // One sample later the press is still new to the reader.
      {"pressed one sample before", "5 remote0 down A\n", 6, a, a},
      // Pressed at the first sample after the previous read, or so long before that the buffer
      // has dropped its sample.
      {"pressed in the oldest unread sample", "2 remote0 down A\n", 17, a, a},
      {"pressed before the buffer's sixteen", "2 remote0 down A\n", 30, a, a},
      // Released before the read: no press (the read gives the release's sample).
      {"released at the read", "5 remote0 down A\n9 remote0 up A\n", 9, 0, 0},
      {"released before the read", "5 remote0 down A\n9 remote0 up A\n", 12, 0, 0},
      // Released and pressed again: one press.
      {"pressed again", "3 remote0 down A\n4 remote0 up A\n7 remote0 down A\n", 9, a, a},
      // Several buttons, only the held ones.
      {"two of three still held",
       "3 remote0 down A B\n5 remote0 down PLUS\n6 remote0 up B\n", 8, a | plus, a | plus},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WPADHostReset();
    KPADInit();
    Load(c.script);
    WPADHostAdvance(1);
    ASSERT_EQ(Read(0).size(), 1u);
    for (uint32_t frame = 2; frame <= c.readAt; ++frame) WPADHostAdvance(frame);
    const std::vector<KPADStatus> s = Read(0);
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s[0].hold, c.hold);
    EXPECT_EQ(s[0].trig, c.trig);
    // Only one read takes it; the older samples keep their own edges.
    for (uint32_t frame = c.readAt + 1; frame <= c.readAt + 2; ++frame) WPADHostAdvance(frame);
    EXPECT_EQ(Read(0)[0].trig, 0u);
  }
  // A button held since before the previous read is no new press, however long it is held.
  WPADHostReset();
  KPADInit();
  Load("2 remote0 down B\n");
  for (uint32_t frame = 1; frame <= 2; ++frame) WPADHostAdvance(frame);
  EXPECT_EQ(Read(0)[0].trig, b);
  for (uint32_t frame = 3; frame <= 40; ++frame) WPADHostAdvance(frame);
  const std::vector<KPADStatus> s = Read(0);
  EXPECT_EQ(s[0].hold, b);
  EXPECT_EQ(s[0].trig, 0u);
}

TEST_F(WPADLibraryTest, ScriptEventsApplyAtTheirFrameAndFrameZeroAtLoad) {
  Load(
      "0 remote1 connect\n"
      "3 remote0 down PLUS\n"
      "7 remote0 pointer 0.25 -0.5\n"
      "7 remote0 stick 0.5 0.4\n");
  uint32_t type = 0;
  EXPECT_EQ(WPADProbe(1, &type), WPAD_ERR_NONE);  // frame 0: at once
  EXPECT_EQ(type, uint32_t(WPAD_DEV_CORE));
  WPADHostAdvance(2);
  EXPECT_EQ(Read(0)[0].hold, 0u);
  WPADHostAdvance(3);
  EXPECT_EQ(Read(0)[0].trig, uint32_t(WPAD_BUTTON_PLUS));
  // Frames skipped over (the game showed none in between) still apply, in order.
  WPADHostAdvance(9);
  KPADStatus s = Read(0)[0];
  EXPECT_EQ(s.trig, 0u);
  EXPECT_EQ(s.dpd_valid_fg, 2);
  EXPECT_FLOAT_EQ(s.pos.x, 0.25f);
  EXPECT_FLOAT_EQ(s.pos.y, -0.5f);
  EXPECT_FLOAT_EQ(s.ex_status.fs.stick.x, 0.5f);
  EXPECT_FLOAT_EQ(s.ex_status.fs.stick.y, 0.4f);
}

TEST_F(WPADLibraryTest, NunchukButtonsStickAndAccelerationCountOnlyWhileItIsAttached) {
  Load(
      "1 remote0 down C Z A\n"
      "1 remote0 stick -1 1\n"
      "1 remote0 accel 0 0.6 0.8\n"
      "2 remote0 attach none\n"
      "3 remote0 attach nunchuk\n"
      "4 remote0 attach unknown\n");
  struct Expect {
    uint32_t hold, trig, release;
    uint8_t type;
    float stickX, accZ, accValue;
  };
  const uint32_t a = WPAD_BUTTON_A, cz = WPAD_BUTTON_C | WPAD_BUTTON_Z;
  const Expect expect[] = {
      {a | cz, a | cz, 0, WPAD_DEV_FREESTYLE, -1, 0.8f, 1.0f},
      {a, 0, cz, WPAD_DEV_CORE, 0, 0, 0},
      {a | cz, cz, 0, WPAD_DEV_FREESTYLE, -1, 0.8f, 1.0f},
      {a, 0, cz, WPAD_DEV_UNKNOWN, 0, 0, 0},
  };
  for (uint32_t frame = 1; frame <= 4; ++frame) {
    SCOPED_TRACE(frame);
    WPADHostAdvance(frame);
    KPADStatus s = Read(0)[0];
    const Expect& e = expect[frame - 1];
    EXPECT_EQ(s.hold, e.hold);
    EXPECT_EQ(s.trig, e.trig);
    EXPECT_EQ(s.release, e.release);
    EXPECT_EQ(s.dev_type, e.type);
    EXPECT_FLOAT_EQ(s.ex_status.fs.stick.x, e.stickX);
    EXPECT_FLOAT_EQ(s.ex_status.fs.acc.z, e.accZ);
    EXPECT_FLOAT_EQ(s.ex_status.fs.acc_value, e.accValue);
    uint32_t type = 0;
    EXPECT_EQ(WPADProbe(0, &type), WPAD_ERR_NONE);
    EXPECT_EQ(type, e.type);
  }
}

TEST_F(WPADLibraryTest, PointerIsValidOnlyOnTheScreenWithTheSensorOn) {
  Load(
      "1 remote0 pointer -0.75 0.5\n"
      "4 remote0 pointer off\n");
  WPADHostAdvance(1);
  EXPECT_EQ(Read(0)[0].dpd_valid_fg, 2);
  KPADDisableDPD(0);
  WPADHostAdvance(2);
  EXPECT_EQ(Read(0)[0].dpd_valid_fg, 0);
  KPADEnableDPD(0);
  WPADHostAdvance(3);
  EXPECT_EQ(Read(0)[0].dpd_valid_fg, 2);
  WPADHostAdvance(4);
  KPADStatus s = Read(0)[0];
  EXPECT_EQ(s.dpd_valid_fg, 0);
  EXPECT_FLOAT_EQ(s.pos.x, -0.75f);  // the last position seen stays
  KPADDisableDPD(0);
  KPADInit();  // switches every sensor on again and forgets waiting samples
  EXPECT_TRUE(Read(0).empty());
}

TEST_F(WPADLibraryTest, ErrorsAndDisconnectionsReachSamplesAndProbes) {
  Load(
      "1 remote0 error busy\n"
      "2 remote0 error transfer\n"
      "3 remote0 error none\n"
      "3 remote1 connect\n"
      "6 remote1 connect\n");
  struct Expect {
    int32_t probe0, probe1;
  };
  const Expect expect[] = {
      {WPAD_ERR_BUSY, WPAD_ERR_NO_CONTROLLER},
      {WPAD_ERR_TRANSFER, WPAD_ERR_NO_CONTROLLER},
      {WPAD_ERR_NONE, WPAD_ERR_NONE},
  };
  for (uint32_t frame = 1; frame <= 3; ++frame) {
    SCOPED_TRACE(frame);
    WPADHostAdvance(frame);
    EXPECT_EQ(Read(0)[0].wpad_err, expect[frame - 1].probe0);
    EXPECT_EQ(Read(1)[0].wpad_err, expect[frame - 1].probe1);
    EXPECT_EQ(WPADProbe(0, nullptr), expect[frame - 1].probe0);
    EXPECT_EQ(WPADProbe(1, nullptr), expect[frame - 1].probe1);
  }
  // The game keeps only channel 0: a second remote is sent away as soon as it is seen, and stays
  // away until it connects again.
  WPADControlMotor(1, WPAD_MOTOR_RUMBLE);
  EXPECT_TRUE(WPADHostMotorOn(1));
  WPADDisconnect(1);
  EXPECT_FALSE(WPADHostMotorOn(1));
  EXPECT_EQ(WPADProbe(1, nullptr), WPAD_ERR_NO_CONTROLLER);
  WPADHostAdvance(4);
  WPADHostAdvance(5);
  std::vector<KPADStatus> s = Read(1);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].wpad_err, WPAD_ERR_NO_CONTROLLER);
  EXPECT_EQ(s[1].wpad_err, WPAD_ERR_NO_CONTROLLER);
  WPADHostAdvance(6);
  EXPECT_EQ(Read(1)[0].wpad_err, WPAD_ERR_NONE);
}

// Status information: what the callback saw.
struct InfoSeen {
  int calls = 0;
  int32_t chan = -1;
  int32_t result = 99;
  OSTime at = 0;
  bool atInterruptLevel = false;
};
InfoSeen s_info;
void OnInfo(int32_t chan, int32_t result) {
  BOOL level = OSDisableInterrupts();
  OSRestoreInterrupts(level);
  ++s_info.calls;
  s_info.chan = chan;
  s_info.result = result;
  s_info.at = OSGetTime();
  s_info.atInterruptLevel = level == FALSE;
}

TEST_F(WPADLibraryTest, StatusInformationArrivesThroughItsCallbackAtInterruptLevel) {
  struct Case {
    int battery;
    BOOL lowBat, nearempty;
  };
  const Case cases[] = {{4, FALSE, FALSE}, {2, FALSE, FALSE}, {1, TRUE, FALSE}, {0, TRUE, TRUE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.battery);
    Load("0 remote0 battery " + std::to_string(c.battery) + "\n");
    s_info = InfoSeen{};
    WPADInfo info{};
    OSTime asked = 0;
    ASSERT_EQ(RunOS([&] {
                asked = OSGetTime();
                EXPECT_EQ(WPADGetInfoAsync(0, &info, &OnInfo), WPAD_ERR_NONE);
                EXPECT_EQ(WPADGetInfoAsync(0, &info, &OnInfo), WPAD_ERR_BUSY);  // one at a time
                EXPECT_EQ(s_info.calls, 0);
                OSSleepMilliseconds(5);
              }),
              0);
    EXPECT_EQ(s_info.calls, 1);
    EXPECT_EQ(s_info.chan, 0);
    EXPECT_EQ(s_info.result, WPAD_ERR_NONE);
    EXPECT_EQ(s_info.at, asked + OSMillisecondsToTicks(1));
    EXPECT_TRUE(s_info.atInterruptLevel);
    EXPECT_EQ(info.battery, c.battery);
    EXPECT_EQ(info.lowBat, c.lowBat);
    EXPECT_EQ(info.nearempty, c.nearempty);
    EXPECT_EQ(info.attach, TRUE);
    EXPECT_EQ(info.dpd, TRUE);
    EXPECT_EQ(info.speaker, FALSE);
    EXPECT_EQ(info.led, 1);
  }
}

TEST_F(WPADLibraryTest, StatusRequestsFailWithoutARemoteOrWhenItLeavesInBetween) {
  Load("0 remote0 attach none\n0 remote0 error busy\n0 remote2 connect\n");
  s_info = InfoSeen{};
  WPADInfo info{};
  info.battery = 77;
  ASSERT_EQ(RunOS([&] {
              EXPECT_EQ(WPADGetInfoAsync(1, &info, &OnInfo), WPAD_ERR_NO_CONTROLLER);
              EXPECT_EQ(WPADGetInfoAsync(0, &info, &OnInfo), WPAD_ERR_BUSY);
              EXPECT_EQ(WPADGetInfoAsync(9, &info, &OnInfo), WPAD_ERR_NO_CONTROLLER);
              OSSleepMilliseconds(5);
              EXPECT_EQ(s_info.calls, 0);
              EXPECT_EQ(WPADGetInfoAsync(2, &info, &OnInfo), WPAD_ERR_NONE);
              WPADDisconnect(2);
              OSSleepMilliseconds(5);
            }),
            0);
  EXPECT_EQ(s_info.calls, 1);
  EXPECT_EQ(s_info.chan, 2);
  EXPECT_EQ(s_info.result, WPAD_ERR_NO_CONTROLLER);
  EXPECT_EQ(info.battery, 77);  // untouched
}

TEST_F(WPADLibraryTest, EveryMotorCommandIsLoggedWithItsFrame) {
  WPADHostAdvance(12);
  WPADControlMotor(0, WPAD_MOTOR_RUMBLE);
  EXPECT_TRUE(WPADHostMotorOn(0));
  WPADHostAdvance(13);
  WPADControlMotor(0, WPAD_MOTOR_STOP);
  WPADControlMotor(0, WPAD_MOTOR_STOP);
  WPADControlMotor(3, WPAD_MOTOR_RUMBLE);  // no remote there: logged, but no motor runs
  WPADControlMotor(7, WPAD_MOTOR_RUMBLE);  // no such channel: ignored
  EXPECT_FALSE(WPADHostMotorOn(0));
  EXPECT_FALSE(WPADHostMotorOn(3));
  const auto& log = WPADHostRumbleLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(WPADHostRumbleCount(), 4u);
  const uint32_t frames[] = {12, 13, 13, 13};
  const int32_t channels[] = {0, 0, 0, 3};
  const uint32_t commands[] = {WPAD_MOTOR_RUMBLE, WPAD_MOTOR_STOP, WPAD_MOTOR_STOP,
                               WPAD_MOTOR_RUMBLE};
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_FALSE(log[i].pad);
    EXPECT_EQ(log[i].frame, frames[i]);
    EXPECT_EQ(log[i].channel, channels[i]);
    EXPECT_EQ(log[i].command, commands[i]);
  }
  WPADHostClearRumbleLog();
  EXPECT_TRUE(WPADHostRumbleLog().empty());
  EXPECT_EQ(WPADHostRumbleCount(), 0u);
}

TEST_F(WPADLibraryTest, InARunTheRetraceThatShowsAFrameAppliesItsEventsBeforeTheGameReads) {
  Load("2 remote0 down A\n3 remote0 up A\n");
  struct Read {
    uint32_t shown;
    int32_t count;
    uint32_t trig, release;
  };
  std::vector<Read> reads;
  static uint8_t buffer[64];
  ASSERT_EQ(RunOS([&] {
              VIInit();
              KPADInit();
              // Retrace 1 shows nothing; from then on a frame every second retrace.
              VIWaitForRetrace();
              for (int frame = 0; frame < 3; ++frame) {
                VISetNextFrameBuffer(buffer);
                VIFlush();
                VIWaitForRetrace();
                KPADStatus s[16];
                int32_t n = KPADRead(0, s, 16);
                reads.push_back({VIHostGetShownFrames(), n, s[0].trig, s[0].release});
                VIWaitForRetrace();
              }
            }),
            0);
  ASSERT_EQ(reads.size(), 3u);
  // Samples: one per retrace since the last read (two at the first read, then two each).
  const Read expect[] = {{1, 2, 0, 0}, {2, 2, WPAD_BUTTON_A, 0}, {3, 2, 0, WPAD_BUTTON_A}};
  for (size_t i = 0; i < reads.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reads[i].shown, expect[i].shown);
    EXPECT_EQ(reads[i].count, expect[i].count);
    EXPECT_EQ(reads[i].trig, expect[i].trig);
    EXPECT_EQ(reads[i].release, expect[i].release);
  }
}

TEST_F(WPADLibraryTest, ScriptFilesLoadAndUnreadableOnesAreReported) {
  const std::string path = ::testing::TempDir() + "wpad_script_test.txt";
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("0 remote0 disconnect\n0 remote3 connect\n", f);
  std::fclose(f);
  std::string error;
  ASSERT_TRUE(WPADHostLoadScriptFile(path.c_str(), &error)) << error;
  EXPECT_EQ(WPADProbe(0, nullptr), WPAD_ERR_NO_CONTROLLER);
  EXPECT_EQ(WPADProbe(3, nullptr), WPAD_ERR_NONE);
  std::remove(path.c_str());
  EXPECT_FALSE(WPADHostLoadScriptFile(path.c_str(), &error));
  EXPECT_EQ(error, "cannot read the input script " + path + ": No such file or directory");
  // A script that does not parse changes nothing.
  EXPECT_FALSE(WPADHostLoadScript("0 remote0 connect\n0 remote5 connect\n", &error));
  EXPECT_EQ(error, "line 2: unknown device 'remote5' (remote0 to remote3, pad0 to pad3)");
  EXPECT_EQ(WPADProbe(0, nullptr), WPAD_ERR_NO_CONTROLLER);
}

// What is no script is refused before it is read, with a message naming the file: a directory, a
// pipe, a file beyond the limit (a sparse one: nothing of it is written or read), no name at all.
TEST_F(WPADLibraryTest, ScriptFilesThatAreNoScriptsAreRefusedByName) {
  const std::string dir = ::testing::TempDir() + "wpad_script_dir_" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string pipe = dir + "/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string large = dir + "/large.txt";
  std::ofstream(large).close();
  std::filesystem::resize_file(large, kWPADHostScriptSizeLimit + 1);
  const std::string fits = dir + "/fits.txt";
  {
    const std::string line = "0 remote1 connect\n";
    std::ofstream(fits) << line << std::string(kWPADHostScriptSizeLimit - line.size(), '\n');
  }

  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {dir, "the input script " + dir + " is a directory"},
      {pipe, "the input script " + pipe + " is not a regular file"},
      {large, "the input script " + large + " has 16777217 bytes, more than the 16 MiB an " +
                  "input script may have"},
      {"", "the input script needs a file name"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(WPADHostLoadScriptFile(c.path.c_str(), &error)) << c.path;
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  EXPECT_TRUE(WPADHostLoadScriptFile(fits.c_str(), &error)) << error;
  EXPECT_EQ(WPADProbe(1, nullptr), WPAD_ERR_NONE);
  // A line that does not parse is reported with the file's name; a long word is cut.
  std::ofstream(fits) << "\n0 remote0 jump\n" << std::string(100, 'x') << "\n";
  EXPECT_FALSE(WPADHostLoadScriptFile(fits.c_str(), &error));
  EXPECT_EQ(error, fits + ": line 2: unknown action 'jump' for a remote");
  std::ofstream(fits) << std::string(100, 'x') << "\n";
  EXPECT_FALSE(WPADHostLoadScriptFile(fits.c_str(), &error));
  EXPECT_EQ(error, fits + ": line 1: '" + std::string(40, 'x') + "...' is not a frame number");
  std::filesystem::remove_all(dir);
}

// The window's devices set the remote's buttons, pointer, stick and acceleration and the controller
// port's state; the next sample has them, with the edges of the buttons.
TEST_F(WPADLibraryTest, HostDevicesSetTheRemoteAndThePad) {
  WPADHostRemoteInput remote;
  remote.held = WPAD_BUTTON_A | WPAD_BUTTON_Z;
  remote.pointerOn = true;
  remote.pointerX = 0.5f;
  remote.pointerY = -0.25f;
  remote.stickX = -1.0f;
  remote.accelY = 2.5f;
  WPADHostSetRemoteInput(0, remote);
  WPADHostAdvance(1);
  std::vector<KPADStatus> s = Read(0);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].hold, uint32_t(WPAD_BUTTON_A | WPAD_BUTTON_Z));
  EXPECT_EQ(s[0].trig, uint32_t(WPAD_BUTTON_A | WPAD_BUTTON_Z));
  EXPECT_EQ(s[0].dpd_valid_fg, 2);
  EXPECT_EQ(s[0].pos.x, 0.5f);
  EXPECT_EQ(s[0].pos.y, -0.25f);
  EXPECT_EQ(s[0].ex_status.fs.stick.x, -1.0f);
  EXPECT_EQ(s[0].ex_status.fs.acc.y, 2.5f);
  remote.held = 0;
  remote.pointerOn = false;
  WPADHostSetRemoteInput(0, remote);
  WPADHostAdvance(2);
  s = Read(0);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].release, uint32_t(WPAD_BUTTON_A | WPAD_BUTTON_Z));
  EXPECT_EQ(s[0].dpd_valid_fg, 0);

  WPADHostPadInput pad;
  pad.connected = true;
  pad.buttons = PAD_BUTTON_START;
  pad.stickX = -128;
  pad.triggerR = 255;
  WPADHostSetPadInput(1, pad);
  PADStatus status[4];
  PADRead(status);
  EXPECT_EQ(status[1].err, PAD_ERR_NONE);
  EXPECT_EQ(status[1].button, uint16_t(PAD_BUTTON_START));
  EXPECT_EQ(status[1].stickX, -128);
  EXPECT_EQ(status[1].triggerR, 255);
  EXPECT_EQ(status[0].err, PAD_ERR_NO_CONTROLLER);
}

}  // namespace
