// The interactor visualizer: resource sets over models and shaders loaded through the engine's
// managers (each recorded reference given back once), the draw records and the order-table
// callback through the manager, the blueprint grid quad on a recording render context, and an
// object tool's grid and cursor shadow.
#include "game/interactor/InteractorVisualizer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "game/interactor/BluePrintGrid.h"
#include "game/interactor/InteractorTestBits.h"
#include "game/interactor/ObjectManipulator.h"
#include "game/interactor/TukInteractor.h"
#include "game/interactor/VisualizerTestBits.h"
#include "game/level/ELevelDrawData.h"
#include "game/world/PlumbBob.h"

namespace InteractorModule {

namespace {

uint32_t VisualizerTestId(const char* name) { return EResourceManager::CalcId(name, true); }

int VisualizerTestReferences(EResourceManager& manager, const char* name) {
  EResource* resource = manager.GetRef(VisualizerTestId(name));
  return resource != nullptr ? resource->GetNumRefs() : 0;
}

using InteractorVisualizerTest = VisualizerResourceTest;

TEST_F(InteractorVisualizerTest, ASetHoldsOneReferencePerRecordedIdAndGivesEachBackOnce) {
  Run([] {
    // The test's own references keep the resources loaded, so that the counts can be read.
    _modelman.AddRef(VisualizerTestId("CURSOR_BEAM"), nullptr, 0);
    _shaderman.AddRef(VisualizerTestId("TUKS_FLOOR_GRID"), nullptr, 0);
    _shaderman.AddRef(VisualizerTestId("BLUEPRINTMODE_WALL"), nullptr, 0);
    InteractorVisualizer visualizer;
    VisualizerTestTool tool;
    InteractorResourceSet* set = visualizer.CreateResourceSet(tool);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->AddModel(VisualizerTestId("CURSOR_BEAM")));
    EXPECT_FALSE(set->AddModel(VisualizerTestId("CURSOR_BEAM")));  // already held: no second reference
    EXPECT_EQ(VisualizerTestReferences(_modelman, "CURSOR_BEAM"), 2);
    EXPECT_TRUE(set->AddShader(kBlueprintModeGridShaderId));
    EXPECT_TRUE(set->AddShader(kBlueprintModeWallShaderId));
    EXPECT_EQ(VisualizerTestReferences(_shaderman, "TUKS_FLOOR_GRID"), 2);
    // An id the manager has nothing for is still recorded (its queued load holds a reference).
    EXPECT_FALSE(set->AddModel(VisualizerTestId("NO_SUCH_MODEL")));
    EXPECT_EQ(set->GetModelIds().size(), 2u);
    // A look-up takes no reference.
    EXPECT_NE(set->GetShader(VisualizerTestId("SHADOWSH")), nullptr);
    EXPECT_EQ(set->GetShaderIds().size(), 2u);
    // Copies (the map moves its sets about) take no reference and give none back.
    { InteractorResourceSet copy = *set; }
    EXPECT_EQ(VisualizerTestReferences(_modelman, "CURSOR_BEAM"), 2);
    EXPECT_TRUE(set->RemoveShader(kBlueprintModeWallShaderId));
    EXPECT_FALSE(set->RemoveShader(kBlueprintModeWallShaderId));
    EXPECT_EQ(VisualizerTestReferences(_shaderman, "BLUEPRINTMODE_WALL"), 1);
    // A second set for the same interactor is refused and the first keeps its contents.
    EXPECT_EQ(visualizer.CreateResourceSet(tool), nullptr);
    EXPECT_EQ(visualizer.GetInteractorResourceSet(&tool), set);
    EXPECT_EQ(set->GetModelIds().size(), 2u);
    EXPECT_TRUE(visualizer.DestroyResourceSet(tool));
    EXPECT_FALSE(visualizer.DestroyResourceSet(tool));
    EXPECT_EQ(VisualizerTestReferences(_modelman, "CURSOR_BEAM"), 1);
    EXPECT_EQ(VisualizerTestReferences(_shaderman, "TUKS_FLOOR_GRID"), 1);
    EXPECT_EQ(visualizer.GetInteractorResourceSet(&tool), nullptr);
    _modelman.DelRef(VisualizerTestId("CURSOR_BEAM"), EResourceManager::kDelRefNormal);
    _shaderman.DelRef(VisualizerTestId("TUKS_FLOOR_GRID"), EResourceManager::kDelRefNormal);
    _shaderman.DelRef(VisualizerTestId("BLUEPRINTMODE_WALL"), EResourceManager::kDelRefNormal);
  });
}

TEST(InteractorVisualizerEdgeTest, MissingSetsAndRecordsAnswerNullOrFalse) {
  InteractorVisualizer visualizer;
  VisualizerTestTool tool;
  EXPECT_EQ(visualizer.GetInteractorResourceSet(nullptr), nullptr);
  EXPECT_FALSE(visualizer.SelectShader(tool, int(kBlueprintModeGridShaderId)));
  EXPECT_FALSE(visualizer.DestroyResourceSet(tool));
  InteractorResourceSet set;
  EOrderTableData record;
  record.next = &record;
  set.AddOrderTableData(record);
  ASSERT_NE(set.GetOrderTableData(0), nullptr);
  EXPECT_EQ(set.GetOrderTableData(0)->next, nullptr);
  EXPECT_EQ(set.GetOrderTableData(1), nullptr);
  set.ClearSet();
  EXPECT_EQ(set.GetOrderTableData(0), nullptr);
}

TEST(InteractorVisualizerEdgeTest, TheCallbackDrawsThePlayersActiveInteractorWithTheRecordsState) {
  std::string log;
  RecordingInteractorGuard guard(&log);
  static VisualizerTestTool* s_tool = nullptr;
  const auto saved = InteractorManager::GetInteractorFactory();
  InteractorManager::SetInteractorFactory([](InteractorType type, int) -> Interactor* {
    if (type != kGrabManipulator) return nullptr;
    s_tool = new VisualizerTestTool();
    return s_tool;
  });
  InteractorManager& manager = InteractorManager::GetSingleton();
  InteractorManager::InteractorParams players{1, 2};
  manager.Initialize(players);
  InteractorVisualizer* visualizer = InteractorManager::GetVisualizer();
  ASSERT_NE(visualizer, nullptr);
  EOrderTableData* record = visualizer->GetPlayerRecord(0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->sortGroup, 16384);
  EXPECT_EQ(record->order, -3);
  EXPECT_EQ(record->callback, &InteractorVisualizer::InteractorOrderTableCallback);
  ELevelDrawData drawData;
  ERC rc;
  drawData.Setup(&rc, nullptr);
  // No active interactor: nothing is set up and nothing drawn.
  visualizer->SetupDrawCallback(nullptr, 0);
  InteractorVisualizer::InteractorOrderTableCallback(drawData, record);
  EXPECT_EQ(s_tool->preDraws + s_tool->draws, 0);
  Interactor::InteractorParams grab;
  grab.type = kGrabManipulator;
  grab.playerId = 0;
  ASSERT_TRUE(manager.ChangeActiveInteractor(grab));
  manager.Update(0.0f);
  visualizer->SetupDrawCallback(nullptr, 0);
  EXPECT_EQ(s_tool->preDraws, 1);
  EOrderTableData toolRecord;
  toolRecord.userData = 0;
  toolRecord.animController = 1;
  InteractorVisualizer::InteractorOrderTableCallback(drawData, &toolRecord);
  EXPECT_EQ(s_tool->draws, 1);
  EXPECT_EQ(s_tool->GetDrawState(), 1);
  EXPECT_EQ(InteractorVisualizer::s_pERC, &rc);
  InteractorVisualizer::InteractorOrderTableCallback(drawData, record);
  EXPECT_EQ(s_tool->GetDrawState(), 0);
  manager.Shutdown();
  InteractorManager::SetInteractorFactory(saved);
  InteractorVisualizer::s_pERC = nullptr;
}

// The blueprint quad of a grid with the corners given in either order.
TEST_F(InteractorVisualizerTest, TheGridQuadSpansTheGridAndRepeatsItsTextureOncePerTile) {
  Run([] {
    struct Case {
      EBound3 bound;
      float xmin, xmax, ymin, ymax, u, v;
    };
    const Case cases[] = {
        {EBound3(EVec3(2.0f, 3.0f, 0.0f), EVec3(12.0f, 9.0f, 0.0f)), 2, 12, 3, 9, 10, 6},
        // Corners the wrong way round: the quad still runs from the smaller to the larger.
        {EBound3(EVec3(12.0f, 9.0f, 0.0f), EVec3(2.0f, 3.0f, 0.0f)), 2, 12, 3, 9, 10, 6},
        // One tile wide or less: a repeat of 1.
        {EBound3(EVec3(4.0f, 4.0f, 0.0f), EVec3(5.0f, 4.0f, 0.0f)), 4, 5, 4, 4, 1, 1},
    };
    // Loaded before the sets ask for it (a set never waits for a load).
    _shaderman.AddRef(kBlueprintModeGridShaderId, nullptr, 0);
    for (const Case& c : cases) {
      InteractorVisualizer visualizer;
      VisualizerTestTool tool;
      InteractorResourceSet* set = visualizer.CreateResourceSet(tool);
      set->AddShader(kBlueprintModeGridShaderId);
      VisualizerTestTool::ReplaceGrid(c.bound);
      StripRecordingRC rc;
      InteractorVisualizer::s_pERC = &rc;
      visualizer.DrawBPGrid(&rc, tool);
      // Without an object in hand only the grid quad is drawn.
      ASSERT_EQ(rc.strips.size(), 1u);
      const std::vector<EGEVert>& quad = rc.strips[0];
      ASSERT_EQ(quad.size(), 4u);
      const float expected[4][4] = {{c.xmax, c.ymin, c.u, 0},
                                    {c.xmin, c.ymin, 0, 0},
                                    {c.xmax, c.ymax, c.u, c.v},
                                    {c.xmin, c.ymax, 0, c.v}};
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad[size_t(i)].m_position.x, expected[i][0]) << i;
        EXPECT_EQ(quad[size_t(i)].m_position.y, expected[i][1]) << i;
        EXPECT_EQ(quad[size_t(i)].m_position.z, InteractorVisualizer::GetGridDrawOffset());
        EXPECT_EQ(quad[size_t(i)].m_position.w, 1.0f);
        EXPECT_EQ(quad[size_t(i)].m_texcoord.x, expected[i][2]) << i;
        EXPECT_EQ(quad[size_t(i)].m_texcoord.y, expected[i][3]) << i;
        EXPECT_EQ(quad[size_t(i)].m_normal[2], 127);
        EXPECT_EQ(quad[size_t(i)].m_colour[3], 128);
      }
      EXPECT_EQ(rc.geometryModes & 8u, 8u);
      ASSERT_FALSE(rc.lightSets.empty());
      EXPECT_EQ(rc.lightSets.back().numDirLights, 0);
      EXPECT_EQ(rc.lightSets.back().ambient.colour.x, 1.0f);
      visualizer.DestroyResourceSet(tool);
      tool.EnableShowGrid(false);
      InteractorVisualizer::s_pERC = nullptr;
    }
    _shaderman.DelRef(kBlueprintModeGridShaderId, EResourceManager::kDelRefNormal);
  });
}

TEST_F(InteractorVisualizerTest, WithoutTheGridShaderNeitherTheQuadNorTheTilesAreDrawn) {
  Run([] {
    InteractorVisualizer visualizer;
    VisualizerTestTool tool;
    visualizer.CreateResourceSet(tool);  // no shader, and the manager has not loaded it
    tool.EnableShowGrid(true);
    StripRecordingRC rc;
    InteractorVisualizer::s_pERC = &rc;
    visualizer.DrawBPGrid(&rc, tool);
    EXPECT_TRUE(rc.strips.empty());
    EXPECT_FALSE(rc.lightSets.empty());  // the lights were set up first
    tool.EnableShowGrid(false);
    visualizer.DestroyResourceSet(tool);
    InteractorVisualizer::s_pERC = nullptr;
  });
}

// An object tool's draw: its record, nothing while its draw state is 0, the grid while it shows,
// and the cursor's diamond shadow only in the blueprint view with the cursor model on.
TEST_F(InteractorVisualizerTest, AnObjectToolDrawsItsShadowOnlyInTheBlueprintViewWithItsCursorModel) {
  Run([] {
    _shaderman.AddRef(kBlueprintModeGridShaderId, nullptr, 0);
    _modelman.AddRef(VisualizerTestId("CURSOR_DIAMOND_SHADOW"), nullptr, 0);
    struct ObjectTestTool : public ObjectManipulator {
      void OnCreate() override {}
      void OnDestroy() override {}
    };
    InteractorVisualizer visualizer;
    ObjectTestTool tool;
    ASSERT_TRUE(visualizer.CreateResources(static_cast<ObjectManipulator&>(tool)));
    EXPECT_FALSE(visualizer.CreateResources(static_cast<ObjectManipulator&>(tool)));
    InteractorResourceSet* set = visualizer.GetInteractorResourceSet(&tool);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetShaderIds().size(), 5u);
    const EOrderTableData* record = set->GetOrderTableData(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->sortGroup, 4096);
    EXPECT_EQ(record->animController, 1u);
    EXPECT_EQ(record->position, &tool.GetPos());
    tool.EnableShowGrid(true);
    VisualizerTestTool::ReplaceGrid(EBound3(EVec3(2.0f, 2.0f, 0.0f), EVec3(6.0f, 6.0f, 0.0f)));
    struct Case {
      int drawState;
      bool blueprint;
      bool cursorModel;
      size_t quads;
      bool shadow;
    } cases[] = {
        {0, true, true, 0, false},   // draw state 0: nothing, not even the grid
        {1, false, true, 1, false},  // the grid, no shadow outside the blueprint view
        {1, true, false, 1, false},  // the cursor model off
        {1, true, true, 1, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(&c - cases);
      StripRecordingRC rc;
      InteractorVisualizer::s_pERC = &rc;
      tool.SetDrawState(c.drawState);
      BlueprintInteractor::m_blueprintMode = c.blueprint;
      tool.SetIsCursorModelEnabled(c.cursorModel);
      visualizer.Draw(static_cast<ObjectManipulator&>(tool));
      EXPECT_EQ(rc.strips.size(), c.quads);
      // The shadow is lit by one directional light in the player's interactor colour (1, 1, 3);
      // the grid by none.
      const bool lit = !rc.lightSets.empty() && rc.lightSets.back().numDirLights == 1;
      EXPECT_EQ(lit, c.shadow);
      if (lit) EXPECT_EQ(rc.lightSets.back().dir[0].colour, EVec3(1.0f, 1.0f, 3.0f));
      InteractorVisualizer::s_pERC = nullptr;
    }
    BlueprintInteractor::m_blueprintMode = false;
    EXPECT_TRUE(visualizer.DestroyResources(static_cast<ObjectManipulator&>(tool)));
    tool.EnableShowGrid(false);
    _modelman.DelRef(VisualizerTestId("CURSOR_DIAMOND_SHADOW"), EResourceManager::kDelRefNormal);
    _shaderman.DelRef(kBlueprintModeGridShaderId, EResourceManager::kDelRefNormal);
  });
}

// The person cursor's tile squares and beam take the plumb bob parameters' colour: each is lit by
// one light of that colour beside the view and an ambient light of that colour times the plumb
// bob's ambient factor.
TEST_F(InteractorVisualizerTest, ThePersonCursorsSquaresAndBeamTakeThePlumbBobColour) {
  Run([] {
    const PlumbBobParms saved = PlumbBob::s_plumbBobParms;
    PlumbBob::s_plumbBobParms.colour = EVec3(0.25f, 0.5f, 1.0f);
    PlumbBob::s_plumbBobParms.ambientFactor = 0.5f;
    // Loaded before the square and the set ask for them.
    _modelman.AddRef(VisualizerTestId("CURSOR_SQUARE"), nullptr, 0);
    _modelman.AddRef(VisualizerTestId("CURSOR_BEAM"), nullptr, 0);
    {
      InteractorVisualizer visualizer;
      TukInteractor cursor;
      InteractorResourceSet* set = visualizer.CreateResourceSet(cursor);
      ASSERT_NE(set, nullptr);
      set->AddModel(VisualizerTestId("CURSOR_BEAM"));
      FadeSquare& square = cursor.GetFadeSquare(0);
      square.StartDraw(EVec3(1.5f, 1.5f, TukInteractor::kSquareHeight), false);
      square.Update(0.0f);  // takes the model
      StripRecordingRC rc;
      InteractorVisualizer::s_pERC = &rc;
      cursor.Draw(visualizer);
      InteractorVisualizer::s_pERC = nullptr;
      ASSERT_EQ(rc.lightSets.size(), 2u) << "the square, then the beam";
      for (const ELights& lights : rc.lightSets) {
        EXPECT_EQ(lights.numDirLights, 1);
        EXPECT_EQ(lights.dir[0].colour, EVec3(0.25f, 0.5f, 1.0f));
        EXPECT_EQ(lights.ambient.colour, EVec3(0.125f, 0.25f, 0.5f));
      }
      EXPECT_TRUE(visualizer.DestroyResourceSet(cursor));
    }
    _modelman.DelRef(VisualizerTestId("CURSOR_SQUARE"), EResourceManager::kDelRefNormal);
    _modelman.DelRef(VisualizerTestId("CURSOR_BEAM"), EResourceManager::kDelRefNormal);
    PlumbBob::s_plumbBobParms = saved;
  });
}

}  // namespace
}  // namespace InteractorModule
