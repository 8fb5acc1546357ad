#include "game/simulator/persons/cXPersonAnimRefs.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <utility>

#include "engine/resource/EResourceManager.h"
#include "game/simulator/objects/AnimTable.h"
#include "game/simulator/persons/cXPersonTestBits.h"

namespace {

// A table of references by index.
class MapAnimTable : public AnimTable {
 public:
  explicit MapAnimTable(std::initializer_list<std::pair<const int, uint32_t>> entries) : m_entries(entries) {}
  int Load(unsigned int, short) override { return 0; }
  short GetID() override { return 0; }
  AnimRef GetEntry(int i) override {
    AnimRef r;
    auto it = m_entries.find(i);
    if (it != m_entries.end()) r.id = it->second;
    return r;
  }
  const char* GetEntryName(int) override { return nullptr; }
  int CountEntries() override { return static_cast<int>(m_entries.size()); }

 private:
  std::map<int, uint32_t> m_entries;
};

class PersonAnimRefTest : public PersonTestBase {
 protected:
  PersonAnimRefTest() {
    GlobalSkillTables::sTables = new GlobalSkillTables;
    Tables().Replace(GlobalSkillTables::kStdAdult, new MapAnimTable({{1, 100}, {2, 200}}));
    Tables().Replace(GlobalSkillTables::kStdMale, new MapAnimTable({{1, 101}}));
    Tables().Replace(GlobalSkillTables::kStdFemale, new MapAnimTable({{1, 102}}));
    Tables().Replace(GlobalSkillTables::kStdElder, new MapAnimTable({{3, 104}}));
    Tables().Replace(GlobalSkillTables::kMiscOther, new MapAnimTable({{1, 113}}));
  }
  ~PersonAnimRefTest() override { DestroySkillLookup(); }
  GlobalSkillTables& Tables() { return *GlobalSkillTables::sTables; }
  uint32_t Std(int index) {
    AnimRef out;
    EXPECT_EQ(GetStdAnimRef(tuk.get(), index, out), 1);
    return out.id;
  }
};

TEST_F(PersonAnimRefTest, AnElderFallsBackOnItsSexThenTheAdults) {
  Neighbor elder(Neighbor::kElder);
  tuk->SetNeighbor(&elder);
  EXPECT_EQ(Std(3), 104u);
  EXPECT_EQ(Std(1), 101u);
  EXPECT_EQ(Std(2), 200u);
  elder.SetNeighborPersonData(PersistentData::kGender, 1);
  EXPECT_EQ(Std(1), 102u);
  tuk->SetNeighbor(&record);
}

TEST_F(PersonAnimRefTest, AReferenceMissingEverywhereStaysNoneAfterOnePass) {
  EXPECT_EQ(Std(9), 0u);
  EXPECT_EQ(tuk->GetTreeError(), 0);
}

TEST_F(PersonAnimRefTest, BabiesGetNothingAndBuddiesAlwaysSomething) {
  Neighbor baby(Neighbor::kBaby), buddy(Neighbor::kTukBuddy);
  tuk->SetNeighbor(&baby);
  EXPECT_EQ(Std(1), 0u);
  EXPECT_EQ(tuk->GetTreeError(), 0);
  tuk->SetNeighbor(&buddy);
  EXPECT_EQ(Std(1), EResourceManager::CalcId("O_MAGICGNOME_IDLE", true));
  Tables().Replace(GlobalSkillTables::kStdTukBuddy, new MapAnimTable({{1, 105}}));
  EXPECT_EQ(Std(1), 105u);
  tuk->SetNeighbor(&record);
}

TEST_F(PersonAnimRefTest, MiscTablesByKind) {
  struct Case {
    int type, table;
  };
  for (const Case& c : {Case{0, 9}, Case{1, 10}, Case{2, 13}, Case{5, 13}, Case{6, 15},
                        Case{7, 13}, Case{40, 13}})
    EXPECT_EQ(GetMiscSkillTableForType(c.type), c.table) << c.type;
}

TEST_F(PersonAnimRefTest, MissingAnimationsLatch66OnlyWithAPerson) {
  AnimRef out;
  EXPECT_EQ(GetMiscAnimRef(tuk.get(), 1, out), 1);
  EXPECT_EQ(out.id, 113u);
  EXPECT_EQ(GetGlobalAnimRef(nullptr, 1, out), 1);
  EXPECT_EQ(tuk->GetTreeError(), 0);
  EXPECT_EQ(GetGlobalAnimRef(tuk.get(), 1, out), -1);
  EXPECT_EQ(tuk->GetTreeError(), cXPerson::kErrMissingAnimation);
  tuk->SetTreeError(0);
  EXPECT_EQ(GetPersonStockAnimRef(tuk.get(), 1, out), -1);
  EXPECT_EQ(tuk->GetTreeError(), cXPerson::kErrMissingAnimation);
}

TEST_F(PersonAnimRefTest, SocialKeysPairTheKinds) {
  EXPECT_EQ(SocialAnimKey(1, 4), 12);
  ERSocialAnimationSet set;
  AnimRef out;
  EXPECT_FALSE(FindSocialAnim(set, 12, out));
}

}  // namespace
