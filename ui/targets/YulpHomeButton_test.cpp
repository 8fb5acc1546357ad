// The HOME-button menu: start-up from its data files (and what a missing or short file does), the
// record handed to the library, the ban icon's fade while the menu is disabled, the menu's own
// frame loop and the reset the player chose, and the icon drawn into the frame buffer during a
// disc error.
#include "ui/targets/YulpHomeButton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/ngc/EAudio.h"
#include "engine/ngc/EventThread.h"
#include "engine/ngc/FrameBufferPixels.h"
#include "platform/dvd/DVDTestDisc.h"
#include "platform/home/HBMHost.h"
#include "platform/os/OSTestSupport.h"
#include "platform/sc/SCHost.h"
#include "platform/sc/sc.h"
#include "platform/wpad/WPADHost.h"
#include "platform/wpad/kpad.h"
#include "tools/homebutton/HomeButtonFiles.h"
#include "ui/targets/TRCHomeButton.h"

namespace {

// A device whose frame end shows one more frame to the remotes.
class HomeMenuGraphics : public gfxtest::TestGraphics {
 public:
  // The scope makes this object the current graphics device for as long as it lives, which is how
  // the menu's loop reaches EndFrame.
  HomeMenuGraphics() : m_scope(*this) {}
  void BeginFrame() override {}
  // The menu's loop ends only on input, and nothing else moves the remotes on while it runs.
  // Without this step a scripted press at frame 3 would never arrive and the loop would not end.
  void EndFrame() override { WPADHostAdvance(++frames); }
  uint32_t frames = 0;
  gfxtest::ScopedDevice m_scope;
};

// The menu's start-up reads the disc, which needs a run of the OS stand-in.
int HomeInit() {
  // Starts as -1, a value Init does not return, so a body that never ran cannot pass for a success
  // or a failure.
  int result = -1;
  EXPECT_EQ(ostest::RunBody([&] { result = _wiiHomeButton.Init(); }, 0), 0);
  return result;
}

class HomeButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    HBMHostReset();
    SCHostReset();
    WPADHostReset();
    s_RequestedReset = kResetNone;
  }
  void TearDown() override {
    _wiiHomeButton.Shutdown();
    HBMHostReset();
    SCHostReset();
    WPADHostReset();
    s_RequestedReset = kResetNone;
    // A case that ends in a reset leaves the audio switched off, which the next test must not
    // inherit.
    gAudioEnabled = 1;
  }
  void WriteData(const std::vector<std::string>& skip = {}) {
    ASSERT_TRUE(WriteHomeButtonData(m_disc.root(), skip));
  }
  DVDTestDisc m_disc;
};

// Removes one file at a time. Five are needed for start-up; the icon bitmap and the HomeButtonSe
// archive are optional.
TEST_F(HomeButtonTest, AMissingNeededFileFailsStartUpAndLeavesNoDriver) {
  struct Case {
    const char* missing;
    bool ok;
  } cases[] = {{"/homeBtn_ENG.arc", false}, {"/SpeakerSe.arc", false}, {"/home.csv", false},
               {"/config.txt", false},      {"/homeBtnIcon.tpl", false},
               {"/homeBtnIcon.dat", true},  {"/HomeButtonSe.arc", true}};
  // English makes homeBtn_ENG.arc the layout that start-up asks for, so its absence counts as a
  // failure.
  SCHostSetLanguage(SC_LANG_ENGLISH);
  for (const Case& c : cases) {
    // A new disc for each case, so that only the file named in that case is missing.
    DVDTestDisc disc;
    ASSERT_TRUE(WriteHomeButtonData(disc.root(), {c.missing}));
    EXPECT_EQ(HomeInit(), c.ok ? 0 : 1) << c.missing;
    EXPECT_EQ(_wiiHomeButton.IsInit(), c.ok) << c.missing;
    EXPECT_EQ(_wiiHomeButton.GetTRCHomeButton() != nullptr, c.ok) << c.missing;
    EXPECT_EQ(TRCHomeButton::m_pInstance != nullptr, c.ok) << c.missing;
    if (!c.ok) {
      // With no driver the disc-error path must return 0 instead of reaching for the icon.
      EXPECT_EQ(HomeButton_DiskEjectUpdate(), 0);
    }
    _wiiHomeButton.Shutdown();
    EXPECT_EQ(TRCHomeButton::m_pInstance, nullptr);
  }
}

TEST_F(HomeButtonTest, TheLibraryGetsTheLayoutOfTheLanguageAndTheFixedRecordValues) {
  // French has its own archive; language 7 has none on the list and must fall back to homeBtn.arc
  // and region 0.
  for (uint8_t language : {uint8_t(SC_LANG_FRENCH), uint8_t(7)}) {
    DVDTestDisc disc;
    // Only the archive the language asks for is on the disc.
    std::vector<std::string> skip = {"/homeBtn.arc",     "/homeBtn_ENG.arc", "/homeBtn_GER.arc",
                                     "/homeBtn_FRA.arc", "/homeBtn_SPA.arc", "/homeBtn_ITA.arc",
                                     "/homeBtn_NED.arc"};
    // Taking one name off the skip list leaves just that layout on the disc, so a successful
    // start-up proves that the right archive was chosen.
    std::erase(skip, language == SC_LANG_FRENCH ? "/homeBtn_FRA.arc" : "/homeBtn.arc");
    ASSERT_TRUE(WriteHomeButtonData(disc.root(), skip));
    SCHostSetLanguage(language);
    ASSERT_EQ(HomeInit(), 0) << int(language);
    const HBMHostState& hbm = HBMHostGetState();
    EXPECT_TRUE(hbm.created);
    EXPECT_EQ(hbm.buttonCount, 3);
    EXPECT_EQ(hbm.info.region, language == SC_LANG_FRENCH ? 3 : 0);
    EXPECT_EQ(hbm.info.memSize, TRCHomeButton::kWorkMemorySize);
    // The size is that of the file's text without a terminating zero: 10 bytes for this line.
    EXPECT_EQ(hbm.info.configBufSize, std::string("buttons=3\n").size());
    EXPECT_FLOAT_EQ(hbm.info.frameDelta, 2.4f);
    EXPECT_FLOAT_EQ(hbm.info.adjustX, 1.3684211f);
    EXPECT_FLOAT_EQ(hbm.info.adjustY, 1.0f);
    EXPECT_NE(hbm.info.mem, nullptr);
    EXPECT_EQ(hbm.info.pAllocator, nullptr);
    _wiiHomeButton.Shutdown();
  }
}

TEST_F(HomeButtonTest, AShortIconBitmapCountsAsMissing) {
  WriteData();
  ASSERT_EQ(HomeInit(), 0);
  EXPECT_NE(_wiiHomeButton.GetTRCHomeButton()->GetBanIconData(), nullptr);
  // The first driver has to go before the bitmap is replaced, as the file is read during start-up.
  _wiiHomeButton.Shutdown();
  std::vector<uint8_t> bitmap = WriteBanIconBitmap(BanIconPattern().data());
  bitmap.pop_back();  // one byte short of 56 x 56 pixels
  m_disc.Write("DATA/HomeButton2/homeBtnIcon.dat", bitmap);
  // Start-up still succeeds with the short bitmap; only the icon data stays null, and that alone
  // keeps the disc-error path from drawing.
  ASSERT_EQ(HomeInit(), 0);
  EXPECT_EQ(_wiiHomeButton.GetTRCHomeButton()->GetBanIconData(), nullptr);
  EXPECT_EQ(HomeButton_DiskEjectUpdate(), 0);
}

TEST_F(HomeButtonTest, WorkMemoryOrSoundBufferThatCannotBeHadFailsStartUp) {
  WriteData();
  // Static because the services are plain function pointers: a lambda that captured a local could
  // not convert to one.
  static std::string s_refusedTag;
  TRCWiiInit services;
  services.allocAlignFunc = [](const char* tag, int size, int alignment) -> void* {
    if (s_refusedTag == tag) return nullptr;
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100
    // bytes at alignment 32 become 131 / 32 * 32 = 128.
    return std::aligned_alloc(size_t(alignment), (size_t(size) + alignment - 1) / alignment * alignment);
  };
  services.allocFunc = [](const char*, int size) -> void* { return std::malloc(size_t(size)); };
  services.freeFunc = [](void* block) {
    std::free(block);
    return true;
  };
  // The first two tags each refuse one allocation. The last matches no allocation, which shows
  // that these services work when nothing is refused.
  for (const char* tag : {"HomeBtnInfo_Mem", "HomeMenu_SoundBuff", "none"}) {
    s_refusedTag = tag;
    // The driver is made directly, not through the wrapper, because the wrapper's Init always
    // passes the game's heap functions.
    TRCHomeButton* driver = TRCHomeButton::Create(&services);
    ASSERT_NE(driver, nullptr);
    bool ok = false;
    EXPECT_EQ(ostest::RunBody([&] { ok = driver->Init("data/HomeButton2", TRCHomeButton::kHomeInputDefault); }, 0), 0);
    EXPECT_EQ(ok, s_refusedTag == "none") << tag;
    TRCHomeButton::Destroy(driver);
    EXPECT_EQ(TRCHomeButton::m_pInstance, nullptr);
  }
}

TEST_F(HomeButtonTest, DisabledHomeFadesTheBanIconInHoldsItAndFadesItOutWithoutRestarting) {
  WriteData();
  const int status = ostest::RunBody(
      [&] {
        ASSERT_EQ(_wiiHomeButton.Init(), 0);
        _wiiHomeButton.Disable(0, 200);
        TRCHomeButton* driver = _wiiHomeButton.GetTRCHomeButton();
        _wiiHomeButton.UpdateDraw(false);
        EXPECT_FALSE(driver->IsBanIconActive());
        _wiiHomeButton.UpdateDraw(true);
        EXPECT_TRUE(driver->IsBanIconActive());
        EXPECT_FALSE(driver->IsStarted());
        // Each row sleeps, draws once and then states what the driver must report. The times add
        // up within a phase: 125 + 124 = 249 ms gives 255.9 x 249 / 250 = 254, and one more
        // millisecond reaches the hold. The presses in the second and fourth rows must change
        // nothing.
        struct Step {
          uint32_t sleepMs;
          bool press;
          int phase;
          int alpha;
          bool active;
        } steps[] = {
            {125, false, 0, 127, true},  // half way in: 255.9 x 125 / 250
            {124, true, 0, 254, true},   // a press while it shows does not restart it
            {1, false, 1, 255, true},    // 250 ms: held
            {999, true, 1, 255, true},
            {1, false, 2, 255, true},    // 1 s held: fading out
            {125, false, 2, 127, true},
            {125, false, 2, 0, false},   // 250 ms out: hidden
        };
        for (const Step& s : steps) {
          OSSleepMilliseconds(s.sleepMs);
          _wiiHomeButton.UpdateDraw(s.press);
          EXPECT_EQ(driver->GetBanPhase(), s.phase) << s.sleepMs;
          EXPECT_EQ(driver->GetBanAlpha(), s.alpha) << s.sleepMs;
          EXPECT_EQ(driver->IsBanIconActive(), s.active) << s.sleepMs;
        }
        // Enabled, the same press opens no icon in the frame's drawing.
        _wiiHomeButton.Enable();
        // UpdateDraw returns at once while the menu is enabled, so this press never reaches the
        // driver.
        _wiiHomeButton.UpdateDraw(true);
        EXPECT_FALSE(driver->IsBanIconActive());
      },
      0);
  EXPECT_EQ(status, 0);
}

TEST_F(HomeButtonTest, TheChosenButtonResetsOrReturnsToTheGameWithSoundsBack) {
  struct Case {
    const char* script;
    int button;
    int32_t reset;
    int audio;
  } cases[] = {
      // Pointer on the console-menu box, then A.
      {"0 remote0 pointer -0.444 0\n3 remote0 down A\n", 1, kResetReturnToMenu, 0},
      {"0 remote0 pointer 0.444 0\n3 remote0 down A\n", 2, kResetRestart, 0},
      // B closes the menu as "back to the game".
      {"0 remote0 pointer 0.444 0\n3 remote0 down B\n", 0, kResetNone, 1},
  };
  WriteData();
  for (const Case& c : cases) {
    // Must exist before the menu opens, since its EndFrame feeds the script to the remotes. Its
    // frame counter starts at 0 again for each case, in step with the newly loaded script.
    HomeMenuGraphics graphics;
    const int status = ostest::RunBody(
        [&] {
          KPADInit();
          std::string error;
          // The pointer is placed at frame 0 and the button goes down at frame 3, so the menu is
          // already running when the choice is made.
          ASSERT_TRUE(WPADHostLoadScript(c.script, &error)) << error;
          ASSERT_EQ(_wiiHomeButton.Init(), 0);
          s_RequestedReset = kResetNone;
          gAudioEnabled = 1;
          _wiiHomeButton.PostFrameUpdate(false);  // not pressed: nothing opens
          EXPECT_EQ(HBMHostGetState().calcCalls, 0);
          _wiiHomeButton.PostFrameUpdate(true);
        },
        0);
    EXPECT_EQ(status, 0);
    TRCHomeButton* driver = _wiiHomeButton.GetTRCHomeButton();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->GetHomeMenuState(), 0);
    EXPECT_FALSE(driver->IsStarted());
    EXPECT_EQ(driver->GetShutdownButton(), c.button);
    // The press comes at frame 3, so fewer frames would mean that the loop ended without it.
    EXPECT_GE(graphics.frames, 3u);
    EXPECT_GT(HBMHostGetState().drawCalls, 0);
    EXPECT_FALSE(HBMHostGetState().soundCreated);
    EXPECT_EQ(s_RequestedReset.load(), c.reset) << c.button;
    // The audio stays off after a reset request and comes back only when the player returns to the
    // game.
    EXPECT_EQ(gAudioEnabled, c.audio) << c.button;
    _wiiHomeButton.Shutdown();
    // Drops the finished script and its button state, so the next case begins with no button held.
    WPADHostReset();
  }
}

TEST_F(HomeButtonTest, HomeDuringADiscErrorDrawsTheIconIntoTheFrameBufferAt64) {
  WriteData();
  constexpr int kWidth = 640;
  constexpr int kHeight = 200;
  // Two bytes per pixel, all zero, so any byte the icon does not touch still reads 0.
  std::vector<uint8_t> xfb(kWidth * kHeight * 2, 0);
  XFONTInit(kWidth, uint32_t(xfb.size()));
  XFONTSetFrameBuffer(xfb.data());
  const int status = ostest::RunBody(
      [&] {
        KPADInit();
        std::string error;
        ASSERT_TRUE(WPADHostLoadScript("1 remote0 down HOME\n", &error)) << error;
        ASSERT_EQ(_wiiHomeButton.Init(), 0);
        // The press is scripted for frame 1, so before the remotes advance there is no icon and
        // nothing is drawn.
        EXPECT_EQ(HomeButton_DiskEjectUpdate(), 0);  // no HOME yet
        WPADHostAdvance(1);
        EXPECT_EQ(HomeButton_DiskEjectUpdate(), 1);
        // The fade-in takes 250 ms, so the next draw has the icon at full strength and its pixels
        // can be compared with the pattern.
        OSSleepMilliseconds(300);  // fully faded in
        WPADHostAdvance(2);
        EXPECT_EQ(HomeButton_DiskEjectUpdate(), 1);
      },
      0);
  EXPECT_EQ(status, 0);
  // The pattern's top-left pixel (red 0, green 0, blue 200) at (64, 64); the one left of it and
  // the one above it stay black (untouched).
  const std::vector<uint8_t> pattern = BanIconPattern();
  uint8_t expected[3] = {};
  const uint8_t rgb[3] = {pattern[0], pattern[1], pattern[2]};
  RGBtoYUV(rgb, expected, 100);
  // Pixel (64, 64) starts at byte (64 x 640 + 64) x 2 = 82048, and its first byte holds the
  // brightness, the first value from RGBtoYUV.
  EXPECT_EQ(xfb[(64 * kWidth + 64) * 2], expected[0]);
  EXPECT_EQ(xfb[(64 * kWidth + 63) * 2], 0);
  EXPECT_EQ(xfb[(63 * kWidth + 64) * 2], 0);
  // The last pixel of the icon, (119, 119).
  const uint8_t* last = &pattern[3 * (55 * 56 + 55)];
  // The pattern has 3 bytes per pixel, so pixel (55, 55) starts at 3 x (55 x 56 + 55) = 9405. On
  // the screen it lies at 64 + 55 = 119 in both directions.
  const uint8_t lastRgb[3] = {last[0], last[1], last[2]};
  RGBtoYUV(lastRgb, expected, 100);
  EXPECT_EQ(xfb[(119 * kWidth + 119) * 2], expected[0]);
  // The pixel just right of the icon's last column must be untouched.
  EXPECT_EQ(xfb[(119 * kWidth + 120) * 2], 0);
  // xfb is local to this test, so the font code must let go of its memory before it is freed.
  XFONTSetFrameBuffer(nullptr);
}

}  // namespace
