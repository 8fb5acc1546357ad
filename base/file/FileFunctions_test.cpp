#include "base/file/FileFunctions.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/file/EFile.h"
#include "base/file/ENgcFile.h"
#include "base/file/ENgcFileSystem.h"
#include "base/file/ETaskivoFile.h"
#include "platform/dvd/DVDTestDisc.h"

namespace {

class FileFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Another test's file system may have shut the global managers down, which empties the creator
    // table; Init registers the console's creators again.
    _zemFileSys.Init(EFile::kDeviceAny);
    m_disc.Write("data/words.bin", {0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF, 0xFF, 0xFE, 0xAB});
  }
  DVDTestDisc m_disc;
};

TEST_F(FileFunctionsTest, OpenReadSeekTellClose) {
  EXPECT_EQ(nullptr, efopen("data/missing.bin", "rb"));
  EFile* file = efopen("DATA/WORDS.BIN", "rb");
  ASSERT_NE(nullptr, file);
  EXPECT_NE(nullptr, dynamic_cast<ENgcFile*>(file));

  unsigned int word = 0;
  *file >> word;
  EXPECT_EQ(0x12345678u, word);  // big-endian, as the files store it
  int value = 0;
  *file >> value;
  EXPECT_EQ(-2, value);
  *file >> word;  // one byte left: a short read gives 0
  EXPECT_EQ(0u, word);

  EXPECT_EQ(0, efseek(file, 2, 0));  // the last error, not the position
  EXPECT_EQ(2, eftell(file));
  EXPECT_EQ(0, efseek(file, 3, 1));
  EXPECT_EQ(5, eftell(file));
  EXPECT_EQ(0, efseek(file, 1, 2));
  EXPECT_EQ(8, eftell(file));  // from the end: length - offset

  efseek(file, 0, 0);
  unsigned char bytes[9] = {};
  EXPECT_EQ(8ul, efread(bytes, 4, 2, file));  // bytes, not items
  EXPECT_EQ(0x78, bytes[3]);
  EXPECT_EQ(1ul, efread(bytes, 4, 2, file));  // cut at the end
  EXPECT_EQ(0, efclose(file));
}

TEST_F(FileFunctionsTest, WriteModesOpenTheHostOutputChannel) {
  EFile* file = efopen("debug.txt", "w");
  ASSERT_NE(nullptr, file);
  EXPECT_NE(nullptr, dynamic_cast<ETaskivoFile*>(file));
  EXPECT_EQ(5ul, file->Write("hello", 5));
  efclose(file);
}

TEST(EFileName, SetNameSplitsThePath) {
  const struct {
    const char* path;
    const char* drive;
    const char* dir;
    const char* name;
    const char* ext;
  } cases[] = {
      {"c:/data/ui/font.bin", "c:", "/data/ui/", "font", "bin"},
      {"data/index.ind", "", "data/", "index", "ind"},
      {"name", "", "", "name", ""},
      {"dir/name.longext", "", "dir/", "name", "lon"},  // at most three characters kept
      {"abcd:/x.y", "", "abcd:/", "x", "y"},            // a drive is one letter and the colon
  };
  for (const auto& c : cases) {
    ETaskivoFile file;
    file.SetName("first/replaced.txt");
    file.SetName(c.path);
    EXPECT_STREQ(c.drive, file.GetDrive()) << c.path;
    EXPECT_STREQ(c.dir, file.GetDirectory()) << c.path;
    EXPECT_STREQ(c.name, file.GetFileName()) << c.path;
    EXPECT_STREQ(c.ext, file.GetExtension()) << c.path;
  }
}

}  // namespace
