// The sample UI movies as the game's viewer plays them: the root movie reports ready and loads and
// removes screens through its "cmdProc" (reporting a removal on the next frame); the maker's logo asks for its sound as it starts and ends
// itself after its frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "tools/sampledata/SampleData.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelViewer.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelUserFunctions.h"

namespace {

// The game's variables the movies set, as "name=value".
class SampleMoviesLog : public UIObjectBase {
 public:
  void SetVariable(const char* name, const char* value) override {
    sets.push_back(std::string(name) + "=" + (value ? value : ""));
  }
  std::vector<std::string> sets;
};

class SampleMoviesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    m_savedTable = gKelFuncs;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_viewer->Init(&m_log);
    for (const char* name : {"pvn7_root", "pvn7_animated_main_menu", "QVL"}) {
      const std::string source = SampleMovieSource(name);
      ASSERT_FALSE(source.empty()) << name;
      m_bundles.Add(name, source);
    }
    KelAuxSetMovieBundles(&m_bundles);
  }
  void TearDown() override {
    delete m_viewer;
    _gpKelViewer = nullptr;
    KelAuxSetMovieBundles(nullptr);
    UIUpdateTable::Shutdown();
    gKelFuncs = m_savedTable;
  }
  // One frame of the player (33 ms), loads completing first.
  void Frame() {
    KelAuxCheckFlashLoadingForBeingDone();
    KelUpdate(33, -1);
  }
  static void Command(const char* verb, const char* screen, const char* extra = nullptr) {
    if (extra != nullptr) {
      KelCallFunction("cmdProc", nullptr, 0, nullptr, 3, verb, screen, extra);
    } else {
      KelCallFunction("cmdProc", nullptr, 0, nullptr, 2, verb, screen);
    }
  }

  KelUserFunctions m_savedTable;
  UIRootMovieBundles m_bundles;
  SampleMoviesLog m_log;
  KelViewer* m_viewer = nullptr;
};

TEST_F(SampleMoviesTest, TheRootMovieIsReadyAndDrivesTheLogoScreen) {
  KelAuxPCZemGL_LoadFile("pvn7_root");
  ASSERT_TRUE(KelAuxPCZemGL_WaitOn("pvn7_root"));
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(m_log.sets.empty());  // the root signals once, to the wait

  // Verbs the root movie does not serve do nothing.
  Command("FocusScreen", "QVL");
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(m_log.sets.empty());

  Command("LoadCustomScreen", "QVL", "0");
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(m_log.sets, std::vector<std::string>{"QVL_start=1"});
  int frames = 3;
  while (frames < 100 && m_log.sets.size() < 2) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(m_log.sets, (std::vector<std::string>{"QVL_start=1", "QVL_end=1"}));
  EXPECT_GE(frames, 40);  // the logo shows for its 45 frames
  EXPECT_LE(frames, 50);

  m_log.sets.clear();
  Command("RemoveScreen", "QVL");
  // Reported on the next frame: the game marks the screen as going only after sending the verb.
  EXPECT_TRUE(m_log.sets.empty());
  Frame();
  EXPECT_EQ(m_log.sets, std::vector<std::string>{"USM_screen_unloaded=QVL"});
  for (int i = 0; i < 60; ++i) Frame();
  // The screen reports itself gone; the logo, unloaded, ends nothing more.
  EXPECT_EQ(m_log.sets, std::vector<std::string>{"USM_screen_unloaded=QVL"});
}

}  // namespace
