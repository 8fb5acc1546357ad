/*
 * Drives the wall tool through its public calls and then reads the results back from the tile
 * world, the household's funds and the tool's own counters. The fixture supplies the price
 * records, a permissive fire-code checker and a camera. A test puts the cursor somewhere, runs a
 * frame, presses a command and runs another frame, because presses are acted on together with the
 * updates around them. World and tile axes are crossed throughout: world y gives a tile's x and
 * world x gives its y, so a drag along world y = 12 from x = 10 lands on tiles (12, 10), (12, 11)
 * and so on.
 */
#include "game/interactor/WallManipulator.h"

#include <gtest/gtest.h>

#include "game/interactor/InteractorVisualizer.h"
#include "game/interactor/ObjectToolTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/XRoute.h"
#include "game/world/TilePatterns.h"

namespace InteractorModule {
namespace {

constexpr int kWallPrice = 10;
constexpr int kPicketStyle = 2;
// A style that is never handed to the tool, so fences carrying it stand for ones the player did
// not select.
constexpr int kHedgeStyle = 12;

// Agrees to every placement, so no test is refused on fire-code grounds, and counts the updates so
// that a test can tell how often a commit reported back.
class AllowingMarshall : public FireCodeChecker {
 public:
  bool AllowPlacement() override { return true; }
  void UpdateFireCode() override { ++updates; }
  int updates = 0;
};

// The tool is given pointers to the price records, the checker and the camera held here, so these
// must outlive every tool a test creates; tools are locals of the test body and go first.
class WallManipulatorTest : public ObjectToolTest {
 protected:
  void SetUp() override {
    ObjectToolTest::SetUp();
    // No rooms are laid out by default, so plain walls need this permission to be legal; the test
    // about building outside switches it off again.
    _globals.GetCheatRecord().can_place_wall_outside = true;
    m_plain.price = kWallPrice;
    m_plain.style = WallManipulator::kPlainWallStyle;
    m_picket.price = 4;
    m_picket.style = kPicketStyle;
    // Looking from the side of small world y.
    m_camera.SetEye(EVec3(16.0f, -10.0f, 20.0f));
    m_camera.SetTarget(EVec3(16.0f, 16.0f, 0.0f));
  }

  // Builds the start parameters for one of the four combinations of wall or fence, build or
  // delete. Deletion keeps the price record as well, since refunds are worked out from it.
  WallManipulator::WallManipulatorParams Params(bool fence = false, bool destruct = false) {
    WallManipulator::WallManipulatorParams params;
    params.playerId = 0;
    params.fenceMode = fence;
    params.destructMode = destruct;
    params.wallData.fenceData = fence ? &m_picket : &m_plain;
    params.wallData.wallStyle = fence ? kPicketStyle : 1;
    // The allowance is computed from the funds at this moment, so a test that wants a poorer
    // household must set its funds before calling this.
    params.availableItemCount =
        WallManipulator::CalculateAvailableItemCount(fence ? int(m_picket.price) : kWallPrice);
    params.fireMarshall = &m_marshall;
    return params;
  }
  void Start(WallManipulator& tool, const WallManipulator::WallManipulatorParams& params) {
    tool.AttachCamera(&m_camera);
    tool.OnStart(&params);
    tool.SetInset(false);
    tool.OnCommandUpdate(29, -1000.0f);  // no pointer: the cursor stays where it is put
  }
  // Anchors at a, drags to b (one frame there); the selection is left for the caller.
  static void Drag(WallManipulator& tool, const EVec3& a, const EVec3& b) {
    tool.GetPos() = a;
    tool.Update(0.01f);
    tool.OnCommandPressed(0, 1.0f);
    tool.Update(0.01f);
    tool.GetPos() = b;
    tool.Update(0.01f);
  }
  // The same command as the one that anchors: with a selection already standing, a second press
  // asks for it to be committed, and the frame carries that out.
  static void Finalize(WallManipulator& tool) {
    tool.OnCommandPressed(0, 1.0f);
    tool.Update(0.01f);
  }
  static TileWalls WallAt(int x, int y, int level = 1) {
    return GetFixedWorld()->GetWall(CTilePt(x, y, level));
  }

  FenceData m_plain{};
  FenceData m_picket{};
  AllowingMarshall m_marshall;
  ETuksCam m_camera;
};

TEST_F(WallManipulatorTest, AWallDragBuildsTheRowChargesPerPieceAndUndoTakesItAwayAndBack) {
  WallManipulator tool;
  Start(tool, Params());
  // The allowance is a number of pieces rather than money: the starting funds divided by 10.
  EXPECT_EQ(tool.GetAvailableItemCount(), kToolFunds / kWallPrice);
  Drag(tool, EVec3(10.0f, 12.0f, 0.0f), EVec3(14.0f, 12.0f, 0.0f));
  EXPECT_TRUE(tool.IsAnchored());
  EXPECT_TRUE(tool.IsValidWallSegment());
  EXPECT_EQ(tool.GetBuildItemCount(), 4);
  EXPECT_EQ(tool.GetExistingWallCount(), 0);
  Finalize(tool);
  EXPECT_FALSE(tool.IsAnchored());
  // The drag from world x = 10 to 14 spans four tile edges, with tile y running from 10 to 13; the
  // end corner itself adds no piece.
  for (int y = 10; y < 14; ++y) {
    EXPECT_TRUE(WallAt(12, y).HasWall(kWallXMinus)) << y;
    EXPECT_EQ(WallAt(12, y).GetStyle(kWallXMinus), 1) << y;
    EXPECT_EQ(WallAt(12, y).GetPattern(kWallXMinus, 0), kBareWallPattern);
  }
  // The tiles just past both ends must stay empty, which catches a row that is one piece too long
  // or shifted by one.
  EXPECT_FALSE(WallAt(12, 14).HasWall(kWallXMinus));
  EXPECT_FALSE(WallAt(12, 9).HasWall(kWallXMinus));
  EXPECT_EQ(m_family.GetFunds(), kToolFunds - 4 * kWallPrice);
  EXPECT_EQ(tool.GetAvailableItemCount(), kToolFunds / kWallPrice - 4);
  EXPECT_EQ(tool.GetUndoRecord().command, UndoRedoCommand::kWallsBuilt);
  // Four pieces at 10 each are recorded as 40, the sum that undoing returns and redoing charges
  // again.
  EXPECT_EQ(tool.GetUndoRecord().amount, 4 * kWallPrice);
  EXPECT_EQ(m_marshall.updates, 1);
  // Undo: the walls go and the money comes back.
  EXPECT_TRUE(tool.OnUndoButton());
  EXPECT_FALSE(WallAt(12, 10).HasWall(kWallXMinus));
  EXPECT_EQ(m_family.GetFunds(), kToolFunds);
  // Undoing turns the record into its opposite instead of clearing it, which is why the next press
  // of the same button works as a redo.
  EXPECT_EQ(tool.GetUndoRecord().command, UndoRedoCommand::kWallsRemoved);
  // Undo again: rebuilt and charged again.
  EXPECT_TRUE(tool.OnUndoButton());
  EXPECT_TRUE(WallAt(12, 10).HasWall(kWallXMinus));
  EXPECT_TRUE(WallAt(12, 13).HasWall(kWallXMinus));
  EXPECT_EQ(m_family.GetFunds(), kToolFunds - 4 * kWallPrice);
  EXPECT_EQ(tool.GetUndoRecord().command, UndoRedoCommand::kWallsBuilt);
  tool.OnStop();
}

// Before anything has been committed the undo button must report false and leave the funds alone.
TEST_F(WallManipulatorTest, NothingRecordedNothingUndone) {
  WallManipulator tool;
  Start(tool, Params());
  EXPECT_FALSE(tool.OnUndoButton());
  EXPECT_EQ(m_family.GetFunds(), kToolFunds);
  tool.OnStop();
}

TEST_F(WallManipulatorTest, ADragLongerThanOneIsSnappedToTheEightDirections) {
  WallManipulator tool;
  Start(tool, Params());
  tool.SetAnchorPoint(EVec3(10.0f, 10.0f, 0.0f));
  // Squared length at most 1.0: unchanged; just past it: projected.
  const EVec3 near = tool.ProjectDragEnd(EVec3(10.75f, 10.5f, 0.0f));
  // The offset (0.75, 0.5) has squared length 0.5625 + 0.25 = 0.8125, so the point comes back
  // untouched although it lies on none of the eight directions.
  EXPECT_FLOAT_EQ(near.x, 10.75f);
  EXPECT_FLOAT_EQ(near.y, 10.5f);
  const EVec3 unit = tool.ProjectDragEnd(EVec3(11.0f, 10.0f, 0.0f));
  EXPECT_FLOAT_EQ(unit.x, 11.0f);
  // Here the squared length is 1 + 0.0625 = 1.0625, just over the limit, so snapping applies.
  const EVec3 past = tool.ProjectDragEnd(EVec3(11.0f, 10.25f, 0.0f));
  EXPECT_NEAR(past.y, 10.0f, 1e-5f);
  // The end is projected onto the direction, not rotated onto it: x stays at 11.0, whereas a
  // rotation would keep the full length and give about 11.03.
  EXPECT_NEAR(past.x, 11.0f, 1e-5f);
  // 30 degrees becomes 45.
  const float c = std::cos(0.5235988f) * 4.0f, s = std::sin(0.5235988f) * 4.0f;
  const EVec3 end = tool.ProjectDragEnd(EVec3(10.0f + c, 10.0f + s, 0.0f));
  EXPECT_NEAR(end.x - 10.0f, end.y - 10.0f, 1e-4f);
  // The offset is about (3.46, 2.0); projected onto the diagonal, each component becomes their
  // mean, about 2.73, so x ends near 12.73.
  EXPECT_GT(end.x, 12.0f);
  // 10 degrees becomes 0.
  const EVec3 flat = tool.ProjectDragEnd(EVec3(14.0f, 10.7f, 0.0f));
  EXPECT_NEAR(flat.y, 10.0f, 1e-5f);
  tool.OnStop();
}

TEST_F(WallManipulatorTest, AnUnequalDiagonalAndARoomAtTheAnchorAreInvalid) {
  // The end as snapping left it (the projection keeps diagonals exact; a clamp at the lot's edge
  // does not).
  struct EndSetter : WallManipulator {
    // Writes the snapped position directly, bypassing the projection, so that ends which normal
    // dragging would straighten can reach the validation.
    void SetEnd(const EVec3& p) { m_snappedPosition = p; }
  } tool;
  Start(tool, Params());
  tool.SetAnchorPoint(EVec3(10.0f, 10.0f, 0.0f));
  // A line is valid when one of its offsets is zero or both have the same size, whatever their
  // signs: (3, -3) passes, while (2, 3) and (4, -3) fail.
  struct Case {
    EVec3 end;
    bool valid;
  } cases[] = {{{13.0f, 13.0f, 0.0f}, true},
               {{12.0f, 13.0f, 0.0f}, false},
               {{13.0f, 10.0f, 0.0f}, true},
               {{10.0f, 7.0f, 0.0f}, true},
               {{13.0f, 7.0f, 0.0f}, true},
               {{14.0f, 7.0f, 0.0f}, false}};
  for (const Case& c : cases) {
    tool.SetEnd(c.end);
    tool.ValidateWallSegment();
    EXPECT_EQ(tool.IsValidWallSegment(), c.valid) << c.end.x << "," << c.end.y;
  }
  tool.OnStop();

  WallManipulator room;
  Start(room, Params());
  room.GetPos() = EVec3(10.0f, 10.0f, 0.0f);
  room.Update(0.01f);
  // This command starts a room selection at the cursor. The cursor has not moved, so the rectangle
  // has no area and must count no pieces.
  room.OnCommandPressed(3, 1.0f);
  room.Update(0.01f);
  EXPECT_TRUE(room.IsRoomPreview());
  EXPECT_FALSE(room.IsValidWallSegment());
  EXPECT_EQ(room.GetBuildItemCount(), 0);
  room.OnStop();
}

TEST_F(WallManipulatorTest, ARoomDragBuildsFourSidesAndChargesForEach) {
  WallManipulator tool;
  Start(tool, Params());
  tool.GetPos() = EVec3(10.0f, 10.0f, 0.0f);
  tool.Update(0.01f);
  tool.OnCommandPressed(3, 1.0f);
  // The cursor moves before the frame that follows the press, yet the anchor has to stay at (10,
  // 10), or the count of ten below would not come out.
  tool.GetPos() = EVec3(13.0f, 12.0f, 0.0f);
  tool.Update(0.01f);
  EXPECT_TRUE(tool.IsValidWallSegment());
  // The rectangle is 3 by 2, so its sides need 3 + 3 + 2 + 2 = 10 pieces; a corner adds none of
  // its own.
  EXPECT_EQ(tool.GetBuildItemCount(), 10);
  Finalize(tool);
  EXPECT_FALSE(tool.IsRoomPreview());
  EXPECT_EQ(m_family.GetFunds(), kToolFunds - 10 * kWallPrice);
  // The four sides: along y = 10 and y = 12 (x 10 to 13), along x = 10 and x = 13 (y 10 to 12).
  EXPECT_TRUE(WallAt(10, 10).HasWall(kWallXMinus));
  EXPECT_TRUE(WallAt(12, 12).HasWall(kWallXMinus));
  EXPECT_TRUE(WallAt(10, 10).HasWall(kWallYMinus));
  // Tile (11, 13) has world x = 13 on its lower y edge, so this is the second piece of the far
  // side; tile (10, 10) above holds pieces of two sides at once.
  EXPECT_TRUE(WallAt(11, 13).HasWall(kWallYMinus));
  EXPECT_TRUE(tool.OnUndoButton());
  EXPECT_FALSE(WallAt(10, 10).HasWall(kWallXMinus));
  EXPECT_EQ(m_family.GetFunds(), kToolFunds);
  tool.OnStop();
}

TEST_F(WallManipulatorTest, MoreThanTheHouseholdCanAffordIsInvalidAndBuildsNothing) {
  // Must come before the parameters are built: 30 buys three pieces, and the drag below needs
  // four.
  m_family.SetFunds(3 * kWallPrice, nullptr);
  WallManipulator tool;
  Start(tool, Params());
  Drag(tool, EVec3(10.0f, 12.0f, 0.0f), EVec3(14.0f, 12.0f, 0.0f));
  EXPECT_FALSE(tool.IsValidWallSegment());
  Finalize(tool);
  EXPECT_FALSE(WallAt(12, 10).HasWall(kWallXMinus));
  EXPECT_EQ(m_family.GetFunds(), 3 * kWallPrice);
  // A refused commit is answered with a sound, and neither the walls nor the funds change.
  EXPECT_EQ(s_sounds.back(), "UI_OUT_OF_BOUNDS");
  EXPECT_TRUE(tool.IsAnchored()) << "the selection remains";
  // Three pieces are affordable.
  tool.GetPos() = EVec3(13.0f, 12.0f, 0.0f);
  // The selection survived the refusal, so shortening it to three pieces makes it valid without
  // anchoring again.
  tool.Update(0.01f);
  EXPECT_TRUE(tool.IsValidWallSegment());
  tool.OnStop();
}

TEST_F(WallManipulatorTest, ALineEndsAtTheBuildingBoundsAndOneStartingOutsideIsIllegal) {
  WallManipulator tool;
  Start(tool, Params());
  // Building bounds: tiles 2 to 29. The row along world y = 12 from x = 26 to 31 holds tiles
  // 26 to 29 only.
  EXPECT_EQ(tool.CheckForAffectedWalls(EVec3(26.0f, 12.0f, 0.0f), EVec3(31.0f, 12.0f, 0.0f)), 0);
  // Running off the far end only cuts the line short: tile 30 is dropped, and the result is 0
  // existing walls rather than an error.
  EXPECT_EQ(tool.GetBuildItemCount(), 4);
  // The starting tile, 1, is out of bounds, so the whole line is refused even though tiles 2 to 4
  // would be allowed.
  EXPECT_EQ(tool.CheckForAffectedWalls(EVec3(1.0f, 12.0f, 0.0f), EVec3(5.0f, 12.0f, 0.0f)), -1);
  tool.OnStop();
}

TEST_F(WallManipulatorTest, OutsideTheRoomsOnlyFencesMayBeBuilt) {
  _globals.GetCheatRecord().can_place_wall_outside = false;
  // Room 3 covers tile x 12 (world y 12) to the end; tile x 11 is outside (room 0).
  const std::shared_ptr<TileDataSet> tiles = GetFixedWorld()->GetTileDataSetFromTile(CTilePt(5, 5, 1));
  for (int x = 12; x < 30; ++x)
    for (int y = 2; y < 30; ++y) tiles->GetRoomLayer().SetLocal(x, y, 1, 3);
  WallManipulator wall;
  Start(wall, Params());
  // This edge lies between tile x 12 in room 3 and tile x 11 in room 0; a wall needs a room on
  // both sides, so one outside neighbour is enough to refuse it.
  EXPECT_FALSE(wall.LegalWallTile(CTilePt(12, 10, 1), kWallXMinus)) << "next to the outside";
  EXPECT_TRUE(wall.LegalWallTile(CTilePt(13, 10, 1), kWallXMinus)) << "inside the room";
  wall.OnStop();
  WallManipulator fence;
  // The same edge is accepted for a fence, which is exempt from the room rule.
  Start(fence, Params(true));
  EXPECT_TRUE(fence.IsFenceMode());
  EXPECT_TRUE(fence.LegalWallTile(CTilePt(12, 10, 1), kWallXMinus));
  fence.OnStop();
}

TEST_F(WallManipulatorTest, DiagonalsNeedClearNeighboursAndAnEmptyTile) {
  WallManipulator tool;
  Start(tool, Params());
  // A diagonal drag from (10, 10) to (13, 13): tiles (10, 10), (11, 11), (12, 12).
  EXPECT_EQ(tool.CheckForAffectedWalls(EVec3(10.0f, 10.0f, 0.0f), EVec3(13.0f, 13.0f, 0.0f)), 0);
  EXPECT_EQ(tool.GetBuildItemCount(), 3);
  // The diagonal does not pass through (12, 11), which only touches its side, yet a flag there
  // rejects the entire line and sets the piece count back to 0.
  GetFixedWorld()->SetFlags(CTilePt(12, 11, 1), 0x10);
  EXPECT_EQ(tool.CheckForAffectedWalls(EVec3(10.0f, 10.0f, 0.0f), EVec3(13.0f, 13.0f, 0.0f)), -1);
  EXPECT_EQ(tool.GetBuildItemCount(), 0);
  // Cleared so that the next refusal can come only from the object placed below.
  GetFixedWorld()->SetFlags(CTilePt(12, 11, 1), 0);
  // Any object on the tile keeps a diagonal away; on a straight edge it does not.
  ASSERT_NE(MakeAt(kToolVaseGuid, 11, 11), nullptr);
  cXObject* blocker = nullptr;
  unsigned reason = 0;
  EXPECT_FALSE(WallManipulator::DoesNotConflictWithExistingArchitecture(
      CTilePt(11, 11, 1), kWallDiagonal20, blocker, reason));
  // A refusal also hands back the object in the way and a reason code through the reference
  // arguments.
  EXPECT_NE(blocker, nullptr);
  EXPECT_EQ(reason, 11u);
  EXPECT_TRUE(WallManipulator::DoesNotConflictWithExistingArchitecture(
      CTilePt(11, 11, 1), kWallXMinus, blocker, reason));
  // The vase on the middle tile, (11, 11), is enough to make the whole three-piece diagonal
  // illegal.
  EXPECT_EQ(tool.CheckForAffectedWalls(EVec3(10.0f, 10.0f, 0.0f), EVec3(13.0f, 13.0f, 0.0f)), -1);
  tool.OnStop();
}

TEST_F(WallManipulatorTest, AnObjectInUseBlocksTheSegmentOnEitherSide) {
  WallManipulator tool;
  Start(tool, Params());
  cXObject* vase = MakeAt(kToolVaseGuid, 12, 10);
  ASSERT_NE(vase, nullptr);
  // An idle object does not hinder a straight edge; only being in use does.
  EXPECT_TRUE(tool.LegalWallTile(CTilePt(12, 10, 1), kWallXMinus));
  vase->SetData(62, 1);
  EXPECT_FALSE(tool.LegalWallTile(CTilePt(12, 10, 1), kWallXMinus)) << "on the tile";
  // The lower x edge of tile 13 is the boundary with tile 12, so the vase is checked from the far
  // side too. Tile 14 borders only 13 and stays legal.
  EXPECT_FALSE(tool.LegalWallTile(CTilePt(13, 10, 1), kWallXMinus)) << "across the segment";
  EXPECT_TRUE(tool.LegalWallTile(CTilePt(14, 10, 1), kWallXMinus));
  // One part of a multi-tile object in use blocks the tile of another part.
  vase->SetData(62, 0);
  cXObject* sofa = MakeAt(kToolSofaGuid, 20, 20);
  ASSERT_NE(sofa, nullptr);
  int parts = 0;
  // Marks just the second part visited, and returns false each time so that the walk continues and
  // counts both parts.
  sofa->AnyGroupPart([&parts](cXObject* part) {
    if (parts++ == 1) part->SetData(62, 1);
    return false;
  });
  ASSERT_EQ(parts, 2);
  const CTilePt lead = sofa->GetCTilePt();
  EXPECT_FALSE(tool.LegalWallTile(lead, kWallXMinus));
  tool.OnStop();
}

TEST_F(WallManipulatorTest, DeletingAWallReturnsBothCoveringsAndBareFacesNone) {
  WallManipulator tool;
  Start(tool, Params(false, true));
  EXPECT_TRUE(tool.IsDestructMode());
  cFixedWorld* world = GetFixedWorld();
  // Two wall pieces along tile x 12: the first covered on both faces (patterns 5 and 6), the
  // second bare.
  for (int y = 10; y < 12; ++y) {
    TileWalls walls = world->GetWall(CTilePt(12, y, 1));
    walls.AddWall(kWallXMinus);
    walls.SetStyle(1, kWallXMinus);
    walls.SetPattern(y == 10 ? 5 : kBareWallPattern, kWallXMinus, 0);
    world->SetWall(CTilePt(12, y, 1), walls);
    // A wall has two faces kept in different tiles: the one seen from tile 12 under its lower x
    // edge, and the one seen from tile 11 under its upper x edge. Both must be set for both
    // coverings to be returned.
    TileWalls across = world->GetWall(CTilePt(11, y, 1));
    across.SetPattern(y == 10 ? 6 : kBareWallPattern, kWallXPlus, 0);
    world->SetWall(CTilePt(11, y, 1), across);
  }
  EXPECT_EQ(tool.CheckForAffectedWalls(EVec3(10.0f, 12.0f, 0.0f), EVec3(12.0f, 12.0f, 0.0f)), 2);
  // The end tile is exclusive: from (12, 10) to (12, 12) removes the pieces at tile y 10 and 11,
  // matching the two found above.
  EXPECT_EQ(tool.HandleDeleteLine(CTilePt(12, 10, 1), CTilePt(12, 12, 1), kCTilePtDir1), 2);
  EXPECT_FALSE(WallAt(12, 10).HasWall(kWallXMinus));
  EXPECT_FALSE(WallAt(12, 11).HasWall(kWallXMinus));
  const auto& patterns = tool.GetPatternSellCounts();
  // Of the four faces two are bare and give nothing back; the other two carry different patterns
  // and so get an entry each, the near face first.
  ASSERT_EQ(patterns.size(), 2u);
  EXPECT_EQ(patterns[0].pattern, 5);
  EXPECT_EQ(patterns[0].count, 1);
  EXPECT_EQ(patterns[1].pattern, 6);
  EXPECT_EQ(patterns[1].count, 1);
  tool.OnStop();
}

TEST_F(WallManipulatorTest, FencesOfAnotherStyleCountUnderTheirOwnStyle) {
  WallManipulator tool;
  Start(tool, Params(true));
  cFixedWorld* world = GetFixedWorld();
  for (int y = 10; y < 13; ++y) {
    TileWalls walls = world->GetWall(CTilePt(12, y, 1));
    walls.AddWall(kWallXMinus);
    walls.SetStyle(kHedgeStyle, kWallXMinus);
    world->SetWall(CTilePt(12, y, 1), walls);
  }
  // The return value counts only pieces of the style the tool was started with, so three hedges
  // give 0 here and appear in the per-style list instead.
  EXPECT_EQ(tool.HandleDeleteLine(CTilePt(12, 10, 1), CTilePt(12, 13, 1), kCTilePtDir1), 0);
  const auto& styles = tool.GetFenceSellCounts();
  ASSERT_EQ(styles.size(), 1u);
  EXPECT_EQ(styles[0].style, kHedgeStyle);
  EXPECT_EQ(styles[0].count, 3);
  tool.OnStop();
}

TEST_F(WallManipulatorTest, DeletingALineRefundsAndUndoBuildsItAgain) {
  {
    WallManipulator builder;
    Start(builder, Params());
    Drag(builder, EVec3(10.0f, 12.0f, 0.0f), EVec3(14.0f, 12.0f, 0.0f));
    Finalize(builder);
    // The builder is stopped and destroyed before the hammer starts. Its walls remain in the
    // world, but its undo record goes with it, so the hammer's undo concerns only the hammer's own
    // step.
    builder.OnStop();
  }
  ASSERT_EQ(m_family.GetFunds(), kToolFunds - 4 * kWallPrice);
  WallManipulator hammer;
  Start(hammer, Params(false, true));
  Drag(hammer, EVec3(11.0f, 12.0f, 0.0f), EVec3(13.0f, 12.0f, 0.0f));
  EXPECT_TRUE(hammer.IsValidWallSegment());
  EXPECT_EQ(hammer.GetExistingWallCount(), 2);
  Finalize(hammer);
  EXPECT_TRUE(WallAt(12, 10).HasWall(kWallXMinus));
  EXPECT_FALSE(WallAt(12, 11).HasWall(kWallXMinus));
  EXPECT_FALSE(WallAt(12, 12).HasWall(kWallXMinus));
  EXPECT_TRUE(WallAt(12, 13).HasWall(kWallXMinus));
  // Two of the four pieces are refunded at full price, leaving the household 20 short of its
  // starting funds instead of 40.
  EXPECT_EQ(m_family.GetFunds(), kToolFunds - 2 * kWallPrice);
  EXPECT_EQ(hammer.GetUndoRecord().command, UndoRedoCommand::kWallsRemoved);
  EXPECT_TRUE(hammer.OnUndoButton());
  EXPECT_TRUE(WallAt(12, 11).HasWall(kWallXMinus));
  // Undoing a deletion buys the pieces again, so the refund is taken back.
  EXPECT_EQ(m_family.GetFunds(), kToolFunds - 4 * kWallPrice);
  hammer.OnStop();
}

TEST_F(WallManipulatorTest, TheAvailableCountFollowsTheFundsAndThePrice) {
  // The division rounds down, so 1009 buys no more than 1000 does and 9 buys nothing. A price of 0
  // means unlimited, as does the cheat, even with a normal price.
  struct Case {
    int funds, price;
    bool free;
    int expected;
  } cases[] = {{1000, 10, false, 100}, {1009, 10, false, 100}, {9, 10, false, 0},
               {1000, 0, false, -1},   {1000, 10, true, -1}};
  for (const Case& c : cases) {
    m_family.SetFunds(c.funds, nullptr);
    _globals.GetCheatRecord().enable_free_items = c.free;
    EXPECT_EQ(WallManipulator::CalculateAvailableItemCount(c.price), c.expected) << c.funds;
  }
  // Has to be off again before the last check, because free items would give -1 even with nobody
  // selected.
  _globals.GetCheatRecord().enable_free_items = false;
  _globals.SetSelectedPerson(nullptr);
  EXPECT_EQ(WallManipulator::CalculateAvailableItemCount(10), 0);
}

// The wall tool's two cursor models while a wall is dragged: both are turned to the drag's heading
// (their x axis along it: a quarter turn toward +y, half round toward -x), the base one at the
// anchor, the pointer one at the cursor.
TEST_F(WallManipulatorTest, WhileDraggingTheCursorModelsTurnToTheDragsHeading) {
  RunWithCursorModels({"CURSOR_WALL_BASE_ANCHORED", "CURSOR_WALL_POINTER_ANCHORED"}, [&] {
    struct Case {
      const char* name;
      EVec3 a, b;
      float cosine, sine;  // of the heading
    } cases[] = {
        {"toward +y", {10.0f, 12.0f, 0.0f}, {10.0f, 16.0f, 0.0f}, 0.0f, 1.0f},
        {"toward -x", {14.0f, 12.0f, 0.0f}, {10.0f, 12.0f, 0.0f}, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      WallManipulator tool;
      Start(tool, Params());
      InteractorVisualizer visualizer;
      ASSERT_TRUE(visualizer.CreateResources(tool));
      Drag(tool, c.a, c.b);
      ASSERT_TRUE(tool.IsAnchored());
      ASSERT_TRUE(tool.GetIsDrawingEnabled());
      CursorMarkerRC rc;
      // The static pointer is aimed at a local recorder for this one draw and cleared before any
      // check can leave the lambda, so it never outlives the recorder.
      InteractorVisualizer::s_pERC = &rc;
      visualizer.Draw(tool);
      InteractorVisualizer::s_pERC = nullptr;
      ASSERT_GE(rc.models.size(), 2u);
      // Row 0 of the matrix is the model's x axis and row 1 its y axis. For the drag toward +y
      // they are (0, 1) and (-1, 0), a pure quarter turn without scale or mirroring.
      for (const EMat4* m : {&rc.models[0], &rc.models[1]}) {
        EXPECT_NEAR((*m)[0].x, c.cosine, 1e-5f);
        EXPECT_NEAR((*m)[0].y, c.sine, 1e-5f);
        EXPECT_NEAR((*m)[1].x, -c.sine, 1e-5f);
        EXPECT_NEAR((*m)[1].y, c.cosine, 1e-5f);
      }
      const EVec3& anchor = tool.GetAnchorDrawPos();
      const EVec3& cursor = tool.GetSnappedPos();
      EXPECT_NEAR(rc.models[0][3].x, anchor.x, 1e-5f);
      EXPECT_NEAR(rc.models[0][3].y, anchor.y, 1e-5f);
      // The pointer model follows the snapped position, not the raw cursor, so it sits where the
      // wall would end.
      EXPECT_NEAR(rc.models[1][3].x, cursor.x, 1e-5f);
      EXPECT_NEAR(rc.models[1][3].y, cursor.y, 1e-5f);
      tool.OnCommandPressed(4, 1.0f);  // cancel
      visualizer.DestroyResources(tool);
      tool.OnStop();
    }
  });
}

}  // namespace
}  // namespace InteractorModule
