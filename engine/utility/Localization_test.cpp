/*
 * Checks the string table from both ends: bodies built in memory go straight to
 * BuildLanguageTable, and the last test loads resources through the binary manager.
 * LanguageFileWriter supplies the bodies, and LocTestUtf8 turns the wide results into strings that
 * can be compared and printed. The table under test is global, so the fixture unloads it after
 * each test. The cases cover lookups by each kind of key, missing ids, malformed bodies and the
 * choice of language.
 */
#include "engine/utility/Localization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "base/StdC.h"
#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/locfiles/LanguageFileWriter.h"

namespace {

// A null text becomes "(null)", so a missing text can be expected like any other value and does
// not crash the comparison.
std::string LocTestUtf8(const unsigned short* text) {
  if (!text) return "(null)";
  char out[1024];
  Qv::StdC::CopyUCS2ToUTF8(text, -1, out, sizeof out);
  return out;
}

// The bodies are destroyed on return, so each later lookup also shows that the table does not
// point into them.
bool LocTestBuild(const LanguageFileWriter& writer, bool withGender = true) {
  const std::vector<uint8_t> texts = writer.TextBody();
  const std::vector<uint8_t> keys = writer.KeyBody();
  const std::vector<uint8_t> gender = writer.GenderBody();
  return localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                          uint32_t(keys.size()), withGender ? gender.data() : nullptr,
                                          uint32_t(withGender ? gender.size() : 0));
}

class LocalizationTest : public ::testing::Test {
 protected:
  // Texts registered for resource files are not removed by this, so a test that registers one has
  // to unregister it itself.
  void TearDown() override { localization::UnloadLanguageStrings(); }
};

TEST_F(LocalizationTest, LooksUpByIdKeyUIKeyAndFemaleForm) {
  LanguageFileWriter writer;
  writer.AddKey("job_Chef", "Chef")
      .AddKey("job_Chef_female", "Cheffe")
      .Add(7, "first of seven")
      .Add(-3, "negative")
      .Add(7, "second of seven")
      .AddUIKey("DEF_Grade", "Grade")
      .AddKey("caf\xC3\xA9", "accented key")
      .AddFemale(LanguageFileWriter::KeyId("job_Chef"), LanguageFileWriter::KeyId("job_Chef_female"));
  ASSERT_TRUE(LocTestBuild(writer));
  using localization::GetLocalizedString;
  const int chef = LanguageFileWriter::KeyId("job_Chef");
  EXPECT_EQ(LocTestUtf8(GetLocalizedString(chef)), "Chef");
  EXPECT_EQ(LocTestUtf8(GetLocalizedString("job_Chef")), "Chef");
  EXPECT_EQ(LocTestUtf8(GetLocalizedString(chef, true)), "Cheffe");
  EXPECT_EQ(LocTestUtf8(GetLocalizedString(chef, false)), "Chef");
  // Two entries share id 7; the stable sort keeps them in the order they were added, and the
  // lookup takes the first.
  EXPECT_EQ(LocTestUtf8(GetLocalizedString(7)), "first of seven");
  // Id 7 has no gender pair, so asking for the female form leaves the id as it is.
  EXPECT_EQ(LocTestUtf8(GetLocalizedString(7, true)), "first of seven");
  // Ids are ordered as signed numbers, so -3 sorts before 7 and the binary search has to compare
  // in the same way.
  EXPECT_EQ(LocTestUtf8(GetLocalizedString(-3)), "negative");
  EXPECT_EQ(GetLocalizedString(8), nullptr);
  EXPECT_EQ(GetLocalizedString(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(GetLocalizedString("undefined"), nullptr);  // id 0
  // The UI key space: "ui:" continued over the key, the same id as the whole text.
  EXPECT_EQ(LocTestUtf8(localization::GetLocalizedUIString("DEF_Grade")), "Grade");
  EXPECT_EQ(LocTestUtf8(GetLocalizedString("ui:DEF_Grade")), "Grade");
  // This key was added without the prefix, so the UI lookup computes another id and finds nothing.
  EXPECT_EQ(localization::GetLocalizedUIString("job_Chef"), nullptr);
  // Wide keys read as UTF-8; a key without a text answers itself.
  const unsigned short wideKey[] = {'c', 'a', 'f', 0xE9, 0};
  // The unit 0xE9 becomes the two bytes C3 A9 in UTF-8, the same bytes the key was added with.
  EXPECT_EQ(LocTestUtf8(GetLocalizedString(wideKey)), "accented key");
  const unsigned short missing[] = {'n', 'o', 'n', 'e', 0};
  // Compares addresses: the very pointer passed in has to come back, not a copy.
  EXPECT_EQ(GetLocalizedString(missing), missing);
  EXPECT_EQ(GetLocalizedString(static_cast<const unsigned short*>(nullptr)), nullptr);
  EXPECT_EQ(localization::GetFemaleStringKey(unsigned(chef)),
            unsigned(LanguageFileWriter::KeyId("job_Chef_female")));
  EXPECT_EQ(localization::GetFemaleStringKey(99u), 99u);
}

TEST_F(LocalizationTest, KeysWithoutATextReadAsUnlocalized) {
  localization::ELocStringKey key;
  EXPECT_EQ(key.GetKey(), 0);
  key.SetKey(12345);
  EXPECT_EQ(LocTestUtf8(key.c_str(false)), "Unlocalized String : with key 12345");
  key.SetKey(-8);
  // With an empty gender map the id stays -8, so the female request reports the same number.
  EXPECT_EQ(LocTestUtf8(key.GetString(true)), "Unlocalized String : with key -8");
  EXPECT_EQ(LocTestUtf8(key.GetELocString().c_str()), "Unlocalized String : with key -8");

  LanguageFileWriter writer;
  writer.Add(12345, "found");
  ASSERT_TRUE(LocTestBuild(writer));
  const localization::ELocStringKey copy = [] {
    localization::ELocStringKey k;
    k.SetKey(12345);
    return k;
  }();
  // The conversion operator of ELocStringKey supplies the pointer here, and it works on a const
  // key.
  EXPECT_EQ(LocTestUtf8(copy), "found");
}

// A word of an object file that is neither a known id nor a registered text reads as a missing id
// (it was once taken as a text address, which crashed with an empty table).
TEST_F(LocalizationTest, ResourceFileWordsReadAsIdsRegisteredTextsOrUnlocalized) {
  using localization::ELocStringInResfile;
  // No table is loaded yet, and 0x1234 is 4660 in decimal.
  EXPECT_EQ(LocTestUtf8(ELocStringInResfile(0x1234).c_str(false, true)),
            "Unlocalized String : with key 4660");
  static const unsigned short kOwnText[] = {'L', 'a', 'm', 'p', 0};
  ELocStringInResfile::RegisterFileText(0x80000010u, kOwnText);
  // The registered pointer itself is handed out, even though the string table is empty.
  EXPECT_EQ(ELocStringInResfile(0x80000010u).GetString(false), kOwnText);

  LanguageFileWriter writer;
  writer.Add(0x1234, "Sofa").Add(0x1235, "Sofa (hers)").AddFemale(0x1234, 0x1235);
  ASSERT_TRUE(LocTestBuild(writer));
  EXPECT_EQ(LocTestUtf8(ELocStringInResfile(0x1234).GetString(false)), "Sofa");
  EXPECT_EQ(LocTestUtf8(ELocStringInResfile(0x1234).GetString(true)), "Sofa (hers)");
  // The registration outlasted the table build above; once it is removed, the same word reads as a
  // missing id.
  ELocStringInResfile::UnregisterFileText(0x80000010u);
  // The word is printed as a signed number: 0x80000010 is -2147483648 + 16 = -2147483632.
  EXPECT_EQ(LocTestUtf8(ELocStringInResfile(0x80000010u).GetString(false)),
            "Unlocalized String : with key -2147483632");
}

TEST_F(LocalizationTest, MalformedFilesLeaveTheTableEmpty) {
  LanguageFileWriter writer;
  writer.Add(1, "one").Add(2, "two");
  const std::vector<uint8_t> goodTexts = writer.TextBody();
  const std::vector<uint8_t> goodKeys = writer.KeyBody();
  const std::vector<uint8_t> goodGender = LanguageFileWriter().AddFemale(1, 2).GenderBody();
  struct Case {
    const char* what;
    std::vector<uint8_t> texts, keys, gender;
  };
  std::vector<Case> cases;
  // Each case starts as a copy of the good bodies and is then damaged in one place. The returned
  // reference is used within its own statement, because the next push_back may move the cases.
  auto add = [&](const char* what) -> Case& {
    cases.push_back({what, goodTexts, goodKeys, goodGender});
    return cases.back();
  };
  StoreBE32(add("text version 2").texts.data(), 2);
  StoreBE32(add("key version 0").keys.data(), 0);
  // The good key body is 4 + 2 * 8 = 20 bytes; at 24 the remainder (24 - 4) % 8 is 4, so it is
  // refused.
  add("key body of 4 + 8n + 4").keys.resize(goodKeys.size() + 4);
  add("key body of 3").keys.resize(3);
  add("gender body of 4 + 8n + 1").gender.push_back(0);
  add("gender body of 2").gender.resize(2);
  // The second text starts at 8 (the text area is 16 bytes: "one", "two" with terminators).
  StoreBE32(add("offset at the area's end").keys.data() + 16, 16);
  StoreBE32(add("offset far outside").keys.data() + 16, 0xFFFFFFF0u);
  // The area shrinks to 14 bytes, so the units at 8, 10 and 12 are read and no terminator follows.
  add("last text unterminated").texts.resize(goodTexts.size() - 2);
  // With 15 bytes the terminator at 14 has only its first byte, so it is not read.
  add("last terminator cut in half").texts.resize(goodTexts.size() - 1);
  // Offset 15 passes the range check, but no whole unit fits there, so the termination check has
  // to refuse it.
  StoreBE32(add("odd offset runs off the end").keys.data() + 16, 15);
  for (const Case& c : cases) {
    // A good table is built first, so the empty one found afterwards proves that the failed build
    // cleared it.
    ASSERT_TRUE(LocTestBuild(writer));
    EXPECT_FALSE(localization::BuildLanguageTable(c.texts.data(), uint32_t(c.texts.size()),
                                                  c.keys.data(), uint32_t(c.keys.size()),
                                                  c.gender.data(), uint32_t(c.gender.size())))
        << c.what;
    EXPECT_TRUE(localization::gStringsVector.empty()) << c.what;
    EXPECT_TRUE(localization::gGenderMap.empty()) << c.what;
    EXPECT_EQ(localization::GetLocalizedString(1), nullptr) << c.what;
  }
  // The boundaries that still load: a text ending on the area's last unit, an empty key file.
  ASSERT_TRUE(localization::BuildLanguageTable(goodTexts.data(), uint32_t(goodTexts.size()),
                                               goodKeys.data(), uint32_t(goodKeys.size()),
                                               goodGender.data(), uint32_t(goodGender.size())));
  // The only gender pair leads from 1 to 2, so id 2 keeps its own text.
  EXPECT_EQ(LocTestUtf8(localization::GetLocalizedString(2, true)), "two");
  // Four bytes are the version alone: no pairs, which is a valid but empty table.
  EXPECT_TRUE(localization::BuildLanguageTable(goodTexts.data(), uint32_t(goodTexts.size()),
                                               goodKeys.data(), 4, nullptr, 0));
  EXPECT_TRUE(localization::gStringsVector.empty());
}

// Loads through the binary manager from a disc that holds English and French only.
TEST_F(LocalizationTest, LoadsTheConsoleLanguageAndFallsBackToEnglish) {
  DataResourceTestFiles files;
  std::vector<DataResourceTestFiles::Resource> resources;
  LanguageFileWriter english;
  english.AddUIKey("month_May", "May").AddKey("Tutorial_Hello", "Hello");
  for (auto& f : english.ResourceFiles("loc_be_ENG_US")) resources.push_back({f.name, f.bytes});
  LanguageFileWriter french;
  french.AddUIKey("month_May", "Mai");
  for (auto& f : french.ResourceFiles("loc_be_FRE_FR", false)) resources.push_back({f.name, f.bytes});
  files.AddType("binaries", resources);
  ASSERT_TRUE(files.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope binaries(_binaryman, "binaries");
    struct Case {
      localization::Languages language;
      const char* may;
    };
    // 1, 7 and 20 have no resource id, and 21 and -1 are out of range, so these read English.
    // German has an id but no files on this disc, so its load ends with an empty table and not
    // with English.
    const Case cases[] = {{0, "May"}, {1, "May"}, {2, "Mai"}, {7, "May"}, {20, "May"},
                          {21, "May"}, {-1, "May"}, {3, "(null)"}};
    for (const Case& c : cases) {
      localization::LoadLanguageStrings(c.language);
      EXPECT_EQ(LocTestUtf8(localization::GetLocalizedUIString("month_May")), c.may) << c.language;
    }
    localization::LoadLanguageStrings(0);
    EXPECT_EQ(LocTestUtf8(localization::GetLocalizedString("Tutorial_Hello")), "Hello");
    localization::UnloadLanguageStrings();
    EXPECT_EQ(localization::GetLocalizedString("Tutorial_Hello"), nullptr);
    _binaryman.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
