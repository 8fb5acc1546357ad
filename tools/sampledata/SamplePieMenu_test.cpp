// The sample pie menu's movie under the real pie menu and its builder: the sample root movie loads
// "PM1" when the arbiter makes the menu, the movie draws the menu the builder filled for a piece of
// furniture, and the player's keys open a sub-menu and pick an entry that the Tuk queues.
#include "tools/sampledata/SamplePieMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "game/interactor/ObjectActionMenu.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleLiveMode.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIScreenManager.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelViewer.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/targets/livemode/PieMenuTestBits.h"

namespace {

class SamplePieMenuTest : public PieMenuTest {
 protected:
  void MakeScreens() override {
    InitHeapLayout();
    m_savedViewer = _gpKelViewer;
    m_savedTable = gKelFuncs;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_router = new UIRouter();
    m_viewer->Init(m_router);
    m_screens = new UIScreenManager();
    m_bundles.Add("pvn7_root", SampleMovieSource("pvn7_root"));
    m_bundles.Add("PM1", SamplePieMenuMovieSource());
    // The arbiter's other standing screens, which it makes on the next frames.
    m_bundles.Add("HLM", SampleLiveModePanelMovieSource());
    m_bundles.Add("LAR", SampleUpperLeftMovieSource());
    m_bundles.Add("TNS", SampleNotificationsMovieSource());
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("pvn7_root", false);
    Frames(3);
  }
  void SetUp() override {
    PieMenuTest::SetUp();
    for (int i = 0; i < 30 && Movie("opened") != "1"; ++i) Frames(1);
    ASSERT_EQ(Movie("opened"), "1") << "the menu's movie never came up";
  }
  void DestroyScreens() override {
    Frames(3);
    delete m_screens;
    delete m_router;
    delete m_viewer;
    _gpKelViewer = m_savedViewer;
    KelAuxSetMovieBundles(nullptr);
    gKelFuncs = m_savedTable;
  }
  static void Frames(int count) { UIRootMovieFrames(count); }
  static std::string Movie(const std::string& name) {
    return UIRootMovieVariable(std::string("PM1.") + name);
  }
  // Player input types: 2 right, 120 A, 116 B; a key is taken at the end of a frame and handled
  // in the next.
  static constexpr int kKeyRight = 2, kKeyA = 120, kKeyB = 116;
  static void Press(int type) {
    KelAddToInputQueue(type, 0, 2, 0);
    Frames(2);
  }
  // The labels the buttons show, up to the count the game gave: each button's text field names
  // the game's label of its slot, which the host asks the game for.
  std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    const int count = std::stoi(Movie("count"));
    for (int i = 0; i < count; ++i) {
      const std::string name = "PM1_btnLabel_" + std::to_string(i);
      EXPECT_EQ(Movie("lbl" + std::to_string(i) + ".text"), "getloc:" + name);
      unsigned short* text =
          GetLocalizableCommandTable::Instance()->ExecuteCommand(name.c_str(), name.c_str());
      std::string label;
      for (const unsigned short* c = text; c != nullptr && *c != 0; ++c) label += char(*c);
      TuksKelFreeFunc(text);
      labels.push_back(label);
    }
    return labels;
  }

  KelUserFunctions m_savedTable;
  UIRootMovieBundles m_bundles;
  KelViewer* m_viewer = nullptr;
  KelViewer* m_savedViewer = nullptr;
  UIRouter* m_router = nullptr;
  UIScreenManager* m_screens = nullptr;
};

// The builder fills the menu for a fridge; the movie sees the active menu and asks the game to
// show it ("PM1_Show"); the choice of the third entry opens its sub-menu of three, the choice of
// the first entry there queues it on the Tuk and the menu goes away.
TEST_F(SamplePieMenuTest, AChoiceInASubMenuQueuesTheInteraction) {
  cXObject* fridge = Furniture({"Eat", "Sit", "Cook/Snack", "Cook/Stew", "Cook/Dinner/Lobster"});
  EXPECT_TRUE(Menu().IsFlashReady()) << "the movie reported itself ready";
  EXPECT_EQ(Menu().GetMaxChar(0), 14) << "the movie's label length";
  // The pointer's select hands the fridge to the builder.
  TNodeList<cXObject*> objects;
  objects.AddTail(fridge);
  ASSERT_TRUE(InteractorModule::ExecuteObjectActionMenuForObjects(objects));
  EXPECT_EQ(Movie("shown"), "0") << "the game draws on the movie's request";
  Frames(2);
  ASSERT_EQ(Movie("shown"), "1");
  EXPECT_EQ(Movie("shows"), "1");
  EXPECT_EQ(Movie("count"), "3");
  EXPECT_EQ(Movie("arg1"), "31");
  EXPECT_EQ(Movie("arg2"), "23");
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Eat", "Sit", "Cook"}));
  EXPECT_EQ(Movie("sub2"), "1");
  EXPECT_EQ(Movie("btn3._visible"), "false");

  const int before = m_person->CountActions(true);
  Press(kKeyRight);
  Press(kKeyRight);
  EXPECT_EQ(Movie("hi"), "2");
  EXPECT_EQ(Menu().GetSelectedObject(), fridge);
  Press(kKeyA);
  EXPECT_EQ(Movie("shows"), "2");
  EXPECT_EQ(Movie("count"), "3");
  EXPECT_EQ(Movie("arg1"), "31");
  EXPECT_EQ(Movie("arg2"), "23");
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Snack", "Stew", "Dinner"}));
  EXPECT_EQ(m_person->CountActions(true), before);
  Press(kKeyA);
  EXPECT_EQ(m_person->CountActions(true), before + 1);
  EXPECT_EQ(PieMenuTestInteractor::chosen, 1);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"UI_SELECT"}));
  EXPECT_EQ(Movie("shown"), "0");
  EXPECT_FALSE(Menu().IsMenuActive());
  // The menu stays away afterwards.
  Frames(3);
  EXPECT_EQ(Movie("shows"), "2");
}

// The A press that opens the menu reaches the movie on the frame the menu comes up: the movie does
// not take it as a choice too.
TEST_F(SamplePieMenuTest, ThePressThatOpensTheMenuIsNoChoice) {
  cXObject* fridge = Furniture({"Cook/Snack", "Eat"});
  TNodeList<cXObject*> objects;
  objects.AddTail(fridge);
  ASSERT_TRUE(Builder().CreateObjectMenuFromObjList(objects));
  KelAddToInputQueue(kKeyA, 0, 2, 0);
  Frames(3);
  ASSERT_EQ(Movie("shown"), "1");
  EXPECT_EQ(Menu().GetDepth(), 0u) << "the header was not entered";
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Cook", "Eat"}));
  // The next press is a choice.
  Press(kKeyA);
  EXPECT_EQ(Menu().GetDepth(), 1u);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Snack"}));
}

// B inside the sub-menu goes back to the top level; B there dismisses the menu without a pick.
TEST_F(SamplePieMenuTest, BGoesBackThenAway) {
  cXObject* fridge = Furniture({"Eat", "Cook/Snack"});
  TNodeList<cXObject*> objects;
  objects.AddTail(fridge);
  ASSERT_TRUE(Builder().CreateObjectMenuFromObjList(objects));
  Frames(2);
  Press(kKeyRight);
  Press(kKeyA);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Snack"}));
  Press(kKeyB);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Eat", "Cook"}));
  EXPECT_EQ(Menu().GetSelection(), 1u);
  Press(kKeyB);
  EXPECT_EQ(Movie("shown"), "0");
  EXPECT_FALSE(Menu().IsMenuActive());
  EXPECT_EQ(PieMenuTestInteractor::chosen, 0);
  EXPECT_TRUE(TakeSounds().empty());
  Frames(3);
  EXPECT_EQ(Movie("shows"), "3");
}

}  // namespace
