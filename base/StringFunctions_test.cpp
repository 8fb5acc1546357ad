/*
 * Runs the text helpers on literal inputs and compares the results with literal answers. Tables
 * drive the path splitter and the number formatter, and each row's input is streamed into the
 * failure message so that a failing row can be told apart. Several buffers are filled with a
 * marker value beforehand, so that a unit written past the expected end, or one left unwritten,
 * shows up.
 */
#include "base/StringFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/WideTextTestBits.h"
#include "base/memory/QvHeap.h"

namespace {

using widetext::N;
using widetext::W;

TEST(StringFunctions, SplitPath) {
  struct Case {
    const char *path, *drive, *dir, *name, *ext;
  };
  // The last separator of either kind ends the directory and stays with it; after that the last
  // dot starts the extension. So "file.tar.gz" gives "file.tar" and ".gz", and a lone final dot is
  // itself the extension.
  const Case cases[] = {
      {"c:/data/ui/font.bin", "c:", "/data/ui/", "font", ".bin"},
      {"readme", "", "", "readme", ""},
      {"", "", "", "", ""},
      {"d:", "d:", "", "", ""},
      {"a\\b/c\\file.tar.gz", "", "a\\b/c\\", "file.tar", ".gz"},
      {"dir.x\\file", "", "dir.x\\", "file", ""},  // a dot in the directory is not an extension
      {"/dir/", "", "/dir/", "", ""},
      {".hidden", "", "", "", ".hidden"},
      {"x:name.", "x:", "", "name", "."},
  };
  for (const Case& c : cases) {
    // SplitPath is told no sizes, so each buffer needs the full 256: up to 255 characters and the
    // terminator.
    char drive[kSplitPathPartSize], dir[kSplitPathPartSize], name[kSplitPathPartSize],
        ext[kSplitPathPartSize];
    SplitPath(c.path, drive, dir, name, ext);
    EXPECT_STREQ(c.drive, drive) << c.path;
    EXPECT_STREQ(c.dir, dir) << c.path;
    EXPECT_STREQ(c.name, name) << c.path;
    EXPECT_STREQ(c.ext, ext) << c.path;
  }
  // Outputs may be null; long parts are cut to 255 characters.
  char name[kSplitPathPartSize];
  // The directory and extension around the 300 characters show that the limit applies to the name
  // part, not to the whole path.
  const std::string longName = "p/" + std::string(300, 'n') + ".e";
  SplitPath(longName.c_str(), nullptr, nullptr, name, nullptr);
  EXPECT_EQ(std::string(255, 'n'), name);
}

TEST(StringFunctions, WideTextFunctions) {
  const auto abc = W("abcabc"), bc = W("bc"), empty = W(""), abd = W("abd");
  EXPECT_EQ(6u, ewcslen(abc.data()));
  EXPECT_EQ(0, StrLenC16(nullptr));
  EXPECT_EQ(6, StrLenC16(abc.data()));
  EXPECT_EQ(0, ewcscmp(abc.data(), W("abcabc").data()));
  // The texts first differ at index 2, so the result is -1; with n = 2 below, that unit is not
  // reached.
  EXPECT_EQ('c' - 'd', ewcscmp(abc.data(), abd.data()));
  EXPECT_EQ(0, ewcsncmp(abc.data(), abd.data(), 2));
  EXPECT_EQ('c' - 'd', ewcsncmp(abc.data(), abd.data(), 3));
  // As a signed 16-bit value 0x8000 would be negative and sort below 1.
  const unsigned short hi[] = {0x8000, 0}, lo[] = {1, 0};
  EXPECT_GT(ewcscmp(hi, lo), 0);  // units compare as unsigned values

  // Addresses are compared: the result points into the searched text, at the first of two matches
  // (indexes 1 and 4).
  EXPECT_EQ(abc.data() + 1, ewcsstr(abc.data(), bc.data()));
  EXPECT_EQ(nullptr, ewcsstr(abc.data(), empty.data()));
  EXPECT_EQ(nullptr, ewcsstr(abc.data(), W("cd").data()));
  EXPECT_EQ(nullptr, ewcsstr(bc.data(), abc.data()));
  EXPECT_EQ(abc.data() + 2, ewcschr(abc.data(), 'c'));
  EXPECT_EQ(nullptr, ewcschr(abc.data(), 0));
  EXPECT_EQ(nullptr, ewcschr(abc.data(), 'z'));

  unsigned short buf[16];
  ewcscpy(buf, bc.data());
  ewcscat(buf, abd.data());
  EXPECT_EQ("bcabd", N(buf));

  // With n = 5, two units are copied, indexes 2 to 4 become zero and the 9 at index 5 stays.
  unsigned short fill[6] = {9, 9, 9, 9, 9, 9};
  ewcsncpy(fill, bc.data(), 5);  // the rest of the n is zero-filled
  EXPECT_EQ('b', fill[0]);
  EXPECT_EQ(0, fill[2]);
  EXPECT_EQ(0, fill[4]);
  EXPECT_EQ(9, fill[5]);
  unsigned short cut[4] = {9, 9, 9, 9};
  ewcsncpy(cut, abc.data(), 3);  // no terminator when the source is n units or longer
  EXPECT_EQ('c', cut[2]);
  EXPECT_EQ(9, cut[3]);
}

TEST(StringFunctions, CopiesBetweenByteAndWideTexts) {
  unsigned short w[4] = {7, 7, 7, 7};
  // Capacity 4 holds three units and the terminator, and the count returned leaves the terminator
  // out.
  EXPECT_EQ(3, CopyCharStrToWString("abcdef", w, 4));
  EXPECT_EQ("abc", N(w));
  EXPECT_EQ(0, CopyCharStrToWString("abc", w, 1));
  EXPECT_EQ(0, w[0]);
  EXPECT_EQ(1, CopyCharStrToWString("\xE9", w, 4));
  EXPECT_EQ(0xE9, w[0]);  // widened as an unsigned byte
  EXPECT_EQ(0, CopyCharStrToWString("abc", w, 0));

  char c[4] = {'x', 'x', 'x', 'x'};
  const unsigned short src[] = {'a', 0x1E9, 'c', 'd', 0};
  EXPECT_EQ(3, CopyWStringToCharStr(src, c, 4));
  EXPECT_EQ('a', c[0]);
  // 0x1E9 keeps 0xE9. The cast makes the comparison hold whether plain char is signed or not.
  EXPECT_EQ(char(0xE9), c[1]);  // the low byte
  EXPECT_EQ(0, c[3]);
}

TEST(StringFunctions, IntToWString) {
  struct Case {
    int value, width;
    unsigned long capacity;
    const char* out;
  };
  // The width is a minimum that includes the sign: -7 at width 4 is "-007", while 12345 ignores
  // width 2. Width 60 asks for 59 zeros and a 5, of which the first 31 characters survive, so the
  // 5 is lost.
  const Case cases[] = {
      {42, 0, 32, "42"},
      {-7, 0, 32, "-7"},
      {7, 3, 32, "007"},
      {-7, 4, 32, "-007"},
      {12345, 2, 32, "12345"},
      {12345, 0, 4, "123"},
      {0, 0, 32, "0"},
      {-2147483647 - 1, 0, 32, "-2147483648"},
      {5, 60, 64, "0000000000000000000000000000000"},  // cut to the 32-byte work buffer
  };
  for (const Case& c : cases) {
    unsigned short out[64];
    IntToWString(c.value, out, c.capacity, c.width);
    EXPECT_EQ(c.out, N(out)) << c.value << " width " << c.width;
  }
}

TEST(StringFunctions, DupString) {
  char* d = DupString("heap text");
  ASSERT_NE(nullptr, d);
  EXPECT_STREQ("heap text", d);
  MainHeap()->Free(d);
  EXPECT_EQ(nullptr, DupString(nullptr));
}

}  // namespace
