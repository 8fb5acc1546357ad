// The person render instance's thumbnail: a Tuk whose model is built gets its portrait rendered
// once, on its first update, into its selector's picture (an 8-bit 64 x 64 palette image whose key
// colour became transparency); it is not rendered again on later frames, and a new one is made
// after a clothing change. The selector, asked for a picture it does not hold, has the live Tuk's
// instance render one.
#include "game/world/instances/ETuk.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/ESubModel.h"
#include "engine/graphics/ETexture.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/utility/TextureUtils.h"
#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/model/PortraitTestSupport.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "platform/gx/GXHost.h"

namespace tukthumbnailtest {

constexpr int kSize = 64;

// What the picture holds: opaque pixels, and those of them in the magenta key colour.
struct PictureCount {
  int opaque = 0;
  int key = 0;
  bool cornersClear = true;
};

PictureCount CountPicture(ETexture* picture) {
  PictureCount count;
  const bool prepared = TextureUtils::PrepareTextureForUpdateBegin(picture);
  picture->UpdateBegin(ETextureUpdateType(1));
  int pitch = 0, rows = 0;
  const auto* pixels = static_cast<const uint8_t*>(picture->UpdateMipLevel(0, pitch, rows));
  const auto* palette = static_cast<const uint8_t*>(picture->UpdatePaletteDeswizzled());
  EXPECT_NE(pixels, nullptr);
  EXPECT_NE(palette, nullptr);
  if (pixels != nullptr && palette != nullptr) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const uint8_t* c = palette + 4 * pixels[y * pitch + x];
        const bool opaque = c[3] > 128;
        if (!opaque) continue;
        ++count.opaque;
        if (c[0] > 200 && c[1] < 60 && c[2] > 200) ++count.key;
        if ((x == 0 || x == kSize - 1) && (y == 0 || y == kSize - 1)) count.cornersClear = false;
      }
  }
  picture->UpdateEnd();
  TextureUtils::PostUpdateEnd(picture, prepared);
  return count;
}

class ETukThumbnailTest : public PersonTestBase {
 protected:
  ETukThumbnailTest() {
    saved = ETuk::GetServices();
    savedHooks = cXObject::sWorldHooks;
    savedLinks = ObjSelector::sPersonPictureLinks;
    ETuk::GetServices() = ETuk::Services();
    ETuk::GetServices().sleepMs = [](int) {};
    // A played Tuk: its skin is composed from the description, not read prebaked.
    ETuk::GetServices().inPlayedFamily = [](cXPerson*) { return true; };
    cXObject::sWorldHooks.worldSizeX = cXObject::sWorldHooks.worldSizeY = 64;
    tuk->SetMiscFlag(ETuk::kCreationComplete, true);
    tuk->SetLocation(FTilePt(10, 10), 1);
    m_tukSelector.SetTukDescription(&description);
    smooth = _UseCPUSmoothSkins;
    hack = ImproveRuqVisualsHack;
    dirLight = gBaseDirLightObj;
    pointLight = gBasePointLightObj;
    _UseCPUSmoothSkins = false;
    ImproveRuqVisualsHack = false;
    InitBaseLightObjs();
    portraittest::AddPortraitPerson(*characters, description);
  }
  ~ETukThumbnailTest() override {
    m_tukSelector.DestroyThumbnail();
    m_tukSelector.SetTukDescription(nullptr);
    ETuk::GetServices() = saved;
    cXObject::sWorldHooks = savedHooks;
    ObjSelector::sPersonPictureLinks = savedLinks;
    _UseCPUSmoothSkins = smooth;
    ImproveRuqVisualsHack = hack;
    gBaseDirLightObj = dirLight;
    gBasePointLightObj = pointLight;
  }
  // Runs the body with the character disc's managers up and the renderer fresh.
  void Run(const std::function<void()>& body) {
    characters->Run([&] {
      GXHostReset();
      _ngcRenderer.InitGXVertexFormats();
      _ngcRenderer.ResetExecutionState();
      EShader::DirtyShader();
      body();
    });
  }

  // The appearance tables come before the description that is made from them.
  std::unique_ptr<chartest::CharacterWorld> characters = std::make_unique<chartest::CharacterWorld>();
  RuqTukDescription description{Character::kAdultMale};
  ETuk::Services saved;
  ObjectWorldHooks savedHooks;
  ObjSelector::PersonPictureLinks savedLinks;
  bool smooth = false, hack = false;
  GXLightObj dirLight{}, pointLight{};
};

TEST_F(ETukThumbnailTest, ALoadedTuksFirstUpdateGivesItsSelectorItsPortraitOnce) {
  Run([&] {
    ETuk instance(tuk.get());
    ASSERT_TRUE(instance.GetIsModelLoaded());
    EXPECT_EQ(m_tukSelector.GetThumbnailTexture(), nullptr);
    instance.Update();
    EXPECT_EQ(instance.GetETukFlags() & ETuk::kThumbnailWanted, 0);
    ETexture* picture = m_tukSelector.GetThumbnailTexture();
    ASSERT_NE(picture, nullptr);
    // The picture the neighbourhood file stores: 64 x 64 palette indices into 256 colours.
    EXPECT_EQ(picture->GetXSize(), kSize);
    EXPECT_EQ(picture->GetYSize(), kSize);
    EXPECT_EQ(picture->GetBitsPerImagePixel(), 8);
    EXPECT_EQ(picture->GetBitsPerPaletteEntry(), 32);
    const PictureCount count = CountPicture(picture);
    // The Tuk fills part of the picture; the key colour is gone, the corners are transparent.
    EXPECT_GT(count.opaque, kSize * kSize / 10);
    EXPECT_LT(count.opaque, kSize * kSize);
    EXPECT_EQ(count.key, 0);
    EXPECT_TRUE(count.cornersClear);
    // Later frames keep the picture: it is rendered once, not every frame.
    ERShader* shown = m_tukSelector.GetThumbnail();
    instance.Update();
    instance.Update();
    ERShader* later = m_tukSelector.GetThumbnail();
    EXPECT_EQ(later, shown);
    EXPECT_EQ(m_tukSelector.GetThumbnailTexture(), picture);
    later->DelRef();
    shown->DelRef();
    // New clothes ask for a new picture: once the change is over, an update gives the selector a
    // new shader (the old one lives on while somebody, here the test, holds it).
    ERShader* before = m_tukSelector.GetThumbnail();
    instance.UpdateTukModel();
    bool renewed = false;
    for (int frame = 0; frame < 8 && !renewed; ++frame) {
      instance.Update();
      ERShader* now = m_tukSelector.GetThumbnail();
      renewed = now != nullptr && now != before;
      if (now != nullptr) now->DelRef();
    }
    EXPECT_TRUE(renewed);
    EXPECT_EQ(instance.GetSkinChangeState(), ETuk::kSkinIdle);
    EXPECT_EQ(instance.GetETukFlags() & ETuk::kThumbnailWanted, 0);
    EXPECT_GT(CountPicture(m_tukSelector.GetThumbnailTexture()).opaque, kSize * kSize / 10);
    before->DelRef();
  });
}

// The selector's side, in a process of its own (the character disc's graphics end the engine's
// managers when they go).
class TukSelectorPictureTest : public ETukThumbnailTest {};

// A selector asked for its picture before its Tuk's first update has the live instance render it;
// a Tuk whose model is not loaded leaves the selector to a stand-in (here the empty thumbnail, as
// the disc has no generic picture).
TEST_F(TukSelectorPictureTest, TheSelectorHasTheLiveTukRenderAPictureItDoesNotHold) {
  ObjSelector::sPersonPictureLinks.renderPortrait = [](cXPerson* person) {
    IBaseETuk* instance = person->GetTukInstance();
    if (instance == nullptr || !instance->GetIsModelLoaded()) return false;
    instance->CreateThumbnail();
    return true;
  };
  Run([&] {
    m_tukSelector.SetSimulatorPerson(tuk.get());
    ETuk instance(tuk.get());
    tuk->SetTukInstance(&instance);
    ERShader* picture = nullptr;
    ASSERT_TRUE(m_tukSelector.GetBigThumbnail(&picture));
    ASSERT_NE(picture, nullptr);
    ETexture* texture = m_tukSelector.GetThumbnailTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_GT(CountPicture(texture).opaque, kSize * kSize / 10);
    // The caller's reference comes on top of the selector's own.
    EXPECT_EQ(picture->GetNumRefs(), 2);
    picture->DelRef();
    tuk->SetTukInstance(nullptr);
    m_tukSelector.DestroyThumbnail();
    // Without a render instance: the empty thumbnail's black and transparent checkerboard.
    ASSERT_TRUE(m_tukSelector.GetBigThumbnail(&picture));
    ETexture* empty = m_tukSelector.GetThumbnailTexture();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(CountPicture(empty).opaque, kSize * kSize / 2);
    picture->DelRef();
    m_tukSelector.SetSimulatorPerson(nullptr);
  });
}

}  // namespace tukthumbnailtest
