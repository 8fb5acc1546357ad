/*
 * Lays and lifts floor patterns over a dragged rectangle or a whole room, and charges or refunds
 * the household. One command moves m_state from free to a selection and a second carries it out;
 * in between, Update snaps the cursor, recounts the selection and reports the count to the client.
 * An operation prepares the world's undo buffer, writes the tiles and tests the resulting floors,
 * then either rolls back or rebuilds the rooms and moves the money. m_counts gathers the patterns
 * taken up, indexed by floor value, and is copied from there into the client's stock.
 */
#include "game/interactor/FloorPainter.h"

#include <algorithm>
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
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/MultiLevelArray.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/CameraManager.h"
#include "game/world/EIFloor.h"
#include "game/world/ETuksCam.h"
#include "game/world/TilePatterns.h"

namespace InteractorModule {

namespace {

// Each pair turns an input command into the code that OnCommandPressed and OnCommandUpdate switch
// on, so {34, 5} makes input 34 arrive as code 5. Code 24 has no entry; code 4 raises it.
constexpr InteractorInputManager::ButtonSemantic kFloorPainterButtons[] = {
    {5, 0},   {6, 4},   {19, 27}, {34, 5},  {35, 6},
    {79, 2},  {57, 9},  {58, 10}, {59, 11}, {60, 12},
    {InteractorInputManager::kPointerXCommand, 29},
    {InteractorInputManager::kPointerYCommand, 30},
    {38, 3},
};
// Stick, axis and resulting code: stick 1 with axis 0 gives 17, which OnCommandUpdate stores in
// m_stick1.x.
constexpr InteractorInputManager::StickSemantic kFloorPainterSticks[] = {
    {0, 0, 7},
    {0, 1, 8},
    {1, 0, 17},
    {1, 1, 18},
};
constexpr uint32_t kFloorPainterBlueprintMask = 0x400;
// An object's data word whose bit 0x1 lets the floor under it change.
constexpr int kDataFloorFlags = 42;
constexpr int kFloorPainterCursorState = 6;

// The floor set as the house's floors read it (the game's tile patterns).
const FloorTile* FloorSet(int* count) {
  *count = 0;
  const TilePatternServices& patterns = GetTilePatternServices();
  const FloorTile* set = patterns.floorSet != nullptr ? patterns.floorSet(count) : nullptr;
  // Callers size arrays and bound indices by the count, so it must be 0 whenever there is no set,
  // whatever the service wrote to it.
  if (set == nullptr) *count = 0;
  return set;
}

// The two halves of a split tile: s and s - 2, s being 3 with the 0x20 diagonal and 4 otherwise.
int SplitSide(const TileWalls& walls) { return walls.HasWall(kWallDiagonal20) ? 3 : 4; }

// A link between the selected person and its family may be missing; OnUndoButton then still
// restores the floors but moves no money.
Family* FloorPainterHousehold() {
  cXPerson* person = _globals.GetSelectedPerson();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  return record != nullptr ? record->GetFamily() : nullptr;
}

}  // namespace

FloorPainter::FloorPainter() { m_interestFadeType = 2; }

// The undo buffer belongs to the world and not to the painter, so it is released here as well as
// in OnStop.
FloorPainter::~FloorPainter() {
  if (cFixedWorld* world = GetFixedWorld()) world->DestroyFloorUndoBuffer();
}

// Divides the funds by the price, rounding down: 500 at a price of 40 gives 12. Free items, a
// missing record and a price of 0 give kUnlimited, the last also keeping the division from
// failing.
int FloorPainter::CalculateAvailableItemCount(int price) {
  if (_globals.GetCheatRecord().enable_free_items) return kUnlimited;
  cXPerson* person = _globals.GetSelectedPerson();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  if (record == nullptr || price == 0) return kUnlimited;
  // A record without a household has no money to spend.
  Family* family = record->GetFamily();
  return family != nullptr ? family->GetFunds() / price : 0;
}

bool FloorPainter::IsRemovable(int value) {
  // Every pattern of the set but the bare floor (entry 0) is bought, and so is counted and
  // refunded; values outside the set (the bare upstairs value among them) are not.
  int count = 0;
  const FloorTile* set = FloorSet(&count);
  return set != nullptr && value > 0 && value < count;
}

// Without a pattern record the price is 0, so painting then charges nothing.
int FloorPainter::Price() const {
  const FloorTile* record = m_params.floor.record;
  return record != nullptr ? int(record->price) : 0;
}

void FloorPainter::Notify(int state, CallbackData& data) {
  if (m_params.notifyCallback != nullptr)
    NotifyClient(ClientNotificationState(state), data, m_params);
}

void FloorPainter::PlayToolSound(const char* name) const {
  if (const auto play = GetCursorUi().playSound) play(EResourceManager::CalcId(name, true));
}

void FloorPainter::ZeroCounts() { std::fill(m_counts.begin(), m_counts.end(), 0); }

void FloorPainter::OnCreate() {
  if (InteractorVisualizer* visualizer = InteractorManager::GetVisualizer())
    visualizer->CreateResources(*this);
  SetExtents(EVec2(1.0f, 0.1f));
  int count = 0;
  FloorSet(&count);
  // One slot per pattern of the set, indexed by floor value; code that counts checks a value
  // against this size first.
  m_counts.assign(size_t(std::max(count, 0)), 0);
}

void FloorPainter::OnDestroy() {
  if (InteractorVisualizer* visualizer = InteractorManager::GetVisualizer())
    visualizer->DestroyResources(*this);
  m_counts.clear();
}

// Works on the shader of the current m_params.floor.record, so a change of record has to be
// bracketed: PickFloor removes, swaps the record, then adds. Swapping first would take away the
// new pattern's shader and leave the old one in the set.
void FloorPainter::ChangePatternShader(bool add) {
  InteractorVisualizer* visualizer = InteractorManager::GetVisualizer();
  InteractorResourceSet* set =
      visualizer != nullptr ? visualizer->GetInteractorResourceSet(this) : nullptr;
  const FloorTile* record = m_params.floor.record;
  if (set == nullptr || record == nullptr) return;
  if (add)
    set->AddShader(uint32_t(record->shader));
  else
    set->RemoveShader(uint32_t(record->shader));
}

// Copies the parameters before anything else, because the player id, the stock and the pattern's
// shader are all read from them. The client hears kNotifyStarted only after the state is free
// again and the visuals are set up.
void FloorPainter::OnStart(const InteractorParams* params) {
  // OnStop destroys the world's undo buffer, so a record kept from an earlier session would have
  // no floors behind it.
  m_undo.Erase();
  // Parameters of another type supply only the part common to all interactors; the pattern, the
  // mode and the stock then keep their previous values.
  if (const auto* floor = dynamic_cast<const FloorPainterParams*>(params))
    m_params = *floor;
  else if (params != nullptr)
    static_cast<InteractorParams&>(m_params) = *params;
  // The rest of the class uses the stock without a null test, so a client that passes none gets
  // the painter's own list.
  if (m_params.stock == nullptr) m_params.stock = &m_ownStock;
  m_playerId = m_params.playerId >= 0 ? m_params.playerId : 0;
  int setCount = 0;
  FloorSet(&setCount);
  m_ownStock.reserve(size_t(std::max(setCount, 0)));
  // The set may be longer now than it was at OnCreate; without the larger array the values past
  // its end would go uncounted.
  if (int(m_counts.size()) < setCount) m_counts.assign(size_t(setCount), 0);
  if (InteractorInputManager* input = InteractorManager::GetInputManager()) {
    m_sessionOpen = input->OpenSession(m_playerId, this, int(std::size(kFloorPainterButtons)),
                                       kFloorPainterButtons, int(std::size(kFloorPainterSticks)),
                                       kFloorPainterSticks, kToolName, kSessionPriority);
  }
  SetCameraFilter(m_playerId);
  if (m_attachedCamera != nullptr) m_position = m_attachedCamera->GetTarget();
  // The camera target serves for x and y only: the height comes from the story, and the clamp then
  // keeps the cursor inside the bound.
  m_position.z = GetElevatedHeightOfStory(*this);
  GetBound().Clamp2D(m_position);
  ClampActualStoryToLot();
  m_stick0 = EVec2(0.0f, 0.0f);
  m_stick1 = EVec2(0.0f, 0.0f);
  m_availableItemCount = m_params.availableItemCount;
  m_state = kFree;
  m_inset = false;
  InteractorVisualizer* visualizer = InteractorManager::GetVisualizer();
  if (visualizer != nullptr && visualizer->GetInteractorResourceSet(this) != nullptr) {
    ChangePatternShader(true);
    UpdateCameraMode(true);
    // The blueprint flag is not reset on start, so a mode that is still on is applied again in
    // place of the grid.
    if (m_blueprintMode)
      CheckAndReapplyBlueprintMode();
    else
      EnableShowGrid(true);
  }
  CallbackData started;
  Notify(kNotifyStarted, started);
  SetBaseCursorState(kFloorPainterCursorState);
}

// Takes back what OnStart set up. The shader is removed through the current record, so
// m_params.floor must still be the pattern whose shader was added last.
void FloorPainter::OnStop() {
  if (cFixedWorld* world = GetFixedWorld()) world->DestroyFloorUndoBuffer();
  if (m_blueprintMode) SetBlueprintModeInteractorChanging();
  ClearCameraFilter(m_playerId);
  if (m_sessionOpen) {
    if (InteractorInputManager* input = InteractorManager::GetInputManager())
      input->CloseSession(m_playerId);
  }
  m_sessionOpen = false;
  ChangePatternShader(false);
}

// Gives the inclusive tile corners of the drag, exchanging the axes because tile x runs along
// world y. An anchor at (4.5, 7.5) with the cursor at (2.5, 9.5) gives x 7 to 9 and y 2 to 4, nine
// tiles. The minimum and maximum let the drag go in either direction.
void FloorPainter::GetSelectedRectPoints(int& x0, int& y0, int& x1, int& y1) const {
  x0 = int(std::min(m_anchor.y, m_snappedPosition.y));
  y0 = int(std::min(m_anchor.x, m_snappedPosition.x));
  x1 = int(std::max(m_anchor.y, m_snappedPosition.y));
  y1 = int(std::max(m_anchor.x, m_snappedPosition.x));
}

// Finds the room of the tile at the cursor on the current story. Room id 0 counts as no room and
// gives null, as does a missing world or room manager, so callers must test the result.
Room* FloorPainter::RoomUnderCursor() const {
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return nullptr;
  const CTilePt tile(m_snappedPosition.y, m_snappedPosition.x, GetActualStory());
  const unsigned char id = world->GetRoom(tile);
  if (id == 0) return nullptr;
  RoomManager* rooms = world->GetRoomManagerFromPosition(tile.GetEVec3M());
  return rooms != nullptr ? rooms->GetRoom(id) : nullptr;
}

// Brings the selection up to date. In remove mode it tallies the patterns that would be lifted and
// lists them in the stock; otherwise it sets or clears kInvalid, which HandleActionCmdInPlaceMode
// reads at the next action. Both ways end by reporting a count to the client.
void FloorPainter::Update(float dt) {
  RayManipulator::Update(dt);
  m_state &= uint8_t(~0xC0u);
  m_drawingEnabled = CurrentHitPointisValid();
  SnapPositionToTile(m_position, m_snappedPosition, kSnapTileCenter);
  UpdateCameraMode(false);
  // The stock is built anew on each call; without this the preview entries of earlier calls would
  // pile up.
  m_params.stock->clear();
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return;
  if (IsInRemoveMode()) {
    ZeroCounts();
    auto tally = [this, world](const CTilePt& tile) {
      const int v = world->GetFloor(tile);
      if (IsRemovable(v) && v < int(m_counts.size())) ++m_counts[size_t(v)];
    };
    if (IsInAnchorState()) {
      int x0, y0, x1, y1;
      GetSelectedRectPoints(x0, y0, x1, y1);
      for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) tally(CTilePt(x, y, GetActualStory()));
    } else if (IsInFillState()) {
      if (Room* room = RoomUnderCursor()) {
        // A room lists its tiles in the coordinates of their tile data set, so each one is
        // converted to world coordinates before the world is asked for its floor. The data set is
        // looked up on level 1 whatever the story.
        const std::shared_ptr<TileDataSet> tiles =
            world->GetTileDataSetFromTile(CTilePt(m_snappedPosition.y, m_snappedPosition.x, 1));
        for (const CTilePt& local : room->GetTileList())
          tally(tiles ? LocalToWorldFromTileData(*tiles, local) : local);
      }
    }
    int total = 0;
    for (size_t v = 0; v < m_counts.size(); ++v) {
      if (m_counts[v] == 0) continue;
      m_params.stock->push_back({int(v), m_counts[v]});
      total += m_counts[v];
    }
    SendBuildItemCountChangeEvent(total);
  } else {
    int count = 0;
    // With no selection the check succeeds with a count of 0, so the free cursor is not marked
    // invalid.
    if (CurrentSelectionIsValid(count))
      m_state &= uint8_t(~kInvalid);
    else
      m_state |= kInvalid;
    SendBuildItemCountChangeEvent(count);
  }
}

// Counts the selected tiles that may change and whose pattern is not already the chosen one.
// Placing needs at least one of them and, unless the count is unlimited, no more than
// m_availableItemCount: with 12 left, 12 tiles pass and 13 fail. Removing needs only the one.
// Without a selection the result is true and the count 0.
bool FloorPainter::CurrentSelectionIsValid(int& count) {
  count = 0;
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return false;
  const int selected = m_params.floor.value;
  if (IsInAnchorState()) {
    int x0, y0, x1, y1;
    GetSelectedRectPoints(x0, y0, x1, y1);
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) {
        const CTilePt tile(x, y, GetActualStory());
        const int v = world->GetFloor(tile);
        if (IsValidFloorPlacement(tile, v, kAnyRoom) && v != selected) ++count;
      }
  } else if (IsInFillState()) {
    Room* room = RoomUnderCursor();
    const std::shared_ptr<TileDataSet> tiles =
        world->GetTileDataSetFromTile(CTilePt(m_snappedPosition.y, m_snappedPosition.x, 1));
    if (room != nullptr && tiles) {
      for (const CTilePt& local : room->GetTileList()) {
        // The data set's own layer is read with local coordinates, while the placement test below
        // needs the world tile.
        const int v = tiles->GetFloorLayer().GetLocal(local.GetX(), local.GetY(), local.GetLevel());
        const CTilePt tile = LocalToWorldFromTileData(*tiles, local);
        if (v != selected && IsValidFloorPlacement(tile, v, kAnyRoom)) ++count;
      }
    }
  } else {
    return true;
  }
  if (IsInPlaceMode())
    return count > 0 && (m_availableItemCount == kUnlimited || count <= m_availableItemCount);
  return count > 0;
}

// Tells whether a tile may take the floor value. A diagonal tile asked about for a given room must
// have that room on one of its two sides; in the other cases the tile must be buildable and not
// locked. Objects standing on the tile can still refuse.
bool FloorPainter::IsValidFloorPlacement(const CTilePt& tile, int floor, int roomId) {
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return false;
  bool valid = false;
  const TileWalls walls = world->GetWall(tile);
  if (walls.HasDiagonal() && roomId != kAnyRoom) {
    const std::shared_ptr<TileDataSet> tiles = world->GetTileDataSetFromTile(tile);
    RoomManager* rooms = world->GetRoomManagerFromPosition(tile.GetEVec3M());
    if (tiles && rooms != nullptr) {
      unsigned char first = 0, second = 0;
      Room::Sides a{}, b{};
      if (rooms->ResolveDiagonal(WorldToLocalFromTileData(*tiles, tile), &first, &second, &a, &b))
        valid = first == roomId || second == roomId;
    }
  } else {
    const unsigned char flags = world->GetFlags(tile);
    valid = (flags & kTileBuildable) != 0 && (flags & kTileLocked) == 0;
  }
  // The value 0 skips the object test; for other values a single object without the flag is enough
  // to refuse the tile.
  if (valid && floor != 0) {
    for (ObjectIterator it(tile, ObjectIterator::kIterateAll); !it.finished(); ++it) {
      cXObject* object = *it;
      if (object != nullptr && (object->GetData(kDataFloorFlags) & 0x1) == 0) return false;
    }
  }
  return valid;
}

// Writes the value over the whole tile, both halves of a split one, and returns whether an old
// value differed from it. Repainting a tile with the pattern it already has therefore neither
// counts nor costs. When counts is given, the patterns replaced are added to it.
bool FloorPainter::SetFloorTile(const CTilePt& tile, int floor, int* counts) {
  if (!IsValidFloorPlacement(tile, floor, kAnyRoom)) return false;
  cFixedWorld* world = GetFixedWorld();
  bool changed = false;
  // Only a removable pattern is counted: a tile value from save data beyond the floor set (or the
  // bare upstairs value) has no entry in the counts.
  auto count = [&](int old) {
    if (old == floor) return;
    changed = true;
    if (counts != nullptr && IsRemovable(old) && old < int(m_counts.size())) ++counts[old];
  };
  TileWalls walls = world->GetWall(tile);
  if (walls.HasDiagonal()) {
    const int s = SplitSide(walls);
    for (int side : {s, s - 2}) {
      const int old = walls.GetFloorValue(side);
      count(old);
      walls.SetFloorValue(uint8_t(floor), side);
    }
    world->SetWall(tile, walls);
    // The two patterns of a split tile live in its wall record; the floor layer gets only
    // kSplitTile.
    world->SetFloor(tile, uint8_t(kSplitTile));
    return changed;
  }
  // SetFloor returns the value it replaced, and that is what is counted.
  count(world->SetFloor(tile, uint8_t(floor)));
  return changed;
}

// Works out which halves of a split tile belong to the room from its neighbours: a room tile at x
// - 1 claims the left half and one at x + 1 the right. The halves are 2 and 4 with
// kWallDiagonal10, otherwise 1 and 3, the pairs SplitSide also leads to. A 0 means that the half
// is not the room's.
void FloorPainter::CheckDiagForRoomContainment(Room* room, const CTilePt& local,
                                               const TileWalls& walls, int& s1, int& s2) {
  s1 = s2 = 0;
  if (room == nullptr) return;
  const std::vector<CTilePt>& tiles = room->GetTileList();
  auto inRoom = [&tiles](const CTilePt& t) {
    for (const CTilePt& r : tiles)
      if (r == t && r.GetLevel() == t.GetLevel()) return true;
    return false;
  };
  const bool d10 = walls.HasWall(kWallDiagonal10);
  CTilePt left = local, right = local;
  left.SetX(local.GetX() - 1);
  right.SetX(local.GetX() + 1);
  if (inRoom(left)) s1 = d10 ? 2 : 1;
  if (inRoom(right)) s2 = d10 ? 4 : 3;
}

// The form used by a room fill: on a split tile it writes only the halves that
// CheckDiagForRoomContainment assigns to the room, so the pattern across a diagonal wall is kept.
// A tile without a diagonal is written whole.
bool FloorPainter::SetFloorTile(const CTilePt& tile, int floor, Room* room, int* counts) {
  const int roomId = room != nullptr ? int(room->GetRoomID()) : 0;
  if (!IsValidFloorPlacement(tile, floor, roomId)) return false;
  cFixedWorld* world = GetFixedWorld();
  bool changed = false;
  auto count = [&](int old) {
    if (old == floor) return;
    changed = true;
    if (counts != nullptr && IsRemovable(old) && old < int(m_counts.size())) ++counts[old];
  };
  TileWalls walls = world->GetWall(tile);
  if (walls.HasDiagonal()) {
    const std::shared_ptr<TileDataSet> tiles = world->GetTileDataSetFromTile(tile);
    int s1 = 0, s2 = 0;
    // The room's list holds local tiles, so this one is converted before it is compared with them.
    CheckDiagForRoomContainment(room, tiles ? WorldToLocalFromTileData(*tiles, tile) : tile, walls,
                                s1, s2);
    for (int side : {s2, s1}) {
      // Side 0 is no half at all. If both are 0 no pattern changes and the result is false.
      if (side == 0) continue;
      count(walls.GetFloorValue(side));
      walls.SetFloorValue(uint8_t(floor), side);
    }
    world->SetWall(tile, walls);
    world->SetFloor(tile, uint8_t(kSplitTile));
    return changed;
  }
  count(world->SetFloor(tile, uint8_t(floor)));
  return changed;
}

// Bares a tile and counts what was lifted, returning false if nothing was. Bare means 0 up to
// level 1 and kBareUpstairs above. As IsValidFloorPlacement skips its object test only for 0, an
// object can block removal upstairs but not at ground level.
bool FloorPainter::RemoveFloorTile(const CTilePt& tile, int* counts) {
  const int bare = tile.GetLevel() <= 1 ? 0 : kBareUpstairs;
  if (!IsValidFloorPlacement(tile, bare, kAnyRoom)) return false;
  cFixedWorld* world = GetFixedWorld();
  TileWalls walls = world->GetWall(tile);
  auto take = [&](int value) {
    if (!IsRemovable(value)) return false;
    if (counts != nullptr && value < int(m_counts.size())) ++counts[value];
    return true;
  };
  if (walls.HasDiagonal()) {
    const int s = SplitSide(walls);
    bool changed = false;
    for (int side : {s, s - 2}) {
      // A half that is already bare is passed over, and the tile is written back only if the other
      // half changed.
      if (!take(walls.GetFloorValue(side))) continue;
      walls.SetFloorValue(uint8_t(bare), side);
      changed = true;
    }
    if (changed) {
      world->SetWall(tile, walls);
      world->SetFloor(tile, uint8_t(kSplitTile));
    }
    return changed;
  }
  if (!take(world->GetFloor(tile))) return false;
  world->SetFloor(tile, uint8_t(bare));
  return true;
}

// Tries to create the floors from the tiles as they now stand, so it is called after the writes,
// and false makes the caller roll them back. No data set counts as a pass. The world is used
// without a test here: both action handlers first call CurrentSelectionIsValid, which fails
// without one.
bool FloorPainter::TestFloors() const {
  cFixedWorld* world = GetFixedWorld();
  const std::shared_ptr<TileDataSet> tiles =
      world->GetTileDataSetFromTile(CTilePt(m_snappedPosition.y, m_snappedPosition.x, 1));
  return !tiles || EIFloor::TestCreateFloors(tiles);
}

// Paints the anchored rectangle and returns the number of tiles changed, or 0 after a rollback. If
// 2 of 9 tiles already have the pattern and the price is 10, it returns 7 and charges 70.
int FloorPainter::PaintFloor(int* counts) {
  m_undo.Erase();
  cFixedWorld* world = GetFixedWorld();
  // This has to come before the first tile is written, since both the rollback below and a later
  // OnUndoButton rely on the buffer.
  world->PrepareFloorUndoBuffer();
  int x0, y0, x1, y1;
  GetSelectedRectPoints(x0, y0, x1, y1);
  int n = 0;
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y)
      if (SetFloorTile(CTilePt(x, y, GetActualStory()), m_params.floor.value, counts)) ++n;
  if (!TestFloors()) {
    world->UndoFloorChanges();
    PlayToolSound("UI_OUT_OF_BOUNDS");
    return 0;
  }
  // Only floors that stay reach this point, so a painting that was rolled back costs nothing and
  // leaves no undo record.
  world->RebuildRoomsOnPlayerLot();
  const int amount = n * Price();
  ChargeUser(amount);
  m_undo.command = UndoRedoCommand::kFloorPainted;
  m_undo.amount = amount;
  return n;
}

// Paints the room under the cursor through the room form of SetFloorTile and returns the number of
// tiles changed. Without a room it leaves the world untouched and returns 0.
int FloorPainter::PaintRoom(int* counts) {
  Room* room = RoomUnderCursor();
  if (room == nullptr || room->GetRoomID() == 0 || room->GetTileList().empty()) return 0;
  cFixedWorld* world = GetFixedWorld();
  const std::shared_ptr<TileDataSet> tiles =
      world->GetTileDataSetFromTile(CTilePt(m_snappedPosition.y, m_snappedPosition.x, 1));
  world->PrepareFloorUndoBuffer();
  int n = 0;
  // The loop walks the room's own tile list, so the rooms are not rebuilt until it has ended.
  for (const CTilePt& local : room->GetTileList()) {
    const CTilePt tile = tiles ? LocalToWorldFromTileData(*tiles, local) : local;
    if (SetFloorTile(tile, m_params.floor.value, room, counts)) ++n;
  }
  if (TestFloors()) {
    PlayToolSound(m_params.floor.value != 0 ? "UI_PLACE_OBJECT" : "UI_GRAB");
  } else {
    world->UndoFloorChanges();
    PlayToolSound("UI_OUT_OF_BOUNDS");
    // With 0 the caller sends no success event and takes nothing off the available count.
    n = 0;
  }
  if (n > 0) {
    world->RebuildRoomsOnPlayerLot();
    const int amount = n * Price();
    ChargeUser(amount);
    m_undo.command = UndoRedoCommand::kFloorPainted;
    m_undo.amount = amount;
  }
  return n;
}

// Lifts the patterns in the anchored rectangle and refunds them at full price; false means that
// the change was rolled back. The whole count array is priced, so it must be zero on entry, which
// the handler sees to with ZeroCounts.
bool FloorPainter::RemoveFloor(int* counts) {
  m_undo.Erase();
  cFixedWorld* world = GetFixedWorld();
  world->PrepareFloorUndoBuffer();
  int x0, y0, x1, y1;
  GetSelectedRectPoints(x0, y0, x1, y1);
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) RemoveFloorTile(CTilePt(x, y, GetActualStory()), counts);
  if (!TestFloors()) {
    world->UndoFloorChanges();
    PlayToolSound("UI_OUT_OF_BOUNDS");
    return false;
  }
  PlayToolSound(m_params.floor.value != 0 ? "UI_PLACE_OBJECT" : "UI_GRAB");
  world->RebuildRoomsOnPlayerLot();
  int setCount = 0;
  const FloorTile* set = FloorSet(&setCount);
  int amount = 0;
  // The set and the counts can differ in length, so the sum stops at the shorter. Three tiles at
  // 10 and two at 25 add up to 80.
  for (int v = 0; set != nullptr && v < setCount && v < int(m_counts.size()); ++v)
    amount += int(set[v].price) * counts[v];
  m_undo.command = UndoRedoCommand::kFloorRemoved;
  m_undo.amount = amount;
  // A negative charge gives money back. The undo record keeps the amount positive and its command
  // tells OnUndoButton which way it went.
  ChargeUser(-amount);
  return true;
}

// Does for the room under the cursor what RemoveFloor does for a rectangle, with the same need for
// zeroed counts. Without a room it returns true, which lets the handler go back to the free state.
bool FloorPainter::RemoveRoom(int* counts) {
  Room* room = RoomUnderCursor();
  if (room == nullptr || room->GetRoomID() == 0 || room->GetTileList().empty()) return true;
  m_undo.Erase();
  cFixedWorld* world = GetFixedWorld();
  const std::shared_ptr<TileDataSet> tiles =
      world->GetTileDataSetFromTile(CTilePt(m_snappedPosition.y, m_snappedPosition.x, 1));
  world->PrepareFloorUndoBuffer();
  for (const CTilePt& local : room->GetTileList())
    RemoveFloorTile(tiles ? LocalToWorldFromTileData(*tiles, local) : local, counts);
  if (!TestFloors()) {
    world->UndoFloorChanges();
    PlayToolSound("UI_OUT_OF_BOUNDS");
    return false;
  }
  PlayToolSound(m_params.floor.value != 0 ? "UI_PLACE_OBJECT" : "UI_GRAB");
  world->RebuildRoomsOnPlayerLot();
  int setCount = 0;
  const FloorTile* set = FloorSet(&setCount);
  int amount = 0;
  for (int v = 0; set != nullptr && v < setCount && v < int(m_counts.size()); ++v)
    amount += int(set[v].price) * counts[v];
  m_undo.command = UndoRedoCommand::kFloorRemoved;
  m_undo.amount = amount;
  ChargeUser(-amount);
  return true;
}

// Adds one stock entry for each pattern with a positive count, behind whatever the stock already
// holds. It merges nothing, so the stock should be empty beforehand.
void FloorPainter::UpdateStockChanges(const int* counts, int n) {
  for (int v = 0; v < n && v < int(m_counts.size()); ++v)
    if (counts[v] > 0) m_params.stock->push_back({v, counts[v]});
}

void FloorPainter::SendBuildItemCountChangeEvent(int count) {
  CallbackData data;
  data.removeMode = IsInRemoveMode();
  data.armed = IsArmed();
  data.count = count;
  data.stock = m_params.stock;
  Notify(kNotifyBuildItemCount, data);
}

// In place mode this is sent before m_state goes back to free, so armed is set to false outright
// and not read from the state.
void FloorPainter::SendSuccessEvent(int count) {
  CallbackData data;
  data.removeMode = IsInRemoveMode();
  data.armed = false;
  data.count = count;
  data.stock = m_params.stock;
  Notify(kNotifySucceeded, data);
}

// The first action in the free state only sets the anchor. The next one paints the rectangle, or
// the room if a fill was begun, and returns to free. A refused selection stays as it is, so the
// cursor can be moved and the action tried again.
void FloorPainter::HandleActionCmdInPlaceMode() {
  if (IsInFreeState()) {
    m_state |= kAnchorState | kBuildState;
    m_anchor = m_snappedPosition;
    m_anchorDrawPos = m_snappedPosition;
    PlayToolSound("UI_SELECT");
    return;
  }
  if (IsInInvalidState()) {
    PlayToolSound("UI_OUT_OF_BOUNDS");
    return;
  }
  // The invalid flag is only as recent as the last Update, so the selection is counted afresh
  // before anything is written.
  int count = 0;
  if (!CurrentSelectionIsValid(count)) {
    PlayToolSound("UI_OUT_OF_BOUNDS");
    return;
  }
  m_state |= kOperating;
  ZeroCounts();
  const int n = IsInFillState() ? PaintRoom(m_counts.data()) : PaintFloor(m_counts.data());
  if (n > 0) {
    UpdateStockChanges(m_counts.data(), int(m_counts.size()));
    SendSuccessEvent(n);
  }
  // kUnlimited is a marker and not a quantity; subtracting from it would turn it into an ordinary
  // limit.
  if (m_availableItemCount != kUnlimited) m_availableItemCount -= n;
  m_state = kFree;
}

// Anchors first and removes at the next action, as in place mode. A selection that is refused or
// rolled back is kept; only a completed removal returns to the free state and reports success.
void FloorPainter::HandleActionCmdInRemoveMode() {
  if (IsInFreeState()) {
    m_state |= kAnchorState | kRemoveState;
    m_anchor = m_snappedPosition;
    m_anchorDrawPos = m_snappedPosition;
    PlayToolSound("UI_SELECT");
    return;
  }
  int count = 0;
  bool done = false;
  if (IsInAnchorState()) {
    if (!CurrentSelectionIsValid(count)) {
      PlayToolSound("UI_OUT_OF_BOUNDS");
      return;
    }
    m_state |= kOperating;
    ZeroCounts();
    // Update has already listed this selection in the stock as a preview; if it stayed,
    // UpdateStockChanges would list the patterns a second time.
    m_params.stock->clear();
    done = RemoveFloor(m_counts.data());
  } else if (IsInFillState()) {
    m_params.stock->clear();
    if (!CurrentSelectionIsValid(count)) {
      PlayToolSound("UI_OUT_OF_BOUNDS");
      return;
    }
    m_state |= kOperating;
    ZeroCounts();
    done = RemoveRoom(m_counts.data());
  }
  if (!done) {
    m_state &= uint8_t(~kOperating);
    return;
  }
  m_state = kFree;
  UpdateStockChanges(m_counts.data(), int(m_counts.size()));
  SendSuccessEvent(0);
}

// Serves as undo and redo in turn by flipping the recorded command and moving the same amount the
// other way. After painting for 70, the first press gives 70 back and leaves kFloorRemoved, and
// the next takes 70 again. Both directions go through UndoFloorChanges. False means that nothing
// was recorded.
bool FloorPainter::OnUndoButton() {
  if (m_undo.command == UndoRedoCommand::kEmpty) return false;
  const UndoRedoCommand record = m_undo;
  Family* family = FloorPainterHousehold();
  cFixedWorld* world = GetFixedWorld();
  if (record.command == UndoRedoCommand::kFloorPainted) {
    m_undo.command = UndoRedoCommand::kFloorRemoved;
    if (world != nullptr) world->UndoFloorChanges(), world->RebuildRoomsOnPlayerLot();
    if (family != nullptr) family->SetFunds(family->GetFunds() + record.amount, nullptr);
  } else if (record.command == UndoRedoCommand::kFloorRemoved) {
    m_undo.command = UndoRedoCommand::kFloorPainted;
    if (world != nullptr) world->UndoFloorChanges(), world->RebuildRoomsOnPlayerLot();
    if (family != nullptr) family->SetFunds(family->GetFunds() - record.amount, nullptr);
    PlayToolSound("UI_PLACE_FLOOR");
  } else {
    return false;
  }
  PlayToolSound("UI_CANCEL");
  return true;
}

// Only informs the client; the painter's own mode is not changed here.
void FloorPainter::SwapTools() {
  CallbackData data;
  data.removeMode = IsInRemoveMode();
  data.count = 0;
  data.stock = m_params.stock;
  Notify(kNotifySwapped, data);
  PlayToolSound("UI_BROWSE");
}

// Makes the pattern under the cursor the one to paint and turns place mode on, so picking while
// removing also switches the tool. Bare floor is refused with a sound.
void FloorPainter::PickFloor() {
  cFixedWorld* world = GetFixedWorld();
  if (world == nullptr) return;
  const CTilePt tile(m_snappedPosition.y, m_snappedPosition.x, GetActualStory());
  // A split tile can hold two patterns, so there is no single one to pick.
  if (world->GetWall(tile).HasDiagonal()) {
    PlayToolSound("UI_OUT_OF_BOUNDS");
    return;
  }
  const int value = world->GetFloor(tile);
  int count = 0;
  const FloorTile* set = FloorSet(&count);
  if (set == nullptr || value >= count) return;
  if (!IsRemovable(value)) {
    PlayToolSound("UI_OUT_OF_BOUNDS");
    return;
  }
  ChangePatternShader(false);
  m_params.floor.record = &set[value];
  m_params.floor.value = value;
  // The new price changes how many tiles the funds cover, so the limit and the running count are
  // both set again.
  m_params.availableItemCount = CalculateAvailableItemCount(int(set[value].price));
  m_availableItemCount = m_params.availableItemCount;
  m_params.placeMode = true;
  ChangePatternShader(true);
  PlayToolSound("UI_CLONE");
  CallbackData data;
  data.floor = &m_params.floor;
  data.stock = m_params.stock;
  Notify(kNotifyFloorPicked, data);
}

void FloorPainter::OnCommandPressed(InteractorCommand command, float value) {
  (void)value;
  switch (command) {
    case 0: {
      EController* controller = _pCtrlMan != nullptr ? _pCtrlMan->GetController(0) : nullptr;
      // While the masked button is held on controller 0, the action toggles blueprint mode and
      // leaves the selection alone.
      if (controller != nullptr &&
          controller->GetBtnDown(kFloorPainterBlueprintMask, EController::kNoFilter)) {
        m_blueprintMode = !m_blueprintMode;
        PlayToolSound("UI_MODE_CHANGE");
      } else if (IsInPlaceMode()) {
        HandleActionCmdInPlaceMode();
      } else {
        HandleActionCmdInRemoveMode();
      }
      return;
    }
    case 1:
      if (IsInRemoveMode() && IsInFreeState()) {
        m_params.stock->push_back(
            {m_params.floor.value, m_availableItemCount - m_params.availableItemCount});
        SwapTools();
      }
      return;
    case 3:
      // Selects the room for a fill without changing a tile; the next code 0 carries it out. Build
      // or remove is fixed by the mode at this moment.
      if (IsInFreeState()) {
        m_state |= kFillState | (IsInPlaceMode() ? kBuildState : kRemoveState);
        m_anchor = m_snappedPosition;
        m_anchorDrawPos = m_snappedPosition;
      }
      return;
    case 4:
      // Backs out one step: an open selection is dropped, and in the free state the request
      // becomes code 24, which finishes.
      if (IsInFreeState()) {
        OnCommandPressed(24, 0.0f);
      } else {
        PlayToolSound("UI_CANCEL");
        m_state = kFree;
        m_params.stock->clear();
      }
      return;
    case 5:
      // Inputs 34 and 35 arrive as codes 5 and 6, and each case asks whether the other input is
      // held. The undo therefore comes with the second press, whichever is first.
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
      // The client is notified even if there was nothing to undo.
      OnUndoButton();
      CallbackData data;
      Notify(kNotifyUndone, data);
      return;
    }
    case 24:
      // Finishing is refused while armed; otherwise it is only announced to the client, and
      // nothing here stops the painter.
      if (IsArmed()) {
        PlayToolSound("UI_OUT_OF_BOUNDS");
      } else {
        CallbackData data;
        Notify(kNotifyFinished, data);
      }
      return;
    case 25: OnUndoButton(); return;
    case 27:
      if (!IsArmed()) PickFloor();
      return;
    default: return;
  }
}

void FloorPainter::OnCommandUpdate(InteractorCommand command, float value) {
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

// A released stick axis goes back to 0, or its last deflection would stay in force. The pointer
// codes 29 and 30 are not reset and keep their last values.
void FloorPainter::OnCommandReleased(InteractorCommand command) {
  switch (command) {
    case 7: m_stick0.x = 0.0f; break;
    case 8: m_stick0.y = 0.0f; break;
    case 17: m_stick1.x = 0.0f; break;
    case 18: m_stick1.y = 0.0f; break;
    default: break;
  }
}

// In blueprint mode repeats of codes 9 to 12 stand in for stick 0, each setting one axis to a
// one-tile step: 9 and 10 along y, 11 and 12 along x.
void FloorPainter::OnCommandRepeated(InteractorCommand command, float value) {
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

void FloorPainter::PreDraw(InteractorVisualizer& visualizer) { visualizer.PreDraw(*this); }

void FloorPainter::Draw(InteractorVisualizer& visualizer) { visualizer.Draw(*this); }

// Fills the parameters and asks the manager to make the painter active. A floor value outside the
// set leaves the floor parameters at their defaults. The stock is passed on as a pointer, so it
// must outlive the painter's use of it.
bool StartFloorPainter(int player, int floorValue, bool place,
                       Interactor::NotifyCallback callback, void* clientData,
                       std::vector<InvStock>* stock) {
  FloorPainter::FloorPainterParams params;
  params.playerId = player;
  params.notifyCallback = callback;
  params.clientData = clientData;
  params.placeMode = place;
  params.stock = stock;
  int count = 0;
  const FloorTile* set = FloorSet(&count);
  if (set != nullptr && floorValue >= 0 && floorValue < count) {
    params.floor.record = &set[floorValue];
    params.floor.value = floorValue;
  }
  const FloorTile* record = params.floor.record;
  // Removing is never limited by the funds (a price of 0 gives an unlimited count).
  params.availableItemCount = FloorPainter::CalculateAvailableItemCount(
      record != nullptr && place ? int(record->price) : 0);
  return InteractorManager::GetSingleton().ChangeActiveInteractor(params);
}

}  // namespace InteractorModule
