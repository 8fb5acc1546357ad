// Makes the service persons a household calls: 1 maid, 2 firefighter, 3 grim reaper, 4 repairman,
// 5 babysitter, 6 burglar, 7 policeman, 8 repo man.
// PENDING(ServiceNpcFactory): each kind's own definition, outfit, name and wage from the service
// tuning; until then a service person is a new character of the neighbourhood marked with its kind.
#pragma once

class Neighbor;

namespace Simulation {

class ServiceNpcFactory {
 public:
  static constexpr int kFirstKind = 1;
  static constexpr int kLastKind = 8;
  // A new service person's record of the kind for the requesting record (may be null); null for
  // a kind outside 1-8 or when no record could be made.
  static Neighbor* CreateInstance(int kind, Neighbor* requester);
};

}  // namespace Simulation
