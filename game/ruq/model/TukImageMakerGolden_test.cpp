// A portrait of a generated person: its character model built from quads standing upright at the
// height of a grown-up's face, posed by the adults' skeleton and neutral idle, rendered off screen
// by the image maker in front of the key colour, lit by its three lights, the key turned into
// transparency; then shown as a screen shows a Tuk's picture (a shader of the texture on a
// rectangle whose top-left corner takes the texture corner (0, 1)) over grey, upright, against a
// reviewed picture.
#include "game/ruq/model/TukImageMaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EViewport.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/ETexture.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcTestSupport.h"
#include "engine/utility/TextureUtils.h"
#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/model/PortraitTestSupport.h"
#include "game/ruq/model/TukModelPVN6.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"

namespace portraitgoldentest {

constexpr int kSize = 64;

// The portrait person's world with the console renderer as the game's start sets it up; the
// software skinning and lighting globals the portraits use are put back afterwards.
class TukImageMakerGoldenTest : public testing::Test {
 protected:
  void SetUp() override {
    _UseCPUSmoothSkins = false;
    ImproveRuqVisualsHack = false;
    InitBaseLightObjs();
    portraittest::AddPortraitPerson(*m_world, m_person);
  }
  void TearDown() override {
    _UseCPUSmoothSkins = m_smooth;
    ImproveRuqVisualsHack = m_hack;
    gBaseDirLightObj = m_dirLight;
    gBasePointLightObj = m_pointLight;
  }
  // Runs `body` with an image maker holding the person's built model, posed for a portrait.
  void WithPortraitMaker(const std::function<void(TukImageMaker&)>& body) {
    m_world->Run([&] {
      TukModelPVN6 model;
      model.Init(&m_person, true);
      model.ChangeClothing(true, true);
      ASSERT_TRUE(model.VerifyRequiredModels());
      GXHostReset();
      _ngcRenderer.InitGXVertexFormats();
      _ngcRenderer.ResetExecutionState();
      EShader::DirtyShader();
      TukImageMaker maker(&model);
      maker.SetSpecies(m_person.GetSpecies());
      maker.SetImageModels(Tuk::kImagePortrait);
      body(maker);
    });
  }

  bool m_smooth = _UseCPUSmoothSkins, m_hack = ImproveRuqVisualsHack;
  GXLightObj m_dirLight = gBaseDirLightObj, m_pointLight = gBasePointLightObj;
  std::unique_ptr<chartest::CharacterWorld> m_world = std::make_unique<chartest::CharacterWorld>();
  RuqTukDescription m_person{Character::kAdultMale};
};

TEST_F(TukImageMakerGoldenTest, APortraitOfAGeneratedPerson) {
  WithPortraitMaker([&](TukImageMaker& maker) {
    maker.OverrideImageSize(kSize, kSize, 32);
    ETexture* image = maker.CreateImage(false);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetXSize(), kSize);
    // The picture's own pixels: the face fills part of it; the rest is the key, transparent.
    int opaque = 0;
    {
      const bool prepared = TextureUtils::PrepareTextureForUpdateBegin(image);
      image->UpdateBegin(ETextureUpdateType(1));
      int pitch = 0, rows = 0;
      auto* p = static_cast<const uint8_t*>(image->UpdateMipLevel(0, pitch, rows));
      ASSERT_NE(p, nullptr);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) opaque += p[y * pitch + 4 * x + 3] > 128;
      image->UpdateEnd();
      TextureUtils::PostUpdateEnd(image, prepared);
    }
    EXPECT_GT(opaque, kSize * kSize / 10);
    EXPECT_LT(opaque, kSize * kSize);

    // The screens' way: the picture as a shader of its own, selected, and one rectangle over the
    // frame from its top-left corner (0, 0) with texture corners (0, 1) to (1, 0), over grey.
    auto* shader = new ERShader();  // made holding one reference; it owns the picture from here
    shader->CreateEShaderForTexture(image);
    ENgcRC rc;
    rc.Init(kRCImmediate);
    EViewport viewport;
    viewport.m_scale = EVec4(kSize / 2.0f, -kSize / 2.0f, 1.0f, 1.0f);
    viewport.m_offset = EVec4(kSize / 2.0f, kSize / 2.0f, 0.0f, 0.0f);
    rc.Viewport(&viewport);
    static std::vector<uint8_t> display(size_t(kSize) * kSize * 2);
    GXSetCopyClear(GXColor{96, 96, 96, 255}, 0xFFFFFF);
    GXSetDispCopySrc(0, 0, kSize, kSize);
    GXSetDispCopyDst(kSize, kSize);
    GXCopyDisp(display.data(), GX_TRUE);
    shader->Select(&rc, 0);
    rc.ZTest(false, 2, 0, 0);
    rc.Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
            EVec4(1.0f, 1.0f, 1.0f, 1.0f), 0.5f);
    GXDrawDone();
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(GXHostReadEfb(0, 0, kSize, kSize, rgb));
    rgb.resize(size_t(kSize) * kSize * 3);
    rc.Terminate();
    delete rc.DetachList();
    shader->DelRef();

    // Upright: the dark scalp at the top of the head, the blue top below the face. Every scalp
    // pixel on the frame lies above every pixel of the top.
    int lowestScalp = -1, highestTop = kSize, scalp = 0, top = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const uint8_t* c = &rgb[3 * (size_t(y) * kSize + size_t(x))];
        if (c[0] < 140 && c[0] > c[2] + 24 && c[1] < 100) {
          ++scalp;
          lowestScalp = y;
        }
        if (c[2] > c[0] + 40 && c[2] > c[1] + 20) {
          ++top;
          highestTop = std::min(highestTop, y);
        }
      }
    EXPECT_GT(scalp, 0);
    EXPECT_GT(top, 0);
    EXPECT_LT(lowestScalp, kSize / 2);
    EXPECT_GE(highestTop, kSize / 2);
    EXPECT_LT(lowestScalp, highestTop);
    EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "tuk_portrait", rgb,
                                        kSize, kSize));
  });
}

// Pixels of level 0 of a 32-bit texture, row after row.
std::vector<uint8_t> Pixels32(ETexture* texture) {
  std::vector<uint8_t> out;
  const bool prepared = TextureUtils::PrepareTextureForUpdateBegin(texture);
  texture->UpdateBegin(ETextureUpdateType(1));
  int pitch = 0, rows = 0;
  auto* p = static_cast<const uint8_t*>(texture->UpdateMipLevel(0, pitch, rows));
  if (p != nullptr)
    for (int y = 0; y < texture->GetYSize(); ++y)
      out.insert(out.end(), p + y * pitch, p + y * pitch + 4 * texture->GetXSize());
  texture->UpdateEnd();
  TextureUtils::PostUpdateEnd(texture, prepared);
  return out;
}

// A 32 by 32 portrait is the 64 by 64 one halved: it equals, byte for byte, a 64 by 64 32-bit
// picture of the same person halved with the clear key and made final at 32 by 32, and it still
// shows the person.
TEST_F(TukImageMakerGoldenTest, A32By32PortraitIsThe64By64PictureHalved) {
  WithPortraitMaker([&](TukImageMaker& maker) {
    maker.OverrideImageSize(64, 64, 32);
    ETexture* big = maker.CreateImage(false);
    ASSERT_NE(big, nullptr);
    ETextureDef def = big->GetDef();
    def.m_width = def.m_height = 32;
    ETexture* half = _pGfx->CreateTexture(def, false);
    ASSERT_NE(half, nullptr);
    uint32_t key = 0;
    TextureUtils::ArrayToColor32(CharacterImageMaker::kClearPinkArray, key);
    ASSERT_TRUE(TextureUtils::CopyTexture32To32Half(big, half, 32, key));
    maker.OverrideImageSize(32, 32, 32);
    ETexture* expected = maker.CopyToFinalImage(half);
    ASSERT_NE(expected, nullptr);

    ETexture* small = maker.CreateImage(false);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->GetXSize(), 32);
    EXPECT_EQ(small->GetYSize(), 32);
    EXPECT_EQ(maker.GetWidth(), 32u);
    const std::vector<uint8_t> got = Pixels32(small), want = Pixels32(expected);
    ASSERT_EQ(got.size(), size_t(32 * 32 * 4));
    EXPECT_TRUE(got == want);
    int opaque = 0;
    for (size_t i = 3; i < got.size(); i += 4) opaque += got[i] > 128;
    EXPECT_GT(opaque, 32 * 32 / 10);
    for (ETexture* t : {big, half, expected, small}) _pGfx->Destroy(t);
  });
}

}  // namespace portraitgoldentest
