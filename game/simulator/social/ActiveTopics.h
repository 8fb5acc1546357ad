// The conversation topics a person can carry, by code. The codes the simulation names in code are
// listed; any other code of the topic table passes as a value of the same type.
// PENDING(ActiveTopics): the topic table, the topics' tests and their lifetimes.
#pragma once

#include <cstdint>

namespace Simulation::Socializing::ActiveTopics {

enum Names : int32_t {
  kMovedIn = 93,    // a household moved into a house
  kLowFunds = 247,  // a household's funds fell below 500
};

}  // namespace Simulation::Socializing::ActiveTopics
