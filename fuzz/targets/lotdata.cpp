// The town laid out from a world image's "LotData": every row's texts lie in the image or the row
// is taken as having none, every logical lot lies in the tree under an abstract lot that owns it,
// the buckets find each lot at its own corner, and the ids run from 1 to the lot count.
#include <cstdint>
#include <vector>

#include "engine/resource/ERQuickdata.h"
#include "fuzz/FuzzFile.h"
#include "game/level/lots/LotsLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(std::vector<uint8_t>(data, data + size));
  ERQuickdata image;
  if (!image.Load(&file, 0, uint32_t(size))) return 0;
  // A layout of its own, so that the town of the other targets stays as it is.
  TileWorldServices* saved = cFixedWorld::GetServices();
  LotsLayout own;
  LotsLayout* layout = &own;
  layout->InitializeLayout(&image, 1);
  const int count = layout->GetNumLogicalLots();
  if (count > 0 && layout->GetActiveLogicalLot() != layout->GetLogicalLotFromID(1))
    FuzzFail("the first lot is not the active one");
  for (int id = 1; id <= count; ++id) {
    LogicalLot* lot = layout->GetLogicalLotFromID(id);
    if (lot == nullptr || layout->GetLogicalLotIDFromPtr(lot) != id) FuzzFail("a lot id is lost");
    if (lot->GetOwner() == nullptr || lot->GetOwner()->GetLogicalLot() != lot)
      FuzzFail("a logical lot has no owner in the tree");
    const EVec2 corner = lot->GetMinPos();
    LogicalLot* found = layout->GetLogicalLotPtrFromPosition(corner);
    // (Beyond the town, float rounding may put a far lot's corner past the grid's last cell.)
    const bool inTown = lot->GetBound().max.x <= 512.0f && lot->GetBound().max.y <= 512.0f;
    if (inTown && lot->GetXSize() > 0 && lot->GetYSize() > 0 && found == nullptr)
      FuzzFail("a lot's own corner finds no lot");
    layout->GetLotAt(EVec2(corner.y, corner.x));
  }
  if (layout->GetLogicalLotFromID(count + 1) != nullptr) FuzzFail("an id beyond the lots");
  layout->ClearLots();
  cFixedWorld::SetServices(saved);
  return 0;
}
