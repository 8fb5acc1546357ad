#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/BString.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/SaveTownTestBits.h"

namespace {

// The bytes the record writes at the version (a count pass sizes them).
std::vector<uint8_t> NbrStreamBytes(Neighbor& record, int version) {
  ReconBuffer counter;
  record.DoStream(&counter, version);
  std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  record.DoStream(&writer, version);
  EXPECT_FALSE(writer.Failed());
  EXPECT_EQ(writer.GetPosition(), int(bytes.size()));
  return bytes;
}

// Reads the bytes into the record; whether they read without failure and to their end.
bool NbrStreamRead(Neighbor& record, std::vector<uint8_t>& bytes, int version) {
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  record.DoStream(&reader, version);
  return !reader.Failed() && reader.GetPosition() == int(bytes.size());
}

class NeighborStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LifeSpan::GetSingleton()->SetLifespan(kLifeSpanNormal);
  }
  void TearDown() override { LifeSpan::GetSingleton()->SetLifespan(kLifeSpanNormal); }
  static short Start(uint32_t ageType) { return Neighbor::GetStartingAge(ageType); }
  static short End(uint32_t ageType) { return Neighbor::GetEndingAge(ageType); }
  static short Max() { return short(LifeSpan::GetSingleton()->GetMaximumAge()); }

  // An adult record whose fields all differ from a fresh record's.
  Neighbor* FilledAdult() {
    Neighbor* tuk = town.AddTuk(0x5101, Neighbor::kAdult);
    for (int i = 0; i < PersistentData::kNumNeighborData; ++i)
      if (i != PersistentData::kAgeInDays && i != PersistentData::kTukType &&
          i != PersistentData::kMaximumAge)
        tuk->GetNeighborPersonDataArray()[i] = short(1000 + i);
    tuk->SetNeighborPersonData(PersistentData::kAgeInDays, short(Start(Neighbor::kAgeAdult) + 2));
    tuk->SetShortFileName("tuk_adult");
    tuk->SetPersistentWord(0x1234567);
    tuk->SetPartnerGUID(0x5102);
    tuk->SetMotherGUID(0x5103);
    tuk->ChildrenGUIDs().insert(0x5104);
    tuk->SetConceptionTime(5000);
    tuk->SetLifetimeHappinessScore(321.5f);
    tuk->SetBabyBiologicalFatherGuid(0x5105);
    tuk->SetLastAgeUpdate(GameTime(86400 * 3));
    tuk->KnownRecipes() = {3, 9, 12};
    tuk->KnownCompositions() = {1, 4};
    return tuk;
  }

  SaveTestTown town;
};

TEST(NeighborStreamCountTest, PersonDataCountFollowsTheVersionTableAtEachBoundary) {
  const struct {
    int version;
    int count;
  } cases[] = {{29, 49},   {120, 49},  {131, 49},  {132, 55},  {134, 55},  {135, 57},
               {136, 60},  {137, 60},  {138, 62},  {139, 62},  {140, 63},  {144, 63},
               {145, 64},  {146, 67},  {147, 67},  {148, 68},  {150, 68},  {151, 70},
               {152, 72},  {153, 73},  {154, 74},  {155, 76},  {156, 76},  {157, 77},
               {158, 77},  {159, 79},  {163, 79},  {164, 81},  {165, 81},  {166, 82},
               {170, 82},  {171, 83},  {173, 83},  {174, 94},  {179, 94},  {180, 95},
               {181, 96},  {182, 97},  {183, 97},  {184, 98},  {185, 99},  {187, 99},
               {188, 101}, {196, 101}, {197, 102}, {198, 103}, {201, 103}, {202, 105},
               {203, 105}, {204, 107}, {210, 107}, {211, 108}, {218, 108}, {219, 109},
               {226, 109}};
  for (const auto& c : cases)
    EXPECT_EQ(Neighbor::GetPersonDataCountForVersion(c.version), c.count) << c.version;
}

TEST(NeighborStreamCountTest, OldIndicesMapToTheRecordsFieldsAndEverythingElseIsInvalid) {
  const int pairs[][2] = {{2, 1},   {3, 2},   {4, 3},   {5, 4},   {6, 5},   {7, 6},   {9, 8},
                          {10, 9},  {11, 10}, {12, 11}, {13, 12}, {14, 13}, {15, 14}, {16, 15},
                          {17, 16}, {18, 17}, {20, 0},  {24, 34}, {26, 43}, {46, 18}, {47, 19},
                          {48, 20}, {49, 21}, {50, 22}, {51, 23}, {52, 24}, {53, 25}, {54, 26},
                          {55, 27}, {56, 32}, {57, 49}, {58, 37}, {60, 38}, {61, 40}, {63, 35},
                          {65, 39}, {67, 41}, {68, 44}, {69, 36}, {70, 7},  {74, 42}, {76, 28},
                          {77, 29}, {78, 30}, {79, 31}};
  int expected[Neighbor::kNumOldPersonDataIndices];
  for (int& e : expected) e = -1;
  for (const auto& p : pairs) expected[p[0]] = p[1];
  for (int old = 0; old < Neighbor::kNumOldPersonDataIndices; ++old) {
    EXPECT_EQ(Neighbor::TranslasteToNewNeighborPersonDataIndex(old, true), expected[old]) << old;
    EXPECT_EQ(Neighbor::isValidNeighborPersonDataField(short(old)), expected[old] != -1) << old;
  }
  for (int outside : {-1, 80, 200}) {
    EXPECT_EQ(Neighbor::TranslasteToNewNeighborPersonDataIndex(outside), -1) << outside;
    EXPECT_FALSE(Neighbor::isValidNeighborPersonDataField(short(outside))) << outside;
  }
}

TEST_F(NeighborStreamTest, CurrentVersionRoundTripsEveryStreamedField) {
  Neighbor* tuk = FilledAdult();
  std::vector<uint8_t> bytes = NbrStreamBytes(*tuk, 226);
  Neighbor copy;
  ASSERT_TRUE(NbrStreamRead(copy, bytes, 226));
  for (int i = 0; i < PersistentData::kNumNeighborData; ++i)
    EXPECT_EQ(copy.GetNeighborPersonData(i), tuk->GetNeighborPersonData(i)) << i;
  EXPECT_EQ(copy.GetID(), tuk->GetID());
  EXPECT_EQ(copy.GetGUID(), 0x5101);
  EXPECT_EQ(copy.GetSelector(), tuk->GetSelector());
  EXPECT_EQ(copy.GetShortFileName(), "tuk_adult");
  EXPECT_EQ(copy.GetPersistentWord(), 0x1234567);
  EXPECT_EQ(copy.GetPartnerGUID(), 0x5102);
  EXPECT_EQ(copy.GetMotherGUID(), 0x5103);
  EXPECT_EQ(copy.GetChildrenGUIDs(), tuk->GetChildrenGUIDs());
  EXPECT_EQ(copy.GetConceptionTime(), 5000);
  EXPECT_EQ(copy.GetLifetimeHappinessScore(), 321.5f);
  EXPECT_EQ(copy.GetBabyBiologicalFatherGuid(), 0x5105);
  EXPECT_EQ(copy.GetLastAgeUpdate().GetSecondsSinceEpoch(), 86400 * 3);
  EXPECT_EQ(copy.KnownRecipes(), tuk->KnownRecipes());
  EXPECT_EQ(copy.KnownCompositions(), tuk->KnownCompositions());
  // What the copy writes is what it read.
  EXPECT_EQ(NbrStreamBytes(copy, 226), bytes);
}

TEST_F(NeighborStreamTest, EveryVersionReadsBackExactlyWhatItWrote) {
  Neighbor* tuk = FilledAdult();
  for (int version : {29, 30, 94, 95, 102, 103, 105, 106, 120, 131, 136, 137, 139, 140, 141, 144,
                      145, 146, 154, 160, 161, 162, 173, 174, 189, 191, 192, 209, 213, 214, 219,
                      226}) {
    std::vector<uint8_t> bytes = NbrStreamBytes(*tuk, version);
    Neighbor copy;
    EXPECT_TRUE(NbrStreamRead(copy, bytes, version)) << version;
    EXPECT_EQ(copy.GetGUID(), 0x5101) << version;
    EXPECT_EQ(copy.GetID(), tuk->GetID()) << version;
  }
}

// Versions 141 to 144 keep the traits in an old list: a record writes its traits there, in kind
// order, and reads back with them; the versions around have no list (from 145 the traits are
// commodities). A kind in the list that is no trait is not taken.
TEST_F(NeighborStreamTest, OldTraitListsOfVersions141To144WriteWhatTheyRead) {
  using Simulation::kFirstTrait;
  Neighbor* tuk = FilledAdult();
  const std::vector<uint32_t> traits = {kFirstTrait + 2, kFirstTrait + 7};
  tuk->CopyTraitsFromTraitList({traits[1], traits[0]});
  for (int version : {140, 141, 144, 145}) {
    std::vector<uint8_t> bytes = NbrStreamBytes(*tuk, version);
    Neighbor copy;
    ASSERT_TRUE(NbrStreamRead(copy, bytes, version)) << version;
    std::vector<uint32_t> read;
    copy.GetTraits(read);
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, version >= 141 ? traits : std::vector<uint32_t>{}) << version;
    if (version <= 144) {
      EXPECT_EQ(NbrStreamBytes(copy, version), bytes) << version;
    }
  }
  // Only traits come in: a motive's code in the list is dropped.
  Neighbor motiveHolder;
  motiveHolder.CopyTraitsFromTraitList({traits[0]});
  std::vector<uint8_t> bytes = NbrStreamBytes(motiveHolder, 142);
  // The list sits where the first trait's code is; it becomes a motive's code.
  const uint32_t code = traits[0];
  auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(&code),
                        reinterpret_cast<const uint8_t*>(&code) + 4);
  ASSERT_NE(at, bytes.end());
  const uint32_t motive = Simulation::kFirstMotive + 1;
  std::memcpy(&*at, &motive, 4);
  Neighbor copy;
  ASSERT_TRUE(NbrStreamRead(copy, bytes, 142));
  std::vector<uint32_t> read;
  copy.GetTraits(read);
  EXPECT_TRUE(read.empty());
  // What the record holds writes and reads back the same.
  std::vector<uint8_t> again = NbrStreamBytes(copy, 142);
  Neighbor second;
  ASSERT_TRUE(NbrStreamRead(second, again, 142));
  EXPECT_EQ(second.GetCommodityManager()->GetCommodities().size(),
            copy.GetCommodityManager()->GetCommodities().size());
  EXPECT_EQ(NbrStreamBytes(second, 142), again);
}

TEST_F(NeighborStreamTest, GatedValuesAddTheirBytesExactlyAtTheirVersions) {
  Neighbor* tuk = FilledAdult();
  auto size = [&](int version) { return int(NbrStreamBytes(*tuk, version).size()); };
  // Versions whose neighbours differ only by one gated 32-bit value.
  const struct {
    int before;
    int after;
    int delta;
  } cases[] = {
      {29, 30, 4},     // the old word starts
      {105, 106, -4},  // and ends
      {94, 95, 4},     // the reserved word starts
      {102, 103, -4},  // and ends
      {188, 189, 4},   // lifetime happiness
      {212, 213, 4},   // the baby's father
      {213, 214, 4},   // the last age update
  };
  for (const auto& c : cases)
    EXPECT_EQ(size(c.after) - size(c.before), c.delta) << c.before << "->" << c.after;
  // Known recipes and compositions: two counts and their values.
  EXPECT_EQ(size(209) - size(208), 8 + 2 * 5);
}

TEST_F(NeighborStreamTest, AbsentPersonDataReadsNothingWhateverTheVersion) {
  for (int version : {120, 226}) {
    // The name, the word, the presence, the ID and the GUID, then what the record's later parts
    // write (the managers, and at 226 the rest), taken from a fresh record.
    std::vector<uint8_t> bytes(64 * 1024);
    ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
    BString name("absent");
    writer.ReconString(name);
    int word = 9, presence = 0, guid = 0x5101;
    short id = 4;
    writer.Recon32(&word);
    writer.Recon32(&presence);
    writer.Recon16(&id);
    writer.Recon32(&guid);
    {
      // The tail of a fresh record: everything after its GUID.
      Neighbor fresh;
      std::vector<uint8_t> full = NbrStreamBytes(fresh, version);
      std::vector<uint8_t> head(64);
      ReconBuffer headWriter(head.data(), int(head.size()), ReconBuffer::kWrite);
      BString empty;
      headWriter.ReconString(empty);
      const int headSize = headWriter.GetPosition() + 4 + 4 +
                           2 * Neighbor::GetPersonDataCountForVersion(version) + 2 + 4;
      for (size_t i = size_t(headSize); i < full.size(); ++i) {
        unsigned char byte = full[i];
        writer.Recon8(&byte);
      }
    }
    ASSERT_FALSE(writer.Failed());
    bytes.resize(size_t(writer.GetPosition()));
    Neighbor tuk(Neighbor::kAdult);
    tuk.GetNeighborPersonDataArray()[5] = 55;
    tuk.GetNeighborPersonDataArray()[100] = 66;
    ASSERT_TRUE(NbrStreamRead(tuk, bytes, version)) << version;
    EXPECT_EQ(tuk.GetID(), 4) << version;
    EXPECT_EQ(tuk.GetGUID(), 0x5101) << version;
    EXPECT_EQ(tuk.GetPersistentWord(), 9) << version;
    EXPECT_EQ(tuk.GetShortFileName(), "absent") << version;
    EXPECT_EQ(tuk.GetNeighborPersonData(5), 55) << version;
    EXPECT_EQ(tuk.GetNeighborPersonData(100), 66) << version;
  }
}

TEST_F(NeighborStreamTest, Version120FillsTheFirst49FieldsAndLeavesTheRest) {
  Neighbor* tuk = FilledAdult();
  std::vector<uint8_t> bytes = NbrStreamBytes(*tuk, 120);
  Neighbor copy(Neighbor::kAdult);
  for (int i = 49; i < PersistentData::kNumNeighborData; ++i)
    copy.GetNeighborPersonDataArray()[i] = short(-i);
  ASSERT_TRUE(NbrStreamRead(copy, bytes, 120));
  for (int i = 0; i < 49; ++i)
    EXPECT_EQ(copy.GetNeighborPersonData(i), tuk->GetNeighborPersonData(i)) << i;
  for (int i = 49; i < PersistentData::kNumNeighborData; ++i) {
    if (i == PersistentData::kMaximumAge) continue;  // the fix-up's
    EXPECT_EQ(copy.GetNeighborPersonData(i), -i) << i;
  }
  EXPECT_EQ(copy.GetNeighborPersonData(PersistentData::kMaximumAge), Max());
}

TEST_F(NeighborStreamTest, Version154CarriesThePartnerBeforeItsPersonData) {
  Neighbor* tuk = FilledAdult();
  for (int version : {153, 154, 155}) {
    std::vector<uint8_t> bytes = NbrStreamBytes(*tuk, version);
    Neighbor copy;
    ASSERT_TRUE(NbrStreamRead(copy, bytes, version)) << version;
    // Family ties are streamed whole only from 162.
    EXPECT_EQ(copy.GetPartnerGUID(), version == 154 ? 0x5102 : 0) << version;
    // Field 73 is the first that version 153 does not hold.
    EXPECT_EQ(copy.GetNeighborPersonData(73), version == 153 ? 0 : tuk->GetNeighborPersonData(73))
        << version;
  }
  const size_t at154 = NbrStreamBytes(*tuk, 154).size(), at153 = NbrStreamBytes(*tuk, 153).size();
  EXPECT_EQ(at154 - at153, 4u + 2u);  // the partner and one more field
}

TEST_F(NeighborStreamTest, TheLastRecordReadDecidesTheLifeSpan) {
  Neighbor* first = FilledAdult();
  Neighbor* second = town.AddTuk(0x5201, Neighbor::kAdult);
  // The two records one after the other in one stream, as the save writes them (a record's
  // 16-bit texts align to the stream's even positions, so records are not written apart).
  auto both = [&](ReconBuffer* b) {
    LifeSpan::GetSingleton()->SetLifespan(kLifeSpanShort);
    first->DoStream(b, 226);
    LifeSpan::GetSingleton()->SetLifespan(kLifeSpanLong);
    second->DoStream(b, 226);
  };
  ReconBuffer counter;
  both(&counter);
  std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  both(&writer);
  ASSERT_FALSE(writer.Failed());
  LifeSpan::GetSingleton()->SetLifespan(kLifeSpanNormal);
  Neighbor a, b;
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  a.DoStream(&reader, 226);
  EXPECT_EQ(LifeSpan::GetSingleton()->GetLifespan(), kLifeSpanShort);
  b.DoStream(&reader, 226);
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(LifeSpan::GetSingleton()->GetLifespan(), kLifeSpanLong);
}

// The age a record of the kind and age reads back with, with or without a description of the
// described age.
struct NbrStreamAgeCase {
  int tukType;
  int age;
  bool described;
  unsigned describedAgeBits;  // the description's age bits
};

class NeighborStreamAgeTest : public NeighborStreamTest {
 protected:
  short ReadBackAge(const NbrStreamAgeCase& c) {
    static int32_t s_guid = 0x6000;
    ObjSelector* selector = town.AddKind(++s_guid, RuqTukDescription::kGenderMale, c.described);
    if (c.described)
      selector->GetTukDescription()->SetAge(Character::eAgeGenderFlags(c.describedAgeBits));
    Neighbor* tuk = town.town.AddNewNeighbor(selector);
    tuk->InitializeManagers();
    tuk->GetNeighborPersonDataArray()[PersistentData::kTukType] = short(c.tukType);
    tuk->GetNeighborPersonDataArray()[PersistentData::kAgeInDays] = short(c.age);
    tuk->GetNeighborPersonDataArray()[PersistentData::kMaximumAge] = 1;
    std::vector<uint8_t> bytes = NbrStreamBytes(*tuk, 226);
    Neighbor copy;
    EXPECT_TRUE(NbrStreamRead(copy, bytes, 226));
    EXPECT_EQ(copy.GetNeighborPersonData(PersistentData::kMaximumAge), Max());
    return copy.GetNeighborPersonData(PersistentData::kAgeInDays);
  }
};

TEST_F(NeighborStreamAgeTest, AgesInsideTheirKindsRangeStayAtTheBoundaries) {
  const NbrStreamAgeCase kept[] = {
      {Neighbor::kChild, Start(Neighbor::kAgeChild), true, Character::kTeen},
      {Neighbor::kChild, End(Neighbor::kAgeChild) - 1, true, Character::kTeen},
      {Neighbor::kAdult, Start(Neighbor::kAgeAdult), false, 0},
      {Neighbor::kElder, Start(Neighbor::kAgeElder), false, 0},
      {Neighbor::kElder, Max(), false, 0},
      // Buddies and persons without a kind have no range: any age stays.
      {Neighbor::kTukBuddy, 3, true, Character::kElder},
      {PersistentData::kNoTukType, 9999, false, 0},
  };
  for (const NbrStreamAgeCase& c : kept)
    EXPECT_EQ(ReadBackAge(c), c.age) << c.tukType << " " << c.age;
}

TEST_F(NeighborStreamAgeTest, AgesOutsideTheRangeTakeTheDescriptionsOrTheLowerHalf) {
  const short childStart = Start(Neighbor::kAgeChild), childEnd = End(Neighbor::kAgeChild);
  // A description's age wins: the start of the description's own age group.
  EXPECT_EQ(ReadBackAge({Neighbor::kChild, childEnd, true, Character::kAdult}),
            Start(Neighbor::kAgeAdult));
  EXPECT_EQ(ReadBackAge({Neighbor::kElder, Max() + 1, true, Character::kElder}),
            Start(Neighbor::kAgeElder));
  // Without one: a random age in the lower half of the kind's range.
  for (int age : {int(childStart) - 1, int(childEnd), 5000}) {
    const short fresh = ReadBackAge({Neighbor::kChild, age, false, 0});
    EXPECT_GE(fresh, childStart) << age;
    EXPECT_LE(fresh, (childStart + childEnd) / 2) << age;
  }
}

TEST_F(NeighborStreamTest, NegativeOrOversizedKnowledgeCountsFailTheRead) {
  Neighbor* tuk = FilledAdult();
  std::vector<uint8_t> bytes = NbrStreamBytes(*tuk, 226);
  // The recipes' count sits before its three values, the compositions and the last two words.
  const size_t recipesCount = bytes.size() - 4 - 4 - (4 + 2 * 2) - (2 * 3) - 4;
  int32_t stored = 0;
  std::memcpy(&stored, &bytes[recipesCount], 4);
  ASSERT_EQ(stored, 3);
  for (int32_t bad : {-1, 0x7FFFFFFF}) {
    std::memcpy(&bytes[recipesCount], &bad, 4);
    Neighbor copy;
    EXPECT_FALSE(NbrStreamRead(copy, bytes, 226)) << bad;
  }
}

}  // namespace
