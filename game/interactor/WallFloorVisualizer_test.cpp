// The wall and floor tools' previews: the vertical strip of a wall drag (one quad a tile, none for
// a drag of no length), the faces a covering would go on, and a room preview's quads.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/graphics/ERShader.h"
#include "engine/ngc/ENgcRC.h"
#include "game/app/GameData.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/interactor/VisualizerTestBits.h"
#include "game/interactor/WallPainter.h"
#include "game/interactor/WallGeometry.h"
#include "game/level/lots/LotsTestTown.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/EHouse.h"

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

// A recording context that keeps the vertices of every strip of whole vertices.
class FloorPreviewRC : public PreviewRC {
 public:
  void TriStrip(const EGEVert* vertices, int count) override {
    quads.emplace_back(vertices, vertices + count);
  }
  std::vector<std::vector<EGEVert>> quads;
};

// The floor painter's rectangle covers every tile between the anchor and the cursor, whichever
// way it is dragged, with the pattern repeated once a tile, as one quad just above the floor. The
// game's house stands at the offset (0.5, 0.5): a tile's middle, where an object on it stands, is
// its whole number plus a half, so tile 4 reaches from 4 to 5. A point is taken to the whole part
// of its distance from the offset (8.2 to tile 7).
TEST(FloorPreviewTest, ARectangleCoversTheTilesBetweenAnchorAndCursorOnceATile) {
  EHouse house(EVec2(0.5f, 0.5f), 1, nullptr, false, false, false, true);
  EHouse* const keptHouse = EHouse::GetCurrentHouse();
  EHouse::SetCurrentHouse(&house);
  InteractorVisualizer visualizer;
  FloorPreviewRC rc;
  struct Case {
    const char* name;
    EVec3 a, b;
    float x0, y0, x1, y1;
  } cases[] = {
      {"one tile", {4.5f, 6.5f, 0.0f}, {4.5f, 6.5f, 0.0f}, 4, 6, 5, 7},
      {"a row", {4.5f, 6.5f, 0.0f}, {8.2f, 6.9f, 0.0f}, 4, 6, 8, 7},
      {"dragged back", {8.5f, 9.5f, 0.0f}, {5.5f, 6.5f, 0.0f}, 5, 6, 9, 10},
      {"on a story", {2.5f, 3.5f, 3.0f}, {3.5f, 3.5f, 3.0f}, 2, 3, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rc.quads.clear();
    visualizer.DrawFloorRectPreview(&rc, c.a, c.b);
    ASSERT_EQ(rc.quads.size(), 1u);
    const std::vector<EGEVert>& q = rc.quads[0];
    ASSERT_EQ(q.size(), 4u);
    const float u = c.x1 - c.x0, v = c.y1 - c.y0;
    const float expected[4][4] = {
        {c.x1, c.y0, u, 0.0f}, {c.x0, c.y0, 0.0f, 0.0f}, {c.x1, c.y1, u, v}, {c.x0, c.y1, 0.0f, v}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(q[i].m_position.x, expected[i][0]) << i;
      EXPECT_FLOAT_EQ(q[i].m_position.y, expected[i][1]) << i;
      EXPECT_FLOAT_EQ(q[i].m_position.z, c.a.z + InteractorVisualizer::GetFloorPreviewDrawOffset());
      EXPECT_FLOAT_EQ(q[i].m_texcoord.x, expected[i][2]) << i;
      EXPECT_FLOAT_EQ(q[i].m_texcoord.y, expected[i][3]) << i;
      EXPECT_EQ(q[i].m_colour[3], 128);
      EXPECT_EQ(q[i].m_normal[2], 127);
    }
  }
  EXPECT_NO_FATAL_FAILURE(visualizer.DrawFloorRectPreview(nullptr, cases[0].a, cases[0].b));
  EHouse::SetCurrentHouse(keptHouse);
}

// The two markers of an anchored floor rectangle turn a quarter a quadrant of the drag and sit a
// little inside the rectangle's corners; dragged toward negative x and y they are turned half
// round. The boundaries: a drag along -x alone is the quarter turn, along -y alone the half turn,
// along +x alone three quarters, no drag none.
TEST(FloorPreviewTest, TheMarkersTurnByTheQuadrantOfTheDrag) {
  const float pi = 3.14159265f;
  struct Case {
    const char* name;
    EVec3 d;
    float sx, sy, r;
  } cases[] = {
      {"no drag", {0.0f, 0.0f, 0.0f}, -1.0f, -1.0f, 0.0f},
      {"toward +x +y", {2.0f, 3.0f, 0.0f}, -1.0f, -1.0f, 0.0f},
      {"toward +y alone", {0.0f, 3.0f, 0.0f}, -1.0f, -1.0f, 0.0f},
      {"toward -x +y", {-2.0f, 3.0f, 0.0f}, 1.0f, -1.0f, pi / 2.0f},
      {"toward -x alone", {-2.0f, 0.0f, 0.0f}, 1.0f, -1.0f, pi / 2.0f},
      {"toward -x -y", {-2.0f, -3.0f, 0.0f}, 1.0f, 1.0f, pi},
      {"toward -y alone", {0.0f, -3.0f, 0.0f}, 1.0f, 1.0f, pi},
      {"toward +x -y", {2.0f, -3.0f, 0.0f}, -1.0f, 1.0f, 3.0f * pi / 2.0f},
      {"toward +x alone", {2.0f, 0.0f, 0.0f}, -1.0f, 1.0f, 3.0f * pi / 2.0f},
  };
  for (const Case& c : cases) {
    float sx = 0.0f, sy = 0.0f, r = -1.0f;
    InteractorVisualizer::GetFloorMarkerTurn(c.d, sx, sy, r);
    EXPECT_EQ(sx, c.sx) << c.name;
    EXPECT_EQ(sy, c.sy) << c.name;
    EXPECT_FLOAT_EQ(r, c.r) << c.name;
  }
}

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
    // A line dragged past the world's edge walks its tiles only up to the edge's two-tile
    // border (tiles 2 to 29 of 32): of walls on tiles 27 to 31, those on 27 to 29 give faces, and
    // nothing beyond the world is looked at.
    for (int y = 27; y < 32; ++y) {
      TileWalls walls = world->GetWall(CTilePt(12, y, 1));
      walls.AddWall(kWallXMinus);
      walls.SetStyle(1, kWallXMinus);
      world->SetWall(CTilePt(12, y, 1), walls);
    }
    rc.strips.clear();
    EXPECT_EQ(visualizer.DrawWallpaperRectPreview(shader, EVec3(27.0f, 12.0f, 0.0f),
                                                  EVec3(60.0f, 12.0f, 0.0f), 2.7f),
              3);
    EXPECT_EQ(rc.strips.size(), 3u);
    InteractorVisualizer::s_pERC = nullptr;
    _shaderman.DelRef(EResourceManager::CalcId("BLUEPRINTMODE_WALL", true), EResourceManager::kDelRefNormal);
    cFixedWorld::DestroyTheWorld();
    LayOutTestHouseLot(0);
    WorldLayout::GetInstance()->SetWorldSize(savedX, savedY);
  });
}


// The wall painter's line preview on a disc with the covering removal's shader and the red light
// cone, but no depth shader: a line over walls draws the faces and no strip under them, a line
// over no walls draws the red cone's strip from anchor to cursor (two vertices a tile).
class WallPainterLinePreviewTest : public VisualizerResourceTest {
 protected:
  struct Painter : WallPainter {
    void SetEnd(const EVec3& p) { m_snappedPosition = p; }
  };
  void SetUp() override {
    m_disc.AddType("shaders", {{"TUKS_WALL_PAPER_SELL", FlatShader()},
                               {"LIGHTCONE_GRADIENT_RED", FlatShader()}});
    m_disc.AddType("models", {});
    m_disc.AddType("textures", {});
    ASSERT_TRUE(m_disc.WriteIndex());
  }
};

TEST_F(WallPainterLinePreviewTest, ALineWithoutWallsDrawsTheRedStripInsteadOfCoverings) {
  Run([] {
    const int savedX = WorldLayout::GetInstance()->GetWorldSizeX();
    const int savedY = WorldLayout::GetInstance()->GetWorldSizeY();
    WorldLayout::GetInstance()->SetWorldSize(32, 32);
    ASSERT_NE(LayOutTestHouseLot(1), nullptr);
    cFixedWorld::CreateTheWorld();
    cFixedWorld* world = GetFixedWorld();
    // Walls along world y = 12 from x = 10 to 14 (tile x 12, tiles y 10 to 13).
    for (int y = 10; y < 14; ++y) {
      TileWalls walls = world->GetWall(CTilePt(12, y, 1));
      walls.AddWall(kWallXMinus);
      walls.SetStyle(1, kWallXMinus);
      world->SetWall(CTilePt(12, y, 1), walls);
    }
    InteractorVisualizer visualizer;
    PreviewRC rc;
    InteractorVisualizer::s_pERC = &rc;
    Painter painter;
    WallPainter::WallPainterParams params;
    params.sellMode = true;
    painter.OnStart(&params);
    ASSERT_TRUE(painter.IsSellMode());
    // Loaded before the tool's set takes them, so that the set finds them at once.
    const unsigned int loaded[2] = {EResourceManager::CalcId("TUKS_WALL_PAPER_SELL", true),
                                    EResourceManager::CalcId("LIGHTCONE_GRADIENT_RED", true)};
    for (unsigned int id : loaded) ASSERT_NE(_shaderman.AddRef(id, nullptr, 0), nullptr);
    ASSERT_TRUE(visualizer.CreateResources(painter));
    struct Case {
      const char* name;
      EVec3 a, b;
      std::vector<int> strips;
    } cases[] = {
        {"over the walls: four faces", {10.0f, 12.0f, 0.0f}, {14.0f, 12.0f, 0.0f}, {4, 4, 4, 4}},
        {"over grass: the red strip", {10.0f, 20.0f, 0.0f}, {14.0f, 20.0f, 0.0f}, {10}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      rc.strips.clear();
      painter.SetAnchorPoint(c.a);
      painter.SetEnd(c.b);
      visualizer.DrawWallpaperPreviewOnAffectedWalls(painter);
      EXPECT_EQ(rc.strips, c.strips);
    }
    painter.OnStop();
    visualizer.DestroyResources(painter);
    for (unsigned int id : loaded) _shaderman.DelRef(id, EResourceManager::kDelRefNormal);
    InteractorVisualizer::s_pERC = nullptr;
    cFixedWorld::DestroyTheWorld();
    LayOutTestHouseLot(0);
    WorldLayout::GetInstance()->SetWorldSize(savedX, savedY);
  });
}

// The wall painter's cursor markers on a disc with its three marker models: a context that notes
// each model matrix with the colour of the light it is drawn in.
class WallPainterMarkerTest : public VisualizerResourceTest {
 protected:
  struct Painter : WallPainter {
    void SetEnd(const EVec3& p) { m_snappedPosition = p; }
  };
  struct MarkerRC : PreviewRC {
    void Lights(ELights* lights) override {
      colour = lights != nullptr ? lights->dir[0].colour : EVec3(0.0f, 0.0f, 0.0f);
      PreviewRC::Lights(lights);
    }
    void ModelMatrices(const EMat4* matrices, int count) override {
      for (int i = 0; i < count; ++i) marks.push_back({matrices[i], colour});
      PreviewRC::ModelMatrices(matrices, count);
    }
    struct Mark {
      EMat4 matrix;
      EVec3 colour;
    };
    EVec3 colour{0.0f, 0.0f, 0.0f};
    std::vector<Mark> marks;
  };
  static constexpr const char* kModels[3] = {"CURSOR_WALLPAINTER_BASE_ANCHORED",
                                             "CURSOR_WALLPAINTER_POINTER_UNANCHORED",
                                             "CURSOR_WALLPAINTER_POINTER_ANCHORED"};
  void SetUp() override {
    m_disc.AddType("shaders", {{"SHADOWSH", FlatShader()}});
    m_disc.AddType("models", {{kModels[0], OneTriangleModel("SHADOWSH", 1.0f)},
                              {kModels[1], OneTriangleModel("SHADOWSH", 1.0f)},
                              {kModels[2], OneTriangleModel("SHADOWSH", 1.0f)}});
    m_disc.AddType("textures", {});
    ASSERT_TRUE(m_disc.WriteIndex());
  }
  static bool SameColour(const EVec3& a, const EVec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  }
  // The marker's matrix: turned about the vertical by `angle`, then placed at `at` with its turn
  // kept.
  static void ExpectMarker(const EMat4& m, float angle, const EVec3& at) {
    EMat4 turn;
    turn.RotateZ(angle);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(m[r][c], turn[r][c], 1e-6f) << r << "," << c;
    EXPECT_FLOAT_EQ(m[3][0], at.x);
    EXPECT_FLOAT_EQ(m[3][1], at.y);
    EXPECT_FLOAT_EQ(m[3][2], at.z);
    EXPECT_FLOAT_EQ(m[3][3], 1.0f);
  }
};

// The pointer at the cursor points back toward the anchor: turned by the direction from the cursor
// to the anchor and then placed on the cursor, keeping the turn (placing must not undo the turn).
// The anchor's own base marker stands unturned on the anchor. A cursor on the anchor has no
// direction: its marker is not turned. In room mode an invalid room shows the unanchored pointer in
// red, turned and placed the same way.
TEST_F(WallPainterMarkerTest, ThePointerTurnsTowardTheAnchorAndStandsOnTheCursor) {
  Run([] {
    for (const char* name : kModels)
      ASSERT_NE(_modelman.AddRef(EResourceManager::CalcId(name, true), nullptr, 0), nullptr);
    InteractorVisualizer visualizer;
    MarkerRC rc;
    InteractorVisualizer::s_pERC = &rc;
    Painter painter;
    WallPainter::WallPainterParams params;
    params.sellMode = true;
    painter.OnStart(&params);
    ASSERT_TRUE(visualizer.CreateResources(painter));
    ASSERT_FALSE(painter.IsAnchored());
    ASSERT_FALSE(painter.IsValidAnchorPoint());
    ASSERT_TRUE(painter.GetIsAnchorDrawingOn());
    const EVec3 anchor = painter.GetAnchorDrawPos();
    const EVec3 red(1.0f, 0.0f, 0.0f);
    const EVec3& own = _gd.GetPlayer().GetInteractorColor();

    // Dragged toward +x and +y of the anchor: the pointer looks back toward -x, -y.
    const EVec3 cursor(anchor.x + 4.0f, anchor.y + 3.0f, anchor.z + 2.0f);
    const float back = std::atan2(-3.0f, -4.0f);
    painter.SetEnd(cursor);
    visualizer.Draw(painter);
    ASSERT_EQ(rc.marks.size(), 3u) << "the anchor's base, then the cursor's base and pointer";
    ExpectMarker(rc.marks[0].matrix, 0.0f, anchor);
    EXPECT_TRUE(SameColour(rc.marks[0].colour, own));
    ExpectMarker(rc.marks[1].matrix, back, cursor);
    EXPECT_TRUE(SameColour(rc.marks[1].colour, own));
    ExpectMarker(rc.marks[2].matrix, back, cursor);
    EXPECT_TRUE(SameColour(rc.marks[2].colour, red)) << "no wall under the cursor to anchor on";

    // On the anchor: nothing to point at, no turn.
    rc.marks.clear();
    painter.SetEnd(anchor);
    visualizer.Draw(painter);
    ASSERT_EQ(rc.marks.size(), 3u);
    ExpectMarker(rc.marks[2].matrix, 0.0f, anchor);

    // Room mode with no room under the cursor: the unanchored pointer alone, red.
    rc.marks.clear();
    painter.OnCommandPressed(2, 0.0f);
    ASSERT_TRUE(painter.IsRoomPreview());
    ASSERT_FALSE(painter.IsValidWallSegment());
    painter.SetEnd(cursor);
    visualizer.Draw(painter);
    ASSERT_EQ(rc.marks.size(), 2u);
    ExpectMarker(rc.marks[1].matrix, back, cursor);
    EXPECT_TRUE(SameColour(rc.marks[1].colour, red));

    painter.OnStop();
    visualizer.DestroyResources(painter);
    for (const char* name : kModels)
      _modelman.DelRef(EResourceManager::CalcId(name, true), EResourceManager::kDelRefNormal);
    InteractorVisualizer::s_pERC = nullptr;
  });
}

}  // namespace
}  // namespace InteractorModule
