// The texture names of a description's skin quadrants over the sample tables: the layer lists,
// pre-baked names split into skin and clothes in the body quadrant, skin, dataset and composite
// names, and setting body parts, skin and make-up from the name of a texture.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/EChecksum.h"
#include "engine/resource/EResourceManager.h"
#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TextureBlendInfo.h"
#include "game/ruq/TukBodyPart.h"

namespace {

std::vector<std::string> Fields(const std::string& name) {
  std::vector<std::string> out;
  std::stringstream s(name);
  for (std::string field; std::getline(s, field, '_');) out.push_back(field);
  return out;
}

uint32_t Symbol(const char* name) { return EChecksum::ComputeSymbol(name, 0); }

// The sample tables with a few texture ids that are the hashes of names.
Appearance::TablesSpec NamedTables() {
  Appearance::TablesSpec spec = chartest::CharacterTables();
  auto& male = spec.ageGroups[0];
  male.parts[Character::kTorso][2].textureIds[3] = Symbol("amTorsoFormalRed");
  male.parts[Character::kMakeUpMouth][0].textureIds[5] = Symbol("amLipsPink");
  male.skins[2].textureIds[7] = Symbol("amSkinTan7");
  return spec;
}

TEST(RuqTukDescriptionTexturesTest, QuadrantListsAndPrebakedNames) {
  auto world = std::make_unique<chartest::CharacterWorld>();
  RuqTukDescription d(Character::kAdultMale);
  TextureBlendInfo layers[32];
  EXPECT_EQ(d.GetBodyPartTextureInfo(0, layers, false), 7);
  EXPECT_EQ(layers[0].bodyPart, Character::kEyes);
  EXPECT_EQ(layers[6].bodyPart, Character::kFacialFeature);
  EXPECT_EQ(d.GetBodyPartTextureInfo(1, layers, false), 11);
  EXPECT_EQ(layers[10].bodyPart, Character::kTorso);
  EXPECT_TRUE(layers[10].layered);
  EXPECT_EQ(layers[10].rect, TRect<unsigned short>(0, 0, 256, 256));
  EXPECT_EQ(d.GetBodyPartTextureInfo(2, layers, false), 1);
  EXPECT_EQ(d.GetBodyPartTextureInfo(3, layers, false), 0);
  const std::string skin = std::to_string(d.GetSkinTextureID(1, false));
  // The body: the skin and the six tattoos, or the gloves, stockings, shoes, legs and top.
  const std::vector<std::string> skinLayers = Fields(d.GetPrebakedTextureName(true, 1));
  ASSERT_EQ(skinLayers.size(), 7u);
  EXPECT_EQ(skinLayers[0], skin);
  EXPECT_EQ(skinLayers[1], std::to_string(d.GetBodyPart(Character::kTattooBack)->GetCompositedTextureID(false, 1)));
  const std::vector<std::string> clothes = Fields(d.GetPrebakedTextureName(false, 1));
  ASSERT_EQ(clothes.size(), 5u);
  EXPECT_EQ(clothes[4], std::to_string(d.GetBodyPart(Character::kTorso)->GetCompositedTextureID(false, 1)));
  // The head holds everything either way; the scalp's one entry (its hair lays no texture there)
  // has no separator.
  EXPECT_EQ(d.GetPrebakedTextureName(true, 0), d.GetPrebakedTextureName(false, 0));
  EXPECT_EQ(Fields(d.GetPrebakedTextureName(true, 0)).size(), 8u);
  EXPECT_EQ(d.GetPrebakedTextureName(true, 2), std::to_string(d.GetSkinTextureID(2, false)));
  // Under a one-piece outfit the layer at position 5 is left out.
  d.SetClothingSetIndex(Character::kTorso, 3);
  EXPECT_EQ(Fields(d.GetPrebakedTextureName(true, 1)).size(), 6u);
  EXPECT_EQ(Fields(d.GetPrebakedTextureName(true, 0)).size(), 7u);
}

TEST(RuqTukDescriptionTexturesTest, SkinDatasetAndCompositeNames) {
  auto world = std::make_unique<chartest::CharacterWorld>();
  RuqTukDescription d(Character::kAdultMale);
  EXPECT_EQ(d.GetSkinTextureName(1, false), "light_0");
  EXPECT_EQ(d.GetSkinTextureName(1, true), "light_0_GAME");
  EXPECT_EQ(d.GetSkinTexturesDatasetID(false), EResourceManager::CalcId("am_sk_light"));
  EXPECT_EQ(d.GetCompositeTextureName("BOB_TUK", 1), "am_body_BOB_TUK");
  EXPECT_EQ(d.GetCompositeTextureID("BOB_TUK", 2), EResourceManager::CalcId("am_scalp_BOB_TUK"));
  d.SkinColor() = 4;
  EXPECT_EQ(d.GetSkinTexturesDatasetID(false), 0u);
  EXPECT_EQ(d.GetSkinTextureID(0, false), 0u);
  EXPECT_EQ(d.GetSkinTextureName(0, false), "0");
  EXPECT_EQ(RuqTukDescriptionNS::BodyPartToBodyPartString(Character::kTattooLeftLeg),
            std::string("tattoo left leg"));
  EXPECT_EQ(RuqTukDescriptionNS::BodyPartToBodyPartString(Character::eBodyPart(30)), nullptr);
  // The head's presets of the region of model code 2: its four styles and one more.
  std::vector<uint32_t> ids = {7, 7};
  d.GetFacePresetShaderIds(3, ids);
  EXPECT_EQ(ids.size(), 5u);
}

TEST(RuqTukDescriptionTexturesTest, SettingPartsAndSkinFromTextureNames) {
  auto world = std::make_unique<chartest::CharacterWorld>(NamedTables());
  RuqTukDescription d(Character::kAdultMale);
  TukBodyPart* torso = d.GetBodyPart(Character::kTorso);
  d.SetTorsoFromTexture("amTorsoFormalRed");
  EXPECT_EQ(torso->GetClothingSetIndex(), 2);
  EXPECT_EQ(torso->GetTextureIndex(), 3);
  // A name no row holds: nude, and the search says so.
  EXPECT_FALSE(RuqTukDescription::SetBodyPartIndicesFromTexture(
      torso, RuqUtils::GetClothingSetList(Character::kAdultMale, Character::kTorso), "nothing"));
  EXPECT_EQ(torso->GetClothingSetIndex(), torso->GetNudeClothingSetIndex(Character::kAdultMale));
  d.SetSkinColorAndToneFromTexture("amSkinTan7");
  EXPECT_EQ(d.GetSkinColor(), 2);
  EXPECT_EQ(d.GetSkinTone(), 2);
  // Make-up: without a name every part keeps its default; with one, the parts tried before the
  // one that holds it are nude.
  const Character::eBodyPart makeUp[4] = {Character::kMakeUpEyes, Character::kMakeUpCheeks,
                                          Character::kMakeUpMouth, Character::kMakeUpFace};
  d.SetMakeupFromTexture(nullptr);
  for (Character::eBodyPart part : makeUp)
    EXPECT_EQ(d.GetBodyPart(part)->GetClothingSetIndex(),
              d.GetBodyPart(part)->GetDefaultClothingSetIndex(Character::kAdultMale))
        << part;
  d.SetMakeupFromTexture("amLipsPink");
  EXPECT_EQ(d.GetBodyPart(Character::kMakeUpEyes)->GetClothingSetIndex(),
            d.GetBodyPart(Character::kMakeUpEyes)->GetNudeClothingSetIndex(Character::kAdultMale));
  EXPECT_EQ(d.GetBodyPart(Character::kMakeUpMouth)->GetClothingSetIndex(), 0);
  EXPECT_EQ(d.GetBodyPart(Character::kMakeUpMouth)->GetTextureIndex(), 5);
  EXPECT_EQ(d.GetBodyPart(Character::kMakeUpFace)->GetClothingSetIndex(),
            d.GetBodyPart(Character::kMakeUpFace)->GetDefaultClothingSetIndex(Character::kAdultMale));
}

}  // namespace
