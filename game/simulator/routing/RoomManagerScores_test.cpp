#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/RoomScoreConstants.h"
#include "game/simulator/routing/RoomScoreServices.h"
#include "game/simulator/routing/RouteTestBits.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWorldTestBits.h"

namespace {

// The simulator's side of the scores: a time of day and a daylight level, and the areas heard.
class ScoreClock : public RoomScoreServices {
 public:
  ScoreClock() { RoomManager::SetScoreServices(this); }
  ~ScoreClock() override { RoomManager::SetScoreServices(nullptr); }
  int GetTimeOfDay() const override { return timeOfDay; }
  float GetDaylightLevel() const override { return daylight; }
  void IndoorAreaChanged(int area) override { areas.push_back(area); }
  int timeOfDay = 0;
  float daylight = 1.0f;
  std::vector<int> areas;
};

// Floors every tile of the level.
void FloorAll(TileDataSet& data, int xSize, int ySize) {
  for (int x = 0; x < xSize; ++x)
    for (int y = 0; y < ySize; ++y) data.GetFloorLayer().SetLocal(x, y, 1, 1);
}

// A room built from tiles with no walls and no floor, holding the objects given.
float ScoreOfTiles(int tiles, std::vector<cXObject*> objects, Room* into = nullptr) {
  TileDataSet data(64, 2, 0, 0, 1, CTilePt(0, 0, 1));
  Room own(1, nullptr);
  Room& room = into != nullptr ? *into : own;
  for (int i = 0; i < tiles; ++i) room.CollectTileStats(CTilePt(i, 0, 1), data);
  for (cXObject* o : objects) room.CollectObjectStats(o);
  room.ComputeRoom(RoomScoreConstants(), 1.0f);
  return room.BasicScore();
}

}  // namespace

TEST(RoomScoreTest, AreaScoreRunsFromNoTilesToTheClip) {
  // Floored rooms in walls of the default pattern: only the area and the dark light (-20) count.
  struct Case {
    int xSize, ySize;  // 0 by 0: a room without tiles
    float score;
  };
  const Case cases[] = {
      {0, 0, -30.0f - 20.0f}, {4, 3, -18.0f - 20.0f}, {10, 6, 30.0f - 20.0f},
      {12, 6, 30.0f - 20.0f}, {59, 1, 29.0f - 20.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xSize << " x " << c.ySize);
    TileDataSet data(64, 10, 0, 0, 1, CTilePt(0, 0, 1));
    FloorAll(data, 64, 10);
    RoomManager manager;
    if (c.xSize > 0) AddTestBox(data.GetWallLayer(), 2, 2, 1 + c.xSize, 1 + c.ySize, 1);
    data.ComputeLayersData(manager);
    Room* room = manager.GetRoom(static_cast<unsigned char>(1));
    if (c.xSize == 0) {
      room = manager.GetNewRoom(static_cast<unsigned char>(9));
      manager.RoomScoreChanged(9);
      manager.UpdateRoomsData();
    }
    ASSERT_NE(room, nullptr);
    EXPECT_FALSE(room->IsDirty());
    EXPECT_EQ(room->GetTileHalves(), 2 * c.xSize * c.ySize);
    // A room without tile halves or scored walls scores nothing for its floors and walls.
    EXPECT_FALSE(std::isnan(room->BasicScore()));
    EXPECT_FLOAT_EQ(room->BasicScore(), c.score);
  }
}

TEST(RoomScoreTest, FloorsAndPlainWallsScoreByTheirShare) {
  // A 4 x 3 room (area -18, dark -20), floored on its first two columns; walls of the plain
  // pattern 116 on the y - 1 side only.
  TileDataSet data(8, 8, 0, 0, 1, CTilePt(0, 0, 1));
  AddTestBox(data.GetWallLayer(), 2, 2, 5, 4, 1);
  for (int x = 2; x <= 3; ++x)
    for (int y = 2; y <= 4; ++y) data.GetFloorLayer().SetLocal(x, y, 1, 3);
  for (int x = 2; x <= 5; ++x) {
    TileWalls walls = data.GetWallLayer().GetWallTile(CTilePt(x, 2, 1));
    walls.SetPattern(116, kWallYMinus, 0);
    data.GetWallLayer().SetWallTile(CTilePt(x, 2, 1), walls);
  }
  RoomManager manager;
  data.ComputeLayersData(manager);
  const Room* room = manager.GetRoom(static_cast<unsigned char>(1));
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->GetFlooredHalves(), 12);
  EXPECT_EQ(room->GetScoredWalls(), 14);
  EXPECT_EQ(room->GetDecoratedWalls(), 10);
  const float floor = 0.5f * 40.0f - 40.0f;
  const float walls = 10.0f / 14.0f * 40.0f - 40.0f;
  EXPECT_NEAR(room->BasicScore(), -18.0f - 20.0f + floor + walls, 1e-4f);
}

TEST(RoomScoreTest, RoomImpactIsDividedByTheAreaClampedTo10And45) {
  struct Case {
    int tiles;
    float divisor;
  };
  const Case cases[] = {{5, 10.0f}, {9, 10.0f}, {10, 10.0f}, {12, 12.0f},
                        {45, 45.0f}, {46, 45.0f}, {60, 45.0f}};
  cXObject painting(nullptr);
  painting.SetData(7, 90);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tiles);
    const float bare = ScoreOfTiles(c.tiles, {});
    EXPECT_NEAR(ScoreOfTiles(c.tiles, {&painting}) - bare, 900.0f / c.divisor, 1e-3f);
  }
  // A good object is one of impact 0 or more; the impact of a bad one is subtracted.
  cXObject junk(nullptr);
  junk.SetData(7, -12);
  Room room(1, nullptr);
  ScoreOfTiles(12, {&painting, &junk}, &room);
  EXPECT_EQ(room.GetRoomImpact(), 78);
  EXPECT_EQ(room.GetGoodObjects(), 1);
  EXPECT_EQ(room.GetObjectCount(), 2);
}

TEST(RoomScoreTest, LampsLightTheRoomByTheirShareOfItsArea) {
  struct Case {
    short lamp;
    float ambient;
  };
  // 30 tiles: ambient = lamp / 100 / 30 x 30; below 0.01 it is 0, above 0.99 it is 1.
  const Case cases[] = {{50, 0.5f}, {1, 0.01f}, {0, 0.0f}, {99, 0.99f}, {100, 1.0f}, {250, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lamp);
    cXObject lamp(nullptr);
    lamp.SetData(40, 0x400);
    lamp.SetData(51, c.lamp);
    lamp.SetData(16, 1);
    Room room(1, nullptr);
    ScoreOfTiles(30, {&lamp}, &room);
    EXPECT_NEAR(room.GetAmbientLight(), c.ambient, 1e-6f);
    EXPECT_EQ(room.GetLightContributors(), 1);
    ASSERT_EQ(room.GetLightPositions().size(), 1u);
    const float dark = ScoreOfTiles(30, {});
    EXPECT_NEAR(room.BasicScore() - dark, room.GetAmbientLight() * 40.0f, 1e-4f);
  }
}

TEST(RoomScoreTest, OutsideAmbientLevelFollowsTheTimeOfDay) {
  ScoreClock clock;
  clock.daylight = 0.8f;
  const float levels[] = {1.0f, 0.5f, 0.0f, 0.5f};
  for (int t = 0; t < 4; ++t) {
    clock.timeOfDay = t;
    EXPECT_FLOAT_EQ(RoomManager::GetOutsideAmbientLevel(), levels[t] * 0.8f) << t;
  }
}

// Rooms on a lot with live objects on their tiles.
class RoomScoreLotTest : public RouteLotTest {
 protected:
  void TearDown() override {
    RoomScoreConstants::sTheClient = RoomScoreConstants();
    RouteLotTest::TearDown();
  }
  // A thing of that room impact standing alone on the local tile.
  cXObject* Placed(short id, int x, int y, short impact) {
    cXObject* o = Thing(id, Centre(x, y));
    o->SetData(7, impact);
    m_objects->SetTileObjectID(CTilePt(Centre(x, y), 1), o->GetID());
    return o;
  }
};

TEST_F(RoomScoreLotTest, OutsideScoreIsItsObjectsOverThreePlusTheTimeBonusWithin100) {
  ScoreClock clock;
  RoomManager::SetConstantsLoaded(true);
  // Outside, two things of impact 15 each: basic score 2 x 1 + 30 x 2 = 62.
  for (short id : {1, 2}) Placed(id, 2 + id, 2, 15);
  ComputeRooms();
  const float basic = 62.0f;
  struct Case {
    int timeOfDay;
    float bonus;
  };
  const Case cases[] = {{0, 0.0f}, {1, -20.0f}, {2, -50.0f}, {3, -20.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeOfDay);
    clock.timeOfDay = c.timeOfDay;
    Rooms()->AllRoomsScoreChanged();
    Rooms()->UpdateRoomsData();
    EXPECT_FLOAT_EQ(Rooms()->GetOutsideBasicScore(), basic);
    EXPECT_FLOAT_EQ(Rooms()->GetRoomEnvironmentScore(static_cast<unsigned char>(0)),
                    basic / 3.0f + c.bonus);
  }
  // Never below -100.
  RoomScoreConstants::sTheClient.outdoorNighttimeBonus = -150.0f;
  clock.timeOfDay = 2;
  Rooms()->AllRoomsScoreChanged();
  Rooms()->UpdateRoomsData();
  EXPECT_FLOAT_EQ(Rooms()->GetRoomEnvironmentScore(static_cast<unsigned char>(0)), -100.0f);
  RoomScoreConstants::sTheClient.outdoorNighttimeBonus = -128.0f - basic / 3.0f;
  Rooms()->AllRoomsScoreChanged();
  Rooms()->UpdateRoomsData();
  EXPECT_FLOAT_EQ(Rooms()->GetRoomEnvironmentScore(static_cast<unsigned char>(0)), -100.0f);
}

TEST_F(RoomScoreLotTest, HouseScoreSumsTheIndoorRoomsAndTheAreaGoesToTheSimulator) {
  ScoreClock clock;
  AddTestBox(Walls(), 2, 2, 5, 4, 1);    // 12 tiles
  AddTestBox(Walls(), 8, 2, 17, 7, 1);   // 60 tiles
  cXObject* thing = Placed(1, 3, 3, 24);
  ComputeRooms();
  Room* small = Rooms()->GetRoom(static_cast<unsigned char>(RoomAt(3, 3)));
  Room* large = Rooms()->GetRoom(static_cast<unsigned char>(RoomAt(9, 3)));
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(small->GetObjectCount(), 1);
  EXPECT_FLOAT_EQ(Rooms()->GetHouseScore(), small->BasicScore() + large->BasicScore());
  EXPECT_FLOAT_EQ(small->BasicScore() - large->BasicScore(), -48.0f + 24.0f * 10.0f / 12.0f);
  ASSERT_FALSE(clock.areas.empty());
  EXPECT_EQ(clock.areas.back(), 72);
  // Nothing is recomputed while the manager is clean; a changed room is.
  clock.areas.clear();
  Rooms()->UpdateRoomsData();
  EXPECT_TRUE(clock.areas.empty());
  Rooms()->RoomScoreChanged(small->GetRoomID());
  EXPECT_TRUE(small->IsDirty());
  EXPECT_FALSE(large->IsDirty());
  Rooms()->UpdateRoomsData();
  EXPECT_EQ(clock.areas.size(), 1u);
  EXPECT_FALSE(small->IsDirty());
  // An object's light change reaches the rooms of the lot it stands on.
  ASSERT_NE(cXObject::sWorldHooks.roomLightingChanged, nullptr);
  cXObject::sWorldHooks.roomLightingChanged(thing, small->GetRoomID());
  EXPECT_TRUE(small->IsDirty());
  EXPECT_TRUE(Rooms()->IsDirty());
}

TEST_F(RoomScoreLotTest, OverheadLightsLightADarkRoomWithATypeTwoObjectAndNoLamp) {
  AddTestBox(Walls(), 2, 2, 4, 4, 1);
  cXObject* statue = Make(kTukDef, 1);  // of type 2
  statue->SetData(8, 0);
  Stand(statue, Centre(3, 3));
  m_objects->SetTileObjectID(CTilePt(Centre(3, 3), 1), statue->GetID());
  m_layout->SetPlayerLogicalLot(m_lot);
  ComputeRooms();
  Room* room = Rooms()->GetRoom(static_cast<unsigned char>(RoomAt(3, 3)));
  ASSERT_NE(room, nullptr);
  Rooms()->UpdateRoomsData();
  EXPECT_FLOAT_EQ(room->GetAmbientLight(), 0.0f);
  room->SetOverheadLights(true);
  EXPECT_TRUE(room->GetOverheadLights());
  EXPECT_TRUE(room->IsDirty());  // relit on the player's lot
  EXPECT_FLOAT_EQ(room->GetAmbientLight(), 0.8f);
  Rooms()->UpdateRoomsData();
  EXPECT_FLOAT_EQ(room->GetAmbientLight(), 0.8f);
  // A light contributor of its own leaves the room's light as computed.
  statue->SetData(40, 0x400);
  Rooms()->RoomScoreChanged(room->GetRoomID());
  Rooms()->UpdateRoomsData();
  EXPECT_EQ(room->GetLightContributors(), 1);
  EXPECT_FLOAT_EQ(room->GetAmbientLight(), 0.0f);
  // A pool room is lit; the outside room ignores the switch.
  room->SetIsPool(true);
  EXPECT_FLOAT_EQ(room->GetAmbientLight(), 0.8f);
  Room* outside = Rooms()->GetRoom(static_cast<unsigned char>(0));
  outside->SetOverheadLights(true);
  EXPECT_FALSE(outside->GetOverheadLights());
  m_layout->SetPlayerLogicalLot(nullptr);
}
