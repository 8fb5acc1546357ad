#include "game/world/instances/IShellModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "base/file/ENgcFileSystem.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ESubModel.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/animation/SAnimator2.h"
#include "game/level/ERLevel.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/objects/cXShell.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/EHouse.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"

namespace {

// Indexed 16-bit strips with normals and texture coordinates, entries (position, normal, texture).
constexpr uint32_t kIndexedShort = 0x020 | 0x010 | 0x008 | 0x002;

struct Corner {
  float x, y, z;
};

// A quad as one strip: corners a, b, c, d give the triangles (a, b, c) and (b, c, d), all with the
// normal n (bytes).
ModelStrip QuadStrip(const Corner (&c)[4], int8_t nx, int8_t ny) {
  ModelStrip strip;
  std::vector<std::vector<uint16_t>> entries;
  for (uint16_t i = 0; i < 4; ++i) {
    strip.positions.insert(strip.positions.end(), {c[i].x, c[i].y, c[i].z, 0.0f});
    strip.normals.insert(strip.normals.end(), {nx, ny, 0, 0});
    strip.texcoords.insert(strip.texcoords.end(), {0.0f, 0.0f});
    entries.push_back({i, i, i});
  }
  strip.indices = ModelIndexBlock(entries);
  return strip;
}

ModelStripSet Set(const char* shader, std::vector<ModelStrip> strips) {
  ModelStripSet set;
  set.flags = kIndexedShort;
  set.shaderId = EResourceManager::CalcId(shader);
  set.strips = std::move(strips);
  return set;
}

// A two-story shell: the slab; story 1 with a face on x = 2 looking along +x (tile (2, 3)), a face
// on y = 1 looking along -y (tile (0, 0)), the base under the first and a painting beside it;
// story 2 with a face on y = 5 looking along +y (tile (1, 5)).
std::vector<uint8_t> ShellModel() {
  ModelFile m;
  const Corner slab[4] = {{0, 0, 0}, {6, 0, 0}, {0, 6, 0}, {6, 6, 0}};
  const Corner faceX[4] = {{2, 3, 0}, {2, 4, 0}, {2, 3, 2.5f}, {2, 4, 2.5f}};
  const Corner faceY[4] = {{0, 1, 0}, {1, 1, 0}, {0, 1, 2.5f}, {1, 1, 2.5f}};
  const Corner baseX[4] = {{2, 3, 0}, {2, 4, 0}, {2, 3, 0.3f}, {2, 4, 0.3f}};
  const Corner painting[4] = {{2.1f, 3.2f, 1.0f}, {2.1f, 3.8f, 1.0f}, {2.1f, 3.2f, 1.6f},
                              {2.1f, 3.8f, 1.6f}};
  const Corner upper[4] = {{1, 5, 3}, {2, 5, 3}, {1, 5, 5.5f}, {2, 5, 5.5f}};
  ModelSubModel base, exterior1, interior1, exterior2, interior2;
  base.stripSets = {Set("SLAB", {QuadStrip(slab, 0, 0)})};
  exterior1.stripSets = {Set("SLAB", {QuadStrip(slab, 0, 0)})};
  exterior2.stripSets = {Set("SLAB", {QuadStrip(slab, 0, 0)})};
  interior1.stripSets = {Set("GL_INSIDEWALL", {QuadStrip(faceX, 127, 0), QuadStrip(faceY, 0, -127)}),
                         Set("GL_INSIDEWALLBASE", {QuadStrip(baseX, 127, 0)}),
                         Set("PAINTING", {QuadStrip(painting, 127, 0)})};
  interior2.stripSets = {Set("GL_INSIDEWALL", {QuadStrip(upper, 0, 127)})};
  m.subModels = {base, exterior1, interior1, exterior2, interior2};
  const float box[6] = {0, 0, 0, 6, 6, 6};
  for (int i = 0; i < 6; ++i) m.boundBox[i] = m.secondBoundBox[i] = box[i];
  m.boundSphere[3] = 6.0f;
  return WriteModelFile(m);
}

// Runs the body with the shell model loaded into a fresh shell instance (tile order = world
// order for its own frame: no object, the orientation the placement gives at the origin).
template <typename Fn>
void WithShell(Fn body) {
  ResourceArchiveTestDisc disc;
  ngctest::ConsoleResourceGraphics gfx;
  std::vector<ResourceArchiveTestDisc::Entry> shaders;
  for (const char* name : {"SLAB", "GL_INSIDEWALL", "GL_INSIDEWALLBASE", "PAINTING"})
    shaders.push_back({std::string(name), WriteShaderFile(ShaderFile())});
  disc.AddType("shaders", shaders);
  disc.AddType("models", {{"TWOSTORY", ShellModel()}});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaderScope(_shaderman, "shaders");
    restest::ManagerScope models(_modelman, "models");
    IShellModel shell;
    shell.SetSOMModel(EResourceManager::CalcId("TWOSTORY"));
    ASSERT_TRUE(shell.HasModel());
    ASSERT_EQ(5, shell.GetModel()->GetSubModels().GetSize());
    EMat4 placed;
    placed.Id();
    placed.SwapXY();
    shell.SetOrient(placed);
    body(shell);
  });
  EXPECT_EQ(0, status);
}

std::set<WallPosition> Keys(const IShellModel::TriangleMap& map) {
  std::set<WallPosition> keys;
  for (const auto& [key, triangles] : map) keys.insert(key);
  return keys;
}

ERLevel::CursorFacts s_tool;

}  // namespace

TEST(IShellModelLayout, StoriesAndSubModels) {
  struct Case {
    int index;
    bool base, exterior;
    int story;
  };
  const Case cases[] = {{0, true, true, 0},   {1, false, true, 1}, {2, false, false, 1},
                        {3, false, true, 2},  {4, false, false, 2}, {7, false, true, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsShellBase(c.index), c.base) << c.index;
    EXPECT_EQ(IsShellExterior(c.index), c.exterior) << c.index;
    EXPECT_EQ(TransformSubModelIdxToStory(c.index), c.story) << c.index;
  }
  const int stories[][2] = {{-3, 0}, {0, 0}, {1, 1}, {2, 3}, {4, 7}};
  for (const auto& s : stories) EXPECT_EQ(TransformStoryToSubModelIdx(s[0]), s[1]) << s[0];
}

TEST(IShellModelLayout, RoundingGoesAwayFromZeroAtHalves) {
  const float in[] = {2.5f, -2.5f, 2.49f, -2.49f, 0.0f, 0.5f, -0.5f};
  const int out[] = {3, -3, 2, -2, 0, 1, -1};
  for (size_t i = 0; i < sizeof in / sizeof in[0]; ++i) EXPECT_EQ(RoundUpToInt(in[i]), out[i]) << in[i];
}

TEST(IShellModelLayout, TrianglesFindTheirTileBySegment) {
  struct Case {
    TileWallsSegment segment;
    float cx, cy;
    EVec3 normal;
    int x, y;
  };
  // Triangles with the given centroid (the corners all at it).
  const Case cases[] = {
      {kWallXMinus, 2.4f, 3.7f, EVec3(1, 0, 0), 2, 3},
      {kWallXPlus, 2.6f, 3.7f, EVec3(-1, 0, 0), 2, 3},
      {kWallYPlus, 1.5f, 0.2f, EVec3(0, -1, 0), 1, -1},
      {kWallXMinus, -0.3f, 1.5f, EVec3(1, 0, 0), 0, 1},  // -0.3 becomes -1.3, rounds to -1, + 1
      {kWallYMinus, 1.5f, -0.6f, EVec3(0, 1, 0), 1, -1},  // -1.6 rounds to -2, + 1
      {kWallDiagonal10, 3.5f, 2.5f, EVec3(0.7f, 0.7f, 0), 4, 3},
      {0x40, 3.5f, 2.5f, EVec3(0, 0, 1), 99, 99},  // any other segment leaves them
  };
  for (const Case& c : cases) {
    int x = 99, y = 99;
    const EVec3 p(c.cx, c.cy, 1.0f);
    IShellModel::CalculateWallTrianglePosition(c.segment, p, p, p, c.normal, x, y);
    EXPECT_EQ(x, c.x) << c.segment << " " << c.cx;
    EXPECT_EQ(y, c.y) << c.segment << " " << c.cy;
  }
}

TEST(IShellModelLayout, WallPositionsOrderByXYLevelAndSegment) {
  const WallPosition sorted[] = {{1, 9, 9, 8}, {2, 0, 9, 8}, {2, 1, 0, 8}, {2, 1, 1, 1}, {2, 1, 1, 2}};
  for (size_t i = 0; i + 1 < sizeof sorted / sizeof sorted[0]; ++i) {
    EXPECT_TRUE(sorted[i] < sorted[i + 1]) << i;
    EXPECT_FALSE(sorted[i + 1] < sorted[i]) << i;
  }
  EXPECT_FALSE(sorted[0] < sorted[0]);
}

// One loaded model for both checks: the rig's disc is set up once a process.
TEST(IShellModelModel, TheInteriorIsCutIntoFacesAndStoriesShowUpToAStory) {
  WithShell([](IShellModel& shell) {
    IShellModel::TriangleMap walls, bases;
    shell.SplitMeshes(walls, bases);
    const std::set<WallPosition> wallKeys = {
        {0, 0, 1, kWallYPlus}, {1, 5, 2, kWallYMinus}, {2, 3, 1, kWallXMinus}};
    EXPECT_EQ(Keys(walls), wallKeys);
    const WallPosition faceX{2, 3, 1, kWallXMinus};
    EXPECT_EQ(walls[faceX].size(), 2u) << "both triangles of the quad";
    const std::set<WallPosition> baseKeys = {{2, 3, 1, kWallXMinus}};
    EXPECT_EQ(Keys(bases), baseKeys);

    const auto& subs = shell.GetModel()->GetSubModels();
    struct Case {
      int story;
      bool exteriorOnly;
      bool shown[5];
    };
    const Case cases[] = {
        {0, true, {true, false, false, false, false}},
        {0, false, {true, false, false, false, false}},
        {1, false, {true, true, false, false, false}},
        {2, false, {true, true, true, true, false}},
        {2, true, {true, true, false, true, false}},
        {9, false, {true, true, true, true, true}},  // beyond the model: every sub-model
    };
    for (const Case& c : cases) {
      shell.SetVisibleUpToStory(c.story, c.exteriorOnly);
      for (int i = 0; i < 5; ++i)
        EXPECT_EQ(subs[i].IsVisible(), c.shown[i]) << c.story << c.exteriorOnly << " " << i;
    }
  });
}

TEST(IShellModelDraw, TheStoryAndFacesFollowTheToolTheLotAndTheAlpha) {
  auto& services = ERLevel::GetDrawServices();
  const auto saved = services.cursorFacts;
  services.cursorFacts = [](ERLevel::CursorFacts* facts) { *facts = s_tool; };
  struct Case {
    const char* what;
    ERLevel::CursorFacts tool;
    bool onActiveLot;
    float alpha;
    int story;
    bool hideAll;
    int faceLevel;
  };
  ERLevel::CursorFacts none;
  ERLevel::CursorFacts directInRoom;
  directInRoom.active = true, directInRoom.type = 0, directInRoom.story = 1,
  directInRoom.cursorRoom = 3;
  ERLevel::CursorFacts directUpstairs = directInRoom;
  directUpstairs.story = 2;
  ERLevel::CursorFacts directOutsideLookingIn;
  directOutsideLookingIn.active = true, directOutsideLookingIn.eyeRoom = 2;
  ERLevel::CursorFacts placing;
  placing.active = true, placing.type = 9, placing.story = 1, placing.cursorRoom = 3;
  const Case cases[] = {
      {"the direct tool on story 1 in a room", directInRoom, true, 1.0f, 0, false, 1},
      {"the direct tool on story 2", directUpstairs, true, 1.0f, 1, false, 2},
      {"off the active lot", directInRoom, false, 1.0f, IShellModel::kAllStories, false, 0},
      {"no tool on the active lot", none, true, 1.0f, IShellModel::kAllStories, false, 1},
      {"translucent", none, true, 0.5f, IShellModel::kAllStories, false, 0},
      {"outdoors with the eye in a room", directOutsideLookingIn, true, 1.0f, -1, true, 0},
      // The shell tools show every story of the model (two, with five sub-models: none loaded
      // here, so the last sub-model's story is that of index -1).
      {"the hut placement tool", placing, true, 1.0f, 0, false, 1},
  };
  IShellModel shell;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s_tool = c.tool;
    const IShellModel::StoryChoice choice = shell.ChooseStory(c.onActiveLot, c.alpha);
    EXPECT_EQ(choice.story, c.story);
    EXPECT_EQ(choice.hideAll, c.hideAll);
    EXPECT_EQ(choice.faceLevel, c.faceLevel);
  }
  services.cursorFacts = saved;
}

TEST(IShellModelDraw, HiddenFacesHideTheirDecorationsButNotTheirBases) {
  IShellModel shell;
  const WallPosition face{4, 5, 1, kWallXMinus};
  const WallPosition upper{4, 5, 2, kWallXMinus};
  EDL* list = reinterpret_cast<EDL*>(&shell);  // never played: only its presence counts
  for (const WallPosition& p : {face, upper}) {
    DLData* lists = shell.AddWallDLData(p);
    lists->entries[0].displayList = lists->entries[1].displayList = list;
  }
  EXPECT_TRUE(shell.IsFaceDrawn(face, 1, 0));
  EXPECT_TRUE(shell.IsFaceDrawn(face, 1, 1));
  EXPECT_FALSE(shell.IsFaceDrawn(face, 2, 0)) << "another level";
  EXPECT_TRUE(shell.AreDecorationsShown(face, 1));
  EXPECT_FALSE(shell.AreDecorationsShown(upper, 1)) << "above the level drawn";
  EXPECT_TRUE(shell.AreDecorationsShown({9, 9, 1, kWallXMinus}, 1)) << "a face without lists";

  shell.SetWallVisible(CTilePt(4, 5, 1), kWallXMinus, false);
  EXPECT_FALSE(shell.IsFaceDrawn(face, 1, 0));
  EXPECT_TRUE(shell.IsFaceDrawn(face, 1, 1)) << "the base stays";
  EXPECT_FALSE(shell.AreDecorationsShown(face, 1));
  EXPECT_TRUE(shell.IsFaceDrawn(upper, 2, 0));
  shell.SetWallVisible(CTilePt(4, 5, 1), kWallXMinus, true);
  EXPECT_TRUE(shell.AreDecorationsShown(face, 1));

  // Painting or hiding a face without lists changes nothing.
  shell.SetWallPaper(CTilePt(1, 1, 1), kWallXMinus, 77);
  shell.SetWallVisible(CTilePt(1, 1, 1), kWallXMinus, false);
  EXPECT_EQ(shell.GetWalls().size(), 2u);
  EXPECT_EQ(shell.GetWallDLData({1, 1, 1, kWallXMinus}), nullptr);
  // The shell draws a face of its map itself, from either tile of the edge.
  EXPECT_TRUE(shell.DrawsWall(CTilePt(4, 5, 1), CTilePt(3, 5, 1), kWallXMinus));
  EXPECT_TRUE(shell.DrawsWall(CTilePt(3, 5, 1), CTilePt(4, 5, 1), kWallXPlus));
  EXPECT_FALSE(shell.DrawsWall(CTilePt(4, 6, 1), CTilePt(3, 6, 1), kWallXMinus));
  for (const WallPosition& p : {face, upper})
    shell.GetWallDLData(p)->entries[0].displayList = shell.GetWallDLData(p)->entries[1].displayList = nullptr;
}

// A painter's tile is the shell face's own for straight segments; a diagonal one without an active
// wall manager (no face to ask) keeps it too.
TEST(IShellModelLayout, APaintersTileIsTheFacesOwnForStraightSegments) {
  const CTilePt tile(4, 5, 1);
  for (TileWallsSegment segment : {TileWallsSegment(1), TileWallsSegment(2), TileWallsSegment(4),
                                   TileWallsSegment(8), TileWallsSegment(0x10), TileWallsSegment(0x20)}) {
    const CTilePt t = AdjustWallTileForShell(tile, segment, 1);
    EXPECT_EQ(t.GetX(), 4) << segment;
    EXPECT_EQ(t.GetY(), 5) << segment;
  }
}

namespace {

// A town of one lot, under every position, whose shell the test gives.
class OneLotWorld : public TileWorldServices {
 public:
  explicit OneLotWorld(LogicalLot* lot) : m_lot(lot) {}
  int GetWorldSizeX() const override { return 64; }
  int GetWorldSizeY() const override { return 64; }
  int GetNumLogicalLots() const override { return 1; }
  LogicalLot* GetLogicalLotFromIndex(int index) const override { return index == 0 ? m_lot : nullptr; }
  LogicalLot* GetLogicalLotPtrFromPosition(const EVec2&) const override { return m_lot; }
  LogicalLot* GetActiveLogicalLot() const override { return m_lot; }
  LogicalLot* GetPlayerLogicalLot() const override { return m_lot; }
  std::shared_ptr<TileDataSet> GetTileDataSet(LogicalLot*) const override { return nullptr; }
  void InitTileDataSet(LogicalLot*, int) override {}
  RoomManager* GetRoomManager(LogicalLot*) const override { return nullptr; }
  EVec2 GetMinPos(LogicalLot*) const override { return EVec2(0.0f, 0.0f); }
  void DoStream(LogicalLot*, ReconBuffer*, int) override {}
  void SetShell(LogicalLot*, cXObject* shell) override { m_shell = shell; }
  cXObject* GetShell(LogicalLot* lot) const override { return lot == m_lot ? m_shell : nullptr; }

 private:
  LogicalLot* m_lot;
  cXObject* m_shell = nullptr;
};

class ShellLotTukTest : public PersonTestBase {};

// A shell's floor as rays see it: a square of 6 x 6 units at height 0, one indexed strip in the
// root of a quad tree.
std::vector<uint8_t> ShellFloorModel() {
  ModelStripSet set;
  set.flags = 0x020;  // indexed strips, float positions
  set.shaderId = EResourceManager::CalcId("SLAB");
  ModelStrip strip;
  strip.positions = {0, 0, 0, 1, 0, 6, 0, 1, 6, 0, 0, 1, 6, 6, 0, 1};
  strip.indices = ModelIndexBlock({{0}, {1}, {2}, {3}});
  set.strips = {strip};
  const float box[6] = {0, 0, 0, 6, 6, 0};
  for (int i = 0; i < 6; ++i) set.box[i] = box[i];
  set.cellSize[0] = set.cellSize[1] = 1.0f;
  set.quadTreeLevel = 0;
  set.quadrant = 0;
  ModelSubModel sub;
  sub.quadTrees = {ModelQuadTreeRoot{EResourceManager::CalcId("SLAB"), {0, 0, -10, 6, 6, 10}}};
  sub.stripSets = {set};
  ModelFile m;
  m.subModels = {sub};
  const float bound[6] = {0, 0, 0, 6, 6, 0};
  for (int i = 0; i < 6; ++i) m.boundBox[i] = m.secondBoundBox[i] = bound[i];
  m.boundSphere[3] = 6.0f;
  return WriteModelFile(m);
}

// When the shell is built, a Tuk of its lot in a room, or standing above the shell, is put down
// again where its animator has it: the animator forgets its height, so that the floor below
// seats it. A Tuk outdoors beside the shell keeps its height. (The shell's floor covers engine
// x and y 0 to 6; a Tuk's animator has them exchanged, 16 to a unit.)
TEST_F(ShellLotTukTest, ATukInARoomOrAboveTheShellIsSeatedAgain) {
  _zemFileSys.Init(EFile::kDeviceAny);  // an earlier test of the process may have shut it down
  ResourceArchiveTestDisc disc;
  ngctest::ConsoleResourceGraphics gfx;
  disc.AddType("shaders", {{"SLAB", WriteShaderFile(ShaderFile())}});
  disc.AddType("models", {{"SHELLFLOOR", ShellFloorModel()}});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaderScope(_shaderman, "shaders");
    restest::ManagerScope models(_modelman, "models");
    IShellModel shellModel;
    shellModel.SetSOMModel(EResourceManager::CalcId("SHELLFLOOR"));
    ASSERT_TRUE(shellModel.HasModel());
    EMat4 placed;
    placed.Id();
    placed.SwapXY();
    shellModel.SetOrient(placed);
    shellModel.SetBounds(EBound3(EVec3(0.0f, 0.0f, -1.0f), EVec3(6.0f, 6.0f, 6.0f)));
    cXShell shell(nullptr);
    shell.SetBaseITukInstance(static_cast<EInstance*>(&shellModel));
    shell.SetLevelOfDetail(cXShell::kLODHigh);
    shellModel.SetXOb(&shell);
    AbstractLot owner("o", 0, 0, 16, 16, 0);
    LogicalLot lot(&owner, 0, 0, 16, 16);
    ASSERT_FALSE(lot.GetLotChunks().empty());
    ELotChunk* chunk = lot.GetLotChunks()[0];
    OneLotWorld world(&lot);
    world.SetShell(&lot, &shell);
    TileWorldServices* const savedWorld = cFixedWorld::GetServices();
    cFixedWorld::SetServices(&world);
    cFixedWorld::CreateTheWorld();
    EHouse house;
    EHouse::SetCurrentHouse(&house);
    ERLevel level;
    EEngine engine;
    EEngine* const savedEngine = _pEngine;
    _pEngine = &engine;
    engine.SetCurrentLevel(&level);
    auto* animator = new SAnimator2;
    tuk->SetSAnimator(animator);
    animator->Initialize(tuk.get());
    chunk->AddObject(tuk.get());
    const struct {
      const char* what;
      short room;
      EVec2 at;  // the animator's position
      bool seated;
    } cases[] = {
        {"outdoors beside the shell", 0, {160.0f, 144.0f}, false},
        {"in a room beside the shell", 3, {160.0f, 144.0f}, true},
        {"in room 0 of the next story (the low byte counts)", 0x100, {160.0f, 144.0f}, false},
        {"outdoors above the shell", 0, {48.0f, 32.0f}, true},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      tuk->SetData(29, c.room);
      EXPECT_TRUE(animator->UpdatePos(c.at));
      EXPECT_EQ(animator->GetElevation(), 0.0f) << "standing on the ground before";
      shellModel.UpdateLotObjectHeights();
      EXPECT_EQ(animator->GetPos().x, c.at.x);
      EXPECT_EQ(animator->GetPos().y, c.at.y);
      EXPECT_EQ(animator->GetElevation(), c.seated ? SAnimator2::kUnplacedElevation : 0.0f);
    }
    chunk->RemoveObject(tuk.get());
    tuk->SetSAnimator(nullptr);
    engine.SetCurrentLevel(nullptr);
    _pEngine = savedEngine;
    EHouse::SetCurrentHouse(nullptr);
    cFixedWorld::DestroyTheWorld();
    cFixedWorld::SetServices(savedWorld);
    shellModel.SetXOb(nullptr);
  });
  EXPECT_EQ(0, status);
}

}  // namespace
