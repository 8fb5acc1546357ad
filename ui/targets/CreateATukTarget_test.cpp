// The person-creation screen: its menus by layout kind, the level-1 items moved off and disabled by
// the edited person's sex and age, the quit question, and the done panel refused while the person
// is not finished (no lifetime wish for a young adult or older).
#include "ui/targets/CreateATukTarget.h"

#include <gtest/gtest.h>

#include <string>

#include "base/memory/FPHeap.h"
#include "game/app/EGlobal.h"
#include "game/app/OptionsRecon.h"
#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/statemachine/StateMachineFlow.h"
#include "ui/core/UIDB.h"
#include "ui/targets/NewTrcTarget.h"

namespace UI {
namespace {

std::string CsAsk(CreateATukTarget& target, const char* name) {
  char* answer = target.GetVariable(name);
  if (answer == nullptr) return "(null)";
  std::string text = answer;
  TuksKelFreeFunc(answer);
  return text;
}

std::u16string CsWide(const char* text) {
  std::u16string s;
  for (; *text != 0; ++text) s += char16_t(*text);
  return s;
}

class CreateATukTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_world.Loaded());
    m_world.AddModels(0);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
    UIDB::UIDBInit();
  }
  void TearDown() override {
    NewTrcTarget::Shutdown();
    UIDB::UIDBShutdown();
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
    SetRuqCreationViews(nullptr);
  }
  // Makes the view's person of the species (its description takes the new age and sex).
  static void MakePerson(CreateATukTarget& target, Character::eSpecies species) {
    target.GetView().SetAgeGroup(species);
    ASSERT_EQ(target.GetView().GetTukDesc()->GetSpecies(), species);
  }
  // Highlights a level-0 item whose level-1 selection sat on `item1`; the selection it ends on.
  static unsigned SelectionAfterRefresh(CreateATukTarget& target, unsigned item0, unsigned item1) {
    target.SetLevel1Selected(item0, item1);
    const std::string name = "lvl0_" + std::to_string(item0);
    target.SetVariable("CS1_Highlight", name.c_str());
    return target.GetLevel1Selected(item0);
  }
  chartest::CharacterWorld m_world;
};

TEST_F(CreateATukTargetTest, TheLayoutKindChoosesTheMenus) {
  m_world.Run([] {
    struct Case {
      int kind;
      const char* maxItems;
      const char* first;
      const char* last;
    };
    const Case cases[] = {{0, "5", "CS1_basics", "DEF_done"},   {1, "3", "cs1_hair", "DEF_done"},
                          {2, "2", "cs1_clothes", "DEF_done"},  {3, "2", "CS1_basics", "DEF_done"},
                          {4, "2", "CS1_basics", "DEF_done"},   {5, "5", "CS1_basics", "DEF_done"},
                          {9, "5", "CS1_basics", "DEF_done"}};
    for (const Case& c : cases) {
      CreateATukTarget target(c.kind);
      EXPECT_EQ(CsAsk(target, "CS1_lvl0_maxItems"), c.maxItems) << c.kind;
      EXPECT_STREQ(target.GetLayout().GetLevel0UITitleString(0), c.first) << c.kind;
      EXPECT_STREQ(target.GetLayout().GetLevel0UITitleString(unsigned(std::stoi(c.maxItems) - 1)), c.last) << c.kind;
      EXPECT_EQ(CsAsk(target, "CS1_exists"), "loaded");
    }
    // Kind 2: the clothes' five rows, then done, whose list counts as empty and opens the
    // validate panel.
    CreateATukTarget clothes(2);
    EXPECT_EQ(CsAsk(clothes, "CS1_lvl1_maxItems"), "5");
    EXPECT_EQ(CsAsk(clothes, "CS1_menuType"), "3");
    clothes.SetVariable("CS1_Highlight", "lvl0_1");
    EXPECT_EQ(CsAsk(clothes, "CS1_lvl1_maxItems"), "0");
    EXPECT_EQ(CsAsk(clothes, "CS1_menuType"), "7");
    EXPECT_EQ(clothes.GetLayout().GetCurLevel2(), &clothes.GetLayout().GetValidatePanel());
  });
}

TEST_F(CreateATukTargetTest, ItemsThePersonCannotUseAreLeft) {
  m_world.Run([] {
    constexpr unsigned kBasics = 0, kHair = 1, kLooks = 2;
    constexpr unsigned kBeard = 2, kMakeUp = 4, kTattoo = 5, kWish = 3;
    CreateATukTarget target(0);
    // An adult man: the beard stays, make-up is left.
    MakePerson(target, Character::kAdultMale);
    EXPECT_EQ(SelectionAfterRefresh(target, kHair, kBeard), kBeard);
    EXPECT_EQ(SelectionAfterRefresh(target, kLooks, kMakeUp), 0u);
    EXPECT_EQ(SelectionAfterRefresh(target, kLooks, kTattoo), kTattoo);
    EXPECT_EQ(SelectionAfterRefresh(target, kBasics, kWish), kWish);
    EXPECT_EQ(target.GetLayoutPosition(1, "CS1_LifetimeWish"), 3);
    // A woman: no beard; make-up stays.
    MakePerson(target, Character::kAdultFemale);
    EXPECT_EQ(SelectionAfterRefresh(target, kHair, kBeard), 0u);
    EXPECT_EQ(SelectionAfterRefresh(target, kLooks, kMakeUp), kMakeUp);
    // A child: no beard, no tattoo, no lifetime wish.
    MakePerson(target, Character::kChildFemale);
    EXPECT_EQ(SelectionAfterRefresh(target, kHair, kBeard), 0u);
    EXPECT_EQ(SelectionAfterRefresh(target, kLooks, kTattoo), 0u);
    EXPECT_EQ(SelectionAfterRefresh(target, kBasics, kWish), 0u);
    // The selection of another item stays.
    EXPECT_EQ(SelectionAfterRefresh(target, kBasics, 2), 2u);
  });
}

TEST_F(CreateATukTargetTest, TheQuitQuestionNamesEditingOnlyWhenEditing) {
  m_world.Run([] {
    for (int mode : {6, 7}) {
      UIDB::UIDBSetInt("RUQ_mode", mode);
      CreateATukTarget target(0);
      NewTrcTarget::GetSingleton()->ResetWindow();
      target.SetVariable("CS1_Choice", "-1");
      const bool edit = NewTrcTarget::GetSingleton()->IsInTRCQueue(
          reinterpret_cast<const unsigned short*>(CsWide("RUQ_Quitconfirm_edit").c_str()));
      const bool create = NewTrcTarget::GetSingleton()->IsInTRCQueue(
          reinterpret_cast<const unsigned short*>(CsWide("RUQ_quitConfirm").c_str()));
      EXPECT_EQ(edit, mode == 7) << mode;
      EXPECT_EQ(create, mode == 6) << mode;
      // Yes leaves without keeping the person.
      target.DialogYesNoCallback(0);
      EXPECT_TRUE(target.ToExit());
      EXPECT_FALSE(target.ToSave());
      EXPECT_EQ(target.GetView().GetCurrentState(), CreateATukView::kStateLeaving);
      NewTrcTarget::GetSingleton()->ResetWindow();
    }
  });
}

TEST_F(CreateATukTargetTest, DoneIsRefusedUntilTheGrownUpHasALifetimeWish) {
  m_world.Run([] {
    UIDB::UIDBSetInt("RUQ_mode", 6);
    if (_globals.GetOptions() == nullptr) _globals.ReplaceOptions(new OptionsRecon());
    OptionsRecon* options = _globals.GetOptions();
    options->SetTutorialPlayed(30, true);
    CreateATukTarget target(0);
    MakePerson(target, Character::kAdultMale);
    target.SetVariable("CS1_Highlight", "lvl0_4");  // done: the validate panel
    CSValidateTarget& validate = target.GetLayout().GetValidatePanel();
    ASSERT_EQ(target.GetLayout().GetCurLevel2(), &validate);
    target.SetVariable("CS1_Choice", "validate");
    EXPECT_TRUE(validate.ToExit());
    target.Update();
    EXPECT_FALSE(validate.ToExit());  // cancelled: the panel stays open
    EXPECT_FALSE(target.ToExit());
    // With a lifetime wish the person is finished and kept.
    Wishes::Event event{};
    event.eventId = 0x6B25;
    Simulation::WishesManager wishes;
    wishes.SetLifetimeWish(Wishes::LifetimeWish(&event));
    target.GetView().SetWishes(wishes);
    ASSERT_TRUE(target.GetView().GetTukDesc()->GetWishesManager().IsLifetimeWishChosen());
    target.SetVariable("CS1_Choice", "validate");
    target.Update();
    EXPECT_TRUE(target.ToExit());
    EXPECT_TRUE(target.ToSave());
    // A child needs no lifetime wish; the tutorial must have been played in family creation.
    options->SetTutorialPlayed(30, false);
    CreateATukTarget child(0);
    MakePerson(child, Character::kChildMale);
    child.SetVariable("CS1_Highlight", "lvl0_4");
    child.SetVariable("CS1_Choice", "validate");
    child.Update();
    EXPECT_FALSE(child.ToExit());
    options->SetTutorialPlayed(30, true);
    child.SetVariable("CS1_Choice", "validate");
    child.Update();
    EXPECT_TRUE(child.ToExit());
  });
}

}  // namespace
}  // namespace UI
