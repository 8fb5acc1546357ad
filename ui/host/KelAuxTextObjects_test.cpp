// What a text object shows for a field's content: the screens' "getloc:" answers, quick-data and
// UI-database texts, keys of the language table, substitution tokens, and every name or key that
// finds nothing shown as itself (never as an empty text).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ELocString.h"
#include "engine/utility/Localization.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "ui/core/CBFunctor.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIStrings.h"
#include "ui/host/KelAuxTextObjects.h"
#include "ui/player/KelUserFunctions.h"

namespace {

std::string TextUtf8(const unsigned short* text) {
  std::string out;
  for (int i = 0; text && text[i]; ++i) {
    const unsigned c = text[i];
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A screen answering one localizable name with a household's name.
struct TextTestScreen {
  TextTestScreen() {
    answer = makeFunctor(static_cast<CBFunctor1wRet<const char*, unsigned short*>*>(nullptr),
                         *this, &TextTestScreen::Answer);
  }
  unsigned short* Answer(const char*) {
    static const char kName[] = "Larkspur";
    auto* out = static_cast<unsigned short*>(gKelFuncs.allocate(sizeof kName * 2));
    for (size_t i = 0; i < sizeof kName; ++i) out[i] = static_cast<unsigned char>(kName[i]);
    ++asked;
    return out;
  }
  CBFunctor1wRet<const char*, unsigned short*> answer;
  int asked = 0;
};

class KelAuxTextObjectTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_funcs = gKelFuncs;
    gKelFuncs.allocate = [](unsigned long size) -> void* { return ::operator new(size); };
    gKelFuncs.free = [](void* block) { ::operator delete(block); };
    LanguageFileWriter w;
    w.AddKey("mainmenu_entry_0", "New game")
        .AddKey("price_tag", "Price <money>")
        .AddKey("accented", "Parties sauvegardées")
        .AddUIKey("AMM_loadGame", "Saved games");
    const auto texts = w.TextBody();
    const auto keys = w.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()),
                                                 keys.data(), uint32_t(keys.size()), nullptr, 0));
    UIDB::UIDBInit();
    const char16_t robin[] = u"Robin";
    const char16_t money[] = u"§20";
    UIDB::UIDBSetString("TukName", reinterpret_cast<const unsigned short*>(robin));
    UIDB::UIDBSetString("tukoleons", reinterpret_cast<const unsigned short*>(money));
    GetLocalizableCommandTable::Instance()->InstallCommand("TST_familyName", m_screen.answer);
  }
  void TearDown() override {
    GetLocalizableCommandTable::Instance()->UnInstallAllCommands(m_screen.answer);
    UIDB::UIDBShutdown();
    localization::UnloadLanguageStrings();
    gKelFuncs = m_funcs;
  }
  std::string Shown(const char* content) {
    std::vector<unsigned short> wide(kKelAuxTextWideUnits, 0xFFFF);
    KelAuxTextObjectText(content, wide.data());
    return TextUtf8(wide.data());
  }

  TextTestScreen m_screen;
  KelUserFunctions m_funcs;
};

TEST_F(KelAuxTextObjectTextTest, EachKindOfContentShowsItsTextAndAMissingOneShowsItsName) {
  struct Case {
    const char* content;
    const char* shown;
  };
  const Case cases[] = {
      // A screen's answer, and a name no screen registered.
      {"getloc:TST_familyName", "Larkspur"},
      {"getloc:TST_nobody", "TST_nobody"},
      // Quick-data texts of the UI table; a missing key shows the key.
      {"qd:NewUIStrings:x:AMM_loadGame", "Saved games"},
      {"qd:NewUIStrings:x:AMM_noSuchTitle", "AMM_noSuchTitle"},
      // UI-database strings; a missing record shows its name.
      {"uidb:s:TukName", "Robin"},
      {"uidb:s:NoSuchRecord", "NoSuchRecord"},
      // Keys of the main table, with the tokens replaced; a missing key shows the key.
      {"mainmenu_entry_0", "New game"},
      {"price_tag", "Price §20"},
      {"accented", "Parties sauvegardées"},
      {"mainmenu_entry_9", "mainmenu_entry_9"},
      // Plain words are shown as they are, with the tokens replaced.
      {"Funds <money>", "Funds §20"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.content), c.shown) << c.content;
  EXPECT_EQ(m_screen.asked, 1) << "the screen is asked once, and its answer freed";
}

TEST_F(KelAuxTextObjectTextTest, AScreenTextWhoseKeyIsMissingShowsTheKey) {
  // What the screens build their answers from: a UI text with a key but no text reads as the key;
  // a found text as itself; a handle without a key, or an empty text, as nothing.
  EXPECT_EQ(TextUtf8(UIGetNewUIString("AMM_loadGame").c_str()), "Saved games");
  EXPECT_EQ(TextUtf8(UIGetNewUIString("AMM_noSuchTitle").c_str()), "AMM_noSuchTitle");
  EXPECT_EQ(TextUtf8(UIGetNewUIString("AMM_noSuchTitle").c_str()),
            TextUtf8(ELocString(UIGetNewUIString("AMM_noSuchTitle")).c_str()))
      << "the same marker each time";
  EXPECT_FALSE(UIGetNewUIString("AMM_noSuchTitle").IsValid()) << "still reported as missing";
  EXPECT_EQ(TextUtf8(ELocString().c_str()), "");
  ELocString empty;
  const unsigned short nothing[1] = {0};
  empty.SetPtrKey("AMM_emptyText");
  empty.SetPtr(nothing);
  EXPECT_EQ(TextUtf8(empty.c_str()), "") << "a found empty text stays empty";
}

}  // namespace
