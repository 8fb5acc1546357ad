// The named tests of conversation topics: each topic row's test name maps, by its plain CRC-32, to
// a test of the topic's subject (first) and holder (second); either may be null when that person
// has left the neighbourhood, and every test answers false for a null person it needs. A game
// singleton (GetActiveTopicTests). An empty or unregistered name passes.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

class Neighbor;

namespace Simulation::Socializing {

class ActiveTopicTests {
 public:
  using Test = std::function<bool(Neighbor* first, Neighbor* second)>;

  // Registers the game's twenty tests.
  ActiveTopicTests();
  ActiveTopicTests(const ActiveTopicTests&) = delete;
  ActiveTopicTests& operator=(const ActiveTopicTests&) = delete;

  // Registers (or replaces) the test of the name.
  void Register(const char* name, Test test);
  bool IsRegistered(const char* name) const;
  size_t GetCount() const { return m_tests.size(); }
  // The test named by the kind's topic row; true without a row, a name or a registered test.
  bool SpecificActiveTopicTest(int kind, Neighbor* first, Neighbor* second) const;
  bool RunTest(const char* name, Neighbor* first, Neighbor* second) const;

 private:
  void Initialize();
  std::unordered_map<uint32_t, Test> m_tests;
};

// The person holds a job of the career at the level or higher.
bool HasCareerTopic(const Neighbor* person, int career, int level);

// The registered tests, by their names.
bool CanSalute(Neighbor* first, Neighbor* second);
bool CanTrainTuk(Neighbor* first, Neighbor* second);
bool HasCampaignDonationTopic(Neighbor* first, Neighbor* second);
bool HasCareerAthleticTopic(Neighbor* first, Neighbor* second);
bool HasCareerDoctorTopic(Neighbor* first, Neighbor* second);
bool HasCareerJournalismTopic(Neighbor* first, Neighbor* second);
bool HasCareerMusicTopic(Neighbor* first, Neighbor* second);
bool HasGettingMarriedTopic(Neighbor* first, Neighbor* second);
bool HasInspirationalSpeechTopic(Neighbor* first, Neighbor* second);
bool HasJournalismCareer(Neighbor* first, Neighbor* second);
bool HasLawEnforcementCareer(Neighbor* first, Neighbor* second);
bool HasOpportunityTopic(Neighbor* first, Neighbor* second);
bool HasPartyHappeningTopic(Neighbor* first, Neighbor* second);
bool HasPartyPreparationTopic(Neighbor* first, Neighbor* second);
bool HasPregnancyTopic(Neighbor* first, Neighbor* second);
bool HasSmoothRecoveryTopic(Neighbor* first, Neighbor* second);
bool HasTrashcanTopic(Neighbor* first, Neighbor* second);
bool HasVisitTopic(Neighbor* first, Neighbor* second);
bool IsGhost(Neighbor* first, Neighbor* second);
bool IsPregant(Neighbor* first, Neighbor* second);

}  // namespace Simulation::Socializing

// The game's active-topic tests (Globs); null outside a game.
Simulation::Socializing::ActiveTopicTests* GetActiveTopicTests();
