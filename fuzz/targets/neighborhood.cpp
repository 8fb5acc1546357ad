// The neighbourhood's record ('NGBH': its variables, name, flag words, the old goal, plan and lot
// blocks, the lot dataset table, the dead persons and the player's dead, the consistency flag) read
// at the version the first two bytes give (100 to 229). A record that reads writes bytes that read
// back whole and write the same bytes again.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "game/simulator/persons/Neighborhood.h"
#include "tools/fuzzseeds/PersonRecordWorld.h"

namespace {

// Reads the bytes into a new neighbourhood and gives what it writes; false when they do not read.
bool NeighborhoodRewrite(std::vector<uint8_t> bytes, int version, std::vector<uint8_t>* written) {
  Neighborhood town;
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  town.DoStream(&reader, version);
  if (reader.Failed()) return false;
  *written = ReconWrittenBytes([&](ReconBuffer* b) { town.DoStream(b, version); });
  if (written->empty()) FuzzFail("a neighbourhood record that read does not write");
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PersonRecordWorld s_world;
  if (size < 2) return 0;
  const int version = 100 + ((data[0] << 8) | data[1]) % 130;
  std::vector<uint8_t> first;
  if (!NeighborhoodRewrite(std::vector<uint8_t>(data + 2, data + size), version, &first)) return 0;
  std::vector<uint8_t> second;
  if (!NeighborhoodRewrite(first, version, &second))
    FuzzFail("a written neighbourhood record does not read back");
  if (second != first) FuzzFail("a neighbourhood record read back writes different bytes");
  return 0;
}
