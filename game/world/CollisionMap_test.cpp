#include "game/world/CollisionMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/TileWorldTestBits.h"

namespace {

constexpr float kRadius = 0.45f;

// Ground that persons may walk on everywhere but from world x = 18 on (world order); no ground
// at all from world x = 25 on.
bool TestGround(const EVec3& point, float height, float& z, RaycastLastHit* hit) {
  (void)height;
  hit->vector = EVec3(point.x, point.y, 0.0f);
  hit->valid = point.x < 25.0f;
  hit->surfaceFlags = point.x >= 18.0f ? 0x10 : 0;
  if (hit->valid) z = 0.0f;
  return hit->valid;
}

bool s_openDoors = false;

}  // namespace

// The game flow with its selected person.
struct CollisionSelectingFlow : GameFlowService {
  cXObject* GetSelectedPerson() override { return selected; }
  cXObject* selected = nullptr;
};

// A 32 x 32 world with one lot over world tiles 4 to 19; every position below is in world order.
class CollisionMapTest : public TileWorldTest {
 protected:
  void SetUp() override {
    TileWorldTest::SetUp();
    AddLot(4, 4, 16, 16);
    m_savedProbe = CollisionMap::s_groundProbe;
    CollisionMap::s_groundProbe = TestGround;
    m_savedFlow = SetGameFlowService(&m_flow);
    m_savedOption = cXObject::sPresentationHooks.debugOption;
    cXObject::sPresentationHooks.debugOption = [](const char* name) {
      return s_openDoors && std::string(name) == "enable_allow_piemenu_for_object_in_other_room";
    };
    for (cXPerson* person : {&m_tuk, &m_sister, &m_visitor}) person->SetData(69, 1);
    m_family.reset(new FamilyImpl(1));
    m_otherFamily.reset(new FamilyImpl(2));
    m_tukRecord.SetFamily(m_family.get());
    m_sisterRecord.SetFamily(m_family.get());
    m_visitorRecord.SetFamily(m_otherFamily.get());
    m_tuk.SetNeighbor(&m_tukRecord);
    m_sister.SetNeighbor(&m_sisterRecord);
    m_visitor.SetNeighbor(&m_visitorRecord);
    m_flow.selected = &m_tuk;
  }
  void TearDown() override {
    for (cXPerson* person : {&m_tuk, &m_sister, &m_visitor}) person->SetNeighbor(nullptr);
    s_openDoors = false;
    cXObject::sPresentationHooks.debugOption = m_savedOption;
    SetGameFlowService(m_savedFlow);
    CollisionMap::s_groundProbe = m_savedProbe;
    TileWorldTest::TearDown();
  }
  // A wall of the style on the world tile's segment.
  void Wall(int x, int y, TileWallsSegment segment, WallStyle style = 1) {
    TileWalls walls = World().GetWall(CTilePt(x, y, 1));
    walls.AddWall(segment);
    walls.SetStyle(style, segment);
    World().SetWall(CTilePt(x, y, 1), walls);
  }
  bool Step(EVec2 from, EVec2 to, EVec2& out, bool slide = false, bool ghost = false,
            cXPerson* person = nullptr, bool checkMesh = false, RaycastLastHit* lastHit = nullptr) {
    return CollisionMap::DoesCollideEnvironment(from, to, person != nullptr ? person : &m_tuk,
                                                kRadius, slide, ghost, checkMesh, out, lastHit);
  }

  CollisionMap::GroundProbe m_savedProbe = nullptr;
  CollisionSelectingFlow m_flow;
  GameFlowService* m_savedFlow = nullptr;
  bool (*m_savedOption)(const char*) = nullptr;
  std::unique_ptr<FamilyImpl> m_family, m_otherFamily;
  Neighbor m_tukRecord, m_sisterRecord, m_visitorRecord;
  cXPerson m_tuk{nullptr}, m_sister{nullptr}, m_visitor{nullptr};
};

TEST_F(CollisionMapTest, WallsStopOrTouchASteppingCircle) {
  // The wall on the y - 1 edge of tile (10, 10): world x = 10 from world y 10 to 11.
  Wall(10, 10, kWallYMinus);
  struct Case {
    const char* what;
    EVec2 from, to;
    bool slide;
    bool collides;
    EVec2 out;
  };
  const Case cases[] = {
      {"no move", EVec2(9.0f, 10.5f), EVec2(9.0f, 10.5f), false, false, EVec2(-1, -1)},
      {"towards +x stops at the radius", EVec2(9.0f, 10.5f), EVec2(10.0f, 10.5f), false, true,
       EVec2(9.55f, 10.5f)},
      {"towards -x from the other side", EVec2(11.0f, 10.5f), EVec2(10.0f, 10.5f), false, true,
       EVec2(10.45f, 10.5f)},
      {"a touch at time 1 stops at the destination", EVec2(9.0f, 10.5f), EVec2(9.55f, 10.5f),
       false, true, EVec2(9.55f, 10.5f)},
      {"and slides to it too", EVec2(9.0f, 10.5f), EVec2(9.55f, 10.5f), true, true,
       EVec2(9.55f, 10.5f)},
      {"short of the wall", EVec2(9.0f, 10.5f), EVec2(9.5f, 10.5f), false, false, EVec2(-1, -1)},
      {"past the wall's end", EVec2(9.0f, 12.0f), EVec2(11.0f, 12.0f), false, false,
       EVec2(-1, -1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EVec2 out(-1.0f, -1.0f);
    ASSERT_EQ(Step(c.from, c.to, out, c.slide), c.collides);
    EXPECT_NEAR(out.x, c.out.x, 1e-4f);
    EXPECT_NEAR(out.y, c.out.y, 1e-4f);
  }
}

TEST_F(CollisionMapTest, EdgesAreChosenByTheDirectionOfTravel) {
  // Walls across world y (the x - 1 edges of tiles (11, 9..11)): world y = 11.
  for (int y = 9; y <= 11; ++y) Wall(11, y, kWallXMinus);
  EVec2 out;
  ASSERT_TRUE(Step(EVec2(10.5f, 10.0f), EVec2(10.5f, 11.5f), out));
  EXPECT_NEAR(out.y, 10.55f, 1e-4f);
  ASSERT_TRUE(Step(EVec2(10.5f, 12.0f), EVec2(10.5f, 10.5f), out));
  EXPECT_NEAR(out.y, 11.45f, 1e-4f);
  // Moving away from the wall while still overlapping it is never stopped.
  EXPECT_FALSE(Step(EVec2(10.5f, 11.2f), EVec2(10.5f, 12.0f), out));
}

TEST_F(CollisionMapTest, TheSlideMovesTheDestinationBackAlongTheNormal) {
  for (int y = 9; y <= 11; ++y) Wall(y, 10, kWallYMinus);
  EVec2 out;
  ASSERT_TRUE(Step(EVec2(9.0f, 10.0f), EVec2(10.0f, 10.5f), out, true));
  // The part of the step beyond the contact (0.45 along -x), times 1.01.
  EXPECT_NEAR(out.x, 10.0f - 0.45f * 1.01f, 1e-4f);
  EXPECT_NEAR(out.y, 10.5f, 1e-4f);
}

TEST_F(CollisionMapTest, GhostsPassWallsButNotTheWorldsEdge) {
  Wall(10, 10, kWallYMinus);
  Wall(12, 12, kWallDiagonal10);
  World().SetFlags(CTilePt(10, 14, 1), 0x10);
  EVec2 out(-1.0f, -1.0f);
  EXPECT_FALSE(Step(EVec2(9.0f, 10.5f), EVec2(10.5f, 10.5f), out, false, true));
  EXPECT_FALSE(Step(EVec2(11.5f, 12.5f), EVec2(12.5f, 12.5f), out, false, true));
  EXPECT_FALSE(Step(EVec2(13.0f, 10.5f), EVec2(14.5f, 10.5f), out, false, true));
  // Tiles with y index 1 lie outside the world's bounds: their y + 1 edge is world x = 2.
  ASSERT_TRUE(Step(EVec2(2.8f, 10.5f), EVec2(1.5f, 10.5f), out, false, true));
  EXPECT_NEAR(out.x, 2.45f, 1e-4f);
}

TEST_F(CollisionMapTest, LockedDoorsStopOnlyTheSelectedFamily) {
  struct Case {
    const char* what;
    WallStyle style;
    cXPerson* person;
    bool openDoors;
    bool stops;
  };
  const Case cases[] = {
      {"plain door", 3, &m_tuk, false, false},
      {"gate", 17, &m_tuk, false, false},
      {"locked door, the selected person", 4, &m_tuk, false, true},
      {"locked door, the same family", 4, &m_sister, false, true},
      {"locked door, another family", 4, &m_visitor, false, false},
      {"locked door, every door open", 4, &m_tuk, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World().SetWall(CTilePt(10, 10, 1), TileWalls());
    Wall(10, 10, kWallYMinus, c.style);
    s_openDoors = c.openDoors;
    EVec2 out;
    EXPECT_EQ(Step(EVec2(9.0f, 10.5f), EVec2(10.0f, 10.5f), out, false, false, c.person),
              c.stops);
  }
}

TEST_F(CollisionMapTest, NotRoutableTilesAndGround) {
  // Tile (10, 12) covers world x 12 to 13: not routable by its flags.
  World().SetFlags(CTilePt(10, 12, 1), 0x10);
  EVec2 out;
  // Without the ground test the tile's edges act as walls.
  ASSERT_TRUE(Step(EVec2(11.0f, 10.5f), EVec2(12.5f, 10.5f), out));
  EXPECT_NEAR(out.x, 11.55f, 1e-4f);
  // With it, ground that persons may walk on lets the step through.
  EXPECT_FALSE(Step(EVec2(11.0f, 10.5f), EVec2(12.5f, 10.5f), out, false, false, nullptr, true));

  // Not-routable ground below the destination (world x 18 and on) refuses the step.
  World().SetFlags(CTilePt(10, 18, 1), 0x10);
  const EVec2 from(15.5f, 10.5f), to(18.5f, 10.5f);
  out = EVec2(-1.0f, -1.0f);
  ASSERT_TRUE(Step(from, to, out, false, false, nullptr, true));
  EXPECT_EQ(out, from) << "without a hit record the step stays where it began";
  // With the mover's last good hit, the search for the ground's edge; with no edge found it ends
  // at that hit's point.
  RaycastLastHit good;
  float z = 0.0f;
  TestGround(EVec3(16.0f, 10.5f, 0.0f), 2.0f, z, &good);
  out = EVec2(-1.0f, -1.0f);
  ASSERT_TRUE(Step(from, to, out, false, false, nullptr, true, &good));
  EXPECT_EQ(out, EVec2(16.0f, 10.5f));
  // A last hit outside the world: the step stays where it began.
  RaycastLastHit faraway = good;
  faraway.vector = EVec3(40.0f, 10.5f, 0.0f);
  out = EVec2(-1.0f, -1.0f);
  ASSERT_TRUE(Step(from, to, out, false, false, nullptr, true, &faraway));
  EXPECT_EQ(out, from);
}

TEST_F(CollisionMapTest, DiagonalWallsStopFromBothSidesAndPullClear) {
  // The diagonal 0x20 of tile (12, 12): world (12, 12) to (13, 13).
  Wall(12, 12, kWallDiagonal20);
  EVec2 out;
  EXPECT_TRUE(Step(EVec2(11.5f, 13.5f), EVec2(13.5f, 11.5f), out));
  EXPECT_TRUE(Step(EVec2(13.5f, 11.5f), EVec2(11.5f, 13.5f), out));

  struct Case {
    float in, out;
  };
  const Case cases[] = {{3.2f, 3.45f}, {3.7f, 3.55f}, {3.52f, 3.95f}, {3.48f, 3.05f},
                        {3.5f, 3.5f}};
  for (const Case& c : cases) {
    EVec2 pos(c.in, c.in + 1.0f);
    CollisionMap::HandleDiagonalCollision(pos, kRadius);
    EXPECT_NEAR(pos.x, c.out, 1e-5f) << c.in;
    EXPECT_NEAR(pos.y, c.out + 1.0f, 1e-5f) << c.in;
  }
}

TEST_F(CollisionMapTest, LocationsGoodByBoundsFlagsAndGround) {
  World().SetFlags(CTilePt(10, 12, 1), 0x10);  // world x 12: routable ground
  World().SetFlags(CTilePt(10, 18, 1), 0x10);  // world x 18: not-routable ground
  struct Case {
    CTilePt tile;
    bool skipFlags, checkMesh, good;
  };
  const Case cases[] = {
      {CTilePt(1, 10, 1), true, true, false},    // outside the world's bounds
      {CTilePt(10, 11, 1), false, false, true},  // routable by its flags
      {CTilePt(10, 12, 1), true, false, true},   // the flags skipped
      {CTilePt(10, 12, 1), false, false, false},
      {CTilePt(10, 12, 1), false, true, true},
      {CTilePt(10, 18, 1), false, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CollisionMap::IsLocationGood(c.tile, c.skipFlags, c.checkMesh), c.good)
        << c.tile.GetX() << "," << c.tile.GetY() << " " << c.skipFlags << c.checkMesh;
  }
}

TEST(CollisionMapGeometryTest, GroundEdgesCrossedBySharedVertices) {
  const EVec2 A(0.0f, 0.0f), B(2.0f, 0.0f);
  // A shared edge across the step at x = 1.
  const EVec3 edge[2] = {EVec3(1.0f, -1.0f, 0.0f), EVec3(1.0f, 1.0f, 0.0f)};
  EVec2 crossing;
  ASSERT_TRUE(CollisionMap::CrossingOfSharedVertices(edge, 2, A, B, crossing));
  EXPECT_FLOAT_EQ(crossing.x, 1.0f);
  EXPECT_FLOAT_EQ(crossing.y, 0.0f);
  // Parallel to the shared edge, or the edge beside the step: none.
  const EVec3 parallel[2] = {EVec3(0.0f, 1.0f, 0.0f), EVec3(2.0f, 1.0f, 0.0f)};
  EXPECT_FALSE(CollisionMap::CrossingOfSharedVertices(parallel, 2, A, B, crossing));
  const EVec3 beside[2] = {EVec3(1.0f, 0.5f, 0.0f), EVec3(1.0f, 1.5f, 0.0f)};
  EXPECT_FALSE(CollisionMap::CrossingOfSharedVertices(beside, 2, A, B, crossing));
  // One shared vertex on the line answers with it; off the line, or with a line of constant x,
  // none; no shared vertex, none.
  const EVec3 onLine(1.5f, 0.0f, 0.0f), offLine(1.5f, 0.2f, 0.0f), vertical(0.0f, 1.0f, 0.0f);
  ASSERT_TRUE(CollisionMap::CrossingOfSharedVertices(&onLine, 1, A, B, crossing));
  EXPECT_FLOAT_EQ(crossing.x, 1.5f);
  EXPECT_FALSE(CollisionMap::CrossingOfSharedVertices(&offLine, 1, A, B, crossing));
  EXPECT_FALSE(
      CollisionMap::CrossingOfSharedVertices(&vertical, 1, A, EVec2(0.0f, 2.0f), crossing));
  EXPECT_FALSE(CollisionMap::CrossingOfSharedVertices(edge, 0, A, B, crossing));
}

TEST(CollisionMapGeometryTest, TheTileWorldReachesTheMapThroughItsHooks) {
  const CollisionMapHooks saved = GetCollisionMapHooks();
  CollisionMap::InstallHooks();
  CollisionMap::GetLastHit().valid = true;
  GetCollisionMapHooks().reset();
  EXPECT_FALSE(CollisionMap::GetLastHit().valid);
  EXPECT_EQ(GetCollisionMapHooks().isLocationGood, &CollisionMap::IsLocationGood);
  GetCollisionMapHooks() = saved;
}
