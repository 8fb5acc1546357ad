// A person made by the character model (TukModelPVN6) from a description: its eleven parts loaded
// from skinned models written by tools/gfxres, its skins composited from solid-colour layers, drawn
// by an animation controller in a pose (spine bent, head tilted, arm raised) through the software
// graphics processor, against a reviewed picture.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/anim/EAnimController.h"
#include "engine/core/ELights.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/EShader.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcTestSupport.h"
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

// The person's skeleton: 0 the pelvis, 1 the spine above it, 2 the head, 3 the left arm.
CharacterFile PersonSkeleton() {
  CharacterFile c;
  c.name = "TUKRIG";
  const struct {
    const char* name;
    int parent;
    EVec3 position;
  } nodes[] = {{"root", -1, EVec3(4.0f, 2.4f, 0.0f)},
               {"spine", 0, EVec3(4.0f, 2.5f, 0.0f)},
               {"head", 1, EVec3(4.0f, 4.0f, 0.0f)},
               {"l_arm", 1, EVec3(3.3f, 3.8f, 0.0f)}};
  for (const auto& n : nodes) {
    CharacterFile::Node node;
    node.name = n.name;
    node.firstWord = n.parent;
    node.position = n.position;
    c.nodes.push_back(node);
  }
  c.boundsCentre = EVec3(4.0f, 3.0f, 0.0f);
  c.boundsRadius = 3.0f;
  return c;
}

// One flat quad of a body part, wholly on one node, in 16-bit fixed point, mapped over the whole
// skin texture; drawn with the skin shader.
struct PartQuad {
  float x0, x1, y0, y1;
  int node;
};
const PartQuad kQuads[11] = {
    {3.60f, 4.40f, 4.00f, 5.00f, 2},  // Head
    {3.60f, 4.40f, 4.95f, 5.15f, 2},  // Scalp
    {3.85f, 4.15f, 4.10f, 4.30f, 2},  // FacialFeature
    {3.55f, 4.45f, 5.10f, 5.45f, 2},  // Hair
    {3.30f, 4.70f, 2.50f, 4.00f, 1},  // Torso
    {3.50f, 4.50f, 0.40f, 2.50f, 0},  // LowerBody
    {3.40f, 4.60f, 0.10f, 0.40f, 0},  // Shoes
    {3.70f, 4.30f, 4.55f, 4.70f, 2},  // Glasses
    {4.40f, 4.48f, 4.40f, 4.55f, 2},  // Earring
    {2.30f, 3.30f, 3.60f, 3.90f, 3},  // Ring: the left arm
    {4.70f, 5.30f, 3.60f, 3.90f, 1},  // Bracelet: the right arm
};

std::vector<uint8_t> QuadModel(const PartQuad& q) {
  ModelStripSet set;
  set.flags = ESubModelShader::kShortData | ESubModelShader::kTexcoords |
              ESubModelShader::kColours | ESubModelShader::kNormals;
  set.shaderId = Id("TUKSKIN");
  ModelStrip strip;
  strip.tags = {ModelTag{2}};
  for (int i = 0; i < 4; ++i) {
    const float x = i < 2 ? q.x0 : q.x1;
    const float y = (i & 1) != 0 ? q.y1 : q.y0;
    strip.positions.insert(strip.positions.end(), {x, y, -1.0f, 0.0f});
    strip.texcoords.insert(strip.texcoords.end(), {i < 2 ? 0.0f : 1.0f, (i & 1) != 0 ? 0.0f : 1.0f});
    strip.colours.insert(strip.colours.end(), {255, 255, 255, 255});
    strip.normals.insert(strip.normals.end(), {0, 0, 127, 0});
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

std::vector<uint8_t> SkinShader() {
  ShaderFile shader;
  shader.surfaceFlags |= ShaderSurface::kVertexBlend;
  shader.renderFlags = EShaderDef::kLighting;
  shader.passes[0].textureId = Id("TUKSKIN_BLANK");
  return WriteShaderFile(shader);
}

EQuat AboutZ(float degrees) { return EQuat(EVec3(0.0f, 0.0f, 1.0f), degrees * 3.14159265f / 180.0f); }

constexpr int kWidth = 320;
constexpr int kHeight = 240;

TEST(TukModelGoldenTest, AGeneratedPersonDrawnInAPoseWithItsCompositedSkin) {
  bool smooth = _UseCPUSmoothSkins, hack = ImproveRuqVisualsHack;
  GXLightObj dirLight = gBaseDirLightObj, pointLight = gBasePointLightObj;
  _UseCPUSmoothSkins = false;
  ImproveRuqVisualsHack = false;
  InitBaseLightObjs();
  auto world = std::make_unique<chartest::CharacterWorld>();
  RuqTukDescription person(Character::kAdultMale);
  // Every model of the person's sets is the quad of its body part.
  for (int k = 0; k <= 10; ++k)
    for (const Appearance::SetSpec& set : world->Spec().ageGroups[0].parts[k])
      for (uint32_t id : set.modelIds) world->AddModel(id, QuadModel(kQuads[k]));
  // Skins: a warm head, a tan body, a dark scalp; a blue top over the upper left of the body
  // texture and green legs over its upper half.
  world->AddTexture(person.GetSkinTextureID(0, false), chartest::SolidTexture(0xF0C0A0FFu, 256, 256));
  world->AddTexture(person.GetSkinTextureID(1, false), chartest::SolidTexture(0xC89060FFu, 256, 256));
  world->AddTexture(person.GetSkinTextureID(2, false), chartest::SolidTexture(0x503020FFu, 256, 256));
  TextureBlendInfo layers[32];
  person.GetBodyPartTextureInfo(1, layers, false);
  world->AddTexture(layers[9].textureId, chartest::SolidTexture(0x30A040FFu, 256, 128));   // legs
  world->AddTexture(layers[10].textureId, chartest::SolidTexture(0x3050C0FFu, 128, 128));  // top
  world->AddTexture(Id("TUKSKIN_BLANK"), chartest::SolidTexture(0xFFFFFFFFu, 8, 8));
  world->AddShader(Id("TUKSKIN"), SkinShader());
  world->AddCharacter(Id("TUKRIG"), WriteCharacterFile(PersonSkeleton()));
  AnimBuilder pose("TUK_POSE", 2);
  pose.Rotation(1, AboutZ(-10.0f)).Rotation(2, AboutZ(15.0f)).Rotation(3, AboutZ(-35.0f));
  world->AddAnimation(Id("TUK_POSE"), pose.Bytes());
  world->Run([&] {
    TukModelPVN6 model;
    model.Init(&person, true);
    model.ChangeClothing(true, true);
    ASSERT_TRUE(model.VerifyRequiredModels());
    int owner = 0;
    EAnimController c;
    c.Init(&owner, Id("TUKRIG"), kAnimatedObject, 0);
    ASSERT_EQ(c.GetNodeCount(), 4);
    c.SetModelScaler(1.0f / 4096.0f);
    c.SetTrackAnim(kTrackFlagDefault, Id("TUK_POSE"), kTrackBlendDefault, -1.0f, nullptr);
    _dt = 1.0f / 60.0f;
    ++_framecount;
    _evenodd ^= 1;
    EVec3 d(0.0f, 0.0f, 0.0f);
    c.Update(&d, nullptr, EVec3(1.0f, 1.0f, 1.0f));

    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    EShader::DirtyShader();
    ENgcRC rc;
    rc.Init(kRCImmediate);
    ngctest::OrthoView(rc, kWidth, kHeight, 6.0f, 0.0f, 0.0f, 8.0f);  // 8 units across, 6 up
    TRect<float> scissor(0.0f, 0.0f, kWidth - 2.0f, kHeight - 2.0f);
    rc.Scissor(&scissor);
    EMat4 identity;
    identity.Id();
    rc.ViewMatrix(&identity, 0, 0.0f);
    rc.SetGeometryModes(0);
    ELights lights{};
    lights.ambient.colour = EVec3(0.5f, 0.5f, 0.5f);
    lights.numDirLights = 1;
    lights.dir[0].colour = EVec3(0.5f, 0.5f, 0.5f);
    lights.dir[0].direction = EVec3(0.0f, 0.0f, -1.0f);
    rc.Lights(&lights);
    int drawn = 0;
    for (unsigned i = 0; i < 11; ++i) {
      const Character::eBodyPart part = model.GetBodyPartInRenderOrder(i);
      TukModelPart* p = model.GetTukModelPart(part);
      if (p->GetEngineModel() == nullptr || !p->GetModelFlag(TukModelPart::kDrawn)) continue;
      c.Draw(&rc, p->GetEngineModel(), identity);
      ++drawn;
    }
    EXPECT_EQ(drawn, 11);
    GXDrawDone();
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(GXHostReadEfb(0, 0, kWidth, kHeight, rgb));
    rgb.resize(size_t(kWidth) * kHeight * 3);
    rc.Terminate();
    delete rc.DetachList();
    EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "tuk_posed_person", rgb,
                                        kWidth, kHeight));
    c.Shutdown(&owner);
  });
  _UseCPUSmoothSkins = smooth;
  ImproveRuqVisualsHack = hack;
  gBaseDirLightObj = dirLight;
  gBasePointLightObj = pointLight;
}

}  // namespace
