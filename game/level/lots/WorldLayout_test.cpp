// The town's chunk grid: subdivision names, positions to chunks, chunks under a bound and objects
// following their moves across chunks.
#include "game/level/lots/WorldLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/EBound3.h"
#include "base/EVec3.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/objects/cXObject.h"

namespace {

TEST(WorldLayoutTest, TheGridHasSixtyFourRowsOfSixtyFourChunksNamedBySubdivision) {
  const WorldLayout* layout = WorldLayout::GetInstance();
  EXPECT_EQ(layout->GetGridSizeX(), 512u);
  EXPECT_EQ(layout->GetGridSizeY(), 512u);
  EXPECT_EQ(layout->GetRowCount(), 64u);
  EXPECT_EQ(layout->GetColCount(), 64u);
  for (unsigned short r : {0, 9, 63})
    for (unsigned short c : {0, 17, 63}) {
      const ELotChunk* chunk = layout->GetLotChunk(r, c);
      ASSERT_NE(chunk, nullptr) << r << " " << c;
      EXPECT_EQ(chunk->GetPosX(), 8u * r);
      EXPECT_EQ(chunk->GetPosY(), 8u * c);
    }
  EXPECT_EQ(layout->GetLotChunk(64, 0), nullptr);
  EXPECT_EQ(layout->GetLotChunk(0, 64), nullptr);
  // Chunks of one subdivision share its name's hash; the next subdivision's differ.
  EXPECT_EQ(layout->GetLotChunk(8, 8)->GetNameHash(), layout->GetLotChunk(15, 15)->GetNameHash());
  EXPECT_NE(layout->GetLotChunk(8, 8)->GetNameHash(), layout->GetLotChunk(8, 16)->GetNameHash());
}

TEST(WorldLayoutTest, NamesAndPositionsFindTheirChunks) {
  const WorldLayout* layout = WorldLayout::GetInstance();
  // World order: the row comes from y, the column from x, both clamped to the world.
  EXPECT_EQ(layout->GetLotChunk(EVec3(-5.0f, 700.0f, 0.0f)), layout->GetLotChunk(63, 0));
  EXPECT_EQ(layout->GetLotChunk(EVec3(17.0f, 9.5f, 0.0f)), layout->GetLotChunk(1, 2));
  EXPECT_EQ(layout->GetLotChunk(EVec3(511.9f, 0.0f, 0.0f)), layout->GetLotChunk(0, 63));
  const struct {
    const char* name;
    int row, col;  // -1: none
  } names[] = {{"B03", 16, 8}, {"A01", 0, 0}, {"H08", 56, 56}, {"I01", -1, -1},
               {"A09", -1, -1}, {"A00", -1, -1}, {"A", -1, -1}, {"", -1, -1}};
  for (const auto& n : names) {
    const ELotChunk* expected = n.row < 0 ? nullptr
                                          : layout->GetLotChunk(static_cast<unsigned short>(n.row),
                                                                static_cast<unsigned short>(n.col));
    EXPECT_EQ(layout->GetLotChunk(n.name), expected) << n.name;
  }
  NamingConvention name("C07");
  EXPECT_STREQ(name.GetName(), "Lot_C07");
  EXPECT_EQ(name.GetRow(), 6);
  EXPECT_EQ(name.GetCol(), 2);
}

TEST(WorldLayoutTest, ABoundGivesTheChunksUnderIt) {
  const WorldLayout* layout = WorldLayout::GetInstance();
  std::vector<ELotChunk*> chunks;
  // Tile order: x 16..32 covers rows 2 and 3, y 8..16 column 1.
  layout->GetLotChunks(chunks, EBound3(EVec3(16.0f, 8.0f, 1.0f), EVec3(32.0f, 16.0f, 1.0f)));
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0], layout->GetLotChunk(2, 1));
  EXPECT_EQ(chunks[1], layout->GetLotChunk(3, 1));
  // Clamped to the world.
  chunks.clear();
  layout->GetLotChunks(chunks, EBound3(EVec3(-8.0f, 504.0f, 1.0f), EVec3(8.0f, 600.0f, 1.0f)));
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0], layout->GetLotChunk(0, 63));
}

class ChunkObject : public cXObject {
 public:
  ChunkObject() : cXObject(nullptr) {}
  void UpdateAndRegisterLot(const EVec3& previous, bool force) override {
    ++registrations;
    (void)previous, (void)force;
  }
  int registrations = 0;
};

int Count(const ELotChunk* chunk, const cXObject* object) {
  return int(std::count(chunk->GetObjects().begin(), chunk->GetObjects().end(), object));
}

TEST(WorldLayoutTest, AMoveAcrossAChunkEdgeChangesTheObjectsChunk) {
  const WorldLayout* layout = WorldLayout::GetInstance();
  ChunkObject piece;
  piece.SetLocation(FTilePt(3, 4), 1);  // tile x 3 is row 0, y 4 column 0
  WorldLayout::AddObject(&piece);
  ELotChunk* first = layout->GetLotChunk(0, 0);
  EXPECT_EQ(Count(first, &piece), 1);

  EVec3 before = piece.GetLocationVec();
  piece.SetLocation(FTilePt(6, 7), 1);
  WorldLayout::OnInstancesMoveCB(&piece, before);
  EXPECT_EQ(Count(first, &piece), 1) << "same chunk: untouched";
  EXPECT_EQ(piece.registrations, 0);

  before = piece.GetLocationVec();
  piece.SetLocation(FTilePt(9, 7), 1);  // row 1
  WorldLayout::OnInstancesMoveCB(&piece, before);
  ELotChunk* second = layout->GetLotChunk(1, 0);
  EXPECT_EQ(Count(first, &piece), 0);
  EXPECT_EQ(Count(second, &piece), 1);
  EXPECT_EQ(piece.registrations, 1);

  // Added twice, removed once: both entries go.
  second->AddObject(&piece);
  EXPECT_EQ(Count(second, &piece), 2);
  WorldLayout::RemoveObject(&piece);
  EXPECT_EQ(Count(second, &piece), 0);
  // An object some chunk holds though it stands elsewhere is still removed.
  layout->GetLotChunk(40, 40)->AddObject(&piece);
  WorldLayout::RemoveObject(&piece);
  EXPECT_EQ(Count(layout->GetLotChunk(40, 40), &piece), 0);
}

}  // namespace
