/*
 * Checks bounded strings where text is cut, missing or copied onto itself. Caller-supplied buffers
 * and inline storage of several sizes go through the same copies, searches and slices. Each test
 * builds its own strings, so the tests share no state and can run in any order.
 */
#include "base/EFixedString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EFixedString, CopiesAreCutToTheCapacity) {
  // Filled with junk first, so the empty result shows that construction wrote the terminator.
  char buf[6] = "?????";
  EFixedString s(buf, 6);
  EXPECT_STREQ("", s.c_str());
  s = "abcdefgh";
  EXPECT_STREQ("abcde", buf);
  EXPECT_EQ(5, s.GetLength());
  s = static_cast<const char*>(nullptr);
  EXPECT_STREQ("", buf);
  EXPECT_EQ(0, s.GetLength());
  // 300 bytes into a capacity of 260 leave 259 and the terminator.
  const TString<260> path(std::string(300, 'p').c_str());
  EXPECT_EQ(259, path.GetLength());
  EXPECT_EQ(std::string(259, 'p'), path.c_str());
  TString<4> t(path.c_str());
  EXPECT_STREQ("ppp", t.c_str());
  TString<260> copy(path);
  EXPECT_NE(path.c_str(), copy.c_str());  // its own storage
  EXPECT_EQ(259, copy.GetLength());
}

TEST(EFixedString, Searching) {
  const TString<32> s("a.b.C.d");
  EXPECT_EQ(1, s.Find('.'));
  EXPECT_EQ(5, s.FindReverse('.'));
  EXPECT_EQ(-1, s.Find('x'));
  EXPECT_EQ(-1, s.FindReverse('x'));
  EXPECT_EQ(4, s.FindNoCase("c.D"));
  EXPECT_EQ(-1, s.FindNoCase("c.e"));
  EXPECT_EQ(0, s.FindNoCase(""));
  EXPECT_TRUE(EFixedString::CharsEqualNoCase('z', 'Z'));
  EXPECT_FALSE(EFixedString::CharsEqualNoCase('\xE9', '\xC9'));
}

TEST(EFixedString, LeftMidAndRemove) {
  TString<32> s("abcdefgh");
  TString<4> small;
  s.Left(small, 6);
  EXPECT_STREQ("abc", small.c_str());  // cut to the output's capacity
  TString<32> out;
  s.Mid(out, 2, 3);
  EXPECT_STREQ("cde", out.c_str());
  s.Mid(out, 5, -1);
  EXPECT_STREQ("fgh", out.c_str());
  s.Left(s, 4);  // into itself
  EXPECT_STREQ("abcd", s.c_str());
  // Source and destination overlap here: "bcd" moves down from index 1 to index 0.
  s.Mid(s, 1, -1);
  EXPECT_STREQ("bcd", s.c_str());

  TString<32> path("a/b/c/d");
  TString<32> scratch;
  path.Remove(scratch, '/');
  EXPECT_STREQ("abcd", path.c_str());
  EXPECT_EQ(4, path.GetLength());
  // No '/' is left by now, so Remove must return before it empties the scratch string.
  scratch = "untouched";
  path.Remove(scratch, '/');
  EXPECT_STREQ("untouched", scratch.c_str());
  EXPECT_STREQ("abcd", path.c_str());
}

TEST(EFixedString, ExtractExtension) {
  struct Case {
    const char *path, *ext;
  };
  const Case cases[] = {{"file.tar.gz", "gz"},   {"dir.x\\file", ""},      {"noext", ""},
                        {"dir/file.bin", "bin"}, {"dir.x/file", "x/file"},  // '/' is not looked at
                        {"trailing.", ""},       {"c:\\a.b\\c.d", "d"}};
  for (const Case& c : cases) {
    const TString<260> p(c.path);
    EXPECT_STREQ(c.ext, p.ExtractExtension().c_str()) << c.path;
    // Starts non-empty to show that a path without an extension clears the output.
    TString<8> out("junk");
    p.ExtractExtension(out);
    EXPECT_STREQ(c.ext, out.c_str()) << c.path;
  }
}

}  // namespace
