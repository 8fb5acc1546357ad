// Writes the sample data set with the town of a new game into the folder given on the command line
// and, with a second folder, the sample run's internal memory (the household saved in slot 1) into
// that one.
#include <cstdio>
#include <string>

#include "tools/sampledata/SampleData.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s DISC_FOLDER [NAND_FOLDER]\n", argc > 0 ? argv[0] : "sampledata");
    return 64;
  }
  std::string error;
  const bool written =
      (argc == 3 ? WriteSampleRun(argv[1], argv[2], &error) : WriteSampleData(argv[1], &error)) &&
      WriteSampleTown(argv[1], &error);
  if (!written) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  return 0;
}
