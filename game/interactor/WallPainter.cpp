/*
 * Lets a player cover walls with a pattern, or strip them to bare, along a straight run between
 * two tile corners or around a whole room. Button handlers mostly record requests as bits in
 * m_state. Update then finds the wall under the cursor, measures and validates the selection, and
 * carries out the requests, so a finalize works with figures from the same frame. Finalizing edits
 * the tile walls and the lot's shell model, fills m_undo for a later undo or redo, and reports to
 * the client through notifications. m_availableItemCount is the running allowance, while
 * m_params.availableItemCount keeps its value as of the last commit; the difference is what a
 * transaction used.
 */
#include "game/interactor/WallPainter.h"

#include <cmath>
#include <iterator>

#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/ZEMCheats.h"
#include "game/interactor/CursorGeometry.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/InteractorCamera.h"
#include "game/interactor/InteractorInputManager.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/objects/PrimitiveHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/EIWallPart.h"
#include "game/world/ERoom.h"
#include "game/world/ETuksCam.h"
#include "game/world/TilePatterns.h"
#include "game/world/WallIds.h"
#include "game/world/instances/IShellModel.h"

namespace InteractorModule {

namespace {

// The second number of an entry is the command that reaches OnCommandPressed or OnCommandUpdate,
// so changing one means changing the matching case there.
constexpr InteractorInputManager::ButtonSemantic kWallPainterButtons[] = {
    {5, 0},   {6, 4},   {19, 27}, {34, 5},  {35, 6},  {38, 2},
    {57, 9},  {58, 10}, {59, 11}, {60, 12},
    {InteractorInputManager::kPointerXCommand, 29},
    {InteractorInputManager::kPointerYCommand, 30},
};
// The last number is the command: 7 and 8 feed the two axes of m_stick0, 17 and 18 those of
// m_stick1.
constexpr InteractorInputManager::StickSemantic kWallPainterSticks[] = {
    {0, 0, 7},
    {0, 1, 8},
    {1, 0, 17},
    {1, 1, 18},
};
constexpr uint32_t kWallPainterBlueprintMask = 0x400;

// Returns null with a count of zero when the service is not installed or hands back no set, so
// callers can test either one.
const WallTile* WallPainterSet(int* count) {
  *count = 0;
  const TilePatternServices& patterns = GetTilePatternServices();
  const WallTile* set = patterns.wallSet != nullptr ? patterns.wallSet(count) : nullptr;
  if (set == nullptr) *count = 0;
  return set;
}

// Yields null when nobody is selected or the person has no neighbor record or family; callers then
// treat the funds as zero or leave them alone.
Family* WallPainterHousehold() {
  cXPerson* person = _globals.GetSelectedPerson();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  return record != nullptr ? record->GetFamily() : nullptr;
}

// The face of a diagonal that a room's side looks at.
DiagonalSideSelector FaceOfRoomSide(int side) {
  // Sides map to the opposite number, 1 with 3 and 2 with 4, and 0 stands for no particular face.
  switch (side) {
    case 3: return 1;
    case 1: return 3;
    case 4: return 2;
    case 2: return 4;
    default: return 0;
  }
}

}  // namespace

WallPainter::WallPainter() { m_interestFadeType = 2; }

WallPainter::~WallPainter() {
  if (cFixedWorld* world = GetFixedWorld()) world->DestroyWallUndoBuffer(nullptr);
}

// Whole faces the household can pay for, rounded down: funds of 100 at a price of 30 give 3. A
// price of zero returns early as unlimited, which also keeps the division valid. No family means
// nothing can be afforded.
int WallPainter::CalculateAvailableItemCount(int price) {
  if (_globals.GetCheatRecord().enable_free_items || price == 0) return kUnlimited;
  Family* family = WallPainterHousehold();
  return family != nullptr ? family->GetFunds() / price : 0;
}

uint32_t WallPainter::GetShaderID() const {
  return m_params.pattern.record != nullptr ? uint32_t(m_params.pattern.record->shader) : 0;
}

int WallPainter::Price() const {
  return m_params.pattern.record != nullptr ? int(m_params.pattern.record->price) : 0;
}

// Both -1 and kUnlimited mean no limit. Code that subtracts from m_availableItemCount must check
// this first, or the marker would turn into an ordinary number.
bool WallPainter::Unlimited() const {
  return _globals.GetCheatRecord().enable_free_items || m_availableItemCount == -1 ||
         m_availableItemCount == kUnlimited;
}

void WallPainter::Notify(int state, CallbackData& data) {
  if (m_params.notifyCallback != nullptr)
    NotifyClient(ClientNotificationState(state), data, m_params);
}

void WallPainter::PlayToolSound(const char* name) const {
  if (const auto play = GetCursorUi().playSound) play(EResourceManager::CalcId(name, true));
}

void WallPainter::OnCreate() {
  if (InteractorVisualizer* visualizer = InteractorManager::GetVisualizer())
    visualizer->CreateResources(*this);
  SetExtents(EVec2(0.5f, 3.0f));
}

void WallPainter::OnDestroy() {
  if (InteractorVisualizer* visualizer = InteractorManager::GetVisualizer())
    visualizer->DestroyResources(*this);
}

// Works on whichever record m_params.pattern holds at the time of the call. To switch patterns,
// remove the shader before replacing the record and add it afterwards, as PickCovering does.
void WallPainter::ChangePatternShader(bool add) {
  InteractorVisualizer* visualizer = InteractorManager::GetVisualizer();
  InteractorResourceSet* set =
      visualizer != nullptr ? visualizer->GetInteractorResourceSet(this) : nullptr;
  if (set == nullptr || GetShaderID() == 0) return;
  if (add)
    set->AddShader(GetShaderID());
  else
    set->RemoveShader(GetShaderID());
}

void WallPainter::OnStart(const InteractorParams* params) {
  // Full painter parameters replace m_params as a whole. Any other parameter type overwrites just
  // the shared base part, leaving the pattern, sell mode and item count as they were.
  if (const auto* painter = dynamic_cast<const WallPainterParams*>(params))
    m_params = *painter;
  else if (params != nullptr)
    static_cast<InteractorParams&>(m_params) = *params;
  m_playerId = m_params.playerId >= 0 ? m_params.playerId : 0;
  m_undo.Erase();
  if (InteractorInputManager* input = InteractorManager::GetInputManager()) {
    m_sessionOpen = input->OpenSession(m_playerId, this, int(std::size(kWallPainterButtons)),
                                       kWallPainterButtons, int(std::size(kWallPainterSticks)),
                                       kWallPainterSticks, kToolName, kSessionPriority);
  }
  SetCameraFilter(m_playerId);
  if (m_attachedCamera != nullptr) m_position = m_attachedCamera->GetTarget();
  m_position.z = GetElevatedHeightOfStory(*this);
  GetBound().Clamp2D(m_position);
  m_stick0 = EVec2(0.0f, 0.0f);
  m_stick1 = EVec2(0.0f, 0.0f);
  m_rotationAdjustment = 0.0f;
  // Starts equal to the value in m_params. The two drift apart when a limited paint job spends
  // faces and are brought level again in CommitTransaction.
  m_availableItemCount = m_params.availableItemCount;
  m_faceCount = 0;
  ClampActualStoryToLot();
  m_state = m_params.sellMode ? kSellMode : kPaintMode;
  InteractorVisualizer* visualizer = InteractorManager::GetVisualizer();
  // Without a visualizer or resource set, the start ends here: no shader is added and the client
  // gets no started notification.
  if (visualizer == nullptr || visualizer->GetInteractorResourceSet(this) == nullptr) return;
  ChangePatternShader(true);
  m_inset = true;
  UpdateCameraMode(true);
  if (m_blueprintMode)
    ResetCursor();
  else
    EnableShowGrid(true);
  CallbackData started;
  Notify(kNotifyStarted, started);
}

void WallPainter::OnStop() {
  m_blueprintMode = false;
  UpdateCameraMode(false);
  ClearCameraFilter(m_playerId);
  // The session is closed only if OpenSession succeeded, and the flag is dropped afterwards so a
  // repeated stop does not close it twice.
  if (m_sessionOpen) {
    if (InteractorInputManager* input = InteractorManager::GetInputManager())
      input->CloseSession(m_playerId);
  }
  m_sessionOpen = false;
  if (cFixedWorld* world = GetFixedWorld()) world->DestroyWallUndoBuffer(nullptr);
}

// Refreshes the hovered wall and m_position once per Update. The results are reset first, so a
// miss leaves no wall, no valid anchor point and zero cursor rotation, while m_position keeps what
// it had.
void WallPainter::FindHoveredWall() {
  m_rotationAdjustment = 0.0f;
  m_hoveredWall = nullptr;
  m_validAnchorPoint = false;
  EVec3 point;
  auto* wall = dynamic_cast<EIWallPart*>(FindClosestWall(point, true));
  if (wall == nullptr || m_attachedCamera == nullptr) return;
  CTilePt p, q;
  wall->GetPoints(p, q, false);
  const EVec3& eye = m_attachedCamera->GetEye();
  // CTilePt takes world y before world x, here and wherever this code builds one from a position.
  // Swapping them would address the mirrored tile.
  CTilePt eyeTile(eye.y, eye.x, 0);
  if (cFixedWorld* world = GetFixedWorld()) {
    const std::shared_ptr<TileDataSet> tiles = world->GetTileDataSetFromActiveLot();
    if (tiles) eyeTile = WorldToLocalFromTileData(*tiles, eyeTile);
  }
  // Squared distance is enough, since the results are only compared with each other.
  auto distance = [&eyeTile](const CTilePt& t) {
    const float dx = float(t.GetX() - eyeTile.GetX()), dy = float(t.GetY() - eyeTile.GetY());
    return dx * dx + dy * dy;
  };
  // When the wall's first point is nearer the camera than its second, the adjacent wall part is
  // taken instead, if there is one.
  if (distance(p) < distance(q))
    if (EIWallPart* other = wall->GetAdjacentWall()) wall = other;
  m_hoveredWall = wall;
  m_position = GetWallCorner(wall, point);
  m_validAnchorPoint = true;
}

// The order matters: hover, then snapping, then validation, then the requests, which rely on
// m_faceCount and kValidSelection being current. Exit comes last, so a finalize requested in the
// same frame is still carried out.
void WallPainter::Update(float dt) {
  m_patternSellCounts.clear();
  RayManipulator::Update(dt);
  // kStickStarted lasts for one update, the first with the stick off zero, while kStickMoving
  // stays set until both axes read zero again.
  if (m_stick0.x != 0.0f || m_stick0.y != 0.0f) {
    if ((m_state & kStickMoving) == 0)
      m_state |= kStickMoving | kStickStarted;
    else
      m_state &= ~uint32_t(kStickStarted);
  } else {
    m_state &= ~uint32_t(kStickMoving | kStickStarted);
  }
  FindHoveredWall();
  if (IsAnchored()) {
    const float dx = m_position.x - m_anchor.x, dy = m_position.y - m_anchor.y;
    const float r = std::sqrt(dx * dx + dy * dy);
    // Pulls a free cursor onto one of eight directions, 45 degrees apart, at its present distance
    // from the anchor. With the anchor at (10, 10) and the cursor at (13, 14), the distance is 5;
    // the diagonal point (13.54, 13.54) lies about 0.5 away squared, against 10 for (10, 15), so
    // the diagonal wins if both have walls. With no wall at any of the eight points, the cursor's
    // own position is snapped.
    if (r > 1.0f) {
      EVec3 candidate = m_position;
      float best = -1.0f;
      const cFixedWorld* world = GetFixedWorld();
      for (int k = 0; k < 8 && world != nullptr; ++k) {
        const float a = float(k) * 0.7853982f;
        const EVec3 p(m_anchor.x + r * std::cos(a), m_anchor.y + r * std::sin(a), m_anchor.z);
        if (!world->GetWall(CTilePt(p.y, p.x, GetActualStory())).HasWall()) continue;
        const float d = (p.x - m_position.x) * (p.x - m_position.x) +
                        (p.y - m_position.y) * (p.y - m_position.y);
        if (best < 0.0f || d < best) best = d, candidate = p;
      }
      SnapPositionToTile(candidate, m_position, kSnapTileCorner);
    }
  }
  m_drawingEnabled = m_validAnchorPoint || (m_state & (kRoomMode | kAnchorRequest | kAnchored)) != 0;
  UpdateCameraMode(false);
  // A room is picked by the tile under the cursor, hence the tile center; a corner would touch
  // several tiles and could be ambiguous about the room. Lines run from corner to corner.
  if (IsRoomPreview()) {
    SnapPositionToTile(m_position, m_snappedPosition, kSnapTileCenter);
    m_anchor = m_anchorDrawPos = m_snappedPosition;
    ValidateWallSegment();
  } else if (IsAnchored()) {
    AdjustCursorPosition();
    ValidateWallSegment();
  } else {
    // With nothing selected, the anchor follows the cursor. Once kAnchored is set this branch is
    // skipped, which leaves the start of the line where it was when the button was pressed.
    SnapPositionToTile(m_position, m_snappedPosition, kSnapTileCorner);
    m_anchor = m_anchorDrawPos = m_snappedPosition;
    m_faceCount = 0;
  }
  if ((m_state & kFinalizeRequest) != 0) HandleFinalizeRequest();
  if ((m_state & kSwapRequest) != 0) HandleSwapRequest();
  // Sent after the finalize step, so a successful commit is followed by a face count of zero and
  // empty sell counts, and the client does not receive the same removed coverings twice.
  SendBuildItemCountChangeEvent(IsSellMode() ? m_availableItemCount + m_faceCount : m_faceCount);
  if ((m_state & kExitRequest) != 0) HandleExitRequest();
}

// Turns the cursor to suit the visible side of the wall and the drawing direction. From anchor (2,
// 2) to (5, 2) y is equal and x greater, so the line runs ahead; a nonzero side then gives the
// positive rotation, side zero the negative. With no length yet, the zero set by FindHoveredWall
// stays.
void WallPainter::AdjustCursorPosition() {
  SnapPositionToTile(m_position, m_snappedPosition, kSnapTileCorner);
  if (m_snappedPosition.x == m_anchor.x && m_snappedPosition.y == m_anchor.y) return;
  const bool side = GetVisibleSideOfWall(m_attachedCamera, m_anchor, m_snappedPosition, nullptr) != 0;
  const bool ahead = m_snappedPosition.y > m_anchor.y ||
                     (m_snappedPosition.y == m_anchor.y && m_snappedPosition.x > m_anchor.x);
  m_rotationAdjustment =
      side == ahead ? kCursorBaseAdditionalRotation : -kCursorBaseAdditionalRotation;
}

// Room id 0 means no room, and outside areas count as zero, which makes the selection invalid. The
// selected pattern plays no part in this count, whereas a line counts only faces that would
// change.
int WallPainter::CountWallsInRoomSelection() {
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return 0;
  CTilePt tile(m_anchor.y, m_anchor.x, GetActualStory());
  const unsigned char id = GetRoomIdFromPoint(tile);
  RoomManager* rooms = world->GetRoomManagerFromPosition(tile.GetEVec3M());
  Room* room = rooms != nullptr && id != 0 ? rooms->GetRoom(id) : nullptr;
  if (room == nullptr || room->IsOutside()) return 0;
  if (ERoom* house = ERoom::GetActive()) return house->GetNumWalls(id);
  // Without the house's wall manager: the room's own faces.
  const std::shared_ptr<TileDataSet> tiles = world->GetTileDataSetFromTile(tile);
  int faces = 0;
  for (const CTilePt& local : room->GetTileList()) {
    const TileWalls walls = world->GetWall(tiles ? LocalToWorldFromTileData(*tiles, local) : local);
    for (TileWallsSegment s = walls.First(); s != 0; s = walls.Next(s))
      if (walls.HasWallNotFence(s)) ++faces;
  }
  return faces;
}

// Recomputes m_faceCount and kValidSelection, and for a line in sell mode the pattern counts too.
// Finalizing charges by this m_faceCount rather than counting again, so it must run after any
// change to the anchor, the snapped position or the mode.
void WallPainter::ValidateWallSegment() {
  m_patternSellCounts.clear();
  m_faceCount = 0;
  bool valid = false;
  if (IsRoomPreview()) {
    m_faceCount = CountWallsInRoomSelection();
    valid = m_faceCount > 0 &&
            (IsSellMode() || Unlimited() || m_faceCount <= m_availableItemCount);
  } else {
    const int side = GetVisibleSideOfWall(m_attachedCamera, m_anchor, m_snappedPosition, nullptr);
    float dx = m_snappedPosition.x - m_anchor.x, dy = m_snappedPosition.y - m_anchor.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const cFixedWorld* world = GetFixedWorld();
    if (length > 0.0f && world != nullptr) {
      dx /= length, dy /= length;
      // Only straight or 45-degree lines pass. An offset of (2, 2) normalizes to 0.707 on both
      // axes and is accepted; (2, 1) gives 0.894 and 0.447 and is refused. The length check above
      // keeps the division valid.
      if (dx == 0.0f || dy == 0.0f || std::fabs(std::fabs(dx) - std::fabs(dy)) < 0.001f) {
        CTilePt t0, t1;
        ConvertVertsToTiles(m_anchor, m_snappedPosition, t0, t1);
        t0.SetLevel(GetActualStory());
        t1.SetLevel(GetActualStory());
        ForcePointDir(t0, t1);
        const int dir = CTilePt::GetTileDirection(t0, t1);
        if (dir != kCTilePtNone) {
          TileWallsSegment segment = TileWalls::DirToWallSeg(eCTilePtDir(dir));
          DiagonalSideSelector diagonal = 0;
          // SubmitPaperLine and PickCovering derive the segment and face through the same steps.
          // Keep them in line, or the preview would count one face and the edit change another.
          ZemGetAdjacentTile(segment, side == 0, diagonal, t0, t1);
          valid = true;
          // The end tile is excluded, so a run of three tiles visits t0 and the two after it.
          for (CTilePt t = t0; !world->OutOfBounds(t) && t != t1; t += CTilePt::sDirections[dir]) {
            const TileWalls walls = world->GetWall(t);
            if (!walls.HasWallNotFence(segment)) continue;
            const int pattern = walls.GetPattern(segment, diagonal);
            if (IsSellMode()) {
              if (pattern == kBareWallPattern) continue;
              ++m_faceCount;
              // Bare faces are skipped when selling, and the rest are tallied by pattern so that
              // calc_paper_price can value the mixture.
              IncrementSellCountForPattern(pattern, m_patternSellCounts);
            } else if (pattern != m_params.pattern.index) {
              ++m_faceCount;
              // The count stops one past the allowance: with 2 faces left, the third face that
              // needs changing sets it to 3 and makes the line invalid.
              if (!Unlimited() && m_faceCount > m_availableItemCount) {
                valid = false;
                break;
              }
            }
          }
          // A line whose faces all carry the chosen pattern, or are all bare in sell mode, has
          // nothing to do and is refused.
          if (m_faceCount == 0) valid = false;
        }
      }
    }
  }
  if (valid)
    m_state |= kValidSelection;
  else
    m_state &= ~uint32_t(kValidSelection);
}

// Repeats a tile edit on the player lot's shell model, and does nothing when there is no lot,
// shell or tile data. The tile is adjusted in lot-local coordinates and converted back to world
// coordinates for the shell.
void WallPainter::PaperShell(const CTilePt& tile, TileWallsSegment segment,
                             DiagonalSideSelector side, int pattern) const {
  LotsLayout* layout = LotsLayout::GetInstance();
  LogicalLot* lot = layout != nullptr ? layout->GetPlayerLogicalLot() : nullptr;
  IShellModel* shell = lot != nullptr ? IShellModel::OfLot(lot) : nullptr;
  cFixedWorld* world = GetFixedWorld();
  if (shell == nullptr || world == nullptr) return;
  const std::shared_ptr<TileDataSet> tiles = world->GetTileDataSetFromTile(tile);
  if (!tiles) return;
  const CTilePt local = AdjustWallTileForShell(WorldToLocalFromTileData(*tiles, tile), segment, side);
  shell->SetWallPaper(LocalToWorldFromTileData(*tiles, local), segment,
                      RemapWallpaperId(unsigned(pattern)));
}

// Applies one pattern along the line and returns false before editing anything if the direction is
// unusable or the allowance is too small. It relies on m_faceCount from ValidateWallSegment, both
// for that check and for what it takes off the allowance.
bool WallPainter::SubmitPaperLine(const EVec3& a, const EVec3& b, int pattern, bool sideIsZero) {
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return false;
  CTilePt t0, t1;
  ConvertVertsToTiles(a, b, t0, t1);
  t0.SetLevel(GetActualStory());
  t1.SetLevel(GetActualStory());
  ForcePointDir(t0, t1);
  const int dir = CTilePt::GetTileDirection(t0, t1);
  if (dir == kCTilePtNone) return false;
  TileWallsSegment segment = TileWalls::DirToWallSeg(eCTilePtDir(dir));
  DiagonalSideSelector diagonal = 0;
  ZemGetAdjacentTile(segment, sideIsZero, diagonal, t0, t1);
  const bool paint = !IsSellMode();
  if (paint && !_globals.GetCheatRecord().enable_free_items && m_availableItemCount != -1 &&
      m_availableItemCount < m_faceCount)
    return false;
  if (paint && !Unlimited()) m_availableItemCount -= m_faceCount;
  const int limit = WorldLayout::GetInstance()->GetWorldSizeX();
  CTilePt t = t0;
  int steps = 0;
  do {
    if (world->MayEditTile(t)) {
      TileWalls walls = world->GetWall(t);
      if (walls.HasWall(segment)) {
        const int old = walls.GetPattern(segment, 0);
        // When painting, replaced coverings are tallied as well, so the client learns what was
        // removed; bare faces and faces that already have the new pattern are left out.
        if (old != kBareWallPattern && (!paint || old != m_params.pattern.index))
          IncrementSellCountForPattern(old, m_patternSellCounts);
        // The edit is made on a local value, so it takes SetWall to store it in the world.
        walls.SetPattern(WallPattern(pattern), segment, diagonal);
        world->SetWall(t, walls);
        PaperShell(t, segment, diagonal, pattern);
      }
    }
    t += CTilePt::sDirections[dir];
    // The step limit ends the walk even if it never lands exactly on t1. The first tile is handled
    // before any of the end tests.
    ++steps;
  } while (!world->OutOfBounds(t) && t != t1 && steps < limit);
  if (cXObject::sPrimitiveHooks.computeLotData != nullptr) cXObject::sPrimitiveHooks.computeLotData();
  return true;
}

bool WallPainter::FinalizePaperForLine() {
  cFixedWorld* world = GetFixedWorld();
  // The undo buffer has to be prepared before SubmitPaperLine touches any wall, since OnUndoButton
  // depends on it to bring the earlier walls back.
  world->PrepareWallUndoBuffer(nullptr);
  const int side = GetVisibleSideOfWall(m_attachedCamera, m_anchor, m_snappedPosition, nullptr);
  if (!SubmitPaperLine(m_anchor, m_snappedPosition, m_params.pattern.index, side == 0))
    return false;
  // m_params still holds the allowance from before the edit. Going from 10 to 6 gives 4 faces,
  // which at a price of 5 charges 20. An unlimited allowance never moves, so the face count is
  // used directly.
  const int faces = Unlimited() ? m_faceCount : std::abs(m_availableItemCount - m_params.availableItemCount);
  const int amount = faces * Price();
  m_undo.Erase();
  m_undo.command = UndoRedoCommand::kCoveringsPainted;
  m_undo.amount = amount;
  ChargeUser(amount);
  world->RebuildRoomsOnPlayerLot();
  return true;
}

bool WallPainter::FinalizeSellPaperForLine() {
  cFixedWorld* world = GetFixedWorld();
  world->PrepareWallUndoBuffer(nullptr);
  const int side = GetVisibleSideOfWall(m_attachedCamera, m_anchor, m_snappedPosition, nullptr);
  if (!SubmitPaperLine(m_anchor, m_snappedPosition, kBareWallPattern, side == 0)) return false;
  m_undo.Erase();
  m_undo.command = UndoRedoCommand::kCoveringsStripped;
  // The household's funds are not changed here; the tallied patterns go to the client through
  // CommitTransaction. The amount is kept for OnUndoButton to take back.
  m_undo.amount = calc_paper_price(m_patternSellCounts);
  world->RebuildRoomsOnPlayerLot();
  return true;
}

bool WallPainter::FinalizePaperForRoom() {
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return false;
  CTilePt at(m_anchor.y, m_anchor.x, GetActualStory());
  const unsigned char id = GetRoomIdFromPoint(at);
  RoomManager* rooms = world->GetRoomManagerFromPosition(at.GetEVec3M());
  Room* room = rooms != nullptr && id != 0 ? rooms->GetRoom(id) : nullptr;
  if (room == nullptr) return false;
  const bool paint = !IsSellMode();
  const int faces = m_faceCount;
  // The allowance is settled before the undo buffer is prepared, so a job that costs too much
  // returns with walls and undo record untouched.
  if (!Unlimited()) {
    if (paint) {
      if (m_availableItemCount < faces) return false;
      m_availableItemCount -= faces;
    } else {
      m_availableItemCount = 0;
    }
  }
  world->PrepareWallUndoBuffer(nullptr);
  m_undo.Erase();
  const int pattern = paint ? m_params.pattern.index : kBareWallPattern;
  const std::shared_ptr<TileDataSet> tiles = world->GetTileDataSetFromTile(at);
  for (const CTilePt& local : room->GetTileList()) {
    const CTilePt tile = tiles ? LocalToWorldFromTileData(*tiles, local) : local;
    TileWalls walls = world->GetWall(tile);
    if (!walls.HasWall()) continue;
    bool changed = false;
    for (TileWallsSegment s = walls.First(); s != 0; s = walls.Next(s)) {
      // This array hides the outer integer of the same name until the segment loop ends; the price
      // calculation further down uses the integer again.
      DiagonalSideSelector faces[2] = {0, 0};
      int n = 1;
      if ((s & kWallDiagonals) != 0) {
        unsigned char first = 0, second = 0;
        Room::Sides a{}, b{};
        // A diagonal can divide two rooms, so only the faces that belong to this room are changed:
        // none, one, or both when the room lies on either side. If the diagonal cannot be
        // resolved, both faces are covered.
        if (rooms->ResolveDiagonal(local, &first, &second, &a, &b)) {
          n = 0;
          if (first == id) faces[n++] = FaceOfRoomSide(int(a));
          if (second == id) faces[n++] = FaceOfRoomSide(int(b));
        } else {
          n = 2;
          faces[0] = s == kWallDiagonal10 ? 2 : 3;
          faces[1] = s == kWallDiagonal10 ? 4 : 1;
        }
      }
      for (int i = 0; i < n; ++i) {
        const int old = walls.GetPattern(s, faces[i]);
        if (old == pattern) continue;
        if (old != kBareWallPattern && walls.HasWallNotFence(s))
          IncrementSellCountForPattern(old, m_patternSellCounts);
        walls.SetPattern(WallPattern(pattern), s, faces[i]);
        changed = true;
        PaperShell(tile, s, faces[i], pattern);
      }
    }
    // One SetWall stores all changed segments of the tile, and tiles with nothing to change are
    // not written.
    if (changed) world->SetWall(tile, walls);
  }
  if (!paint) {
    m_undo.command = UndoRedoCommand::kCoveringsStripped;
    m_undo.amount = calc_paper_price(m_patternSellCounts);
  } else {
    const int paid = Unlimited() ? faces : std::abs(m_availableItemCount - m_params.availableItemCount);
    m_undo.command = UndoRedoCommand::kCoveringsPainted;
    m_undo.amount = paid * Price();
    ChargeUser(m_undo.amount);
  }
  world->RebuildRoomsOnPlayerLot();
  return true;
}

// The tally made for the preview is cleared first, or the edit would add the same faces to it a
// second time.
void WallPainter::HandleFinalizeRequest() {
  m_patternSellCounts.clear();
  bool success = false;
  if (IsValidWallSegment()) {
    if (IsRoomPreview())
      success = FinalizePaperForRoom();
    else if (!IsSellMode())
      success = FinalizePaperForLine();
    else
      success = FinalizeSellPaperForLine();
  }
  // Room mode and the request end whether or not the edit succeeds, so a failure is not retried
  // every frame. A line that fails keeps its anchor and can still be adjusted.
  m_state &= ~uint32_t(kRoomMode | kFinalizeRequest);
  if (!success) {
    PlayToolSound("UI_OUT_OF_BOUNDS");
    return;
  }
  m_anchor = m_position;
  m_state &= ~uint32_t(kAnchored);
  CommitTransaction(kNotifyCommitted);
}

// Reports the change in allowance since the last commit, so painting 4 limited faces sends -4 and
// an unlimited job sends 0. The baseline in m_params moves only after the notification, which
// makes the next commit start from the new value.
void WallPainter::CommitTransaction(int state) {
  CallbackData data;
  data.patternIndex = m_params.pattern.index;
  data.count = Unlimited() ? 0 : m_availableItemCount - m_params.availableItemCount;
  data.patternSellCounts = m_patternSellCounts;
  m_patternSellCounts.clear();
  Notify(state, data);
  m_params.availableItemCount = m_availableItemCount;
  m_faceCount = 0;
}

void WallPainter::SendBuildItemCountChangeEvent(int count) {
  CallbackData data;
  data.count = count;
  data.selectionActive = (m_state & (kAnchored | kRoomMode)) != 0;
  data.patternSellCounts = m_patternSellCounts;
  Notify(kNotifyBuildItemCount, data);
}

// Serves as both undo and redo by flipping the recorded command. After a job that cost 20, the
// first press gives 20 back and marks the record as stripped; the next takes 20 again.
// UndoWallChanges is called in both directions. Returns false when nothing is recorded.
bool WallPainter::OnUndoButton() {
  if (m_undo.command == UndoRedoCommand::kEmpty) return false;
  Family* family = WallPainterHousehold();
  cFixedWorld* world = GetFixedWorld();
  if (m_undo.command == UndoRedoCommand::kCoveringsPainted) {
    PlayToolSound("UI_MONEY_UP");
    m_undo.command = UndoRedoCommand::kCoveringsStripped;
    if (world != nullptr) world->UndoWallChanges();
    if (family != nullptr) family->SetFunds(family->GetFunds() + m_undo.amount, nullptr);
  } else if (m_undo.command == UndoRedoCommand::kCoveringsStripped) {
    PlayToolSound("UI_MONEY_DOWN");
    m_undo.command = UndoRedoCommand::kCoveringsPainted;
    if (world != nullptr) world->UndoWallChanges();
    if (family != nullptr) family->SetFunds(family->GetFunds() - m_undo.amount, nullptr);
  } else {
    return false;
  }
  PlayToolSound("UI_CANCEL");
  return true;
}

// Backs out one step at a time: an anchored line is only cancelled, and a further request is
// needed to leave. The anchor must be gone before command 24 is raised, because that command is
// refused during a selection.
void WallPainter::HandleExitRequest() {
  if (IsAnchored()) {
    PlayToolSound("UI_CANCEL");
    m_state &= ~uint32_t(kAnchored | kExitRequest);
    return;
  }
  m_state &= ~uint32_t(kExitRequest);
  OnCommandPressed(24, 0.0f);
}

void WallPainter::HandleSwapRequest() {
  // Drops every mode and pending request at once, sell mode included, before the client is told.
  m_state = 0;
  PlayToolSound("UI_BROWSE");
  CommitTransaction(kNotifySwapped);
}

// Copies the covering on the visible side of the wall under the cursor and makes it the current
// pattern, switching from selling to painting. A missing wall or a pattern outside the wall set
// leaves the tool unchanged.
void WallPainter::PickCovering() {
  EVec3 point;
  auto* wall = dynamic_cast<EIWallPart*>(FindClosestWall(point, false));
  cFixedWorld* world = GetFixedWorld();
  if (wall == nullptr || world == nullptr) return;
  CTilePt p, q;
  wall->GetPoints(p, q, false);
  EVec3 a = p.GetEVec3M(), b = q.GetEVec3M();
  SnapPositionToTile(a, a, kSnapTileCorner);
  SnapPositionToTile(b, b, kSnapTileCorner);
  const int side = GetVisibleSideOfWall(m_attachedCamera, a, b, nullptr);
  CTilePt t0, t1;
  ConvertVertsToTiles(a, b, t0, t1);
  t0.SetLevel(GetActualStory());
  t1.SetLevel(GetActualStory());
  ForcePointDir(t0, t1);
  const int dir = CTilePt::GetTileDirection(t0, t1);
  if (dir == kCTilePtNone) return;
  TileWallsSegment segment = TileWalls::DirToWallSeg(eCTilePtDir(dir));
  DiagonalSideSelector diagonal = 0;
  ZemGetAdjacentTile(segment, side == 0, diagonal, t0, t1);
  const TileWalls walls = world->GetWall(t0);
  if (!walls.HasWall(segment)) return;
  const int pattern = walls.GetPattern(segment, diagonal);
  int count = 0;
  const WallTile* set = WallPainterSet(&count);
  if (set == nullptr || pattern < 0 || pattern >= count) return;
  ChangePatternShader(false);
  m_params.sellMode = false;
  m_params.pattern.record = &set[pattern];
  m_params.pattern.index = pattern;
  // The allowance depends on the price, so it is worked out again for the picked pattern, and both
  // copies are set so that the switch does not show up as spent faces.
  m_params.availableItemCount = CalculateAvailableItemCount(int(set[pattern].price));
  m_availableItemCount = m_params.availableItemCount;
  m_state |= kPaintMode;
  m_state &= ~uint32_t(kSellMode);
  ChangePatternShader(true);
  CallbackData data;
  data.pattern = &m_params.pattern;
  Notify(kNotifyPatternPicked, data);
  PlayToolSound("UI_CLONE");
}

void WallPainter::OnCommandPressed(InteractorCommand command, float value) {
  (void)value;
  // Taken once before the switch, so the cases judge the selection as it stood when the button was
  // pressed.
  const bool selecting = (m_state & (kAnchored | kRoomMode)) != 0;
  switch (command) {
    case 0: {
      EController* controller = _pCtrlMan != nullptr ? _pCtrlMan->GetController(0) : nullptr;
      if (controller != nullptr &&
          controller->GetBtnDown(kWallPainterBlueprintMask, EController::kNoFilter)) {
        m_blueprintMode = !m_blueprintMode;
        PlayToolSound("UI_MODE_CHANGE");
      } else if (selecting) {
        // The edit waits for Update, which validates the selection again before acting on it.
        m_state |= kFinalizeRequest;
      } else if (m_validAnchorPoint) {
        m_state |= kAnchored | kAnchorRequest;
        PlayToolSound("UI_SELECT");
      } else {
        PlayToolSound("UI_OUT_OF_BOUNDS");
      }
      return;
    }
    case 1:
      if (IsSellMode()) {
        m_state &= ~uint32_t(kAnchored);
        m_state |= kSwapRequest;
      }
      return;
    case 2:
      if (!selecting) m_state |= kRoomMode;
      return;
    case 4:
      if (IsRoomPreview())
        m_state &= ~uint32_t(kRoomMode);
      else
        m_state |= kExitRequest;
      return;
    case 5:
      // Commands 5 and 6 come from inputs 34 and 35, and each checks that the other is held.
      // Pressing the pair in either order therefore triggers one undo, on the second press.
      if (IsCmdDown(35)) OnUndoButton();
      return;
    case 6:
      if (IsCmdDown(34)) OnUndoButton();
      return;
    case 9:
    case 10:
    case 12: {
      CallbackData data;
      Notify(command == 9 ? kNotifyPad9 : command == 10 ? kNotifyPad10 : kNotifyPad12, data);
      return;
    }
    case 11: {
      OnUndoButton();
      CallbackData data;
      Notify(kNotifyUndone, data);
      return;
    }
    case 24:
      if (selecting) {
        PlayToolSound("UI_OUT_OF_BOUNDS");
      } else {
        CallbackData data;
        Notify(kNotifyFinished, data);
      }
      return;
    case 25: OnUndoButton(); return;
    case 27:
      if (!selecting && (m_state & kAnchorRequest) == 0) PickCovering();
      return;
    default: return;
  }
}

void WallPainter::OnCommandUpdate(InteractorCommand command, float value) {
  switch (command) {
    case 7: m_stick0.x = value; break;
    case 8: m_stick0.y = value; break;
    case 17: m_stick1.x = value; break;
    case 18: m_stick1.y = value; break;
    case 29: m_pointer.x = value; break;
    case 30: m_pointer.y = value; break;
    default: break;
  }
}

// Sticks return to zero on release, which lets Update clear the movement flags. The pointer keeps
// its last position.
void WallPainter::OnCommandReleased(InteractorCommand command) {
  switch (command) {
    case 7: m_stick0.x = 0.0f; break;
    case 8: m_stick0.y = 0.0f; break;
    case 17: m_stick1.x = 0.0f; break;
    case 18: m_stick1.y = 0.0f; break;
    default: break;
  }
}

void WallPainter::PreDraw(InteractorVisualizer& visualizer) { visualizer.PreDraw(*this); }

void WallPainter::Draw(InteractorVisualizer& visualizer) { visualizer.Draw(*this); }

bool StartWallPainter(int player, int patternIndex, bool sell,
                      Interactor::NotifyCallback callback, void* clientData) {
  WallPainter::WallPainterParams params;
  params.playerId = player;
  params.notifyCallback = callback;
  params.clientData = clientData;
  params.sellMode = sell;
  int count = 0;
  const WallTile* set = WallPainterSet(&count);
  // An index outside the set leaves the default pattern in place. If that has no record, the price
  // passed below is 0 and the allowance is unlimited.
  if (set != nullptr && patternIndex >= 0 && patternIndex < count) {
    params.pattern.record = &set[patternIndex];
    params.pattern.index = patternIndex;
  }
  const WallTile* record = params.pattern.record;
  params.availableItemCount =
      WallPainter::CalculateAvailableItemCount(record != nullptr ? int(record->price) : 0);
  return InteractorManager::GetSingleton().ChangeActiveInteractor(params);
}

}  // namespace InteractorModule
