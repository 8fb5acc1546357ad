#include "game/simulator/persons/cXPersonAnimRefs.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "engine/resource/EResourceManager.h"
#include "engine/resource/ESocialAnimationSetManager.h"
#include "game/simulator/objects/AnimTable.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "tools/soundfx/NoteTrackWriter.h"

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

// An object's social animations for a Tuk talking with a partner there: the object's social table
// (its selector's table 5) names a social animation set, and the set's entry keyed by the two
// Tuks' kinds (the Tuk's kind times 8 plus the partner's) is the animation. A set that is not
// loaded, or no partner, reports the animation missing; a set without the pair's key falls back on
// the object's own table for the Tuk's kind.
// The object data fixture, used as a part of the one below and made before its simulator world.
struct SofaData {
  struct Data : ObjectDataTest {
    void TestBody() override {}
    using ObjectDataTest::AddRequiredNamespaces;
    using ObjectDataTest::Namespace;
    using ObjectDataTest::Start;
    using ObjectDataTest::TearDown;
    using ObjectDataTest::m_files;
  };
  Data m_data;
};

class SocialObjectAnimRefTest : public SofaData, public PersonTestBase {
 protected:
  static constexpr uint32_t kSetId = 0x5E7;
  SocialObjectAnimRefTest() {
    ObjectDatabaseWriter db;
    Data::AddRequiredNamespaces(db);
    // Table 0 (129) holds the adults' own animation 2; table 5 (134) names the set at entry 2.
    db.Namespace("sofa").AddAnimTable(129, {0, 0, 0xADu}).AddAnimTable(134, {0, 0, kSetId});
    EXPECT_TRUE(m_data.Start(db));
    sofaSelector.SetNamespaceID(m_data.Namespace("sofa"));
    partner.SetNeighbor(&partnerRecord);
    g_socialanimationsetman.GetResourceMap().SetCapacity(4, "socialanimationsets");
  }
  ~SocialObjectAnimRefTest() override {
    if (m_set != nullptr) {
      g_socialanimationsetman.GetResourceMap().Remove(m_set->GetResId());
      delete m_set;
    }
    sofaSelector.DestroyOwnAnimTables();
    partner.SetNeighbor(nullptr);
    m_data.TearDown();
  }
  // Loads the set with entries (key, animation) into the manager, holding one reference.
  void LoadSet(std::vector<SocialAnimationSetFile::Entry> entries) {
    m_set = new ERSocialAnimationSet;
    ASSERT_TRUE(m_set->Load(m_data.m_files.Open(WriteSocialAnimationSetFile({"SOFA_SET", 3, entries}))));
    ASSERT_TRUE(g_socialanimationsetman.AddResource(m_set, kSetId));
    m_set->IncRefs();
  }
  // The Tuk talks with the partner on the sofa: the sofa is its action's stack object, the
  // partner its icon.
  void TalkOnTheSofa() {
    Interaction a(tuk.get(), &sofa, 0, 50);
    a.SetIconObject(&partner);
    RunHead(a);
  }
  int Lookup(bool social, AnimRef& out) { return GetObjectAnimRef(&sofa, tuk.get(), 2, social, out); }

  ObjSelector sofaSelector;
  cXObject sofa{&sofaSelector};
  ObjSelector partnerSelector;
  Neighbor partnerRecord{Neighbor::kChild};
  cXPerson partner{&partnerSelector};
  ERSocialAnimationSet* m_set = nullptr;
};

TEST_F(SocialObjectAnimRefTest, TheLoadedSetGivesThePairsAnimation) {
  // An adult (4) with a child (1): key 33.
  LoadSet({{32, 0x111}, {33, 0x222}, {12, 0x333}});
  TalkOnTheSofa();
  AnimRef out;
  EXPECT_EQ(Lookup(true, out), 1);
  EXPECT_EQ(out.id, 0x222u);
  EXPECT_EQ(tuk->GetTreeError(), 0);
  // Not social: the object's own table for adults.
  EXPECT_EQ(Lookup(false, out), 1);
  EXPECT_EQ(out.id, 0xADu);
}

TEST_F(SocialObjectAnimRefTest, ASetWithoutThePairFallsBackOnTheObjectsOwnTable) {
  LoadSet({{32, 0x111}});
  TalkOnTheSofa();
  AnimRef out;
  EXPECT_EQ(Lookup(true, out), 1);
  EXPECT_EQ(out.id, 0xADu);
}

TEST_F(SocialObjectAnimRefTest, ASetNotLoadedOrNoPartnerReportsTheAnimationMissing) {
  TalkOnTheSofa();
  AnimRef out;
  EXPECT_EQ(Lookup(true, out), -1);
  EXPECT_EQ(tuk->GetTreeError(), cXPerson::kErrMissingAnimation);
  tuk->SetTreeError(0);
  LoadSet({{33, 0x222}});
  tuk->GetActionQueue().SetIconObject(nullptr, 0);  // the partner has gone
  EXPECT_EQ(Lookup(true, out), -1);
  EXPECT_EQ(tuk->GetTreeError(), cXPerson::kErrMissingAnimation);
}

}  // namespace
