/*
 * Builds small catalogues in memory and reads the resulting bytes back at fixed offsets. One test
 * follows pointers from the header to an entry and on to its vectors, comparing them with the
 * Layout that BuildImage fills. The other checks a tree's own bytes and that the ID of its tree
 * set reaches the namespace's entry. Entries lie in the order the namespaces were first asked for,
 * so the first is at 16 and the second at 92.
 */
#include "tools/objdb/ObjectDatabaseWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tools/resindex/ByteWriter.h"

namespace {

TEST(ObjectDatabaseWriterTest, HeaderEntriesAndRelocationTable) {
  ObjectDatabaseWriter db;
  db.Namespace("global").AddConstants(300, {7});
  db.Namespace("chair").SemiGlobal("global");
  // Asking again for a known name must return the same object, still at its old address after
  // "chair" was added.
  EXPECT_EQ(&db.Namespace("global"), &db.Namespaces()[0]);
  ObjectDatabaseWriter::Layout layout;
  const std::vector<uint8_t> image = db.BuildImage(&layout);

  EXPECT_EQ(BE32At(image, 12), 2u);  // the entry count
  EXPECT_EQ(layout.entries.at("global"), 16u);
  EXPECT_EQ(layout.entries.at("chair"), 16u + 76u);
  // The chair's semi-global pointer and name pointer hold offsets in the image.
  EXPECT_EQ(BE32At(image, 92 + 0x34), 16u);
  const uint32_t name = BE32At(image, 92 + 0x48);
  EXPECT_EQ(name, layout.names.at("chair"));
  // The string is built from a bare pointer, so this also needs the name to end with a zero byte
  // in the image.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[name])), "chair");
  // Empty vectors are null and not relocated.
  EXPECT_EQ(BE32At(image, 92 + 0x20), 0u);
  // The constants: count word, then 8-byte values.
  const uint32_t constants = BE32At(image, 16 + 0x20);
  EXPECT_EQ(BE32At(image, constants - 4), 1u);
  EXPECT_EQ(BE32At(image, constants), 300u);
  const uint32_t values = BE32At(image, constants + 4);
  EXPECT_EQ(BE32At(image, values - 4), 1u);
  // The value is big-endian and 16 bits wide, so 7 is stored as 00 07 and its low byte is byte 1.
  EXPECT_EQ(image[values + 1], 7);

  const uint32_t table = BE32At(image, 4);
  EXPECT_EQ(table, layout.relocationTable);
  // A wrong count ends the test here, before the loop compares words that do not belong together.
  ASSERT_EQ(BE32At(image, table), layout.pointerWords.size());
  for (size_t i = 0; i < layout.pointerWords.size(); ++i)
    EXPECT_EQ(BE32At(image, table + 4 + 4 * i), layout.pointerWords[i]);
  for (uint32_t word : {92u + 0x34, 92u + 0x48, 16u + 0x20, constants + 4})
    EXPECT_NE(std::find(layout.pointerWords.begin(), layout.pointerWords.end(), word),
              layout.pointerWords.end())
        << word;
}

TEST(ObjectDatabaseWriterTest, TreesGoToTheNamespacesTreeSet) {
  ObjectDatabaseWriter db;
  ObjDbTree tree;
  tree.version = 3;
  tree.nodes = {{.code = 0x0102, .trueTarget = 0xFD, .falseTarget = 1}};
  db.Namespace("global").AddTree(256, "Idle", tree);
  db.Namespace("lamp");
  EXPECT_EQ(db.Namespace("lamp").TreeSetID(), 0u);
  EXPECT_TRUE(db.TreeSetFile("lamp").empty());
  EXPECT_EQ(db.Namespace("global").TreeSetName(), "global_trees");
  EXPECT_NE(db.Namespace("global").TreeSetID(), 0u);
  EXPECT_FALSE(db.TreeSetFile("global").empty());
  const std::vector<uint8_t> bytes = tree.Bytes();
  ASSERT_EQ(bytes.size(), 12u + 20u);
  EXPECT_EQ(BE32At(bytes, 0), 0x80020001u);  // structure version, one node
  EXPECT_EQ(BE32At(bytes, 8), 3u);
  // Code 0x0102, then true target 0xFD and false target 1, packed into one word.
  EXPECT_EQ(BE32At(bytes, 12), 0x0102FD01u);
  const std::vector<uint8_t> image = db.BuildImage();
  EXPECT_EQ(BE32At(image, 16 + 0x0C), db.Namespace("global").TreeSetID());
}

}  // namespace
