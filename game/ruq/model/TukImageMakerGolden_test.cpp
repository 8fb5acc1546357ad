// A portrait of a generated person: its character model built from quads standing upright at the
// height of a grown-up's face, posed by the adults' skeleton and neutral idle, rendered off screen
// by the image maker in front of the key colour, lit by its three lights, the key turned into
// transparency; shown over grey against a reviewed picture.
#include "game/ruq/model/TukImageMaker.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/ETexture.h"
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

TEST(TukImageMakerGoldenTest, APortraitOfAGeneratedPerson) {
  bool smooth = _UseCPUSmoothSkins, hack = ImproveRuqVisualsHack;
  GXLightObj dirLight = gBaseDirLightObj, pointLight = gBasePointLightObj;
  _UseCPUSmoothSkins = false;
  ImproveRuqVisualsHack = false;
  InitBaseLightObjs();
  auto world = std::make_unique<chartest::CharacterWorld>();
  RuqTukDescription person(Character::kAdultMale);
  portraittest::AddPortraitPerson(*world, person);
  world->Run([&] {
    TukModelPVN6 model;
    model.Init(&person, true);
    model.ChangeClothing(true, true);
    ASSERT_TRUE(model.VerifyRequiredModels());
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    EShader::DirtyShader();

    TukImageMaker maker(&model);
    maker.SetSpecies(person.GetSpecies());
    maker.SetImageModels(Tuk::kImagePortrait);
    maker.OverrideImageSize(kSize, kSize, 32);
    ETexture* image = maker.CreateImage(false);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetXSize(), kSize);
    // Over grey: the transparent key shows the grey, the person its own colours.
    std::vector<uint8_t> rgb;
    int opaque = 0;
    {
      const bool prepared = TextureUtils::PrepareTextureForUpdateBegin(image);
      image->UpdateBegin(ETextureUpdateType(1));
      int pitch = 0, rows = 0;
      auto* p = static_cast<const uint8_t*>(image->UpdateMipLevel(0, pitch, rows));
      ASSERT_NE(p, nullptr);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const uint8_t* c = p + y * pitch + 4 * x;
          if (c[3] > 128) ++opaque;
          for (int i = 0; i < 3; ++i) rgb.push_back(uint8_t((c[i] * c[3] + 96 * (255 - c[3])) / 255));
        }
      image->UpdateEnd();
      TextureUtils::PostUpdateEnd(image, prepared);
    }
    _pGfx->Destroy(image);
    // The face fills part of the picture; the corners are the key, transparent.
    EXPECT_GT(opaque, kSize * kSize / 10);
    EXPECT_LT(opaque, kSize * kSize);
    EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "tuk_portrait", rgb,
                                        kSize, kSize));
  });
  _UseCPUSmoothSkins = smooth;
  ImproveRuqVisualsHack = hack;
  gBaseDirLightObj = dirLight;
  gBasePointLightObj = pointLight;
}

}  // namespace portraitgoldentest
