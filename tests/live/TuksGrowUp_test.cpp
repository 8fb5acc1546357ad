// The Larkspur household's Tuks change as they live: a baby born to the two adults grows into a
// child whose looks come from its parents; a Tuk who ages keeps its outfits, refitted to the new
// age, while a town Tuk who ages is dressed afresh; a maid called to the lot is a woman in her
// work costume; the grim reaper keeps its default name and is a ghost.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPart.h"
#include "game/simulator/goals/ServiceNpcFactory.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/ELiveMode.h"
#include "platform/dvd/DVDHost.h"
#include "platform/libc/libc.h"
#include "tests/live/LiveHouseholdTest.h"
#include "tools/quickdata/AppearanceTablesWriter.h"
#include "tools/resindex/GlobalIndexWriter.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/sampledata/SampleCharacters.h"
#include "tools/sampledata/SampleHousehold.h"

namespace {

RuqTukDescription* GrowUpLooks(const Neighbor* record) {
  const ObjSelector* selector = record != nullptr ? record->GetSelector() : nullptr;
  return selector != nullptr ? selector->GetTukDescription() : nullptr;
}

std::string GrowUpText(const unsigned short* units) {
  std::string s;
  for (int i = 0; i < RuqTukDescription::kNameLength && units[i] != 0; ++i) s += char(units[i]);
  return s;
}

ERQuickdata* s_growUpTables = nullptr;

class TuksGrowUpTest : public LiveHouseholdTest {
 protected:
  void TearDown() override {
    if (s_growUpTables != nullptr) SetRuqServices(&m_savedServices);
    s_growUpTables = nullptr;
    LiveHouseholdTest::TearDown();
  }
  // Live mode on the sample household, the sample data set's appearance tables read by the
  // descriptions (the harness's disc holds no creation database); the household's mother and
  // father.
  void EnterLive() {
    LoadSlotFromTheMainMenu();
    ASSERT_TRUE(FramesUntil([this] { return m_home.Live()->IsInitialized(); }, 400));
    QuickdataImageBuilder image;
    Appearance::AddAppearanceTables(image, SampleCharacters::Tables());
    ASSERT_TRUE(WriteDataFile(DVDHostGetRoot(), "growup_appearance.bin", image.Build()));
    EFile* file = ENgcFile::Creator(nullptr, "growup_appearance.bin", "r", EFile::kDeviceDisc,
                                    EFile::kAccessAny, 0, 0);
    ASSERT_NE(file, nullptr);
    const bool loaded = m_tables.Load(file, 0);
    file->Destroy();
    ASSERT_TRUE(loaded);
    m_savedServices = GetRuqServices();
    s_growUpTables = &m_tables;
    RuqServices services = m_savedServices;
    services.quickdata = [] { return static_cast<const ERQuickdata*>(s_growUpTables); };
    SetRuqServices(&services);
    Family* family = GetNeighborhood()->GetFamily(SampleHousehold::kFamilyNumber);
    ASSERT_NE(family, nullptr);
    for (int m = 0; m < family->CountMembers(); ++m) {
      Neighbor* record = GetNeighborhood()->FindNeighborByGUID(family->GetIndexedMember(m)->guid);
      if (record == nullptr || GrowUpLooks(record) == nullptr) continue;
      GrowUpLooks(record)->InitQuickdataPointers();
      (record->IsMale() ? m_father : m_mother) = record;
    }
    ASSERT_NE(m_mother, nullptr);
    ASSERT_NE(m_father, nullptr);
  }
  Neighbor* m_mother = nullptr;
  Neighbor* m_father = nullptr;
  ERQuickdata m_tables;
  RuqServices m_savedServices;
};

TEST_F(TuksGrowUpTest, TheLarkspursBabyTakesItsLooksFromItsParents) {
  Run([this] {
    ASSERT_NO_FATAL_FAILURE(EnterLive());
    RuqTukDescription* mum = GrowUpLooks(m_mother);
    RuqTukDescription* dad = GrowUpLooks(m_father);
    mum->SkinColor() = 1, mum->SkinTone() = 4;
    dad->SkinColor() = 0, dad->SkinTone() = 1;
    mum->SetEyesColor(3), dad->SetEyesColor(6);
    for (int r = 0; r < Tuk::kMorphRegionCount; ++r)
      mum->SetMorphTargetValue(r, 1.0f + float(r)), dad->SetMorphTargetValue(r, 9.0f - float(r));
    Neighborhood* town = GetNeighborhood();
    for (int seed = 1; seed <= 3; ++seed) {
      clib::srand(unsigned(seed));
      // A girl is born: the baby's record holds copies of its parents' looks.
      Neighbor* baby = nullptr;
      ASSERT_EQ(town->AddNewCharacter(&baby, false), 0);
      town->AddToFamily(baby, m_mother->GetFamily());
      baby->SetNeighborPersonData(PersistentData::kGender, 1);
      baby->SetMotherDescription(new RuqTukDescription(*mum));
      baby->SetFatherDescription(new RuqTukDescription(*dad));
      Neighbor* child = baby->ManageBabyToChildTransition();
      ASSERT_NE(child, nullptr);
      EXPECT_EQ(child->GetFamily(), m_mother->GetFamily());
      // The child is a live Tuk of its own, attached to its record both ways.
      cXObject* live = child->GetPerson();
      ASSERT_NE(live, nullptr);
      ASSERT_TRUE(live->IsPerson());
      EXPECT_EQ(static_cast<cXPerson*>(live)->GetNeighbor(), child);
      EXPECT_EQ(static_cast<cXPerson*>(live)->GetNeighborID(), child->GetID());
      RuqTukDescription* looks = GrowUpLooks(child);
      ASSERT_NE(looks, nullptr);
      EXPECT_EQ(looks->GetAgeGenderFlags(), unsigned(Character::kFemale | Character::kChild));
      EXPECT_EQ(child->GetNeighborPersonData(PersistentData::kAgeInDays),
                LifeSpan::GetSingleton()->GetStartingAge(Character::kChild));
      // Two light parents: a light child of a tone between theirs; a parent's eyes.
      EXPECT_LE(looks->GetSkinColor(), 1);
      EXPECT_GE(looks->GetSkinTone(), 1);
      EXPECT_LE(looks->GetSkinTone(), 4);
      EXPECT_TRUE(looks->GetEyesColor() == 3 || looks->GetEyesColor() == 6);
      for (int r = 0; r <= 3; ++r) {
        const float v = looks->GetMorphTargetValue(r);
        EXPECT_TRUE(v == mum->GetMorphTargetValue(r) || v == dad->GetMorphTargetValue(r)) << r;
      }
      for (int r = 4; r <= 6; ++r) {
        EXPECT_GE(looks->GetMorphTargetValue(r), dad->GetMorphTargetValue(r)) << r;
        EXPECT_LE(looks->GetMorphTargetValue(r), mum->GetMorphTargetValue(r)) << r;
      }
      // The child's traits are the ones its description was given.
      std::vector<uint32_t> traits;
      child->GetTraits(traits);
      EXPECT_EQ(traits, looks->GetTraitManager().GetTraits());
      // Born into the running game, the child is dressed as a town Tuk: a top in every outfit.
      const TukBodyPart* torso = looks->GetBodyPart(Character::kTorso);
      for (int s = 0; s < Tuk::kDressSetCount; ++s)
        EXPECT_NE(looks->GetDressSet(s).clothingSet[Character::kTorso],
                  torso->GetNudeClothingSetIndex(looks->GetSpecies()))
            << seed << " " << s;
    }
  });
}

TEST_F(TuksGrowUpTest, AgeingRefitsTheLooksToTheNewAge) {
  Run([this] {
    ASSERT_NO_FATAL_FAILURE(EnterLive());
    RuqTukDescription* looks = GrowUpLooks(m_mother);
    const int outfit = looks->GetCurrentDressSet();
    const std::string top = looks->GetBodyPart(Character::kTorso)->GetClothingSetName();
    m_mother->ChangeAgeType(Neighbor::kAgeElder);
    EXPECT_EQ(looks->GetSpecies(), Character::kElderFemale);
    EXPECT_STREQ(looks->GetTypeCode(), "ef");
    EXPECT_EQ(looks->GetCurrentDressSet(), outfit);
    // A member of the player's household keeps her clothes, in the elder's sets.
    EXPECT_EQ(looks->GetBodyPart(Character::kTorso)->GetClothingSetName(), top);

    // A town Tuk outside the household is dressed afresh for the new age.
    Neighbor* neighbour = nullptr;
    ASSERT_EQ(GetNeighborhood()->AddNewCharacter(&neighbour, false), 0);
    RuqTukDescription* theirs = GrowUpLooks(neighbour);
    theirs->ClearTuk(Character::kFemale | Character::kYoungAdult, false, true);
    clib::srand(5);
    neighbour->ChangeAgeType(Neighbor::kAgeAdult);
    EXPECT_EQ(theirs->GetAge(), unsigned(Character::kAdult));
    // The randomiser's formal outfit for a woman is a dress: no lower body under it.
    const Tuk::DressSetInfo& formal = theirs->GetDressSet(Tuk::kFormal);
    EXPECT_EQ(formal.clothingSet[Character::kLowerBody],
              theirs->GetBodyPart(Character::kLowerBody)->GetNudeClothingSetIndex(theirs->GetSpecies()));
    EXPECT_NE(formal.clothingSet[Character::kTorso],
              theirs->GetBodyPart(Character::kTorso)->GetNudeClothingSetIndex(theirs->GetSpecies()));
  });
}

TEST_F(TuksGrowUpTest, ServicePersonsComeOfTheirKindAndCostume) {
  Run([this] {
    ASSERT_NO_FATAL_FAILURE(EnterLive());
    using Simulation::ServiceNpcFactory;
    const int slots = GetNeighborhood()->GetSlotCount();
    EXPECT_EQ(ServiceNpcFactory::CreateInstance(9, m_mother), nullptr);
    EXPECT_EQ(ServiceNpcFactory::CreateInstance(0, m_mother), nullptr);
    EXPECT_EQ(GetNeighborhood()->GetSlotCount(), slots) << "nothing is made";

    cXPerson* maid = ServiceNpcFactory::CreateInstance(ServiceNpcFactory::kMaid, nullptr);
    ASSERT_NE(maid, nullptr);
    Neighbor* record = maid->GetNeighbor();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetServiceNPCType(), 1);
    EXPECT_EQ(maid->GetPersonData(13), 2) << "marked a service person";
    const RuqTukDescription* looks = GrowUpLooks(record);
    EXPECT_EQ(looks->GetAgeGenderFlags(), unsigned(Character::kFemale | Character::kAdult));
    EXPECT_STREQ(looks->GetBodyPart(Character::kTorso)->GetClothingSetName(), "formal");
    EXPECT_STREQ(looks->GetBodyPart(Character::kShoes)->GetClothingSetName(), "formal");
    EXPECT_EQ(BString2(record->GetSelector()->GetUserName()), BString2(looks->GetFirstName()));
    EXPECT_FALSE(record->IsGhost());

    cXPerson* reaper = ServiceNpcFactory::CreateInstance(ServiceNpcFactory::kGrimReaper, nullptr);
    ASSERT_NE(reaper, nullptr);
    const RuqTukDescription* its = GrowUpLooks(reaper->GetNeighbor());
    EXPECT_TRUE(reaper->GetNeighbor()->IsGhost());
    EXPECT_EQ(its->GetAgeGenderFlags(), unsigned(Character::kMale | Character::kAdult));
    RuqTukDescription fresh(Character::kAdultMale);
    EXPECT_EQ(GrowUpText(its->GetFirstName()), GrowUpText(fresh.GetFirstName()));

    // Nobody of the household is a baby: the babysitter, a teen girl, cares for nobody.
    cXPerson* sitter = ServiceNpcFactory::CreateInstance(ServiceNpcFactory::kBabysitter, m_mother);
    ASSERT_NE(sitter, nullptr);
    EXPECT_EQ(GrowUpLooks(sitter->GetNeighbor())->GetAgeGenderFlags(),
              unsigned(Character::kFemale | Character::kTeen));
  });
}

}  // namespace
