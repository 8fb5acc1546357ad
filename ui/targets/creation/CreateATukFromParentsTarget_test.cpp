// The person-from-parents screen: who may be a parent, the baby's flags, making the child (one
// new member however often it is made, a parent's family name cut to the name's length), done and
// leaving.
#include "ui/targets/creation/CreateATukFromParentsTarget.h"

#include <gtest/gtest.h>

#include <string>

#include "base/memory/FPHeap.h"
#include "game/app/EFamilyConstructData.h"
#include "game/app/GameData.h"
#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/RuqTukState.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "ui/targets/creation/CreateAFamilyView.h"

namespace UI {
namespace {

std::string GeneticsAsk(CreateATukFromParentsTarget& target, const char* name) {
  char* answer = target.GetVariable(name);
  if (answer == nullptr) return "(null)";
  std::string text = answer;
  TuksKelFreeFunc(answer);
  return text;
}

RuqTukDescription Parent(int species, const char* first) {
  RuqTukDescription d(species);
  d.SetFirstName(first);
  d.SetLastName("Brook");
  return d;
}

class CreateATukFromParentsTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_world.Loaded());
    m_world.AddModels(0);
    EFamilyConstructData* data = _gd.CreateCreateAFamilyData();
    for (int i = 0; i < EFamilyConstructData::kSlotCount; ++i) data->GetSlot(i).SetTukInSlot(false);
  }
  void TearDown() override { SetRuqCreationViews(nullptr); }
  static void Choose(CreateATukFromParentsTarget& target, const char* control) {
    target.SetVariable("GEN_Highlight", control);
    target.SetVariable("GEN_Choice", control);
  }
  chartest::CharacterWorld m_world;
};

TEST(CreateATukFromParentsTables, AgeAndGenderChoicesGiveTheDescriptionFlags) {
  const uint32_t ages[] = {0x02, 0x02, 0x04, 0x08, 0x10, 0x20};
  for (int choice = 0; choice < 6; ++choice)
    EXPECT_EQ(CreateATukFromParentsTarget::AgeFlagsOfChoice(choice), ages[choice]) << choice;
  EXPECT_EQ(CreateATukFromParentsTarget::AgeFlagsOfChoice(6), 0u);
  EXPECT_EQ(CreateATukFromParentsTarget::AgeFlagsOfChoice(-1), 0u);
  EXPECT_EQ(CreateATukFromParentsTarget::GenderFlagsOfChoice(0), 0x1000u);
  EXPECT_EQ(CreateATukFromParentsTarget::GenderFlagsOfChoice(1), 0x2000u);
  EXPECT_EQ(CreateATukFromParentsTarget::GenderFlagsOfChoice(2), 0u);
}

TEST_F(CreateATukFromParentsTargetTest, OnlyAdultAndElderMenAndWomenAreParents) {
  m_world.Run([] {
    CreateAFamilyView view;
    view.SaveNewTuk(Parent(Character::kAdultFemale, "Ada"), 0, true);
    view.SaveNewTuk(Parent(Character::kTeenMale, "Bo"), 1, true);
    view.SaveNewTuk(Parent(Character::kElderFemale, "Cy"), 2, true);
    view.SaveNewTuk(Parent(Character::kChildMale, "Di"), 3, true);
    CreateATukFromParentsTarget target(&view);
    EXPECT_EQ(GeneticsAsk(target, "GEN_exists"), "loaded");
    EXPECT_EQ(GeneticsAsk(target, "GEN_nbTuks_males"), "0");
    EXPECT_EQ(GeneticsAsk(target, "GEN_nbTuks_females"), "2");
    EXPECT_EQ(target.GetMothers(), (std::vector<int>{0, 2}));
    // No father can be chosen, so the baby options never open and nothing can be made.
    Choose(target, "lvl1_1");
    Choose(target, "lvl0_0");
    EXPECT_EQ(target.GetStatus().mother, 2);
    EXPECT_EQ(target.GetStatus().father, -1);
    EXPECT_FALSE(target.GetStatus().babyOptionsShown);
    Choose(target, "lvl4_0");
    EXPECT_EQ(view.GetNumberOfCreatedTuks(), 4);
    EXPECT_EQ(target.GetStatus().child, -1);
  });
}

TEST_F(CreateATukFromParentsTargetTest, MakingTwiceKeepsOneNewMemberAndLeavingRemovesIt) {
  m_world.Run([] {
    CreateAFamilyView view;
    view.SaveNewTuk(Parent(Character::kAdultMale, "Ada"), 0, true);
    view.SaveNewTuk(Parent(Character::kAdultFemale, "Bo"), 1, true);
    CreateATukFromParentsTarget target(&view);
    // Done before any child was made does nothing.
    Choose(target, "lvl5_0");
    EXPECT_FALSE(target.ToExit());
    Choose(target, "lvl0_0");
    EXPECT_FALSE(target.GetStatus().babyOptionsShown);
    Choose(target, "lvl1_0");
    EXPECT_TRUE(target.GetStatus().babyOptionsShown);
    Choose(target, "lvl2_1");  // a girl
    Choose(target, "lvl3_2");  // a teen
    EXPECT_EQ(GeneticsAsk(target, "GEN_idSelected_gender"), "1");
    EXPECT_EQ(GeneticsAsk(target, "GEN_lvl3_selected"), "2");
    Choose(target, "lvl4_0");
    ASSERT_EQ(view.GetNumberOfCreatedTuks(), 3);
    EXPECT_EQ(target.GetStatus().child, 2);
    EXPECT_EQ(view.GetTukState(2)->GetTukDescription()->GetSpecies(), Character::kTeenFemale);
    Choose(target, "lvl3_0");  // a child now
    Choose(target, "lvl4_0");
    EXPECT_EQ(view.GetNumberOfCreatedTuks(), 3);
    EXPECT_EQ(view.GetTukState(2)->GetTukDescription()->GetSpecies(), Character::kChildFemale);
    EXPECT_EQ(view.GetTukState(2)->GetTukDescription()->GetLastName()[0], 'B');
    // Leaving while the view rebuilds a model waits; afterwards the child goes again.
    view.SetState(CreateAFamilyView::kStateLoading);
    Choose(target, "-1");
    EXPECT_FALSE(target.ToExit());
    EXPECT_EQ(view.GetNumberOfCreatedTuks(), 3);
    view.SetState(CreateAFamilyView::kStateReady);
    Choose(target, "-1");
    EXPECT_TRUE(target.ToExit());
    EXPECT_EQ(view.GetNumberOfCreatedTuks(), 2);
    EXPECT_EQ(view.GetTukState(0)->GetTukDescription()->GetSpecies(), Character::kAdultMale);
    EXPECT_EQ(view.GetTukState(1)->GetTukDescription()->GetSpecies(), Character::kAdultFemale);
  });
}

TEST_F(CreateATukFromParentsTargetTest, ALongFamilyNameIsCutToThirtyOneCharacters) {
  m_world.Run([] {
    CreateAFamilyView view;
    view.SaveNewTuk(Parent(Character::kAdultMale, "Ada"), 0, true);
    view.SaveNewTuk(Parent(Character::kElderFemale, "Bo"), 1, true);
    // Both parents' names fill the whole buffer without an end (a stored name is checked and
    // would be replaced), so whichever parent is drawn the copy must stop on its own.
    for (int slot = 0; slot < 2; ++slot) {
      unsigned short* name = view.GetTukState(slot)->GetTukDescription()->GetLastName();
      for (int i = 0; i < RuqTukDescription::kNameLength; ++i) name[i] = 'a' + i % 26;
    }
    CreateATukFromParentsTarget target(&view);
    Choose(target, "lvl0_0");
    Choose(target, "lvl1_0");
    Choose(target, "lvl4_0");
    const unsigned short* last = target.GetChildDescription().GetLastName();
    int length = 0;
    while (length < RuqTukDescription::kNameLength && last[length] != 0) ++length;
    EXPECT_EQ(length, 31);
    EXPECT_EQ(last[30], 'a' + 30 % 26);
    // Done keeps the child and closes the screen.
    Choose(target, "lvl5_0");
    EXPECT_TRUE(target.ToExit());
    EXPECT_EQ(view.GetNumberOfCreatedTuks(), 3);
  });
}

}  // namespace
}  // namespace UI
