// The live person's saved record ('PERS': the world object's record, person data, queued
// interactions, object-tree records, commodity increments, the running flag and autonomy's
// commodity), read at the version the first byte gives (100 to 229). What reads holds at most
// twelve queued interactions and sixteen increments, and writes bytes that read back whole and
// write the same bytes again.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "tools/fuzzseeds/PersonObjectRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ActionRecordWorld s_world;
  KeepPersonFuzzProps();
  if (size < 1) return 0;
  const int version = kFirstPersonFuzzVersion + data[0] % 134;
  std::vector<uint8_t> input(data + 1, data + size);
  cXPerson first(nullptr);
  first.CreateSAnimator();
  ReconBuffer reader(input.data(), int(input.size()), ReconBuffer::kRead);
  first.ReconStream(&reader, version, false);
  if (reader.Failed()) return 0;
  if (first.GetActionQueue().Count() > ActionQueue::kCapacity)
    FuzzFail("more queued interactions than the ring holds");
  if (first.GetCommodityIncrements().size() > size_t(MotiveInc::kMaxPerPerson))
    FuzzFail("more commodity increments than a person keeps");
  if (first.GetPersonData(cXPerson::kLocalLotSearch) != 0) FuzzFail("an unsaved field was read");
  if (first.GetSAnimator()->GetProps().size() * 5 > input.size())
    FuzzFail("more props than the record held");

  const std::vector<uint8_t> written = WritePersonObject(first, version);
  if (written.empty()) FuzzFail("a record that reads does not write");
  cXPerson second(nullptr);
  second.CreateSAnimator();
  std::vector<uint8_t> copy = written;
  ReconBuffer again(copy.data(), int(copy.size()), ReconBuffer::kRead);
  second.ReconStream(&again, version, false);
  if (again.Failed() || again.GetPosition() != int(written.size()))
    FuzzFail("a written record does not read back whole");
  if (WritePersonObject(second, version) != written)
    FuzzFail("a record read back writes other bytes");
  return 0;
}
