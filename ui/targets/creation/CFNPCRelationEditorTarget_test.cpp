// The relation editor of the neighbourhood's families: which family it shows and how it steps
// between them (single members skipped, an end even when no family qualifies), the relations it
// reads from the person records and writes back (partners as spouses), and members the screen
// cannot list.
#include "ui/targets/creation/CFNPCRelationEditorTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "game/simulator/persons/LifeEventsTestBits.h"
#include "ui/core/UIDB.h"

namespace UI {
namespace {

class CFNPCRelationEditorTest : public LifeEventsTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_world.Loaded());
    UIDB::UIDBInit();
  }
  void TearDown() override {
    UIDB::UIDBShutdown();
    SetRuqCreationViews(nullptr);
  }
  // A record whose selector carries a description of the species and, unless told otherwise, a
  // thumbnail.
  Neighbor* Member(int species, bool thumbnail = true) {
    const bool male = species < Character::kAdultFemale;
    const int tukType = species == Character::kChildMale || species == Character::kChildFemale ? Neighbor::kChild
                        : species == Character::kElderMale || species == Character::kElderFemale
                            ? Neighbor::kElder
                            : Neighbor::kAdult;
    Neighbor* record = Tuk(tukType, male);
    m_descriptions.push_back(std::make_unique<RuqTukDescription>(species));
    ObjSelector& selector = m_kinds.back()->selector;
    selector.SetTukDescription(m_descriptions.back().get());
    // A picture without a texture is enough to be listed.
    if (thumbnail) selector.SetThumbnail(static_cast<ETexture*>(nullptr));
    return record;
  }
  int IndexOf(const Family* family) const {
    for (int i = 0; i < town.GetNumFamilies(); ++i)
      if (town.GetFamilyByIndex(i) == family) return i;
    return -2;
  }
  static void Choose(CFRelationTarget& screen, int current, int kind, int other) {
    const std::string tuk = "lvl0_" + std::to_string(current);
    screen.SetVariable("RSC_Highlight", tuk.c_str());
    const std::string cell = "relationship_" + std::to_string(CFRelationTarget::GetRelationIndex(other, kind));
    screen.SetVariable("RSC_Choice", cell.c_str());
  }

  chartest::CharacterWorld m_world;
  std::vector<std::unique_ptr<RuqTukDescription>> m_descriptions;
};

TEST_F(CFNPCRelationEditorTest, OneFamilyKeepsNothingLoaded) {
  m_world.Run([this] {
    Household({Member(Character::kAdultMale), Member(Character::kAdultFemale)});
    CFNPCRelationEditorTarget editor;
    EXPECT_EQ(editor.GetCurrentFamily(), -1);
    EXPECT_TRUE(editor.GetTuksList().Empty());
    EXPECT_FALSE(editor.IsContinue());
  });
}

TEST_F(CFNPCRelationEditorTest, CyclingSkipsSingleMembersAndEndsWhenNoFamilyQualifies) {
  m_world.Run([this] {
    Household({Member(Character::kAdultMale)});
    const Family* pair = Household({Member(Character::kAdultMale), Member(Character::kAdultFemale)});
    Household({Member(Character::kElderFemale)});
    const Family* trio =
        Household({Member(Character::kAdultMale), Member(Character::kAdultFemale), Member(Character::kChildMale)});
    CFNPCRelationEditorTarget editor;
    const int first = std::min(IndexOf(pair), IndexOf(trio));
    const int second = std::max(IndexOf(pair), IndexOf(trio));
    EXPECT_EQ(editor.GetCurrentFamily(), first);
    EXPECT_EQ(editor.NextFamily(), second);
    EXPECT_EQ(editor.PreviousFamily(), second);  // backwards wraps past the single members
    editor.LoadFamily(editor.NextFamily());
    EXPECT_EQ(editor.GetCurrentFamily(), second);
    EXPECT_EQ(editor.GetTuksList().Size(), size_t(town.GetFamilyByIndex(second)->CountMembers()));
    EXPECT_EQ(editor.NextFamily(), first);
  });
}

TEST_F(CFNPCRelationEditorTest, WithOnlySingleMembersTheSearchEndsAndNothingIsLoaded) {
  m_world.Run([this] {
    Household({Member(Character::kAdultMale)});
    Household({Member(Character::kAdultFemale)});
    Household({Member(Character::kElderMale)});
    CFNPCRelationEditorTarget editor;
    EXPECT_EQ(editor.GetCurrentFamily(), -1);
    EXPECT_EQ(editor.NextFamily(), -1);
    EXPECT_EQ(editor.PreviousFamily(), -1);
    EXPECT_TRUE(editor.GetTuksList().Empty());
  });
}

TEST_F(CFNPCRelationEditorTest, RelationsAreReadFromTheRecordsAndPartnersWrittenAsSpouses) {
  m_world.Run([this] {
    Household({Member(Character::kAdultMale)});
    Neighbor* man = Member(Character::kAdultMale);
    Neighbor* woman = Member(Character::kAdultFemale);
    Neighbor* boy = Member(Character::kChildMale);
    Neighbor* girl = Member(Character::kChildFemale);
    Household({man, woman, boy, girl});
    woman->SetParentTo(boy);
    boy->SetSiblingTo(girl);
    CFNPCRelationEditorTarget editor;
    ASSERT_EQ(editor.GetTuksList().Size(), 4u);
    const FamilyList& tuks = editor.GetTuksList();
    FamilyNode* boyNode = tuks.GetNthNode(2);
    EXPECT_EQ(boyNode->mother, tuks.GetNthNode(1));
    EXPECT_EQ(boyNode->father, nullptr);
    // The sister shares the brother's mother.
    EXPECT_EQ(tuks.GetNthNode(3)->mother, tuks.GetNthNode(1));
    EXPECT_EQ(boyNode->siblings, tuks.GetNthNode(3)->siblings);
    // The man and the woman become partners, whatever they were before, and he the boy's father.
    Choose(editor, 0, CFRelationTarget::kPartner, 1);
    Choose(editor, 2, CFRelationTarget::kParent, 0);
    editor.SaveToNeighborhood();
    EXPECT_EQ(relationships.GetCurrentLTR(man, woman), Simulation::Socializing::LTR::kSpouse);
    EXPECT_EQ(relationships.GetCurrentLTR(woman, man), Simulation::Socializing::LTR::kSpouse);
    EXPECT_EQ(boy->GetFatherGUID(), man->GetGUID());
    EXPECT_EQ(boy->GetMotherGUID(), woman->GetGUID());
    EXPECT_EQ(girl->GetFatherGUID(), man->GetGUID());
    EXPECT_TRUE(man->GetChildrenGUIDs().count(girl->GetGUID()) == 1);
    EXPECT_TRUE(boy->GetSiblingsGUIDs().count(girl->GetGUID()) == 1);
    EXPECT_TRUE(girl->GetSiblingsGUIDs().count(boy->GetGUID()) == 1);
  });
}

TEST_F(CFNPCRelationEditorTest, AnUnlistedMemberShiftsNoRelationOntoOthers) {
  m_world.Run([this] {
    Household({Member(Character::kAdultMale)});
    Neighbor* man = Member(Character::kAdultMale, false);  // no thumbnail: not listed
    Neighbor* woman = Member(Character::kAdultFemale);
    Neighbor* boy = Member(Character::kChildMale);
    Household({man, woman, boy});
    woman->SetParentTo(boy);
    man->SetParentTo(boy);
    CFNPCRelationEditorTarget editor;
    const FamilyList& tuks = editor.GetTuksList();
    ASSERT_EQ(tuks.Size(), 2u);
    EXPECT_EQ(tuks.GetNthNode(0)->memberIndex, 1);
    EXPECT_EQ(tuks.GetNthNode(1)->memberIndex, 2);
    // The woman's child is the boy, read through the member indices.
    EXPECT_EQ(tuks.GetNthNode(1)->mother, tuks.GetNthNode(0));
    editor.SaveToNeighborhood();
    // Written back to the woman and the boy, not to the man and the woman.
    EXPECT_EQ(boy->GetMotherGUID(), woman->GetGUID());
    EXPECT_EQ(woman->GetChildrenGUIDs().count(boy->GetGUID()), 1u);
    EXPECT_EQ(woman->GetMotherGUID(), 0);
    EXPECT_EQ(man->GetChildrenGUIDs().count(woman->GetGUID()), 0u);
    // The man, whom the editor does not show, keeps his own ties.
    EXPECT_EQ(man->GetChildrenGUIDs().count(boy->GetGUID()), 1u);
  });
}

}  // namespace
}  // namespace UI
