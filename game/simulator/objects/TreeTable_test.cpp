/*
 * Checks how stored tree tables read back through the ITreeTable interfaces: entry lookup, packed
 * fields, flag bits, attenuation levels, advertisements and the copy into an editable scratch
 * entry. A test fills m_db with hand-made entries, passes it to Start, takes a table from
 * LoadTable and compares what its entries return. Advertisement lookup goes through a global
 * commodity-kind map, which the fixture replaces with its own function during a test and puts back
 * afterwards.
 */
#include "game/simulator/objects/TreeTable.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/simulator/objects/ObjectDataTestSupport.h"

namespace {

// Motives 1-9 of the older numbering become commodity kinds 0x01000001-0x01000009; negative IDs
// have no kind; anything else is its own kind.
uint32_t TreeTableTestKinds(int id) {
  if (id < 0) return 0;
  // Zero lands here too and gets 0x01000000, so a negative ID is what yields the "no kind" result
  // 0.
  if (id < 10) return 0x01000000u + static_cast<uint32_t>(id);
  return static_cast<uint32_t>(id);
}

class TreeTableTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    // The map is global state, so the current one is saved before the test's function replaces it.
    m_savedMap = TreeTableEntryQuickData::GetCommodityKindMap();
    TreeTableEntryQuickData::SetCommodityKindMap(TreeTableTestKinds);
    AddRequiredNamespaces(m_db);
  }
  void TearDown() override {
    // The base teardown runs while the test's map is still installed; the saved map goes back last
    // so that later tests do not see the substitute.
    ObjectDataTest::TearDown();
    TreeTableEntryQuickData::SetCommodityKindMap(m_savedMap);
  }

  // The table of the ID in the "bed" namespace, through the data factory.
  ConsoleAutoRefCount<ITreeTable> LoadTable(short id) {
    ConsoleAutoRefCount<ITreeTable> table;
    // EXPECT_TRUE does not stop the function, so a failed creation reaches the null check below
    // instead of being dereferenced.
    EXPECT_TRUE(GetSmartDataFactory()->CreateObject(kIID_ITreeTable, Namespace("bed"),
                                                    table.AsPPVoidParam()));
    // A failed load turns into a null result, which lets a test check for a missing table as well
    // as a present one.
    if (table != nullptr && !table->LoadFromDataID({Namespace("bed"), static_cast<uint16_t>(id)}))
      table = nullptr;
    return table;
  }

  // Fields not set here keep the defaults of ObjDbTreeTableEntry; a test overrides the ones it is
  // about.
  static ObjDbTreeTableEntry Entry(int16_t index, int16_t check, int16_t action) {
    ObjDbTreeTableEntry e;
    e.index = index;
    e.checkTree = check;
    e.actionTree = action;
    return e;
  }

  ObjectDatabaseWriter m_db;
  // Holds the previous map between SetUp and TearDown.
  TreeTableEntryQuickData::CommodityKindMap m_savedMap = nullptr;
};

TEST_F(TreeTableTest, EntriesAreWrappedOnceAndFoundByIndexTreesAndOrder) {
  // The three entries overlap on purpose: nap and napAgain share both tree IDs, while sleep and
  // napAgain share order index 2, so the lookups below have to choose between candidates.
  ObjDbTreeTableEntry sleep = Entry(4, 4100, 4101);
  sleep.orderIndex = 2;
  sleep.joinIndex = 3;
  sleep.autonomyThreshold = 40;
  // Packs six values into 32 bits: x and y take 4 bits each, then four extents take 6 bits each at
  // shifts 8, 14, 20 and 26. The getters must unpack 5, 3 and {0x3F, 1, 2, 0x21}.
  sleep.activation = 0x5u | (0x3u << 4) | (0x3Fu << 8) | (1u << 14) | (2u << 20) | (0x21u << 26);
  ObjDbTreeTableEntry nap = Entry(1, 4102, 4103);
  nap.orderIndex = 0;
  ObjDbTreeTableEntry napAgain = Entry(7, 4102, 4103);
  napAgain.orderIndex = 2;
  // Table 9 is empty and stands second in the vector, which the load by position at the end relies
  // on.
  m_db.Namespace("bed").AddTreeTable(3, 4099, {sleep, nap, napAgain}).AddTreeTable(9, 0, {});
  ASSERT_TRUE(Start(m_db));

  ConsoleAutoRefCount<ITreeTable> table = LoadTable(3);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetID(), 3);
  EXPECT_EQ(table->GetPrefixCheckTreeID(), 4099);
  ASSERT_EQ(table->CountEntries(), 3);
  // The writer stores entries sorted by entry index: nap (1), sleep (4), napAgain (7).
  ITreeTableEntry* first = table->GetNthEntry(0);
  ASSERT_NE(first, nullptr);
  // Asking twice must give the same pointer, as the wrapper is made once and then reused.
  EXPECT_EQ(table->GetNthEntry(0), first);
  EXPECT_EQ(first->GetIndex(), 1);
  EXPECT_EQ(table->GetNthEntry(3), nullptr);
  EXPECT_EQ(table->GetNthEntry(-1), nullptr);

  // Entry index and position differ: index 4 belongs to sleep, which sits at position 1 after
  // sorting.
  ITreeTableEntry* e = table->GetEntryByIndex(4);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e, table->GetNthEntry(1));
  EXPECT_EQ(e->GetCheckTreeID(), 4100);
  EXPECT_EQ(e->GetActionTreeID(), 4101);
  EXPECT_EQ(e->GetOrderIndex(), 2);
  EXPECT_EQ(e->GetJoinIndex(), 3);
  EXPECT_EQ(e->GetAutonomyThreshold(), 40);
  uint8_t x = 0, y = 0, extents[4] = {};
  e->GetActivationSubtile(&x, &y);
  e->GetActivationExtents(extents);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 3);
  EXPECT_EQ(std::vector<int>(extents, extents + 4), (std::vector<int>{0x3F, 1, 2, 0x21}));
  EXPECT_EQ(table->GetEntryByIndex(5), nullptr);

  // Two entries share both tree IDs: the first stored; the first with the order index.
  EXPECT_EQ(table->GetEntryByTreeID(4102, 4103), first);
  // Both IDs have to match within one entry: 4102 comes from nap and 4101 from sleep, so the pair
  // finds nothing.
  EXPECT_EQ(table->GetEntryByTreeID(4102, 4101), nullptr);
  // Sleep and napAgain both have order index 2; sleep is stored earlier (index 4 before 7) and
  // wins.
  EXPECT_EQ(table->GetNthOrderedEntry(2), e);
  EXPECT_EQ(table->GetNthOrderedEntry(0), first);
  // Order indexes may have gaps; no entry has 1, so the answer is null rather than the next higher
  // one.
  EXPECT_EQ(table->GetNthOrderedEntry(1), nullptr);

  // Quick data cannot be edited.
  EXPECT_EQ(table->AddEntry(1, 2), nullptr);
  EXPECT_FALSE(table->RemoveEntry(first));
  table->SetPrefixCheckTreeID(1);
  EXPECT_EQ(table->GetPrefixCheckTreeID(), 4099);
  EXPECT_EQ(table->Save(), TreeTableQuickData::kCannotSave);
  EXPECT_EQ(table->Save(Namespace("bed"), 3), TreeTableQuickData::kCannotSave);
  e->SetCheckTreeID(1);
  EXPECT_EQ(e->GetCheckTreeID(), 4100);

  // Loading by position: 1-based, within the vector; another table drops the wrappers.
  EXPECT_FALSE(table->LoadFromIndex(Namespace("bed"), 0));
  EXPECT_FALSE(table->LoadFromIndex(Namespace("bed"), 3));
  ASSERT_TRUE(table->LoadFromIndex(Namespace("bed"), 2));
  EXPECT_EQ(table->GetDataID(), ObjectDataID(Namespace("bed"), 9));
  EXPECT_EQ(table->CountEntries(), 0);
  EXPECT_EQ(table->GetNthEntry(0), nullptr);
  EXPECT_EQ(LoadTable(5), nullptr);
}

// Gives each entry a single flag bit and runs the whole getter list on it, so a getter that reads
// a wrong or an additional bit fails for some entry.
TEST_F(TreeTableTest, EachFlagBitHasItsGetterAndBitSixTakesAdultsAway) {
  using Getter = bool (ITreeTableEntry::*)() const;
  // Pointers to members of the interface let the same list run on the loaded entry and on the
  // scratch entry.
  const struct {
    int bit;
    Getter getter;
  } flags[] = {
      {0, &ITreeTableEntry::GetAvailableToVisitors},
      {1, &ITreeTableEntry::GetCanJoin},
      {2, &ITreeTableEntry::GetImmediate},
      {3, &ITreeTableEntry::GetAllowConsecutive},
      {4, &ITreeTableEntry::GetAvailableToGhosts},
      {5, &ITreeTableEntry::GetAvailableToYoungAdults},
      {7, &ITreeTableEntry::GetDebugOnly},
      {8, &ITreeTableEntry::GetAutoFirstSelect},
      {9, &ITreeTableEntry::GetAvailableToVisitingPlayers},
      {10, &ITreeTableEntry::GetIgnorePrefixTree},
      {11, &ITreeTableEntry::GetMustRun},
      {12, &ITreeTableEntry::GetUseCustomActivation},
      {13, &ITreeTableEntry::GetAvailableToTeens},
      {14, &ITreeTableEntry::GetAvailableToBabies},
      {15, &ITreeTableEntry::GetAvailableInDemo},
      {16, &ITreeTableEntry::GetAllowOnSelf},
      {17, &ITreeTableEntry::GetAllowDynamicAds},
      {18, &ITreeTableEntry::GetAvailableToChildren},
      {19, &ITreeTableEntry::GetAvailableToElders},
      {20, &ITreeTableEntry::GetShowSlidingBar},
      {21, &ITreeTableEntry::GetShowIconProgress},
  };
  std::vector<ObjDbTreeTableEntry> entries;
  // The entry index equals the bit number, so GetEntryByIndex(bit) below returns the entry with
  // that flag.
  for (int bit = 0; bit < 22; ++bit) {
    entries.push_back(Entry(static_cast<int16_t>(bit), 0, 0));
    entries.back().flags = 1u << bit;
  }
  m_db.Namespace("bed").AddTreeTable(1, 0, entries);
  ASSERT_TRUE(Start(m_db));
  ConsoleAutoRefCount<ITreeTable> table = LoadTable(1);
  ASSERT_NE(table, nullptr);
  TTabScratchEntry scratch;
  for (int bit = 0; bit < 22; ++bit) {
    SCOPED_TRACE(bit);
    ITreeTableEntry* e = table->GetEntryByIndex(bit);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetFlags(), 1u << bit);
    for (const auto& f : flags) EXPECT_EQ((e->*f.getter)(), f.bit == bit) << f.bit;
    // Bit 6 is stored inverted and is therefore missing from the list above: a clear bit means
    // adults may use the entry.
    EXPECT_EQ(e->GetAvailableToAdults(), bit != 6);
    // The scratch entry takes the same bits.
    scratch.CopyFrom(e);
    for (const auto& f : flags) EXPECT_EQ((scratch.*f.getter)(), f.bit == bit) << f.bit;
  }
  TTabScratchEntry edited;
  edited.SetAvailableToAdults(false);
  // An exact match with 1 << 6 also shows that a new scratch entry starts with no other flag set.
  EXPECT_EQ(edited.GetFlags(), 1u << 6);
  edited.SetAvailableToAdults(true);
  edited.SetMustRun(true);
  // Making adults available again clears bit 6, so only bit 11 of SetMustRun remains.
  EXPECT_EQ(edited.GetFlags(), 1u << 11);
}

TEST_F(TreeTableTest, ManualOnlyThresholdAndAttenuationLevels) {
  const struct {
    int16_t threshold;
    bool manual;
  } thresholds[] = {{99, false}, {100, true}, {-1, false}, {32767, true}};
  std::vector<ObjDbTreeTableEntry> entries;
  for (int16_t i = 0; i < 4; ++i) {
    entries.push_back(Entry(i, 0, 0));
    entries.back().autonomyThreshold = thresholds[i].threshold;
  }
  // Attenuation kinds 0-4 and 7; the high 16 bits of the stored kind are not part of it.
  const uint32_t kinds[] = {0, 1, 2, 3, 4, 7, 0x00010002};
  for (int16_t i = 0; i < 7; ++i) {
    // Indexes 10 to 16 keep these entries apart from the threshold entries at 0 to 3.
    entries.push_back(Entry(static_cast<int16_t>(10 + i), 0, 0));
    entries.back().attenuation = kinds[i];
    // The custom value is set for all seven kinds, so the loop below also shows that kinds other
    // than 0 ignore it.
    entries.back().customAttenuation = 0.75f;
  }
  m_db.Namespace("bed").AddTreeTable(1, 0, entries);
  ASSERT_TRUE(Start(m_db));
  ConsoleAutoRefCount<ITreeTable> table = LoadTable(1);
  ASSERT_NE(table, nullptr);
  for (int16_t i = 0; i < 4; ++i)
    EXPECT_EQ(table->GetEntryByIndex(i)->GetManualOnly(), thresholds[i].manual) << i;

  // Between this save and the restore at the end there are only EXPECT checks. An ASSERT would
  // return early on failure and leave 0.3 in the global for later tests.
  const float saved = gVisHighAttenuation;
  gVisHighAttenuation = 0.3f;  // the autonomy constants overwrite the levels
  const struct {
    float resident, visitor;
  } values[] = {{0.75f, 0.75f}, {0.0f, 0.0f},   {0.002f, 0.002f}, {0.02f, 0.02f},
                {0.1f, 0.3f},   {0.02f, 0.02f}, {0.002f, 0.002f}};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    ITreeTableEntry* e = table->GetEntryByIndex(10 + i);
    EXPECT_FLOAT_EQ(e->GetAttenuationValue(false), values[i].resident);
    EXPECT_FLOAT_EQ(e->GetAttenuationValue(true), values[i].visitor);
    EXPECT_FLOAT_EQ(e->GetCustomAttenuationValue(), 0.75f);
  }
  // A kind of -1 also gives 0.02; the custom value 5.0 passed with it has no effect.
  EXPECT_FLOAT_EQ(CalculateAttenuationValue(true, -1, 5.0f), 0.02f);
  gVisHighAttenuation = saved;
}

TEST_F(TreeTableTest, AdvertisementsAreKeptByCommodityKind) {
  ObjDbTreeTableEntry eat = Entry(0, 0, 0);
  eat.ads = {{.personality = 2, .minimum = 10, .range = 20, .id = 3},
             {.personality = 0, .minimum = 0, .range = 0, .id = 5},
             {.personality = 1, .minimum = -4, .range = 7, .id = -6},  // no commodity kind
             {.personality = 4, .minimum = 30, .range = 5, .id = 3},   // the same motive again
             {.personality = 0, .minimum = 32767, .range = 1, .id = 0x10000002}};
  ObjDbTreeTableEntry other = Entry(1, 0, 0);
  // Only the ID is given, so the other fields are zero and this advertisement qualifies for the
  // shared zero wrapper.
  other.ads = {{.id = 7}};
  m_db.Namespace("bed").AddTreeTable(1, 0, {eat, other});
  ASSERT_TRUE(Start(m_db));
  ConsoleAutoRefCount<ITreeTable> table = LoadTable(1);
  ASSERT_NE(table, nullptr);
  ITreeTableEntry* e = table->GetEntryByIndex(0);
  ASSERT_NE(e, nullptr);
  // The count covers stored records, including the repeated motive and the one without a kind.
  EXPECT_EQ(e->CountAds(), 5);

  // The cast selects the const overload of GetAd, which looks up by commodity kind; the non-const
  // overload returns null for quick data, as checked further down.
  const ITreeTableAd* hunger = static_cast<const ITreeTableEntry*>(e)->GetAd(0x01000003);
  ASSERT_NE(hunger, nullptr);
  EXPECT_EQ(hunger->GetMin(), 30);  // the later record replaced the earlier
  EXPECT_EQ(hunger->GetPersonalityAd(), 4);
  EXPECT_EQ(hunger->GetMax(), 35);
  const ITreeTableAd* skill = static_cast<const ITreeTableEntry*>(e)->GetAd(0x10000002);
  ASSERT_NE(skill, nullptr);
  // 32767 + 1 wraps to -32768.
  EXPECT_EQ(skill->GetMax(), -32768);  // a 16-bit sum
  // All-zero advertisements share one wrapper across entries.
  const ITreeTableAd* zero = static_cast<const ITreeTableEntry*>(e)->GetAd(0x01000005);
  EXPECT_EQ(zero, TreeTableEntryQuickData::GetZeroAd());
  EXPECT_EQ(static_cast<const ITreeTableEntry*>(table->GetEntryByIndex(1))->GetAd(0x01000007),
            zero);
  EXPECT_TRUE(e->ContainsAd(0x01000003));
  // 3 is the stored ID, not its kind 0x01000003. Kind 0 is not found either, although the record
  // with ID -6 maps to it.
  EXPECT_FALSE(e->ContainsAd(3));
  EXPECT_FALSE(e->ContainsAd(0));
  EXPECT_EQ(e->GetAd(0x01000003), nullptr);  // the editable form has none

  // The reference getters are keyed by the stored ID: the first record with it.
  EXPECT_EQ(*e->GetMinRef(3), 10);
  EXPECT_EQ(*e->GetRangeRef(3), 20);
  EXPECT_EQ(*e->GetPersonalityVarRef(-6), 1);
  // An ID that no record has still gives a pointer that can be read, and its value is 0.
  EXPECT_EQ(*e->GetMinRef(0x01000003), 0);
  EXPECT_EQ(*e->GetRangeRef(99), 0);
}

TEST_F(TreeTableTest, AScratchEntryCopiesAnEntryButItsThreshold) {
  ObjDbTreeTableEntry many = Entry(6, 4100, 4101);
  // The kinds run from 0x01000001 to 0x01000014 with minimums 10 to 200, more records than the
  // scratch entry has slots.
  for (int i = 1; i <= 20; ++i) {
    many.ads.push_back({.personality = 0,
                        .minimum = static_cast<int16_t>(i * 10),
                        .range = 1,
                        .id = 0x01000000 + i});
  }
  many.attenuation = 0;
  many.customAttenuation = 0.5f;
  many.flags = 0x5;
  many.joinIndex = 2;
  many.autonomyThreshold = 80;
  m_db.Namespace("bed").AddTreeTable(1, 0, {many});
  ASSERT_TRUE(Start(m_db));
  ConsoleAutoRefCount<ITreeTable> table = LoadTable(1);
  ASSERT_NE(table, nullptr);

  TTabScratchEntry scratch;
  EXPECT_EQ(scratch.GetAttenuation(), ITreeTableEntry::kModerate);
  EXPECT_EQ(scratch.GetAutonomyThreshold(), 50);
  EXPECT_EQ(scratch.GetJoinIndex(), -1);
  EXPECT_EQ(scratch.CountAds(), 16);
  // The -9 marks slot 0, so that the check after the copy can tell an untouched slot from an
  // overwritten one.
  scratch.GetAd(0)->SetMin(-9);
  scratch.CopyFrom(table->GetNthEntry(0));
  EXPECT_EQ(scratch.GetCheckTreeID(), 4100);
  EXPECT_EQ(scratch.GetActionTreeID(), 4101);
  EXPECT_EQ(scratch.GetIndex(), 6);
  EXPECT_EQ(scratch.GetAttenuation(), 0);
  EXPECT_FLOAT_EQ(scratch.GetAttenuationValue(true), 0.5f);
  EXPECT_EQ(scratch.GetFlags(), 0x5u);
  EXPECT_EQ(scratch.GetJoinIndex(), 2);
  // The source has 80; the scratch entry keeps its default.
  EXPECT_EQ(scratch.GetAutonomyThreshold(), 50);
  // Advertisements 0-15 are asked for by commodity kind: kind i for slot i. Kind 0 has none, so
  // slot 0 keeps its value; the commodities past 15 are not taken.
  EXPECT_EQ(scratch.GetAd(0)->GetMin(), -9);
  // The source's kinds start at 0x01000001, so asking for kinds 1 to 15 matches no record, and its
  // minimums 10 to 150 do not show up here.
  for (int i = 1; i < 16; ++i) EXPECT_EQ(scratch.GetAd(i)->GetMin(), 0) << i;

  scratch.SetCustomAttenuation(0.25f);
  // Setting a custom value also switches the kind to custom; choosing a fixed level next makes
  // that value ineffective.
  EXPECT_EQ(scratch.GetAttenuation(), ITreeTableEntry::kAttenuationCustom);
  scratch.SetAttenuation(ITreeTableEntry::kHigh);
  EXPECT_FLOAT_EQ(scratch.GetAttenuationValue(false), gHighAttenuation);
  ITreeTableAd* ad = scratch.GetAd(3);
  ad->SetMin(10);
  ad->SetMax(25);
  // The advertisement keeps a range: a maximum of 25 over the minimum of 10 reads back as 15.
  EXPECT_EQ(ad->GetRange(), 15);
  EXPECT_EQ(*scratch.GetRangeRef(3), 15);
  // There are 16 slots, 0 to 15; a slot outside them gives null or false.
  EXPECT_EQ(scratch.GetAd(16), nullptr);
  EXPECT_TRUE(scratch.ContainsAd(15));
  EXPECT_FALSE(scratch.ContainsAd(16));
  EXPECT_FALSE(scratch.ContainsAd(-1));
  ConsoleAutoRefCount<ITreeTableAd> made(scratch.CreateAdInstance());
  *made = *ad;
  EXPECT_EQ(made->GetMax(), 25);
  scratch.SetAd(4, *made);
  // SetAd carried the values of the separate instance into slot 4.
  EXPECT_EQ(scratch.GetAd(4)->GetMin(), 10);
}

}  // namespace
