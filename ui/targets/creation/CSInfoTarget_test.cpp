// The basic-information panel: the species of each age group and sex, a change of gender or age
// group making a new random person that keeps the household's name, the on-screen keyboard (none
// for an empty first name, no second one while one is loaded, "prev" keeping the old name), and
// the randomise and validate panels.
#include "ui/targets/creation/CSInfoTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIScreenManager.h"
#include "ui/targets/K2YTarget.h"
#include "ui/targets/creation/CreateATukView.h"

namespace UI {
namespace {

std::string InfoNarrow(const unsigned short* units) {
  std::string s;
  for (int i = 0; units != nullptr && units[i] != 0 && i < 256; ++i) s += char(units[i]);
  return s;
}

std::vector<unsigned short> InfoWide(const char* text) {
  std::vector<unsigned short> units;
  for (; *text != 0; ++text) units.push_back(static_cast<unsigned char>(*text));
  units.push_back(0);
  return units;
}

TEST(CSInfoTargetTables, AgeGroupsAndSexGiveTheSpecies) {
  struct Case {
    int ageGroup;
    bool male;
    Character::eSpecies species;
  };
  const Case cases[] = {{0, true, Character::kChildMale},   {0, false, Character::kChildFemale},
                        {1, true, Character::kTeenMale},    {1, false, Character::kTeenFemale},
                        {2, true, Character::kAdultMale},   {2, false, Character::kAdultFemale},
                        {3, true, Character::kElderMale},   {3, false, Character::kElderFemale},
                        {4, true, Character::kAdultMale},   {-1, false, Character::kAdultFemale}};
  for (const Case& c : cases) {
    EXPECT_EQ(CSInfoTarget::GetSpeciesFromAgeGroup(c.ageGroup, c.male), c.species) << c.ageGroup << c.male;
    if (c.ageGroup >= 0 && c.ageGroup <= 3) {
      EXPECT_EQ(CSInfoTarget::GetFlashAgeGroup(c.species), c.ageGroup);
    }
  }
  EXPECT_EQ(CSInfoTarget::GetFlashAgeGroup(11), 2);
}

class CSInfoTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_world.Loaded());
    m_world.AddModels(0);
    UIDB::UIDBInit();
  }
  void TearDown() override {
    CSLevel2Base::SetView(nullptr);
    UIDB::UIDBShutdown();
    SetRuqCreationViews(nullptr);
  }
  static void Name(CreateATukView& view, const char* first, const char* last) {
    view.GetTukDesc()->SetFirstName(first);
    view.GetTukDesc()->SetLastName(last);
  }
  chartest::CharacterWorld m_world;
};

TEST_F(CSInfoTargetTest, AnotherGenderOrAgeIsANewPersonWithTheHouseholdsName) {
  m_world.Run([] {
    CreateATukView view;
    CSLevel2Base::SetView(&view);
    CSInfoTarget panel;
    UIDB::UIDBSetString("FamilyName", InfoWide("Larkspur").data());
    panel.OnLoad();
    EXPECT_EQ(panel.GetStatus().ageGroup, 2);
    EXPECT_EQ(InfoNarrow(view.GetLastName()), "Larkspur");
    panel.OnButtonSelect("basicGender_1");
    EXPECT_EQ(view.GetTukDesc()->GetSpecies(), Character::kAdultFemale);
    EXPECT_EQ(InfoNarrow(view.GetLastName()), "Larkspur");
    panel.OnButtonSelect("basicAgeGroup_3");
    EXPECT_EQ(view.GetTukDesc()->GetSpecies(), Character::kElderFemale);
    EXPECT_EQ(InfoNarrow(view.GetLastName()), "Larkspur");
    panel.OnButtonSelect("basicAgeGroup_7");  // any other number: the adult
    EXPECT_EQ(view.GetTukDesc()->GetSpecies(), Character::kAdultFemale);
    panel.OnButtonSelect("basicGender_0");
    EXPECT_EQ(view.GetTukDesc()->GetSpecies(), Character::kAdultMale);
    panel.OnButtonSelect("basicGender_0");  // the same gender again: still a new person
    EXPECT_EQ(view.GetTukDesc()->GetSpecies(), Character::kAdultMale);
    EXPECT_EQ(InfoNarrow(view.GetLastName()), "Larkspur");
  });
}

TEST_F(CSInfoTargetTest, TheKeyboardTypesANameOrKeepsTheOldOne) {
  m_world.Run([] {
    CreateATukView view;
    CSLevel2Base::SetView(&view);
    CSInfoTarget panel;
    {
      UIScreenManager screens;
      // An empty first name opens no keyboard.
      Name(view, "", "Brook");
      panel.OnButtonSelect("basicFirstName_0");
      EXPECT_EQ(panel.GetKeyboard(), nullptr);
      // The last name: a keyboard; while its screen is loaded, no second one.
      panel.OnButtonSelect("basicLastName_0");
      K2YTarget* keyboard = panel.GetKeyboard();
      ASSERT_NE(keyboard, nullptr);
      EXPECT_EQ(panel.GetKeyboardPurpose(), CreateATukView::kSaveLastName);
      ASSERT_FALSE(screens.IsUIScreenUnloaded(K2YTarget::kScreen));
      panel.OnButtonSelect("basicLastName_0");
      EXPECT_EQ(panel.GetKeyboard(), keyboard);
      // Confirmed: the typed name.
      UIDB::UIDBSetString("Player1LastName", InfoWide("Typed").data());
      panel.SetVariable("K2Y_done", "next");
      EXPECT_EQ(panel.GetKeyboard(), nullptr);
      EXPECT_EQ(InfoNarrow(view.GetLastName()), "Typed");
    }
    // Left with "prev": the old name stays.
    Name(view, "Ada", "Brook");
    panel.OnButtonSelect("basicFirstName_0");
    ASSERT_NE(panel.GetKeyboard(), nullptr);
    EXPECT_EQ(panel.GetKeyboardPurpose(), CreateATukView::kSaveFirstName);
    UIDB::UIDBSetString("Player1FirstName", InfoWide("Typed").data());
    panel.SetVariable("K2Y_done", "prev");
    EXPECT_EQ(panel.GetKeyboard(), nullptr);
    EXPECT_EQ(InfoNarrow(view.GetFirstName()), "Ada");
  });
}

TEST_F(CSInfoTargetTest, ValidateConfirmsOnlyOnItsControl) {
  m_world.Run([] {
    CSValidateTarget validate;
    validate.OnButtonSelect("grid1_0");
    EXPECT_FALSE(validate.ToExit());
    validate.OnButtonSelect("validate");
    EXPECT_TRUE(validate.ToExit());
  });
}

}  // namespace
}  // namespace UI
