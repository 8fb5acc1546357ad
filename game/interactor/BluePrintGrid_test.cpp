// The blueprint grid: its 64 x 64 segments over the lot, the quads it records while an object is
// carried (each covering its segment's last tile row and column), and the textures it builds.
#include "game/interactor/BluePrintGrid.h"

#include <gtest/gtest.h>

#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/ETexture.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/interactor/VisualizerTestBits.h"
#include "game/simulator/objects/cXObject.h"

namespace InteractorModule {

namespace {

using BluePrintGridTest = VisualizerResourceTest;

TEST_F(BluePrintGridTest, TheLotIsCutIntoSegmentsOfAtMost64TilesEachWay) {
  Run([] {
    struct Case {
      EBound3 bound;  // inclusive tile corners
      int columns, rows;
      int lastX0, lastX1, lastY0, lastY1;
    };
    const Case cases[] = {
        // 64 tiles wide: one column; 65 wide: a second column one tile wide.
        {EBound3(EVec3(0, 0, 0), EVec3(63, 10, 0)), 1, 1, 0, 63, 0, 10},
        {EBound3(EVec3(0, 0, 0), EVec3(64, 10, 0)), 2, 1, 64, 64, 0, 10},
        {EBound3(EVec3(1, 1, 0), EVec3(129, 65, 0)), 3, 2, 129, 129, 65, 65},
    };
    for (const Case& c : cases) {
      BluePrintGrid grid(c.bound);
      EXPECT_EQ(grid.GetColumns(), c.columns);
      EXPECT_EQ(grid.GetRows(), c.rows);
      ASSERT_EQ(grid.GetSegmentCount(), c.columns * c.rows);
      const GridSegment& last = grid.GetSegment(grid.GetSegmentCount() - 1);
      EXPECT_EQ(last.x0, c.lastX0);
      EXPECT_EQ(last.x1, c.lastX1);
      EXPECT_EQ(last.y0, c.lastY0);
      EXPECT_EQ(last.y1, c.lastY1);
      // Each segment has its own shader, entered under its name, its texture 64 x 64.
      ERShader* shader = last.GetERShader();
      ASSERT_NE(shader, nullptr);
      ETexture* texture = shader->GetShader() != nullptr ? shader->GetShader()->GetTexture(0)
                                                          : nullptr;
      ASSERT_NE(texture, nullptr);
      EXPECT_EQ(texture->GetXSize(), 64);
    }
    // The palette: the seven colours as texture words, the grid's red a quarter opaque.
    EXPECT_EQ(BluePrintGrid::m_Palette[0], 0x00000000u);
    EXPECT_EQ(BluePrintGrid::m_Palette[1], 0xFF00003Fu);
    EXPECT_EQ(BluePrintGrid::m_Palette[6], 0xFF00FF3Fu);
  });
}

// Segments end on their last tile: the quad of a segment must reach past it, or the grid's last
// row and column (and every 64th) go undrawn.
TEST_F(BluePrintGridTest, EachQuadCoversItsSegmentsLastTileRowAndColumn) {
  Run([] {
    BluePrintGrid grid(EBound3(EVec3(0, 0, 0), EVec3(64, 3, 0)));
    StripRecordingRC rc;
    grid.Draw(&rc);
    EXPECT_TRUE(rc.strips.empty());  // nothing in hand: nothing drawn
    cXObject carried;
    BluePrintGrid::SetObjectInHand(&carried);
    grid.Draw(&rc);
    BluePrintGrid::SetObjectInHand(nullptr);
    ASSERT_EQ(rc.strips.size(), 2u);
    struct Corner {
      float x, y, u, v;
    };
    // Segment 0: tiles 0..63 by 0..3; segment 1: tile column 64 alone.
    const Corner expected[2][4] = {
        {{64, 0, 1.0f, 0}, {0, 0, 0, 0}, {64, 4, 1.0f, 4 / 64.0f}, {0, 4, 0, 4 / 64.0f}},
        {{65, 0, 1 / 64.0f, 0}, {64, 0, 0, 0}, {65, 4, 1 / 64.0f, 4 / 64.0f}, {64, 4, 0, 4 / 64.0f}},
    };
    for (int s = 0; s < 2; ++s) {
      ASSERT_EQ(rc.strips[size_t(s)].size(), 4u);
      for (int i = 0; i < 4; ++i) {
        const EGEVert& v = rc.strips[size_t(s)][size_t(i)];
        SCOPED_TRACE(testing::Message() << "segment " << s << " corner " << i);
        EXPECT_EQ(v.m_position.x, expected[s][i].x);
        EXPECT_EQ(v.m_position.y, expected[s][i].y);
        EXPECT_EQ(v.m_position.z, InteractorVisualizer::GetGridDrawOffset());
        EXPECT_FLOAT_EQ(v.m_texcoord.x, expected[s][i].u);
        EXPECT_FLOAT_EQ(v.m_texcoord.y, expected[s][i].v);
        EXPECT_EQ(v.m_colour[0], 255);
        EXPECT_EQ(v.m_colour[3], 128);
      }
    }
  });
}

}  // namespace
}  // namespace InteractorModule
