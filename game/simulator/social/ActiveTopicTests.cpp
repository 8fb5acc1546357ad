#include "game/simulator/social/ActiveTopicTests.h"

#include "base/EChecksum.h"
#include "game/simulator/social/SocialManagerData.h"

namespace Simulation::Socializing {

void ActiveTopicTests::Register(const char* name, Test test) {
  if (name != nullptr && name[0] != '\0') m_tests[EChecksum::Compute(name)] = std::move(test);
}

bool ActiveTopicTests::RunTest(const char* name, Neighbor* subject, Neighbor* holder) const {
  if (name == nullptr || name[0] == '\0') return true;
  const auto found = m_tests.find(EChecksum::Compute(name));
  return found == m_tests.end() || !found->second || found->second(subject, holder);
}

bool ActiveTopicTests::SpecificActiveTopicTest(int kind, Neighbor* subject,
                                               Neighbor* holder) const {
  const SocialManagerData* data = GetSocialManagerData();
  const SocialActiveTopicData* row =
      data != nullptr ? data->GetActiveTopicQuickData().GetActiveTopicData(kind) : nullptr;
  return row == nullptr || RunTest(row->testName.get(), subject, holder);
}

}  // namespace Simulation::Socializing
