/*
 * Decides by name whether a conversation topic may be offered for a pair of persons. The
 * constructor fills a map from the checksum of a test function's name to the function.
 * SpecificActiveTopicTest goes from a topic kind to its row in the social data, takes the test
 * name there and hands it to RunTest, which finds the function by the same checksum. A gap on that
 * path lets the topic through, so it takes a registered test to reject one. The test functions
 * keep no state of their own: they read the two persons and the party manager at the moment of the
 * call.
 */
#include "game/simulator/social/ActiveTopicTests.h"

#include "base/EChecksum.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/PartyManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/social/SocialManagerData.h"

namespace Simulation::Socializing {

namespace ActiveTopicTestsDetail {

// The career values are compared with the ids the career manager reports, so they have to stay
// equal to the ids in the career data.
constexpr int kCareerLawEnforcement = 1;
constexpr int kCareerAthletic = 5;
constexpr int kCareerMusic = 7;
constexpr int kCareerMedical = 8;
constexpr int kSmoothRecoveryCharisma = 5;

}  // namespace ActiveTopicTestsDetail

// A null person or one without a career manager fails before the level is compared, so even level
// 0 is refused for them.
bool HasCareerTopic(const Neighbor* person, int career, int level) {
  const Careers::CareerManager* careers = person != nullptr ? person->GetCareerManager() : nullptr;
  return careers != nullptr && careers->GetCareerJobLevel(short(career)) >= level;
}

// A constant false still has to be registered: it keeps out the topics whose rows name it, while
// an unregistered name would let them pass.
bool CanSalute(Neighbor*, Neighbor*) { return false; }
bool CanTrainTuk(Neighbor*, Neighbor*) { return false; }
bool HasCampaignDonationTopic(Neighbor*, Neighbor*) { return false; }
bool HasCareerAthleticTopic(Neighbor* first, Neighbor*) {
  return HasCareerTopic(first, ActiveTopicTestsDetail::kCareerAthletic, 7);
}
bool HasCareerDoctorTopic(Neighbor* first, Neighbor*) {
  return HasCareerTopic(first, ActiveTopicTestsDetail::kCareerMedical, 4);
}
bool HasCareerJournalismTopic(Neighbor*, Neighbor*) { return false; }
bool HasCareerMusicTopic(Neighbor* first, Neighbor*) {
  return HasCareerTopic(first, ActiveTopicTestsDetail::kCareerMusic, 7);
}
// Reads the partner of the second person only, so the engagement has to be recorded on that side;
// the topic ends as soon as the two are married.
bool HasGettingMarriedTopic(Neighbor* first, Neighbor* second) {
  return first != nullptr && second != nullptr && second->GetPartnerGUID() == first->GetGUID() &&
         !second->IsMarriedTo(first);
}
bool HasInspirationalSpeechTopic(Neighbor*, Neighbor*) { return false; }
bool HasJournalismCareer(Neighbor*, Neighbor*) { return false; }
// Looks at both job slots and ignores the level, unlike the career tests that go through
// HasCareerTopic.
bool HasLawEnforcementCareer(Neighbor* first, Neighbor*) {
  const Careers::CareerManager* careers = first != nullptr ? first->GetCareerManager() : nullptr;
  return careers != nullptr &&
         (careers->GetCareerID(true) == ActiveTopicTestsDetail::kCareerLawEnforcement ||
          careers->GetCareerID(false) == ActiveTopicTestsDetail::kCareerLawEnforcement);
}
bool HasOpportunityTopic(Neighbor*, Neighbor*) { return false; }
bool HasPartyHappeningTopic(Neighbor*, Neighbor* second) {
  return second != nullptr &&
         PartyManager::GetInstance()->IsTukHostOfAParty(second, PartyManager::kAnyPartyType);
}
bool HasPartyPreparationTopic(Neighbor*, Neighbor* second) {
  return second != nullptr &&
         PartyManager::GetInstance()->IsTukPreparingAParty(second, PartyManager::kAnyPartyType);
}
bool HasPregnancyTopic(Neighbor* first, Neighbor*) {
  return first != nullptr && first->IsPregnant();
}
// The limit is inclusive: charisma 4 fails and charisma 5 passes.
bool HasSmoothRecoveryTopic(Neighbor* first, Neighbor*) {
  const Skills::SkillManager* skills = first != nullptr ? first->GetSkillManager() : nullptr;
  return skills != nullptr && skills->GetCurrentLevel(Skills::kCharisma) >=
                                  ActiveTopicTestsDetail::kSmoothRecoveryCharisma;
}
bool HasTrashcanTopic(Neighbor*, Neighbor*) { return false; }
bool HasVisitTopic(Neighbor*, Neighbor*) { return true; }
bool IsGhost(Neighbor* first, Neighbor*) { return first != nullptr && first->IsGhost(); }
bool IsPregant(Neighbor*, Neighbor* second) { return second != nullptr && second->IsPregnant(); }

ActiveTopicTests::ActiveTopicTests() { Initialize(); }

void ActiveTopicTests::Initialize() {
// The macro makes the key from the function's own identifier, so key and function cannot drift
// apart. Renaming a function, even to mend its spelling, changes its key; a data row with the old
// name would then find no test and pass.
#define TUKS_TOPIC_TEST(name) Register(#name, &name)
  TUKS_TOPIC_TEST(CanSalute);
  TUKS_TOPIC_TEST(CanTrainTuk);
  TUKS_TOPIC_TEST(HasCampaignDonationTopic);
  TUKS_TOPIC_TEST(HasCareerAthleticTopic);
  TUKS_TOPIC_TEST(HasCareerDoctorTopic);
  TUKS_TOPIC_TEST(HasCareerJournalismTopic);
  TUKS_TOPIC_TEST(HasCareerMusicTopic);
  TUKS_TOPIC_TEST(HasGettingMarriedTopic);
  TUKS_TOPIC_TEST(HasInspirationalSpeechTopic);
  TUKS_TOPIC_TEST(HasJournalismCareer);
  TUKS_TOPIC_TEST(HasLawEnforcementCareer);
  TUKS_TOPIC_TEST(HasOpportunityTopic);
  TUKS_TOPIC_TEST(HasPartyHappeningTopic);
  TUKS_TOPIC_TEST(HasPartyPreparationTopic);
  TUKS_TOPIC_TEST(HasPregnancyTopic);
  TUKS_TOPIC_TEST(HasSmoothRecoveryTopic);
  TUKS_TOPIC_TEST(HasTrashcanTopic);
  TUKS_TOPIC_TEST(HasVisitTopic);
  TUKS_TOPIC_TEST(IsGhost);
  TUKS_TOPIC_TEST(IsPregant);
#undef TUKS_TOPIC_TEST
}

// An empty name is not stored, because RunTest answers for it before any lookup. Two names with
// the same checksum would share one entry, and the later registration would win.
void ActiveTopicTests::Register(const char* name, Test test) {
  if (name != nullptr && name[0] != '\0') m_tests[EChecksum::Compute(name)] = std::move(test);
}

// Tells whether an entry exists, even when the function stored in it is empty.
bool ActiveTopicTests::IsRegistered(const char* name) const {
  return name != nullptr && name[0] != '\0' && m_tests.count(EChecksum::Compute(name)) != 0;
}

// The order of the conditions matters: the entry is checked for being found and then for holding a
// function, since calling an empty std::function throws.
bool ActiveTopicTests::RunTest(const char* name, Neighbor* first, Neighbor* second) const {
  if (name == nullptr || name[0] == '\0') return true;
  const auto found = m_tests.find(EChecksum::Compute(name));
  return found == m_tests.end() || !found->second || found->second(first, second);
}

// Without social data or a row for the kind there is no test name to look up, and the topic
// passes.
bool ActiveTopicTests::SpecificActiveTopicTest(int kind, Neighbor* first, Neighbor* second) const {
  const SocialManagerData* data = GetSocialManagerData();
  const SocialActiveTopicData* row =
      data != nullptr ? data->GetActiveTopicQuickData().GetActiveTopicData(kind) : nullptr;
  return row == nullptr || RunTest(row->testName.get(), first, second);
}

}  // namespace Simulation::Socializing
