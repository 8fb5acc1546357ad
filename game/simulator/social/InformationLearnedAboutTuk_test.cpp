#include "game/simulator/social/InformationLearnedAboutTuk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/SocialTestBits.h"
#include "platform/libc/libc.h"
#include "tools/wishdata/TraitDataWriter.h"

namespace {

using namespace Simulation::Socializing;
using Simulation::TraitManager;

constexpr uint32_t T(uint32_t n) { return 0x11000000 + n; }

Neighbor* s_selected = nullptr;

// Persons over the sample's traits; trait 20 can't be learned at random, trait 21 only at
// intimacy 3 or more.
class InformationLearnedTest : public SocialTestBase {
 protected:
  void SetUp() override {
    std::vector<TraitSpec> traits = SampleTraits();
    traits[20].learnedRandomly = 0;
    traits[21].intimacyLevel = 3;
    m_disc.Write("traits.bin", TraitDataImage(traits));
    m_traitFile = ENgcFile::Creator(nullptr, "traits.bin", "r", EFile::kDeviceDisc,
                                    EFile::kAccessAny, 0, 0);
    ASSERT_TRUE(m_traitFile != nullptr && m_traitImage.Load(m_traitFile, 0));
    TraitManager::DestroyData();
    TraitManager::InitData(&m_traitImage);
    Load({});
    a = Person(100);
    b = Person(200, Neighbor::kAdult, true);
    c = Person(300);
    m_services.selectedNeighbor = [] { return s_selected; };
    SetHouseholdServices(&m_services);
    s_selected = nullptr;
  }
  void TearDown() override {
    SetHouseholdServices(nullptr);
    s_selected = nullptr;
    TraitManager::DestroyData();
    if (m_traitFile != nullptr) m_traitFile->Destroy();
  }
  Relationship* Rel(Neighbor* x, Neighbor* y) { return relationships.GetRelationship(x, y, true); }
  // What x knows about y.
  InformationLearnedAboutTuk* Knows(Neighbor* x, Neighbor* y) {
    return Rel(x, y)->GetInformationAbout(y);
  }

  EFile* m_traitFile = nullptr;
  ERQuickdata m_traitImage;
  HouseholdServices m_services;
  Neighbor* a = nullptr;
  Neighbor* b = nullptr;
  Neighbor* c = nullptr;
};

// Learning that B has a partner C also tells A, in its relationship with C, that C has a partner;
// partner knowledge stays once learned.
TEST_F(InformationLearnedTest, ThePartnerChainAndPartnersAreNeverForgotten) {
  b->SetPartnerGUID(c->GetGUID());
  c->SetPartnerGUID(b->GetGUID());
  ASSERT_EQ(relationships.GetRelationship(a, c, false), nullptr);
  Knows(a, b)->SetPartnerKnown(true);
  EXPECT_TRUE(Knows(a, b)->IsPartnerKnown());
  ASSERT_NE(relationships.GetRelationship(a, c, false), nullptr) << "made for the chain";
  EXPECT_TRUE(Knows(a, c)->IsPartnerKnown());
  EXPECT_FALSE(Rel(a, c)->GetInformationAbout(a)->IsPartnerKnown()) << "C learned nothing";
  EXPECT_FALSE(InformationLearnedAboutTuk::sSuppressTNS) << "restored after the chain";
  Knows(a, b)->SetPartnerKnown(false);
  EXPECT_TRUE(Knows(a, b)->IsPartnerKnown());
  // The career, wealth and home flags do go back.
  Knows(a, b)->SetCareerKnown(true);
  Knows(a, b)->SetCareerKnown(false);
  EXPECT_FALSE(Knows(a, b)->IsCareerKnown());
}

// A shared trait is learned back once; traits are kept in the order learned without duplicates.
TEST_F(InformationLearnedTest, ASharedTraitIsLearnedInReturnOnce) {
  a->CopyTraitsFromTraitList({T(3), T(5)});
  b->CopyTraitsFromTraitList({T(3), T(7)});
  Knows(a, b)->LearnTrait(T(7));
  EXPECT_FALSE(Knows(b, a)->HasLearnedTrait()) << "A has no trait 7";
  Knows(a, b)->LearnTrait(T(3));
  EXPECT_EQ(Knows(a, b)->GetTraitsKnown(), (std::vector<uint32_t>{T(7), T(3)}));
  EXPECT_EQ(Knows(b, a)->GetTraitsKnown(), (std::vector<uint32_t>{T(3)}));
  Knows(b, a)->LearnTrait(T(3));
  Knows(a, b)->LearnTrait(T(3));
  EXPECT_EQ(Knows(b, a)->GetTraitsKnown().size(), 1u);
  EXPECT_EQ(Knows(a, b)->GetTraitsKnown().size(), 2u);
  Knows(a, b)->ForgetTrait(T(7));
  EXPECT_EQ(Knows(a, b)->GetTraitsKnown(), (std::vector<uint32_t>{T(3)}));
}

// A trait lost on ageing is forgotten by every person of the town who knows the loser; a person
// it has no relationship with gains none.
TEST_F(InformationLearnedTest, ATraitLostOnAgeingIsForgottenByThoseWhoKnewIt) {
  ObjSelector selector;
  cXPerson pa(&selector), pb(&selector), pc(&selector);
  short id = 1;
  for (auto [record, body] : {std::pair{a, &pa}, std::pair{b, &pb}, std::pair{c, &pc}}) {
    body->SetObjectID(id++);
    body->SetNeighbor(record);
    record->SetPersonObject(body);
  }
  SpawnerManager spawner;
  for (cXPerson* body : {&pa, &pb, &pc}) spawner.SpawnInPlaceForTest(body);
  Simulation::Socializing::RelationshipManager* const saved = Globs::pRelationshipManager;
  Globs::pRelationshipManager = &relationships;

  a->CopyTraitsFromTraitList({T(3)});
  c->CopyTraitsFromTraitList({T(3)});
  Knows(b, a)->LearnTrait(T(3));
  Knows(b, c)->LearnTrait(T(3));
  ASSERT_EQ(relationships.GetRelationship(a, c, false), nullptr);
  clib::srand(7);
  a->GetCommodityManager()->RandomizeExistingTraits(1);
  EXPECT_FALSE(a->GetCommodityManager()->HasCommodity(Simulation::CommodityKind(T(3))));
  EXPECT_TRUE(Knows(b, a)->GetTraitsKnown().empty()) << "B forgot A's lost trait";
  EXPECT_EQ(Knows(b, c)->GetTraitsKnown(), (std::vector<uint32_t>{T(3)})) << "C still holds it";
  EXPECT_EQ(relationships.GetRelationship(a, c, false), nullptr) << "no relationship is made";

  Globs::pRelationshipManager = saved;
  for (cXPerson* body : {&pa, &pb, &pc}) spawner.UnregisterTuk(body);
  for (Neighbor* record : {a, b, c}) record->SetPersonObject(nullptr);
}

// Random learning takes only traits that may be learned at random, within the intimacy.
TEST_F(InformationLearnedTest, RandomLearningKeepsToLearnableTraits) {
  struct Case {
    std::vector<uint32_t> traits;
    int n;
    size_t learned;
  };
  const Case cases[] = {
      {{T(3), T(4), T(7)}, 5, 3},         // all three, fewer than asked
      {{T(3), T(4), T(7), T(9), T(11)}, 2, 2},
      {{T(3), T(20)}, 5, 1},              // 20 is never learned at random
      {{}, 5, 0},
  };
  int32_t guid = 1000;
  for (const Case& k : cases) {
    a = Person(guid++);
    b = Person(guid++);
    b->CopyTraitsFromTraitList(k.traits);
    Knows(a, b)->LearnXTraits(k.n);
    const std::vector<uint32_t>& known = Knows(a, b)->GetTraitsKnown();
    EXPECT_EQ(known.size(), k.learned) << k.traits.size() << " traits, " << k.n;
    for (uint32_t trait : known) {
      EXPECT_NE(trait, T(20));
      EXPECT_EQ(std::count(known.begin(), known.end(), trait), 1);
    }
    EXPECT_TRUE(Knows(a, b)->HasBeenObserved()) << "observed even when nothing was learned";
  }
}

TEST_F(InformationLearnedTest, ARandomTraitKeepsWithinTheIntimacy) {
  b->CopyTraitsFromTraitList({T(21)});
  EXPECT_FALSE(Knows(a, b)->LearnRandomTrait(2));
  EXPECT_TRUE(Knows(a, b)->LearnRandomTrait(3));
  EXPECT_FALSE(Knows(a, b)->LearnRandomTrait(3)) << "nothing left";
  std::vector<int> indexes;
  InformationLearnedAboutTuk::GenerateRandomIndexes(4, 3, indexes);
  std::sort(indexes.begin(), indexes.end());
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2}));
  InformationLearnedAboutTuk::GenerateRandomIndexes(2, 0, indexes);
  EXPECT_TRUE(indexes.empty());
}

// The family learns everything, five of the six traits.
TEST_F(InformationLearnedTest, FamilyLearnsEverythingAndFiveTraits) {
  b->CopyTraitsFromTraitList({T(3), T(4), T(7), T(9), T(11), T(12)});
  Knows(a, b)->LearnFamilyInformation();
  const InformationLearnedAboutTuk* known = Knows(a, b);
  EXPECT_TRUE(known->IsCareerKnown() && known->IsPartnerKnown() && known->IsRichKnown() &&
              known->IsHomeKnown() && known->HasBeenObserved());
  EXPECT_EQ(known->GetTraitsKnown().size(), 5u);
}

// Learning from a social needs the actor to be the selected person; a committed-elsewhere rule
// teaches the partner, a rule naming target traits the first unknown one the target has, and the
// answer's revealed traits go both ways.
TEST_F(InformationLearnedTest, LearningFromASocialIsForTheSelectedPersonOnly) {
  Set set;
  set.ltr = SocialTables::SampleLTRRows();
  set.commodityDefs = CommodityDefs();
  set.stc = STCRows();
  set.actions = {{10, 0, 2, 0}, {20, 0, 2, 0}};
  SocialTables::LHSRow named;
  named.action = 10;
  named.targetTraits = {int32_t(T(2)), int32_t(T(6)), int32_t(T(4))};
  named.responseCommodity = 5;
  SocialTables::LHSRow committed;
  committed.action = 20;
  committed.targetCommittedElsewhere = 1;
  committed.responseCommodity = 5;
  set.lhs = {named, committed};
  SocialTables::RHSRow answer;
  answer.action = 10;
  answer.commodity = 5;
  answer.actorTraitsRevealed = {T(9), T(11)};
  answer.targetTraitsRevealed = {T(12)};
  set.rhs = {answer};
  Load(set);
  auto rule = [](int action) {
    for (const auto& [key, byCommodity] : SocialRuleManager::smLHSData)
      for (const auto& [commodity, list] : byCommodity)
        for (const SocialLHSData* lhs : list)
          if (int(lhs->action) == action) return SocialRule(action, lhs);
    return SocialRule();
  };
  b->CopyTraitsFromTraitList({T(4), T(6), T(12)});
  a->CopyTraitsFromTraitList({T(9)});
  const SocialRule withTraits = rule(10);
  ASSERT_NE(withTraits.GetLHS(), nullptr);
  ASSERT_NE(withTraits.GetRHS(), nullptr);
  Rel(a, b)->ConsiderLearningAboutTargetTuk(a, b, withTraits);
  EXPECT_FALSE(Knows(a, b)->HasLearnedTrait()) << "A is not the selected person";
  EXPECT_FALSE(Knows(b, a)->HasLearnedTrait());
  s_selected = a;
  Rel(a, b)->ConsiderLearningAboutTargetTuk(a, b, withTraits);
  EXPECT_EQ(Knows(a, b)->GetTraitsKnown(), (std::vector<uint32_t>{T(6), T(12)}));
  EXPECT_EQ(Knows(b, a)->GetTraitsKnown(), (std::vector<uint32_t>{T(9)})) << "A has no 11";
  Rel(a, b)->ConsiderLearningAboutTargetTuk(a, b, withTraits);
  EXPECT_EQ(Knows(a, b)->GetTraitsKnown(), (std::vector<uint32_t>{T(6), T(12), T(4)}));
  EXPECT_FALSE(Knows(a, b)->IsPartnerKnown());
  Rel(a, b)->ConsiderLearningAboutTargetTuk(a, b, rule(20));
  EXPECT_TRUE(Knows(a, b)->IsPartnerKnown());
  // An observant actor learns up to five traits at once.
  a->GetLifetimeRewardManager()->AddLifetimeReward(9);
  b->CopyTraitsFromTraitList({T(4), T(6), T(7), T(8), T(12)});
  Rel(a, b)->ConsiderLearningAboutTargetTuk(a, b, SocialRule());
  EXPECT_EQ(Knows(a, b)->GetTraitsKnown().size(), 5u);
}

// Coworkers, and a boss and its worker, know each other's career: from the start of their
// relationship, or once the boss is set.
TEST_F(InformationLearnedTest, CoworkersAndBossesKnowEachOthersCareer) {
  for (Neighbor* p : {a, b, c}) p->GetCareerManager()->SetCareerID(false, 1);
  a->GetCareerManager()->AddCoworker(b->GetGUID(), false);
  EXPECT_TRUE(Knows(a, b)->IsCareerKnown());
  EXPECT_TRUE(Knows(b, a)->IsCareerKnown());
  EXPECT_FALSE(Knows(a, c)->IsCareerKnown()) << "not yet working together";
  Rel(a, c)->UpdateLearnedInfoForBoss();
  EXPECT_FALSE(Knows(a, c)->IsCareerKnown());
  c->GetCareerManager()->SetBoss(a->GetGUID(), 1, false);
  Rel(a, c)->UpdateLearnedInfoForBoss();
  EXPECT_TRUE(Knows(a, c)->IsCareerKnown());
  EXPECT_TRUE(Knows(c, a)->IsCareerKnown());
}

}  // namespace
