/*
 * Checks the resource writers byte by byte against hand-written big-endian arrays, so a changed
 * field order, width or offset shows up as a differing byte. Smaller writers are pinned down
 * first, and their output then serves as the expected value for the index file. One test also
 * writes to a folder under the system's temporary directory and reads the file back.
 */
#include "tools/resindex/GlobalIndexWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/resindex/DataHeaderWriter.h"
#include "tools/resindex/StructureWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(GlobalIndexWriter, IndexBlocksInBothForms) {
  // Records are sorted by id; ids, then position-and-length pairs.
  EXPECT_EQ((Bytes{0, 0, 0, 2,               // old header: the count
                   0, 0, 0, 1,  0, 0, 0, 9,  // ids
                   0, 0, 0, 10, 0, 0, 0, 11, 0, 0, 0, 90, 0, 0, 0, 91}),
            WriteIndexBlock({{9, 90, 91}, {1, 10, 11}}, IndexHeader::Old));
  // An id with its top bit set and four different bytes shows the byte order.
  EXPECT_EQ(
      (Bytes{0,    0,    0,    0,    0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // new header
             0xAB, 0xCD, 0xEF, 0x01, 0, 0, 0, 4, 0, 0, 0, 5}),
      WriteIndexBlock({{0xABCDEF01u, 4, 5}}, IndexHeader::New));
  // Old is asked for on purpose: a count of 0 switches the block to the 20-byte header.
  EXPECT_EQ(Bytes(20, 0), WriteIndexBlock({}, IndexHeader::Old));  // empty: the new form, count 0
}

TEST(GlobalIndexWriter, FoldersAndIndexFiles) {
  // Without blocks there is still one offset, the folder's own size: 4 + 4 = 8.
  EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 0, 0, 8}), WriteFolder({}));
  EXPECT_EQ((Bytes{0, 0, 0, 2, 0, 0, 0, 16, 0, 0, 0, 17, 0, 0, 0, 19, 'x', 'y', 'z'}),
            WriteFolder({{'x'}, {'y', 'z'}}));

  GlobalIndexWriter w;
  // The type goes to file 1 alone, so that file 0 can be checked as an empty folder here and as an
  // absent file on disk below.
  w.AddType(1, "anims", {{3, 0, 8}}, IndexHeader::Old);
  const Bytes file1 = w.WriteIndexFile(1);
  EXPECT_EQ(
      WriteFolder({{'a', 'n', 'i', 'm', 's', 0}, WriteIndexBlock({{3, 0, 8}}, IndexHeader::Old)}),
      file1);
  EXPECT_EQ(WriteFolder({}), w.WriteIndexFile(0));
  EXPECT_EQ("DATA/INDEX.IND", GlobalIndexWriter::IndexFileName(0));
  EXPECT_EQ("DATA/INDEX1.IND", GlobalIndexWriter::IndexFileName(1));

  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / "resindex_writer_test";
  // Clears what an earlier run may have left, or the check for an absent file could fail wrongly.
  std::filesystem::remove_all(root);
  // ASSERT ends the test here on failure, as the reads below need the written file.
  ASSERT_TRUE(w.WriteToRoot(root.string()));
  EXPECT_FALSE(
      std::filesystem::exists(root / "DATA/INDEX.IND"));  // a file without types is not written
  std::ifstream in(root / "DATA/INDEX1.IND", std::ios::binary);
  EXPECT_EQ(file1, Bytes(std::istreambuf_iterator<char>(in), {}));
  std::filesystem::remove_all(root);
}

TEST(GlobalIndexWriter, ArchivesAreResourcesBackToBack) {
  ArchiveWriter a;
  EXPECT_EQ(0u, a.Add(7, {1, 2, 3}).position);
  // The id is lower than the first one's, yet the bytes go after it: an archive keeps the order of
  // the Add calls, and position 3 is the length of the first resource.
  const IndexRecord second = a.Add(5, {4, 5});
  EXPECT_EQ(3u, second.position);
  EXPECT_EQ(2u, second.length);
  EXPECT_EQ((Bytes{1, 2, 3, 4, 5}), a.bytes());
  EXPECT_EQ(2u, a.records().size());
  EXPECT_EQ("DATA/QUELTTRE.ARC", ArchiveWriter::ArchiveName("quelttreesets"));
}

TEST(DataHeaderWriter, HeaderFieldsInOrder) {
  EXPECT_EQ(0x5458464Cu, FourCC("TXFL"));
  // The body size passed in is 0, but the header shows 2, taken from the body {9, 8}. The name
  // length is 3, with the closing zero.
  EXPECT_EQ((Bytes{0, 0, 0, 12,  'T', 'X', 'F', 'L', 0, 0, 0, 1, 0,
                   0, 0, 3, 'a', 'b', 0,   0,   0,   0, 2, 9, 8}),
            WriteResourceFile({12, FourCC("TXFL"), 1, "ab", 0}, {9, 8}));
  EXPECT_EQ((Bytes{0, 0, 0, 1, 0, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 7}),
            WriteDataHeader({1, 2, 0xFFFFFFFFu, "", 7}));  // no name: length 0
}

TEST(StructureWriter, CountGroupsObjectsWithSeparatorsAndRoot) {
  StructureWriter w;
  w.AddEmptyGroup(0x11111111, 2);
  // The second object has no data and still gets its separator, hence the two 0xB7 in a row. The
  // total count is 0 + 2, as the empty group adds nothing.
  w.AddGroup(0x22222222, 3, {{0xAA}, {}});
  w.SetRoot(1);
  EXPECT_EQ((Bytes{0,    0,    0,    2,                       // count
                   0x11, 0x11, 0x11, 0x11, 0, 2, 0, 0, 0, 0,  // empty group
                   0x22, 0x22, 0x22, 0x22, 0, 3, 0, 0, 0, 2,  // group of two
                   0xAA, 0xB7, 0xB7,                          // objects and separators
                   0,    0,    0,    1}),                     // root
            w.Write());
  EXPECT_EQ(3u, StructureWriter::Ref(2));
}

}  // namespace
