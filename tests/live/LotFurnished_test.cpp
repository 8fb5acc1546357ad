// Live mode shows the sample lot's furniture: save slot 1 loaded headless as the main menu loads
// it, every object of the lot gets its render model at live mode's start, and live mode's draw
// shows the bed, fridge, counter, toilet, shower, sofa and door standing on their tiles in the
// morning light. The frame at 08:00 of the first day is held against a reviewed picture. In
// build/buy's grab tool the pointer over the fridge lights it up, and select takes it in hand; that
// frame is held against a reviewed picture too.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/interactor/GrabManipulator.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/InteractorServiceLinks.h"
#include "game/level/ELevelManager.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/statemachine/ELiveMode.h"
#include "game/world/CameraManager.h"
#include "game/world/EHouse.h"
#include "game/world/ETuksCam.h"
#include "game/world/instances/EIObjectMan.h"
#include "platform/dvd/DVDHost.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "tests/live/LiveHouseholdTest.h"
#include "tests/live/LotFrameTestBits.h"
#include "tools/levelres/SampleGlobalLevel.h"
#include "tools/levelres/WeatherBinWriter.h"
#include "tools/resindex/GlobalIndexWriter.h"
#include "tools/sampledata/SampleFurniture.h"
#include "tools/sampledata/SampleHousehold.h"

namespace {

class LotFurnishedTest : public LiveHouseholdTest {
 protected:
  // The level "Global" and the furniture's models and shader on the disc the household's
  // catalogue uses, with the global index of their archives.
  void SetUp() override {
    LiveHouseholdTest::SetUp();
    std::vector<SampleResource> furniture;
    SampleFurniture::AddResources(&furniture);
    lotframe::WriteDisc(furniture);
  }

  // The player's camera looks along the row of furniture from the side of the lot.
  std::vector<uint8_t> FrameAt(short hour, short minute) {
    GetSimulator()->SetGameTime(GameTime::GameStartYear, GameTime::GameStartMonth,
                                GameTime::GameStartDay, hour, minute, 0);
    Frame();
    lotframe::PlaceCamera(EVec3(15.0f, 10.0f, 6.0f), EVec3(6.0f, 10.0f, 0.5f));
    return lotframe::DrawLot(m_home.Live());
  }

  ngctest::ConsoleResourceGraphics m_gfx;
};

TEST_F(LotFurnishedTest, EveryPieceOfFurnitureStandsOnItsTile) {
  Run([this] {
    ASSERT_TRUE(_resLoader.Init());
    {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      std::string error;
      ASSERT_TRUE(m_home.EnterLiveMode(&error)) << error;
      EHouse* house = _globals.GetCurHouse();
      ASSERT_NE(house, nullptr);
      EIObjectMan* objects = house->GetObjectManager();
      ASSERT_NE(objects, nullptr);
      // What live mode's start does through the application's viewable-region manager (which this
      // rig has not made): every object of the lot gets its model; a second call finds none to give.
      objects->GiveEveryObjectItsInstance();
      EXPECT_EQ(0, objects->GiveEveryObjectItsInstance());
      int furnished = 0;
      for (cXObject* o : GetObjectModule()->GetObjects()) {
        if (SampleFurniture::ModelName(int32_t(o->GetDefinitionGUID())) == nullptr) continue;
        ITukInstance* instance = ITukInstance::FromObject(o);
        ASSERT_NE(instance, nullptr) << std::hex << o->GetDefinitionGUID();
        EXPECT_TRUE(instance->HasModel());
        EXPECT_TRUE(objects->Contains(instance));
        EXPECT_EQ(instance->GetLevel(), house->GetCurrentERLevel());
        // It stands on its tile: the tile's x is the world's y.
        EVec3 at;
        instance->GetPos(at);
        EXPECT_FLOAT_EQ(float(o->GetCTilePt().GetX()) + house->GetHouseOff().x, at.y);
        EXPECT_FLOAT_EQ(float(o->GetCTilePt().GetY()) + house->GetHouseOff().y, at.x);
        ++furnished;
      }
      EXPECT_EQ(int(SampleHousehold::Catalogue().size() + SampleHousehold::ShopFurniture().size()),
                furnished);
      WorldLighting::Sequences skies;
      const std::vector<uint8_t> bin = SampleWeatherBin();
      ASSERT_TRUE(WorldLighting::ParseSunMoonLightingData(bin.data(), uint32_t(bin.size()), skies));
      alignas(8) uint8_t table[16 + 116] = {};
      table[15] = 1;
      auto* row = reinterpret_cast<Level::LightingSequence*>(table);
      row->entries.SetData(reinterpret_cast<const Level::LightingEntry*>(table + 16));
      house->GetWorldLighting()->SetDayNightLightTable(row);
      house->GetWorldLighting()->SetSunMoonSequences(std::move(skies));
      Frame();
      const std::vector<uint8_t> day = FrameAt(8, 0);
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "lot_furnished", day,
                                          lotframe::kWidth, lotframe::kHeight));
      // The instances leave the level with the house, before its managers.
      std::vector<cXObject*> pieces = GetObjectModule()->GetObjects();
      house->Cleanup();
      for (cXObject* o : pieces) EXPECT_EQ(nullptr, o->GetBaseTukInstance());
      EXPECT_EQ(0u, objects->GetCount());
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

// A suite of its own: each suite of the lot frames runs in a process of its own.
class LotGrabHighlightTest : public LotFurnishedTest {
 protected:
  void TearDown() override {
    InteractorModule::InteractorManager::GetSingleton().Shutdown();
    LotFurnishedTest::TearDown();
  }
};

TEST_F(LotGrabHighlightTest, TheGrabToolLightsTheFurnitureUnderThePointerAndTakesIt) {
  using namespace InteractorModule;
  Run([this] {
    ASSERT_TRUE(_resLoader.Init());
    {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      std::string error;
      ASSERT_TRUE(m_home.EnterLiveMode(&error)) << error;
      EHouse* house = _globals.GetCurHouse();
      ASSERT_NE(house, nullptr);
      house->GetObjectManager()->GiveEveryObjectItsInstance();
      cXObject* fridge = nullptr;
      for (cXObject* o : GetObjectModule()->GetObjects())
        if (int32_t(o->GetDefinitionGUID()) == SampleHousehold::kFridgeGuid) fridge = o;
      ASSERT_NE(fridge, nullptr);
      WorldLighting::Sequences skies;
      const std::vector<uint8_t> bin = SampleWeatherBin();
      ASSERT_TRUE(WorldLighting::ParseSunMoonLightingData(bin.data(), uint32_t(bin.size()), skies));
      alignas(8) uint8_t table[16 + 116] = {};
      table[15] = 1;
      auto* row = reinterpret_cast<Level::LightingSequence*>(table);
      row->entries.SetData(reinterpret_cast<const Level::LightingEntry*>(table + 16));
      house->GetWorldLighting()->SetDayNightLightTable(row);
      house->GetWorldLighting()->SetSunMoonSequences(std::move(skies));
      // Build/buy's grab tool is player 0's tool.
      InstallInteractorServiceLinks();
      InitializeInteractorModule();
      CameraManager::GetSingleton()->SetCamera(_gd.GetPlayerCamera());
      InteractorManager& manager = InteractorManager::GetSingleton();
      manager.Update(LiveHousehold::kFrameTime);
      GrabManipulator::GrabManipulatorParams params;
      params.playerId = 0;
      ASSERT_TRUE(manager.ChangeActiveInteractor(params));
      manager.Update(LiveHousehold::kFrameTime);
      auto* grab = dynamic_cast<GrabManipulator*>(manager.GetPlayerInteractor(0, kGrabManipulator));
      ASSERT_NE(grab, nullptr);
      grab->OnCommandUpdate(29, -1000.0f);  // no pointer on the screen: the cursor stays put
      // The furniture's view, then the pointer over the fridge's middle for five frames (the pick
      // runs on one frame in five).
      Frame();
      FrameAt(8, 0);
      const EVec3 middle = fridge->GetLocationVec() + EVec3(0.0f, 0.0f, 0.8f);
      for (int i = 0; i < 5; ++i) {
        grab->SetNewArrowPosition(grab->CalculateArrowPos(middle));
        manager.Update(LiveHousehold::kFrameTime);
      }
      EXPECT_NE(fridge->GetCurFlags() & cXObject::kCurPointedAt, 0);
      for (cXObject* o : GetObjectModule()->GetObjects()) {
        if (o != fridge) {
          EXPECT_EQ(o->GetCurFlags() & cXObject::kCurPointedAt, 0) << o->GetDefinitionGUID();
        }
      }
      const std::vector<uint8_t> lit = FrameAt(8, 0);
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "lot_grab_highlight",
                                          lit, lotframe::kWidth, lotframe::kHeight));
      // Select takes the lit fridge in hand; cancel puts it back.
      grab->OnCommandPressed(0, 1.0f);
      EXPECT_EQ(grab->GetPlacementObject().GetObjectInHand(), fridge);
      grab->OnCommandPressed(4, 1.0f);
      EXPECT_FALSE(grab->HasObjectInHand());
      manager.ChangeActiveInteractorToNull(0);
      manager.Update(LiveHousehold::kFrameTime);
      house->Cleanup();
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

}  // namespace
