#include "game/simulator/social/SocialTests.h"

#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/social/ActiveTopics.h"
#include "game/simulator/social/SocialManagerData.h"

namespace Simulation::Socializing {

bool SocialTests::SpecificActionTest(const char* testName, Neighbor* actor, Neighbor* target,
                                     const std::shared_ptr<ActiveTopic>& topic,
                                     bool showFeedback) const {
  (void)testName, (void)actor, (void)target, (void)topic, (void)showFeedback;
  return true;
}

bool SocialTests::SpecificActionTest(int action, Neighbor* actor, Neighbor* target, int topic,
                                     bool autonomous) const {
  const SocialManagerData* data = GetSocialManagerData();
  const SocialActionData* row =
      data != nullptr ? data->GetActionQuickData().GetSocialAction(action) : nullptr;
  const char* name = row != nullptr ? row->testName.get() : nullptr;
  if (name == nullptr || name[0] == '\0') return true;
  std::shared_ptr<ActiveTopic> about;
  if (ActiveTopics::IsValidTopic(topic))
    about = std::make_shared<ActiveTopic>(topic, 0, actor != nullptr ? actor->GetGUID() : 0);
  return SpecificActionTest(name, actor, target, about, !autonomous);
}

}  // namespace Simulation::Socializing
