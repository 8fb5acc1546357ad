// fuzzseeds FOLDER: writes the fuzz targets' seed corpora into FOLDER/<target>/.
#include <cstdio>
#include <string>

#include "tools/fuzzseeds/FuzzSeeds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzzseeds FOLDER\n");
    return 2;
  }
  std::string error;
  if (!WriteFuzzSeeds(argv[1], &error)) {
    std::fprintf(stderr, "fuzzseeds: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
