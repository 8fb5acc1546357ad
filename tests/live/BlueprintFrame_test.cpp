// The blueprint view over the sample lot: live mode's draw lets player 0's build tool hand its
// draw record to the house, the level calls back into the interactor visualizer from its order
// table, and the tool draws the blueprint grid (red over the tiles an object may not go, and each
// segment's last row and column covered) and the cursor's diamond shadow. The frame, looked at
// from straight above, is held against a reviewed picture.
#include <gtest/gtest.h>

#include <cmath>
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
#include "game/interactor/BluePrintGrid.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/InteractorServiceLinks.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/interactor/RayInteractor.h"
#include "game/interactor/RayManipulator.h"
#include "game/level/ELevelManager.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/MultiLevelArray.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/statemachine/ELiveMode.h"
#include "game/statemachine/InteractorService.h"
#include "game/world/EHouse.h"
#include "game/world/ETuksCam.h"
#include "platform/dvd/DVDHost.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "tests/live/LiveHouseholdTest.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/gfxres/TextureWriter.h"
#include "tools/levelres/SampleGlobalLevel.h"
#include "tools/resindex/GlobalIndexWriter.h"

// A namespace of its own: the test's helpers and its use of the interactors' names stay out of
// the other live-mode tests built with it.
namespace blueprint_frame_test {

using namespace InteractorModule;

constexpr int kBlueprintFrameWidth = 640;
constexpr int kBlueprintFrameHeight = 480;
const uint32_t kBlueprintShadowId = EResourceManager::CalcId("CURSOR_DIAMOND_SHADOW", true);

// A build tool of the tool base carrying an object, drawn as the object tools are: the blueprint
// grid while it shows, and the diamond shadow under the cursor in the blueprint view.
class CarryingTool : public RayManipulator {
 public:
  void OnCreate() override {
    InteractorVisualizer* visualizer = InteractorManager::GetVisualizer();
    InteractorResourceSet* set = visualizer->CreateResourceSet(*this);
    set->AddModel(kBlueprintShadowId);
    set->AddShader(kBlueprintModeGridShaderId);
    EOrderTableData record;
    record.SetDefaults();
    record.sortGroup = 4096;
    record.callback = &InteractorVisualizer::InteractorOrderTableCallback;
    record.userData = uintptr_t(GetPlayerId());
    record.position = &GetPos();
    record.animController = 1;  // the draw state
    set->AddOrderTableData(record);
  }
  void OnDestroy() override { InteractorManager::GetVisualizer()->DestroyResourceSet(*this); }
  void OnStart(const InteractorParams*) override {}
  void OnStop() override {}
  void PreDraw(InteractorVisualizer& visualizer) override {
    InteractorResourceSet* set = visualizer.GetInteractorResourceSet(this);
    EOrderTableData* record = set != nullptr ? set->GetOrderTableData(0) : nullptr;
    if (record != nullptr && EHouse::GetCurrentHouse() != nullptr)
      EHouse::GetCurrentHouse()->InsertHouseObject(record);
  }
  void Draw(InteractorVisualizer& visualizer) override {
    if (GetDrawState() == 0) return;
    if (IsGridShowing()) visualizer.DrawBPVisuals(InteractorVisualizer::s_pERC, *this);
    if (!GetIsBlueprintModeEnabled()) return;
    EMat4 at;
    at.Id();
    at[3] = EVec4(GetPos().x, GetPos().y, InteractorVisualizer::GetGridDrawOffset(), 1.0f);
    visualizer.DrawResource(*this, int(kBlueprintShadowId), EVec3(0.2f, 0.3f, 1.0f), at);
  }
  EVec3 GetObjectPos() override { return GetPos(); }
  bool HasObjectInHand() const override { return true; }
};

Interactor* MakeBlueprintFrameInteractor(InteractorType type, int) {
  if (type == kRayInteractor) return new RayInteractor();
  if (type == kGrabManipulator) return new CarryingTool();
  return nullptr;
}

// The grid's texture: one tile per repeat, a pale line along two edges, clear inside.
std::vector<uint8_t> BlueprintGridTexture() {
  TextureFile t;
  t.name = "TUKS_FLOOR_GRID_TX";
  t.flags = 0x3;  // repeats both ways
  t.width = 8;
  t.height = 8;
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool line = x == 0 || y == 0;
      const uint8_t rgba[4] = {uint8_t(line ? 235 : 0), uint8_t(line ? 240 : 0), 255,
                               uint8_t(line ? 220 : 0)};
      pixels.insert(pixels.end(), rgba, rgba + 4);
    }
  }
  t.levels = {pixels};
  return WriteTextureFile(t);
}

std::vector<uint8_t> BlueprintGridShader() {
  ShaderFile s;
  s.name = "TUKS_FLOOR_GRID";
  s.passes[0].textureId = EResourceManager::CalcId("TUKS_FLOOR_GRID_TX");
  s.passes[0].renderStates = 0x0048;  // blended by the texture's alpha
  s.passes[0].blendMode = 0x44;
  s.passes[0].zAlphaBits = 0;
  return WriteShaderFile(s);
}

std::vector<uint8_t> BlueprintShadowShader() {
  ShaderFile s;
  s.name = "CURSOR_SHADOW_SH";
  const float colour[4] = {0.1f, 0.1f, 0.2f, 1.0f};
  for (int i = 0; i < 4; ++i) s.colour0[i] = s.colour1[i] = colour[i];
  return WriteShaderFile(s);
}

// A flat diamond one tile across around the origin.
std::vector<uint8_t> BlueprintShadowModel() {
  ModelFile m;
  m.name = "CURSOR_DIAMOND_SHADOW";
  ModelSubModel sub;
  ModelStripSet set;
  set.shaderId = EResourceManager::CalcId("CURSOR_SHADOW_SH");
  ModelStrip strip;
  strip.positions = {0.0f, -0.5f, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f, 1.0f,
                     -0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.0f, 1.0f};
  set.strips = {strip};
  sub.stripSets = {set};
  m.subModels = {sub};
  const float box[6] = {-0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 0.1f};
  for (int i = 0; i < 6; ++i) m.boundBox[i] = m.secondBoundBox[i] = box[i];
  m.boundSphere[3] = 0.75f;
  return WriteModelFile(m);
}

class BlueprintFrameTest : public LiveHouseholdTest {
 protected:
  void SetUp() override {
    LiveHouseholdTest::SetUp();
    std::map<std::string, std::vector<std::pair<std::string, std::vector<uint8_t>>>> types;
    for (const LevelResource& r : GlobalLevelResources()) types[r.type].push_back({r.name, r.bytes});
    types["shaders"].push_back({"TUKS_FLOOR_GRID", BlueprintGridShader()});
    types["shaders"].push_back({"CURSOR_SHADOW_SH", BlueprintShadowShader()});
    types["models"].push_back({"CURSOR_DIAMOND_SHADOW", BlueprintShadowModel()});
    types["textures"].push_back({"TUKS_FLOOR_GRID_TX", BlueprintGridTexture()});
    GlobalIndexWriter index;
    for (const auto& [type, entries] : types) {
      ArchiveWriter archive;
      archive.Add(0x0BADF00Du, {1, 2, 3, 4, 5});  // no real entry at position 0
      for (const auto& [name, bytes] : entries)
        archive.Add(EResourceManager::CalcId(name.c_str()), bytes);
      index.AddType(0, type, archive.records());
      ASSERT_TRUE(WriteDataFile(DVDHostGetRoot(), ArchiveWriter::ArchiveName(type), archive.bytes()));
    }
    ASSERT_TRUE(index.WriteToRoot(DVDHostGetRoot()));
    m_savedFactory = InteractorManager::GetInteractorFactory();
    InteractorManager::SetInteractorFactory(&MakeBlueprintFrameInteractor);
  }
  void TearDown() override {
    InteractorManager::GetSingleton().Shutdown();
    InteractorManager::SetInteractorFactory(m_savedFactory);
    SetInteractorService(InteractorService());
    BlueprintInteractor::BlueprintNotifyQuittingBuildbuy();
    BluePrintGrid::SetObjectInHand(nullptr);
    LiveHouseholdTest::TearDown();
  }

  std::vector<uint8_t> Draw() {
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    EShader::DirtyShader();
    ENgcRC rc;
    rc.Init(kRCImmediate);
    m_home.Live()->DrawLot(&rc);
    GXDrawDone();
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(GXHostReadEfb(0, 0, kBlueprintFrameWidth, kBlueprintFrameHeight, rgb));
    rgb.resize(size_t(kBlueprintFrameWidth) * kBlueprintFrameHeight * 3);
    rc.Terminate();
    delete rc.DetachList();
    return rgb;
  }

  InteractorManager::InteractorFactory m_savedFactory = nullptr;
  ngctest::ConsoleResourceGraphics m_gfx;
};

TEST_F(BlueprintFrameTest, TheBlueprintViewShowsTheGridItsRedTilesAndTheCursorShadow) {
  Run([this] {
    ASSERT_TRUE(_resLoader.Init());
    {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      std::string error;
      ASSERT_TRUE(m_home.EnterLiveMode(&error)) << error;
      // The tool's model and shader are loaded first (its set takes them without waiting); then
      // the interactors join the running live mode as the game's own hooks start them.
      ASSERT_NE(_shaderman.AddRef(kBlueprintModeGridShaderId, nullptr, 0), nullptr);
      ASSERT_NE(_modelman.AddRef(kBlueprintShadowId, nullptr, 0), nullptr);
      InstallInteractorServiceLinks();
      InitializeInteractorModule();
      InteractorManager& manager = InteractorManager::GetSingleton();
      manager.Update(LiveHousehold::kFrameTime);
      ASSERT_TRUE(manager.IsInitialized());
      Interactor::InteractorParams grab;
      grab.type = kGrabManipulator;
      grab.playerId = 0;
      ASSERT_TRUE(manager.ChangeActiveInteractor(grab));
      manager.Update(LiveHousehold::kFrameTime);

      auto* tool = static_cast<CarryingTool*>(manager.GetPlayerInteractor(0, kGrabManipulator));
      ASSERT_NE(tool, nullptr);
      // Tiles where nothing may go: a block of the lot, as walls or a locked area leave it.
      cFixedWorld* world = GetFixedWorld();
      ASSERT_NE(world, nullptr);
      for (int x = 28; x < 32; ++x)
        for (int y = 24; y < 29; ++y) {
          const CTilePt tile(x, y, 1);
          world->SetFlags(tile, uint8_t(world->GetFlags(tile) | kTileBlocked));
        }
      cXObject carried;
      BluePrintGrid::SetObjectInHand(&carried);
      tool->EnableShowGrid(true);
      ASSERT_NE(Interactor::GetBluePrintGrid(), nullptr);
      BlueprintInteractor::SetBlueprintMode(true);
      tool->UpdateCameraMode(false);
      // Straight above the blocked tiles; the cursor beside them.
      const EVec3 middle(26.0f, 30.0f, 0.0f);
      ETuksCam* camera = _gd.GetPlayerCamera();
      ASSERT_NE(camera, nullptr);
      camera->SetPos(middle + EVec3(0.0f, -0.01f, 24.0f), middle, EVec3(0.0f, 0.0f, 1.0f));
      camera->UpdateWin();
      tool->GetPos() = EVec3(std::floor(middle.x) + 2.5f, std::floor(middle.y) + 2.5f, 0.0f);
      const std::vector<uint8_t> frame = Draw();
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "lot_blueprint",
                                          frame, kBlueprintFrameWidth, kBlueprintFrameHeight));
      tool->EnableShowGrid(false);
      BluePrintGrid::SetObjectInHand(nullptr);
      InteractorManager::GetSingleton().Shutdown();
      _shaderman.DelRef(kBlueprintModeGridShaderId, EResourceManager::kDelRefNormal);
      _modelman.DelRef(kBlueprintShadowId, EResourceManager::kDelRefNormal);
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

}  // namespace blueprint_frame_test
