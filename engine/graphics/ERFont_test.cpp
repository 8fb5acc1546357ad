// The font data and the font resource, read from font files written by tools/gfxres: the records
// written and read back, damaged files, size selection, kerning and its rounding, missing glyphs,
// alignment, glyph pages and batches, the caller's Z test kept across page selection, the UTF-8
// conversion and its limits, and the effects.
#include "engine/graphics/ERFont.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/stream/EMemoryReadStream.h"
#include "base/stream/EMemoryWriteStream.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "tools/gfxres/FontWriter.h"

namespace {

// A size whose glyphs are `width` texels wide cells (border included), one after another on
// row 0 of page 0 (or alternating pages when `pages` is 2).
FontSizeRecord FontTestSize(int nominal, const std::string& letters, int width = 10,
                            int pages = 1) {
  FontSizeRecord s;
  s.nominalSize = nominal;
  s.rowHeight = nominal;
  for (size_t i = 0; i < letters.size(); ++i) {
    FontGlyph g;
    g.code = uint8_t(letters[i]);
    g.left = int32_t(i) * width;
    g.right = g.left + width;
    g.page = uint16_t(i % size_t(pages));
    s.glyphs.push_back(g);
  }
  for (int p = 0; p < pages; ++p) s.pages.push_back({0, 256, 64});
  return s;
}

FontFile FontTestFile() {
  FontFile f;
  f.name = "SANS";
  f.sizes = {FontTestSize(16, "AVTuk"), FontTestSize(32, "AV")};
  f.designHeight = 16;
  f.upperMetric = 12;
  f.lowerMetric = -4;
  f.missingGlyphAdvance = 7;
  f.lineHeight = 20;
  f.kerning = {{'A', 'V', -3}, {'T', 'u', -1}};
  return f;
}

// A context that keeps what the font sends instead of recording it.
class FontRecorder : public ERC {
 public:
  struct Batch {
    bool rotated;
    std::vector<float> floats;
    EVec4 colour;
  };
  void RectList(int count, float* rects, const EVec4& colour, float depth) override {
    m_batches.push_back({false, std::vector<float>(rects, rects + 8 * count), colour});
    m_depth = depth;
  }
  void RectListRot(int count, float* rects, const EVec4& colour, float depth) override {
    m_batches.push_back({true, std::vector<float>(rects, rects + 16 * count), colour});
  }
  void EnableRasterModes(unsigned int bits, int set) override {
    m_log.push_back("enable " + std::to_string(bits));
  }
  void DisableRasterModes(unsigned int bits, int set) override {
    m_log.push_back("disable " + std::to_string(bits));
  }
  void AlphaTest(bool enable, int compare, float reference, int x) override {
    m_log.push_back("alpha");
  }
  void ZTest(bool enable, int compare, int noWrite, int x) override {
    m_zTests.push_back({enable ? 1 : 0, compare, noWrite});
  }
  // The left edges of every rectangle sent, in order.
  std::vector<float> LeftEdges() const {
    std::vector<float> out;
    for (const Batch& b : m_batches)
      for (size_t i = 0; i < b.floats.size(); i += b.rotated ? 16 : 8) out.push_back(b.floats[i]);
    return out;
  }

  std::vector<Batch> m_batches;
  std::vector<std::string> m_log;
  // The Z-test settings sent: enable, compare, write disabled.
  std::vector<std::vector<int>> m_zTests;
  float m_depth = 0.0f;
};

class FontTest : public ::testing::Test {
 protected:
  ERFont& LoadFont(const FontFile& file) {
    EXPECT_TRUE(m_font.Load(*m_disc.Open(WriteFontFile(file)), 0));
    return m_font;
  }

  ResourceArchiveTestDisc m_disc;
  gfxrestest::ResourceGraphics m_gfx;
  ERFont m_font;
};

TEST_F(FontTest, RecordsWrittenAndReadBackAreTheSameAsTheWritersFile) {
  ERFont& font = LoadFont(FontTestFile());
  EFontData& data = font.GetFontData();
  ASSERT_EQ(data.m_sizes.GetSize(), 2);
  EXPECT_EQ(font.GetSelectedSize()->m_nominalSize, 16);
  EXPECT_EQ(font.GetHeight(), 16.0f);
  EXPECT_EQ(data.m_upperMetric, 12);
  EXPECT_EQ(data.m_lowerMetric, -4);
  EXPECT_EQ(data.m_designHeight, 16);
  EXPECT_EQ(data.m_missingGlyphAdvance, 7);
  EXPECT_EQ(data.m_lineHeight, 20);
  EXPECT_EQ(data.GetKerning('A', 'V'), -3);
  EXPECT_EQ(data.GetKerning('V', 'A'), 0);
  EXPECT_EQ((EFontKerningPair{0x41, 0x56}.GetKey()), 0x00410056u);
  const EFontCharacter* t = font.GetSelectedSize()->FindCharacter('T');
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m_left, 20);
  EXPECT_EQ(t->m_right, 30);
  EXPECT_EQ(font.GetSelectedSize()->GetPage(0)->m_width, 256);

  // The engine's own writing, read back: two sizes, in order, with their records.
  EMemoryWriteStream out;
  data.Write(out);
  std::vector<uint8_t> bytes(out.GetPos());
  for (uint32_t i = 0; i < out.GetPos(); ++i) bytes[i] = out[i];
  EFontData copy;
  EFontData::m_typeInfo.SetReadVersion(0);
  EMemoryReadStream in(bytes.data(), uint32_t(bytes.size()));
  copy.Read(in);
  ASSERT_FALSE(in.ReadFailed());
  ASSERT_EQ(copy.m_sizes.GetSize(), 2);
  EFontSize* first = copy.m_sizes.GetData(copy.m_sizes.Head());
  EFontSize* second = copy.m_sizes.GetData(copy.m_sizes.Next(copy.m_sizes.Head()));
  EXPECT_EQ(first->m_nominalSize, 16);
  EXPECT_EQ(second->m_nominalSize, 32);
  EXPECT_EQ(first->m_characters.GetSize(), 5);
  EXPECT_EQ(second->m_characters.GetSize(), 2);
  ASSERT_NE(first->FindCharacter('k'), nullptr);
  EXPECT_EQ(first->FindCharacter('k')->m_left, 40);
  EXPECT_EQ(first->GetPageCount(), 1);
  EXPECT_EQ(first->GetPage(0)->m_height, 64);
  EXPECT_EQ(copy.GetKerning('T', 'u'), -1);
  EXPECT_EQ(copy.m_lineHeight, 20);
  // Reading again replaces what the records held.
  EMemoryReadStream again(bytes.data(), uint32_t(bytes.size()));
  copy.Read(again);
  EXPECT_EQ(copy.m_sizes.GetSize(), 2);
  EXPECT_EQ(copy.m_kerning.GetSize(), 2);
}

TEST_F(FontTest, FilesWithoutAHeaderStartWithTheName) {
  FontFile bare = FontTestFile();
  bare.withHeader = false;
  ERFont font;
  ASSERT_TRUE(font.Load(*m_disc.Open(WriteFontFile(bare)), 0));
  EXPECT_EQ(font.GetFontData().m_sizes.GetSize(), 2);
}

TEST_F(FontTest, DamagedFontsFailCleanly) {
  const std::vector<uint8_t> file = WriteFontFile(FontTestFile());
  const size_t header = file.size() - WriteFontBody(FontTestFile()).size();
  for (size_t cut = header; cut < file.size(); ++cut) {
    m_disc.CloseAll();
    ERFont font;
    EXPECT_FALSE(font.Load(*m_disc.Open(file), uint32_t(cut))) << cut;
    EXPECT_EQ(font.GetSelectedSize(), nullptr);
  }
  struct Damage {
    const char* what;
    FontFile file;
  };
  std::vector<Damage> cases;
  cases.push_back({"no size", FontTestFile()});
  cases.back().file.sizes.clear();
  cases.push_back({"a glyph on a page the size lacks", FontTestFile()});
  cases.back().file.sizes[1].glyphs[1].page = 1;
  cases.push_back({"more than 64 pages", FontTestFile()});
  cases.back().file.sizes[0].pages.resize(65, {0, 16, 16});
  cases.push_back({"a stored version that is not 0", FontTestFile()});
  cases.back().file.dataVersion = 1;
  cases.push_back({"no buckets", FontTestFile()});
  cases.back().file.kerningBuckets = 0;
  cases.push_back({"a character twice", FontTestFile()});
  cases.back().file.sizes[0].glyphs[1].code = 'A';
  for (const Damage& d : cases) {
    ERFont font;
    EXPECT_FALSE(font.Load(*m_disc.Open(WriteFontFile(d.file)), 0)) << d.what;
  }
  // One glyph record referred to by two characters, and a page in place of a glyph: refused
  // without any record deleted twice.
  FontFile shared = FontTestFile();
  std::vector<uint8_t> bytes = WriteFontFile(shared);
  const std::vector<uint8_t> size0 = WriteFontSizeStructure(shared.sizes[0]);
  // The first size's structure: count, three groups, then the size's data: three words, the
  // bucket and entry counts, then a key and a reference per character.
  const size_t sizeStart = header + 4 + 4;
  const size_t sizeData = sizeStart + 4 + 3 * 10;
  const size_t secondRef = sizeData + 32;
  ASSERT_EQ(BE32At(bytes, secondRef - 4), uint32_t('V'));
  for (uint32_t target : {2u, 7u}) {  // the first character's record, the page record
    std::vector<uint8_t> bad = bytes;
    for (int i = 0; i < 4; ++i) bad[secondRef + i] = uint8_t(target >> (24 - 8 * i));
    ERFont font;
    EXPECT_FALSE(font.Load(*m_disc.Open(bad), 0)) << target;
  }
}

TEST_F(FontTest, SetSizePrefersAScaledDownSizeUpToTwiceTheHeight) {
  const struct {
    std::vector<int> sizes;
    int chosen;
  } cases[] = {
      {{16, 24, 48}, 24}, {{16, 48}, 16}, {{20, 24}, 20}, {{48, 24, 16}, 24}, {{30, 16}, 30}};
  for (const auto& c : cases) {
    FontFile f = FontTestFile();
    f.sizes.clear();
    for (int s : c.sizes) f.sizes.push_back(FontTestSize(s, "A"));
    ERFont font;
    ASSERT_TRUE(font.Load(*m_disc.Open(WriteFontFile(f)), 0));
    font.SetSize(20.0f);
    EXPECT_EQ(font.GetSelectedSize()->m_nominalSize, c.chosen) << c.sizes.size();
    EXPECT_EQ(font.GetHeight(), 20.0f);
  }
}

TEST_F(FontTest, KerningIsScaledAndRoundedAwayFromZero) {
  ERFont& font = LoadFont(FontTestFile());
  // W = 1: A (10 wide) advances 8; the pair moves V three pixels left.
  EXPECT_EQ(font.GetStringSize("AV").x, 13.0f);
  EXPECT_EQ(font.GetStringSize("VA").x, 16.0f);
  FontRecorder rc;
  font.Draw(&rc, "AV", EVec2(0.0f, 0.0f));
  EXPECT_EQ(rc.LeftEdges(), (std::vector<float>{-1.0f, 4.0f}));
  // W = 0.5: -1.5 rounds to -2.
  font.SetSize(16.0f, 0.5f);
  EXPECT_EQ(font.GetStringSize("AV").x, 4.0f);
  EXPECT_EQ(font.GetStringSize("VA").x, 6.0f);
  // Not pixel aligned: no rounding.
  font.GetSelectedSize()->m_pixelAligned = 0;
  EXPECT_EQ(font.GetStringSize("AV").x, 4.5f);
}

TEST_F(FontTest, MissingGlyphsAdvanceAndDrawNothing) {
  ERFont& font = LoadFont(FontTestFile());
  EXPECT_EQ(font.GetStringSize("A?").x, 8.0f + 7.0f);
  font.SetSize(32.0f, 0.5f);  // s = 2, W = 0.5
  EXPECT_EQ(font.GetSelectedSize()->m_nominalSize, 32);
  EXPECT_EQ(font.GetStringSize("??").x, 2 * 0.5f * 7.0f * 2.0f);
  FontRecorder rc;
  font.Draw(&rc, "?A?", EVec2(0.0f, 0.0f));
  EXPECT_EQ(rc.LeftEdges(), (std::vector<float>{6.0f}));
  // The height is (upper - lower) x s.
  EXPECT_EQ(font.GetStringSize("").y, 32.0f);
  EXPECT_EQ(font.GetLineSpacing(), 40.0f);
}

TEST_F(FontTest, AlignmentPlacesTheMeasuredString) {
  ERFont& font = LoadFont(FontTestFile());
  const EVec2 size = font.GetStringSize("Tuk");
  EXPECT_EQ(size.x, 23.0f);  // three advances of 8, T and u kerned by -1
  const struct {
    EFontAlignX x;
    EFontAlignY y;
    float left;
    float top;
  } cases[] = {{kFontAlignLeft, kFontAlignTop, 100.0f, 50.0f},
               {kFontAlignRight, kFontAlignTop, 100.0f - 23.0f, 50.0f},
               // 88.5 snapped to a whole pixel
               {kFontAlignCenterX, kFontAlignCenterY, 89.0f, 50.0f - 8.0f},
               {kFontAlignLeft, kFontAlignBottom, 100.0f, 50.0f - 16.0f}};
  for (const auto& c : cases) {
    FontRecorder rc;
    EVec2 drawn;
    font.Draw(&rc, "Tuk", EVec2(100.0f, 50.0f), c.x, c.y, &drawn);
    ASSERT_EQ(rc.m_batches.size(), 1u);
    const std::vector<float>& r = rc.m_batches[0].floats;
    EXPECT_EQ(r[0], c.left - 1.0f) << c.x << " " << c.y;
    // Top edge: y - (1 + lower x s) = y + 3.
    EXPECT_EQ(r[1], c.top + 3.0f) << c.x << " " << c.y;
    EXPECT_EQ(rc.m_depth, ERFont::kFontZValue);
  }
  // Right alignment of a 40-pixel string at 100 starts the pen at 60.
  FontFile wide = FontTestFile();
  wide.sizes[0] = FontTestSize(16, "W", 22);
  ERFont w;
  ASSERT_TRUE(w.Load(*m_disc.Open(WriteFontFile(wide)), 0));
  EXPECT_EQ(w.GetStringSize("WW").x, 40.0f);
  FontRecorder rc;
  w.Draw(&rc, "WW", EVec2(100.0f, 0.0f), kFontAlignRight);
  EXPECT_EQ(rc.LeftEdges().front(), 59.0f);
}

TEST_F(FontTest, PagesAreVisitedOnceFromTheSelectedOneInBatchesOf22) {
  FontFile two = FontTestFile();
  two.sizes[0] = FontTestSize(16, "AVTuk", 10, 2);
  ERFont paged;
  ASSERT_TRUE(paged.Load(*m_disc.Open(WriteFontFile(two)), 0));
  ERFont& plain = LoadFont(FontTestFile());
  EXPECT_EQ(paged.GetStringSize("TukAV").x, plain.GetStringSize("TukAV").x);

  FontRecorder rc;
  paged.Draw(&rc, "AVTuk", EVec2(0.0f, 0.0f));
  ASSERT_EQ(rc.m_batches.size(), 2u) << "one batch a page";
  EXPECT_EQ(rc.m_batches[0].floats.size(), 3u * 8) << "page 0: A, T, k";
  EXPECT_EQ(paged.GetSelectedPage(), 1);
  // The page in the context is drawn first next time.
  FontRecorder next;
  paged.Draw(&next, "AVTuk", EVec2(0.0f, 0.0f));
  EXPECT_EQ(next.m_batches[0].floats.size(), 2u * 8) << "page 1 first: V, u";
  paged.Select(&next);
  EXPECT_EQ(paged.GetSelectedPage(), -1);
  // A page without glyphs in the string is skipped.
  FontRecorder one;
  paged.Draw(&one, "AAT", EVec2(0.0f, 0.0f));
  EXPECT_EQ(one.m_batches.size(), 1u);

  // Texture coordinates of a glyph: u from its texels, v from its row.
  const std::vector<float>& a = rc.m_batches[0].floats;
  EXPECT_FLOAT_EQ(a[4], 0.0f / 256);
  EXPECT_FLOAT_EQ(a[6], 10.0f / 256);
  EXPECT_FLOAT_EQ(a[5], 15.0f / 64);  // bottom: (row + 1) x row height - 1
  EXPECT_FLOAT_EQ(a[7], 0.0f);
  EXPECT_EQ(rc.m_log.front(), "enable " + std::to_string(0x8040));
  EXPECT_EQ(rc.m_log.back(), "disable " + std::to_string(0x8000));

  // 30 glyphs on one page go out as 22 and 8.
  FontRecorder many;
  plain.Draw(&many, std::string(30, 'A').c_str(), EVec2(0.0f, 0.0f));
  ASSERT_EQ(many.m_batches.size(), 2u);
  EXPECT_EQ(many.m_batches[0].floats.size(), 22u * 8);
  EXPECT_EQ(many.m_batches[1].floats.size(), 8u * 8);
  // Transformed glyphs go out 11 at a time, each with its matrix block.
  EMat4 m;
  m.Id();
  FontRecorder turned;
  plain.Draw(&turned, std::string(12, 'V').c_str(), EVec2(0.0f, 0.0f), kFontAlignLeft,
             kFontAlignTop, nullptr, &m);
  ASSERT_EQ(turned.m_batches.size(), 2u);
  EXPECT_TRUE(turned.m_batches[0].rotated);
  EXPECT_EQ(turned.m_batches[0].floats.size(), 11u * 16);
}

// Puts the renderer's Z-test settings back to those of a fresh start.
struct FontZTestGuard {
  ~FontZTestGuard() {
    ENgcRC immediate;
    immediate.ZTest(true, 2, 0, 0);
  }
};

// Selecting a page sends the Z-test settings in force in the renderer back into the context, once
// a page, so that the page's shader leaves the caller's depth test as it was.
TEST_F(FontTest, SelectingAPageKeepsTheCallersZTest) {
  FontZTestGuard guard;
  ENgcRC immediate;
  immediate.ZTest(false, 7, 1, 0);
  FontFile two = FontTestFile();
  two.sizes[0] = FontTestSize(16, "AVTuk", 10, 2);
  ERFont paged;
  ASSERT_TRUE(paged.Load(*m_disc.Open(WriteFontFile(two)), 0));
  FontRecorder rc;
  paged.Draw(&rc, "AVTuk", EVec2(0.0f, 0.0f));
  EXPECT_EQ(rc.m_zTests, (std::vector<std::vector<int>>{{0, 7, 1}, {0, 7, 1}}));
  immediate.ZTest(true, 3, 0, 0);
  FontRecorder again;
  paged.Draw(&again, "A", EVec2(0.0f, 0.0f));
  EXPECT_EQ(again.m_zTests, (std::vector<std::vector<int>>{{1, 3, 0}}));
}

TEST_F(FontTest, Utf8IsConvertedWithinItsBufferAndItsTerminator) {
  unsigned short out[8];
  const struct {
    const char* text;
    std::vector<int> units;
  } cases[] = {
      {"\xC3\xA9", {0xE9}}, {"a\xE2\x82\xAC", {'a', 0x20AC}},
      {"\x80x", {'x'}},  // a stray continuation byte is skipped
      {"b\xC3", {'b'}},  // cut by the terminator: nothing read beyond it
      {"\xE2\x82", {}},
  };
  for (const auto& c : cases) {
    const int n = ERFont::ConvertUtf8(c.text, out, 8);
    EXPECT_EQ(std::vector<int>(out, out + n), c.units) << c.text;
    EXPECT_EQ(out[n], 0);
  }
  EXPECT_EQ(ERFont::ConvertUtf8("abcdefghij", out, 8), 7) << "the terminator takes the last unit";
  EXPECT_EQ(out[7], 0);

  ERFont& font = LoadFont(FontTestFile());
  const std::string longText(ERFont::kConversionUnits + 500, 'A');
  EXPECT_EQ(font.GetStringSize(longText.c_str()).x, 8.0f * (ERFont::kConversionUnits - 1));
  FontRecorder rc;
  font.Draw(&rc, "\xC3\xA9", EVec2(0.0f, 0.0f));
  EXPECT_TRUE(rc.m_batches.empty()) << "0xE9 has no glyph here";
}

TEST_F(FontTest, EffectsChangeTheGlyphMatrix) {
  fontFXcommand reveal{5, 0, 0, 3};
  for (int i = 0; i < 5; ++i) {
    EMat4 m;
    m.Id();
    m[3] = EVec4(4.0f, 5.0f, 0.0f, 1.0f);
    ERFont::ProcessFontFX(&reveal, &m, i);
    EXPECT_EQ(m[0][0] == 0.0f, i >= 3) << i;
    EXPECT_EQ(m[3][0], i >= 3 ? -10.0f : 4.0f) << i;
  }
  fontFXcommand grow{6, 0, 0, 0};
  EMat4 m;
  m.Id();
  ERFont::ProcessFontFX(&grow, &m, 0);
  EXPECT_FLOAT_EQ(m[0][0], 1.4f);
  fontFXcommand wave{2, 64, 128, 0};  // 90 degrees: y += 1
  m.Id();
  ERFont::ProcessFontFX(&wave, &m, 0);
  EXPECT_FLOAT_EQ(m[3][1], 1.0f);
  // A stateful effect works on a copy: the caller's command is unchanged by a draw.
  ERFont& font = LoadFont(FontTestFile());
  fontFXcommand jitter{1, 17, 200, 0};
  EMat4 id;
  id.Id();
  FontRecorder rc;
  font.Draw(&rc, "AVA", EVec2(0.0f, 0.0f), kFontAlignLeft, kFontAlignTop, nullptr, &id,
            kFontMatrixGlyph, &jitter);
  EXPECT_EQ(jitter.m_p1, 17);
  fontFXcommand copy = jitter;
  ERFont::ProcessFontFX(&copy, &m, 0);
  EXPECT_NE(copy.m_p1, 17) << "the next glyph's seed";
}

}  // namespace

namespace {

// Metrics at the edges of their ranges (as a damaged font may hold them) measure and draw without
// an overflowing conversion or subtraction: the sanitizers stop the test otherwise.
TEST_F(FontTest, ExtremeMetricsMeasureWithoutOverflow) {
  FontFile f = FontTestFile();
  f.sizes = {FontTestSize(16, "AV")};
  f.sizes[0].glyphs[0].left = INT32_MIN;
  f.sizes[0].glyphs[0].right = INT32_MAX;
  f.kerning = {{'A', 'V', INT32_MAX}};
  f.missingGlyphAdvance = INT32_MAX;
  ERFont& font = LoadFont(f);
  font.SetSize(16.0f, 3.0e9f);
  const EVec2 size = font.GetStringSize("AVx");
  EXPECT_FALSE(size.x == 0.0f);
  FontRecorder rc;
  font.Draw(&rc, "AVx", EVec2(0.0f, 0.0f));
}

}  // namespace
