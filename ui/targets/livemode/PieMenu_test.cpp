// The pie menu screen: its tree of entries, the level it shows on the movie's eight buttons, the
// labels it cuts, the sub-menus it opens and leaves, the "more" slot and its closing.
#include "ui/targets/livemode/PieMenu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/simulator/files/SimUtils.h"
#include "ui/core/UICommandTables.h"
#include "ui/targets/livemode/PieMenuTestBits.h"

namespace {

using UI::PieMenu;

class PieMenuScreenTest : public PieMenuTest {
 protected:
  void SetUp() override {
    PieMenuTest::SetUp();
    m_thing = Furniture({});
  }
  // A leaf of the current level with the label, disabled or not.
  void Leaf(const char* label, bool disabled = false) {
    Interaction interaction(m_person.get(), m_thing, 1, 0);
    Menu().AddMenuItem(m_thing, &interaction, Wide(label), 0, nullptr, disabled, false);
  }
  static std::string Get(const char* name) {
    char* answer = GetVariableCommandTable::Instance()->ExecuteCommand(name, name);
    if (answer == nullptr) return "(none)";
    std::string text = answer;
    TuksKelFreeFunc(answer);
    return text;
  }
  static std::string Label(const char* name) {
    unsigned short* text = GetLocalizableCommandTable::Instance()->ExecuteCommand(name, name);
    if (text == nullptr) return "(none)";
    std::string out;
    for (const unsigned short* c = text; *c != 0; ++c) out += char(*c);
    TuksKelFreeFunc(text);
    return out;
  }
  static void Set(const char* name, const char* value) {
    SetVariableCommandTable::Instance()->ExecuteCommand(name, name, value);
  }

  cXObject* m_thing = nullptr;
};

// Trailing dots go from the stored label; a label longer than its slot's maximum by more than three
// characters is cut to the maximum and ends in "..."; a label of dots only stays.
TEST_F(PieMenuScreenTest, LabelsLoseTrailingDotsAndAreCutOnlyWellPastTheirLength) {
  const struct Case {
    const char* label;
    const char* cut;
    const char* title;
  } cases[] = {
      {"Read...", "Read", "Read"},
      {"Twenty characters!!!", "Twenty cha...", "Twenty characters!!!"},
      {"Thirteen char", "Thirteen char", "Thirteen char"},
      {"Fourteen chars", "Fourteen c...", "Fourteen chars"},
      {"...", "...", "..."},
  };
  for (const Case& c : cases) Leaf(c.label);
  ASSERT_TRUE(Menu().ShowMenu(false));
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(cases[i].label);
    const std::string n = std::to_string(i);
    EXPECT_EQ(Label(("PM1_btnLabel_" + n).c_str()), cases[i].cut);
    EXPECT_EQ(Label(("PM1_titleLabel_" + n).c_str()), cases[i].title);
  }
  // The trailing dots are gone from the stored label too.
  EXPECT_EQ(Shown().substr(0, 5), "Read,");
  // The movie's length for a plain entry; 0 is ignored.
  Set("PM1_maxChar", "4");
  Set("PM1_maxChar", "0");
  EXPECT_EQ(Menu().GetMaxChar(2), 4);
  EXPECT_EQ(Label("PM1_btnLabel_2"), "Thir...");
  EXPECT_EQ(Label("PM1_btnLabel_4"), "...");
}

// A header is enabled while one of its direct children is; a leaf while it is not disabled; a
// slot without entry never.
TEST_F(PieMenuScreenTest, AHeaderIsEnabledByOneEnabledChild) {
  BString2 cook = Wide("Cook");
  Menu().AddMenu(m_thing, cook, 0, nullptr, false);
  Leaf("Dinner", true);
  Leaf("Lunch", true);
  Menu().CompleteMenu();
  Menu().AddMenu(m_thing, Wide("Clean"), 0, nullptr, false);
  Leaf("Floor", true);
  Leaf("Sink");
  Menu().CompleteMenu();
  Leaf("Eat", true);
  // An equal header of the same object is the same sub-menu.
  Menu().AddMenu(m_thing, cook, 0, nullptr, false);
  Leaf("Breakfast", true);
  Menu().CompleteMenu();
  EXPECT_EQ(Shown(), "Cook{Dinner,Lunch,Breakfast},Clean{Floor,Sink},Eat");
  EXPECT_EQ(Menu().GetDepth(), 0u);
  ASSERT_TRUE(Menu().ShowMenu(false));
  EXPECT_EQ(Get("PM1_isEnable_0"), "0");
  EXPECT_EQ(Get("PM1_isEnable_1"), "1");
  EXPECT_EQ(Get("PM1_isEnable_2"), "0");
  EXPECT_EQ(Get("PM1_isEnable_3"), "0");
  EXPECT_EQ(Get("PM1_subMenu_0"), "1");
  EXPECT_EQ(Get("PM1_subMenu_2"), "0");
  EXPECT_EQ(Get("PM1_isNew_0"), "0");
  EXPECT_EQ(Get("PM1_hasIcon_0"), "0");
}

// A sub-menu of twelve entries shows eight consecutive ones from a start drawn from the game's
// generator: every start from 0 to 4 comes up, never a later one, and the same seed gives the same
// start.
TEST_F(PieMenuScreenTest, ALongSubMenuShowsARunOfEightFromTheGamesGenerator) {
  Menu().AddMenu(m_thing, Wide("Books"), 0, nullptr, false);
  const char* const names[] = {"b0", "b1", "b2", "b3", "b4",  "b5",
                               "b6", "b7", "b8", "b9", "b10", "b11"};
  for (const char* name : names) Leaf(name);
  Menu().CompleteMenu();
  Leaf("Eat");
  ASSERT_TRUE(Menu().ShowMenu(false));
  EXPECT_EQ(Menu().GetPageCount(), 2u);
  std::set<uint32_t> starts;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SetSRandSeed(seed);
    Menu().OnMenuSelect(0);
    ASSERT_EQ(Menu().GetDepth(), 1u);
    EXPECT_EQ(Menu().GetPageCount(), 12u);
    const uint32_t start = Menu().GetPageOffset();
    starts.insert(start);
    // Slot 0 shows the entry at the start; a cancel goes back whatever the start.
    EXPECT_EQ(Label("PM1_btnLabel_0"), "b" + std::to_string(start));
    SetSRandSeed(seed);
    Menu().OnMenuCancel();
    Menu().OnMenuSelect(0);
    EXPECT_EQ(Menu().GetPageOffset(), start) << "seed " << seed;
    Set("PM1_Choice", "-1");
    ASSERT_EQ(Menu().GetDepth(), 0u);
  }
  EXPECT_EQ(starts, (std::set<uint32_t>{0, 1, 2, 3, 4}));
}

// A cancel inside a sub-menu goes one level back with that level's former selection; at the top it
// hides the menu, which counts as hidden long enough once three game seconds have passed.
TEST_F(PieMenuScreenTest, CancellingGoesBackALevelThenHidesAndStartsTheWait) {
  Leaf("Eat");
  Menu().AddMenu(m_thing, Wide("Cook"), 0, nullptr, false);
  Menu().AddMenu(m_thing, Wide("Dinner"), 0, nullptr, false);
  Leaf("Lobster");
  Menu().CompleteMenu();
  Leaf("Snack");
  Menu().CompleteMenu();
  m_world.simulator.SetGameTime(GameTime(2010, 1, 1, 8, 0, 0));
  ASSERT_TRUE(Menu().ShowMenu(false));
  Set("PM1_Show", "1");
  EXPECT_TRUE(Menu().IsMenuVisible());
  EXPECT_FALSE(Menu().IsMenuAvailable());
  EXPECT_FALSE(Menu().IsMenuInvisibleLongEnough());
  Menu().OnMenuSelect(1);
  Menu().OnMenuSelect(0);
  EXPECT_EQ(Shown(), "Lobster");
  EXPECT_EQ(Menu().GetDepth(), 2u);
  Menu().OnMenuCancel();
  EXPECT_EQ(Menu().GetDepth(), 1u);
  EXPECT_EQ(Menu().GetSelection(), 0u);
  EXPECT_EQ(Shown(), "Dinner{Lobster},Snack");
  Menu().OnMenuCancel();
  EXPECT_EQ(Menu().GetSelection(), 1u) << "the top level's former selection";
  EXPECT_EQ(Menu().GetPageCount(), 2u);
  Menu().OnMenuCancel();
  EXPECT_FALSE(Menu().IsMenuVisible());
  EXPECT_FALSE(Menu().IsMenuActive());
  EXPECT_TRUE(Menu().IsMenuAvailable());
  EXPECT_EQ(Menu().GetCurrentLevel(), nullptr) << "closing empties the menu";
  EXPECT_EQ(Get("PM1_isEnable_0"), "(none)") << "the slot names go with the menu";
  m_world.simulator.SetGameTime(GameTime(2010, 1, 1, 8, 0, 2));
  EXPECT_FALSE(Menu().IsMenuInvisibleLongEnough());
  m_world.simulator.SetGameTime(GameTime(2010, 1, 1, 8, 0, 3));
  EXPECT_TRUE(Menu().IsMenuInvisibleLongEnough());
  // A hide time ahead of the clock (a loaded game) is brought back to the clock.
  m_world.simulator.SetGameTime(GameTime(2010, 1, 1, 7, 0, 0));
  EXPECT_FALSE(Menu().IsMenuInvisibleLongEnough());
  m_world.simulator.SetGameTime(GameTime(2010, 1, 1, 7, 0, 3));
  EXPECT_TRUE(Menu().IsMenuInvisibleLongEnough());
}

// The "more" slot after a single entry: two slots, the second reading "more" with a sub-menu marker
// and not enabled; choosing it keeps the menu open for the expanded menu.
TEST_F(PieMenuScreenTest, TheMoreSlotFollowsTheEntriesAndKeepsTheMenuOpen) {
  Leaf("Sit");
  Menu().Set2LineMoreEnable(true);
  ASSERT_TRUE(Menu().ShowMenu(false));
  EXPECT_EQ(Menu().GetPageCount(), 2u);
  EXPECT_EQ(Label("PM1_btnLabel_1"), "more");
  EXPECT_EQ(Get("PM1_subMenu_1"), "1");
  EXPECT_EQ(Get("PM1_isEnable_1"), "0");
  EXPECT_EQ(Get("PM1_subMenu_0"), "0");
  EXPECT_TRUE(Menu().IsMoreOption(1));
  EXPECT_FALSE(Menu().IsMoreOption(0));
  Set("PM1_Choice", "1");
  EXPECT_TRUE(Menu().IsMenuActive());
  EXPECT_EQ(Menu().GetFlags() & (PieMenu::kFlagMore | PieMenu::kFlagRefreshOnShow),
            uint32_t(PieMenu::kFlagRefreshOnShow));
  EXPECT_EQ(Label("PM1_btnLabel_1"), "");
  EXPECT_EQ(Shown(), "Sit");
}

// The menu shows only with entries, while available (or forced) and while player 0 plays with an
// interactor that queues a pick (direct control, the pointer, the person cursor); a level of more
// than eight at the top shows its first eight.
TEST_F(PieMenuScreenTest, ShowingNeedsEntriesAndALiveModeInteractor) {
  EXPECT_FALSE(Menu().ShowMenu(true)) << "no entries";
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}) Leaf(name);
  InteractorModule::InteractorManager& manager =
      InteractorModule::InteractorManager::GetSingleton();
  auto use = [&](InteractorModule::InteractorType type) {
    if (type == InteractorModule::kInteractorNone) {
      manager.ChangeActiveInteractorToNull(0);
    } else {
      InteractorModule::Interactor::InteractorParams request;
      request.type = type;
      request.playerId = 0;
      manager.ChangeActiveInteractor(request);
    }
    manager.Update(0.0f);
  };
  use(InteractorModule::kDirectInteractor);
  EXPECT_EQ(Get("PM1_subMenu_0"), "(none)") << "nothing is asked before the menu is active";
  ASSERT_TRUE(Menu().ShowMenu(true));
  EXPECT_TRUE(Menu().IsMenuVisible()) << "forced: drawn at once";
  EXPECT_EQ(Menu().GetPageCount(), 8u);
  EXPECT_EQ(Menu().GetPageOffset(), 0u);
  EXPECT_FALSE(Menu().ShowMenu(false)) << "no longer available";
  EXPECT_EQ(Get("PM1_exists"), "loaded");
  // A choice that names no entry closes the menu.
  Set("PM1_Choice", "12");
  EXPECT_FALSE(Menu().IsMenuActive());
  const struct Case {
    InteractorModule::InteractorType type;
    bool shows;
  } cases[] = {
      {InteractorModule::kInteractorNone, false},  {InteractorModule::kGrabManipulator, false},
      {InteractorModule::kKarmaPowerManipulator, false},  // a type without an interactor
      {InteractorModule::kRayInteractor, true},    {InteractorModule::kTukInteractor, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Leaf("Sit");
    use(c.type);
    EXPECT_EQ(Menu().ShowMenu(false), c.shows);
    Menu().CloseMenu(false, false, true);
  }
}

// The menu knows the objects it lists (headers and leaves, at every depth) and closes when one of
// them leaves the world; the object of the highlighted entry is the selected object.
TEST_F(PieMenuScreenTest, AListedObjectLeavingTheWorldClosesTheMenu) {
  cXObject* other = Furniture({});
  other->SetLocation(FTilePt(2, 2), 1);
  Menu().AddMenu(other, Wide("Sofa"), 0, nullptr, false);
  Menu().AddMenu(other, Wide("Sit"), 0, nullptr, false);
  Interaction nap(m_person.get(), other, 1, 0);
  Menu().AddMenuItem(other, &nap, Wide("Nap"), 0, nullptr, false, false);
  Menu().CompleteMenu();
  Menu().CompleteMenu();
  Leaf("Eat");
  EXPECT_TRUE(Menu().IsObjectInMenu(other));
  EXPECT_TRUE(Menu().IsObjectInMenu(m_thing));
  EXPECT_FALSE(Menu().IsObjectInMenu(m_person.get()));
  EXPECT_NE(Menu().GetFlags() & PieMenu::kFlagManyObjects, 0u);
  ASSERT_TRUE(Menu().ShowMenu(false));
  Set("PM1_mouseOver", "1");
  EXPECT_EQ(Menu().GetSelectedObject(), m_thing);
  Set("PM1_Highlight", "PM1_btn_0");
  EXPECT_EQ(Menu().GetSelectedObject(), other);
  Set("PM1_mouseOut", "1");
  EXPECT_EQ(Menu().GetSelectedObject(), nullptr);
  Menu().NotifyRemoveObj(m_person.get());
  EXPECT_TRUE(Menu().IsMenuActive());
  // The object moves out of the world: the game's hook closes the menu.
  other->SetLocation(FTilePt(-1, -1), 1);
  EXPECT_FALSE(Menu().IsMenuActive());
  EXPECT_FALSE(Menu().IsObjectInMenu(other));
}

}  // namespace
