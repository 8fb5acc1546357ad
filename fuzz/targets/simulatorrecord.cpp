// The simulator's saved record (globals, clock, seeds, lot values, the relationships and
// conversations of a town of three, the spawned persons) and the life-span setting, read at the version the first two bytes
// give (0 to 255). Reading settles the
// record (the clock, the pause flags, the speed), so the record written after a read reads back
// whole and is written again with the very same bytes.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "tools/fuzzseeds/PersonRecordWorld.h"

namespace {

// Reads the bytes into the simulator and writes it again: false when they do not read.
bool SimulatorRecordRewrite(cSimulator& simulator, std::vector<uint8_t> bytes, int version,
                            bool whole, std::vector<uint8_t>* written) {
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  StreamSimulatorRecord(simulator, &reader, version);
  if (reader.Failed()) return false;
  if (whole && reader.GetPosition() != int(bytes.size()))
    FuzzFail("a written simulator record reads back short");
  *written = WriteSimulatorRecord(simulator, version);
  if (written->empty()) FuzzFail("a simulator record that read does not write");
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PersonRecordWorld s_world;
  static RelationshipTown s_town(false);
  if (size < 2) return 0;
  const int version = ((data[0] << 8) | data[1]) % 256;
  std::vector<uint8_t> first;
  if (!SimulatorRecordRewrite(s_world.Simulator(), std::vector<uint8_t>(data + 2, data + size),
                              version, false, &first))
    return 0;
  std::vector<uint8_t> second;
  if (!SimulatorRecordRewrite(s_world.Simulator(), first, version, true, &second))
    FuzzFail("a written simulator record does not read back");
  if (second != first) FuzzFail("a simulator record read back writes different bytes");
  return 0;
}
