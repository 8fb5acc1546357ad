#include "game/simulator/files/QuickStringSet.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/utility/Localization.h"
#include "engine/utility/StringBuffer.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "tools/locfiles/LanguageFileWriter.h"

namespace {

class QuickStringSetTest : public ObjectDataTest {};

TEST_F(QuickStringSetTest, SetsLoadByIdAndIndexAndCountTheirStringsFromOne) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("tv").AddStrings(4, {"news", "music"}).AddStrings(1, {"off"});
  ASSERT_TRUE(Start(db));
  const uint32_t tv = Namespace("tv");

  StringSet* set = StringSet::CreateInstance();
  EXPECT_EQ(set->size(), 0);
  EXPECT_EQ(set->GetString(1, 0), nullptr);
  ASSERT_TRUE(set->LoadFromDataID({tv, 4}));
  EXPECT_EQ(set->GetID(), 4);
  EXPECT_EQ(set->Count(0), 2);
  EXPECT_STREQ(set->GetString(1, 0), "news");
  EXPECT_STREQ(set->GetString(2, 0), "music");
  EXPECT_EQ(set->GetString(0, 0), nullptr);
  EXPECT_EQ(set->GetString(3, 0), nullptr);
  // A set that is not there is a failed load (the cache of missing sets relies on it).
  EXPECT_FALSE(set->LoadFromDataID({tv, 5}));
  EXPECT_EQ(set->GetID(), 0);
  EXPECT_EQ(set->LoadRes(tv, 5), 0);
  ASSERT_TRUE(set->LoadFromIndex(tv, 1));
  EXPECT_EQ(set->GetID(), 1);
  EXPECT_FALSE(set->LoadFromIndex(tv, 3));
  EXPECT_FALSE(set->LoadFromIndex(tv, 0));
  EXPECT_EQ(set->GetDataID(), ObjectDataID(0xFFFFFFFFu, 0));
  StringSet::DestroyInstance(set);
  StringSet::DestroyInstance(nullptr);
}

// Quick data is read-only: every writing or describing operation leaves the set as it was and
// gives 0, there are no native strings or descriptions, and the name asked for is empty.
TEST_F(QuickStringSetTest, WritingAndDescribingDoNothing) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("tv").AddStrings(4, {"news", "music"});
  ASSERT_TRUE(Start(db));
  StringSet* set = StringSet::CreateInstance();
  ASSERT_TRUE(set->LoadFromDataID({Namespace("tv"), 4}));
  const unsigned short wide[] = {'x', 0};
  EXPECT_EQ(set->SetString(1, "sport", 0), 0);
  EXPECT_EQ(set->SetString(2, wide, 0), 0);
  EXPECT_EQ(set->InsertString(1, "weather", 0), 0);
  EXPECT_EQ(set->RemoveString(1, 0), 0);
  EXPECT_EQ(set->SetDescription(1, "channel", 0), 0);
  EXPECT_EQ(set->Copy(set), 0);
  EXPECT_EQ(set->Save(Namespace("tv"), 4), 0);
  EXPECT_EQ(set->Save(), 0);
  EXPECT_EQ(set->LoadDef(true, false), 0);
  EXPECT_EQ(set->Count(0), 2);
  EXPECT_STREQ(set->GetString(1, 0), "news");
  EXPECT_STREQ(set->GetString(2, 0), "music");
  char native[16] = {};
  EXPECT_EQ(set->GetNativeString(1, native), nullptr);
  EXPECT_EQ(set->GetDescription(1, 0), nullptr);
  char nameUnits[16];
  StringBuffer name(nameUnits, sizeof nameUnits);
  name.copy("kept");
  EXPECT_EQ(set->SetName(&name), 0);
  set->GetName(&name);
  EXPECT_EQ(name.length(), 0u);
  StringSet::DestroyInstance(set);
}

std::u16string LocText(const unsigned short* text) {
  std::u16string out;
  for (; text != nullptr && *text != 0; ++text) out.push_back(char16_t(*text));
  return out;
}

// A set that is not there answers every localised string with the missing-set text; the localised
// (16-bit) sets load by ID and are counted when no 8-bit set is held.
TEST_F(QuickStringSetTest, MissingSetsAnswerTheMissingTextAndLocalisedSetsLoadById) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("tv").AddStrings(4, {"news"}).AddLocStrings(4, {0x100, 0x101, 0x102});
  db.Namespace("radio").AddLocStrings(2, {0x200});
  ASSERT_TRUE(Start(db));
  const uint32_t tv = Namespace("tv");
  const uint32_t radio = Namespace("radio");

  StringSet* set = StringSet::CreateInstance();
  EXPECT_EQ(LocText(set->GetLocString(0, false)), u"MissingStrSetImpl.h");
  EXPECT_EQ(LocText(set->GetLocString(1, true)), u"MissingStrSetImpl.h");
  EXPECT_EQ(set->GetString(0, 0), nullptr);

  EXPECT_EQ(set->LoadLocRes(tv, 4), 0);
  EXPECT_EQ(set->Count(0), 3);  // the 8-bit set of the same ID is not taken
  EXPECT_EQ(set->GetID(), 0);
  EXPECT_EQ(set->GetString(1, 0), nullptr);
  for (int i : {0, 4, -1}) {
    EXPECT_EQ(LocText(set->GetLocString(i, false)), u"MissingStrSetImpl.h") << i;
  }
  EXPECT_NE(set->GetLocString(1, false), StringSet::kMissingLocString);
  EXPECT_NE(set->GetLocString(3, false), StringSet::kMissingLocString);
  // The references read through the language table: a known id gives its text, another the
  // unlocalized text of its number.
  LanguageFileWriter language;
  language.Add(0x100, "News");
  const auto texts = language.TextBody();
  const auto keys = language.KeyBody();
  ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                               uint32_t(keys.size()), nullptr, 0));
  EXPECT_EQ(LocText(set->GetLocString(1, false)), u"News");
  EXPECT_EQ(LocText(set->GetLocString(2, false)), u"Unlocalized String : with key 257");
  localization::UnloadLanguageStrings();

  // A missing set fails and forgets both sets; a load without a file keeps what is held.
  EXPECT_EQ(set->LoadLocRes(radio, 4), -1);
  EXPECT_EQ(set->Count(0), 0);
  EXPECT_EQ(LocText(set->GetLocString(1, false)), u"MissingStrSetImpl.h");
  EXPECT_EQ(set->LoadLocRes(radio, 2), 0);
  EXPECT_EQ(set->LoadLocRes(ObjectFolder::kNoNamespace, 7), 0);
  EXPECT_EQ(set->Count(0), 1);
  // Loading the 8-bit set forgets the localised one.
  EXPECT_EQ(set->LoadRes(tv, 4), 0);
  EXPECT_EQ(set->Count(0), 1);
  EXPECT_STREQ(set->GetString(1, 0), "news");
  EXPECT_EQ(LocText(set->GetLocString(1, false)), u"MissingStrSetImpl.h");
  StringSet::DestroyInstance(set);
}

}  // namespace
