// Text drawn into a YUV frame buffer with the console font: the grey-level table, the glyph tile
// order, clipping, word measuring, line breaks, the left margin and word wrapping.
#include "engine/ngc/XOSFont.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/os/osfont.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 120;

class XOSFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_xfb.assign(kWidth * kHeight * 2 + 8, 0x55);  // 8 guard bytes past the buffer
    XOSFontStartup();
    ASSERT_NE(s_OSFontData, nullptr);
    EXPECT_EQ(s_OSFontTempArea, nullptr);
    XOSFontSetXFB(m_xfb.data(), kWidth, kWidth * kHeight * 2);
    XOSFontClearScreen();
  }
  void TearDown() override {
    XOSFontShutdown();
    EXPECT_EQ(s_OSFontData, nullptr);
    for (size_t i = m_xfb.size() - 8; i < m_xfb.size(); ++i)
      EXPECT_EQ(m_xfb[i], 0x55) << "guard " << i;
  }
  uint16_t Pixel(int x, int y) const {
    const size_t at = size_t(y * kWidth + x) * 2;
    return uint16_t(m_xfb[at] << 8 | m_xfb[at + 1]);
  }
  bool Lit(int x, int y) const { return Pixel(x, y) != 0x1080; }
  // The lit pixels in a rectangle.
  int LitIn(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += Lit(x, y);
    }
    return n;
  }
  static int WidthOf(uint16_t unit) {
    const uint16_t text[2] = {unit, 0};
    int width = 0;
    int count = 0;
    XOSFontGetWordSize(text, width, count);
    return width;
  }

  std::vector<uint8_t> m_xfb;
};

TEST_F(XOSFontTest, ClearScreenIsBlackWithNeutralChrominance) {
  for (int i = 0; i < kWidth * kHeight * 2; i += 4) {
    ASSERT_EQ(m_xfb[i], 0x10);
    ASSERT_EQ(m_xfb[i + 1], 0x80);
  }
}

TEST_F(XOSFontTest, GlyphCellsAreTiledAndEachLevelHasItsGrey) {
  // A cell whose texel (x, y) has level (x + 2y) % 16, written in the font's 8 x 8 tile order.
  uint8_t cell[kXOSFontCellBytes] = {};
  for (int y = 0; y < kXOSFontCell; ++y) {
    for (int x = 0; x < kXOSFontCell; ++x) {
      const int level = (x + 2 * y) % 16;
      uint8_t& b = cell[((y / 8) * 3 + x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2];
      b = uint8_t((x & 1) == 0 ? (b & 0x0F) | level << 4 : (b & 0xF0) | level);
    }
  }
  const uint16_t kLevels[16] = {0x1080, 0x1E80, 0x2C80, 0x3980, 0x4780, 0x5580, 0x6380, 0x7080,
                                0x7E80, 0x8C80, 0x9A80, 0xA780, 0xB580, 0xC380, 0xD180, 0xEB80};
  XOSFontDrawChar(reinterpret_cast<const uint32_t*>(cell), 10, 20);
  for (int y = 0; y < kXOSFontCell; ++y) {
    for (int x = 0; x < kXOSFontCell; ++x) {
      ASSERT_EQ(Pixel(10 + x, 20 + y), kLevels[(x + 2 * y) % 16]) << x << "," << y;
    }
  }
  EXPECT_FALSE(Lit(9, 20));
  EXPECT_FALSE(Lit(34, 20));

  // Cells partly outside the buffer are cut at its edges.
  uint8_t white[kXOSFontCellBytes];
  std::fill(std::begin(white), std::end(white), 0xFF);
  XOSFontClearScreen();
  XOSFontDrawChar(reinterpret_cast<const uint32_t*>(white), kWidth - 10, kHeight - 5);
  XOSFontDrawChar(reinterpret_cast<const uint32_t*>(white), -20, -20);
  EXPECT_EQ(LitIn(0, 0, kWidth, kHeight), 10 * 5 + 4 * 4);
}

TEST_F(XOSFontTest, WordsEndBeforeSpacesAndLineBreaks) {
  struct Case {
    std::vector<uint16_t> text;
    int count;
    std::vector<uint16_t> measured;
  };
  const Case cases[] = {
      {{'a', 'b', ' ', 'c', 0}, 2, {'a', 'b'}}, {{' ', 'c', 'd', 0}, 1, {' '}},
      {{'x', 0x000A, 'y', 0}, 1, {'x'}},        {{'x', 0x0A00, 'y', 0}, 1, {'x'}},
      {{0x2122, 'T', 0}, 2, {0x99, 'T'}},  // the trademark unit is character 0x99
  };
  for (const Case& k : cases) {
    int width = 0;
    int count = 0;
    XOSFontGetWordSize(k.text.data(), width, count);
    int expected = 0;
    for (uint16_t u : k.measured) expected += WidthOf(u);
    EXPECT_EQ(count, k.count);
    EXPECT_EQ(width, expected);
  }
  EXPECT_GT(WidthOf(0x2122), 0);

  const uint16_t lines[] = {'a', 'b', 0x000A, 'c', 'd', 'e', 0x0A00, 'W', 0};
  int width = 0;
  int count = 0;
  XOSFontGetStringLineSize(lines, width, count);
  EXPECT_EQ(count, 4);  // the break counts towards the next line
  EXPECT_EQ(width, std::max({WidthOf('a') + WidthOf('b'),
                             WidthOf('c') + WidthOf('d') + WidthOf('e'), WidthOf('W')}));
}

TEST_F(XOSFontTest, TextNeverStartsLeftOfTheMarginAndBreaksItsLines) {
  const uint16_t text[] = {'H', 0x000A, 'H', 0x0A00, 'H', 0};
  EXPECT_EQ(XOSFontDrawString(0, 10, text), 0);
  EXPECT_EQ(LitIn(0, 0, 48, kHeight), 0);
  for (int line = 0; line < 3; ++line) {
    const int top = 10 + 24 * line;
    EXPECT_GT(LitIn(48, top, 48 + 24, top + 24), 20) << line;
  }
  // A tab moves the pen by 48 pixels.
  XOSFontClearScreen();
  const uint16_t tabbed[] = {0x0009, 'H', 0};
  XOSFontDrawString(60, 10, tabbed);
  EXPECT_EQ(LitIn(0, 0, 108, kHeight), 0);
  EXPECT_GT(LitIn(108, 10, 132, 34), 20);
}

TEST_F(XOSFontTest, AWordTooWideForTheRestOfTheLineMovesDownUnlessItStartsWithASpace) {
  // The right limit is 48 pixels from the edge: 192 here.
  std::vector<uint16_t> text = {'I', ' '};
  int wide = 0;
  while (48 + WidthOf('I') + WidthOf(' ') + wide + WidthOf('m') <= kWidth - 48) {
    text.push_back('m');
    wide += WidthOf('m');
  }
  text.push_back('m');  // one too many: the word no longer fits after "I "
  text.push_back(0);
  XOSFontDrawString(48, 0, text.data());
  const int firstWordEnd = 48 + WidthOf('I');
  EXPECT_GT(LitIn(48, 0, firstWordEnd, 24), 0);
  EXPECT_EQ(LitIn(firstWordEnd + WidthOf(' '), 0, kWidth, 24), 0);
  EXPECT_GT(LitIn(48, 24, kWidth - 48 + 24, 48), 0);

  // A word that fits stays on its line.
  XOSFontClearScreen();
  text.erase(text.end() - 2);
  XOSFontDrawString(48, 0, text.data());
  EXPECT_EQ(LitIn(0, 24, kWidth, 48), 0);
}

TEST_F(XOSFontTest, ShutdownForgetsTheFrameBufferAndStartupLoadsOnce) {
  void* font = s_OSFontData;
  XOSFontStartup();
  EXPECT_EQ(s_OSFontData, font);
  XOSFontShutdown();
  EXPECT_EQ(s_OSFontXfb, nullptr);
  EXPECT_EQ(s_OSFontXfbWidth, 0);
  XOSFontStartup();  // for TearDown
}

}  // namespace
