// The wall manager's deletion of a wall that holds a door: the door's definition GUID comes back
// and both wall and door stay.
#include <gtest/gtest.h>

#include "game/level/lots/LogicalLot.h"
#include "game/simulator/routing/RouteTestBits.h"
#include "game/simulator/routing/TileWorldTestBits.h"
#include "game/simulator/routing/cXPortal.h"
#include "game/world/EIWallPart.h"
#include "game/world/ERoom.h"
#include "game/world/WallIds.h"

namespace {

// A room at local tiles 2..7 x 2..7 with a door (GUID 0x5201) in its +x wall at (7, 4).
class ERoomDoorTest : public RouteLotTest {
 protected:
  static constexpr int16_t kDoorDef = 10;

  void AddDefinitions() override {
    Things().AddObject(kDoorDef, 0x5201,
                       LiveDefinition({{ObjDefFields::kObjectType, 8},
                                       {ObjDefFields::kMultiTileGroup, 30},
                                       {ObjDefFields::kSubIndex, 0},
                                       {ObjDefFields::kHeight, 2},
                                       {ObjDefFields::kWallStyle, 3}}));
  }
  void SetUp() override {
    RouteLotTest::SetUp();
    AddTestBox(Walls(), 2, 2, 7, 7, 1);
    TileWalls walls = Walls().GetWallTile(CTilePt(7, 4, 1));
    walls.SetStyle(3, kWallXPlus);
    Walls().SetWallTile(CTilePt(7, 4, 1), walls);
    ComputeRooms();
    auto* door = new cXPortal(Selector(kDoorDef), nullptr);
    door->SetObjectID(10);
    door->Initialize();
    m_made.push_back(door);
    m_objects->AddObject(door);
    door->SetData(13, 1);
    door->SetData(8, 0);
    Stand(door, Centre(7, 4), 2);
    m_objects->SetTileObjectID(door->GetCTilePt(), 10);
  }
};

TEST_F(ERoomDoorTest, DeletingAWallWithItsDoorGivesTheDoorsGuidAndKeepsTheWall) {
  ERoom rooms;
  rooms.SetLogicalLot(m_lot);
  const CTilePt world(7 + kLotX, 4 + kLotY, 1);
  TileWalls walls = Walls().GetWallTile(CTilePt(7, 4, 1));
  EXPECT_EQ(rooms.DeleteWallAtTile(m_lot->GetTileDataSet(), world, walls, kWallXPlus), 0x5201);
  EXPECT_TRUE(Walls().GetWallTile(CTilePt(7, 4, 1)).HasWall(kWallXPlus));
  int guid = -1;
  EXPECT_FALSE(ERoom::KillArchitecturalObject(world, kWallYMinus, guid, false))
      << "the door stands in another wall of the tile";
  EXPECT_EQ(guid, 0);
  // The wall across the tile's other side has no door: it goes.
  TileWalls plain = Walls().GetWallTile(CTilePt(2, 4, 1));
  EXPECT_EQ(rooms.DeleteWallAtTile(m_lot->GetTileDataSet(), CTilePt(2 + kLotX, 4 + kLotY, 1),
                                   plain, kWallXMinus),
            0);
  EXPECT_FALSE(Walls().GetWallTile(CTilePt(2, 4, 1)).HasWall(kWallXMinus));
}

// The portal on the tile picks the door and window rows; a window needs no partner across the
// wall when it is the last object of its tile.
TEST_F(ERoomDoorTest, APortalPicksTheDoorRowAndAWindowWithoutPartnerTheWindowRow) {
  const CTilePt tile(7, 4, 1);
  TileWalls walls = Walls().GetWallTile(tile);
  EIWallPart part;
  float angle = 0.0f;
  walls.SetStyle(1, kWallXPlus);
  part.SetWallModelId(tile, walls, kWallXPlus, 0, angle, m_lot->GetTileDataSet());
  const uint32_t plain = part.GetWallModelId();
  for (WallStyle style : {WallStyle(3), WallStyle(22)}) {
    SCOPED_TRACE(style);
    EIWallPart face;
    walls.SetStyle(style, kWallXPlus);
    face.SetWallModelId(tile, walls, kWallXPlus, 0, angle, m_lot->GetTileDataSet());
    EXPECT_EQ(face.IsDoor(), style == 3);
    EXPECT_EQ(face.IsWindow(), style == 22);
    EXPECT_NE(face.GetWallModelId(), plain);
    EXPECT_EQ(RemapWallShadowId(face.GetWallModelId()), plain) << "the same end variant";
    EXPECT_EQ(walls.GetStyle(kWallXPlus), style);
  }
}

}  // namespace
