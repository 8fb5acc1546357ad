// Rich-text layout in a font generated from the console's glyphs: the simple centred word, words
// wrapping when they exactly fill the line, font, colour, white-text and button tags, the
// hyphenating bar, and the drop shadow under light text, drawn into a recording render context.
#include "ui/host/KelParagraph.h"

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

// Ends the text with a 0 unit, since the font and the paragraph take a plain pointer. In calls
// such as Wide(text).data() the temporary vector lives until the whole call is done, which is long
// enough.
std::vector<unsigned short> Wide(const std::string& text) {
  std::vector<unsigned short> wide(text.begin(), text.end());
  wide.push_back(0);
  return wide;
}

// Counts the glyph rectangles the font sends, with their colours.
class ParagraphRecordingRC : public ERC {
 public:
  // One call adds one colour however many rectangles it holds, so colours.size() counts draw calls
  // while rects sums the glyphs.
  void RectListRot(int count, float*, const EVec4& colour, float) override {
    colours.push_back(colour);
    rects += count;
  }
  void RectList(int count, float*, const EVec4& colour, float) override {
    colours.push_back(colour);
    rects += count;
  }
  std::vector<EVec4> colours;
  int rects = 0;
};

// Gives each test a real font loaded from a generated file and publishes it through gpFont, which
// the paragraph measures and draws with.
class KelParagraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    std::string printable;
    // The characters from space (0x20) to tilde (0x7E), 95 in all, so the texts of the tests have
    // their glyphs.
    for (char c = ' '; c <= '~'; ++c) printable += c;
    const GeneratedFont generated = GenerateFont(printable, 0);
    // A failed load leaves SetUp here, and gtest then skips the test body.
    ASSERT_TRUE(m_font.Load(*m_disc.Open(WriteFontFile(generated.font)), 0));
    gpFont = &m_font;
  }
  // m_font dies with the fixture, so the global pointer must not outlive it.
  void TearDown() override { gpFont = nullptr; }

  // Sets the size of the shared font and leaves it set; a test that draws afterwards sets the size
  // it needs again.
  float Width(const std::string& text, float size = kSize) {
    m_font.SetSize(size);
    return m_font.GetStringSize(Wide(text).data()).x;
  }
  float Height(const std::string& text, float size = kSize) {
    m_font.SetSize(size);
    return m_font.GetStringSize(Wide(text).data()).y;
  }
  // Lays the text out in a box from (left, top) of the given width.
  void Build(KelParagraph& p, const std::string& text, float width,
             KelStringAlignment alignment = kKelAlignLeft) {
    // Fresh corners for each call, because Build writes into the bottom-right one.
    EVec2 topLeft(kLeft, kTop);
    EVec2 bottomRight(kLeft + width, kTop + 100.0f);
    EVec4 colour(0.5f, 0.5f, 0.5f, 1.0f);
    p.Build(topLeft, bottomRight, kSize, colour, alignment, Wide(text).data());
    EXPECT_EQ(bottomRight.y, kTop) << "the caller's bottom is overwritten with the top";
  }
  // Gives one inner list per line, in drawing order. A word with a null m_text yields an empty
  // string.
  static std::vector<std::vector<std::string>> Lines(const KelParagraph& p) {
    std::vector<std::vector<std::string>> lines;
    for (const KelLine* line = p.GetLines(); line; line = line->m_next) {
      lines.emplace_back();
      for (const KelWord* w = line->m_words; w; w = w->m_next) {
        std::string text;
        for (const unsigned short* c = w->m_text; c && *c; ++c) text += char(*c);
        lines.back().push_back(text);
      }
    }
    return lines;
  }
  // Needs a paragraph with at least one line, as the line pointer is not checked. Fetch the word
  // again after another Build.
  static const KelWord* FirstWord(const KelParagraph& p) { return p.GetLines()->m_words; }

  static constexpr float kSize = 24.0f;
  static constexpr float kLeft = 100.0f;
  static constexpr float kTop = 50.0f;
  ResourceArchiveTestDisc m_disc;
  gfxrestest::ResourceGraphics m_gfx;
  ERFont m_font;
};

TEST_F(KelParagraphTest, AShortWordInAWideBoxIsCentred) {
  KelParagraph p;
  Build(p, "Tuk", 300.0f, kKelAlignCenter);
  ASSERT_EQ(p.GetLineCount(), 1);
  const KelWord* w = FirstWord(p);
  // The box runs from 100 to 400, so its middle is 250 and the word's centre lands on 254 with the
  // added 4.
  EXPECT_FLOAT_EQ(w->m_position.x, kLeft + 150.0f + 4.0f);
  EXPECT_FLOAT_EQ(w->m_position.y, kTop + Height("Tuk") / 2.0f + 4.0f);
  EXPECT_FLOAT_EQ(p.GetPrintWidth(), Width("Tuk"));
  Build(p, "Tuk", 300.0f, kKelAlignRight);
  // The word's right edge meets the box's at 400, so its centre lies half a word to the left of
  // that, plus 4.
  EXPECT_FLOAT_EQ(FirstWord(p)->m_position.x, kLeft + 300.0f - Width("Tuk") / 2.0f + 4.0f);
}

// The words "ab " (a space inserted) and "cd": a box exactly their width holds only the first.
TEST_F(KelParagraphTest, AWordThatExactlyFillsTheLineStartsANewLine) {
  // The inserted space belongs to the first word, so it counts towards the line's width.
  const float both = Width("ab ") + Width("cd");
  KelParagraph p;
  Build(p, "<TIPSY>ab cd", both);
  EXPECT_EQ(Lines(p), (std::vector<std::vector<std::string>>{{"ab "}, {"cd"}}));
  EXPECT_EQ(p.GetLineCount(), 2);
  // Half a unit more is enough for both words, which pins the limit: a word must end before the
  // box's edge, not on it.
  Build(p, "<TIPSY>ab cd", both + 0.5f);
  EXPECT_EQ(Lines(p), (std::vector<std::vector<std::string>>{{"ab ", "cd"}}));
  // The print width is that of the words and not that of the slightly wider box.
  EXPECT_FLOAT_EQ(p.GetPrintWidth(), both);
  // Positions: each word centred on its run, the line's height halved, plus 4.
  const KelWord* second = FirstWord(p)->m_next;
  EXPECT_FLOAT_EQ(second->m_position.x, kLeft + Width("ab ") + Width("cd") / 2.0f + 4.0f);
}

TEST_F(KelParagraphTest, FontTagsScaleTheFollowingWordAndColourIsRestoredAfterIt) {
  struct Case {
    const char* tag;
    // With a base size of 24, 00 gives 0 and is raised to 0.25 (size 6), FF gives 2.56 (61.44),
    // and 80 is 128 / 255 x 2.56, about 1.285 (30.84).
    float factor;
  } cases[] = {{"<FONT_00>", 0.25f}, {"<FONT_FF>", 2.56f}, {"<FONT_80>", 128.0f / 255.0f * 2.56f}};
  for (const Case& c : cases) {
    KelParagraph p;
    Build(p, std::string(c.tag) + "Tuk", 400.0f);
    ASSERT_EQ(Lines(p), (std::vector<std::vector<std::string>>{{"Tuk"}})) << c.tag;
    const KelWord* w = FirstWord(p);
    ASSERT_NE(w->m_before, nullptr);
    EXPECT_TRUE(w->m_before->m_sizeFlag);
    EXPECT_FLOAT_EQ(w->m_before->m_size, kSize * c.factor) << c.tag;
    EXPECT_FLOAT_EQ(w->m_after->m_size, kSize);
  }

  // Red, then enlarged: the word is drawn red and large, and the colour in force comes back.
  KelParagraph p;
  // The digits are alpha, red, green, blue, so FFFF0000 is opaque red. Both tags gather on the one
  // word "big".
  Build(p, "<COLOR_FFFF0000><FONT_80>big small", 400.0f);
  ASSERT_EQ(Lines(p), (std::vector<std::vector<std::string>>{{"big ", "small"}}));
  const KelWord* big = FirstWord(p);
  EXPECT_TRUE(big->m_before->m_colourFlag);
  EXPECT_FLOAT_EQ(big->m_before->m_colour->x, 1.0f);
  EXPECT_FLOAT_EQ(big->m_before->m_colour->y, 0.0f);
  EXPECT_FLOAT_EQ(big->m_before->m_colour->w, 1.0f);
  EXPECT_EQ(big->m_next->m_before, nullptr) << "the tags reach only the next word";
  EXPECT_GT(big->m_size.y, Height("small")) << "measured in the larger size";
  ParagraphRecordingRC rc;
  const EVec4 grey(0.25f, 0.25f, 0.25f, 1.0f);
  // Differs from the 0.5 grey given to Build, so the checks below show that the untagged word
  // takes the font's own colour at the time of drawing.
  m_font.SetColor(grey);
  m_font.SetSize(kSize);
  EMat4 matrix;
  matrix.Id();
  p.Draw(&rc, &matrix, nullptr, nullptr);
  ASSERT_FALSE(rc.colours.empty());
  // Red being the first colour sent also shows that this word has no shadow pass before it.
  EXPECT_EQ(rc.colours.front(), EVec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(rc.colours.back(), grey);
  EXPECT_EQ(m_font.GetColor(), grey);
  EXPECT_FLOAT_EQ(m_font.GetHeight(), kSize * ERFont::m_vScaler.y);
}

TEST_F(KelParagraphTest, ButtonTagsBecomeButtonWordsUpToImage34) {
  KelParagraph p;
  Build(p, "<BUTTON_0A>go", 400.0f);
  ASSERT_EQ(p.GetLineCount(), 1);
  // The line holds plain KelWord pointers, so the cast is what tells a button from text.
  const auto* button = dynamic_cast<const KelShaderWord*>(FirstWord(p));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->m_buttonId, 10);
  // 23 in hexadecimal is 2 x 16 + 3 = 35, the first number past the last image.
  Build(p, "<BUTTON_23>go", 400.0f);
  EXPECT_EQ(Lines(p), (std::vector<std::vector<std::string>>{{"<BUTTON_23>", "go"}}))
      << "35 names no image: the tag stays as text";
  Build(p, "go <BUTTON_0A>", 400.0f);
  EXPECT_EQ(Lines(p), (std::vector<std::vector<std::string>>{{"go ", "<BUTTON_0A>"}}))
      << "no word after it: the tag stays";
  Build(p, "<FONT_8>go", 400.0f);
  EXPECT_EQ(Lines(p), (std::vector<std::vector<std::string>>{{"<FONT_8>", "go"}}))
      << "a tag of the wrong length stays";
}

TEST_F(KelParagraphTest, ABarBreaksAWordWithAHyphen) {
  KelParagraph p;
  // One unit of room after "a-" is too little for "b", so the line has to break at the bar.
  Build(p, "a|b", Width("a-") + 1.0f);
  EXPECT_EQ(Lines(p), (std::vector<std::vector<std::string>>{{"a-"}, {"b"}}));
  // The hyphen stays even when both halves share a line, and the halves remain two words.
  Build(p, "a|b", 400.0f);
  EXPECT_EQ(Lines(p), (std::vector<std::vector<std::string>>{{"a-", "b"}}));
}

TEST_F(KelParagraphTest, LightWordsGetABlackShadowAndDarkOnesDoNot) {
  struct Case {
    EVec4 colour;
    // The expected number of draw calls for the single word: shadow and text, or text alone.
    size_t draws;
  } cases[] = {{EVec4(1.0f, 1.0f, 1.0f, 0.5f), 2}, {EVec4(0.3f, 0.3f, 0.3f, 1.0f), 1}};
  for (const Case& c : cases) {
    KelParagraph p;
    Build(p, "Tuk", 300.0f);
    ParagraphRecordingRC rc;
    m_font.SetColor(c.colour);
    EMat4 matrix;
    matrix.Id();
    p.Draw(&rc, &matrix, nullptr, nullptr);
    ASSERT_EQ(rc.colours.size(), c.draws);
    if (c.draws == 2) {
      // The shadow goes first so that the text covers it, and its alpha is 0.3, not the text's
      // 0.5.
      EXPECT_EQ(rc.colours[0], EVec4(0.0f, 0.0f, 0.0f, 0.3f));
      EXPECT_FLOAT_EQ(matrix[3][0], 0.0f) << "the shadow's offset is taken back";
    }
    EXPECT_EQ(rc.colours.back(), c.colour);
  }
}

TEST_F(KelParagraphTest, HexValuesCountOtherCharactersAsZero) {
  // Mixes a lower-case digit, an upper-case digit and a letter outside the range; z becomes the
  // final 0 of 1AF0.
  const auto text = Wide("1aFz");
  EXPECT_EQ(KelParagraph::GetWideHexValue(text.data(), 0, 4), 0x1AF0u);
  EXPECT_EQ(KelParagraph::GetWideHexValue(text.data(), 1, 2), 0xAFu);
}

}  // namespace
