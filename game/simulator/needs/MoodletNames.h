// The moodlet vocabulary shared by everything that passes moodlets around: the name code (0 to
// 207, 208 for none), where a moodlet came from, which way a moodlet counts, and a name with its
// origin as a pair.
#pragma once

#include <cstdint>

class ReconBuffer;

namespace Simulation::Moodlets {

// Name codes follow the alphabetical order of the moodlets' names; the ones this code refers to by
// name are listed.
enum MoodletNames : int32_t {
  kMoodletComfortLow = 3,
  kMoodletComfortHigh = 41,
  kMoodletHungry = 93,
  kMoodletTranquil = 191,
  kMoodletWeddingDay = 202,
  kMoodletCount = 208,
  kNoMoodlet = 208
};
// Origin codes are the callers' own; 0 is unspecified, and a loaded origin above 208 becomes 0.
enum Origin : int32_t {
  kOriginUnspecified = 0,
  kOriginLowMotive = 65,
  kOriginBurning = 68,
  kOriginWeddingDay = 163,
  kOriginMax = 208
};
// Whether a moodlet counts as good or bad: fixed, or following the sign of its effect value.
enum Polarity : int32_t { kPolarityPositive = 0, kPolarityNegative = 1, kPolarityFromEffect = 2 };
// A small category code of the moodlet's row, kept with its type.
typedef int32_t MoodletCategory;

struct MoodletWithOrigin {
  MoodletNames name = kNoMoodlet;
  Origin origin = kOriginUnspecified;
  bool operator==(const MoodletWithOrigin& o) const { return name == o.name && origin == o.origin; }
  // Name and origin, each as a 32-bit value.
  void DoStream(ReconBuffer* stream, int version);
};

// A name or an origin through the save stream as one 32-bit value.
void StreamCode(ReconBuffer* stream, MoodletNames* name);
void StreamCode(ReconBuffer* stream, Origin* origin);

}  // namespace Simulation::Moodlets
