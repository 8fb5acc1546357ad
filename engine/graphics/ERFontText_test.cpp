// A line of text in a font generated from the console's built-in glyphs, drawn through a render
// context and executed by the console renderer into a picture compared with the reviewed golden
// picture (TUKS_UPDATE_GOLDEN=1 rewrites it). The text's rectangles are recorded, then drawn by
// the console's rectangle path in the view's 0 to 1 units, with the glyph page the generator
// stores bottom row first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/EDL.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/GXPngWriter.h"
#include "platform/mtx/mtx.h"
#include "tools/gfxres/FontGenerator.h"

namespace {

// The glyph page as the graphics processor samples it.
class TextPageTexture : public ETexture {
 public:
  TextPageTexture(std::vector<uint8_t> texels, int width, int height)
      : m_texels(std::move(texels)) {
    m_memory.reset(new (std::align_val_t(32)) uint8_t[m_texels.size()]);
    std::copy(m_texels.begin(), m_texels.end(), m_memory.get());
    GXInitTexObj(&m_object, m_memory.get(), uint16_t(width), uint16_t(height), GX_TF_I4, GX_CLAMP,
                 GX_CLAMP, GX_FALSE);
    GXInitTexObjFilter(&m_object, GX_NEAR, GX_NEAR);
  }
  void Select(int map) override { GXLoadTexObj(&m_object, GXTexMapID(map)); }
  void UpdateBegin(ETextureUpdateType) override {}
  void UpdateEnd() override {}

 private:
  struct AlignedDelete {
    void operator()(uint8_t* p) const { ::operator delete[](p, std::align_val_t(32)); }
  };
  std::vector<uint8_t> m_texels;
  std::unique_ptr<uint8_t[], AlignedDelete> m_memory;
  GXTexObj m_object;
};

std::string TextGoldenDir() { return gxgolden::GoldenDirBeside(__FILE__); }

// The console context draws rectangle lists at once; this one records them, as a list does on
// other consoles.
class TextRecordingRC : public ENgcRC {
 public:
  void RectList(int count, float* rects, const EVec4& colour, float depth) override {
    ERC::RectList(count, rects, colour, depth);
  }
};

TEST(FontTextTest, ALineInAGeneratedFontMatchesTheGoldenPicture) {
  constexpr int kWidth = 320;
  constexpr int kHeight = 64;
  GXHostReset();
  _ngcRenderer.InitGXVertexFormats();
  _ngcRenderer.ResetExecutionState();
  gfxrestest::ResourceGraphics gfx;
  ResourceArchiveTestDisc disc;

  const GeneratedFont generated = GenerateFont("Tuks play!", 0);
  ERFont font;
  ASSERT_TRUE(font.Load(*disc.Open(WriteFontFile(generated.font)), 0));
  font.SetColor(EVec4(1.0f, 0.85f, 0.4f, 1.0f));

  // The text, recorded into a display list.
  TextRecordingRC text;
  text.Init(kRCDisplayList);
  EVec2 size;
  font.Draw(&text, "Tuks play!", EVec2(kWidth / 2.0f, kHeight / 2.0f), kFontAlignCenterX,
            kFontAlignCenterY, &size);
  text.Terminate();
  std::unique_ptr<EDL> list(text.DetachList());
  EXPECT_GT(size.x, 80.0f);

  // Its rectangles, in the view's 0 to 1 units.
  std::vector<float> rectangles;
  EVec4 colour;
  int rects = 0;
  for (const gfxtest::Command& c : gfxtest::DecodeList(list.get())) {
    if (c.op != EDLOp::RectList) continue;
    const float* r = EDLEntry::GetPtr<const float>(c.entry, 1);
    colour = EVec4(EDLEntry::GetFloat(c.entry, 2), EDLEntry::GetFloat(c.entry, 3),
                   EDLEntry::GetFloat(c.entry, 4), EDLEntry::GetFloat(c.entry, 5));
    for (int i = 0; i < c.entry->GetCount(); ++i, r += 8, ++rects) {
      rectangles.insert(rectangles.end(), {r[0] / kWidth, r[1] / kHeight, r[2] / kWidth,
                                           r[3] / kHeight, r[4], r[5], r[6], r[7]});
    }
  }
  ASSERT_EQ(rects, 10) << "one rectangle a glyph; the space has a glyph too";

  ENgcRC rc;
  rc.Init(kRCImmediate);
  ngctest::OrthoView(rc, kWidth, kHeight, 0.0f, float(kHeight), 0.0f, float(kWidth));
  TRect<float> scissor(0.0f, 0.0f, kWidth - 2.0f, kHeight - 2.0f);
  rc.Scissor(&scissor);
  EMat4 identity;
  identity.Id();
  rc.ViewMatrix(&identity, 0, 0.0f);
  rc.SetGeometryModes(0);
  rc.ModelMatrices(&identity, 1);
  TextPageTexture page(generated.page, generated.pageWidth, generated.pageHeight);
  rc.Texture(&page, 0);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  rc.RectList(rects, rectangles.data(), colour, 0.0f);
  rc.Texture(nullptr, 0);
  GXDrawDone();

  std::vector<uint8_t> rgb;
  ASSERT_TRUE(GXHostReadEfb(0, 0, kWidth, kHeight, rgb));
  EXPECT_TRUE(gxgolden::MatchesGolden(TextGoldenDir(), "font_text_line", rgb, kWidth, kHeight));
  rc.Terminate();
  delete rc.DetachList();
}

}  // namespace
