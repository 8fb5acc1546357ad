/*
 * Filters the command line in place before the benchmark library parses it, giving each argument
 * to the first option that matches.
 */
#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The value the option takes from the argument, or null when the argument is not the option's.
const char* BenchOptionValue(const BenchOption& option, const char* argument) {
  const size_t length = std::strlen(option.name);
  if (length > 0 && option.name[length - 1] == '=')
    return std::strncmp(argument, option.name, length) == 0 ? argument + length : nullptr;
  // An exact match yields the empty string at the argument's end, not null, so the caller counts
  // it as taken.
  return std::strcmp(argument, option.name) == 0 ? argument + length : nullptr;
}

}  // namespace

void BenchMain(int argc, char** argv, std::initializer_list<BenchOption> options) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    bool taken = false;
    for (const BenchOption& option : options) {
      if (const char* value = BenchOptionValue(option, argv[i])) {
        option.take(value);
        taken = true;
        break;
      }
    }
    // kept never exceeds i, so this overwrites no argument still to be examined.
    if (!taken) argv[kept++] = argv[i];
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // _Exit need not flush stdio, so buffered results could be lost without this.
  std::fflush(nullptr);
  std::_Exit(0);
}
