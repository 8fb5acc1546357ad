#include "game/simulator/social/SocialCallbacks.h"

#include "base/EChecksum.h"

namespace Simulation::Socializing {

void SocialCallbacks::Register(const char* name, Callback callback) {
  if (name != nullptr && name[0] != '\0') m_callbacks[EChecksum::Compute(name)] = std::move(callback);
}

bool SocialCallbacks::ActionCallback(const char* name, Neighbor* actor, Neighbor* audience,
                                     const std::shared_ptr<ActiveTopic>& topic) const {
  if (name == nullptr || name[0] == '\0') return false;
  const auto found = m_callbacks.find(EChecksum::Compute(name));
  if (found == m_callbacks.end() || !found->second) return false;
  found->second(actor, audience, topic);
  return true;
}

}  // namespace Simulation::Socializing
