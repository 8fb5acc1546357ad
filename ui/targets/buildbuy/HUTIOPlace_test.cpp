// Recipes built on a 32 x 32 player's lot: the floor and wall layers a generated shell leaves at
// two directions, what stands in the way, protected objects moved in place of new ones, stairs,
// a second object on a tile, existing walls and floors, a shell that cannot be made.
#include "ui/targets/buildbuy/HUTIO.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/app/EGlobal.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/interactor/ObjectToolTestBits.h"
#include "game/simulator/objects/Commander.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/TileWalls.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "tools/hutrecipe/HutRecipeWriter.h"

namespace {

constexpr int32_t kHutShellGuid = 0x5301;
constexpr int32_t kHutLampGuid = 0x5302;
constexpr int32_t kHutStairsGuid = 0x5303;
constexpr int32_t kHutStiffGuid = 0x5304;  // no rotation step
constexpr int32_t kHutLampPrice = 40;

// Made before any fixture, so that it answers after the fixtures' own (the newest answers
// first): the stiff object loses the rotation step the fixture gives every object.
class StiffObjects : public Commander {
 public:
  bool DoCommand(short command, int argument) override {
    if (!active || command != kCmdObjectCreated) return false;
    cXObject* object = InteractorModule::GetObjectFromInt16(short(argument));
    if (object != nullptr && object->GetDefinitionGUID() == uint32_t(kHutStiffGuid))
      object->SetData(23, 0);
    return false;
  }
  bool active = false;
} g_stiffObjects;

class HutPlaceTest : public InteractorModule::ObjectToolTest {
 protected:
  // The tool fixture's catalogue with a shell, a lamp, stairs and an object that does not turn.
  static ObjectDatabaseWriter HutDatabase() {
    namespace F = ObjDefFields;
    ObjectDatabaseWriter db = Database();
    db.Namespace("hutshell").AddObject(
        1, kHutShellGuid, ObjDbDefinitionRecord({{F::kObjectType, 1}, {F::kBuildModeType, 10}}));
    db.Namespace("hutlamp").AddObject(
        1, kHutLampGuid, ObjDbDefinitionRecord({{F::kObjectType, 1}, {F::kPrice, kHutLampPrice}}));
    db.Namespace("hutstairs").AddObject(
        1, kHutStairsGuid, ObjDbDefinitionRecord({{F::kObjectType, 1}, {F::kBuildModeType, 13}}));
    db.Namespace("hutstiff").AddObject(1, kHutStiffGuid,
                                       ObjDbDefinitionRecord({{F::kObjectType, 1}}));
    return db;
  }

  // Objects made for a recipe get what the catalogue's init trees give; the shell takes no room.
  class MadeObjects : public Commander {
   public:
    bool DoCommand(short command, int argument) override {
      if (command != kCmdObjectCreated) return false;
      cXObject* object = InteractorModule::GetObjectFromInt16(short(argument));
      if (object == nullptr) return false;
      Prepare(object);
      const uint32_t guid = object->GetDefinitionGUID();
      if (guid == uint32_t(kHutShellGuid)) {
        object->SetData(8, short(object->GetData(8) | 0x4));
        object->SetData(63, 0);
      }
      return false;
    }
  };

  void SetUp() override {
    ObjectToolTest::SetUp();
    m_catalogue.reset();
    m_catalogue = std::make_unique<InstalledObjectCatalogue>(HutDatabase());
    g_stiffObjects.active = true;
  }
  void TearDown() override {
    g_stiffObjects.active = false;
    ObjectToolTest::TearDown();
  }

  static bool Read(HutRecipe& recipe, const HutRecipeWriter& writer) {
    return HUTIO::ReadHutRecipe(recipe, writer.Bytes().data(), writer.Bytes().size());
  }

  // Rows y = 6..15 of columns x = 6..15: the floor ('.' for none, else the floor's letter) or the
  // wall segments (hex digit, '.' for none) on level 1.
  static std::vector<std::string> Dump(bool walls) {
    std::vector<std::string> rows;
    cFixedWorld* world = GetFixedWorld();
    for (int y = 6; y < 16; ++y) {
      std::string row;
      for (int x = 6; x < 16; ++x) {
        const CTilePt tile(x, y, 1);
        if (walls) {
          const unsigned segments = world->GetWall(tile).getTileWallSegments() & 0x3F;
          row += segments == 0 ? '.' : "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!?"[segments];
        } else {
          const unsigned floor = world->GetFloor(tile);
          row += floor == 0 ? '.' : char('a' + floor % 26);
        }
      }
      rows.push_back(row);
    }
    return rows;
  }

  std::vector<cXObject*> ObjectsOf(uint32_t guid) {
    std::vector<cXObject*> found;
    for (cXObject* o = m_world->objects.GetFirst(); o != nullptr; o = o->GetNext())
      if (o->GetDefinitionGUID() == guid && o->GetLevel() != 0) found.push_back(o);
    return found;
  }

  MadeObjects m_made;
  HUTIO m_io;
  HUTIO::ProtectedObjects m_kept;
};

TEST_F(HutPlaceTest, GeneratedShellLeavesItsFloorsAndWallsTurned) {
  struct Case {
    int direction;
    std::vector<std::string> floors, walls;
  };
  // A 4 x 3 room floored with pattern 2 at (10, 10): direction 0 keeps it, direction 2 turns it a
  // quarter about the origin, (x, y) to (-y, x).
  const std::vector<Case> cases = {
      {0,
       {"..........", "..........", "..........", "..........", "....cccc..", "....cccc..",
        "....cccc..", "..........", "..........", ".........."},
       // Each tile keeps its x - 1 (1) and y - 1 (2) walls and mirrors its neighbours' (4, 8).
       {"..........", "..........", "..........", "....8888..", "...432261.", "...41..41.",
        "...4988c1.", "....2222..", "..........", ".........."}},
      {2,
       {"..........", "..........", "..........", "..........", "..ccc.....", "..ccc.....",
        "..ccc.....", "..ccc.....", "..........", ".........."},
       {"..........", "..........", "..........", "..888.....", ".43261....", ".41.41....",
        ".41.41....", ".498c1....", "..222.....", ".........."}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    HutRecipe recipe;
    ASSERT_TRUE(Read(recipe, HutRecipeWriter::Room(4, 3, 2, 5, 16, 100)));
    ASSERT_TRUE(m_io.PlaceHut(&recipe, CTilePt(10, 10, 1), c.direction, kHutShellGuid, m_kept,
                              false));
    EXPECT_EQ(Dump(false), c.floors) << c.direction;
    EXPECT_EQ(Dump(true), c.walls) << c.direction;
    ASSERT_EQ(ObjectsOf(kHutShellGuid).size(), 1u);
    EXPECT_EQ(ObjectsOf(kHutShellGuid)[0]->GetData(43) & 0x2B, 0x20);
  }
}

TEST_F(HutPlaceTest, ObjectsAreTurnedKeptOrMovedInPlaceOfNewOnes) {
  // The lamp at (1, 1) turned by the record's 2 and the shell's 2; stairs left out; the object
  // without a rotation step placed unturned; a lamp already standing at (12, 12) kept alone.
  cXObject* standing = MakeAt(kHutLampGuid, 12, 12);
  ASSERT_NE(standing, nullptr);
  HutRecipe recipe;
  ASSERT_TRUE(Read(recipe, HutRecipeWriter::Room(4, 3, 2, 5, 16, 100)
                               .Object(1, 1, 1, 2, kHutLampGuid)
                               .Object(2, 2, 1, 0, kHutLampGuid)
                               .Object(0, 1, 1, 0, kHutStairsGuid)
                               .Object(2, 0, 1, 4, kHutStiffGuid)));
  ASSERT_TRUE(m_io.PlaceHut(&recipe, CTilePt(10, 10, 1), 0, kHutShellGuid, m_kept, false));
  const std::vector<cXObject*> lamps = ObjectsOf(kHutLampGuid);
  ASSERT_EQ(lamps.size(), 2u);
  EXPECT_TRUE(ObjectsOf(kHutStairsGuid).empty());
  ASSERT_EQ(ObjectsOf(kHutStiffGuid).size(), 1u);
  EXPECT_EQ(ObjectsOf(kHutStiffGuid)[0]->GetData(1), 0);
  for (cXObject* lamp : lamps) {
    if (lamp == standing) continue;
    EXPECT_EQ(lamp->GetCTilePt().GetX(), 11);
    EXPECT_EQ(lamp->GetCTilePt().GetY(), 11);
    EXPECT_EQ(lamp->GetData(1), 2);
  }
  for (const HRObjectRecord& record : recipe.objects)
    EXPECT_EQ(record.pass, record.guid == uint32_t(kHutStairsGuid) ? 0 : -1) << record.guid;
}

TEST_F(HutPlaceTest, AProtectedObjectMovesInPlaceOfTheRecipes) {
  cXObject* kept = MakeAt(kHutLampGuid, 3, 3);
  ASSERT_NE(kept, nullptr);
  m_kept[{{3, 3, 1}, uint32_t(kHutLampGuid)}] = kept;
  HutRecipe recipe;
  ASSERT_TRUE(Read(recipe, HutRecipeWriter::Room(3, 3, 2, 5, 16, 100)
                               .Object(1, 2, 1, 2, kHutLampGuid)));
  ASSERT_TRUE(m_io.PlaceHut(&recipe, CTilePt(10, 10, 1), 4, kHutShellGuid, m_kept, false));
  EXPECT_EQ(ObjectsOf(kHutLampGuid).size(), 1u);
  ASSERT_EQ(m_kept.size(), 1u);
  // (1, 2) turned a half: (-1, -2) from the origin; the direction (4 + 2) & 6.
  const auto& [key, object] = *m_kept.begin();
  EXPECT_EQ(object, kept);
  EXPECT_EQ(key.first, std::make_tuple(9, 8, 1));
  EXPECT_EQ(key.second, uint32_t(kHutLampGuid));
  EXPECT_EQ(kept->GetData(1), 6);
}

TEST_F(HutPlaceTest, ExistingWallsAndFloorsStay) {
  cFixedWorld* world = GetFixedWorld();
  world->SetFloor(CTilePt(10, 10, 1), 7);
  TileWalls walls = world->GetWall(CTilePt(10, 10, 1));
  walls.AddWall(kWallXMinus);
  walls.SetStyle(12, kWallXMinus);
  walls.SetPattern(33, kWallXMinus, 0);
  world->SetWall(CTilePt(10, 10, 1), walls);
  HutRecipe recipe;
  ASSERT_TRUE(Read(recipe, HutRecipeWriter::Room(2, 2, 2, 5, 16, 100)));
  ASSERT_TRUE(m_io.PlaceHut(&recipe, CTilePt(10, 10, 1), 0, kHutShellGuid, m_kept, false));
  EXPECT_EQ(world->GetFloor(CTilePt(10, 10, 1)), 7);
  EXPECT_EQ(world->GetFloor(CTilePt(11, 10, 1)), 2);
  const TileWalls after = world->GetWall(CTilePt(10, 10, 1));
  EXPECT_EQ(after.GetStyle(kWallXMinus), 12);
  EXPECT_EQ(after.GetPattern(kWallXMinus, 0), 33);
  EXPECT_EQ(after.GetStyle(kWallYMinus), 1);
  EXPECT_EQ(after.GetPattern(kWallYMinus, 0), 5);
}

TEST_F(HutPlaceTest, NothingIsBuiltWithoutTheShellOrARecipe) {
  HutRecipe recipe;
  ASSERT_TRUE(Read(recipe, HutRecipeWriter::Room(2, 2, 2, 5, 16, 100)
                               .Object(0, 0, 1, 0, kHutLampGuid)));
  // An unknown shell, and the grid tile, which a recipe never builds.
  for (uint32_t shell : {0x5399u, 1079u}) {
    EXPECT_FALSE(m_io.PlaceHut(&recipe, CTilePt(10, 10, 1), 0, shell, m_kept, false)) << shell;
    EXPECT_EQ(GetFixedWorld()->GetFloor(CTilePt(10, 10, 1)), 0);
    EXPECT_FALSE(GetFixedWorld()->HasWalls(CTilePt(10, 10, 1)));
    EXPECT_TRUE(ObjectsOf(kHutLampGuid).empty());
  }
  EXPECT_FALSE(m_io.PlaceHut(nullptr, CTilePt(10, 10, 1), 0, kHutShellGuid, m_kept, false));
  HutRecipe unread;
  EXPECT_FALSE(m_io.PlaceHut(&unread, CTilePt(10, 10, 1), 0, kHutShellGuid, m_kept, false));
}

TEST_F(HutPlaceTest, LocationNeedsALotWithoutShellAndRoomForTheRecipe) {
  LogicalLot* lot = LotsLayout::GetInstance()->GetPlayerLogicalLot();
  ASSERT_NE(lot, nullptr);
  const int edge = int(lot->GetBound().max.x - lot->GetBound().min.x);
  struct Case {
    int size;
    bool valid;
  } cases[] = {{edge - 1, true}, {edge, true}, {edge + 1, false}};
  for (const Case& c : cases) {
    HutRecipe recipe;
    ASSERT_TRUE(Read(recipe, HutRecipeWriter::Room(2, 2, 2, 5, c.size, 100)));
    EXPECT_EQ(m_io.IsValidFinalHutLocation(&recipe, CTilePt(10, 10, 1), 0), c.valid) << c.size;
  }
  HutRecipe recipe;
  ASSERT_TRUE(Read(recipe, HutRecipeWriter::Room(2, 2, 2, 5, 16, 100)));
  EXPECT_FALSE(m_io.IsValidFinalHutLocation(nullptr, CTilePt(10, 10, 1), 0));
  ASSERT_TRUE(m_io.PlaceHut(&recipe, CTilePt(10, 10, 1), 0, kHutShellGuid, m_kept, false));
  ASSERT_NE(lot->GetShell(), nullptr);
  EXPECT_FALSE(m_io.IsValidFinalHutLocation(&recipe, CTilePt(4, 4, 1), 0));
  // The debug option accepts a lot that already has a shell.
  _globals.GetCheatRecord().can_place_without_restriction = true;
  EXPECT_TRUE(m_io.IsValidFinalHutLocation(&recipe, CTilePt(4, 4, 1), 0));
}

TEST_F(HutPlaceTest, AShellWithoutALevelInItsNameIsNeitherUpgradedNorReset) {
  LogicalLot* lot = LotsLayout::GetInstance()->GetPlayerLogicalLot();
  ASSERT_NE(lot, nullptr);
  // Without a shell any level can be built.
  EXPECT_TRUE(HUTIO::CanUpgradeShell(0));
  HutRecipe recipe;
  ASSERT_TRUE(Read(recipe, HutRecipeWriter::Room(2, 2, 2, 5, 16, 100)));
  ASSERT_TRUE(m_io.PlaceHut(&recipe, CTilePt(10, 10, 1), 0, kHutShellGuid, m_kept, false));
  cXObject* shell = lot->GetShell();
  ASSERT_NE(shell, nullptr);
  EXPECT_FALSE(HUTIO::CanUpgradeShell(0));
  EXPECT_FALSE(HUTIO::CanUpgradeShell(2));
  HUTIO::UpgradeShell(0);
  HUTIO::ResetShellToRecipe(lot, false);
  EXPECT_EQ(lot->GetShell(), shell);
  EXPECT_EQ(ObjectsOf(kHutShellGuid).size(), 1u);
  EXPECT_EQ(GetFixedWorld()->GetFloor(CTilePt(11, 11, 1)), 2);
}

// What an upgrade takes away: the walls the player built on the lot (a wall through the room and
// a fence outside it) and what is hung on or set against them on either of their tiles, once
// each; the shell's own walls, the ones its recipe built at its tile and direction, stay with
// whatever stands against them.
TEST_F(HutPlaceTest, AnUpgradeTakesThePlayersWallsAndWhatStandsAgainstThem) {
  const auto addWall = [](int x, int y, TileWallsSegment segment, int style) {
    cFixedWorld* world = GetFixedWorld();
    TileWalls walls = world->GetWall(CTilePt(x, y, 1));
    walls.AddWall(segment);
    walls.SetStyle(WallStyle(style), segment);
    world->SetWall(CTilePt(x, y, 1), walls);
  };
  const auto wallLamp = [this](int x, int y, int flags) {
    cXObject* lamp = MakeAt(kHutLampGuid, x, y);
    if (lamp != nullptr) lamp->SetData(13, short(flags));
    return lamp;
  };
  LogicalLot* lot = LotsLayout::GetInstance()->GetPlayerLogicalLot();
  ASSERT_NE(lot, nullptr);
  HutRecipe recipe;
  ASSERT_TRUE(Read(recipe, HutRecipeWriter::Room(4, 3, 2, 5, 16, 100)));

  // The shell alone, at both directions: a lamp on its wall is not the upgrade's business.
  for (int direction : {0, 2}) {
    TearDown();
    SetUp();
    ASSERT_TRUE(m_io.PlaceHut(&recipe, CTilePt(10, 10, 1), direction, kHutShellGuid, m_kept,
                              false));
    ASSERT_NE(wallLamp(10, 10, 0x1), nullptr);
    lot = LotsLayout::GetInstance()->GetPlayerLogicalLot();
    EXPECT_TRUE(
        HUTIO::CollectPlayerWallObjects(lot, &recipe, CTilePt(10, 10, 1), direction, false).empty())
        << direction;
  }

  TearDown();
  SetUp();
  lot = LotsLayout::GetInstance()->GetPlayerLogicalLot();
  ASSERT_TRUE(m_io.PlaceHut(&recipe, CTilePt(10, 10, 1), 0, kHutShellGuid, m_kept, false));
  const std::vector<std::string> shellOnly = Dump(true);
  addWall(12, 11, kWallXMinus, 1);  // through the room, between x = 11 and x = 12
  addWall(16, 10, kWallXMinus, 2);  // a fence outside
  cXObject* onPlayerWall = wallLamp(12, 11, 0x1);
  cXObject* acrossIt = wallLamp(11, 11, 0x2);
  cXObject* loose = wallLamp(11, 12, 0);  // beside nothing the player built, and not wall-placed
  cXObject* onShellWall = wallLamp(10, 11, 0x8);
  cXObject* byTheFence = wallLamp(15, 10, 0x4);
  for (cXObject* lamp : {onPlayerWall, acrossIt, loose, onShellWall, byTheFence})
    ASSERT_NE(lamp, nullptr);
  const std::vector<cXObject*> expected = {acrossIt, onPlayerWall, byTheFence};
  EXPECT_EQ(HUTIO::CollectPlayerWallObjects(lot, &recipe, CTilePt(10, 10, 1), 0, false), expected);
  EXPECT_TRUE(GetFixedWorld()->GetWall(CTilePt(12, 11, 1)).HasWall(kWallXMinus))
      << "counting leaves the walls";
  // Without the shell's recipe every wall is the player's.
  EXPECT_EQ(HUTIO::CollectPlayerWallObjects(lot, nullptr, CTilePt(10, 10, 1), 0, false).size(),
            4u);

  EXPECT_EQ(HUTIO::CollectPlayerWallObjects(lot, &recipe, CTilePt(10, 10, 1), 0, true), expected);
  EXPECT_EQ(Dump(true), shellOnly) << "the player's walls are gone, the shell's stand";
  EXPECT_FALSE(GetFixedWorld()->HasWalls(CTilePt(16, 10, 1)));
  EXPECT_TRUE(HUTIO::CollectPlayerWallObjects(lot, &recipe, CTilePt(10, 10, 1), 0, false).empty());
}

}  // namespace
