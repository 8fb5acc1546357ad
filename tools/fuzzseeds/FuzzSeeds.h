// The seed corpora of the fuzz targets in fuzz/targets/: for each target (named as its file), a few
// valid files written by the data writers of tools/, from which the fuzzers mutate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FuzzSeedSet {
  const char* target;
  std::vector<std::vector<uint8_t>> (*make)();
};

// Every target's seeds, in name order.
const std::vector<FuzzSeedSet>& FuzzSeedSets();

// Writes folder/<target>/seed-<n> for every target (folders made as needed; old seeds of a target
// are replaced). False, with the reason, when a file cannot be written.
bool WriteFuzzSeeds(const std::string& folder, std::string* error);
