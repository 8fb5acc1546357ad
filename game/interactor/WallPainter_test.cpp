#include "game/interactor/WallPainter.h"

#include <gtest/gtest.h>

#include "game/interactor/ObjectToolTestBits.h"
#include "game/world/TilePatterns.h"

namespace InteractorModule {
namespace {

// The wall set: the bare entry, plaster at 5 a face, stripes at 8 a face.
WallTile s_wallSet[3] = {};
constexpr int kPlaster = 1, kStripes = 2;
constexpr int kPlasterPrice = 5;

class WallPainterTest : public ObjectToolTest {
 protected:
  // The line's ends as a drag leaves them.
  struct Painter : WallPainter {
    void SetEnd(const EVec3& p) { m_snappedPosition = p; }
  };

  void SetUp() override {
    ObjectToolTest::SetUp();
    s_wallSet[kPlaster].price = kPlasterPrice;
    s_wallSet[kStripes].price = 8;
    m_savedPatterns = GetTilePatternServices();
    GetTilePatternServices().wallSet = [](int* count) -> const WallTile* {
      *count = 3;
      return s_wallSet;
    };
    // Looking from the side of small world y.
    m_camera.SetEye(EVec3(16.0f, -10.0f, 20.0f));
    m_camera.SetTarget(EVec3(16.0f, 16.0f, 0.0f));
    // A wall of four pieces along world y = 12 from x = 10 to 14 (tile x 12, tile y 10 to 13):
    // the faces towards small y (the camera's) carry plaster on the first two, stripes on the
    // third, bare on the fourth.
    cFixedWorld* world = GetFixedWorld();
    const int near[4] = {kPlaster, kPlaster, kStripes, kBareWallPattern};
    for (int y = 10; y < 14; ++y) {
      TileWalls walls = world->GetWall(CTilePt(12, y, 1));
      walls.AddWall(kWallXMinus);
      walls.SetStyle(1, kWallXMinus);
      walls.SetPattern(kBareWallPattern, kWallXMinus, 0);
      world->SetWall(CTilePt(12, y, 1), walls);
      TileWalls across = world->GetWall(CTilePt(11, y, 1));
      across.SetPattern(WallPattern(near[y - 10]), kWallXPlus, 0);
      world->SetWall(CTilePt(11, y, 1), across);
    }
  }
  void TearDown() override {
    GetTilePatternServices() = m_savedPatterns;
    ObjectToolTest::TearDown();
  }

  WallPainter::WallPainterParams Params(int index, bool sell) {
    WallPainter::WallPainterParams params;
    params.playerId = 0;
    params.sellMode = sell;
    params.pattern.record = &s_wallSet[index];
    params.pattern.index = index;
    params.availableItemCount =
        WallPainter::CalculateAvailableItemCount(int(s_wallSet[index].price));
    return params;
  }
  void Start(Painter& tool, const WallPainter::WallPainterParams& params) {
    tool.AttachCamera(&m_camera);
    tool.OnStart(&params);
  }
  // The face of tile (11, y) towards x + 1: the one the camera sees.
  static int NearFace(int y) {
    return GetFixedWorld()->GetWall(CTilePt(11, y, 1)).GetPattern(kWallXPlus, 0);
  }
  static int FarFace(int y) {
    return GetFixedWorld()->GetWall(CTilePt(12, y, 1)).GetPattern(kWallXMinus, 0);
  }

  TilePatternServices m_savedPatterns;
  ETuksCam m_camera;
};

TEST_F(WallPainterTest, ALineCountsOnlyFacesWithoutThePatternAndPaintsTheCamerasSide) {
  Painter tool;
  Start(tool, Params(kPlaster, false));
  tool.SetAnchorPoint(EVec3(10.0f, 12.0f, 0.0f));
  tool.SetEnd(EVec3(14.0f, 12.0f, 0.0f));
  tool.ValidateWallSegment();
  EXPECT_TRUE(tool.IsValidWallSegment());
  EXPECT_EQ(tool.GetFaceCount(), 2) << "the two plaster faces are not counted";
  ASSERT_TRUE(tool.FinalizePaperForLine());
  for (int y = 10; y < 14; ++y) {
    EXPECT_EQ(NearFace(y), kPlaster) << y;
    EXPECT_EQ(FarFace(y), kBareWallPattern) << y;
  }
  EXPECT_EQ(m_family.GetFunds(), kToolFunds - 2 * kPlasterPrice);
  ASSERT_EQ(tool.GetPatternSellCounts().size(), 1u) << "only the stripes come back";
  EXPECT_EQ(tool.GetPatternSellCounts()[0].pattern, kStripes);
  EXPECT_EQ(tool.GetUndoRecord().command, UndoRedoCommand::kCoveringsPainted);
  // Undo refunds exactly; redo charges again.
  EXPECT_TRUE(tool.OnUndoButton());
  EXPECT_EQ(NearFace(12), kStripes);
  EXPECT_EQ(m_family.GetFunds(), kToolFunds);
  EXPECT_TRUE(tool.OnUndoButton());
  EXPECT_EQ(NearFace(12), kPlaster);
  EXPECT_EQ(m_family.GetFunds(), kToolFunds - 2 * kPlasterPrice);
  tool.OnStop();
}

TEST_F(WallPainterTest, StrippingALineReturnsEveryCoveringAndCostsNothing) {
  Painter tool;
  Start(tool, Params(kPlaster, true));
  EXPECT_TRUE(tool.IsSellMode());
  tool.SetAnchorPoint(EVec3(10.0f, 12.0f, 0.0f));
  tool.SetEnd(EVec3(14.0f, 12.0f, 0.0f));
  tool.ValidateWallSegment();
  EXPECT_TRUE(tool.IsValidWallSegment());
  EXPECT_EQ(tool.GetFaceCount(), 3);
  // The selection's preview lists what would come back.
  ASSERT_EQ(tool.GetPatternSellCounts().size(), 2u);
  tool.OnStop();
  // The strip itself (a finalize starts from empty counts).
  Painter stripper;
  Start(stripper, Params(kPlaster, true));
  stripper.SetAnchorPoint(EVec3(10.0f, 12.0f, 0.0f));
  stripper.SetEnd(EVec3(14.0f, 12.0f, 0.0f));
  ASSERT_TRUE(stripper.FinalizeSellPaperForLine());
  for (int y = 10; y < 14; ++y) EXPECT_EQ(NearFace(y), kBareWallPattern) << y;
  const auto& counts = stripper.GetPatternSellCounts();
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[0].pattern, kPlaster);
  EXPECT_EQ(counts[0].count, 2);
  EXPECT_EQ(counts[1].pattern, kStripes);
  EXPECT_EQ(counts[1].count, 1);
  EXPECT_EQ(m_family.GetFunds(), kToolFunds);
  EXPECT_TRUE(stripper.OnUndoButton());
  EXPECT_EQ(NearFace(10), kPlaster);
  EXPECT_EQ(m_family.GetFunds(), kToolFunds) << "undoing a strip charges nothing";
  stripper.OnStop();
}

TEST_F(WallPainterTest, ALineWithoutWallsOrBeyondTheAllowanceIsInvalid) {
  Painter tool;
  Start(tool, Params(kStripes, false));
  tool.SetAnchorPoint(EVec3(10.0f, 20.0f, 0.0f));
  tool.SetEnd(EVec3(14.0f, 20.0f, 0.0f));
  tool.ValidateWallSegment();
  EXPECT_FALSE(tool.IsValidWallSegment());
  // Three faces to paint, two affordable.
  m_family.SetFunds(2 * 8, nullptr);
  Painter poor;
  Start(poor, Params(kStripes, false));
  poor.SetAnchorPoint(EVec3(10.0f, 12.0f, 0.0f));
  poor.SetEnd(EVec3(14.0f, 12.0f, 0.0f));
  poor.ValidateWallSegment();
  EXPECT_FALSE(poor.IsValidWallSegment());
  tool.OnStop();
  poor.OnStop();
}

// The allowance at its boundary: three stripe faces (8 each) are not paintable with 23 in the
// household's funds and are with exactly 24, which the painting spends to 0; one face's price is
// one item, one less none.
TEST_F(WallPainterTest, ALineIsValidWithExactlyItsPriceInTheFunds) {
  struct Case {
    int funds;
    bool valid;
  } cases[] = {{3 * 8 - 1, false}, {3 * 8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.funds);
    m_family.SetFunds(c.funds, nullptr);
    Painter tool;
    Start(tool, Params(kStripes, false));
    tool.SetAnchorPoint(EVec3(10.0f, 12.0f, 0.0f));
    tool.SetEnd(EVec3(14.0f, 12.0f, 0.0f));
    tool.ValidateWallSegment();
    EXPECT_EQ(tool.GetFaceCount(), 3);
    EXPECT_EQ(tool.IsValidWallSegment(), c.valid);
    if (c.valid) {
      ASSERT_TRUE(tool.FinalizePaperForLine());
      EXPECT_EQ(m_family.GetFunds(), 0);
    }
    tool.OnStop();
  }
  m_family.SetFunds(kPlasterPrice, nullptr);
  EXPECT_EQ(WallPainter::CalculateAvailableItemCount(kPlasterPrice), 1);
  m_family.SetFunds(kPlasterPrice - 1, nullptr);
  EXPECT_EQ(WallPainter::CalculateAvailableItemCount(kPlasterPrice), 0);
}

TEST_F(WallPainterTest, TheAllowanceIsUnlimitedWithFreeItemsOrNoPrice) {
  struct Case {
    int funds, price;
    bool free;
    int expected;
  } cases[] = {{1000, 5, false, 200}, {4, 5, false, 0}, {1000, 0, false, WallPainter::kUnlimited},
               {1000, 5, true, WallPainter::kUnlimited}};
  for (const Case& c : cases) {
    m_family.SetFunds(c.funds, nullptr);
    _globals.GetCheatRecord().enable_free_items = c.free;
    EXPECT_EQ(WallPainter::CalculateAvailableItemCount(c.price), c.expected) << c.funds;
  }
  _globals.GetCheatRecord().enable_free_items = false;
}

}  // namespace
}  // namespace InteractorModule
