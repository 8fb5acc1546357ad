/*
 * Drives the influence map of the fixed world directly with influence items built as locals, so
 * areas, tile lists, limits and the target check are seen without the influence system registering
 * anything. The fixture takes the map from the world once the base set-up has run. The tests place
 * sources by lot-local tiles, put items on the map and compare an item's own tile list, in world
 * tiles, with what is expected or with what the map lists there. The map keeps plain pointers, so
 * an item that covers tiles is taken off before its test ends.
 */
#include "game/simulator/routing/PassiveInfluenceMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "game/simulator/routing/PassiveInfluenceSystem.h"
#include "game/simulator/routing/RouteTestBits.h"
#include "game/simulator/routing/TileWorldTestBits.h"

namespace {

// An object whose reaction tree (entry point 13) answers as told, setting its temporary 0.
class ReactingThing : public cXObject {
 public:
  using cXObject::cXObject;
  bool RunTree(ObjEntryPoint entryPoint, short stackObject, short* params) override {
    // Other entry points keep the base behaviour, so only the reaction tree is scripted here.
    if (entryPoint != 13) return cXObject::RunTree(entryPoint, stackObject, params);
    heard.push_back(params != nullptr ? params[0] : 0);
    // The duration is set before answering because the map reads temporary 0 after the tree has
    // accepted.
    SetTemp(0, ticks);
    return answer;
  }
  bool answer = true;
  short ticks = 0;
  // One entry per run of the reaction tree, holding its first parameter, so the size tells how
  // often the object was asked.
  std::vector<short> heard;
};

}  // namespace

class InfluenceMapTest : public RouteLotTest {
 protected:
  void SetUp() override {
    RouteLotTest::SetUp();
    m_map = GetFixedWorld()->GetPassiveInfluenceMap();
    ASSERT_NE(m_map, nullptr);
    ASSERT_EQ(PassiveInfluenceMap::s_passiveInfluenceMap, m_map);
  }
  // A set drops order and duplicates, so two areas compare equal when they cover the same tiles.
  static std::set<std::pair<int, int>> Tiles(const PassiveInfluenceItem& item) {
    std::set<std::pair<int, int>> tiles;
    for (const TilePt& t : item.GetTileVector()) tiles.insert({t.x, t.y});
    return tiles;
  }
  PassiveInfluenceMap* m_map = nullptr;
};

TEST_F(InfluenceMapTest, TheMapIsTheWorldsSizeAndGoesWithIt) {
  EXPECT_EQ(m_map->GetWidth(), 64);
  EXPECT_EQ(m_map->GetHeight(), 64);
  // 5 + 3 * 64 = 197: neighbours in y are adjacent, a step in x is a whole column.
  EXPECT_EQ(m_map->GetTileIndex(3, 5), 5 + 3 * 64);
  // From here m_map points to a destroyed map, so only the static pointer is read; a world is made
  // again so that the fixture does not end without one.
  cFixedWorld::DestroyTheWorld();
  EXPECT_EQ(PassiveInfluenceMap::s_passiveInfluenceMap, nullptr);
  cFixedWorld::CreateTheWorld();
}

TEST_F(InfluenceMapTest, AConeFacingPlusXCoversItsSourceAndWidensAheadOfIt) {
  // Facing 2 is the angle 0 (+x); the source stands on local tile (10, 10).
  cXObject* lamp = Thing(1, Centre(10, 10), 2);
  const int sx = kLotX + 10, sy = kLotY + 10;
  PassiveInfluenceObject cone(lamp, 0, 3, 0x04, 1);
  m_map->AddItemToMap(&cone);
  const auto tiles = Tiles(cone);
  EXPECT_TRUE(tiles.count({sx, sy}));
  int widest = 0, maxX = sx;
  std::map<int, int> perColumn;
  for (const auto& [x, y] : tiles) {
    EXPECT_GE(x, sx) << "behind the source at " << x << "," << y;
    EXPECT_LE(std::abs(y - sy), 2) << x << "," << y;
    maxX = std::max(maxX, x);
    widest = std::max(widest, ++perColumn[x]);
  }
  EXPECT_EQ(maxX, sx + 3);
  // One tile at the source and at least three at the far end show the widening; a strip of
  // constant width would fail one of the two.
  EXPECT_EQ(perColumn[sx], 1);
  EXPECT_GE(perColumn[sx + 3], 3);
  // Every tile of the area lists the item.
  for (const auto& [x, y] : tiles) {
    const PassiveInfluenceMap::ItemList* list = m_map->GetListForTile(x, y);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::count(list->begin(), list->end(), &cone), 1);
  }
  m_map->RemoveItemFromMap(&cone);
}

TEST_F(InfluenceMapTest, AHexagonIgnoresTheFacingAndASquareCentresAhead) {
  cXObject* fountain = Thing(1, Centre(10, 10), 2);
  const int sx = kLotX + 10, sy = kLotY + 10;
  PassiveInfluenceObject hexagon(fountain, 3, 2, 0x04, 1);
  m_map->AddItemToMap(&hexagon);
  const auto facing2 = Tiles(hexagon);
  // The facing goes from 2 to 6. The second add recomputes the area from the new facing, so the
  // equal sets compare two separate calculations.
  fountain->SetData(1, 6);
  m_map->AddItemToMap(&hexagon);
  EXPECT_EQ(Tiles(hexagon), facing2);
  EXPECT_TRUE(facing2.count({sx, sy}));
  // The edge behind the source may fall one or two tiles away, while the edge ahead is fixed at
  // two.
  EXPECT_TRUE(facing2.count({sx - 2, sy}) || facing2.count({sx - 1, sy}));
  EXPECT_TRUE(facing2.count({sx + 2, sy}));
  m_map->RemoveItemFromMap(&hexagon);

  // A square of radius 3: m = 2 tiles ahead, 5 x 5 tiles.
  fountain->SetData(1, 2);
  PassiveInfluenceObject square(fountain, 4, 3, 0x04, 1);
  m_map->AddItemToMap(&square);
  std::set<std::pair<int, int>> expected;
  // With the centre on (sx + 2, sy), two tiles to each side give x from sx to sx + 4 and y from sy
  // - 2 to sy + 2, with the source's own tile on the near edge.
  for (int x = sx; x <= sx + 4; ++x)
    for (int y = sy - 2; y <= sy + 2; ++y) expected.insert({x, y});
  EXPECT_EQ(Tiles(square), expected);
  // Its tiles go x outer, y inner, both ascending.
  ASSERT_EQ(square.GetTileVector().size(), 25u);
  // Entry 0 is (sx, sy - 2), so entry 1 is one step on in y with x unchanged.
  EXPECT_EQ(square.GetTileVector()[1].x, sx);
  EXPECT_EQ(square.GetTileVector()[1].y, sy - 1);
  m_map->RemoveItemFromMap(&square);

  // Another shape, or a source off the map, covers nothing.
  PassiveInfluenceObject odd(fountain, 6, 3, 0x04, 1);
  m_map->AddItemToMap(&odd);
  EXPECT_TRUE(odd.GetTileVector().empty());
  fountain->SetLocation(FTilePt(FInt(-16), FInt(-16)), 1);
  m_map->AddItemToMap(&square);
  EXPECT_TRUE(square.GetTileVector().empty());
  // Neither the odd shape nor the square off the map left an entry, so there is nothing to take
  // off here.
  EXPECT_EQ(m_map->GetTileCount(), 0u);
}

TEST_F(InfluenceMapTest, AddingTwiceListsOnceAndRemovingEmptiesTheTiles) {
  cXObject* lamp = Thing(1, Centre(10, 10), 2);
  PassiveInfluenceObject cone(lamp, 1, 2, 0x04, 1);
  PassiveInfluenceObject other(lamp, 3, 1, 0x04, 1);
  m_map->AddItemToMap(&cone);
  m_map->AddItemToMap(&other);
  const size_t tiles = m_map->GetTileCount();
  m_map->AddItemToMap(&cone);
  // The count alone would not show a double entry on a tile, so the lists are searched for the
  // item as well.
  EXPECT_EQ(m_map->GetTileCount(), tiles);
  for (const TilePt& t : cone.GetTileVector()) {
    const auto* list = m_map->GetListForTile(t.x, t.y);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::count(list->begin(), list->end(), &cone), 1);
  }
  m_map->RemoveItemFromMap(&cone);
  EXPECT_TRUE(cone.GetTileVector().empty());
  m_map->RemoveItemFromMap(&other);
  // The count reaches 0 only when both items are off, since a tile's entry goes with its last
  // item.
  EXPECT_EQ(m_map->GetTileCount(), 0u);
  EXPECT_EQ(m_map->GetListForTile(kLotX + 10, kLotY + 10), nullptr);
}

TEST_F(InfluenceMapTest, PersonInfluencesKeepToTheirRoomOrLot) {
  // A room over local (2..5, 2..5); the source stands inside it by its x + 1 wall.
  AddTestBox(Walls(), 2, 2, 5, 5, 1);
  ComputeRooms();
  cXObject* painting = Thing(1, Centre(5, 3), 2);
  // The source needs a room other than 0, or the comparison below would not show the cut at the
  // walls.
  ASSERT_NE(painting->GetRoom(), 0);
  PassiveInfluencePersonCustom sameRoom(painting, 0, 3, 3, 0, InfluenceMoodlet{4, 1},
                                        PassiveInfluencePerson::kSameRoom);
  m_map->AddItemToMap(&sameRoom);
  // The loop below would pass on an empty list, so the area must first be shown to have tiles.
  ASSERT_FALSE(sameRoom.GetTileVector().empty());
  for (const TilePt& t : sameRoom.GetTileVector())
    EXPECT_EQ(RoomAt(t.x - kLotX, t.y - kLotY), painting->GetRoom()) << t.x << "," << t.y;
  // Unlimited, the same hexagon reaches outside the room.
  PassiveInfluencePersonCustom anywhere(painting, 0, 3, 3, 0, InfluenceMoodlet{4, 1},
                                        PassiveInfluencePerson::kNoLimitation);
  m_map->AddItemToMap(&anywhere);
  EXPECT_GT(anywhere.GetTileVector().size(), sameRoom.GetTileVector().size());
  // Off every logical lot a same-room item covers nothing.
  cXObject* stray = Thing(2, FTilePt(40, 40), 2);
  PassiveInfluencePersonCustom lost(stray, 0, 3, 2, 0, InfluenceMoodlet{4, 1},
                                    PassiveInfluencePerson::kSameRoom);
  m_map->AddItemToMap(&lost);
  // An item without tiles is on no list of the map, which is why this one is missing from the
  // removal at the end.
  EXPECT_TRUE(lost.GetTileVector().empty());
  // The same lot: the lot's 1-based place in the layout against object data 72.
  cXObject* edge = Thing(3, Centre(0, 10), 2);
  edge->SetData(72, 1);
  PassiveInfluencePersonCustom sameLot(edge, 0, 3, 3, 0, InfluenceMoodlet{4, 1},
                                       PassiveInfluencePerson::kSameLot);
  m_map->AddItemToMap(&sameLot);
  ASSERT_FALSE(sameLot.GetTileVector().empty());
  // The source stands on the lot's first column, so a radius of 3 would cross the border towards
  // smaller x; that is the side tested.
  for (const TilePt& t : sameLot.GetTileVector()) EXPECT_GE(t.x, kLotX);
  // Object items are never limited.
  PassiveInfluenceObject object(edge, 3, 3, 0x04, 1);
  m_map->AddItemToMap(&object);
  EXPECT_TRUE(std::any_of(object.GetTileVector().begin(), object.GetTileVector().end(),
                          [](const TilePt& t) { return t.x < kLotX; }));
  for (PassiveInfluenceItem* item :
       std::initializer_list<PassiveInfluenceItem*>{&sameRoom, &anywhere, &sameLot, &object})
    m_map->RemoveItemFromMap(item);
}

TEST_F(InfluenceMapTest, ATargetDeclinesOrIsNotOfferedTheSameSourceAgain) {
  cXObject* sprinkler = Thing(1, Centre(10, 10), 2);
  auto* plant = Make<ReactingThing>(kThingDef, 2);
  plant->SetData(8, 0);
  Stand(plant, Centre(11, 10));
  // Both items have the same source and area and differ in kind: 35 matches the target, 36 does
  // not.
  PassiveInfluenceObject spray(sprinkler, 3, 2, 0x04, 35);
  PassiveInfluenceObject other(sprinkler, 3, 2, 0x04, 36);
  m_map->AddItemToMap(&other);
  m_map->AddItemToMap(&spray);
  PassiveInfluenceTarget target(plant, 35);
  // The target is not listed on the map; this gives it the one tile whose list the check looks up.
  m_map->CalculateTargetArea(&target);
  ASSERT_EQ(target.GetTileVector().size(), 1u);

  plant->answer = false;
  EXPECT_EQ(m_map->CheckObjectInfluence(&target), 0);
  // A declined source is not remembered, so the next check may offer it again at once.
  EXPECT_TRUE(target.GetAppliedSources().empty());
  plant->answer = true;
  plant->ticks = 12;
  EXPECT_EQ(m_map->CheckObjectInfluence(&target), 1);
  ASSERT_EQ(target.GetAppliedSources().size(), 1u);
  EXPECT_EQ(target.GetAppliedSources()[0].source, sprinkler);
  EXPECT_EQ(target.GetAppliedSources()[0].ticks, 12);
  // Two runs, the declined and the accepted one, each given the sprinkler's ID 1.
  EXPECT_EQ(plant->heard, (std::vector<short>{1, 1}));
  // Applied: not offered again; the other kind never.
  EXPECT_EQ(m_map->CheckObjectInfluence(&target), 1);
  EXPECT_EQ(plant->heard.size(), 2u);
  // A tree that sets no duration keeps the source 30 ticks.
  target.GetAppliedSources().clear();
  plant->ticks = 0;
  m_map->CheckObjectInfluence(&target);
  ASSERT_EQ(target.GetAppliedSources().size(), 1u);
  EXPECT_EQ(target.GetAppliedSources()[0].ticks, 30);
  m_map->RemoveItemFromMap(&spray);
  m_map->RemoveItemFromMap(&other);
}
