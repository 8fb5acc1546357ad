/*
 * Lets the player drag a line or a rectangle on the tile-corner grid, and checks, prices, builds,
 * removes and undoes the walls or fences along it. Command handlers mostly set request bits in
 * m_state; Update then snaps the drag, validates it and carries out the requests, in that order.
 * The check and the commit both turn corners into tiles through LineTiles with the same
 * m_sideOffset, so they work on the same tiles. World changes follow PrepareWallUndoBuffer, which
 * lets a refused house preview be taken back. Money moves after a success, and CommitTransaction
 * then reports to the client.
 */
#include "game/interactor/WallManipulator.h"

#include <cmath>
#include <iterator>

#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/ZEMCheats.h"
#include "game/interactor/CursorGeometry.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/InteractorCamera.h"
#include "game/interactor/InteractorInputManager.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/simulator/objects/Commander.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/CWallArray.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/WallRenderServices.h"
#include "game/simulator/routing/XRoute.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/CameraManager.h"
#include "game/world/EIWallPart.h"
#include "game/world/ERoom.h"
#include "game/world/ETuksCam.h"
#include "game/world/TilePatterns.h"

namespace InteractorModule {

namespace {

// Each row pairs an input number with the command that OnCommandPressed or OnCommandUpdate
// receives. The two numberings differ: input 34 arrives as command 5, while IsCmdDown is asked
// about the input number.
constexpr InteractorInputManager::ButtonSemantic kWallToolButtons[] = {
    {5, 0},   {6, 4},   {19, 27}, {34, 5},  {35, 6},
    {79, 2},  {57, 9},  {58, 10}, {59, 11}, {60, 12},
    {InteractorInputManager::kPointerXCommand, 29},
    {InteractorInputManager::kPointerYCommand, 30},
    {38, 3},
};
// The last number of a row is the command under which the axis value reaches OnCommandUpdate: 7
// and 8 fill m_stick0, 17 and 18 fill m_stick1.
constexpr InteractorInputManager::StickSemantic kWallToolSticks[] = {
    {0, 0, 7},
    {0, 1, 8},
    {1, 0, 17},
    {1, 1, 18},
};
// Added to the resource set when fence mode begins and removed when it ends, so OnStart, OnStop
// and PickStyleFromWall must stay in step about it.
constexpr const char* kFenceShader = "BUILD_WALL_GREEN";
// An object's data: its facing, its wall placement flags, hidden, in use.
constexpr int kDataFacing = 1;
// Holds two groups of four side bits in the object's own frame: 0x100 to 0x800 for sides where no
// wall may be added, 0x1 to 0x8 for sides whose wall must stay.
constexpr int kDataWallFlags = 13;
constexpr int kDataHiddenWord = 34;
constexpr int kDataInUse = 62;
constexpr int kObjectTypePerson = 2;
constexpr int kObjectTypePortal = 8;
constexpr int kObjectTypeWallFree = 9;
// A tile whose flag keeps diagonals away.
constexpr unsigned char kTileFlagNoDiagonal = 0x10;
// The reason an object blocks a segment.
constexpr unsigned kReasonObjectInTheWay = 11;

const ZEMCheats& WallToolCheats() { return _globals.GetCheatRecord(); }

// Null when nobody is selected or the selected person has no neighbor record; callers then skip
// the funds or treat the count as 0.
Family* WallToolHousehold() {
  cXPerson* person = _globals.GetSelectedPerson();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  return record != nullptr ? record->GetFamily() : nullptr;
}

// Without a world nothing may be edited, so callers need no null check of their own before asking.
bool WallToolMayEdit(const CTilePt& tile) {
  const cFixedWorld* world = GetFixedWorld();
  return world != nullptr && world->MayEditTile(tile);
}

bool WallToolInBounds(const CTilePt& tile) {
  const cFixedWorld* world = GetFixedWorld();
  return world != nullptr && !world->OutOfBuildingBounds(tile, false);
}

// A direction outside 0 to 7 returns the same tile. A loop that walks until it meets the end tile
// would then never move, so the line walkers turn away kCTilePtNone before they start.
CTilePt WallToolStep(const CTilePt& tile, int direction) {
  CTilePt next = tile;
  if (direction >= 0 && direction < 8) next += CTilePt::sDirections[direction];
  return next;
}

// The side an object needs of a segment, turned into the object's frame.
TileWallsSegment WallToolRequiredSide(TileWallsSegment segment, const cXObject& object) {
  // The facing counts eighths of a turn, the rotation quarters. Facing 2 gives (8 - 2) >> 1 = 3
  // quarters, facing 4 gives 2, and facing 0 gives 4, which the mask brings back to 0.
  return TileWalls::RotateSegment(segment, ((8 - object.GetData(kDataFacing)) >> 1) & 3);
}

// The object forbids a wall on the side (the flags of a new segment).
bool WallToolForbids(TileWallsSegment side, int flags) {
  // Only the four single straight sides are known here; a diagonal or a combination of sides gives
  // false, so diagonals need the separate rule in DoesNotConflictWithExistingArchitecture.
  switch (side) {
    case 1: return (flags & 0x800) != 0;
    case 8: return (flags & 0x400) != 0;
    case 2: return (flags & 0x100) != 0;
    case 4: return (flags & 0x200) != 0;
    default: return false;
  }
}

// The object stands against the wall on the side (the flags of a wall deletion).
bool WallToolNeeds(TileWallsSegment side, int flags) {
  // The bits stand in the same side order as those of WallToolForbids, eight places lower: side 1
  // is 0x8 here and 0x800 there.
  switch (side) {
    case 1: return (flags & 0x8) != 0;
    case 8: return (flags & 0x4) != 0;
    case 2: return (flags & 0x1) != 0;
    case 4: return (flags & 0x2) != 0;
    default: return false;
  }
}

// Removes the segment at the world tile through the house's wall manager (a door or window in it
// stays), else straight from the tile's walls.
void WallToolDeleteSegment(const CTilePt& tile, TileWallsSegment segment) {
  // The service may be unset or may decline by returning false; in both cases the segment is
  // removed directly below, by changing a copy of the tile's walls and writing it back.
  if (const auto remove = GetWallRenderServices().deleteWallAtTile) {
    int guid = 0;
    if (remove(tile, segment, &guid)) return;
  }
  cFixedWorld* world = GetFixedWorld();
  TileWalls walls = world->GetWall(tile);
  walls.RemoveWall(segment);
  world->SetWall(tile, walls);
}

// The house's verdict on the lot's walls (0 when there is no house to ask).
int WallToolPreviewBuild(bool fences) {
  ERoom* room = ERoom::GetActive();
  return room != nullptr ? room->PreviewWallBuild(fences) : ERoom::kPreviewOk;
}

RoomManager* WallToolRoomManager(const CTilePt& tile) {
  cFixedWorld* world = GetFixedWorld();
  return world != nullptr ? world->GetRoomManagerFromPosition(tile.GetEVec3M()) : nullptr;
}

// A wall change can open or close a way, so the people among the objects drop the routes they
// planned on the old walls.
void WallToolInvalidateRoutes() {
  ObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return;
  for (cXObject* object : objects->GetObjects())
    if (object != nullptr && object->IsPerson()) static_cast<cXPerson*>(object)->InvalidateRoutes();
}

}  // namespace

// The result points into the global fence set and is not owned by the caller. It is null when
// there is no set or the style is not in it.
const FenceData* GetFenceDataFromWallStyle(int style) {
  const FenceData* set = _globals.GetFenceSet();
  for (int i = 0; set != nullptr && i < _globals.GetFenceSetCount(); ++i)
    if (int(set[i].style) == style) return &set[i];
  return nullptr;
}

WallManipulator::WallManipulator() { m_interestFadeType = 2; }

WallManipulator::~WallManipulator() {
  // The null argument stands for the working buffer that the commits prepare. The room buffer is a
  // separate one that FinalizeRoom creates and normally destroys within the same call.
  if (cFixedWorld* world = GetFixedWorld()) world->DestroyWallUndoBuffer(nullptr);
  if (m_roomUndoBuffer != nullptr && GetFixedWorld() != nullptr)
    GetFixedWorld()->DestroyWallUndoBuffer(m_roomUndoBuffer);
}

// Gives how many pieces the funds pay for, rounded down: 1000 at a price of 70 gives 14. The value
// -1 means unlimited and comes from the free-items cheat or a price of 0, which also keeps the
// division away from zero. Without a household the answer is 0 even at price 0.
int WallManipulator::CalculateAvailableItemCount(int price) {
  if (WallToolCheats().enable_free_items) return -1;
  Family* family = WallToolHousehold();
  if (family == nullptr) return 0;
  if (price == 0) return -1;
  return family->GetFunds() / price;
}

void WallManipulator::Notify(int state, CallbackData& data) {
  if (m_params.notifyCallback != nullptr)
    NotifyClient(ClientNotificationState(state), data, m_params);
}

void WallManipulator::PlayToolSound(const char* name) const {
  if (const auto play = GetCursorUi().playSound) play(EResourceManager::CalcId(name, true));
}

// Missing fence data counts as price 0, so charges and undo amounts come out as 0 too.
int WallManipulator::Price() const {
  const FenceData* data = m_params.wallData.fenceData;
  return data != nullptr ? int(data->price) : 0;
}

// Code that compares with or subtracts from m_availableItemCount has to ask this first, or the
// marker -1 would be taken for a real count. The cheat is read at each call, so switching it on
// during a session takes effect at once.
bool WallManipulator::Unlimited() const {
  return WallToolCheats().enable_free_items || m_availableItemCount == -1;
}

void WallManipulator::OnCreate() {
  if (InteractorVisualizer* visualizer = InteractorManager::GetVisualizer())
    visualizer->CreateResources(*this);
  SetExtents(EVec2(0.5f, 3.0f));
}

void WallManipulator::OnDestroy() {
  if (InteractorVisualizer* visualizer = InteractorManager::GetVisualizer())
    visualizer->DestroyResources(*this);
}

// Resets the state bits and the undo record before reading the parameters, then settles mode,
// style and position before opening the input session. The client hears of the start last, when
// the tool is ready.
void WallManipulator::OnStart(const InteractorParams* params) {
  m_undo.Erase();
  m_state = 0;
  // Plain interactor parameters replace just the base part of m_params; the wall data and the mode
  // flags then stay as they were.
  if (const auto* wall = dynamic_cast<const WallManipulatorParams*>(params))
    m_params = *wall;
  else if (params != nullptr)
    static_cast<InteractorParams&>(m_params) = *params;
  m_playerId = m_params.playerId >= 0 ? m_params.playerId : 0;
  const FenceData* fence = m_params.wallData.fenceData;
  // Only fence mode with fence data builds in a style of its own; any other start builds the plain
  // wall.
  m_buildStyle = m_params.fenceMode && fence != nullptr ? int(fence->style) : kPlainWallStyle;
  InteractorVisualizer* visualizer = InteractorManager::GetVisualizer();
  InteractorResourceSet* set =
      visualizer != nullptr ? visualizer->GetInteractorResourceSet(this) : nullptr;
  if (m_params.fenceMode) {
    if (set != nullptr) set->AddShader(EResourceManager::CalcId(kFenceShader, true));
    m_state |= kFenceMode;
    m_wallData = m_params.wallData;
  }
  // Destruct mode wins over fence mode. Its sell bit is set here once, and the code that ends or
  // cancels a drag leaves that bit alone while destruct mode is on.
  if (m_params.destructMode) {
    m_state |= kDestructMode | kSellSelection;
    m_state &= ~uint32_t(kFenceMode);
  }
  m_availableItemCount = m_params.availableItemCount;
  m_buildItemCount = 0;
  // The cursor starts where the camera looks, but at the height of the current story and inside
  // the bounds, since the camera's target need not be either.
  if (m_attachedCamera != nullptr) m_position = m_attachedCamera->GetTarget();
  m_position.z = GetElevatedHeightOfStory(*this);
  GetBound().Clamp2D(m_position);
  ClampActualStoryToLot();
  m_stick0 = EVec2(0.0f, 0.0f);
  m_stick1 = EVec2(0.0f, 0.0f);
  // m_sessionOpen remembers whether the input manager granted the session, so OnStop closes only a
  // session that was opened.
  if (InteractorInputManager* input = InteractorManager::GetInputManager()) {
    m_sessionOpen = input->OpenSession(m_playerId, this, int(std::size(kWallToolButtons)),
                                       kWallToolButtons, int(std::size(kWallToolSticks)),
                                       kWallToolSticks, kToolName, kSessionPriority);
  }
  SetCameraFilter(m_playerId);
  m_started = true;
  UpdateCameraMode(true);
  if (m_blueprintMode)
    CheckAndReapplyBlueprintMode();
  else
    EnableShowGrid(true);
  CallbackData started;
  Notify(kNotifyStarted, started);
  SendBuildItemCountChangeEvent(m_buildItemCount);
}

// Undoes what OnStart set up. The forced wall fades go first, so no wall stays faded once the tool
// is gone.
void WallManipulator::OnStop() {
  ClearWallFadeOffList();
  if (m_blueprintMode) SetBlueprintModeInteractorChanging();
  ClearCameraFilter(m_playerId);
  if (m_sessionOpen) {
    if (InteractorInputManager* input = InteractorManager::GetInputManager())
      input->CloseSession(m_playerId);
  }
  m_sessionOpen = false;
  // Tests the state bit rather than the parameters, as PickStyleFromWall can switch fence mode
  // during a session and keeps the bit in step with the shader.
  if (IsFenceMode()) {
    InteractorVisualizer* visualizer = InteractorManager::GetVisualizer();
    if (InteractorResourceSet* set =
            visualizer != nullptr ? visualizer->GetInteractorResourceSet(this) : nullptr)
      set->RemoveShader(EResourceManager::CalcId(kFenceShader, true));
  }
  // The undo buffer does not outlive the session; the matching m_undo record is erased by the next
  // OnStart.
  if (cFixedWorld* world = GetFixedWorld()) world->DestroyWallUndoBuffer(nullptr);
  m_started = false;
}

// The list holds plain pointers to wall parts that CheckForAffectedWalls forced to fade. Update
// empties it each time before the drag is checked again, so walls the drag has left return to
// normal.
void WallManipulator::ClearWallFadeOffList() {
  for (EIWallPart* part : m_fadedWalls)
    if (part != nullptr) part->SetForceFadeOff(false);
  m_fadedWalls.clear();
}

// Turns a free drag into the nearest of eight directions by projecting the end onto that
// direction's line through the anchor. An end within one unit of the anchor is returned unchanged.
EVec3 WallManipulator::ProjectDragEnd(const EVec3& end) const {
  EVec3 result = end;
  const float dx = end.x - m_anchor.x, dy = end.y - m_anchor.y;
  if (dx * dx + dy * dy <= 1.0f) return result;
  const float pi = 3.14159265f;
  // Adding pi makes the angle non-negative, so the cast rounds down, and the extra pi / 8 turns
  // that into rounding to the nearest eighth. A drag of (3, 1) has an angle of 18.4 degrees: (180
  // + 18.4 + 22.5) / 45 = 4.9, so k is 4.
  const int k = int((pi + std::atan2(dy, dx) + pi / 8.0f) / (pi / 4.0f));
  const float ux = std::cos(float(k) * pi / 4.0f), uy = std::sin(float(k) * pi / 4.0f);
  // Because of the added pi the unit vector points against the drag and the length is negative;
  // the two signs cancel. For the drag (3, 1) the vector is (-1, 0) and along is -3, which puts
  // the end at anchor + (3, 0).
  const float along = dx * ux + dy * uy;
  result.x = m_anchor.x + along * ux;
  result.y = m_anchor.y + along * uy;
  // Clamping can move the end off the projected line, so the direction still has to be tested in
  // ValidateWallSegment.
  GetBound().Clamp2D(result);
  return result;
}

// One frame of the tool. The order matters: the anchor is fixed before the end is snapped, the
// selection is validated before a finalize request uses it, and the exit request comes last.
// Without an attached camera nothing runs and the requests stay pending.
void WallManipulator::Update(float dt) {
  if (m_attachedCamera == nullptr) return;
  ClearWallFadeOffList();
  // CheckForAffectedWalls counts the fences under the drag afresh each frame; without this the
  // counts would add up from frame to frame.
  m_fenceSellCounts.clear();
  RayManipulator::Update(dt);
  const bool selecting = (m_state & (kAnchored | kRoomMode)) != 0;
  m_drawingEnabled = selecting || CurrentHitPointisValid();
  // kStickStarted lasts for a single update: it is set when the stick leaves rest and dropped on
  // the next update, while kStickMoving stays until both axes are zero.
  if (m_stick0.x != 0.0f || m_stick0.y != 0.0f) {
    if ((m_state & kStickMoving) == 0)
      m_state |= kStickMoving | kStickStarted;
    else
      m_state &= ~uint32_t(kStickStarted);
  } else {
    m_state &= ~uint32_t(kStickMoving | kStickStarted);
  }
  // The press only asks for an anchor; it is taken here, after the base class update, so the line
  // starts at the corner nearest the cursor's present position.
  if ((m_state & kAnchorRequest) != 0) {
    SnapPositionToTile(m_position, m_snappedPosition, kSnapTileCorner);
    m_anchor = m_snappedPosition;
    m_anchorDrawPos = m_snappedPosition;
    m_state &= ~uint32_t(kAnchorRequest);
  }
  // With no selection the anchor follows the cursor. Room mode depends on this: its command
  // requests no anchor, so the rectangle starts at the corner snapped in the last idle frame.
  if ((m_state & (kAnchored | kRoomMode)) == 0) {
    m_buildItemCount = 0;
    SnapPositionToTile(m_position, m_snappedPosition, kSnapTileCorner);
    m_anchor = m_snappedPosition;
    m_anchorDrawPos = m_snappedPosition;
  } else {
    // A room takes the cursor as the opposite corner of the rectangle, while a line is first bent
    // to one of the eight directions.
    const EVec3 end = IsRoomPreview() ? m_position : ProjectDragEnd(m_position);
    SnapPositionToTile(end, m_snappedPosition, kSnapTileCorner);
    ValidateWallSegment();
  }
  UpdateCameraMode(false);
  if ((m_state & kFinalizeRequest) != 0) HandleFinalizeRequest();
  if ((m_state & kSwapRequest) != 0) HandleSwapRequest();
  SendBuildItemCountChangeEvent(m_buildItemCount);
  // Runs after the finalize step, so when both were asked for in one frame a successful commit has
  // already ended the selection, and the exit then leaves the tool instead of cancelling the drag.
  if ((m_state & kExitRequest) != 0) HandleExitRequest();
}

// Rebuilds the counts and the side offset from nothing and decides kValidSelection, without which
// HandleFinalizeRequest commits nothing. An existing-wall count of -1 means the drag is blocked.
void WallManipulator::ValidateWallSegment() {
  m_existingWallCount = 0;
  m_buildItemCount = 0;
  m_sideOffset = EVec3(0.0f, 0.0f, 0.0f);
  bool valid = false;
  // Selling needs at least one wall on the outline. Building needs at least one gap: a 3 by 2 room
  // has 10 pieces, so with 10 already standing there is nothing to build and the selection is not
  // valid.
  if (IsRoomPreview()) {
    m_existingWallCount = CountWallsInRoomSelection();
    if (m_existingWallCount != -1 && m_buildItemCount != 0) {
      if (IsSellMode())
        valid = m_existingWallCount > 0;
      else
        valid = m_buildItemCount > m_existingWallCount &&
                (m_availableItemCount == -1 || m_buildItemCount <= m_availableItemCount);
    }
  } else {
    float dx = m_snappedPosition.x - m_anchor.x, dy = m_snappedPosition.y - m_anchor.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.0f) dx /= length, dy /= length;
    // Accepts the axes and the exact diagonals, with a small tolerance for rounding in the square
    // root. A zero-length drag passes as well, but in build mode FinalizePlacement then refuses
    // it, because no tile can change.
    const bool acceptable =
        dx == 0.0f || dy == 0.0f || std::fabs(std::fabs(dx) - std::fabs(dy)) < 0.001f;
    if (acceptable) {
      // The offset moves the line a quarter tile toward the camera before it is turned into tiles.
      // It is kept in a member because pricing and committing must add the same offset to reach
      // the same tiles; for a room it stays zero.
      GetVisibleSideOfWall(m_attachedCamera, m_anchor, m_snappedPosition, &m_sideOffset);
      m_buildItemCount = 0;
      m_existingWallCount =
          CheckForAffectedWalls(m_anchor + m_sideOffset, m_snappedPosition + m_sideOffset);
      // A free line is a build selection; one that meets standing walls becomes a sell selection.
      // Destruct mode keeps the bits OnStart gave it, and a line with no walls is not valid there.
      if (m_existingWallCount == 0) {
        if (!IsDestructMode()) {
          m_state |= kBuildSelection;
          m_state &= ~uint32_t(kSellSelection);
          valid = true;
        }
      } else if (m_existingWallCount > 0) {
        valid = true;
        if (!IsDestructMode()) {
          m_state |= kSellSelection;
          m_state &= ~uint32_t(kBuildSelection);
        }
      }
    }
  }
  if (valid)
    m_state |= kValidSelection;
  else
    m_state &= ~uint32_t(kValidSelection);
}

// Sorting the coordinates makes the direction of the drag irrelevant, and going round the
// rectangle makes each corner and its successor one side. Anchor (14, 12) and end (10, 15) give
// (10, 12), (14, 12), (14, 15), (10, 15).
bool WallManipulator::FillRoomEndpointsArray(EVec3 corners[4]) const {
  const float minX = std::fmin(m_anchor.x, m_snappedPosition.x);
  const float maxX = std::fmax(m_anchor.x, m_snappedPosition.x);
  const float minY = std::fmin(m_anchor.y, m_snappedPosition.y);
  const float maxY = std::fmax(m_anchor.y, m_snappedPosition.y);
  const float z = m_snappedPosition.z;
  corners[0] = EVec3(minX, minY, z);
  corners[1] = EVec3(maxX, minY, z);
  corners[2] = EVec3(maxX, maxY, z);
  corners[3] = EVec3(minX, maxY, z);
  return true;
}

// m_buildItemCount is cleared once and then grows over all four sides, so it ends as the length of
// the whole outline. One blocked side makes the whole room -1.
int WallManipulator::CountWallsInRoomSelection() {
  m_buildItemCount = 0;
  EVec3 corners[4];
  FillRoomEndpointsArray(corners);
  int total = 0;
  for (int i = 0; i < 4; ++i) {
    const int n = CheckForAffectedWalls(corners[i], corners[(i + 1) % 4]);
    if (n == -1) return -1;
    total += n;
  }
  return total;
}

// Sets both tiles to the tool's story and returns the step from the first to the second. Callers
// walk from t0 and stop before t1, so t1 itself is not part of the line.
eCTilePtDir WallManipulator::LineTiles(const EVec3& a, const EVec3& b, CTilePt& t0,
                                       CTilePt& t1) const {
  ConvertVertsToTiles(a, b, t0, t1);
  t0.SetLevel(GetActualStory());
  t1.SetLevel(GetActualStory());
  return eCTilePtDir(CTilePt::GetTileDirection(t0, t1));
}

void WallManipulator::IncrementSellCountForStyle(WallStyle style) {
  InteractorModule::IncrementSellCountForStyle(int(style), m_fenceSellCounts);
}

// Walks the line and returns how many of its tiles already hold the segment, or -1 when some tile
// refuses it. As it goes it adds to m_buildItemCount, counts the styles it meets and fades the
// walls there, so callers reset these first.
int WallManipulator::CheckForAffectedWalls(const EVec3& a, const EVec3& b) {
  CTilePt t0, t1;
  const eCTilePtDir dir = LineTiles(a, b, t0, t1);
  if (dir == kCTilePtNone) return 0;
  const TileWallsSegment segment = TileWalls::DirToWallSeg(dir);
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr || !WallToolInBounds(t0)) return -1;
  const std::shared_ptr<TileDataSet> tiles = world->GetTileDataSetFromTile(t0);
  ERoom* house = ERoom::GetActive();
  int count = 0;
  for (CTilePt t = t0; WallToolInBounds(t) && t != t1; t = WallToolStep(t, dir)) {
    // Destruct mode needs a removable wall on every tile of the line; one gap or one held wall
    // blocks the whole drag.
    if (IsDestructMode()) {
      const CTilePt local = tiles ? WorldToLocalFromTileData(*tiles, t) : t;
      if (!CanChangeTileDelete(t, local, segment)) return -1;
    }
    // A diagonal also needs room around it: the neighbours in the first four directions must be
    // inside the building bounds and free of the flag that keeps diagonals away.
    if ((segment & kWallDiagonals) != 0) {
      for (int d = 0; d < 4; ++d) {
        const CTilePt n = WallToolStep(t, d);
        if (!WallToolInBounds(n) || (world->GetFlags(n) & kTileFlagNoDiagonal) != 0) {
          m_buildItemCount = 0;
          return -1;
        }
      }
    }
    cXObject* blocker = nullptr;
    unsigned reason = 0;
    if (!LegalWallTile(t, segment) ||
        !DoesNotConflictWithExistingArchitecture(t, segment, blocker, reason)) {
      m_buildItemCount = 0;
      return -1;
    }
    ++m_buildItemCount;
    const TileWalls walls = world->GetWall(t);
    if (walls.HasWall(segment)) {
      IncrementSellCountForStyle(walls.GetStyle(segment));
      // The wall may have a part on this tile and another on the tile across, stored there under
      // the opposite segment. Both are faded, or the far one would still cover the preview.
      if (house != nullptr) {
        CTilePt across = t;
        TileWalls::GetAdjacentTile(segment, &across);
        for (EIWallPart* part :
             {house->GetWallFromTileAndSegment(segment, t),
              house->GetWallFromTileAndSegment(TileWalls::GetOppositeSegment(segment), across)}) {
          if (part == nullptr) continue;
          part->SetForceFadeOff(true);
          m_fadedWalls.push_back(part);
        }
      }
      ++count;
    }
  }
  // The funds limit applies only to a line with nothing standing on it: 6 new pieces with 4
  // affordable give -1. The unlimited marker is tested first, since -1 is smaller than any count.
  if (count == 0 && m_buildItemCount > 0 && m_availableItemCount != -1 &&
      m_availableItemCount < m_buildItemCount)
    return -1;
  return count;
}

// Asks whether the segment may be changed as far as bounds, edit rights, occupants and outside
// rules go. Both tiles that share the edge must pass, as a wall touches both; segment 0 checks
// only the tile itself.
bool WallManipulator::LegalWallTile(const CTilePt& tile, TileWallsSegment segment) {
  if (segment == 0) return WallToolInBounds(tile) && WallToolMayEdit(tile);
  CTilePt across = tile;
  TileWalls::GetAdjacentTile(segment, &across);
  for (const CTilePt& t : {tile, across})
    if (!WallToolInBounds(t) || !WallToolMayEdit(t)) return false;
  for (const CTilePt& t : {tile, across}) {
    for (ObjectIterator it(t, ObjectIterator::kIterateAll); !it.finished(); ++it) {
      cXObject* object = *it;
      if (object == nullptr || object->GetLevel() != t.GetLevel()) continue;
      // Only the low 16 bits of the hidden word count; a hidden object does not stand in the way.
      if ((object->GetData(kDataHiddenWord) & 0xFFFF) != 0) continue;
      if (object->GetType() == kObjectTypePerson || object->IsPerson()) {
        // The Tuk plans its way again around the new wall.
        if (object->IsPerson()) {
          if (std::shared_ptr<XRoute> route = static_cast<cXPerson*>(object)->GetCurrentRoute())
            route->SetValid(false);
        }
        return false;
      }
      if (object->GetData(kDataInUse) > 0) return false;
      // A large object may be in use at a part that stands on another tile, so its whole group is
      // asked, limited to parts on this story.
      if (object->IsMultiTile()) {
        const bool inUse = object->AnyGroupPart([&](cXObject* part) {
          return part->GetLevel() == t.GetLevel() && part->GetData(kDataInUse) > 0;
        });
        if (inUse) return false;
      }
    }
  }
  // The cheat and author mode lift only the outside rules below; bounds, edit rights and occupants
  // have already been enforced.
  if (WallToolCheats().can_place_wall_outside || _gd.IsAuthorMode()) return true;
  const cFixedWorld* world = GetFixedWorld();
  // Room 0 counts as outside, and one outside tile of the pair is enough. Plain walls may then not
  // be built, fences may, and destruct mode keeps a tile that has a plain style on one of its
  // minus edges.
  const bool outside = world->GetRoom(tile) == 0 || world->GetRoom(across) == 0;
  if (IsDestructMode()) {
    const TileWalls walls = world->GetWall(tile);
    const bool plain = IsNormalStyle(walls.GetStyle(kWallXMinus)) ||
                       IsNormalStyle(walls.GetStyle(kWallYMinus));
    return !(outside && plain);
  }
  if (!IsFenceMode()) return !outside;
  return true;
}

// Tests the tile's walls and the objects on both sides of the edge. The blocker and the reason are
// filled in only when an object is in the way; after a refusal for edit rights or for the tile's
// own walls they stay null and 0.
bool WallManipulator::DoesNotConflictWithExistingArchitecture(const CTilePt& tile,
                                                              TileWallsSegment segment,
                                                              cXObject*& blocker,
                                                              unsigned& reason) {
  blocker = nullptr;
  reason = 0;
  const cFixedWorld* world = GetFixedWorld();
  if (world == nullptr || !WallToolMayEdit(tile)) return false;
  const TileWalls walls = world->GetWall(tile);
  if (!walls.CanAdd(segment)) return false;
  // The plus edges are accepted without looking at objects.
  if (segment == kWallXPlus || segment == kWallYPlus) return true;
  auto blocks = [&](const CTilePt& t, TileWallsSegment seg, bool diagonalRule) {
    for (ObjectIterator it(t, ObjectIterator::kIterateAll); !it.finished(); ++it) {
      cXObject* object = *it;
      if (object == nullptr || object->GetLevel() != t.GetLevel()) continue;
      // A diagonal cuts through the tile, so any object on this story blocks it, people included,
      // unless its type is the wall-free one.
      if (diagonalRule && object->GetType() != kObjectTypeWallFree) {
        blocker = object;
        return true;
      }
      if (object->IsPerson()) continue;
      if (WallToolForbids(WallToolRequiredSide(seg, *object), object->GetData(kDataWallFlags))) {
        blocker = object;
        return true;
      }
    }
    return false;
  };
  bool conflict = blocks(tile, segment, (segment & kWallDiagonals) != 0);
  if (!conflict) {
    const CTilePt neighbour = WallToolStep(tile, segment == kWallXMinus ? 2 : 0);
    if (!WallToolMayEdit(neighbour)) return false;
    // An object on the neighbouring tile sees the same edge from the other side, so the segment is
    // turned half round before its flags are tested.
    conflict = blocks(neighbour, TileWalls::RotateSegment(segment, 2), false);
  }
  if (conflict) {
    reason = kReasonObjectInTheWay;
    return false;
  }
  return true;
}

// A segment that already stands gives false, so GetWallLineCost prices only the pieces that are
// really new.
bool WallManipulator::CanChangeTileAdd(const CTilePt& tile, TileWallsSegment segment) {
  cXObject* blocker = nullptr;
  unsigned reason = 0;
  return !GetFixedWorld()->GetWall(tile).HasWall(segment) && LegalWallTile(tile, segment) &&
         DoesNotConflictWithExistingArchitecture(tile, segment, blocker, reason);
}

// The tile is in world coordinates and local is the same tile inside its tile data set, which the
// house uses to find the wall part. The mode limits what may go: fences in fence mode, walls but
// not fences in wall mode, either in destruct mode.
bool WallManipulator::CanChangeTileDelete(const CTilePt& tile, const CTilePt& local,
                                          TileWallsSegment segment) {
  const TileWalls walls = GetFixedWorld()->GetWall(tile);
  if (!walls.HasWall(segment)) return false;
  if (IsFenceMode()) {
    if (!IsFenceStyle(walls.GetStyle(segment))) return false;
  } else if (!IsDestructMode()) {
    if (!walls.HasWallNotFence(segment)) return false;
  }
  if (ERoom* house = ERoom::GetActive()) {
    // A wall part that exists but has no model cannot be removed; a missing part is no obstacle.
    EIWallPart* part = house->GetWallFromTileAndSegmentAndSide(segment, 0, local);
    if (part != nullptr && part->GetWallModelId() == 0) return false;
  }
  if (!WallToolMayEdit(tile)) return false;
  if (segment != kWallXMinus && segment != kWallYMinus) return true;
  const WallStyle style = walls.GetStyle(segment);
  for (ObjectIterator it(tile, ObjectIterator::kIterateAll); !it.finished(); ++it) {
    cXObject* object = *it;
    if (object == nullptr) continue;
    const bool matches = WallToolNeeds(WallToolRequiredSide(segment, *object), object->GetData(kDataWallFlags));
    // A portal holds the wall only when the wall's style is that of a door or window and the
    // portal stands on this side; other objects, people apart, hold it by their flags alone.
    if (object->GetType() == kObjectTypePortal) {
      if ((IsDoorlikeStyle(style) || IsWindowStyle(style)) && matches) return false;
      break;
    }
    if (!object->IsPerson() && matches) return false;
  }
  const CTilePt neighbour = WallToolStep(tile, segment == kWallXMinus ? 2 : 0);
  if (!WallToolMayEdit(neighbour)) return false;
  // Same half turn as when adding: the neighbour's objects know this edge as their opposite side.
  const TileWallsSegment turned = TileWalls::RotateSegment(segment, 2);
  for (ObjectIterator it(neighbour, ObjectIterator::kIterateAll); !it.finished(); ++it) {
    cXObject* object = *it;
    if (object == nullptr || object->GetType() == kObjectTypePortal || object->IsPerson())
      continue;
    if (WallToolNeeds(TileWalls::RotateSegment(turned, ((8 - object->GetData(kDataFacing)) >> 1) & 3),
                  object->GetData(kDataWallFlags)))
      return false;
  }
  return true;
}

// Takes the caller's copy of the tile's walls, adds the segment in m_buildStyle with bare faces
// and writes the copy back. It returns false and writes nothing when the tile may not change.
bool WallManipulator::AddWallAtTile(const CTilePt& tile, TileWalls& walls,
                                    TileWallsSegment segment) {
  if (!CanChangeTileAdd(tile, segment)) return false;
  if (walls.HasWall(segment) && walls.GetStyle(segment) == m_buildStyle) return true;
  cFixedWorld* world = GetFixedWorld();
  walls.AddWall(segment);
  walls.SetStyle(WallStyle(m_buildStyle), segment);
  if ((segment & kWallDiagonals) != 0) {
    // A diagonal has both faces in one tile, numbered in pairs: sides 1 and 3 for kWallDiagonal20,
    // sides 2 and 4 for the other. Each half also gets the floor the undivided tile had, so the
    // covering survives the split.
    const int s = walls.HasWall(kWallDiagonal20) ? 3 : 4;
    const unsigned char floor = world->GetFloor(tile);
    for (int side : {s - 2, s}) {
      walls.SetPattern(WallPattern(kBareWallPattern), segment, side);
      walls.SetFloorValue(floor, side);
    }
    world->SetWall(tile, walls);
    return true;
  }
  walls.SetPattern(WallPattern(kBareWallPattern), segment, 0);
  world->SetWall(tile, walls);
  // The far face of a straight wall is stored on the tile across, under the opposite segment, so
  // that tile has to be written as well. It is read first so that its other walls are kept.
  CTilePt across = tile;
  TileWalls::GetAdjacentTile(segment, &across);
  TileWalls other = world->GetWall(across);
  other.SetPattern(WallPattern(kBareWallPattern), TileWalls::GetOppositeSegment(segment), 0);
  world->SetWall(across, other);
  return true;
}

// Returns the number of tiles walked, or -1 when a tile cannot take the segment or the line is
// empty. The walk goes on to the end after a failure, and the whole line is cleared afterwards.
int WallManipulator::HandleAddLine(const CTilePt& t0, const CTilePt& t1, const eCTilePtDir& dir) {
  if (dir == kCTilePtNone) return -1;
  const TileWallsSegment segment = TileWalls::DirToWallSeg(dir);
  cFixedWorld* world = GetFixedWorld();
  const std::shared_ptr<TileDataSet> tiles = world->GetTileDataSetFromTile(t0);
  bool failed = false;
  int count = 0;
  CTilePt t = t0;
  for (; t != t1 && WallToolInBounds(t); t = WallToolStep(t, dir)) {
    TileWalls walls = world->GetWall(t);
    if (walls.CanAdd(segment))
      AddWallAtTile(t, walls, segment);
    else
      failed = true;
    ++count;
  }
  if (failed) {
    // Opposite directions are neighbours in the numbering (0 and 1, 2 and 3, 4 and 5, 6 and 7), so
    // the walk returns along the tiles it came by. It starts at t, which lies past the last tile
    // and is skipped.
    const int back = dir < 4 ? (dir ^ 1) : (dir == 4 ? 5 : dir == 5 ? 4 : dir == 6 ? 7 : 6);
    for (CTilePt u = t;; u = WallToolStep(u, back)) {
      const CTilePt local = tiles ? WorldToLocalFromTileData(*tiles, u) : u;
      if (u != t && CanChangeTileDelete(u, local, segment)) WallToolDeleteSegment(u, segment);
      if (u == t0) break;
    }
    return -1;
  }
  return count > 0 ? count : -1;
}

// Returns -1 when nothing was removed, 0 when only pieces of other styles went, and otherwise the
// pieces credited at the tool's own price. In fence mode, two fences of m_buildStyle and one of
// another style return 2, and the third goes into the style counts.
int WallManipulator::HandleDeleteLine(const CTilePt& t0, const CTilePt& t1,
                                      const eCTilePtDir& dir) {
  if (dir == kCTilePtNone) return 0;
  const TileWallsSegment segment = TileWalls::DirToWallSeg(dir);
  cFixedWorld* world = GetFixedWorld();
  const std::shared_ptr<TileDataSet> tiles = world->GetTileDataSetFromTile(t0);
  int count = -1;
  auto counted = [&count] { count = count == -1 ? 1 : count + 1; };
  // Notes the covering of both faces, the far one being read from the tile across. It must run
  // before the segment is deleted, while the patterns are still there; a bare face returns
  // nothing.
  auto returnCoverings = [&](const CTilePt& t, const TileWalls& walls) {
    const int own = walls.GetPattern(segment, 0);
    if (own != kBareWallPattern) IncrementSellCountForPattern(own, m_patternSellCounts);
    CTilePt across = t;
    TileWalls::GetAdjacentTile(segment, &across);
    const int other = world->GetWall(across).GetPattern(TileWalls::GetOppositeSegment(segment), 0);
    if (other != kBareWallPattern) IncrementSellCountForPattern(other, m_patternSellCounts);
  };
  for (CTilePt t = t0; t != t1 && WallToolInBounds(t); t = WallToolStep(t, dir)) {
    const TileWalls walls = world->GetWall(t);
    const bool held = IsDestructMode() ? walls.HasWall(segment)
                      : IsFenceMode()  ? walls.HasFenceNotWall(segment)
                                       : walls.HasWallNotFence(segment);
    const CTilePt local = tiles ? WorldToLocalFromTileData(*tiles, t) : t;
    // A tile that holds no fitting wall, or one that may not go, is passed over and the rest of
    // the line is still removed.
    if (!held || !CanChangeTileDelete(t, local, segment)) continue;
    const WallStyle style = walls.GetStyle(segment);
    if (IsFenceMode()) {
      if (style == m_buildStyle) {
        counted();
      } else {
        IncrementSellCountForStyle(style);
        if (count == -1) count = 0;
      }
    } else if (IsDestructMode() && IsFenceStyle(style)) {
      IncrementSellCountForStyle(style);
      if (count == -1) count = 0;
    } else {
      if (IsDestructMode()) IncrementSellCountForStyle(WallStyle(kPlainWallStyle));
      returnCoverings(t, walls);
      counted();
    }
    WallToolDeleteSegment(t, segment);
  }
  return count;
}

// Commits one line with the offset chosen by ValidateWallSegment. Here -1 means failure; a removal
// that returns 0 is a success.
bool WallManipulator::SubmitLine(const EVec3& a, const EVec3& b, int& count, bool, bool remove) {
  CTilePt t0, t1;
  const eCTilePtDir dir = LineTiles(a + m_sideOffset, b + m_sideOffset, t0, t1);
  count = remove ? HandleDeleteLine(t0, t1, dir) : HandleAddLine(t0, t1, dir);
  return count != -1;
}

// Counts pieces, not money: positive for building, negative for removing, and callers multiply by
// Price(). Four tiles with one wall already standing cost 3. ok is only ever set to true, so the
// caller must start it as false.
int WallManipulator::GetWallLineCost(const EVec3& a, const EVec3& b, bool& ok, bool remove) {
  CTilePt t0, t1;
  const eCTilePtDir dir = LineTiles(a + m_sideOffset, b + m_sideOffset, t0, t1);
  if (dir == kCTilePtNone) return 0;
  const TileWallsSegment segment = TileWalls::DirToWallSeg(dir);
  const std::shared_ptr<TileDataSet> tiles = GetFixedWorld()->GetTileDataSetFromTile(t0);
  int cost = 0;
  CTilePt t = t0;
  do {
    if (remove) {
      const CTilePt local = tiles ? WorldToLocalFromTileData(*tiles, t) : t;
      if (CanChangeTileDelete(t, local, segment)) ok = true, --cost;
    } else if (CanChangeTileAdd(t, segment)) {
      ok = true, ++cost;
    }
    t = WallToolStep(t, dir);
  } while (t != t1 && WallToolInBounds(t));
  return cost;
}

// Tells the player which limit was hit and takes the walls back. Too many rooms also ends room
// mode; any other verdict is undone without a message.
void WallManipulator::RejectBuild(int verdict) {
  if (verdict == ERoom::kPreviewTooManyRooms) {
    m_state &= ~uint32_t(kRoomMode);
    if (const auto show = GetCursorUi().showImportantText) show("bb_room_limit");
  } else if (verdict == ERoom::kPreviewTooManyWalls) {
    if (const auto show = GetCursorUi().showImportantText) show("Tutorial_MaxWalls");
  }
  GetFixedWorld()->UndoWallChanges();
}

// Builds the dragged line: price, funds check, undo buffer, walls, house preview, and only then
// the charge, so that a refusal at any step costs nothing.
bool WallManipulator::FinalizePlacement() {
  m_undo.Erase();
  bool ok = false;
  // Must be worked out before the walls go in, because afterwards CanChangeTileAdd finds them
  // standing and the cost would be 0.
  const int cost = GetWallLineCost(m_anchor, m_snappedPosition, ok, false);
  if (!ok) return false;
  if (!Unlimited() && cost > m_availableItemCount) return false;
  cFixedWorld* world = GetFixedWorld();
  world->PrepareWallUndoBuffer(nullptr);
  int n = 0;
  if (!SubmitLine(m_anchor, m_snappedPosition, n, true, false)) {
    world->UndoWallChanges();
    return false;
  }
  const int verdict = WallToolPreviewBuild(IsFenceMode());
  // Author mode keeps the walls whatever the house's verdict is.
  if (verdict != ERoom::kPreviewOk && !_gd.IsAuthorMode()) {
    RejectBuild(verdict);
    return false;
  }
  if (!Unlimited()) m_availableItemCount -= cost;
  // The amount is stored as the positive sum paid: 3 pieces at 70 give 210, which OnUndoButton
  // returns.
  m_undo.command = UndoRedoCommand::kWallsBuilt;
  m_undo.amount = cost * Price();
  ChargeUser(cost * Price());
  world->RebuildRoomsOnPlayerLot();
  return true;
}

// Removes one line and sets n to the pieces to be credited. It does not charge or write m_undo,
// since FinalizeRoom calls it once per side and settles the sum itself.
bool WallManipulator::FinalizeWallDel(const EVec3& a, const EVec3& b, int& n) {
  n = 0;
  cFixedWorld* world = GetFixedWorld();
  world->PrepareWallUndoBuffer(nullptr);
  int k = 0;
  if (!SubmitLine(a, b, k, true, true)) {
    world->UndoWallChanges();
    return false;
  }
  CTilePt t0, t1;
  LineTiles(a + m_sideOffset, b + m_sideOffset, t0, t1);
  // The rooms are computed again before the house is asked, so its verdict rests on the lot
  // without the removed walls.
  if (RoomManager* rooms = WallToolRoomManager(t0)) rooms->ComputeRooms();
  // If the house refuses, the line is restored and the house is asked to delete its own wall that
  // contains the first segment. A second refusal restores everything and fails.
  if (WallToolPreviewBuild(IsFenceMode()) != ERoom::kPreviewOk) {
    world->UndoWallChanges();
    world->PrepareWallUndoBuffer(nullptr);
    if (ERoom* house = ERoom::GetActive()) {
      const eCTilePtDir dir = eCTilePtDir(CTilePt::GetTileDirection(t0, t1));
      if (dir != kCTilePtNone)
        house->DeleteERoomWallContainingSegment(TileWalls::DirToWallSeg(dir), t0,
                                                WallToolStep(t0, dir));
    }
    if (WallToolPreviewBuild(IsFenceMode()) != ERoom::kPreviewOk) {
      world->UndoWallChanges();
      return false;
    }
  }
  if (m_availableItemCount != -1 && k != -1) m_availableItemCount += k;
  n = k == -1 ? 0 : k;
  world->RebuildRoomsOnPlayerLot();
  return true;
}

// Selling always reports success, even when no side lost a wall. Building prices all four sides
// first, so the funds check sees the whole room before anything is changed.
bool WallManipulator::FinalizeRoom() {
  m_undo.Erase();
  EVec3 corners[4];
  FillRoomEndpointsArray(corners);
  cFixedWorld* world = GetFixedWorld();
  const int price = Price();
  if (IsSellMode()) {
    if (m_roomUndoBuffer != nullptr) world->DestroyWallUndoBuffer(m_roomUndoBuffer);
    // Each FinalizeWallDel prepares the working buffer anew, which would leave only the last side
    // to undo. This buffer is taken before the first side and handed over after the last, so that
    // one undo covers the whole room.
    m_roomUndoBuffer = world->CreateWallUndoBuffer();
    int total = 0;
    for (int i = 0; i < 4; ++i) {
      int n = 0;
      FinalizeWallDel(corners[i], corners[(i + 1) % 4], n);
      total += n;
    }
    world->PrepareWallUndoBuffer(m_roomUndoBuffer);
    world->DestroyWallUndoBuffer(m_roomUndoBuffer);
    m_roomUndoBuffer = nullptr;
    m_undo.command = UndoRedoCommand::kWallsRemoved;
    m_undo.amount = total * price;
    ChargeUser(-total * price);
    return true;
  }
  // A side on which no piece can be added stays false and is skipped when building. In a 3 by 2
  // room with one long side standing, total is 7.
  bool ok[4] = {false, false, false, false};
  int total = 0;
  for (int i = 0; i < 4; ++i) {
    const int cost = GetWallLineCost(corners[i], corners[(i + 1) % 4], ok[i], false);
    if (ok[i]) total += cost;
  }
  if (!Unlimited() && total > m_availableItemCount) return false;
  // Prepared once for all four sides, so RejectBuild takes the whole room back in one step.
  world->PrepareWallUndoBuffer(nullptr);
  for (int i = 0; i < 4; ++i) {
    int n = 0;
    if (ok[i]) SubmitLine(corners[i], corners[(i + 1) % 4], n, true, false);
  }
  const int verdict = WallToolPreviewBuild(IsFenceMode());
  if (verdict != ERoom::kPreviewOk && !_gd.IsAuthorMode()) {
    RejectBuild(verdict);
    return false;
  }
  if (!Unlimited()) m_availableItemCount -= total;
  m_undo.command = UndoRedoCommand::kWallsBuilt;
  m_undo.amount = total * price;
  ChargeUser(total * price);
  world->RebuildRoomsOnPlayerLot();
  return true;
}

// Commits a valid selection by mode: room, removal or new line. On failure it plays a sound and
// sends no commit; a refused line stays anchored, so the player can go on dragging.
void WallManipulator::HandleFinalizeRequest() {
  // Update's check has just filled these counts for the preview; the removal counts again, and
  // without the clearing each fence would be reported twice.
  m_fenceSellCounts.clear();
  CTilePt at(m_anchor.y, m_anchor.x, GetActualStory());
  RoomManager* rooms = WallToolRoomManager(at);
  const int roomsBefore = rooms != nullptr ? rooms->GetRoomCount() : 0;
  bool success = false;
  if (IsValidWallSegment()) {
    if (IsRoomPreview()) {
      success = FinalizeRoom();
      // Cleared whether or not the room was accepted, so unlike a line a refused rectangle does
      // not stay open.
      m_state &= ~uint32_t(kRoomMode);
    } else if (IsDestructMode()) {
      m_undo.Erase();
      // The faded parts belong to walls that are about to go, so they are released while the
      // pointers still hold.
      ClearWallFadeOffList();
      int n = 0;
      success = FinalizeWallDel(m_anchor, m_snappedPosition, n);
      if (success) {
        m_undo.command = UndoRedoCommand::kWallsRemoved;
        m_undo.amount = n * Price();
        ChargeUser(-n * Price());
      }
    } else {
      success = FinalizePlacement();
    }
  }
  if (m_params.fireMarshall != nullptr) m_params.fireMarshall->UpdateFireCode();
  m_state &= ~uint32_t(kFinalizeRequest);
  if (!success) {
    PlayToolSound("UI_OUT_OF_BOUNDS");
    return;
  }
  // PENDING(room-added wish event number): a grown room count tells every resident that a room
  // was added (Neighborhood::NotifyAllResidents) once the wish event has its number.
  (void)roomsBefore;
  WallToolInvalidateRoutes();
  // The unsnapped position is good enough here, because the next idle Update sets the anchor to
  // the snapped corner.
  m_anchor = m_position;
  m_state &= ~uint32_t(kAnchored | kBuildSelection | kRoomMode);
  if (!IsDestructMode()) m_state &= ~uint32_t(kSellSelection);
  CommitTransaction(kNotifyCommitted);
}

// Sends the client everything gathered since the last commit. The lists are copied into the data
// and emptied before the call, so they are not reported again.
void WallManipulator::CommitTransaction(int state) {
  CallbackData data;
  data.wallData = &m_params.wallData;
  // The change since the last commit, not the total: going from 14 to 11 affordable pieces gives
  // -3. An unlimited count reports 0.
  data.count = m_availableItemCount == -1 ? 0 : m_availableItemCount - m_params.availableItemCount;
  data.fenceSellCounts = m_fenceSellCounts;
  data.patternSellCounts = m_patternSellCounts;
  data.stock = m_stock;
  m_fenceSellCounts.clear();
  m_patternSellCounts.clear();
  m_stock.clear();
  Notify(state, data);
  // Moves the base of that difference, so the next commit reports only its own change.
  m_params.availableItemCount = m_availableItemCount;
  m_buildItemCount = 0;
  if (cFixedWorld* world = GetFixedWorld()) world->RebuildRoomsOnPlayerLot();
  GlobalDispatch(148, 0);
  GlobalDispatch(139, 1);
}

// Sent at the end of each update, even when the number is unchanged. The fence counts go along and
// are then dropped, as the next check rebuilds them.
void WallManipulator::SendBuildItemCountChangeEvent(int count) {
  CallbackData data;
  data.count = count;
  data.selectionActive = (m_state & (kAnchored | kRoomMode)) != 0;
  data.fenceSellCounts = m_fenceSellCounts;
  Notify(kNotifyBuildItemCount, data);
  m_fenceSellCounts.clear();
}

// Works as undo and redo in one: the record is kept with its command flipped, so the next press
// goes the other way. A build of 210 gives 210 back at the first press and takes it again at the
// second. Without a record it returns false and changes nothing.
bool WallManipulator::OnUndoButton() {
  if (m_undo.command == UndoRedoCommand::kEmpty) return false;
  const UndoRedoCommand record = m_undo;
  m_undo.Erase();
  Family* family = WallToolHousehold();
  cFixedWorld* world = GetFixedWorld();
  if (record.command == UndoRedoCommand::kWallsBuilt) {
    m_undo = record;
    m_undo.command = UndoRedoCommand::kWallsRemoved;
    if (world != nullptr) world->UndoWallChanges();
    if (family != nullptr) family->SetFunds(family->GetFunds() + record.amount, nullptr);
  } else if (record.command == UndoRedoCommand::kWallsRemoved) {
    m_undo = record;
    m_undo.command = UndoRedoCommand::kWallsBuilt;
    if (world != nullptr) world->UndoWallChanges();
    if (family != nullptr) family->SetFunds(family->GetFunds() - record.amount, nullptr);
    PlayToolSound("UI_PLACE_WALL");
  } else {
    return false;
  }
  PlayToolSound("UI_CANCEL");
  return true;
}

void WallManipulator::CancelSelection() {
  m_state &= ~uint32_t(kAnchored | kBuildSelection | kRoomMode | kExitRequest);
  if (!IsDestructMode()) m_state &= ~uint32_t(kSellSelection);
}

// Leaving takes two steps while something is selected: the first request only drops the selection,
// the next one sends command 24, which tells the client the tool is finished.
void WallManipulator::HandleExitRequest() {
  if ((m_state & (kAnchored | kRoomMode)) != 0) {
    PlayToolSound("UI_CANCEL");
    CancelSelection();
    return;
  }
  m_state &= ~uint32_t(kExitRequest);
  OnCommandPressed(24, 0.0f);
}

// Clears all state bits at once, the mode included. Only command 1 in destruct mode asks for it,
// so no fence mode is lost here.
void WallManipulator::HandleSwapRequest() {
  m_state = 0;
  PlayToolSound("UI_BROWSE");
  CommitTransaction(kNotifySwapped);
}

// Takes over the style of the wall under the cursor and leaves destruct mode. It finds the tile
// that owns the face the camera sees, reads the style there and then changes parameters, shader
// and state bits together.
void WallManipulator::PickStyleFromWall() {
  if (CameraManager* cameras = CameraManager::GetSingleton())
    if (cameras->GetCamera() != nullptr) AttachCamera(cameras->GetCamera());
  EVec3 point;
  auto* wall = dynamic_cast<EIWallPart*>(FindClosestWall(point, true));
  if (wall == nullptr) return;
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
  // The wall's end points can come in either order; ordering them puts the walk on the tiles that
  // own the edge, so that the direction names the right segment.
  ForcePointDir(t0, t1);
  const int dir = CTilePt::GetTileDirection(t0, t1);
  if (dir == kCTilePtNone) return;
  TileWallsSegment segment = TileWalls::DirToWallSeg(eCTilePtDir(dir));
  DiagonalSideSelector diagonalSide = 0;
  // If the camera sees the far face, this moves segment and tiles across the edge: kWallXMinus of
  // tile (12, 10) becomes kWallXPlus of tile (11, 10).
  ZemGetAdjacentTile(segment, side == 0, diagonalSide, t0, t1);
  const TileWalls walls = GetFixedWorld()->GetWall(t0);
  const int style = walls.GetStyle(segment);
  const bool fence = walls.HasFenceNotWall(segment);
  InteractorVisualizer* visualizer = InteractorManager::GetVisualizer();
  InteractorResourceSet* set =
      visualizer != nullptr ? visualizer->GetInteractorResourceSet(this) : nullptr;
  if (set == nullptr) return;
  const uint32_t fenceShader = EResourceManager::CalcId(kFenceShader, true);
  // The old shader goes before the new mode is known; picking one fence after another would
  // otherwise add it twice.
  if (IsFenceMode()) set->RemoveShader(fenceShader);
  m_params.fenceMode = fence;
  m_params.destructMode = false;
  m_params.wallData.wallStyle = fence ? style : kPlainWallStyle;
  m_params.wallData.fenceData = GetFenceDataFromWallStyle(m_params.wallData.wallStyle);
  if (m_params.wallData.fenceData == nullptr) return;
  // Has to follow the fence data lookup, because Price() reads the data that was just stored.
  m_params.availableItemCount = CalculateAvailableItemCount(Price());
  m_buildStyle = int(m_params.wallData.fenceData->style);
  if (fence) {
    set->AddShader(fenceShader);
    m_state |= kFenceMode;
  } else {
    m_state &= ~uint32_t(kFenceMode);
  }
  m_wallData = m_params.wallData;
  m_state &= ~uint32_t(kDestructMode);
  CallbackData data;
  data.wallData = &m_params.wallData;
  Notify(kNotifyStylePicked, data);
}

// Most commands only set a request bit and leave the work to the next Update, where cursor and
// selection are up to date. Undo, style picking and client notices run at once.
void WallManipulator::OnCommandPressed(InteractorCommand command, float value) {
  (void)value;
  const bool selecting = (m_state & (kAnchored | kRoomMode)) != 0;
  switch (command) {
    case 0: {
      EController* controller = _pCtrlMan != nullptr ? _pCtrlMan->GetController(0) : nullptr;
      // While the toggle button is held, command 0 switches blueprint mode and neither starts nor
      // ends a drag.
      if (controller != nullptr &&
          controller->GetBtnDown(kBlueprintToggleMask, EController::kNoFilter)) {
        m_blueprintMode = !m_blueprintMode;
        PlayToolSound("UI_MODE_CHANGE");
      } else if (selecting) {
        m_state |= kFinalizeRequest;
      } else if (IsDestructMode() ||
                 (m_params.fireMarshall != nullptr && m_params.fireMarshall->AllowPlacement())) {
        m_state |= kAnchored | kAnchorRequest;
        PlayToolSound("UI_SELECT");
      } else {
        PlayToolSound("UI_OUT_OF_BOUNDS");
      }
      return;
    }
    case 1:
      if (IsDestructMode()) {
        m_state &= ~uint32_t(kAnchored);
        m_state |= kSwapRequest;
      }
      return;
    case 3:
      // Sets no anchor request: the corner that followed the cursor until now becomes the first
      // corner of the room. A line already anchored keeps its mode.
      if (!IsAnchored()) m_state |= kRoomMode;
      return;
    case 4: m_state |= kExitRequest; return;
    case 5:
      // Commands 5 and 6 come from inputs 34 and 35, and each checks that the other is held. The
      // undo thus fires on whichever of the two is pressed last.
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
      // Refused during a selection; HandleExitRequest sends this command only after it has found
      // none.
      if (selecting) {
        PlayToolSound("UI_OUT_OF_BOUNDS");
      } else {
        CallbackData data;
        Notify(kNotifyFinished, data);
      }
      return;
    case 25: OnUndoButton(); return;
    case 27:
      if (!selecting) PickStyleFromWall();
      return;
    default: return;
  }
}

void WallManipulator::OnCommandUpdate(InteractorCommand command, float value) {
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

// A released axis goes back to zero, which lets Update see the stick at rest and end kStickMoving.
void WallManipulator::OnCommandReleased(InteractorCommand command) {
  switch (command) {
    case 7: m_stick0.x = 0.0f; break;
    case 8: m_stick0.y = 0.0f; break;
    case 17: m_stick1.x = 0.0f; break;
    case 18: m_stick1.y = 0.0f; break;
    case 29: m_pointer.x = 0.0f; break;
    case 30: m_pointer.y = 0.0f; break;
    default: break;
  }
}

// In blueprint mode a held pad direction is turned into a stick value of one tile step, so it
// moves the cursor by the same path as the stick. The first press is handled separately by
// OnCommandPressed.
void WallManipulator::OnCommandRepeated(InteractorCommand command, float value) {
  (void)value;
  if (!m_blueprintMode) return;
  switch (command) {
    case 9: m_stick0.y = kOneTileStepAxis; break;
    case 10: m_stick0.y = -kOneTileStepAxis; break;
    case 11: m_stick0.x = -kOneTileStepAxis; break;
    case 12: m_stick0.x = kOneTileStepAxis; break;
    default: break;
  }
}

void WallManipulator::PreDraw(InteractorVisualizer& visualizer) { visualizer.PreDraw(*this); }

void WallManipulator::Draw(InteractorVisualizer& visualizer) { visualizer.Draw(*this); }

bool StartWallTool(int player, const WallData& wall, bool fence, bool destruct,
                   Interactor::NotifyCallback callback, void* clientData,
                   FireCodeChecker* fireMarshall) {
  WallManipulator::WallManipulatorParams params;
  params.playerId = player;
  params.notifyCallback = callback;
  params.clientData = clientData;
  // Destruct wins when both are asked for, so the parameters never carry both modes.
  params.fenceMode = fence && !destruct;
  params.destructMode = destruct;
  params.fireMarshall = fireMarshall;
  params.wallData = wall;
  // Removing is never limited by the funds (a price of 0 gives an unlimited count).
  const FenceData* data = wall.fenceData;
  params.availableItemCount = WallManipulator::CalculateAvailableItemCount(
      data != nullptr && !destruct ? int(data->price) : 0);
  return InteractorManager::GetSingleton().ChangeActiveInteractor(params);
}

// Looks up the data for a bare style number. A style missing from the fence set leaves fenceData
// null, which the other overload treats as price 0.
bool StartWallTool(int player, int wallStyle, bool fence, bool destruct,
                   Interactor::NotifyCallback callback, void* clientData,
                   FireCodeChecker* fireMarshall) {
  WallData wall;
  wall.wallStyle = fence ? wallStyle : WallManipulator::kPlainWallStyle;
  wall.fenceData = GetFenceDataFromWallStyle(wall.wallStyle);
  return StartWallTool(player, wall, fence, destruct, callback, clientData, fireMarshall);
}

}  // namespace InteractorModule
