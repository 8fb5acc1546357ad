/*
 * Turns one face of a tile's wall into a placed, lit and drawn model. The main constructor probes
 * the neighbouring walls for the end variant, picks a model id, orients the face, resolves the
 * rooms on both sides and requests the model asynchronously. The Draw call that completes the
 * request also finalizes the face (shadow model, slot order, wallpaper) and returns; later calls
 * draw it. Culling and lighting use the world normal, plane and ends that SetOrient derives from
 * the local ones, so those must be set first. Display masks and visibility bits are kept per draw
 * context.
 */
#include "game/world/EIWallPart.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/ELights.h"
#include "engine/graphics/EWindow.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ESubModel.h"
#include "game/level/ELevelDrawData.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/level/lots/LogicalLot.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/cXPortal.h"
#include "game/world/CameraWallFade.h"
#include "game/world/EHouse.h"
#include "game/world/ERoom.h"
#include "game/world/WallIds.h"
#include "game/world/instances/IShellModel.h"

ESTORABLE_DEFINE_TYPE(EIWallPart, EIStaticModel)
ETypeInfo* gpTypeInfo_EIWallPart = EIWallPart::RegisterType(0);

namespace {

constexpr float kPi = 3.14159265358979f;

// One neighbour test of an end-cap test: the tile at (dx, dy) from the wall's own tile has a wall
// (not a fence) on the segment.
struct CapProbe {
  int dx, dy;
  TileWallsSegment segment;
};
// Decides one end of a face. A wall found in joined leaves the end without a flag; failing that,
// one found in extends sets extendsBit; with neither, capBit is set. For straight faces, extends
// is a wall that leaves the corner on the far side of the face.
struct CapEnd {
  CapProbe joined[4];
  int joinedCount;
  CapProbe extends[2];
  int extendsCount;
  // One end of a test uses bits 1 and 4 and the other 2 and 8, so both results fit in one flag
  // word without clashing.
  unsigned extendsBit, capBit;
};
struct CapTest {
  CapEnd ends[2];
};

// The end-cap tests by table index (log2 of the segment, plus 2 for diagonal sides 3 and 4).
const CapTest kCapTests[8] = {
    // 0 top left (segment 1)
    {{{{{0, 0, 2}, {0, -1, 1}, {-1, -1, 0x20}, {0, -1, 0x10}}, 4, {{-1, 0, 2}}, 1, 1, 4},
      {{{0, 0, 8}, {0, 1, 1}, {0, 1, 0x20}, {-1, 1, 0x10}}, 4, {{-1, 0, 8}}, 1, 2, 8}}},
    // 1 top right (segment 2)
    {{{{{0, 0, 4}, {1, 0, 0x20}, {1, -1, 0x10}, {1, 0, 2}}, 4, {{0, -1, 4}}, 1, 1, 4},
      {{{0, 0, 1}, {-1, -1, 0x20}, {-1, 0, 0x10}, {-1, 0, 2}}, 4, {{0, -1, 1}}, 1, 2, 8}}},
    // 2 bottom right (segment 4)
    {{{{{0, 0, 2}, {0, -1, 0x20}, {1, -1, 0x10}, {0, -1, 4}}, 4, {{1, 0, 2}}, 1, 2, 8},
      {{{0, 0, 8}, {1, 1, 0x20}, {0, 1, 0x10}, {0, 1, 4}}, 4, {{1, 0, 8}}, 1, 1, 4}}},
    // 3 bottom left (segment 8)
    {{{{{0, 0, 4}, {1, 1, 0x20}, {1, 0, 0x10}, {1, 0, 8}}, 4, {{0, 1, 4}}, 1, 2, 8},
      {{{0, 0, 1}, {-1, 0, 0x20}, {-1, 1, 0x10}, {-1, 0, 8}}, 4, {{0, 1, 1}}, 1, 1, 4}}},
    // 4 horizontal diagonal, top (0x10, side 2)
    {{{{{1, -1, 0x10}, {1, -1, 1}, {0, -1, 0x20}}, 3, {{1, 0, 0x20}, {1, -1, 8}}, 2, 2, 8},
      {{{-1, 1, 0x10}, {-1, 1, 2}, {-1, 0, 0x20}}, 3, {{0, 1, 0x20}, {-1, 1, 4}}, 2, 1, 4}}},
    // 5 vertical diagonal, left (0x20, side 1)
    {{{{{0, -1, 0x10}, {-1, -1, 4}, {-1, -1, 0x20}}, 3, {{-1, 0, 0x10}, {-1, -1, 8}}, 2, 1, 4},
      {{{1, 0, 0x10}, {1, 1, 2}, {1, 1, 0x20}}, 3, {{0, 1, 0x10}, {1, 1, 1}}, 2, 2, 8}}},
    // 6 horizontal diagonal, bottom (0x10, side 4)
    {{{{{-1, 1, 0x10}, {-1, 1, 4}, {0, 1, 0x20}}, 3, {{-1, 0, 0x20}, {-1, 1, 2}}, 2, 2, 8},
      {{{1, -1, 0x10}, {1, -1, 8}, {1, 0, 0x20}}, 3, {{0, -1, 0x20}, {1, -1, 1}}, 2, 1, 4}}},
    // 7 vertical diagonal, right (0x20, side 3)
    {{{{{0, 1, 0x10}, {1, 1, 1}, {1, 1, 0x20}}, 3, {{1, 0, 0x10}, {1, 1, 2}}, 2, 1, 4},
      {{{-1, 0, 0x10}, {-1, -1, 8}, {-1, -1, 0x20}}, 3, {{0, -1, 0x10}, {-1, -1, 4}}, 2, 2, 8}}},
};

// Segment 1 gives 0, 8 gives 3 and 0x20 gives 5; 0 also gives 0, as the loop does not run.
int WallSegmentLog2(TileWallsSegment segment) {
  int i = 0;
  while (segment > 1) segment >>= 1, ++i;
  return i;
}

// The end variant of a face from the walls around it.
int EndCapVariant(int index, const CTilePt& tile, const TileDataSet* tiles) {
  // Without tile data, or for a tile outside the wall layer, a probe finds no wall, so a face at
  // the border of the data counts as open there. The bounds test must precede GetWallTile.
  auto has = [&](const CapProbe& probe) {
    if (tiles == nullptr) return false;
    const CTilePt at(tile.GetX() + probe.dx, tile.GetY() + probe.dy, tile.GetLevel());
    if (!tiles->GetWallLayer().IsInside(at)) return false;
    return tiles->GetWallLayer().GetWallTile(at).HasWallNotFence(probe.segment);
  };
  // Example for index 0 on tile (5, 5): a segment 1 wall on (5, 4) joins the first end and adds
  // nothing. If the second end has just a segment 8 wall on (4, 5), it adds 2, and GetWallType
  // receives 2. With no neighbours at all it receives 4 | 8 = 12.
  unsigned flags = 0;
  for (const CapEnd& end : kCapTests[index].ends) {
    bool joined = false;
    for (int k = 0; k < end.joinedCount && !joined; ++k) joined = has(end.joined[k]);
    if (joined) continue;
    bool extends = false;
    for (int k = 0; k < end.extendsCount && !extends; ++k) extends = has(end.extends[k]);
    flags |= extends ? end.extendsBit : end.capBit;
  }
  return GetWallType(flags);
}

// Null and non-portal objects both give null, so callers can pass the last object they saw without
// testing it.
cXPortal* AsPortal(cXObject* object) {
  return object != nullptr && object->IsPortal() ? dynamic_cast<cXPortal*>(object) : nullptr;
}

bool WallDebugOption(const char* name) {
  const auto& hooks = cXObject::sPresentationHooks;
  return hooks.debugOption != nullptr && hooks.debugOption(name);
}

bool AuthorMode() {
  const HouseServices& services = GetHouseServices();
  return services.isAuthorMode != nullptr && services.isAuthorMode();
}

EVec2 HouseOffset() {
  EHouse* house = EHouse::GetCurrentHouse();
  return house != nullptr ? house->GetHouseOff() : EVec2(0.0f, 0.0f);
}

// A light of a face's light set counts when it is bright enough to show.
bool LightShows(const EPointLight& light) {
  // One channel above the limit is enough, so a purely blue light counts; a range of 0.01 or less
  // drops the light whatever its colour.
  constexpr float kMin = 0.003921569f;
  return light.range > 0.01f &&
         (light.colour.x > kMin || light.colour.y > kMin || light.colour.z > kMin);
}

}  // namespace

// ---- construction --------------------------------------------------------------------------------

void EIWallPart::ClearFields() {
  m_stateMask[0] = m_stateMask[1] = -1;
  for (int i = 0; i < kWallShaderSlots; ++i) {
    m_orderedShaders[i] = nullptr;
    m_orderedShaderIndex[i] = -1;
  }
  SetWall(true);
}

EIWallPart::EIWallPart() { ClearFields(); }

EIWallPart::EIWallPart(unsigned segment, int side, const CTilePt& tile, bool collisionWallOnly) {
  ClearFields();
  m_segment = segment;
  m_side = side;
  m_tile = tile;
  m_bCollisionWallOnly = collisionWallOnly;
}

EIWallPart::EIWallPart(TileWalls& walls, TileWallsSegment segment, DiagonalSideSelector side,
                       const CTilePt& tile, LogicalLot* lot) {
  ClearFields();
  m_segment = segment;
  m_side = side;
  m_tile = tile;
  CTilePt p, q;
  // p is the tile on the face's own side and q the one across it; both feed the room lookup and
  // the render test below. Segment, side and tile must already be stored.
  GetPoints(p, q, true);
  std::shared_ptr<TileDataSet> tiles = lot != nullptr ? lot->GetTileDataSet() : nullptr;
  AddWallPartToLevel(EVec3(tile.GetXf(), tile.GetYf(), 0.0f));
  float angle = 0.0f;
  // Can rewrite the segment's style in the caller's walls when no portal backs a door or window.
  SetWallModelId(tile, walls, segment, side, angle, tiles);
  if (walls.HasDiagonal()) {
    // The diagonal's plane runs through the tile centre. Its ends lie slightly in front of it:
    // (-0.5, 0.45) against the normal gives about 0.035.
    m_localNormal = EVec2(-0.707107f, -0.707107f);
    m_localPlanePoint = EVec2(0.0f, 0.0f);
    m_localEndA = EVec2(-0.5f, 0.45f);
    m_localEndB = EVec2(0.45f, -0.5f);
  } else {
    // Before turning, a straight face is the tile edge at y = -0.5, facing the centre. The ends,
    // where Draw gathers lights, lie 0.05 in front of the plane.
    m_localNormal = EVec2(0.0f, 1.0f);
    m_localPlanePoint = EVec2(0.0f, -0.5f);
    m_localEndA = EVec2(-0.5f, -0.45f);
    m_localEndB = EVec2(0.5f, -0.45f);
  }
  // The tile's place in tile order (lot origin and house offset added), given in world order
  // (x and y exchanged) as the face's model and turn are.
  const EVec2 off = HouseOffset();
  const float x = tile.GetXf() + off.x + float(tiles ? tiles->GetXPos() : 0);
  const float y = tile.GetYf() + off.y + float(tiles ? tiles->GetYPos() : 0);
  const float z = tiles ? tiles->GetInsideElevatedHeightOfLevel(tile) : 0.0f;
  EMat4 m;
  m.Id();
  m.Translate(y, x, z);
  m.PreRotateZ(angle);
  SetOrient(m);
  Init();
  if (tiles) {
    // The id is cut to 8 bits before it is widened to short, so the stored value is between 0 and
    // 255.
    m_roomId[0] = short(uint8_t(tiles->ResolveRoomID(p.ToFTilePt(), p.GetLevel())));
    m_roomId[1] = short(uint8_t(tiles->ResolveRoomID(q.ToFTilePt(), q.GetLevel())));
  }
  // Must follow the room lookup, since the face registers under its near room; without tile data
  // that is still 0.
  RegisterThisSideFn(uint32_t(uint16_t(m_roomId[0])), &EIWallPart::WallLocation);
  // With id 0 no model is requested, but the face stays in the level with its plane, ends and
  // rooms.
  if (!ShouldRenderWall(p, q, segment, lot)) m_wallModelId = 0;
  if (m_wallModelId != 0) {
    SetModelAsync(m_wallModelId, false, nullptr, nullptr);
    m_bModelRequested = _modelman.IsEnabled();
  }
}

EIWallPart::~EIWallPart() {
  // A face deleted before its first draw still holds the reference of its asynchronous model
  // request: the model is taken over so that the static model's destruction releases it.
  if (m_bModelRequested && m_data.model == nullptr) FinalSetModelAsync();
  // Leaves the level while the object is still whole, so the level is not left holding a deleted
  // face.
  if (GetLevel() != nullptr) GetLevel()->RemoveWall(this);
  if (m_shadowModel != nullptr) _modelman.DelRef(m_shadowModel, EResourceManager::kDelRefNormal);
  m_shadowModel = nullptr;
  if (m_wallpaperShader != nullptr)
    _shaderman.DelRef(m_wallpaperShader, EResourceManager::kDelRefNormal);
  m_wallpaperShader = nullptr;
}

// The position is ignored. Without a current house or level the face joins none, which the
// destructor's level test allows for. During construction no shadow model is held yet, so the flag
// passed is false.
void EIWallPart::AddWallPartToLevel(const EVec3&) {
  EHouse* house = EHouse::GetCurrentHouse();
  if (house != nullptr && house->GetCurrentERLevel() != nullptr)
    house->GetCurrentERLevel()->InsertWall(this, m_shadowModel != nullptr);
}

void EIWallPart::WallLocation(uint32_t roomId, bool side, short& room, short& lightingGroup) {
  EHouse::LightLocation(roomId, side, room, lightingGroup);
}

// ---- the model -----------------------------------------------------------------------------------

bool EIWallPart::SetWallModelId(const CTilePt& tile, TileWalls& walls, TileWallsSegment segment,
                                DiagonalSideSelector side, float& angle,
                                const std::shared_ptr<TileDataSet>& tiles) {
  InitWallTables();
  m_wallModelId = 0;
  int index = WallSegmentLog2(segment);
  // Keeps the index at 7 or below after the 2 is added for sides 3 and 4; kCapTests has eight
  // entries.
  if (index > 5) index = 5;
  if (side == 3 || side == 4) index += 2;
  const int variant = EndCapVariant(index, tile, tiles.get());
  // A quarter turn per index: segment 4 has index 2 and turns by -pi. Diagonals start at index 4,
  // a full turn, so indices 4 to 7 are turned like 0 to 3.
  angle = -kPi / 2.0f * float(index);
  const WallStyle style = walls.GetStyle(segment);
  // The objects of the wall's tile, in world tiles.
  const CTilePt world = tiles ? LocalToWorldFromTileData(*tiles, tile) : tile;
  // A row outside the table falls back to row 0, the plain wall. Doors start at row 1 and windows
  // at row 5, so custom style 2 asks for row 3 as a door and row 7 as a window.
  auto rowId = [&](int row) {
    return row >= 0 && row < kWallTableRows ? g_wallTable[row][variant] : g_wallTable[0][variant];
  };
  if (IsDoorStyle(style)) {
    cXObject* last = nullptr;
    cXPortal* portal = nullptr;
    for (ObjectIterator it(world, ObjectIterator::kIterateAll); !it.finished(); ++it) {
      last = *it;
      if ((portal = AsPortal(last)) != nullptr) break;
    }
    if (portal != nullptr) {
      m_wallModelId = rowId(1 + portal->GetCustomWallStyleID());
      m_bDoor = true;
    } else {
      m_wallModelId = g_wallTable[0][variant];
      // Objects without a portal among them reset the style to 1; an empty tile keeps its door
      // style and merely gets the plain model.
      if (last != nullptr) walls.SetStyle(1, segment);
    }
  } else if (IsWindowStyle(style)) {
    cXObject* found = nullptr;
    // The search stops at a portal whose selector matches a portal on the tile across the segment.
    // Without such a pair, found ends as the last object on the tile, which still yields a window
    // if it is a portal.
    for (ObjectIterator it(world, ObjectIterator::kIterateAll); !it.finished(); ++it) {
      found = *it;
      cXPortal* portal = AsPortal(found);
      if (portal == nullptr) continue;
      CTilePt across = world;
      TileWalls::GetAdjacentTile(segment, &across);
      bool paired = false;
      for (ObjectIterator other(across, ObjectIterator::kIterateAll); !other.finished(); ++other) {
        cXPortal* partner = AsPortal(*other);
        if (partner != nullptr && partner->GetSelector() == portal->GetSelector()) {
          paired = true;
          break;
        }
      }
      if (paired) break;
    }
    cXPortal* portal = AsPortal(found);
    if (portal != nullptr) {
      m_wallModelId = rowId(5 + portal->GetCustomWallStyleID());
      m_bWindow = true;
    } else {
      m_wallModelId = g_wallTable[0][variant];
      // Unlike a door, an unbacked window has its style rewritten in author mode only; otherwise
      // the data keeps the window style while the plain model is used.
      if (found != nullptr && AuthorMode()) walls.SetStyle(1, segment);
    }
  } else {
    m_wallModelId = walls.HasDiagonal() ? g_diagWallTable[variant] : g_wallTable[0][variant];
  }
  return _modelman.IsEnabled() && _modelman.IsValid(m_wallModelId);
}

bool EIWallPart::ShouldRenderWall(const CTilePt& p, const CTilePt& q, TileWallsSegment segment,
                                  LogicalLot* lot) {
  m_bCollisionWallOnly = false;
  if (WallDebugOption("render_shell_ext_dyn_walls") || AuthorMode()) return true;
  std::shared_ptr<TileDataSet> tiles = lot != nullptr ? lot->GetTileDataSet() : nullptr;
  // A lot's shell with a render instance draws the faces of its wall map itself.
  if (const IShellModel* shell = IShellModel::OfLot(lot); shell != nullptr && tiles) {
    // Returns false with m_bCollisionWallOnly still clear, which distinguishes a face drawn by the
    // shell from the collision-only case at the end.
    if (shell->DrawsWall(LocalToWorldFromTileData(*tiles, p), LocalToWorldFromTileData(*tiles, q),
                         segment)) {
      return false;
    }
  }
  if (tiles && !tiles->OutOfBounds(p) && !tiles->OutOfBounds(q) &&
      tiles->GetRoomLayer().GetLocal(p.GetX(), p.GetY(), p.GetLevel()) != 0 &&
      tiles->GetRoomLayer().GetLocal(q.GetX(), q.GetY(), q.GetLevel()) != 0) {
    return true;
  }
  m_bCollisionWallOnly = true;
  return false;
}

void EIWallPart::DeallocateWallModel() {
  // The id is cleared along with the model; otherwise the next Draw would see a missing model with
  // a valid id and try to complete it again.
  m_wallModelId = 0;
  DeallocateModel();
}

void EIWallPart::ChangeWallpaper(unsigned shaderId) {
  ERShader* shader = nullptr;
  // The new reference is taken before the old one is dropped, so setting the same wallpaper again
  // cannot release the shader in between. The face owns this reference until the next change or
  // its destruction.
  if (shaderId != 0 && _shaderman.IsEnabled())
    shader = static_cast<ERShader*>(_shaderman.AddRef(shaderId, nullptr, 0));
  InitWallTables();
  // The wallpaper replaces the shaders of the first five slots; the later slots keep theirs.
  for (int slot = 0; slot < 5; ++slot) ChangeShader(kWallShaderOrder[slot], shaderId);
  if (m_wallpaperShader != nullptr)
    _shaderman.DelRef(m_wallpaperShader, EResourceManager::kDelRefNormal);
  m_wallpaperShader = shader;
  m_wallpaperShaderId = shaderId;
}

ERShader* EIWallPart::GetWallpaperShader() const {
  // No reference is added for the caller.
  if (m_wallpaperShader != nullptr) return m_wallpaperShader;
  if (m_data.model == nullptr || m_data.digestCount == 0) return nullptr;
  return m_data.digests[0].shader;
}

void EIWallPart::GetShadowModel() {
  short room = 0, group = 0;
  GetLocationId(room, group);
  // A face located in a room other than 0 gets no shadow model. Otherwise, room 0 on both sides
  // uses the drawn model's id, on one side the remapped id, and on neither leaves id at 0, so
  // nothing is loaded.
  if (room != 0) return;
  uint32_t id = 0;
  if (m_roomId[0] == 0 && m_roomId[1] == 0) {
    id = m_wallModelId;
  } else if (m_roomId[0] == 0 || m_roomId[1] == 0) {
    id = RemapWallShadowId(m_wallModelId);
  }
  if (id == 0 || !_modelman.IsEnabled() || !_modelman.IsValid(id)) return;
  if (m_shadowModel != nullptr) _modelman.DelRef(m_shadowModel, EResourceManager::kDelRefNormal);
  m_shadowModel = static_cast<ERModel*>(_modelman.AddRef(id, nullptr, 0));
}

void EIWallPart::OptimizeOrderTable() {
  InitWallTables();
  for (int i = 0; i < kWallShaderSlots; ++i) {
    m_orderedShaders[i] = nullptr;
    m_orderedShaderIndex[i] = -1;
  }
  // The pointers stored below lead into this model's first sub-model, so the table must be rebuilt
  // whenever the model changes.
  if (m_data.model == nullptr || m_data.model->GetSubModels().GetSize() == 0) return;
  auto& sets = m_data.model->GetSubModels()[0].GetStripSets();
  for (int slot = 0; slot < kWallShaderSlots; ++slot) {
    // The first strip set with the slot's shader wins. Indices are stored as int8_t, hence the
    // limit of 128. With slot order A, B and strip sets B, A, slot 0 gets index 1 and slot 1 gets
    // index 0.
    for (int k = 0; k < sets.GetSize() && k < 128; ++k) {
      if (sets[k].GetShaderId() != kWallShaderOrder[slot]) continue;
      m_orderedShaders[slot] = &sets[k];
      m_orderedShaderIndex[slot] = int8_t(k);
      break;
    }
  }
}

void EIWallPart::FinalizeStupidWall() {
  // Set before the early return below, so Draw does not repeat this work; without tile data the
  // model's own shaders stay in use.
  m_bFinalized = true;
  GetShadowModel();
  OptimizeOrderTable();
  std::shared_ptr<TileDataSet> tiles;
  if (ERoom* rooms = ERoom::GetActive(); rooms != nullptr && rooms->GetLogicalLot() != nullptr)
    tiles = rooms->GetLogicalLot()->GetTileDataSet();
  if (!tiles) return;
  const TileWalls walls = tiles->GetWallLayer().GetWallTile(m_tile);
  const uint32_t wallpaper = RemapWallpaperId(walls.GetPattern(m_segment, m_side));
  if (wallpaper != 0) ChangeWallpaper(wallpaper);
}

// ---- the face ------------------------------------------------------------------------------------

void EIWallPart::GetPoint(CTilePt& tile, bool bySide) const {
  tile = m_tile;
  // A straight face lies on the edge of its own tile, so that tile is its side. A diagonal cuts
  // through the tile, so a corner neighbour stands for the side instead.
  if (!bySide || (m_segment & kDiagonalSegments) == 0) return;
  switch (m_side) {
    case 1: tile.Set(m_tile.GetX() + 1, m_tile.GetY() - 1); break;
    case 2: tile.Set(m_tile.GetX() - 1, m_tile.GetY() - 1); break;
    case 3: tile.Set(m_tile.GetX() - 1, m_tile.GetY() + 1); break;
    case 4: tile.Set(m_tile.GetX() + 1, m_tile.GetY() + 1); break;
    default: break;
  }
}

void EIWallPart::GetPoints(CTilePt& p, CTilePt& q, bool bySide) const {
  GetPoint(p, bySide);
  const int x = m_tile.GetX(), y = m_tile.GetY();
  if ((m_segment & kDiagonalSegments) != 0) {
    // q is the corner opposite p, so facing sides swap the two: on tile (5, 5), side 1 gives p (6,
    // 4) and q (4, 6), and side 3 gives the reverse. An unknown side leaves q's x and y as passed
    // in.
    switch (m_side) {
      case 1: q.Set(x - 1, y + 1, m_tile.GetLevel()); return;
      case 2: q.Set(x + 1, y + 1, m_tile.GetLevel()); return;
      case 3: q.Set(x + 1, y - 1, m_tile.GetLevel()); return;
      case 4: q.Set(x - 1, y - 1, m_tile.GetLevel()); return;
      default: q.SetLevel(m_tile.GetLevel()); return;
    }
  }
  switch (m_segment) {
    case 1: q.Set(x - 1, y, m_tile.GetLevel()); break;
    case 2: q.Set(x, y - 1, m_tile.GetLevel()); break;
    case 4: q.Set(x + 1, y, m_tile.GetLevel()); break;
    case 8: q.Set(x, y + 1, m_tile.GetLevel()); break;
    default: break;
  }
}

EIWallPart* EIWallPart::GetAdjacentWall() const {
  ERoom* rooms = ERoom::GetActive();
  if (rooms == nullptr) return nullptr;
  // Both faces of a diagonal share one tile and differ by side, while a straight wall's other face
  // belongs to the tile across, under the opposite segment.
  if ((m_segment & kDiagonalSegments) != 0)
    return rooms->GetWallFromTileAndSegmentAndSide(m_segment, GetOppositeDiagonalSide(m_side),
                                                   m_tile);
  CTilePt across = m_tile;
  TileWalls::GetAdjacentTile(m_segment, &across);
  return rooms->GetWallFromTileAndSegment(TileWalls::GetOppositeSegment(m_segment), across);
}

// ---- display state -------------------------------------------------------------------------------

void EIWallPart::SetWallState(int state) {
  // Only states 0 and 2 are ever given.
  if (state == 0) m_stateMask[GetContext()] = kMaskWallsUp;
  // Walls down draws slots 0, 5 and 9, walls up slots 0 to 4, 6 and 9. Any other state leaves the
  // mask unchanged.
  if (state == 2) m_stateMask[GetContext()] = kMaskWallsDown;
}

void EIWallPart::SetVisible(bool visible) {
  const uint32_t bit = GetContext() == 0 ? 1u : 2u;
  if (visible) {
    AddFlags(bit);
  } else {
    ClearFlags(bit);
  }
}

bool EIWallPart::GetVisible(int context) const {
  if (context == 0) return (GetFlags() & 1u) != 0;
  if (context == 1) return (GetFlags() & 2u) != 0;
  return false;
}

bool EIWallPart::IsOpaque() { return GetInstAlpha() >= 1.0f && !IsDown(); }

// ---- the level's operations ----------------------------------------------------------------------

void EIWallPart::SetOrient(const EMat4& m) {
  // The normal is rotated without translation and then flattened, so the plane is vertical and
  // camera height plays no part in culling.
  m_normal = m.VectorRotate(EVec3(m_localNormal.x, m_localNormal.y, 0.0f));
  m_normal.z = 0.0f;
  const EVec3 plane = m * EVec3(m_localPlanePoint.x, m_localPlanePoint.y, 0.0f);
  // Example for segment 1 at tile x = 3, without offsets: x lies on world y, the plane point is at
  // y = 2.5 and the normal is (0, 1), so the distance is 2.5.
  m_planeDist = m_normal * plane;
  m_endA = m * EVec3(m_localEndA.x, m_localEndA.y, 0.0f);
  m_endB = m * EVec3(m_localEndB.x, m_localEndB.y, 0.0f);
  m_endA.z = m_endB.z = m[3].z;
  EIStaticModel::SetOrient(m);
}

int EIWallPart::VisibilityTest(E3DWindow& window) {
  const EVec3& look = window.GetLookPos();
  // With a distance of 2.5 and normal (0, 1), a camera at y = 2 gives -0.5 and the face is culled;
  // at y = 4 it gives 1.5 and the window's bounds test decides. Result 1 means not visible.
  const float d = m_normal.x * look.x + m_normal.y * look.y - m_planeDist;
  int result;
  if (d < 0.0f) {
    m_bFaceCulled = true;
    result = 1;
  } else {
    m_bFaceCulled = false;
    result = window.Test(GetBounds());
  }
  SetVisible(result != 1);
  return result;
}

void EIWallPart::SetupNoModelBounds(EBound3& box, EBoundSphere& sphere) {
  const float h = TileDataSet::GetInteriorWallHeight() * 0.5f;
  EVec3 offset(0.0f, 0.0f, 0.0f), e(0.0f, 0.0f, 0.0f);
  bool known = true;
  switch (m_segment) {
    // Offsets are in world order: segment 1 borders tile x - 1, which is -y here. Using half the
    // wall height as both offset and extent makes the box run from the floor to the full height.
    case 1: offset = EVec3(0.0f, -0.5f, h), e = EVec3(0.5f, 0.05f, h); break;
    case 4: offset = EVec3(0.0f, 0.5f, h), e = EVec3(0.5f, 0.05f, h); break;
    case 2: offset = EVec3(-0.5f, 0.0f, h), e = EVec3(0.05f, 0.5f, h); break;
    case 8: offset = EVec3(0.5f, 0.0f, h), e = EVec3(0.05f, 0.5f, h); break;
    // The negative extent names the other pair of corners; both c - e and c + e are added below,
    // so the box still covers the tile.
    case 0x10: offset = EVec3(0.0f, 0.0f, h), e = EVec3(0.5f, -0.5f, h); break;
    case 0x20: offset = EVec3(0.0f, 0.0f, h), e = EVec3(-0.5f, -0.5f, h); break;
    default: known = false; break;
  }
  // An unknown segment ignores the orientation and gives a box of zero size at the origin.
  const EVec3 c = known ? EVec3(m_orient[3].x, m_orient[3].y, m_orient[3].z) + offset
                        : EVec3(0.0f, 0.0f, 0.0f);
  box = EBound3(c, c);
  box += c - e;
  box += c + e;
  box.CalcBoundSphere(sphere);
}

void EIWallPart::Draw(ELevelDrawData& dd) {
  if (m_data.model == nullptr) {
    if (m_wallModelId != 0 && FinalSetModelAsync() && m_data.model != nullptr)
      FinalizeStupidWall();
    return;
  }
  if (!m_bFinalized) FinalizeStupidWall();
  if (m_data.model->GetSubModels().GetSize() == 0) return;
  WallFadeServices::Interactor interactor;
  const WallFadeServices& services = GetWallFadeServices();
  // While an interactor is active, a face is drawn only if its level equals the interactor's
  // story.
  if (services.activeInteractor != nullptr && services.activeInteractor(&interactor)) {
    CTilePt p;
    GetPoint(p, true);
    if (p.GetLevel() != interactor.story) return;
  }
  // The face's light set: the four lights at one end, the world's lights at the other.
  ELights first, second, own;
  CalcLights4(m_endA, first, false);
  short room = 0, group = 0;
  GetLocationId(room, group);
  ERLevel* level = GetLevel();
  if (level != nullptr && level->GetWorldLighting() != nullptr)
    level->GetWorldLighting()->GetLightsAtLocation(m_endB, m_data.sphere.radius, group, second);
  // Ambient and directional lights come from the first end alone; the second end contributes point
  // lights.
  own.ambient = first.ambient;
  own.numDirLights = first.numDirLights;
  for (int i = 0; i < first.numDirLights && i < ELights::kMaxDirLights; ++i) own.dir[i] = first.dir[i];
  for (int i = 0; i < first.numPointLights && own.numPointLights < ELights::kMaxPointLights; ++i)
    if (LightShows(first.point[i])) own.point[own.numPointLights++] = first.point[i];
  // These come last, so they are the ones dropped when the set is full. An exactly equal position
  // marks a light already taken: A, B at one end and B, C at the other give A, B, C.
  for (int i = 0; i < second.numPointLights && own.numPointLights < ELights::kMaxPointLights; ++i) {
    if (!LightShows(second.point[i])) continue;
    bool present = false;
    for (int k = 0; k < own.numPointLights && !present; ++k)
      present = own.point[k].position.x == second.point[i].position.x &&
                own.point[k].position.y == second.point[i].position.y &&
                own.point[k].position.z == second.point[i].position.z;
    if (!present) own.point[own.numPointLights++] = second.point[i];
  }
  // Stored in the instance, so the pointer given to SetLights does not refer to a local.
  m_data.lights[0] = own;
  ERC* rc = dd.GetRenderContext();
  dd.SetLights(&m_data.lights[0], true);
  dd.SetModelMatrix(&m_drawMatrix);
  ELights black;
  black.numPointLights = 1;
  const int mask = m_stateMask[GetContext()];
  auto& sets = m_data.model->GetSubModels()[0].GetStripSets();
  for (int slot = 0; slot < kWallShaderSlots; ++slot) {
    const int k = m_orderedShaderIndex[slot];
    if (k < 0 || k >= sets.GetSize() || ((mask >> slot) & 1) == 0) continue;
    // The change also holds for the slots after 5, as the face's own lights return after the loop.
    // Slot 9 is therefore lit by this set when slot 5 was drawn before it, and by the face's
    // lights otherwise.
    if (slot == 5) dd.SetLights(&black, true);
    // The strip set supplies the geometry and its digest the shader; a set without a digest is
    // skipped.
    const int digest = size_t(k) < m_digestOfShader.size() ? m_digestOfShader[size_t(k)] : -1;
    ERShader* shader = digest >= 0 ? m_data.digests[digest].shader : nullptr;
    if (rc != nullptr && shader != nullptr && sets[k].GetDisplayList() != nullptr) {
      shader->Select(rc, 0);
      rc->DisplayList(sets[k].GetDisplayList());
    }
  }
  dd.SetLights(&m_data.lights[0], true);
}

void EIWallPart::DrawShadow(ELevelDrawData& dd) {
  if (m_data.model == nullptr || m_shadowModel == nullptr) return;
  dd.SetModelMatrix(&m_drawMatrix);
  const EVec3& light = dd.GetLightDirection();
  // Between two different rooms, a face whose normal points against the light direction casts
  // nothing. With equal rooms on both sides the test is skipped, and the face casts either way.
  if (m_roomId[0] != m_roomId[1] && m_normal.x * light.x + m_normal.y * light.y < 0.0f) return;
  ERC* rc = dd.GetRenderContext();
  if (rc == nullptr) return;
  // Covers every sub-model, whereas Draw uses the first. No shader is selected here, so the strips
  // are drawn with the state the caller has set.
  for (int s = 0; s < m_shadowModel->GetSubModels().GetSize(); ++s) {
    auto& sets = m_shadowModel->GetSubModels()[s].GetStripSets();
    for (int k = 0; k < sets.GetSize(); ++k)
      if (sets[k].GetDisplayList() != nullptr) rc->DisplayList(sets[k].GetDisplayList());
  }
}
