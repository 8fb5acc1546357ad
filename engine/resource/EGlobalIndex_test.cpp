/*
 * Tests the index from files on a test disc to the position a lookup returns. Most tests build
 * index bytes with the writer, put them on the disc, call Allocate and then ask for ids through
 * Lookup, which joins the type search of the global index with the id search of the type's block.
 * The number Allocate returns tells how many files were accepted, and positions that differ
 * between the two files show which one answered.
 */
#include "engine/resource/EGlobalIndex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/DataFault.h"
#include "engine/resource/EFolder.h"
#include "engine/resource/EIndexBlock.h"
#include "platform/dvd/DVDTestDisc.h"
#include "platform/os/OSHost.h"
#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/GlobalIndexWriter.h"

namespace {

struct Position {
  uint32_t position, length;
  bool operator==(const Position&) const = default;
};

// The position of an id in a type's block, or {~0, ~0} when the lookup fails.
Position Lookup(const EGlobalIndex& index, const char* type, uint32_t id) {
  Position p{~0u, ~0u};
  // An unknown type gives a null block, on which every lookup fails, so it needs no case of its
  // own here.
  if (!EIndexBlock(index.GetIndexPointer(type)).LookupId(id, p.position, p.length))
    return Position{~0u, ~0u};
  return p;
}

constexpr Position kNone{~0u, ~0u};

class GlobalIndexTest : public ::testing::Test {
 protected:
  // Types of both files: textures in both (INDEX.IND wins), models (old header) only in the first,
  // animations only in the second.
  static GlobalIndexWriter TwoFiles() {
    // The texture ids are given out of order, while the binary search depends on the block listing
    // them ascending. The model id 0xFFFFFFF0 checks that ids compare as unsigned: as a signed
    // number it would sort before 7.
    GlobalIndexWriter w;
    w.AddType(0, "textures", {{30, 300, 3}, {10, 100, 1}, {20, 200, 2}});
    w.AddType(0, "models", {{0xFFFFFFF0u, 5000, 50}, {7, 700, 7}}, IndexHeader::Old);
    w.AddType(1, "textures", {{10, 9999, 9}, {40, 400, 4}});
    w.AddType(1, "animations", {{10, 1010, 11}});
    return w;
  }
  void Write(const GlobalIndexWriter& w) { ASSERT_TRUE(w.WriteToRoot(m_disc.root())); }
  void WriteFile(int n, const std::vector<uint8_t>& bytes) {
    m_disc.Write(GlobalIndexWriter::IndexFileName(n), bytes);
  }
  DVDTestDisc m_disc;
};

TEST_F(GlobalIndexTest, LookupsFindThePositionsOfBothFiles) {
  Write(TwoFiles());
  EGlobalIndex index;
  EXPECT_EQ(2, index.Allocate());
  const struct {
    const char* type;
    uint32_t id;
    Position expected;
  } cases[] = {
      {"textures", 10, {100, 1}},  // INDEX.IND wins over INDEX1.IND
      {"textures", 20, {200, 2}}, {"textures", 30, {300, 3}},
      {"textures", 40, kNone},  // only in the losing block
      {"TEXTURES", 20, {200, 2}}, {"Textures", 30, {300, 3}},
      {"models", 7, {700, 7}},    {"models", 0xFFFFFFF0u, {5000, 50}},
      {"models", 8, kNone},       {"animations", 10, {1010, 11}},
      {"sounds", 10, kNone},      {"", 10, kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, Lookup(index, c.type, c.id)) << c.type << " " << c.id;
  }
  index.Deallocate();
  EXPECT_EQ(nullptr, index.GetIndexPointer("textures"));
}

TEST_F(GlobalIndexTest, EitherFileMayBeMissing) {
  const struct {
    bool first, second;
    Position textures10, animations10, models7;
  } cases[] = {
      {true, true, {100, 1}, {1010, 11}, {700, 7}},
      {true, false, {100, 1}, kNone, {700, 7}},
      {false, true, {9999, 9}, {1010, 11}, kNone},
      {false, false, kNone, kNone, kNone},
  };
  const GlobalIndexWriter w = TwoFiles();
  for (const auto& c : cases) {
    // A disc for each case keeps the files of one case out of the next.
    DVDTestDisc disc;
    if (c.first) disc.Write(GlobalIndexWriter::IndexFileName(0), w.WriteIndexFile(0));
    if (c.second) disc.Write(GlobalIndexWriter::IndexFileName(1), w.WriteIndexFile(1));
    EGlobalIndex index;
    EXPECT_EQ(int(c.first) + int(c.second), index.Allocate());
    EXPECT_EQ(c.textures10, Lookup(index, "textures", 10)) << c.first << c.second;
    EXPECT_EQ(c.animations10, Lookup(index, "animations", 10)) << c.first << c.second;
    EXPECT_EQ(c.models7, Lookup(index, "models", 7)) << c.first << c.second;
  }
}

TEST_F(GlobalIndexTest, FoldersAtTheEdgesOfTheFormat) {
  // No blocks: 8 bytes, matching nothing.
  WriteFile(0, WriteFolder({}));
  // An odd last block is never looked at, whatever it holds.
  WriteFile(
      1, WriteFolder({{'a', 'b', 0}, WriteIndexBlock({{5, 50, 5}}, IndexHeader::New), {'c', 'd'}}));
  EGlobalIndex index;
  EXPECT_EQ(2, index.Allocate());
  // With no blocks the folder is a zero count and one offset, which is its own size: 4 + 4 bytes.
  EXPECT_EQ(8u, EFolder(index.GetFolder(0)).GetDataSize());
  EXPECT_EQ(nullptr, index.GetIndexPointer(""));
  EXPECT_EQ((Position{50, 5}), Lookup(index, "AB", 5));
  // This name is block 2 of 3 and has no partner. Both the check and the search stop at the last
  // whole pair, so its missing zero does not reject the file either.
  EXPECT_EQ(nullptr, index.GetIndexPointer("cd"));

  // The most blocks a file may hold: 62, i.e. 31 types; the last one is found.
  GlobalIndexWriter full;
  // 31 pairs make 62 blocks and a table of 4 + 63 * 4 = 256 bytes, which fills the header buffer
  // exactly. Type t holds the id t at position 10 * t, hence 300 for type30.
  for (int t = 0; t < 31; ++t)
    full.AddType(0, "type" + std::to_string(t), {{uint32_t(t), uint32_t(t * 10), 1}});
  Write(full);
  EXPECT_EQ(2, index.Allocate());  // frees the folders loaded before
  EXPECT_EQ(62u, EFolder(index.GetFolder(0)).GetCount());
  EXPECT_EQ((Position{300, 1}), Lookup(index, "type30", 30));
}

TEST_F(GlobalIndexTest, ShortOrCorruptFilesAreRejectedWhole) {
  const GlobalIndexWriter w = TwoFiles();
  const std::vector<uint8_t> good = w.WriteIndexFile(0);
  // Gives a copy of the good file with one big-endian word replaced, so each case differs from a
  // valid index in a single place.
  auto patched = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> b = good;
    b[at] = uint8_t(value >> 24), b[at + 1] = uint8_t(value >> 16), b[at + 2] = uint8_t(value >> 8);
    b[at + 3] = uint8_t(value);
    return b;
  };
  // The first file holds two types, textures and models, hence two pairs and a table of 4 * (4 +
  // 2) = 24 bytes.
  const uint32_t blocks = 4;
  const size_t offsets = 4;  // the offset table follows the count
  GlobalIndexWriter tooMany;
  // 32 types make 64 blocks, one pair more than the limit.
  for (int t = 0; t < 32; ++t) tooMany.AddType(0, "t" + std::to_string(t), {{1, 2, 3}});
  std::vector<uint8_t> nameWithoutZero = good;
  // The name starts right after the table at byte 24, and its 8 letters put the zero at byte 32.
  nameWithoutZero[4 * (blocks + 2) + 8] = 'x';          // "textures\0": its zero
  const uint32_t texturesBlock = 4 * (blocks + 2) + 9;  // the new-form block after the name
  // Blocks 2 and 3 are the models pair, so entry 3 is the index block, whose old form starts with
  // the count.
  const uint32_t modelsBlock = EFolder(good.data()).GetBlockOffset(3);

  // The cases follow the order of the checks: the count, the table, the folder size, then the
  // contents. A block count of 0x40000001 and a resource count of 0x15555556 are chosen because
  // 32-bit size arithmetic would wrap to a small value and let them through.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty file", {}},
      {"count only", {0, 0, 0, 4}},
      {"cut in the offset table", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
      {"cut in the blocks", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"more than 62 blocks", tooMany.WriteIndexFile(0)},
      {"huge block count", patched(0, 0x40000001u)},
      {"folder larger than the file", patched(offsets + 4 * blocks, uint32_t(good.size()) + 4)},
      {"folder smaller than its table", patched(offsets + 4 * blocks, 8)},
      {"offsets going back", patched(offsets + 4 * 2, texturesBlock - 1)},
      {"offset inside the table", patched(offsets, 4)},
      {"name without its zero", nameWithoutZero},
      {"new-form count beyond its block", patched(texturesBlock + 4, 4)},
      {"new-form count near 2^32", patched(texturesBlock + 4, 0x15555556u)},
      {"old-form count beyond its block", patched(modelsBlock, 3)},
  };
  // Each rejection is reported once as a data fault naming the file.
  static std::vector<std::string> s_faults;
  // The reporter outlives this test, so the previous one is put back after the loop.
  const DataFaultReporter savedReporter = GetDataFaultReporter();
  SetDataFaultReporter([](const char* message) { s_faults.push_back(message); });
  for (const auto& c : cases) {
    DVDTestDisc disc;
    disc.Write(GlobalIndexWriter::IndexFileName(0), c.bytes);
    disc.Write(GlobalIndexWriter::IndexFileName(1), w.WriteIndexFile(1));
    EGlobalIndex index;
    s_faults.clear();
    EXPECT_EQ(1, index.Allocate()) << c.name;
    // An assertion that stops the test, because the lines below read element 0.
    ASSERT_EQ(s_faults.size(), 1u) << c.name;
    EXPECT_NE(s_faults[0].find("the resource index "), std::string::npos) << s_faults[0];
    EXPECT_NE(s_faults[0].find(GlobalIndexWriter::IndexFileName(0)), std::string::npos)
        << s_faults[0];
    EXPECT_NE(s_faults[0].find(" fails its checks: "), std::string::npos) << s_faults[0];
    EXPECT_EQ(nullptr, index.GetFolder(0)) << c.name;
    // Models exist in the first file alone, so finding none shows that no part of the rejected
    // file is used, not even an undamaged pair.
    EXPECT_EQ(nullptr, index.GetIndexPointer("models")) << c.name;
    EXPECT_EQ((Position{9999, 9}), Lookup(index, "textures", 10))
        << c.name;  // the second file still serves
  }
  SetDataFaultReporter(savedReporter);
  // A file with trailing bytes after its folder is whole.
  std::vector<uint8_t> trailing = good;
  // The folder's size comes from its own table and need only fit in the file, so an extra byte at
  // the end is left unread.
  trailing.push_back(0);
  DVDTestDisc disc;
  disc.Write(GlobalIndexWriter::IndexFileName(0), trailing);
  EGlobalIndex index;
  EXPECT_EQ(1, index.Allocate());
  EXPECT_EQ((Position{700, 7}), Lookup(index, "models", 7));
}

TEST_F(GlobalIndexTest, AnIndexLargerThanTheMainHeapCanHoldIsRefusedWithAMessage) {
  // A well-formed index whose folder (a name block and a 1 GiB second block) is far larger than
  // the main heap: the file is sparse, so only its table is written.
  const uint32_t size = 1u << 30;
  // The words are the count 2 and the offsets 16, 17 and 2^30. The single byte at 16 is an empty
  // name, just its zero, so nothing but the size stands against this index.
  std::vector<uint8_t> table = {0, 0, 0, 2, 0, 0, 0, 16, 0, 0, 0, 17};
  table.insert(table.end(),
               {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size), 0});
  WriteFile(0, table);
  // The file is stretched to the size its table claims; otherwise the check against the file
  // length would reject it before the heap is asked.
  std::filesystem::resize_file(
      std::filesystem::path(m_disc.root()) / GlobalIndexWriter::IndexFileName(0), size);
  WriteFile(1, TwoFiles().WriteIndexFile(1));
  testing::internal::CaptureStdout();
  EGlobalIndex index;
  EXPECT_EQ(1, index.Allocate());
  const std::string report = testing::internal::GetCapturedStdout();
  EXPECT_EQ(nullptr, index.GetFolder(0));
  EXPECT_NE(report.find("is larger than the"), std::string::npos) << report;
}

TEST_F(GlobalIndexTest, LoadsInsideARunOfTheSystem) {
  Write(TwoFiles());
  OSHostConfig config;
  // Static, so that the captureless callback can store its result where the test reads it after
  // the run.
  static Position found;
  // Starting from kNone makes a run that never reached the lookup differ from the expected
  // position.
  found = kNone;
  const int status = OSHostRun(
      config,
      [](void*) {
        EGlobalIndex index;
        if (index.Allocate() != 2) return 1;
        found = Lookup(index, "models", 7);
        return 0;
      },
      nullptr);
  EXPECT_EQ(0, status);
  EXPECT_EQ((Position{700, 7}), found);
}

TEST(GlobalIndexPath, FilesAreNumberedFromTheSecond) {
  char path[32];
  EGlobalIndex::BuildPath(0, path);
  EXPECT_STREQ("DATA/INDEX.IND", path);
  EGlobalIndex::BuildPath(1, path);
  EXPECT_STREQ("DATA/INDEX1.IND", path);
  // The path depends on the number alone, so it also works beyond the two files that Allocate
  // reads.
  EGlobalIndex::BuildPath(12, path);
  EXPECT_STREQ("DATA/INDEX12.IND", path);
}

}  // namespace
