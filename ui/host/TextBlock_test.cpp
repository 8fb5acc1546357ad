// Line cutting and drawing of the native panes' text, in a font generated from printable
// characters, drawn into a recording render context (one glyph list per drawn line).
#include "ui/host/TextBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "tools/gfxres/FontGenerator.h"

namespace {

std::vector<unsigned short> TextBlockWide(const std::string& text) {
  std::vector<unsigned short> wide(text.begin(), text.end());
  wide.push_back(0);
  return wide;
}

std::string TextBlockNarrow(const unsigned short* text) {
  std::string s;
  for (; *text; ++text) s += char(*text);
  return s;
}

// Records each glyph list (one per drawn line) with its colour.
class TextBlockRecordingRC : public ERC {
 public:
  void RectListRot(int count, float*, const EVec4& colour, float) override {
    colours.push_back(colour);
  }
  void RectList(int count, float*, const EVec4& colour, float) override {
    colours.push_back(colour);
  }
  std::vector<EVec4> colours;
};

class TextBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    std::string printable;
    for (char c = ' '; c <= '~'; ++c) printable += c;
    const GeneratedFont generated = GenerateFont(printable, 0);
    ASSERT_TRUE(m_font.Load(*m_disc.Open(WriteFontFile(generated.font)), 0));
    m_font.SetSize(kSize, 1.0f, true);
  }

  float Width(const std::string& text) {
    m_font.SetSize(kSize, 1.0f, true);
    return m_font.GetStringSize(TextBlockWide(text).data()).x;
  }
  // The lines the text is cut into at the wrap width, and the number of forced breaks.
  std::vector<std::string> Cut(const std::string& text, float wrapWidth, int* wraps = nullptr) {
    m_font.SetSize(kSize, 1.0f, true);
    const std::vector<unsigned short> wide = TextBlockWide(text);
    const unsigned short* p = wide.data();
    unsigned short line[TextBlock::kLineBufferUnits];
    std::vector<std::string> lines;
    int breaks = 0;
    while (*p) {
      if (TextBlock::CutLine(&m_font, wrapWidth, p, line)) ++breaks;
      lines.push_back(TextBlockNarrow(line));
    }
    if (wraps) *wraps = breaks;
    return lines;
  }
  // A left-justified, top-aligned block at (0, 0) in a box of the size.
  void Setup(TextBlock& block, const std::vector<unsigned short>& text, EVec2 box) {
    block.SetFont(&m_font);
    block.SetFontSize(kSize);
    block.SetText(text.data());
    block.SetLeftJustify();
    block.SetBoxSize(box);
    block.SetPos(EVec2(0.0f, 0.0f));
  }

  static constexpr float kSize = 24.0f;
  ResourceArchiveTestDisc m_disc;
  gfxrestest::ResourceGraphics m_gfx;
  ERFont m_font;
};

TEST_F(TextBlockTest, LinesBreakWhereTheOverflowingCharacterSays) {
  using Lines = std::vector<std::string>;
  const float tiny = 0.25f;
  // A word wider than the line is cut at the character that overflows.
  EXPECT_EQ(Cut("aaaaaa", Width("aaaa") + tiny), (Lines{"aaaa", "aa"}));
  // An overflowing space is dropped: the next line starts with the word after it.
  EXPECT_EQ(Cut("aaa aaa", Width("aaa") + tiny), (Lines{"aaa", "aaa"}));
  // A later word that overflows goes whole to the next line; the space before it goes away.
  EXPECT_EQ(Cut("aa aaaa aa", Width("aa aa") + tiny), (Lines{"aa", "aaaa", "aa"}));
  // A first character alone wider than the width is dropped, every time.
  int wraps = 0;
  EXPECT_EQ(Cut("ab", tiny, &wraps), (Lines{"", ""}));
  EXPECT_EQ(wraps, 2);
  // The width itself still fits: only a wider line breaks.
  EXPECT_EQ(Cut("abcd", Width("abcd"), &wraps), (Lines{"abcd"}));
  EXPECT_EQ(wraps, 0);
  // Line feeds end lines and are consumed; nothing after the last one makes no line.
  EXPECT_EQ(Cut("ab\n\ncd\n", 0.0f), (Lines{"ab", "", "cd"}));
}

TEST_F(TextBlockTest, ALineWithoutABreakEndsAt254Characters) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(Cut(std::string(300, 'a'), 0.0f), (Lines{std::string(254, 'a'), std::string(46, 'a')}));
  EXPECT_EQ(Cut(std::string(254, 'b'), 0.0f), (Lines{std::string(254, 'b')}));
  EXPECT_EQ(Cut(std::string(253, 'c') + "\nd", 0.0f), (Lines{std::string(253, 'c'), "d"}));
}

TEST_F(TextBlockTest, MeasuringCountsLinesWrapsAndTheWidestLine) {
  const auto text = TextBlockWide("aaa aaa aaa");
  const float boxWidth = Width("aaa aaa") + 0.25f;
  TextBlock block;
  Setup(block, text, EVec2(boxWidth, 500.0f));
  const EVec2 size = block.GetActualSize();
  EXPECT_EQ(block.GetLineCount(), 2);
  EXPECT_EQ(block.GetWrapCount(), 1);
  EXPECT_FLOAT_EQ(size.x, Width("aaa aaa"));
  m_font.SetSize(kSize, 1.0f, true);
  const float lineHeight = m_font.GetStringSize(TextBlockWide("").data()).y;
  EXPECT_FLOAT_EQ(size.y, 2.0f * lineHeight);
  EXPECT_EQ(block.GetFlags() & TextBlock::kDirty, 0u);
  // Margins narrow the wrap width on both sides.
  block.SetMargin(EVec2(0.5f * (boxWidth - Width("aaa") - 0.25f), 0.0f));
  block.SetDirty();
  block.GetActualSize();
  EXPECT_EQ(block.GetLineCount(), 3);
  EXPECT_EQ(block.GetWrapCount(), 2);
}

TEST_F(TextBlockTest, AlphaZeroDrawsNothingAndKeepsTheMeasuredSize) {
  const auto text = TextBlockWide("Tuk");
  TextBlock block;
  Setup(block, text, EVec2(0.0f, 100.0f));
  const EVec2 measured = block.GetActualSize();
  ASSERT_GT(measured.x, 0.0f);
  TextBlockRecordingRC rc;
  block.DrawText(&rc, 0.0f);
  EXPECT_TRUE(rc.colours.empty());
  // A transparent colour: the measuring pass stops too and leaves the old size.
  block.SetAlpha(0.0f);
  const auto longer = TextBlockWide("a much longer text");
  block.SetText(longer.data());
  block.SetDirty();
  block.CalcSizes();
  EXPECT_EQ(block.GetActualSize().x, measured.x);
  block.DrawText(&rc, 1.0f);
  EXPECT_TRUE(rc.colours.empty());
  // Visible again: drawn with the colour's alpha times the drawing alpha.
  block.SetAlpha(0.5f);
  block.DrawText(&rc, 0.5f);
  ASSERT_EQ(rc.colours.size(), 1u);
  EXPECT_FLOAT_EQ(rc.colours[0].w, 0.25f);
}

TEST_F(TextBlockTest, TextPastTheBottomIsStillDrawnAndFlagged) {
  const auto text = TextBlockWide("one\ntwo\nthree");
  m_font.SetSize(kSize, 1.0f, true);
  const float lineHeight = m_font.GetStringSize(TextBlockWide("").data()).y;
  struct Case {
    float boxHeight;
    bool past;
  } cases[] = {{3.0f * lineHeight, false}, {3.0f * lineHeight - 0.5f, true}, {10.0f, true}};
  for (const Case& c : cases) {
    TextBlock block;
    Setup(block, text, EVec2(0.0f, c.boxHeight));
    TextBlockRecordingRC rc;
    block.DrawText(&rc, 1.0f);
    EXPECT_EQ(rc.colours.size(), 3u) << c.boxHeight;
    EXPECT_EQ((block.GetFlags() & TextBlock::kPastBottom) != 0, c.past) << c.boxHeight;
  }
}

TEST_F(TextBlockTest, SkippedLinesAreMeasuredButNotDrawn) {
  const auto text = TextBlockWide("one\ntwo\nthree");
  TextBlock block;
  Setup(block, text, EVec2(0.0f, 500.0f));
  block.SetFirstVisibleLine(2);
  TextBlockRecordingRC rc;
  block.DrawText(&rc, 1.0f);
  EXPECT_EQ(rc.colours.size(), 1u);
  EXPECT_NE(block.GetFlags() & TextBlock::kSkippedAbove, 0u);
  EXPECT_FLOAT_EQ(block.GetActualSize().x, Width("three"));
}

TEST_F(TextBlockTest, DropShadowDrawsTheShadowFirst) {
  const auto text = TextBlockWide("Tuk");
  TextBlock block;
  Setup(block, text, EVec2(0.0f, 100.0f));
  block.SetColor(EVec4(1.0f, 1.0f, 0.0f, 1.0f));
  block.SetShadowAlpha(0.5f);
  block.SetDropShadow(true);
  TextBlockRecordingRC rc;
  block.DrawText(&rc, 1.0f);
  ASSERT_EQ(rc.colours.size(), 2u);
  EXPECT_EQ(rc.colours.back(), EVec4(1.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_FLOAT_EQ(rc.colours.front().x, 0.0f);
}

TEST(TextBlockSpaceTest, SpacesAreTheSpaceAndCodesNineToThirteen) {
  for (unsigned short c : {9, 10, 11, 12, 13, 32}) EXPECT_TRUE(IsSpaceW(c)) << c;
  for (unsigned short c : {0, 8, 14, 31, 33, 0xA0, 0x3000}) EXPECT_FALSE(IsSpaceW(c)) << c;
}

}  // namespace
