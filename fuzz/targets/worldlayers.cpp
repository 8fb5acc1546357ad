// The fixed world's older layout in a house file: the "LotIdArray" and the world-size floor, wall
// and flag layers, one resource a level. The first input byte chooses the resource that the rest
// of the input replaces (0 the "LotIdArray", 1 to 12 a level of the floor, wall or flag layer);
// the others are sound. Whatever loads gives every lot one to four levels, and the rooms computed
// from it leave no working value in the room layer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "engine/utility/StackString.h"
#include "fuzz/FuzzFile.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/files/IFFResFile2.h"
#include "game/simulator/files/MemFileTestDevice.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "tools/arrayres/WorldWriter.h"

namespace {

constexpr int kLayersWorld = 16;
constexpr int kLayersVersion = 160;

void AddLayerResource(iResFile& file, short id, const std::vector<uint8_t>& bytes) {
  Memory::HandleNode* handle = Memory::HAlloc_nodbg(MainHeap(), int(bytes.size()));
  if (handle == nullptr) return;
  if (!bytes.empty()) std::memcpy(Memory::HLock(handle), bytes.data(), bytes.size());
  file.Add(handle, cFixedWorld::kArrayResourceType, id, "Layer", false);
  file.Write(handle);
}

// The sound resource at the choice: 0 the lot table, then 4 levels each of floor, walls, flags.
std::vector<uint8_t> SoundLayerResource(int choice) {
  if (choice == 0) return arrayres::WriteArray(arrayres::LotIdArray({{0, 0, 2}, {8, 2, 4}}), true);
  const int layer = (choice - 1) / 4;
  std::vector<uint8_t> elements;
  const int elementSize = layer == 1 ? arrayres::kWallRecordSize : 1;
  for (int i = 0; i < kLayersWorld * kLayersWorld; ++i) {
    if (layer == 1) {
      const uint8_t record[8] = {
          uint8_t(i % 7 == 0 ? 0x03 : i % 11 == 0 ? 0x10 : 0), 0, 1, 1, 0, 0, 0, 0};
      elements.insert(elements.end(), record, record + 8);
    } else {
      elements.push_back(uint8_t(i * 13));
    }
  }
  return arrayres::WriteArray(
      arrayres::WorldLayerLevel(kLayersWorld, kLayersWorld, elementSize, elements), true);
}

short LayerResourceId(int choice) {
  if (choice == 0) return arrayres::kStoryRsrcID;
  const short bases[3] = {arrayres::kExtFloorRsrcID_new, arrayres::kExtWallRsrcID_new,
                          arrayres::kFlagLayrerRsrcID_new};
  return short(bases[(choice - 1) / 4] | ((choice - 1) % 4));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool made = false;
  LotsLayout* layout = LotsLayout::GetInstance();
  if (!made) {
    WorldLayout::GetInstance()->SetWorldSize(kLayersWorld, kLayersWorld);
    layout->AddLogicalLot(nullptr, 0, 0, 6, 6);
    layout->AddLogicalLot(nullptr, 8, 2, 5, 5);
    cFixedWorld::CreateTheWorld();
    made = true;
  }
  if (size == 0) return 0;
  const int chosen = data[0] % 13;
  MemFileTestDevice device;
  IFFResFile2 file;
  if (file.iResFile::Open(StackString<64>("layers.iff"), iResFile::kOpenReplace) != 0) return 0;
  for (int choice = 0; choice < 13; ++choice) {
    AddLayerResource(file, LayerResourceId(choice),
                     choice == chosen ? std::vector<uint8_t>(data + 1, data + size)
                                      : SoundLayerResource(choice));
  }
  if (GetFixedWorld()->LoadLayerInfo(&file, kLayersVersion) != 0) return 0;
  GetFixedWorld()->ComputeRoomsOnAllLogicalLot();
  for (int i = 0; i < layout->GetNumLogicalLots(); ++i) {
    const TileDataSet& set = *layout->GetLogicalLotFromIndex(i)->GetTileDataSet();
    if (set.GetNbLevel() < 1 || set.GetNbLevel() > 4)
      FuzzFail("a lot has no sound number of levels");
    for (int level = 1; level <= set.GetNbLevel(); ++level)
      for (int x = 0; x < set.GetXSize(); ++x)
        for (int y = 0; y < set.GetYSize(); ++y)
          if (set.GetRoomLayer().GetLocal(x, y, level) > 251)
            FuzzFail("the room computation left a working value behind");
  }
  return 0;
}
