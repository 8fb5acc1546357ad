/*
 * Checks the writer's exact bytes against hand-written arrays, then feeds a text and key body to
 * the localization lookup and reads the text back by its UI key.
 */
#include "tools/locfiles/LanguageFileWriter.h"

#include <gtest/gtest.h>

#include "engine/utility/Localization.h"

namespace {

TEST(LanguageFileWriter, WritesBigEndianBodiesWithByteOffsets) {
  LanguageFileWriter w;
  w.Add(-2, "Hi").Add(0x01020304, "\xC3\xA9").AddFemale(7, 8);
  EXPECT_EQ(w.TextBody(), (std::vector<uint8_t>{0, 0, 0, 1, 0, 'H', 0, 'i', 0, 0, 0, 0xE9, 0, 0}));
  // The id -2 is stored as FF FF FF FE. The second offset is 6 because "Hi" takes two UTF-16 units
  // plus a zero unit, 3 * 2 bytes, counted from after the version word.
  EXPECT_EQ(w.KeyBody(), (std::vector<uint8_t>{0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 0, 1, 2,
                                               3, 4, 0, 0, 0, 6}));
  EXPECT_EQ(w.GenderBody(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 8}));
  const auto files = w.ResourceFiles("loc_be_DUT_NL");
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].name, "loc_be_DUT_NL.strings");
  EXPECT_EQ(files[1].name, "loc_be_DUT_NL.keys");
  EXPECT_EQ(files[2].name, "loc.gender");
  EXPECT_EQ(w.ResourceFiles("x", false).size(), 2u);
}

TEST(LanguageFileWriter, UIKeysHashLikeTheLookup) {
  LanguageFileWriter w;
  w.AddUIKey("time format", "<hour>");
  const auto texts = w.TextBody();
  const auto keys = w.KeyBody();
  // The bodies must stay in named variables, since the call gets raw pointers into them.
  ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                               uint32_t(keys.size()), nullptr, 0));
  const unsigned short* text = localization::GetLocalizedUIString("time format");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text[0], '<');
  localization::UnloadLanguageStrings();
}

}  // namespace
