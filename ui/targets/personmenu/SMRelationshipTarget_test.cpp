#include "ui/targets/personmenu/SMRelationshipTarget.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/EResourceManager.h"
#include "engine/utility/Localization.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/CareerTestBits.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/social/InformationLearnedAboutTuk.h"
#include "game/simulator/social/RelationshipManager.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/wishdata/TraitDataWriter.h"
#include "ui/core/UI2D.h"
#include "ui/targets/personmenu/PersonMenuTestBits.h"
#include "ui/targets/personmenu/RelationshipUtil.h"

namespace {

using Simulation::Socializing::Relationship;

// The selected Tuk knows a stranger (liking -40), a friend (liking 30) and its son (liking 60).
class SMRelationshipTargetTest : public PersonMenuTest {
 protected:
  void SetUp() override {
    PersonMenuTest::SetUp();
    m_panel.emplace();
    m_record->SetGUID(100);
    m_stranger = AddTuk(&m_strangerSelector, 101);
    m_friend = AddTuk(&m_friendSelector, 102);
    m_son = AddTuk(&m_sonSelector, 103);
    m_record->SetParentTo(m_son);
    Liking(m_stranger, -40.0f);
    Liking(m_friend, 30.0f);
    Liking(m_son, 60.0f);
  }
  void TearDown() override {
    m_panel.reset();
    Simulation::TraitManager::DestroyData();  // the traits a case loaded
    UI::RelationshipUtil::DestroySingleton();
    PersonMenuTest::TearDown();
  }
  Relationship* Liking(Neighbor* other, float liking) {
    Relationship* relationship = m_relationships.GetRelationship(m_record, other, true);
    relationship->GetLTR()->SetLiking(liking);
    return relationship;
  }
  // The panel loaded with the filter and its first page set up.
  void Open(unsigned filter) {
    m_panel->SetFilter(filter);
    m_panel->OnLoad();
    Set("SM1_0_ready");
  }
  std::vector<Neighbor*> Listed() const {
    std::vector<Neighbor*> out;
    for (const auto& entry : m_panel->GetRelationships())
      out.push_back(entry.second->GetOtherTuk(m_record));
    return out;
  }

  Simulation::Socializing::RelationshipManager m_relationships;
  ObjSelector m_strangerSelector, m_friendSelector, m_sonSelector;
  Neighbor* m_stranger = nullptr;
  Neighbor* m_friend = nullptr;
  Neighbor* m_son = nullptr;
  // Made after the tables and gone before them.
  std::optional<UI::SMRelationshipTarget> m_panel;
};

// The four filters: all, the family (the son), work (nobody has a job) and the friends that are
// neither family nor colleagues (the friend; the son is family; the stranger is disliked).
TEST_F(SMRelationshipTargetTest, TheFiltersListTheirRelationships) {
  struct Case {
    unsigned filter;
    std::vector<Neighbor*> listed;
  };
  const Case cases[] = {{16, {m_stranger, m_friend, m_son}},
                        {17, {m_son}},
                        {18, {}},
                        {19, {m_friend}},
                        {20, {}},
                        {15, {}}};
  for (const Case& c : cases) {
    Open(c.filter);
    EXPECT_EQ(Listed(), c.listed) << c.filter;
    EXPECT_EQ(Ask("SM1_grid1_totalNumber"), std::to_string(c.listed.size())) << c.filter;
    m_panel->OnExit();
  }
  Open(18);
  EXPECT_EQ(AskText("SM1_grid1NoItem"), "Tuk_Menu_No_Relationships");
}

// The son's cell: the son text; his family knows he has no partner; the progress is
// (liking + 100) / 200. Of the friend nothing is learned: no partner or career is known.
TEST_F(SMRelationshipTargetTest, TheCellsTextsComeFromWhatIsKnown) {
  Open(17);
  EXPECT_EQ(AskText("SM1_grid1RelationshipMisc_0"), "sm1_Relationship_Garcon");
  EXPECT_EQ(AskText("SM1_grid1RelationshipPartner_0"), "sm1_RelationshipSingle");
  EXPECT_EQ(Ask("SM1_grid1Progress_0"), "0.800000");
  EXPECT_EQ(Ask("SM1_grid1Progress_1"), "0.000000") << "an empty cell";
  EXPECT_EQ(AskText("SM1_grid1RelationshipMisc_1"), "");
  m_panel->OnExit();
  Open(19);
  EXPECT_EQ(AskText("SM1_grid1RelationshipMisc_0"), "sm1_RelationshipNone");
  EXPECT_EQ(AskText("SM1_grid1RelationshipPartner_0"), "sm1_RelationshipNone");
  EXPECT_EQ(AskText("SM1_grid1RelationshipCareer_0"), "DEF_unknown");
}

// Asking the third trait of a Tuk of whom two traits are known gives an empty name and a blank
// image in the third trait place; the second place shows the second known trait's icon.
TEST_F(SMRelationshipTargetTest, ATraitPlaceBeyondTheKnownTraitsIsEmpty) {
  const std::vector<uint8_t> traitImage = TraitDataImage(SampleTraits());
  DataResourceTestFiles files;
  ERQuickdata traits;
  ASSERT_TRUE(traits.Load(files.Open(traitImage), 0, unsigned(traitImage.size())));
  Simulation::TraitManager::DestroyData();
  Simulation::TraitManager::InitData(&traits);
  Relationship* relationship = m_relationships.GetRelationship(m_record, m_friend, false);
  ASSERT_NE(relationship, nullptr);
  Simulation::Socializing::InformationLearnedAboutTuk* info =
      relationship->GetInformationAbout(m_friend);
  ASSERT_NE(info, nullptr);
  info->LearnTrait(0x11000001u, true, false);
  info->LearnTrait(0x11000002u, true, false);
  Open(19);
  const auto icon = [](const char* name) {
    UI2D::UI2DRecord* entry = UI2D::Instance()->FindEntry(name);
    return entry != nullptr ? entry->shaderId : 0u;
  };
  AskText("SM1_grid1RelationshipTrait2_0");
  const uint32_t secondIcon = Simulation::TraitManager::GetTraitIcon(0x11000002u);
  ASSERT_NE(secondIcon, 0u);
  EXPECT_EQ(icon("relationship_1"), secondIcon);
  EXPECT_EQ(AskText("SM1_grid1RelationshipTrait3_0"), "");
  EXPECT_EQ(icon("relationship_2"), UIObjectBase::get_blank_shader_id());
  EXPECT_EQ(info->GetTraitsKnown().size(), 2u);
}

// Nobody matches the selected Tuk itself, nor a missing Tuk, nor a code above 15.
TEST_F(SMRelationshipTargetTest, TheSelectedTukMatchesNoFilter) {
  const UI::RelationshipUtil* util = UI::RelationshipUtil::GetSingleton();
  for (int filter = 0; filter <= 16; ++filter) {
    EXPECT_FALSE(util->IsTukMatch(m_record, filter, 0, 100)) << filter;
    EXPECT_FALSE(util->IsTukMatch(nullptr, filter, 0, 100)) << filter;
  }
  EXPECT_TRUE(util->IsTukMatch(m_stranger, UI::kTukFilterAll, 0, 100));
  EXPECT_FALSE(util->IsTukMatch(m_stranger, 16, 0, 100));
  EXPECT_TRUE(util->IsTukMatch(m_friend, UI::kTukFilterFriend, 30, 100));
  EXPECT_FALSE(util->IsTukMatch(m_friend, UI::kTukFilterFriend, 31, 100));
  EXPECT_TRUE(util->IsTukMatch(m_son, UI::kTukFilterFriendOrFamily, 100, 100));
  EXPECT_TRUE(util->IsTukMatch(m_son, UI::kTukFilterSameHousehold, 0, 100) ==
              (m_son->GetFamily() == m_record->GetFamily()));
}

// The state icon of a relationship, the stranger's without one, none past the last state.
TEST_F(SMRelationshipTargetTest, TheStateIconOfARelationship) {
  const UI::RelationshipUtil* util = UI::RelationshipUtil::GetSingleton();
  ObjSelector unknownSelector;
  Neighbor* unknown = AddTuk(&unknownSelector, 104);
  EXPECT_EQ(util->GetRelationshipShader(unknown),
            EResourceManager::CalcId("RELATIONSHIPS_STATE_STRANGER", true));
  EXPECT_EQ(UI::RelationshipUtil::GetRelationshipStateShader(17),
            EResourceManager::CalcId("RELATIONSHIPS_STATE_SPOUSE", true));
  EXPECT_EQ(UI::RelationshipUtil::GetRelationshipStateShader(18), 0u);
  EXPECT_FLOAT_EQ(util->GetRelationshipProgress(unknown), 0.0f);
  EXPECT_FLOAT_EQ(util->GetRelationshipProgress(m_stranger), 0.3f);
}

// The son known to be rich: the son text, ", ", then the rich text; a son whose household is not
// rich, though known as such, gives the son text alone.
TEST_F(SMRelationshipTargetTest, TheRichSonIsTheSonThenRich) {
  FamilyImpl sonsHousehold{2};
  m_son->SetFamily(&sonsHousehold);
  Relationship* relationship = m_relationships.GetRelationship(m_record, m_son, false);
  ASSERT_NE(relationship, nullptr);
  relationship->GetInformationAbout(m_son)->SetIsRichKnown(true);
  sonsHousehold.SetFunds(FamilyImpl::kRichNetWorth - 1, nullptr);
  Open(17);
  EXPECT_EQ(AskText("SM1_grid1RelationshipMisc_0"), "sm1_Relationship_Garcon");
  m_panel->OnExit();
  sonsHousehold.SetFunds(FamilyImpl::kRichNetWorth, nullptr);
  Open(17);
  EXPECT_EQ(AskText("SM1_grid1RelationshipMisc_0"), "sm1_Relationship_Garcon, sm1_Relationship_Rich");
  m_panel->OnExit();
  m_son->SetFamily(nullptr);
}

// With the careers loaded, their first jobs named: career 1's "Clerk" and career 2's "Night Guard".
class SMRelationshipJobsTest : public SMRelationshipTargetTest {
 protected:
  void MakeTables() override {
    std::vector<CareerImage::CareerSpec> careers = CareerTest::Careers();
    careers[0].jobs[0].nameKey = uint32_t(LanguageFileWriter::KeyId("job_clerk"));
    careers[1].jobs[0].nameKey = uint32_t(LanguageFileWriter::KeyId("job_night_guard"));
    m_careers.emplace(careers);
    LanguageFileWriter w;
    w.AddKey("job_clerk", "Clerk");
    w.AddKey("job_night_guard", "Night Guard");
    const auto texts = w.TextBody();
    const auto keys = w.KeyBody();
    localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                     uint32_t(keys.size()), nullptr, 0);
  }
  void TearDown() override {
    SMRelationshipTargetTest::TearDown();
    m_careers.reset();
    localization::UnloadLanguageStrings();
  }
  std::string CareerText(Neighbor* other, unsigned filter) {
    Relationship* relationship = m_relationships.GetRelationship(m_record, other, false);
    relationship->GetInformationAbout(other)->SetCareerKnown(true);
    Open(filter);
    const std::string text = AskText("SM1_grid1RelationshipCareer_0");
    m_panel->OnExit();
    return text;
  }
  std::optional<CareerTest::CareerImageHolder> m_careers;
};

// A friend who is also a coworker is a colleague, not one of the friends of filter 19.
TEST_F(SMRelationshipJobsTest, AFriendWhoIsACoworkerIsListedUnderWorkOnly) {
  ASSERT_TRUE(m_record->GetCareerManager()->JoinCareer(1, 0, false));
  m_record->GetCareerManager()->AddCoworker(m_friend->GetGUID(), false);
  ASSERT_TRUE(UI::RelationshipUtil::GetSingleton()->IsCoworker(m_record, m_friend));
  Open(19);
  EXPECT_EQ(Listed(), std::vector<Neighbor*>{});
  m_panel->OnExit();
  Open(18);
  EXPECT_EQ(Listed(), std::vector<Neighbor*>{m_friend});
  m_panel->OnExit();
}

// The job title: none gives the unemployed text, a part-time job alone its name, both jobs the
// full-time name, " & ", then the part-time name.
TEST_F(SMRelationshipJobsTest, TheJobTitleNamesBothJobs) {
  EXPECT_EQ(CareerText(m_son, 17), "sm1_RelationshipUnemployed");
  ASSERT_TRUE(m_son->GetCareerManager()->JoinCareer(2, 0, true));
  EXPECT_EQ(CareerText(m_son, 17), "Night Guard");
  ASSERT_TRUE(m_son->GetCareerManager()->JoinCareer(1, 0, false));
  EXPECT_EQ(CareerText(m_son, 17), "Clerk & Night Guard");
}

}  // namespace
