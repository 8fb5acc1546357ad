// The level's ray casts over the sample level "Global" (a ground slab at height 0 under a sky
// dome): the downward query through the current house with its one-point cache, the ray-cast
// sub-model list, and the surface kinds of a hit.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EQuadTree.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ESubModel.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/level/ELevelManager.h"
#include "game/level/ERLevel.h"
#include "game/level/LevelTestSupport.h"
#include "game/level/EIStaticModel.h"
#include "game/simulator/objects/cXShell.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/EHouse.h"
#include "game/world/ETuksCam.h"
#include "game/world/camera/CameraServices.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/levelres/LevelWriter.h"
#include "tools/levelres/SampleGlobalLevel.h"

namespace {

constexpr float kLargest = 3.40282e+38f;
const EVec3 kDown(0.0f, 0.0f, -1.0f);

// A flat square of 4 x 4 units at height 1 whose one piece is drawn with the named shader.
std::vector<uint8_t> PieceModel(const char* shader) {
  ModelStripSet set;
  set.flags = 0x004;
  set.shaderId = EResourceManager::CalcId(shader);
  ModelStrip s;
  const float corners[4][2] = {{0, 0}, {0, 4}, {4, 0}, {4, 4}};
  for (const auto& c : corners) {
    s.positions.insert(s.positions.end(), {c[0], c[1], 1.0f, 1.0f});
    s.colours.insert(s.colours.end(), {40, 80, 200, 255});
  }
  set.strips = {s};
  ModelSubModel sub;
  sub.stripSets = {set};
  ModelFile m;
  m.subModels = {sub};
  return WriteModelFile(m);
}

// A shell's floor as rays see it: a square of 4 x 4 units at height 1, one indexed strip in the root
// of a quad tree.
std::vector<uint8_t> ShellPieceModel() {
  ModelStripSet set;
  set.flags = 0x020;  // indexed strips, float positions
  set.shaderId = EResourceManager::CalcId("GL_Lawn01");
  ModelStrip strip;
  strip.positions = {0, 0, 1, 1, 0, 4, 1, 1, 4, 0, 1, 1, 4, 4, 1, 1};
  strip.indices = ModelIndexBlock({{0}, {1}, {2}, {3}});
  set.strips = {strip};
  const float box[6] = {0, 0, 1, 4, 4, 1};
  for (int i = 0; i < 6; ++i) set.box[i] = box[i];
  set.cellSize[0] = set.cellSize[1] = 1.0f;
  set.quadTreeLevel = 0;
  set.quadrant = 0;
  ModelSubModel sub;
  sub.quadTrees = {ModelQuadTreeRoot{EResourceManager::CalcId("GL_Lawn01"), {0, 0, -10, 4, 4, 10}}};
  sub.stripSets = {set};
  ModelFile m;
  m.subModels = {sub};
  return WriteModelFile(m);
}

// An upright wall as rays see it: a square of 4 x 4 units in the plane x = 1 (y and z 0 .. 4), one
// indexed strip each way round in the root of a quad tree.
std::vector<uint8_t> ShellWallModel() {
  ModelStripSet set;
  set.flags = 0x020;  // indexed strips, float positions
  set.shaderId = EResourceManager::CalcId("GL_Lawn01");
  ModelStrip front;
  front.positions = {1, 0, 0, 1, 1, 4, 0, 1, 1, 0, 4, 1, 1, 4, 4, 1};
  front.indices = ModelIndexBlock({{0}, {1}, {2}, {3}});
  ModelStrip back = front;
  back.indices = ModelIndexBlock({{0}, {2}, {1}, {3}});
  set.strips = {front, back};
  const float box[6] = {1, 0, 0, 1, 4, 4};
  for (int i = 0; i < 6; ++i) set.box[i] = box[i];
  set.cellSize[0] = set.cellSize[1] = 1.0f;
  set.quadTreeLevel = 0;
  set.quadrant = 0;
  ModelSubModel sub;
  sub.quadTrees = {ModelQuadTreeRoot{EResourceManager::CalcId("GL_Lawn01"), {0, 0, -10, 4, 4, 10}}};
  sub.stripSets = {set};
  ModelFile m;
  m.subModels = {sub};
  return WriteModelFile(m);
}

// A ground kept in 16-bit fixed point, as the level's own geometry is: one indexed strip of two
// triangles over the unit square (entries (0, 0), (1, 0), (0, 1), (1, 1)); triangle 2 below the
// diagonal, triangle 3 above it.
std::vector<uint8_t> FixedPointGroundModel() {
  ModelStripSet set;
  set.flags = ESubModelShader::kShortData | ESubModelShader::kIndexed;
  ModelStrip strip;
  strip.positions = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1};
  strip.indices = ModelIndexBlock({{0}, {1}, {2}, {3}});
  set.strips = {strip};
  const float box[6] = {0, 0, 0, 1, 1, 0};
  for (int i = 0; i < 6; ++i) set.box[i] = box[i];
  set.cellSize[0] = set.cellSize[1] = 1.0f;
  ModelSubModel sub;
  sub.quadTrees = {ModelQuadTreeRoot{0, {0, 0, -10, 1, 1, 10}}};
  sub.stripSets = {set};
  ModelFile m;
  m.subModels = {sub};
  return WriteModelFile(m);
}

std::vector<uint8_t> NamedShader(const char* name) {
  ShaderFile s;
  s.name = name;
  s.surfaceFlags = 0x2000;
  s.renderFlags = 0;
  return WriteShaderFile(s);
}

class LevelRaycastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<ResourceArchiveTestDisc::Entry> levels, models, shaders;
    for (const LevelResource& r : GlobalLevelResources()) {
      auto& to = r.type == "levels" ? levels : (r.type == "models" ? models : shaders);
      to.emplace_back(r.name, r.bytes);
    }
    // A level without a ray-cast list whose geometry holds the drawn ground (which rays do not
    // find) and then the ground for rays, as instances 1 and 2.
    LevelFile geometry =
        SampleLevelFile("GEOMETRY", EResourceManager::CalcId(kGlobalLevelName), 3, 1);
    const float a = kGlobalGroundMin;
    const float b = kGlobalGroundMax;
    const float ground[6] = {a, a, -1.0f, b, b, 0.0f};
    for (int k = 1; k <= 2; ++k)
      for (int i = 0; i < 6; ++i) geometry.objects[size_t(k)].bounds[i] = ground[i];
    levels.emplace_back("GEOMETRY", WriteLevelFile(geometry));
    models.emplace_back("POND", PieceModel("GL_Water01"));
    models.emplace_back("BEACH", PieceModel("BL_SANDWETA"));
    models.emplace_back("LAWN", PieceModel("GL_Lawn01"));
    models.emplace_back("SHELLPIECE", ShellPieceModel());
    models.emplace_back("SHELLWALL", ShellWallModel());
    models.emplace_back("FIXEDGROUND", FixedPointGroundModel());
    shaders.emplace_back("GL_Water01", NamedShader("GL_Water01"));
    shaders.emplace_back("BL_SANDWETA", NamedShader("BL_SANDWETA"));
    shaders.emplace_back("GL_Lawn01", NamedShader("GL_Lawn01"));
    m_disc.AddType("levels", levels);
    m_disc.AddType("models", models);
    m_disc.AddType("shaders", shaders);
    ASSERT_TRUE(m_disc.WriteIndex());
  }
  void TearDown() override { EHouse::SetCurrentHouse(nullptr); }
  void Run(const std::function<void()>& body) {
    const int status = restest::RunWithLoader([&] {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      body();
      EHouse::SetCurrentHouse(nullptr);
    });
    EXPECT_EQ(status, 0);
  }

  ResourceArchiveTestDisc m_disc;
  ngctest::ConsoleResourceGraphics m_gfx;
};

TEST_F(LevelRaycastTest, ADownwardRayOverTheGroundGivesItsHeightAndCachesIt) {
  Run([] {
    EHouse house;
    house.TakeLevel(kGlobalLevelName);
    ASSERT_NE(house.GetCurrentERLevel(), nullptr);
    EHouse::SetCurrentHouse(&house);
    RaycastLastHit hit;
    float z = 55.0f;
    ASSERT_TRUE(
        ERLevel::FindOuterLotIntersectionDown(EVec3(5.0f, 7.0f, 2.0f), 10.0f, z, &hit, false));
    EXPECT_FLOAT_EQ(z, 0.0f);
    EXPECT_TRUE(hit.valid);
    EXPECT_FLOAT_EQ(hit.vector.x, 5.0f);
    EXPECT_FLOAT_EQ(hit.vector.y, 7.0f);
    EXPECT_FLOAT_EQ(hit.vector.z, 0.0f);
    EXPECT_EQ(hit.instanceIndex, 0) << "the first entry of the level's ray-cast list";
    EXPECT_EQ(hit.subModelIndex, 2);
    EXPECT_EQ(hit.modelId, EResourceManager::CalcId(kGlobalLevelName));
    // The same x and y again: the record answers, even with the level gone.
    ERLevel* level = house.GetCurrentERLevel();
    house.SetCurrentERLevel(nullptr);
    z = 55.0f;
    EXPECT_TRUE(
        ERLevel::FindOuterLotIntersectionDown(EVec3(5.0f, 7.0f, 30.0f), 1.0f, z, &hit, false));
    EXPECT_FLOAT_EQ(z, 0.0f);
    // Another point casts, and without a level misses.
    EXPECT_FALSE(
        ERLevel::FindOuterLotIntersectionDown(EVec3(5.0f, 8.0f, 2.0f), 10.0f, z, &hit, false));
    house.SetCurrentERLevel(level);
    // A start below the ground finds nothing; beyond the slab nothing is hit either.
    z = 9.0f;
    RaycastLastHit fresh;
    EXPECT_FALSE(
        ERLevel::FindOuterLotIntersectionDown(EVec3(1.0f, 1.0f, -5.0f), 1.0f, z, &fresh, false));
    EXPECT_FALSE(ERLevel::FindOuterLotIntersectionDown(EVec3(kGlobalGroundMax + 5.0f, 1.0f, 5.0f),
                                                       10.0f, z, nullptr, false));
    EXPECT_FLOAT_EQ(z, 9.0f) << "a miss leaves the caller's height";
  });
}

TEST_F(LevelRaycastTest, TheCacheAnswersItsOwnPointOnlyWithoutADelay) {
  Run([] {
    EHouse house;
    house.TakeLevel(kGlobalLevelName);
    EHouse::SetCurrentHouse(&house);
    // A record pretending an earlier answer at (5, 7): a height of 3.5 that the ground (0) does
    // not have shows whether the record answered or the level was cast.
    struct Case {
      const char* what;
      EVec3 cached;
      bool valid;
      int delay;
      EVec3 point;
      bool result;
      float z;
    } cases[] = {
        {"same point, hit", {5, 7, 3.5f}, true, 0, {5, 7, 20}, true, 3.5f},
        {"same point, miss kept", {5, 7, 0}, false, 0, {5, 7, 20}, false, -2.0f},
        {"same point with a delay", {5, 7, 3.5f}, true, 1, {5, 7, 20}, true, 0.0f},
        {"another point", {5, 7, 3.5f}, true, 0, {5, 7.5f, 20}, true, 0.0f},
        {"a reset record", {0, 0, kLargest}, true, 0, {0, 0, 20}, true, 0.0f},
        {"a miss at the origin", {0, 0, kLargest}, false, 0, {0, 0, 20}, false, -2.0f},
    };
    for (const Case& c : cases) {
      RaycastLastHit hit;
      hit.vector = c.cached;
      hit.valid = c.valid;
      hit.delayCount = c.delay;
      float z = -2.0f;
      EXPECT_EQ(ERLevel::FindOuterLotIntersectionDown(c.point, 30.0f, z, &hit, false), c.result)
          << c.what;
      EXPECT_FLOAT_EQ(z, c.z) << c.what;
    }
  });
}

TEST_F(LevelRaycastTest, AMissIsKeptWithValidClearedAndAnsweredWithoutCasting) {
  Run([] {
    EHouse house;
    house.TakeLevel(kGlobalLevelName);
    EHouse::SetCurrentHouse(&house);
    // A point beyond the ground slab, which covers the whole town.
    const float kOff = kGlobalGroundMax + 10.0f;
    RaycastLastHit hit;
    float z = 4.0f;
    EXPECT_FALSE(
        ERLevel::FindOuterLotIntersectionDown(EVec3(kOff, 3.0f, 1.0f), 5.0f, z, &hit, false));
    EXPECT_FLOAT_EQ(z, 4.0f);
    EXPECT_FALSE(hit.valid);
    EXPECT_FLOAT_EQ(hit.vector.x, kOff);
    EXPECT_FLOAT_EQ(hit.vector.y, 3.0f);
    EXPECT_FLOAT_EQ(hit.vector.z, 0.0f) << "the largest float becomes 0";
    // The record now names (kOff, 3) as a miss: asked there, it answers false at once.
    EXPECT_FALSE(
        ERLevel::FindOuterLotIntersectionDown(EVec3(kOff, 3.0f, 1.0f), 5.0f, z, &hit, false));
    EXPECT_FLOAT_EQ(z, 4.0f);
  });
}

TEST_F(LevelRaycastTest, WithoutACurrentHouseOrItsLevelNothingIsHit) {
  Run([] {
    RaycastLastHit hit;
    float z = 1.5f;
    EXPECT_FALSE(ERLevel::FindOuterLotIntersectionDown(EVec3(1, 1, 1), 5.0f, z, &hit, false));
    EXPECT_FLOAT_EQ(z, 1.5f);
    EXPECT_FLOAT_EQ(hit.vector.z, kLargest) << "no house: the record is not touched";
    EHouse house;
    EHouse::SetCurrentHouse(&house);
    EXPECT_FALSE(ERLevel::FindOuterLotIntersectionDown(EVec3(1, 1, 1), 5.0f, z, &hit, false));
    EXPECT_FALSE(hit.valid);
  });
}

TEST_F(LevelRaycastTest, WithoutARayCastListTheGeometryIsCastAndIndexedInTheArray) {
  Run([] {
    EHouse house;
    house.TakeLevel("GEOMETRY");
    ERLevel* level = house.GetCurrentERLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->GetNumRayCastSubModels(), 0);
    EHouse::SetCurrentHouse(&house);
    RaycastLastHit hit;
    float z = 3.0f;
    ASSERT_TRUE(ERLevel::FindOuterLotIntersectionDown(EVec3(-10, 12, 0), 4.0f, z, &hit, true));
    EXPECT_FLOAT_EQ(z, 0.0f);
    EXPECT_EQ(hit.instanceIndex, 2) << "the index into the instance array";
    // Not vertical: a slanted ray from above the slab reaches it too, and the distance comes back.
    EVec3 point(0, 0, 0);
    float distance = 0.0f;
    RaycastLastHit slanted;
    ASSERT_TRUE(level->RaycastLevelIntersection(EVec3(0, 0, 10), EVec3(0.6f, 0.0f, -0.8f), point,
                                                distance, false, &slanted));
    EXPECT_NEAR(point.x, 7.5f, 1e-3f);
    EXPECT_NEAR(point.z, 0.0f, 1e-3f);
    EXPECT_NEAR(distance, 12.5f, 1e-3f);
  });
}

// One logical lot over x and y 0 .. 20 whose building shell the test gives.
class ShellLotWorld : public TileWorldServices {
 public:
  int GetWorldSizeX() const override { return 64; }
  int GetWorldSizeY() const override { return 64; }
  int GetNumLogicalLots() const override { return 1; }
  LogicalLot* GetLogicalLotFromIndex(int index) const override { return index == 0 ? Lot() : nullptr; }
  LogicalLot* GetLogicalLotPtrFromPosition(const EVec2& p) const override {
    return p.x >= 0.0f && p.x < 20.0f && p.y >= 0.0f && p.y < 20.0f ? Lot() : nullptr;
  }
  LogicalLot* GetActiveLogicalLot() const override { return Lot(); }
  LogicalLot* GetPlayerLogicalLot() const override { return Lot(); }
  std::shared_ptr<TileDataSet> GetTileDataSet(LogicalLot*) const override { return nullptr; }
  void InitTileDataSet(LogicalLot*, int) override {}
  RoomManager* GetRoomManager(LogicalLot*) const override { return nullptr; }
  EVec2 GetMinPos(LogicalLot*) const override { return EVec2(0.0f, 0.0f); }
  void DoStream(LogicalLot*, ReconBuffer*, int) override {}
  void SetShell(LogicalLot*, cXObject* shell) override { m_shell = shell; }
  cXObject* GetShell(LogicalLot* lot) const override { return lot == Lot() ? m_shell : nullptr; }

 private:
  // The lot is only ever handed back to this world: any distinct address names it.
  LogicalLot* Lot() const { return reinterpret_cast<LogicalLot*>(const_cast<ShellLotWorld*>(this)); }
  cXObject* m_shell = nullptr;
};

TEST_F(LevelRaycastTest, AShellIsHitBeforeNearerGroundUnlessSkipped) {
  Run([] {
    EHouse house;
    house.TakeLevel(kGlobalLevelName);
    EHouse::SetCurrentHouse(&house);
    TileWorldServices* savedWorld = cFixedWorld::GetServices();
    ShellLotWorld world;
    cFixedWorld::SetServices(&world);
    {
      // The shell's one piece lies 2 below the ground (the ground is nearer to a ray from above).
      EIStaticModel piece;
      EMat4 m;
      m.Id();
      m.PostTranslate(EVec3(0.0f, 0.0f, -3.0f));
      piece.SetOrient(m);
      piece.SetModel(EResourceManager::CalcId("SHELLPIECE"), false, nullptr, nullptr);
      ASSERT_NE(piece.GetInstanceData()->model, nullptr);
      piece.SetBounds(EBound3(EVec3(0.0f, 0.0f, -2.5f), EVec3(4.0f, 4.0f, -1.5f)));
      cXShell shell(nullptr);
      shell.SetBaseITukInstance(static_cast<EInstance*>(&piece));
      shell.SetLevelOfDetail(cXShell::kLODHigh);
      world.SetShell(nullptr, &shell);
      const struct {
        const char* what;
        EVec3 point;
        bool skipShells;
        float z;
      } cases[] = {
          {"the shell under the ground", {2.0f, 2.0f, 0.0f}, false, -2.0f},
          {"shells skipped", {2.0f, 2.0f, 0.0f}, true, 0.0f},
          {"beside the shell's piece", {6.0f, 2.0f, 0.0f}, false, 0.0f},
          {"outside the lot", {-2.0f, 2.0f, 0.0f}, false, 0.0f},
      };
      for (const auto& c : cases) {
        float z = 55.0f;
        RaycastLastHit hit;
        EXPECT_TRUE(ERLevel::FindOuterLotIntersectionDown(c.point, 10.0f, z, &hit, c.skipShells))
            << c.what;
        EXPECT_NEAR(c.z, z, 1e-4f) << c.what;
      }
      // A slanted ray finds the shell of every lot, the nearest hit winning.
      EVec3 point(0.0f, 0.0f, 0.0f);
      float distance = 0.0f;
      ASSERT_TRUE(house.GetCurrentERLevel()->RaycastShellIntersection(
          EVec3(1.0f, 2.0f, 10.0f), EVec3(0.08f, 0.0f, -0.99679f), point, distance, false, nullptr));
      EXPECT_NEAR(-2.0f, point.z, 1e-3f);
      // A shell without its render instance is not cast against.
      shell.SetBaseITukInstance(nullptr);
      float z = 55.0f;
      RaycastLastHit hit;
      EXPECT_TRUE(ERLevel::FindOuterLotIntersectionDown(EVec3(2.0f, 2.0f, 0.0f), 10.0f, z, &hit, false));
      EXPECT_NEAR(0.0f, z, 1e-4f);
    }
    cFixedWorld::SetServices(savedWorld);
  });
}

// The camera's terrain rule beyond the ground: the sample ground ends at 285; a shell's piece
// stands upright at x = 311 (y 0 .. 4, z 0 .. 4). With ground under the eye the eye is kept above
// it; without, the ray from the selected person at the eye's height along the view's ground
// direction stops the eye 0.5 above the point where it meets the piece, when that is nearer than
// the eye.
TEST_F(LevelRaycastTest, TheCameraEyeStopsInFrontOfAShellWhereNoGroundLiesUnderIt) {
  Run([] {
    EHouse house;
    house.TakeLevel(kGlobalLevelName);
    EHouse::SetCurrentHouse(&house);
    TileWorldServices* savedWorld = cFixedWorld::GetServices();
    ShellLotWorld world;
    cFixedWorld::SetServices(&world);
    const CameraServices savedCamera = GetCameraServices();
    static EHouse* s_house = nullptr;
    static bool s_animator = false;
    static EVec3 s_person(0.0f, 0.0f, 0.0f);
    s_house = &house;
    CameraServices services;
    services.currentHouse = [] { return s_house; };
    services.hasSelectedPerson = [] { return true; };
    services.hasAnimator = [] { return s_animator; };
    services.animatorPosition = [] { return s_person; };
    SetCameraServices(services);
    {
      // The upright wall moved to x = 311.
      EIStaticModel piece;
      EMat4 m;
      m.Id();
      m.PostTranslate(EVec3(310.0f, 0.0f, 0.0f));
      piece.SetOrient(m);
      piece.SetModel(EResourceManager::CalcId("SHELLWALL"), false, nullptr, nullptr);
      ASSERT_NE(piece.GetInstanceData()->model, nullptr);
      piece.SetBounds(EBound3(EVec3(310.5f, 0.0f, 0.0f), EVec3(311.5f, 4.0f, 4.0f)));
      cXShell shell(nullptr);
      shell.SetBaseITukInstance(static_cast<EInstance*>(&piece));
      shell.SetLevelOfDetail(cXShell::kLODHigh);
      world.SetShell(nullptr, &shell);
      const EVec3 view(1.0f, 0.0f, 0.3f);  // from the target to the eye
      const struct {
        const char* what;
        bool animator;
        EVec3 person;
        EVec3 eye;
        EVec3 expected;
      } cases[] = {
          {"below the ground: lifted", true, {90, 2, 0}, {100, 2, -0.5f}, {100, 2, 0.5f}},
          {"deeper than the ray's start: kept", true, {90, 2, 0}, {100, 2, -1}, {100, 2, -1}},
          {"above the ground: kept", true, {90, 2, 0}, {100, 2, 3}, {100, 2, 3}},
          {"beyond the ground, the piece nearer", true, {295, 2, 0}, {320, 2, 2}, {311, 2, 2.5f}},
          {"beyond the ground, the piece farther", true, {295, 2, 0}, {305, 2, 2}, {305, 2, 2}},
          {"the person behind the piece", true, {315, 2, 0}, {320, 2, 2}, {320, 2, 2}},
          {"no animator", false, {295, 2, 0}, {320, 2, 2}, {320, 2, 2}},
      };
      for (const auto& c : cases) {
        ETuksCam camera;
        s_animator = c.animator;
        s_person = c.person;
        EVec3 p = c.eye;
        camera.UpdateCameraPositionForTerrainDetection(p, view);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.what;
        EXPECT_NEAR(p.z, c.expected.z, 1e-3f) << c.what;
      }
    }
    SetCameraServices(savedCamera);
    s_house = nullptr;
    cFixedWorld::SetServices(savedWorld);
  });
}

// A level instance that shows the model it is given.
class GroundInstance : public EIGameInstance {
 public:
  explicit GroundInstance(ERModel* model) { m_data.model = model; }
  ~GroundInstance() override { RemoveFromLevel(); }
  int VisibilityTest(E3DWindow&) override { return 0; }
  InstanceData* GetInstanceData() override { return &m_data; }

 private:
  InstanceData m_data;
};

// Two hit records on the triangles either side of the ground's diagonal: the level reads them
// from the model of its first instance (after its sky domes, of which it has none) and finds the
// two vertices they share; a level without instances, or a record without its instance, finds
// none.
TEST_F(LevelRaycastTest, TheLevelFindsTheVerticesTwoGroundHitsShare) {
  Run([] {
    auto* model = static_cast<ERModel*>(_modelman.AddRef("FIXEDGROUND", nullptr, 0));
    ASSERT_NE(model, nullptr);
    ERLevel* level = new ERLevel();
    RaycastLastHit a, b;
    for (RaycastLastHit* h : {&a, &b}) {
      h->instanceIndex = 0;
      h->subModelIndex = 0;
      h->stripSetIndex = 0;
      h->stripIndex = 0;
    }
    a.triangle = 2;
    b.triangle = 3;
    EVec3 shared[9];
    EXPECT_EQ(level->CoincidenceTest(a, b, shared), 0) << "no instance to take the model from";
    {
      GroundInstance ground(model);
      level->InsertInstance(&ground, nullptr);
      EVec3 va[3], vb[3];
      ASSERT_TRUE(level->ExtractVertexData(a, b, va, vb));
      EXPECT_EQ(va[0], EVec3(0.0f, 0.0f, 0.0f));
      EXPECT_EQ(vb[2], EVec3(1.0f, 1.0f, 0.0f));
      ASSERT_EQ(level->CoincidenceTest(a, b, shared), 2);
      EXPECT_EQ(shared[0], EVec3(1.0f, 0.0f, 0.0f));
      EXPECT_EQ(shared[1], EVec3(0.0f, 1.0f, 0.0f));
      RaycastLastHit none = a;
      none.instanceIndex = -1;
      EXPECT_FALSE(level->ExtractVertexData(none, b, va, vb));
      EXPECT_EQ(level->CoincidenceTest(none, b, shared), 0);
    }
    level->SafeDelete();
    _modelman.DelRef(model, EResourceManager::kDelRefNormal);
  });
}

TEST_F(LevelRaycastTest, TheShaderOfThePieceHitGivesTheSurfaceKind) {
  Run([] {
    EXPECT_TRUE(IsWaterShader(EResourceManager::CalcId("GL_WaterOceanEntry")));
    EXPECT_TRUE(IsSandShader(EResourceManager::CalcId("BL_GRASSSANDA")));
    EXPECT_FALSE(IsSandShader(EResourceManager::CalcId("BL_SANDWETA")));
    EXPECT_TRUE(IsWetSandShader(EResourceManager::CalcId("BL_SANDWETA")));
    struct Case {
      const char* model;
      int kind;
    } cases[] = {{"POND", kRaycastSurfaceWater},
                 {"BEACH", kRaycastSurfaceWetSand},
                 {"LAWN", kRaycastSurfaceOther}};
    for (const Case& c : cases) {
      EResource* model = _modelman.AddRef(c.model, nullptr, 0);
      ASSERT_NE(model, nullptr) << c.model;
      RaycastLastHit hit;
      hit.modelId = EResourceManager::CalcId(c.model);
      hit.subModelIndex = 0;
      hit.stripSetIndex = 0;
      EXPECT_EQ(GetRaycastSurfaceType(hit), c.kind) << c.model;
      hit.stripSetIndex = 1;
      EXPECT_EQ(GetRaycastSurfaceType(hit), kRaycastSurfaceOther) << "no second piece";
      _modelman.DelRef(model, EResourceManager::kDelRefNormal);
    }
    RaycastLastHit unloaded;
    unloaded.modelId = EResourceManager::CalcId("NOSUCHMODEL");
    unloaded.subModelIndex = 0;
    unloaded.stripSetIndex = 0;
    EXPECT_EQ(GetRaycastSurfaceType(unloaded), kRaycastSurfaceOther) << "a model not loaded";
  });
}

}  // namespace
