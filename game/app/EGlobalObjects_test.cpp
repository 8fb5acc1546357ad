// What the world objects ask of the game-wide state once the game has installed its answers:
// objects that keep zero-extent objects off their tile and the free-placement override.
#include <gtest/gtest.h>

#include <memory>

#include "game/app/EGlobal.h"
#include "game/app/ETuksApp.h"
#include "game/app/GameFlowLinks.h"
#include "game/level/streaming/Streamable.h"
#include "game/level/streaming/ViewableRegionMgr.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/objects/TransportHooks.h"
#include "game/simulator/objects/cXVehicle.h"

namespace {

class EGlobalObjectsTest : public LiveObjectTest {
 protected:
  static constexpr int16_t kShelfDef = 1, kRugDef = 2, kHoleDef = 3, kLampDef = 4, kBinDef = 5;

  void SetUp() override {
    LiveObjectTest::SetUp();
    std::vector<uint8_t> dataSet(32, 0);
    Things()
        .AddObject(kShelfDef, 0x5601,
                   LiveDefinition({{ObjDefFields::kObjectType, 1}, {ObjDefFields::kDefFlags, 0x2}}))
        .AddObject(kRugDef, 0x5602,
                   LiveDefinition({{ObjDefFields::kObjectType, 1}, {ObjDefFields::kDefFlags, 0x4}}))
        .AddObject(kHoleDef, 0x5603,
                   LiveDefinition({{ObjDefFields::kObjectType, 1}, {ObjDefFields::kDefFlags, 0x6}}))
        .AddObject(kLampDef, 0x5604,
                   LiveDefinition({{ObjDefFields::kObjectType, 1}, {ObjDefFields::kDefFlags, 0x9}}))
        .AddObject(kBinDef, 0x5605, LiveDefinition({{ObjDefFields::kObjectType, 1}}))
        .SetDataSet(kBinDef, dataSet);
    StartThings();
  }
  // An object of the definition standing alone on the tile.
  cXObject* Put(int16_t definition, short id, const CTilePt& tile) {
    cXObject* object = Make(definition, id);
    m_objects->SetTileObjectID(tile, id);
    return object;
  }
};

// An object flagged 0x2 or 0x4 on a tile keeps zero-extent objects off it, unless it is the
// object asking; other flags, and an empty tile, do not.
TEST_F(EGlobalObjectsTest, ZeroExtentOverrideByTheTilesObjectFlags) {
  struct Case {
    const char* name;
    int16_t definition;  // 0: nothing on the tile
    bool asking;         // the object on the tile is the one asking
    bool overrides;
  } cases[] = {
      {"flag 0x2", kShelfDef, false, true}, {"flag 0x4", kRugDef, false, true},
      {"both flags", kHoleDef, false, true}, {"flags 0x1 and 0x8", kLampDef, false, false},
      {"no flags", kBinDef, false, false},  {"flag 0x2, asking itself", kShelfDef, true, false},
      {"an empty tile", 0, false, false},
  };
  short id = 40;
  int x = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CTilePt tile(x++, 5, 1);
    cXObject* object = c.definition != 0 ? Put(c.definition, id++, tile) : nullptr;
    EXPECT_EQ(_globals.CheckForZeroExtentOverride(tile, c.asking ? object : nullptr), c.overrides);
    if (object != nullptr && !c.asking) {
      EXPECT_EQ(_globals.CheckForZeroExtentOverride(object), c.overrides);
    }
  }
  EXPECT_FALSE(_globals.CheckForZeroExtentOverride(nullptr));
}

TEST_F(EGlobalObjectsTest, TheGameInstallsThePlacementAnswersOfTheGlobals) {
  InstallGameFlowLinks();
  const auto& hooks = cXObject::sWorldHooks;
  ASSERT_NE(hooks.zeroExtentOverride, nullptr);
  ASSERT_NE(hooks.freePlacement, nullptr);
  const CTilePt tile(7, 7, 1);
  cXObject* shelf = Put(kShelfDef, 60, tile);
  EXPECT_TRUE(hooks.zeroExtentOverride(tile, nullptr));
  EXPECT_FALSE(hooks.zeroExtentOverride(tile, shelf));
  EXPECT_FALSE(hooks.zeroExtentOverride(CTilePt(8, 7, 1), nullptr));

  ZEMCheats& cheats = _globals.GetCheatRecord();
  const bool saved = cheats.can_place_without_restriction;
  cheats.can_place_without_restriction = false;
  EXPECT_FALSE(hooks.freePlacement());
  cheats.can_place_without_restriction = true;
  EXPECT_TRUE(hooks.freePlacement());
  cheats.can_place_without_restriction = saved;
}

// The game hands removed objects to the application's streaming region, which unregisters them at
// once and queues the unload that destroys them; without a region the object manager keeps them.
// The behaviour trees' animate-object primitive asks the region whether an object still without
// an instance is in range: only a vehicle reports a radius of its own.
TEST_F(EGlobalObjectsTest, RemovedObjectsGoToTheStreamingRegionWhichAlsoAnswersTheRange) {
  InstallGameFlowLinks();
  const auto& hooks = cXObject::sWorldHooks;
  ASSERT_NE(hooks.removeDeletedObject, nullptr);
  ASSERT_NE(cXObject::sPresentationHooks.inViewingRange, nullptr);
  cXObject* bin = Put(kBinDef, 61, CTilePt(3, 3, 1));
  auto* car = Make<cXVehicle>(kBinDef, 62);
  car->SetLocation(FTilePt(5, 5), 0);
  ASSERT_EQ(_app.GetViewableRegionMgr(), nullptr);
  EXPECT_FALSE(hooks.removeDeletedObject(bin)) << "no region: the manager keeps it";
  EXPECT_FALSE(cXObject::sPresentationHooks.inViewingRange(car));

  ViewableRegionMgr region;
  _app.SetViewableRegionMgr(&region);
  region.RegisterLoadedObject(bin);
  EXPECT_TRUE(hooks.removeDeletedObject(bin));
  EXPECT_EQ(region.GetLoadedObjectList().count(bin), 0u) << "unregistered at once";
  EXPECT_FALSE(bin->TestStreamFlagLoaded());
  ASSERT_EQ(region.GetUnloadList().size(), 1u);
  EXPECT_EQ(region.GetUnloadList()[0]->GetKey(), bin);
  EXPECT_NE(region.GetUnloadList()[0]->GetStreamableOperation() & Streamable::kStreamOpDelete, 0u);
  // The fixture destroys its own objects: the request goes unserved.
  region.GetUnloadList().clear();

  region.SetCentre(EVec3(0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(cXObject::sPresentationHooks.inViewingRange(car));
  EXPECT_FALSE(cXObject::sPresentationHooks.inViewingRange(bin)) << "no radius of its own";
  region.SetCentre(EVec3(400.0f, 400.0f, 0.0f));
  EXPECT_FALSE(cXObject::sPresentationHooks.inViewingRange(car));
  _app.SetViewableRegionMgr(nullptr);
}

// A vehicle on a ride forces its own loading through the application's streaming region and lifts
// the mark at the end; without a region nothing is marked.
TEST_F(EGlobalObjectsTest, AVehicleForcesItsLoadingThroughTheStreamingRegion) {
  const TransportHooks saved = GetTransportHooks();
  InstallGameFlowLinks();
  const auto force = GetTransportHooks().forceObjectLoading;
  ASSERT_NE(force, nullptr);
  auto* car = Make<cXVehicle>(kBinDef, 63);
  car->SetLocation(FTilePt(5, 5), 0);
  constexpr int kForced = ViewableRegionMgr::kForcedLoadAttribute;
  ASSERT_EQ(_app.GetViewableRegionMgr(), nullptr);
  force(car, true);
  EXPECT_EQ(car->GetData(kForced), 0) << "no region";
  ViewableRegionMgr region;
  _app.SetViewableRegionMgr(&region);
  force(car, true);
  EXPECT_EQ(car->GetData(kForced), 1);
  force(car, false);
  EXPECT_EQ(car->GetData(kForced), 0);
  // The fixture destroys its own objects: any request goes unserved.
  region.GetLoadList().clear();
  _app.SetViewableRegionMgr(nullptr);
  GetTransportHooks() = saved;
}

// An object the manager made and then removes is the region's to destroy: the manager lets it go,
// and the region's unload-and-delete request destroys it once served. While the whole manager is
// taken down nothing streams any more, and it destroys its objects itself.
TEST_F(EGlobalObjectsTest, TheRegionDestroysTheManagersRemovedObjectsExceptAtItsTeardown) {
  InstallGameFlowLinks();
  ViewableRegionMgr region;
  _app.SetViewableRegionMgr(&region);
  const short id = m_objects->MakeNewOutOfWorldObject(Selector(kBinDef), nullptr);
  cXObject* made = m_objects->GetObjectFromID(id);
  ASSERT_NE(made, nullptr);
  m_objects->RemoveObject(made);
  ASSERT_EQ(region.GetUnloadList().size(), 1u);
  std::shared_ptr<Streamable> request = region.GetUnloadList()[0];
  EXPECT_EQ(request->GetKey(), made);
  region.GetUnloadList().clear();
  // Served, the request destroys the object (the manager, which lets it go, would destroy it a
  // second time when it is deleted).
  EXPECT_TRUE(request->PostUnLoad());

  const short other = m_objects->MakeNewOutOfWorldObject(Selector(kBinDef), nullptr);
  ASSERT_NE(m_objects->GetObjectFromID(other), nullptr);
  m_objects->Destroy();
  EXPECT_TRUE(region.GetUnloadList().empty()) << "destroyed by the manager itself";
  _app.SetViewableRegionMgr(nullptr);
}

}  // namespace
