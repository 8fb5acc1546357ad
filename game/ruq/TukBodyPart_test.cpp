#include "game/ruq/TukBodyPart.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "game/ruq/RuqTestTables.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPartKinds.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/persons/ClothingItem.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/weather/service/Weather.h"
#include "platform/libc/libc.h"

namespace {

using Part = std::unique_ptr<TukBodyPart>;

Part Make(Character::eBodyPart kind, Character::eSpecies species = Character::kAdultFemale) {
  return Part(TukBodyPart::CreateInstance(kind, species));
}

Weather::DamageEvent Damage(int16_t a, int16_t b, int16_t c) {
  Weather::DamageEvent e;
  e.damage[0] = a;
  e.damage[1] = b;
  e.damage[2] = c;
  return e;
}

TEST(TukBodyPartTest, KindsAreMadeForZeroToTwentyFour) {
  RuqTestTables tables;
  for (int k = 0; k < 25; ++k) {
    Part p = Make(static_cast<Character::eBodyPart>(k));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetType(), k);
    EXPECT_EQ(p->GetNumPossibleClothingSets(), 5);
    EXPECT_TRUE(p->IsValid(false, false)) << k;
  }
  EXPECT_EQ(Make(static_cast<Character::eBodyPart>(25)), nullptr);
  EXPECT_EQ(Make(static_cast<Character::eBodyPart>(-1)), nullptr);
}

TEST(TukBodyPartTest, ATwoStateStyleDegradesOnceAndRepairsBack) {
  RuqTestTables tables;
  Part shoes = Make(Character::kShoes);
  EXPECT_EQ(shoes->Degrade(), TukBodyPart::kDegradationChanged);
  EXPECT_EQ(shoes->GetDegradationState(), 1);
  EXPECT_EQ(shoes->Degrade(), 0u);
  EXPECT_EQ(shoes->GetDegradationState(), 1);
  EXPECT_EQ(shoes->Repair(), TukBodyPart::kDegradationChanged);
  EXPECT_EQ(shoes->Repair(), 0u);  // stage 0 in style 0
  // A style above 0 goes back to the repair style (0) at stage 0.
  shoes->StyleIndex() = 1;
  EXPECT_EQ(shoes->Repair(), TukBodyPart::kStyleChanged);
  EXPECT_EQ(shoes->GetStyleIndex(), 0);
  // Kinds without the can-be-damaged bit never degrade.
  Part glasses = Make(Character::kGlasses);
  EXPECT_EQ(glasses->Degrade(), 0u);
}

TEST(TukBodyPartTest, WeatherDamageMeetsArmourAndOnlyFiveKindsTakeIt) {
  RuqTestTables tables;
  ClothingItem item;
  // Armour 10, 20, 30 at scale 1: 15 - 10 of type 0 passes, type 1 and 2 are held.
  Part torso = Make(Character::kTorso);
  torso->SetClothingItem(&item);
  item.SetCurrentHitPoints(50);
  EXPECT_EQ(torso->ApplyDamage(Damage(15, 20, 30), 1), 0u);
  EXPECT_EQ(item.GetCurrentHitPoints(), 45);
  EXPECT_TRUE(item.GetIsDamaged());
  // An armour scale of 0 lets nothing through.
  EXPECT_EQ(torso->ApplyDamage(Damage(1000, 1000, 1000), 0), 0u);
  EXPECT_EQ(item.GetCurrentHitPoints(), 45);
  // Damage beyond the hit points degrades once per exhausted stage until the last stage.
  EXPECT_EQ(torso->ApplyDamage(Damage(10 + 45 + 50 + 20, 0, 0), 1), TukBodyPart::kDegradationChanged);
  EXPECT_EQ(torso->GetDegradationState(), 1);

  for (int k = 0; k < 25; ++k) {
    Part p = Make(static_cast<Character::eBodyPart>(k));
    ClothingItem worn;
    worn.SetCurrentHitPoints(1);
    p->SetClothingItem(&worn);
    const uint32_t result = p->ApplyDamage(Damage(400, 400, 400), 1);
    const bool takes = k == Character::kFacialFeature || k == Character::kHair ||
                       k == Character::kTorso || k == Character::kLowerBody || k == Character::kShoes;
    EXPECT_EQ(result != 0u, takes) << k;
  }
}

TEST(TukBodyPartTest, ArmourOf255BlocksItsType) {
  Appearance::TablesSpec spec = Appearance::SampleAppearance();
  for (auto& set : spec.ageGroups[4].parts[Character::kTorso]) set.armor = {255, 255, 255};
  RuqTestTables tables(spec);
  ClothingItem item;
  item.SetCurrentHitPoints(50);
  Part torso = Make(Character::kTorso);
  torso->SetClothingItem(&item);
  EXPECT_EQ(torso->ApplyDamage(Damage(30000, 30000, 30000), 1), 0u);
  EXPECT_EQ(item.GetCurrentHitPoints(), 50);
  EXPECT_FALSE(item.GetIsDamaged());
}

TEST(TukBodyPartTest, RandomChoicesAndDressSets) {
  RuqTestTables tables;
  clib::srand(5);
  Part torso = Make(Character::kTorso);
  for (int i = 0; i < 20; ++i) {
    torso->SetClothingSetIndex(3);
    torso->SetToRandom(0, Tuk::kSwim);
    EXPECT_EQ(torso->GetClothingSetIndex(), 0);  // the default set
  }
  torso->SetToRandom(100, Tuk::kSwim);
  EXPECT_EQ(torso->GetClothingSetIndex(), 3);
  // Dress set 32 finds nothing: no candidate, nothing changes.
  torso->SetClothingSetIndex(2);
  torso->SetRandomClothingSetWithFlag(32, 0, false);
  EXPECT_EQ(torso->GetClothingSetIndex(), 2);
  torso->SetRandomClothingSetWithFlag(4, TukBodyPartTorso::kFullBody, true);
  EXPECT_EQ(torso->GetClothingSetIndex(), 3);
  EXPECT_EQ(torso->GetRandomClothingSetIndex(Character::kAdultFemale, 0), 0);
  // The left-arm tattoo is never chosen at random.
  Part tattoo = Make(Character::kTattooLeftArm);
  EXPECT_EQ(tattoo->GetRandomClothingSetIndex(Character::kAdultMale, 1), 4);
  // An index at or past the count lands on the nude set.
  torso->SetClothingSetIndex(5);
  EXPECT_EQ(torso->GetClothingSetIndex(), 1);
  EXPECT_STREQ(torso->GetReflectionMaskName(false).c_str(), "");
  // The choosable sets of swim: the none set is not a swim set; only swim.
  std::vector<Tuk::ClothingSetIndexInfo> list;
  EXPECT_EQ(torso->GetValidClothingSetIndexes(list, Tuk::kSwim), 1);
  EXPECT_EQ(list[0].clothingSetIndex, 3);
  list.clear();
  EXPECT_EQ(torso->GetValidClothingSetIndexes(list, Tuk::kSwim, false), 0);
  list.clear();
  EXPECT_EQ(torso->GetValidClothingSetIndexes(list, Tuk::kCasual), 2);  // none first, then base
  EXPECT_EQ(list[0].clothingSetIndex, 4);
  EXPECT_EQ(list[0].iconTextureId, RuqUtils::GetNoneIconTextureID());
}

TEST(TukBodyPartTest, NamesAndValidity) {
  RuqTestTables tables;
  Part shoes = Make(Character::kShoes);
  shoes->TextureIndex() = 2;
  EXPECT_STREQ(shoes->GetTextureName(false).c_str(), "afShbase_bgy");
  EXPECT_STREQ(shoes->GetIconTextureName().c_str(), "afShbase_bgy_ICON");
  EXPECT_STREQ(shoes->GetReflectionMaskName(true).c_str(), "afShbase_1_RFL_GAME");
  Part eyes = Make(Character::kEyes);
  EXPECT_STREQ(eyes->GetTextureName(false).c_str(), "afbase_b");
  // Out-of-range indices are repaired, each to its own rule.
  shoes->TextureIndex() = 9;
  shoes->DegradationState() = 7;
  EXPECT_FALSE(shoes->IsValid(false, false));
  shoes->Validate();
  EXPECT_TRUE(shoes->IsValid(false, false));
  EXPECT_EQ(shoes->GetTextureIndex(), 0);
  EXPECT_EQ(shoes->GetDegradationState(), 0);
}

TEST(TukBodyPartTest, ModeledPartsRepairModelsAndStream) {
  Appearance::TablesSpec spec = Appearance::SampleAppearance();
  spec.ageGroups[4].parts[Character::kTorso][0].modelIds = {0, 77};
  RuqTestTables tables(spec);
  auto* torso = static_cast<TukModeledBodyPart*>(TukBodyPart::CreateInstance(Character::kTorso, Character::kAdultFemale));
  std::unique_ptr<TukBodyPart> owner(torso);
  torso->ModelIndex() = 0;
  EXPECT_FALSE(torso->IsValidModelIndex(false, false));  // required, id 0
  EXPECT_TRUE(torso->IsValidModelIndex(true, false));
  EXPECT_EQ(torso->GetModelIndex(), 1);
  EXPECT_EQ(torso->GetModelID(), 77u);
  short dyes[9];
  torso->GetRequiredDyesForTextureVariation(2, dyes);
  EXPECT_EQ(dyes[1] + dyes[2] + dyes[8], 3);
  EXPECT_EQ(dyes[0] + dyes[3] + dyes[4] + dyes[5] + dyes[6] + dyes[7], 0);
  torso->SetClothingSetIndex(1);  // nude: no dyes
  torso->GetRequiredDyesForTextureVariation(2, dyes);
  EXPECT_EQ(dyes[1], 0);

  // Version 2 streams nothing; version 6 carries no hit points for the hair.
  torso->SetClothingSetIndex(2);
  uint8_t bytes[64] = {};
  ReconBuffer writer(bytes, 64, ReconBuffer::kWrite);
  torso->DoStream(&writer, 2);
  EXPECT_EQ(writer.GetPosition(), 0);
  // The part flags lead the record, least significant byte first as every streamed number.
  ReconBuffer flagsWriter(bytes, 64, ReconBuffer::kWrite);
  torso->DoStream(&flagsWriter, 6);
  EXPECT_EQ(flagsWriter.GetPosition(), 10);
  const uint32_t flags = torso->GetClothingFlags();
  ASSERT_NE(flags, 0u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bytes[i], uint8_t(flags >> (8 * i))) << i;
  EXPECT_EQ(bytes[4], 2);  // the clothing-set index
  Part hair = Make(Character::kHair);
  ReconBuffer six(bytes, 64, ReconBuffer::kWrite);
  hair->DoStream(&six, 6);
  EXPECT_EQ(six.GetPosition(), 10);
  ReconBuffer seven(bytes, 64, ReconBuffer::kWrite);
  hair->DoStream(&seven, 7);
  EXPECT_EQ(seven.GetPosition(), 15);
  // Textured parts: nothing before version 8.
  Part eyes = Make(Character::kEyes);
  eyes->SetClothingSetIndex(2);
  eyes->TextureIndex() = 3;
  ReconBuffer eight(bytes, 64, ReconBuffer::kWrite);
  eyes->DoStream(&eight, 8);
  EXPECT_EQ(eight.GetPosition(), 7);
  Part back = Make(Character::kEyes);
  ReconBuffer read7(bytes, 64, ReconBuffer::kRead);
  back->DoStream(&read7, 7);
  EXPECT_EQ(back->GetClothingSetIndex(), 0);
  ReconBuffer read8(bytes, 64, ReconBuffer::kRead);
  back->DoStream(&read8, 8);
  EXPECT_EQ(back->GetClothingSetIndex(), 2);
  EXPECT_EQ(back->GetTextureIndex(), 3);
  EXPECT_EQ(back->GetClothingFlags(), 2u);
}

TEST(TukBodyPartTest, HeadHairFacialFeatureAndTorsoRules) {
  Appearance::TablesSpec spec = Appearance::SampleAppearance();
  spec.ageGroups[0].parts[Character::kFacialFeature][2].flags |= 3u << 8;  // rank 3
  RuqTestTables tables(spec);
  Part headPart = Make(Character::kHead, Character::kAdultMale);
  auto* head = static_cast<TukBodyPartHead*>(headPart.get());
  EXPECT_EQ(head->CalculateModelCodeIndexFromModelIndex(5), 2);
  EXPECT_EQ(head->CalculateStyleIndexFromModelIndex(5), 0);
  EXPECT_EQ(head->CalculateModelIndexFromModelCodeIndexAndStyleIndex(2, 0), 5);
  EXPECT_EQ(head->CalculateStartingIconIndexFromModelCodeIndex(2), 7);
  EXPECT_EQ(head->CalculateModelCodeIndexFromModelIndex(12), 0);  // past the last
  EXPECT_EQ(head->CalculateStyleIndexFromModelIndex(12), 0);
  std::vector<uint32_t> ids;
  head->GetFacePresetShaderIds(3, ids);  // region 3 is model code 2
  EXPECT_EQ(ids.size(), 5u);

  // The hair-bottom flag shows model code 1 while the stored index stays 0.
  RuqTukDescription person(Character::kAdultMale);
  TukBodyPart* hair = person.GetBodyPart(Character::kHair);
  EXPECT_STREQ(hair->GetModelCode(), "HH");
  EXPECT_NE(static_cast<TukModeledBodyPart*>(hair)->GetModelID(), 0u);
  person.SetFlag(RuqTukDescription::kHairBottomDisplayed, true);
  EXPECT_STREQ(hair->GetModelCode(), "HB");
  EXPECT_EQ(hair->GetModelCodeIndex(), 0);
  EXPECT_EQ(hair->GetCompositedTextureID(false, 2), 0u);  // no 0x100 flag

  // A full-body torso is "Body".
  Part torso = Make(Character::kTorso);
  EXPECT_STREQ(torso->GetModelCode(), "To");
  torso->SetClothingSetIndex(3);
  EXPECT_STREQ(torso->GetModelCode(), "Body");

  // Rank 3 hides the set from a person whose field 14 is below 300 (no such person here).
  Part beard = Make(Character::kFacialFeature, Character::kAdultMale);
  beard->SetClothingSetIndex(3);
  EXPECT_EQ(beard->GetClothingSetUIIndex(), 2);  // base 1, formal hidden, swim 2
  beard->SetClothingSetIndex(2);
  EXPECT_EQ(beard->GetClothingSetUIIndex(), 0);
  // Copying a facial feature into a hair keeps the hair's hit points.
  hair->SetCurrentHitPoints(33);
  beard->SetCurrentHitPoints(5);
  hair->CopyFrom(beard.get());
  EXPECT_EQ(hair->GetCurrentHitPoints(), 33);
}

// The unlock rank of a facial-feature set (bits 8 to 11, in hundreds) against person-data field 14
// of the record the creation screens show: rank 3 needs 300.
TEST(TukBodyPartTest, ARankedSetShowsFromThreeHundred) {
  Appearance::TablesSpec spec = Appearance::SampleAppearance();
  spec.ageGroups[0].parts[Character::kFacialFeature][2].flags |= 3u << 8;  // "formal", rank 3
  RuqTestTables tables(spec);
  SimulatorTestWorld world;
  Neighborhood town;
  town.GetNeighborList().Slots().push_back(new Neighbor(Neighbor::kAdult));  // ID 1
  Neighborhood* savedTown = Globs::pNeighborhood;
  Globs::pNeighborhood = &town;
  RuqServices services = GetRuqServices();
  services.uidbGetInt = [](const char* name) { return std::string(name) == "RUQ_neighborID" ? 1 : 0; };
  SetRuqServices(&services);
  Part beard = Make(Character::kFacialFeature, Character::kAdultMale);
  for (const auto& [rank, formal, swim] : {std::tuple{0, 0, 2}, std::tuple{299, 0, 2},
                                             std::tuple{300, 2, 3}}) {
    town.FindNeighborByID(1)->SetNeighborPersonData(14, short(rank));
    beard->SetClothingSetIndex(2);
    EXPECT_EQ(beard->GetClothingSetUIIndex(), formal) << rank;
    beard->SetClothingSetIndex(3);
    EXPECT_EQ(beard->GetClothingSetUIIndex(), swim) << rank;
  }
  Globs::pNeighborhood = savedTown;
}

}  // namespace
