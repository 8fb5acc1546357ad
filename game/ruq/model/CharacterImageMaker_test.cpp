// The person image maker: the key colour turned into transparency at each depth, the transparent
// frame of the 8-bit image, the species' pose and camera, the lights, and the 32 by 32 image made
// from a 64 by 64 render.
#include "game/ruq/model/TukImageMaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/resource/EResourceManager.h"
#include "engine/utility/TextureUtils.h"
#include "game/ruq/CharacterTestSupport.h"
#include "platform/gx/GXHost.h"

namespace imagemakertest {

// Opens level 0 of a texture for one call.
void WithLevel(ETexture* t, int type, const std::function<void(uint8_t*, int, uint8_t*)>& use) {
  const bool prepared = TextureUtils::PrepareTextureForUpdateBegin(t);
  t->UpdateBegin(ETextureUpdateType(type));
  int pitch = 0, rows = 0;
  auto* p = static_cast<uint8_t*>(t->UpdateMipLevel(0, pitch, rows));
  auto* palette = t->GetBitsPerPaletteEntry() == 32
                      ? static_cast<uint8_t*>(t->UpdatePaletteDeswizzled())
                      : nullptr;
  use(p, pitch, palette);
  t->UpdateEnd();
  TextureUtils::PostUpdateEnd(t, prepared);
}

// A rendered picture of the size: 32-bit (or 16-bit) pixels from `colour(x, y)`.
ETexture* Rendered(int size, int bits, const std::function<uint32_t(int, int)>& colour) {
  ETextureDef def;
  def.m_width = def.m_height = uint16_t(size);
  def.m_bitsPerImagePixel = uint8_t(bits);
  def.m_imageFormat = bits == 16 ? 0x82 : 1;
  ETexture* t = _pGfx->CreateTexture(def, false);
  WithLevel(t, 2, [&](uint8_t* p, int pitch, uint8_t*) {
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const uint32_t c = colour(x, y);
        if (bits == 32) {
          TextureUtils::ColorToArray32(c, p + y * pitch + 4 * x);
        } else {
          p[y * pitch + 2 * x] = uint8_t(c >> 8);
          p[y * pitch + 2 * x + 1] = uint8_t(c);
        }
      }
  });
  return t;
}

constexpr uint32_t kMagenta = 0xFF00FFFF, kWhite = 0xFFFFFFFF, kGrey = 0x808080FF;

class CharacterImageMakerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The console renderer's vertex formats and states, as the game's start sets them.
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
  }
  void TearDown() override {
    for (ETexture* t : m_textures) _pGfx->Destroy(t);
  }
  ETexture* Keep(ETexture* t) {
    if (t != nullptr) m_textures.push_back(t);
    return t;
  }
  std::vector<ETexture*> m_textures;
  TukImageMaker m_maker{nullptr};
};

// Depth 32: magenta (k = 1) loses its red and blue and all its opacity; white (k = 0) stays
// opaque white; a half magenta loses part of each.
TEST_F(CharacterImageMakerTest, Depth32TurnsMagentaTransparentAndKeepsWhite) {
  m_maker.OverrideImageSize(4, 4, 32);
  ETexture* in = Keep(Rendered(4, 32, [](int x, int) {
    return x == 0 ? kMagenta : x == 1 ? kWhite : x == 2 ? 0x800080FFu : kGrey;
  }));
  ETexture* out = Keep(m_maker.CopyToFinalImage(in));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->GetBitsPerImagePixel(), 32);
  EXPECT_EQ(out->GetImageFormat(), 1);
  WithLevel(out, 1, [](uint8_t* p, int, uint8_t*) {
    uint32_t c[4];
    for (int x = 0; x < 4; ++x) TextureUtils::ArrayToColor32(p + 4 * x, c[x]);
    EXPECT_EQ(c[0], 0x00000000u);
    EXPECT_EQ(c[1], kWhite);
    // k = (128/255)^4: about 0.063, so 16 of red and blue and of the alpha.
    EXPECT_EQ(c[2], 0x700070EEu);
    const float g = 128.0f / 255.0f;
    const float k = g * g * (1.0f - g) * (1.0f - g) * g * g;
    EXPECT_EQ(c[3] & 0xFF, uint32_t(int(255.0f * (1.0f - k))));
  });
}

// Depth 8: the top row and the right column are transparent whatever they hold, the key colour
// too; every other pixel takes an opaque palette colour near its own.
TEST_F(CharacterImageMakerTest, Depth8FramesTheImageTopAndRightInTransparency) {
  constexpr int kSize = 8;
  m_maker.OverrideImageSize(kSize, kSize, 8);
  ETexture* in = Keep(Rendered(kSize, 32, [](int x, int y) {
    return x == 3 && y == 4 ? kMagenta : kGrey;
  }));
  ETexture* out = Keep(m_maker.CopyToFinalImage(in));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->GetBitsPerImagePixel(), 8);
  EXPECT_EQ(out->GetImageFormat(), 0x8A);
  EXPECT_EQ(out->GetPaletteSize(), 256);
  WithLevel(out, 1, [&](uint8_t* p, int pitch, uint8_t* palette) {
    ASSERT_NE(palette, nullptr);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const uint8_t* entry = palette + 4 * p[y * pitch + x];
        const bool clear = y == 0 || x == kSize - 1 || (x == 3 && y == 4);
        EXPECT_EQ(entry[3], clear ? 0 : 0xFF) << x << "," << y;
        if (!clear) {
          EXPECT_NEAR(entry[0], 0x80, 4) << x << "," << y;
        }
      }
  });
}

// Depth 16 without a background: key pixels (red and blue at least 200, green at most 8) become
// 0, the others are copied.
TEST_F(CharacterImageMakerTest, Depth16ClearsTheKeyWithoutABackground) {
  m_maker.OverrideImageSize(4, 4, 16);
  const uint16_t key = 0x8000 | 31 << 10 | 0 << 5 | 31;
  const uint16_t nearKey = 0x8000 | 25 << 10 | 1 << 5 | 25;  // 200, 8, 200: still the key
  const uint16_t green = 0x8000 | 25 << 10 | 2 << 5 | 25;    // 16 of green: not the key
  ETexture* in = Keep(Rendered(4, 16, [&](int x, int) {
    return uint32_t(x == 0 ? key : x == 1 ? nearKey : green);
  }));
  ETexture* out = Keep(m_maker.CopyToFinalImage(in));
  ASSERT_NE(out, nullptr);
  WithLevel(out, 1, [&](uint8_t* p, int, uint8_t*) {
    EXPECT_EQ(p[0] << 8 | p[1], 0);
    EXPECT_EQ(p[2] << 8 | p[3], 0);
    EXPECT_EQ(p[4] << 8 | p[5], green);
  });
}

// A picture of another size than the image, or an unknown depth, makes no image.
TEST_F(CharacterImageMakerTest, AMismatchedPictureMakesNoImage) {
  ETexture* in = Keep(Rendered(4, 32, [](int, int) { return kGrey; }));
  m_maker.OverrideImageSize(8, 8, 32);
  EXPECT_EQ(m_maker.CopyToFinalImage(in), nullptr);
  m_maker.OverrideImageSize(4, 4, 24);
  EXPECT_EQ(m_maker.CopyToFinalImage(in), nullptr);
}

// The children's species move the camera down and narrow it; a grown species afterwards keeps it.
// Each species poses with its own idle; the lights are the three defaults, normalised.
TEST_F(CharacterImageMakerTest, SpeciesPoseCameraAndLights) {
  EXPECT_EQ(m_maker.GetSpecies(), Character::kAdultFemale);
  EXPECT_EQ(m_maker.GetCameraPosition().z, 1.72f);
  EXPECT_EQ(m_maker.GetFieldOfView(), 15.0f);
  m_maker.SetSpecies(Character::kAdultMale);
  EXPECT_EQ(m_maker.GetCameraPosition().z, 1.72f);
  EXPECT_EQ(m_maker.GetPoseAnimation(), EResourceManager::CalcId("A_IDLE_NEUTRAL_LOOP_1", true));
  m_maker.SetSpecies(Character::kChildMale);
  EXPECT_EQ(m_maker.GetCameraPosition().z, 1.2f);
  EXPECT_EQ(m_maker.GetCameraTarget().z, 1.2f);
  EXPECT_EQ(m_maker.GetFieldOfView(), 13.0f);
  EXPECT_EQ(m_maker.GetPoseAnimation(), EResourceManager::CalcId("C_IDLE_NEUTRAL_LOOP_1", true));
  m_maker.SetSpecies(Character::kAdultMale);
  EXPECT_EQ(m_maker.GetCameraPosition().z, 1.2f);
  EXPECT_EQ(m_maker.GetPoseAnimation(), EResourceManager::CalcId("A_IDLE_NEUTRAL_LOOP_1", true));
  EXPECT_EQ(TukImageMaker::SkeletonID(Character::kChildFemale),
            EResourceManager::CalcId("CURIG_CONSOLE", true));
  EXPECT_EQ(TukImageMaker::SkeletonID(Character::kElderFemale),
            EResourceManager::CalcId("AURIG_CONSOLE", true));

  const ELights& lights = m_maker.GetLights();
  EXPECT_EQ(lights.numDirLights, 3);
  EXPECT_EQ(lights.ambient.colour.x, 0.75f);
  for (int i = 0; i < 3; ++i) {
    const EVec3& d = lights.dir[i].direction;
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1.0f, 1e-5f) << i;
  }
  EXPECT_EQ(lights.dir[2].colour.x, 1.2f);

  // Reset brings the defaults back; no background is held, and removing none is harmless.
  m_maker.Reset();
  EXPECT_EQ(m_maker.GetCameraPosition().z, 1.72f);
  m_maker.OverrideBackground(0);
  EXPECT_EQ(m_maker.GetBackground(), nullptr);
}

// A 32 by 32 image is rendered at 64 by 64 and 32 bits and halved; the final image has the
// asked size and depth. Without a character model the picture is all key colour: transparent.
TEST_F(CharacterImageMakerTest, A32By32ImageIsRenderedAt64AndHalved) {
  m_maker.OverrideImageSize(32, 32, 32);
  ETexture* image = Keep(m_maker.CreateImage(false));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetXSize(), 32);
  EXPECT_EQ(image->GetYSize(), 32);
  EXPECT_EQ(image->GetBitsPerImagePixel(), 32);
  EXPECT_EQ(m_maker.GetWidth(), 32u);
  EXPECT_EQ(m_maker.GetDepth(), 32u);
  WithLevel(image, 1, [](uint8_t* p, int pitch, uint8_t*) {
    for (int y = 0; y < 32; y += 7)
      for (int x = 0; x < 32; x += 7) EXPECT_EQ(p[y * pitch + 4 * x + 3], 0) << x << "," << y;
  });
}

// A background is held by one reference of the image maker; OverrideBackground(0) gives that
// reference back and leaves no background, and a second removal changes nothing. A new background
// replaces the old one's reference with its own.
TEST(CharacterImageMakerBackgroundTest, OverrideBackgroundZeroRemovesTheBackground) {
  chartest::CharacterWorld world;
  ASSERT_TRUE(world.Loaded());
  const uint32_t backdrop = EResourceManager::CalcId("TUK_PICTURE_BACKDROP", true);
  const uint32_t other = EResourceManager::CalcId("TUK_PICTURE_BACKDROP_2", true);
  world.AddTexture(backdrop, chartest::SolidTexture(0x40A060FFu, 4, 4));
  world.AddTexture(other, chartest::SolidTexture(0x2040C0FFu, 4, 4));
  world.Run([&] {
    // The test's own references keep both textures resident to count on.
    auto* kept = static_cast<ERTexture*>(_textureman.AddRef(backdrop, nullptr, 0));
    auto* keptOther = static_cast<ERTexture*>(_textureman.AddRef(other, nullptr, 0));
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(keptOther, nullptr);
    {
      TukImageMaker maker(nullptr);
      maker.OverrideBackground(backdrop);
      EXPECT_EQ(maker.GetBackground(), kept);
      EXPECT_EQ(kept->GetNumRefs(), 2);
      maker.OverrideBackground(other);
      EXPECT_EQ(maker.GetBackground(), keptOther);
      EXPECT_EQ(kept->GetNumRefs(), 1);
      EXPECT_EQ(keptOther->GetNumRefs(), 2);
      maker.OverrideBackground(0);
      EXPECT_EQ(maker.GetBackground(), nullptr);
      EXPECT_EQ(keptOther->GetNumRefs(), 1);
      maker.OverrideBackground(0);
      EXPECT_EQ(keptOther->GetNumRefs(), 1);
      // Init keeps a background, Reset and the destructor give it back.
      maker.OverrideBackground(backdrop);
      maker.Init();
      EXPECT_EQ(maker.GetBackground(), kept);
      maker.Reset();
      EXPECT_EQ(maker.GetBackground(), nullptr);
      EXPECT_EQ(kept->GetNumRefs(), 1);
      maker.OverrideBackground(backdrop);
    }
    EXPECT_EQ(kept->GetNumRefs(), 1);
    _textureman.DelRef(kept, EResourceManager::kDelRefNormal);
    _textureman.DelRef(keptOther, EResourceManager::kDelRefNormal);
  });
}

}  // namespace imagemakertest
