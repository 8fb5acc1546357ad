// The relationships between persons, one instance per game made with the game singletons
// (GetRelationshipManager()).
// PENDING(RelationshipManager): the relationships by pair, their long-term states, the consistency
// check and the record inside the simulator record.
#pragma once

namespace Simulation::Socializing {

class RelationshipManager {
 public:
  RelationshipManager() = default;
  RelationshipManager(const RelationshipManager&) = delete;
  RelationshipManager& operator=(const RelationshipManager&) = delete;
};

}  // namespace Simulation::Socializing
