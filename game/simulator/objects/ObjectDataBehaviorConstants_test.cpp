/*
 * Exercises behaviour constants from loading to saving: quick data by ID and by index, the object
 * pool running over into the heap, and 'BCON' resources parsed, built, saved and read back. The
 * fixture writes a small database, starts on it and keeps the number of the "oven" namespace the
 * tests use. The IFF tests first add a resource file to that namespace, because their loads and
 * saves go through the namespace's file.
 */
#include "game/simulator/objects/ObjectDataBehaviorConstants.h"

#include <gtest/gtest.h>

#include "base/memory/FastAllocPool.h"
#include "base/memory/MemoryHandle.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "tools/iff/IffWriter.h"

extern FastAllocPool g_poolQdBcon;

namespace {

class BehaviorConstantsTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    AddRequiredNamespaces(m_db);
    // The IDs are added out of order and one table is empty, so the index test can show that
    // positions follow ascending IDs and that a table without values still loads.
    m_db.Namespace("oven")
        .AddConstants(4096, {10, -20, 30})
        .AddConstants(4200, {})
        .AddConstants(300, {5});
    ASSERT_TRUE(Start(m_db));
    m_oven = Namespace("oven");
  }
  ObjectDatabaseWriter m_db;
  uint32_t m_oven = 0;
};

TEST_F(BehaviorConstantsTest, QuickDataConstantsLoadByIdAndByOneBasedIndex) {
  ConsoleAutoRefCount<QuickDataBehaviorConstants> c(new QuickDataBehaviorConstants);
  EXPECT_EQ(c->GetValue(0), 0);  // nothing loaded
  ASSERT_TRUE(c->LoadFromDataID({m_oven, 4096}));
  EXPECT_EQ(c->CountValues(), 3);
  EXPECT_FALSE(c->IsTuning());
  EXPECT_EQ(c->GetValue(0), 10);
  EXPECT_EQ(c->GetValue(1), -20);
  EXPECT_EQ(c->GetValue(2), 30);
  // Tree operands can name any index: those outside read 0.
  EXPECT_EQ(c->GetValue(3), 0);
  EXPECT_EQ(c->GetValue(-1), 0);
  c->SetValueCount(10);  // quick data keeps its record's count
  EXPECT_EQ(c->CountValues(), 3);
  EXPECT_EQ(c->GetDataSourceType(), kDataSourceQuickData);
  EXPECT_FALSE(c->SaveDataByID({m_oven, 4096}));

  // A failed load must not leave the previous record behind: count and values fall back to 0.
  EXPECT_FALSE(c->LoadFromDataID({m_oven, 4097}));
  EXPECT_EQ(c->CountValues(), 0);
  EXPECT_EQ(c->GetValue(0), 0);
  EXPECT_FALSE(c->LoadFromDataID({ObjectFolder::kNoNamespace, 4096}));

  const struct {
    int index;
    int id;  // 0: fails
  } byIndex[] = {{1, 300}, {2, 4096}, {3, 4200}, {0, 0}, {4, 0}, {-1, 0}};
  // Indexes 1 to 3 give the IDs 300, 4096 and 4200; 0, 4 and -1 lie outside and must leave a count
  // of 0.
  for (const auto& b : byIndex) {
    EXPECT_EQ(c->LoadFromIndex(m_oven, b.index), b.id != 0) << b.index;
    if (b.id != 0)
      EXPECT_EQ(c->GetDataID(), ObjectDataID(m_oven, uint16_t(b.id))) << b.index;
    else
      EXPECT_EQ(c->CountValues(), 0) << b.index;
  }
}

TEST_F(BehaviorConstantsTest, QuickDataConstantsComeFromTheirPoolAndThenTheHeap) {
  std::vector<ConsoleAutoRefCount<QuickDataBehaviorConstants>> made;
  // Two objects more than the pool's 50 blocks, so objects 50 and 51 must come from the heap.
  for (int i = 0; i < 52; ++i) made.emplace_back(new QuickDataBehaviorConstants);
  for (int i = 0; i < 52; ++i) EXPECT_EQ(g_poolQdBcon.BlockIsInPool(made[i].get()), i < 50) << i;
  made.erase(made.begin());  // a pool block comes back and is used again
  ConsoleAutoRefCount<QuickDataBehaviorConstants> again(new QuickDataBehaviorConstants);
  EXPECT_TRUE(g_poolQdBcon.BlockIsInPool(again.get()));
}

// An IFF file of 'BCON' resources added as the only member of the namespace's quick file.
class IffConstantsTest : public BehaviorConstantsTest {
 protected:
  void AddIffMember(const std::vector<uint8_t>& bytes) {
    ObjectDataTest::AddIffMember(m_oven, "oven.iff", bytes);
  }
};

TEST_F(IffConstantsTest, BconHeadersGiveCountAndTuningAndShortResourcesFail) {
  IffWriter iff;
  // Header 0x8003 is the tuning flag plus a count of 3; the words 0x0001, 0xFFFE and 0x7FFF read
  // as 1, -2 and 32767.
  iff.AddResource(IffType("BCON"), 4096, "tuned", {0x80, 0x03, 0, 1, 0xFF, 0xFE, 0x7F, 0xFF});
  iff.AddResource(IffType("BCON"), 4097, "empty", {0x00, 0x00});
  // The header promises 5 values, 12 bytes in all, but only 4 bytes are there.
  iff.AddResource(IffType("BCON"), 4098, "short", {0x00, 0x05, 0, 1});
  // One byte cannot hold the 16-bit header.
  iff.AddResource(IffType("BCON"), 4099, "no header", {0x01});
  AddIffMember(iff.Build());
  // The provider has to be chosen before CreateObject asks the factory for this namespace's
  // object.
  GetSmartDataFactory()->SetDataProvider(kIID_ObjectDataBehaviorConstants, {m_oven, 0},
                                         ISmartDataFactory::kIFF);

  ConsoleAutoRefCount<ObjectDataBehaviorConstants> c;
  ASSERT_TRUE(GetSmartDataFactory()->CreateObject(kIID_ObjectDataBehaviorConstants, m_oven,
                                                  c.AsPPVoidParam()));
  ASSERT_TRUE(c->LoadFromDataID({m_oven, 4096}));
  EXPECT_EQ(c->CountValues(), 3);
  EXPECT_TRUE(c->IsTuning());
  EXPECT_EQ(c->GetValue(0), 1);
  EXPECT_EQ(c->GetValue(1), -2);
  EXPECT_EQ(c->GetValue(2), 32767);
  EXPECT_STREQ(c->GetValueName(2), "");
  ASSERT_TRUE(c->LoadFromDataID({m_oven, 4097}));
  EXPECT_EQ(c->CountValues(), 0);
  EXPECT_FALSE(c->IsTuning());
  EXPECT_FALSE(c->LoadFromDataID({m_oven, 4098}));
  EXPECT_FALSE(c->LoadFromDataID({m_oven, 4099}));
  EXPECT_FALSE(c->LoadFromDataID({m_oven, 4100}));
  ASSERT_TRUE(c->LoadFromIndex(m_oven, 1));
  EXPECT_EQ(c->GetDataID(), ObjectDataID(m_oven, 4096));
}

TEST_F(IffConstantsTest, SavedConstantsReadBack) {
  // An empty file is enough: saving needs a file of the namespace to add to.
  AddIffMember(IffWriter().Build());
  IFFBehaviorConstants* made = new IFFBehaviorConstants;
  ConsoleAutoRefCount<IFFBehaviorConstants> c(made);
  c->SetIsTuning(true);
  c->SetValueCount(0);  // no arrays, the flag kept
  EXPECT_TRUE(c->IsTuning());
  EXPECT_EQ(c->CountValues(), 0);
  c->SetValueCount(2);
  c->SetValue(0, -7);
  c->SetValue(1, 300);
  c->SetValue(2, 1);  // outside: ignored
  c->SetValueName(1, "heat");
  EXPECT_STREQ(c->GetValueName(1), "heat");
  StackString<64> name;
  EXPECT_FALSE(c->GetResourceName(name));
  name.copy("stove");
  EXPECT_TRUE(c->SetResourceName(name));
  ASSERT_TRUE(c->SaveDataByID({m_oven, 4300}));

  // A second object, so that the count, flag and values can only come from the saved resource.
  ConsoleAutoRefCount<IFFBehaviorConstants> back(new IFFBehaviorConstants);
  ASSERT_TRUE(back->LoadFromDataID({m_oven, 4300}));
  EXPECT_TRUE(back->IsTuning());
  ASSERT_EQ(back->CountValues(), 2);
  EXPECT_EQ(back->GetValue(0), -7);
  EXPECT_EQ(back->GetValue(1), 300);
  EXPECT_FALSE(c->SaveDataByID({ObjectFolder::kNoNamespace, 4300}));
}

}  // namespace
