// The moodlet vocabulary shared by everything that passes moodlets around: the name code (0 to
// 207, 208 for none), where a moodlet came from, and the two as a pair.
#pragma once

#include <cstdint>

namespace Simulation::Moodlets {

enum MoodletNames : int32_t { kMoodletCount = 208, kNoMoodlet = 208 };
// Origin codes are the callers' own; 0 is unspecified, and a loaded origin above 208 becomes 0.
enum Origin : int32_t { kOriginUnspecified = 0, kOriginMax = 208 };

struct MoodletWithOrigin {
  MoodletNames name = kNoMoodlet;
  Origin origin = kOriginUnspecified;
  bool operator==(const MoodletWithOrigin& o) const { return name == o.name && origin == o.origin; }
};

}  // namespace Simulation::Moodlets
