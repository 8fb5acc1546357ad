// The table of fuzz targets in the sanitizer build's one fuzz program: each target's entry point
// (and its start-up hook, when it has one) under the target's name. The build writes the table
// (fuzz_targets_table.cpp) from the files of fuzz/targets; the driver picks a target by name.
#pragma once

#include <cstddef>
#include <cstdint>

struct FuzzTarget {
  const char* name;                                  // the file's name without ".cpp"
  int (*testOneInput)(const uint8_t* data, size_t size);
  int (*initialize)(int* argc, char*** argv);        // nullptr when the target has none
};

extern const FuzzTarget kFuzzTargets[];
extern const size_t kFuzzTargetCount;
