// The autonomous choice of a social for a pair: 150 actions offered by the short-term contexts at
// every long-term state, 40 topics the two persons carry with 3 actions each, a rule for every
// action (the most suitable one scores it) and the commodity tab. Reported per choice on one core;
// the goal is at most 50 microseconds.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/social/ActiveTopics.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/social/SocialManagerData.h"
#include "game/simulator/social/SocialRuleManager.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/quickdata/SocialTablesWriter.h"

namespace {

using namespace Simulation::Socializing;

constexpr int kActions = 150, kTopics = 40;

// Starts from the sample set and replaces its actions, rules and short-term context actions with
// generated ones. Topics and their actions are only appended, so whatever the sample set holds
// there stays in and counts towards the load.
SocialTables::Set BenchSet() {
  SocialTables::Set set = SocialTables::SampleSocialSet();
  set.actions.clear();
  set.lhs.clear();
  set.rhs.clear();
  std::vector<uint8_t> states;
  for (uint8_t s = 1; s <= 17; ++s) states.push_back(s);
  std::vector<uint16_t> list;
  for (int i = 0; i < kActions; ++i) {
    SocialTables::ActionRow row;
    row.action = uint16_t(100 + i);
    // Commodities cycle 5, 6, 2 with the index, so each is carried by 50 of the 150 actions.
    row.commodity = uint8_t(i % 3 == 0 ? 5 : i % 3 == 1 ? 6 : 2);
    row.repeatable = 1;
    set.actions.push_back(row);
    // Two rules per action, 300 in all: one answering with commodity 2 at score 0.5, one with the
    // action's own commodity at 1.0. Action 100 has commodity 5 and gets both scores; action 102
    // has commodity 2, so both of its rules are the same and score 0.5.
    for (uint8_t response : {uint8_t(2), row.commodity}) {
      SocialTables::LHSRow rule;
      rule.action = row.action;
      rule.responseCommodity = response;
      rule.score = response == 2 ? 0.5f : 1.0f;
      set.lhs.push_back(rule);
    }
    list.push_back(row.action);
  }
  // Both contexts offer the full list in every state from 1 to 17, so neither the context nor the
  // state narrows the candidates.
  set.stcActions = {{12, states, list, list}, {13, states, list, list}};
  for (int t = 0; t < kTopics; ++t) {
    SocialTables::TopicRow topic;
    topic.topic = uint16_t(1 + t);
    topic.importance = 1;
    set.topics.push_back(topic);
    // Topics take consecutive, disjoint triples: topic 1 gets actions 100 to 102, topic 40 gets
    // 217 to 219. With 40 topics the modulo never wraps; more than 50 would start sharing actions.
    // Actions 220 to 249 are offered by the contexts alone.
    const uint16_t a = uint16_t(100 + (t * 3) % kActions);
    set.topicActions.push_back({uint16_t(1 + t), states, {a, uint16_t(a + 1), uint16_t(a + 2)},
                                {a, uint16_t(a + 1), uint16_t(a + 2)}});
  }
  return set;
}

// Holds everything one choice reads. The constructor points globals at its own members, so only
// one instance may live at a time.
struct SocialWorld {
  SocialWorld() {
    Globs::pSimulator = &simulator;
    simulator.Init();
    QuickdataImageBuilder b;
    SocialTables::AddTables(b, BenchSet());
    // The image has to be on the test disc before the next step opens it by name.
    disc.Write("social.bin", b.Build());
    file = ENgcFile::Creator(nullptr, "social.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
    db.Load(file, 0);
    data = std::make_unique<SocialManagerData>(&db);
    Globs::pSocialManagerData = data.get();
    relationships.CreateDataStructures(&db);
    SocialRuleManager::CreateDataStructures(&db);
    for (int i = 0; i < 2; ++i) {
      auto* person = new Neighbor(Neighbor::kAdult);
      person->SetGUID(1000 + i);
      person->SetID(short(1 + i));
      town.GetNeighborList().Slots().push_back(person);
      people.push_back(person);
    }
    // Topics alternate between the two persons, 20 each, and each topic is about the other person:
    // even t goes to person 0, odd t to person 1.
    for (int t = 0; t < kTopics; ++t)
      people[size_t(t % 2)]->GetSocialManager()->AddTopic(uint16_t(1 + t), people[1 - size_t(t % 2)]);
    relationships.GetRelationship(people[0], people[1], true);
  }
  // The persons are deleted while the globals are still set. The global pointer to the social data
  // is cleared before the data itself goes, and the file is destroyed by hand because it is held
  // as a raw pointer.
  ~SocialWorld() {
    town.GetNeighborList().DeleteAll();
    SocialRuleManager::DestroyDataStructures();
    Globs::pSocialManagerData = nullptr;
    data.reset();
    file->Destroy();
    Globs::pSimulator = nullptr;
  }

  cSimulator simulator;
  RelationshipManager relationships;
  Neighborhood town;
  DVDTestDisc disc;
  EFile* file = nullptr;
  ERQuickdata db;
  std::unique_ptr<SocialManagerData> data;
  // Plain pointers for quick access; the town's neighbor list deletes the persons.
  std::vector<Neighbor*> people;
};

void BM_AutonomousSocialChoice(benchmark::State& state) {
  // Built once outside the timed loop, so loading the tables is not part of the reported time.
  SocialWorld world;
  SocialManager& social = *world.people[0]->GetSocialManager();
  int chosen = 0;
  for (auto _ : state) {
    SocialActionCandidate out;
    chosen += social.GetHighestScoringInteractionForAutonomy(world.people[1], out) ? 1 : 0;
    benchmark::DoNotOptimize(out);
  }
  // Share of calls that found a social: 1 means every call did, 0 that the timing covers only
  // failed searches.
  state.counters["chosen"] = double(chosen) / double(state.iterations());
}
BENCHMARK(BM_AutonomousSocialChoice)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
