// A queued interaction with a person's motive increments and object records, read at the version
// the first byte gives (100 to 229, both sides of the join value's move into the flag word). What
// reads writes bytes that read back whole and write the same bytes again; a count beyond the data
// or the increments' limit fails the read.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "tools/fuzzseeds/ActionRecordWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ActionRecordWorld s_world;
  if (size < 1) return 0;
  const int version = 100 + data[0] % 130;
  std::vector<uint8_t> input(data + 1, data + size);
  ActionRecords first;
  ReconBuffer reader(input.data(), int(input.size()), ReconBuffer::kRead);
  StreamActionRecords(first, &reader, version);
  if (reader.Failed()) return 0;
  if (first.increments.size() > size_t(MotiveInc::kMaxPerPerson))
    FuzzFail("more motive increments than a person keeps");

  const std::vector<uint8_t> written = WriteActionRecords(first, version);
  if (written.empty()) FuzzFail("records that read do not write");
  ActionRecords second;
  std::vector<uint8_t> copy = written;
  ReconBuffer again(copy.data(), int(copy.size()), ReconBuffer::kRead);
  StreamActionRecords(second, &again, version);
  if (again.Failed() || again.GetPosition() != int(written.size()))
    FuzzFail("written records do not read back whole");
  if (WriteActionRecords(second, version) != written)
    FuzzFail("records read back write other bytes");
  return 0;
}
