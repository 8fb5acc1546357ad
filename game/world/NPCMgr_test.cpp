#include "game/world/NPCMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
