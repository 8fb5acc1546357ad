#include "game/simulator/routing/cFixedWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "engine/utility/StackString.h"
#include "game/simulator/files/IFFResFile2.h"
#include "game/simulator/files/MemFileTestDevice.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/TileWorldTestBits.h"
#include "tools/arrayres/WorldWriter.h"

namespace {

typedef std::vector<uint8_t> WorldBytes;

WorldBytes StreamWorld(cFixedWorld& world) {
  ReconBuffer counter;
  world.DoStream(&counter, 226);
  WorldBytes out(size_t(counter.GetPosition()));
  ReconBuffer writer(out.data(), int(out.size()), ReconBuffer::kWrite);
  world.DoStream(&writer, 226);
  EXPECT_FALSE(writer.Failed());
  return out;
}

// Reads the stream into the world: whether it read whole and sound.
bool ReadWorld(cFixedWorld& world, WorldBytes bytes) {
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  world.DoStream(&reader, 226);
  return !reader.Failed() && reader.GetPosition() == int(bytes.size());
}

void AddWorldResource(iResFile& file, short id, const WorldBytes& bytes, const char* name) {
  Memory::HandleNode* handle = Memory::HAlloc_nodbg(MainHeap(), int(bytes.size()));
  ASSERT_NE(nullptr, handle);
  std::memcpy(Memory::HLock(handle), bytes.data(), bytes.size());
  file.Add(handle, cFixedWorld::kArrayResourceType, id, name, false);
  file.Write(handle);
}

// A world-size byte layer of levels levels where the tile (x, y) of level z holds fill(x, y, z).
template <class Fill>
void AddByteLayer(iResFile& file, short id, int size, int levels, Fill fill) {
  for (int z = 0; z < levels; ++z) {
    std::vector<uint8_t> bytes;
    for (int x = 0; x < size; ++x)
      for (int y = 0; y < size; ++y) bytes.push_back(fill(x, y, z));
    AddWorldResource(file, short(id | z),
                     arrayres::WriteArray(arrayres::WorldLayerLevel(size, size, 1, bytes), true),
                     "Layer");
  }
}

void AddWallLayer(iResFile& file, short id, int size, int levels) {
  for (int z = 0; z < levels; ++z) {
    AddWorldResource(file, short(id | z),
                     arrayres::WriteArray(arrayres::WorldLayerLevel(size, size, 8, {}), true),
                     "Walls");
  }
}

}  // namespace

class WorldFileTest : public TileWorldTest {
 protected:
  void SetUp() override {
    TileWorldTest::SetUp();
    ASSERT_EQ(0, m_file.iResFile::Open(StackString<64>("world.iff"), iResFile::kOpenReplace));
  }
  MemFileTestDevice m_device;
  IFFResFile2 m_file;
};

TEST_F(TileWorldTest, BoundsLeaveTheOuterRingsOfTheWorld) {
  // The world is 32 by 32 tiles.
  struct Case {
    int x;
    bool outOfGrid;
    bool outOfBounds;
  };
  const Case cases[] = {
      {0, true, true},    {1, false, true},  {2, false, false},
      {29, false, false}, {30, false, true}, {31, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(c.outOfGrid, World().OutOfGrid(CTilePt(c.x, 10, 1)));
    EXPECT_EQ(c.outOfBounds, World().OutOfBounds(CTilePt(c.x, 10, 1)));
    EXPECT_EQ(c.outOfBounds, World().OutOfBounds(CTilePt(10, c.x, 1)));
    EXPECT_EQ(c.outOfBounds, World().OutOfBuildingBounds(CTilePt(c.x, 10, 1), false));
    EXPECT_EQ(c.outOfBounds, World().OutOfBounds(FTilePt(FInt(16 * c.x + 15), FInt(16 * 10))));
  }
  // Sizes above the world layout's or below 8 are refused.
  EXPECT_FALSE(World().SetSize(33, 20, true));
  EXPECT_FALSE(World().SetSize(7, 20, true));
  EXPECT_EQ(32, World().GetXSize());
  EXPECT_TRUE(World().SetSize(8, 20, true));
  EXPECT_EQ(20, World().GetYSize());
}

TEST_F(TileWorldTest, TilesAreAnsweredByTheLotThatCoversThem) {
  LogicalLot* lot = AddLot(10, 12, 6, 5, 4);
  std::shared_ptr<TileDataSet> data = lot->GetTileDataSet();
  for (int level = 1; level <= 4; ++level) data->GetRoomLayer()[level - 1].Fill(7);
  EXPECT_EQ(0, World().GetRoom(CTilePt(11, 13, 0)));
  EXPECT_EQ(7, World().GetRoom(CTilePt(11, 13, 1)));
  EXPECT_EQ(7, World().GetRoom(CTilePt(11, 13, 4)));
  EXPECT_EQ(0, World().GetRoom(CTilePt(11, 13, 5)));
  EXPECT_EQ(0, World().GetRoom(CTilePt(9, 13, 1)));  // no lot there

  EXPECT_EQ(0, World().SetFloor(CTilePt(15, 16, 2), 9));
  EXPECT_EQ(9, data->GetFloorLayer().GetLocal(5, 4, 2));
  EXPECT_EQ(9, World().SetFloor(CTilePt(15, 16, 2), 3));
  World().SetFlags(CTilePt(10, 12, 1), kTileLocked | kTileRoof | kTileBuildable);
  EXPECT_FALSE(World().MayEditTile(CTilePt(10, 12, 1)));
  EXPECT_FALSE(World().IsBuildable(CTilePt(10, 12, 1)));
  EXPECT_FALSE(World().IsPlaceable(CTilePt(10, 12, 1)));
  EXPECT_TRUE(World().HasRoof(CTilePt(10, 12, 1)));
  EXPECT_TRUE(World().MayEditTile(CTilePt(11, 12, 1)));
  // Neutral answers where no lot is.
  EXPECT_TRUE(World().IsOutside(CTilePt(3, 3, 1)));
  EXPECT_FALSE(World().MayEditTile(CTilePt(3, 3, 1)));
  EXPECT_EQ(0, World().GetFlags(CTilePt(3, 3, 1)));
  World().SetWall(CTilePt(3, 3, 1), TileWalls());
  EXPECT_FALSE(World().HasWalls(CTilePt(3, 3, 1)));

  // Walls go through the world to the lot's local tile.
  TileWalls walls;
  walls.AddWall(kWallXMinus);
  walls.SetStyle(1, kWallXMinus);
  World().SetWall(CTilePt(12, 14, 1), walls);
  EXPECT_TRUE(World().HasWalls(CTilePt(12, 14, 1)));
  EXPECT_TRUE(World().GetWall(CTilePt(11, 14, 1)).HasWall(kWallXPlus));
}

TEST_F(TileWorldTest, TheWorldAnswersTheObjectsTileQuestionsWhileItLasts) {
  cFixedWorld::DestroyTheWorld();
  EXPECT_EQ(nullptr, cXObject::sWorldHooks.resolveRoomID);
  cFixedWorld::CreateTheWorld();
  LogicalLot* lot = AddLot(4, 4, 8, 8);
  AddTestBox(lot->GetTileDataSet()->GetWallLayer(), 2, 2, 3, 3, 1);
  lot->GetRoomManager()->ComputeRooms();
  const ObjectWorldHooks& hooks = cXObject::sWorldHooks;
  ASSERT_NE(nullptr, hooks.resolveRoomID);
  EXPECT_EQ(1, hooks.resolveRoomID(FTilePt(6, 6), 1));
  EXPECT_EQ(0, hooks.resolveRoomID(FTilePt(4, 4), 1));
  EXPECT_TRUE(hooks.isInside(CTilePt(7, 7, 1)));
  EXPECT_FALSE(hooks.isInside(CTilePt(4, 4, 1)));
  int segments = 0;
  EXPECT_TRUE(hooks.tileWallSegments(CTilePt(6, 6, 1), &segments));
  EXPECT_EQ(kWallXMinus | kWallYMinus, segments);
  EXPECT_FALSE(hooks.tileWallSegments(CTilePt(1, 1, 1), &segments));
  EXPECT_TRUE(hooks.outOfBounds(CTilePt(1, 5, 1)));
  EXPECT_TRUE(hooks.roomConnectedToPortal(CTilePt(6, 6, 1), 0));
  EXPECT_FALSE(hooks.roomConnectedToPortal(CTilePt(6, 6, 1), 1));
  // Shelter is the room's two lighting flags: the indoor room is enclosed and roofed, the
  // outside room neither, an unknown room answers nothing.
  lot->GetRoomManager()->ResetRoomStyles();
  bool enclosed = false, roofed = false;
  ASSERT_NE(nullptr, hooks.roomShelter);
  EXPECT_TRUE(hooks.roomShelter(EVec3(6.5f, 6.5f, 0.0f), 1, &enclosed, &roofed));
  EXPECT_TRUE(enclosed);
  EXPECT_TRUE(roofed);
  EXPECT_TRUE(hooks.roomShelter(EVec3(4.5f, 4.5f, 0.0f), 0, &enclosed, &roofed));
  EXPECT_FALSE(enclosed);
  EXPECT_FALSE(roofed);
  EXPECT_FALSE(hooks.roomShelter(EVec3(6.5f, 6.5f, 0.0f), 9, &enclosed, &roofed));
  // The levels of the lot's tile data at a tile; none off the lots.
  EXPECT_EQ(hooks.lotLevelCount(CTilePt(6, 6, 1)), lot->GetTileDataSet()->GetNbLevel());
  EXPECT_EQ(hooks.lotLevelCount(CTilePt(1, 1, 1)), 0);
  // The lot at a tile is the town layout's lot covering it, up to but not on its far edge.
  AbstractLot home(3);
  m_layout->AddLot(&home, 4.0f, 4.0f, 12.0f, 12.0f);
  EXPECT_EQ(&home, hooks.lotAtTile(CTilePt(4, 4, 1)));
  EXPECT_EQ(&home, hooks.lotAtTile(CTilePt(11, 11, 1)));
  EXPECT_EQ(nullptr, hooks.lotAtTile(CTilePt(12, 11, 1)));
  EXPECT_EQ(nullptr, hooks.lotAtTile(CTilePt(3, 4, 1)));
  m_layout->Clear();
  cFixedWorld::DestroyTheWorld();
  EXPECT_EQ(nullptr, cXObject::sWorldHooks.resolveRoomID);
  EXPECT_EQ(nullptr, cXObject::sWorldHooks.lotAtTile);
  EXPECT_EQ(nullptr, cXObject::sWorldHooks.roomShelter);
  EXPECT_EQ(nullptr, cXObject::sWorldHooks.outOfBounds);
  cFixedWorld::CreateTheWorld();
}

// A fire may start in front of an object through a wall only when that wall is a door: the
// objects ask the world whether the wall on a segment has a door style (3 to 6, 15, 23), which a
// gate, a window, a plain wall, a missing wall and a tile off the lots do not.
TEST_F(TileWorldTest, TheObjectsAskWhetherAWallHasADoorStyle) {
  LogicalLot* lot = AddLot(4, 4, 8, 8);
  CWallArray& walls = lot->GetTileDataSet()->GetWallLayer();
  const struct {
    int style;
    bool door;
  } cases[] = {{1, false}, {2, false}, {3, true},   {4, true},   {6, true},  {7, false},
               {15, true}, {17, false}, {22, false}, {23, true}, {24, false}};
  const auto hasDoor = cXObject::sWorldHooks.wallHasDoorStyle;
  ASSERT_NE(nullptr, hasDoor);
  for (const auto& c : cases) {
    AddTestWall(walls, 2, 2, 1, kWallYPlus, WallStyle(c.style));
    EXPECT_EQ(c.door, hasDoor(CTilePt(6, 6, 1), kWallYPlus)) << c.style;
    // The neighbour across the wall reads the same wall on its own edge.
    EXPECT_EQ(c.door, hasDoor(CTilePt(6, 7, 1), kWallYMinus)) << c.style;
    EXPECT_FALSE(hasDoor(CTilePt(6, 6, 1), kWallXPlus)) << c.style;  // no wall there
  }
  EXPECT_FALSE(hasDoor(CTilePt(1, 1, 1), kWallYPlus));  // off the lots
  cFixedWorld::DestroyTheWorld();
  EXPECT_EQ(nullptr, cXObject::sWorldHooks.wallHasDoorStyle);
  cFixedWorld::CreateTheWorld();
}

TEST_F(TileWorldTest, SplitTileGivesTheFirstRoomOfItsPair) {
  LogicalLot* lot = AddLot(0, 0, 8, 8);
  CWallArray& walls = lot->GetTileDataSet()->GetWallLayer();
  for (int x = 2; x <= 4; ++x) AddTestWall(walls, x, 2, 1, kWallYMinus);
  for (int y = 2; y <= 4; ++y) AddTestWall(walls, 2, y, 1, kWallXMinus);
  for (int y = 2; y <= 3; ++y) AddTestWall(walls, 4, y, 1, kWallXPlus);
  for (int x = 2; x <= 3; ++x) AddTestWall(walls, x, 4, 1, kWallYPlus);
  AddTestWall(walls, 4, 4, 1, kWallDiagonal10);
  World().ComputeRoomsOnAllLogicalLot();
  CTilePt split(4, 4, 1);
  EXPECT_EQ(251, World().GetRoom(split));
  EXPECT_EQ(0, World().GetRoomIdFromPoint(split));  // the outside reached it first
  CTilePt inside(3, 3, 1);
  EXPECT_EQ(1, World().GetRoomIdFromPoint(inside));
  ASSERT_NE(nullptr, World().GetRoomFromPosition(FTilePt(3, 3), 1));
  EXPECT_EQ(1, World().GetRoomFromPosition(FTilePt(3, 3), 1)->GetRoomID());
}

TEST_F(TileWorldTest, StreamedLotsFillTheLayoutInItsOrder) {
  AddLot(0, 0, 4, 4, 2)->GetTileDataSet()->GetFloorLayer()[1].Fill(21);
  AddLot(8, 0, 3, 3, 1)->GetTileDataSet()->GetFloorLayer()[0].Fill(22);
  const WorldBytes two = StreamWorld(World());
  // The writer of the tools gives the same bytes.
  arrayres::LotLayers first{4, 4, 2, {}, {}, {}, {}};
  first.floor.assign(16, 0);
  first.floor.resize(32, 21);
  arrayres::LotLayers second{3, 3, 1, std::vector<uint8_t>(9, 22), {}, {}, {}};
  EXPECT_EQ(arrayres::WriteWorldStream({first, second}), two);

  // Two stored lots into a layout of three: the third keeps the data set it has, and a lot without
  // one gets an empty one-level set.
  m_layout->ClearLogicalLots();
  AddLot(0, 0, 4, 4, 2);
  AddLot(8, 0, 3, 3, 1);
  LogicalLot* third = AddLot(16, 0, 2, 2, 3);
  third->GetTileDataSet()->GetFloorLayer()[0].Fill(5);
  std::shared_ptr<TileDataSet> held = third->GetTileDataSet();
  ASSERT_TRUE(ReadWorld(World(), two));
  EXPECT_EQ(21, World().GetFloor(CTilePt(1, 1, 2)));
  EXPECT_EQ(22, World().GetFloor(CTilePt(9, 1, 1)));
  EXPECT_EQ(held, third->GetTileDataSet());
  EXPECT_EQ(3, third->GetTileDataSet()->GetNbLevel());
  EXPECT_EQ(5, World().GetFloor(CTilePt(16, 0, 1)));
  m_layout->ClearLogicalLots();
  AddLot(0, 0, 4, 4, 2);
  AddLot(8, 0, 3, 3, 1);
  LogicalLot* bare = m_layout->AddLogicalLot(nullptr, 16, 0, 2, 2);
  ASSERT_TRUE(ReadWorld(World(), two));
  ASSERT_NE(nullptr, bare->GetTileDataSet());
  EXPECT_EQ(1, bare->GetTileDataSet()->GetNbLevel());

  // Four stored lots into that layout: the fourth is read and dropped.
  AddLot(24, 0, 2, 2, 1)->GetTileDataSet()->GetFloorLayer()[0].Fill(44);
  const WorldBytes four = StreamWorld(World());
  m_layout->ClearLogicalLots();
  AddLot(0, 0, 4, 4, 2);
  AddLot(8, 0, 3, 3, 1);
  AddLot(16, 0, 2, 2, 1);
  ASSERT_TRUE(ReadWorld(World(), four));
  EXPECT_EQ(22, World().GetFloor(CTilePt(9, 1, 1)));
  EXPECT_EQ(3, m_layout->GetNumLogicalLots());
}

TEST_F(TileWorldTest, StoredCountsBeyondTheDataOrTheLevelsFailTheLoad) {
  AddLot(0, 0, 4, 4, 2);
  WorldBytes stream = StreamWorld(World());
  // A lot count far beyond what the data holds.
  WorldBytes huge = stream;
  huge[0] = 0xFF, huge[1] = 0xFF, huge[2] = 0xFF, huge[3] = 0x7F;
  EXPECT_FALSE(ReadWorld(World(), huge));
  WorldBytes negative = stream;
  negative[3] = 0x80;
  EXPECT_FALSE(ReadWorld(World(), negative));
  // A lot's story count outside 1 to 4 (it follows the lot count).
  for (uint8_t stories : {0, 5}) {
    WorldBytes bad = stream;
    bad[4] = stories;
    EXPECT_FALSE(ReadWorld(World(), bad)) << int(stories);
  }
  // Two stored stories into a lot of one: the lot takes a fresh set of two.
  m_layout->ClearLogicalLots();
  LogicalLot* lot = AddLot(0, 0, 4, 4, 1);
  EXPECT_TRUE(ReadWorld(World(), stream));
  EXPECT_EQ(2, lot->GetTileDataSet()->GetNbLevel());
}

TEST_F(WorldFileTest, SavedWorldLoadsBackInBothLayouts) {
  for (int version : {226, 170}) {
    SCOPED_TRACE(version);
    m_layout->ClearLogicalLots();
    LogicalLot* lot = AddLot(4, 6, 5, 5, 2);
    lot->GetTileDataSet()->GetFloorLayer().SetLocal(2, 3, 2, 17);
    AddTestBox(lot->GetTileDataSet()->GetWallLayer(), 1, 1, 3, 3, 1);
    lot->GetTileDataSet()->GetFlagLayer().SetLocal(0, 0, 1, kTileLocked);
    ASSERT_EQ(0, World().Save(&m_file, version));

    m_layout->ClearLogicalLots();
    LogicalLot* back = AddLot(4, 6, 5, 5, 2);
    ASSERT_EQ(0, World().Load(&m_file, version));
    ASSERT_EQ(2, back->GetTileDataSet()->GetNbLevel());
    EXPECT_EQ(17, World().GetFloor(CTilePt(6, 9, 2)));
    EXPECT_TRUE(World().GetWall(CTilePt(5, 7, 1)).HasWall(kWallXMinus | kWallYMinus));
    // The older layout resets the flags as it reads them.
    EXPECT_EQ(version >= 175 ? kTileLocked : kTileBuildable, World().GetFlags(CTilePt(4, 6, 1)));
    EXPECT_EQ(32, World().GetXSize());
  }
}

TEST_F(WorldFileTest, OlderLayersGiveEveryLotItsLevels) {
  struct Case {
    int version;
    bool lotIds;
    short floorId, wallId, flagId;
    int fileLevels;
    int lotLevels;
  };
  const Case cases[] = {
      {160, true, 0x4000, 0x2000, -32768, 4, 3},
      {150, false, 0x4000, 0x2000, -32768, 4, 1},
      {100, false, 0x000B, 0x000C, 0x0008, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    IFFResFile2 file;
    ASSERT_EQ(0, file.iResFile::Open(StackString<64>("older.iff"), iResFile::kOpenReplace));
    if (c.lotIds) {
      AddWorldResource(file, arrayres::kStoryRsrcID,
                       arrayres::WriteArray(arrayres::LotIdArray({{4, 6, 3}, {20, 20, 9}}), true),
                       "LotIdArray");
    }
    AddByteLayer(file, c.floorId, 32, c.fileLevels,
                 [](int x, int y, int z) { return uint8_t(x + y + 10 * z); });
    AddWallLayer(file, c.wallId, 32, c.fileLevels);
    AddByteLayer(file, c.flagId, 32, c.fileLevels, [](int, int, int) { return uint8_t(0xF0); });

    m_layout->ClearLogicalLots();
    LogicalLot* lot = m_layout->AddLogicalLot(nullptr, 4, 6, 5, 5);
    ASSERT_EQ(0, World().LoadLayerInfo(&file, c.version));
    std::shared_ptr<TileDataSet> data = lot->GetTileDataSet();
    ASSERT_EQ(c.lotLevels, data->GetNbLevel());
    EXPECT_EQ(4 + 6, data->GetFloorLayer().GetLocal(0, 0, 1));
    EXPECT_EQ(8 + 10 + 10 * (c.lotLevels - 1), data->GetFloorLayer().GetLocal(4, 4, c.lotLevels));
    EXPECT_EQ(0x41, data->GetFlagLayer().GetLocal(2, 2, 1));  // 0xF0 reset
  }
  // A missing layer ends the load with the file's error.
  IFFResFile2 empty;
  ASSERT_EQ(0, empty.iResFile::Open(StackString<64>("empty.iff"), iResFile::kOpenReplace));
  EXPECT_NE(0, World().LoadLayerInfo(&empty, 150));
}

TEST_F(WorldFileTest, WorldResourceOfTheWriterLoads) {
  arrayres::LotLayers lot{3, 2, 1, {1, 2, 3, 4, 5, 6}, {}, {}, {}};
  AddWorldResource(m_file, arrayres::kWorldResID, arrayres::WriteWorldResource({lot}, 200),
                   "World");
  LogicalLot* only = AddLot(5, 5, 3, 2, 1);
  ASSERT_EQ(0, World().Load(&m_file, 200));
  EXPECT_EQ(6, only->GetTileDataSet()->GetFloorLayer().GetLocal(2, 1, 1));
  EXPECT_EQ(4, World().GetFloor(CTilePt(6, 6, 1)));
}
