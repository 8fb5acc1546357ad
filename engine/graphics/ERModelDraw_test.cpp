// Hierarchical drawing of models loaded through the model manager with their shaders: the node
// matrices sent as a list or as selected matrices, submodels of hidden nodes skipped, and
// submodels with nodes drawn farthest first when the model asks for depth sorting.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "base/EMat4.h"
#include "engine/graphics/EACNodeState.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"

namespace {

// A context that notes the matrix calls and the display lists replayed.
class HierarchyRC : public ERC {
 public:
  HierarchyRC() { Init(kRCDisplayList); }
  ~HierarchyRC() override {
    Terminate();
    delete DetachList();
  }
  void DisplayList(EDL* list) override { m_lists.push_back(list); }
  void ModelMatrixList(const EMat4* matrices, int count) override {
    m_calls.push_back("list " + std::to_string(count));
  }
  void ModelMatrices(const EMat4* matrices, int count) override {
    m_calls.push_back("matrices " + std::to_string(count));
  }
  std::vector<EDL*> m_lists;
  std::vector<std::string> m_calls;
};

// A strip set of one triangle drawn with the WOOD shader.
ModelStripSet HierarchyPiece() {
  ModelStripSet set;
  set.flags = ESubModelShader::kShortData;
  set.shaderId = EResourceManager::CalcId("WOOD");
  ModelStrip strip;
  strip.positions = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1};
  set.strips = {strip};
  return set;
}

// Submodels on nodes 0 and 1, one without a node, and one on node 7.
ModelFile HierarchyModel(uint8_t matsInDLs, uint8_t depthSort) {
  ModelFile m;
  for (int node : {0, 1, -1, 7}) {
    ModelSubModel sub;
    sub.nodeIndex = node;
    sub.stripSets = {HierarchyPiece()};
    m.subModels.push_back(sub);
  }
  m.loadFlags = 0x01;
  m.matsInDLs = matsInDLs;
  m.depthSort = depthSort;
  return m;
}

class ModelHierarchyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_disc.AddType("shaders", {{"WOOD", WriteShaderFile(ShaderFile())}});
    m_disc.AddType("models", {{"CHAIR", WriteModelFile(HierarchyModel(0, 0))},
                              {"BED", WriteModelFile(HierarchyModel(1, 1))}});
    ASSERT_TRUE(m_disc.WriteIndex());
  }
  void Run(const std::function<void()>& body) {
    const int status = restest::RunWithLoader([&] {
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      body();
    });
    EXPECT_EQ(status, 0);
  }
  // The submodel whose strip set owns each list replayed.
  static std::vector<int> Drawn(const ERModel* model, const HierarchyRC& rc) {
    std::vector<int> order;
    for (EDL* list : rc.m_lists) {
      int found = -1;
      for (int i = 0; i < model->GetSubModels().GetSize(); ++i)
        if (model->GetSubModels()[i].GetStripSets()[0].GetDisplayList() == list) found = i;
      order.push_back(found);
    }
    return order;
  }

  ResourceArchiveTestDisc m_disc;
  gfxrestest::ResourceGraphics m_gfx;
};

TEST_F(ModelHierarchyTest, HiddenNodesAreSkippedAndMatricesSentAsTheModelAsks) {
  Run([] {
    auto* chair = static_cast<ERModel*>(_modelman.AddRef("CHAIR", nullptr, 0));
    ASSERT_NE(chair, nullptr);
    ASSERT_TRUE(chair->IsHierarchical());
    EMat4 matrices[2];
    matrices[0].Id();
    matrices[1].Id();
    EACNodeState states[2];
    states[1].flags = EACNodeState::kHidden | EACNodeState::kTransformed;
    HierarchyRC rc;
    chair->DrawHierarchical(&rc, matrices, states, 2);
    EXPECT_EQ(rc.m_calls, std::vector<std::string>{"matrices 2"});
    // Node 7 lies past the two nodes given: its submodel is drawn as one without a node.
    EXPECT_EQ(Drawn(chair, rc), (std::vector<int>{0, 2, 3}));
    EXPECT_NE(rc.m_lists[0], nullptr);
    // No nodes or no matrices: nothing at all, not even the matrices.
    HierarchyRC none;
    chair->DrawHierarchical(&none, matrices, states, 0);
    chair->DrawHierarchical(&none, nullptr, states, 2);
    EXPECT_TRUE(none.m_calls.empty());
    EXPECT_TRUE(none.m_lists.empty());
    _modelman.DelRef(chair, EResourceManager::kDelRefNormal);
  });
}

TEST_F(ModelHierarchyTest, DepthSortedSubmodelsDrawFarthestFirstAfterThoseWithoutNodes) {
  Run([] {
    auto* bed = static_cast<ERModel*>(_modelman.AddRef("BED", nullptr, 0));
    ASSERT_NE(bed, nullptr);
    EMat4 matrices[2];
    matrices[0].Id();
    matrices[1].Id();
    matrices[0][3] = EVec4(0, 0, 5, 1);   // 5 in front of the camera
    matrices[1][3] = EVec4(0, 0, -5, 1);  // 15 in front
    EACNodeState states[2];
    // Without a current 3D window the order is the submodels'.
    HierarchyRC plain;
    bed->DrawHierarchical(&plain, matrices, states, 2);
    EXPECT_EQ(plain.m_calls, std::vector<std::string>{"list 2"});
    EXPECT_EQ(Drawn(bed, plain), (std::vector<int>{0, 1, 2, 3}));
    E3DWindow window;
    window.SetLookAt(EVec3(0, 0, 10), EVec3(0, 0, 0), EVec3(0, 1, 0));
    HierarchyRC sorted;
    window.Select(&sorted);
    ASSERT_EQ(E3DWindow::GetCurrent3DWindow(), &window);
    sorted.m_lists.clear();
    bed->DrawHierarchical(&sorted, matrices, states, 2);
    EXPECT_EQ(Drawn(bed, sorted), (std::vector<int>{2, 3, 1, 0}));
    // A hidden node is left out of the sort too.
    states[1].flags = EACNodeState::kHidden;
    sorted.m_lists.clear();
    bed->DrawHierarchical(&sorted, matrices, states, 2);
    EXPECT_EQ(Drawn(bed, sorted), (std::vector<int>{2, 3, 0}));
    _modelman.DelRef(bed, EResourceManager::kDelRefNormal);
  });
}

}  // namespace
