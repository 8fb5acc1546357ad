/*
 * Groups a lot's walls into runs and keeps, per room, what decides how they are drawn. ERoom::Init
 * scans the wall layer once for each face direction; ProcessCell starts, extends or ends the
 * current ERoomWall, which holds one EIWallPart per tile. InitRoomLookupTab then files the runs by
 * room id, and UpdateWallFade refreshes the opacity, roof and distance records from those tables,
 * so changed tile data needs a new Init. PreviewWallBuild makes the same scans without building
 * parts, to test the limits. Other functions remove walls from the tile data, and InstallServices
 * offers some of this through function pointers.
 */
#include "game/world/ERoom.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/ERC.h"
#include "game/level/EIStaticSubModel.h"
#include "game/level/ERLevel.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsServices.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/WallRenderServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/CameraWallFade.h"
#include "game/world/EHouse.h"
#include "game/world/EIFenceWall.h"
#include "game/world/EIWallPart.h"
#include "game/world/WallIds.h"

// Totals of the last Init that built walls; an Init that returns early leaves them unchanged.
int ERoomWall::m_wallCount = 0;
int ERoomWall::m_tileCount = 0;

WallFadeParms ERoom::s_wallFadeParmsDC("DC Wall Fade Tunning", -0.75f, 0.15f, false);
WallFadeParms ERoom::s_wallFadeParmsClassic("Classic Wall Fade Tunning", -1.71f, 1.5f, false);
WallFadeParms* ERoom::s_wallFadeParms = &ERoom::s_wallFadeParmsDC;

namespace {

// The room layer's mark for a tile divided by a diagonal wall; the two real room ids come from
// ResolveDiagonal.
constexpr uint8_t kSplitRoom = 251;

bool RoomDebugOption(const char* name) {
  const auto& hooks = cXObject::sPresentationHooks;
  return hooks.debugOption != nullptr && hooks.debugOption(name);
}

// Gives the bit's position, which SplitTest takes as its index: 1 gives 0, 4 gives 2 and 8 gives
// 3.
int SegmentLog2(TileWallsSegment segment) {
  int i = 0;
  while (segment > 1) segment >>= 1, ++i;
  return i;
}

bool ShellWallsWanted(LogicalLot* lot) {
  return (lot != nullptr && lot->GetShell() != nullptr) ||
         RoomDebugOption("render_shell_ext_dyn_walls");
}

}  // namespace

// ---- ERoomWall -----------------------------------------------------------------------------------

ERoomWall::ERoomWall(LogicalLot* lot) : m_pLot(lot) {
  m_shortDistToCam[0] = m_shortDistToCam[1] = 0.0f;
}

ERoomWall::ERoomWall(TileWallsSegment segment, LogicalLot* lot, DiagonalSideSelector side,
                     const CTilePt& tile, bool create)
    : m_start(tile), m_end(tile), m_segment(segment), m_side(side), m_pLot(lot) {
  std::shared_ptr<TileDataSet> tiles = lot != nullptr ? lot->GetTileDataSet() : nullptr;
  if (tiles) {
    const uint8_t room = tiles->GetRoomLayer().GetLocal(tile.GetX(), tile.GetY(), tile.GetLevel());
    m_roomId = room;
    // A divided tile belongs to two rooms, so the side of the face decides which one the run is
    // filed under. If the first room is not on the wanted side, the second is taken; a face with
    // side 0 stays in room 0.
    if (room == kSplitRoom) {
      m_roomId = 0;
      unsigned char first = 0, second = 0;
      Room::Sides firstSide = Room::kSideNone, secondSide = Room::kSideNone;
      lot->GetRoomManager()->ResolveDiagonal(tile, &first, &second, &firstSide, &secondSide);
      const int wanted = side == 1 ? 1 : side == 3 ? 3 : side == 2 ? 4 : side == 4 ? 2 : 0;
      if (side != 0) m_roomId = short(firstSide == wanted ? first : second);
    }
  }
  // A run made only for counting stops here and has no parts, so the methods that loop over the
  // parts find nothing to do.
  if (create) {
    TileWalls walls = tiles ? tiles->GetWallLayer().GetWallTile(tile) : TileWalls();
    auto* part = new EIWallPart(walls, segment, side, tile, lot);
    m_parts.push_back(part);
    m_bCollisionWallOnly = part->IsCollisionWallOnly();
  }
}

ERoomWall::~ERoomWall() {
  // The run owns its parts and releases them through SafeDelete, not with a plain delete.
  for (EIWallPart* part : m_parts)
    if (part != nullptr) part->SafeDelete();
  m_parts.clear();
}

void ERoomWall::AddTile(const CTilePt& tile, TileWalls& walls, TileWallsSegment segment,
                        DiagonalSideSelector side, bool create) {
  m_end = tile;
  if (!create) return;
  auto* part = new EIWallPart(walls, segment, side, tile, m_pLot);
  m_parts.push_back(part);
  // One such part marks the whole run, and ERoom::DrawWallpaperPreview then skips it.
  if (part->IsCollisionWallOnly()) m_bCollisionWallOnly = true;
}

void ERoomWall::SetWallUpDownMode(int state) {
  for (EIWallPart* part : m_parts) part->SetWallState(state);
}

bool ERoomWall::CalWallsOpaque(int context) {
  // A run without parts counts as not opaque. The lowest bit of context picks one of the two
  // stored answers, so the two contexts do not overwrite each other.
  bool opaque = !m_parts.empty();
  for (EIWallPart* part : m_parts)
    if (!part->IsOpaque()) {
      opaque = false;
      break;
    }
  m_bWallsOpaque[context & 1] = opaque;
  return opaque;
}

float ERoomWall::CalShortDistToCam(int context) {
  // Distances here are squared, as d * d is a dot product: a part 30 units away gives 900, and the
  // starting 10000 stands for 100 units. That value remains when no part is visible or there is no
  // camera eye.
  float best = 10000.0f;
  EVec3 eye(0.0f, 0.0f, 0.0f);
  if (!m_parts.empty() && GetWallFadeCameraEye(&eye)) {
    for (EIWallPart* part : m_parts) {
      if (!part->GetVisible(context)) continue;
      EMat4 m;
      part->GetOrient(m);
      const EVec3 d = EVec3(m[3].x, m[3].y, m[3].z) - eye;
      best = std::min(best, d * d);
    }
  }
  m_shortDistToCam[context & 1] = best;
  return best;
}

int ERoomWall::CountWalls() const {
  int n = 0;
  for (EIWallPart* part : m_parts) n += part != nullptr ? 1 : 0;
  return n;
}

// Takes the centres of the run's end tiles and moves them to the ends of the wall face. It expects
// a to be the end where the scan began. A single tile centred on (2, 4) with segment 1 becomes
// (1.45, 3.55) to (2.55, 3.55): longer by 0.05 at both ends and 0.05 inside the tile's edge.
void ERoomWall::GetWallDims(TileWallsSegment segment, DiagonalSideSelector side, EVec3& a, EVec3& b) {
  // The house offset is kept in tile order; positions are in world order.
  EHouse* house = EHouse::GetCurrentHouse();
  const EVec2 off = house != nullptr ? house->GetHouseOff() : EVec2(0.0f, 0.0f);
  a.x += off.y, a.y += off.x;
  b.x += off.y, b.y += off.x;
  // A diagonal face moves 0.05 off its line, towards the left-hand normal on `towards`.
  auto moveOff = [&a, &b](bool towards) {
    EVec3 d = b - a;
    // For a line along (1, 1) the unit normal is about (0.71, -0.71), so the shift is about
    // (0.035, -0.035), or its opposite when towards is false.
    EVec3 n(d.y, -d.x, 0.0f);
    n.Normalize();
    const EVec3 step = n * (towards ? 0.05f : -0.05f);
    a = a + step;
    b = b + step;
  };
  switch (segment) {
    case 1: a.x -= 0.55f, b.x += 0.55f, a.y -= 0.45f, b.y -= 0.45f; break;
    case 2: a.y -= 0.55f, b.y += 0.55f, a.x -= 0.45f, b.x -= 0.45f; break;
    case 4: a.x -= 0.55f, b.x += 0.55f, a.y += 0.45f, b.y += 0.45f; break;
    case 8: a.y -= 0.55f, b.y += 0.55f, a.x += 0.45f, b.x += 0.45f; break;
    case 0x20:
      a = a - EVec3(0.5f, 0.5f, 0.0f);
      b = b + EVec3(0.5f, 0.5f, 0.0f);
      moveOff(side == 1);
      break;
    case 0x10:
      a = a + EVec3(0.5f, 0.5f, 0.0f);
      b = b - EVec3(0.5f, 0.5f, 0.0f);
      // Together with the two lines above, a moves by (-0.5, +0.5) and b by (+0.5, -0.5), because
      // on this diagonal world x rises while y falls along the run.
      a.x -= 1.0f, b.x += 1.0f;
      moveOff(side == 2);
      break;
    default: break;
  }
}

EVec3 ERoomWall::GetWallNormalOnSideOfCursor(TileWallsSegment segment, DiagonalSideSelector side,
                                             const EVec3& a, const EVec3& b, const EVec2&) {
  EVec3 d = b - a;
  d.Normalize();
  // Starts from the left-hand normal and turns it round where that would point away from the
  // face's own tile. Segment 1 runs along +x and keeps (0, 1); segment 4 runs the same way but
  // needs (0, -1). The cursor argument does not affect the result.
  EVec3 n(-d.y, d.x, 0.0f);
  if (segment == 2 || segment == 4 || side == 1 || side == 2) n = n * -1.0f;
  return n;
}

int ERoomWall::DrawWallpaperPreview(ERC* rc, const EVec2& cursor) {
  const std::shared_ptr<TileDataSet> tiles = m_pLot != nullptr ? m_pLot->GetTileDataSet() : nullptr;
  // The end tiles in world order, on their levels' floors.
  auto worldPosition = [&tiles](const CTilePt& t) {
    const float x = t.GetXf() + float(tiles ? tiles->GetXPos() : 0);
    const float y = t.GetYf() + float(tiles ? tiles->GetYPos() : 0);
    return EVec3(y, x, tiles ? tiles->GetInsideElevatedHeightOfLevel(t) : 0.0f);
  };
  EVec3 a = worldPosition(m_start);
  EVec3 b = worldPosition(m_end);
  GetWallDims(m_segment, m_side, a, b);
  // For a straight run of three tiles the centres are 2 apart and GetWallDims adds 1.1, so 3.1 is
  // cut to 3. The length is returned even when rc is null and nothing is drawn.
  const int length = int(a.x == b.x ? std::fabs(a.y - b.y) : std::fabs(a.x - b.x));
  const EVec3 n = GetWallNormalOnSideOfCursor(m_segment, m_side, a, b, cursor);
  // Lifts the quad a little off the wall face so that the two surfaces do not fight for the same
  // depth.
  a = a + n * 0.04f;
  b = b + n * 0.04f;
  // The texture repeats a whole number of times, at least once; a length of 3.1 gives 3.
  const float repeat = std::max(1.0f, float(int((b - a).Mag())));
  const float h = TileDataSet::GetInteriorWallHeight();
  // Top pair first, then the bottom pair: the order a triangle strip needs to fill the rectangle.
  // The uv table follows the same order.
  const EVec3 corners[4] = {EVec3(a.x, a.y, a.z + h), EVec3(b.x, b.y, a.z + h), EVec3(a.x, a.y, a.z),
                            EVec3(b.x, b.y, a.z)};
  const EVec2 uv[4] = {EVec2(0.0f, 1.0f), EVec2(repeat, 1.0f), EVec2(0.0f, 0.0f), EVec2(repeat, 0.0f)};
  EGEVert quad[4];
  for (int i = 0; i < 4; ++i) {
    quad[i].m_position = EVec4(corners[i].x, corners[i].y, corners[i].z, 1.0f);
    quad[i].m_texcoord = EVec4(uv[i].x, uv[i].y, 0.0f, 0.0f);
    const int colour[4] = {0, 127, 0, 255};
    for (int k = 0; k < 4; ++k) {
      quad[i].m_colour[k] = colour[k];
      quad[i].m_extra[k] = 128;
    }
  }
  if (rc != nullptr) rc->TriStrip(quad, 4);
  return length;
}

EIWallPart* ERoomWall::GetWallAtTile(const CTilePt& tile) const {
  for (EIWallPart* part : m_parts) {
    CTilePt p;
    part->GetPoint(p, false);
    // The level is compared separately, so a part on another storey at the same x and y is not
    // returned.
    if (p == tile && p.GetLevel() == tile.GetLevel()) return part;
  }
  return nullptr;
}

bool ERoomWall::HasSegment(TileWallsSegment segment, const CTilePt& p, const CTilePt& q) const {
  // A run holds a single segment kind, so a different one can be refused before looking at the
  // tiles.
  if (segment != m_segment) return false;
  if (m_start == m_end && p == q) return p == m_start;
  const int dir = CTilePt::GetTileDirection(m_start, m_end);
  if (dir < 0 || dir > 7) return false;
  const CTilePt step(eCTilePtDir(dir), 0);
  bool foundP = false, foundQ = false;
  CTilePt t = m_start;
  for (int guard = 0; guard < 4096; ++guard) {
    t.Set(t.GetX() + step.GetX(), t.GetY() + step.GetY());
    foundP = foundP || t == p;
    foundQ = foundQ || t == q;
    if (t == m_end) break;
  }
  return foundP && foundQ;
}

int ERoomWall::DeleteWallAtTile(const CTilePt& tile) {
  std::shared_ptr<TileDataSet> tiles = m_pLot != nullptr ? m_pLot->GetTileDataSet() : nullptr;
  if (!tiles) return 0;
  TileWalls walls = tiles->GetWallLayer().GetWallTile(tile);
  ERoom* rooms = ERoom::GetActive();
  // The ERoom method works on its arguments and reads no wall lists, so an empty object can stand
  // in when no lot is active.
  ERoom scratch;
  return (rooms != nullptr ? rooms : &scratch)
      ->DeleteWallAtTile(tiles, LocalToWorldFromTileData(*tiles, tile), walls, m_segment);
}

void ERoomWall::RemoveWallsFromWorld() {
  CTilePt t = m_start;
  // The start tile is removed by itself because the loop below steps before it deletes.
  DeleteWallAtTile(t);
  if (m_start == m_end) return;
  const int dir = CTilePt::GetTileDirection(m_start, m_end);
  if (dir < 0 || dir > 7) return;
  const CTilePt step(eCTilePtDir(dir), 0);
  // The walk normally stops at m_end; the bound ends it if the steps miss that tile.
  for (int guard = 0; guard < 4096; ++guard) {
    t.Set(t.GetX() + step.GetX(), t.GetY() + step.GetY());
    DeleteWallAtTile(t);
    if (t == m_end) break;
  }
}

// ---- ERoom ---------------------------------------------------------------------------------------

ERoom::ERoom() = default;

ERoom::~ERoom() { ClearLists(); }

// The cast relies on the wall manager being the object that makeRoomRenderObject in
// InstallServices created. The result is null without services or an active lot, and callers have
// to test it.
ERoom* ERoom::GetActive() {
  TileWorldServices* services = cFixedWorld::GetServices();
  LogicalLot* lot = services != nullptr ? services->GetActiveLogicalLot() : nullptr;
  return lot != nullptr ? static_cast<ERoom*>(services->GetWallManager(lot)) : nullptr;
}

void ERoom::ClearLists() {
  // The room table points at runs that the lists own, so it is emptied before they are released.
  m_wallsByRoom.clear();
  m_occluders.clear();
  for (auto& list : m_wallLists) {
    for (ERoomWall* run : list) run->SafeDelete();
    list.clear();
  }
}

void ERoom::Init() {
  ClearLists();
  // Without a shell or the debug option the lists stay empty, and the lookup tables are rebuilt
  // empty to match.
  if (!ShellWallsWanted(m_pLot)) {
    InitRoomLookupTab();
    return;
  }
  int wallCount = 0, tileCount = 0;
  ProcStandardWalls(true, wallCount, tileCount, true);
  ProcStandardWalls(false, wallCount, tileCount, true);
  ProcDiagonalWalls(wallCount, tileCount, true);
  InitRoomLookupTab();
  ERoomWall::m_wallCount = wallCount;
  ERoomWall::m_tileCount = tileCount;
  EHouse* house = EHouse::GetCurrentHouse();
  // Comes last because new parts have no display state yet; this gives them the house's current
  // one.
  SetWallState(house != nullptr ? house->GetWallUpDownState() : EHouse::kWallsUp);
}

void ERoom::ProcStandardWalls(bool rows, int& wallCount, int& tileCount, bool create) {
  std::shared_ptr<TileDataSet> tiles = m_pLot != nullptr ? m_pLot->GetTileDataSet() : nullptr;
  if (!tiles) return;
  // Pairs of list number and segment: rows fill list 3 with segment 1 and list 1 with segment 4,
  // columns fill list 2 with segment 2 and list 0 with segment 8. DeleteERoomWallContainingSegment
  // repeats this mapping, so both must change together.
  const int pairs[2][2] = {{rows ? 3 : 2, rows ? 1 : 2}, {rows ? 1 : 0, rows ? 4 : 8}};
  const int xs = rows ? tiles->GetXSize() : tiles->GetYSize();
  const int ys = rows ? tiles->GetYSize() : tiles->GetXSize();
  for (const auto& pair : pairs) {
    std::vector<ERoomWall*>& list = m_wallLists[pair[0]];
    const TileWallsSegment segment = TileWallsSegment(pair[1]);
    ERoomWallPtr run;
    for (int level = 1; level <= tiles->GetNbLevel(); ++level) {
      for (int k = 0; k < xs; ++k) {
        for (int l = 0; l < ys; ++l) {
          // The inner loop moves along the wall's own direction, y for segments 1 and 4 and x for
          // 2 and 8, so neighbouring pieces of one wall follow each other and can join.
          const CTilePt tile = rows ? CTilePt(k, l, level) : CTilePt(l, k, level);
          TileWalls walls = tiles->GetWallLayer().GetWallTile(tile);
          ProcessCell(list, run, tile, segment, 0, walls, SegmentLog2(segment), wallCount, tileCount,
                      create);
        }
      }
      // Closes the run so that it cannot continue on the next level. When creating, the list owns
      // the run and just the pointer is dropped; when counting, nothing else owns it and it is
      // deleted.
      if (!create) run.Delete();
      run.SetPtr(nullptr);
    }
  }
}

void ERoom::ProcDiagonalWalls(int& wallCount, int& tileCount, bool create) {
  std::shared_ptr<TileDataSet> tiles = m_pLot != nullptr ? m_pLot->GetTileDataSet() : nullptr;
  if (!tiles) return;
  const int X = tiles->GetXSize(), Y = tiles->GetYSize();
  for (int i = 0; i < 2; ++i) {
    const TileWallsSegment segment = i == 0 ? 0x10 : 0x20;
    // The two sides of a diagonal are separate faces with a run and a list each, so one diagonal
    // tile adds 2 to the tile count.
    std::vector<ERoomWall*>& firstList = m_wallLists[i == 0 ? 4 : 6];
    std::vector<ERoomWall*>& secondList = m_wallLists[i == 0 ? 5 : 7];
    const DiagonalSideSelector firstSide = i == 0 ? 2 : 3;
    const DiagonalSideSelector secondSide = i == 0 ? 4 : 1;
    const int split = i == 0 ? 4 : 5;
    ERoomWallPtr firstRun, secondRun;
    for (int level = 1; level <= tiles->GetNbLevel(); ++level) {
      for (int k = 0; k < 2; ++k) {
        // The first pass starts diagonals along the y = 0 edge and the second along the other
        // edge. The second begins at l = 1, since the diagonal from the corner has already been
        // walked.
        for (int l = k; l < std::max(X, Y); ++l) {
          int b = k == 0 ? l : 0;
          int m = k == 0 ? 0 : l;
          if (b >= X || m >= Y) break;
          while (b < X && m < Y) {
            // Segment 0x10 runs the other way, so x is mirrored: on a lot 8 wide, b = 0 means x =
            // 7.
            const CTilePt tile(i == 1 ? b : X - b - 1, m, level);
            TileWalls walls = tiles->GetWallLayer().GetWallTile(tile);
            ProcessCell(firstList, firstRun, tile, segment, firstSide, walls, split, wallCount,
                        tileCount, create);
            ProcessCell(secondList, secondRun, tile, segment, secondSide, walls, split,
                        wallCount, tileCount, create);
            ++b, ++m;
          }
          if (!create) firstRun.Delete(), secondRun.Delete();
          firstRun.SetPtr(nullptr);
          secondRun.SetPtr(nullptr);
        }
      }
    }
  }
}

// Tells whether a crossing wall forces a new run at this tile. Without it a run could pass from
// one room into the next, although its room id is taken from the first tile alone.
bool ERoom::SplitTest(int index, const TileWalls& walls, const CTilePt& tile) const {
  std::shared_ptr<TileDataSet> tiles = m_pLot != nullptr ? m_pLot->GetTileDataSet() : nullptr;
  auto storageHas = [&](int x, int y, TileWallsSegment segment) {
    if (!tiles || x < 0 || y < 0 || x >= tiles->GetXSize() || y >= tiles->GetYSize()) return false;
    return (tiles->GetWallLayer().GetLocal(x, y, tile.GetLevel()).Segments() & segment) != 0;
  };
  const int x = tile.GetX(), y = tile.GetY();
  switch (index) {
    case 0:
    // Segments 1 and 4 run along y, and a wall on segment 2 stands on the edge crossed when
    // entering this tile from y - 1. A fence there does not split the run.
    case 2: return walls.HasWallNotFence(2);
    case 1:
    case 3: return walls.HasWallNotFence(1);
    case 4: {
      const int X = tiles ? tiles->GetXSize() : 0;
      return storageHas(X - x, y, 0x20) || storageHas(X - x - 1, y - 1, 0x20);
    }
    // The scan arrives from (x - 1, y - 1), and diagonals of the other kind on these two tiles
    // meet the corner it passes through.
    case 5: return storageHas(x - 1, y, 0x10) || storageHas(x, y - 1, 0x10);
    default: return false;
  }
}

// Advances the scan by one tile. Here run is the open run, or null between runs: a wall opens or
// extends it, while a fence or a tile without this segment closes it. When create is true the list
// owns the run; when it is false the run pointer is the sole owner, so it is deleted before being
// replaced.
void ERoom::ProcessCell(std::vector<ERoomWall*>& list, ERoomWallPtr& run, const CTilePt& tile,
                        TileWallsSegment segment, DiagonalSideSelector side, TileWalls& walls,
                        int splitTest, int& wallCount, int& tileCount, bool create) {
  const bool hasWall = walls.HasWall(segment);
  const WallStyle style = hasWall ? walls.GetStyle(segment) : WallStyle(0);
  const bool fence = hasWall && IsFenceStyle(style);
  // Returns with the run still open, so a wall on the tile after a gate can extend it.
  if (hasWall && IsGateStyle(style)) return;
  if (hasWall && !fence) {
    if (run.GetPtr() == nullptr || SplitTest(splitTest, walls, tile)) {
      if (create) {
        auto* fresh = new ERoomWall(segment, m_pLot, side, tile, true);
        run.SetPtr(fresh);
        list.push_back(fresh);
      } else {
        run.Delete();
        run.SetPtr(new ERoomWall(segment, m_pLot, side, tile, false));
      }
      ++wallCount;
      ++tileCount;
    } else {
      // When counting, the open run matters only by being non-null, so it need not follow the
      // tile.
      if (create) run.GetPtr()->AddTile(tile, walls, segment, side, true);
      ++tileCount;
    }
    return;
  }
  if (fence) {
    // A straight fence has a face on both neighbouring tiles; leaving out segments 1 and 2 creates
    // one fence object for it, not two.
    if (create && segment != 1 && segment != 2)
      m_wallLists[kFenceList].push_back(new EFenceWall(segment, tile, style, m_pLot, side));
    if (!create) run.Delete();
    run.SetPtr(nullptr);
    return;
  }
  if (run.GetPtr() != nullptr) {
    if (!create) run.Delete();
    run.SetPtr(nullptr);
  }
}

void ERoom::InitRoomLookupTab() {
  m_wallsByRoom.clear();
  m_occluders.clear();
  for (int i = 0; i < 8; ++i) {
    for (ERoomWall* run : m_wallLists[i]) {
      const int id = run->GetRoomId();
      // The first run found for a room creates its record, so the two tables hold the same room
      // ids.
      if (m_wallsByRoom.find(id) == m_wallsByRoom.end()) m_occluders[id] = ERoomOcclude();
      m_wallsByRoom[id].push_back(run);
    }
  }
}

void ERoom::SetWallState(int state) {
  // Parts receive one of two states: 0 for house states 0 and 1, and 2 for the rest.
  const int mode = state == 0 || state == 1 ? 0 : 2;
  for (int i = 0; i < 8; ++i)
    for (ERoomWall* run : m_wallLists[i]) run->SetWallUpDownMode(mode);
}

void ERoom::UpdateWallFade(int context) {
  EHouse* house = EHouse::GetCurrentHouse();
  EVec3 eye;
  if (house == nullptr || !GetWallFadeCameraEye(&eye)) return;
  // The fade runs before the opacity pass, which asks the parts whether they are opaque and so
  // must see this frame's alpha.
  if (house->GetWallUpDownState() == EHouse::kWallsUp && s_wallFadeParms->m_bEnabled)
    for (int i = 0; i < 8; ++i) EIWallPart::DoFadeCollisonForList(g_wallFade, m_wallLists[i]);
  CalAllRoomOpaque(context);
  CalRoofOpaque(context);
  CalShortDistToCam(context);
}

void ERoom::CalAllRoomOpaque(int context) {
  for (auto& [id, runs] : m_wallsByRoom) {
    // One run that is not opaque settles the answer for its room.
    bool opaque = true;
    for (ERoomWall* run : runs)
      if (!run->CalWallsOpaque(context)) {
        opaque = false;
        break;
      }
    m_occluders[id].m_bWallsOpaque[context & 1] = opaque;
  }
}

// A room's roof counts as opaque when some fading sub-model covers the room's box and has an alpha
// of exactly 1. The box spans the end tiles of the room's runs, moved by the house offset into
// world order.
void ERoom::CalRoofOpaque(int context) {
  EHouse* house = EHouse::GetCurrentHouse();
  ERLevel* level = house != nullptr ? house->GetCurrentERLevel() : nullptr;
  const EVec2 off = house != nullptr ? house->GetHouseOff() : EVec2(0.0f, 0.0f);
  for (auto& [id, runs] : m_wallsByRoom) {
    EBound3 box;
    bool first = true;
    for (ERoomWall* run : runs) {
      for (const CTilePt* t : {&run->GetStart(), &run->GetEnd()}) {
        const EVec3 p(off.y + t->GetYf(), off.x + t->GetXf(), 0.0f);
        if (first) {
          box = EBound3(p, p);
          first = false;
        } else {
          box += p;
        }
      }
    }
    bool roof = false;
    for (int i = 0; level != nullptr && i < level->GetNumFadingSubModels() && !roof; ++i) {
      EIStaticSubModel* sub = level->GetFadingSubModel(i);
      if (sub == nullptr) continue;
      EBound3 flat = sub->GetBounds();
      // Heights are flattened on both boxes so that only the ground plan is compared.
      flat.min.z = flat.max.z = 0.0f;
      roof = box.IsWithin(flat) && sub->GetInstAlpha() == 1.0f;
    }
    m_occluders[id].m_bRoofOpaque[context & 1] = roof;
  }
}

void ERoom::CalShortDistToCam(int context) {
  for (auto& [id, runs] : m_wallsByRoom) {
    float distance = 10000.0f;
    for (ERoomWall* run : runs) distance = std::min(distance, run->CalShortDistToCam(context));
    ERoomOcclude& record = m_occluders[id];
    record.m_shortDistToCam[context & 1] = distance;
    // Fades from 1 at m_fadeNear or closer to 0 at m_fadeFar or beyond. The distance is squared,
    // so both limits are on that scale: with 100 and 400, a value of 250 gives 0.5. The limits
    // must differ, or this divides by zero.
    record.m_fade[context & 1] =
        std::clamp((m_fadeFar - distance) / (m_fadeFar - m_fadeNear), 0.0f, 1.0f);
  }
}

// The pointer leads into the table and is good until InitRoomLookupTab or ClearLists empties it. A
// room without runs gives null, which the two queries below turn into false.
const ERoomOcclude* ERoom::GetOccluder(int roomId) const {
  auto it = m_occluders.find(roomId);
  return it != m_occluders.end() ? &it->second : nullptr;
}

bool ERoom::IsRoomWallsOpaque(int roomId, int context) const {
  const ERoomOcclude* record = GetOccluder(roomId);
  return record != nullptr && record->m_bWallsOpaque[context & 1];
}

bool ERoom::IsRoomRoofOpaque(int roomId, int context) const {
  const ERoomOcclude* record = GetOccluder(roomId);
  return record != nullptr && record->m_bRoofOpaque[context & 1];
}

int ERoom::GetNumWalls(unsigned short roomId) const {
  auto it = m_wallsByRoom.find(int(roomId));
  if (it == m_wallsByRoom.end()) return 0;
  int n = 0;
  // Counts the parts, one per tile of a run, not the runs.
  for (ERoomWall* run : it->second) n += run->CountWalls();
  return n;
}

int ERoom::DrawWallpaperPreview(ERC* rc, unsigned short roomId, const EVec2& cursor) {
  if (rc != nullptr) rc->ModelMatrixId();
  const auto runs = m_wallsByRoom.find(int(roomId));
  if (runs == m_wallsByRoom.end()) return 0;
  int length = 0;
  for (ERoomWall* run : runs->second)
    if (run != nullptr && !run->IsCollisionWallOnly()) length += run->DrawWallpaperPreview(rc, cursor);
  return length;
}

// Checks the limits before a build, in order: rooms, then fences or walls. The room layers are
// recomputed first because the counts are read from them.
int ERoom::PreviewWallBuild(bool fences) {
  std::shared_ptr<TileDataSet> tiles = m_pLot != nullptr ? m_pLot->GetTileDataSet() : nullptr;
  if (!tiles) return kPreviewOk;
  RoomManager* rooms = RoomManager::GetRoomManager();
  if (rooms == nullptr) rooms = m_pLot->GetRoomManager();
  tiles->ComputeLayersData(*rooms);
  int indoor = 0;
  for (auto& [id, room] : rooms->GetRoomCollection())
    if (room != nullptr && room->Used() != 0 && !room->IsOutside()) ++indoor;
  // A highest room id of 69 and 49 indoor rooms still pass; 70 or 50 do not.
  if (rooms->GetMaxRoomId() > 69 || indoor >= 50) return kPreviewTooManyRooms;
  if (!ShellWallsWanted(m_pLot)) return kPreviewOk;
  if (fences) {
    int count = 0;
    for (int level = 1; level <= tiles->GetNbLevel(); ++level)
      for (int x = 1; x <= tiles->GetXSize() - 2; ++x)
        for (int y = 1; y <= tiles->GetYSize() - 2; ++y) {
          const TileWalls walls = tiles->GetWallLayer().GetWallTile(CTilePt(x, y, level));
          // Segments 1 and 2 are left out as in ProcessCell, so the count matches the fence
          // objects that Init would create.
          for (TileWallsSegment s = walls.First(); s != 0; s = walls.Next(s))
            if (s != 1 && s != 2 && IsFenceStyle(walls.GetStyle(s))) ++count;
        }
    return count >= 200 ? kPreviewTooManyFences : kPreviewOk;
  }
  int wallCount = 0, tileCount = 0;
  // With create false the scans open and drop runs without parts, leaving the wall lists as they
  // are while counting by the same rules as Init.
  ProcStandardWalls(true, wallCount, tileCount, false);
  ProcStandardWalls(false, wallCount, tileCount, false);
  ProcDiagonalWalls(wallCount, tileCount, false);
  return wallCount >= 500 || tileCount >= 1000 ? kPreviewTooManyWalls : kPreviewOk;
}

EIWallPart* ERoom::GetWallFromTileAndSegmentAndSide(TileWallsSegment segment,
                                                    DiagonalSideSelector side,
                                                    const CTilePt& tile) const {
  for (int i = 0; i < 8; ++i) {
    const std::vector<ERoomWall*>& list = m_wallLists[i];
    if (list.empty()) continue;
    // Looking at the first run is enough, since a list holds runs of one segment and side. With
    // side 0 the first non-empty list of that segment is searched, and no other.
    if (list.front()->GetSegment() != segment) continue;
    if (side != 0 && list.front()->GetSide() != side) continue;
    for (ERoomWall* run : list)
      if (EIWallPart* part = run->GetWallAtTile(tile)) return part;
    return nullptr;
  }
  return nullptr;
}

ERoomWall* ERoom::FindWallContainingSegment(const std::vector<ERoomWall*>& list,
                                            TileWallsSegment segment, const CTilePt& p,
                                            const CTilePt& q) const {
  for (ERoomWall* run : list)
    if (run->HasSegment(segment, p, q)) return run;
  return nullptr;
}

void ERoom::DeleteERoomWallContainingSegment(TileWallsSegment segment, const CTilePt& p,
                                             const CTilePt& q) {
  int list = -1;
  switch (segment) {
    case 1: list = 3; break;
    case 2: list = 2; break;
    case 4: list = 1; break;
    case 8: list = 0; break;
    // One side's list is enough for a diagonal, because removing the segment from the tile data
    // takes away the wall that both sides belong to.
    case 0x10: list = 5; break;
    case 0x20: list = 7; break;
    default: return;
  }
  if (ERoomWall* run = FindWallContainingSegment(m_wallLists[list], segment, p, q))
    run->RemoveWallsFromWorld();
}

int ERoom::DeleteWallAtTile(const std::shared_ptr<TileDataSet>& tiles, const CTilePt& worldTile,
                            TileWalls& walls, TileWallsSegment segment) {
  if (!tiles) return 0;
  const CTilePt local = WorldToLocalFromTileData(*tiles, worldTile);
  const WallStyle style = walls.GetStyle(segment);
  if (IsDoorStyle(style) || IsWindowStyle(style)) {
    // With kill false the object is just identified. Its guid is returned and the wall stays, so a
    // non-zero result tells the caller that nothing was removed; without a matching object the
    // wall is removed like a plain one.
    int guid = 0;
    if (KillArchitecturalObject(worldTile, segment, guid, false)) return guid;
  }
  // A floor value of 255 on a diagonal tile is replaced by one of the two floor values kept with
  // the walls. This happens before RemoveWall, while those values still belong to an existing
  // diagonal.
  if ((segment & kWallDiagonals) != 0 &&
      tiles->GetFloorLayer().GetLocal(local.GetX(), local.GetY(), local.GetLevel()) == 255) {
    tiles->GetFloorLayer().SetLocal(local.GetX(), local.GetY(), local.GetLevel(),
                                    walls.GetFloorValue(segment == 0x10 ? 4 : 3));
  }
  walls.RemoveWall(segment);
  // The change was made to the caller's TileWalls, so it has to be written back to the layer.
  tiles->GetWallLayer().SetWallTile(local, walls);
  return 0;
}

bool ERoom::KillArchitecturalObject(const CTilePt& worldTile, TileWallsSegment segment, int& guid,
                                    bool kill) {
  guid = 0;
  for (ObjectIterator it(worldTile, ObjectIterator::kIterateAll); !it.finished(); ++it) {
    cXObject* object = *it;
    if (object == nullptr || object->GetType() != 8) continue;
    const int facing = object->GetData(1);
    // Turns the segment into the object's own frame, in quarter turns: facing 0 gives 0, facing 2
    // gives (-2 >> 1) & 3 = 3 and facing 6 gives 1.
    const TileWallsSegment turned = TileWalls::RotateSegment(segment, ((-facing) >> 1) & 3);
    const int flags = object->GetData(13);
    const bool inWall = (turned == 1 && (flags & 8) != 0) || (turned == 8 && (flags & 4) != 0) ||
                        (turned == 2 && (flags & 1) != 0) || (turned == 4 && (flags & 2) != 0);
    if (!inWall) continue;
    // Read before the kill, after which the object may no longer be used.
    guid = int(object->GetDefinitionGUID());
    if (kill && Globs::pObjectModule != nullptr) Globs::pObjectModule->KillObject(object->GetID());
    return true;
  }
  return false;
}

void ForAllLotWalls(WallFtor& ftor, LogicalLot* lot) {
  std::shared_ptr<TileDataSet> tiles = lot != nullptr ? lot->GetTileDataSet() : nullptr;
  if (!tiles) return;
  for (int x = 0; x < tiles->GetXSize(); ++x)
    for (int y = 0; y < tiles->GetYSize(); ++y)
      for (int level = 1; level <= tiles->GetNbLevel(); ++level) {
        const CTilePt local(x, y, level);
        const TileWalls walls = tiles->GetWallLayer().GetWallTile(local);
        // Skips empty tiles before testing the six segment bits one by one.
        if (!walls.HasWall()) continue;
        // The functor is called for each segment present, so a tile with two walls is passed
        // twice, with its position in world coordinates.
        for (TileWallsSegment bit : {1u, 2u, 4u, 8u, 0x10u, 0x20u})
          if (walls.HasWall(bit)) ftor(walls, bit, LocalToWorldFromTileData(*tiles, local));
      }
}

// ---- services ------------------------------------------------------------------------------------

void ERoom::InstallServices() {
  LotsServices& lots = GetLotsServices();
  // The lot code holds the object as void*. It is created as an ERoom and cast back to exactly
  // that type in the delete hook, and the two must stay a pair.
  lots.makeRoomRenderObject = [](LogicalLot* lot) -> void* {
    auto* rooms = new ERoom();
    rooms->SetLogicalLot(lot);
    return rooms;
  };
  lots.deleteRoomRenderObject = [](void* object) { delete static_cast<ERoom*>(object); };
  WallRenderServices& walls = GetWallRenderServices();
  walls.wallModelIdAt = [](const CTilePt& local, unsigned segment) -> long {
    ERoom* rooms = ERoom::GetActive();
    EIWallPart* part =
        rooms != nullptr ? rooms->GetWallFromTileAndSegment(TileWallsSegment(segment), local)
                         : nullptr;
    // -1 means that no part was found, which keeps it apart from the id 0 of a face without a
    // model.
    return part != nullptr ? long(part->GetWallModelId()) : -1;
  };
  // False means that the wall could not be looked up. True means the request was handled, so the
  // caller must still read guid, which is non-zero when a door or window object kept the wall in
  // place. guid must not be null.
  walls.deleteWallAtTile = [](const CTilePt& world, unsigned segment, int* guid) {
    ERoom* rooms = ERoom::GetActive();
    cFixedWorld* fixed = GetFixedWorld();
    if (rooms == nullptr || fixed == nullptr) return false;
    std::shared_ptr<TileDataSet> tiles = fixed->GetTileDataSetFromTile(world);
    if (!tiles) return false;
    TileWalls walls = fixed->GetWall(world);
    *guid = rooms->DeleteWallAtTile(tiles, world, walls, TileWallsSegment(segment));
    return true;
  };
}
