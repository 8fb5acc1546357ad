// Test helpers of the visualizer and grid tests (used only by *_test.cpp files): a disc with the
// interactors' models and shaders loaded through the engine's managers on the console renderer,
// a render context that records the strips it is given, and a tool with a resource set.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/file/ENgcFileSystem.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/EShader.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/interactor/BluePrintGrid.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/interactor/RayManipulator.h"
#include "game/world/PlumbBob.h"
#include "platform/gx/GXHost.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"

namespace InteractorModule {

// A console render context, drawing at once into the software GPU, that also records every strip
// of vertices (not drawn), the geometry modes and the light sets handed to it.
class StripRecordingRC : public ENgcRC {
 public:
  StripRecordingRC() {
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    EShader::DirtyShader();
    Init(kRCImmediate);
  }
  ~StripRecordingRC() override {
    Terminate();
    delete DetachList();
  }
  void TriStrip(const EGEVert* vertices, int count) override {
    strips.emplace_back(vertices, vertices + count);
  }
  void EnableGeometryModes(unsigned int bits) override {
    geometryModes |= bits;
    ENgcRC::EnableGeometryModes(bits);
  }
  void Lights(ELights* lights) override {
    lightSets.push_back(lights != nullptr ? *lights : ELights());
    ENgcRC::Lights(lights);
  }
  std::vector<std::vector<EGEVert>> strips;
  std::vector<ELights> lightSets;
  unsigned int geometryModes = 0;
};

// A build/buy tool of the base alone that draws its blueprint visuals while its draw state is set.
class VisualizerTestTool : public RayManipulator {
 public:
  void OnCreate() override {}
  void OnDestroy() override {}
  void OnStart(const InteractorParams*) override {}
  void OnStop() override {}
  void PreDraw(InteractorVisualizer&) override { ++preDraws; }
  void Draw(InteractorVisualizer& visualizer) override {
    ++draws;
    if (GetDrawState() == 0) return;
    if (IsGridShowing()) visualizer.DrawBPVisuals(InteractorVisualizer::s_pERC, *this);
  }
  EVec3 GetObjectPos() override { return m_position; }
  void ShowGridFlag(bool on) { m_gridShown = on; }
  // The blueprint grid becomes one over the rectangle (cursor world order).
  static void ReplaceGrid(const EBound3& bound) {
    delete s_pBPG;
    s_pBPG = new BluePrintGrid(bound);
  }
  int preDraws = 0;
  int draws = 0;
};

// The interactors' resources on a disc, loaded through the managers while a body runs.
class VisualizerResourceTest : public ::testing::Test {
 protected:
  static std::vector<uint8_t> FlatShader() {
    ShaderFile s;
    s.passes[0].renderStates = 0x0048;
    s.passes[0].blendMode = 0x01;
    return WriteShaderFile(s);
  }
  static std::vector<uint8_t> OneTriangleModel(const char* shader, float scale) {
    ModelFile m;
    m.scale = scale;
    ModelSubModel sub;
    ModelStripSet set;
    set.shaderId = EResourceManager::CalcId(shader);
    ModelStrip strip;
    strip.positions = {0, 0, 0, 1, 1, 0, 0, 1, 0, 2, 3, 1};
    set.strips = {strip};
    sub.stripSets.push_back(set);
    m.subModels.push_back(sub);
    const float box[6] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i) m.boundBox[i] = m.secondBoundBox[i] = box[i];
    m.boundSphere[3] = 1.0f;
    return WriteModelFile(m);
  }
  void SetUp() override {
    m_disc.AddType("shaders", {{"TUKS_FLOOR_GRID", FlatShader()},
                               {"BLUEPRINTMODE_WALL", FlatShader()},
                               {"SHADOWSH", FlatShader()}});
    m_disc.AddType("models", {{"CURSOR_DIAMOND_SHADOW", OneTriangleModel("SHADOWSH", 1.0f)},
                              {"CURSOR_BEAM", OneTriangleModel("SHADOWSH", 2.0f)},
                              {"CURSOR_SQUARE", OneTriangleModel("SHADOWSH", 1.0f)}});
    m_disc.AddType("textures", {});
    ASSERT_TRUE(m_disc.WriteIndex());
  }
  void Run(const std::function<void()>& body) {
    const int status = restest::RunWithLoader([&] {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      body();
    });
    EXPECT_EQ(status, 0);
  }

  ResourceArchiveTestDisc m_disc;
  ngctest::ConsoleResourceGraphics m_gfx;
};

// The interactor's extents (the size the game reads of it) are the plumb bob's, which are not
// empty.
inline void ExpectThePlumbBobsExtents(Interactor& interactor) {
  PlumbBob* bob = PlumbBob::GetPlumbob();
  ASSERT_NE(bob, nullptr);
  EVec2 expected(0.0f, 0.0f);
  bob->GetExtents(expected);
  EXPECT_GT(expected.x, 0.0f);
  EXPECT_GT(expected.y, 0.0f);
  InteractorInfo info;
  interactor.GetInteractorInfo(info);
  EXPECT_EQ(info.extents, expected);
}

// Runs a test's body on the resource loader with the plumb bob started from a disc that holds its
// model and one shader, and shuts the plumb bob down after the body; the loader run's status.
inline int RunWithThePlumbBob(const char* shaderName, const std::vector<uint8_t>& model,
                              const std::function<void()>& body) {
  // An earlier disc of this program may have shut the file system down: it is opened again.
  _zemFileSys.Init(EFile::kDeviceAny);
  ResourceArchiveTestDisc disc;
  ngctest::ConsoleResourceGraphics graphics;
  disc.AddType("shaders", {{shaderName, WriteShaderFile(ShaderFile())}});
  disc.AddType("models", {{"ACCESSORYPLUMBBOB", model}});
  disc.AddType("textures", {});
  if (!disc.WriteIndex()) {
    ADD_FAILURE() << "the plumb bob's disc was not written";
    return -1;
  }
  return restest::RunWithLoader([&] {
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaders(_shaderman, "shaders");
    restest::ManagerScope models(_modelman, "models");
    PlumbBob::StartupAll();
    if (PlumbBob::GetPlumbob() == nullptr)
      ADD_FAILURE() << "the plumb bob did not start";
    else
      body();
    PlumbBob::ShutdownAll();
  });
}

}  // namespace InteractorModule
