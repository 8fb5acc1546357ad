#include "game/simulator/routing/cArray3d.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/utility/StackString.h"
#include "game/simulator/files/IFFResFile2.h"
#include "game/simulator/files/MemFileTestDevice.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/routing/MultiLevelArray.h"

namespace {

typedef std::vector<unsigned char> LayerBytes;

// The array's stream in the write mode.
template <class T>
LayerBytes StreamLayer(cArray3d<T>& array) {
  ReconBuffer counter;
  array.DoStream(&counter, 226);
  LayerBytes out(size_t(counter.GetPosition()));
  ReconBuffer writer(out.data(), int(out.size()), ReconBuffer::kWrite);
  array.DoStream(&writer, 226);
  EXPECT_FALSE(writer.Failed());
  return out;
}

// Reads the bytes into the array; false when the stream fails.
template <class T>
bool ReadLayer(cArray3d<T>& array, LayerBytes bytes) {
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  array.DoStream(&reader, 226);
  return !reader.Failed() && reader.GetPosition() == int(bytes.size());
}

// Each level z filled with the value 10 * (z + 1).
void FillByLevel(cArray3d<unsigned char>& array) {
  for (int z = 0; z < array.GetZSize(); ++z)
    array[z].Fill(static_cast<unsigned char>(10 * (z + 1)));
}

}  // namespace

TEST(TileLayerTest, TileLevelsAreClampedToTheArray) {
  cArray3d<unsigned char> array(3, 4, 3, BString("Clamped"));
  FillByLevel(array);
  EXPECT_EQ(10, array(CTilePt(1, 2, 0)));  // level 0 reads level 1
  EXPECT_EQ(10, array(CTilePt(1, 2, 1)));
  EXPECT_EQ(30, array(CTilePt(1, 2, 3)));
  EXPECT_EQ(30, array(CTilePt(1, 2, 9)));  // above reads the top
  EXPECT_EQ(10, array[-1].GetValue(0, 0));
  EXPECT_EQ(30, array[7].GetValue(0, 0));
  // The element address: row x, element y; outside the level a zero element.
  array[0].SetValue(2, 3, 77);
  EXPECT_EQ(77, array[0].GetRow(2)[3]);
  EXPECT_EQ(77, array[0][2][3]);
  EXPECT_EQ(0, array[0][5][0]);  // a row outside reads empty
  EXPECT_EQ(0, array[0].GetValue(3, 0));
  EXPECT_EQ(0, array[0].GetValue(0, 4));
}

TEST(TileLayerTest, SetZSizeKeepsTheLowerLevelsAndAddsEmptyOnes) {
  cArray3d<unsigned char> array(2, 2, 4, BString("Levels"));
  FillByLevel(array);
  array.SetZSize(2);
  ASSERT_EQ(2, array.GetZSize());
  EXPECT_EQ(10, array[0].GetValue(1, 1));
  EXPECT_EQ(20, array[1].GetValue(1, 1));
  array.SetZSize(4);
  ASSERT_EQ(4, array.GetZSize());
  EXPECT_EQ(20, array[1].GetValue(1, 1));
  EXPECT_EQ(0, array[2].GetValue(1, 1));
  EXPECT_EQ(0, array[3].GetValue(0, 0));
  EXPECT_EQ(2, array[3].GetXSize());
  EXPECT_EQ(2, array[3].GetYSize());
}

TEST(TileLayerTest, StreamedLayersReadBackAndRefuseLevelsTheyDoNotHave) {
  cArray3d<unsigned char> two(3, 5, 2, BString("Two"));
  FillByLevel(two);
  two[1].SetValue(2, 4, 99);
  const LayerBytes stream = StreamLayer(two);

  cArray3d<unsigned char> same(3, 5, 2, BString("Same"));
  ASSERT_TRUE(ReadLayer(same, stream));
  EXPECT_EQ(10, same[0].GetValue(0, 0));
  EXPECT_EQ(99, same[1].GetValue(2, 4));

  // Fewer stored levels than the array has: the upper ones keep their contents.
  cArray3d<unsigned char> four(3, 5, 4, BString("Four"));
  four[3].Fill(5);
  ASSERT_TRUE(ReadLayer(four, stream));
  EXPECT_EQ(99, four[1].GetValue(2, 4));
  EXPECT_EQ(5, four[3].GetValue(0, 0));

  // More stored levels than the array has: the load fails.
  cArray3d<unsigned char> one(3, 5, 1, BString("One"));
  EXPECT_FALSE(ReadLayer(one, stream));

  // A stored level of another size is read and brought back to the layer's size, empty.
  cArray3d<unsigned char> wider(4, 5, 2, BString("Wider"));
  wider[0].Fill(1);
  ASSERT_TRUE(ReadLayer(wider, stream));
  EXPECT_EQ(4, wider[0].GetXSize());
  EXPECT_EQ(0, wider[0].GetValue(0, 0));

  // A wall layer does not take byte levels.
  cArray3d<TileWallStorage> walls(3, 5, 2, BString("Walls"));
  EXPECT_FALSE(ReadLayer(walls, stream));
}

TEST(TileLayerTest, EqualBytesRunFromEightOn) {
  struct Case {
    int count;
    LayerBytes packets;  // what follows the level's array header
  };
  const Case cases[] = {
      {8, {0x08, 0x80, 0x2A, 0x00}},
      {7, {0x07, 0x00, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x00}},
  };
  for (const Case& c : cases) {
    cArray3d<unsigned char> array(1, c.count, 1, BString("Run"));
    array[0].Fill(0x2A);
    const LayerBytes stream = StreamLayer(array);
    // Level count (4), two zero words (4), four counts (16).
    ASSERT_EQ(24 + c.packets.size(), stream.size()) << c.count;
    EXPECT_EQ(c.packets, LayerBytes(stream.begin() + 24, stream.end())) << c.count;
  }
}

TEST(TileLayerTest, FlagInitKeepsOnlyTheResetBitsAndMakesTilesBuildable) {
  CFlagArray flags(2, 2, 0, 0, 2);
  flags.SetLocal(0, 0, 1, 0xFF);
  flags.SetLocal(1, 1, 2, 0x5A);
  flags.Init();
  EXPECT_EQ(0x4F, flags.GetLocal(0, 0, 1));
  EXPECT_EQ(0x01, flags.GetLocal(0, 1, 1));
  EXPECT_EQ(0x4B, flags.GetLocal(1, 1, 2));
}

TEST(TileLayerTest, LevelsGoToResourcesByIdentifierAndLevel) {
  MemFileTestDevice device;
  IFFResFile2 file;
  ASSERT_EQ(0, file.iResFile::Open(StackString<64>("layers.iff"), iResFile::kOpenReplace));
  constexpr uint32_t kType = 0x41727279;  // 'Arry'
  CFloorArray floor(3, 3, 0, 0, 4);
  FillByLevel(floor);
  ASSERT_EQ(0, floor.WriteToDisk(&file, kType, 0x4000, true));
  for (short id : {0x4000, 0x4001, 0x4002, 0x4003}) {
    iResFile::Handle handle = file.GetByID(kType, id, nullptr);
    EXPECT_NE(nullptr, handle) << id;
    if (handle != nullptr) file.Release(handle);
  }
  CFloorArray back(3, 3, 0, 0, 4);
  ASSERT_EQ(0, back.ReadFromDisk(&file, kType, 0x4000, nullptr));
  EXPECT_EQ(40, back[3].GetValue(2, 2));
  // The first missing level ends the read with the file's error.
  CFloorArray missing(3, 3, 0, 0, 4);
  EXPECT_NE(0, missing.ReadFromDisk(&file, kType, 0x2000, nullptr));
}
