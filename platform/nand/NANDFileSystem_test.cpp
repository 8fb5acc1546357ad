// The internal memory on a host folder: files round trip, result codes, paths that must not leave
// the folder, space limits, moving the banner into place, and every injected fault.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/nand/NANDHost.h"
#include "platform/nand/nand.h"
#include "platform/os/OSHost.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Steps of 7 alone would repeat every 256 bytes; adding i >> 8 shifts each following stretch of
// 256, so data read from the wrong place shows. With seed 1 the bytes start 1, 8, 15, and byte 256
// is 2 where byte 0 is 1.
Bytes Pattern(size_t n, uint8_t seed = 1) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
  return b;
}

// Reads the host file without the NAND calls, so a test can compare what was really stored. A file
// that cannot be opened gives an empty result.
Bytes HostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file system is one object for the whole process, so limits, faults, protection and the root
// would carry over between tests. Each test therefore starts from a reset and a new temporary
// folder, and puts the root back at the end.
class NANDFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so it needs a string it may change.
    std::string pattern = ::testing::TempDir() + "nand_test_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_base = pattern;
    // This subfolder does not exist yet; NANDInit creates it. Having m_base above it gives tests a
    // place next to the root but outside it.
    m_root = m_base + "/home";
    // Has to be a copy taken before the next line, as NANDHostGetRoot returns a reference to the
    // setting being changed.
    m_savedRoot = NANDHostGetRoot();
    NANDHostSetRoot(m_root.c_str());
    NANDHostReset();
    ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
  }
  void TearDown() override {
    // Closes files that a failed test left open, and lifts its settings, before the folder is
    // deleted.
    NANDHostReset();
    NANDHostSetRoot(m_savedRoot.c_str());
    std::error_code ec;
    // The overload with an error code does not throw, so a failed cleanup cannot end the test
    // program.
    std::filesystem::remove_all(m_base, ec);
  }

  // Creates a file holding bytes and closes it.
  void Put(const char* path, const Bytes& bytes) {
    // A failed ASSERT in a helper leaves the helper only; the calling test goes on and still
    // counts as failed.
    ASSERT_EQ(NANDCreate(path, NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_OK)
        << path;
    NANDFileInfo f;
    ASSERT_EQ(NANDOpen(path, &f, NAND_ACCESS_RW), NAND_RESULT_OK);
    ASSERT_EQ(NANDWrite(&f, bytes.data(), uint32_t(bytes.size())), int32_t(bytes.size()));
    ASSERT_EQ(NANDClose(&f), NAND_RESULT_OK);
  }
  Bytes Get(const char* path) {
    NANDFileInfo f;
    uint32_t length = 0;
    // A file that does not open gives empty bytes without a failure of its own, so compare the
    // result with non-empty data.
    if (NANDOpen(path, &f, NAND_ACCESS_READ) != NAND_RESULT_OK) return {};
    NANDGetLength(&f, &length);
    Bytes b(length);
    EXPECT_EQ(NANDRead(&f, b.data(), length), int32_t(length));
    NANDClose(&f);
    return b;
  }

  std::string m_base, m_root;
  std::string m_savedRoot;
};

TEST_F(NANDFileSystemTest, FilesRoundTripThroughCreateWriteSeekAndRead) {
  char home[NAND_MAX_PATH] = {};
  ASSERT_EQ(NANDGetHomeDir(home), NAND_RESULT_OK);
  EXPECT_STREQ(home, kNANDHomeDir);

  const Bytes data = Pattern(40000);
  Put("SaveGame-1", data);
  // The file lies directly in the root folder: the four names of the home directory do not appear
  // on the host.
  EXPECT_EQ(HostFile(m_root + "/SaveGame-1"), data);  // the home directory's file, as it is
  EXPECT_EQ(NANDHostPathOf("SaveGame-1"), m_root + "/SaveGame-1");

  // The same file by its absolute path; reads follow the position, short at the end.
  const std::string absolute = std::string(home) + "/SaveGame-1";
  NANDFileInfo f;
  ASSERT_EQ(NANDOpen(absolute.c_str(), &f, NAND_ACCESS_RW), NAND_RESULT_OK);
  uint32_t length = 0;
  ASSERT_EQ(NANDGetLength(&f, &length), NAND_RESULT_OK);
  EXPECT_EQ(length, 40000u);
  EXPECT_EQ(NANDSeek(&f, 100, NAND_SEEK_SET), 100);
  Bytes part(50);
  ASSERT_EQ(NANDRead(&f, part.data(), 50), 50);
  EXPECT_EQ(part, Bytes(data.begin() + 100, data.begin() + 150));
  // The read ended at 100 + 50 = 150, so 20 back is 130.
  EXPECT_EQ(NANDSeek(&f, -20, NAND_SEEK_CUR), 130);
  EXPECT_EQ(NANDSeek(&f, -10, NAND_SEEK_END), 39990);
  // From 39990, 10 bytes remain of the 50 asked for. The rest of the buffer keeps the earlier
  // read's bytes, so the next line compares the first 10.
  ASSERT_EQ(NANDRead(&f, part.data(), 50), 10);
  EXPECT_EQ(Bytes(part.begin(), part.begin() + 10), Bytes(data.end() - 10, data.end()));
  // At the end a read gives 0 bytes and not an error.
  EXPECT_EQ(NANDRead(&f, part.data(), 50), 0);

  // Writing inside keeps the length; past the end makes the file longer.
  EXPECT_EQ(NANDSeek(&f, 0, NAND_SEEK_SET), 0);
  const Bytes zeros(1024, 0);
  ASSERT_EQ(NANDWrite(&f, zeros.data(), 1024), 1024);
  // Still 40000, because the 1024 bytes replaced existing ones. The seek also puts the position
  // where the next write appends.
  EXPECT_EQ(NANDSeek(&f, 0, NAND_SEEK_END), 40000);
  ASSERT_EQ(NANDWrite(&f, zeros.data(), 32), 32);
  ASSERT_EQ(NANDGetLength(&f, &length), NAND_RESULT_OK);
  EXPECT_EQ(length, 40032u);
  ASSERT_EQ(NANDClose(&f), NAND_RESULT_OK);
  Bytes expect = data;
  std::fill(expect.begin(), expect.begin() + 1024, 0);
  // The 32 appended bytes are zeros, the same as resize fills in.
  expect.resize(40032, 0);
  EXPECT_EQ(Get("SaveGame-1"), expect);

  uint8_t type = 0;
  EXPECT_EQ(NANDGetType("SaveGame-1", &type), NAND_RESULT_OK);
  EXPECT_EQ(type, NAND_TYPE_FILE);
  EXPECT_EQ(NANDGetType(home, &type), NAND_RESULT_OK);
  EXPECT_EQ(type, NAND_TYPE_DIR);
  EXPECT_EQ(NANDGetType("/tmp", &type), NAND_RESULT_OK);
  EXPECT_EQ(type, NAND_TYPE_DIR);
  EXPECT_EQ(NANDGetType("SaveGame-2", &type), NAND_RESULT_NOEXISTS);
}

TEST_F(NANDFileSystemTest, MisuseGetsTheConsoleResultCodes) {
  Put("file", Pattern(100));
  Put("other", Pattern(10));
  Put("/tmp/file", Pattern(10));
  // Made directly on the host, as none of the NAND calls used here creates a directory.
  ASSERT_EQ(::mkdir((m_root + "/dir").c_str(), 0755), 0);
  NANDFileInfo reader, writer, closed, stale;
  ASSERT_EQ(NANDOpen("file", &reader, NAND_ACCESS_READ), NAND_RESULT_OK);
  ASSERT_EQ(NANDOpen("file", &writer, NAND_ACCESS_WRITE), NAND_RESULT_OK);
  ASSERT_EQ(NANDOpen("file", &closed, NAND_ACCESS_READ), NAND_RESULT_OK);
  ASSERT_EQ(NANDClose(&closed), NAND_RESULT_OK);
  // Takes the slot that closed has just given up, since Open picks the lowest free one.
  ASSERT_EQ(NANDOpen("file", &stale, NAND_ACCESS_READ), NAND_RESULT_OK);
  // Keeps the generation of the first open. After the reopen below, both records name the same
  // slot, and the generation alone tells them apart.
  NANDFileInfo oldRecord = stale;
  ASSERT_EQ(NANDClose(&stale), NAND_RESULT_OK);
  ASSERT_EQ(NANDOpen("file", &stale, NAND_ACCESS_READ), NAND_RESULT_OK);  // same slot, new file
  uint8_t byte = 0;
  uint32_t length = 0;
  NANDFileInfo garbage{7, 12345};
  NANDFileInfo dir;
  struct Case {
    const char* what;
    int32_t result;
    int32_t expect;
  };
  // The calls run while the table is being built, from top to bottom, so each row sees the effects
  // of the rows before it. The records reader, writer and stale stay open throughout, which is
  // what the two rows expecting NAND_RESULT_OPENFD rely on: "file" is once the source and once the
  // target.
  const Case cases[] = {
      {"create an existing name", NANDCreate("file", 0x30, 0), NAND_RESULT_EXISTS},
      {"create an existing directory", NANDCreate("dir", 0x30, 0), NAND_RESULT_EXISTS},
      {"create in a missing directory", NANDCreate("nodir/file", 0x30, 0), NAND_RESULT_NOEXISTS},
      {"open a missing file", NANDOpen("nofile", &dir, NAND_ACCESS_READ), NAND_RESULT_NOEXISTS},
      {"open a directory", NANDOpen("dir", &dir, NAND_ACCESS_READ), NAND_RESULT_INVALID},
      {"open with mode 0", NANDOpen("file", &dir, 0), NAND_RESULT_INVALID},
      {"open with mode 4", NANDOpen("file", &dir, 4), NAND_RESULT_INVALID},
      {"read a write-only file", NANDRead(&writer, &byte, 1), NAND_RESULT_ACCESS},
      {"write a read-only file", NANDWrite(&reader, &byte, 1), NAND_RESULT_ACCESS},
      {"seek past the end", NANDSeek(&reader, 101, NAND_SEEK_SET), NAND_RESULT_INVALID},
      {"seek before the start", NANDSeek(&reader, -1, NAND_SEEK_SET), NAND_RESULT_INVALID},
      {"seek from nowhere", NANDSeek(&reader, 0, 3), NAND_RESULT_INVALID},
      {"read a closed record", NANDRead(&closed, &byte, 1), NAND_RESULT_INVALID},
      {"close a closed record", NANDClose(&closed), NAND_RESULT_INVALID},
      {"read a stale record", NANDRead(&oldRecord, &byte, 1), NAND_RESULT_INVALID},
      {"read a record never opened", NANDRead(&garbage, &byte, 1), NAND_RESULT_INVALID},
      {"length into nowhere", NANDGetLength(&reader, nullptr), NAND_RESULT_INVALID},
      {"read into nowhere", NANDRead(&reader, nullptr, 1), NAND_RESULT_INVALID},
      {"check into nowhere", NANDCheck(1, 1, nullptr), NAND_RESULT_INVALID},
      {"type into nowhere", NANDGetType("file", nullptr), NAND_RESULT_INVALID},
      {"move an open file", NANDMove("file", "dir"), NAND_RESULT_OPENFD},
      {"move a missing file", NANDMove("nofile", "dir"), NAND_RESULT_NOEXISTS},
      {"move a directory", NANDMove("dir", "/tmp"), NAND_RESULT_INVALID},
      {"move into a missing directory", NANDMove("other", "nodir"), NAND_RESULT_NOEXISTS},
      {"move into a file", NANDMove("other", "file"), NAND_RESULT_INVALID},
      {"move onto an open file", NANDMove("/tmp/file", kNANDHomeDir), NAND_RESULT_OPENFD},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expect) << c.what;
  EXPECT_EQ(NANDRead(&stale, &byte, 1), 1);  // the record of the file now open still works
  EXPECT_EQ(NANDGetLength(&reader, &length), NAND_RESULT_OK);

  // Fifteen open files at most.
  std::vector<NANDFileInfo> more(15);
  // Three records are open, so the loop opens 12 more to reach 15.
  int opened = 3;  // reader, writer, stale
  for (int i = 0; opened < 15; ++i, ++opened) {
    ASSERT_EQ(NANDOpen("file", &more[i], NAND_ACCESS_READ), NAND_RESULT_OK);
  }
  NANDFileInfo one;
  EXPECT_EQ(NANDOpen("file", &one, NAND_ACCESS_READ), NAND_RESULT_MAXFD);
  // Freeing one slot is enough for the next open to succeed, so the limit counts files open now,
  // not opens made.
  EXPECT_EQ(NANDClose(&reader), NAND_RESULT_OK);
  EXPECT_EQ(NANDOpen("file", &one, NAND_ACCESS_READ), NAND_RESULT_OK);
}

TEST_F(NANDFileSystemTest, PathsNeverLeaveTheFolder) {
  // Something outside the folder that a path must never reach.
  const std::string outside = m_base + "/outside";
  ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
  std::ofstream(outside + "/secret") << "secret";
  // One link leads to a folder and one to a file: the first is met in the middle of a path, the
  // second as its last name.
  ASSERT_EQ(::symlink(outside.c_str(), (m_root + "/linkdir").c_str()), 0);
  ASSERT_EQ(::symlink((outside + "/secret").c_str(), (m_root + "/linkfile").c_str()), 0);

  const std::string longName = "abcdefghijklm";  // 13 characters
  // "/tmp/" has 5 characters and each of the four names 13 with its slash, 57 together. Six more
  // letters give 63, the longest path accepted, and seven give 64. No name exceeds 12, so the
  // length of the whole path decides.
  const std::string fourNames = "/tmp/aaaaaaaaaaaa/aaaaaaaaaaaa/aaaaaaaaaaaa/aaaaaaaaaaaa/";
  const std::string path63 = fourNames + "aaaaaa";
  const std::string path64 = fourNames + "aaaaaaa";
  ASSERT_EQ(path63.size(), 63u);
  Put("/tmp/f", Pattern(4));
  struct Case {
    std::string path;
    int32_t expect;
  };
  // Malformed paths expect NAND_RESULT_INVALID. Well-formed ones that lie outside both areas or
  // pass through a link expect NAND_RESULT_ACCESS.
  const Case cases[] = {
      {"../outside/secret", NAND_RESULT_INVALID},
      {"a/../../outside", NAND_RESULT_INVALID},
      {"/tmp/../title", NAND_RESULT_INVALID},
      {"./x", NAND_RESULT_INVALID},
      {"", NAND_RESULT_INVALID},
      {"x//y", NAND_RESULT_INVALID},
      {"x/", NAND_RESULT_INVALID},
      {"bad\x01name", NAND_RESULT_INVALID},
      {longName, NAND_RESULT_INVALID},
      {path64, NAND_RESULT_INVALID},
      {"/", NAND_RESULT_ACCESS},
      {"/title/00010000", NAND_RESULT_ACCESS},
      {"/title/00010000/00000001/data/x", NAND_RESULT_ACCESS},
      {"/shared2/x", NAND_RESULT_ACCESS},
      {"linkdir/secret", NAND_RESULT_ACCESS},
      {"linkdir/new", NAND_RESULT_ACCESS},
      {"linkfile", NAND_RESULT_ACCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    uint8_t type = 0;
    NANDFileInfo f;
    EXPECT_EQ(NANDGetType(c.path.c_str(), &type), c.expect);
    EXPECT_EQ(NANDOpen(c.path.c_str(), &f, NAND_ACCESS_RW), c.expect);
    EXPECT_EQ(NANDCreate(c.path.c_str(), 0x30, 0), c.expect);
    // Refused while the destination is being resolved, so "/tmp/f" stays in place for the next
    // row; its type is asked for again after the loop.
    EXPECT_EQ(NANDMove("/tmp/f", c.path.c_str()), c.expect);
    if (c.expect == NAND_RESULT_INVALID) {
      EXPECT_EQ(NANDMove(c.path.c_str(), "/tmp"), c.expect);
    }
    EXPECT_EQ(NANDHostPathOf(c.path.c_str()), "");
  }
  EXPECT_EQ(NANDCreate(nullptr, 0x30, 0), NAND_RESULT_INVALID);
  // A 12-character name and a 63-character path are fine.
  EXPECT_EQ(NANDCreate("abcdefghijkl", 0x30, 0), NAND_RESULT_OK);
  uint8_t type = 0;
  // None of the folders in this path exists. NAND_RESULT_NOEXISTS instead of NAND_RESULT_INVALID
  // shows that its length was accepted.
  EXPECT_EQ(NANDGetType(path63.c_str(), &type), NAND_RESULT_NOEXISTS);
  EXPECT_EQ(NANDGetType("/tmp/f", &type), NAND_RESULT_OK);
  // Nothing outside changed.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(outside)) {
    names.push_back(e.path().filename().string());
  }
  // Had "linkdir/new" been created through the link, a second name would be listed here.
  EXPECT_EQ(names, std::vector<std::string>{"secret"});
  EXPECT_EQ(HostFile(outside + "/secret"), Bytes({'s', 'e', 'c', 'r', 'e', 't'}));
}

TEST_F(NANDFileSystemTest, CheckReportsEachLimitThatTheRequestWouldPass) {
  NANDHostSetHomeLimits(10, 4);
  NANDHostSetDeviceSpace(12, 6);
  Put("save", Pattern(40000));      // 3 blocks, 1 entry in the home directory
  Put("/tmp/scratch", Pattern(1));  // 1 block, 1 entry elsewhere on the device
  struct Case {
    uint32_t blocks, entries, answer;
  };
  // Free are 10 - 3 = 7 blocks and 4 - 1 = 3 entries at home, and 12 - 4 = 8 blocks and 6 - 2 = 4
  // entries on the device. So 8 blocks pass the home limit alone and 9 pass both; for entries the
  // same happens at 4 and 5.
  const Case cases[] = {
      {7, 3, 0},
      {8, 0, NAND_CHECK_HOME_NO_SPACE},
      {0, 4, NAND_CHECK_HOME_NO_INODE},
      {9, 0, NAND_CHECK_HOME_NO_SPACE | NAND_CHECK_SYS_NO_SPACE},
      {0, 5, NAND_CHECK_HOME_NO_INODE | NAND_CHECK_SYS_NO_INODE},
      {100, 100, 0xF},
  };
  for (const Case& c : cases) {
    // A starting value that no row expects, so the row expecting 0 shows that the answer was
    // really written.
    uint32_t answer = 0xEE;
    EXPECT_EQ(NANDCheck(c.blocks, c.entries, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, c.answer) << c.blocks << " blocks, " << c.entries << " entries";
  }
}

TEST_F(NANDFileSystemTest, WritesAndCreatesBeyondTheLimitsFailAndChangeNothing) {
  NANDHostSetHomeLimits(4, 3);
  Put("save", Pattern(3 * NAND_BLOCK_SIZE));
  NANDFileInfo f;
  ASSERT_EQ(NANDOpen("save", &f, NAND_ACCESS_RW), NAND_RESULT_OK);
  const Bytes block = Pattern(NAND_BLOCK_SIZE + 1, 9);
  ASSERT_EQ(NANDSeek(&f, 0, NAND_SEEK_END), int32_t(3 * NAND_BLOCK_SIZE));
  // Three blocks plus one block and one byte need 5, above the limit of 4.
  EXPECT_EQ(NANDWrite(&f, block.data(), NAND_BLOCK_SIZE + 1), NAND_RESULT_MAXBLOCKS);
  uint32_t length = 0;
  ASSERT_EQ(NANDGetLength(&f, &length), NAND_RESULT_OK);
  EXPECT_EQ(length, 3 * NAND_BLOCK_SIZE);
  // No seek is needed: the refused write left the position at the end.
  EXPECT_EQ(NANDWrite(&f, block.data(), NAND_BLOCK_SIZE), int32_t(NAND_BLOCK_SIZE));  // exactly 4
  ASSERT_EQ(NANDClose(&f), NAND_RESULT_OK);

  EXPECT_EQ(NANDCreate("two", 0x30, 0), NAND_RESULT_OK);
  EXPECT_EQ(NANDCreate("three", 0x30, 0), NAND_RESULT_OK);
  // "save", "two" and "three" use up the 3 entries.
  EXPECT_EQ(NANDCreate("four", 0x30, 0), NAND_RESULT_MAXFILES);
  uint8_t type = 0;
  EXPECT_EQ(NANDGetType("four", &type), NAND_RESULT_NOEXISTS);

  // A full device: nothing new fits anywhere, but files may still be rewritten in place.
  NANDHostSetHomeLimits(1024, 32);
  NANDHostSetDeviceSpace(0, 0);
  uint32_t answer = 0;
  ASSERT_EQ(NANDCheck(1, 1, &answer), NAND_RESULT_OK);
  // The home limits were raised just above, so only the two device bits are set.
  EXPECT_EQ(answer, uint32_t(NAND_CHECK_SYS_NO_SPACE | NAND_CHECK_SYS_NO_INODE));
  EXPECT_EQ(NANDCreate("/tmp/more", 0x30, 0), NAND_RESULT_MAXFILES);
  ASSERT_EQ(NANDOpen("two", &f, NAND_ACCESS_RW), NAND_RESULT_OK);
  // "two" is empty, so even its first byte needs a block.
  EXPECT_EQ(NANDWrite(&f, block.data(), 1), NAND_RESULT_MAXBLOCKS);
  ASSERT_EQ(NANDClose(&f), NAND_RESULT_OK);
  ASSERT_EQ(NANDOpen("save", &f, NAND_ACCESS_RW), NAND_RESULT_OK);
  // The 100 bytes lie inside the existing length, so no space is asked for, although the device is
  // far over its limits.
  EXPECT_EQ(NANDWrite(&f, block.data(), 100), 100);
  ASSERT_EQ(NANDClose(&f), NAND_RESULT_OK);
}

TEST_F(NANDFileSystemTest, ABannerBuiltInTmpReplacesTheOldOneAndTmpEmptiesAtStart) {
  Put("banner.bin", Pattern(500, 3));
  const Bytes banner = Pattern(61600, 5);
  Put("/tmp/banner.bin", banner);
  // The file built in "/tmp" lies in that area's own host folder below the root.
  EXPECT_EQ(HostFile(m_root + "/" + kNANDHostTmpFolder + "/banner.bin"), banner);
  char home[NAND_MAX_PATH];
  ASSERT_EQ(NANDGetHomeDir(home), NAND_RESULT_OK);
  ASSERT_EQ(NANDMove("/tmp/banner.bin", home), NAND_RESULT_OK);
  EXPECT_EQ(Get("banner.bin"), banner);
  uint8_t type = 0;
  EXPECT_EQ(NANDGetType("/tmp/banner.bin", &type), NAND_RESULT_NOEXISTS);

  // Into a home directory without a free entry: refused, the file stays where it was.
  NANDHostSetHomeLimits(1024, 1);
  Put("/tmp/other", Pattern(10));
  EXPECT_EQ(NANDMove("/tmp/other", home), NAND_RESULT_MAXFILES);
  EXPECT_EQ(NANDGetType("/tmp/other", &type), NAND_RESULT_OK);
  // Without enough blocks for the difference, likewise.
  NANDHostSetHomeLimits(4, 32);
  Put("/tmp/banner.bin", Pattern(5 * NAND_BLOCK_SIZE));
  // The home directory holds nothing but the old banner, whose blocks would be given back. It
  // would end up with the 5 blocks of the new one against a limit of 4.
  EXPECT_EQ(NANDMove("/tmp/banner.bin", home), NAND_RESULT_MAXBLOCKS);
  EXPECT_EQ(Get("banner.bin"), banner);

  ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
  EXPECT_EQ(NANDGetType("/tmp/other", &type), NAND_RESULT_NOEXISTS);
  EXPECT_EQ(NANDGetType("/tmp/banner.bin", &type), NAND_RESULT_NOEXISTS);
  EXPECT_EQ(Get("banner.bin"), banner);  // the home directory is kept
}

// A write-protected file opens for reading only and is not replaced; a write-protected memory
// creates, writes and moves nothing. Both answer as a file outside the title's rights.
TEST_F(NANDFileSystemTest, WriteProtectionRefusesEveryWriteAndKeepsTheBytes) {
  const Bytes banner = Pattern(500, 3);
  Put("banner.bin", banner);
  Put("/tmp/banner.bin", Pattern(600, 4));
  char home[NAND_MAX_PATH];
  ASSERT_EQ(NANDGetHomeDir(home), NAND_RESULT_OK);
  NANDHostSetWriteProtected("banner.bin");
  NANDFileInfo f;
  EXPECT_EQ(NANDOpen("banner.bin", &f, NAND_ACCESS_RW), NAND_RESULT_ACCESS);
  EXPECT_EQ(NANDOpen("banner.bin", &f, NAND_ACCESS_WRITE), NAND_RESULT_ACCESS);
  // Here the protected file is the target; the source in "/tmp" is not protected.
  EXPECT_EQ(NANDMove("/tmp/banner.bin", home), NAND_RESULT_ACCESS);
  EXPECT_EQ(Get("banner.bin"), banner);
  Put("other", Pattern(20, 5));  // other files are writable
  NANDHostSetWriteProtected("*");
  EXPECT_EQ(NANDCreate("new", NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_ACCESS);
  EXPECT_EQ(NANDCreate("/tmp/new", NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0),
            NAND_RESULT_ACCESS);
  EXPECT_EQ(NANDOpen("other", &f, NAND_ACCESS_RW), NAND_RESULT_ACCESS);
  // Reading goes on under full protection, since Open asks about protection only when the access
  // includes writing.
  EXPECT_EQ(Get("other"), Pattern(20, 5));
  // Null lifts both kinds at once: the entry for "banner.bin" from above and the "*".
  NANDHostSetWriteProtected(nullptr);
  EXPECT_EQ(NANDMove("/tmp/banner.bin", home), NAND_RESULT_OK);
  EXPECT_EQ(Get("banner.bin"), Pattern(600, 4));
  // A reset of the stand-in lifts every protection, of a file and of the whole memory.
  NANDHostSetWriteProtected("banner.bin");
  // Both kinds are set, so the open and the create after the reset fail if either is left over.
  NANDHostSetWriteProtected("*");
  NANDHostReset();
  ASSERT_EQ(NANDOpen("banner.bin", &f, NAND_ACCESS_RW), NAND_RESULT_OK);
  EXPECT_EQ(NANDClose(&f), NAND_RESULT_OK);
  EXPECT_EQ(NANDCreate("new", NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_OK);
}

TEST_F(NANDFileSystemTest, AnInjectedFailureHitsOnlyTheNextCallOfItsKind) {
  Put("file", Pattern(64));
  ASSERT_EQ(::mkdir((m_root + "/dir").c_str(), 0755), 0);
  Put("/tmp/moved", Pattern(8));
  NANDFileInfo f;
  ASSERT_EQ(NANDOpen("file", &f, NAND_ACCESS_RW), NAND_RESULT_OK);
  uint8_t buffer[16] = {};
  uint32_t u = 0;
  uint8_t type = 0;
  struct Case {
    NANDHostCall call;
    int32_t result;
    std::function<int32_t()> run;
    int32_t then;  // what the same call gives afterwards
  };
  // Order matters between rows: the second run of Create makes the "new" that the Open row needs,
  // and the Seek row returns to 0 the position that the Read row moved to 16.
  const Case cases[] = {
      {NANDHostCall::Check, NAND_RESULT_BUSY, [&] { return NANDCheck(1, 1, &u); }, NAND_RESULT_OK},
      {NANDHostCall::Create, NAND_RESULT_ALLOC_FAILED, [&] { return NANDCreate("new", 0x30, 0); },
       NAND_RESULT_OK},
      {NANDHostCall::Open, NAND_RESULT_AUTHENTICATION,
       [&] {
         NANDFileInfo g;
         int32_t r = NANDOpen("new", &g, NAND_ACCESS_READ);
         // Closes the record when the open succeeds, so that the row leaves no extra file open.
         if (r == NAND_RESULT_OK) NANDClose(&g);
         return r;
       },
       NAND_RESULT_OK},
      {NANDHostCall::Read, NAND_RESULT_ECC_CRIT, [&] { return NANDRead(&f, buffer, 16); }, 16},
      {NANDHostCall::Seek, NAND_RESULT_CORRUPT, [&] { return NANDSeek(&f, 0, NAND_SEEK_SET); }, 0},
      {NANDHostCall::GetLength, NAND_RESULT_UNKNOWN, [&] { return NANDGetLength(&f, &u); },
       NAND_RESULT_OK},
      {NANDHostCall::GetType, NAND_RESULT_BUSY, [&] { return NANDGetType("file", &type); },
       NAND_RESULT_OK},
      {NANDHostCall::Move, NAND_RESULT_BUSY, [&] { return NANDMove("/tmp/moved", "dir"); },
       NAND_RESULT_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.call));
    NANDHostFailNextCall(c.call, c.result);
    EXPECT_EQ(c.run(), c.result);
    // The second run also shows that the failed one did nothing: had the first Create made the
    // file, this one would answer NAND_RESULT_EXISTS.
    EXPECT_EQ(c.run(), c.then);
  }

  // A failed write writes nothing and leaves the position.
  NANDHostFailNextCall(NANDHostCall::Write, NAND_RESULT_CORRUPT);
  const Bytes ones(16, 0xFF);
  EXPECT_EQ(NANDWrite(&f, ones.data(), 16), NAND_RESULT_CORRUPT);
  // Seeking by 0 from the current position just reports it.
  EXPECT_EQ(NANDSeek(&f, 0, NAND_SEEK_CUR), 0);
  EXPECT_EQ(HostFile(m_root + "/file"), Pattern(64));
  EXPECT_EQ(NANDWrite(&f, ones.data(), 16), 16);
  NANDHostFailNextCall(NANDHostCall::Close, NAND_RESULT_BUSY);
  EXPECT_EQ(NANDClose(&f), NAND_RESULT_BUSY);
  // The failed close left the file open, so the same record can still be closed.
  EXPECT_EQ(NANDClose(&f), NAND_RESULT_OK);
}

TEST_F(NANDFileSystemTest, PowerLostDuringAWriteKeepsWhatWasWrittenBeforeIt) {
  const Bytes before(100, 'A');
  Put("save", before);
  const Bytes update(100, 'B');
  // Armed after Put, whose own write would otherwise be the one cut.
  NANDHostCutPowerDuringNextWrite(30);
  bool returned = false;
  OSHostConfig config;
  const int status = OSHostRun(
      config,
      [](void* arg) {
        NANDFileInfo f;
        // 99 and 98 differ from each other, so a wrong status tells a failed open from a write
        // that came back.
        if (NANDOpen("save", &f, NAND_ACCESS_RW) != NAND_RESULT_OK) return 99;
        NANDWrite(&f, Bytes(100, 'B').data(), 100);
        *static_cast<bool*>(arg) = true;  // never reached: the console is off
        return 98;
      },
      &returned);
  EXPECT_EQ(status, kOSExitPowerOff);
  EXPECT_FALSE(returned);
  // The first 30 bytes of the update reached the file and the other 70 are the old ones; the
  // length stays 100.
  Bytes expect(30, 'B');
  expect.insert(expect.end(), 70, 'A');
  EXPECT_EQ(HostFile(m_root + "/save"), expect);

  // The device stays dark until the next start.
  EXPECT_TRUE(NANDHostIsPoweredOff());
  uint32_t answer = 0;
  NANDFileInfo f;
  EXPECT_EQ(NANDCheck(1, 1, &answer), NAND_RESULT_FATAL_ERROR);
  EXPECT_EQ(NANDOpen("save", &f, NAND_ACCESS_READ), NAND_RESULT_FATAL_ERROR);
  // Init switches the power back on. It empties "/tmp" but leaves the home directory, so the
  // half-written file is still there.
  ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
  EXPECT_EQ(Get("save"), expect);

  // Outside a run the cut write answers a fatal error.
  ASSERT_EQ(NANDOpen("save", &f, NAND_ACCESS_RW), NAND_RESULT_OK);
  // A cut at 0 bytes loses the power before anything is stored.
  NANDHostCutPowerDuringNextWrite(0);
  // With no run active the shutdown is not called, so the result reaches the caller.
  EXPECT_EQ(NANDWrite(&f, update.data(), 100), NAND_RESULT_FATAL_ERROR);
  EXPECT_TRUE(NANDHostIsPoweredOff());
  EXPECT_EQ(HostFile(m_root + "/save"), expect);
}

TEST_F(NANDFileSystemTest, ACorruptedByteIsReadBackChanged) {
  const Bytes data = Pattern(64);
  Put("save", data);
  // 0x81 flips the highest and the lowest bit: byte 5 is 1 + 35 = 0x24 and becomes 0xA5.
  ASSERT_TRUE(NANDHostCorruptByte("save", 5, 0x81));
  Bytes expect = data;
  expect[5] ^= 0x81;
  EXPECT_EQ(Get("save"), expect);
  // Offset 64 is the first one past the 64 bytes. The call has to fail without extending the file,
  // which the last comparison confirms.
  EXPECT_FALSE(NANDHostCorruptByte("save", 64, 0x01));
  EXPECT_FALSE(NANDHostCorruptByte("nofile", 0, 0x01));
  EXPECT_FALSE(NANDHostCorruptByte("../x", 0, 0x01));
  EXPECT_EQ(Get("save"), expect);
}

}  // namespace
