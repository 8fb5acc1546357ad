/*
 * Drives the inset through requests and updates and checks when it starts, restarts, ends and what
 * it frames. The fixture replaces the shared links with empty ones plus a HUD switch and sets the
 * frame time to one second, so a number of Update calls equals a number of seconds. Draw is not
 * called; the checks read the accessors. The font test supplies its own resource archives and
 * follows the font's reference count as insets come and go.
 */
#include "game/world/EPictureInPicture.h"

#include <gtest/gtest.h>

#include "engine/core/EEngine.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/simulator/objects/cXObject.h"
#include "tools/gfxres/FontGenerator.h"
#include "tools/gfxres/FontWriter.h"

namespace {

// At file level because the links are plain function pointers, whose lambdas cannot capture a
// fixture member.
bool s_pipHud = true;

class PictureInPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The links and _dt are shared by the whole program, so both are saved here and put back in
    // TearDown.
    m_savedLinks = EPictureInPicture::s_links;
    EPictureInPicture::s_links = PictureInPictureLinks();
    EPictureInPicture::s_links.hudVisible = [] { return s_pipHud; };
    s_pipHud = true;
    m_savedDt = _dt;
    _dt = 1.0f;
  }
  void TearDown() override {
    EPictureInPicture::s_links = m_savedLinks;
    _dt = m_savedDt;
  }
  void Seconds(EPictureInPicture& pip, int n) {
    for (int i = 0; i < n; ++i) pip.Update();
  }
  PictureInPictureLinks m_savedLinks;
  float m_savedDt = 0.0f;
  cXObject m_tuk, m_other;
};

TEST_F(PictureInPictureTest, ARepeatedRequestRestartsAndAnotherObjectIsIgnored) {
  EPictureInPicture pip;
  pip.DoPictureInPicture(true, &m_tuk, true, 30000, 3, 2, false, false, nullptr, false);
  ASSERT_TRUE(pip.IsPipActive());
  EXPECT_FLOAT_EQ(pip.GetDuration(), 30.0f);
  EXPECT_EQ(pip.GetSize(), 2);
  Seconds(pip, 5);
  EXPECT_FLOAT_EQ(pip.GetElapsed(), 5.0f);
  // An inset for m_tuk is active, so the request changes neither the subject nor the 5 seconds
  // already counted.
  pip.DoPictureInPicture(true, &m_other, true, 30000, 3, 1, false, false, nullptr, false);
  EXPECT_EQ(pip.GetSubject(), &m_tuk);
  EXPECT_FLOAT_EQ(pip.GetElapsed(), 5.0f);
  // The size differs from the first request, which shows that a restart takes over the new values
  // as well as clearing the time.
  pip.DoPictureInPicture(true, &m_tuk, true, 30000, 3, 1, false, false, nullptr, false);
  EXPECT_TRUE(pip.IsPipActive());
  EXPECT_FLOAT_EQ(pip.GetElapsed(), 0.0f);
  EXPECT_EQ(pip.GetSize(), 1);
  // Off, and an ignored request.
  pip.DoPictureInPicture(false, &m_tuk, true, 30000, 3, 1, false, false, nullptr, false);
  EXPECT_FALSE(pip.IsPipActive());
  // The inset is off at this point, so it is the ignore flag alone that stops the request.
  pip.DoPictureInPicture(true, &m_tuk, true, 30000, 3, 1, false, true, nullptr, false);
  EXPECT_FALSE(pip.IsPipActive());
}

TEST_F(PictureInPictureTest, TimedInsetsEndAtTheirTimeOrAtTwoMinutesAndUntimedOnesNever) {
  const struct {
    int durationMs;
    // The 30 second case reaches its time in update 30 and is last seen after 29. The 200 second
    // case needs more than 120 and so survives update 120, while the 120 second case already ends
    // there by reaching its own duration.
    int lastShownSecond;  // -1: still shown after 1000 s
  } cases[] = {{30000, 29}, {200000, 120}, {120000, 119}, {0, -1}, {-5, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.durationMs);
    EPictureInPicture pip;
    pip.DoPictureInPicture(true, &m_tuk, true, c.durationMs, 3, 2, false, false, nullptr, false);
    if (c.lastShownSecond < 0) {
      EXPECT_FLOAT_EQ(pip.GetDuration(), -1.0f);
      Seconds(pip, 1000);
      EXPECT_TRUE(pip.IsPipActive());
      continue;
    }
    Seconds(pip, c.lastShownSecond);
    EXPECT_TRUE(pip.IsPipActive());
    Seconds(pip, 1);
    EXPECT_FALSE(pip.IsPipActive());
  }
}

TEST_F(PictureInPictureTest, TheHiddenHudOrTheDebugOptionDecideWhetherItShows) {
  EPictureInPicture pip;
  pip.DoPictureInPicture(true, &m_tuk, true, 0, 3, 2, false, false, nullptr, false);
  // The inset has no time limit, so the hidden HUD is the one thing that can end it here.
  s_pipHud = false;
  pip.Update();
  EXPECT_FALSE(pip.IsPipActive());
  s_pipHud = true;
  // Static, so that the captureless lambda below can read it.
  static cXObject* s_selected = nullptr;
  s_selected = &m_tuk;
  EPictureInPicture::s_links.selectedPerson = [] { return s_selected; };
  EPictureInPicture::s_links.debugOption = [] { return true; };
  // A single update both makes the debug request and counts its first second, without ending it.
  pip.Update();
  ASSERT_TRUE(pip.IsPipActive());
  EXPECT_EQ(pip.GetSubject(), &m_tuk);
  EXPECT_FLOAT_EQ(pip.GetDuration(), 100.0f);
  EXPECT_EQ(pip.GetSize(), 2);
}

TEST_F(PictureInPictureTest, AnObjectWithoutARenderInstanceIsFramedWithRadiusTwoAtItsTile) {
  // Values that GetFocus would not produce here, so the checks prove that it writes both outputs.
  EVec3 target(9.0f);
  float radius = 0.0f;
  EPictureInPicture::GetFocus(&m_tuk, target, radius);
  EXPECT_FLOAT_EQ(radius, 2.0f);
  const EVec3 tile = m_tuk.GetCTilePt().GetEVec3M();
  EXPECT_EQ(target.x, tile.x);
  EXPECT_EQ(target.y, tile.y);
}

TEST_F(PictureInPictureTest, TheInsetIsATenthOfTheScreenWidePerSizeStep) {
  EPictureInPicture pip;
  pip.DoPictureInPicture(true, &m_tuk, true, 0, 3, 2, false, false, nullptr, false);
  float r[4];
  pip.GetPIPRect(r);
  EXPECT_FLOAT_EQ(r[0], 1.015625f);
  EXPECT_FLOAT_EQ(r[1], 0.0892857f);
  // Size 2 counts as three steps: 0.1 * (2 + 1) = 0.3.
  EXPECT_NEAR(r[2] - r[0], 0.3f, 1e-6f);
  EXPECT_NEAR(EPictureInPicture::ClampToPixelX(-0.5f), 0.5f, 1e-6f);
  // A positive value gains the constant twice, once inside the absolute value and once outside.
  EXPECT_NEAR(EPictureInPicture::ClampToPixelY(0.25f), 0.25f + 2.0f * 0.00111607f, 1e-6f);
}

// Each inset holds a reference to the game font, at size 36, and gives it back when it goes;
// without a game font (no link, or a font the archive lacks) it holds none.
TEST_F(PictureInPictureTest, AnInsetHoldsTheGameFontAtSizeThirtySixWhileItExists) {
  ResourceArchiveTestDisc disc;
  GeneratedFont generated = GenerateFont("Tuk", 0);
  generated.font.name = "INSETFONT";
  disc.AddType("fonts", {{"INSETFONT", WriteFontFile(generated.font)}});
  // The shader archive is empty, so the insets are constructed without relying on any frame piece.
  disc.AddType("shaders", {});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([] {
    gfxrestest::ResourceGraphics gfx;
    restest::ManagerScope fonts(_fontman, "fonts");
    restest::ManagerScope shaders(_shaderman, "shaders");
    {
      // SetUp left gameFontId null, so no font is even looked for.
      EPictureInPicture unlinked;
      EXPECT_EQ(unlinked.GetFont(), nullptr);
    }
    // This id is not 0 but no font has it, which tests the manager's own check.
    EPictureInPicture::s_links.gameFontId = [] { return EResourceManager::CalcId("NOSUCHFONT"); };
    {
      EPictureInPicture missing;
      EXPECT_EQ(missing.GetFont(), nullptr);
    }
    EPictureInPicture::s_links.gameFontId = [] { return EResourceManager::CalcId("INSETFONT"); };
    // On the heap, so that the inset can be destroyed before the final check while the font
    // manager still exists.
    auto* first = new EPictureInPicture();
    ERFont* font = first->GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetResId(), EResourceManager::CalcId("INSETFONT"));
    EXPECT_EQ(font->GetNumRefs(), 1);
    EXPECT_FLOAT_EQ(font->GetHeight(), 36.0f * ERFont::m_vScaler.y);
    {
      EPictureInPicture second;
      EXPECT_EQ(second.GetFont(), font);
      // Both insets share one font object; the second adds a reference and gives it back at the
      // end of its scope.
      EXPECT_EQ(font->GetNumRefs(), 2);
    }
    EXPECT_EQ(font->GetNumRefs(), 1);
    delete first;
    EXPECT_EQ(_fontman.GetRef("INSETFONT"), nullptr) << "the last reference went with the inset";
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
