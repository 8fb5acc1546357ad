#include "game/simulator/persons/Interests.h"

#include "game/simulator/files/SimUtils.h"

namespace Interests {

void SetInterests(short* personData) {
  short values[kNumInterests] = {};
  int k = 0;
  for (int g = 0; g < 4; ++g) {
    const int low = g == 0 ? 0 : kInterestCutoffs[g - 1] + 1;
    const int range = kInterestCutoffs[g] - (g == 0 ? -1 : kInterestCutoffs[g - 1]);
    for (int i = 0; i < kInterestGroupSizes[g]; ++i)
      values[k++] = static_cast<short>(low + static_cast<int>(SRand(static_cast<unsigned>(range))));
  }
  // The values go to the fields in random order: each draw takes a field from those left, and the
  // last field left moves into the taken one's place.
  int remainingMap[kNumInterests];
  for (int i = 0; i < kNumInterests; ++i) remainingMap[i] = sInterestMap[i];
  int remaining = kNumInterests;
  for (k = 0; k < kNumInterests; ++k) {
    const int i = static_cast<int>(SRand(static_cast<unsigned>(remaining)));
    personData[remainingMap[i]] = values[k];
    --remaining;
    if (i < remaining) remainingMap[i] = remainingMap[remaining];
  }
}

}  // namespace Interests
