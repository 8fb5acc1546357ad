// Writes the sample data set into the folder given on the command line and, with two more
// arguments, the sample run's internal memory into the second folder and its controller script
// into the file named third.
#include <cstdio>
#include <string>

#include "tools/sampledata/SampleData.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: %s DISC_FOLDER [NAND_FOLDER INPUT_SCRIPT]\n", argc > 0 ? argv[0] : "sampledata");
    return 64;
  }
  std::string error;
  const bool written =
      argc == 4 ? WriteSampleRun(argv[1], argv[2], argv[3], &error) : WriteSampleData(argv[1], &error);
  if (!written) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  return 0;
}
