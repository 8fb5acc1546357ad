// The UI database's table and the movies' "uidb:" names through the router.
#include "ui/core/UIDB.h"

#include <gtest/gtest.h>

#include <string>

#include "base/memory/FPHeap.h"
#include "engine/utility/Localization.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "ui/core/UI2D.h"
#include "ui/core/UI3D.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIUpdateTable.h"

namespace {

// Stops at the terminator. A null text gives an empty string, so a missing record fails a
// comparison with a non-empty text instead of crashing the test.
std::u16string UIDBText(const unsigned short* text) {
  std::u16string out;
  for (int i = 0; text && text[i]; ++i) out += char16_t(text[i]);
  return out;
}

class UIDBTest : public ::testing::Test {
 protected:
  // The language table must exist before UIDBInit, because the name records that the first test
  // reads take their texts from these two keys. If the table cannot be built, the assertion leaves
  // SetUp before the database is filled.
  void SetUp() override {
    LanguageFileWriter w;
    w.AddUIKey("default_player1_first_name", "Pip").AddUIKey("default_player1_last_name", "Tukley");
    const auto texts = w.TextBody();
    const auto keys = w.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()),
                                                 keys.data(), uint32_t(keys.size()), nullptr, 0));
    UIDB::UIDBInit();
  }
  // A test's router and target are locals of its body, so they are gone before this runs and the
  // tables outlive them. Clearing the shared tables keeps one test's entries from reaching the
  // next.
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
  // The router's answer as a text ("(null)" for none), freed.
  std::string Get(UIRouter& router, const char* name) {
    char* answer = router.GetVariable(name);
    if (!answer) return "(null)";
    std::string text = answer;
    TuksKelFreeFunc(answer);
    return text;
  }
};

TEST_F(UIDBTest, InitialValuesAndTypedAccess) {
  EXPECT_EQ(UIDB::UIDBGetInt("mins"), 34);
  EXPECT_EQ(UIDB::UIDBGetInt("RUQ_gender"), 8192);
  EXPECT_EQ(UIDB::UIDBGetInt("RUQ_neighborID"), -1);
  EXPECT_EQ(UIDBText(UIDB::UIDBGetString("Player1FirstName")), u"Pip");
  EXPECT_EQ(UIDBText(UIDB::UIDBGetString("FamilyName")), u"Tukley");
  EXPECT_EQ(UIDBText(UIDB::UIDBGetString("Item_Count11")), u"11");
  EXPECT_EQ(UIDBText(UIDB::UIDBGetString("PartTime")), u" (Part-Time)");
  // The record exists, but as an integer. Both name and type must match, so the text lookup finds
  // nothing.
  EXPECT_EQ(UIDB::UIDBGetString("mins"), nullptr) << "wrong type";
  EXPECT_EQ(UIDB::UIDBGetInt("meridian"), 0);
  EXPECT_FALSE(UIDB::UIDBSetFloat("mins", 1.5f)) << "no float records";
  EXPECT_EQ(UIDB::UIDBGetFloat("mins"), 0.0f);
  EXPECT_TRUE(UIDB::UIDBSetInt("hours", 7));
  EXPECT_FALSE(UIDB::UIDBSetInt("nothing", 7));

  // A text of 80 characters keeps its first 63.
  std::u16string eighty(80, u'x');
  // Cycling through the alphabet makes each position checkable: the last character kept, at index
  // 62, is 'k' (62 % 26 = 10). A run of equal letters would only prove the length.
  for (int i = 0; i < 80; ++i) eighty[i] = char16_t('a' + i % 26);
  std::vector<unsigned short> units(eighty.begin(), eighty.end());
  // The range copied from the string leaves out its terminator, which the setter needs to find the
  // end.
  units.push_back(0);
  EXPECT_TRUE(UIDB::UIDBSetString("TukName", units.data()));
  EXPECT_EQ(UIDBText(UIDB::UIDBGetString("TukName")), eighty.substr(0, 63));

  UIDB::UIDBShutdown();
  EXPECT_EQ(UIDB::UIDBGetInt("mins"), 0);
  EXPECT_FALSE(UIDB::UIDBSetInt("mins", 1));
  EXPECT_EQ(UIDB::UIDBGetString("TukName"), nullptr);
  UIDB::UIDBInit();
  EXPECT_EQ(UIDB::UIDBGetInt("hours"), 12) << "initialised afresh";
}

TEST_F(UIDBTest, MoviesReadAndWriteThroughTheRouter) {
  UIRouter router;
  UIDBTarget target;
  EXPECT_EQ(Get(router, "uidb:i:mins"), "34");
  EXPECT_EQ(Get(router, "uidb:i:hours"), "12");
  // A text request for an integer record gets no answer at all, whereas an integer request for an
  // unknown name below still gets "0".
  EXPECT_EQ(Get(router, "uidb:s:hours"), "(null)");
  EXPECT_EQ(Get(router, "uidb:s:meridian"), "PM");
  EXPECT_EQ(Get(router, "uidb:x:mins"), "(null)");
  EXPECT_EQ(Get(router, "uidb:i:mins:extra"), "34") << "a third colon's segment is ignored";
  EXPECT_EQ(Get(router, "uidb:i:nothing"), "0");

  struct Set {
    const char* name;
    const char* value;
    int mins;
  };
  // The rows run in order on one record, so a row that must change nothing repeats the value left
  // by the row before it.
  const Set sets[] = {
      {"uidb:i:mins", "12", 12},       {"uidb:i:mins", "abc", 12},    // not a number: unchanged
      {"uidb:i:mins", "-7", -7},       {"uidb:i:mins:x", "5", -7},    // a third colon: nothing
      {"uidb::mins", "5", -7},         {"uidb:i:", "5", -7},
      {"uidbX:i:mins", "8", 8},  // four characters route a set
  };
  for (const Set& s : sets) {
    router.SetVariable(s.name, s.value);
    EXPECT_EQ(UIDB::UIDBGetInt("mins"), s.mins) << s.name << " = " << s.value;
  }
  // The literal is split because the 'b' would otherwise be read as another digit of the hex
  // escape. The two bytes C3 A9 become the single unit 00E9, and turn back into two bytes when
  // read.
  router.SetVariable("uidb:s:TukName", "Z\xC3\xA9" "bra");
  EXPECT_EQ(UIDBText(UIDB::UIDBGetString("TukName")), u"Z\u00e9bra");
  EXPECT_EQ(Get(router, "uidb:s:TukName"), "Z\xC3\xA9" "bra");
}

}  // namespace
