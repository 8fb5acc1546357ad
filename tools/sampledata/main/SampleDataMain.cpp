// Writes the sample data set into the folder given on the command line.
#include <cstdio>
#include <string>

#include "tools/sampledata/SampleData.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DISC_FOLDER\n", argc > 0 ? argv[0] : "sampledata");
    return 64;
  }
  std::string error;
  if (!WriteSampleData(argv[1], &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  return 0;
}
