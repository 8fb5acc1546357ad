/*
 * Turns the floor patterns of the active lot into drawable floors, one per room. BuildTable scans
 * each level row by row, merges neighbouring tiles of equal pattern and room into runs, and files
 * them in a static table by pattern. CreateFloors then drains that table room by room, writes each
 * run as a triangle strip into a shared pool, and groups the strips by shader for drawing. The
 * table is scratch space that is emptied at the end, while the pool entries live as long as their
 * floor. DestroyFloors must run before floors are created again, because a new build refills the
 * pool from its start.
 */
#include "game/world/EIFloor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/EDL.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/resource/EResourceManager.h"
#include "engine/utility/HeightFade.h"
#include "game/level/ELevelDrawData.h"
#include "game/level/ELightGrid.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/level/lots/LogicalLot.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/weather/WeatherManager.h"
#include "game/world/EHouse.h"
#include "game/world/TilePatterns.h"

ESTORABLE_DEFINE_TYPE(EIFloor, EInstance)
ETypeInfo* gpTypeInfo_EIFloor = EIFloor::RegisterType(0);

// The index is the pattern number. The lists are filled by BuildTable and must be empty when it
// starts, since it appends without clearing; EmptyTable leaves them so.
EFloorShdTblNode EFloorShdTblNode::_eFloorOrderTable[EFloorShdTblNode::kPatterns];
std::vector<EFloorStripInfo> EFloorShdTblNode::m_stripsForLighting[EFloorShdTblNode::kLightingRooms];
int EFloorShdTblNode::_m_nStrips = 0;
bool EFloorShdTblNode::m_bTableInited = false;
uint32_t EFloorShdTblNode::m_grassShaderId = 0;

// Keyed by room id. The map owns its floors: DestroyFloors deletes them, and assigning over an
// entry would not.
std::map<int, EIFloor*> EIFloor::m_floors;
int EIFloor::m_nAlloced = 0;
bool EIFloor::m_bRebuildFloors = false;
ERShader* EIFloor::m_sCeilingShader = nullptr;
ERShader* EIFloor::m_sCeilingToFloorShader = nullptr;
int EIFloor::m_nStripsBuilt = 0;

namespace {

constexpr int kBareGround = 10;
constexpr uint8_t kSplit = 251;

// The count is zeroed first, so callers see an empty set when no floor set service is installed.
const FloorTile* FloorSet(int* count) {
  const TilePatternServices& services = GetTilePatternServices();
  *count = 0;
  return services.floorSet != nullptr ? services.floorSet(count) : nullptr;
}

// Rounds up to a multiple of 32: 112 becomes 128, and 128 stays 128.
uint32_t Round32(uint32_t n) { return (n + 31u) & ~31u; }

// A wall side from a room side of a split tile (1 stays 1, 2 gives 4, 3 stays 3, 4 gives 2); an
// unresolved side takes the fallback.
int ConvertRoomSideToWallSide(int side, int fallback) {
  switch (side) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 3;
    case 4: return 2;
    default: return fallback;
  }
}

// The kind-10 rule: bare ground is pattern 0 inside a room and no floor outside.
int ApplyBareGround(int pattern, int room) {
  if (pattern == EFloorShdTblNode::kNoPattern) return pattern;
  const int kind = EFloorShdTblNode::PatternKind(pattern);
  if (kind < 0) return EFloorShdTblNode::kNoPattern;  // outside the set: no floor
  if (kind == kBareGround) return room != 0 ? 0 : EFloorShdTblNode::kNoPattern;
  return pattern;
}

}  // namespace

// ---- the shade table -----------------------------------------------------------------------------

uint32_t EFloorShdTblNode::PatternShaderId(int pattern) {
  InitTable();
  if (pattern == 0) return m_grassShaderId;
  int count = 0;
  const FloorTile* set = FloorSet(&count);
  return set != nullptr && pattern > 0 && pattern < count ? uint32_t(set[pattern].shader) : 0u;
}

int EFloorShdTblNode::PatternKind(int pattern) {
  if (pattern == 0) return kBareGround;
  int count = 0;
  const FloorTile* set = FloorSet(&count);
  // Pattern numbers come from the lot's tile data (save data): one outside the set is no floor.
  return set != nullptr && pattern > 0 && pattern < count ? int(set[pattern].floorType) : -1;
}

// Runs once until EmptyTable clears the flag, so callers may invoke it freely before reading the
// grass shader id.
void EFloorShdTblNode::InitTable() {
  if (m_bTableInited) return;
  m_bTableInited = true;
  m_grassShaderId = EResourceManager::CalcId("EMPTY", true);
}

// Drops only the table's own shader references. Floor groups hold theirs separately and keep
// drawing afterwards.
void EFloorShdTblNode::EmptyTable() {
  m_bTableInited = false;
  for (EFloorShdTblNode& node : _eFloorOrderTable) {
    node.m_strips.clear();
    if (node.m_shader != nullptr) _shaderman.DelRef(node.m_shader, EResourceManager::kDelRefNormal);
    node.m_shader = nullptr;
  }
  for (auto& list : m_stripsForLighting) list.clear();
}

// A pattern outside the table is dropped without being counted.
void EFloorShdTblNode::AddStripToTable(int pattern, const EFloorStripInfo& strip) {
  if (pattern < 0 || pattern >= kPatterns) return;
  _eFloorOrderTable[pattern].m_strips.push_back(strip);
  ++_m_nStrips;
}

void EFloorShdTblNode::AddLightStrip(const EFloorStripInfo& strip) {
  // Rooms 70 and above have no lighting list (room ids reach 250): their runs are not lit by
  // room.
  if (strip.roomId >= kLightingRooms) return;
  m_stripsForLighting[strip.roomId].push_back(strip);
}

// Ties the table's shader reference to the strip list: the first call with strips waiting takes
// it, and a call after the list has been drained gives it back. A caller that keeps the pointer
// beyond that must add a reference of its own, as CreateFloors does for its groups.
ERShader* EFloorShdTblNode::GetShader(int pattern) {
  if (pattern < 0 || pattern >= kPatterns) return nullptr;
  EFloorShdTblNode& node = _eFloorOrderTable[pattern];
  if (!node.m_strips.empty() && node.m_shader == nullptr) {
    const uint32_t id = PatternShaderId(pattern);
    if (id != 0 && _shaderman.IsEnabled())
      node.m_shader = static_cast<ERShader*>(_shaderman.AddRef(id, nullptr, 0));
  } else if (node.m_strips.empty() && node.m_shader != nullptr) {
    _shaderman.DelRef(node.m_shader, EResourceManager::kDelRefNormal);
    node.m_shader = nullptr;
  }
  return node.m_shader;
}

// Reports whether an object of type 13 or 14 on this tile has its lead at the same level. World x
// and y are used for the search, but the level stays the local one.
bool EFloorShdTblNode::CheckForObjectsInCeiling(const TileDataSet& tiles, const CTilePt& local) {
  const CTilePt world = LocalToWorldFromTileData(tiles, local);
  for (ObjectIterator it(CTilePt(world.GetX(), world.GetY(), local.GetLevel()),
                         ObjectIterator::kIterateAll);
       !it.finished(); ++it) {
    cXObject* object = *it;
    if (object == nullptr || (object->GetType() != 13 && object->GetType() != 14)) continue;
    // A multi-tile staircase stands at the level of its lead tile, whatever story its part on
    // this tile climbs to.
    const cXObject* lead = object->GetLeadObject();
    if ((lead != nullptr ? lead : object)->GetLevel() == local.GetLevel()) return true;
  }
  return false;
}

// Tells whether the floor of this tile must be left open for a staircase that rises from the level
// below.
bool EFloorShdTblNode::CheckForObjectsInFloor(const TileDataSet& tiles, const CTilePt& local) {
  const CTilePt world = LocalToWorldFromTileData(tiles, local);
  for (ObjectIterator it(CTilePt(world.GetX(), world.GetY(), local.GetLevel()),
                         ObjectIterator::kIterateAll);
       !it.finished(); ++it) {
    cXObject* object = *it;
    if (object == nullptr || object->GetLevel() != local.GetLevel()) continue;
    const ObjDefinition* def = object->GetDef();
    const bool flagged = def != nullptr && (ObjDefFields::Word(*def, ObjDefFields::kDefFlags) & 0x6) != 0;
    const bool decides = flagged || object->GetType() == 13 || object->GetType() == 14 ||
                         (uint16_t(object->GetData(8)) & 0x2000) != 0;
    if (!decides) continue;
    // The first object that qualifies settles the answer for the tile; later ones are not looked
    // at.
    return CheckForObjectsInCeiling(
        tiles, CTilePt(local.GetX(), local.GetY(), local.GetLevel() - 1));
  }
  return false;
}

// Walks each row along y with one open run. A tile that matches its pattern and room extends it,
// and any other tile closes it and opens the next. Lighting runs are kept beside these and are cut
// only where the room changes or the floor stops. If room 5 has pattern 2 in columns 0 to 3 and
// pattern 6 in columns 4 to 7, the table gets two strips but the lighting list gets one, from 0 to
// 7.
void EFloorShdTblNode::BuildTable(const std::shared_ptr<TileDataSet>& tiles, RoomManager* rooms,
                                  ELightGrid* grid) {
  InitTable();
  _m_nStrips = 0;
  if (!tiles) return;
  const int X = tiles->GetXSize(), Y = tiles->GetYSize();
  const int gx = tiles->GetXPos(), gy = tiles->GetYPos();
  auto vertex = [&](int room, int x, int y) {
    if (grid != nullptr) grid->AddRoomToVertex(room, gx + x, gy + y);
  };
  for (int level = 1; level <= tiles->GetNbLevel(); ++level) {
    for (int x = 0; x < X; ++x) {
      EFloorStripInfo run;
      run.level = uint8_t(level);
      run.row = uint16_t(x);
      run.roomId = tiles->GetRoomLayer().GetLocal(x, 0, level);
      // Starting with no pattern means the first floored tile opens a run without filing an empty
      // one before it.
      int runPattern = kNoPattern;
      uint16_t lightStart = 0;
      int previous = kNoPattern;
      for (int y = 0; y < Y; ++y) {
        const CTilePt tile(x, y, level);
        int pattern = tiles->GetFloorLayer().GetLocal(x, y, level);
        int room = tiles->GetRoomLayer().GetLocal(x, y, level);
        const TileWalls walls = tiles->GetWallLayer().GetWallTile(tile);
        const bool diagonal = walls.HasDiagonal();
        EFloorDiagonalData a, b;
        if (diagonal) {
          if (rooms != nullptr) {
            unsigned char first = 0, second = 0;
            Room::Sides firstSide = Room::kSideNone, secondSide = Room::kSideNone;
            rooms->ResolveDiagonal(tile, &first, &second, &firstSide, &secondSide);
            const bool d20 = walls.HasWall(0x20);
            a.roomId = first;
            // Sides the room manager could not resolve fall back to 1 and 3 when wall 0x20 is
            // present, and to 2 and 4 otherwise, so that the two halves still lie opposite each
            // other.
            a.side = uint16_t(ConvertRoomSideToWallSide(firstSide, d20 ? 1 : 2));
            a.pattern = walls.GetFloorValue(a.side);
            b.roomId = second;
            b.side = uint16_t(ConvertRoomSideToWallSide(secondSide, d20 ? 3 : 4));
            b.pattern = walls.GetFloorValue(b.side);
            // After the swap b is the half that is reached last along y, so its pattern and room
            // are what the run carries on with. With fallback sides 1 and 3, the swap makes b side
            // 1; with 2 and 4, b is already side 4.
            if (a.side == 1 || a.side == 4) std::swap(a, b);
            pattern = int(b.pattern);
            room = b.roomId;
          } else {
            // Without a room manager the halves cannot be told apart, so the pattern of the tile
            // before is carried on.
            pattern = previous;
          }
        } else if (CheckForObjectsInFloor(*tiles, tile)) {
          pattern = kNoPattern;
        }
        // This must come before the comparison with the run, which works on the pattern as drawn
        // and not as stored.
        pattern = ApplyBareGround(pattern, room);
        previous = pattern;
        // The rooms of the tile's corners for the light grid.
        if (!diagonal) {
          vertex(room, x, y), vertex(room, x + 1, y), vertex(room, x + 1, y + 1),
              vertex(room, x, y + 1);
        } else {
          // The open run still carries the room of the near half here, as run.roomId is updated
          // further down. Each half claims three corners, so the two corners on the diagonal are
          // given to both rooms.
          vertex(run.roomId, x, y), vertex(run.roomId, x + 1, y);
          if (b.side < 3) {
            vertex(run.roomId, x + 1, y + 1), vertex(b.roomId, x, y);
          } else {
            vertex(run.roomId, x, y + 1), vertex(b.roomId, x + 1, y);
          }
          vertex(b.roomId, x + 1, y + 1), vertex(b.roomId, x, y + 1);
        }
        if (pattern == runPattern && room == run.roomId) {
          run.col1 = uint16_t(y);
          continue;
        }
        uint16_t endColumn = run.col1, newStart = uint16_t(y);
        // The old run ends and the new one starts inside the same tile, each with a half flag
        // above the column number. When b.side is 4 in column 5, the old run ends at 5 with
        // kHalfLow and the new one starts at 5 with kHalfHigh, and the two triangles together fill
        // the tile.
        if (diagonal) {
          const bool low = b.side >= 3;
          endColumn = uint16_t(y | (low ? kHalfLow : kHalfHigh));
          newStart = uint16_t(y | (low ? kHalfHigh : kHalfLow));
        }
        if (runPattern != kNoPattern) {
          EFloorStripInfo strip = run;
          strip.col1 = endColumn;
          AddStripToTable(runPattern, strip);
          // A change of pattern within a room leaves lightStart alone, so the lighting run goes on
          // across it.
          if (room != run.roomId || pattern == kNoPattern) {
            EFloorStripInfo light = strip;
            light.col0 = lightStart;
            AddLightStrip(light);
            lightStart = newStart;
          }
        } else {
          lightStart = newStart;
        }
        runPattern = pattern;
        run.roomId = uint8_t(room);
        run.col0 = run.col1 = newStart;
      }
      // The last run of a row has no following tile to close it, so it is filed here with its
      // lighting run.
      if (runPattern != kNoPattern) {
        AddStripToTable(runPattern, run);
        EFloorStripInfo light = run;
        light.col0 = lightStart;
        AddLightStrip(light);
      }
    }
  }
}

// Estimates the strip count without touching the table. Diagonals and stair openings are ignored,
// so the result can differ from what BuildTable files. With no tile data there is nothing to
// exceed the limit and the answer is true.
bool EFloorShdTblNode::PreviewTable(const std::shared_ptr<TileDataSet>& tiles) {
  if (!tiles) return true;
  int count = 0;
  for (int level = 1; level <= tiles->GetNbLevel(); ++level) {
    for (int x = 0; x < tiles->GetXSize(); ++x) {
      int runPattern = kNoPattern, runRoom = -1;
      for (int y = 0; y < tiles->GetYSize(); ++y) {
        const int room = tiles->GetRoomLayer().GetLocal(x, y, level);
        const int pattern = ApplyBareGround(tiles->GetFloorLayer().GetLocal(x, y, level), room);
        if (pattern == runPattern && room == runRoom) continue;
        if (pattern != kNoPattern) ++count;
        runPattern = pattern, runRoom = room;
      }
    }
  }
  return count < kMaxPreviewStrips;
}

// Writes one run as a single triangle strip and widens the bounds by each vertex. Columns go to x
// and rows to y, the reverse of the tile coordinates, which is why the offset's y is added to px
// and its x to py. The first vertex of a floor replaces the bounds instead of extending them, so
// the caller must share one flag across all strips of that floor.
int EFloorShdTblNode::BuildStrip(ERC* rc, const EFloorStripInfo& strip, const EVec2& offset,
                                 EFloorTileStrip& out, bool withNormals, const TileDataSet& tiles,
                                 EBound3& bounds, bool& first) {
  const uint16_t f0 = strip.col0 & ~kColumnMask, f1 = strip.col1 & ~kColumnMask;
  const float row = float(strip.row + tiles.GetXPos());
  const int c0 = (strip.col0 & kColumnMask) + tiles.GetYPos();
  const int c1 = (strip.col1 & kColumnMask) + tiles.GetYPos();
  const int n = c1 - c0 + 1;
  // A run of n whole tiles needs n + 1 vertex pairs, and a half tile at either end saves one
  // vertex. Columns 3 to 5 give n = 3 and 8 vertices, or 7 if one end is a half.
  const int t = 2 * n + 2 - (f0 != 0 ? 1 : 0) - (f1 != 0 ? 1 : 0);
  // Positions take 16 bytes a vertex, texture coordinates 8 and normals 4, each block padded to 32
  // bytes. For 7 vertices that is 128 + 64 + 32 = 224 bytes.
  const uint32_t posBytes = Round32(uint32_t(t) * 16u), texBytes = Round32(uint32_t(t) * 8u);
  const uint32_t normBytes = withNormals ? Round32(uint32_t(t) * 4u) : 0u;
  const uint32_t size = posBytes + texBytes + normBytes;
  // FreeStrip looks at _pGfx again to choose the matching release call, so the graphics object
  // must not appear or vanish while strips exist.
  void* block = _pGfx != nullptr ? _pGfx->AllocVertexData(size, "EIFloor") : std::malloc(size);
  static_cast<EFloorStripInfo&>(out) = strip;
  out.vertexCount = uint32_t(t);
  out.vertexData = block;
  out.vertexDataSize = size;
  if (block == nullptr) return 0;
  // Clearing matters: put leaves the fourth position float and three of the four normal bytes
  // unwritten, and they must be zero for the normal to point straight up.
  std::memset(block, 0, size);
  auto* positions = static_cast<float*>(block);
  auto* texcoords = reinterpret_cast<float*>(static_cast<uint8_t*>(block) + posBytes);
  auto* normals =
      withNormals ? reinterpret_cast<int8_t*>(static_cast<uint8_t*>(block) + posBytes + texBytes)
                  : nullptr;
  const float px = float(c0) + offset.y, py = row + offset.x;
  const float h = tiles.GetInsideElevatedHeightOfLevel(strip.roomId, strip.level) + 0.005f;
  // Integer division keeps u a whole number at the tile edges: n = 3 starts at -1.
  float u = -float(n / 2);
  int k = 0;
  auto put = [&](float x, float y, float v) {
    positions[4 * k] = x, positions[4 * k + 1] = y, positions[4 * k + 2] = h;
    texcoords[2 * k] = u, texcoords[2 * k + 1] = v;
    if (normals != nullptr) normals[4 * k + 2] = 127;
    const EVec3 p(x, y, h);
    if (first) {
      bounds = EBound3(p, p);
      first = false;
    } else {
      bounds += p;
    }
    ++k;
  };
  float d = -0.5f;
  // A half tile at the start contributes one corner on its left edge instead of a pair. The pairs
  // then begin one tile further on, at d = 0.5.
  if (f0 != 0) {
    if (f0 == kHalfLow) {
      put(px - 0.5f, py - 0.5f, 0.0f);
    } else {
      put(px - 0.5f, py + 0.5f, 1.0f);
    }
    u += 1.0f;
    d += 1.0f;
  }
  const int pairs = (t - (f0 != 0 ? 1 : 0) - (f1 != 0 ? 1 : 0)) / 2;
  for (int i = 0; i < pairs; ++i, d += 1.0f, u += 1.0f) {
    put(px + d, py - 0.5f, 0.0f);
    put(px + d, py + 0.5f, 1.0f);
  }
  // By now d stands at the right edge of the last tile, where a half tile closes with a single
  // corner.
  if (f1 != 0) {
    if (f1 == kHalfLow) {
      put(px + d, py - 0.5f, 0.0f);
    } else {
      put(px + d, py + 0.5f, 1.0f);
    }
  }
  if (rc != nullptr)
    rc->TriStripRef(t, positions, texcoords, nullptr, normals, nullptr, nullptr, false);
  return t;
}

// Clears the pool entry as well, so freeing it a second time does nothing.
void EFloorShdTblNode::FreeStrip(EFloorTileStrip& strip) {
  if (strip.vertexData != nullptr) {
    if (_pGfx != nullptr) {
      _pGfx->FreeVertexData(strip.vertexData);
    } else {
      std::free(strip.vertexData);
    }
  }
  strip.vertexData = nullptr;
  strip.vertexCount = strip.vertexDataSize = 0;
}

// ---- the floors ----------------------------------------------------------------------------------

EIFloor::EIFloor() {
  ClearFlags(kStaticModel);
  AddFlags(kRoomFloor);
  ++m_nAlloced;
}

// Delegates to the default constructor, which sets the flags and counts the instance once.
EIFloor::EIFloor(uint8_t roomId) : EIFloor() { m_roomId = roomId; }

// The floor leaves its level before its groups go, so the level does not keep a pointer to it.
EIFloor::~EIFloor() {
  if (GetLevel() != nullptr) GetLevel()->RemoveInstance(this);
  DeleteGroups();
  --m_nAlloced;
}

void EIFloor::DeleteGroups() {
  while (m_groups != nullptr) {
    EFloorTileGroup* group = m_groups;
    m_groups = group->next;
    for (int i = 0; i < group->stripCount; ++i) EFloorShdTblNode::FreeStrip(group->firstStrip[i]);
    if (group->displayList != nullptr && _pGfx != nullptr)
      _pGfx->FreeDL(group->displayList, kRCDisplayList);
    if (group->shader != nullptr) _shaderman.DelRef(group->shader, EResourceManager::kDelRefNormal);
    delete group;
  }
}

// Both results start as the room id itself; only a valid room known to the manager replaces the
// lighting group.
void EIFloor::FloorRoom(uint32_t roomId, bool, short& room, short& lightingGroup) {
  room = lightingGroup = short(roomId);
  RoomManager* rooms = RoomManager::GetRoomManager();
  if (rooms == nullptr || !EHouse::VALIDROOMID(short(roomId))) return;
  if (const Room* found = rooms->GetRoom(static_cast<unsigned char>(roomId)))
    lightingGroup = short(found->GetLightingGroup());
}

// Returns without building if tile data, strip pool or room manager is missing. Each strip is
// erased from the table once a room claims it, so it is drawn by one floor only.
void EIFloor::CreateFloors(EHouse* house) {
  m_nStripsBuilt = 0;
  TileWorldServices* services = cFixedWorld::GetServices();
  LogicalLot* lot = services != nullptr ? services->GetActiveLogicalLot() : nullptr;
  std::shared_ptr<TileDataSet> tiles = lot != nullptr ? services->GetTileDataSet(lot) : nullptr;
  EFloorTileStrip* pool = GetTilePatternServices().tileStripPool != nullptr
                              ? GetTilePatternServices().tileStripPool()
                              : nullptr;
  if (!tiles || pool == nullptr) return;
  RoomManager* rooms = services->GetRoomManager(lot);
  if (rooms == nullptr) return;
  ERLevel* level = house != nullptr ? house->GetCurrentERLevel() : nullptr;
  ELightGrid* grid = house != nullptr && house->GetWorldLighting() != nullptr
                         ? &house->GetWorldLighting()->GetLightGrid()
                         : nullptr;
  EFloorShdTblNode::BuildTable(tiles, rooms, grid);
  const EVec2 offset = house != nullptr ? house->GetHouseOff() : EVec2(0.0f, 0.0f);
  int count = 0;
  int floorsMade = 0;
  bool full = false;
  for (auto& [id, owned] : rooms->GetRoomCollection()) {
    const Room* room = owned.get();
    if (full) break;
    // Unused rooms are skipped, and so are outside rooms, except room 0.
    if (room == nullptr || room->Used() == 0 || (room->IsOutside() && id != 0)) continue;
    // Floors deleted again below for lack of groups count towards this limit too.
    if (floorsMade >= kMaxFloors) break;  // a full pool ends the build
    auto* floor = new EIFloor(id);
    ++floorsMade;
    floor->RegisterThisSideFn(id, &EIFloor::FloorRoom);
    bool first = true;
    int patternCount = 0;
    FloorSet(&patternCount);
    // The lower bound of 1 lets pattern 0 be tried even with an empty floor set.
    for (int p = 0; p < EFloorShdTblNode::kPatterns && p < std::max(patternCount, 1) && !full;
         ++p) {
      // Patterns without a shader draw nothing. (Without a shader manager, as in the tools, the
      // pattern's shader id decides and the groups keep no shader.)
      ERShader* shader = EFloorShdTblNode::GetShader(p);
      if (EFloorShdTblNode::PatternShaderId(p) == 0 || (_shaderman.IsEnabled() && shader == nullptr))
        continue;
      std::vector<EFloorStripInfo>& strips = EFloorShdTblNode::_eFloorOrderTable[p].m_strips;
      ERC* rc = nullptr;
      // A group stores only its first strip and a count, so its strips must take consecutive pool
      // entries.
      EFloorTileStrip* firstStrip = pool + count;
      int built = 0;
      int groupLevel = 1;
      for (auto it = strips.begin(); it != strips.end();) {
        const bool mine = it->roomId == id || (it->roomId == 0 && id == 0);
        if (!mine) {
          ++it;
          continue;
        }
        // Reaching the pool limit stops the build, but the strips already written still become a
        // group and the current floor is kept.
        if (count >= kStripPoolSize - 1) {
          full = true;
          break;
        }
        if (it->roomId != id && floor->m_numRooms < 64) {
          bool listed = false;
          for (int r = 0; r < floor->m_numRooms; ++r) listed = listed || floor->m_rooms[r] == it->roomId;
          if (!listed) floor->m_rooms[floor->m_numRooms++] = it->roomId;
        }
        if (rc == nullptr && _pGfx != nullptr) {
          rc = _pGfx->Open(kRCDisplayList);
          if (rc != nullptr) rc->SetName("EIFloor::CreateFloors");
        }
        groupLevel = it->level;
        EFloorShdTblNode::BuildStrip(rc, *it, offset, pool[count], true, *tiles, floor->m_box,
                                     first);
        ++count;
        ++built;
        it = strips.erase(it);
      }
      if (built == 0) {
        // A list opened before any strip was built still has to be closed and released.
        if (rc != nullptr) _pGfx->FreeDL(_pGfx->Close(rc), kRCDisplayList);
        continue;
      }
      auto* group = new EFloorTileGroup();
      group->displayList = rc != nullptr ? _pGfx->Close(rc) : nullptr;
      group->stripCount = built;
      group->firstStrip = firstStrip;
      // The group's own reference, dropped in DeleteGroups. It outlives the table's, which
      // EmptyTable gives up at the end of the build.
      if (shader != nullptr) _shaderman.AddRef(shader);
      group->shader = shader;
      group->notOutside = id != 0;
      group->level = groupLevel;
      group->next = floor->m_groups;
      floor->m_groups = group;
    }
    floor->SetBounds(floor->m_box);
    if (floor->m_groups == nullptr) {
      delete floor;
      continue;
    }
    m_floors[id] = floor;
    if (level != nullptr) level->InsertInstance(floor, nullptr);
  }
  m_nStripsBuilt = count;
  // Also discards strips that no room claimed.
  EFloorShdTblNode::EmptyTable();
}

void EIFloor::DestroyFloors() {
  for (auto& [id, floor] : m_floors) delete floor;
  m_floors.clear();
}

bool EIFloor::TestCreateFloors(const std::shared_ptr<TileDataSet>& tiles) {
  return EFloorShdTblNode::PreviewTable(tiles);
}

// Takes two references to the same shader, one for each pointer, to match the two that
// UnloadCeilingShader drops. Both pointers stay as they are if shaders are disabled or the id is
// not valid.
void EIFloor::LoadCeilingShader() {
  if (!_shaderman.IsEnabled()) return;
  const uint32_t id = EResourceManager::CalcId("CEILING", true);
  if (!_shaderman.IsValid(id)) return;
  m_sCeilingShader = static_cast<ERShader*>(_shaderman.AddRef(id, nullptr, 0));
  m_sCeilingToFloorShader = static_cast<ERShader*>(_shaderman.AddRef(id, nullptr, 0));
}

void EIFloor::UnloadCeilingShader() {
  for (ERShader** s : {&m_sCeilingShader, &m_sCeilingToFloorShader}) {
    if (*s != nullptr) _shaderman.DelRef(*s, EResourceManager::kDelRefNormal);
    *s = nullptr;
  }
}

int EIFloor::VisibilityTest(E3DWindow& window) { return window.Test(GetBounds()); }

const char* EIFloor::GetInstName(InstType& type) {
  type = InstType(2);
  return "I'm an EIFloor obj";
}

// Copies the lights of this floor's lighting group into a fixed-size set and stops at its limits.
// Without a level or its lighting, the set stays at its defaults.
void EIFloor::GetLights(ELights& lights) const {
  lights = ELights();
  ERLevel* level = GetLevel();
  WorldLighting* lighting = level != nullptr ? level->GetWorldLighting() : nullptr;
  if (lighting == nullptr) return;
  const ELightGrid& grid = lighting->GetLightGrid();
  short room = 0, group = 0;
  const_cast<EIFloor*>(this)->GetLocationId(room, group);
  const ELightGrid::RoomData& data = grid.GetRoomData(group);
  lights.ambient.colour = data.ambient.colour;
  for (int i = 0; i < data.dirCount && i < ELights::kMaxDirLights; ++i) {
    lights.dir[i].colour = data.dirLights[i].colour;
    // For directional lights the grid's position field is used as the direction.
    lights.dir[i].direction = data.dirLights[i].position;
    ++lights.numDirLights;
  }
  // Point lights lie in one shared array, and a group owns the range from pointFirst up to but not
  // including pointEnd.
  for (int i = data.pointFirst; i < data.pointEnd && lights.numPointLights < ELights::kMaxPointLights;
       ++i) {
    const ELightGrid::LightData& light = grid.GetLights()[i];
    EPointLight& out = lights.point[lights.numPointLights++];
    out.position = light.position;
    out.range = light.range;
    out.colour = light.colour;
  }
}

bool EIFloor::IsRainFloorShader(const ERShader& shader) {
  // A floor that shows in the rain: its first pass's mode byte is exactly 1.
  const EShader* drawn = shader.GetShader();
  // Falls back to the loaded definition when the shader has no drawn counterpart. The pass count
  // is tested before pass 0 is read.
  const EShaderDef& def = drawn != nullptr ? drawn->GetShaderDef() : shader.GetLoadedDef();
  return def.m_passes.GetSize() > 0 && def.m_passes[0].m_modes[0] == 1;
}

void EIFloor::DrawFlooring(ERC* rc, EFloorTileGroup* group) {
  if (rc == nullptr || group->shader == nullptr) return;
  group->shader->Select(rc, 0);
  float alpha = 1.0f;
  if (group->level > g_heightFade.GetStoryToDisplay()) alpha = 0.0f;
  if (alpha > 0.0f && EHouse::GetCurrentHouse() != nullptr && IsRainFloorShader(*group->shader)) {
    const WeatherManager* weather = GetWeatherManager();
    alpha = weather != nullptr ? weather->GetRainBlend() : 0.0f;
  }
  if (alpha <= 0.05f) return;
  rc->ModelMatrixId();
  rc->SetAlpha(alpha);
  rc->SetMipMap(0.2f, 0);
  ELights lights;
  GetLights(lights);
  rc->Lights(&lights);
  if (group->displayList != nullptr) rc->DisplayList(group->displayList);
}

void EIFloor::Draw(ELevelDrawData& dd) {
  ERC* rc = dd.GetRenderContext();
  if (rc == nullptr) return;
  rc->ModelMatrixId();
  for (EFloorTileGroup* group = m_groups; group != nullptr; group = group->next)
    DrawFlooring(rc, group);
  // The groups select shaders directly on the render context, so the draw data is told that its
  // shader state is out of date.
  dd.DirtyShader();
}

// Draws each group's geometry untextured with the given stencil reference. Neither story nor rain
// is checked here, so groups that DrawFlooring would skip are included.
void EIFloor::DrawStencil(ELevelDrawData& dd, int reference) {
  ERC* rc = dd.GetRenderContext();
  if (rc == nullptr) return;
  rc->ModelMatrixId();
  rc->Texture(nullptr, 0);
  rc->Stencil(2, reference, 0);
  for (EFloorTileGroup* group = m_groups; group != nullptr; group = group->next)
    if (group->displayList != nullptr) rc->DisplayList(group->displayList);
  // Resets the stencil state so that later drawing does not inherit the reference.
  rc->Stencil(0, 0, 0);
  dd.DirtyShader();
}

// Sets no matrix, texture or shader, so the lists run under whatever state the caller has
// prepared.
void EIFloor::DrawShadow(ELevelDrawData& dd) {
  ERC* rc = dd.GetRenderContext();
  if (rc == nullptr) return;
  for (EFloorTileGroup* group = m_groups; group != nullptr; group = group->next)
    if (group->displayList != nullptr) rc->DisplayList(group->displayList);
}
