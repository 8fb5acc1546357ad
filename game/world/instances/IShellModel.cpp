/*
 * Draws a lot's shell building and cuts its inside walls into separate faces, one per tile, story
 * and wall segment, so that each can have its own wallpaper, lights and visibility. FinalizeShell
 * sorts the triangles of the interior sub-models by face, records display lists for them, ties the
 * remaining interior pieces to the nearest face as decorations, then reseats the lot's objects and
 * drops the wall models the shell replaces. Draw picks a story from the cursor facts, shows the
 * matching sub-models and adds the faces and decorations. The face map m_walls is the state they
 * share: it is filled by FinalizeShell, read by drawing and lighting, and freed by Deallocate.
 */
#include "game/world/instances/IShellModel.h"

#include <algorithm>
#include <cmath>

#include "base/EBound3.h"
#include "base/EMat4.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/EDL.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ESubModel.h"
#include "engine/resource/EResourceManager.h"
#include "game/animation/SAnimator2.h"
#include "game/level/EIStaticModel.h"
#include "game/level/ELevelDrawData.h"
#include "game/level/ELightGrid.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/level/lots/LogicalLot.h"
#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/objects/cXShell.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/CWallArray.h"
#include "game/simulator/routing/MultiLevelArray.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/EHouse.h"
#include "game/world/EIWallPart.h"
#include "game/world/EOrderTableData.h"
#include "game/world/ERoom.h"
#include "game/world/WallIds.h"

ESTORABLE_DEFINE_TYPE(IShellModel, ITuksObjectModel)
ETypeInfo* gpTypeInfo_IShellModel = IShellModel::RegisterType(0);

// Optional hook. While it is set and returns true for this shell's object, FinalizeShell leaves
// the shell unprocessed.
bool (*IShellModel::s_heldByShellTool)(cXObject* shell) = nullptr;

namespace {

// Bit of the strip set's flags for vertex colours: the texture-coordinate index then follows them.
constexpr uint32_t kColourIndex = 0x004;
constexpr int kInitialTriangles = 20;
// Stored normals are signed bytes: 64 becomes 0.5 and -128 becomes -1.
constexpr float kNormalScale = 1.0f / 128.0f;

bool DebugOption(const char* name) {
  const auto& hooks = cXObject::sPresentationHooks;
  return hooks.debugOption != nullptr && hooks.debugOption(name);
}

// The triangles of a strip set: each strip of m index entries gives m - 2 triangles; a triangle
// whose corners do not name three different positions is skipped.
template <typename Fn>
void ForEachTriangle(const ESubModelShader* shader, float scale, Fn fn) {
  // Strip sets that are not indexed, or whose data is not 16-bit, yield no triangles at all,
  // because the reads below assume both.
  if ((shader->GetFlags() & ESubModelShader::kIndexed) == 0 ||
      (shader->GetFlags() & ESubModelShader::kShortData) == 0) {
    return;
  }
  const uint32_t stride = shader->GetComponents();
  // An index entry holds the position index at place 0 and the normal index at place 1. A colour
  // index, if present, takes place 2 and pushes the texture index to place 3.
  const uint32_t texPlace = (shader->GetFlags() & kColourIndex) != 0 ? 3 : 2;
  const auto& strips = shader->GetStrips();
  for (int s = 0; s < strips.GetSize(); ++s) {
    const ESMSStrip& strip = strips[s];
    if (strip.indexBlock == nullptr || strip.positions == nullptr || strip.indexCount < 3) continue;
    const auto* positions = static_cast<const int16_t*>(strip.positions);
    const auto* texcoords = static_cast<const int16_t*>(strip.texcoords);
    const int8_t* normals = strip.normals;
    const bool hasNormals = normals != nullptr && strip.indexStride > 1;
    const bool hasTex = texcoords != nullptr && strip.indexStride > texPlace;
    // The window slides by one entry: five entries give triangles starting at 0, 1 and 2. Writing
    // j + 2 on the left avoids the unsigned wrap that indexCount - 2 could give.
    for (uint32_t j = 0; j + 2 < strip.indexCount; ++j) {
      WallTriangle tri;
      uint16_t pos[3];
      bool valid = true;
      for (int c = 0; c < 3 && valid; ++c) {
        pos[c] = strip.IndexAt(j + uint32_t(c), 0);
        if (pos[c] >= strip.positionCount) valid = false;
      }
      // Indices are compared, not coordinates. Strips commonly repeat an index to join runs, and
      // such triangles have no area. An index past the position array also drops the triangle,
      // before anything is read through it.
      if (!valid || pos[0] == pos[1] || pos[1] == pos[2] || pos[0] == pos[2]) continue;
      for (int c = 0; c < 3; ++c) {
        const int16_t* p = positions + size_t(pos[c]) * stride;
        for (uint32_t k = 0; k < 4; ++k) tri.rawPositions[c][k] = k < stride ? p[k] : 0;
        tri.points[c] = EVec3(p[0] * scale, p[1] * scale, p[2] * scale);
        if (hasTex) {
          const uint16_t t = strip.IndexAt(j + uint32_t(c), texPlace);
          // An index out of range leaves this corner's coordinates as WallTriangle starts them;
          // the triangle itself is kept.
          if (t < strip.texcoordCount) {
            tri.texcoords[c][0] = texcoords[size_t(t) * 2];
            tri.texcoords[c][1] = texcoords[size_t(t) * 2 + 1];
          }
        }
        if (hasNormals) {
          const uint16_t n = strip.IndexAt(j + uint32_t(c), 1);
          if (n < strip.normalCount) {
            for (uint32_t k = 0; k < 4; ++k)
              tri.rawNormals[c][k] = k < stride ? normals[size_t(n) * stride + k] : 0;
          }
        }
      }
      // The first corner's normal stands for the whole triangle. It decides later which wall
      // segment the triangle belongs to, so the faces are expected to be flat.
      tri.normal = EVec4(tri.rawNormals[0][0] * kNormalScale, tri.rawNormals[0][1] * kNormalScale,
                         tri.rawNormals[0][2] * kNormalScale, 1.0f);
      fn(tri);
    }
  }
}

// The scale of the stored 16-bit positions: fixed point of 4096, times the model's scale for a
// model of integer vertices.
float VertexScale(const ERModel* model) {
  // A stored 2048 becomes 0.5; for a model of integer vertices with a scale of 2 it becomes 1.0.
  const float fixed = 1.0f / 4096.0f;
  return model != nullptr && model->IsIntVerts() ? fixed * model->GetScale() : fixed;
}

// The tile of the face a painter names: a diagonal's tile is stepped towards the side the
// normal picks.
CTilePt AdjustWallTileForPainting(const CTilePt& tile, const EVec3& normal,
                                  TileWallsSegment segment, DiagonalSideSelector& side) {
  // Straight walls come back unchanged and side is not touched, so the caller's starting value of
  // 0 goes on to the lookups that follow.
  if ((segment & kWallDiagonals) == 0) return tile;
  CTilePt result = tile;
  result += GetDirFromNormal(-normal, segment, side);
  return result;
}

void ReleaseShader(DigestWallShader& entry) {
  // Clearing the pointer afterwards makes a second call on the same entry do nothing, so the
  // reference is not given back twice.
  if (entry.shader != nullptr) _shaderman.DelRef(entry.shader, EResourceManager::kDelRefNormal);
  entry.shader = nullptr;
}

// The height, in simulation units, from which a Tuk's ray looks down for a shell under it.
constexpr float kShellRayHeight = 1600.0f;

// A Tuk in a room, or standing above a shell, is put down again where its animator has it: the
// animator forgets its height and its last ground hit, and the floor below seats it.
void ReseatTuk(cXPerson* person) {
  SAnimator2* animator = person->GetSAnimator();
  if (animator == nullptr) return;
  const EVec3 pos = animator->GetPos();
  // A room number other than 0 is enough to reseat; the ray is cast only for a person in room 0.
  // Without a current level such a person is left alone.
  bool reseat = person->GetRoom() != 0;
  if (!reseat) {
    ERLevel* level = _pEngine != nullptr ? _pEngine->GetCurrentLevel() : nullptr;
    if (level != nullptr) {
      EVec3 start;
      // Only the height is replaced, so the ray starts straight above the animator's position. The
      // conversion comes first because the raycast works in engine coordinates.
      SAnimator2::convertAnimationFormatToEngineFormat(EVec3(pos.x, pos.y, kShellRayHeight), start);
      EVec3 hit(0.0f, 0.0f, 0.0f);
      float distance = 0.0f;
      reseat = level->RaycastShellIntersection(start, EVec3(0.0f, 0.0f, -1.0f), hit, distance, true,
                                               nullptr);
    }
  }
  if (!reseat) return;
  animator->ResetLastRaycastHit();
  animator->Teleport(pos.x, pos.y, true);
}

}  // namespace

// ---- the sub-model layout ------------------------------------------------------------------------

bool IsShellBase(int subModel) { return subModel == 0; }
// Index 0 is the base, odd indices are exteriors and even ones from 2 upwards are interiors. The
// base counts as exterior here.
bool IsShellExterior(int subModel) { return subModel % 2 != 0 || subModel == 0; }
// Indices 1 and 2 both give story 1, 3 and 4 give story 2, and the base gives 0.
int TransformSubModelIdxToStory(int subModel) { return (subModel + 1) / 2; }
// Gives the exterior piece of a story: story 2 is index 3. Zero and negative stories give the
// base.
int TransformStoryToSubModelIdx(int story) { return story > 0 ? 2 * story - 1 : 0; }
// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3. A plain cast would truncate both
// towards zero.
int RoundUpToInt(float f) { return f >= 0.0f ? int(f + 0.5f) : int(f - 0.5f); }

bool WallPosition::operator<(const WallPosition& o) const {
  // The four fields together identify a face. One that is added to WallPosition must be compared
  // here too, or two different faces would fall on the same map key.
  if (x != o.x) return x < o.x;
  if (y != o.y) return y < o.y;
  if (level != o.level) return level < o.level;
  return segment < o.segment;
}

// ---- IShellModel ---------------------------------------------------------------------------------

IShellModel::~IShellModel() { Deallocate(); }

uint32_t IShellModel::InsideWallId() {
  static const uint32_t id = EResourceManager::CalcId("GL_INSIDEWALL", true);
  return id;
}

uint32_t IShellModel::InsideWallBaseId() {
  static const uint32_t id = EResourceManager::CalcId("GL_INSIDEWALLBASE", true);
  return id;
}

CTilePt AdjustWallTileForShell(const CTilePt& tile, TileWallsSegment segment,
                               DiagonalSideSelector side) {
  // Only the two diagonal segments need the lookup. If there is no active ERoom, or it has no such
  // wall, the tile is returned as given.
  if (segment != 0x10 && segment != 0x20) return tile;
  const ERoom* walls = ERoom::GetActive();
  const EIWallPart* face = walls != nullptr ? walls->GetWallFromTileAndSegmentAndSide(segment, side, tile)
                                            : nullptr;
  if (face == nullptr) return tile;
  CTilePt point = tile;
  face->GetPoint(point, true);
  return point;
}

IShellModel* IShellModel::OfLot(LogicalLot* lot) {
  if (lot == nullptr) return nullptr;
  // The cast gives null when the lot's shell is shown by an instance of another type, so callers
  // must test the result.
  return dynamic_cast<IShellModel*>(ITukInstance::FromObject(lot->GetShell()));
}

DLData* IShellModel::AddWallDLData(const WallPosition& position) {
  // The map's operator[] inserts a null pointer for a new key, and the reference lets the new
  // DLData be stored straight into that slot. The map owns it until Deallocate deletes it.
  DLData*& lists = m_walls[position];
  if (lists == nullptr) lists = new DLData();
  return lists;
}

bool IShellModel::IsFaceDrawn(const WallPosition& position, int level, unsigned int entry) const {
  const DLData* lists = GetWallDLData(position);
  // Entry 0 holds the wall proper and entry 1 its base. The level must match exactly: faces of
  // lower stories are not drawn by this test, unlike the decorations, which show up to a level.
  if (lists == nullptr || entry > 1 || position.level != level) return false;
  const DigestWallShader& e = lists->entries[entry];
  return e.displayList != nullptr && e.visible != 0;
}

bool IShellModel::AreDecorationsShown(const WallPosition& position, int maxLevel) const {
  if (position.level > maxLevel) return false;
  const DLData* lists = GetWallDLData(position);
  // A position with no face data cannot have been hidden, so its decorations show. Otherwise they
  // follow the wall's own flag in entry 0.
  return lists == nullptr || lists->entries[0].visible != 0;
}

bool IShellModel::DrawsWall(const CTilePt& p, const CTilePt& q, TileWallsSegment segment) const {
  // An edge between two tiles can be stored from either side, so it is looked up as the segment of
  // p and as the opposite segment of q.
  return m_walls.count({p.GetX(), p.GetY(), p.GetLevel(), segment}) != 0 ||
         m_walls.count({q.GetX(), q.GetY(), q.GetLevel(), TileWalls::GetOppositeSegment(segment)}) != 0;
}

DLData* IShellModel::GetWallDLData(const WallPosition& position) const {
  auto it = m_walls.find(position);
  return it != m_walls.end() ? it->second : nullptr;
}

void IShellModel::SetWallVisible(const CTilePt& tile, TileWallsSegment segment, bool visible) {
  // Changes entry 0 alone: the wall and its decorations react, while the base in entry 1 keeps its
  // own flag. Tiles without a face are ignored.
  if (DLData* lists = GetWallDLData({tile.GetX(), tile.GetY(), tile.GetLevel(), segment}))
    lists->entries[0].visible = visible ? 1 : 0;
}

void IShellModel::SetWallPaper(const CTilePt& tile, TileWallsSegment segment, unsigned int id) {
  DLData* lists = GetWallDLData({tile.GetX(), tile.GetY(), tile.GetLevel(), segment});
  if (lists == nullptr) return;
  // The wall and its base get the same paper, and each entry holds a reference of its own. The id
  // is kept beside them so that DrawWalls can ask for the shader again if it is still null.
  for (DigestWallShader& entry : lists->entries) {
    ReleaseShader(entry);
    lists->wallpaper = id;
    entry.shader = _shaderman.IsEnabled() ? static_cast<ERShader*>(_shaderman.AddRefAsync(id))
                                          : nullptr;
  }
}

void IShellModel::SetVisibleUpToStory(int story, bool exteriorOnly) {
  const ERModel* model = GetModel();
  const int count = model != nullptr ? model->GetSubModels().GetSize() : 0;
  // For story 2 the last index is 3: that story's exterior shows, while its interior at index 4
  // does not. The limit of count - 1 covers stories the model does not have.
  const int last = std::min(TransformStoryToSubModelIdx(story), count - 1);
  for (int i = 0; i < count; ++i)
    SetSubModelVisible(i, i <= last && (!exteriorOnly || IsShellExterior(i)));
}

void IShellModel::TransformToWorld(EVec3& v, bool directionOnly) const {
  // The instance matrix is used with x and y swapped, which brings the result to the tile grid's
  // order of axes. Normals must pass directionOnly, or the shell's position would be added to
  // them.
  EMat4 m;
  GetOrient(m);
  m.SwapXY();
  const EVec3 in = v;
  v = EVec3(in.x * m[0].x + in.y * m[1].x + in.z * m[2].x,
            in.x * m[0].y + in.y * m[1].y + in.z * m[2].y,
            in.x * m[0].z + in.y * m[1].z + in.z * m[2].z);
  if (!directionOnly) v += EVec3(m[3].x, m[3].y, m[3].z);
}

void IShellModel::CalculateWallTrianglePosition(TileWallsSegment segment, const EVec3& p0,
                                                const EVec3& p1, const EVec3& p2,
                                                const EVec3& normal, int& x, int& y) {
  float cx = (p0.x + p1.x + p2.x) / 3.0f;
  float cy = (p0.y + p1.y + p2.y) / 3.0f;
  // Casting to int truncates towards zero, so negative centres are lowered by one first: -0.3
  // becomes -1.3 and then -1, the tile that contains it.
  if (cx < 0.0f) cx -= 1.0f;
  if (cy < 0.0f) cy -= 1.0f;
  switch (segment) {
    case kWallXMinus:
      // The face lies on a grid line and belongs to the tile above it. A centre of 3.0 gives 3; a
      // centre of -2.0 was lowered to -3 and is raised back to -2.
      x = RoundUpToInt(cx);
      if (x < 0) ++x;
      y = int(cy);
      break;
    case kWallYMinus:
      x = int(cx);
      y = RoundUpToInt(cy);
      if (y < 0) ++y;
      break;
    case kWallXPlus:
      // Here the face belongs to the tile below the line: 3.0 gives 2. A centre of -2.0 was
      // already lowered to -3, which is the right tile, so only values from 0 up are reduced.
      x = RoundUpToInt(cx);
      if (x >= 0) --x;
      y = int(cy);
      break;
    case kWallYPlus:
      x = int(cx);
      y = RoundUpToInt(cy);
      if (y >= 0) --y;
      break;
    case kWallDiagonal10:
    case kWallDiagonal20:
      // The tile is stepped along the normal: a centre of 4.3 with a normal of 0.7 gives 4.7 and
      // so tile 5, while a normal of -0.7 gives 3.3 and tile 3.
      x = RoundUpToInt(float(int(cx)) + normal.x);
      y = RoundUpToInt(float(int(cy)) + normal.y);
      break;
    default:
      // For other segments x and y are not written, so callers have to set them beforehand.
      break;
  }
}

TileDataSet* IShellModel::LotTiles() const {
  const cFixedWorld* world = GetFixedWorld();
  if (world == nullptr || m_xob == nullptr) return nullptr;
  // The raw pointer does not keep the tile data alive. It is meant for use within the calling
  // method, not for storing.
  return world->GetTileDataSetFromTile(m_xob->GetCTilePt()).get();
}

bool IShellModel::OnActiveLot() const {
  const cFixedWorld* world = GetFixedWorld();
  TileWorldServices* services = cFixedWorld::GetServices();
  if (world == nullptr || services == nullptr || m_xob == nullptr) return false;
  LogicalLot* own = world->GetLogicalLotFromTile(m_xob->GetCTilePt());
  return own != nullptr && own == services->GetActiveLogicalLot();
}

void IShellModel::FinalizeShell() {
  // A negative x means the shell has no place in the world, and neither faces nor heights could be
  // worked out.
  if (m_xob == nullptr || m_xob->GetLocation().x.Integer() < 0) return;
  auto* shell = dynamic_cast<cXShell*>(m_xob);
  if (shell != nullptr && shell->HaveLOD() && m_lod == kLODInstanceLow) return;
  if (s_heldByShellTool != nullptr && s_heldByShellTool(m_xob)) return;
  // The order matters. The digests fill m_walls and collect the pending pieces; the second step
  // matches those pieces against m_walls, and the last walks the finished map to find the wall
  // models to drop.
  BuildWallDigests();
  PostProcessUnworthyShaders();
  UpdateLotObjectHeights();
  UpdateDynWallVisibility();
}

void IShellModel::BuildWallDigests() {
  TriangleMap walls, bases;
  SplitMeshes(walls, bases);
  CreateWallDisplayLists(walls, 0);
  CreateWallDisplayLists(bases, 1);
}

void IShellModel::SplitMeshes(TriangleMap& walls, TriangleMap& bases) {
  ERModel* model = GetModel();
  if (model == nullptr) return;
  auto& subModels = model->GetSubModels();
  for (int i = 0; i < subModels.GetSize(); ++i) {
    // Exteriors and the base stay ordinary sub-models. Only the even indices from 2 up are cut
    // into faces.
    if (IsShellExterior(i)) continue;
    const auto& sets = subModels[i].GetStripSets();
    for (int k = 0; k < sets.GetSize(); ++k) {
      const ESubModelShader* shader = &sets[k];
      if (shader->GetShaderId() == InsideWallId()) {
        ProcessInsideWallShader(i, shader, walls, bases, false);
      } else if (shader->GetShaderId() == InsideWallBaseId()) {
        ProcessInsideWallShader(i, shader, walls, bases, true);
      } else {
        // Interior pieces with any other shader are not cut by tile. They are kept whole and drawn
        // as decorations.
        ProcessUnworthyShader(i, shader, walls, bases);
      }
    }
  }
}

void IShellModel::ProcessInsideWallShader(int subModel, const ESubModelShader* shader,
                                          TriangleMap& walls, TriangleMap& bases, bool toBases) {
  const int direction = m_xob != nullptr ? m_xob->GetDirection() : 0;
  const CTilePt at = m_xob != nullptr ? m_xob->GetCTilePt() : CTilePt(0, 0, 1);
  ForEachTriangle(shader, VertexScale(GetModel()), [&](const WallTriangle& tri) {
    const EVec3 normal(tri.normal.x, tri.normal.y, tri.normal.z);
    // The position is worked out in the model's own space, where faces lie on whole grid lines, so
    // this segment comes from the unturned normal. The key needs the segment as it lies in the
    // world, hence the second lookup below.
    const TileWallsSegment modelSegment = GetWallSegmentFromNormal(normal);
    int x = 0, y = 0;
    CalculateWallTrianglePosition(modelSegment, tri.points[0], tri.points[1], tri.points[2],
                                  normal, x, y);
    EVec3 worldNormal = normal;
    TransformToWorld(worldNormal, true);
    const TileWallsSegment worldSegment = GetWallSegmentFromNormal(worldNormal);
    // Turned about the origin by the shell's direction, then moved to its tile.
    int tx = x, ty = y;
    // Directions count in eighths of a turn, so 2 is a quarter turn: tile (3, 1) becomes (-1, 3).
    // Odd directions are left unturned.
    switch (direction) {
      case 2: tx = -y, ty = x; break;
      case 4: tx = -x, ty = -y; break;
      case 6: tx = y, ty = -x; break;
      default: break;
    }
    const WallPosition key{tx + at.GetX(), ty + at.GetY(), TransformSubModelIdxToStory(subModel),
                           worldSegment};
    (toBases ? bases : walls)[key].push_back(tri);
  });
}

void IShellModel::ProcessUnworthyShader(int subModel, const ESubModelShader* shader,
                                        TriangleMap& walls, TriangleMap& bases) {
  (void)subModel, (void)walls, (void)bases;
  // The box is started from the first point found, since starting at the origin would stretch it
  // to there. With no triangles it stays at the origin and the centre becomes the shell's own
  // position.
  EBound3 box(EVec3(0.0f, 0.0f, 0.0f));
  bool point = true;
  ForEachTriangle(shader, VertexScale(GetModel()), [&](const WallTriangle& tri) {
    if (point) box = tri.points[0], point = false;
    for (const EVec3& p : tri.points) box += p;
  });
  // After a turn the two corners may no longer be the least and the greatest. Only their midpoint
  // is used, and the transform keeps that correct.
  TransformToWorld(box.min, false);
  TransformToWorld(box.max, false);
  const EVec3 centre = (box.min + box.max) * 0.5f;
  // The piece waits here because the faces it must be matched with do not exist yet. The pointer
  // refers to the model's own strip set and is not owned.
  m_pending.push_back({centre, {shader}});
}

void IShellModel::PostProcessUnworthyShaders() {
  TileDataSet* tiles = LotTiles();
  if (tiles != nullptr) {
    for (const auto& [centre, shaders] : m_pending) {
      const int level = tiles->GetLevelFromHeight(centre.z);
      const WallPosition* best = nullptr;
      float bestDistance = 1e15f;
      for (const auto& [key, lists] : m_walls) {
        // Only faces on the piece's own level compete, by squared distance in the plane; on a tie
        // the first in map order wins. A piece on a level without faces is left out of the
        // decorations.
        if (key.level != level) continue;
        const float dx = float(key.x) - centre.x, dy = float(key.y) - centre.y;
        const float d = dx * dx + dy * dy;
        if (d < bestDistance) bestDistance = d, best = &key;
      }
      if (best == nullptr) continue;
      auto& list = m_decorations[*best];
      list.insert(list.end(), shaders.begin(), shaders.end());
    }
  }
  // Emptied even when there is no tile data, so pieces do not pile up for a later run.
  m_pending.clear();
}

void IShellModel::CreateWallDisplayLists(const TriangleMap& map, unsigned int entry) {
  const cFixedWorld* world = GetFixedWorld();
  if (world == nullptr || entry > 1) return;
  std::vector<int16_t> positions, texcoords;
  std::vector<int8_t> normals;
  positions.reserve(size_t(kInitialTriangles) * 12);
  for (const auto& [pos, triangles] : map) {
    const CTilePt tile(pos.x, pos.y, pos.level);
    std::shared_ptr<TileDataSet> tiles = world->GetTileDataSetFromTile(tile);
    // Faces outside their tile data's bounds are skipped and get no DLData, so they are neither
    // drawn nor lit.
    if (!tiles || tiles->WorldPosOutOfBounds(tile) || triangles.empty()) continue;
    EDL* list = nullptr;
    if (_pGfx != nullptr) {
      if (ERC* rc = _pGfx->Open(kRCDisplayList)) {
        ERModel* model = GetModel();
        rc->SetName(model != nullptr ? model->GetResName() : "IShellModel");
        const float scale = VertexScale(model);
        // Each triangle is written as a strip of three, with the position's fourth component set
        // to 1. Texture coordinates are fixed point like the positions: 2048 becomes 0.5.
        for (const WallTriangle& tri : triangles) {
          float p[12], t[6];
          int8_t n[12];
          for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 3; ++k) p[c * 4 + k] = float(tri.rawPositions[c][k]) * scale;
            p[c * 4 + 3] = 1.0f;
            t[c * 2] = float(tri.texcoords[c][0]) / 4096.0f;
            t[c * 2 + 1] = float(tri.texcoords[c][1]) / 4096.0f;
            const float nv[4] = {tri.normal.x, tri.normal.y, tri.normal.z, tri.normal.w};
            // A component of 1.0 gives 128, which does not fit a signed byte, so it is held at
            // 127.
            for (int k = 0; k < 4; ++k)
              n[c * 4 + k] = int8_t(std::max(-128.0f, std::min(127.0f, nv[k] * 128.0f)));
          }
          rc->TriStrip(3, p, t, nullptr, reinterpret_cast<const signed char*>(n), nullptr, nullptr,
                       false);
        }
        list = _pGfx->Close(rc);
      }
    }
    // The face's wallpaper: the pattern the wall layer keeps for the face, else the plain inside
    // wall.
    DiagonalSideSelector side = 0;
    // The wall layer is indexed by the lot's own tiles, so the world tile is converted before a
    // diagonal is stepped to its painted side.
    CTilePt local = WorldToLocalFromTileData(*tiles, tile);
    const EVec3 firstNormal(triangles[0].normal.x, triangles[0].normal.y, triangles[0].normal.z);
    local = AdjustWallTileForPainting(local, firstNormal, pos.segment, side);
    uint32_t id = InsideWallId();
    if (!tiles->OutOfBounds(local)) {
      const TileWalls walls = tiles->GetWallLayer().GetWallTile(local);
      if (walls.HasWall(pos.segment)) {
        const uint32_t paper = RemapWallpaperId(walls.GetPattern(pos.segment, side));
        if (paper != 0) id = paper;
      }
    }
    // Where a face has both a wall and a base, the second pass finds the DLData made by the first
    // and fills the other entry.
    DLData* lists = AddWallDLData(pos);
    lists->wallpaper = id;
    DigestWallShader& e = lists->entries[entry];
    // On a rebuild the entry still holds the earlier shader and list. Both are released before
    // being overwritten, or they would leak.
    ReleaseShader(e);
    if (e.displayList != nullptr) DeallocateDisplayList(e.displayList, true);
    e.shader = _shaderman.IsEnabled() ? static_cast<ERShader*>(_shaderman.AddRefAsync(id)) : nullptr;
    e.node = 0xFFFF;
    e.extraFlags = 0;
    e.displayList = list;
  }
}

void IShellModel::UpdateLotObjectHeights() {
  const cFixedWorld* world = GetFixedWorld();
  LogicalLot* lot = world != nullptr && m_xob != nullptr
                        ? world->GetLogicalLotFromTile(m_xob->GetCTilePt())
                        : nullptr;
  if (lot == nullptr) return;
  std::vector<cXObject*> objects;
  lot->GetObjects(objects);
  for (cXObject* object : objects) {
    if (object == nullptr) continue;
    if (object->IsPerson()) {
      ReseatTuk(static_cast<cXPerson*>(object));
      continue;
    }
    // The shell itself is passed over: it is what the other objects are being fitted to.
    if (object->IsShell()) continue;
    // The stored elevation is overwritten before the object is set on the same location and level
    // again. The instance is oriented last, so that it reads the object as both calls left it.
    object->SetElevation(-100);
    object->SetLocation(object->GetLocation(), object->GetLevel());
    if (ITukInstance* instance = ITukInstance::FromObject(object)) instance->SetObjOrient();
  }
}

void IShellModel::UpdateDynWallVisibility() {
  if (DebugOption("render_shell_ext_dyn_walls")) return;
  const cFixedWorld* world = GetFixedWorld();
  if (world == nullptr || m_xob == nullptr) return;
  LogicalLot* lot = world->GetLogicalLotFromTile(m_xob->GetCTilePt());
  ERoom* active = ERoom::GetActive();
  // The wall models belong to the active ERoom, so nothing is done unless that is this lot's wall
  // manager.
  if (lot == nullptr || active == nullptr || lot->GetWallManager() != active) return;
  TileDataSet* tiles = lot->GetTileDataSet().get();
  if (tiles == nullptr) return;
  for (const auto& [pos, lists] : m_walls) {
    const CTilePt local = WorldToLocalFromTileData(*tiles, CTilePt(pos.x, pos.y, pos.level));
    EVec3 n(0.0f, 0.0f, 0.0f);
    if (pos.segment == kWallDiagonal10) n = EVec3(1.0f, 1.0f, 0.0f);
    if (pos.segment == kWallDiagonal20) n = EVec3(-1.0f, 1.0f, 0.0f);
    DiagonalSideSelector side = 0;
    CTilePt t = AdjustWallTileForPainting(local, n, pos.segment, side);
    EIWallPart* wall = active->GetWallFromTileAndSegmentAndSide(pos.segment, side, t);
    // A diagonal can be registered on either of its sides. If the first normal finds no wall, the
    // opposite one is tried, with side set back to 0 because the first attempt may have changed
    // it.
    if (wall == nullptr && (pos.segment & kWallDiagonals) != 0) {
      side = 0;
      t = AdjustWallTileForPainting(local, -n, pos.segment, side);
      wall = active->GetWallFromTileAndSegmentAndSide(pos.segment, side, t);
    }
    if (wall == nullptr) continue;
    wall->DeallocateWallModel();
    // The wall's other face goes as well, since one left standing would still be drawn in the
    // shell's place.
    if (EIWallPart* adjacent = wall->GetAdjacentWall()) adjacent->DeallocateWallModel();
  }
}

void IShellModel::Deallocate() {
  // Decorations only point into the model's strip sets, so clearing them frees nothing else. The
  // faces own their DLData, shaders and display lists, which are released one by one before the
  // map is emptied.
  m_decorations.clear();
  m_pending.clear();
  for (auto& [pos, lists] : m_walls) {
    for (DigestWallShader& e : lists->entries) {
      ReleaseShader(e);
      if (e.displayList != nullptr) DeallocateDisplayList(e.displayList, true);
      e.displayList = nullptr;
    }
    delete lists;
  }
  m_walls.clear();
}

IShellModel::StoryChoice IShellModel::ChooseStory(bool onActiveLot, float alpha) const {
  StoryChoice choice;
  ERLevel::CursorFacts tool;
  // Without the hook the facts keep their default values.
  if (ERLevel::GetDrawServices().cursorFacts != nullptr) ERLevel::GetDrawServices().cursorFacts(&tool);
  int toolRoom = 0, eyeRoom = 0;
  if (tool.active && onActiveLot) {
    // Both rooms stay 0 unless a tool is active on this lot, so the tests on them below also stand
    // for those two conditions.
    toolRoom = tool.cursorRoom & 0xFF;
    eyeRoom = tool.eyeRoom & 0xFF;
    const ERModel* model = GetModel();
    const int count = model != nullptr ? model->GetSubModels().GetSize() : 0;
    if (tool.type == 12 || tool.type == 9 || (tool.type == 0 && toolRoom == 0 && eyeRoom == 0)) {
      choice.story = TransformSubModelIdxToStory(count - 1);
    } else {
      // With tool.story 3 the choice is story 2. Draw then shows sub-models up to index 3 and
      // decorations up to level 3, and faceLevel comes out as 3 if that branch is taken.
      choice.story = tool.story - 1;
    }
  }
  // The cursor is outdoors while the eye is inside a room, so the whole model is taken out of the
  // way.
  choice.hideAll = toolRoom == 0 && eyeRoom != 0;
  // Faces are chosen only for an opaque shell on the active lot. The default is the ground level,
  // 1; a faceLevel of 0 tells Draw to skip them.
  if (onActiveLot && alpha >= 1.0f) {
    choice.faceLevel = 1;
    if (tool.active && tool.type == 0 && toolRoom == 0 && eyeRoom != 0) {
      choice.faceLevel = 0;
    } else if (toolRoom != 0 || (tool.active && tool.story > 1)) {
      choice.faceLevel = choice.story + 1;
    }
  }
  return choice;
}

void IShellModel::Draw(ELevelDrawData& dd) {
  if (!IsVisible()) return;
  const float alpha = GetInstAlpha();
  const StoryChoice choice = ChooseStory(OnActiveLot(), alpha);
  if (choice.hideAll) {
    const ERModel* model = GetModel();
    const int count = model != nullptr ? model->GetSubModels().GetSize() : 0;
    for (int i = 0; i < count; ++i) SetSubModelVisible(i, false);
  } else {
    // Once faces exist the interior sub-models are hidden, because DrawWalls shows the same
    // triangles and drawing both would put them on top of each other.
    SetVisibleUpToStory(choice.story, !m_walls.empty());
  }
  ITuksObjectModel::Draw(dd);
  if (choice.faceLevel != 0) {
    DrawWalls(dd, choice.faceLevel, 0);
    DrawWalls(dd, choice.faceLevel, 1);
  }
  DrawUnworthyShaders(dd, choice.story + 1);
}

void IShellModel::DrawWalls(ELevelDrawData& dd, int level, unsigned int entry) {
  if (m_walls.empty() || entry > 1) return;
  ERC* rc = dd.GetRenderContext();
  dd.SetModelMatrix(&m_drawMatrix);
  const bool debugColours = DebugOption("dbg_shell_walls");
  EVec3 debug(0.2f, 0.0f, 0.2f);
  for (auto& [pos, lists] : m_walls) {
    if (!IsFaceDrawn(pos, level, entry)) continue;
    DigestWallShader& e = lists->entries[entry];
    // The shader may not have been available when the face was built or repapered, so it is asked
    // for again with the recorded id. Until it arrives the face is skipped.
    if (e.shader == nullptr && _shaderman.IsEnabled())
      e.shader = static_cast<ERShader*>(_shaderman.GetRef(lists->wallpaper));
    if (e.shader == nullptr) continue;
    if (debugColours) {
      // Each face gets a different shade: red for walls or green for bases climbs by 0.15 and
      // wraps at 1, so 0.95 becomes 0.10. This overwrites the face's computed lights, which return
      // only with the next lighting calculation.
      float& c = entry == 0 ? debug.x : debug.y;
      c += 0.15f;
      if (c >= 1.0f) c -= 1.0f;
      lists->lights.ambient.colour = debug;
      lists->lights.numDirLights = 0;
      lists->lights.numPointLights = 0;
    }
    dd.SetLights(&lists->lights, true);
    dd.DirtyShader();
    if (rc != nullptr) {
      e.shader->Select(rc, 0);
      rc->DisplayList(e.displayList);
    }
  }
}

namespace {
// The room byte of a tile split by a diagonal wall.
constexpr int kSplitTileRoom = 251;
// A shader definition flag: the piece is lit by the instance's secondary light set.
constexpr uint32_t kSecondaryLightSetFlag = 0x20;
}  // namespace

void IShellModel::DrawUnworthyShaders(ELevelDrawData& dd, int maxLevel) {
  ERC* rc = dd.GetRenderContext();
  const bool translucent = GetInstAlpha() < 1.0f;
  dd.SetModelMatrix(&m_drawMatrix);
  // Translucent decorations, and those of alpha shaders, go to the level's order table.
  EOrderTableData record;
  // One record is refilled for each piece. It holds addresses of this instance's members rather
  // than copies of them.
  record.SetDefaults();
  record.callback = &EIStaticModel::AnimOrderTableCallback;
  record.instance = this;
  record.position = &m_data.sphere.centre;
  record.modelMatrix = &m_drawMatrix;
  ERLevel* level = GetLevel();
  for (const auto& [pos, shaders] : m_decorations) {
    if (shaders.empty() || !AreDecorationsShown(pos, maxLevel)) continue;
    for (const ESubModelShader* s : shaders) {
      ERShader* shader = s->GetShader();
      const uint32_t flags = ShaderDefFlags(shader);
      ELights* set = &m_data.lights[(flags & kSecondaryLightSetFlag) != 0 ? 1 : 0];
      // Pieces that blend have to be drawn in sorted order, so they are handed to the level with
      // their display list in userData. The others are drawn at once.
      if (translucent || ShaderIsAlpha(shader)) {
        record.lights = set;
        record.userData = reinterpret_cast<uintptr_t>(s->GetDisplayList());
        record.shader = shader;
        record.sortGroup = int(flags & LevelShaderFlags::kSortGroup);
        record.order = ShaderSortOrder(shader);
        if (level != nullptr && shader != nullptr && s->GetDisplayList() != nullptr)
          level->InsertInOrderTable(record);
        continue;
      }
      dd.SetLights(set, true);
      if (rc != nullptr && shader != nullptr && s->GetDisplayList() != nullptr) {
        dd.DirtyShader();
        shader->Select(rc, 0);
        rc->DisplayList(s->GetDisplayList());
      }
    }
  }
}

void IShellModel::DrawGeometry(ERC* rc) {
  ERModel* model = GetModel();
  if (model == nullptr || rc == nullptr || model->GetSubModels().GetSize() == 0) return;
  // Only the base sub-model contributes its geometry; the stories above are left out.
  auto& sets = model->GetSubModels()[0].GetStripSets();
  for (int k = 0; k < sets.GetSize(); ++k) sets[k].DrawGeometry(rc);
}


void IShellModel::DoLightingCalculation() {
  // The shell's main light set is computed in every case. The faces get sets of their own only on
  // the active lot, and elsewhere keep what they had.
  CalcLights(m_data.sphere.centre, m_data.lights[0], false, true);
  if (m_walls.empty() || !OnActiveLot()) return;
  TileDataSet* tiles = LotTiles();
  EHouse* house = EHouse::GetCurrentHouse();
  WorldLighting* lighting = house != nullptr ? house->GetWorldLighting() : nullptr;
  if (tiles == nullptr) return;
  for (auto& [pos, lists] : m_walls) {
    const CTilePt tile(pos.x, pos.y, pos.level);
    if (pos.level > tiles->GetNbLevel() || tiles->WorldPosOutOfBounds(tile)) continue;
    const CTilePt local = WorldToLocalFromTileData(*tiles, tile);
    int room = tiles->GetRoomLayer().GetLocal(local.GetX(), local.GetY(), local.GetLevel());
    if (room == kSplitTileRoom) {
      // A split diagonal tile lights with the first room of its pair that is indoors.
      const cFixedWorld* world = GetFixedWorld();
      LogicalLot* lot = world != nullptr ? world->GetLogicalLotFromTile(m_xob->GetCTilePt()) : nullptr;
      RoomManager* rooms = lot != nullptr ? lot->GetRoomManager() : nullptr;
      Room* first = nullptr;
      Room* second = nullptr;
      Room::Sides sides[2] = {};
      if (rooms != nullptr) rooms->ResolveDiagonal(local, &first, &second, &sides[0], &sides[1]);
      // With no room on either side the face keeps its earlier lights.
      if (first == nullptr && second == nullptr) continue;
      if (first != nullptr && first->GetRoomID() != 0) {
        room = first->GetRoomID();
      } else if (second != nullptr && second->GetRoomID() != 0) {
        room = second->GetRoomID();
      }
    }
    ELights& set = lists->lights;
    // Cleared first, so lights from the previous calculation do not add up. Without WorldLighting
    // the set stays in this default state.
    set = ELights();
    if (lighting != nullptr) {
      const ELightGrid& grid = lighting->GetLightGrid();
      grid.GetAmbient(set.ambient.colour, room);
      grid.GetDirectional(set.dir[0], room);
      set.numDirLights = 1;
      lighting->GetLightsAtLocation(EVec3(float(pos.y), float(pos.x), float(pos.level)), 1.0f,
                                    room, set);
    }
  }
}

void IShellModel::SetObjOrient() {
  if (m_xob == nullptr) return;
  // Eight directions make a full turn: direction 2 is 90 degrees.
  m_heading = float(m_xob->GetDirection()) * kPi / 4.0f;
  const CTilePt tile = m_xob->GetCTilePt();
  // The shell's model has the tile grid's lines on whole numbers (its faces are cut by them),
  // while the house draws a tile round its whole-numbered centre: the model's origin goes to the
  // tile's low corner.
  ApplyMatrix(m_heading, EVec3(float(tile.GetX()) - 0.5f, float(tile.GetY()) - 0.5f,
                               float(m_xob->GetElevation()) * 0.0625f),
              EVec3(1.0f, 1.0f, 1.0f));
}
