// The sample family-creation movie "CF1" under the real family-creation screen: the list comes up
// with add-a-person and done, A on add-a-person opens its two choices, a new Tuk joins the
// household, and done with an adult stores the household and asks the game flow to start the game
// (request 10); B asks whether to leave for the main menu.
#include "tools/sampledata/SampleCreateAFamily.h"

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
#include "tools/locfiles/LanguageFileWriter.h"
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
#include "ui/targets/NewTrcTarget.h"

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
  Press(kKeyA);  // a new Tuk
  EXPECT_EQ(m_screen->GetView().GetNumberOfCreatedTuks(), 1);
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

}  // namespace
