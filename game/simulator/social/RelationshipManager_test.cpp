#include "game/simulator/social/RelationshipManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/simulator/files/BString2.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"

namespace {

using namespace Simulation::Socializing;

class RelationshipManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a.SetGUID(100);
    b.SetGUID(200);
    c.SetGUID(300);
  }
  RelationshipManager manager;
  Neighbor a, b, c;
};

TEST_F(RelationshipManagerTest, ARelationshipIsOneObjectSeenFromBothPersons) {
  EXPECT_EQ(GetRelationshipManager(), &manager);
  EXPECT_EQ(manager.GetRelationship(&a, &b, false), nullptr);
  EXPECT_EQ(manager.GetRelationship(&a, nullptr, true), nullptr);
  Relationship* ab = manager.GetRelationship(&a, &b, true);
  ASSERT_NE(ab, nullptr);
  EXPECT_EQ(manager.GetRelationship(&b, &a, false), ab);
  EXPECT_EQ(manager.GetRelationship(&a, &b, true), ab) << "found, not made again";
  EXPECT_EQ(ab->GetTukA(), &a);
  EXPECT_EQ(ab->GetOtherTuk(&a), &b);
  EXPECT_EQ(ab->GetOtherTuk(nullptr), &a);
  // A new relationship settles at once; without the long-term tuning that is "Stranger".
  EXPECT_EQ(ab->GetLTR()->GetCurrentLTR(), LTR::kStranger);
  EXPECT_EQ(manager.GetCurrentLTR(&a, &c), LTR::kStranger) << "no relationship";
  EXPECT_EQ(ab->GetLTR()->GetLiking(), LongTermRelationship::skDefaultStrangerLiking);
  EXPECT_EQ(ab->GetLTR()->GetInteractionFlag(), 0u);
  // A person's relationships go with it, from both sides.
  manager.GetRelationship(&c, &a, true);
  manager.GetRelationship(&b, &c, true);
  manager.DeleteTukRelationships(&a);
  EXPECT_EQ(manager.GetRelationship(&b, &a, false), nullptr);
  EXPECT_EQ(manager.GetRelationship(&c, &a, false), nullptr);
  EXPECT_NE(manager.GetRelationship(&c, &b, false), nullptr);
  EXPECT_EQ(manager.GetTukRelationships(&a), nullptr);
  EXPECT_EQ(manager.GetTukRelationships(&b)->size(), 1u);
}

TEST_F(RelationshipManagerTest, LikingIsClampedAndAcquaintsThePair) {
  LongTermRelationship& ltr = *manager.GetRelationship(&a, &b, true)->GetLTR();
  ltr.UpdateLiking(250.0f);
  EXPECT_EQ(ltr.GetLiking(), 100.0f);
  EXPECT_EQ(ltr.GetLastLikingChange(), 250.0f);
  EXPECT_TRUE(ltr.HasInteractionFlag(LongTermRelationship::kFlagAcquainted));
  // Broken up: the flag stays while the liking is below 0 and goes once it is 0 or more.
  ltr.AddInteractionFlag(LongTermRelationship::kFlagBrokenUp);
  ltr.UpdateLiking(-250.0f);
  EXPECT_EQ(ltr.GetLiking(), -100.0f);
  EXPECT_TRUE(ltr.HasInteractionFlag(LongTermRelationship::kFlagBrokenUp));
  ltr.UpdateLiking(100.0f);
  EXPECT_EQ(ltr.GetLiking(), 0.0f);
  EXPECT_FALSE(ltr.HasInteractionFlag(LongTermRelationship::kFlagBrokenUp));
  ltr.SetLiking(-101.0f);
  EXPECT_EQ(ltr.GetLiking(), -100.0f);
}

TEST_F(RelationshipManagerTest, BloodRelationsComeFromTheFamilyTies) {
  b.SetMotherGUID(100);
  c.SiblingsGUIDs().insert(200);
  EXPECT_TRUE(a.IsParentTo(&b));
  EXPECT_FALSE(b.IsParentTo(&a));
  EXPECT_TRUE(c.IsSiblingTo(&b));
  EXPECT_FALSE(b.IsSiblingTo(&c)) << "as this record lists them";
  EXPECT_TRUE(b.IsBloodRelated(&a));
  EXPECT_FALSE(a.IsBloodRelated(&c));
  EXPECT_FALSE(a.IsBloodRelated(nullptr));
  // A record without GUID is nobody's parent, not the parent of every orphan.
  Neighbor nobody, orphan;
  EXPECT_FALSE(nobody.IsParentTo(&orphan));
  EXPECT_TRUE(manager.GetRelationship(&b, &a, true)->GetLTR()->AreBloodRelated());
}

}  // namespace

// ---- Over the sample tuning, in a town ----------------------------------------------------------

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/social/SocialTestBits.h"

namespace {

using namespace Simulation::Socializing;

class RelationshipTownTest : public SocialTestBase {
 protected:
  void SetUp() override {
    Set set;
    set.ltr = SocialTables::SampleLTRRows();
    set.commodityDefs = CommodityDefs();
    set.stc = STCRows();
    Load(set);
  }
  std::vector<uint8_t> Save(int version) {
    ReconBuffer counter;
    relationships.DoStream(&counter, version);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
    ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
    relationships.DoStream(&writer, version);
    EXPECT_FALSE(writer.Failed());
    return bytes;
  }
  bool Read(std::vector<uint8_t> bytes, int version) {
    ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
    relationships.DoStream(&reader, version);
    return !reader.Failed();
  }
};

// A behaviour without trees that records the trees asked for by name.
class NoticeBehavior : public Behavior {
 public:
  bool QueryInterface(uint32_t, void**) override { return false; }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  int CountTrees(short) override { return 0; }
  bool GetTreeByIndex(int, short, ObjectDataBehaviorTree**) override { return false; }
  short GetTreeIDByName(const char* name) override {
    asked.emplace_back(name);
    return 0;
  }
  std::vector<std::string> asked;
};

// A change of a relationship's long-term state is told to the player through the notice tree of
// the person of the player's household, only when both persons have names.
TEST_F(RelationshipTownTest, TheRelationshipNoticeNeedsBothPersonsNamed) {
  static int s_family = -1;
  HouseholdServices services;
  services.selectedFamilyNumber = [] { return s_family; };
  SetHouseholdServices(&services);
  NoticeBehavior behavior;
  ObjSelector own;
  own.SetBehavior(&behavior, nullptr);
  cXObject body(&own);
  Neighbor* a = Person(100);
  a->SetSelector(&own);
  a->SetPersonObject(&body);
  Family* household = town.MakeNewFamily();
  ASSERT_EQ(town.AddToFamily(a, household), 0);
  s_family = household->GetNumber();
  const unsigned short ada[] = {'A', 'd', 'a', 0}, bo[] = {'B', 'o', 0}, none[] = {0};
  struct Case {
    const char* name;
    const unsigned short* aName;
    const unsigned short* bName;
    bool told;
  };
  int32_t guid = 200;
  for (const Case& c : {Case{"both named", ada, bo, true}, Case{"A unnamed", none, bo, false},
                        Case{"B unnamed", ada, none, false}}) {
    ObjSelector other;
    Neighbor* b = Person(guid++);
    b->SetSelector(&other);
    own.SetUserName(BString2(c.aName));
    other.SetUserName(BString2(c.bName));
    LongTermRelationship* ltr = relationships.GetRelationship(a, b, true)->GetLTR();
    ltr->ChangeState(LTR::kAcquaintance);  // from none: no notice
    behavior.asked.clear();
    ltr->ChangeState(LTR::kFriend);
    EXPECT_EQ(!behavior.asked.empty(), c.told) << c.name;
    for (const std::string& tree : behavior.asked) EXPECT_EQ(tree, "TNS Relationship Change");
    b->SetSelector(nullptr);
  }
  a->SetPersonObject(nullptr);
  a->SetSelector(nullptr);
  SetHouseholdServices(nullptr);
}

TEST_F(RelationshipTownTest, QuestionsScanAPersonsRelationshipsByGuid) {
  Neighbor* a = Person(100);
  Neighbor* b = Person(200);
  Neighbor* c = Person(300);
  relationships.GetRelationship(a, b, true)->GetLTR()->UpdateLiking(45.0f);
  relationships.GetRelationship(c, b, true)->GetLTR()->UpdateLiking(45.0f);
  EXPECT_EQ(relationships.GetTukWithLTR(b, LTR::kFriend), a) << "the first by GUID, not b";
  EXPECT_EQ(relationships.GetTukWithLTR(c, LTR::kFriend), b);
  EXPECT_EQ(relationships.GetTukWithLTR(a, LTR::kEnemy), nullptr);
  EXPECT_EQ(relationships.GetTukWithSTC(a, STC::kOK), b);
  EXPECT_EQ(RelationshipManager::GetNumberOfFriends(relationships.GetTukRelationships(b)), 2);
  EXPECT_FALSE(RelationshipManager::IsInRomanticRelationship(relationships.GetTukRelationships(b)));
  EXPECT_TRUE(relationships.AreStrangers(100, 300));
  EXPECT_FALSE(relationships.AreStrangers(100, 200));
  EXPECT_EQ(relationships.GetRelationship(200, 100, false),
            relationships.GetRelationship(a, b, false));
  EXPECT_EQ(relationships.GetCurrentSTC(a, c), STC::kOK);
  // From the third time the player makes a person prefer its own sex, autonomy may too.
  relationships.IncrementUserDirectedSameSexGenderPrefences();
  relationships.IncrementUserDirectedSameSexGenderPrefences();
  EXPECT_FALSE(relationships.AllowSameSexGenderPreferences());
  relationships.IncrementUserDirectedSameSexGenderPrefences();
  EXPECT_TRUE(relationships.AllowSameSexGenderPreferences());
}

// Three persons who all know each other: each relationship is written under both persons and read
// back as one object.
TEST_F(RelationshipTownTest, ThreePersonsAreWrittenTwiceAndReadAsThreeRelationships) {
  Neighbor* a = Person(100);
  Neighbor* b = Person(200, Neighbor::kAdult, true);
  Neighbor* c = Person(300);
  relationships.GetRelationship(a, b, true)->TryForceChangeState(LTR::kSpouse);
  relationships.GetRelationship(b, c, true)->GetSTC()->Update(c, b, Commodity::kFriendly, 60.0f);
  Relationship* ac = relationships.GetRelationship(a, c, true);
  ac->GetLTR()->UpdateLiking(-30.0f);
  ac->GetInformationAbout(c)->LearnTrait(0x11000007);
  ac->SetWhenLastTalked(777);
  for (int i = 0; i < 3; ++i) relationships.IncrementUserDirectedSameSexGenderPrefences();
  const float liking = relationships.GetRelationship(a, b, false)->GetLTR()->GetLiking();
  const std::vector<uint8_t> bytes = Save(226);
  relationships.DeleteTukRelationships(a);
  relationships.IncrementUserDirectedSameSexGenderPrefences();
  ASSERT_TRUE(Read(bytes, 226));
  EXPECT_EQ(relationships.GetRelationshipCount(), 3u);
  EXPECT_EQ(relationships.GetPlayerSameSexPreferences(), 3);
  Relationship* ab = relationships.GetRelationship(b, a, false);
  ASSERT_NE(ab, nullptr);
  EXPECT_EQ(ab, relationships.GetRelationship(a, b, false));
  EXPECT_EQ(ab->GetTukA(), a);
  EXPECT_EQ(ab->GetLTR()->GetCurrentLTR(), LTR::kSpouse);
  EXPECT_EQ(ab->GetLTR()->GetLiking(), liking);
  EXPECT_TRUE(ab->GetInformationAbout(b)->IsPartnerKnown());
  Relationship* bc = relationships.GetRelationship(c, b, false);
  EXPECT_FLOAT_EQ(bc->GetSTC()->GetSTC(Commodity::kFriendly, c), 61.0f);
  EXPECT_EQ(bc->GetSTC()->GetCurrentSTC(), 14);
  EXPECT_EQ(bc->GetSTC()->GetPerceivedTuk(), c);
  Relationship* read = relationships.GetRelationship(c, a, false);
  EXPECT_EQ(read->GetLTR()->GetCurrentLTR(), LTR::kDisliked);
  EXPECT_TRUE(read->GetInformationAbout(c)->KnowsTrait(0x11000007));
  EXPECT_EQ(read->GetWhenLastTalked(), 777);
  EXPECT_EQ(Save(226), bytes) << "written again, the same bytes";
}

// The same-sex counter follows the person maps from version 171 on.
TEST_F(RelationshipTownTest, TheSameSexCounterIsSavedFromVersion171) {
  relationships.GetRelationship(Person(100), Person(200), true);
  relationships.IncrementUserDirectedSameSexGenderPrefences();
  relationships.IncrementUserDirectedSameSexGenderPrefences();
  const std::vector<uint8_t> old = Save(170), now = Save(171);
  EXPECT_EQ(now.size(), old.size() + 4);
  relationships.IncrementUserDirectedSameSexGenderPrefences();
  ASSERT_TRUE(Read(old, 170));
  EXPECT_EQ(relationships.GetPlayerSameSexPreferences(), 3) << "not in the stream";
  ASSERT_TRUE(Read(now, 171));
  EXPECT_EQ(relationships.GetPlayerSameSexPreferences(), 2);
  EXPECT_FALSE(Read(std::vector<uint8_t>(now.begin(), now.end() - 1), 171)) << "cut short";
}

// A relationship whose person is gone is read and dropped, and the rest of the stream still reads;
// a map entry whose key is taken does not leak the relationship read for it; a count the data
// cannot hold fails the load.
TEST_F(RelationshipTownTest, ReadingDropsRelationshipsOfMissingPersonsAndBoundsCounts) {
  Neighbor* a = Person(100);
  Neighbor* b = Person(200);
  Neighbor* gone = Person(150);
  relationships.GetRelationship(a, gone, true);
  relationships.GetRelationship(a, b, true)->GetLTR()->UpdateLiking(45.0f);
  const std::vector<uint8_t> bytes = Save(226);
  auto& slots = town.GetNeighborList().Slots();
  slots.erase(std::find(slots.begin(), slots.end(), gone));
  delete gone;
  ASSERT_TRUE(Read(bytes, 226));
  EXPECT_EQ(relationships.GetRelationshipCount(), 1u);
  EXPECT_EQ(relationships.GetTukRelationships(a)->size(), 1u);
  EXPECT_EQ(relationships.GetCurrentLTR(a, b), LTR::kFriend);

  // One map listing the same key twice: the second relationship read for it goes.
  const std::vector<uint8_t> two = Save(226);
  std::vector<uint8_t> doubled;
  {
    // The stream of a's map only: persons 1, a's GUID, two entries, then the one entry twice.
    Relationship* ab = relationships.GetRelationship(a, b, false);
    ReconBuffer counter;
    int32_t words[4] = {1, 100, 2, 200};
    counter.Recon32(words, 4);
    ab->DoStream(&counter, 226);
    int32_t key = 200;
    counter.Recon32(&key);
    ab->DoStream(&counter, 226);
    doubled.resize(size_t(counter.GetPosition()));
    ReconBuffer writer(doubled.data(), int(doubled.size()), ReconBuffer::kWrite);
    writer.Recon32(words, 4);
    ab->DoStream(&writer, 226);
    writer.Recon32(&key);
    ab->DoStream(&writer, 226);
  }
  ASSERT_TRUE(Read(doubled, 170));
  EXPECT_EQ(relationships.GetRelationshipCount(), 1u);

  std::vector<uint8_t> huge = two;
  huge[0] = 0xFF, huge[1] = 0xFF, huge[2] = 0xFF, huge[3] = 0x7F;
  EXPECT_FALSE(Read(huge, 226));
  EXPECT_EQ(relationships.GetRelationshipCount(), 0u);
}

// Removing a relationship takes away only the entries that hold it.
TEST_F(RelationshipTownTest, RemovingARelationshipLeavesAnotherUnderTheSameKey) {
  Neighbor* a = Person(100);
  Neighbor* b = Person(200);
  Relationship* first = relationships.CreateNewRelationship(a, b);
  Relationship* second = relationships.CreateNewRelationship(a, b);
  ASSERT_NE(first, second);
  relationships.RemoveRelationship(first);
  EXPECT_EQ(relationships.GetRelationship(a, b, false), second);
  EXPECT_EQ(relationships.GetRelationship(b, a, false), second);
  relationships.RemoveRelationship(second);
  EXPECT_EQ(relationships.GetRelationship(a, b, false), nullptr);
  relationships.RemoveRelationship(nullptr);
}

// After a load, partners without a relationship are married (grown-ups) or partners (teens), with
// flag 0x2000 and 0x80 when one has children; children and siblings become friends; households'
// members know each other.
TEST_F(RelationshipTownTest, ConsistencyGivesPartnersFamiliesAndHouseholdsTheirRelationships) {
  Neighbor* a = Person(100);
  Neighbor* b = Person(200, Neighbor::kAdult, true);
  Neighbor* kid = Person(300, Neighbor::kChild);
  Neighbor* teen = Person(400, Neighbor::kTeen);
  Neighbor* teen2 = Person(500, Neighbor::kTeen, true);
  Neighbor* lodger = Person(600);
  a->SetPartnerGUID(200);
  b->SetPartnerGUID(100);
  b->AddChildGUID(300);
  b->AddChildGUID(999);  // nobody
  teen->SetPartnerGUID(500);
  teen2->SetPartnerGUID(400);
  teen->AddSiblingGUID(300);
  Family* family = town.BaseMakeNewFamily(true, 1);
  for (Neighbor* member : {a, b, kid, lodger}) town.AddToFamily(member, family);
  ASSERT_TRUE(town.ShouldCheckRelationshipConsistency());

  relationships.CheckConsistency();
  EXPECT_FALSE(town.ShouldCheckRelationshipConsistency());
  EXPECT_FALSE(relationships.IsCheckingConsistency());
  Relationship* spouses = relationships.GetRelationship(a, b, false);
  ASSERT_NE(spouses, nullptr);
  EXPECT_EQ(spouses->GetLTR()->GetCurrentLTR(), LTR::kSpouse);
  EXPECT_TRUE(spouses->GetLTR()->HasInteractionFlag(LongTermRelationship::kFlagCommitted));
  EXPECT_TRUE(spouses->GetLTR()->HasInteractionFlag(LongTermRelationship::kFlagParents))
      << "b has a child";
  Relationship* teens = relationships.GetRelationship(teen2, teen, false);
  ASSERT_NE(teens, nullptr);
  EXPECT_EQ(teens->GetLTR()->GetCurrentLTR(), LTR::kPartner);
  EXPECT_FALSE(teens->GetLTR()->HasInteractionFlag(LongTermRelationship::kFlagParents));
  // Family: the child and the sibling are friends and know the family.
  for (Neighbor* kin : {b, teen}) {
    Relationship* r = relationships.GetRelationship(kin, kid, false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetLTR()->GetCurrentLTR(), LTR::kFriend);
    EXPECT_TRUE(r->GetInformationAbout(kid)->IsCareerKnown());
  }
  // The household: the lodger knows everyone, acquainted.
  for (Neighbor* member : {a, b, kid})
    EXPECT_EQ(relationships.GetCurrentLTR(lodger, member), LTR::kAcquaintance);
  // Learning the sibling's partner makes the child a relationship with that partner, in which it
  // knows the partner has one: nine in all.
  Relationship* chained = relationships.GetRelationship(kid, teen2, false);
  ASSERT_NE(chained, nullptr);
  EXPECT_TRUE(chained->GetInformationAbout(teen2)->IsPartnerKnown());
  EXPECT_EQ(relationships.GetRelationshipCount(), 9u);
  // A second check changes nothing that exists.
  const float liking = spouses->GetLTR()->GetLiking();
  relationships.CheckConsistency();
  EXPECT_EQ(spouses->GetLTR()->GetLiking(), liking);
  EXPECT_EQ(relationships.GetRelationshipCount(), 9u);
}

}  // namespace
