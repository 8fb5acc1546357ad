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
