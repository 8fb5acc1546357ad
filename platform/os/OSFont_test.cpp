// The console font: glyphs of the Latin font rendered into four-bit cells with their widths.
#include "platform/os/osfont.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// An I4 image of stride texels a row and 24 rows, in 8 x 8 tiles.
int Texel(const std::vector<uint8_t>& image, int stride, int x, int y) {
  const uint8_t b =
      image[size_t(((y / 8) * (stride / 8) + x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2)];
  return (x & 1) == 0 ? b >> 4 : b & 0xF;
}

struct Drawn {
  std::vector<uint8_t> image;
  int width = -1;
  int lit = 0;
};

Drawn Draw(char c, int stride = OS_FONT_CELL, int pos = 0) {
  Drawn d;
  d.image.assign(size_t(stride * OS_FONT_CELL / 2), 0);
  const char text[2] = {c, 0};
  int32_t width = -1;
  EXPECT_EQ(OSGetFontTexel(text, d.image.data(), pos, stride, &width), text + (c != 0 ? 1 : 0));
  d.width = width;
  for (int y = 0; y < OS_FONT_CELL; ++y) {
    for (int x = 0; x < stride; ++x) d.lit += Texel(d.image, stride, x, y) != 0;
  }
  return d;
}

class OSFontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_font.assign(OS_FONT_SIZE_ANSI, 0xCD);
    s_temp.assign(OS_FONT_ROM_SIZE_ANSI, 0);
    ASSERT_EQ(OSGetFontEncode(), OS_FONT_ENCODE_ANSI);
    ASSERT_TRUE(OSLoadFont(reinterpret_cast<OSFontHeader*>(s_font.data()), s_temp.data()));
  }
  static std::vector<uint8_t> s_font;
  static std::vector<uint8_t> s_temp;
};
std::vector<uint8_t> OSFontTest::s_font;
std::vector<uint8_t> OSFontTest::s_temp;

TEST_F(OSFontTest, GlyphsHaveInkAndProportionalWidths) {
  const Drawn a = Draw('A');
  const Drawn i = Draw('i');
  const Drawn w = Draw('W');
  const Drawn space = Draw(' ');
  EXPECT_GT(a.lit, 20);
  EXPECT_GT(a.width, 8);
  EXPECT_LE(w.width, OS_FONT_CELL);
  EXPECT_LT(i.width, a.width);
  EXPECT_LT(a.width, w.width);
  EXPECT_EQ(space.lit, 0);
  EXPECT_GT(space.width, 2);
  // Windows-1252: the trademark sign at 0x99, accented letters in the upper half.
  EXPECT_GT(Draw(char(0x99)).lit, 5);
  EXPECT_GT(Draw(char(0xE9)).lit, Draw('e').lit);  // é is e with an accent
  // Control characters are empty and 0 wide; the text's end does not advance.
  EXPECT_EQ(Draw('\n').lit, 0);
  EXPECT_EQ(Draw('\n').width, 0);
  EXPECT_EQ(Draw(0).width, 0);
}

TEST_F(OSFontTest, GlyphLandsAtItsColumnOfAWiderImageAndKeepsWhatIsThere) {
  const Drawn alone = Draw('H');
  Drawn strip = Draw('H', 48, 24);
  EXPECT_EQ(strip.lit, alone.lit);
  for (int y = 0; y < OS_FONT_CELL; ++y) {
    for (int x = 0; x < OS_FONT_CELL; ++x) {
      EXPECT_EQ(Texel(strip.image, 48, x, y), 0);
      EXPECT_EQ(Texel(strip.image, 48, 24 + x, y), Texel(alone.image, OS_FONT_CELL, x, y));
    }
  }
  // Drawing a second glyph into the same image writes only its lit texels.
  const char text[2] = {'-', 0};
  int32_t width = 0;
  OSGetFontTexel(text, strip.image.data(), 0, 48, &width);
  for (int y = 0; y < OS_FONT_CELL; ++y) {
    for (int x = 0; x < OS_FONT_CELL; ++x) {
      EXPECT_EQ(Texel(strip.image, 48, 24 + x, y), Texel(alone.image, OS_FONT_CELL, x, y));
    }
  }
}

TEST_F(OSFontTest, LoadingAgainGivesTheSameFont) {
  std::vector<uint8_t> again(OS_FONT_SIZE_ANSI, 0x11);
  std::vector<uint8_t> temp(OS_FONT_ROM_SIZE_ANSI, 0);
  const Drawn before = Draw('g');
  ASSERT_TRUE(OSLoadFont(reinterpret_cast<OSFontHeader*>(again.data()), temp.data()));
  const Drawn after = Draw('g');
  EXPECT_EQ(before.image, after.image);
  EXPECT_EQ(before.width, after.width);
  ASSERT_TRUE(OSLoadFont(reinterpret_cast<OSFontHeader*>(s_font.data()), temp.data()));
  EXPECT_EQ(std::memcmp(s_font.data(), again.data(), 64768), 0);
}

}  // namespace
