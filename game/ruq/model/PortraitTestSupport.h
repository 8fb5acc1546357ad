// Test support of the portrait tests (used only by *_test.cpp files): a person whose character
// model is built from quads standing upright at the height of a grown-up's face, each body part one
// quad wholly on one node of a three-node adults' skeleton, with warm skin, a dark scalp and a blue
// top, a neutral idle that holds the head still, on the character-model tests' disc.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/graphics/EShader.h"
#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TextureBlendInfo.h"
#include "tools/animation/CharacterWriter.h"
#include "tools/gfxres/ShaderWriter.h"

namespace portraittest {

// The adults' skeleton: 0 the pelvis, 1 the spine, 2 the head.
inline CharacterFile PortraitSkeleton() {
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
inline const PortraitQuad kPortraitQuads[11] = {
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

inline std::vector<uint8_t> PortraitQuadModel(const PortraitQuad& q) {
  ModelStripSet set;
  set.flags = ESubModelShader::kShortData | ESubModelShader::kTexcoords |
              ESubModelShader::kColours | ESubModelShader::kNormals;
  set.shaderId = animtest::Id("TUKSKIN");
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

inline std::vector<uint8_t> PortraitSkinShader() {
  ShaderFile shader;
  shader.surfaceFlags |= ShaderSurface::kVertexBlend;
  shader.renderFlags = EShaderDef::kLighting;
  shader.passes[0].textureId = animtest::Id("TUKSKIN_BLANK");
  return WriteShaderFile(shader);
}

// Fills the world with the person's body-part models, skins, shader, skeleton and idle.
inline void AddPortraitPerson(chartest::CharacterWorld& world, const RuqTukDescription& person) {
  using animtest::AnimBuilder;
  using animtest::Id;
  for (int k = 0; k <= 10; ++k)
    for (const Appearance::SetSpec& set : world.Spec().ageGroups[0].parts[k])
      for (uint32_t id : set.modelIds) world.AddModel(id, PortraitQuadModel(kPortraitQuads[k]));
  // Skins: a warm head, a dark scalp, a blue top over the body texture's upper left.
  world.AddTexture(person.GetSkinTextureID(0, false), chartest::SolidTexture(0xF0C0A0FFu, 256, 256));
  world.AddTexture(person.GetSkinTextureID(1, false), chartest::SolidTexture(0xC89060FFu, 256, 256));
  world.AddTexture(person.GetSkinTextureID(2, false), chartest::SolidTexture(0x503020FFu, 256, 256));
  TextureBlendInfo layers[32];
  person.GetBodyPartTextureInfo(1, layers, false);
  world.AddTexture(layers[10].textureId, chartest::SolidTexture(0x3050C0FFu, 128, 128));
  world.AddTexture(Id("TUKSKIN_BLANK"), chartest::SolidTexture(0xFFFFFFFFu, 8, 8));
  world.AddShader(Id("TUKSKIN"), PortraitSkinShader());
  world.AddCharacter(Id("AURIG_CONSOLE"), WriteCharacterFile(PortraitSkeleton()));
  AnimBuilder idle("A_IDLE_NEUTRAL_LOOP_1", 2, 3);
  idle.Rotation(2, EQuat(EVec3(0.0f, 0.0f, 1.0f), 0.0f));
  world.AddAnimation(Id("A_IDLE_NEUTRAL_LOOP_1"), idle.Bytes());
}

}  // namespace portraittest
