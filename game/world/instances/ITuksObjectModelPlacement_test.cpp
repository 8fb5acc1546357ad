// Where an object model stands on a lot: raised a little inside a room, at its story's floor
// height above the ground story.
#include <gtest/gtest.h>

#include <vector>

#include "game/level/lots/LogicalLot.h"
#include "game/simulator/routing/RouteTestBits.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWorldTestBits.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/EHouse.h"
#include "game/world/instances/ITuksObjectModel.h"

namespace {

// A lot at (4, 4) with one room over its local tiles 2 .. 7 and a second story 3.5 above the ground.
class ObjectOnLotTest : public RouteLotTest {
 protected:
  void SetUp() override {
    RouteLotTest::SetUp();
    AddTestBox(Walls(), 2, 2, 7, 7, 1);
    ComputeRooms();
    ASSERT_NE(0, RoomAt(4, 4));
    ASSERT_EQ(0, RoomAt(12, 12));
    std::vector<float> heights = {0.0f, 3.5f};
    m_lot->GetTileDataSet()->SetLevelHeights(heights);
  }
  void TearDown() override {
    for (cXObject* o : m_made) o->DestroyInstance();
    RouteLotTest::TearDown();
  }
  // A thing on the local tile and story at an elevation of 8 sixteenths, with its model.
  ITuksObjectModel* ModelAt(short id, int x, int y, int level) {
    cXObject* o = Make(kThingDef, id);
    o->SetLocation(FTilePt(FInt((x + kLotX) * 16), FInt((y + kLotY) * 16)), level);
    o->SetElevation(8.0f);
    auto* model = new ITuksObjectModel();
    model->Create(o, &m_house, kLODInstanceHigh);
    o->SetBaseTukInstance(model);
    return model;
  }
  EHouse m_house;
  static float Height(ITuksObjectModel* model) {
    EMat4 m;
    model->GetOrient(m);
    return m[3].z;
  }
};

TEST_F(ObjectOnLotTest, AnObjectInARoomIsRaisedAndOneUpstairsStandsOnItsStorysFloor) {
  const struct {
    const char* what;
    int x, y, level;
    float z;
  } cases[] = {
      {"in the room", 4, 4, 1, 0.5f + 0.05f},
      {"on the room's edge tile", 2, 4, 1, 0.5f + 0.05f},
      {"outside every room", 12, 12, 1, 0.5f},
      {"on the second story, whatever its elevation", 4, 4, 2, 3.5f},
      {"on the second story outside", 12, 12, 2, 3.5f},
  };
  short id = 1;
  for (const auto& c : cases) {
    ITuksObjectModel* model = ModelAt(id++, c.x, c.y, c.level);
    EXPECT_NEAR(c.z, Height(model), 1e-5f) << c.what;
  }
}

}  // namespace
