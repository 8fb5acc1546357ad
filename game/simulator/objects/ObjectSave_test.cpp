// The object saves: world-object records round-tripped through the house's file ('objt' and
// 'ObjM'), the stand-in selectors for missing definitions, records of objects the load leaves out,
// old status words, bounded counts, and the type attributes 'TATT'.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/simulator/files/BString.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/RelMatrix.h"

namespace {

namespace SaveF = ObjDefFields;

// Objects are filled with values derived from a seed, written to a resource file or a byte buffer,
// and read back to see which values survive. Most of the manager tests save from m_objects and
// load into a second manager, m_loaded, while the catalogue of selectors is shared by both.
// m_link.objects names the manager that counts as current, so it has to follow every switch
// between the two. Hand-written streams stand in for tables that a normal save would not produce,
// such as unknown GUIDs, negative counts and empty tables.
constexpr uint32_t kObjtTag = MakeReconTag('o', 'b', 'j', 't');
constexpr uint32_t kObjMTag = MakeReconTag('O', 'b', 'j', 'M');

// A hand-written save-type table: (GUID, save number, object type) rows.
struct SaveTypeRows {
  std::vector<std::tuple<int, short, short>> rows;
  // Writes the fields in the order the loader expects: GUID, two version words, save number, type,
  // name. Values go through locals because the stream calls take the address of what they write.
  void DoStream(ReconBuffer* b, int) {
    for (auto& [guid, number, type] : rows) {
      int g = guid;
      int versions[2] = {0, 0};
      short n = number;
      short t = type;
      BString name;
      b->Recon32(&g);
      b->Recon32(versions, 2);
      b->Recon16(&n);
      b->Recon16(&t);
      b->ReconString(name);
    }
    // No row count is written in front; a zero where the next GUID would stand ends the table.
    int end = 0;
    b->Recon32(&end);
  }
};

// Definitions: 1 twelve attributes, 2 four attributes with a slot list of two, 3 the fallback, 4
// the placeholder (a plain object here), 5 of type 8 (constructs nothing).
class ObjectSaveTest : public LiveObjectTest {
 protected:
  // Definitions and slot lists are added before StartThings, and the file is installed last. The
  // type and static attribute counts of 3 and the array length of 5 set the highest indexes
  // MakeFilled may use: 2 and 4.
  void SetUp() override {
    LiveObjectTest::SetUp();
    ObjDbSlot held;
    held.kind = 0;
    Things()
        .AddObject(1, 0x2001,
                   LiveDefinition({{SaveF::kObjectType, 1},
                                   {SaveF::kTypeAttributeCount, 3},
                                   {SaveF::kAttributeCount, 12},
                                   {SaveF::kStaticAttributeCount, 3},
                                   {SaveF::kArrayLength, 5}}))
        .AddObject(
            2, 0x2002,
            LiveDefinition(
                {{SaveF::kObjectType, 1}, {SaveF::kAttributeCount, 4}, {SaveF::kSlotListID, 7}}))
        .AddObject(3, ObjectFolder::kFallbackGUID, LiveDefinition({{SaveF::kObjectType, 1}}))
        .AddObject(4, ObjectFolder::kPlaceholderGUID,
                   LiveDefinition({{SaveF::kObjectType, 1}, {SaveF::kAttributeCount, 2}}))
        .AddObject(5, 0x2005, LiveDefinition({{SaveF::kObjectType, 8}}))
        .AddSlotList(7, {held.Bytes(), held.Bytes()});
    // The two person definitions reuse ID 1, which does not clash because they sit in namespaces
    // of their own.
    m_db.Namespace("template_person")
        .AddObject(1, 0x7101, LiveDefinition({{SaveF::kObjectType, SaveF::kPersonType}}));
    m_db.Namespace("pvn7_baby")
        .AddObject(1, 0x7201, LiveDefinition({{SaveF::kObjectType, SaveF::kPersonType}}));
    StartThings();
    SetNghResFile(&m_file);
  }
  // The loaded manager goes first, while the link still names it; only then is the link turned
  // back to m_objects for the base class to take down.
  void TearDown() override {
    m_loaded.reset();
    m_link.objects = m_objects.get();
    SetNghResFile(nullptr);
    LiveObjectTest::TearDown();
  }
  // An object of definition 1 with recognisable values.
  cXObject* MakeFilled(short id, short seed) {
    // Different seeds give values that cannot be confused: seed 1 fills attributes 100 to 111 and
    // temp 3 with -1, seed 2 fills 200 to 211 and -2.
    cXObject* o = Make(1, id);
    for (int i = 0; i < 12; ++i) o->SetAttr(i, short(seed * 100 + i));
    o->SetStaticAttr(2, short(seed + 7));
    o->SetTemp(3, short(-seed));
    o->GetObjectArray()[4] = short(seed * 3);
    // Sixteen units make a tile, so seed 2 gives x = 37, which is tile 2 with 5 units over, and y
    // = 144, which is tile 9 exactly. The odd 5 units show whether the position within the tile is
    // kept.
    o->SetLocation(FTilePt(FInt(seed * 16 + 5), FInt(9 * 16)), 1);
    o->SetAnimForwardTarget(short(seed + 40));
    o->SetData(20, short(seed + 1000));
    return o;
  }
  // Loads the file into a fresh manager, made current.
  int LoadInto() {
    // Replacing m_loaded destroys the manager of an earlier load, so pointers to its objects end
    // here. The link is turned to the new manager before Load, so that whatever asks for the
    // current manager during the load gets this one.
    m_loaded = std::make_unique<ObjectModule>();
    m_loaded->Init();
    m_link.objects = m_loaded.get();
    return m_loaded->Load(&m_file);
  }
  void ReplaceSaveTypes(SaveTypeRows rows) {
    // Call this after Save, which writes its own table under the same tag. A failed assertion
    // leaves only this helper, not the test that called it.
    ASSERT_EQ(ReconSaveObject(&rows, &m_file, kObjtTag, 0, 2), 0);
  }

  NghResFile m_file;
  std::unique_ptr<ObjectModule> m_loaded;
};

TEST_F(ObjectSaveTest, ObjectsRoundTripWithArraysSlotsStatusAndTail) {
  cXObject* a = MakeFilled(3, 1);
  cXObject* b = MakeFilled(7, 2);
  cXObject* shelf = Make(2, 9);
  // The slot list has two entries and the object reports one slot more.
  ASSERT_EQ(shelf->GetNumObjectSlots(), 3);
  // Only the shelf's side is written; object 7 is not told of a container, which is why the tile
  // map is still expected to hold it at the end.
  shelf->GetObjectSlot(1)->SetObjectID(7);
  m_objects->SetIdleStatus(7, 25);
  m_objects->SetTukFlag(7, ObjectModule::kTukAutonomous, true);
  m_objects->SetTutorialObject(b);
  m_objects->DisableBuyAndBuild(a);
  // The shelf's relationship matrix: an owner (key 7) and a key with three values.
  shelf->GetRelMatrix()->SetValue(7, 0, 40);
  // Writing index 2 of a new key makes its array three long, indexes 0 to 2, which the size check
  // below relies on.
  shelf->GetRelMatrix()->SetValue(3, 2, -5);
  ASSERT_EQ(m_objects->Save(&m_file), 0);
  EXPECT_EQ(m_file.Count(kObjtTag), 1);

  ASSERT_EQ(LoadInto(), 0);
  ASSERT_EQ(m_loaded->GetObjects().size(), 3u);
  for (const cXObject* was : {a, b}) {
    const cXObject* now = m_loaded->GetObjectFromID(was->GetID());
    ASSERT_NE(now, nullptr);
    // Both managers draw on the same catalogue, so the selectors can be compared by address.
    EXPECT_EQ(now->GetSelector(), was->GetSelector());
    for (int i = 0; i < 12; ++i) EXPECT_EQ(now->GetAttr(i), was->GetAttr(i));
    EXPECT_EQ(now->GetStaticAttr(2), was->GetStaticAttr(2));
    EXPECT_EQ(now->GetTemp(3), was->GetTemp(3));
    // The casts only reach the non-const accessor; neither array is changed.
    EXPECT_EQ(const_cast<cXObject*>(now)->GetObjectArray(),
              const_cast<cXObject*>(was)->GetObjectArray());
    EXPECT_EQ(now->GetLocation().x.Raw(), was->GetLocation().x.Raw());
    EXPECT_EQ(now->GetLevel(), 1);
    EXPECT_EQ(now->GetAnimForwardTarget(), was->GetAnimForwardTarget());
    EXPECT_EQ(now->GetData(20), was->GetData(20));
  }
  cXObject* shelfNow = m_loaded->GetObjectFromID(9);
  ASSERT_NE(shelfNow, nullptr);
  EXPECT_EQ(shelfNow->GetObjectSlot(1)->GetObjectID(), 7);
  const RelMatrix* matrix = shelfNow->GetRelMatrix();
  ASSERT_EQ(matrix->CountKeys(), 2);
  // Keys come back in the order they were first set, 7 before 3, not sorted by number.
  EXPECT_EQ(matrix->GetNthKey(0), 7);
  EXPECT_EQ(matrix->GetNthKey(1), 3);
  EXPECT_EQ(matrix->GetValue(7, 0), 40);
  EXPECT_EQ(matrix->GetArraySize(3), 3);
  EXPECT_EQ(matrix->GetValue(3, 2), -5);
  EXPECT_EQ(m_loaded->GetObjectFromID(3)->GetRelMatrix()->CountKeys(), 0);
  EXPECT_EQ(m_loaded->GetIdleStatus(7), 25);
  EXPECT_TRUE(m_loaded->GetTukFlag(7, ObjectModule::kTukAutonomous));
  // The reference must lead to the new manager's object 7, not to b, which is still alive in the
  // old manager.
  EXPECT_EQ(m_loaded->GetTutorialObject(), m_loaded->GetObjectFromID(7));
  ASSERT_EQ(m_loaded->GetBuildBuyBlockers().size(), 1u);
  EXPECT_EQ(m_loaded->GetBuildBuyBlockers()[0], m_loaded->GetObjectFromID(3));
  // The tile map holds the uncontained objects at their tiles.
  EXPECT_EQ(m_loaded->GetTileObjectID(CTilePt(2, 9, 1)), 7);
}

TEST_F(ObjectSaveTest, MissingSelectorsBecomeTheFallbackOrThePlaceholder) {
  MakeFilled(3, 1);
  MakeFilled(4, 2);
  ASSERT_EQ(m_objects->Save(&m_file), 0);
  // Read after Save, since object records name their selector by this number; a replacement row
  // must carry it to be matched with them.
  const short number = Selector(1)->GetSaveNumber();
  ASSERT_GT(number, 0);
  // The saved selector's GUID is unknown now: the fallback, whose objects are read and killed.
  ReplaceSaveTypes({{{0x7777, number, 1}}});
  ASSERT_EQ(LoadInto(), 0);
  EXPECT_EQ(m_loaded->GetObjectFromID(3), nullptr);
  EXPECT_EQ(m_loaded->GetObjectFromID(4), nullptr);
  EXPECT_TRUE(m_loaded->GetObjects().empty());

  // A missing person: the placeholder keeps the object, adopts the stored sizes and faces 0.
  ReplaceSaveTypes({{{0x8888, number, SaveF::kPersonType}}});
  ASSERT_EQ(LoadInto(), 0);
  cXObject* kept = m_loaded->GetObjectFromID(4);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetSelector()->GetGUID(), ObjectFolder::kPlaceholderGUID);
  EXPECT_EQ(kept->GetNumAttr(), 12);  // the stored size, not the placeholder's 2
  // Seed 2 gives 2 * 100 + 11 = 211, an attribute that exists only because the stored size of 12
  // was adopted.
  EXPECT_EQ(kept->GetAttr(11), 211);
  EXPECT_EQ(kept->GetDirection(), 0);

  // No save-type table: every reference reads as the fallback.
  m_file.Add(Memory::HAlloc_nodbg(AudioHeap(), 0), kObjtTag, 0, "", false);
  // An empty table does not fail the load: it still answers 0 and the objects are dropped one by
  // one.
  ASSERT_EQ(LoadInto(), 0);
  EXPECT_TRUE(m_loaded->GetObjects().empty());
}

// Records follow one another in the stream, so leaving out an object without reading past its
// bytes would shift everything behind it. The objects after the missing one are the evidence that
// this does not happen.
TEST_F(ObjectSaveTest, AnObjectLeftOutHasItsRecordSkipped) {
  MakeFilled(3, 1);
  MakeFilled(4, 2);
  Make(2, 6);  // a shelf after them
  ASSERT_EQ(m_objects->Save(&m_file), 0);
  const short things = Selector(1)->GetSaveNumber();
  const short shelves = Selector(2)->GetSaveNumber();
  for (bool conflict : {true, false}) {
    SCOPED_TRACE(conflict ? "ID conflict" : "a selector that constructs nothing");
    // Either ID 3 is taken before the load, or definition 1's number names a type-8 selector.
    if (!conflict) ReplaceSaveTypes({{{0x2005, things, 8}, {0x2002, shelves, 1}}});
    // LoadInto is not used here because the object holding ID 3 has to be added between Init and
    // Load.
    m_loaded = std::make_unique<ObjectModule>();
    m_loaded->Init();
    m_link.objects = m_loaded.get();
    cXObject* squatter = nullptr;
    if (conflict) {
      // It is made from definition 2, unlike the saved object 3, and gets its ID before it is
      // initialised and added.
      squatter = new cXObject(Selector(2));
      squatter->SetObjectID(3);
      squatter->Initialize();
      m_loaded->AddObject(squatter);
    }
    ASSERT_EQ(m_loaded->Load(&m_file), 0);
    cXObject* shelf = m_loaded->GetObjectFromID(6);
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(shelf->GetNumObjectSlots(), 3);  // its own record
    if (conflict) {
      cXObject* second = m_loaded->GetObjectFromID(4);
      ASSERT_NE(second, nullptr);
      // Seed 2 gives 200 here; 100 would mean that the skipped first record had been read in its
      // place.
      EXPECT_EQ(second->GetAttr(0), 200);  // its own record, not the first object's
      EXPECT_EQ(second->GetTemp(3), -2);
      EXPECT_EQ(m_loaded->GetObjectFromID(3), squatter);
      // The test made this object itself, so it takes it out of the manager and destroys it before
      // the manager goes.
      m_loaded->RemoveObject(squatter);
      squatter->DestroyObject();
    } else {
      EXPECT_EQ(m_loaded->GetObjectFromID(3), nullptr);
      // Both filled objects share definition 1's save number, so the one changed row removes them
      // both.
      EXPECT_EQ(m_loaded->GetObjectFromID(4), nullptr);
    }
    m_loaded.reset();
    m_link.objects = m_objects.get();
  }
}

TEST_F(ObjectSaveTest, StatusWordsBeforeVersion57GainFlag1) {
  MakeFilled(3, 1);
  m_objects->SetIdleStatus(3, 12);
  // The flags start as the opposite of what an old version should yield, so versions 55 and 56
  // must change both of them, while 57 must leave both as stored.
  m_objects->SetTukFlag(3, ObjectModule::kTukSimulated, false);
  m_objects->SetTukFlag(3, ObjectModule::kTukAutonomous, true);
  struct Case {
    int version;
    bool simulated;
    bool autonomous;
  };
  for (const Case& c : {Case{55, true, false}, Case{56, true, false}, Case{57, false, true}}) {
    SCOPED_TRACE(c.version);
    // Save takes no version, so the manager's record is written directly with the version under
    // test. The catalogue has to be prepared by hand first, because the record refers to its
    // selectors.
    GetObjectFolder()->PrepareForModuleSave(&m_file);
    ASSERT_EQ(ReconSaveObject(m_objects.get(), &m_file, kObjMTag, 1, c.version), 0);
    ASSERT_EQ(LoadInto(), 0);
    EXPECT_EQ(m_loaded->GetIdleStatus(3), 12);
    EXPECT_EQ(m_loaded->GetTukFlag(3, ObjectModule::kTukSimulated), c.simulated);
    EXPECT_EQ(m_loaded->GetTukFlag(3, ObjectModule::kTukAutonomous), c.autonomous);
    m_loaded.reset();
    m_link.objects = m_objects.get();
  }
}

TEST_F(ObjectSaveTest, StoredArraysFitTheCurrentDefinitionAndCountsAreBounded) {
  cXObject* source = MakeFilled(3, 1);
  std::vector<uint8_t> bytes(4096);
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  source->ReconStream(&writer, 226, false);
  ASSERT_FALSE(writer.Failed());
  const int size = writer.GetPosition();
  // Cutting the buffer to the written length leaves no spare bytes at the end for an oversized
  // count to read.
  bytes.resize(size_t(size));

  // Fewer attributes now: the first ones are kept. More: the extra ones stay 0.
  std::unique_ptr<cXObject> fewer(new cXObject(Selector(2)));
  fewer->Initialize();
  ReconBuffer reader(bytes.data(), size, ReconBuffer::kRead);
  fewer->ReconStream(&reader, 226, false);
  EXPECT_FALSE(reader.Failed());
  // Twelve attributes are stored and definition 2 holds four, so 100 to 103 are kept and the other
  // eight are dropped without failing the reader.
  EXPECT_EQ(fewer->GetNumAttr(), 4);
  EXPECT_EQ(fewer->GetAttr(3), 103);
  cXObject* small = Make(2, 8);
  small->SetAttr(0, 55);
  std::vector<uint8_t> smallBytes(4096);
  ReconBuffer smallWriter(smallBytes.data(), 4096, ReconBuffer::kWrite);
  small->ReconStream(&smallWriter, 226, false);
  std::unique_ptr<cXObject> more(new cXObject(Selector(1)));
  more->Initialize();
  ReconBuffer smallReader(smallBytes.data(), smallWriter.GetPosition(), ReconBuffer::kRead);
  more->ReconStream(&smallReader, 226, false);
  EXPECT_EQ(more->GetAttr(0), 55);
  EXPECT_EQ(more->GetAttr(11), 0);

  // The attribute count follows the 30-byte header: negative or beyond the data fails.
  for (uint16_t count : {uint16_t(0xFFFF), uint16_t(0x8000), uint16_t(30000)}) {
    std::vector<uint8_t> bad = bytes;
    // The count is stored low byte first: 30000 is 0x7530, so byte 30 becomes 0x30 and byte 31
    // becomes 0x75.
    bad[30] = uint8_t(count);
    bad[31] = uint8_t(count >> 8);
    cXObject* target = new cXObject(Selector(1));
    target->Initialize();
    ReconBuffer badReader(bad.data(), size, ReconBuffer::kRead);
    target->ReconStream(&badReader, 226, true);
    EXPECT_TRUE(badReader.Failed()) << count;
    // A refused count must not enlarge the object beyond the twelve attributes of its definition.
    EXPECT_LE(target->GetNumAttr(), 12) << count;
    target->DestroyObject();
  }
  // DestroyObject ends the object's life, so the smart pointer must let go of it afterwards or it
  // would be deleted twice.
  fewer->DestroyObject();
  fewer.release();
  more->DestroyObject();
  more.release();
}

// A hand-written 'TATT' body: blocks of (GUID, attributes).
struct TypeAttrRows {
  std::vector<std::pair<int, std::vector<short>>> blocks;
  int count = -2;  // -2: the number of blocks
  void DoStream(ReconBuffer* b, int) {
    bool compressed = false;
    b->ReconBool(&compressed);
    // A count set by the caller may disagree with the blocks that follow, which is how the test
    // writes -1 or 1000000 with no block behind it.
    int n = count == -2 ? int(blocks.size()) : count;
    b->ReconInt(&n);
    for (auto& [guid, values] : blocks) {
      int g = guid;
      int k = int(values.size());
      b->Recon32(&g);
      b->ReconInt(&k);
      for (short& v : values) b->Recon16(&v);
    }
  }
};

TEST_F(ObjectSaveTest, TypeAttributesLoadGrowDropUnknownBlocksAndRoundTrip) {
  const uint32_t tatt = MakeReconTag('T', 'A', 'T', 'T');
  // The pointer is fetched once and used after several loads, so it also relies on the block being
  // resized in place.
  const ObjectTypeAttrBlock* block = m_folder->GetTypeAttrBlock(0x2001);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->GetNumAttr(), 3);
  // The unknown GUID comes first on purpose: the values 9 to 5 land correctly only if its two
  // attributes are read past. The known block then grows from 3 to 5.
  TypeAttrRows rows{{{0x5555, {1, 2}}, {0x2001, {9, 8, 7, 6, 5}}}};
  ASSERT_EQ(ReconSaveObject(&rows, &m_file, tatt, 1, 0), 0);
  ASSERT_EQ(m_folder->Load(&m_file), 0);
  EXPECT_EQ(block->GetNumAttr(), 5);
  EXPECT_EQ(block->GetAttr(4), 5);
  // Fewer stored than held: the rest become 0.
  rows.blocks = {{0x2001, {4}}};
  ASSERT_EQ(ReconSaveObject(&rows, &m_file, tatt, 1, 0), 0);
  ASSERT_EQ(m_folder->Load(&m_file), 0);
  EXPECT_EQ(block->GetAttr(0), 4);
  EXPECT_EQ(block->GetAttr(1), 0);
  // One stored value does not shrink the block; it stays at the 5 it had grown to.
  EXPECT_EQ(block->GetNumAttr(), 5);
  // The catalogue's own record reads back the same.
  ASSERT_EQ(m_folder->Save(&m_file), 0);
  ASSERT_EQ(m_folder->Load(&m_file), 0);
  EXPECT_EQ(block->GetAttr(0), 4);
  EXPECT_EQ(block->GetNumAttr(), 5);
  // Negative or oversized counts fail the load.
  for (int count : {-1, 1000000}) {
    TypeAttrRows bad{{}, count};
    ASSERT_EQ(ReconSaveObject(&bad, &m_file, tatt, 1, 0), 0);
    EXPECT_NE(m_folder->Load(&m_file), 0) << count;
  }
  // The block count of 1 and the GUID are valid here, so the load has to fail on the attribute
  // count of -3.
  struct NegativeAttrs {
    void DoStream(ReconBuffer* b, int) {
      bool compressed = false;
      int n = 1;
      int guid = 0x2001;
      int k = -3;
      b->ReconBool(&compressed);
      b->ReconInt(&n);
      b->Recon32(&guid);
      b->ReconInt(&k);
    }
  } neg;
  ASSERT_EQ(ReconSaveObject(&neg, &m_file, tatt, 1, 0), 0);
  EXPECT_NE(m_folder->Load(&m_file), 0);
  EXPECT_EQ(block->GetNumAttr(), 5);
}

TEST_F(ObjectSaveTest, PersonsMadeByThePlayerAreRenumberedInDefinitionOrder) {
  const uint32_t user = MakeReconTag('U', 's', 'e', 'r');
  // GUID order and ID order differ, so the test can tell which one decides the numbering.
  for (auto [guid, id] : {std::pair{0x6001, 9}, std::pair{0x6002, 3}, std::pair{0x6003, 5}}) {
    ObjSelector* s = m_folder->AddUserSelector(guid, short(id), false);
    ASSERT_NE(s, nullptr);
    s->SetUserMadePerson(true);  // it holds a person description
  }
  ASSERT_EQ(m_folder->SaveUserData(&m_file), 0);
  ASSERT_EQ(m_file.Count(user), 3);
  // Sorted by their old IDs 3, 5 and 9, the persons become 1, 2 and 3.
  const int expected[] = {0x6002, 0x6003, 0x6001};
  for (short i = 1; i <= 3; ++i) {
    Memory::HandleNode* h = m_file.GetByID(user, i, nullptr);
    ASSERT_NE(h, nullptr);
    int guid = 0;
    // The GUID occupies bytes 12 to 15 of the record.
    std::memcpy(&guid, static_cast<const uint8_t*>(Memory::HLock(h)) + 12, 4);
    EXPECT_EQ(guid, expected[i - 1]) << i;  // little-endian on this host and in the stream
  }
  // The selectors are removed first, so those found after the load can only have come from the
  // file.
  m_folder->DeleteUserSelectors();
  EXPECT_EQ(m_folder->GetSelectorByGUID(0x6001), nullptr);
  ASSERT_EQ(m_folder->LoadUserData(&m_file), 0);
  EXPECT_EQ(m_folder->GetHighestUserID(), 3);
  for (short i = 1; i <= 3; ++i) {
    ObjSelector* s = m_folder->GetSelectorByGUID(expected[i - 1]);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->FromUserObject());
    EXPECT_EQ(s->GetDefinition()->GetID(), i);
  }
  // A record cut short fails the load.
  m_file.Add(Memory::HAlloc_nodbg(AudioHeap(), 13), user, 4, "", false);
  // Thirteen bytes end after the first byte of the GUID. One such record makes the whole load
  // answer -1, although records 1 to 3 are intact.
  m_folder->DeleteUserSelectors();
  EXPECT_EQ(m_folder->LoadUserData(&m_file), -1);
}

TEST_F(ObjectSaveTest, ANegativeSaveNumberFailsTheTable) {
  MakeFilled(3, 1);
  ASSERT_EQ(m_objects->Save(&m_file), 0);
  ReplaceSaveTypes({{{0x2001, -4, 1}}});
  // As with an empty table, a refused one does not make Load itself fail.
  ASSERT_EQ(LoadInto(), 0);
  // The table failed: no save numbers, so the object reads as the fallback and goes.
  EXPECT_EQ(Selector(1)->GetSaveNumber(), 0);
  EXPECT_TRUE(m_loaded->GetObjects().empty());
}

}  // namespace
