/*
 * Checks how animation tables, sound records and catalogue records load from a small database that
 * the fixture writes and starts before each test. The tests load by ID or index from the one
 * namespace "piano" and also ask for things that are absent, to pin down what a failed load leaves
 * behind: an animation table keeps its old contents, while sound and catalogue objects drop
 * theirs.
 */
#include "game/simulator/objects/AnimTable.h"

#include <gtest/gtest.h>

#include "game/simulator/objects/CatalogResource.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/objects/SoundInfo.h"

namespace {

class ObjectTablesTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    AddRequiredNamespaces(m_db);
    m_db.Namespace("piano")
        .AddAnimTable(2, {0xA1, 0xA2, 0xA3})
        .AddAnimTable(5, {})
        .AddSound(30, 0x300)
        .AddSound(10, 0x100)
        .AddCatalog(7, 0x71, 0x72, 0x73)
        .AddCatalog(-3, 0x31, 0x32, 0x33);
    ASSERT_TRUE(Start(m_db));
    m_piano = Namespace("piano");
  }
  ObjectDatabaseWriter m_db;
  uint32_t m_piano = 0;
};

TEST_F(ObjectTablesTest, AnimationTablesGiveZeroReferencesOutsideTheirEntries) {
  AnimTable* table = AnimTable::CreateInstance();
  EXPECT_EQ(table->CountEntries(), 0);
  EXPECT_EQ(table->GetEntry(0).id, 0u);
  ASSERT_EQ(table->Load(m_piano, 2), 0);
  EXPECT_EQ(table->GetID(), 2);
  ASSERT_EQ(table->CountEntries(), 3);
  // Table 2 has three entries, so indexes 3 and 4 give zero references.
  const uint32_t expected[] = {0xA1, 0xA2, 0xA3, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(table->GetEntry(i).id, expected[i]) << i;
  EXPECT_EQ(table->GetEntry(-1).id, 0u);
  EXPECT_EQ(table->GetEntryName(0), nullptr);
  EXPECT_EQ(table->Load(m_piano, 3), -1);  // the table loaded before stays
  EXPECT_EQ(table->Load(ObjectFolder::kNoNamespace, 2), -1);
  EXPECT_EQ(table->GetID(), 2);
  // Table 5 exists without entries: loading it succeeds and replaces table 2, unlike the failed
  // loads above.
  ASSERT_EQ(table->Load(m_piano, 5), 0);
  EXPECT_EQ(table->CountEntries(), 0);
  AnimTable::DestroyInstance(table);
  AnimTable::DestroyInstance(nullptr);
}

TEST_F(ObjectTablesTest, SoundInformationLoadsByIdAndByOneBasedIndex) {
  ConsoleAutoRefCount<QuickDataSoundInfo> sound(new QuickDataSoundInfo);
  ASSERT_TRUE(sound->LoadFromDataID({m_piano, 30}));
  EXPECT_EQ(sound->GetSoundID(), 0x300u);
  EXPECT_FALSE(sound->LoadFromDataID({m_piano, 20}));
  // The failed load clears the sound but keeps the ID that was asked for.
  EXPECT_EQ(sound->GetSoundID(), 0u);
  EXPECT_EQ(sound->GetDataID(), ObjectDataID(m_piano, 20));
  EXPECT_FALSE(sound->LoadFromIndex(m_piano, 0));
  // Index 1 is the sound with ID 10 although 30 was added first, so the index does not follow the
  // order of adding.
  ASSERT_TRUE(sound->LoadFromIndex(m_piano, 1));
  EXPECT_EQ(sound->GetDataID(), ObjectDataID(m_piano, 10));
  EXPECT_EQ(sound->GetSoundID(), 0x100u);
  // There are two sounds, so 3 is past the end.
  EXPECT_FALSE(sound->LoadFromIndex(m_piano, 3));
  EXPECT_FALSE(sound->SaveDataByID({m_piano, 10}));
}

}  // namespace

namespace {

TEST_F(ObjectTablesTest, CatalogueRecordsLoadByIdFromTheSelectorsEntry) {
  ObjSelector selector;
  CatalogResourceImpl resource;
  EXPECT_EQ(resource.Load(&selector, 7, false), -1);  // a selector without entry
  // The catalogue record is looked up in this entry, which is why the same load failed before it
  // was set.
  selector.SetResFileData(m_folder->FindResFileByString("piano"));
  ASSERT_EQ(resource.Load(&selector, 7, true), 0);
  ASSERT_NE(resource.GetRecord(), nullptr);
  EXPECT_EQ(static_cast<uint32_t>(resource.GetRecord()->description.key), 0x72u);
  // Catalogue IDs are signed, and a negative one is found like the others.
  ASSERT_EQ(resource.Load(&selector, -3, false), 0);
  EXPECT_EQ(static_cast<uint32_t>(resource.GetRecord()->shortName.key), 0x33u);
  // A catalogue ID that is not in the file leaves no record and no texts.
  EXPECT_EQ(resource.Load(&selector, 8, false), -1);
  EXPECT_EQ(resource.GetRecord(), nullptr);
  EXPECT_EQ(resource.GetName(false), nullptr);
  EXPECT_EQ(resource.GetDescription(true), nullptr);
  EXPECT_EQ(resource.GetShortName(false), nullptr);
  EXPECT_EQ(resource.Load(nullptr, 7, false), -1);
  CatalogResource::DestroyInstance(CatalogResource::CreateInstance());
  CatalogResource::DestroyInstance(nullptr);
}

}  // namespace
