#include "game/simulator/files/QuickStringSet.h"

#include <gtest/gtest.h>

#include "game/simulator/objects/ObjectDataTestSupport.h"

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

}  // namespace
