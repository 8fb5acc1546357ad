// The wall tool's drawing in the interactor visualizer: the cursor models at the anchor and the
// free end, and the translucent previews of a drag: the wall strip with its cap (green for fences,
// the construction shader for walls, red when the selection is illegal), a room's four sides, and
// the faces a deletion would take away. The vertex arrays come from the render context's own
// memory for the frame.
#include <cmath>

#include "base/EMat4.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERShader.h"
#include "engine/resource/EResourceManager.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/interactor/WallManipulator.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/EHouse.h"

namespace InteractorModule {

namespace {

constexpr int kWallToolRecordSortValue = 8192;
constexpr unsigned int kWallToolGeometryMode = 8;
constexpr int kVertexAlignment = 32;
const EVec3 kWallToolGreen(0.0f, 1.0f, 0.0f);
const EVec3 kWallToolRed(1.0f, 0.0f, 0.0f);
// The tool record's starting position, far below zero on each axis, until PreDraw points the
// record at the tool's anchor.
const EVec3 kWallToolNowhere(-1000.0f, -1000.0f, -1000.0f);

unsigned int WallToolId(const char* name) { return EResourceManager::CalcId(name, true); }

// Draw looks the cursor models up by ids made from the same names that CreateResources registers,
// so a renamed model has to change here for both.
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
  // Sizes the three arrays for count vertices at 16, 8 and 4 bytes each, so 10 vertices take 160,
  // 80 and 40 bytes. False when one of them could not be had, and then the strip must not be
  // filled or drawn.
  bool Alloc(ERC* rc, int count) {
    positions = static_cast<float*>(rc->Alloc(unsigned(count) * 4 * sizeof(float), kVertexAlignment));
    texcoords = static_cast<float*>(rc->Alloc(unsigned(count) * 2 * sizeof(float), kVertexAlignment));
    normals = static_cast<signed char*>(rc->Alloc(unsigned(count) * 4, kVertexAlignment));
    return positions != nullptr && texcoords != nullptr && normals != nullptr;
  }
  // Nothing checks i here: it must be below the count given to Alloc. The fourth position float is
  // always written as 0.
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

constexpr signed char kWallToolUpright[4] = {0, 127, 0, 127};

}  // namespace

bool InteractorVisualizer::CreateResources(WallManipulator& tool) {
  InteractorResourceSet* set = CreateResourceSet(tool);
  if (set == nullptr) return false;
  for (const char* model : {kBaseAnchored, kPointerUnanchored, kPointerAnchored})
    set->AddModel(WallToolId(model));
  for (const char* shader :
       {kConstructionShader, "SYSTEMDEPTH", kSellShader, "PICKET_FENCE_01_PREVIEW", kRedShader})
    set->AddShader(WallToolId(shader));
  // These shaders are already known by id, so they skip the name lookup.
  for (const unsigned int shader : {kBlueprintModeGridShaderId, kBlueprintModeWallShaderId,
                                    kBlueprintModeDoorShaderId, kBlueprintModeWindowShaderId,
                                    kBlueprintModeDoorSweepShaderId}) {
    set->AddShader(shader);
  }
  // The record has to exist before its sort group can be set on the next line.
  if (!CreateToolRecord(tool, &kWallToolNowhere)) return false;
  set->GetOrderTableData(0)->sortGroup = kWallToolRecordSortValue;
  return true;
}

bool InteractorVisualizer::DestroyResources(WallManipulator& tool) {
  return DestroyResourceSet(tool);
}

// Puts the tool's record among the current house's objects. Without a resource set, a record or a
// house it does nothing.
void InteractorVisualizer::PreDraw(WallManipulator& tool) {
  InteractorResourceSet* set = GetInteractorResourceSet(&tool);
  EOrderTableData* record = set != nullptr ? set->GetOrderTableData(0) : nullptr;
  EHouse* house = EHouse::GetCurrentHouse();
  if (record == nullptr || house == nullptr) return;
  record->userData = uintptr_t(tool.GetPlayerId());
  // The record keeps a pointer to the tool's anchor position, not a copy, so the tool has to stay
  // alive while the record is in use.
  record->position = &tool.GetAnchorDrawPos();
  house->InsertHouseObject(record);
}

// Before a drag there are just the two cursor models, unrotated. During a drag or a room preview
// both turn along the line, and the pointer and the previews show whether the selection is legal.
void InteractorVisualizer::Draw(WallManipulator& tool) {
  if (!tool.GetIsDrawingEnabled()) return;
  DrawGridOnly(tool);
  // PENDING(Player): the local player's interactor colour; white until the player record has one.
  const EVec3& colour = white;
  const EVec3& anchor = tool.GetAnchorDrawPos();
  const EVec3& snapped = tool.GetSnappedPos();
  // A room preview counts as a selection even when no anchor is set.
  const bool selecting = tool.IsAnchored() || tool.IsRoomPreview();
  float r = 0.0f;
  // The line's heading in radians: a drag from (10, 12) to (10, 16) gives atan2(4, 0), a quarter
  // turn. When both ends coincide the result is 0 and no rotation is applied.
  if (selecting) r = std::atan2(snapped.y - anchor.y, snapped.x - anchor.x);
  EMat4 base;
  base.Id();
  // Rotation comes before translation so that the model turns about its own origin and not about
  // the world's.
  if (r != 0.0f) base.RotateZ(r);
  base.Translate(anchor.x, anchor.y, anchor.z);
  DrawResource(tool, int(WallToolId(kBaseAnchored)), colour, base);
  if (!selecting) {
    EMat4 pointer;
    pointer.Id();
    pointer.Translate(snapped.x, snapped.y, snapped.z);
    DrawResource(tool, int(WallToolId(kPointerUnanchored)), colour, pointer);
    return;
  }
  EMat4 pointer;
  pointer.Id();
  if (r != 0.0f) pointer.RotateZ(r);
  pointer.Translate(snapped.x, snapped.y, snapped.z);
  if (tool.IsValidWallSegment()) {
    DrawResource(tool, int(WallToolId(kPointerAnchored)), kWallToolGreen, pointer);
    // In a room preview DrawRoomPreview marks the affected faces side by side, so they are left
    // out here.
    if (tool.IsSellMode() && !tool.IsRoomPreview())
      DrawPreviewOnAffectedWalls(tool, tool.GetAnchorPos(), snapped);
  } else {
    DrawResource(tool, int(WallToolId(kPointerAnchored)), kWallToolRed, pointer);
  }
  // With no extent on the ground there is no strip to draw; a difference in z alone does not
  // count.
  if (anchor.x == snapped.x && anchor.y == snapped.y) return;
  if (tool.IsRoomPreview())
    DrawRoomPreview(tool);
  else
    DrawWallRectPreview(tool);
}

// Draws an upright strip from a to b, split into columns about one tile apart, and returns the
// number of vertices drawn, or 0 when nothing was.
int InteractorVisualizer::DrawVerticalRect(ERShader* shader, const EVec3& a, const EVec3& b,
                                           float height, int texGenMode, float repeat) {
  if (shader == nullptr || s_pERC == nullptr) return 0;
  // The longer axis distance, rounded, gives the number of quads: (10, 12) to (14, 12) gives 4
  // quads and 10 vertices, and a diagonal over 3 by 3 tiles gives 3. Below half a tile it is 0,
  // and returning then also avoids dividing by n.
  const int n = std::max(int(std::fabs(b.x - a.x) + 0.5f), int(std::fabs(b.y - a.y) + 0.5f));
  if (n == 0) return 0;
  shader->Select(s_pERC, 0);
  SetDefaultLights();
  s_pERC->EnableGeometryModes(kWallToolGeometryMode);
  s_pERC->ModelMatrixId();
  const int count = 2 * (n + 1);
  WallToolStrip strip;
  if (!strip.Alloc(s_pERC, count)) return 0;
  // Starts the texture count about half the length below zero, so that it is centred on the strip.
  // The division truncates: with repeat 1, n = 4 runs from -2 to 2 and n = 5 from -2 to 3.
  const int k = (-n) / 2;
  for (int i = 0; i <= n; ++i) {
    const float t = float(i) / float(n);
    const float x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
    float u = 0.5f, v = 0.5f, tu = 0.5f, tv = 0.5f;
    // Mode 2 runs v along the wall and u up it, mode 1 the other way round. In other modes each
    // vertex keeps 0.5, 0.5, a single point of the texture.
    if (texGenMode == 2) {
      u = 0.0f, v = float(k) + float(i) * repeat, tu = u + 1.0f, tv = v;
    } else if (texGenMode == 1) {
      u = float(k) + float(i) * repeat, v = 0.0f, tu = u, tv = v + 1.0f;
    }
    // Bottom then top for each column, the zigzag order a triangle strip needs.
    strip.Set(2 * i, x, y, a.z, u, v, kWallToolUpright);
    strip.Set(2 * i + 1, x, y, a.z + height, tu, tv, kWallToolUpright);
  }
  s_pERC->TriStrip(count, strip.positions, strip.texcoords, nullptr, strip.normals, nullptr,
                   nullptr, false);
  return count;
}

// Draws the flat top of the previewed wall. halfWidth is the offset from the centre line to one
// long edge, so the caller must pass it at right angles to a-b.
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

void InteractorVisualizer::DrawWallRectPreview(WallManipulator& tool) {
  InteractorResourceSet* set = GetInteractorResourceSet(&tool);
  if (set == nullptr) return;
  // An illegal selection is red even in fence mode, since validity is tested first.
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
  // Both ends on one spot give no direction, and the division below would be by zero.
  if (length <= 0.0f) return;
  // Scales the direction to 0.05; (-hy, hx) then turns it a quarter. A line along x gives (0,
  // 0.05), so the cap reaches 0.05 to each side and is 0.1 wide.
  hx = hx / length * 0.05f, hy = hy / length * 0.05f;
  DrawWallCapQuad(shader, a, b, EVec2(-hy, hx), height);
}

void InteractorVisualizer::DrawRoomPreview(WallManipulator& tool) {
  InteractorResourceSet* set = GetInteractorResourceSet(&tool);
  if (set == nullptr) return;
  EVec3 corners[4];
  tool.FillRoomEndpointsArray(corners);
  const bool valid = tool.IsValidWallSegment();
  ERShader* shader = set->GetShader(WallToolId(valid ? kConstructionShader : kRedShader));
  const float height = TileDataSet::GetInteriorWallHeight();
  // The modulo joins corner 3 back to corner 0, so the corners must come in order around the room.
  for (int i = 0; i < 4; ++i) {
    if (valid && tool.IsSellMode())
      DrawPreviewOnAffectedWalls(tool, corners[i], corners[(i + 1) % 4]);
    DrawVerticalRect(shader, corners[i], corners[(i + 1) % 4], height, tool.GetTexGenMode(), 1.0f);
  }
}

// Marks the faces along a-b that the tool's current mode would act on, on the side seen by the
// camera, and returns how many were drawn. The ends are taken by value because they are shifted
// below.
int InteractorVisualizer::DrawPreviewOnAffectedWalls(WallManipulator& tool, EVec3 a, EVec3 b) {
  InteractorResourceSet* set = GetInteractorResourceSet(&tool);
  ERShader* shader = set != nullptr ? set->GetShader(WallToolId(kSellShader)) : nullptr;
  const cFixedWorld* world = GetFixedWorld();
  if (shader == nullptr || world == nullptr || s_pERC == nullptr) return 0;
  SetDefaultLights();
  EVec3 offset(0.0f, 0.0f, 0.0f);
  // The offset moves the line to the visible side before the tiles are worked out, so the walk
  // reads the faces the player is looking at.
  GetVisibleSideOfWall(tool.GetAttachedCamera(), a, b, &offset);
  a = a + offset;
  b = b + offset;
  CTilePt t0, t1;
  ConvertVertsToTiles(a, b, t0, t1);
  // Both ends take the tool's storey, so the walk reads that floor's walls and can meet t1.
  t0.SetLevel(tool.GetActualStory());
  t1.SetLevel(tool.GetActualStory());
  const int dir = CTilePt::GetTileDirection(t0, t1);
  // Without a direction there is neither a wall segment to test nor a step for the walk.
  if (dir == kCTilePtNone) return 0;
  const TileWallsSegment segment = TileWalls::DirToWallSeg(eCTilePtDir(dir));
  EVec3 p0 = a, p1 = a;
  // p1 stays one tile ahead of p0, and the two bound the face of the current tile.
  GetAdjacentTileCoordinates(dir, 1, p1);
  shader->Select(s_pERC, 0);
  s_pERC->ModelMatrixId();
  const float top = TileDataSet::GetInteriorWallHeight();
  constexpr signed char kFacing[4] = {0, 127, 0, 0};
  int faces = 0;
  // The end tile is excluded: with t1 four steps on, the tiles at steps 0 to 3 are tested. Leaving
  // the world also ends the walk.
  for (CTilePt t = t0; t != t1 && !world->OutOfBounds(t); t += CTilePt::sDirections[dir]) {
    const TileWalls walls = world->GetWall(t);
    // Destruct mode is tested first and takes what HasWall reports; otherwise fence mode marks
    // fences alone and wall mode passes over them.
    const bool held = tool.IsDestructMode() ? walls.HasWall(segment)
                      : tool.IsFenceMode()  ? walls.HasFenceNotWall(segment)
                                            : walls.HasWallNotFence(segment);
    if (held) {
      WallToolStrip strip;
      // When the memory runs out the walk stops, and the faces already drawn are still counted.
      if (!strip.Alloc(s_pERC, 4)) break;
      strip.Set(0, p0.x, p0.y, top, 1.0f, 1.0f, kFacing);
      strip.Set(1, p1.x, p1.y, top, 1.0f, 0.0f, kFacing);
      strip.Set(2, p0.x, p0.y, 0.05f, 0.0f, 1.0f, kFacing);
      strip.Set(3, p1.x, p1.y, 0.05f, 0.0f, 0.0f, kFacing);
      s_pERC->TriStrip(4, strip.positions, strip.texcoords, nullptr, strip.normals, nullptr,
                       nullptr, false);
      ++faces;
    }
    // The points advance for skipped tiles too, which keeps them in step with t.
    p0 = p1;
    GetAdjacentTileCoordinates(dir, 1, p1);
  }
  return faces;
}

}  // namespace InteractorModule
