/*
 * Tests the life-span setting and the name bank, which both keep static state that each test must
 * reset. The life-span tests compare age bounds with sums of the day table, pass the setting
 * through a small byte buffer and re-age a town of persons. The name bank test builds data files
 * on a test disc, loads them and checks which names are handed out.
 */
#include "game/simulator/needs/LifeSpan.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/NameBank.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "platform/dvd/DVDTestDisc.h"
#include "platform/libc/libc.h"
#include "tools/quickdata/QuickdataImageBuilder.h"

namespace {

// Deletes the singleton at the end of the scope, also after a failed ASSERT, so that the next test
// starts from the normal setting.
struct LifeSpanGuard {
  ~LifeSpanGuard() { LifeSpan::DestroySingleton(); }
};

TEST(LifeSpanTest, AgeBoundsAndTheSavedSetting) {
  LifeSpanGuard guard;
  LifeSpan* span = LifeSpan::GetSingleton();
  EXPECT_EQ(span->GetLifespan(), kLifeSpanNormal);
  // Bounds are running sums of 2, 7, 7, 11, 11, 10: type 4 is the third span and runs from 2 + 7 =
  // 9 to 16. Type 3 is not a single bit, so it gets start 0 and the maximum age 48 as its end.
  const struct {
    unsigned int ageType;
    int start, end;
  } bounds[] = {{1, 0, 2},    {2, 2, 9},    {4, 9, 16}, {8, 16, 27},
                {16, 27, 38}, {32, 38, 48}, {3, 0, 48}};
  for (const auto& b : bounds) {
    EXPECT_EQ(span->GetStartingAge(b.ageType), b.start) << b.ageType;
    EXPECT_EQ(span->GetEndingAge(b.ageType), b.end) << b.ageType;
  }
  EXPECT_EQ(span->GetCumulativeAge(6), 0);
  EXPECT_EQ(span->GetMaximumAge(), 48);
  span->SetLifespan(static_cast<eLifeSpan>(5));
  EXPECT_EQ(span->GetLifespan(), kLifeSpanNormal);
  span->SetLifespan(kLifeSpanLong);
  EXPECT_EQ(span->GetLifespan(), kLifeSpanLong);

  // The setting written here, long, is what the two reads further down start from.
  uint8_t bytes[4] = {};
  ReconBuffer out(bytes, 4, ReconBuffer::kWrite);
  span->DoStream(&out, 226);
  EXPECT_EQ(out.GetPosition(), 4);
  ReconBuffer old(bytes, 4, ReconBuffer::kWrite);
  span->DoStream(&old, 191);
  EXPECT_EQ(old.GetPosition(), 0);  // nothing before version 192
  // Moves away from long, so that only a successful read can bring it back.
  span->SetLifespan(kLifeSpanShort);
  ReconBuffer in(bytes, 4, ReconBuffer::kRead);
  span->DoStream(&in, 226);
  EXPECT_EQ(span->GetLifespan(), kLifeSpanLong);
  // Two bytes cannot hold the 32-bit value, so the read fails and DoStream leaves the setting
  // alone.
  ReconBuffer cut(bytes, 2, ReconBuffer::kRead);
  span->DoStream(&cut, 226);
  EXPECT_TRUE(cut.Failed());
  EXPECT_EQ(span->GetLifespan(), kLifeSpanLong);  // a failed read changes nothing
  // A saved setting outside the three gives the normal one.
  for (uint32_t saved : {0x65646F65u, 0xFFFFFFFFu, 3u}) {
    // Lowest byte first: 3 is stored as 3, 0, 0, 0.
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(saved >> (8 * i));
    // Starting from short shows that the normal setting comes from the read.
    span->SetLifespan(kLifeSpanShort);
    ReconBuffer odd(bytes, 4, ReconBuffer::kRead);
    span->DoStream(&odd, 226);
    EXPECT_EQ(span->GetLifespan(), kLifeSpanNormal) << saved;
  }
}

// Changing the setting re-ages every person of the town by the fraction of its age group; with
// the equal rows every age of every group stays the day it was, the last day of a group included.
TEST(LifeSpanTest, ChangingTheSettingKeepsEveryAgeUnderEqualRows) {
  LifeSpanGuard guard;
  LifeSpan* span = LifeSpan::GetSingleton();
  ObjSelector selector;
  SpawnerManager spawner;
  // The bodies hold plain pointers to the records, so the records are declared first and destroyed
  // after them.
  std::vector<std::unique_ptr<Neighbor>> records;
  std::vector<std::unique_ptr<cXPerson>> bodies;
  // 48 + 2 = 50, which makes 51 persons aged 0 to 50.
  const int days = span->GetMaximumAge() + 2;  // past the elder's end too
  for (int age = 0; age <= days; ++age) {
    records.push_back(std::make_unique<Neighbor>());
    records.back()->SetNeighborPersonData(PersistentData::kAgeInDays, short(age));
    bodies.push_back(std::make_unique<cXPerson>(&selector));
    // Adding 1 keeps the ids distinct and above 0.
    bodies.back()->SetObjectID(short(age + 1));
    bodies.back()->SetNeighbor(records.back().get());
    spawner.SpawnInPlaceForTest(bodies.back().get());
  }
  // Each setting differs from the one before it, the first from the default normal; SetLifespan
  // returns early on an equal value and would re-age nobody.
  for (eLifeSpan setting : {kLifeSpanShort, kLifeSpanLong, kLifeSpanNormal}) {
    span->SetLifespan(setting);
    EXPECT_EQ(span->GetLifespan(), setting);
    for (int age = 0; age <= days; ++age)
      EXPECT_EQ(records[size_t(age)]->GetNeighborPersonData(PersistentData::kAgeInDays), age)
          << "setting " << setting;
  }
  // The spawner was given plain pointers, so the bodies leave it before they are destroyed.
  for (auto& body : bodies) spawner.UnregisterTuk(body.get());
}

class NameBankTest : public ::testing::Test {
 protected:
  // The bank is static and would carry its names into the next test. The files stay open until
  // here, after the test body and its local ERQuickdata objects have ended.
  void TearDown() override {
    Simulation::NameBank::Clear();
    for (EFile* f : m_files) f->Destroy();
  }
  // Writes one table per inner list into an image, puts it on the test disc and loads it into qd.
  // The lists are matched by position to last, male and female names, so there may be at most
  // three.
  bool LoadNames(ERQuickdata& qd, const std::vector<std::vector<std::string>>& tables) {
    QuickdataImageBuilder b;
    const char* names[] = {"NameBankLastName", "NameBankMaleFirstName", "NameBankFemaleFirstName"};
    for (size_t t = 0; t < tables.size(); ++t) {
      std::vector<QdRow> rows;
      for (size_t i = 0; i < tables[t].size(); ++i) {
        // Counting from 100 gives keys n100, n101 and so on, unique within the table.
        rows.push_back({"n" + std::to_string(100 + i),
                        std::vector<uint8_t>(4, 0),
                        {{0, QdTarget::String(tables[t][i])}}});
      }
      b.AddTable(names[t], 4, rows);
    }
    // The count of files opened so far keeps names apart: names0.bin, then names1.bin.
    const std::string file = "names" + std::to_string(m_files.size()) + ".bin";
    m_disc.Write(file, b.Build());
    EFile* f =
        ENgcFile::Creator(nullptr, file.c_str(), "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
    m_files.push_back(f);
    return f != nullptr && qd.Load(f, 0);
  }
  DVDTestDisc m_disc;
  std::vector<EFile*> m_files;
};

TEST_F(NameBankTest, NamesComeFromAllThreeTablesOrNone) {
  using Simulation::NameBank;
  ERQuickdata partial;
  // The female table is empty, so the filled last and male names must not be used either.
  ASSERT_TRUE(LoadNames(partial, {{"Meadow"}, {"Bram"}, {}}));
  NameBank::InitData(&partial);
  EXPECT_STREQ(NameBank::GetRandomLastName().c_str(), "");
  EXPECT_STREQ(NameBank::GetRandomFirstName(true).c_str(), "");

  ERQuickdata full;
  ASSERT_TRUE(LoadNames(full, {{"Meadow", "Brook"}, {"Bram"}, {"Ivy", "Fern", "Wren"}}));
  NameBank::InitData(&full);
  EXPECT_EQ(NameBank::sFemaleFirstNames.size(), 3u);
  // The only male name, so the random pick is certain.
  EXPECT_STREQ(NameBank::GetRandomFirstName(true).c_str(), "Bram");
  // Reads the first number after seeding, then seeds again so that the bank draws the same one.
  // With two last names its remainder by 2 is the index.
  clib::srand(3);
  const int pick = clib::rand();
  clib::srand(3);
  EXPECT_STREQ(NameBank::GetRandomLastName().c_str(), pick % 2 == 0 ? "Meadow" : "Brook");
}

}  // namespace
