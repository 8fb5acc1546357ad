// A person's fourteen interests (person-data indices 18 to 31): each gets a value from 0 to 1000,
// three of them in 0..299, three in 300..499, five in 500..799 and three in 800..1000, dealt to the
// fields in random order by the simulator's generator.
#pragma once

namespace Interests {

constexpr int kNumInterests = 14;
// The upper end of each group of values.
constexpr int kInterestCutoffs[4] = {299, 499, 799, 1000};
// How many values each group gives.
constexpr int kInterestGroupSizes[4] = {3, 3, 5, 3};
// The person-data indices of the interests.
constexpr int sInterestMap[kNumInterests] = {18, 19, 20, 21, 22, 23, 24, 25,
                                             26, 27, 28, 29, 30, 31};

// Rolls the interests into the person-data array (at least 32 fields).
void SetInterests(short* personData);

}  // namespace Interests
