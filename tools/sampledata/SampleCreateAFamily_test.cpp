// The sample family-creation movie "CF1" under the real family-creation screen: the list comes up
// with add-a-person and done, A on add-a-person opens its two choices, a new Tuk joins the
// household, and done with an adult stores the household and asks the game flow to start the game
// (request 10); B asks whether to leave for the main menu.
#include "tools/sampledata/SampleCreateAFamily.h"

#include <cstring>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "engine/utility/Localization.h"
#include "game/app/EFamilyConstructData.h"
#include "game/app/GameData.h"
#include "game/ruq/RuqTestTables.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/sampledata/SampleCreateATuk.h"
#include "tools/wishdata/WishDataWriter.h"
#include "tools/sampledata/SampleData.h"
#include "ui/core/UI2D.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/core/stTRCParams.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelViewer.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/targets/CreateAFamilyTarget.h"
#include "ui/targets/CreateATukTarget.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/creation/CFRelationTarget.h"
#include "ui/targets/creation/CreateAFamilyView.h"
#include "ui/targets/creation/CreateATukFromParentsTarget.h"

namespace {

using UI::CreateAFamilyTarget;

// Keeps the titles of the system messages the screen asks for.
class FamilyMessages : public UIMessageQueueService {
 public:
  void ScreenToTopIfShowing(UIScreenID) override {}
  void SpawnDialog(const UI::stTRCParams& p) override {
    std::string title;
    for (const unsigned short* t = p.windowTitle; t != nullptr && *t != 0; ++t) title += char(*t);
    titles.push_back(title);
  }
  void RemoveDialog() override {}
  std::vector<std::string> titles;
};

class SampleCreateAFamilyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_tables.Loaded());
    InitHeapLayout();
    m_savedViewer = _gpKelViewer;
    m_savedTable = gKelFuncs;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_router = new UIRouter();
    m_viewer->Init(m_router);
    m_screens = new UIScreenManager();
    m_bundles.Add("pvn7_root", SampleMovieSource("pvn7_root"));
    m_bundles.Add("CF1", SampleCreateAFamilyMovieSource());
    m_bundles.Add("CS1", SampleCreateATukMovieSource());
    m_bundles.Add("RSC", SampleRelationsMovieSource());
    m_bundles.Add("GEN", SampleGeneticsMovieSource());
    // The lifetime wishes the person-creation screen chooses from.
    const std::vector<uint8_t> wishes = WriteWishData(SampleWishData());
    m_wishBody.assign((wishes.size() + 3) / 4, 0);
    std::memcpy(m_wishBody.data(), wishes.data(), wishes.size());
    ASSERT_TRUE(m_wishes.LoadWishes(reinterpret_cast<const uint8_t*>(m_wishBody.data()), wishes.size()));
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("pvn7_root", false);
    Frames(3);
    LanguageFileWriter writer;
    writer.AddUIKey("cf1_add_tuk", "Add a Tuk").AddUIKey("cf1_done", "Done");
    writer.AddUIKey("cf1_create_new_tuk", "New Tuk").AddUIKey("CAF_quitConfirm", "Leave?");
    const std::vector<uint8_t> texts = writer.TextBody();
    const std::vector<uint8_t> keys = writer.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                                 uint32_t(keys.size()), nullptr, 0));
    SetUIMessageQueueService(&m_messages);
    EFamilyConstructData* data = _gd.CreateCreateAFamilyData();
    for (int i = 0; i < EFamilyConstructData::kSlotCount; ++i) data->GetSlot(i).SetTukInSlot(false);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
  }
  void TearDown() override {
    m_screen.reset();
    Frames(3);
    UI::NewTrcTarget::Shutdown();
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
    SetRuqCreationViews(nullptr);
    SetUIMessageQueueService(nullptr);
    localization::UnloadLanguageStrings();
    delete m_screens;
    delete m_router;
    delete m_viewer;
    _gpKelViewer = m_savedViewer;
    KelAuxSetMovieBundles(nullptr);
    gKelFuncs = m_savedTable;
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UI2D::Shutdown();
    UIUpdateTable::Shutdown();
  }
  static void Frames(int count) { UIRootMovieFrames(count); }
  static std::string Movie(const std::string& name) {
    return UIRootMovieVariable(std::string("CF1.") + name);
  }
  static std::string PersonMovie(const std::string& name) {
    return UIRootMovieVariable(std::string("CS1.") + name);
  }
  // The screen opens as the creation state opens it, and frames pass until its list is up.
  void Open() {
    m_screen = std::make_unique<CreateAFamilyTarget>();
    m_screen->LoadMainScreen();
    for (int i = 0; i < 30 && Movie("count0") != "2"; ++i) Frames(1);
    ASSERT_EQ(Movie("count0"), "2") << "the screen's movie never came up";
  }
  static constexpr int kKeyUp = 14, kKeyDown = 15, kKeyA = 120, kKeyB = 116;
  static void Press(int type) {
    KelAddToInputQueue(type, 0, 2, 0);
    Frames(2);
  }

  RuqTestTables m_tables;
  WishesDatabase m_wishes;
  std::vector<uint32_t> m_wishBody;
  KelUserFunctions m_savedTable;
  UIRootMovieBundles m_bundles;
  KelViewer* m_viewer = nullptr;
  KelViewer* m_savedViewer = nullptr;
  UIRouter* m_router = nullptr;
  UIScreenManager* m_screens = nullptr;
  FamilyMessages m_messages;
  std::unique_ptr<CreateAFamilyTarget> m_screen;
};

TEST_F(SampleCreateAFamilyTest, ANewAdultAndDoneStartTheGameWithTheHousehold) {
  Open();
  EXPECT_TRUE(m_screen->IsFlashReady());
  EXPECT_EQ(Movie("level"), "0");
  EXPECT_EQ(Movie("item1._visible"), "true");  // done
  EXPECT_EQ(Movie("item2._visible"), "false");
  EXPECT_EQ(Movie("hilite1._visible"), "false");
  EXPECT_EQ(Movie("sub0._visible"), "false");
  Press(kKeyA);  // add-a-person: its two choices
  EXPECT_EQ(Movie("level"), "1");
  EXPECT_EQ(Movie("hilite1._visible"), "true");
  EXPECT_EQ(Movie("sub1._visible"), "true");
  Press(kKeyDown);
  EXPECT_EQ(Movie("sel1"), "1");
  EXPECT_EQ(Movie("hilite1._y"), std::to_string(std::stoi(Movie("sub1._y")) - 4));
  Press(kKeyUp);
  EXPECT_EQ(Movie("count1"), "2");
  EXPECT_EQ(m_screen->GetLevel(), 1);
  Press(kKeyA);  // a new Tuk: the person-creation screen opens with a random person
  ASSERT_EQ(m_screen->GetMode(), CreateAFamilyTarget::kModeCreateNewTuk);
  auto* person = dynamic_cast<UI::CreateATukTarget*>(m_screen->GetChildScreen());
  ASSERT_NE(person, nullptr);
  for (int i = 0; i < 30 && PersonMovie("count0") != "5"; ++i) Frames(1);
  ASSERT_EQ(PersonMovie("count0"), "5") << "the person-creation movie never came up";
  EXPECT_TRUE(person->IsFlashReady());
  const RuqTukDescription* made = person->GetView().GetTukDesc();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(const_cast<RuqTukDescription*>(made)->GetWishesManager().IsLifetimeWishChosen());
  Press(kKeyA);  // basics: its list
  EXPECT_EQ(PersonMovie("level"), "1");
  EXPECT_EQ(PersonMovie("count1"), "4");
  Press(kKeyA);  // name and age: A makes another random person
  EXPECT_EQ(PersonMovie("level"), "2");
  EXPECT_EQ(PersonMovie("mtype"), "6");
  Press(kKeyB);
  Press(kKeyB);
  EXPECT_EQ(PersonMovie("level"), "0");
  for (int i = 0; i < 4; ++i) Press(kKeyDown);
  EXPECT_EQ(person->GetLevel0Selected(), 4u);
  Press(kKeyA);  // done: straight to the confirmation
  EXPECT_EQ(PersonMovie("level"), "2");
  EXPECT_EQ(PersonMovie("mtype"), "7");
  Press(kKeyA);  // confirmed: the person joins the household
  Frames(2);
  EXPECT_EQ(m_screen->GetChildScreen(), nullptr);
  EXPECT_EQ(m_screen->GetMode(), CreateAFamilyTarget::kModeMain);
  EXPECT_EQ(m_screen->GetView().GetNumberOfCreatedTuks(), 1);
  for (int i = 0; i < 30 && Movie("count0") != "3"; ++i) Frames(1);
  EXPECT_EQ(Movie("level"), "0");
  EXPECT_EQ(Movie("count0"), "3");
  Press(kKeyDown);
  Press(kKeyDown);
  EXPECT_EQ(Movie("sel0"), "2");
  Press(kKeyDown);  // the list ends at done
  EXPECT_EQ(Movie("sel0"), "2");
  EXPECT_EQ(m_screen->GetLevel0Selected(), 2u);
  Press(kKeyA);  // done
  EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_LIVE);
  EXPECT_TRUE(_gd.GetCreateAFamilyData()->GetSlot(0).IsTukInSlot());
  EXPECT_FALSE(_gd.GetCreateAFamilyData()->GetSlot(1).IsTukInSlot());
}

TEST_F(SampleCreateAFamilyTest, BAtTheTopAsksWhetherToLeave) {
  Open();
  Press(kKeyA);
  Press(kKeyB);  // back from the choices to the list
  EXPECT_EQ(Movie("level"), "0");
  EXPECT_EQ(m_screen->GetLevel(), 0);
  Press(kKeyB);  // the yes/no question
  EXPECT_EQ(m_screen->GetDialogType(), CreateAFamilyTarget::kDialogQuit);
  EXPECT_EQ(m_screen->GetMode(), CreateAFamilyTarget::kModeDialog);
}

// While a system message shows over the screen (its tutorial at the start), the screen does not
// take the remote: the A that closes the message chooses nothing in the list.
TEST_F(SampleCreateAFamilyTest, NoChoiceWhileTheScreenIsDeniedTheRemote) {
  Open();
  m_screens->SetHandlesInput(CreateAFamilyTarget::kScreen, false);
  Frames(1);
  Press(kKeyA);
  EXPECT_EQ(Movie("level"), "0");
  EXPECT_EQ(m_screen->GetLevel(), 0);
  m_screens->SetHandlesInput(CreateAFamilyTarget::kScreen, true);
  Frames(1);
  Press(kKeyA);
  EXPECT_EQ(Movie("level"), "1");
  EXPECT_EQ(m_screen->GetLevel(), 1);
}

// The relations movie under the real relations screen: the list of two adults and "continue", A
// on the first opens the grid on its first usable cell (the other as partner), A there makes them
// partners and the cell shows its mark, B goes back and "continue" continues.
TEST_F(SampleCreateAFamilyTest, TheRelationsMovieMakesPartnersAndContinues) {
  RuqTukDescription man(Character::kAdultMale), woman(Character::kAdultFemale);
  auto relations = std::make_unique<UI::CFRelationTarget>();
  relations->AddTukToList(&man, nullptr);
  relations->AddTukToList(&woman, nullptr);
  for (int i = 0; i < 30 && UIRootMovieVariable("RSC.count0") != "3"; ++i) Frames(1);
  ASSERT_EQ(UIRootMovieVariable("RSC.count0"), "3") << "the relations movie never came up";
  EXPECT_TRUE(relations->IsFlashReady());
  EXPECT_EQ(UIRootMovieVariable("RSC.item2._visible"), "false");
  EXPECT_EQ(UIRootMovieVariable("RSC.c7._visible"), "true");
  EXPECT_EQ(UIRootMovieVariable("RSC.c8._visible"), "false");
  EXPECT_EQ(UIRootMovieVariable("RSC.c7.off._visible"), "false");
  EXPECT_EQ(UIRootMovieVariable("RSC.c6.off._visible"), "true");
  Press(kKeyA);
  EXPECT_EQ(UIRootMovieVariable("RSC.level"), "1");
  EXPECT_EQ(UIRootMovieVariable("RSC.ckind"), "1");
  EXPECT_EQ(UIRootMovieVariable("RSC.crow"), "1");
  EXPECT_EQ(UIRootMovieVariable("RSC.c7.on._visible"), "false");
  Press(kKeyA);
  EXPECT_EQ(relations->GetTuksList().GetNthNode(0)->partner, relations->GetTuksList().GetNthNode(1));
  EXPECT_EQ(UIRootMovieVariable("RSC.c7.on._visible"), "true");
  Press(kKeyB);
  EXPECT_EQ(UIRootMovieVariable("RSC.level"), "0");
  Press(kKeyDown);
  Press(kKeyDown);
  EXPECT_EQ(UIRootMovieVariable("RSC.sel0"), "2");
  EXPECT_FALSE(relations->ToExit());
  Press(kKeyA);
  EXPECT_TRUE(relations->ToExit());
  EXPECT_TRUE(relations->IsContinue());
}

// The person-from-parents movie under the real screen: the father's and the mother's rows come up,
// choosing both opens the baby's rows, make adds the child and unlocks done, done closes.
TEST_F(SampleCreateAFamilyTest, TheGeneticsMovieMakesAChild) {
  auto ownView = std::make_unique<UI::CreateAFamilyView>();
  UI::CreateAFamilyView& view = *ownView;
  view.SaveNewTuk(RuqTukDescription(Character::kAdultMale), 0, true);
  view.SaveNewTuk(RuqTukDescription(Character::kAdultFemale), 1, true);
  auto genetics = std::make_unique<UI::CreateATukFromParentsTarget>(&view);
  for (int i = 0; i < 30 && UIRootMovieVariable("GEN.males") != "1"; ++i) Frames(1);
  ASSERT_EQ(UIRootMovieVariable("GEN.males"), "1") << "the genetics movie never came up";
  EXPECT_EQ(UIRootMovieVariable("GEN.b2_0._visible"), "false");
  Press(kKeyA);  // the father
  Press(kKeyDown);
  Press(kKeyA);  // the mother
  EXPECT_EQ(UIRootMovieVariable("GEN.babyOpen"), "true");
  EXPECT_EQ(UIRootMovieVariable("GEN.b2_1._visible"), "true");
  Press(kKeyDown);
  Press(kKeyDown);
  Press(kKeyDown);
  Press(kKeyA);  // make
  EXPECT_EQ(view.GetNumberOfCreatedTuks(), 3);
  EXPECT_EQ(UIRootMovieVariable("GEN.unlocked"), "true");
  // While the child's clothes are being put on the screen takes no keys; here no loader runs, so
  // the view is told the change is over.
  Press(kKeyDown);
  EXPECT_EQ(UIRootMovieVariable("GEN.row"), "4");
  view.SetState(UI::CreateAFamilyView::kStateReady);
  Frames(1);
  Press(kKeyDown);
  Press(kKeyA);  // done
  EXPECT_TRUE(genetics->ToExit());
  genetics.reset();
}

}  // namespace
