// The named tests of conversation topics: each topic row's test name maps, by its plain CRC-32, to
// a test of the topic's subject and holder (either may be null when that person has left the
// neighbourhood). A game singleton (GetActiveTopicTests). An empty or unregistered name passes.
// PENDING(ActiveTopicTests): the game's own tests; none is registered yet.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

class Neighbor;

namespace Simulation::Socializing {

class ActiveTopicTests {
 public:
  using Test = std::function<bool(Neighbor* subject, Neighbor* holder)>;

  ActiveTopicTests() = default;
  ActiveTopicTests(const ActiveTopicTests&) = delete;
  ActiveTopicTests& operator=(const ActiveTopicTests&) = delete;

  void Register(const char* name, Test test);
  // The test named by the kind's topic row; true without a row, a name or a registered test.
  bool SpecificActiveTopicTest(int kind, Neighbor* subject, Neighbor* holder) const;
  bool RunTest(const char* name, Neighbor* subject, Neighbor* holder) const;

 private:
  std::map<uint32_t, Test> m_tests;
};

}  // namespace Simulation::Socializing

// The game's active-topic tests (Globs); null outside a game.
Simulation::Socializing::ActiveTopicTests* GetActiveTopicTests();
