// The wall tool's, the floor painter's and the wall painter's drawing in the interactor visualizer. The wall tool: the
// cursor models at the anchor and the free end, and the translucent previews of a drag: the wall
// strip with its cap (green for fences, the construction shader for walls, red when the selection
// is illegal), a room's four sides, and the faces a deletion would take away. The floor painter:
// its two cursor models and the pattern (or the removal shader) over the dragged rectangle or the
// room under the cursor, lit red while the selection is invalid. The vertex arrays come from the
// render context's own memory for the frame.
#include <cmath>

#include "base/EMat4.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERShader.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/GameData.h"
#include "game/interactor/CursorGeometry.h"
#include "game/interactor/FloorPainter.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/interactor/WallManipulator.h"
#include "game/interactor/WallPainter.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/world/EHouse.h"
#include "game/world/EIWallPart.h"
#include "game/world/ERoom.h"
#include "game/world/TilePatterns.h"

namespace InteractorModule {

namespace {

// The wall tool's order table record is sorted under this value, which equals the wall painter's
// kPaperRecordSortValue and is twice the floor painter's 4096. CreateResources writes it once the
// record exists.
constexpr int kWallToolRecordSortValue = 8192;
// Passed to EnableGeometryModes before the strips of DrawVerticalRect, the wall cap, the floor
// previews and the wallpaper room preview. The two walks that draw one quad per wall segment do
// not set it.
constexpr unsigned int kWallToolGeometryMode = 8;
constexpr int kVertexAlignment = 32;
const EVec3 kWallToolGreen(0.0f, 1.0f, 0.0f);
const EVec3 kWallToolRed(1.0f, 0.0f, 0.0f);
// A placeholder position for a record made before its tool has a real one. It lives at file scope
// because its address, not its value, is what CreateToolRecord receives.
const EVec3 kWallToolNowhere(-1000.0f, -1000.0f, -1000.0f);

// Resources are registered and looked up by this id, so the name passed while drawing must be
// spelled as it was in CreateResources. All three tools use it, for models and shaders alike.
unsigned int WallToolId(const char* name) { return EResourceManager::CalcId(name, true); }

const char* const kBaseAnchored = "CURSOR_WALL_BASE_ANCHORED";
const char* const kPointerUnanchored = "CURSOR_WALL_POINTER_UNANCHORED";
const char* const kPointerAnchored = "CURSOR_WALL_POINTER_ANCHORED";
const char* const kConstructionShader = "WALLCONSTRUCTIONSHD";
const char* const kRedShader = "BUILD_WALL_RED";
const char* const kGreenShader = "BUILD_WALL_GREEN";
const char* const kSellShader = "TUKS_WALL_PAPER_SELL";

// One strip of flat-shaded quads: four floats of position, two of texture coordinates and four
// bytes of normal per vertex, in the render context's memory.
struct WallToolStrip {
  float* positions = nullptr;
  float* texcoords = nullptr;
  signed char* normals = nullptr;
  // Reserves room for count vertices: with count 4 that is 64 bytes of positions, 32 of texture
  // coordinates and 16 of normals. It returns false if one of the three allocations fails, and the
  // callers then draw nothing from the strip. Nothing here is released by hand, since the context
  // owns the memory.
  bool Alloc(ERC* rc, int count) {
    positions = static_cast<float*>(rc->Alloc(unsigned(count) * 4 * sizeof(float), kVertexAlignment));
    texcoords = static_cast<float*>(rc->Alloc(unsigned(count) * 2 * sizeof(float), kVertexAlignment));
    normals = static_cast<signed char*>(rc->Alloc(unsigned(count) * 4, kVertexAlignment));
    return positions != nullptr && texcoords != nullptr && normals != nullptr;
  }
  // There is no bounds check, so i must be below the count given to a successful Alloc. Vertex 3,
  // for example, fills positions 12 to 15, texture coordinates 6 and 7, and normals 12 to 15.
  void Set(int i, float x, float y, float z, float u, float v, const signed char n[4]) {
    positions[i * 4 + 0] = x;
    positions[i * 4 + 1] = y;
    positions[i * 4 + 2] = z;
    positions[i * 4 + 3] = 0.0f;
    texcoords[i * 2 + 0] = u;
    texcoords[i * 2 + 1] = v;
    for (int k = 0; k < 4; ++k) normals[i * 4 + k] = n[k];
  }
};

// One normal shared by the vertical strips, the cap and the wallpaper quads. It does not follow
// the wall's direction, so turning a drag does not change the normals handed to the context.
constexpr signed char kWallToolUpright[4] = {0, 127, 0, 127};

}  // namespace

// Builds the tool's resource set and enters the ids that the drawing code later asks for. It
// returns false when either the set or the tool's record cannot be made. A new model or shader
// used in Draw has to be added to the set before it can be found there.
bool InteractorVisualizer::CreateResources(WallManipulator& tool) {
  InteractorResourceSet* set = CreateResourceSet(tool);
  if (set == nullptr) return false;
  for (const char* model : {kBaseAnchored, kPointerUnanchored, kPointerAnchored})
    set->AddModel(WallToolId(model));
  for (const char* shader :
       {kConstructionShader, "SYSTEMDEPTH", kSellShader, "PICKET_FENCE_01_PREVIEW", kRedShader})
    set->AddShader(WallToolId(shader));
  // These constants are already ids, so they go in directly instead of through WallToolId.
  for (const unsigned int shader : {kBlueprintModeGridShaderId, kBlueprintModeWallShaderId,
                                    kBlueprintModeDoorShaderId, kBlueprintModeWindowShaderId,
                                    kBlueprintModeDoorSweepShaderId}) {
    set->AddShader(shader);
  }
  // The record has to be created before GetOrderTableData(0) is dereferenced on the next line. Its
  // position is a stand-by one until PreDraw points it at the anchor.
  if (!CreateToolRecord(tool, &kWallToolNowhere)) return false;
  set->GetOrderTableData(0)->sortGroup = kWallToolRecordSortValue;
  return true;
}

bool InteractorVisualizer::DestroyResources(WallManipulator& tool) {
  return DestroyResourceSet(tool);
}

// Hands the tool's record to the current house so that the tool takes part in the house's drawing.
// Without a resource set, a record or a house there is nothing to insert, and the call does
// nothing.
void InteractorVisualizer::PreDraw(WallManipulator& tool) {
  InteractorResourceSet* set = GetInteractorResourceSet(&tool);
  EOrderTableData* record = set != nullptr ? set->GetOrderTableData(0) : nullptr;
  EHouse* house = EHouse::GetCurrentHouse();
  if (record == nullptr || house == nullptr) return;
  // The user data carries the player id itself as an integer, not a pointer to it.
  record->userData = uintptr_t(tool.GetPlayerId());
  // The record holds a pointer to the tool's own anchor position rather than a copy, so the tool
  // has to outlive the record's use.
  record->position = &tool.GetAnchorDrawPos();
  house->InsertHouseObject(record);
}

// Draws the grid and the anchor model first, then splits on whether a wall or room is being
// dragged. Without a drag, the unanchored pointer ends the work. With one, the pointer turns green
// or red by the selection's validity, and the matching preview follows unless the drag has no
// length.
void InteractorVisualizer::Draw(WallManipulator& tool) {
  if (!tool.GetIsDrawingEnabled()) return;
  DrawGridOnly(tool);
  const EVec3& colour = _gd.GetPlayer().GetInteractorColor();
  const EVec3& anchor = tool.GetAnchorDrawPos();
  const EVec3& snapped = tool.GetSnappedPos();
  const bool selecting = tool.IsAnchored() || tool.IsRoomPreview();
  float r = 0.0f;
  // Both models face along the drag: an anchor at (2, 2) with the free end at (2, 5) gives
  // atan2(3, 0), a quarter turn. When the two points coincide the angle is 0 and the rotation is
  // skipped.
  if (selecting) r = std::atan2(snapped.y - anchor.y, snapped.x - anchor.x);
  // The turn, then the place: Translate would start again from the identity and lose the turn.
  EMat4 base;
  base.Id();
  if (r != 0.0f) base.RotateZ(r);
  base.PostTranslate(anchor.x, anchor.y, anchor.z);
  DrawResource(tool, int(WallToolId(kBaseAnchored)), colour, base);
  if (!selecting) {
    EMat4 pointer;
    pointer.Id();
    // Translate is enough here because this pointer has no turn to keep.
    pointer.Translate(snapped.x, snapped.y, snapped.z);
    DrawResource(tool, int(WallToolId(kPointerUnanchored)), colour, pointer);
    return;
  }
  EMat4 pointer;
  pointer.Id();
  if (r != 0.0f) pointer.RotateZ(r);
  pointer.PostTranslate(snapped.x, snapped.y, snapped.z);
  if (tool.IsValidWallSegment()) {
    DrawResource(tool, int(WallToolId(kPointerAnchored)), kWallToolGreen, pointer);
    // A room preview is left out because DrawRoomPreview marks the affected walls side by side
    // itself; doing it here too would add a stray run between the two opposite ends of the drag.
    if (tool.IsSellMode() && !tool.IsRoomPreview())
      DrawPreviewOnAffectedWalls(tool, tool.GetAnchorPos(), snapped);
  } else {
    DrawResource(tool, int(WallToolId(kPointerAnchored)), kWallToolRed, pointer);
  }
  // The cursor models are already drawn at this point; a drag that has not moved in x or y has no
  // wall to show. Height is ignored in the comparison.
  if (anchor.x == snapped.x && anchor.y == snapped.y) return;
  if (tool.IsRoomPreview())
    DrawRoomPreview(tool);
  else
    DrawWallRectPreview(tool);
}

// Draws an upright band from a to b as one strip, with a pair of vertices at each tile step, and
// returns the number of vertices sent. It returns 0 if there is no shader, context, length or
// memory. The wall painter uses it too, with its own height.
int InteractorVisualizer::DrawVerticalRect(ERShader* shader, const EVec3& a, const EVec3& b,
                                           float height, int texGenMode, float repeat) {
  if (shader == nullptr || s_pERC == nullptr) return 0;
  // The longer axis, rounded to the nearest whole tile, sets the number of steps. From (2, 3) to
  // (5, 3) that is 3 steps and 8 vertices; a diagonal from (0, 0) to (2, 2) takes 2 longer steps.
  // Less than half a tile on both axes gives 0, which also keeps the division by n below from
  // dividing by zero.
  const int n = std::max(int(std::fabs(b.x - a.x) + 0.5f), int(std::fabs(b.y - a.y) + 0.5f));
  if (n == 0) return 0;
  shader->Select(s_pERC, 0);
  SetDefaultLights();
  s_pERC->EnableGeometryModes(kWallToolGeometryMode);
  s_pERC->ModelMatrixId();
  const int count = 2 * (n + 1);
  WallToolStrip strip;
  if (!strip.Alloc(s_pERC, count)) return 0;
  // Starts the texture about half the length before zero, so the pattern is roughly centred on the
  // wall. The division drops the fraction: with a repeat of 1, 4 steps run from -2 to 2, but 3
  // steps run from -1 to 2.
  const int k = (-n) / 2;
  for (int i = 0; i <= n; ++i) {
    const float t = float(i) / float(n);
    const float x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
    // A mode other than 1 or 2 leaves all vertices on the middle of the texture, which is what the
    // wall painter's bands get by passing 0. Mode 1 runs u along the wall and v up it; mode 2
    // swaps the two.
    float u = 0.5f, v = 0.5f, tu = 0.5f, tv = 0.5f;
    if (texGenMode == 2) {
      u = 0.0f, v = float(k) + float(i) * repeat, tu = u + 1.0f, tv = v;
    } else if (texGenMode == 1) {
      u = float(k) + float(i) * repeat, v = 0.0f, tu = u, tv = v + 1.0f;
    }
    // Even vertices lie on the bottom edge and odd ones on the top; the strip needs this
    // alternation to form a closed band.
    strip.Set(2 * i, x, y, a.z, u, v, kWallToolUpright);
    strip.Set(2 * i + 1, x, y, a.z + height, tu, tv, kWallToolUpright);
  }
  s_pERC->TriStrip(count, strip.positions, strip.texcoords, nullptr, strip.normals, nullptr,
                   nullptr, false);
  return count;
}

// Lays a flat quad on top of the wall preview, reaching halfWidth to both sides of the line from a
// to b. The caller must pass halfWidth at right angles to that line, or the cap comes out skewed.
// Both ends use the height of a.
void InteractorVisualizer::DrawWallCapQuad(ERShader* shader, const EVec3& a, const EVec3& b,
                                           const EVec2& halfWidth, float height) {
  if (shader == nullptr || s_pERC == nullptr) return;
  shader->Select(s_pERC, 0);
  SetDefaultLights();
  s_pERC->EnableGeometryModes(kWallToolGeometryMode);
  s_pERC->ModelMatrixId();
  WallToolStrip strip;
  if (!strip.Alloc(s_pERC, 4)) return;
  const float z = a.z + height;
  strip.Set(0, a.x + halfWidth.x, a.y + halfWidth.y, z, 0.0f, 0.0f, kWallToolUpright);
  strip.Set(1, b.x + halfWidth.x, b.y + halfWidth.y, z, 1.0f, 0.0f, kWallToolUpright);
  strip.Set(2, a.x - halfWidth.x, a.y - halfWidth.y, z, 0.0f, 1.0f, kWallToolUpright);
  strip.Set(3, b.x - halfWidth.x, b.y - halfWidth.y, z, 1.0f, 1.0f, kWallToolUpright);
  s_pERC->TriStrip(4, strip.positions, strip.texcoords, nullptr, strip.normals, nullptr, nullptr,
                   false);
}

// Draws the single-wall drag: the upright band, then its cap with the same shader. It works from
// the anchor position itself, not from the draw position used for the cursor model.
void InteractorVisualizer::DrawWallRectPreview(WallManipulator& tool) {
  InteractorResourceSet* set = GetInteractorResourceSet(&tool);
  if (set == nullptr) return;
  // Validity is tested before fence mode, so an illegal fence shows red rather than green.
  const char* name = !tool.IsValidWallSegment() ? kRedShader
                     : tool.IsFenceMode()       ? kGreenShader
                                                : kConstructionShader;
  ERShader* shader = set->GetShader(WallToolId(name));
  const EVec3& a = tool.GetAnchorPos();
  const EVec3& b = tool.GetSnappedPos();
  const float height = TileDataSet::GetInteriorWallHeight();
  DrawVerticalRect(shader, a, b, height, tool.GetTexGenMode(), 1.0f);
  float hx = b.x - a.x, hy = b.y - a.y;
  const float length = std::sqrt(hx * hx + hy * hy);
  // Leaves before the division below when the two ends coincide.
  if (length <= 0.0f) return;
  // Scales the direction to 0.05 and then turns it a quarter to get the cap's half width. For a
  // drag of (3, 4) the length is 5, the scaled direction is (0.03, 0.04) and the half width
  // becomes (-0.04, 0.03), so the cap is 0.1 wide in total.
  hx = hx / length * 0.05f, hy = hy / length * 0.05f;
  DrawWallCapQuad(shader, a, b, EVec2(-hy, hx), height);
}

// Draws the four sides of a dragged room as separate bands without caps. The corners must come
// from FillRoomEndpointsArray in order around the room, because consecutive ones are joined and
// the last side runs from corner 3 back to corner 0.
void InteractorVisualizer::DrawRoomPreview(WallManipulator& tool) {
  InteractorResourceSet* set = GetInteractorResourceSet(&tool);
  if (set == nullptr) return;
  EVec3 corners[4];
  tool.FillRoomEndpointsArray(corners);
  const bool valid = tool.IsValidWallSegment();
  ERShader* shader = set->GetShader(WallToolId(valid ? kConstructionShader : kRedShader));
  const float height = TileDataSet::GetInteriorWallHeight();
  for (int i = 0; i < 4; ++i) {
    // The deletion preview selects its own shader; that does not disturb the sides, since
    // DrawVerticalRect selects the room's shader again on each call.
    if (valid && tool.IsSellMode())
      DrawPreviewOnAffectedWalls(tool, corners[i], corners[(i + 1) % 4]);
    DrawVerticalRect(shader, corners[i], corners[(i + 1) % 4], height, tool.GetTexGenMode(), 1.0f);
  }
}

// Walks the tiles from a to b and lays one quad over each wall segment that the current mode would
// affect, returning how many were drawn. The end points are taken by value because they are
// shifted towards the visible side of the wall before the walk.
int InteractorVisualizer::DrawPreviewOnAffectedWalls(WallManipulator& tool, EVec3 a, EVec3 b) {
  InteractorResourceSet* set = GetInteractorResourceSet(&tool);
  ERShader* shader = set != nullptr ? set->GetShader(WallToolId(kSellShader)) : nullptr;
  const cFixedWorld* world = GetFixedWorld();
  if (shader == nullptr || world == nullptr || s_pERC == nullptr) return 0;
  SetDefaultLights();
  EVec3 offset(0.0f, 0.0f, 0.0f);
  GetVisibleSideOfWall(tool.GetAttachedCamera(), a, b, &offset);
  a = a + offset;
  b = b + offset;
  CTilePt t0, t1;
  ConvertVertsToTiles(a, b, t0, t1);
  // The level is taken from the tool's story so that the walls looked up below belong to the floor
  // being edited.
  t0.SetLevel(tool.GetActualStory());
  t1.SetLevel(tool.GetActualStory());
  const int dir = CTilePt::GetTileDirection(t0, t1);
  // Without a tile direction there is neither a wall segment to test nor a step to walk by.
  if (dir == kCTilePtNone) return 0;
  const TileWallsSegment segment = TileWalls::DirToWallSeg(eCTilePtDir(dir));
  // The points p0 and p1 are the two ends of the current tile's segment, p1 being one tile further
  // along than p0.
  EVec3 p0 = a, p1 = a;
  GetAdjacentTileCoordinates(dir, 1, p1);
  shader->Select(s_pERC, 0);
  s_pERC->ModelMatrixId();
  const float top = TileDataSet::GetInteriorWallHeight();
  constexpr signed char kFacing[4] = {0, 127, 0, 0};
  int faces = 0;
  // The end tile itself is not visited: its coordinate marks the far end of the last segment, so a
  // run of three tiles tests three segments. The bounds test stops the walk at the edge of the
  // world if t1 has not been reached.
  for (CTilePt t = t0; t != t1 && !world->OutOfBounds(t); t += CTilePt::sDirections[dir]) {
    const TileWalls walls = world->GetWall(t);
    // Destruct mode takes walls and fences alike through HasWall; otherwise fence mode marks just
    // fences, and wall mode just walls.
    const bool held = tool.IsDestructMode() ? walls.HasWall(segment)
                      : tool.IsFenceMode()  ? walls.HasFenceNotWall(segment)
                                            : walls.HasWallNotFence(segment);
    if (held) {
      WallToolStrip strip;
      // Running out of context memory ends the walk; the faces already sent stay and are counted.
      if (!strip.Alloc(s_pERC, 4)) break;
      strip.Set(0, p0.x, p0.y, top, 1.0f, 1.0f, kFacing);
      strip.Set(1, p1.x, p1.y, top, 1.0f, 0.0f, kFacing);
      strip.Set(2, p0.x, p0.y, 0.05f, 0.0f, 1.0f, kFacing);
      strip.Set(3, p1.x, p1.y, 0.05f, 0.0f, 0.0f, kFacing);
      s_pERC->TriStrip(4, strip.positions, strip.texcoords, nullptr, strip.normals, nullptr,
                       nullptr, false);
      ++faces;
    }
    // The ends move on even where no quad was drawn, otherwise a gap in the wall would shift the
    // later faces away from their tiles.
    p0 = p1;
    GetAdjacentTileCoordinates(dir, 1, p1);
  }
  return faces;
}

// ---- The floor painter ----

namespace {

const char* const kFloorBaseAnchored = "CURSOR_FLOORPAINTER_BASE_ANCHORED";
const char* const kFloorPointerAnchored = "CURSOR_FLOORPAINTER_POINTER_ANCHORED";
const char* const kFloorSellShader = "TUKS_FLOOR_SELL";
constexpr int kFloorToolRecordSortValue = 4096;
// How far, in x and in y, the drag's two markers are pushed outwards from the centres of their
// tiles.
constexpr float kFloorMarkerOffset = 0.125f;

// A flat vertex of the floor previews: grey, half opaque, facing up.
EGEVert FloorPreviewVertex(float x, float y, float z, float u, float v) {
  EGEVert vertex;
  vertex.m_position = EVec4(x, y, z, 1.0f);
  vertex.m_normal[0] = 0;
  vertex.m_normal[1] = 0;
  vertex.m_normal[2] = 127;
  vertex.m_normal[3] = 255;
  vertex.m_texcoord = EVec4(u, v, 0.0f, 0.0f);
  for (int i = 0; i < 4; ++i) vertex.m_colour[i] = 128;
  return vertex;
}

// With no current house the offset is zero, so the previews are placed on the bare tile grid
// instead of failing.
EVec2 FloorHouseOffset() {
  const EHouse* house = EHouse::GetCurrentHouse();
  return house != nullptr ? house->GetHouseOff() : EVec2(0.0f, 0.0f);
}

}  // namespace

// Registers the markers, the removal shader and the blueprint shaders. The shader of a chosen
// floor pattern is not among them; Draw asks the set for it by id and leaves out the preview when
// it gets null.
bool InteractorVisualizer::CreateResources(FloorPainter& tool) {
  InteractorResourceSet* set = CreateResourceSet(tool);
  if (set == nullptr) return false;
  set->AddModel(WallToolId(kFloorBaseAnchored));
  set->AddModel(WallToolId(kFloorPointerAnchored));
  set->AddShader(WallToolId(kFloorSellShader));
  for (const unsigned int shader : {kBlueprintModeGridShaderId, kBlueprintModeWallShaderId,
                                    kBlueprintModeDoorShaderId, kBlueprintModeWindowShaderId,
                                    kBlueprintModeDoorSweepShaderId}) {
    set->AddShader(shader);
  }
  if (!CreateToolRecord(tool, &kWallToolNowhere)) return false;
  set->GetOrderTableData(0)->sortGroup = kFloorToolRecordSortValue;
  return true;
}

bool InteractorVisualizer::DestroyResources(FloorPainter& tool) { return DestroyResourceSet(tool); }

void InteractorVisualizer::PreDraw(FloorPainter& tool) { PreDrawTool(tool, true); }

// Before an anchor is set, both markers sit at the snapped position, and fill mode also previews
// the room. After that, the markers stand at the two ends of the drag, turned to its quadrant, and
// the rectangle is drawn between them.
void InteractorVisualizer::Draw(FloorPainter& tool) {
  if (tool.GetDrawState() == 0 || s_pERC == nullptr) return;
  DrawGridOnly(tool);
  const EVec3& colour = _gd.GetPlayer().GetInteractorColor();
  InteractorResourceSet* set = GetInteractorResourceSet(&tool);
  const FloorTile* record = tool.GetSelectedFloorData().record;
  // The pattern's own shader is used when placing with a pattern selected. With no record, or
  // outside place mode, the removal shader takes over.
  const unsigned int patternShader =
      tool.IsInPlaceMode() && record != nullptr ? uint32_t(record->shader)
                                                : WallToolId(kFloorSellShader);
  ERShader* shader = set != nullptr ? set->GetShader(patternShader) : nullptr;
  // Leaves ambient light alone, so the preview has an even tint: red when invalid, white
  // otherwise. The lights are a member of the visualizer and keep these values after the draw, so
  // later drawing has to set its own.
  auto light = [this](bool invalid) {
    m_lights.numDirLights = 0;
    m_lights.numPointLights = 0;
    m_lights.ambient.colour = invalid ? kWallToolRed : white;
    s_pERC->Lights(&m_lights);
  };
  const EVec3& snapped = tool.GetSnappedPos();
  const float floorZ = GetInsideElevatedHeightOfStory(tool) + GetFloorPreviewDrawOffset();
  if (!tool.IsInAnchorState()) {
    EMat4 at;
    at.Id();
    at.Translate(snapped.x, snapped.y, floorZ);
    if (tool.GetIsAnchorDrawingOn()) {
      DrawResource(tool, int(WallToolId(kFloorBaseAnchored)), colour, at);
      DrawResource(tool, int(WallToolId(kFloorPointerAnchored)), colour, at);
    }
    if (tool.IsInFillState() && shader != nullptr) {
      // Light, shader and geometry mode are set here because DrawFloorRoomPreview sends its quads
      // without setting them.
      light(tool.IsInInvalidState());
      shader->Select(s_pERC, 0);
      s_pERC->EnableGeometryModes(kWallToolGeometryMode);
      DrawFloorRoomPreview(s_pERC, tool);
    }
    return;
  }
  // Copies are snapped so that the tool's own positions stay as they are.
  EVec3 a = tool.GetAnchorPos(), c = snapped;
  SnapPositionToTile(a, a, kSnapTileCenter);
  SnapPositionToTile(c, c, kSnapTileCenter);
  float sx = -1.0f, sy = -1.0f, r = 0.0f;
  GetFloorMarkerTurn(EVec3(c.x - a.x, c.y - a.y, 0.0f), sx, sy, r);
  EMat4 base;
  base.Id();
  base.RotateZ(r);
  // Turned first, then placed (keeping the turn).
  base.PostTranslate(a.x + sx * kFloorMarkerOffset, a.y + sy * kFloorMarkerOffset, a.z + 0.1f);
  EMat4 pointer;
  pointer.Id();
  pointer.RotateZ(r);
  // The offset is subtracted here and added for the base, which moves the markers apart. For tile
  // centres (2, 2) and (5, 4) the signs are both -1, so the base lands at (1.875, 1.875) and the
  // pointer at (5.125, 4.125).
  pointer.PostTranslate(c.x - sx * kFloorMarkerOffset, c.y - sy * kFloorMarkerOffset, c.z + 0.1f);
  DrawResource(tool, int(WallToolId(kFloorBaseAnchored)), colour, base);
  DrawResource(tool, int(WallToolId(kFloorPointerAnchored)), kWallToolGreen, pointer);
  if (shader == nullptr) return;
  light(tool.IsInInvalidState());
  shader->Select(s_pERC, 0);
  // The unsnapped points are enough, since DrawFloorRectPreview works out whole tiles itself. The
  // height is given without the preview's draw offset because that function adds it.
  EVec3 from = tool.GetAnchorPos(), to = snapped;
  from.z = to.z = GetInsideElevatedHeightOfStory(tool);
  DrawFloorRectPreview(s_pERC, from, to);
}

// Picks a quarter turn from the quadrant of the drag, and signs that point away from it. A drag of
// (-3, 2) gives signs (1, -1) and a turn of pi / 2. The uneven comparisons assign drags along an
// axis to one quadrant; a zero drag keeps the defaults, as do drags towards positive x and y.
void InteractorVisualizer::GetFloorMarkerTurn(const EVec3& d, float& sx, float& sy, float& r) {
  const float pi = 3.14159265f;
  sx = -1.0f, sy = -1.0f, r = 0.0f;
  if (d.x < 0.0f && d.y >= 0.0f) {
    sx = 1.0f, sy = -1.0f, r = pi / 2.0f;
  } else if (d.x <= 0.0f && d.y < 0.0f) {
    sx = 1.0f, sy = 1.0f, r = pi;
  } else if (d.x > 0.0f && d.y <= 0.0f) {
    sx = -1.0f, sy = 1.0f, r = 3.0f * pi / 2.0f;
  }
}

// Covers the whole tiles between two points with one quad, whichever corner the drag began at. The
// caller must already have set the lights and the shader.
void InteractorVisualizer::DrawFloorRectPreview(ERC* rc, const EVec3& a, const EVec3& b) {
  if (rc == nullptr) return;
  const EVec2 h = FloorHouseOffset();
  // The tiles, measured from the house offset: a tile's middle lies at its whole number plus the
  // offset (where an object on it stands), so its edges lie half a tile either side of that.
  const int ax = int(a.x - h.x), bx = int(b.x - h.x), ay = int(a.y - h.y), by = int(b.y - h.y);
  // Example with a house offset of (0.5, 0.5): points (2.5, 3.5) and (5.5, 3.5) give tiles 2 to 5
  // in x and 3 in y, so the quad runs from 2 to 6 and from 3 to 4. A click without a drag still
  // covers one tile.
  const float x0 = float(std::min(ax, bx)) - 0.5f + h.x, x1 = float(std::max(ax, bx)) + 0.5f + h.x;
  const float y0 = float(std::min(ay, by)) - 0.5f + h.y, y1 = float(std::max(ay, by)) + 0.5f + h.y;
  // The texture coordinates equal the size in tiles, here 4 by 1, so the pattern repeats once per
  // tile. The lower limit of 1 keeps rounding from cutting the pattern of a single tile short.
  const float u = std::max(1.0f, x1 - x0), v = std::max(1.0f, y1 - y0);
  const float z = a.z + GetFloorPreviewDrawOffset();
  rc->ModelMatrixId();
  const EGEVert quad[4] = {FloorPreviewVertex(x1, y0, z, u, 0.0f),
                           FloorPreviewVertex(x0, y0, z, 0.0f, 0.0f),
                           FloorPreviewVertex(x1, y1, z, u, v),
                           FloorPreviewVertex(x0, y1, z, 0.0f, v)};
  rc->TriStrip(quad, 4);
}

// Finds the room under the snapped position and draws one quad for each of its tiles on the tool's
// story, returning the number of quads. It returns 0 if the world, the tile data or the room
// cannot be found.
int InteractorVisualizer::DrawFloorRoomPreview(ERC* rc, const FloorPainter& tool) {
  cFixedWorld* world = GetFixedWorld();
  if (rc == nullptr || world == nullptr) return 0;
  const EVec3& snapped = tool.GetSnappedPos();
  // Tile coordinates are swapped against the world's: the tile's first coordinate comes from world
  // y and its second from world x. The same swap is undone wherever GetY is used for x below.
  CTilePt tile(snapped.y, snapped.x, tool.GetActualStory());
  const std::shared_ptr<TileDataSet> tiles = world->GetTileDataSetFromTile(tile);
  RoomManager* rooms = world->GetRoomManagerFromPosition(tile.GetEVec3M());
  if (!tiles || rooms == nullptr) return 0;
  unsigned char id = world->GetRoom(tile);
  // For this id the room comes from ResolveDiagonal, which takes the tile in local coordinates and
  // yields two ids. The preview fills the first one.
  if (id == 251) {
    unsigned char first = 0, second = 0;
    Room::Sides s1{}, s2{};
    rooms->ResolveDiagonal(WorldToLocalFromTileData(*tiles, tile), &first, &second, &s1, &s2);
    id = first;
  }
  Room* room = id != 0 ? rooms->GetRoom(id) : nullptr;
  if (room == nullptr) return 0;
  rc->SetMipMap(0.2f, 0);
  // The room's tiles are drawn in local coordinates, and the model matrix moves them to the world
  // by the position of the local origin tile.
  const CTilePt origin = LocalToWorldFromTileData(*tiles, CTilePt(0, 0, 1));
  EMat4 at;
  at.Id();
  at.Translate(float(origin.GetY()), float(origin.GetX()),
               GetInsideElevatedHeightOfStory(tool) + GetFloorPreviewDrawOffset());
  rc->ModelMatrix(&at);
  const EVec2 h = FloorHouseOffset();
  int quads = 0;
  for (const CTilePt& t : room->GetTileList()) {
    // A room's tile list may hold tiles of other levels, which must not be painted onto this
    // story.
    if (t.GetLevel() != tool.GetActualStory()) continue;
    // The tile's middle: its whole number plus the house offset, as for the rectangle.
    const float cx = float(t.GetY()) + h.x, cy = float(t.GetX()) + h.y;
    // The height of 0.05 comes on top of the matrix's height. A tile with Y 4 and X 3 and a house
    // offset of (0.5, 0.5) covers x from 4 to 5 and y from 3 to 4 before the matrix is applied.
    const EGEVert quad[4] = {FloorPreviewVertex(cx + 0.5f, cy - 0.5f, 0.05f, 1.0f, 0.0f),
                             FloorPreviewVertex(cx - 0.5f, cy - 0.5f, 0.05f, 0.0f, 0.0f),
                             FloorPreviewVertex(cx + 0.5f, cy + 0.5f, 0.05f, 1.0f, 1.0f),
                             FloorPreviewVertex(cx - 0.5f, cy + 0.5f, 0.05f, 0.0f, 1.0f)};
    rc->TriStrip(quad, 4);
    ++quads;
  }
  return quads;
}

// ---- The wall painter ----

namespace {

const char* const kPaperBaseAnchored = "CURSOR_WALLPAINTER_BASE_ANCHORED";
const char* const kPaperPointerUnanchored = "CURSOR_WALLPAINTER_POINTER_UNANCHORED";
const char* const kPaperPointerAnchored = "CURSOR_WALLPAINTER_POINTER_ANCHORED";
const char* const kPaperSellShader = "TUKS_WALL_PAPER_SELL";
const char* const kPaperDepthShader = "SYSTEMDEPTH";
const char* const kPaperConeShader = "LIGHTCONE_GRADIENT_RED";
constexpr int kPaperRecordSortValue = 8192;

}  // namespace

// Unlike the other two tools, the painter's record starts at the tool's own position. The shader
// of the chosen wallpaper is not registered here; the previews ask the set for it by id and are
// skipped when it is null.
bool InteractorVisualizer::CreateResources(WallPainter& tool) {
  InteractorResourceSet* set = CreateResourceSet(tool);
  if (set == nullptr) return false;
  for (const char* model : {kPaperBaseAnchored, kPaperPointerUnanchored, kPaperPointerAnchored})
    set->AddModel(WallToolId(model));
  for (const char* shader : {kPaperSellShader, kPaperDepthShader, kPaperConeShader})
    set->AddShader(WallToolId(shader));
  if (!CreateToolRecord(tool, &tool.GetPos())) return false;
  set->GetOrderTableData(0)->sortGroup = kPaperRecordSortValue;
  return true;
}

bool InteractorVisualizer::DestroyResources(WallPainter& tool) { return DestroyResourceSet(tool); }

void InteractorVisualizer::PreDraw(WallPainter& tool) { PreDrawTool(tool, false); }

// Works out the pointer's place and turn once, then draws it for one of three states: room
// preview, anchored drag or free hovering. The colour tells the state's validity, and the paper
// previews are drawn just for valid selections.
void InteractorVisualizer::Draw(WallPainter& tool) {
  InteractorResourceSet* set = GetInteractorResourceSet(&tool);
  if (set == nullptr) return;
  DrawGridOnly(tool);
  const EVec3& colour = _gd.GetPlayer().GetInteractorColor();
  const EVec3& anchor = tool.GetAnchorDrawPos();
  const EVec3& snapped = tool.GetSnappedPos();
  if (tool.GetIsAnchorDrawingOn()) {
    EMat4 base;
    base.Id();
    base.Translate(anchor.x, anchor.y, anchor.z);
    DrawResource(tool, int(WallToolId(kPaperBaseAnchored)), colour, base);
  }
  EMat4 at;
  at.Id();
  EVec3 d(0.0f, 0.0f, 0.0f);
  bool turn = false;
  // During a drag the pointer faces back to the anchor: from (4, 2) to an anchor at (1, 2) the
  // direction is (-3, 0), half a turn before the adjustment. Without a drag it faces against the
  // normal of the wall it is on, and with no such wall it stays unturned.
  if (tool.GetIsAnchorDrawingOn() && (anchor.x != snapped.x || anchor.y != snapped.y)) {
    d = anchor - snapped;
    turn = true;
  } else if (EIWallPart* wall = tool.GetCurrentValidAnchorPoint()) {
    d = wall->GetNormal() * -1.0f;
    turn = true;
  }
  if (turn) at.RotateZ(std::atan2(d.y, d.x) + tool.GetCursorRotationAdjustment());
  // Turned first, then placed (keeping the turn).
  at.PostTranslate(snapped.x, snapped.y, snapped.z);
  const int unanchored = int(WallToolId(kPaperPointerUnanchored));
  const int anchored = int(WallToolId(kPaperPointerAnchored));
  if (tool.IsRoomPreview()) {
    if (tool.IsValidWallSegment()) {
      DrawWallpaperRoomPreview(tool);
      DrawResource(tool, unanchored, kWallToolGreen, at);
    } else {
      DrawResource(tool, unanchored, kWallToolRed, at);
    }
    return;
  }
  if (tool.IsAnchored()) {
    if (tool.IsValidWallSegment()) {
      if (tool.GetIsAnchorDrawingOn()) DrawWallpaperPreviewOnAffectedWalls(tool);
      DrawResource(tool, anchored, kWallToolGreen, at);
    } else if (tool.GetIsAnchorDrawingOn()) {
      // An invalid drag shows a band along the dragged line instead of wallpaper.
      DrawVerticalRect(set->GetShader(WallToolId(kPaperConeShader)), tool.GetAnchorPos(), snapped,
                       WallPainter::GetPaperToolHeight(), 0, 1.0f);
      DrawResource(tool, anchored, kWallToolRed, at);
    } else {
      DrawResource(tool, anchored, colour, at);
    }
    return;
  }
  if (tool.IsValidAnchorPoint()) {
    DrawResource(tool, anchored, colour, at);
  } else {
    // Over a spot that cannot be anchored, the base model is drawn together with the red pointer
    // at the same place.
    DrawResource(tool, int(WallToolId(kPaperBaseAnchored)), colour, at);
    DrawResource(tool, anchored, kWallToolRed, at);
  }
}

// Previews the paper, or its removal, along the dragged line and then draws the tool's band over
// the same line.
void InteractorVisualizer::DrawWallpaperPreviewOnAffectedWalls(WallPainter& tool) {
  InteractorResourceSet* set = GetInteractorResourceSet(&tool);
  if (set == nullptr) return;
  ERShader* shader = tool.IsSellMode() ? set->GetShader(WallToolId(kPaperSellShader))
                                       : set->GetShader(tool.GetShaderID());
  if (shader == nullptr) return;
  const EVec3& anchor = tool.GetAnchorPos();
  const EVec3& snapped = tool.GetSnappedPos();
  EVec3 offset(0.0f, 0.0f, 0.0f);
  GetVisibleSideOfWall(tool.GetAttachedCamera(), anchor, snapped, &offset);
  // The offset moves the paper to the visible side of the wall, while the band below stays on the
  // wall line. The paper has to come first because its face count chooses the band's shader: the
  // depth shader if at least one face was covered, the red one if none was.
  const int faces = DrawWallpaperRectPreview(shader, anchor + offset, snapped + offset,
                                             TileDataSet::GetInteriorWallHeight());
  DrawVerticalRect(set->GetShader(WallToolId(faces != 0 ? kPaperDepthShader : kPaperConeShader)),
                   anchor, snapped, WallPainter::GetPaperToolHeight(), 0, 1.0f);
}

// Steps through the tiles as the wall tool's deletion preview does, but takes its heights from the
// end point's z and covers walls, not fences. It returns the number of faces, 0 also when there is
// no direction or shader.
int InteractorVisualizer::DrawWallpaperRectPreview(ERShader* shader, const EVec3& a,
                                                   const EVec3& b, float height) {
  const cFixedWorld* world = GetFixedWorld();
  if (shader == nullptr || world == nullptr || s_pERC == nullptr) return 0;
  CTilePt t0, t1;
  ConvertVertsToTiles(a, b, t0, t1);
  const int dir = CTilePt::GetTileDirection(t0, t1);
  if (dir == kCTilePtNone) return 0;
  const TileWallsSegment segment = TileWalls::DirToWallSeg(eCTilePtDir(dir));
  EVec3 p0 = a, p1 = a;
  GetAdjacentTileCoordinates(dir, 1, p1);
  SetDefaultLights();
  shader->Select(s_pERC, 0);
  s_pERC->ModelMatrixId();
  int faces = 0;
  for (CTilePt t = t0; t != t1 && !world->OutOfBounds(t); t += CTilePt::sDirections[dir]) {
    t.SetLevel(1);
    if (world->GetWall(t).HasWallNotFence(segment)) {
      WallToolStrip strip;
      if (!strip.Alloc(s_pERC, 4)) break;
      // The texture stands upright here, with u along the wall and v rising from 0 at the bottom
      // to 1 at the top, and it repeats once per tile. The lower edge starts 0.05 above the base.
      strip.Set(0, p0.x, p0.y, p0.z + height, 0.0f, 1.0f, kWallToolUpright);
      strip.Set(1, p1.x, p1.y, p1.z + height, 1.0f, 1.0f, kWallToolUpright);
      strip.Set(2, p0.x, p0.y, p0.z + 0.05f, 0.0f, 0.0f, kWallToolUpright);
      strip.Set(3, p1.x, p1.y, p1.z + 0.05f, 1.0f, 0.0f, kWallToolUpright);
      s_pERC->TriStrip(4, strip.positions, strip.texcoords, nullptr, strip.normals, nullptr,
                       nullptr, false);
      ++faces;
    }
    p0 = p1;
    GetAdjacentTileCoordinates(dir, 1, p1);
  }
  return faces;
}

// Leaves the choice of faces to the active ERoom, which draws them with the state prepared here.
// The room is the one at the anchor, not at the snapped position.
void InteractorVisualizer::DrawWallpaperRoomPreview(WallPainter& tool) {
  ERoom* house = ERoom::GetActive();
  InteractorResourceSet* set = GetInteractorResourceSet(&tool);
  ERShader* shader = set != nullptr ? set->GetShader(tool.GetShaderID()) : nullptr;
  if (house == nullptr || shader == nullptr || s_pERC == nullptr) return;
  shader->Select(s_pERC, 0);
  s_pERC->EnableGeometryModes(kWallToolGeometryMode);
  // Plain white ambient light shows the paper evenly on walls of different directions.
  m_lights.numDirLights = 0;
  m_lights.numPointLights = 0;
  m_lights.ambient.colour = white;
  s_pERC->Lights(&m_lights);
  const EVec3& anchor = tool.GetAnchorPos();
  // World y goes first, as in the floor painter's room preview.
  CTilePt tile(anchor.y, anchor.x, tool.GetActualStory());
  const unsigned char room = GetRoomIdFromPoint(tile);
  house->DrawWallpaperPreview(s_pERC, room, EVec2(anchor.x, anchor.y));
}

}  // namespace InteractorModule
