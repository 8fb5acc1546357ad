#include "game/simulator/objects/NamespaceSelector.h"

#include <gtest/gtest.h>

#include "game/simulator/files/QuickStringSet.h"
#include "game/simulator/objects/ObjectDataBehaviorConstants.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/objects/SoundInfo.h"

namespace {

class NamespaceSelectorTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    AddRequiredNamespaces(m_db);
    m_db.Namespace("radio")
        .AddConstants(4096, {1})
        .AddConstants(4097, {2})
        .AddConstants(4098, {3})
        .AddConstants(4099, {4})
        .AddStrings(1, {"one"})
        .AddStrings(2, {"two"})
        .AddStrings(3, {"three"})
        .AddSound(10, 1000)
        .AddSound(11, 1100);
    ASSERT_TRUE(Start(m_db));
    m_selector = m_folder->GetNamespaceSelector(Namespace("radio"));
    ASSERT_NE(m_selector, nullptr);
  }

  // The cache's (ID, use count) pairs in order.
  std::vector<std::pair<int, int>> Cache(uint32_t iid) const {
    std::vector<std::pair<int, int>> out;
    for (const auto& e : m_selector->GetCache(iid)) out.emplace_back(e.id, e.useCount);
    return out;
  }

  ObjectDatabaseWriter m_db;
  NamespaceSelector* m_selector = nullptr;
};

using Entries = std::vector<std::pair<int, int>>;

TEST_F(NamespaceSelectorTest, ConstantsCacheOfThreeRecyclesTheLeastUsedEntry) {
  const uint32_t iid = kIID_ObjectDataBehaviorConstants;
  ObjectDataBehaviorConstants* first = m_selector->GetBehaviorConstants(4096);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetValue(0), 1);
  EXPECT_EQ(m_selector->GetBehaviorConstants(4096), first);  // a hit counts a use
  ASSERT_NE(m_selector->GetBehaviorConstants(4097), nullptr);
  ObjectDataBehaviorConstants* third = m_selector->GetBehaviorConstants(4098);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(Cache(iid), (Entries{{4096, 2}, {4097, 1}, {4098, 1}}));

  // The fourth table reuses the first of the least used entries, its object reloaded in place.
  ObjectDataBehaviorConstants* fourth = m_selector->GetBehaviorConstants(4099);
  ASSERT_NE(fourth, nullptr);
  EXPECT_EQ(fourth->GetValue(0), 4);
  EXPECT_EQ(Cache(iid), (Entries{{4096, 2}, {4099, 1}, {4098, 1}}));
  // The table asked for twice kept its place; the evicted one comes back in the first of the
  // least used entries again, the fourth's object reloaded.
  EXPECT_EQ(m_selector->GetBehaviorConstants(4097), fourth);
  EXPECT_EQ(fourth->GetValue(0), 2);
  EXPECT_EQ(Cache(iid), (Entries{{4096, 2}, {4097, 1}, {4098, 1}}));
  EXPECT_EQ(m_selector->GetBehaviorConstants(4098), third);
  EXPECT_EQ(Cache(iid), (Entries{{4096, 2}, {4097, 1}, {4098, 2}}));

  // A missing table empties the entry it was tried in, and is tried again every time.
  EXPECT_EQ(m_selector->GetBehaviorConstants(5000), nullptr);
  EXPECT_EQ(Cache(iid), (Entries{{4096, 2}, {0, 0}, {4098, 2}}));
  EXPECT_EQ(m_selector->GetBehaviorConstants(5000), nullptr);
  EXPECT_EQ(m_selector->GetBehaviorConstants(4099), fourth);
  EXPECT_EQ(Cache(iid), (Entries{{4096, 2}, {4099, 1}, {4098, 2}}));
}

TEST_F(NamespaceSelectorTest, StringSetsCacheTwoAndRememberMissingSets) {
  const uint32_t iid = kIID_StringSet;
  EXPECT_STREQ(m_selector->GetStringSet(1)->GetString(1, 0), "one");
  EXPECT_STREQ(m_selector->GetStringSet(2)->GetString(1, 0), "two");
  EXPECT_STREQ(m_selector->GetStringSet(3)->GetString(1, 0), "three");
  EXPECT_EQ(Cache(iid), (Entries{{3, 1}, {2, 1}}));

  // A set that does not exist fails once through the factory and is then refused at once.
  EXPECT_EQ(m_selector->GetStringSet(9), nullptr);
  EXPECT_EQ(m_selector->CountFailedLoads(9), 1);
  EXPECT_EQ(Cache(iid), (Entries{{0, 0}, {2, 1}}));
  EXPECT_EQ(m_selector->GetStringSet(9), nullptr);
  EXPECT_EQ(m_selector->CountFailedLoads(9), 1);
  EXPECT_EQ(Cache(iid), (Entries{{0, 0}, {2, 1}}));

  m_selector->FlushAllCaches();
  EXPECT_TRUE(Cache(iid).empty());
  EXPECT_EQ(m_selector->CountFailedLoads(9), 0);
  EXPECT_EQ(m_selector->GetStringSet(9), nullptr);
  EXPECT_EQ(m_selector->CountFailedLoads(9), 1);
}

TEST_F(NamespaceSelectorTest, SoundCacheOfOneReloadsItsOnlyEntry) {
  SoundInfo* sound = m_selector->GetSoundInfo(10);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetSoundID(), 1000u);
  EXPECT_EQ(m_selector->GetSoundInfo(11), sound);
  EXPECT_EQ(sound->GetSoundID(), 1100u);
  EXPECT_EQ(Cache(kIID_SoundInfo), (Entries{{11, 1}}));
  EXPECT_EQ(m_selector->GetSoundInfo(12), nullptr);
  EXPECT_EQ(m_selector->GetSoundInfo(12), nullptr);  // sounds are tried again
  EXPECT_EQ(Cache(kIID_SoundInfo), (Entries{{0, 0}}));
}

TEST_F(NamespaceSelectorTest, ANamespaceWithoutFileCachesNothing) {
  NamespaceSelector* none = m_folder->GetNamespaceSelector(Namespace("radio") + 1);
  EXPECT_EQ(none->GetBehaviorConstants(4096), nullptr);
  EXPECT_EQ(none->GetSoundInfo(10), nullptr);
  EXPECT_TRUE(none->GetCache(kIID_ObjectDataBehaviorConstants).empty());
}

}  // namespace
