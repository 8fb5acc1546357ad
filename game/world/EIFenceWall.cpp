/*
 * Places a fence model on one wall segment of a tile. The style and the diagonal bits pick the
 * model by name, the segment picks a row of placement offsets, and one matrix joins that row with
 * the house offset and the lot's position. The rooms beside the fence are then looked up from the
 * two points GetPoints returns.
 */
#include "game/world/EIFenceWall.h"

#include "engine/graphics/EWindow.h"
#include "engine/resource/EResourceManager.h"
#include "game/level/lots/LogicalLot.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/world/EHouse.h"
#include "game/world/WallIds.h"

ESTORABLE_DEFINE_TYPE(EIFenceWall, EIWallPart)
ETypeInfo* gpTypeInfo_EIFenceWall = EIFenceWall::RegisterType(0);

int EIFenceWall::m_nInstances = 0;

namespace {

// The placement of a fence by configuration index (RemapWallId): the offsets along y and x and the
// count of eighth turns.
struct EWallSetup {
  float first, second, turns, unused;
};
// Indexed by the result of RemapWallId. Row 1, for example, shifts x by -0.5 and turns by 2 *
// 0.785398, a quarter turn; rows 4 and 5 have no shift and differ only in that turn.
const EWallSetup g_wallConfigs[6] = {
    {0.5f, 0.0f, 0.0f, 0.0f}, {0.0f, -0.5f, 2.0f, 0.0f}, {0.0f, 0.5f, 2.0f, 0.0f},
    {-0.5f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f},
};

}  // namespace

uint32_t EIFenceWall::FenceModelId(WallStyle style, bool diagonal) {
  const char* name = nullptr;
  switch (style) {
    case 2:
    case 14: name = diagonal ? "FENCE_WHITE_PICKET_45" : "FENCE_WHITE_PICKET"; break;
    case 12: name = diagonal ? "FENCE_EXPENSIVE_45" : "FENCE_EXPENSIVE"; break;
    case 13: name = diagonal ? "FENCE_JAPANESE_45" : "FENCE_JAPANESE_STRAIGHT"; break;
    case 16: name = diagonal ? "FENCEEXPENSIVE45" : "FENCEEXPENSIVE"; break;
    default: return 0;
  }
  return EResourceManager::CalcId(name, true);
}

EIFenceWall::EIFenceWall() { ++m_nInstances; }

EIFenceWall::EIFenceWall(TileWallsSegment segment, const CTilePt& tile, WallStyle style,
                         LogicalLot* lot, DiagonalSideSelector side) {
  ++m_nInstances;
  // Tile, segment and side must be set before GetPoints, which is passed only its outputs and a
  // flag.
  m_tile = tile;
  m_segment = segment;
  m_side = side;
  CTilePt p, q;
  GetPoints(p, q, true);
  AddWallPartToLevel(EVec3(tile.GetXf(), tile.GetYf(), 0.0f));
  m_wallModelId = FenceModelId(style, (segment & kWallDiagonals) != 0);
  SetModel(m_wallModelId, false, nullptr, nullptr);
  std::shared_ptr<TileDataSet> tiles = lot != nullptr ? lot->GetTileDataSet() : nullptr;
  const int config = RemapWallId(segment);
  // A negative index would read outside the table, so such a segment gets no shift and no turn.
  const EWallSetup c = config >= 0 ? g_wallConfigs[config] : EWallSetup{0.0f, 0.0f, 0.0f, 0.0f};
  EHouse* house = EHouse::GetCurrentHouse();
  const EVec2 off = house != nullptr ? house->GetHouseOff() : EVec2(0.0f, 0.0f);
  EMat4 m;
  m.Id();
  m.RotateZ(0.785398f * c.turns);
  m[3].x = tile.GetXf() + c.second + off.x + float(tiles ? tiles->GetXPos() : 0);
  m[3].y = tile.GetYf() + c.first + off.y + float(tiles ? tiles->GetYPos() : 0);
  m[3].z = tiles ? tiles->GetInsideElevatedHeightOfLevel(tile) : 0.0f;
  m.SwapXY();
  SetOrient(m);
  // Without tile data the room ids are not written here. The uint8_t cast keeps ids above 127
  // positive in the short.
  if (tiles) {
    m_roomId[0] = short(uint8_t(tiles->ResolveRoomID(p.ToFTilePt(), p.GetLevel())));
    m_roomId[1] = short(uint8_t(tiles->ResolveRoomID(q.ToFTilePt(), q.GetLevel())));
  }
  GetShadowModel();
}

EIFenceWall::~EIFenceWall() { --m_nInstances; }

int EIFenceWall::VisibilityTest(E3DWindow& window) { return window.Test(GetBounds()); }

void EIFenceWall::Draw(ELevelDrawData& drawData) { EIStaticModel::Draw(drawData); }

EFenceWall::EFenceWall(TileWallsSegment segment, const CTilePt& tile, WallStyle style,
                       LogicalLot* lot, DiagonalSideSelector side)
    : ERoomWall(lot) {
  m_parts.push_back(new EIFenceWall(segment, tile, style, lot, side));
}
