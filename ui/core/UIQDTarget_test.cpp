// Quick-data texts and the token replacer.
#include "ui/core/UIQDTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "engine/utility/Localization.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "ui/core/UI2D.h"
#include "ui/core/UI3D.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIUpdateTable.h"

namespace {

// The filler after the terminator is not zero, so a replacer that ran past the text's end would
// pick up visible junk instead of stopping. The text may have at most 4095 units.
std::vector<unsigned short> QDBuffer(const std::u16string& text) {
  std::vector<unsigned short> units(UIQDTarget::kTextSize, 0xBEEF);
  for (size_t i = 0; i < text.size(); ++i) units[i] = text[i];
  units[text.size()] = 0;
  return units;
}

std::u16string QDText(const unsigned short* text) {
  std::u16string out;
  for (int i = 0; text && text[i]; ++i) out += char16_t(text[i]);
  return out;
}

// Gives each test a small language table and a few database records, and takes down the shared
// tables afterwards so that no registration reaches the next test.
class UIQDTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LanguageFileWriter w;
    // Nothing here sets the record Player1FirstName; the "Pip" expected for "{0.TukFirstName}"
    // comes from this text, which is why the language table is built before UIDBInit.
    w.AddUIKey("default_player1_first_name", "Pip")
        .AddUIKey("default_player1_last_name", "Tukley")
        .AddUIKey("HelloKey", "Hello {1.x} and <money>");
    const auto texts = w.TextBody();
    const auto keys = w.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()),
                                                 keys.data(), uint32_t(keys.size()), nullptr, 0));
    UIDB::UIDBInit();
    const unsigned short money[] = {'9', '9', 0};
    UIDB::UIDBSetString("tukoleons", money);
    // Both hour records hold 7, so the expected "07:7" shows the two formats apart: "%02d" pads
    // and "%d" does not.
    UIDB::UIDBSetInt("hours24", 7);
    UIDB::UIDBSetInt("hours", 7);
  }
  // Runs after the test body's own targets are destroyed, so their clean-up still finds the
  // tables.
  void TearDown() override {
    UIDB::UIDBShutdown();
    localization::UnloadLanguageStrings();
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UIAUDIO::Shutdown();
    UI3D::Shutdown();
    UI2D::Shutdown();
    UIUpdateTable::Shutdown();
  }
  // The replacer's answer and text.
  std::pair<bool, std::u16string> Sub(const std::u16string& text, const unsigned short* first,
                                      const unsigned short* second = nullptr) {
    // A fresh full-size buffer for each call, as the replacer may write up to 4096 units.
    std::vector<unsigned short> buffer = QDBuffer(text);
    const bool replaced = UIQDTarget::UIQDSubstitutionStrings(buffer.data(), first, second);
    return {replaced, QDText(buffer.data())};
  }
};

TEST_F(UIQDTargetTest, BraceAndAngleTokens) {
  const unsigned short tuk[] = {'T', 'o', 'm', 0};
  const unsigned short two[] = {'2', 0};
  struct Case {
    std::u16string text;
    bool replaced;
    std::u16string out;
  };
  // Rows marked false must also come back unchanged. An empty value still counts as replaced:
  // "tukoleonsP2" is never set and no keyboard source is installed, so "<money2>" and
  // "<kb_current>" vanish with a true answer.
  const Case cases[] = {
      {u"Hi {1.name} and <money>!", true, u"Hi Tom and <money>!"},  // only the brace form
      {u"{1.a}{2.b}.", true, u"Tom2."},
      {u"{3.x} stays", false, u"{3.x} stays"},
      {u"{0.TukFirstName} waves", true, u"Pip waves"},
      {u"{0.Other}", false, u"{0.Other}"},
      {u"{0.TukFirstName", true, u"Pip"},  // the text ends after the name: nothing read past it
      {u"{0.TukFirst", false, u"{0.TukFirst"},
      {u"{1.never closed", true, u"Tom"},
      {u"ends {", false, u"ends {"},
      {u"ends {1", false, u"ends {1"},
      {u"<hours24>:<hour>", true, u"07:7"},
      {u"<money2> <money> <unknown>", true, u" 99 <unknown>"},
      {u"<unknown> only", false, u"<unknown> only"},
      {u"plain text", false, u"plain text"},
      {u"<kb_current>!", true, u"!"},
  };
  for (const Case& c : cases) {
    const auto result = Sub(c.text, tuk, two);
    EXPECT_EQ(result.first, c.replaced) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(result.second, c.out) << std::string(c.text.begin(), c.text.end());
  }
  // Absent argument texts (the quick-data target passes none) leave the token out.
  EXPECT_EQ(Sub(u"a{1.x}b{2.y}c", nullptr), std::make_pair(true, std::u16string(u"abc")));
}

TEST_F(UIQDTargetTest, ResultsStopAtTheEndOfTheBuffer) {
  // 4,000 characters and a 200-character argument: the result keeps 4,095.
  std::u16string text(4000, u'a');
  // The 4,000 letters leave room for 95 of the argument's 200, hence the last unit "b".
  text += u"{1.}";
  std::vector<unsigned short> arg(201, 'b');
  arg[200] = 0;
  auto result = Sub(text, arg.data());
  EXPECT_TRUE(result.first);
  EXPECT_EQ(result.second.size(), 4095u);
  EXPECT_EQ(result.second.back(), u'b');
  // The angle form: 2,000 money tokens of 60 characters each.
  std::vector<unsigned short> sixty(61, 'm');
  sixty[60] = 0;
  UIDB::UIDBSetString("tukoleons", sixty.data());
  std::u16string tokens;
  // 500 tokens of 7 characters make 3,500 units, which fit the buffer. Only the output overflows:
  // 68 values fill 4,080 units and the 69th is cut after 15.
  for (int i = 0; i < 500; ++i) tokens += u"<money>";
  result = Sub(tokens, nullptr);
  EXPECT_TRUE(result.first);
  EXPECT_EQ(result.second.size(), 4095u);
}

TEST_F(UIQDTargetTest, MoviesReadTextsThroughTheRouter) {
  UIRouter router;
  UIQDTarget target;
  // The target registered just "qd:", so this also shows that the router passes a longer name with
  // that beginning to it.
  char* text = router.GetVariable("qd:NewUIStrings:any:HelloKey");
  ASSERT_NE(text, nullptr);
  // No argument texts: the brace token is left out, and the angle token then stays.
  EXPECT_STREQ(text, "Hello  and <money>");
  TuksKelFreeFunc(text);
  // An unknown table is answered with an allocated empty text, not null, so it has to be freed as
  // well.
  char* other = router.GetVariable("qd:Unknown:x:HelloKey");
  ASSERT_NE(other, nullptr);
  EXPECT_STREQ(other, "");
  TuksKelFreeFunc(other);
  EXPECT_EQ(target.GetVariable("qd:a:b"), nullptr) << "shorter than 7";
  EXPECT_EQ(target.GetVariable(nullptr), nullptr);
  // The plain lookup knows "HUDStrings" and leaves both tokens in place.
  EXPECT_EQ(QDText(UIQDTarget::GetQuickdataText("qd:HUDStrings:f:HelloKey")),
            u"Hello {1.x} and <money>");
  EXPECT_EQ(UIQDTarget::GetQuickdataText("qd:Other:f:HelloKey"), nullptr);
  // A house-data key is a house's name: found, and the fixed empty text.
  const unsigned short* house = UIQDTarget::GetQuickdataText("qd:HouseData:f:house 01");
  ASSERT_NE(house, nullptr);
  EXPECT_EQ(house[0], 0);
  // A 200-character key is cut to 127 and finds nothing: the text reads as the cut key.
  std::string longKey = "qd:NewUIStrings:f:" + std::string(200, 'k');
  char* cut = target.GetVariable(longKey.c_str());
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(std::string(cut), std::string(127, 'k'));
  TuksKelFreeFunc(cut);
}

TEST_F(UIQDTargetTest, AnswersOfFourThousandWideCharactersAreCutAtACharacter) {
  // 4,095 three-byte characters do not fit 8,192 bytes: the answer ends on a whole character.
  LanguageFileWriter w;
  // The three bytes are one character in UTF-8 and one unit in the wide text, so 4,095 of them
  // just fill the working buffer.
  std::string euros;
  for (int i = 0; i < 4095; ++i) euros += "\xE2\x82\xAC";
  w.AddUIKey("Euros", euros);
  const auto texts = w.TextBody();
  const auto keys = w.KeyBody();
  ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                               uint32_t(keys.size()), nullptr, 0));
  UIQDTarget target;
  char* answer = target.GetVariable("qd:NewUIStrings:f:Euros");
  ASSERT_NE(answer, nullptr);
  const size_t length = std::strlen(answer);
  // One of the 8,192 bytes is the terminator; 8,191 bytes hold 2,730 whole characters of three
  // bytes, which is 8,190. The remainder check below would catch a character cut in the middle.
  EXPECT_EQ(length, 8190u);
  EXPECT_EQ(length % 3, 0u);
  TuksKelFreeFunc(answer);
}

}  // namespace
