// The named tests that social data refers to (a rule's condition, an action's availability): each
// name maps, by its plain CRC-32, to a test of the actor and the target. A game singleton
// (GetSocialTests).
// PENDING(SocialTests): the registered tests; until they exist no name is registered, and an empty
// or unregistered name passes.
#pragma once

#include <memory>

class Neighbor;

namespace Simulation::Socializing {

class ActiveTopic;

class SocialTests {
 public:
  SocialTests() = default;
  SocialTests(const SocialTests&) = delete;
  SocialTests& operator=(const SocialTests&) = delete;
  // Whether the named test passes for the actor and the target (with the conversation's topic).
  bool SpecificActionTest(const char* testName, Neighbor* actor, Neighbor* target,
                          const std::shared_ptr<ActiveTopic>& topic, bool showFeedback) const;
  // The test the action's row names (none without a row), for the owner and the target, with the
  // topic the action is offered for (0 for none).
  bool SpecificActionTest(int action, Neighbor* actor, Neighbor* target, int topic,
                          bool autonomous) const;
};

}  // namespace Simulation::Socializing

// The game's social tests (Globs); null outside a game.
Simulation::Socializing::SocialTests* GetSocialTests();
