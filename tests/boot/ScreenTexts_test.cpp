// The screens' words as the game shows them on the sample data, in the console's language: the
// game is booted headless under virtual time with the console set to English, then to French,
// and played along the main road (the boot notices, the start screen, the main menu's entries,
// the save-slot page with the sample household, the HUD's clock, the pause menu's save page and
// the question whether to quit); each chosen frame equals its reviewed golden picture in
// golden/ beside this file (TUKS_UPDATE_GOLDEN=1 rewrites them; look at each before accepting it).
// A console language the sample set has no texts for shows every missing text as its key: the
// main menu in German reads its keys. Live mode left to itself shows the panel with the selected
// Tuk's moodlets and, once the second Tuk is at work, its notification; the remote's 1 opens the
// town view over the sample town with its flags; the sample bookshelf's "Buy Books" opens the
// bookstore over the sample books. Each run happens in a process of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Main.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "platform/host/Launcher.h"
#include "platform/vi/VIHost.h"
#include "program/ProgramHooks.h"
#include "tools/sampledata/SampleData.h"

namespace {

// The road, by the frames shown: the boot notices take A until the start screen is up; the start
// prompt takes A at frame 400 (it shows from frame 358, blinking); in the main menu the stick
// down moves to "load a game", A opens the save-slot page and A loads slot 1. Live mode opens with
// the camera's start-up flight from high over the town down to the selected Tuk (from about frame
// 550; the HUD's clock shows over it); once it has landed (about frame 870) PLUS opens the pause
// menu on its save page (during the flight the pause menu offers no save); the stick left twice
// moves to the quit page, A goes into it and A on its entry asks whether to quit.
const char* const kTextsRoad =
    "400 remote0 down A\n402 remote0 up A\n"
    "440 remote0 stick 0 -1\n444 remote0 stick 0 0\n"
    "460 remote0 down A\n462 remote0 up A\n"
    "500 remote0 down A\n502 remote0 up A\n"
    "910 remote0 down PLUS\n912 remote0 up PLUS\n"
    "970 remote0 stick -1 0\n974 remote0 stick 0 0\n"
    "990 remote0 stick -1 0\n994 remote0 stick 0 0\n"
    "1010 remote0 down A\n1012 remote0 up A\n"
    "1040 remote0 down A\n1042 remote0 up A\n";

struct TextsFrame {
  int frame;
  const char* name;
};
const TextsFrame kTextsFrames[] = {
    {40, "boot_health"},  {80, "boot_nunchuk"}, {370, "start_screen"}, {450, "main_menu"},
    {490, "save_slots"},  {640, "live_clock"},  {960, "pause_menu"},   {1060, "question_quit"},
};
constexpr int kTextsRoadEnd = 1061;
// The German run: the main menu with its keys.
const TextsFrame kTextsKeysFrames[] = {{450, "main_menu"}};
constexpr int kTextsKeysEnd = 451;

// The live-mode road without the pause menu: the household lives on at the fastest speed until
// the second Tuk has walked to work, whose notice shows at the right edge beside the panel's
// moodlets, while the camera's start-up flight comes down over the lot.
const char* const kNoticeRoad =
    "400 remote0 down A\n402 remote0 up A\n"
    "440 remote0 stick 0 -1\n444 remote0 stick 0 0\n"
    "460 remote0 down A\n462 remote0 up A\n"
    "500 remote0 down A\n502 remote0 up A\n";
const TextsFrame kNoticeFrames[] = {{700, "live_notice"}};
constexpr int kNoticeEnd = 701;

// The town view from live mode: the remote's 2 flies the camera up over the town, whose venues are
// flagged (the in-game map opens on the venues' filter). The arbiter refuses the town view during
// the camera's start-up flight and while the selected Tuk is busy with an object, so 2 is pressed
// every eight frames from the flight's landing (about frame 870) until the Tuk is free.
std::string TownViewPresses() {
  std::string s;
  for (int f = 880; f < 960; f += 8)
    s += std::to_string(f) + " remote0 down 2\n" + std::to_string(f + 2) + " remote0 up 2\n";
  return s;
}
const std::string kTownViewRoad = std::string(
                                      "400 remote0 down A\n402 remote0 up A\n"
                                      "440 remote0 stick 0 -1\n444 remote0 stick 0 0\n"
                                      "460 remote0 down A\n462 remote0 up A\n"
                                      "500 remote0 down A\n502 remote0 up A\n") +
                                  TownViewPresses();
const TextsFrame kTownViewFrames[] = {{1000, "town_view"}};
constexpr int kTownViewEnd = 1001;

// Once the camera's start-up flight has landed, the remote's 1 in live mode opens the selected
// Tuk's person menu on its needs; the stick down moves to the moodlets, and four more times to the
// relationships. B on the categories closes the menu, and the household lives on under the HUD.
const char* const kTukMenuRoad =
    "400 remote0 down A\n402 remote0 up A\n"
    "440 remote0 stick 0 -1\n444 remote0 stick 0 0\n"
    "460 remote0 down A\n462 remote0 up A\n"
    "500 remote0 down A\n502 remote0 up A\n"
    "900 remote0 down 1\n902 remote0 up 1\n"
    "950 remote0 stick 0 -1\n954 remote0 stick 0 0\n"
    "990 remote0 stick 0 -1\n994 remote0 stick 0 0\n"
    "1000 remote0 stick 0 -1\n1004 remote0 stick 0 0\n"
    "1010 remote0 stick 0 -1\n1014 remote0 stick 0 0\n"
    "1020 remote0 stick 0 -1\n1024 remote0 stick 0 0\n"
    "1070 remote0 down B\n1072 remote0 up B\n";
const TextsFrame kTukMenuFrames[] = {{940, "person_menu_needs"},
                                     {980, "person_menu_moodlets"},
                                     {1060, "person_menu_relationships"},
                                     {1180, "person_menu_closed"}};
constexpr int kTukMenuEnd = 1181;

// The bookstore from the sample bookshelf: once the camera's start-up flight has landed, Z held
// with the stick down zooms the camera out over the lot (the household lives on at the fastest
// speed meanwhile); the stick left runs the selected Tuk from the row of furniture across the
// room, the stick up back to the bookshelf's side, A opens the pie menu of the pieces next to it
// (the bookshelf's one entry, "Buy Books") and A picks it: the Tuk walks round to the shelf and the
// shopping screen opens on the bookstore's stock, the sample books with their prices, the
// household's funds and the cart's total. A on the first book puts one in the cart.
const char* const kBookstoreRoad =
    "400 remote0 down A\n402 remote0 up A\n"
    "440 remote0 stick 0 -1\n444 remote0 stick 0 0\n"
    "460 remote0 down A\n462 remote0 up A\n"
    "500 remote0 down A\n502 remote0 up A\n"
    "880 remote0 down Z\n882 remote0 stick 0 -1\n952 remote0 stick 0 0\n954 remote0 up Z\n"
    "960 remote0 stick -1 0\n1020 remote0 stick 0 1\n1036 remote0 stick 0 0\n"
    "1054 remote0 down A\n1056 remote0 up A\n"
    "1094 remote0 down A\n1096 remote0 up A\n"
    "1264 remote0 down A\n1266 remote0 up A\n";
const TextsFrame kBookstoreFrames[] = {{1254, "bookstore_books"}, {1289, "bookstore_cart"}};
constexpr int kBookstoreEnd = 1290;

const TextsFrame* g_textsFrames = nullptr;
size_t g_textsFrameCount = 0;
std::map<int, std::vector<uint8_t>> g_textsShown;
int g_textsWidth = 0;
int g_textsHeight = 0;

void TextsCapture(const VIHostRetrace& retrace, void*) {
  if (!retrace.newFrame || retrace.frameBuffer == nullptr) return;
  for (size_t i = 0; i < g_textsFrameCount; ++i) {
    if (int(retrace.shownFrames) != g_textsFrames[i].frame) continue;
    std::vector<uint8_t> rgb;
    if (GXHostXfbToRgb(retrace.frameBuffer, retrace.width, retrace.height, rgb)) {
      g_textsShown[g_textsFrames[i].frame] = std::move(rgb);
      g_textsWidth = retrace.width;
      g_textsHeight = retrace.height;
    }
  }
}

// Boots the game with the console in `language` along the road up to `end`, and prints, for each
// chosen frame, whether it equals its golden picture "<name>_<language>".
[[noreturn]] void TextsRun(const char* language, const TextsFrame* frames, size_t count,
                           int end, const char* road = kTextsRoad) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tuks-texts-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  std::string error;
  if (!WriteSampleRun((root / "disc").string(), (root / "nand").string(), &error)) {
    std::fprintf(stderr, "sample data: %s\n", error.c_str());
    std::filesystem::remove_all(root);
    std::_Exit(3);
  }
  const std::filesystem::path scriptPath = root / "road.input";
  if (FILE* file = std::fopen(scriptPath.string().c_str(), "w")) {
    std::fputs((SampleBootScript(340) + road).c_str(), file);
    std::fclose(file);
  }
  g_textsFrames = frames;
  g_textsFrameCount = count;
  InstallProgramHooks();
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  VIHostAddRetraceListener(&TextsCapture, nullptr);
  std::vector<std::string> args = {"tuks",         "--headless", "--time",  "virtual",
                                   "--data",       (root / "disc").string(),
                                   "--nand",       (root / "nand").string(),
                                   "--input",      scriptPath.string(),
                                   "--language",   language,
                                   "--frames",     std::to_string(end)};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int status = LauncherMain(int(args.size()), argv.data(), &GameMain);
  std::filesystem::remove_all(root);
  std::string report = "status " + std::to_string(status) + ";";
  const std::string dir = gxgolden::GoldenDirBeside(__FILE__);
  for (size_t i = 0; i < count; ++i) {
    const std::string name = std::string(frames[i].name) + "_" + language;
    const auto shown = g_textsShown.find(frames[i].frame);
    const ::testing::AssertionResult golden =
        shown != g_textsShown.end()
            ? gxgolden::MatchesGolden(dir, name, shown->second, g_textsWidth, g_textsHeight)
            : ::testing::AssertionFailure() << "frame " << frames[i].frame << " not shown";
    report += " " + name + (golden ? " golden" : std::string(" ") + golden.message());
  }
  std::fprintf(stderr, "%s\n", report.c_str());
  std::_Exit(0);
}

std::string TextsExpected(const char* language, const TextsFrame* frames, size_t count) {
  std::string expected = "status 0;";
  for (size_t i = 0; i < count; ++i)
    expected += std::string(" ") + frames[i].name + "_" + language + " golden";
  return expected + "\n$";
}

TEST(ScreenTextsDeathTest, TheScreensShowTheirWordsInEnglish) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(TextsRun("en", kTextsFrames, std::size(kTextsFrames), kTextsRoadEnd),
              testing::ExitedWithCode(0),
              TextsExpected("en", kTextsFrames, std::size(kTextsFrames)));
}

TEST(ScreenTextsDeathTest, TheScreensShowTheirWordsInFrench) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(TextsRun("fr", kTextsFrames, std::size(kTextsFrames), kTextsRoadEnd),
              testing::ExitedWithCode(0),
              TextsExpected("fr", kTextsFrames, std::size(kTextsFrames)));
}

// Live mode on the sample lot: the panel along the bottom with the selected Tuk's named moodlets,
// and the notification that the second Tuk is at work.
TEST(ScreenTextsDeathTest, LiveModeShowsThePanelItsMoodletsAndANotification) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(TextsRun("en", kNoticeFrames, std::size(kNoticeFrames), kNoticeEnd, kNoticeRoad),
              testing::ExitedWithCode(0),
              TextsExpected("en", kNoticeFrames, std::size(kNoticeFrames)));
}

TEST(ScreenTextsDeathTest, TheTownViewFlagsTheTownsLots) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      TextsRun("en", kTownViewFrames, std::size(kTownViewFrames), kTownViewEnd,
               kTownViewRoad.c_str()),
      testing::ExitedWithCode(0),
      TextsExpected("en", kTownViewFrames, std::size(kTownViewFrames)));
}

// The person menu over the lot: the ten categories, the needs' row and the selected Tuk's needs
// as named bars; then its moodlets with their hours and points, and its relationships.
TEST(ScreenTextsDeathTest, ThePersonMenuShowsTheSelectedTuksNeeds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(TextsRun("en", kTukMenuFrames, std::size(kTukMenuFrames), kTukMenuEnd, kTukMenuRoad),
              testing::ExitedWithCode(0),
              TextsExpected("en", kTukMenuFrames, std::size(kTukMenuFrames)));
}

// "Buy Books" from the sample bookshelf's pie menu in the running game: the bookstore's screen
// lists the sample books under their names and prices, with the funds and the cart's total, and
// the first book chosen shows in the total.
TEST(ScreenTextsDeathTest, TheBookshelfOpensTheBookstoreWithTheSampleBooks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(TextsRun("en", kBookstoreFrames, std::size(kBookstoreFrames), kBookstoreEnd,
                       kBookstoreRoad),
              testing::ExitedWithCode(0),
              TextsExpected("en", kBookstoreFrames, std::size(kBookstoreFrames)));
}

TEST(ScreenTextsDeathTest, ALanguageWithoutTextsShowsEachMissingTextAsItsKey) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(TextsRun("de", kTextsKeysFrames, std::size(kTextsKeysFrames), kTextsKeysEnd),
              testing::ExitedWithCode(0),
              TextsExpected("de", kTextsKeysFrames, std::size(kTextsKeysFrames)));
}

}  // namespace
