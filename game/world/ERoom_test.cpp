/*
 * Lays walls and fences on small lots by hand and checks what the wall manager makes of them:
 * runs, model ids, room lookup, opacity, build limits, deletion and the wallpaper preview. A case
 * adds a lot, places walls, computes rooms where it needs room ids, then gets a manager from the
 * fixture and calls Init to build the runs. The cases for the build limits leave Init out and
 * check that the preview leaves the lists empty. The fixture owns one manager at a time and swaps
 * in a debug option hook that it puts back afterwards.
 */
#include "game/world/ERoom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/ERC.h"
#include "engine/resource/EResourceManager.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWorldTestBits.h"
#include "game/world/EIFenceWall.h"
#include "game/world/EIWallPart.h"
#include "game/world/WallIds.h"

namespace {

// Expected ids are calculated from resource names, so the comparisons below stay readable and hold
// no literal ids.
uint32_t RoomModelId(const std::string& name) { return EResourceManager::CalcId(name.c_str(), true); }

// A lot of the tile world with its wall manager; the debug option "render_shell_ext_dyn_walls"
// on unless a case turns it off (the lots have no shell).
class ERoomTest : public TileWorldTest {
 protected:
  void SetUp() override {
    TileWorldTest::SetUp();
    // The hook is global to cXObject, so the previous one is kept here for TearDown to put back.
    m_savedOption = cXObject::sPresentationHooks.debugOption;
    // The flag is static and outlives the fixture object, so a case that switched it off would
    // otherwise affect the next one.
    s_shellWalls = true;
    // The hook is a plain function pointer, so the lambda can't capture the fixture. That is why
    // the flag it reads is a static member.
    cXObject::sPresentationHooks.debugOption = [](const char* name) {
      return std::string(name) == "render_shell_ext_dyn_walls" && s_shellWalls;
    };
  }
  void TearDown() override {
    // The manager goes first, while the lot it was given still exists; the base class takes down
    // the tile world last.
    m_rooms.reset();
    cXObject::sPresentationHooks.debugOption = m_savedOption;
    RoomManager::SetPlayerLotInstance(nullptr);
    TileWorldTest::TearDown();
  }
  // Replaces the manager of an earlier call, so a reference from that call is dead once this
  // returns. The lot is set but nothing is built until the case calls Init.
  ERoom& Rooms(LogicalLot* lot) {
    m_rooms = std::make_unique<ERoom>();
    m_rooms->SetLogicalLot(lot);
    return *m_rooms;
  }
  static CWallArray& Walls(LogicalLot* lot) { return lot->GetTileDataSet()->GetWallLayer(); }
  static void ComputeRooms(LogicalLot* lot) { lot->GetRoomManager()->ComputeRooms(); }

  static inline bool s_shellWalls = true;
  bool (*m_savedOption)(const char*) = nullptr;
  std::unique_ptr<ERoom> m_rooms;
};

// The box has four sides with two faces each, which gives 8 runs. Each run covers 4 tiles, so
// there are 8 * 4 = 32 faces in all, and each of the four segment lists holds one inside and one
// outside run.
TEST_F(ERoomTest, FourByFourRoomGivesEightRunsWithTheirEndCaps) {
  LogicalLot* lot = AddLot(0, 0, 8, 8);
  AddTestBox(Walls(lot), 2, 2, 5, 5, 1);
  ComputeRooms(lot);
  ERoom& rooms = Rooms(lot);
  rooms.Init();
  EXPECT_EQ(ERoomWall::m_wallCount, 8);
  EXPECT_EQ(ERoomWall::m_tileCount, 32);
  for (int list = 0; list < 4; ++list) {
    ASSERT_EQ(rooms.GetList(list).size(), 2u) << "list " << list;
    for (ERoomWall* run : rooms.GetList(list)) EXPECT_EQ(run->CountWalls(), 4);
  }
  EXPECT_TRUE(rooms.GetList(ERoom::kFenceList).empty());
  // The inside face of the west wall (segment 1 of x = 2) joins its neighbours at both ends; the
  // outside face (segment 4 of x = 1) extends past the corners.
  const ERoomWall* inside = rooms.GetList(3).front();
  EXPECT_EQ(inside->GetStart().GetX(), 2);
  const short room = inside->GetRoomId();
  EXPECT_NE(room, 0);
  // Inside faces stop at the corners, so even the first and last parts use the plain model.
  for (EIWallPart* part : inside->GetParts())
    EXPECT_EQ(part->GetWallModelId(), RoomModelId("WALL_STRAIGHT"));
  const ERoomWall* outside = rooms.GetList(1).front();
  ASSERT_EQ(outside->GetStart().GetX(), 1);
  // The outside of the box is room 0, which is how outside runs are told from those of the room.
  EXPECT_EQ(outside->GetRoomId(), 0);
  EXPECT_EQ(outside->GetParts().front()->GetWallModelId(), RoomModelId("WALL_STRAIGHT_LEFT_EXTENDS"));
  EXPECT_EQ(outside->GetParts()[1]->GetWallModelId(), RoomModelId("WALL_STRAIGHT"));
  EXPECT_EQ(outside->GetParts().back()->GetWallModelId(),
            RoomModelId("WALL_STRAIGHT_RIGHT_EXTENDS"));
  // Four inside runs of the room, sixteen faces.
  EXPECT_EQ(rooms.GetNumWalls(uint16_t(room)), 16);
  // 77 is an id that no room of this lot has.
  EXPECT_EQ(rooms.GetNumWalls(77), 0);
  EXPECT_FALSE(rooms.IsRoomWallsOpaque(77, 0)) << "a room without walls";
  rooms.CalAllRoomOpaque(0);
  EXPECT_TRUE(rooms.IsRoomWallsOpaque(room, 0));
  // Both faces of a wall know each other through the manager's lookup.
  EXPECT_EQ(rooms.GetWallFromTileAndSegment(1, CTilePt(2, 3, 1)), inside->GetParts()[1]);
  // The segment 4 face of this same wall belongs to the neighbouring tile x = 1, so asking for it
  // at x = 2 finds nothing.
  EXPECT_EQ(rooms.GetWallFromTileAndSegment(4, CTilePt(2, 3, 1)), nullptr)
      << "the list of segment 4 holds no face at that tile";
}

TEST_F(ERoomTest, ALotWithoutShellGetsNoWallsUnlessTheOptionIsOn) {
  LogicalLot* lot = AddLot(0, 0, 8, 8);
  AddTestBox(Walls(lot), 2, 2, 5, 5, 1);
  ComputeRooms(lot);
  // Switched off after the walls are placed but before Init, which is where the option matters.
  s_shellWalls = false;
  ERoom& rooms = Rooms(lot);
  rooms.Init();
  for (int list = 0; list < ERoom::kListCount; ++list) EXPECT_TRUE(rooms.GetList(list).empty());
  EXPECT_EQ(rooms.PreviewWallBuild(false), ERoom::kPreviewOk);
}

TEST_F(ERoomTest, AGateKeepsTheRunAndAFenceEndsIt) {
  struct Case {
    WallStyle middle;
    size_t runs;
    size_t fences;
  };
  // Five walls stand in a line and only the middle one changes style. Style 17 leaves one run,
  // style 2 splits it into two and adds one fence.
  for (const Case& c : {Case{17, 1, 0}, Case{2, 2, 1}}) {
    SCOPED_TRACE(c.middle);
    LogicalLot* lot = AddLot(0, 0, 8, 8);
    for (int y = 1; y <= 5; ++y) AddTestWall(Walls(lot), 3, y, 1, kWallXMinus, y == 3 ? c.middle : 1);
    ERoom& rooms = Rooms(lot);
    rooms.Init();
    EXPECT_EQ(rooms.GetList(3).size(), c.runs);
    EXPECT_EQ(rooms.GetList(1).size(), c.runs) << "the face across, segment 4 of x = 2";
    EXPECT_EQ(rooms.GetList(ERoom::kFenceList).size(), c.fences)
        << "a fence on segment 1 makes no part; its segment 4 across makes one";
    // Both styles give 4: the middle tile adds nothing to the count, whether it sits inside one
    // run (4) or between two (2 + 2).
    int parts = 0;
    for (ERoomWall* run : rooms.GetList(3)) parts += run->CountWalls();
    EXPECT_EQ(parts, 4);
    // The next case adds its lot at the same place, so this one has to go first.
    m_layout->ClearLogicalLots();
  }
}

TEST_F(ERoomTest, FencesOfEverySegmentAndTheirModels) {
  LogicalLot* lot = AddLot(0, 0, 8, 8);
  AddTestWall(Walls(lot), 3, 3, 1, kWallYPlus, 12);
  AddTestWall(Walls(lot), 5, 5, 1, kWallDiagonal10, 13);
  ERoom& rooms = Rooms(lot);
  // The instance counter is static, so the checks compare differences and not absolute numbers.
  const int before = EIFenceWall::m_nInstances;
  rooms.Init();
  const auto& fences = rooms.GetList(ERoom::kFenceList);
  // Segment 8 of (3, 3) and its mirror, segment 2 of (3, 4), which makes none; the diagonal
  // once for each of its two scan faces.
  ASSERT_EQ(fences.size(), 3u);
  EXPECT_EQ(EIFenceWall::m_nInstances, before + 3);
  EXPECT_EQ(fences[0]->GetParts().front()->GetWallModelId(), RoomModelId("FENCE_EXPENSIVE"));
  EXPECT_EQ(fences[1]->GetParts().front()->GetWallModelId(), RoomModelId("FENCE_JAPANESE_45"));
  for (ERoomWall* fence : fences) EXPECT_FALSE(fence->CalWallsOpaque(0));
  EXPECT_TRUE(rooms.GetWallsByRoom().empty()) << "fences never enter the room lookup";
  // Style 7 has no fence model. The id is 0 both from the static lookup and from a fence built
  // with that style.
  EXPECT_EQ(EIFenceWall::FenceModelId(7, false), 0u) << "not a fence style";
  EIFenceWall unknown(8, CTilePt(1, 1, 1), 7, lot, 0);
  EXPECT_EQ(unknown.GetWallModelId(), 0u);
  m_rooms.reset();
  // The manager's three fences are gone; the one left is the local `unknown`, which lives to the
  // end of the case.
  EXPECT_EQ(EIFenceWall::m_nInstances, before + 1);
}

// Tests both sides of the limit: 49 rooms pass and 50 are already too many.
TEST_F(ERoomTest, PreviewCountsRoomsAtFifty) {
  for (int count : {49, 50}) {
    SCOPED_TRACE(count);
    LogicalLot* lot = AddLot(0, 0, 24, 24);
    for (int i = 0; i < count; ++i) {
      // One-tile rooms go on every second tile, ten to a row, so that no two share a wall. Room 49
      // lands at (19, 9), well inside the lot.
      const int x = 1 + 2 * (i % 10), y = 1 + 2 * (i / 10);
      AddTestBox(Walls(lot), x, y, x, y, 1);
    }
    // The preview cases make this lot's room manager the player's, and clear it again before the
    // lots are removed so that no pointer to a dead manager stays behind.
    RoomManager::SetPlayerLotInstance(lot->GetRoomManager());
    ERoom& rooms = Rooms(lot);
    // With the option off the lot gets no walls, so this also shows that the room limit applies
    // regardless.
    s_shellWalls = false;
    EXPECT_EQ(rooms.PreviewWallBuild(false),
              count >= 50 ? ERoom::kPreviewTooManyRooms : ERoom::kPreviewOk);
    RoomManager::SetPlayerLotInstance(nullptr);
    m_layout->ClearLogicalLots();
  }
}

// Two limits share one result code. Lone walls reach the run limit: 249 give 498 runs and 250 give
// 500. The long lines make only 20 runs, so there the tile count alone decides.
TEST_F(ERoomTest, PreviewCountsRunsAtFiveHundredAndTilesAtAThousand) {
  struct Case {
    const char* what;
    int lines;
    int length;
    int expected;
  };
  // A lone wall makes two runs of one tile (its two faces); a line of n walls two runs of n.
  for (const Case& c : {Case{"249 lone walls", 249, 1, ERoom::kPreviewOk},
                        Case{"250 lone walls", 250, 1, ERoom::kPreviewTooManyWalls},
                        Case{"998 tiles", 10, 0, ERoom::kPreviewOk},
                        Case{"1000 tiles", 10, 50, ERoom::kPreviewTooManyWalls}}) {
    SCOPED_TRACE(c.what);
    LogicalLot* lot = AddLot(0, 0, 64, 64);
    for (int i = 0; i < c.lines; ++i) {
      if (c.length == 1) {
        // Walls stand three tiles apart, so neighbours can't join into a longer run.
        AddTestWall(Walls(lot), 2 + 3 * (i % 20), 2 + 3 * (i / 20), 1, kWallXMinus);
        continue;
      }
      // A length of 0 stands for one line of 49 and nine of 50: 499 walls, or 998 tiles counting
      // both faces. Ten full lines give 1000.
      const int length = c.length > 0 ? c.length : (i == 0 ? 49 : 50);
      for (int y = 1; y <= length; ++y) AddTestWall(Walls(lot), 2 + 4 * i, y, 1, kWallXMinus);
    }
    RoomManager::SetPlayerLotInstance(lot->GetRoomManager());
    ERoom& rooms = Rooms(lot);
    EXPECT_EQ(rooms.PreviewWallBuild(false), c.expected);
    for (int list = 0; list < ERoom::kListCount; ++list)
      EXPECT_TRUE(rooms.GetList(list).empty()) << "a preview builds nothing";
    RoomManager::SetPlayerLotInstance(nullptr);
    m_layout->ClearLogicalLots();
  }
}

// A fence counts once although its wall has two sides: 199 of them pass, and the limit is met at
// exactly 200.
TEST_F(ERoomTest, PreviewCountsFencesAtTwoHundred) {
  for (int count : {199, 200}) {
    SCOPED_TRACE(count);
    LogicalLot* lot = AddLot(0, 0, 64, 64);
    for (int i = 0; i < count; ++i)
      AddTestWall(Walls(lot), 2 + 3 * (i % 20), 2 + 3 * (i / 20), 1, kWallXMinus, 2);
    RoomManager::SetPlayerLotInstance(lot->GetRoomManager());
    ERoom& rooms = Rooms(lot);
    EXPECT_EQ(rooms.PreviewWallBuild(true),
              count >= 200 ? ERoom::kPreviewTooManyFences : ERoom::kPreviewOk);
    RoomManager::SetPlayerLotInstance(nullptr);
    m_layout->ClearLogicalLots();
  }
}

// The lot starts at (4, 4), so world tile (7, 7) is local tile (3, 3). DeleteWallAtTile takes the
// world tile, while the wall layer is read with local ones.
TEST_F(ERoomTest, DeletingAPlainWallRemovesItsSegment) {
  LogicalLot* lot = AddLot(4, 4, 8, 8);
  AddTestWall(Walls(lot), 3, 3, 1, kWallXMinus);
  ERoom& rooms = Rooms(lot);
  TileWalls walls = Walls(lot).GetWallTile(CTilePt(3, 3, 1));
  // The result is a door's GUID, or 0 as here when no door stands in the wall.
  EXPECT_EQ(rooms.DeleteWallAtTile(lot->GetTileDataSet(), CTilePt(7, 7, 1), walls, kWallXMinus), 0);
  EXPECT_FALSE(Walls(lot).GetWallTile(CTilePt(3, 3, 1)).HasWall(kWallXMinus));
  // The same wall is also stored as the far side of the neighbouring tile, and that half must go
  // with it.
  EXPECT_FALSE(Walls(lot).GetWallTile(CTilePt(2, 3, 1)).HasWall(kWallXPlus));
}

}  // namespace

namespace {

// The wallpaper preview's ends by segment and diagonal side: straight faces widen by 0.55 along
// their line and sit 0.45 to their side of the tile centres; diagonal faces reach the tiles'
// corners and sit 0.05 off the line, on the side's own side.
TEST(ERoomWallDims, TheFacesEndsBySegmentAndSide) {
  // A shift of 0.05 square to a diagonal is 0.05 / sqrt(2), about 0.035, on each axis. For segment
  // 0x20 on side 1 the corner (-0.5, -0.5) becomes about (-0.465, -0.535).
  constexpr float d = 0.05f * 0.70710678f;
  struct Case {
    TileWallsSegment segment;
    DiagonalSideSelector side;
    EVec3 a, b;            // the end tiles' positions
    EVec3 wantA, wantB;
  } cases[] = {
      {1, 0, {0, 0, 0}, {3, 0, 0}, {-0.55f, -0.45f, 0}, {3.55f, -0.45f, 0}},
      {2, 0, {0, 0, 0}, {0, 3, 0}, {-0.45f, -0.55f, 0}, {-0.45f, 3.55f, 0}},
      {4, 0, {0, 0, 0}, {3, 0, 0}, {-0.55f, 0.45f, 0}, {3.55f, 0.45f, 0}},
      {8, 0, {0, 0, 0}, {0, 3, 0}, {0.45f, -0.55f, 0}, {0.45f, 3.55f, 0}},
      {0x20, 1, {0, 0, 0}, {2, 2, 0}, {-0.5f + d, -0.5f - d, 0}, {2.5f + d, 2.5f - d, 0}},
      {0x20, 2, {0, 0, 0}, {2, 2, 0}, {-0.5f - d, -0.5f + d, 0}, {2.5f - d, 2.5f + d, 0}},
      {0x10, 2, {0, 2, 0}, {2, 0, 0}, {-0.5f - d, 2.5f - d, 0}, {2.5f - d, -0.5f - d, 0}},
      {0x10, 1, {0, 2, 0}, {2, 0, 0}, {-0.5f + d, 2.5f + d, 0}, {2.5f + d, -0.5f + d, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "segment " << int(c.segment) << " side " << int(c.side));
    // GetWallDims changes the two ends in place, so it works on copies of the table's values.
    EVec3 a = c.a, b = c.b;
    ERoomWall::GetWallDims(c.segment, c.side, a, b);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(a[i], c.wantA[i], 1e-5f) << i;
      EXPECT_NEAR(b[i], c.wantB[i], 1e-5f) << i;
    }
  }
  // The normal turns the line a quarter to the left, and faces the other way for segments 2 and
  // 4 and diagonal sides 1 and 2.
  const EVec3 a(0, 0, 0), b(2, 0, 0);
  // Line and cursor are the same in all four checks, so the sign depends on the segment and side
  // alone.
  EXPECT_NEAR(ERoomWall::GetWallNormalOnSideOfCursor(1, 0, a, b, EVec2(0, 0)).y, 1.0f, 1e-6f);
  EXPECT_NEAR(ERoomWall::GetWallNormalOnSideOfCursor(4, 0, a, b, EVec2(0, 0)).y, -1.0f, 1e-6f);
  EXPECT_NEAR(ERoomWall::GetWallNormalOnSideOfCursor(0x20, 3, a, b, EVec2(0, 0)).y, 1.0f, 1e-6f);
  EXPECT_NEAR(ERoomWall::GetWallNormalOnSideOfCursor(0x20, 1, a, b, EVec2(0, 0)).y, -1.0f, 1e-6f);
}

// A render context that keeps the strips drawn.
class StripRC : public ERC {
 public:
  StripRC() { Init(kRCDisplayList); }
  ~StripRC() override {
    // The list is detached after Terminate, and the destructor deletes it because nothing else
    // does.
    Terminate();
    delete DetachList();
  }
  void TriStrip(const EGEVert* vertices, int count) override {
    // The vertices are copied, so the checks can read them after the drawing call has returned.
    // Nothing is passed on to the base class.
    strips.emplace_back(vertices, vertices + count);
  }
  std::vector<std::vector<EGEVert>> strips;
};

// The preview of a 4 x 4 room draws one quad of the interior wall height per inside run; the
// lengths add up to the room's sides, and a room without walls draws nothing.
TEST_F(ERoomTest, TheWallpaperPreviewDrawsEveryRunOfTheRoom) {
  LogicalLot* lot = AddLot(0, 0, 8, 8);
  AddTestBox(Walls(lot), 2, 2, 5, 5, 1);
  ComputeRooms(lot);
  ERoom& rooms = Rooms(lot);
  rooms.Init();
  const short room = rooms.GetList(3).front()->GetRoomId();
  StripRC rc;
  const int length = rooms.DrawWallpaperPreview(&rc, uint16_t(room), EVec2(0.0f, 0.0f));
  // The outside runs belong to room 0, so only the four inside ones are drawn.
  ASSERT_EQ(rc.strips.size(), 4u);
  EXPECT_EQ(length, 4 * 4);
  for (const auto& quad : rc.strips) {
    ASSERT_EQ(quad.size(), 4u);
    // The first vertex is at the top of the wall and the third at the bottom.
    EXPECT_FLOAT_EQ(quad[0].m_position.z - quad[2].m_position.z, TileDataSet::GetInteriorWallHeight());
    EXPECT_EQ(quad[0].m_colour[1], 127);
    EXPECT_FLOAT_EQ(quad[3].m_texcoord.x, 4.0f) << "the pattern repeats once a unit";
  }
  // A fresh context, because the first one still holds the four strips of the real room.
  StripRC none;
  EXPECT_EQ(rooms.DrawWallpaperPreview(&none, 77, EVec2(0.0f, 0.0f)), 0);
  EXPECT_TRUE(none.strips.empty());
}

}  // namespace
