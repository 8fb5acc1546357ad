// The wall and floor tools' previews: the vertical strip of a wall drag (one quad a tile, none for
// a drag of no length), the faces a covering would go on, and a room preview's quads.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/ERShader.h"
#include "engine/ngc/ENgcRC.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/interactor/VisualizerTestBits.h"
#include "game/interactor/WallGeometry.h"
#include "game/level/lots/LotsTestTown.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace InteractorModule {
namespace {

// A render context recording display lists that notes the vertex count of every packed strip.
class PreviewRC : public ENgcRC {
 public:
  PreviewRC() { Init(kRCDisplayList); }
  ~PreviewRC() override {
    Terminate();
    delete DetachList();
  }
  void TriStrip(int count, const float* positions, const float* texcoords,
                const unsigned char* colours, const signed char* normals,
                const unsigned char* extra, short** out, bool twoTexcoordSets) override {
    strips.push_back(count);
    ENgcRC::TriStrip(count, positions, texcoords, colours, normals, extra, out, twoTexcoordSets);
  }
  std::vector<int> strips;
};

// Two suites: a suite runs in a process of its own, and the loader starts once a process.
using WallFloorVisualizerTest = VisualizerResourceTest;
using WallpaperPreviewTest = VisualizerResourceTest;

TEST_F(WallFloorVisualizerTest, AWallStripHasTwoVerticesATileAndNoneForADragOfNoLength) {
  Run([] {
    ERShader* shader = static_cast<ERShader*>(
        _shaderman.AddRef(EResourceManager::CalcId("BLUEPRINTMODE_WALL", true), nullptr, 0));
    ASSERT_NE(shader, nullptr);
    InteractorVisualizer visualizer;
    PreviewRC rc;
    InteractorVisualizer::s_pERC = &rc;
    struct Case {
      EVec3 a, b;
      int vertices;
    } cases[] = {
        {{10.0f, 10.0f, 0.0f}, {10.0f, 10.0f, 0.0f}, 0},  // no length: nothing
        {{10.0f, 10.0f, 0.0f}, {13.0f, 13.0f, 0.0f}, 8},  // a diagonal of three tiles
        {{10.0f, 12.0f, 0.0f}, {14.0f, 12.0f, 0.0f}, 10},
        {{10.0f, 12.0f, 0.0f}, {10.4f, 12.0f, 0.0f}, 0},  // under half a tile
        {{10.0f, 12.0f, 0.0f}, {10.5f, 12.0f, 0.0f}, 4},
    };
    for (const Case& c : cases) {
      rc.strips.clear();
      EXPECT_EQ(visualizer.DrawVerticalRect(shader, c.a, c.b, 2.7f, 2, 1.0f), c.vertices)
          << c.b.x << "," << c.b.y;
      EXPECT_EQ(rc.strips.size(), c.vertices == 0 ? 0u : 1u);
      if (!rc.strips.empty()) {
        EXPECT_EQ(rc.strips[0], c.vertices);
      }
    }
    EXPECT_EQ(visualizer.DrawVerticalRect(nullptr, cases[1].a, cases[1].b, 2.7f, 2, 1.0f), 0);
    InteractorVisualizer::s_pERC = nullptr;
    _shaderman.DelRef(EResourceManager::CalcId("BLUEPRINTMODE_WALL", true), EResourceManager::kDelRefNormal);
  });
}

TEST_F(WallpaperPreviewTest, ACoveringPreviewDrawsOneFacePerWallOfTheLine) {
  Run([] {
    const int savedX = WorldLayout::GetInstance()->GetWorldSizeX();
    const int savedY = WorldLayout::GetInstance()->GetWorldSizeY();
    WorldLayout::GetInstance()->SetWorldSize(32, 32);
    ASSERT_NE(LayOutTestHouseLot(1), nullptr);
    cFixedWorld::CreateTheWorld();
    ERShader* shader = static_cast<ERShader*>(
        _shaderman.AddRef(EResourceManager::CalcId("BLUEPRINTMODE_WALL", true), nullptr, 0));
    ASSERT_NE(shader, nullptr);
    InteractorVisualizer visualizer;
    PreviewRC rc;
    InteractorVisualizer::s_pERC = &rc;
    // No wall along the line: no face (the tool then draws the red light cone instead).
    const EVec3 a(10.0f, 12.0f, 0.0f), b(14.0f, 12.0f, 0.0f);
    EXPECT_EQ(visualizer.DrawWallpaperRectPreview(shader, a, b, 2.7f), 0);
    EXPECT_TRUE(rc.strips.empty());
    // Two wall pieces and a fence along it: two faces.
    cFixedWorld* world = GetFixedWorld();
    for (int y = 10; y < 13; ++y) {
      TileWalls walls = world->GetWall(CTilePt(12, y, 1));
      walls.AddWall(kWallXMinus);
      walls.SetStyle(y == 12 ? 2 : 1, kWallXMinus);
      world->SetWall(CTilePt(12, y, 1), walls);
    }
    EXPECT_EQ(visualizer.DrawWallpaperRectPreview(shader, a, b, 2.7f), 2);
    EXPECT_EQ(rc.strips.size(), 2u);
    InteractorVisualizer::s_pERC = nullptr;
    _shaderman.DelRef(EResourceManager::CalcId("BLUEPRINTMODE_WALL", true), EResourceManager::kDelRefNormal);
    cFixedWorld::DestroyTheWorld();
    LayOutTestHouseLot(0);
    WorldLayout::GetInstance()->SetWorldSize(savedX, savedY);
  });
}

}  // namespace
}  // namespace InteractorModule
