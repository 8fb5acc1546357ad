/*
 * Checks the constant strings, the counting of interned strings and the free list of destroyed
 * records. Each test gets its own player host from the fixture, and destruction happens when
 * ReleaseValues runs, not at the last release.
 */
#include "ui/player/StringPool.h"

#include <gtest/gtest.h>

#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelString.h"

namespace {

class StringPoolTest : public ::testing::Test {
 protected:
  KelTestHost m_host{KelTestHost::kPlayer};
};

TEST_F(StringPoolTest, ConstantsByCode) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {{0, "__proto__"},  {40, "false"}, {48, "movieclip"}, {52, "object"},
               {70, "prototype"}, {78, "super"}, {81, "true"},      {82, "undefined"},
               {85, "XML"},       {87, "yMin"}};
  for (const Case& c : cases) EXPECT_STREQ(StringPool::GetString(c.code)->c_str(), c.text);
  // A copy of a constant shares its static record and a change copies it.
  QvStringC copy(*StringPool::GetString(StringPool::kTrue));
  // Equal data pointers show that the copy shares the record; appending must then leave the
  // constant as "true".
  EXPECT_EQ(copy.GetData(), StringPool::GetString(StringPool::kTrue)->GetData());
  copy += "ly";
  EXPECT_STREQ(StringPool::GetString(StringPool::kTrue)->c_str(), "true");
  EXPECT_STREQ(copy.c_str(), "truely");
}

TEST_F(StringPoolTest, InterningCountsReferencesAndRemovingReleases) {
  KelString* first = StringPool::GetFromPool("gotoAndPlay");
  KelString* second = StringPool::GetFromPool("gotoAndPlay");
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->getGCRoot(), 2u);
  // The root count follows the two GetFromPool calls, but only the insertion added a reference.
  EXPECT_EQ(first->getRefCount(), 1u);
  EXPECT_NE(StringPool::GetFromPool("GotoAndPlay"), first);  // interning is case-sensitive
  StringPool::RemoveFromPool(first);
  EXPECT_EQ(first->getGCRoot(), 1u);
  StringPool::RemoveFromPool(first);
  EXPECT_EQ(first->getGCRoot(), 0u);
  // The record can still be read at zero references, because ReleaseValues has not run yet.
  EXPECT_EQ(first->getRefCount(), 0u);
  gpValuesToRelease->ReleaseValues();
  // Its record went to the free list and comes back for the next string.
  EXPECT_EQ(KelString::Create("next"), first);
  EXPECT_STREQ(first->GetInternalString().c_str(), "next");
}

TEST_F(StringPoolTest, DestroyedRecordsKeepOnlyShortTexts) {
  KelString* shortText = KelString::Create("short");
  KelString* longText = KelString::Create("a text well beyond thirty-three bytes of room");
  // Neither string was given a reference, so both are destroyed here.
  gpValuesToRelease->ReleaseValues();
  EXPECT_EQ(StringPool::FreeCount(), 2);
  // Records on the free list are still allocated, so they may be read until ClearTemporaryPool
  // deletes them.
  EXPECT_FALSE(shortText->GetInternalString().IsEmpty());
  EXPECT_TRUE(longText->GetInternalString().IsEmpty());
  StringPool::ClearTemporaryPool();
  EXPECT_EQ(StringPool::FreeCount(), 0);
}

}  // namespace
