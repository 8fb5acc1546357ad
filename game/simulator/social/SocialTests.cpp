#include "game/simulator/social/SocialTests.h"

namespace Simulation::Socializing {

bool SocialTests::SpecificActionTest(const char* testName, Neighbor* actor, Neighbor* target,
                                     const std::shared_ptr<ActiveTopic>& topic,
                                     bool showFeedback) const {
  (void)testName, (void)actor, (void)target, (void)topic, (void)showFeedback;
  return true;
}

}  // namespace Simulation::Socializing
