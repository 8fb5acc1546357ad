// The neighbourhood's lot dataset table. What reads holds at most 1024 sorted entries and writes
// bytes that read back into the same table; a count outside 0 to 1024 or beyond the data fails.
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/persons/LotHelper.h"

namespace {

std::vector<uint8_t> WriteFuzzTable(LotHelper* table) {
  ReconBuffer counter;
  table->DoStream(&counter, 226);
  std::vector<uint8_t> out(size_t(counter.GetPosition()));
  ReconBuffer writer(out.data(), int(out.size()), ReconBuffer::kWrite);
  table->DoStream(&writer, 226);
  if (writer.Failed()) FuzzFail("a table that read does not write");
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> input(data, data + size);
  auto first = std::make_unique<LotHelper>();
  ReconBuffer reader(input.data(), int(input.size()), ReconBuffer::kRead);
  first->DoStream(&reader, 226);
  if (reader.Failed()) return 0;
  if (first->GetEntryCount() < 0 || first->GetEntryCount() > LotHelper::kMaxEntries)
    FuzzFail("a table beyond its capacity");
  // Flagging a new dataset for a lot still keeps within the capacity.
  first->FlagDatasetForLot(0xFFFFFFFFu, 5, true);
  const std::vector<uint8_t> written = WriteFuzzTable(first.get());
  auto second = std::make_unique<LotHelper>();
  std::vector<uint8_t> copy = written;
  ReconBuffer again(copy.data(), int(copy.size()), ReconBuffer::kRead);
  second->DoStream(&again, 226);
  if (again.Failed() || again.GetPosition() != int(written.size()))
    FuzzFail("a written table does not read back whole");
  if (WriteFuzzTable(second.get()) != written) FuzzFail("a table read back writes other bytes");
  return 0;
}
