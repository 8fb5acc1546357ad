// The swimming pool's render model over models and shaders written by tools/gfxres: its pool and
// mask passes, and the ground of the pool's lot, which is drawn with the pool's footprint masked.
#include "game/world/instances/ISwimmingPoolModel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/EResourceManager.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/level/EIStaticSubModel.h"
#include "game/level/ELevelDrawData.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/cXSwimmingPool.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"

namespace {

uint32_t Id(const char* name) { return EResourceManager::CalcId(name); }

// One float triangle drawn with the shader.
ModelStripSet Piece(const char* shader) {
  ModelStripSet set;
  set.shaderId = Id(shader);
  ModelStrip strip;
  strip.positions = {0, 0, 0, 1, 1, 0, 0, 1, 0, 2, 3, 1};
  set.strips = {strip};
  return set;
}

// The pool: sub-model 0 water, mask, steps; sub-model 1 a mask and a floor piece (which has no
// digest); sub-model 2 water and a mask, hidden by the tests.
std::vector<uint8_t> PoolModel() {
  ModelFile m;
  const std::vector<std::vector<const char*>> subModels = {
      {"POOLWATER", "GL_POOLMASK", "POOLSTEPS"}, {"GL_POOLMASK", "POOLFLOOR"}, {"POOLWATER", "GL_POOLMASK"}};
  for (const auto& shaders : subModels) {
    ModelSubModel sub;
    for (const char* s : shaders) sub.stripSets.push_back(Piece(s));
    m.subModels.push_back(sub);
  }
  const float box[6] = {0, 0, 0, 1, 2, 3};
  for (int i = 0; i < 6; ++i) m.boundBox[i] = m.secondBoundBox[i] = box[i];
  m.boundSphere[3] = 2.0f;
  return WriteModelFile(m);
}

// A level ground of one flat lot piece over x 0 .. 8, y 16 .. 24, in the root of a quad tree.
std::vector<uint8_t> GroundModel() {
  ModelStripSet set = Piece("LOTGRASS");
  const float box[6] = {0, 16, 0, 8, 24, 0};
  for (int i = 0; i < 6; ++i) set.box[i] = box[i];
  set.cellSize[0] = set.cellSize[1] = 1.0f;
  set.quadTreeLevel = 0;
  set.quadrant = 0;
  ModelSubModel sub;
  sub.quadTrees = {ModelQuadTreeRoot{Id("LOTGRASS"), {0, 16, -10, 8, 24, 10}}};
  sub.stripSets = {set};
  ModelFile m;
  m.subModels = {sub};
  const float bound[6] = {0, 16, 0, 8, 24, 0};
  for (int i = 0; i < 6; ++i) m.boundBox[i] = m.secondBoundBox[i] = bound[i];
  m.boundSphere[3] = 8.0f;
  return WriteModelFile(m);
}

std::vector<uint8_t> Shader(uint32_t surfaceFlags) {
  ShaderFile s;
  s.surfaceFlags = surfaceFlags;
  return WriteShaderFile(s);
}

// A console context that keeps, in order, the display lists, strips, depth tests, renderer
// callbacks and model matrices handed to it, without running them.
class DrawRecorder : public ENgcRC {
 public:
  using ENgcRC::TriStrip;
  std::map<const EDL*, std::string> names;
  std::vector<std::string> calls;
  std::vector<std::vector<EGEVert>> strips;
  std::vector<const EMat4*> matrices;

  void DisplayList(EDL* list) override {
    const auto it = names.find(list);
    calls.push_back(it != names.end() ? it->second : "list?");
  }
  void TriStrip(const EGEVert* vertices, int count) override {
    calls.push_back("strip" + std::to_string(count));
    strips.emplace_back(vertices, vertices + count);
  }
  void ZTest(bool, int compare, int, int) override { calls.push_back("z" + std::to_string(compare)); }
  void Callback(void (*)(unsigned int, unsigned short, unsigned char), unsigned int param,
                unsigned short, unsigned char) override {
    calls.push_back("cb" + std::to_string(param));
  }
  void ModelMatrices(const EMat4* m, int) override {
    calls.push_back("matrix");
    matrices.push_back(m);
  }
  std::string Calls() const {
    std::string all;
    for (const std::string& c : calls) all += (all.empty() ? "" : " ") + c;
    return all;
  }
  void Clear() {
    calls.clear();
    strips.clear();
    matrices.clear();
  }
};

// Runs the body with the pool and ground models on the disc and their managers up (once a
// process: each test that loads them has a suite of its own).
template <typename Fn>
void WithPoolModels(Fn body) {
  ResourceArchiveTestDisc disc;
  ngctest::ConsoleResourceGraphics gfx;
  disc.AddType("shaders", {{"POOLWATER", Shader(0x2000)},
                           {"GL_POOLMASK", Shader(0x2000)},
                           {"POOLSTEPS", Shader(0x2000)},
                           {"POOLFLOOR", Shader(0x2000 | 0x800)},
                           {"LOTGRASS", Shader(0x2000 | ShaderSurface::kFlatLogicalLot)}});
  disc.AddType("models", {{"POOL", PoolModel()}, {"LOTGROUND", GroundModel()}});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaders(_shaderman, "shaders");
    restest::ManagerScope models(_modelman, "models");
    body();
  });
  EXPECT_EQ(0, status);
}

// Names the display list of each drawn shader of the pool "sub.shader".
void NamePoolLists(ISwimmingPoolModel& pool, DrawRecorder& rc) {
  const int counts[] = {3, 2, 2};
  for (int s = 0; s < 3; ++s)
    for (int k = 0; k < counts[s]; ++k) {
      const int digest = pool.GetDigestIndex(s, k);
      if (digest < 0) continue;
      const EDL* list = pool.GetInstanceData()->digests[digest].displayList;
      ASSERT_NE(nullptr, list) << s << "." << k;
      rc.names[list] = std::to_string(s) + "." + std::to_string(k);
    }
}

}  // namespace

TEST(ISwimmingPoolModelPasses, PoolAndMaskPassesSplitTheShadersOfTheVisibleSubModels) {
  WithPoolModels([] {
    ISwimmingPoolModel pool;
    pool.SetModel(Id("POOL"), false, nullptr, nullptr);
    ASSERT_NE(nullptr, pool.GetModel());
    ASSERT_EQ(-1, pool.GetDigestIndex(1, 1)) << "the floor piece has no digest";
    DrawRecorder rc;
    NamePoolLists(pool, rc);
    pool.SetSubModelVisible(2, false);
    ELevelDrawData dd;
    dd.Setup(&rc, nullptr);
    const struct {
      const char* pass;
      int (*draw)(ISwimmingPoolModel&, ELevelDrawData&);
      int drawn;
      const char* calls;
    } cases[] = {
        {"pool", [](ISwimmingPoolModel& p, ELevelDrawData& d) { return p.DrawSwimmingPool(d); }, 2,
         "matrix 0.0 0.2"},
        {"mask", [](ISwimmingPoolModel& p, ELevelDrawData& d) { return p.DrawMask(d); }, 2,
         "matrix 0.1 1.0"},
        {"draw", [](ISwimmingPoolModel& p, ELevelDrawData& d) { p.Draw(d); return 2; }, 2,
         "matrix 0.0 0.2"},
    };
    for (const auto& c : cases) {
      rc.Clear();
      dd.ForgetModelMatrix();
      EXPECT_EQ(c.drawn, c.draw(pool, dd)) << c.pass;
      EXPECT_EQ(c.calls, rc.Calls()) << c.pass;
      // A static pool is placed by its draw matrix, sent once.
      ASSERT_EQ(1u, rc.matrices.size()) << c.pass;
      EXPECT_EQ(&pool.GetDrawMatrix(), rc.matrices[0]) << c.pass;
    }
    // With every sub-model hidden nothing is drawn, and no transform is set either.
    pool.SetSubModelVisible(0, false);
    pool.SetSubModelVisible(1, false);
    rc.Clear();
    dd.ForgetModelMatrix();
    EXPECT_EQ(0, pool.DrawSwimmingPool(dd));
    EXPECT_EQ(0, pool.DrawMask(dd));
    EXPECT_EQ("", rc.Calls());
    for (int s = 0; s < 3; ++s) pool.SetSubModelVisible(s, true);
    EXPECT_EQ(1.0f, pool.GetInstAlpha());
  });
}

TEST(ISwimmingPoolModel, IsRegisteredByNameOnTheMultiTileModel) {
  ETypeInfo* info = ETypeInfo::Find(ETypeInfo::CalcKey("ISwimmingPoolModel"));
  ASSERT_NE(nullptr, info);
  EXPECT_EQ(gpTypeInfo_ISwimmingPoolModel, info);
  EXPECT_STREQ("ISwimmingPoolModel", info->GetName());
  EXPECT_EQ(0, info->GetVersion());
  EStorable* made = info->New();
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(&ISwimmingPoolModel::m_typeInfo, made->GetTypeInfo());
  EXPECT_NE(nullptr, dynamic_cast<ITuksMultiTileObjectModel*>(made));
  EStorable::SafeDelete(made);
}

// The flat ground piece of a lot whose pool has a pool model is drawn after the lot's rectangle
// and the ring around the pool (its bounds shrunk by 0.6 in x and y) have marked the stencil and
// the pool's own mask shader has been drawn, so that the pool's footprint stays open; a lot
// without such a pool draws its ground plainly.
TEST(ISwimmingPoolModelGround, TheGroundOfAPoolsLotIsDrawnAroundThePool) {
  WithPoolModels([] {
    LotsLayout* lots = LotsLayout::GetInstance();
    // The piece's centre (4, 20) is found in the layout's tile order as (20, 4); the lot at
    // (4, 20) would be found only if the axes were not exchanged.
    LogicalLot* poolLot = lots->AddLogicalLot(nullptr, 16, 0, 8, 8);
    LogicalLot* decoy = lots->AddLogicalLot(nullptr, 0, 16, 8, 8);
    ASSERT_EQ(poolLot, lots->GetLogicalLotPtrFromPosition(EVec2(20.0f, 4.0f)));
    ASSERT_EQ(decoy, lots->GetLogicalLotPtrFromPosition(EVec2(4.0f, 20.0f)));
    {
      cXSwimmingPool poolObject(nullptr, nullptr);
      ISwimmingPoolModel pool;
      pool.SetModel(Id("POOL"), false, nullptr, nullptr);
      pool.StoreBounds(EBound3(EVec3(2.0f, 18.0f, -1.0f), EVec3(5.0f, 22.0f, 0.0f)));
      poolObject.SetBaseTukInstance(&pool);
      auto* ground = new EIStaticSubModel();
      ground->SetModelId(Id("LOTGROUND"));
      ground->SetSubModelIndex(0);
      ground->SetupModel();
      ASSERT_TRUE(ground->IsLevel());
      DrawRecorder rc;
      NamePoolLists(pool, rc);
      rc.names[ground->GetInstanceData()->digests[0].displayList] = "ground";
      ELevelDrawData dd;
      dd.Setup(&rc, nullptr);
      dd.SetSortingEnabled(false);

      const struct {
        const char* lot;
        cXObject* pool;
        const char* calls;
      } cases[] = {
          {"no pool", nullptr, "matrix ground"},
          // The lot's rectangle, the ring, the pool's mask shaders, then the ground through the
          // mask, and the depth test back.
          {"pool", &poolObject,
           "z2 cb0 strip4 cb1 cb1 strip10 matrix 0.1 1.0 2.1 cb0 z4 matrix ground cb0 z2"},
      };
      for (const auto& c : cases) {
        poolLot->SetSwimmingPool(c.pool);
        rc.Clear();
        dd.ForgetModelMatrix();
        ground->Draw(dd);
        EXPECT_EQ(c.calls, rc.Calls()) << c.lot;
      }
      // The lot's rectangle over the ground piece and the ring around the pool's bounds shrunk by
      // 0.6, both just under the lot's elevation (0).
      ASSERT_EQ(2u, rc.strips.size());
      const float z = 0.0f - 0.005f;
      const float lot[4][2] = {{0, 16}, {0, 24}, {8, 16}, {8, 24}};
      const float ring[10][2] = {{0, 16},       {2.6f, 18.6f}, {0, 24},       {2.6f, 21.4f},
                                 {8, 24},       {4.4f, 21.4f}, {8, 16},       {4.4f, 18.6f},
                                 {0, 16},       {2.6f, 18.6f}};
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lot[i][0], rc.strips[0][size_t(i)].m_position.x) << i;
        EXPECT_EQ(lot[i][1], rc.strips[0][size_t(i)].m_position.y) << i;
        EXPECT_EQ(z, rc.strips[0][size_t(i)].m_position.z) << i;
      }
      for (int i = 0; i < 10; ++i) {
        EXPECT_FLOAT_EQ(ring[i][0], rc.strips[1][size_t(i)].m_position.x) << i;
        EXPECT_FLOAT_EQ(ring[i][1], rc.strips[1][size_t(i)].m_position.y) << i;
        EXPECT_EQ(z, rc.strips[1][size_t(i)].m_position.z) << i;
      }
      // A pool object whose render instance is no pool model leaves the ground unmasked.
      ITuksMultiTileObjectModel other;
      poolObject.SetBaseTukInstance(&other);
      rc.Clear();
      dd.ForgetModelMatrix();
      ground->Draw(dd);
      EXPECT_EQ("matrix ground", rc.Calls());
      poolObject.SetBaseTukInstance(nullptr);
      poolLot->SetSwimmingPool(nullptr);
      ground->SafeDelete();
    }
    lots->ClearLogicalLots();
  });
}
