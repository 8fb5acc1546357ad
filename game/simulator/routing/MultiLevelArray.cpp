/*
 * Resets the flag layer and holds the explicit instantiations that the header's extern template
 * declarations need at link time.
 */
#include "game/simulator/routing/MultiLevelArray.h"

#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

constexpr unsigned char kFlagInitKeep = 0x4E;

}  // namespace

void CFlagArray::Init() {
  if (TileWorldServices* services = cFixedWorld::GetServices())
    services->TakeLevelMaskRectangle(false);
  for (int z = 0; z < GetZSize(); ++z) {
    cArray<unsigned char>& level = (*this)[z];
    for (int x = 0; x < level.GetXSize(); ++x) {
      cArrayRow row = level[x];
      // An outside tile that is also locked, blocked and not routable, 0xB4, becomes 0x05: outside
      // and buildable.
      for (int y = 0; y < level.GetYSize(); ++y)
        row[y] = static_cast<unsigned char>((row[y] & kFlagInitKeep) | kTileBuildable);
    }
  }
}

template class MultiLevelArray<unsigned char>;
template class MultiLevelArray<TileWallStorage>;
