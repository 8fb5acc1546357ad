// The house save tables: 'objt' and 'ObjM' read into the tables, their limits and their
// terminators, and the demolition list 'DUMP' written and read back.
#include "game/app/HouseRecon.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "base/ByteOrder.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/simulator/files/BString.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/files/ReconStream.h"

namespace {

// A hand-written 'objt': (GUID, save type, second identifier) rows, with or without the end.
struct TypeRows {
  std::vector<std::tuple<int, short, short>> rows;
  // False leaves out the closing 0, so a reader runs out of data instead of meeting the end.
  bool terminated = true;
  void DoStream(ReconBuffer* b, int version) {
    for (auto& [guid, saveType, second] : rows) {
      int g = guid;
      // The values follow from the GUID, so kind 502 stores 503 and 504 and a shifted field shows
      // up as a wrong number.
      int values[2] = {guid + 1, guid + 2};
      short n = saveType;
      short s = second;
      BString name;
      b->Recon32(&g);
      // The order of these calls must match HouseReconEntryFields, which reads the same two words
      // with two single calls.
      if (version >= 1) b->Recon32(values, 2);
      b->Recon16(&n);
      if (version >= 2) b->Recon16(&s);
      b->ReconString(name);
    }
    if (!terminated) return;
    int end = 0;
    b->Recon32(&end);
  }
};

// A hand-written 'ObjM' identifier table: (object identifier, save type) pairs.
struct IDRows {
  std::vector<std::pair<short, short>> rows;
  bool terminated = true;
  void DoStream(ReconBuffer* b, int) {
    bool compressed = true;
    b->ReconBool(&compressed);
    // The flag goes out first, uncompressed, as ObjectSaveIDTable expects; the pairs and the end
    // follow compressed.
    b->EnableCompression();
    for (auto& [id, type] : rows) {
      b->Recon16(&id);
      b->Recon16(&type);
    }
    if (!terminated) return;
    short end = 0;
    b->Recon16(&end);
  }
};

class HouseReconTest : public ::testing::Test {
 protected:
  void PutTypes(TypeRows rows, int version = 2) {
    // A failed ASSERT in a helper returns from the helper alone, so the calling test still runs
    // on.
    ASSERT_EQ(ReconSaveObject(&rows, &m_file, HouseRecon::kTypeTableTag, 0, version), 0);
  }
  void PutIDs(IDRows rows) {
    // ObjectSaveIDTable::DoStream and IDRows::DoStream ignore the version, so 60 has no effect on
    // the layout they stream.
    ASSERT_EQ(ReconSaveObject(&rows, &m_file, HouseRecon::kIDTableTag, 1, 60), 0);
  }
  void PutDump(std::vector<uint32_t> guids) {
    // The resource is bare GUIDs of 4 bytes each, with no count: two GUIDs make 8 bytes.
    Memory::HandleNode* handle = Memory::HAlloc_nodbg(AudioHeap(), int(guids.size() * 4));
    for (size_t i = 0; i < guids.size(); ++i)
      StoreBE32(static_cast<uint8_t*>(Memory::HLock(handle)) + i * 4, guids[i]);
    m_file.Add(handle, HouseRecon::kDemolishTag, 1, "", false);
  }

  NghResFile m_file;
};

TEST_F(HouseReconTest, TablesReadWithTheirVersionsAndIdentifiersFindTheirKinds) {
  // Each version adds fields, so the loop shows that the absent ones take their defaults and the
  // later ones still line up.
  for (int version : {0, 1, 2}) {
    NghResFile file;
    TypeRows rows{{{501, 1, 7}, {502, 2, 8}}};
    ASSERT_EQ(ReconSaveObject(&rows, &file, HouseRecon::kTypeTableTag, 0, version), 0);
    // Save types 2 and 1 are listed in the reverse order of the kinds, so a match by position
    // would fail; save type 9 has no kind.
    IDRows ids{{{10, 2}, {11, 1}, {12, 9}}};
    ASSERT_EQ(ReconSaveObject(&ids, &file, HouseRecon::kIDTableTag, 1, 60), 0);
    // The house holds its 10000 object entries and 2048 kinds as arrays inside itself, which is a
    // lot for a stack frame.
    auto house = std::make_unique<HouseRecon>();
    ASSERT_EQ(house->LoadHouseData(&file), 0) << version;
    ASSERT_EQ(house->GetSelectorCount(), 2);
    const HRSelector& second = house->GetSelector(1);
    EXPECT_EQ(second.guid, 502);
    EXPECT_EQ(second.saveTypeId, 2);
    // Version 0 stores no values, so the default 0 stays; from version 1 on, 502 + 1 = 503 is
    // read.
    EXPECT_EQ(second.value1, version >= 1 ? 503 : 0) << version;
    EXPECT_EQ(second.secondId, version >= 2 ? 8 : -1) << version;
    EXPECT_EQ(second.selector, nullptr);  // no catalogue
    EXPECT_FALSE(second.demolish);
    EXPECT_EQ(house->findHRSelector(502), 1);
    EXPECT_EQ(house->findHRSelector(999), -1);
    ASSERT_EQ(house->GetObjectIDCount(), 3);
    // Object 10 has save type 2, which belongs to the second kind, so its pointer must lead to
    // index 1.
    EXPECT_EQ(house->GetObjectID(0).selector, &house->GetSelector(1));
    EXPECT_EQ(house->GetObjectID(1).selector, &house->GetSelector(0));
    // A save type without a kind keeps its entry, with no kind.
    EXPECT_EQ(house->GetObjectID(2).objectId, 12);
    EXPECT_EQ(house->GetObjectID(2).selector, nullptr);
  }
}

TEST_F(HouseReconTest, DumpFlagsListedKindsAndRoundTrips) {
  PutTypes({{{501, 1, 0}, {502, 2, 0}, {503, 3, 0}}});
  // The identifier table is stored even when it has no pairs, since its result counts towards that
  // of LoadHouseData.
  PutIDs({});
  // Two GUIDs, one of them without a kind.
  PutDump({503, 777});
  auto house = std::make_unique<HouseRecon>();
  ASSERT_EQ(house->LoadHouseData(&m_file), 0);
  EXPECT_FALSE(house->GetSelector(0).demolish);
  EXPECT_FALSE(house->GetSelector(1).demolish);
  EXPECT_TRUE(house->GetSelector(2).demolish);

  // Flagging 501 as well makes two flagged kinds, 501 and 503, with the unflagged 502 between
  // them.
  house->GetSelector(0).demolish = true;
  house->SaveHouseData(&m_file, 0);
  Memory::HandleNode* dump = m_file.GetByID(HouseRecon::kDemolishTag, 1, nullptr);
  // Two GUIDs of 4 bytes, in table order and without a gap for 502.
  ASSERT_EQ(Memory::HGetSize(dump), 8u);
  const auto* bytes = static_cast<const uint8_t*>(Memory::HLock(dump));
  EXPECT_EQ(LoadBE32(bytes), 501u);
  EXPECT_EQ(LoadBE32(bytes + 4), 503u);

  // A second house starts with no flags set, so the ones checked below can only come from the
  // saved list.
  auto again = std::make_unique<HouseRecon>();
  ASSERT_EQ(again->LoadHouseData(&m_file), 0);
  EXPECT_TRUE(again->GetSelector(0).demolish);
  EXPECT_FALSE(again->GetSelector(1).demolish);
  EXPECT_TRUE(again->GetSelector(2).demolish);
}

TEST_F(HouseReconTest, NoFlaggedKindWritesAnEmptyDumpAndTheTypeTableSkipsFlagged) {
  PutTypes({{{501, 1, 0}, {502, 2, 0}}});
  PutIDs({});
  PutDump({502});
  auto house = std::make_unique<HouseRecon>();
  ASSERT_EQ(house->LoadHouseData(&m_file), 0);
  ASSERT_TRUE(house->GetSelector(1).demolish);
  // The list saved with no data replaces the earlier one: nothing is left to demolish.
  house->GetSelector(1).demolish = false;
  house->SaveHouseData(&m_file, 0);
  EXPECT_EQ(Memory::HGetSize(m_file.GetByID(HouseRecon::kDemolishTag, 1, nullptr)), 0u);

  // Writing the type table leaves the flagged kinds out.
  house->GetSelector(0).demolish = true;
  ObjectSaveTypeTable3 table(house.get());
  NghResFile out;
  // Just 501 is flagged now, so the table written to this file holds 502 alone.
  ASSERT_EQ(ReconSaveObject(&table, &out, HouseRecon::kTypeTableTag, 0, 2), 0);
  IDRows none;
  ASSERT_EQ(ReconSaveObject(&none, &out, HouseRecon::kIDTableTag, 1, 60), 0);
  auto read = std::make_unique<HouseRecon>();
  // This file has no 'DUMP', and the load still returns 0: the result comes from the two tables.
  ASSERT_EQ(read->LoadHouseData(&out), 0);
  ASSERT_EQ(read->GetSelectorCount(), 1);
  EXPECT_EQ(read->GetSelector(0).guid, 502);
}

TEST_F(HouseReconTest, TablesBeyondTheirLimitsOrWithoutEndsFail) {
  struct Case {
    int kinds;
    int ids;
    bool typesEnd;
    bool idsEnd;
    bool fails;
  };
  // Each limit is tried exactly and one past it: 2048 kinds load and 2049 fail, 10000 objects load
  // and 10001 fail. The last two cases drop one terminator each.
  for (const Case& c : {Case{HouseRecon::kMaxSelectors, 0, true, true, false},
                        Case{HouseRecon::kMaxSelectors + 1, 0, true, true, true},
                        Case{1, HouseRecon::kMaxObjectIDs, true, true, false},
                        Case{1, HouseRecon::kMaxObjectIDs + 1, true, true, true},
                        Case{3, 0, false, true, true}, Case{1, 3, true, false, true}}) {
    NghResFile file;
    TypeRows types;
    // GUIDs start at 1000 and save types at 1. A GUID of 0 would end the table early and hide the
    // limit under test.
    for (int i = 0; i < c.kinds; ++i) types.rows.push_back({1000 + i, short(i + 1), 0});
    types.terminated = c.typesEnd;
    IDRows ids;
    // Even the largest identifier, 10001, fits a short and none is 0, so no pair is taken for the
    // end.
    for (int i = 0; i < c.ids; ++i) ids.rows.push_back({short(i + 1), 1});
    ids.terminated = c.idsEnd;
    ASSERT_EQ(ReconSaveObject(&types, &file, HouseRecon::kTypeTableTag, 0, 2), 0);
    ASSERT_EQ(ReconSaveObject(&ids, &file, HouseRecon::kIDTableTag, 1, 60), 0);
    auto house = std::make_unique<HouseRecon>();
    const int result = house->LoadHouseData(&file);
    EXPECT_EQ(result != 0, c.fails) << c.kinds << " " << c.ids;
    // Failing must not push a count past its array, so the limits are checked for the refused
    // tables too.
    EXPECT_LE(house->GetSelectorCount(), HouseRecon::kMaxSelectors);
    EXPECT_LE(house->GetObjectIDCount(), HouseRecon::kMaxObjectIDs);
  }
}

}  // namespace

namespace {

// A stored record that counts the live ones.
struct HouseReconCounted {
  // Constructors raise the count and the destructor lowers it, so it shows leaks and early
  // deletes. An implicit copy would not raise it, so the tests handle these records by pointer.
  static inline int s_live = 0;
  HouseReconCounted() { ++s_live; }
  explicit HouseReconCounted(int v) : value(v) { ++s_live; }
  ~HouseReconCounted() { --s_live; }
  void DoStream(ReconBuffer* b, int) { b->ReconInt(&value); }
  int value = 0;
};

TEST(HouseReconRecordsTest, ThreeStoredRecordsReplaceFiveAndFillAnEmptyList) {
  constexpr uint32_t kType = MakeReconTag('N', 'B', 'R', 'S');
  NghResFile file;
  std::vector<HouseReconCounted*> three = {new HouseReconCounted(1), new HouseReconCounted(2),
                                           new HouseReconCounted(3)};
  ASSERT_EQ(ReconSavePtrVector(three, &file, kType, 1, 226), 0);

  std::vector<HouseReconCounted*> five;
  for (int i = 0; i < 5; ++i) five.push_back(new HouseReconCounted(10 + i));
  // Keeping the first pointer lets the test tell a record read in place from one deleted and made
  // anew.
  HouseReconCounted* const kept = five[0];
  // Three stored records and five in the list to be filled.
  EXPECT_EQ(HouseReconCounted::s_live, 8);
  int version = 0;
  ASSERT_EQ(ReconLoadPtrVector(five, &file, kType, 1, &version), 0);
  EXPECT_EQ(version, 226);
  ASSERT_EQ(five.size(), 3u);
  // The first three are reused and the surplus two go: 8 - 2 = 6.
  EXPECT_EQ(HouseReconCounted::s_live, 6) << "the last two are deleted";
  EXPECT_EQ(five[0], kept);
  EXPECT_EQ(five[2]->value, 3);

  // An empty list has nothing to reuse, so the load creates all three records, and the caller owns
  // them.
  std::vector<HouseReconCounted*> empty;
  ASSERT_EQ(ReconLoadPtrVector(empty, &file, kType, 1, nullptr), 0);
  ASSERT_EQ(empty.size(), 3u);
  EXPECT_EQ(empty[1]->value, 2);

  // A missing resource gives the builder's code back and leaves the list alone.
  std::vector<HouseReconCounted*> untouched = {new HouseReconCounted(7)};
  // The records were stored under identifier 1, so 2 finds nothing.
  EXPECT_NE(ReconLoadPtrVector(untouched, &file, kType, 2, nullptr), 0);
  ASSERT_EQ(untouched.size(), 1u);
  EXPECT_EQ(untouched[0]->value, 7);
  // The lists hold raw pointers and do not delete them, so the final count reaches 0 only if each
  // record is deleted once.
  for (auto* list : {&three, &five, &empty, &untouched})
    for (HouseReconCounted* r : *list) delete r;
  EXPECT_EQ(HouseReconCounted::s_live, 0);
}

}  // namespace
