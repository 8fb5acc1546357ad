// Compositing a person's skin from solid-colour layers written by tools/gfxres: the pixels and the
// reflection mask in the alpha channel, the transparent start without a skin, the fallback clothing
// texture, a one-piece outfit hiding the legs, DXT1 output, the pre-baked default overlay, and the
// limits of the shared mask buffer (a side above 256 refused, rectangles clipped).
#include "game/ruq/model/SkinCompositor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERTexture.h"
#include "engine/ngc/ENgcTexture.h"
#include "engine/utility/TextureUtils.h"
#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TextureBlendInfo.h"
#include "game/ruq/model/TukModelPVN6.h"
#include "platform/gx/GXTextureDecoder.h"
#include "platform/os/os.h"

namespace {

constexpr uint32_t kBlue = 0x0000FFFF, kRedHalf = 0xFF000080, kClearWhite = 0xFFFFFF00,
                   kGreen = 0x00FF00FF, kYellow = 0xFFFF00FF, kMagenta = 0xFF00FFFF;

// A 256 x 256 texture resource of 32 bits a pixel (uncompressed), owned by the test.
struct PlainTarget {
  PlainTarget() {
    ETextureDef def;
    def.m_width = def.m_height = 256;
    def.m_imageFormat = 1;
    def.m_bitsPerImagePixel = 32;
    resource.Attach(_pGfx->CreateTexture(def, false));
  }
  void Fill(uint32_t value) {
    ETexture* t = resource.GetTexture();
    const bool prepared = TextureUtils::PrepareTextureForUpdateBegin(t);
    t->UpdateBegin(ETextureUpdateType(2));
    int pitch = 0, rows = 0;
    auto* p = static_cast<uint8_t*>(t->UpdateMipLevel(0, pitch, rows));
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) TextureUtils::ColorToArray32(value, p + y * pitch + x * 4);
    t->UpdateEnd();
    TextureUtils::PostUpdateEnd(t, prepared);
  }
  // Pixel words (red in the top byte).
  std::vector<uint32_t> Read() {
    ETexture* t = resource.GetTexture();
    const bool prepared = TextureUtils::PrepareTextureForUpdateBegin(t);
    t->UpdateBegin(ETextureUpdateType(1));
    int pitch = 0, rows = 0;
    auto* p = static_cast<const uint8_t*>(t->UpdateMipLevel(0, pitch, rows));
    std::vector<uint32_t> out(256 * 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) TextureUtils::ArrayToColor32(p + y * pitch + x * 4, out[y * 256 + x]);
    t->UpdateEnd();
    TextureUtils::PostUpdateEnd(t, prepared);
    return out;
  }
  ERTexture resource;
};

// The texture id of a body-part layer of the description's body quadrant.
uint32_t LayerId(const RuqTukDescription& d, Character::eBodyPart part) {
  TextureBlendInfo layers[32];
  const int n = d.GetBodyPartTextureInfo(Tuk::kMapBody, layers, false);
  for (int i = 0; i < n; ++i)
    if (layers[i].bodyPart == part) return layers[i].textureId;
  return 0;
}

class SkinCompositorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_world->Loaded()); }
  std::unique_ptr<chartest::CharacterWorld> m_world = std::make_unique<chartest::CharacterWorld>();
};

TEST_F(SkinCompositorTest, SolidLayersGiveTheirPixelsAndTheMaskGivesTheAlpha) {
  RuqTukDescription d(Character::kAdultMale);
  const uint32_t skin = d.GetSkinTextureID(Tuk::kMapBody, false);
  ASSERT_EQ(skin, 0x40000009u);  // degradation 0 + body x 3 states + tone 2 x 3
  m_world->AddTexture(skin, chartest::SolidTexture(kBlue, 256, 256));
  m_world->AddTexture(LayerId(d, Character::kTattooBack), chartest::SolidTexture(kRedHalf, 16, 16));
  m_world->AddTexture(LayerId(d, Character::kTattooTorso), chartest::SolidTexture(kClearWhite));
  m_world->AddTexture(LayerId(d, Character::kLowerBody), chartest::SolidTexture(kYellow, 32, 32));
  m_world->AddTexture(SkinCompositor::kFallbackClothingTextureId, chartest::SolidTexture(kGreen, 4, 4));
  m_world->Run([&] {
    const uint32_t mixed = TextureUtils::BlendPixels32(kBlue, kRedHalf, false) & 0xFFFFFF00u;
    // A one-piece swimsuit: the legs' layer is not painted, and the torso's texture, which the
    // disc does not have, is the fallback.
    d.SetClothingSetIndex(Character::kTorso, 3);
    {
      PlainTarget target;
      SkinCompositor compositor;
      ASSERT_TRUE(compositor.CreateSkinQuadrantHiRes(&target.resource, nullptr, Tuk::kMapBody, d,
                                                     false, false));
      const std::vector<uint32_t> px = target.Read();
      auto at = [&](int x, int y) { return px[y * 256 + x]; };
      EXPECT_EQ(at(0, 0), (kGreen & 0xFFFFFF00u) | 0xE0);  // layered clothing: mask 0xFF
      EXPECT_EQ(at(5, 5), mixed | 0x00);                   // alpha-0 tattoo pixels: mask 0
      EXPECT_EQ(at(12, 3), mixed | 0x80);                  // the tattoo's alpha, low bits cleared
      EXPECT_EQ(at(20, 20), (kBlue & 0xFFFFFF00u) | 0xE0);  // the skin alone
      EXPECT_EQ(at(255, 255), (kBlue & 0xFFFFFF00u) | 0xE0);
    }
    // Dressed in the base set, the legs' texture covers the tattoos.
    d.SetClothingSetIndex(Character::kTorso, 0);
    {
      PlainTarget target;
      SkinCompositor compositor;
      ASSERT_TRUE(compositor.CreateSkinQuadrantHiRes(&target.resource, nullptr, Tuk::kMapBody, d,
                                                     false, false));
      const std::vector<uint32_t> px = target.Read();
      EXPECT_EQ(px[0], (kGreen & 0xFFFFFF00u) | 0xE0);
      EXPECT_EQ(px[5 * 256 + 5], (kYellow & 0xFFFFFF00u) | 0xE0);
      EXPECT_EQ(px[31 * 256 + 31], (kYellow & 0xFFFFFF00u) | 0xE0);
      EXPECT_EQ(px[32 * 256 + 32], (kBlue & 0xFFFFFF00u) | 0xE0);
    }
    // Without a skin the image starts transparent black and the layers are copied, not blended.
    d.SkinColor() = 9;
    d.SetClothingSetIndex(Character::kTorso, 3);
    {
      PlainTarget target;
      SkinCompositor compositor;
      ASSERT_TRUE(compositor.CreateSkinQuadrantHiRes(&target.resource, nullptr, Tuk::kMapBody, d,
                                                     false, false));
      EXPECT_EQ(compositor.GetSkinTextureId(), 0u);
      const std::vector<uint32_t> px = target.Read();
      EXPECT_EQ(px[12 * 256 + 3], 0xFF000080u);  // the layer's own pixel, mask 0x80
      EXPECT_EQ(px[5 * 256 + 5], 0xFF000000u);   // its colour kept under the clear tattoo
      EXPECT_EQ(px[20 * 256 + 20], 0x000000E0u);
    }
  });
}

TEST_F(SkinCompositorTest, ThePersonsSkinIsDxt1AndDecodesToItsColours) {
  RuqTukDescription d(Character::kAdultMale);
  m_world->AddTexture(d.GetSkinTextureID(Tuk::kMapBody, false), chartest::SolidTexture(kBlue, 256, 256));
  m_world->AddTexture(SkinCompositor::kFallbackClothingTextureId, chartest::SolidTexture(kGreen, 8, 8));
  m_world->Run([&] {
    TukModelPVN6 model;
    model.Init(&d, true);
    model.CreateSkin("dxt");
    model.CompositeSkinPart(Tuk::kMapBody);
    ERTexture* body = model.GetQuadrantBaseTexture(Tuk::kMapBody);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetTexture()->GetBitsPerImagePixel(), 4);
    EXPECT_EQ(body->GetResSize(), 32768u);
    auto* ngc = static_cast<ENgcTexture*>(body->GetTexture());
    std::vector<uint32_t> decoded(256 * 256);
    ASSERT_TRUE(GXDecodeTextureLevel(ngc->GetFormat()->GetImageMemory(), GX_TF_CMPR, 256, 256,
                                     nullptr, decoded.data()));
    // The decoder gives red in the low byte.
    EXPECT_EQ(decoded[0], 0xFF00FF00u);
    EXPECT_EQ(decoded[100 * 256 + 100], 0xFFFF0000u);
  });
}

TEST_F(SkinCompositorTest, APrebakedBodyWhoseClothesAreAllNudeTakesTheDefaultOverlay) {
  Appearance::TablesSpec spec = chartest::CharacterTables();
  auto& parts = spec.ageGroups[0].parts;
  parts[Character::kShoes][0].textureIds.assign(8, 344088049u);
  parts[Character::kLowerBody][0].textureIds.assign(8, 4011803172u);
  parts[Character::kTorso][0].textureIds.assign(8, 547895320u);
  parts[Character::kGloves][0].textureIds.assign(8, 0u);
  parts[Character::kStockings][0].textureIds.assign(8, 0u);
  m_world.reset();
  m_world = std::make_unique<chartest::CharacterWorld>(spec);
  RuqTukDescription d(Character::kAdultMale);
  EXPECT_EQ(d.GetPrebakedTextureName(false, Tuk::kMapBody), "344088049_4011803172_547895320");
  m_world->AddTexture(SkinCompositor::kDefaultOverlayTextureId, chartest::SolidTexture(kMagenta, 256, 256));
  m_world->Run([&] {
    PlainTarget base, overlay;
    SkinCompositor compositor;
    EXPECT_TRUE(compositor.CreateSkinQuadrantHiRes(&base.resource, &overlay.resource, Tuk::kMapBody,
                                                   d, true, true));
    EXPECT_EQ(overlay.Read()[1000], kMagenta);
  });
}

TEST_F(SkinCompositorTest, TheSharedMaskBoundsTheSideAndClipsRectangles) {
  m_world->AddTexture(0x77, chartest::SolidTexture(0xFF0000FF, 16, 16));
  m_world->Run([] {
    TextureBlendInfo layer;
    layer.textureId = 0x77;
    layer.bodyPart = Character::kTattooBack;
    layer.rect = TRect<unsigned short>(250, 250, 300, 300);
    {
      PlainTarget target;
      SkinCompositor compositor;
      ASSERT_TRUE(compositor.CompositeLayers(&target.resource, 0, &layer, 1, false));
      const std::vector<uint32_t> px = target.Read();
      EXPECT_EQ(px[255 * 256 + 255], 0xFF0000E0u);
      EXPECT_EQ(px[250 * 256 + 250], 0xFF0000E0u);
      EXPECT_EQ(px[249 * 256 + 250], 0x000000E0u);
    }
    // A side of 512 does not fit the 65,536-byte mask: refused, the texture untouched.
    gTukPartsMapSizeMultiplier_RUQ = 2;
    PlainTarget target;
    target.Fill(0x12345678u);
    SkinCompositor compositor;
    EXPECT_FALSE(compositor.CompositeLayers(&target.resource, 0, &layer, 1, false));
    gTukPartsMapSizeMultiplier_RUQ = 1;
    EXPECT_EQ(target.Read()[255 * 256 + 255], 0x12345678u);
  });
}

// A clothing change composites on the resource loader thread while a newly shown person
// composites on the application thread: each waits for the textures it loads, so the two would
// take turns inside their composites. The shared mask is held by one composite at a time.
TEST_F(SkinCompositorTest, TwoCompositesOnTwoThreadsKeepTheirOwnMasks) {
  static RuqTukDescription* s_him;
  static PlainTarget* s_hisTarget;
  RuqTukDescription him(Character::kAdultMale), her(Character::kAdultFemale);
  for (RuqTukDescription* d : {&him, &her})
    m_world->AddTexture(d->GetSkinTextureID(Tuk::kMapBody, false), chartest::SolidTexture(kBlue, 256, 256));
  m_world->AddTexture(LayerId(him, Character::kTattooBack), chartest::SolidTexture(0xFF000080u, 16, 16));
  m_world->AddTexture(LayerId(her, Character::kTattooBack), chartest::SolidTexture(0xFF000040u, 16, 16));
  for (RuqTukDescription* d : {&him, &her})
    m_world->AddTexture(LayerId(*d, Character::kTattooTorso), chartest::SolidTexture(kClearWhite, 4, 4));
  m_world->Run([&] {
    PlainTarget hisTarget, herTarget;
    s_him = &him;
    s_hisTarget = &hisTarget;
    static OSThread thread;
    static uint8_t stack[4096];
    OSCreateThread(
        &thread,
        [](void*) -> void* {
          SkinCompositor compositor;
          compositor.CreateSkinQuadrantHiRes(&s_hisTarget->resource, nullptr, Tuk::kMapBody, *s_him,
                                             false, false);
          return nullptr;
        },
        nullptr, stack + sizeof stack, sizeof stack, 10, 0);
    OSResumeThread(&thread);
    {
      SkinCompositor compositor;
      ASSERT_TRUE(compositor.CreateSkinQuadrantHiRes(&herTarget.resource, nullptr, Tuk::kMapBody,
                                                     her, false, false));
    }
    OSJoinThread(&thread, nullptr);
    const std::vector<uint32_t> his = hisTarget.Read(), hers = herTarget.Read();
    EXPECT_EQ(his[12 * 256 + 3] & 0xFF, 0x80u);
    EXPECT_EQ(hers[12 * 256 + 3] & 0xFF, 0x40u);
    EXPECT_EQ(his[2 * 256 + 2] & 0xFF, 0u);
    EXPECT_EQ(hers[2 * 256 + 2] & 0xFF, 0u);
    EXPECT_EQ(his[100 * 256 + 100] & 0xFF, 0xE0u);
    EXPECT_EQ(hers[100 * 256 + 100] & 0xFF, 0xE0u);
  });
}

}  // namespace
