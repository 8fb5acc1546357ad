/*
 * Tests the holder of one object definition in the two ways it is filled: by ID from a namespace's
 * entry of the build file, and directly with a record it may own. The first test needs a catalogue
 * started by the fixture; the second uses the holder alone.
 */
#include "game/simulator/objects/ObjectDataObjDefinition.h"

#include <gtest/gtest.h>

#include "engine/utility/StackString.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"

namespace {

class ObjDefinitionHolderTest : public ObjectDataTest {};

TEST_F(ObjDefinitionHolderTest, DefinitionsLoadFromTheNamespacesEntryById) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("table").AddObject(3, 0x3003).AddObject(-2, 0x0F0F).AddObject(40, 0x4004);
  ASSERT_TRUE(Start(db));
  const uint32_t ns = Namespace("table");

  ConsoleAutoRefCount<ObjectDataObjDefinition> holder(new ObjectDataObjDefinition);
  StackString<64> name;
  EXPECT_FALSE(holder->GetResourceName(&name));  // empty at construction
  for (short id : {3, -2, 40}) {
    ASSERT_TRUE(holder->LoadFromQDataByID(ns, id)) << id;
    EXPECT_EQ(holder->GetResID(), id);
    EXPECT_EQ(holder->GetData()->GetID(), id);
    ASSERT_TRUE(holder->GetResourceName(&name));
    EXPECT_STREQ(name.c_str(), "??????????????????");
  }
  // The last load was ID 40, so its GUID 0x4004 is still held.
  EXPECT_EQ(static_cast<int32_t>(holder->GetData()->guid), 0x4004);
  // ID 4 was not added; a failed load also drops the record held before.
  EXPECT_FALSE(holder->LoadFromQDataByID(ns, 4));
  EXPECT_EQ(holder->GetData(), nullptr);
  EXPECT_FALSE(holder->LoadFromQDataByID(ObjectFolder::kNoNamespace, 3));
  EXPECT_FALSE(holder->LoadFromDBByID(ns, 3));
  EXPECT_EQ(holder->GetResourceType(), 0x4F424A44u);
}

TEST_F(ObjDefinitionHolderTest, AnOwnedRecordGoesWithTheHolderUnlessDetached) {
  auto* owned = new ObjDefinition{};
  owned->definitionID = 9;
  ObjectDataObjDefinition holder;
  holder.SetObjDefinition(owned, true);
  EXPECT_EQ(holder.GetResID(), 9);
  StackString<16> name;
  ASSERT_TRUE(holder.GetResourceName(&name));
  EXPECT_STREQ(name.c_str(), "????");
  holder.Reset();  // frees it (the sanitizer reports a leak otherwise)
  EXPECT_EQ(holder.GetData(), nullptr);

  ObjDefinition kept{};
  // This record lives on the stack, so ownership must be given up before Reset, which would
  // otherwise free memory not made with new.
  holder.SetObjDefinition(&kept, true);
  holder.Detach();  // the record belongs to someone else now
  EXPECT_EQ(holder.GetData(), &kept);
  holder.Reset();
  holder.SetObjDefinition(nullptr, true);
  EXPECT_EQ(holder.GetData(), nullptr);
}

}  // namespace
