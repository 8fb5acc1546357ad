/*
 * Checks property-reference tables against a small object database built in memory terms by the
 * test fixture. One table object is loaded several times, so the checks depend on their order:
 * each failed Load is judged by what the Load before it left.
 */
#include "game/simulator/files/PropTable.h"

#include <gtest/gtest.h>

#include "game/simulator/objects/ObjectDataTestSupport.h"

namespace {

class PropTableTest : public ObjectDataTest {};

TEST_F(PropTableTest, LoadsATableByIdAndGivesItsReferences) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  // The tables are added out of ID order, so ID 7 can't be mistaken for a position.
  db.Namespace("wardrobe")
      .AddPropTable(7, {{0x100, 0, 1}, {0x200, 0x201, 0}})
      .AddPropTable(3, {{0x300, 0, 0}})
      .AddPropTable(12, {});
  ASSERT_TRUE(Start(db));
  const uint32_t ns = Namespace("wardrobe");

  PropTable* table = PropTable::CreateInstance();
  EXPECT_EQ(table->CountEntries(), 0);
  EXPECT_EQ(table->GetEntry(0), nullptr);
  ASSERT_EQ(table->Load(ns, 7), 0);
  EXPECT_EQ(table->GetID(), 7);
  ASSERT_EQ(table->CountEntries(), 2);
  EXPECT_EQ(static_cast<uint32_t>(table->GetEntry(0)->id), 0x100u);
  EXPECT_EQ(static_cast<uint32_t>(table->GetEntry(1)->adultId), 0x201u);
  EXPECT_EQ(table->GetEntry(2), nullptr);
  EXPECT_EQ(table->GetEntry(-1), nullptr);
  EXPECT_EQ(table->GetEntryName(0), nullptr);

  // Missing tables and namespaces fail and keep the table loaded before.
  EXPECT_EQ(table->Load(ns, 8), -1);
  EXPECT_EQ(table->Load(ObjectFolder::kNoNamespace, 7), -1);
  EXPECT_EQ(table->Load(ns + 1, 7), -1);
  EXPECT_EQ(table->GetID(), 7);

  // Table 12 exists without references: Load succeeds, unlike for the missing 8, and the count
  // drops from 2 to 0.
  ASSERT_EQ(table->Load(ns, 12), 0);
  EXPECT_EQ(table->CountEntries(), 0);
  EXPECT_EQ(table->GetEntry(0), nullptr);
  PropTable::DestroyInstance(table);
  PropTable::DestroyInstance(nullptr);
}

}  // namespace
