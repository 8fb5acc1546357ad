// The main of a benchmark program that has options of its own.
#pragma once

#include <initializer_list>

// An option of the program: "--name" takes an argument that is exactly the name; "--name=" takes
// every argument that starts with it and is handed the rest as the value.
struct BenchOption {
  const char* name;
  void (*take)(const char* value);
};

// Hands each argument that one of the options takes to it, the others to the benchmark library,
// runs the benchmarks and leaves without destroying the static objects (the game's still hold
// threads of the run that has ended, as when the program itself ends).
[[noreturn]] void BenchMain(int argc, char** argv, std::initializer_list<BenchOption> options);
