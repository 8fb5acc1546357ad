/*
 * Holds the shape, position and heights of a lot's tile layers and answers which tile, room or
 * level a place belongs to. The constructor fixes the level count first, since the four layers and
 * the height list are sized from it, and SetLevelHeights later changes all of them together. Floor
 * heights are kept relative to the ground; the elevation found by SetElevation is added by the
 * elevated queries and taken off again in GetLevelFromHeight. Room lookups read the room layer
 * that ComputeLayersData fills, so they are meaningful once that has run.
 */
#include "game/simulator/routing/TileDataSet.h"

#include <algorithm>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

// Must equal kRoomSplit of the room computation, which writes this value for a tile whose two
// diagonal halves are kept apart.
constexpr unsigned char kSplitDiagonalRoom = 251;
// GetLevelFromHeight's slack: a height this little below a floor still counts as on it.
constexpr float kLevelHeightSlack = 0.001f;
// SetElevation's downward ray: from this height, over this range.
constexpr float kElevationRayTop = 100.0f;
// Top and range together end the ray at height 0.0, so ground below that is not met.
constexpr float kElevationRayRange = 100.0f;

}  // namespace

std::shared_ptr<TileDataSet> TileDataSet::m_SharedNullDataSet;

// The members are initialised in the order they are declared: the clamped m_levels must come
// before the layers, and the position before SetElevation, which converts the tile with it.
TileDataSet::TileDataSet(int xSize, int ySize, int xPos, int yPos, int levels,
                         CTilePt elevationTile)
    : m_xSize(xSize),
      m_ySize(ySize),
      m_xPos(xPos),
      m_yPos(yPos),
      m_levels(std::clamp(levels, 1, kMaxLevels)),
      m_floor(xSize, ySize, xPos, yPos, m_levels),
      m_room(xSize, ySize, xPos, yPos, m_levels),
      m_wall(xSize, ySize, xPos, yPos, m_levels),
      m_flag(xSize, ySize, xPos, yPos, m_levels) {
  SetElevation(elevationTile);
  ResetLevelHeights();
}

// Reading and writing share this order, so changing it would make stored lots unreadable. The
// elevation and level heights are not streamed here.
void TileDataSet::DoStream(ReconBuffer* b, int version) {
  m_floor.DoStream(b, version);
  m_room.DoStream(b, version);
  m_wall.DoStream(b, version);
  m_flag.DoStream(b, version);
}

// The room layer needs no clearing here, because ComputeLayersData starts by marking every tile
// unreached.
void TileDataSet::ResetLayers(RoomManager& manager) {
  m_floor.Clear(0);
  m_wall.ClearWalls();
  ComputeLayersData(manager);
}

void TileDataSet::UpdateRoomStyles() {
  m_flag.AndAll(static_cast<unsigned char>(~kTileRoof));
  if (RoomManager* player = RoomManager::GetRoomManager()) player->ResetRoomStyles();
}

bool TileDataSet::OutOfBounds(const CTilePt& local) const {
  return local.GetLevel() > m_levels || local.GetX() < 0 || local.GetX() > m_xSize - 1 ||
         local.GetY() < 0 || local.GetY() > m_ySize - 1;
}

bool TileDataSet::WorldPosOutOfBounds(const CTilePt& world) const {
  return OutOfBounds(WorldToLocalFromTileData(*this, world));
}

// Both corners are inclusive tile indices and z is a level, not a height: 64 by 64 tiles on 2
// levels give (0, 0, 1) to (63, 63, 2).
EBound3 TileDataSet::GetBounds() const {
  return EBound3(EVec3(0.0f, 0.0f, 1.0f),
                 EVec3(float(m_xSize - 1), float(m_ySize - 1), float(m_levels)));
}

EBound3 TileDataSet::GetWorldBounds() const {
  const CTilePt low = LocalToWorldFromTileData(*this, CTilePt(0, 0, 1));
  const CTilePt high = LocalToWorldFromTileData(*this, CTilePt(m_xSize - 1, m_ySize - 1, m_levels));
  return EBound3(low.GetEVec3(), high.GetEVec3());
}

int TileDataSet::ResolveRoomID(const FTilePt& local, int level) const {
  const CTilePt tile(local, level);
  if (OutOfBounds(tile)) return 0;
  int room = m_room.GetLocal(tile.GetX(), tile.GetY(), level);
  if (room != kSplitDiagonalRoom) return room;
  const TileWalls walls = m_wall.GetWallTile(tile);
  const int fx = local.x.Frac();
  const int fy = local.y.Frac();
  const int x = tile.GetX();
  const int y = tile.GetY();
  CTilePt a;
  CTilePt b;
  if (walls.HasWall(kWallDiagonal10)) {
    // The diagonal joins the points where fx + fy is 16. With fx 3 and fy 4, 3 < 12 picks the low
    // half and the neighbours at x - 1 and y - 1; with 12 and 10, 12 < 6 fails and picks those at
    // x + 1 and y + 1.
    const int e = fx < 16 - fy ? -1 : 1;
    a = CTilePt(x + e, y, level);
    b = CTilePt(x, y + e, level);
  } else if (walls.HasWall(kWallDiagonal20)) {
    if (fx < fy) {
      a = CTilePt(x - 1, y, level);
      b = CTilePt(x, y - 1, level);
    } else {
      a = CTilePt(x + 1, y, level);
      b = CTilePt(x, y + 1, level);
    }
  } else {
    return room;
  }
  // The x neighbour decides; the y neighbour is asked only when the first is itself split and so
  // names no single room.
  if (!OutOfBounds(a) && a.GetX() >= 0 && a.GetY() >= 0) {
    room = m_room.GetLocal(a.GetX(), a.GetY(), level);
    if (room == kSplitDiagonalRoom && !OutOfBounds(b))
      room = m_room.GetLocal(b.GetX(), b.GetY(), level);
  }
  return room;
}

// The length of the list becomes the lot's level count, and the height list must end with exactly
// m_levels entries because the height lookup indexes it unchecked. An empty list gives one level
// at 0.0, and five entries lose the fifth.
void TileDataSet::SetLevelHeights(std::vector<float>& heights) {
  m_levels = std::clamp(int(heights.size()), 1, kMaxLevels);
  m_levelHeights = heights;
  // A list shorter than one level keeps the default height of the level it lacks.
  for (int i = int(m_levelHeights.size()); i < m_levels; ++i)
    m_levelHeights.push_back(float(i) * kLevelHeight);
  m_levelHeights.resize(size_t(m_levels));
  m_levelHeights.shrink_to_fit();
  // The layers follow the new count, so that a level accepted by OutOfBounds exists in each of
  // them.
  m_floor.SetZSize(unsigned(m_levels));
  m_room.SetZSize(unsigned(m_levels));
  m_wall.SetZSize(unsigned(m_levels));
  m_flag.SetZSize(unsigned(m_levels));
}

void TileDataSet::ResetLevelHeights() {
  m_levelHeights.clear();
  for (int i = 0; i < m_levels; ++i) m_levelHeights.push_back(float(i) * kLevelHeight);
}

// The clamp keeps the index valid: on a two-level lot, level 0 reads the first floor and level 9
// the second.
float TileDataSet::GetHeightFromGroundOfLevel(int level) const {
  return m_levelHeights[size_t(std::clamp(level, 1, m_levels) - 1)];
}

float TileDataSet::GetHeightFromGroundOfLevel(const CTilePt& local) const {
  return GetHeightFromGroundOfLevel(local.GetLevel());
}

// The room matters only where the first floor is raised: with a first height of 0.5, room 0 gives
// 0.0 on level 1 and room 4 gives 0.5.
float TileDataSet::GetInsideHeightFromGroundOfLevel(unsigned char roomId, int level) const {
  if (roomId == 0 && level == 1) return 0.0f;
  return GetHeightFromGroundOfLevel(level);
}

float TileDataSet::GetInsideHeightFromGroundOfLevel(const CTilePt& local) const {
  const unsigned char room = m_room.GetLocal(local.GetX(), local.GetY(), local.GetLevel());
  return GetInsideHeightFromGroundOfLevel(room, local.GetLevel());
}

float TileDataSet::GetElevatedHeightOfLevel(const CTilePt& local) const {
  return GetHeightFromGroundOfLevel(local) + m_elevation;
}

float TileDataSet::GetInsideElevatedHeightOfLevel(const CTilePt& local) const {
  return GetInsideHeightFromGroundOfLevel(local) + m_elevation;
}

float TileDataSet::GetInsideElevatedHeightOfLevel(unsigned char roomId, int level) const {
  return GetInsideHeightFromGroundOfLevel(roomId, level) + m_elevation;
}

int TileDataSet::GetLevelFromHeight(const float& height) const {
  const float d = height - m_elevation + kLevelHeightSlack;
  for (int i = int(m_levelHeights.size()) - 1; i >= 0; --i)
    if (d >= m_levelHeights[size_t(i)]) return std::min(i + 1, m_levels);
  return 1;
}

int TileDataSet::GetInsideLevelFromHeight(const EVec3& position) const {
  const int level = GetLevelFromHeight(position.z);
  FTilePt point;
  point.SetFromWorldSpace(position);
  CTilePt tile(point, level);
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr || world->GetRoom(tile) == 0) return 1;
  return level;
}

// The zero set first is what remains when no ray hook is installed or the ray meets nothing. The
// constructor calls this, so a hook installed later takes effect only through another call.
void TileDataSet::SetElevation(CTilePt local) {
  m_elevation = 0.0f;
  const ObjectWorldHooks& hooks = cXObject::sWorldHooks;
  if (hooks.rayDown == nullptr) return;
  const CTilePt world = LocalToWorldFromTileData(*this, local);
  EVec3 from = FTilePt(world.GetX(), world.GetY()).ToWorldSpace3();
  from.z = kElevationRayTop;
  float height = 0.0f;
  uint32_t flags = 0;
  if (hooks.rayDown(from, kElevationRayRange, false, &height, &flags)) m_elevation = height;
}

CTilePt LocalToWorldFromTileData(const TileDataSet& data, const CTilePt& local) {
  return CTilePt(local.GetX() + data.GetXPos(), local.GetY() + data.GetYPos(), local.GetLevel());
}

CTilePt WorldToLocalFromTileData(const TileDataSet& data, const CTilePt& world) {
  return CTilePt(world.GetX() - data.GetXPos(), world.GetY() - data.GetYPos(), world.GetLevel());
}

// A tile is 16 raw units: at lot position 10, raw 168 becomes 8, the middle of local tile 0, and
// the fraction is kept.
FTilePt WorldToLocalFromTileData(const TileDataSet& data, const FTilePt& world) {
  return FTilePt(FInt(world.x.Raw() - 16 * data.GetXPos()),
                 FInt(world.y.Raw() - 16 * data.GetYPos()));
}
