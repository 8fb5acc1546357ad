#include "game/interactor/FloorPainter.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/ngc/ENgcRC.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/interactor/ObjectToolTestBits.h"
#include "game/simulator/routing/MultiLevelArray.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/world/EHouse.h"
#include "game/world/TilePatterns.h"

namespace InteractorModule {
namespace {

// The floor set: the bare floor, oak at 6 a tile, tiles at 9 a tile.
FloorTile s_floorSet[3] = {};
constexpr int kOak = 1, kTiles = 2;
constexpr int kOakPrice = 6, kTilesPrice = 9;

class FloorPainterTest : public ObjectToolTest {
 protected:
  void SetUp() override {
    ObjectToolTest::SetUp();
    s_floorSet[kOak].price = kOakPrice;
    s_floorSet[kTiles].price = kTilesPrice;
    m_savedPatterns = GetTilePatternServices();
    GetTilePatternServices().floorSet = [](int* count) -> const FloorTile* {
      *count = 3;
      return s_floorSet;
    };
    m_camera.SetEye(EVec3(16.0f, -10.0f, 20.0f));
    m_camera.SetTarget(EVec3(16.0f, 16.0f, 0.0f));
    // The lot's tiles may carry floors.
    cFixedWorld* world = GetFixedWorld();
    for (int level = 1; level <= 2; ++level)
      for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y) world->SetFlags(CTilePt(x, y, level), kTileBuildable);
  }
  void TearDown() override {
    GetTilePatternServices() = m_savedPatterns;
    ObjectToolTest::TearDown();
  }

  FloorPainter::FloorPainterParams Params(int value, bool place) {
    FloorPainter::FloorPainterParams params;
    params.playerId = 0;
    params.placeMode = place;
    params.floor.record = &s_floorSet[value];
    params.floor.value = value;
    params.availableItemCount =
        FloorPainter::CalculateAvailableItemCount(int(s_floorSet[value].price));
    return params;
  }
  void Start(FloorPainter& tool, const FloorPainter::FloorPainterParams& params) {
    tool.OnCreate();
    tool.AttachCamera(&m_camera);
    tool.OnStart(&params);
    tool.SetInset(false);
    tool.OnCommandUpdate(29, -1000.0f);
  }
  // World order: a tile (x, y) is at the cursor (y + 0.5, x + 0.5).
  static EVec3 At(int x, int y) { return EVec3(float(y) + 0.5f, float(x) + 0.5f, 0.0f); }
  static void Rectangle(FloorPainter& tool, const EVec3& a, const EVec3& b) {
    tool.GetPos() = a;
    tool.Update(0.01f);
    tool.OnCommandPressed(0, 1.0f);
    tool.GetPos() = b;
    tool.Update(0.01f);
    tool.OnCommandPressed(0, 1.0f);
    tool.Update(0.01f);
  }
  static int Floor(int x, int y, int level = 1) {
    return GetFixedWorld()->GetFloor(CTilePt(x, y, level));
  }

  TilePatternServices m_savedPatterns;
  ETuksCam m_camera;
};

TEST_F(FloorPainterTest, ARectanglePaintsChargesPerTileAndUndoRefundsExactly) {
  FloorPainter tool;
  Start(tool, Params(kOak, true));
  Rectangle(tool, At(10, 10), At(11, 12));
  for (int x = 10; x <= 11; ++x)
    for (int y = 10; y <= 12; ++y) EXPECT_EQ(Floor(x, y), kOak) << x << "," << y;
  EXPECT_EQ(Floor(12, 10), 0);
  EXPECT_EQ(m_family.GetFunds(), kToolFunds - 6 * kOakPrice);
  EXPECT_EQ(tool.GetUndoRecord().command, UndoRedoCommand::kFloorPainted);
  EXPECT_TRUE(tool.IsInFreeState());
  EXPECT_TRUE(tool.OnUndoButton());
  EXPECT_EQ(Floor(10, 10), 0);
  EXPECT_EQ(m_family.GetFunds(), kToolFunds);
  EXPECT_TRUE(tool.OnUndoButton());
  EXPECT_EQ(Floor(11, 12), kOak);
  EXPECT_EQ(m_family.GetFunds(), kToolFunds - 6 * kOakPrice);
  tool.OnStop();
  tool.OnDestroy();
}

TEST_F(FloorPainterTest, OneTilePaintsAndItsOwnPatternIsNotChargedAgain) {
  FloorPainter tool;
  Start(tool, Params(kTiles, true));
  Rectangle(tool, At(5, 5), At(5, 5));
  EXPECT_EQ(Floor(5, 5), kTiles);
  EXPECT_EQ(m_family.GetFunds(), kToolFunds - kTilesPrice);
  // The same tile again: nothing to paint, the selection is invalid and nothing is charged.
  tool.GetPos() = At(5, 5);
  tool.Update(0.01f);
  tool.OnCommandPressed(0, 1.0f);
  tool.Update(0.01f);
  EXPECT_TRUE(tool.IsInInvalidState());
  tool.OnCommandPressed(0, 1.0f);
  EXPECT_EQ(s_sounds.back(), "UI_OUT_OF_BOUNDS");
  EXPECT_EQ(m_family.GetFunds(), kToolFunds - kTilesPrice);
  tool.OnStop();
  tool.OnDestroy();
}

TEST_F(FloorPainterTest, RemovalRefundsAndHandsTheTilesTakenUpToTheScreen) {
  const std::shared_ptr<TileDataSet> tiles = GetFixedWorld()->GetTileDataSetFromTile(CTilePt(1, 1, 1));
  ASSERT_TRUE(tiles);
  GetFixedWorld()->SetFloor(CTilePt(8, 8, 1), kOak);
  GetFixedWorld()->SetFloor(CTilePt(8, 9, 1), kTiles);
  FloorPainter tool;
  FloorPainter::FloorPainterParams remover = Params(0, false);
  static std::vector<InvStock> delivered;
  delivered.clear();
  remover.notifyCallback = [](Interactor::CallbackData* data) {
    auto* floor = static_cast<FloorPainter::CallbackData*>(data);
    if (int(floor->state) == FloorPainter::kNotifySucceeded) delivered = *floor->stock;
  };
  Start(tool, remover);
  Rectangle(tool, At(8, 8), At(8, 9));
  EXPECT_EQ(Floor(8, 8), 0);
  EXPECT_EQ(Floor(8, 9), 0);
  EXPECT_EQ(m_family.GetFunds(), kToolFunds + kOakPrice + kTilesPrice);
  // The success notification hands the screen the tiles taken up, per pattern.
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[0].pattern, kOak);
  EXPECT_EQ(delivered[0].count, 1);
  EXPECT_EQ(delivered[1].pattern, kTiles);
  EXPECT_EQ(tool.GetUndoRecord().command, UndoRedoCommand::kFloorRemoved);
  EXPECT_EQ(tool.GetUndoRecord().amount, kOakPrice + kTilesPrice);
  tool.OnStop();
  tool.OnDestroy();
}

TEST_F(FloorPainterTest, OldValuesOutsideTheFloorSetChangeWithoutBeingCounted) {
  // 197 (bare upstairs) and a value from save data beyond the set have no entry in the counts.
  FloorPainter tool;
  Start(tool, Params(kOak, true));
  std::vector<int> counts(3, 0);
  for (int old : {FloorPainter::kBareUpstairs, 200, 3, 0, kTiles}) {
    GetFixedWorld()->SetFloor(CTilePt(4, 4, 1), uint8_t(old));
    EXPECT_TRUE(tool.SetFloorTile(CTilePt(4, 4, 1), kOak, counts.data())) << old;
    EXPECT_EQ(Floor(4, 4), kOak);
  }
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[kOak], 0);
  EXPECT_EQ(counts[kTiles], 1);
  // Taking up such a value leaves it.
  GetFixedWorld()->SetFloor(CTilePt(4, 4, 1), 200);
  EXPECT_FALSE(tool.RemoveFloorTile(CTilePt(4, 4, 1), counts.data()));
  EXPECT_EQ(Floor(4, 4), 200);
  tool.OnStop();
  tool.OnDestroy();
}

TEST_F(FloorPainterTest, ASplitTileGetsBothHalvesFromARectangleAndOnlyTheRoomsHalfFromARoom) {
  cFixedWorld* world = GetFixedWorld();
  const CTilePt split(6, 6, 1);
  TileWalls walls = world->GetWall(split);
  walls.AddWall(kWallDiagonal10);
  walls.SetStyle(1, kWallDiagonal10);
  world->SetWall(split, walls);
  world->SetFloor(split, FloorPainter::kSplitTile);
  FloorPainter tool;
  Start(tool, Params(kOak, true));
  std::vector<int> counts(3, 0);
  EXPECT_TRUE(tool.SetFloorTile(split, kOak, counts.data()));
  walls = world->GetWall(split);
  EXPECT_EQ(walls.GetFloorValue(2), kOak);
  EXPECT_EQ(walls.GetFloorValue(4), kOak);
  EXPECT_EQ(world->GetFloor(split), FloorPainter::kSplitTile);
  // A room holding the tile to the left of the split tile (x - 1) only: the half on that side.
  const std::shared_ptr<TileDataSet> tiles = world->GetTileDataSetFromTile(split);
  RoomManager* rooms = world->GetRoomManagerFromPosition(split.GetEVec3M());
  ASSERT_NE(rooms, nullptr);
  Room room(7, rooms);
  room.AbsorbNewRoomList({WorldToLocalFromTileData(*tiles, CTilePt(5, 6, 1))});
  int s1 = -1, s2 = -1;
  tool.CheckDiagForRoomContainment(&room, WorldToLocalFromTileData(*tiles, split), walls, s1, s2);
  EXPECT_EQ(s1, 2);
  EXPECT_EQ(s2, 0);
  tool.OnStop();
  tool.OnDestroy();
}

TEST_F(FloorPainterTest, TheAvailableCountIsUnlimitedWithFreeItemsOrNoPrice) {
  struct Case {
    int funds, price;
    bool free;
    int expected;
  } cases[] = {{1000, 6, false, 166}, {5, 6, false, 0}, {1000, 0, false, FloorPainter::kUnlimited},
               {1000, 6, true, FloorPainter::kUnlimited}};
  for (const Case& c : cases) {
    m_family.SetFunds(c.funds, nullptr);
    _globals.GetCheatRecord().enable_free_items = c.free;
    EXPECT_EQ(FloorPainter::CalculateAvailableItemCount(c.price), c.expected) << c.funds;
  }
  _globals.GetCheatRecord().enable_free_items = false;
  _globals.SetSelectedPerson(nullptr);
  EXPECT_EQ(FloorPainter::CalculateAvailableItemCount(6), FloorPainter::kUnlimited);
}

// A recording context that keeps the positions of every quad drawn.
class RoomFillRC : public ENgcRC {
 public:
  RoomFillRC() { Init(kRCDisplayList); }
  ~RoomFillRC() override {
    Terminate();
    delete DetachList();
  }
  void TriStrip(const EGEVert* vertices, int count) override {
    quads.emplace_back(vertices, vertices + count);
  }
  std::vector<std::vector<EGEVert>> quads;
};

// The fill preview of a room: one unit quad on each of the room's tiles of the tool's story, with
// the pattern once a tile; outdoors (room 0) it draws nothing.
TEST_F(FloorPainterTest, TheRoomFillPreviewCoversEveryTileOfTheRoomOnce) {
  cFixedWorld* world = GetFixedWorld();
  // A room of 3 x 2 tiles: x 10 to 12, y 10 and 11.
  const auto addWall = [world](int x, int y, TileWallsSegment segment) {
    TileWalls walls = world->GetWall(CTilePt(x, y, 1));
    walls.AddWall(segment);
    walls.SetStyle(1, segment);
    world->SetWall(CTilePt(x, y, 1), walls);
  };
  for (int x = 10; x <= 12; ++x) {
    addWall(x, 10, kWallYMinus);
    addWall(x, 12, kWallYMinus);
  }
  for (int y = 10; y <= 11; ++y) {
    addWall(10, y, kWallXMinus);
    addWall(13, y, kWallXMinus);
  }
  RoomManager* rooms = world->GetRoomManagerFromPosition(CTilePt(11, 10, 1).GetEVec3M());
  ASSERT_NE(rooms, nullptr);
  rooms->ComputeRooms();
  ASSERT_NE(world->GetRoom(CTilePt(11, 10, 1)), 0);

  FloorPainter tool;
  Start(tool, Params(kOak, true));
  InteractorVisualizer visualizer;
  RoomFillRC rc;
  tool.GetPos() = At(11, 11);
  tool.Update(0.01f);
  // The game's house, at the offset (0.5, 0.5): tile x of the room reaches from world y = x to
  // x + 1, as the floor under it (the lot's origin is the world's).
  EHouse house(EVec2(0.5f, 0.5f), 1, nullptr, false, false, false, true);
  EHouse* const keptHouse = EHouse::GetCurrentHouse();
  EHouse::SetCurrentHouse(&house);
  EXPECT_EQ(visualizer.DrawFloorRoomPreview(&rc, tool), 6);
  EHouse::SetCurrentHouse(keptHouse);
  ASSERT_EQ(rc.quads.size(), 6u);
  // Each quad is a unit square (texture 0 to 1 once) on its own tile of the room.
  std::set<std::pair<float, float>> corners;
  for (const std::vector<EGEVert>& q : rc.quads) {
    ASSERT_EQ(q.size(), 4u);
    EXPECT_FLOAT_EQ(q[0].m_position.x - q[1].m_position.x, 1.0f);
    EXPECT_FLOAT_EQ(q[2].m_position.y - q[0].m_position.y, 1.0f);
    EXPECT_FLOAT_EQ(q[2].m_texcoord.x, 1.0f);
    EXPECT_FLOAT_EQ(q[2].m_texcoord.y, 1.0f);
    corners.insert({q[1].m_position.x, q[1].m_position.y});
  }
  // World order: tile (x, y) has its low corner at (y, x).
  const std::set<std::pair<float, float>> roomTiles = {{10, 10}, {10, 11}, {10, 12},
                                                       {11, 10}, {11, 11}, {11, 12}};
  EXPECT_EQ(corners, roomTiles) << "each tile of the room once, on the tile";
  // Outside the room: nothing.
  rc.quads.clear();
  tool.GetPos() = At(20, 20);
  tool.Update(0.01f);
  EXPECT_EQ(visualizer.DrawFloorRoomPreview(&rc, tool), 0);
  EXPECT_TRUE(rc.quads.empty());
  tool.OnStop();
  tool.OnDestroy();
}

// The two markers of an anchored rectangle, drawn by the visualizer: the base marker an eighth of
// a tile outward from the anchor's tile centre, the pointer marker as far outward from the
// cursor's, both a tenth above them. Dragged toward positive x and y the markers keep their own
// heading; dragged toward negative x and y both are turned half round (their x axis points
// along -x, their y axis along -y) and sit on the other side of their tile centres.
TEST_F(FloorPainterTest, DraggedTowardNegativeXAndYTheMarkersAreTurnedHalfRound) {
  const std::vector<const char*> markers = {"CURSOR_FLOORPAINTER_BASE_ANCHORED",
                                            "CURSOR_FLOORPAINTER_POINTER_ANCHORED"};
  RunWithCursorModels(markers, [&] {
    struct Case {
      const char* name;
      EVec3 anchor, cursor;
      float turn;  // the markers' x axis: (turn, 0)
      float out;   // the base marker's offset from the anchor's tile centre, on both axes
    } cases[] = {
        {"toward +x +y", {9.5f, 10.5f, 0.0f}, {12.5f, 12.5f, 0.0f}, 1.0f, -0.125f},
        {"toward -x -y", {12.5f, 12.5f, 0.0f}, {9.5f, 10.5f, 0.0f}, -1.0f, 0.125f},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      FloorPainter tool;
      Start(tool, Params(kOak, true));
      InteractorVisualizer visualizer;
      ASSERT_TRUE(visualizer.CreateResources(tool));
      tool.GetPos() = c.anchor;
      tool.Update(0.01f);
      tool.OnCommandPressed(0, 1.0f);
      tool.GetPos() = c.cursor;
      tool.Update(0.01f);
      ASSERT_TRUE(tool.IsInAnchorState());
      CursorMarkerRC rc;
      InteractorVisualizer::s_pERC = &rc;
      tool.SetDrawState(1);
      visualizer.Draw(tool);
      InteractorVisualizer::s_pERC = nullptr;
      ASSERT_GE(rc.models.size(), 2u);
      const EMat4& base = rc.models[0];
      const EMat4& pointer = rc.models[1];
      for (const EMat4* m : {&base, &pointer}) {
        EXPECT_NEAR((*m)[0].x, c.turn, 1e-5f);
        EXPECT_NEAR((*m)[0].y, 0.0f, 1e-5f);
        EXPECT_NEAR((*m)[1].x, 0.0f, 1e-5f);
        EXPECT_NEAR((*m)[1].y, c.turn, 1e-5f);
        EXPECT_NEAR((*m)[2].z, 1.0f, 1e-5f);
      }
      EXPECT_NEAR(base[3].x, c.anchor.x + c.out, 1e-5f);
      EXPECT_NEAR(base[3].y, c.anchor.y + c.out, 1e-5f);
      EXPECT_NEAR(base[3].z, tool.GetAnchorPos().z + 0.1f, 1e-5f);
      EXPECT_NEAR(pointer[3].x, c.cursor.x - c.out, 1e-5f);
      EXPECT_NEAR(pointer[3].y, c.cursor.y - c.out, 1e-5f);
      EXPECT_NEAR(pointer[3].z, tool.GetSnappedPos().z + 0.1f, 1e-5f);
      tool.OnCommandPressed(4, 1.0f);  // cancel
      visualizer.DestroyResources(tool);
      tool.OnStop();
      tool.OnDestroy();
    }
  });
}

}  // namespace
}  // namespace InteractorModule
