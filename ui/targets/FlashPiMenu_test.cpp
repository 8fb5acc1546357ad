// The pie-menu builder: the objects under the cursor become the pie menu's tree for the selected
// Tuk, and the player's pick becomes an action on the Tuk's queue.
#include "ui/targets/FlashPiMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/targets/livemode/PieMenuTestBits.h"

namespace {

class FlashPiMenuTest : public PieMenuTest {
 protected:
  // Builds the menu for the objects, as the pointer's interactor asks for it.
  bool Build(const std::vector<cXObject*>& objects) {
    TNodeList<cXObject*> list;
    for (cXObject* object : objects) list.AddTail(object);
    return Builder().CreateObjectMenuFromObjList(list);
  }
  bool BuildDirect(cXObject* object, bool compact, bool second = false) {
    TNodeList<cXObject*> list;
    list.AddTail(object);
    return Builder().DirectControlCreateObjectMenuFromObjList(list, compact, second, true);
  }
};

// The first remaining interaction decides each block: a plain head places every plain entry in one
// pass, a grouped head one sub-menu with its entries and second-level sub-menus in list order.
TEST_F(FlashPiMenuTest, NamesWithSeparatorsBecomeSubMenusInListOrder) {
  const struct Case {
    std::vector<const char*> names;
    const char* tree;
  } cases[] = {
      {{"Eat", "Cook/Quick Meal", "Cook/Dinner/Lobster", "Cook/Dinner/Salad", "Clean"},
       "Eat,Clean,Cook{Quick Meal,Dinner{Lobster,Salad}}"},
      // A separator in the first character does not count: the entry shows what follows it.
      {{"/Read", "Sit"}, "Read,Sit"},
      // A name ending in its separator has no label and is dropped.
      {{"Cook/", "Cook/Stew", "Nap"}, "Cook{Stew},Nap"},
      // Everything behind the second separator is the label, cut once more by the entry.
      {{"Play/Games/Chess/Fast"}, "Play{Games{Fast}}"},
      // Equal groups of one object share their sub-menu, wherever they come.
      {{"Talk/Joke", "Sit", "Talk/Chat"}, "Talk{Joke,Chat},Sit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    cXObject* thing = Furniture(c.names);
    ASSERT_TRUE(Build({thing}));
    EXPECT_EQ(Shown(), c.tree);
    Menu().CloseMenu(false, false, true);
  }
}

// With two objects each gets a header named after it; with one the entries sit at the top level.
// A second build for an object already in the menu adds nothing.
TEST_F(FlashPiMenuTest, TwoObjectsGetHeadersAndAnObjectIsNotBuiltTwice) {
  cXObject* fridge = Furniture({"Eat", "Cook/Snack"});
  cXObject* bed = Furniture({"Sleep"});
  cXObject* empty = Furniture({});
  ASSERT_TRUE(Build({fridge, nullptr, empty, bed}));
  const std::string headed = Shown();
  EXPECT_EQ(headed.substr(headed.find('{')), "{Eat,Cook{Snack}},{Sleep}")
      << "headers named after the objects: " << headed;
  EXPECT_EQ(Menu().GetCurrentLevelCount(), 2) << "the object without interactions has no header";
  EXPECT_FALSE(Build({fridge})) << "shown already";
  EXPECT_EQ(Shown(), headed);
  Menu().CloseMenu(false, false, true);
  ASSERT_TRUE(Build({fridge}));
  EXPECT_EQ(Shown(), "Eat,Cook{Snack}");
  // Without a selected Tuk nothing is built.
  Menu().CloseMenu(false, false, true);
  _globals.SetSelectedPerson(nullptr);
  EXPECT_FALSE(Build({fridge}));
  EXPECT_EQ(Menu().GetCurrentLevel(), nullptr);
}

// A compact direct-control build of an object whose entries take three rows or more shows the
// first passing interaction and the "more" slot; two rows show everything without it.
TEST_F(FlashPiMenuTest, ACompactBuildShowsOneEntryAndMoreFromThreeRows) {
  const struct Case {
    std::vector<const char*> names;
    const char* tree;
    bool more;
  } cases[] = {
      {{"Eat", "Cook/Snack", "Cook/Stew"}, "Eat,Cook{Snack,Stew}", false},
      {{"Eat", "Cook/Snack", "Clean"}, "Eat", true},
      {{"Eat", "Cook/Snack", "Wash/Dishes", "Cook/Stew"}, "Eat", true},
      {{"Eat", "Nap"}, "Eat,Nap", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    cXObject* thing = Furniture(c.names);
    ASSERT_TRUE(BuildDirect(thing, true));
    EXPECT_EQ(Shown(), c.tree);
    EXPECT_EQ((Menu().GetFlags() & UI::PieMenu::kFlagMore) != 0, c.more);
    EXPECT_EQ(Menu().GetPageCount(), Menu().GetCurrentLevelCount() + (c.more ? 1u : 0u));
    EXPECT_EQ(Builder().GetDirectControlData().object, thing);
    EXPECT_EQ(Builder().GetDirectControlData().compact, c.more);
    EXPECT_FALSE(Builder().IsExpandedMenuLocked());
    Menu().CloseMenu(false, false, true);
  }
  // A full build locks the expanded menu.
  ASSERT_TRUE(BuildDirect(Furniture({"Sit"}), false));
  EXPECT_TRUE(Builder().IsExpandedMenuLocked());
}

// A pick whose Tuk and target still live goes to player 0's interactor, which queues it, and plays
// "UI_SELECT"; a pick whose target has left the world plays "UI_OUT_OF_BOUNDS" and queues nothing.
TEST_F(FlashPiMenuTest, APickIsQueuedOnlyWhileItsTargetLives) {
  cXObject* fridge = Furniture({"Eat"});
  Interaction eat(m_person.get(), fridge, 1, 0);
  const int before = m_person->CountActions(true);
  EXPECT_TRUE(Builder().ChooseAction(fridge, &eat, true));
  EXPECT_EQ(m_person->CountActions(true), before + 1);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"UI_SELECT"}));

  cXObject gone(&m_objects.back()->selector);
  Interaction stale(m_person.get(), &gone, 1, 0);
  EXPECT_FALSE(Builder().ChooseAction(fridge, &stale, true));
  EXPECT_EQ(m_person->CountActions(true), before + 1);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"UI_OUT_OF_BOUNDS"}));
  EXPECT_EQ(PieMenuTestInteractor::chosen, 1) << "the stale pick never reached the interactor";

  // A disabled pick is refused silently; a dismissal (no object) ends the cycle.
  eat.SetDisabled(true);
  EXPECT_FALSE(Builder().ChooseAction(fridge, &eat, false));
  EXPECT_TRUE(TakeSounds().empty());
  Builder().GetDirectControlData().directControl = true;
  EXPECT_TRUE(Builder().ChooseAction(nullptr, nullptr, false));
  EXPECT_FALSE(Builder().IsClosing());
  EXPECT_FALSE(Builder().GetDirectControlData().directControl);
}

// The menu's pick of a leaf reaches the Tuk's queue through the builder and closes the menu.
TEST_F(FlashPiMenuTest, ChoosingALeafQueuesItAndClosesTheMenu) {
  cXObject* fridge = Furniture({"Eat", "Cook/Snack", "Cook/Stew"});
  ASSERT_TRUE(Build({fridge}));
  const int before = m_person->CountActions(true);
  Menu().OnMenuSelect(1);
  EXPECT_EQ(Shown(), "Snack,Stew");
  Menu().OnMenuSelect(1);
  EXPECT_EQ(m_person->CountActions(true), before + 1);
  EXPECT_FALSE(Menu().IsMenuActive());
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"UI_SELECT"}));
}

}  // namespace
