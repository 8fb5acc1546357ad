// The person-creation view turns every edit into one event on its mediator (regions above 6 as
// none, skin colours above 3 as 3, no redraw for the dress set already worn), keeps the typed names
// in the UI database for the on-screen keyboard and reads them back by flag.
#include "ui/targets/creation/CreateATukView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "ui/core/UIDB.h"

namespace UI {
namespace {

std::string ViewNarrow(const unsigned short* units) {
  std::string s;
  for (int i = 0; units != nullptr && units[i] != 0 && i < 256; ++i) s += char(units[i]);
  return s;
}

std::vector<unsigned short> ViewWide(const char* text) {
  std::vector<unsigned short> units;
  for (; *text != 0; ++text) units.push_back(static_cast<unsigned char>(*text));
  units.push_back(0);
  return units;
}

// What the mediator posts, one line per event.
class ViewEventLog : public RuqListener {
 public:
  void HandleEventSetMorphRegion(const RuqEventSetMorphRegion& e) override {
    lines.push_back("region " + std::to_string(e.GetMorphRegion()));
  }
  void HandleEventMorphCharacter(const RuqEventMorphCharacter& e) override {
    lines.push_back("morph " + std::to_string(e.GetMorphRegion()));
  }
  void HandleEventChangeCharacter(const RuqEventChangeCharacter& e) override {
    lines.push_back("change " + std::to_string(e.GetPart()) + " " + std::to_string(e.GetNewIndex()));
  }
  void HandleEventResetCharacterDraw(const RuqEventResetCharacterDraw&) override { lines.push_back("redraw"); }
  void HandleEventResetCharacter(const RuqEventResetCharacter& e) override {
    lines.push_back("species " + std::to_string(e.GetSpecies()));
  }
  void HandleEventChangeFocus(const RuqEventChangeFocus& e) override {
    lines.push_back("focus " + std::to_string(e.GetNewFocus()));
  }
  std::vector<std::string> lines;
};

class CreateATukViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_world.Loaded());
    m_world.AddModels(0);
    UIDB::UIDBInit();
  }
  void TearDown() override {
    UIDB::UIDBShutdown();
    SetRuqCreationViews(nullptr);
  }
  chartest::CharacterWorld m_world;
};

TEST_F(CreateATukViewTest, EveryEditIsOneEvent) {
  m_world.Run([] {
    CreateATukView view;
    ViewEventLog log;
    view.GetRuqMediator().AddListener(&log);
    struct Case {
      const char* what;
      void (*edit)(CreateATukView&);
      std::vector<std::string> expected;
    };
    const int dressSet = view.GetCurrentDressSetInfo();
    const Case cases[] = {
        {"region 9 is none", [](CreateATukView& v) { v.SetMorphingRegion(9); }, {"region 7"}},
        {"region 4", [](CreateATukView& v) { v.SetMorphingRegion(4); }, {"region 4"}},
        {"a face value", [](CreateATukView& v) { v.SetMorphingValue(0.5f); }, {"morph 4"}},
        {"skin colour 5 is 3", [](CreateATukView& v) { v.SetSkinColor(5); }, {"change 60 3"}},
        {"skin tone", [](CreateATukView& v) { v.SetSkinTone(2); }, {"change 61 2"}},
        {"a clothing set", [](CreateATukView& v) { v.ChangeClothSet(4, 1); }, {"change 4 1"}},
        {"the camera", [](CreateATukView& v) { v.ZoomCamera(3, 12); }, {"focus 12"}},
        {"the clothes", [](CreateATukView& v) { v.UpdateCurrentClothing(); }, {"redraw"}},
    };
    for (const Case& c : cases) {
      log.lines.clear();
      c.edit(view);
      EXPECT_EQ(log.lines, c.expected) << c.what;
    }
    EXPECT_EQ(view.GetCurrentMorphingRegion(), 4);
    view.SetMorphingRegion(9);
    EXPECT_EQ(view.GetCurrentMorphingRegion(), CreateATukView::kNoMorphRegion);
    // The dress set already worn posts nothing; another one is worn and drawn.
    log.lines.clear();
    view.UpdateClothing(dressSet);
    EXPECT_TRUE(log.lines.empty());
    view.UpdateClothing(dressSet == 0 ? 1 : 0);
    EXPECT_EQ(log.lines, std::vector<std::string>{"redraw"});
    EXPECT_NE(view.GetCurrentDressSetInfo(), dressSet);
    // A new age group resets the person to that species.
    log.lines.clear();
    view.SetAgeGroup(Character::kElderFemale);
    // (the state's redraw, posted while it handles the reset, reaches the log first)
    EXPECT_EQ(log.lines, (std::vector<std::string>{"redraw", "species 7"}));
    EXPECT_EQ(view.GetTukDesc()->GetSpecies(), Character::kElderFemale);
    EXPECT_FALSE(view.IsMale());
    view.GetRuqMediator().RemoveListener(&log);
  });
}

TEST_F(CreateATukViewTest, TheTypedNamesGoBackByFlag) {
  m_world.Run([] {
    CreateATukView view;
    RuqTukDescription* person = view.GetTukDesc();
    ASSERT_NE(person, nullptr);
    person->SetFirstName("Ada");
    person->SetLastName("Brook");
    view.SaveNamesForKeyboard();
    EXPECT_EQ(ViewNarrow(UIDB::UIDBGetString("Player1FirstName")), "Ada");
    EXPECT_EQ(ViewNarrow(UIDB::UIDBGetString("Player1LastName")), "Brook");
    UIDB::UIDBSetString("Player1FirstName", ViewWide("Bo").data());
    UIDB::UIDBSetString("Player1LastName", ViewWide("Larkspur").data());
    view.SaveName(CreateATukView::kSaveFirstName);
    EXPECT_EQ(ViewNarrow(view.GetFirstName()), "Bo");
    EXPECT_EQ(ViewNarrow(view.GetLastName()), "Brook");
    // The last name, and with flag 8 the household's name too.
    UIDB::UIDBSetString("FamilyName", ViewWide("").data());
    view.SaveName(CreateATukView::kSaveLastName | CreateATukView::kSaveFamilyName);
    EXPECT_EQ(ViewNarrow(view.GetLastName()), "Larkspur");
    EXPECT_EQ(ViewNarrow(UIDB::UIDBGetString("FamilyName")), "Larkspur");
    // A random person keeps the household's name; without names in the bank (none loaded here)
    // the first name stays as it was instead of becoming empty.
    view.Randomize();
    EXPECT_EQ(ViewNarrow(view.GetLastName()), "Larkspur");
    EXPECT_EQ(ViewNarrow(view.GetFirstName()), "Bo");
    EXPECT_EQ(ViewNarrow(UIDB::UIDBGetString("Player1LastName")), "Larkspur");
  });
}

}  // namespace
}  // namespace UI
