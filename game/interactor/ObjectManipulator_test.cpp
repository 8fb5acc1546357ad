// The object tools' base on a generated lot: a carried object is tested again only on a new tile
// or story, a two-tile footprint is kept on the lot, and the shared undo entry moves, removes,
// sells and buys objects back and forth.
#include "game/interactor/ObjectManipulator.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/file/ENgcFileSystem.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/interactor/GrabManipulator.h"
#include "game/interactor/ObjectToolTestBits.h"
#include "game/interactor/PickTestScene.h"
#include "game/world/instances/EIObjectMan.h"
#include "game/world/instances/ITuksObjectModel.h"
#include "platform/gx/GXHost.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"

namespace InteractorModule {
namespace {

// The base with a count of its legality tests and a story set from outside.
class CountingTool : public ObjectManipulator {
 public:
  bool IsLegalToPlaceAtLocation(FTilePt& tile, PlacementData& data) override {
    ++tests;
    return ObjectManipulator::IsLegalToPlaceAtLocation(tile, data);
  }
  void SetStory(int story) { m_actualStory = story; }
  int tests = 0;
};

class ObjectManipulatorTest : public ObjectToolTest {
 protected:
  void SetUp() override {
    ObjectToolTest::SetUp();
    _globals.SetWin(&m_window);
  }
  E3DWindow m_window;
  ETuksCam m_camera;
};

TEST_F(ObjectManipulatorTest, TheCarriedObjectIsTestedOnANewTileOrStoryOnly) {
  CountingTool tool;
  tool.AttachCamera(&m_camera);
  tool.SetInset(false);
  ASSERT_TRUE(tool.GetPlacementObject().CreateNewPlacementObjectFromGuid(kToolVaseGuid, 0, true));
  PrepareHand(tool.GetPlacementObject());
  tool.OnCommandUpdate(29, -1000.0f);  // no pointer: the cursor stays where it is put
  tool.GetPos() = EVec3(10.2f, 10.2f, 0.0f);
  tool.Update(0.01f);
  EXPECT_EQ(tool.tests, 1);
  EXPECT_EQ(tool.GetLastTile(), FTilePt(10, 10));
  tool.GetPos() = EVec3(10.8f, 10.6f, 0.0f);  // the same tile
  tool.Update(0.01f);
  EXPECT_EQ(tool.tests, 1);
  tool.SetStory(2);  // another story on the same tile
  tool.Update(0.01f);
  EXPECT_EQ(tool.tests, 2);
  // A new tile is not tested while nothing moved the cursor.
  tool.SetMoved(false);
  tool.GetPos() = EVec3(12.5f, 12.5f, 0.0f);
  tool.Update(0.01f);
  EXPECT_EQ(tool.tests, 2);
  tool.SetMoved(true);
  tool.Update(0.01f);
  EXPECT_EQ(tool.tests, 3);
  tool.GetPlacementObject().Destroy();
}

TEST_F(ObjectManipulatorTest, ATwoTileFootprintPastTheLotsEdgeIsShiftedBackByOneTile) {
  CountingTool tool;
  tool.SetInset(false);  // the lot's bound: tiles 0 to 31 each way
  ASSERT_TRUE(tool.GetPlacementObject().CreateNewPlacementObjectFromGuid(kToolSofaGuid, 0, true));
  struct Case {
    EVec3 in;
    EVec3 out;
  } cases[] = {
      // The sofa's second tile lies one tile further along the second component.
      {EVec3(10.5f, 31.5f, 0.0f), EVec3(10.5f, 30.5f, 0.0f)},
      {EVec3(10.5f, 30.5f, 0.0f), EVec3(10.5f, 30.5f, 0.0f)},  // at the edge: no shift
      {EVec3(31.5f, 10.5f, 0.0f), EVec3(31.5f, 10.5f, 0.0f)},  // one tile deep: fits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y);
    const EVec3 out = tool.ClampObjectPos(c.in);
    EXPECT_FLOAT_EQ(out.x, c.out.x);
    EXPECT_FLOAT_EQ(out.y, c.out.y);
  }
  tool.GetPlacementObject().Destroy();
  // A single tile, or nothing in hand, is clamped into the bound.
  const EVec3 clamped = tool.ClampObjectPos(EVec3(40.0f, -3.0f, 0.0f));
  EXPECT_LT(clamped.x, 32.0f);
  EXPECT_GE(clamped.x, 31.0f);
  EXPECT_EQ(clamped.y, 0.0f);
}

// The grab tool's drop records the move; undo moves the object back, and again forward.
TEST_F(ObjectManipulatorTest, UndoMovesAnObjectBackAndTheNextUndoMovesItAgain) {
  cXObject* vase = MakeAt(kToolVaseGuid, 5, 5);
  ASSERT_NE(vase, nullptr);
  vase->SetData(kDataDirection, 2);
  GrabManipulator tool;
  tool.TryGrabbingWorldObjectFromId(vase->GetObjectID());
  ASSERT_TRUE(tool.HasObjectInHand());
  PrepareHand(tool.GetPlacementObject());
  tool.GetPlacementObject().SetDirection(4);
  FTilePt at = Centre(9, 9);
  PlacementData data;
  ASSERT_TRUE(tool.GetPlacementObject().IsLegalToPlaceAtLocation(at, data));
  tool.GetPlacementObject().Place(at, data);
  tool.DropCurrentObject();
  ASSERT_FALSE(tool.HasObjectInHand());
  EXPECT_EQ(vase->GetLocation(), Centre(9, 9));
  EXPECT_EQ(ObjectManipulator::m_UndoRedoCommand.command, UndoRedoCommand::kObjectMoved);
  s_sounds.clear();
  EXPECT_TRUE(tool.OnUndoButton());
  EXPECT_EQ(vase->GetLocation(), Centre(5, 5));
  EXPECT_EQ(Direction(vase), 2);
  EXPECT_TRUE(tool.OnUndoButton());
  EXPECT_EQ(vase->GetLocation(), Centre(9, 9));
  EXPECT_EQ(Direction(vase), 4);
  EXPECT_EQ(s_sounds, (std::vector<std::string>{"UI_CANCEL", "UI_CANCEL"}));
}

// A clone dropped is bought: undo sells it back and refunds the catalogue price; undo again buys
// it once more.
TEST_F(ObjectManipulatorTest, UndoRefundsAPurchaseAndTheNextUndoChargesItAgain) {
  cXObject* table = MakeAt(kToolTableGuid, 5, 5);
  ASSERT_NE(table, nullptr);
  GrabManipulator::GrabManipulatorParams params;
  params.clone = true;
  GrabManipulator tool;
  tool.OnStart(&params);
  tool.TryGrabbingWorldObjectFromId(table->GetObjectID());
  ASSERT_TRUE(tool.HasObjectInHand());
  PrepareHand(tool.GetPlacementObject());
  FTilePt at = Centre(9, 9);
  PlacementData data;
  ASSERT_TRUE(tool.GetPlacementObject().IsLegalToPlaceAtLocation(at, data));
  tool.GetPlacementObject().Place(at, data);
  tool.DropCurrentObject();
  ASSERT_EQ(ObjectManipulator::m_UndoRedoCommand.command, UndoRedoCommand::kObjectBought);
  EXPECT_EQ(ObjectManipulator::m_UndoRedoCommand.amount, kToolTablePrice);
  const int objects = int(m_world->objects.GetObjects().size());
  s_sounds.clear();
  EXPECT_TRUE(tool.OnUndoButton());
  EXPECT_EQ(m_family.GetFunds(), kToolFunds + kToolTablePrice);
  EXPECT_EQ(int(m_world->objects.GetObjects().size()), objects - 1);
  EXPECT_EQ(ObjectManipulator::m_UndoRedoCommand.command, UndoRedoCommand::kObjectSold);
  EXPECT_TRUE(tool.OnUndoButton());
  EXPECT_EQ(m_family.GetFunds(), kToolFunds);
  EXPECT_EQ(ObjectManipulator::m_UndoRedoCommand.command, UndoRedoCommand::kObjectBought);
  EXPECT_NE(ObjectManipulator::m_UndoRedoCommand.objectId, 0);
  EXPECT_EQ(s_sounds, (std::vector<std::string>{"UI_CANCEL", "UI_PLACE_OBJECT", "UI_CANCEL"}));
  tool.OnStop();
  tool.EnableShowGrid(false);
}

// Buying back when no object can be made (the lot over the fire code) charges nothing and leaves
// no step behind whose undo would refund nothing.
TEST_F(ObjectManipulatorTest, BuyingBackWithoutAnObjectChargesNothing) {
  GrabManipulator tool;
  ObjectManipulator::m_UndoRedoCommand.command = UndoRedoCommand::kObjectSold;
  ObjectManipulator::m_UndoRedoCommand.objectValue = kToolTableGuid;
  ObjectManipulator::m_UndoRedoCommand.position = Centre(9, 9);
  ObjectManipulator::m_UndoRedoCommand.level = 1;
  ObjectManipulator::m_UndoRedoCommand.amount = 60;
  s_fireValue = 1.01f;  // just over: nothing may be made
  EXPECT_TRUE(tool.OnUndoButton());
  EXPECT_EQ(m_family.GetFunds(), kToolFunds);
  EXPECT_EQ(ObjectManipulator::m_UndoRedoCommand.command, UndoRedoCommand::kEmpty);
  EXPECT_FALSE(tool.OnUndoButton());  // nothing left to undo
  // At exactly 1.0 the object is made and charged for.
  ObjectManipulator::m_UndoRedoCommand.command = UndoRedoCommand::kObjectSold;
  ObjectManipulator::m_UndoRedoCommand.objectValue = kToolTableGuid;
  ObjectManipulator::m_UndoRedoCommand.position = Centre(9, 9);
  ObjectManipulator::m_UndoRedoCommand.level = 1;
  ObjectManipulator::m_UndoRedoCommand.amount = 60;
  s_fireValue = 1.0f;
  EXPECT_TRUE(tool.OnUndoButton());
  EXPECT_EQ(m_family.GetFunds(), kToolFunds - 60);
  EXPECT_EQ(ObjectManipulator::m_UndoRedoCommand.command, UndoRedoCommand::kObjectBought);
}

TEST_F(ObjectManipulatorTest, UndoKindsThatRecordNothingPlayTheCancelOnly) {
  GrabManipulator tool;
  struct Case {
    int kind;
    bool answer;
    std::vector<std::string> sounds;
  } cases[] = {
      {UndoRedoCommand::kObjectRestricted, true, {"UI_CANCEL"}},
      {UndoRedoCommand::kObjectDeleted, true, {"UI_CANCEL"}},
      {UndoRedoCommand::kEmpty, false, {}},
      {107, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    s_sounds.clear();
    ObjectManipulator::m_UndoRedoCommand.command = c.kind;
    EXPECT_EQ(tool.OnUndoButton(), c.answer);
    EXPECT_EQ(s_sounds, c.sounds);
    EXPECT_EQ(ObjectManipulator::m_UndoRedoCommand.command, UndoRedoCommand::kEmpty);
    EXPECT_EQ(m_family.GetFunds(), kToolFunds);
  }
}

TEST_F(ObjectManipulatorTest, TheBlueprintViewHighlightsOnlyNearbyDeletableObjectsOfTheStory) {
  cXObject* near = MakeAt(kToolVaseGuid, 5, 5);
  cXObject* hidden = MakeAt(kToolVaseGuid, 6, 5);
  cXObject* fixed = MakeAt(kToolVaseGuid, 5, 6);
  cXObject* upstairs = MakeAt(kToolVaseGuid, 4, 5, 2);
  cXObject* far = MakeAt(kToolVaseGuid, 12, 12);
  for (cXObject* o : {near, hidden, fixed, upstairs, far}) ASSERT_NE(o, nullptr);
  hidden->SetData(kDataHidden, 1);
  fixed->SetData(kDataUserFlags, 0x2);  // may be picked up, not deleted
  CountingTool tool;
  tool.AttachCamera(&m_camera);
  tool.GetPos() = EVec3(5.5f, 5.5f, 0.0f);
  // Outside the blueprint view nothing is highlighted here.
  tool.UpdateObjectHighlights(nullptr);
  EXPECT_EQ(near->GetCurFlags() & cXObject::kCurPointedAt, 0);
  BlueprintInteractor::m_blueprintMode = true;
  tool.UpdateObjectHighlights(nullptr);
  auto lit = [](const cXObject* o) { return (o->GetCurFlags() & cXObject::kCurPointedAt) != 0; };
  EXPECT_TRUE(lit(near));
  for (const cXObject* o : {hidden, fixed, upstairs, far}) EXPECT_FALSE(lit(o));
  EXPECT_FLOAT_EQ(tool.GetOverlapPoint().x, 5.5f);
  EXPECT_FLOAT_EQ(tool.GetOverlapPoint().y, 5.5f);
  // With something in hand the highlights are left as they are.
  near->SetHighlight(cXObject::kCurPointedAt, false);
  ASSERT_TRUE(tool.GetPlacementObject().CreateNewPlacementObjectFromGuid(kToolVaseGuid, 0, true));
  tool.UpdateObjectHighlights(nullptr);
  EXPECT_FALSE(lit(near));
  tool.GetPlacementObject().Destroy();
}


// Outside the blueprint view the cursor's ray picks among the render instances of the lot's
// objects: an eye straight above tile (5, 5) looks down through the screen's middle.
uint32_t ScenePickId(const char* name) { return EResourceManager::CalcId(name); }

std::vector<uint8_t> ScenePickModel(const std::vector<ModelStrip>& quads) {
  return PickFlatModel(quads, nullptr, 1.0f);
}

std::vector<uint8_t> ScenePickBlock() { return PickBlockModel(); }

// A bench seen from above: two boards 0.8 long, 1.5 apart, along x around its origin.
std::vector<uint8_t> ScenePickBench() {
  return ScenePickModel({
      PickQuad(EVec3(-1.5f, -0.3f, 0), EVec3(-0.7f, -0.3f, 0), EVec3(-1.5f, 0.3f, 0),
                    EVec3(-0.7f, 0.3f, 0)),
      PickQuad(EVec3(0.7f, -0.3f, 0), EVec3(1.5f, -0.3f, 0), EVec3(0.7f, 0.3f, 0),
                    EVec3(1.5f, 0.3f, 0)),
  });
}

using ScenePickInstance = PickPlacedInstance;

class ScenePickTest : public ObjectManipulatorTest {
 protected:
  const EVec2 kScreenMiddle{320.0f, 224.0f};
  void SetUp() override {
    ObjectManipulatorTest::SetUp();
    // The models' disc is made after the lot's world, which brings a disc of its own, and goes
    // before it.
    // Another fixture may have shut the file system down: its disc files are opened again.
    _zemFileSys.Init(EFile::kDeviceAny);
    m_disc = std::make_unique<ResourceArchiveTestDisc>();
    m_disc->AddType("shaders", {{"PICKFLAT", WriteShaderFile(ShaderFile())}});
    m_disc->AddType("models", {{"PICKBLOCK", ScenePickBlock()}, {"PICKBENCH", ScenePickBench()}});
    ASSERT_TRUE(m_disc->WriteIndex());
    StartPickRenderer();
    m_window.SetProjection(45.0f, 640.0f / 448.0f, 0.5f, 200.0f);
    m_window.SetLookAt(EVec3(5.5f, 5.5f, 20.0f), EVec3(5.5f, 5.5f, 0.0f), EVec3(1.0f, 0.0f, 0.0f));
    m_tool.AttachCamera(&m_camera);
    m_tool.SetNewArrowPosition(kScreenMiddle);
    RayManipulator::ResetScenePickCounter();
  }
  void TearDown() override {
    m_disc.reset();
    ObjectManipulatorTest::TearDown();
  }
  // Runs the test's body with the models and their shader loaded; the picker draws with that
  // shader. The instances go before the models do.
  void Run(const std::function<void()>& body) {
    const int status = restest::RunWithLoader([&] {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      auto* flat = static_cast<ERShader*>(_shaderman.AddRef(ScenePickId("PICKFLAT"), nullptr, 0));
      _globals.SetWhiteLineShader(flat);
      body();
      for (auto& instance : m_instances) m_objects.RemoveObject(instance.get());
      m_instances.clear();
      _globals.SetWhiteLineShader(nullptr);
      _shaderman.DelRef(flat, EResourceManager::kDelRefNormal);
    });
    EXPECT_EQ(status, 0);
  }
  // The eye straight above the tile's centre (x = y keeps world and tile order alike).
  void LookDownAt(int tile) {
    const float c = float(tile) + 0.5f;
    m_window.SetLookAt(EVec3(c, c, 20.0f), EVec3(c, c, 0.0f), EVec3(1.0f, 0.0f, 0.0f));
  }
  // A vase at the tile with a render instance: a block 0.6 wide from the low to the high height
  // (its bounds the block's box), over the vase's own tile or over the given world point.
  cXObject* VaseWithInstance(int x, int y, float low = 0.0f, float high = 1.0f, int level = 1,
                             const EVec3* over = nullptr) {
    const EVec3 size(0.6f, 0.6f, high - low);
    return ObjectWithInstance("PICKBLOCK", x, y, level, over, low, size,
                              EVec3(0.3f, 0.3f, 0.0f), EVec3(0.3f, 0.3f, high - low));
  }
  // A vase with a bench's render instance at the height over the world point: two boards, its
  // box from the one's outer end to the other's, across the gap between them.
  cXObject* BenchWithInstance(int x, int y, float height, const EVec3& over) {
    return ObjectWithInstance("PICKBENCH", x, y, 1, &over, height, EVec3(1.0f, 1.0f, 1.0f),
                              EVec3(1.5f, 0.3f, 0.0f), EVec3(1.5f, 0.3f, 0.05f));
  }
  cXObject* ObjectWithInstance(const char* model, int x, int y, int level, const EVec3* over,
                               float low, const EVec3& scale, const EVec3& below,
                               const EVec3& above) {
    cXObject* object = MakeAt(kToolVaseGuid, x, y, level);
    if (object == nullptr) return nullptr;
    auto instance = std::make_unique<ScenePickInstance>();
    instance->SetXOb(object);
    instance->SetSOMModel(ScenePickId(model));
    EXPECT_TRUE(instance->HasModel());
    EVec3 at = over != nullptr ? *over : object->GetLocationVec();
    at.z = low;
    instance->Place(at, scale);
    instance->StoreBounds(EBound3(EVec3(at.x - below.x, at.y - below.y, low),
                                  EVec3(at.x + above.x, at.y + above.y, low + above.z)));
    m_objects.AttachObject(instance.get());
    m_instances.push_back(std::move(instance));
    return object;
  }
  // Runs the pick on its fifth call, as every frame does; true when something was picked.
  bool Pick() {
    bool picked = false;
    for (int i = 0; i < 5; ++i) picked = m_tool.RaySceneObjectsIntersectTest(&m_objects);
    return picked;
  }
  static bool Lit(const cXObject* o) { return (o->GetCurFlags() & cXObject::kCurPointedAt) != 0; }

  ngctest::ConsoleResourceGraphics m_gfx;
  std::unique_ptr<ResourceArchiveTestDisc> m_disc;
  EIObjectMan m_objects{nullptr};
  std::vector<std::unique_ptr<ITukInstance>> m_instances;
  CountingTool m_tool;
};

TEST_F(ScenePickTest, TheNearestPickableObjectUnderTheCursorIsHighlighted) {
  Run([&] {
    cXObject* floorVase = VaseWithInstance(5, 5);
    // A second box on the same ray, higher and so nearer the eye.
    const EVec3 middle(5.5f, 5.5f, 0.0f);
    cXObject* raised = VaseWithInstance(6, 6, 4.0f, 5.0f, 1, &middle);
    cXObject* aside = VaseWithInstance(12, 12);
    for (cXObject* o : {floorVase, raised, aside}) ASSERT_NE(o, nullptr);
    // The pick runs on one call in five only.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(m_tool.RaySceneObjectsIntersectTest(&m_objects));
    EXPECT_TRUE(m_tool.RaySceneObjectsIntersectTest(&m_objects));
    EXPECT_EQ(m_tool.GetPickCandidates().size(), 2u);
    ASSERT_EQ(m_tool.GetPickedInstances().size(), 1u);
    EXPECT_EQ(m_tool.GetPickedInstances().front()->GetXOb(), raised);
    EXPECT_TRUE(Lit(raised));
    EXPECT_FALSE(Lit(floorVase));
    EXPECT_FALSE(Lit(aside));
    // The cursor moves to the screen's corner over the vase aside: the highlight follows it.
    const EVec2 corner = m_tool.CalculateArrowPos(aside->GetLocationVec());
    m_tool.SetNewArrowPosition(corner);
    EXPECT_TRUE(Pick());
    EXPECT_FALSE(Lit(raised));
    EXPECT_TRUE(Lit(aside));
    // Off every object nothing is picked.
    m_tool.SetNewArrowPosition(EVec2(630.0f, 440.0f));
    EXPECT_FALSE(Pick());
    EXPECT_FALSE(Lit(aside));
  });
}

TEST_F(ScenePickTest, TheObjectShowingUnderTheCursorIsPickedThroughAnotherObjectsBox) {
  Run([&] {
    // A bench high above a vase: looking straight down through the gap between its boards the ray
    // enters the bench's box first, but it is the vase that shows under the cursor.
    const EVec3 middle(5.5f, 5.5f, 0.0f);
    cXObject* bench = BenchWithInstance(9, 9, 3.0f, middle);
    cXObject* vase = VaseWithInstance(5, 5);
    ASSERT_NE(bench, nullptr);
    ASSERT_NE(vase, nullptr);
    EXPECT_TRUE(Pick());
    EXPECT_EQ(m_tool.GetPickCandidates().size(), 2u);
    ASSERT_EQ(m_tool.GetPickedInstances().size(), 1u);
    EXPECT_EQ(m_tool.GetPickedInstances().front()->GetXOb(), vase);
    EXPECT_TRUE(Lit(vase));
    EXPECT_FALSE(Lit(bench));
    // Over a board the bench is in front.
    m_tool.SetNewArrowPosition(m_tool.CalculateArrowPos(EVec3(6.6f, 5.5f, 3.0f)));
    EXPECT_TRUE(Pick());
    EXPECT_TRUE(Lit(bench));
    EXPECT_FALSE(Lit(vase));
    // On the empty ground beside both, still within the vase's widened box: a candidate, but
    // nothing shows under the cursor.
    m_tool.SetNewArrowPosition(m_tool.CalculateArrowPos(EVec3(5.5f, 6.3f, 0.0f)));
    EXPECT_FALSE(Pick());
    EXPECT_FALSE(m_tool.GetPickCandidates().empty());
    EXPECT_TRUE(m_tool.GetPickedInstances().empty());
    EXPECT_FALSE(Lit(vase));
    EXPECT_FALSE(Lit(bench));
  });
}

TEST_F(ScenePickTest, HiddenUnpickableAndUpstairsObjectsAreNotCandidates) {
  Run([&] {
    struct Case {
      const char* name;
      void (*spoil)(cXObject*);
      int level;
    };
    const Case cases[] = {
        {"hidden from the tools", [](cXObject* o) { o->SetData(kDataHidden, 1); }, 1},
        {"may not be picked up", [](cXObject* o) { o->SetData(kDataUserFlags, 0x8); }, 1},
        {"on another story", [](cXObject*) {}, 2},
    };
    int tile = 5;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      LookDownAt(tile);
      const float low = c.level == 2 ? 3.0f : 0.0f;
      cXObject* vase = VaseWithInstance(tile, tile, low, low + 1.0f, c.level);
      tile += 4;
      ASSERT_NE(vase, nullptr);
      c.spoil(vase);
      vase->SetHighlight(cXObject::kCurPointedAt, true);
      EXPECT_FALSE(Pick());
      EXPECT_TRUE(m_tool.GetPickCandidates().empty());
      EXPECT_FALSE(Lit(vase));
    }
  });
}

TEST_F(ScenePickTest, APickedObjectThatMayNotBeDeletedIsNotHighlighted) {
  Run([&] {
    cXObject* fixed = VaseWithInstance(5, 5);
    ASSERT_NE(fixed, nullptr);
    fixed->SetData(kDataUserFlags, 0x2);  // may be picked up, not deleted
    EXPECT_TRUE(Pick());
    ASSERT_EQ(m_tool.GetPickedInstances().size(), 1u);
    EXPECT_FALSE(Lit(fixed));
  });
}

TEST_F(ScenePickTest, ThePieMenusObjectIsTheOnlyOneHighlighted) {
  Run([&] {
    cXObject* under = VaseWithInstance(5, 5);
    cXObject* chosen = MakeAt(kToolTableGuid, 9, 9);
    ASSERT_NE(under, nullptr);
    ASSERT_NE(chosen, nullptr);
    static cXObject* s_chosen = nullptr;
    s_chosen = chosen;
    CursorUi ui = GetCursorUi();
    ui.pieMenuSelectedObject = [] { return s_chosen; };
    SetCursorUi(ui);
    EXPECT_TRUE(Pick());
    EXPECT_TRUE(Lit(chosen));
    EXPECT_FALSE(Lit(under));
  });
}

TEST_F(ScenePickTest, TheGrabToolTakesTheObjectUnderTheCursorOutsideTheBlueprintView) {
  Run([&] {
    cXObject* vase = VaseWithInstance(5, 5);
    ASSERT_NE(vase, nullptr);
    GrabManipulator grab;
    grab.AttachCamera(&m_camera);
    GrabManipulator::GrabManipulatorParams params;
    grab.OnStart(&params);
    grab.SetNewArrowPosition(EVec2(320.0f, 224.0f));
    for (int i = 0; i < 5; ++i) grab.UpdateObjectHighlights(&m_objects);
    ASSERT_TRUE(Lit(vase));
    grab.OnCommandPressed(0, 1.0f);
    EXPECT_EQ(grab.GetPlacementObject().GetObjectInHand(), vase);
    EXPECT_EQ(s_sounds.back(), "UI_GRAB");
    grab.CancelCurrentGrab();
    grab.OnStop();
  });
}

}  // namespace
}  // namespace InteractorModule
