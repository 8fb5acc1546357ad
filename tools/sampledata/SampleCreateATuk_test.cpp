// The sample person-creation movie "CS1" drives the new panels of the real person-creation screen,
// opened from family creation: the body panel's A moves the weight slider on and the Tuk in the
// creation room takes the new weight, the traits panel's A on the first archetype gives the Tuk its
// five traits (a Tuk made without trait data starts with none instead of hanging), and the
// hair-colour panel's A on the third colour dyes the Tuk's hair.
#include "tools/sampledata/SampleCreateATuk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "engine/utility/Localization.h"
#include "game/app/EFamilyConstructData.h"
#include "game/app/GameData.h"
#include "game/ruq/RuqTestTables.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/statemachine/StateMachineFlow.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/sampledata/SampleCreateAFamily.h"
#include "tools/sampledata/SampleData.h"
#include "tools/wishdata/WishDataWriter.h"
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
#include "ui/targets/creation/CSBodyMorphingTarget.h"

namespace {

using UI::CreateAFamilyTarget;

// Takes the screens' messages and drops them, so the test needs no real message queue and no
// dialog is opened.
class PanelMessages : public UIMessageQueueService {
 public:
  void ScreenToTopIfShowing(UIScreenID) override {}
  void SpawnDialog(const UI::stTRCParams&) override {}
  void RemoveDialog() override {}
};

// Runs the real screens against the sample root, family and person movies. Keys go in through the
// input queue, and results are read from movie variables and from the screen's own objects.
class SampleCreateATukPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_tables.Loaded());
    InitHeapLayout();
    // The viewer and the function table are globals, kept here so that TearDown can put them back
    // for later tests.
    m_savedViewer = _gpKelViewer;
    m_savedTable = gKelFuncs;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_router = new UIRouter();
    m_viewer->Init(m_router);
    m_screens = new UIScreenManager();
    // The three movies are registered before the root movie is loaded below, since the root and
    // the screens ask for them by name.
    m_bundles.Add("pvn7_root", SampleMovieSource("pvn7_root"));
    m_bundles.Add("CF1", SampleCreateAFamilyMovieSource());
    m_bundles.Add("CS1", SampleCreateATukMovieSource());
    const std::vector<uint8_t> wishes = WriteWishData(SampleWishData());
    // Whole words give the wish data 4-byte alignment, which a byte vector does not promise. The
    // size is rounded up, so 10 bytes take 3 words and the unused tail stays 0.
    m_wishBody.assign((wishes.size() + 3) / 4, 0);
    std::memcpy(m_wishBody.data(), wishes.data(), wishes.size());
    ASSERT_TRUE(m_wishes.LoadWishes(reinterpret_cast<const uint8_t*>(m_wishBody.data()), wishes.size()));
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("pvn7_root", false);
    Frames(3);
    LanguageFileWriter writer;
    writer.AddUIKey("cf1_add_tuk", "Add a Tuk").AddUIKey("cf1_done", "Done");
    const std::vector<uint8_t> texts = writer.TextBody();
    const std::vector<uint8_t> keys = writer.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                                 uint32_t(keys.size()), nullptr, 0));
    SetUIMessageQueueService(&m_messages);
    EFamilyConstructData* data = _gd.CreateCreateAFamilyData();
    // An empty family gives a fixed start, on which the key presses in OpenPerson depend.
    for (int i = 0; i < EFamilyConstructData::kSlotCount; ++i) data->GetSlot(i).SetTukInSlot(false);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
  }
  void TearDown() override {
    // The screen goes first, and a few frames run while the viewer and router still exist, so that
    // what its removal leaves to the movies can be played out.
    m_screen.reset();
    Frames(3);
    UI::NewTrcTarget::Shutdown();
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
    SetRuqCreationViews(nullptr);
    SetUIMessageQueueService(nullptr);
    localization::UnloadLanguageStrings();
    // Deleted in the reverse of the order in which SetUp made them.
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
  // Prefixes the name with the clip's entry on level 0. PersonMovie does the same for "CS1", an
  // entry that movie makes in its start code.
  static std::string Movie(const std::string& name) { return UIRootMovieVariable(std::string("CF1.") + name); }
  static std::string PersonMovie(const std::string& name) {
    return UIRootMovieVariable(std::string("CS1.") + name);
  }
  // Numbers for the input queue, which differ from the codes the movie compares: A is queued as
  // 120 and tested as 88 in onKey, B as 116 and 84.
  static constexpr int kKeyUp = 14, kKeyDown = 15, kKeyA = 120, kKeyB = 116;
  // Each press gets two frames of its own before the next is queued, so repeated presses move the
  // highlight one row at a time.
  static void Press(int type, int times = 1) {
    for (int i = 0; i < times; ++i) {
      KelAddToInputQueue(type, 0, 2, 0);
      Frames(2);
    }
  }
  // Family creation, then a new Tuk: the person-creation screen with its movie up.
  UI::CreateATukTarget* OpenPerson() {
    m_screen = std::make_unique<CreateAFamilyTarget>();
    m_screen->LoadMainScreen();
    // Waits at most 30 frames for the family list, since the movie comes up over several frames.
    // Pressing before the count is there would act on an empty list.
    for (int i = 0; i < 30 && Movie("count0") != "2"; ++i) Frames(1);
    if (Movie("count0") != "2") return nullptr;
    Press(kKeyA);
    Press(kKeyA);
    auto* person = dynamic_cast<UI::CreateATukTarget*>(m_screen->GetChildScreen());
    // count0 turns to 5 only after the person movie has found the game ready and read its top
    // list, so from then on its keys work. A missing child screen or a count that never comes
    // gives a null result.
    for (int i = 0; person != nullptr && i < 30 && PersonMovie("count0") != "5"; ++i) Frames(1);
    return PersonMovie("count0") == "5" ? person : nullptr;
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
  PanelMessages m_messages;
  std::unique_ptr<CreateAFamilyTarget> m_screen;
};

TEST_F(SampleCreateATukPanelsTest, BodyTraitsAndHairColourReachTheTuk) {
  UI::CreateATukTarget* person = OpenPerson();
  ASSERT_NE(person, nullptr) << "the person-creation movie never came up";
  RuqTukDescription* tuk = person->GetView().GetTukDesc();
  ASSERT_NE(tuk, nullptr);
  // Basics, its second row: the body panel.
  Press(kKeyA);
  // The list opened on the row the game named as selected; one step down from the first row
  // reaches the body panel.
  Press(kKeyDown);
  Press(kKeyA);
  ASSERT_EQ(PersonMovie("mtype"), "2");
  const int before = person->GetLayout().GetBodyPanel().GetStatus().value0;  // read from the Tuk
  Press(kKeyA);
  // The movie's own rule: 0 becomes 50, 50 becomes 100, and 60 would pass 100 and so becomes -100.
  const int expected = before + 50 > 100 ? -100 : before + 50;
  EXPECT_EQ(person->GetLayout().GetBodyPanel().GetStatus().value0, expected);
  const float weight = person->GetView().GetMorphingValue(0);
  // The view holds the weight as a float, so turning it back into a slider number may be off by
  // one.
  EXPECT_LE(std::abs(UI::CSBodyMorphingTarget::MorphToSlider(0, weight) - expected), 1) << weight;
  // Back to the list, its third row: the traits panel; the first archetype.
  Press(kKeyB);
  // B kept sel1 on the body row, so a single step down reaches the third row.
  Press(kKeyDown);
  Press(kKeyA);
  ASSERT_EQ(PersonMovie("mtype"), "1");
  EXPECT_EQ(person->GetLayout().GetTraitPanel().GetWorkingTraits().GetNumTraits(), 0)
      << "no trait data: the random set finds none";
  // Panels open with sel2 at 0, the custom entry; one step down gives entry 1, the first
  // archetype.
  Press(kKeyDown);
  Press(kKeyA);
  // The vectors are compared in order, so the five traits must also come in this sequence.
  const std::vector<uint32_t> archetype = {0x1100002E, 0x11000003, 0x11000001, 0x11000005, 0x11000000};
  EXPECT_EQ(tuk->GetTraitManager().GetTraits(), archetype);
  // Back to the top, the hair list's fourth row: hair colours; the third colour.
  Press(kKeyB);
  // The first B went from the panel to the list and this one goes to the top level, where sel0 is
  // still 0. One step down then reaches hair.
  Press(kKeyB);
  ASSERT_EQ(PersonMovie("level"), "0");
  Press(kKeyDown);
  Press(kKeyA);
  Press(kKeyDown, 3);
  Press(kKeyA);
  ASSERT_EQ(PersonMovie("mtype"), "3");
  // Eight colours stay below the movie's limit of nine, so gcount is the full number.
  EXPECT_EQ(PersonMovie("gcount"), "8");
  // From item 0, two steps reach item 2, reported as "grid1_2", which is the index expected on the
  // Tuk below.
  Press(kKeyDown, 2);
  Press(kKeyA);
  EXPECT_EQ(tuk->GetTextureIndex(Character::kHair), 2);
}

}  // namespace
