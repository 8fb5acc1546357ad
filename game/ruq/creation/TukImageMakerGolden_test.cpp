// A portrait of a generated person: its character model built from quads standing upright at the
// height of a grown-up's face, posed by the adults' skeleton and neutral idle, rendered off screen
// by the image maker in front of the key colour, lit by its three lights, the key turned into
// transparency; shown over grey against a reviewed picture.
#include "game/ruq/creation/TukImageMaker.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/ETexture.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcTestSupport.h"
#include "engine/utility/TextureUtils.h"
#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TextureBlendInfo.h"
#include "game/ruq/model/TukModelPVN6.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "tools/animation/CharacterWriter.h"
#include "tools/gfxres/ShaderWriter.h"

namespace {

using animtest::AnimBuilder;
using animtest::Id;

// The adults' skeleton: 0 the pelvis, 1 the spine, 2 the head.
CharacterFile PortraitSkeleton() {
  CharacterFile c;
  c.name = "AURIG_CONSOLE";
  const struct {
    const char* name;
    int parent;
    EVec3 position;
  } nodes[] = {{"root", -1, EVec3(0.0f, 0.0f, 0.9f)},
               {"spine", 0, EVec3(0.0f, 0.0f, 1.1f)},
               {"head", 1, EVec3(0.0f, 0.0f, 1.55f)}};
  for (const auto& n : nodes) {
    CharacterFile::Node node;
    node.name = n.name;
    node.firstWord = n.parent;
    node.position = n.position;
    c.nodes.push_back(node);
  }
  c.boundsCentre = EVec3(0.0f, 0.0f, 1.0f);
  c.boundsRadius = 1.2f;
  return c;
}

// One upright quad of a body part facing the camera (+y), wholly on one node.
struct PortraitQuad {
  float x0, x1, z0, z1;
  int node;
};
const PortraitQuad kPortraitQuads[11] = {
    {-0.10f, 0.10f, 1.58f, 1.84f, 2},  // Head
    {-0.10f, 0.10f, 1.82f, 1.86f, 2},  // Scalp
    {-0.03f, 0.03f, 1.66f, 1.70f, 2},  // FacialFeature
    {-0.11f, 0.11f, 1.80f, 1.90f, 2},  // Hair
    {-0.20f, 0.20f, 1.10f, 1.58f, 1},  // Torso
    {-0.15f, 0.15f, 0.10f, 1.10f, 0},  // LowerBody
    {-0.16f, 0.16f, 0.00f, 0.10f, 0},  // Shoes
    {-0.07f, 0.07f, 1.72f, 1.75f, 2},  // Glasses
    {0.10f, 0.12f, 1.68f, 1.71f, 2},   // Earring
    {-0.30f, -0.25f, 1.00f, 1.04f, 1}, // Ring
    {0.25f, 0.30f, 1.05f, 1.10f, 1},   // Bracelet
};

std::vector<uint8_t> PortraitQuadModel(const PortraitQuad& q) {
  ModelStripSet set;
  set.flags = ESubModelShader::kShortData | ESubModelShader::kTexcoords |
              ESubModelShader::kColours | ESubModelShader::kNormals;
  set.shaderId = Id("TUKSKIN");
  ModelStrip strip;
  strip.tags = {ModelTag{2}};
  for (int i = 0; i < 4; ++i) {
    const float x = i < 2 ? q.x0 : q.x1;
    const float z = (i & 1) != 0 ? q.z1 : q.z0;
    strip.positions.insert(strip.positions.end(), {x, 0.0f, z, 0.0f});
    strip.texcoords.insert(strip.texcoords.end(), {i < 2 ? 0.0f : 1.0f, (i & 1) != 0 ? 0.0f : 1.0f});
    strip.colours.insert(strip.colours.end(), {255, 255, 255, 255});
    strip.normals.insert(strip.normals.end(), {0, 127, 0, 0});
    uint8_t weights[4] = {0, 0, 0, 0};
    weights[q.node] = 255;
    strip.weights.insert(strip.weights.end(), weights, weights + 4);
  }
  set.strips = {strip};
  ModelSubModel sub;
  sub.nodeIndex = 0;
  sub.stripSets = {set};
  ModelFile m;
  m.subModels = {sub};
  m.loadFlags = 0x01 | 0x02;  // hierarchical, weldable
  m.intVerts = 1;
  return WriteModelFile(m);
}

std::vector<uint8_t> PortraitSkinShader() {
  ShaderFile shader;
  shader.surfaceFlags |= ShaderSurface::kVertexBlend;
  shader.renderFlags = EShaderDef::kLighting;
  shader.passes[0].textureId = Id("TUKSKIN_BLANK");
  return WriteShaderFile(shader);
}

constexpr int kSize = 64;

TEST(TukImageMakerGoldenTest, APortraitOfAGeneratedPerson) {
  bool smooth = _UseCPUSmoothSkins, hack = ImproveRuqVisualsHack;
  GXLightObj dirLight = gBaseDirLightObj, pointLight = gBasePointLightObj;
  _UseCPUSmoothSkins = false;
  ImproveRuqVisualsHack = false;
  InitBaseLightObjs();
  auto world = std::make_unique<chartest::CharacterWorld>();
  RuqTukDescription person(Character::kAdultMale);
  for (int k = 0; k <= 10; ++k)
    for (const Appearance::SetSpec& set : world->Spec().ageGroups[0].parts[k])
      for (uint32_t id : set.modelIds) world->AddModel(id, PortraitQuadModel(kPortraitQuads[k]));
  // Skins: a warm head, a dark scalp, a blue top over the body texture's upper left.
  world->AddTexture(person.GetSkinTextureID(0, false), chartest::SolidTexture(0xF0C0A0FFu, 256, 256));
  world->AddTexture(person.GetSkinTextureID(1, false), chartest::SolidTexture(0xC89060FFu, 256, 256));
  world->AddTexture(person.GetSkinTextureID(2, false), chartest::SolidTexture(0x503020FFu, 256, 256));
  TextureBlendInfo layers[32];
  person.GetBodyPartTextureInfo(1, layers, false);
  world->AddTexture(layers[10].textureId, chartest::SolidTexture(0x3050C0FFu, 128, 128));
  world->AddTexture(Id("TUKSKIN_BLANK"), chartest::SolidTexture(0xFFFFFFFFu, 8, 8));
  world->AddShader(Id("TUKSKIN"), PortraitSkinShader());
  world->AddCharacter(Id("AURIG_CONSOLE"), WriteCharacterFile(PortraitSkeleton()));
  AnimBuilder idle("A_IDLE_NEUTRAL_LOOP_1", 2, 3);
  idle.Rotation(2, EQuat(EVec3(0.0f, 0.0f, 1.0f), 0.0f));
  world->AddAnimation(Id("A_IDLE_NEUTRAL_LOOP_1"), idle.Bytes());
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

}  // namespace
