/*
 * Tests memory files over a map-based device, so both the buffer and the stored bytes can be
 * compared. The first test covers buffer growth, reads across the end and the error codes for
 * missing or existing files. The second makes a flush fail and checks that a later close still
 * stores everything. The last one covers the path helpers and needs no device.
 */
#include "game/simulator/files/MemFile.h"

#include <gtest/gtest.h>

#include "game/simulator/files/MemFileTestDevice.h"
#include "game/simulator/files/iResFile.h"

namespace {

TEST(MemFile, CapacityReadsAndWrites) {
  MemFileTestDevice device;
  device.files["a"] = std::vector<unsigned char>(4096, 7);
  device.files["empty"] = {};
  MemFile file;
  ASSERT_EQ(0, file.Open("a"));
  // 4096 bytes would fill one step exactly; as there must be room beyond the contents, the buffer
  // takes a second step.
  EXPECT_EQ(8192u, file.GetCapacity());
  EXPECT_EQ(iResFile::kErrAlreadyOpen, file.Open("a"));
  unsigned char buffer[76] = {};
  int count = 76;
  file.SetPos(4096 - 10);
  // Only 10 bytes remain after position 4086. They are still delivered, and count is changed from
  // 76 to 10 along with the error.
  EXPECT_EQ(iResFile::kErrPastEnd, file.ReadBlock(buffer, &count));
  EXPECT_EQ(10, count);
  // 5000 is past the 4096 bytes of contents but inside the 8192-byte buffer, so the read has to
  // stop at the size, not the capacity.
  file.SetPos(5000);
  count = 76;
  EXPECT_EQ(iResFile::kErrPastEnd, file.ReadBlock(buffer, &count));
  EXPECT_EQ(0, count);

  // Writing past the capacity grows the buffer and keeps the bytes; 0 bytes mark nothing.
  count = 0;
  file.SetPos(0);
  EXPECT_EQ(0, file.WriteBlock(buffer, &count));
  EXPECT_FALSE(file.Modified());
  std::vector<unsigned char> big(10000, 9);
  count = int(big.size());
  file.SetPos(100);
  EXPECT_EQ(0, file.WriteBlock(big.data(), &count));
  // The write ends at 100 + 10000 = 10100, and the next multiple of 4096 is 12288.
  EXPECT_EQ(12288u, file.GetCapacity());
  int size = 0;
  file.GetFileSize(&size);
  EXPECT_EQ(10100, size);
  // Byte 99 is the last one before the write, so it must have survived the move to the larger
  // buffer.
  EXPECT_EQ(7, file.GetBuffer()[99]);
  EXPECT_EQ(0, file.Close());
  EXPECT_EQ(10100u, device.files["a"].size());
  EXPECT_EQ(9, device.files["a"][100]);

  MemFile empty;
  ASSERT_EQ(0, empty.Open("empty"));
  EXPECT_EQ(4096u, empty.GetCapacity());
  EXPECT_EQ(iResFile::kErrBadArgument, MemFile().Open("missing"));
  EXPECT_EQ(iResFile::kErrFileExists, MemFile().Create("a"));
  EXPECT_EQ(iResFile::kErrNoSuchFile, MemFile().Delete("missing"));
}

// A flush that the device refuses reports failure and keeps the contents for a later try.
TEST(MemFile, FailedFlushKeepsTheData) {
  MemFileTestDevice device;
  device.files["save"] = {1, 2, 3};
  MemFile file;
  ASSERT_EQ(0, file.Open("save"));
  const unsigned char more[2] = {4, 5};
  int count = 2;
  // Position 3 is the end of the contents, so the write appends.
  file.SetPos(3);
  file.WriteBlock(more, &count);
  device.refuseWrites = true;
  // The device returns null when asked to open the file for writing.
  EXPECT_EQ(iResFile::kErrNotWritable, file.Flush());
  EXPECT_TRUE(file.Modified());
  EXPECT_EQ(iResFile::kErrNotWritable, file.Close());
  EXPECT_TRUE(file.ValidFile());
  EXPECT_EQ(3u, device.files["save"].size());
  device.refuseWrites = false;
  EXPECT_EQ(0, file.Close());
  EXPECT_EQ((std::vector<unsigned char>{1, 2, 3, 4, 5}), device.files["save"]);
}

TEST(MemFile, PathHelpers) {
  char d[64], n[64], e[64];
  StringBuffer dir(d, 64), name(n, 64), ext(e, 64);
  // Both separators are mixed, and the name has two dots, of which only the last begins the
  // extension.
  SplitPath("data\\objects/chair.v1.iff", dir, name, ext);
  EXPECT_STREQ("data\\objects/", dir.c_str());
  EXPECT_STREQ("chair.v1", name.c_str());
  EXPECT_STREQ(".iff", ext.c_str());
  // The dot in the directory must not count as an extension, and the ".iff" left in ext must be
  // cleared.
  SplitPath("lots.d/house", dir, name, ext);
  EXPECT_STREQ("lots.d/", dir.c_str());
  EXPECT_STREQ("house", name.c_str());
  EXPECT_STREQ("", ext.c_str());
  ExtractFileName("a/b/c.xml", name);
  EXPECT_STREQ("c.xml", name.c_str());
  ExtractExtension("a/b/c.xml", name, ext);
  EXPECT_STREQ("a/b/c", name.c_str());
  EXPECT_STREQ(".xml", ext.c_str());
}

}  // namespace
