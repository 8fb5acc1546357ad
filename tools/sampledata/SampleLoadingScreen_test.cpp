// The sample loading screen's dataset loads through the engine's dataset manager, and the game's
// loading screen then finds its background and all sixteen icon frames and draws both in every
// frame of the icon; releasing the dataset leaves the pictures unloaded.
#include "tools/sampledata/SampleLoadingScreen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/EVec2.h"
#include "base/EVec4.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/sampledata/SampleData.h"
#include "ui/core/CLoadingScreen.h"

namespace {

class SampleLoadingRC : public ERC {
 public:
  void Rect(const EVec2&, const EVec2&, const EVec2&, const EVec2&, const EVec4&, float) override {
    ++rects;
  }
  void ZClear(float, float, float, float, float) override {}
  int rects = 0;
};

TEST(SampleLoadingScreenTest, TheDatasetGivesTheLoadingScreenEveryPicture) {
  std::vector<uint8_t> dataset;
  for (SampleResource& r : SampleResources())
    if (r.type == "datasets" && r.name == kSampleLoadingScreenDataset) dataset = r.bytes;
  ASSERT_FALSE(dataset.empty());
  // The icon's frames are the pictures the loading screen asks for, and each differs.
  std::set<std::vector<uint8_t>> frames;
  for (int frame = 0; frame < kSampleLoadingIconFrames; ++frame) {
    EXPECT_EQ(EResourceManager::CalcId(SampleLoadingIconName(frame).c_str()),
              CLoadingScreen::GetLoadingShaderIDs()[frame])
        << frame;
    frames.insert(SampleLoadingIconTexels(frame));
  }
  EXPECT_EQ(frames.size(), size_t(kSampleLoadingIconFrames));

  gfxrestest::ResourceGraphics gfx;
  ResourceArchiveTestDisc disc;
  disc.AddType("datasets", {{kSampleLoadingScreenDataset, dataset}});
  disc.AddType("shaders", {});
  disc.AddType("textures", {});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([] {
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaders(_shaderman, "shaders");
    restest::ManagerScope datasets(_datasetman, "datasets");
    CLoadingScreen::LoadResources();
    ASSERT_NE(_shaderman.GetRef(kSampleLoadingBackground), nullptr);
    {
      CLoadingScreen screen(7, nullptr);
      for (int frame = 0; frame < kSampleLoadingIconFrames; ++frame) {
        screen.Update(0.06f);
        SampleLoadingRC rc;
        screen.DrawTopmost(&rc, 1.0f);
        EXPECT_EQ(rc.rects, 2) << "background and icon in frame " << screen.GetFrame();
      }
    }
    CLoadingScreen::UnloadResources();
    _pResLoader->FlushCommandQueue();
    EXPECT_EQ(_shaderman.GetRef(kSampleLoadingBackground), nullptr);
    EXPECT_EQ(_textureman.GetRef(SampleLoadingIconName(0).c_str()), nullptr);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
