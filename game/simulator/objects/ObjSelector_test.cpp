/*
 * Checks how a selector finds its function and tree tables, packs its flags word, builds names and
 * picks a shader. The tests that need a catalogue describe namespaces in an ObjectDatabaseWriter,
 * bring them up with Start and then fetch selectors by GUID; the others build a selector or a
 * table directly. Small trees that write a known number into temporary 0 reveal which tree an
 * entry point really ran.
 */
#include "game/simulator/objects/ObjSelector.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "base/EString.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/NPC.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjFnTable.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/objects/cXObject.h"

namespace {

// A tree of one expression node, `temp <slot> := <value>`, that returns true.
ObjDbTree SelectorTestStampTree(short slot, short value) {
  ObjDbNode node;
  node.code = 2;  // the expression
  node.trueTarget = 254;
  node.falseTarget = 255;
  // Slot and value are stored high byte first: the value 271 (0x010F) becomes 1 in operand 2 and
  // 15 in operand 3.
  node.operands[0] = static_cast<uint8_t>(static_cast<uint16_t>(slot) >> 8);
  node.operands[1] = static_cast<uint8_t>(slot);
  node.operands[2] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
  node.operands[3] = static_cast<uint8_t>(value);
  node.operands[5] = 5;  // assign
  // Operand 6 tells what the slot on the left refers to and operand 7 what the value on the right
  // is, so the node assigns a literal to a temporary.
  node.operands[6] = static_cast<uint8_t>(cXObject::kOwnerTemp);
  node.operands[7] = static_cast<uint8_t>(cXObject::kOwnerLiteral);
  ObjDbTree tree;
  tree.nodes = {node};
  return tree;
}

class ObjSelectorTest : public ObjectDataTest {
 protected:
  // Runs the entry point's tree of the selector's function table on a new object made from the
  // selector; the object's temporary 0 afterwards.
  short RunEntryPoint(ObjSelector* selector, ObjEntryPoint ep) {
    // A fresh object for each call, so temporary 0 cannot still hold the stamp of an earlier run.
    cXObject object(selector);
    EXPECT_TRUE(object.RunTree(ep, 0, nullptr));
    EXPECT_EQ(object.GetTreeError(), 0);
    return object.GetTemp(0);
  }
};

TEST_F(ObjSelectorTest, FunctionTablesFallBackToTheGlobalInitAndMainTrees) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  // Both global trees stamp their own IDs, so 271 and 391 appear below first as tree IDs and later
  // as the contents of temporary 0.
  db.Namespace("global")
      .AddTree(kGlobalInitTreeID, "init", SelectorTestStampTree(0, 271))
      .AddTree(kGlobalMainTreeID, "main", SelectorTestStampTree(0, 391));
  // Definition 1 has a function record and definition 2 has none. In the record the first list
  // gives the action trees and the second the check trees, both by entry point, so 4098 is the
  // check tree of entry point 2. Only 4096 has a body here; 4097 and 4098 are compared as IDs and
  // not run.
  db.Namespace("oven")
      .AddObject(1, 0x1201)
      .AddObject(2, 0x1202)
      .AddFunctions(1, {4096, 4097}, {0, 0, 4098})
      .AddTree(4096, "init", SelectorTestStampTree(0, 77));
  ASSERT_TRUE(Start(db));
  ObjSelector* own = m_folder->GetSelectorByGUID(0x1201);
  ObjSelector* plain = m_folder->GetSelectorByGUID(0x1202);

  ObjFnTable* table = own->GetFnTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(own->GetFnTable(), table);  // loaded once
  EXPECT_EQ(table->GetTreeID(kEntryInit), 4096);
  EXPECT_EQ(table->GetTreeID(kEntryMain), 4097);
  EXPECT_EQ(table->GetCheckTreeID(2), 4098);
  EXPECT_EQ(table->GetDataID(), ObjectDataID(Namespace("oven"), 1));

  // Definition 2 has no record: the global trees, and nothing else.
  ObjFnTable* fallback = plain->GetFnTable();
  EXPECT_EQ(fallback->GetTreeID(kEntryInit), 271);
  EXPECT_EQ(fallback->GetTreeID(kEntryMain), 391);
  // The fallback table carries the ID of the definition it was made for, although its trees come
  // from the global namespace.
  EXPECT_EQ(fallback->GetDataID(), ObjectDataID(Namespace("oven"), 2));
  for (int ep = 2; ep < kNumEntryPoints; ++ep) EXPECT_EQ(fallback->GetTreeID(ep), 0) << ep;
  for (int ep = 0; ep < kNumEntryPoints; ++ep) EXPECT_EQ(fallback->GetCheckTreeID(ep), 0) << ep;
  // Entry points outside 0-35 name no tree.
  for (ObjFnTable* t : {table, fallback}) {
    EXPECT_EQ(t->GetTreeID(kNumEntryPoints), 0);
    EXPECT_EQ(t->GetTreeID(-1), 0);
    EXPECT_EQ(t->GetCheckTreeID(kNumEntryPoints), 0);
  }

  // An object made from either selector runs its init tree.
  EXPECT_EQ(RunEntryPoint(own, kEntryInit), 77);
  EXPECT_EQ(RunEntryPoint(plain, kEntryInit), 271);
  EXPECT_EQ(RunEntryPoint(plain, kEntryMain), 391);
  EXPECT_EQ(own->GetInitTreeVersion(), (1 << 16) + 1);
}

TEST_F(ObjSelectorTest, FunctionRecordsLoadByIndexWithinTheirVector) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("oven").AddFunctions(3, {4100}).AddFunctions(9, {4101});
  ASSERT_TRUE(Start(db));
  const uint32_t oven = Namespace("oven");
  ConsoleAutoRefCount<ObjFnTable> table(ObjFnTable::CreateInstance());
  // Indices count from 1 and the namespace has two records, so 0 and 3 are the nearest misses on
  // either side.
  EXPECT_FALSE(table->LoadFromIndex(oven, 0));
  EXPECT_FALSE(table->LoadFromIndex(oven, 3));
  EXPECT_FALSE(table->LoadFromIndex(ObjectFolder::kNoNamespace, 1));
  // The index is a position and not an ID: position 2 holds the record with ID 9.
  ASSERT_TRUE(table->LoadFromIndex(oven, 2));
  EXPECT_EQ(table->GetDataID(), ObjectDataID(oven, 9));
  EXPECT_EQ(table->GetTreeID(kEntryInit), 4101);
  // The same table object is loaded again, and the new record's tree 4100 replaces 4101.
  EXPECT_TRUE(table->LoadFromDataID({oven, 3}));
  EXPECT_EQ(table->GetTreeID(kEntryInit), 4100);
  EXPECT_FALSE(table->LoadFromDataID({oven, 4}));
  EXPECT_EQ(table->Load(oven, 4), ObjFnTableQuickData::kNotFound);
  EXPECT_EQ(table->Load(ObjectFolder::kNoNamespace, 3), ObjFnTableQuickData::kNotFound);
}

TEST_F(ObjSelectorTest, TreeTablesComeFromTheOwnFileElseTheSharedOne) {
  ObjDbTreeTableEntry sit;
  sit.checkTree = 4100;
  ObjDbTreeTableEntry nap;
  nap.index = 1;
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  // Each definition takes a different route: table 4 is in the couch's own namespace, table 6 only
  // in the semi-global one, table 8 in neither, and definition 4 names no table.
  db.Namespace("couch")
      .AddObject(1, 0x1301, ObjDbDefinitionRecord({{ObjDefFields::kTreeTableID, 4}}))
      .AddObject(2, 0x1302, ObjDbDefinitionRecord({{ObjDefFields::kTreeTableID, 6}}))
      .AddObject(3, 0x1303, ObjDbDefinitionRecord({{ObjDefFields::kTreeTableID, 8}}))
      .AddObject(4, 0x1304)
      .AddTreeTable(4, 0, {sit})
      .SemiGlobal("seating");
  db.Namespace("seating").AddTreeTable(6, 0, {sit, nap});
  ASSERT_TRUE(Start(db));

  ITreeTable* own = m_folder->GetSelectorByGUID(0x1301)->GetTreeTable();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetDataID(), ObjectDataID(Namespace("couch"), 4));
  EXPECT_EQ(own->CountEntries(), 1);

  ObjSelector* shared = m_folder->GetSelectorByGUID(0x1302);
  ITreeTable* semi = shared->GetTreeTable();
  ASSERT_NE(semi, nullptr);
  EXPECT_EQ(semi->GetDataID(), ObjectDataID(Namespace("seating"), 6));
  EXPECT_EQ(shared->GetTreeTable(), semi);
  // GetNthEntry counts from 0, so 1 is the second entry, whose index was set to 1 above.
  EXPECT_EQ(semi->GetNthEntry(1)->GetIndex(), 1);

  EXPECT_EQ(m_folder->GetSelectorByGUID(0x1303)->GetTreeTable(), nullptr);  // in neither file
  EXPECT_EQ(m_folder->GetSelectorByGUID(0x1304)->GetTreeTable(), nullptr);  // ID 0: none

  // The pointers taken above must not be used after this call. The check goes through
  // GetHeldTreeTable because GetTreeTable would load the table again and hide the drop.
  m_folder->ClearAllCaches();
  EXPECT_EQ(shared->GetHeldTreeTable(), nullptr);
}

TEST_F(ObjSelectorTest, FlagsWordAndUserNames) {
  ObjSelector selector;
  EXPECT_EQ(selector.GetDefID(), -1);
  EXPECT_EQ(selector.GetLocation(), ObjSelector::kFromBuildFile);
  EXPECT_EQ(selector.GetGUID(), 0);
  // A negative ID shows that the upper half of the word is read back with its sign: -2 is stored
  // as 0xFFFE in bits 16-31.
  selector.SetDefID(-2);
  selector.SetLocation(ObjSelector::kUserMade);
  selector.SetNeedsReset(true);
  EXPECT_EQ(selector.GetDefID(), -2);
  EXPECT_EQ(selector.GetLocation(), ObjSelector::kUserMade);
  EXPECT_TRUE(selector.GetNeedsReset());
  // 7 is binary 111, and only the low two bits are kept, giving 3. The ID and the reset bit are
  // checked again because they share the word with the location.
  selector.SetLocation(7);  // two bits
  EXPECT_EQ(selector.GetLocation(), 3);
  EXPECT_EQ(selector.GetDefID(), -2);
  EXPECT_TRUE(selector.GetNeedsReset());

  const unsigned short ann[] = {'A', 'n', 'n', 0};
  const unsigned short lee[] = {'L', 'e', 'e', 0};
  const unsigned short annLee[] = {'A', 'n', 'n', ' ', 'L', 'e', 'e', 0};
  BString2 full;
  selector.GetUserFullName(full);
  EXPECT_EQ(full, BString2());
  selector.SetUserName(BString2(ann));
  selector.GetUserFullName(full);
  EXPECT_EQ(full, BString2(ann));  // no trailing space
  selector.SetUserLastName(BString2(lee));
  selector.GetUserFullName(full);
  EXPECT_EQ(full, BString2(annLee));
  EString skin;
  // Without the flag the two names are joined by an underscore, and making the result a legal
  // symbol name turns it into capitals.
  selector.GetSkinName(skin, false);
  EXPECT_STREQ(skin.c_str(), "ANN_LEE");
  // Each name is cut to 32 characters.
  std::vector<unsigned short> longName(40, 'b');
  longName.push_back(0);
  selector.SetUserName(BString2(longName.data()));
  selector.GetSkinName(skin, false);
  // The 40 letters are cut to 32, then come the underscore and the three letters of the last name
  // still stored: 36 in all.
  EXPECT_EQ(skin.GetLength(), 32 + 1 + 3);
  EXPECT_EQ(ObjSelector::GetNewAnimTableIndex(6), 6);
  EXPECT_EQ(ObjSelector::GetNewAnimTableIndex(1), 1);
  // Types 6 and 1 keep their own number, while 3 falls back to table 0.
  EXPECT_EQ(ObjSelector::GetNewAnimTableIndex(3), 0);
}

// A person's picture shader: a service person's row portrait while the selector holds no picture
// of its own, else the GUID of a person with a description, else 0.
TEST_F(ObjSelectorTest, APersonsShaderIsItsServiceRowsPortraitWhileItHoldsNoPicture) {
  ObjDefinition definition{};
  definition.guid = 0x6A01;
  // The object type is written as two bytes, high byte first, so the person type goes into the
  // second one whatever the host's byte order.
  auto* bytes = reinterpret_cast<uint8_t*>(&definition);
  bytes[ObjDefFields::kObjectType] = 0;
  bytes[ObjDefFields::kObjectType + 1] = uint8_t(ObjDefFields::kPersonType);
  ObjSelector selector;
  selector.GetDefinitionHolder().SetObjDefinition(&definition, false);
  ASSERT_TRUE(selector.GetIsPerson());
  EXPECT_EQ(selector.GetShaderId(), 0u);
  Tuk::NPC row{};
  row.shaderId = 0x5EED;
  selector.SetServiceNPC(&row);
  EXPECT_EQ(selector.GetShaderId(), 0x5EEDu);
  // The cast chooses the texture overload, since a bare null would fit the shader overload as
  // well. Even a null texture makes the selector create its shader, so from here on it counts as
  // holding a picture and the row's portrait no longer applies.
  selector.SetThumbnail(static_cast<ETexture*>(nullptr));
  EXPECT_EQ(selector.GetShaderId(), 0u) << "a picture of its own, and no description";
  RuqTukDescription description;
  selector.SetTukDescription(&description);
  EXPECT_EQ(selector.GetShaderId(), 0x6A01u);
  // With the picture gone the service row is asked first again, so its portrait wins over the GUID
  // even though a description is set.
  selector.DestroyThumbnail();
  EXPECT_EQ(selector.GetShaderId(), 0x5EEDu);
  selector.SetServiceNPC(nullptr);
  EXPECT_EQ(selector.GetShaderId(), 0x6A01u);
  // The description is declared after the selector and so is destroyed before it; clearing the
  // pointer keeps the selector from outliving what it points at.
  selector.SetTukDescription(nullptr);
  selector.GetDefinitionHolder().Reset();
}

}  // namespace
