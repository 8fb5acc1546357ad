// The live-mode pointer over a 32 x 32 world covered by the player's lot, seen through a window:
// the ray above the horizon and onto the ground, the scene pick's highlights (the objects' render
// instances drawn into the pick image as blocks of 1 x 1 x 1), the select command's road to the pie
// menu through the cursor service, and command 20's emptying of the action queue.
#include "game/interactor/RayInteractor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/file/ENgcFileSystem.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/EResourceManager.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/utility/PyramidFade.h"
#include "game/app/EGlobal.h"
#include "game/app/GameUi.h"
#include "game/interactor/CursorGeometry.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/PickTestScene.h"
#include "game/interactor/VisualizerTestBits.h"
#include "game/level/lots/LotsTestTown.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/CameraManager.h"
#include "game/world/ETuksCam.h"
#include "game/world/PlumbBob.h"
#include "game/world/instances/EIObjectMan.h"
#include "tools/gfxres/ShaderWriter.h"

namespace InteractorModule {
namespace {

constexpr int kPointerTestWorldSize = 32;

// An object of the lot whose interactions the test chooses.
class PickTestObject : public cXObject {
 public:
  PickTestObject(short id, bool interactions) : m_interactions(interactions) {
    SetObjectID(id);
  }
  bool HasInteractions() override { return m_interactions; }

 private:
  bool m_interactions;
};

// What the pointer asks of the screens.
struct RecordingCursorUi {
  static inline std::vector<std::string>* s_log = nullptr;
  static inline int s_state = 0;
  static inline bool s_highlight = false;
  static inline bool s_hudAvailable = true;
  static inline bool s_menuBuilt = true;
  static inline int s_menuObjects = 0;

  static void Install() {
    CursorUi ui;
    ui.setCursorState = [](int state) { s_state = state; };
    ui.getCursorState = [] { return s_state; };
    ui.isCursorHighlighted = [] { return s_highlight; };
    ui.playSound = [](uint32_t id) {
      s_log->push_back(id == EResourceManager::CalcId("UI_ERROR", true)    ? "UI_ERROR"
                       : id == EResourceManager::CalcId("UI_SELECT", true) ? "UI_SELECT"
                                                                           : "sound");
    };
    ui.hudMenuAvailable = [] { return s_hudAvailable; };
    ui.pieMenuReady = [] { return true; };
    ui.closePieMenu = [] { s_log->push_back("close"); };
    SetCursorUi(ui);
  }
  // The player's pie-menu builder, which the pointer's select reaches through the game's UI.
  static void InstallMenuBuilder(GameUi& ui) {
    ui.createObjectMenuFromObjList = [](TNodeList<cXObject*>& objects) {
      s_menuObjects = 0;
      for (auto p = objects.Head(); p != nullptr; p = objects.Next(p)) ++s_menuObjects;
      s_log->push_back("menu");
      return s_menuBuilt;
    };
  }
};

class RayInteractorTest : public PersonTestBase {
 protected:
  void SetUp() override {
    m_savedX = WorldLayout::GetInstance()->GetWorldSizeX();
    m_savedY = WorldLayout::GetInstance()->GetWorldSizeY();
    WorldLayout::GetInstance()->SetWorldSize(kPointerTestWorldSize, kPointerTestWorldSize);
    ASSERT_NE(LayOutTestHouseLot(1), nullptr);
    cFixedWorld::CreateTheWorld();
    m_savedUi = GetGameUi();
    GameUi ui = m_savedUi;
    ui.pieMenuAvailable = [] { return true; };
    ui.setCursorHighlight = [](bool on) { RecordingCursorUi::s_highlight = on; };
    RecordingCursorUi::InstallMenuBuilder(ui);
    SetGameUi(ui);
    RecordingCursorUi::s_log = &m_log;
    RecordingCursorUi::Install();
    m_window.SetProjection(45.0f, 640.0f / 448.0f, 0.5f, 500.0f);
    _globals.SetWin(&m_window);
    CameraManager::GetSingleton()->SetCamera(&m_camera);
    tuk->SetLocation(FTilePt(4, 4), 1);
    _globals.SetSelectedPerson(tuk.get());
    RayInteractor::ResetPickCounter();
    StartPickRenderer();
    // The exclusion height the interest fade gives outside the camera director's shots.
    m_savedExclusion = g_pyramidFade.GetExcludeFromFadeHeight();
    g_pyramidFade.SetExcludeFromFadeHeight(1.75f);
  }
  void TearDown() override {
    g_pyramidFade.SetExcludeFromFadeHeight(m_savedExclusion);
    _globals.SetSelectedPerson(nullptr);
    _globals.SetWin(nullptr);
    CameraManager::GetSingleton()->SetCamera(nullptr);
    SetCursorUi(CursorUi());
    SetGameUi(m_savedUi);
    cFixedWorld::DestroyTheWorld();
    LayOutTestHouseLot(0);
    WorldLayout::GetInstance()->SetWorldSize(m_savedX, m_savedY);
  }
  // Looks down at the ground point from the south-west, the cursor over it.
  void LookDownAt(const EVec3& target) {
    m_window.SetLookAt(target + EVec3(0.0f, -8.0f, 10.0f), target, EVec3(0.0f, 0.0f, 1.0f));
    PointAt(target);
  }
  void PointAt(const EVec3& world) {
    EVec2 screen(0.0f, 0.0f);
    ASSERT_TRUE(_globals.TransformToScreen(world, screen));
    m_pointer.SetCursorScreenPos(EVec2(screen.x * 640.0f, screen.y * 448.0f));
  }
  // Runs the test's body with the block model and its shader loaded; the picker draws with that
  // shader. The instances go before the model does.
  void Run(const std::function<void()>& body) {
    // The models' disc is made after the lot's world, which brings a disc of its own, and goes
    // before it (the lot's disc serves again afterwards). Another fixture may have shut the file
    // system down: it is opened again.
    _zemFileSys.Init(EFile::kDeviceAny);
    auto disc = std::make_unique<ResourceArchiveTestDisc>();
    disc->AddType("shaders", {{"PICKFLAT", WriteShaderFile(ShaderFile())}});
    disc->AddType("models", {{"PICKBLOCK", PickBlockModel()}, {"ACCESSORYPLUMBBOB", BoxedPlumbBob()}});
    ASSERT_TRUE(disc->WriteIndex());
    const int status = restest::RunWithLoader([&] {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      auto* flat = static_cast<ERShader*>(
          _shaderman.AddRef(EResourceManager::CalcId("PICKFLAT"), nullptr, 0));
      _globals.SetWhiteLineShader(flat);
      body();
      // The test's objects may be gone: the instances forget them.
      for (auto& instance : m_instances) {
        m_objects.RemoveObject(instance.get());
        static_cast<PickPlacedInstance*>(instance.get())->SetXOb(nullptr);
      }
      m_instances.clear();
      _globals.SetWhiteLineShader(nullptr);
      _shaderman.DelRef(flat, EResourceManager::kDelRefNormal);
    });
    EXPECT_EQ(status, 0);
  }
  // The ray, then the pick (which runs on the fifth call).
  void Pick() {
    m_pointer.CastRay();
    for (int i = 0; i < 5; ++i) m_pointer.RaySceneObjectsIntersectTest(&m_objects);
  }
  // The object on its tile with a render instance: a block of 1 around its place.
  void Place(cXObject& object, int x, int y) {
    object.SetLocation(FTilePt(x, y), 1);
    object.SetElevation(0.0f);
    world.objects.AddObject(&object);
    GiveInstance(object);
  }
  PickPlacedInstance* GiveInstance(cXObject& object) {
    auto instance = std::make_unique<PickPlacedInstance>();
    instance->SetXOb(&object);
    instance->SetSOMModel(EResourceManager::CalcId("PICKBLOCK"));
    EXPECT_TRUE(instance->HasModel());
    const EVec3 at = object.GetLocationVec();
    instance->Place(at, EVec3(1.0f, 1.0f, 1.0f));
    instance->StoreBounds(EBound3(at - EVec3(0.5f, 0.5f, 0.0f), at + EVec3(0.5f, 0.5f, 1.0f)));
    m_objects.AttachObject(instance.get());
    m_instances.push_back(std::move(instance));
    return static_cast<PickPlacedInstance*>(m_instances.back().get());
  }

  int m_savedX = 0;
  int m_savedY = 0;
  float m_savedExclusion = 0.0f;
  GameUi m_savedUi;
  std::vector<std::string> m_log;
  // The device goes after the pointer, whose picker gives its pick image back.
  ngctest::ConsoleResourceGraphics m_gfx;
  E3DWindow m_window;
  ETuksCam m_camera;
  EIObjectMan m_objects{nullptr};
  std::vector<std::unique_ptr<ITukInstance>> m_instances;
  RayInteractor m_pointer;
};

TEST_F(RayInteractorTest, AboveTheHorizonTheSelectedTukIsOfferedAndOnEmptyGroundNothingIs) {
  // Level with the ground, looking north: the top of the screen is sky.
  m_window.SetLookAt(EVec3(16.0f, 2.0f, 1.5f), EVec3(16.0f, 30.0f, 1.5f), EVec3(0, 0, 1));
  m_pointer.SetCursorScreenPos(EVec2(320.0f, 10.0f));
  Pick();
  EXPECT_FALSE(m_pointer.RayReachedGround());
  EXPECT_EQ(m_pointer.GetBaseCursorState(), 0);
  EXPECT_NE(tuk->GetCurFlags() & cXObject::kCurPointedAt, 0);
  EXPECT_TRUE(m_pointer.IsPointingAtSelectable());
  // Down at empty ground: state 1, no highlight, nothing to select.
  LookDownAt(EVec3(20.5f, 20.5f, 0.0f));
  Pick();
  EXPECT_TRUE(m_pointer.RayReachedGround());
  EXPECT_EQ(m_pointer.GetBaseCursorState(), 1);
  EXPECT_FALSE(RecordingCursorUi::s_highlight);
  EXPECT_FALSE(m_pointer.IsPointingAtSelectable());
  EXPECT_NEAR(m_pointer.GetHitPoint().x, 20.5f, 0.05f);
  EXPECT_NEAR(m_pointer.GetHitPoint().y, 20.5f, 0.05f);
  EXPECT_EQ(m_pointer.GetHitPoint().z, 0.05f);
}

TEST_F(RayInteractorTest, APickOfAnObjectWithoutInteractionsClearsThePointingFlag) {
  Run([&] {
    PickTestObject chair(20, true);
    PickTestObject rock(21, false);
    Place(chair, 16, 16);
    Place(rock, 16, 20);
    LookDownAt(EVec3(16.0f, 16.0f, 0.0f));
    Pick();
    EXPECT_NE(chair.GetCurFlags() & cXObject::kCurPointedAt, 0);
    EXPECT_TRUE(m_pointer.IsPointingAtSelectable());
    EXPECT_EQ(m_pointer.GetBaseCursorState(), 0);
    EXPECT_TRUE(RecordingCursorUi::s_highlight);
    // The pointer moves onto the rock: the chair loses its highlight, nothing is selectable.
    PointAt(EVec3(20.0f, 16.0f, 0.0f));
    Pick();
    EXPECT_EQ(chair.GetCurFlags() & cXObject::kCurPointedAt, 0);
    EXPECT_EQ(rock.GetCurFlags() & cXObject::kCurPointedAt, 0);
    EXPECT_FALSE(m_pointer.IsPointingAtSelectable());
    EXPECT_EQ(m_pointer.GetBaseCursorState(), 1);
    EXPECT_FALSE(RecordingCursorUi::s_highlight);
    // Only every fifth call picks: four more calls over the chair change nothing.
    PointAt(EVec3(16.0f, 16.0f, 0.0f));
    for (int i = 0; i < 4; ++i) m_pointer.RaySceneObjectsIntersectTest(&m_objects);
    EXPECT_FALSE(m_pointer.IsPointingAtSelectable());
    world.objects.RemoveObject(&chair);
    world.objects.RemoveObject(&rock);
  });
}

// An object whose top reaches the pyramid fade's exclusion height takes part in the pick only when
// it has interactions: below it any object with extent does.
TEST_F(RayInteractorTest, ATallObjectTakesPartInThePickOnlyWithInteractions) {
  Run([&] {
    struct Case {
      const char* name;
      short id;
      bool interactions;
      float top;
      int x;
      bool candidate;
    };
    const Case cases[] = {{"just below, no interactions", 30, false, 1.74f, 8, true},
                          {"at the height, no interactions", 31, false, 1.75f, 16, false},
                          {"tall with interactions", 32, true, 2.5f, 24, true}};
    std::vector<std::unique_ptr<PickTestObject>> objects;
    std::vector<PickPlacedInstance*> instances;
    for (const Case& c : cases) {
      objects.push_back(std::make_unique<PickTestObject>(c.id, c.interactions));
      Place(*objects.back(), c.x, 16);
      PickPlacedInstance* instance = static_cast<PickPlacedInstance*>(m_instances.back().get());
      const EVec3 at = objects.back()->GetLocationVec();
      instance->StoreBounds(EBound3(at - EVec3(0.5f, 0.5f, 0.0f), at + EVec3(0.5f, 0.5f, c.top)));
      instances.push_back(instance);
    }
    for (size_t i = 0; i < objects.size(); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(c.name);
      LookDownAt(objects[i]->GetLocationVec());
      Pick();
      const std::vector<ITukInstance*>& candidates = m_pointer.GetPickCandidates();
      const bool found =
          std::find(candidates.begin(), candidates.end(), instances[i]) != candidates.end();
      EXPECT_EQ(found, c.candidate);
    }
    for (auto& object : objects) world.objects.RemoveObject(object.get());
  });
}

TEST_F(RayInteractorTest, TheAwakeSelectedTukIsNeverPicked) {
  Run([&] {
    tuk->SetLocation(FTilePt(16, 16), 1);
    tuk->SetElevation(0.0f);
    world.objects.AddObject(tuk.get());
    GiveInstance(*tuk);
    tuk->SetHighlight(cXObject::kCurPointedAt, true);
    LookDownAt(EVec3(16.0f, 16.0f, 0.0f));
    Pick();
    EXPECT_EQ(tuk->GetCurFlags() & cXObject::kCurPointedAt, 0);
    EXPECT_FALSE(m_pointer.IsPointingAtSelectable());
    EXPECT_EQ(m_pointer.GetBaseCursorState(), 1);
    world.objects.RemoveObject(tuk.get());
  });
}

TEST_F(RayInteractorTest, SelectOverAHighlightedObjectOpensTheMenuAndWithoutTheHudPlaysAnError) {
  Run([&] {
    PickTestObject chair(20, true);
    Place(chair, 16, 16);
    LookDownAt(EVec3(16.0f, 16.0f, 0.0f));
    // Nothing selectable under the pointer, cursor state 0 and no highlight: no menu.
    m_pointer.OnCommandPressed(RayInteractor::kSelectCommand, 1.0f);
    EXPECT_FALSE(m_pointer.IsSelectPending());
    Pick();
    m_pointer.OnCommandPressed(RayInteractor::kSelectCommand, 1.0f);
    EXPECT_TRUE(m_pointer.IsSelectPending());
    m_pointer.ExecuteActionMenu();
    EXPECT_EQ(m_log, (std::vector<std::string>{"menu", "UI_SELECT"}));
    EXPECT_EQ(RecordingCursorUi::s_menuObjects, 1);
    EXPECT_FALSE(m_pointer.IsSelectPending());
    m_log.clear();
    RecordingCursorUi::s_hudAvailable = false;
    m_pointer.OnCommandPressed(RayInteractor::kSelectCommand, 1.0f);
    m_pointer.ExecuteActionMenu();
    RecordingCursorUi::s_hudAvailable = true;
    EXPECT_EQ(m_log, (std::vector<std::string>{"UI_ERROR"}));
    EXPECT_FALSE(m_pointer.IsSelectPending());
    world.objects.RemoveObject(&chair);
  });
}

// With a plumb bob the pointer's frame places it over the selected Tuk, and the pointer's extents
// (the size the game reads of it) become the plumb bob's.
TEST_F(RayInteractorTest, ThePointerPlacesThePlumbBobOverTheTukAndTakesItsExtents) {
  Run([&] {
    PlumbBob::StartupAll();
    PlumbBob* bob = PlumbBob::GetPlumbob();
    ASSERT_NE(bob, nullptr);
    LookDownAt(EVec3(16.0f, 16.0f, 0.0f));
    m_pointer.OnStart(nullptr);
    m_pointer.Update(0.0f);
    EVec3 tukAt(0.0f);
    GetPersonPosition(&tukAt, tuk.get(), false, true);
    EXPECT_EQ(bob->PhysicsGetPos(), tukAt);
    ExpectThePlumbBobsExtents(m_pointer);
    m_pointer.OnStop();
    PlumbBob::ShutdownAll();
  });
}

// Command 20 with the running action and two queued behind it.
class RayInteractorSwitchTest : public RayInteractorTest {
 protected:
  void PressSwitchWithAQueue(bool sleeping) {
    record.SetNeighborPersonData(PersistentData::kFlags, sleeping ? 512 : 0);
    ASSERT_EQ(record.IsSleeping(), sleeping);
    RunHead(Action(1, 20));
    for (int i = 2; i < 4; ++i) {
      Interaction a = Action(i, 10);
      ASSERT_TRUE(tuk->AddAction(&a, false));
    }
    ASSERT_EQ(tuk->GetActionQueue().Count(), 3u);
    m_pointer.OnCommandPressed(RayInteractor::kSwitchCommand, 1.0f);
    EXPECT_EQ(m_log, (std::vector<std::string>{"close"}));
  }
};

TEST_F(RayInteractorSwitchTest, CommandTwentyCancelsEveryActionOfAnAwakeTuk) {
  PressSwitchWithAQueue(false);
  ActionQueue& queue = tuk->GetActionQueue();
  ASSERT_GE(queue.Count(), 1u);
  EXPECT_TRUE(queue.Peek(0).GetCancelled());
  for (unsigned i = 1; i < queue.Count(); ++i)
    EXPECT_EQ(queue.Peek(i).GetTreeTabEntryIndex(), cXPerson::kInterruptEntry);
}

TEST_F(RayInteractorSwitchTest, CommandTwentyKeepsTheLastActionOfASleepingTuk) {
  PressSwitchWithAQueue(true);
  ActionQueue& queue = tuk->GetActionQueue();
  ASSERT_EQ(queue.Count(), 1u);
  EXPECT_FALSE(queue.Peek(0).GetCancelled());
}

}  // namespace
}  // namespace InteractorModule
