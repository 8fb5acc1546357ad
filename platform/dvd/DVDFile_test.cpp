// Opening files and synchronous reads outside a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dvd/DVDHost.h"
#include "platform/dvd/DVDTestDisc.h"
#include "platform/dvd/dvd.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Reads the whole file at path (rounded up to 32 bytes); empty when it does not open.
bool ReadAll(const char* path, Bytes& out) {
  // f needs no initialisation: DVDOpen sets its fields before it looks at the path, so a failed
  // open still leaves a defined state with hostFile at -1.
  DVDFileInfo f;
  if (!DVDOpen(path, &f)) return false;
  uint32_t length = DVDGetLength(&f);
  // The 32 spare bytes leave room for the rounded-up read: a 5-byte file asks for 37 bytes here
  // and is read with length 32.
  DVDTestBuffer buffer(length + 32);
  // The length must be a multiple of 32, so 5 becomes (5 + 31) / 32 * 32 = 32. The result still
  // counts only the bytes that came from the file, hence the comparison with the unrounded length.
  int32_t r = DVDReadPrio(&f, buffer.data(), static_cast<int32_t>((length + 31) / 32 * 32), 0, 2);
  EXPECT_EQ(r, static_cast<int32_t>(length)) << path;
  // Takes the first length bytes only, which leaves out the zeros that fill the rest of the last
  // 32-byte block.
  out = buffer.bytes(length);
  DVDClose(&f);
  return true;
}

TEST(DVDOpen, ResolvesWithoutRegardToCaseAndNeverLeavesTheRoot) {
  DVDTestDisc disc;
  disc.Write("DATA/INDEX.IND", Text("index"));
  disc.Write("DATA/Sub/File.Bin", Text("nested"));
  disc.Write("Folder/keep", Text("x"));
  // outside() is the parent of the root, so this file is one ".." away from the disc.
  DVDTestDisc::WriteHost(disc.outside() + "/secret.txt", Text("secret"));
  disc.Symlink("DATA/INDEX.IND", "alias");
  // A relative link target is taken from the folder that holds the link, here the root, so this
  // one leads to the file just written outside.
  disc.Symlink("../secret.txt", "escape");
  disc.Symlink(disc.outside(), "outdir");

  // The path is a std::string because some cases are built from the temporary folder's name, known
  // only at run time.
  struct Case {
    std::string path;
    const char* content;  // null: does not open
  };
  // The refusals come from different places. ".." fails as soon as it is met, the outside links
  // fail when the real path no longer starts with the root, "" and "/" resolve to the root itself,
  // and "Folder" resolves but is not a regular file. The host paths fail because their first
  // folder is looked up under the root.
  const Case cases[] = {
      {"DATA/INDEX.IND", "index"},
      {"data/index.ind", "index"},
      {"/Data/Index.Ind", "index"},
      {"data//index.ind", "index"},
      {"./data/./INDEX.ind", "index"},
      {"data/sub/file.bin", "nested"},
      {"alias", "index"},  // a link that stays inside the root
      {"ALIAS", "index"},
      {"../secret.txt", nullptr},
      {"data/../../secret.txt", nullptr},
      {"data/../data/index.ind", nullptr},  // ".." is refused even when it would stay inside
      {"escape", nullptr},                  // a link that leads outside
      {"outdir/secret.txt", nullptr},       // a folder link that leads outside
      {disc.outside() + "/secret.txt", nullptr},
      {disc.root() + "/DATA/INDEX.IND", nullptr},  // host paths are disc paths under the root
      {"", nullptr},
      {"/", nullptr},
      {"Folder", nullptr},  // folders are not files
      {"data/index.ind/more", nullptr},
      {"missing.bin", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Bytes content;
    bool opened = ReadAll(c.path.c_str(), content);
    EXPECT_EQ(opened, c.content != nullptr);
    if (opened && c.content != nullptr) {
      EXPECT_EQ(content, Text(c.content));
    }
  }
  // A null name is refused only after the fields of f are set, so the file info must be valid even
  // here.
  DVDFileInfo f;
  EXPECT_FALSE(DVDOpen(nullptr, &f));
}

TEST(DVDOpen, FilesNoDiscCanHoldAreRefusedSayingWhy) {
  DVDTestDisc disc;
  disc.Write("big.bin", Text("x"));
  disc.Write("Folder/keep", Text("x"));
  // Sparse: the host file claims 5 GiB without holding them.
  std::filesystem::resize_file(std::filesystem::path(disc.root()) / "big.bin", 5ull << 30);
  // report is the whole of what DVDOpen may print: a missing file must stay silent, which is what
  // tells it apart from a refused one.
  const struct {
    const char* path;
    const char* report;
  } cases[] = {
      {"big.bin", "DVDOpen: big.bin is larger than a disc file can be (4 GiB)\n"},
      {"Folder", "DVDOpen: Folder is not a regular file\n"},
      {"missing.bin", ""},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    DVDFileInfo f;
    EXPECT_FALSE(DVDOpen(c.path, &f)) << c.path;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.report) << c.path;
  }
}

// The three names are separate files only on a host file system that keeps case apart.
TEST(DVDOpen, SeveralCaseMatchesResolveToTheExactOrElseTheFirstName) {
  DVDTestDisc disc;
  disc.Write("Mixed.txt", Text("mixed"));
  disc.Write("MIXED.TXT", Text("upper"));
  disc.Write("mixed.TXT", Text("lower"));
  struct Case {
    const char* path;
    const char* content;
  };
  // The last path has no exact match. Upper case sorts before lower case in byte order, so
  // MIXED.TXT comes before Mixed.txt and mixed.TXT and wins.
  const Case cases[] = {{"Mixed.txt", "mixed"},
                        {"MIXED.TXT", "upper"},
                        {"mixed.TXT", "lower"},
                        {"mixed.txt", "upper"}};
  for (const Case& c : cases) {
    Bytes content;
    ASSERT_TRUE(ReadAll(c.path, content)) << c.path;
    EXPECT_EQ(content, Text(c.content)) << c.path;
  }
}

TEST(DVDReadPrio, ReadsInsideAndAcrossTheEndOfAFile) {
  DVDTestDisc disc;
  const Bytes file = DVDTestDisc::Pattern(100);
  disc.Write("f.bin", file);
  DVDFileInfo f;
  ASSERT_TRUE(DVDOpen("f.bin", &f));
  EXPECT_EQ(DVDGetLength(&f), 100u);

  struct Case {
    int32_t offset;
    int32_t length;
    int32_t result;  // bytes from the file, or -1
  };
  // With 100 bytes in the file, a read of 64 at offset 64 gets 100 - 64 = 36 bytes and 28 zeros.
  // Offset 100 is already past the last byte and fails, while a read of length 0 succeeds at any
  // offset tried here.
  const Case cases[] = {
      {0, 32, 32},   {4, 64, 64},   {64, 64, 36}, {96, 32, 4},
      {100, 32, -1}, {128, 32, -1}, {0, 0, 0},    {200, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
    // The extra 32 bytes keep the marker value and show whether a read wrote past its length.
    DVDTestBuffer buffer(static_cast<size_t>(c.length) + 32);
    EXPECT_EQ(DVDReadPrio(&f, buffer.data(), c.length, c.offset, 2), c.result);
    EXPECT_EQ(DVDGetCommandBlockStatus(&f.cb),
              c.result < 0 ? DVD_STATE_FATAL_ERROR : DVD_STATE_END);
    if (c.result >= 0) {
      // The file's bytes, zeros for the rest of the length, nothing touched beyond it.
      Bytes expected(file.begin() + c.offset, file.begin() + c.offset + c.result);
      expected.resize(static_cast<size_t>(c.length), 0);
      // 0xEE is the default fill of DVDTestBuffer, so the two must change together.
      expected.resize(static_cast<size_t>(c.length) + 32, 0xEE);
      EXPECT_EQ(buffer.bytes(static_cast<size_t>(c.length) + 32), expected);
    }
  }
  // The failed reads above marked only their command block; the drive itself still reports idle.
  EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
  EXPECT_TRUE(DVDClose(&f));
}

TEST(DVDReadPrio, BrokenConsoleRulesHaltNamingTheCall) {
  // In this style the child process runs the test again from its start up to the death statement,
  // so it makes a disc folder of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  DVDTestDisc disc;
  disc.Write("f.bin", DVDTestDisc::Pattern(256));
  struct Case {
    const char* what;
    // Added to the 32-byte aligned buffer address, so that 4 breaks the alignment rule and 0 keeps
    // it.
    int misalign;
    int32_t length;
    int32_t offset;
    int32_t prio;
    bool closed;
    const char* message;
  };
  const Case cases[] = {
      {"buffer", 4, 32, 0, 2, false, "DVDReadPrio: buffer .* is not 32-byte aligned"},
      {"length", 0, 33, 0, 2, false, "DVDReadPrio: length 33 is not a multiple of 32"},
      {"negative length", 0, -32, 0, 2, false, "DVDReadPrio: length -32"},
      {"offset", 0, 32, 2, 2, false, "DVDReadPrio: offset 2 is not a multiple of 4"},
      {"priority", 0, 32, 0, 4, false, "DVDReadPrio: priority 4 is not 0 to 3"},
      {"closed file", 0, 32, 0, 2, true, "DVDReadPrio: the file is not open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The child removes its folder first, since ending the process skips the disc's destructor;
    // the open file stays readable. If the read returns, exit code 0 fails the test, which expects
    // 1.
    EXPECT_EXIT(
        {
          DVDFileInfo f;
          DVDOpen("f.bin", &f);
          if (c.closed) DVDClose(&f);
          disc.RemoveNow();
          DVDTestBuffer buffer(128);
          DVDReadPrio(&f, buffer.data() + c.misalign, c.length, c.offset, c.prio);
          std::exit(0);
        },
        testing::ExitedWithCode(1), c.message);
  }
}

TEST(DVDReadPrio, OutsideARunAHeldReadHaltsAndAFatalDriveFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  DVDTestDisc disc;
  disc.Write("f.bin", DVDTestDisc::Pattern(64));
  DVDFileInfo f;
  ASSERT_TRUE(DVDOpen("f.bin", &f));
  DVDTestBuffer buffer(64);

  // The status is changed in the child only, so the parent's drive is still idle afterwards.
  EXPECT_EXIT(
      {
        disc.RemoveNow();
        DVDHostSetDriveStatus(DVD_STATE_COVER_OPEN);
        DVDReadPrio(&f, buffer.data(), 64, 0, 2);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "DVDReadPrio: the drive cannot read \\(status 5\\)");

  // With auto fatal messaging off, a fatal status does not end the program: the read returns -1
  // and marks its command block.
  DVDHostSetDriveStatus(DVD_STATE_FATAL_ERROR);
  EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_FATAL_ERROR);
  EXPECT_EQ(DVDReadPrio(&f, buffer.data(), 64, 0, 2), DVD_RESULT_FATAL_ERROR);
  EXPECT_EQ(DVDGetCommandBlockStatus(&f.cb), DVD_STATE_FATAL_ERROR);

  DVDHostSetDriveStatus(DVD_STATE_BUSY);  // reads again
  EXPECT_EQ(DVDReadPrio(&f, buffer.data(), 64, 0, 2), 64);

  // The setter returns the previous value, so FALSE here shows that messaging was off until now.
  EXPECT_FALSE(DVDSetAutoFatalMessaging(TRUE));
  EXPECT_TRUE(DVDHostGetAutoFatalMessaging());
  EXPECT_EXIT(
      {
        disc.RemoveNow();
        DVDHostSetDriveStatus(DVD_STATE_FATAL_ERROR);
      },
      testing::ExitedWithCode(1), "fatal drive error");
  EXPECT_TRUE(DVDSetAutoFatalMessaging(FALSE));
  DVDClose(&f);
}

}  // namespace
