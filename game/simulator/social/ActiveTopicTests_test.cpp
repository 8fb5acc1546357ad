/*
 * Exercises the topic tests mostly by name through RunTest, so that the registration, the checksum
 * lookup and the function are covered together. The fixture loads a session, makes two persons and
 * owns its own ActiveTopicTests, which registers the tests in its constructor. The cases then
 * change a person's partner, pregnancy, job or skill and compare the answers just below and at a
 * limit, or with the two persons swapped.
 */
#include "game/simulator/social/ActiveTopicTests.h"

#include <gtest/gtest.h>

#include "base/file/ENgcFile.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/social/SocialTopicTestBits.h"
#include "tools/quickdata/QuickdataImageBuilder.h"

namespace {

using namespace Simulation::Socializing;

// A skills table with charisma only: ten points a level.
std::vector<uint8_t> CharismaImage() {
  // The fields must add up to the 80 bytes given to AddTable: 1 + 7 + 7 + 5 + 40 + 5 + 3 + 12 =
  // 80.
  std::vector<uint8_t> row;
  auto u8 = [&](uint8_t v) { row.push_back(v); };
  auto u32 = [&](uint32_t v) {
    // Writes the highest byte first, so 10 becomes 0, 0, 0, 10.
    for (int shift = 24; shift >= 0; shift -= 8) row.push_back(uint8_t(v >> shift));
  };
  u8(Simulation::Skills::kCharisma);
  for (int i = 0; i < 7; ++i) u8(0);
  for (int i = 0; i < 7; ++i) u8(i == 0 ? 1 : 0);
  for (uint8_t v : {0, 10, 10, 0, 0}) u8(v);
  // Ten steps of ten points: 40 points give level 4 and 50 give level 5, which the charisma case
  // relies on.
  for (int i = 0; i < 10; ++i) u32(10);
  for (int i = 0; i < 5; ++i) u8(1);
  for (int i = 0; i < 3; ++i) u8(0);
  for (int i = 0; i < 3; ++i) u32(0);
  QuickdataImageBuilder b;
  b.AddTable("SkillsData", 80, {{"s100", row, {}}});
  return b.Build();
}

class ActiveTopicTestsTest : public SocialTopicTestBase {
 protected:
  // The session is loaded before the persons are made, and both are made anew for each case, so
  // changes to them do not carry over.
  void SetUp() override {
    Load(SessionSet());
    a = Person(100);
    b = Person(200, Neighbor::kAdult, true);
  }
  ActiveTopicTests tests;
  Neighbor* a = nullptr;
  Neighbor* b = nullptr;
};

TEST_F(ActiveTopicTestsTest, EveryTestIsRegisteredUnderItsExactName) {
  const char* names[] = {"CanSalute",
                         "CanTrainTuk",
                         "HasCampaignDonationTopic",
                         "HasCareerAthleticTopic",
                         "HasCareerDoctorTopic",
                         "HasCareerJournalismTopic",
                         "HasCareerMusicTopic",
                         "HasGettingMarriedTopic",
                         "HasInspirationalSpeechTopic",
                         "HasJournalismCareer",
                         "HasLawEnforcementCareer",
                         "HasOpportunityTopic",
                         "HasPartyHappeningTopic",
                         "HasPartyPreparationTopic",
                         "HasPregnancyTopic",
                         "HasSmoothRecoveryTopic",
                         "HasTrashcanTopic",
                         "HasVisitTopic",
                         "IsGhost",
                         "IsPregant"};
  // The count together with the loop below shows that nothing else is registered and that no two
  // names share a checksum, which would leave fewer than 20 entries.
  EXPECT_EQ(tests.GetCount(), 20u);
  for (const char* name : names) EXPECT_TRUE(tests.IsRegistered(name)) << name;
  // Case counts in the checksum: the lower-case name has another key, finds no entry and passes,
  // while the exact name reaches the function and gets its false.
  EXPECT_TRUE(tests.RunTest("cansalute", a, b)) << "unregistered passes";
  EXPECT_FALSE(tests.RunTest("CanSalute", a, b));
  // This test reads neither person, so two nulls still pass.
  EXPECT_TRUE(tests.RunTest("HasVisitTopic", nullptr, nullptr));
  EXPECT_TRUE(tests.SpecificActiveTopicTest(200, a, b)) << "a kind without a row";
}

// The wedding topic lasts while the pair are partners and not yet married.
TEST_F(ActiveTopicTestsTest, GettingMarriedUntilMarried) {
  EXPECT_FALSE(tests.RunTest("HasGettingMarriedTopic", a, b));
  // The test reads b's partner alone; a's is set as well so that the pair is consistent.
  b->SetPartnerGUID(a->GetGUID());
  a->SetPartnerGUID(b->GetGUID());
  EXPECT_TRUE(tests.RunTest("HasGettingMarriedTopic", a, b));
  EXPECT_FALSE(tests.RunTest("HasGettingMarriedTopic", a, nullptr));
  // b's partner is a, so the GUID of person 300 does not match and the topic is refused although b
  // has a partner.
  Neighbor* other = Person(300);
  EXPECT_FALSE(tests.RunTest("HasGettingMarriedTopic", other, b)) << "someone else's partner";
  // Being spouses has to defeat the topic through its last condition, the marriage check.
  Rel(a, b)->GetLTR()->ChangeState(Simulation::Socializing::LTR::kSpouse);
  EXPECT_FALSE(tests.RunTest("HasGettingMarriedTopic", a, b));
}

// "HasPregnancyTopic" tests the topic's subject, "IsPregant" its holder.
TEST_F(ActiveTopicTestsTest, PregnancyTestsLookAtDifferentPersons) {
  // Only b is pregnant, so swapping the arguments shows which position a test reads:
  // HasPregnancyTopic the first, IsPregant the second.
  b->SetNeighborPersonData(PersistentData::kPregnant, 1);
  EXPECT_TRUE(tests.RunTest("HasPregnancyTopic", b, a));
  EXPECT_FALSE(tests.RunTest("IsPregant", b, a));
  EXPECT_FALSE(tests.RunTest("HasPregnancyTopic", a, b));
  EXPECT_TRUE(tests.RunTest("IsPregant", a, b));
  EXPECT_FALSE(tests.RunTest("IsPregant", a, nullptr));
}

// Career topics need the career at a level; law enforcement in either job.
TEST_F(ActiveTopicTestsTest, CareerTopicsNeedTheLevel) {
  // Level 0 is the weakest demand possible, which shows that it is the null person that is refused
  // and not the level.
  EXPECT_FALSE(HasCareerTopic(nullptr, 8, 0));
  // Career 8 is the one the doctor test asks for, with level 4 as its limit, so levels 3 and 4 lie
  // on either side of it.
  Job(a, 8, 3);
  EXPECT_FALSE(tests.RunTest("HasCareerDoctorTopic", a, b));
  Job(a, 8, 4);
  EXPECT_TRUE(tests.RunTest("HasCareerDoctorTopic", a, b));
  EXPECT_FALSE(tests.RunTest("HasLawEnforcementCareer", a, b));
  // Level 1 is enough here, because the law enforcement test compares career ids and no level.
  Job(a, 1, 1, true);
  EXPECT_TRUE(tests.RunTest("HasLawEnforcementCareer", a, b));
}

// Smooth recovery needs charisma 5.
TEST_F(ActiveTopicTestsTest, SmoothRecoveryFromCharismaFive) {
  m_disc.Write("skills.bin", CharismaImage());
  EFile* file =
      ENgcFile::Creator(nullptr, "skills.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
  ERQuickdata skills;
  // An ASSERT leaves the case at once, so the skill table is not built from a file that failed to
  // open or load.
  ASSERT_TRUE(file != nullptr && skills.Load(file, 0));
  Simulation::Skills::SkillManager::CreateSkillTable(&skills);
  Neighbor* speaker = Person(300);
  auto* manager = speaker->GetSkillManager();
  manager->AddSkillPoints(Simulation::Skills::kCharisma, 40.0f, false, false);
  // Confirms the starting level, so that a false answer below comes from the limit of 5 and not
  // from a skill table that was read differently.
  ASSERT_EQ(manager->GetCurrentLevel(Simulation::Skills::kCharisma), 4);
  // The answer is taken while the skill table exists and checked after the table and the file are
  // released.
  const bool atFour = tests.RunTest("HasSmoothRecoveryTopic", speaker, b);
  manager->AddSkillPoints(Simulation::Skills::kCharisma, 10.0f, false, false);
  ASSERT_EQ(manager->GetCurrentLevel(Simulation::Skills::kCharisma), 5);
  const bool atFive = tests.RunTest("HasSmoothRecoveryTopic", speaker, b);
  // The table is created and destroyed through static calls, so it is not tied to this case's
  // scope; it goes before the file and the local quickdata it was built from.
  Simulation::Skills::SkillManager::DestroySkillTable();
  file->Destroy();
  EXPECT_FALSE(atFour);
  EXPECT_TRUE(atFive);
}

}  // namespace
