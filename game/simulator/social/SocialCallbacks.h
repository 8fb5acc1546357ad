// The named callbacks that a social rule's outcome row runs before and after its social action:
// each name maps, by its plain CRC-32, to a function of the actor, the audience and the
// conversation's topic. A game singleton (GetSocialCallbacks). An empty or unregistered name does
// nothing.
// PENDING(SocialCallbacks): the game's own callbacks; none is registered yet.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class Neighbor;

namespace Simulation::Socializing {

class ActiveTopic;

class SocialCallbacks {
 public:
  using Callback =
      std::function<void(Neighbor* actor, Neighbor* audience, const std::shared_ptr<ActiveTopic>&)>;

  SocialCallbacks() = default;
  SocialCallbacks(const SocialCallbacks&) = delete;
  SocialCallbacks& operator=(const SocialCallbacks&) = delete;

  // Registers (or replaces) the callback of the name.
  void Register(const char* name, Callback callback);
  // Runs the named callback; false when the name is empty or not registered (nothing runs).
  bool ActionCallback(const char* name, Neighbor* actor, Neighbor* audience,
                      const std::shared_ptr<ActiveTopic>& topic) const;

 private:
  std::map<uint32_t, Callback> m_callbacks;
};

}  // namespace Simulation::Socializing

// The game's social callbacks (Globs); null outside a game.
Simulation::Socializing::SocialCallbacks* GetSocialCallbacks();
