// The parties of the town: which person hosts or prepares one. No party is ever made in this game,
// so the list stays empty and every question answers none or false. A function-local singleton,
// made on first use.
#pragma once

#include <cstdint>

class Neighbor;

namespace Simulation {

class PartyEvent;

class PartyManager {
 public:
  // The type that stands for any party type.
  static constexpr int kAnyPartyType = 255;

  static PartyManager* GetInstance();
  // Called every frame by the house update; with no party it changes nothing.
  void Update() {}
  // The party of the type (255: any) the person hosts; none.
  PartyEvent* GetPartyHostedByTuk(const Neighbor* person, int type) const;
  bool IsTukHostOfAParty(const Neighbor* person, int type) const {
    return GetPartyHostedByTuk(person, type) != nullptr;
  }
  bool IsTukPreparingAParty(const Neighbor* person, int type) const;

 private:
  PartyManager() = default;
};

}  // namespace Simulation
