// One logical lot's stream: the story count, then the layers of its tile data set, read into a
// lot of the town. What reads writes bytes that read back and write again the same; a count
// outside 1 to 4 or layers of other levels than the count fail the read.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "game/level/lots/LogicalLot.h"
#include "game/simulator/files/ReconBuffer.h"

namespace {

constexpr int kFuzzLotVersion = 226;

std::vector<uint8_t> WriteFuzzLot(LogicalLot& lot) {
  ReconBuffer counter;
  lot.DoStream(&counter, kFuzzLotVersion);
  std::vector<uint8_t> out(size_t(counter.GetPosition()));
  ReconBuffer writer(out.data(), int(out.size()), ReconBuffer::kWrite);
  lot.DoStream(&writer, kFuzzLotVersion);
  if (writer.Failed()) FuzzFail("a lot that read does not write");
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> input(data, data + size);
  // A 6 by 6 lot that already holds a one-story set: a stream of another count replaces it.
  LogicalLot lot("fuzz", 0, 0, 6, 6, nullptr, 0, 0, 0);
  lot.InitTileDataSet(1);
  ReconBuffer reader(input.data(), int(input.size()), ReconBuffer::kRead);
  lot.DoStream(&reader, kFuzzLotVersion);
  if (reader.Failed()) return 0;
  const int stories = lot.GetNbStory();
  if (stories < 1 || stories > 4) FuzzFail("a lot read a story count outside 1 to 4");
  std::vector<uint8_t> once = WriteFuzzLot(lot);
  LogicalLot again("again", 0, 0, 6, 6, nullptr, 0, 0, 0);
  ReconBuffer back(once.data(), int(once.size()), ReconBuffer::kRead);
  again.DoStream(&back, kFuzzLotVersion);
  if (back.Failed()) FuzzFail("a written lot does not read back");
  if (WriteFuzzLot(again) != once) FuzzFail("a lot read back writes other bytes");
  return 0;
}
