// The fixed world's stream of every lot's story count and layers, read into a town of two logical
// lots. What reads writes bytes that read back and write again the same; lot counts beyond the
// data, story counts outside 1 to 4 and layers of other levels than the count fail the read. The
// rooms computed from whatever walls were read leave no working value in the room layer.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

constexpr int kFuzzWorldVersion = 226;

// The town: a 16 by 16 world with lots (0, 0) 6 by 6 and (8, 2) 5 by 5, four levels at first.
void FreshTown() {
  static bool made = false;
  LotsLayout* layout = LotsLayout::GetInstance();
  if (!made) {
    WorldLayout::GetInstance()->SetWorldSize(16, 16);
    layout->AddLogicalLot(nullptr, 0, 0, 6, 6);
    layout->AddLogicalLot(nullptr, 8, 2, 5, 5);
    cFixedWorld::CreateTheWorld();
    made = true;
  }
  for (int i = 0; i < layout->GetNumLogicalLots(); ++i)
    layout->GetLogicalLotFromIndex(i)->InitTileDataSet(TileDataSet::kMaxLevels);
}

std::vector<uint8_t> WriteFuzzWorld() {
  ReconBuffer counter;
  GetFixedWorld()->DoStream(&counter, kFuzzWorldVersion);
  std::vector<uint8_t> out(size_t(counter.GetPosition()));
  ReconBuffer writer(out.data(), int(out.size()), ReconBuffer::kWrite);
  GetFixedWorld()->DoStream(&writer, kFuzzWorldVersion);
  if (writer.Failed()) FuzzFail("a world that read does not write");
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FreshTown();
  std::vector<uint8_t> input(data, data + size);
  ReconBuffer reader(input.data(), int(input.size()), ReconBuffer::kRead);
  GetFixedWorld()->DoStream(&reader, kFuzzWorldVersion);
  if (reader.Failed()) return 0;

  const std::vector<uint8_t> written = WriteFuzzWorld();
  // The lots read again: each lot's story count, the same as its set's now, keeps the set.
  std::vector<uint8_t> copy = written;
  ReconBuffer again(copy.data(), int(copy.size()), ReconBuffer::kRead);
  GetFixedWorld()->DoStream(&again, kFuzzWorldVersion);
  if (again.Failed() || again.GetPosition() != int(copy.size()))
    FuzzFail("a written world does not read back whole");
  if (WriteFuzzWorld() != written) FuzzFail("a written world reads back other layers");

  GetFixedWorld()->ComputeRoomsOnAllLogicalLot();
  LotsLayout* layout = LotsLayout::GetInstance();
  for (int i = 0; i < layout->GetNumLogicalLots(); ++i) {
    const TileDataSet& set = *layout->GetLogicalLotFromIndex(i)->GetTileDataSet();
    for (int level = 1; level <= set.GetNbLevel(); ++level)
      for (int x = 0; x < set.GetXSize(); ++x)
        for (int y = 0; y < set.GetYSize(); ++y)
          if (set.GetRoomLayer().GetLocal(x, y, level) > 251)
            FuzzFail("the room computation left a working value behind");
  }
  return 0;
}
