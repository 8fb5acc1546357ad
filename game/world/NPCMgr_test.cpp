#include "game/world/NPCMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/EVec4.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/RouteTestBits.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/RoutingManager.h"
#include "game/simulator/routing/TileWorldTestBits.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/simulator/routing/WayPointTestBits.h"

namespace {

std::vector<std::string>* s_asked = nullptr;

class NPCMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = NPCMgr::s_links;
    s_asked = &m_asked;
  }
  void TearDown() override {
    NPCMgr::s_links = m_saved;
    s_asked = nullptr;
  }
  NPCMgr::Links m_saved;
  std::vector<std::string> m_asked;
};

TEST_F(NPCMgrTest, WithBothMainSwitchesOffNothingElseIsAsked) {
  NPCMgr::s_links.option = [](const char* name) {
    s_asked->push_back(name);
    return false;
  };
  NPCMgr::s_links.selectedPerson = []() -> cXPerson* {
    s_asked->push_back("selected");
    return nullptr;
  };
  NPCMgr::Draw(nullptr);
  EXPECT_EQ(m_asked, std::vector<std::string>({NPCMgr::kRoutingDebugDraw, NPCMgr::kDrawRoute}));
  // Unset links: every option off, nothing drawn.
  NPCMgr::s_links = NPCMgr::Links();
  NPCMgr::Draw(nullptr);
}

TEST_F(NPCMgrTest, TheTogglesFlipTheirOwnSwitch) {
  NPCMgr::s_links.toggleOption = [](const char* name) { s_asked->push_back(name); };
  NPCMgr::ToggleDrawTextInfo();
  NPCMgr::ToggleDrawRouteInfo();
  EXPECT_EQ(m_asked, std::vector<std::string>({NPCMgr::kRoutingDebugDraw, NPCMgr::kDrawRoute}));
}

TEST_F(NPCMgrTest, PartitionGreysFollowThePenalty) {
  const struct {
    int penalty;
    float grey;
  } cases[] = {{0, 0.5f}, {2147483647, 1.0f}, {-2147483647 - 1, 0.0f}, {1073741824, 0.75f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(NPCMgr::PartitionGrey(c.penalty), c.grey) << c.penalty;
}

TEST_F(NPCMgrTest, ARouteOffTheLotEndsOneUnitPastItsLastButOnePoint) {
  const std::vector<EVec3> points = {{0, 0, 1}, {2, 0, 1}, {2, 5, 1}};
  const std::vector<EVec3> lot = NPCMgr::RoutePoints(points, true);
  EXPECT_EQ(lot, points) << "a lot route keeps its points";
  const std::vector<EVec3> street = NPCMgr::RoutePoints(points, false);
  ASSERT_EQ(street.size(), 3u);
  EXPECT_EQ(street[2], EVec3(2, 1, 1));
  // One point: nothing to move; a last point on its neighbour stays.
  EXPECT_EQ(NPCMgr::RoutePoints({{1, 1, 1}}, false).size(), 1u);
  const std::vector<EVec3> same = {{1, 1, 1}, {1, 1, 1}};
  EXPECT_EQ(NPCMgr::RoutePoints(same, false), same);
}

// ---- A person with a ready route ---------------------------------------------------------------

// A context that keeps the strips it is given: the two-point line strips are the shafts of the
// vector primitives (from, to); the triangle strips are the bands of the spheres.
class RouteRecordingRC : public ERC {
 public:
  void LineStrip(const EGEVert* vertices, int count) override {
    if (count == 2)
      shafts.push_back({Point(vertices[0]), Point(vertices[1]), int(vertices[0].m_colour[3])});
  }
  void TriStrip(const EGEVert* vertices, int count) override {
    bands.emplace_back();
    for (int i = 0; i < count; ++i) bands.back().push_back(Point(vertices[i]));
  }
  static EVec3 Point(const EGEVert& v) {
    return EVec3(v.m_position.x, v.m_position.y, v.m_position.z);
  }
  struct Shaft {
    EVec3 from, to;
    int alpha;  // the colour's alpha as the vertex holds it (x 128)
  };
  std::vector<Shaft> shafts;
  std::vector<std::vector<EVec3>> bands;
};

class RouteFlow : public GameFlowService {
 public:
  cXObject* GetSelectedPerson() override { return nullptr; }
};

std::vector<std::string> s_on;
bool OptionOn(const char* name) {
  for (const std::string& on : s_on)
    if (on == name) return true;
  return false;
}

// Lot A (tiles 4..27) and lot B (36..59, both 4..27 in y, two stories) joined by a pavement along y = 31 from
// A's entrance at x = 16 to B's at x = 48; the Tuk stands on lot A and its routing manager has
// found the way to a goal on lot B: its path nodes are ready and its legs are on its route stack.
class NPCMgrRouteTest : public RouteLotTest {
 protected:
  void SetUp() override {
    RouteLotTest::SetUp();
    m_lotB = m_layout->AddLogicalLot(nullptr, 36, 4, 24, 24);
    m_lotB->InitTileDataSet(2);  // two stories
    WayPoint* entranceA = m_town.Add(EVec3(16.0f, 27.0f, 0.0f), 0x81);
    WayPoint* p = m_town.Add(EVec3(16.0f, 31.0f, 0.0f), 0x04);
    WayPoint* q = m_town.Add(EVec3(48.0f, 31.0f, 0.0f), 0x04);
    WayPoint* entranceB = m_town.Add(EVec3(48.0f, 27.0f, 0.0f), 0x81);
    WayPointTestTown::Link(entranceA, p);
    WayPointTestTown::Link(p, q);
    WayPointTestTown::Link(q, entranceB);
    m_town.Install();
    m_savedFlow = SetGameFlowService(&m_flow);
    m_tuk = Stand(Make<cXPerson>(kTukDef, 1), Centre(12, 12));
    m_tuk->SetData(8, 0);
    RoutingManager& routing = m_tuk->GetRoutingManager();
    routing.SetOwner(m_tuk);
    EVec3 goal(52.5f, 16.5f, 0.0f);
    routing.InitRoute(m_tuk, &goal, nullptr, false);
    ASSERT_EQ(routing.ComputeRoute(m_tuk->GetRouteStack()), RoutingManager::kRouteReady);
    ASSERT_NE(routing.GetPathNodeList(), nullptr);
    m_gfx = std::make_unique<gfxtest::TestGraphics>();
    m_device = std::make_unique<gfxtest::ScopedDevice>(*m_gfx);
    m_rc.Init(kRCDisplayList);
    m_saved = NPCMgr::s_links;
    NPCMgr::s_links = NPCMgr::Links();
    NPCMgr::s_links.option = &OptionOn;
    s_on = {NPCMgr::kDrawRoute};
  }
  void TearDown() override {
    m_rc.Terminate();
    delete m_rc.DetachList();
    m_device.reset();
    m_gfx.reset();
    NPCMgr::s_links = m_saved;
    s_on.clear();
    m_tuk->GetRouteStack().clear();
    m_tuk->GetRoutingManager().Reset();
    SetGameFlowService(m_savedFlow);
    WorldPathPlanner::DestroySingleton();
    RouteLotTest::TearDown();
  }
  // The Tuk's destination tiles (on lot A, the tile order of FTilePt).
  void SetPath(const std::vector<std::pair<int, int>>& tiles) {
    m_tuk->GetPath().clear();
    for (const auto& [x, y] : tiles) m_tuk->GetPath().push_back(Centre(x, y));
  }
  // The shafts that join two of the raised path nodes, and the nodes raised.
  std::vector<EVec3> RaisedNodes() const {
    std::vector<EVec3> raised;
    for (const auto& node : *m_tuk->GetRoutingManager().GetPathNodeList()) {
      EVec3 at = node->GetPositionInverted();
      at.z += NPCMgr::kRouteRaise;
      raised.push_back(at);
    }
    return raised;
  }
  static bool Near(const EVec3& a, const EVec3& b) { return (a - b).Mag() < 1e-4f; }

  LogicalLot* m_lotB = nullptr;
  WayPointTestTown m_town;
  RouteFlow m_flow;
  GameFlowService* m_savedFlow = nullptr;
  cXPerson* m_tuk = nullptr;
  std::unique_ptr<gfxtest::TestGraphics> m_gfx;
  std::unique_ptr<gfxtest::ScopedDevice> m_device;
  RouteRecordingRC m_rc;
  NPCMgr::Links m_saved;
};

// The path nodes, raised 1.0, are each joined to the node before it; a 0.2 sphere of 16 bands
// marks each node from the second on that is a lot entrance or the goal.
TEST_F(NPCMgrRouteTest, PathNodesAreRaisedJoinedAndTheirEntrancesAndGoalMarked) {
  SetPath({{12, 12}, {12, 20}});
  NPCMgr::DrawRoute(&m_rc, m_tuk, 0);
  const std::vector<EVec3> nodes = RaisedNodes();
  const PathNodeList& list = *m_tuk->GetRoutingManager().GetPathNodeList();
  ASSERT_GE(nodes.size(), 2u);
  ASSERT_GE(m_rc.shafts.size(), nodes.size() - 1);
  std::vector<EVec3> marked;
  for (size_t i = 1; i < nodes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Near(m_rc.shafts[i - 1].from, nodes[i]));
    EXPECT_TRUE(Near(m_rc.shafts[i - 1].to, nodes[i - 1]));
    if (list[i]->IsLotEntrance() || list[i]->IsGoalNode()) marked.push_back(nodes[i]);
  }
  // The list runs from the goal back to the start: the goal, B's entrance, the pavement's two
  // points, A's entrance. The goal comes first and so gets no sphere; both entrances get one.
  ASSERT_EQ(nodes.size(), 5u);
  EXPECT_TRUE(list[0]->IsGoalNode());
  ASSERT_EQ(marked.size(), 2u);
  EXPECT_TRUE(Near(marked[0], nodes[1]));
  EXPECT_TRUE(Near(marked[1], nodes[4]));
  ASSERT_EQ(m_rc.bands.size(), marked.size() * size_t(NPCMgr::kSphereSegments));
  for (size_t s = 0; s < marked.size(); ++s)
    for (size_t b = 0; b < size_t(NPCMgr::kSphereSegments); ++b)
      for (const EVec3& v : m_rc.bands[s * NPCMgr::kSphereSegments + b])
        EXPECT_NEAR((v - marked[s]).Mag(), NPCMgr::kSphereRadius, 1e-4f) << s << " " << b;
}

// The destination points stand 1.0 plus the height of the Tuk's story above the ground (3.0 on
// the second story of a lot, 0 on the ground story), while the path nodes stay 1.0 above theirs;
// the route walked first is a lot route: full alpha 0.9 on its shafts.
TEST_F(NPCMgrRouteTest, DestinationPointsStandOnTheTuksStory) {
  SetPath({{12, 12}, {12, 20}});
  FTilePt onB(40, 10);
  onB.CenterOnTile();
  const size_t links = RaisedNodes().size() - 1;
  for (const auto& [level, height] : {std::pair{1, 0.0f}, std::pair{2, 3.0f}}) {
    SCOPED_TRACE(level);
    m_tuk->SetLocation(onB, level);
    m_rc.shafts.clear();
    m_rc.bands.clear();
    NPCMgr::DrawRoute(&m_rc, m_tuk, 0);
    ASSERT_EQ(m_rc.shafts.size(), links + 1);
    const RouteRecordingRC::Shaft& walk = m_rc.shafts.back();
    const FTilePt from = Centre(12, 12), to = Centre(12, 20);
    const EVec3 ground0 = from.ToWorldSpace3(), ground1 = to.ToWorldSpace3();
    EXPECT_NEAR(walk.from.z, ground0.z + NPCMgr::kRouteRaise + height, 1e-4f);
    EXPECT_NEAR(walk.to.z, ground1.z + NPCMgr::kRouteRaise + height, 1e-4f);
    EXPECT_NEAR(walk.from.x, ground0.x, 1e-4f);
    EXPECT_NEAR(walk.to.y, ground1.y, 1e-4f);
    EXPECT_EQ(walk.alpha, int(NPCMgr::kLotRouteAlpha * 128.0f));
    for (size_t i = 0; i < links; ++i) EXPECT_NEAR(m_rc.shafts[i].from.z, 1.0f, 1e-4f) << i;
  }
}

// One destination tile draws no destination line, the nodes still drawn; no destination at all
// draws nothing, not even the bound sphere or partition; with the route switch off nothing
// either; a person the spawner only reserved gets no route.
TEST_F(NPCMgrRouteTest, FewDestinationsTheSwitchOffOrAReservedTukDrawLess) {
  const size_t links = RaisedNodes().size() - 1;
  struct Case {
    std::vector<std::pair<int, int>> path;
    std::vector<std::string> on;
    bool reserved;
    size_t shafts;
  };
  const Case cases[] = {
      {{{12, 12}}, {NPCMgr::kDrawRoute}, false, links},
      {{}, {NPCMgr::kDrawRoute, NPCMgr::kDrawPersonBound, NPCMgr::kPartitionOfEachNpc}, false, 0},
      {{{12, 12}, {12, 20}}, {NPCMgr::kRoutingDebugDraw}, false, 0},
      {{{12, 12}, {12, 20}}, {NPCMgr::kDrawRoute}, false, links + 1},
      {{{12, 12}, {12, 20}}, {NPCMgr::kDrawRoute}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path.size() << " tiles, reserved " << c.reserved);
    SetPath(c.path);
    s_on = c.on;
    m_rc.shafts.clear();
    m_rc.bands.clear();
    NPCMgr::DrawPersonRoute(&m_rc, m_tuk, 0, c.reserved);
    EXPECT_EQ(m_rc.shafts.size(), c.shafts);
    if (c.shafts == 0) {
      EXPECT_TRUE(m_rc.bands.empty());
    }
  }
}

// A Tuk in a room draws its room's partition: one box per rectangle, from the Tuk's floor up one
// unit; a Tuk whose room the world does not hold (outside every room) draws none.
TEST_F(NPCMgrRouteTest, APartitionIsDrawnAroundATukInARoomAndNoneOutsideEveryRoom) {
  AddTestBox(Walls(), 8, 8, 15, 15, 1);
  ComputeRooms();
  const int room = RoomAt(12, 12);
  ASSERT_NE(room, 0);
  cFixedWorld* world = GetFixedWorld();
  ASSERT_NE(world, nullptr);
  Room* inside = world->GetRoomFromPosition(m_tuk->GetLocation(), (unsigned char)room);
  ASSERT_NE(inside, nullptr);
  const size_t rects = inside->GetPartition()->size();
  ASSERT_GT(rects, 0u);
  const struct {
    int room;
    size_t bands;
  } cases[] = {{room, 2 * rects}, {200, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    m_tuk->SetData(29, short(c.room));
    m_rc.bands.clear();
    NPCMgr::DrawPartitionAroundTuk(&m_rc, m_tuk);
    ASSERT_EQ(m_rc.bands.size(), c.bands);
    // Each box: its bottom and sides, then its top.
    for (size_t b = 0; b < c.bands; b += 2) {
      EXPECT_EQ(m_rc.bands[b][0].z, 0.0f) << b;
      EXPECT_EQ(m_rc.bands[b + 1][0].z, NPCMgr::kPartitionHeight) << b;
    }
  }
}

}  // namespace
