// The ray picker's pick image drawn through the console renderer: the candidates' models drawn in
// their identifier colours with depth, the texel under the pointer read back and resolved to the
// candidate in front, and nothing over the background; the image's surface and texture kept from
// pick to pick and given back with the picker.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/file/ENgcFileSystem.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/app/EGlobal.h"
#include "game/interactor/PickTestScene.h"
#include "game/interactor/RayPicker.h"
#include "game/world/instances/ITuksObjectModel.h"
#include "platform/gx/GXHost.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"

namespace InteractorModule {
namespace {

uint32_t PickId(const char* name) { return EResourceManager::CalcId(name); }

// A flat square at height z over [x0, x1] x [y0, y1].
ModelStrip PickSquare(float x0, float y0, float x1, float y1, float z) {
  return PickQuad(EVec3(x0, y0, z), EVec3(x1, y0, z), EVec3(x0, y1, z), EVec3(x1, y1, z));
}

// A model of white squares, its box around all of them.
std::vector<uint8_t> PickModel(const std::vector<ModelStrip>& squares, const float box[6]) {
  return PickFlatModel(squares, box, 4.0f);
}

class RayPickerImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A bench of two boards 1 wide at height 3, across x from 3 to 4 and from 6 to 7; its box
    // spans the gap between them. Below it a rug of 4 x 4 on the ground.
    const float benchBox[6] = {3.0f, 3.0f, 3.0f, 7.0f, 7.0f, 3.0f};
    const float rugBox[6] = {3.0f, 3.0f, 0.0f, 7.0f, 7.0f, 0.0f};
    // Another fixture may have shut the file system down: its disc files are opened again.
    _zemFileSys.Init(EFile::kDeviceAny);
    m_disc.AddType("shaders", {{"PICKFLAT", WriteShaderFile(ShaderFile())}});
    m_disc.AddType("models",
                   {{"BENCH",
                     PickModel({PickSquare(3.0f, 3.0f, 4.0f, 7.0f, 3.0f),
                                PickSquare(6.0f, 3.0f, 7.0f, 7.0f, 3.0f)},
                               benchBox)},
                    {"RUG", PickModel({PickSquare(3.0f, 3.0f, 7.0f, 7.0f, 0.0f)}, rugBox)}});
    ASSERT_TRUE(m_disc.WriteIndex());
    StartPickRenderer();
    m_window.SetProjection(45.0f, 640.0f / 448.0f, 0.5f, 200.0f);
    m_window.SetLookAt(EVec3(5.0f, 5.0f, 20.0f), EVec3(5.0f, 5.0f, 0.0f), EVec3(1.0f, 0.0f, 0.0f));
    _globals.SetWin(&m_window);
  }
  void TearDown() override {
    _globals.SetWin(nullptr);
    _globals.SetWhiteLineShader(nullptr);
  }
  void Run(const std::function<void()>& body) {
    const int status = restest::RunWithLoader([&] {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      auto* flat = static_cast<ERShader*>(_shaderman.AddRef(PickId("PICKFLAT"), nullptr, 0));
      _globals.SetWhiteLineShader(flat);
      body();
      _globals.SetWhiteLineShader(nullptr);
      _shaderman.DelRef(flat, EResourceManager::kDelRefNormal);
    });
    EXPECT_EQ(status, 0);
  }
  // The screen pixel showing the world point.
  EVec2 Pixel(const EVec3& p) const {
    EVec2 s(0.0f, 0.0f);
    EXPECT_TRUE(m_window.TransformToScreen(p, s));
    return EVec2(s.x * 640.0f, s.y * 448.0f);
  }

  std::unique_ptr<ngctest::ConsoleResourceGraphics> m_gfx =
      std::make_unique<ngctest::ConsoleResourceGraphics>();
  ResourceArchiveTestDisc m_disc;
  E3DWindow m_window;
};

TEST_F(RayPickerImageTest, TheTexelUnderThePointerNamesTheCandidateInFront) {
  Run([&] {
    ITuksObjectModel bench;
    ITuksObjectModel rug;
    bench.SetSOMModel(PickId("BENCH"));
    rug.SetSOMModel(PickId("RUG"));
    ASSERT_TRUE(bench.HasModel());
    ASSERT_TRUE(rug.HasModel());
    bench.ApplyMatrix(0.0f, EVec3(0.0f, 0.0f, 0.0f), EVec3(1.0f, 1.0f, 1.0f));
    rug.ApplyMatrix(0.0f, EVec3(0.0f, 0.0f, 0.0f), EVec3(1.0f, 1.0f, 1.0f));
    // The bench is the first candidate: drawn first, the rug drawn after it must stay behind.
    const std::vector<ITukInstance*> candidates = {&bench, &rug};
    const std::vector<EInstance*> architecture;
    RayPicker picker;
    picker.SetMultisamplingOn(true);
    struct Case {
      const char* name;
      EVec3 at;
      ITukInstance* expected;
    };
    const Case cases[] = {
        // Through the bench's box between its boards: the rug shows.
        {"gap in the bench", EVec3(5.0f, 5.0f, 0.0f), &rug},
        // Over a board: the bench, nearer the eye, hides the rug.
        {"board over the rug", EVec3(3.5f, 5.0f, 3.0f), &bench},
        {"empty ground", EVec3(9.0f, 9.0f, 0.0f), nullptr},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const EVec2 pixel = Pixel(c.at);
      std::vector<ITukInstance*> picked;
      picker.CreateImageMultiSampled(candidates, int(pixel.x), int(pixel.y), architecture, picked);
      if (c.expected == nullptr) {
        EXPECT_TRUE(picked.empty());
      } else {
        ASSERT_EQ(picked.size(), 1u);
        EXPECT_EQ(picked[0], c.expected);
        // A candidate already picked is not listed twice.
        picker.CreateImageMultiSampled(candidates, int(pixel.x), int(pixel.y), architecture,
                                       picked);
        EXPECT_EQ(picked.size(), 1u);
      }
    }
    // The game's window draws to the screen again afterwards.
    EXPECT_EQ(m_window.GetRenderSurface(), nullptr);
  });
}

}  // namespace
}  // namespace InteractorModule

namespace InteractorModule {
namespace {

// The pick image is made by the first pick and kept by the next ones (not a surface and a texture
// per pick); it goes with the picker, before the device stops. A device started afterwards gets a
// pick image of its own.
TEST_F(RayPickerImageTest, ThePickImageIsMadeOnceAndGivenBackWithThePickerBeforeTheDeviceStops) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    if (round == 1) {
      // The first device stops; a second one starts.
      m_gfx.reset();
      m_gfx = std::make_unique<ngctest::ConsoleResourceGraphics>();
      StartPickRenderer();
    }
    Run([&] {
      ITuksObjectModel bench;
      ITuksObjectModel rug;
      bench.SetSOMModel(PickId("BENCH"));
      rug.SetSOMModel(PickId("RUG"));
      bench.ApplyMatrix(0.0f, EVec3(0.0f, 0.0f, 0.0f), EVec3(1.0f, 1.0f, 1.0f));
      rug.ApplyMatrix(0.0f, EVec3(0.0f, 0.0f, 0.0f), EVec3(1.0f, 1.0f, 1.0f));
      const std::vector<ITukInstance*> candidates = {&bench, &rug};
      const std::vector<EInstance*> architecture;
      const int surfaces = _pGfx->GetLiveRenderSurfaceCount();
      const int textures = _pGfx->GetLiveTextureCount();
      {
        RayPicker picker;
        EXPECT_EQ(picker.GetPickSurface(), nullptr);
        EXPECT_EQ(picker.GetPickTexture(), nullptr);
        std::vector<ITukInstance*> picked;
        const EVec2 board = Pixel(EVec3(3.5f, 5.0f, 3.0f));
        picker.CreateImageMultiSampled(candidates, int(board.x), int(board.y), architecture, picked);
        ERenderSurface* surface = picker.GetPickSurface();
        ETexture* texture = picker.GetPickTexture();
        ASSERT_NE(surface, nullptr);
        ASSERT_NE(texture, nullptr);
        // One surface, and the texture read back beside the surface's own.
        EXPECT_EQ(_pGfx->GetLiveRenderSurfaceCount(), surfaces + 1);
        const int madeTextures = _pGfx->GetLiveTextureCount();
        EXPECT_GT(madeTextures, textures);
        // The next picks draw into the same image and still read what they point at.
        const EVec2 gap = Pixel(EVec3(5.0f, 5.0f, 0.0f));
        for (int pick = 0; pick < 3; ++pick) {
          picked.clear();
          picker.CreateImageMultiSampled(candidates, int(gap.x), int(gap.y), architecture, picked);
          ASSERT_EQ(picked.size(), 1u);
          EXPECT_EQ(picked[0], &rug);
        }
        picked.clear();
        picker.CreateImageMultiSampled(candidates, int(board.x), int(board.y), architecture, picked);
        ASSERT_EQ(picked.size(), 1u);
        EXPECT_EQ(picked[0], &bench);
        EXPECT_EQ(picker.GetPickSurface(), surface);
        EXPECT_EQ(picker.GetPickTexture(), texture);
        EXPECT_EQ(_pGfx->GetLiveRenderSurfaceCount(), surfaces + 1);
        EXPECT_EQ(_pGfx->GetLiveTextureCount(), madeTextures);
        EXPECT_EQ(m_window.GetRenderSurface(), nullptr);
      }
      EXPECT_EQ(_pGfx->GetLiveRenderSurfaceCount(), surfaces);
      EXPECT_EQ(_pGfx->GetLiveTextureCount(), textures);
    });
  }
}

}  // namespace
}  // namespace InteractorModule
