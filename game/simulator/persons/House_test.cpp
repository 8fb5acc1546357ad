#include "game/simulator/persons/House.h"

#include <gtest/gtest.h>

#include "engine/utility/StackString.h"
#include "game/simulator/files/IFFResFile2.h"
#include "game/simulator/files/MemFileTestDevice.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/CWallArray.h"
#include "game/simulator/routing/MultiLevelArray.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

TEST(HouseTest, InitializeMakesAndPublishesTheSimulatorAndTheLiveObjectManager) {
  {
    House house;
    EXPECT_EQ(GetSimulator(), nullptr);
    house.Initialize();
    cSimulator* simulator = GetSimulator();
    ObjectModule* objects = GetObjectModule();
    ASSERT_NE(simulator, nullptr);
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(simulator->GetLotValue(), 8500);  // initialised
    EXPECT_TRUE(simulator->IsPausedAtAll());
    EXPECT_TRUE(objects->IsInitialized());
    // The world objects reach the house's manager: a reset object's idle status is kept there.
    EXPECT_EQ(GetObjectSimLink()->GetObjectModule(), objects);
    cXObject lamp;
    lamp.SetObjectID(3);
    objects->AddObject(&lamp);
    lamp.SetIdleStatus(12);
    EXPECT_EQ(objects->GetIdleStatus(3), 12);

    // A second Initialize lets the first house's objects go; the new manager starts empty.
    house.Initialize();
    ASSERT_NE(GetObjectModule(), nullptr);
    EXPECT_EQ(GetObjectModule()->GetObject(3), nullptr);
    EXPECT_EQ(GetObjectModule()->GetIdleStatus(3), -1);

    house.Destroy();
    EXPECT_EQ(GetSimulator(), nullptr);
    EXPECT_EQ(GetObjectModule(), nullptr);
    EXPECT_EQ(GetObjectSimLink()->GetObjectModule(), nullptr);
    house.Destroy();  // nothing left to destroy
    house.Initialize();
  }
  // The house's destructor destroys what it still owns.
  EXPECT_EQ(GetSimulator(), nullptr);
  EXPECT_EQ(GetObjectModule(), nullptr);
}

// A house takes down only what it made: a world, simulator and manager made by another owner
// stay published, and a house never initialised destroys nothing.
TEST(HouseTest, DestroyLeavesWhatAnotherOwnerMade) {
  cFixedWorld::CreateTheWorld();
  cFixedWorld* world = GetFixedWorld();
  cSimulator simulator;
  ObjectModule objects;
  Globs::pSimulator = &simulator;
  Globs::pObjectModule = &objects;
  {
    House idle;
    idle.Destroy();
  }  // and its destructor
  EXPECT_EQ(GetFixedWorld(), world);
  EXPECT_EQ(GetSimulator(), &simulator);
  EXPECT_EQ(GetObjectModule(), &objects);
  {
    // A house that made its own and then lost them to another owner leaves the other's alone.
    House house;
    house.Initialize();
    EXPECT_NE(GetSimulator(), &simulator);
    cFixedWorld::CreateTheWorld();
    world = GetFixedWorld();
    Globs::pSimulator = &simulator;
    Globs::pObjectModule = &objects;
    house.Destroy();
    EXPECT_EQ(GetFixedWorld(), world);
    EXPECT_EQ(GetSimulator(), &simulator);
    EXPECT_EQ(GetObjectModule(), &objects);
  }
  Globs::pSimulator = nullptr;
  Globs::pObjectModule = nullptr;
  cFixedWorld::DestroyTheWorld();
}

}  // namespace

namespace {

// A house file in memory whose Add can be refused for one resource type.
class HouseTestFile : public IFFResFile2 {
 public:
  uint32_t refuseType = 0;
  void Add(Handle handle, uint32_t type, short id, const char* name, bool otherByteOrder) override {
    if (type == refuseType) {
      m_error = kErrCannotGrow;
      return;
    }
    IFFResFile2::Add(handle, type, id, name, otherByteOrder);
  }
};

// The world's layers as a house file of the version holds them: the world stream, or for the
// oldest files one level of each layer under the old identifiers.
void SaveTestWorld(iResFile* file, int version) {
  if (version >= cFixedWorld::kWorldStreamVersion) {
    ASSERT_EQ(0, GetFixedWorld()->Save(file, version));
    return;
  }
  const uint32_t type = cFixedWorld::kArrayResourceType;
  CFloorArray floor(8, 8, 0, 0, 1);
  CWallArray walls(8, 8, 0, 0, 1);
  CFlagArray flags(8, 8, 0, 0, 1);
  ASSERT_EQ(0, floor.WriteToDisk(file, type, cFixedWorld::kExtFloorRsrcID, true));
  ASSERT_EQ(0, walls.WriteToDisk(file, type, cFixedWorld::kExtWallRsrcID, true));
  ASSERT_EQ(0, flags.WriteToDisk(file, type, cFixedWorld::kFlagLayrerRsrcID, true));
}

// Opens a fresh memory house file.
void OpenHouseFile(HouseTestFile* file, const char* fileName) {
  ASSERT_EQ(0, file->iResFile::Open(StackString<64>(fileName), iResFile::kOpenReplace));
}

TEST(HouseFileTest, SavedHouseLoadsBackKeepingGlobal20AndClearingGlobal9) {
  MemFileTestDevice device;
  House house;
  house.Initialize();
  HouseTestFile file;
  OpenHouseFile(&file, "house.iff");
  house.SetHouseName(BString("Maple Lane"));
  GetSimulator()->SetGlobal(20, 7);
  GetSimulator()->SetGlobal(9, 3);
  ASSERT_EQ(0, house.SaveFile(&file));

  house.SetHouseName(BString("Elsewhere"));
  GetSimulator()->SetGlobal(20, 99);
  GetSimulator()->SetGlobal(9, 5);
  int version = -1;
  EXPECT_EQ(0, house.LoadFile(&file, &version));
  EXPECT_EQ(226, version);
  EXPECT_STREQ("Maple Lane", house.GetHouseName().c_str());
  EXPECT_EQ(99, GetSimulator()->GetGlobal(20));  // kept, whatever the file holds
  EXPECT_EQ(0, GetSimulator()->GetGlobal(9));
  EXPECT_EQ(nullptr, house.GetFamily());
}

// A failed read is reported with the first failure's code; a simulator record only under ID 0 is
// the oldest layout (version 0), not a failure.
TEST(HouseFileTest, LoadReportsTheFirstFailedRead) {
  struct Case {
    const char* what;
    bool simulatorAt1, simulatorAt0, houseRecord;
    int expected, expectedVersion;
  };
  const Case cases[] = {
      {"complete", true, false, true, 0, 226},
      {"simulator record under ID 0", false, true, true, 0, 0},
      {"no house record", true, false, false, iResFile::kErrNoResource, 226},
      {"no simulator record", false, false, true, iResFile::kErrNoResource, 0},
  };
  MemFileTestDevice device;
  House house;
  house.Initialize();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HouseTestFile file;
    OpenHouseFile(&file, "house.iff");
    if (c.simulatorAt1) {
      ASSERT_EQ(0, ReconSaveObject(GetSimulator(), &file, House::kSimulatorResourceType, 1, 226));
    }
    if (c.simulatorAt0) {
      ASSERT_EQ(0, ReconSaveObject(GetSimulator(), &file, House::kSimulatorResourceType, 0, 226));
    }
    house.SetHouseName(BString("Stored"));
    if (c.houseRecord) {
      ASSERT_EQ(0, ReconSaveObject(&house, &file, House::kHouseResourceType, 1, 226));
    }
    SaveTestWorld(&file, c.simulatorAt0 ? 0 : 226);
    ASSERT_EQ(0, GetObjectModule()->Save(&file));
    house.SetHouseName(BString("Before"));
    int version = -1;
    EXPECT_EQ(c.expected, house.LoadFile(&file, &version));
    EXPECT_EQ(c.expectedVersion, version);
    EXPECT_STREQ(c.houseRecord ? "Stored" : "", house.GetHouseName().c_str());
  }
}

TEST(HouseFileTest, SaveReportsTheFirstFailedWrite) {
  MemFileTestDevice device;
  House house;
  house.Initialize();
  for (uint32_t refused : {House::kSimulatorResourceType, House::kHouseResourceType}) {
    HouseTestFile file;
    OpenHouseFile(&file, "house.iff");
    file.refuseType = refused;
    EXPECT_EQ(iResFile::kErrCannotGrow, house.SaveFile(&file)) << refused;
  }
}

// Before version 90 the house record carries twelve 32-bit values after the name.
TEST(HouseFileTest, OldHouseRecordsDropTwelveValues) {
  unsigned char bytes[4 + 48] = {'T', 'u', 'k', 0};
  for (int i = 4; i < int(sizeof bytes); ++i) bytes[i] = 0x5A;
  for (int version : {89, 90}) {
    House house;
    ReconBuffer reader(bytes, sizeof bytes, ReconBuffer::kRead);
    house.DoStream(&reader, version);
    EXPECT_FALSE(reader.Failed());
    EXPECT_STREQ("Tuk", house.GetHouseName().c_str());
    EXPECT_EQ(version < 90 ? 52 : 4, reader.GetPosition()) << version;
  }
}

// A person of the live-object manager that counts how often its routes are invalidated.
class RouteCountingTuk : public cXObject {
 public:
  bool IsPerson() const override { return true; }
  void InvalidateRoutes() override { ++invalidated; }
  int invalidated = 0;
};

// Entering live mode invalidates every person's routes (objects that are not persons have none).
TEST(HouseTest, EnteringLiveModeInvalidatesEveryPersonsRoutes) {
  House house;
  house.Initialize();
  ObjectModule* objects = GetObjectModule();
  ASSERT_NE(objects, nullptr);
  RouteCountingTuk first, second;
  first.SetObjectID(3);
  second.SetObjectID(4);
  cXObject lamp;
  lamp.SetObjectID(5);
  for (cXObject* o : {static_cast<cXObject*>(&first), static_cast<cXObject*>(&second), &lamp})
    objects->AddObject(o);
  house.EnterLiveMode();
  EXPECT_EQ(first.invalidated, 1);
  EXPECT_EQ(second.invalidated, 1);
  for (cXObject* o : {static_cast<cXObject*>(&first), static_cast<cXObject*>(&second), &lamp})
    objects->RemoveObject(o);
}

// The budget window's values are stored again in every simulator mode but live mode (1).
TEST(HouseTest, TheBudgetWindowStoresTheLotValuesOutsideLiveMode) {
  House house;
  house.Initialize();
  cSimulator* simulator = GetSimulator();
  ASSERT_NE(simulator, nullptr);
  const struct {
    cSimulator::Mode mode;
    bool stored;
  } cases[] = {{cSimulator::kModeNone, true}, {cSimulator::kModeLive, false},
               {cSimulator::kModeAuthor, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    simulator->SetObjectsValue(-7);
    simulator->SetArchValue(-7);
    simulator->SetMode(c.mode);
    house.PrepareForBudgetWindow();
    EXPECT_EQ(simulator->GetObjectsValue() != -7, c.stored);
    EXPECT_EQ(simulator->GetArchValue() != -7, c.stored);
  }
}

TEST(HouseTest, HandlesTheRoomAndLightingCommands) {
  House house;
  house.Initialize();
  const struct {
    short command;
    int argument;
    bool handled;
  } cases[] = {{136, 0, true},   {138, 4, true},  {139, 0, true},  {140, 3, true}, {142, 5, true},
               {142, 251, true}, {137, 0, false}, {141, 0, false}, {0, 0, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.handled, house.DoCommand(c.command, c.argument)) << c.command << " " << c.argument;
  }
  EXPECT_FALSE(house.IsNative(nullptr));
  EXPECT_FALSE(house.IsResident(nullptr));
}

TEST(HouseTest, RoomCommandsMarkThePlayerLotsRoomsAndTheIndoorAreaReachesGlobal27) {
  House house;
  house.Initialize();
  cSimulator* simulator = GetSimulator();
  ASSERT_NE(simulator, nullptr);
  // A lot of 5 x 4 tiles walled round its inner 3 x 2 tiles: one room of area 6.
  TileDataSet data(5, 4, 0, 0, 1, CTilePt(0, 0, 1));
  for (int x = 1; x <= 3; ++x) {
    for (int y = 1; y <= 2; ++y) {
      TileWalls walls = data.GetWallLayer().GetWallTile(CTilePt(x, y, 1));
      TileWallsSegment edges = 0;
      if (x == 1) edges |= kWallXMinus;
      if (x == 3) edges |= kWallXPlus;
      if (y == 1) edges |= kWallYMinus;
      if (y == 2) edges |= kWallYPlus;
      if (edges == 0) continue;
      walls.AddWall(edges);
      walls.SetStyle(1, edges);
      data.GetWallLayer().SetWallTile(CTilePt(x, y, 1), walls);
    }
  }
  RoomManager rooms;
  RoomManager::SetPlayerLotInstance(&rooms);
  data.ComputeLayersData(rooms);
  EXPECT_EQ(simulator->GetGlobal(27), 6);
  Room* room = rooms.GetRoom(static_cast<unsigned char>(1));
  ASSERT_NE(room, nullptr);
  // A room whose light changed is lit again once more; then the lot is clean.
  rooms.UpdateRoomsData();
  EXPECT_FALSE(rooms.IsDirty());
  const struct {
    short command;
    int argument;
    bool roomDirty;
  } cases[] = {{140, 1, true}, {142, 1, true}, {142, 251, false}, {140, 2, false}, {136, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " " << c.argument);
    room->SetDirty(false);
    rooms.UpdateRoomsData();
    EXPECT_TRUE(house.DoCommand(c.command, c.argument));
    EXPECT_EQ(room->IsDirty(), c.roomDirty);
  }
  RoomManager::SetPlayerLotInstance(nullptr);
}

}  // namespace

namespace {

// The house's household is the neighbourhood's family 0; its members are natives and residents.
TEST(HouseTest, TheHouseholdIsTheDefaultFamilyAndItsMembersAreNatives) {
  Neighborhood town;
  Family* defaults = town.BaseMakeNewFamily(false, 0);
  ASSERT_NE(defaults, nullptr);
  House house;
  Globs::pHouse = &house;
  EXPECT_EQ(house.GetFamily(), nullptr);
  EXPECT_FALSE(house.IsNative(nullptr));
  house.Initialize();
  EXPECT_EQ(house.GetFamily(), defaults);
  EXPECT_NE(GetFixedWorld(), nullptr);
  ObjDefinition definition{};
  definition.guid = 4242;
  ObjSelector selector;
  selector.GetDefinitionHolder().SetObjDefinition(&definition, false);
  auto* tuk = new cXPerson(&selector);
  EXPECT_FALSE(house.IsNative(tuk));
  defaults->AddMember(4242);
  EXPECT_TRUE(house.IsNative(tuk));
  EXPECT_TRUE(house.IsResident(tuk));
  EXPECT_TRUE(house.DoCommand(142, 251));
  house.SetFamilyToNull();
  EXPECT_FALSE(house.IsResident(tuk));
  tuk->DestroyObject();
  house.Destroy();
  EXPECT_EQ(GetFixedWorld(), nullptr);
  Globs::pHouse = nullptr;
}

}  // namespace
