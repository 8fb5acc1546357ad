// The loading screen: the icon's sixteen frames, the blur its first update starts and its deletion
// stops, and what it draws (nothing before the first update, the background alone when the icon's
// frame is missing).
#include "ui/core/CLoadingScreen.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/EVec2.h"
#include "base/EVec4.h"
#include "engine/effects/FrameEffect.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/app/EGlobal.h"
#include "game/simulator/objects/CameraDirector.h"
#include "tools/gfxres/ShaderWriter.h"

namespace {

// Stands in for the render context and records what DrawTopmost passes to Rect, in call order, so
// the background comes before the icon. Calls that are not overridden here go to ERC itself.
class LoadingRecordingRC : public ERC {
 public:
  void Rect(const EVec2& c0, const EVec2& c1, const EVec2&, const EVec2&, const EVec4& colour,
            float) override {
    // The texture corners and the last argument are not kept, so the tests say nothing about them.
    rects.push_back({c0, c1, colour});
  }
  void ZClear(float, float, float, float, float) override { ++zClears; }
  struct RectCall {
    EVec2 c0, c1;
    EVec4 colour;
  };
  std::vector<RectCall> rects;
  int zClears = 0;
};

// Puts a camera director of its own into _globals, because that is where the loading screen looks
// for the depth-of-field effect.
class LoadingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _globals.SetCameraDirector(&m_director);
  }
  // Runs before the fixture's members are destroyed, so _globals does not keep a pointer to a dead
  // director.
  void TearDown() override { _globals.SetCameraDirector(nullptr); }
  DepthOfField* Blur() { return m_director.GetFrameEffectsManager()->DepthOfFieldObject(); }

  // Declared before the director, so it is built first and destroyed last.
  gfxrestest::ResourceGraphics m_gfx;
  CameraDirector m_director;
};

// Frames 1, 10 and 16 cover the padded one-digit form, the first two-digit number and the last
// entry.
TEST_F(LoadingScreenTest, IconIdsWriteTheFrameNumberTwice) {
  const uint32_t* ids = CLoadingScreen::GetLoadingShaderIDs();
  EXPECT_EQ(ids[0], EResourceManager::CalcId("Load_Screen00011", true));
  EXPECT_EQ(ids[9], EResourceManager::CalcId("Load_Screen001010", true));
  EXPECT_EQ(ids[15], EResourceManager::CalcId("Load_Screen001616", true));
}

TEST_F(LoadingScreenTest, TheFirstUpdateStartsTheBlurOnceAndDeletionStopsIt) {
  ASSERT_NE(Blur(), nullptr);
  auto* screen = new CLoadingScreen(7, "ignored");
  // Making the screen must not touch the blur; only Update starts it.
  EXPECT_EQ(Blur()->GetEffectState(), FrameEffect::kStateOff);
  // A step of zero seconds is enough, since the start depends on the async state and not on
  // elapsed time.
  screen->Update(0.0f);
  EXPECT_TRUE(screen->IsStarted());
  EXPECT_EQ(screen->GetAsyncState(), CLoadingScreen::kAsyncStarted);
  EXPECT_EQ(Blur()->GetEffectState(), FrameEffect::kStateFadingIn);
  EXPECT_FLOAT_EQ(Blur()->GetTargetSettings().blurFactor, CLoadingScreen::kBlurFactor);
  // Switched off by someone else, the blur is not started again by later updates.
  Blur()->SetEffectState(FrameEffect::kStateOff);
  // The async state is no longer 0, so InitAsync is not reached again.
  screen->Update(1.0f);
  EXPECT_EQ(Blur()->GetEffectState(), FrameEffect::kStateOff);
  // The destructor leaves a blur alone that is off, so it has to be on for the deletion to have
  // something to stop.
  Blur()->SetEffectState(FrameEffect::kStateOn);
  delete screen;
  // Enable(false) fades the effect out rather than cutting it, hence this state and not kStateOff.
  EXPECT_EQ(Blur()->GetEffectState(), FrameEffect::kStateFadingOut);
}

TEST_F(LoadingScreenTest, TheIconMovesOnOnlyAfterMoreThanItsFrameTimeAndWraps) {
  // Mode 1 lies outside 2 to 9, so the constructor does not ask for the sound player.
  CLoadingScreen screen(1, nullptr);
  // The accumulated time is exactly kFrameSeconds, and the comparison is strict.
  screen.Update(CLoadingScreen::kFrameSeconds);  // not above the frame time
  EXPECT_EQ(screen.GetFrame(), 0);
  // 0.05 + 0.001 exceeds the frame time, so the icon moves and the time restarts from zero.
  screen.Update(0.001f);
  EXPECT_EQ(screen.GetFrame(), 1);
  // Each step of 0.06 exceeds the frame time by itself, so 14 of them lead from frame 1 to frame
  // 15.
  for (int i = 0; i < 14; ++i) screen.Update(0.06f);
  EXPECT_EQ(screen.GetFrame(), 15);
  // Frame 15 is the last of sixteen, and the next one is 0 again.
  screen.Update(0.06f);
  EXPECT_EQ(screen.GetFrame(), 0);
}

TEST_F(LoadingScreenTest, DrawsNothingBeforeStartingAndTheBackgroundAloneWithoutTheIconFrame) {
  // The background and the icon's first frame exist; its second does not.
  ResourceArchiveTestDisc disc;
  disc.AddType("shaders", {{"BACKGROUND_LOAD_SCREEN", WriteShaderFile(ShaderFile())},
                           {"Load_Screen00011", WriteShaderFile(ShaderFile())}});
  // No textures are needed, but the type is listed because a manager for it is set up below.
  disc.AddType("textures", {});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([] {
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaders(_shaderman, "shaders");
    // Both references are taken before the screen exists: its constructor looks each shader up
    // once and would keep a null for one loaded later.
    EResource* background = _shaderman.AddRef("BACKGROUND_LOAD_SCREEN", nullptr, 0);
    EResource* icon = _shaderman.AddRef("Load_Screen00011", nullptr, 0);
    ASSERT_NE(background, nullptr);
    ASSERT_NE(icon, nullptr);
    {
      // The inner block destroys the screen before the reference counts are checked.
      CLoadingScreen screen(0, nullptr);
      LoadingRecordingRC rc;
      // Not yet updated, so the draw must return before it reaches any rectangle.
      screen.DrawTopmost(&rc, 1.0f);
      EXPECT_TRUE(rc.rects.empty());

      // Starts the screen without moving the icon off frame 0, the one that has an image.
      screen.Update(0.0f);
      screen.DrawTopmost(&rc, 0.5f);
      ASSERT_EQ(rc.rects.size(), 2u);
      // One clear after the background and one after the icon.
      EXPECT_EQ(rc.zClears, 2);
      // The background spans exactly 0 to 1, which means the wide-screen offset is 0 here.
      EXPECT_FLOAT_EQ(rc.rects[0].c0.x, 0.0f);
      EXPECT_FLOAT_EQ(rc.rects[0].c1.x, 1.0f);
      // The alpha given to DrawTopmost arrives as the fourth colour component.
      EXPECT_FLOAT_EQ(rc.rects[0].colour.w, 0.5f);
      // The 128-pixel icon centred on the 640 x 480 screen.
      EXPECT_FLOAT_EQ(rc.rects[1].c0.x, 0.5f - 64.0f / 640.0f);
      EXPECT_FLOAT_EQ(rc.rects[1].c0.y, 0.5f - 64.0f / 480.0f);
      EXPECT_FLOAT_EQ(rc.rects[1].c1.x, 0.5f + 64.0f / 640.0f);
      EXPECT_FLOAT_EQ(rc.rects[1].c1.y, 0.5f + 64.0f / 480.0f);

      rc.rects.clear();
      screen.Update(0.06f);  // frame 1 has no image
      screen.DrawTopmost(&rc, 1.0f);
      // Only the background remains; a missing frame is skipped and not replaced by the previous
      // image.
      EXPECT_EQ(rc.rects.size(), 1u);
    }
    // Still the single reference taken above: the screen neither added one nor gave one up.
    EXPECT_EQ(background->GetNumRefs(), 1);
    EXPECT_EQ(icon->GetNumRefs(), 1);
    _shaderman.DelRef(background, EResourceManager::kDelRefNormal);
    _shaderman.DelRef(icon, EResourceManager::kDelRefNormal);
  });
  // Makes a failure reported by the loader run count in the test itself.
  EXPECT_EQ(status, 0);
}

// Without its dataset (or with part of it) the loading screen draws what it has: nothing at all
// when no picture is loaded, the icon alone without the background; the icon still runs.
TEST_F(LoadingScreenTest, WithoutItsPicturesTheScreenDrawsWhatIsLoaded) {
  struct Case {
    const char* what;
    bool icon;
    // The number of rectangles expected from one draw at frame 0.
    size_t rects;
  } cases[] = {{"no pictures", false, 0}, {"the icon alone", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResourceArchiveTestDisc disc;
    std::vector<ResourceArchiveTestDisc::Entry> shaders;
    // Only frame 0 is ever supplied, and never the background.
    if (c.icon) shaders.push_back({"Load_Screen00011", WriteShaderFile(ShaderFile())});
    disc.AddType("shaders", shaders);
    disc.AddType("textures", {});
    // The type exists but has no entries, so "LoadingScreen" cannot be found in it.
    disc.AddType("datasets", {});
    ASSERT_TRUE(disc.WriteIndex());
    const int status = restest::RunWithLoader([&c] {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope datasets(_datasetman, "datasets");
      CLoadingScreen::LoadResources();  // the dataset is missing
      // Referenced directly, since the missing dataset cannot bring the icon in.
      EResource* icon = c.icon ? _shaderman.AddRef("Load_Screen00011", nullptr, 0) : nullptr;
      {
        // Its own block again, so the screen is gone before the icon's reference is dropped.
        CLoadingScreen screen(0, nullptr);
        screen.Update(0.0f);
        LoadingRecordingRC rc;
        screen.DrawTopmost(&rc, 1.0f);
        EXPECT_EQ(rc.rects.size(), c.rects);
        // The icon's frame counter does not depend on an image being there.
        screen.Update(0.06f);
        EXPECT_EQ(screen.GetFrame(), 1);
      }
      if (icon != nullptr) _shaderman.DelRef(icon, EResourceManager::kDelRefNormal);
      CLoadingScreen::UnloadResources();
    });
    // Inside the loop, so SCOPED_TRACE names the case that failed.
    EXPECT_EQ(status, 0);
  }
}

}  // namespace
