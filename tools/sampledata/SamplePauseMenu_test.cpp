// The sample pause menu's movie under the real pause menu: the sample root movie loads the movie
// "PA1" when the menu opens, the movie opens on the page the menu's kind asks for, and the
// player's keys move between the pages, go into them, change the volume, pick a save slot and
// leave.
#include "tools/sampledata/SamplePauseMenu.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "engine/utility/Localization.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/audio/cSoundPlayer.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "platform/nand/NANDHost.h"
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
#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/targets/PauseMenuTarget.h"

namespace {

using UI::PauseMenuTarget;

// Keeps the titles of the system messages the menu asks for.
class PauseMenuMessages : public UIMessageQueueService {
 public:
  void ScreenToTopIfShowing(UIScreenID) override {}
  void SpawnDialog(const UI::stTRCParams& p) override {
    std::string title;
    for (const unsigned short* t = p.windowTitle; t != nullptr && *t != 0; ++t) title += char(*t);
    titles.push_back(title);
    answers.push_back(p.selectionCallback);
  }
  void RemoveDialog() override {}
  std::vector<std::string> titles;
  std::vector<CBFunctor1<int>> answers;
};

class SamplePauseMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    m_savedSimulator = Globs::pSimulator;
    Globs::pSimulator = &m_simulator;
    m_savedViewer = _gpKelViewer;
    m_savedTable = gKelFuncs;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_router = new UIRouter();
    m_viewer->Init(m_router);
    m_screens = new UIScreenManager();
    m_bundles.Add("pvn7_root", SampleMovieSource("pvn7_root"));
    m_bundles.Add("PA1", SamplePauseMenuMovieSource());
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("pvn7_root", false);
    Frames(3);
    LanguageFileWriter writer;
    writer.AddUIKey("DEF_yes", "Yes").AddUIKey("DEF_no", "No").AddUIKey("DEF_ok", "OK");
    writer.AddUIKey("ngc_yesno_overwrite_body", "Overwrite?").AddUIKey("PA1_Quit_Continue", "Quit?");
    const std::vector<uint8_t> texts = writer.TextBody();
    const std::vector<uint8_t> keys = writer.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                                 uint32_t(keys.size()), nullptr, 0));
    SetUIMessageQueueService(&m_messages);
    SetSoundPlayer(&m_sound);
    _gd.SetUnableToReservedSavedGameMemory(0);
    // The console's memory, where the save page finds its slots.
    std::string pattern = ::testing::TempDir() + "samplepause_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_base = pattern;
    m_savedRoot = NANDHostGetRoot();
    NANDHostSetRoot((m_base + "/home").c_str());
    NANDHostReset();
    NANDHostSetHomeLimits(4096, 32);
    m_savedCard = _pMemoryCard;
    _pMemoryCard = &_wiiMemCard;
    ASSERT_TRUE(_wiiMemCard.InitMemoryCard());
  }
  void TearDown() override {
    m_menu.reset();
    Frames(3);
    LifeSpan::DestroySingleton();
    SetUIMessageQueueService(nullptr);
    SetSoundPlayer(nullptr);
    _pMemoryCard = m_savedCard;
    NANDHostReset();
    NANDHostSetRoot(m_savedRoot.c_str());
    std::error_code ec;
    std::filesystem::remove_all(m_base, ec);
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
    Globs::pSimulator = m_savedSimulator;
  }
  // UI frames of 33 ms: loads completing first, the UI's updates around the player's frame.
  static void Frames(int count) { UIRootMovieFrames(count); }
  // A variable of the clip "_root.PA1"; "(none)" when there is no such clip or variable.
  static std::string Movie(const std::string& name) {
    return UIRootMovieVariable(std::string("PA1.") + name);
  }
  // The menu opens and frames pass until its movie is up.
  void Open(UI::ePauseMenuFlags flags) {
    m_menu = std::make_unique<PauseMenuTarget>(flags, CBFunctor0());
    for (int i = 0; i < 30 && Movie("opened") != "1"; ++i) Frames(1);
    ASSERT_EQ(Movie("opened"), "1") << "the menu's movie never came up";
  }
  // The player presses a key (player input types: 1 left, 2 right, 14 up, 15 down, 120 A,
  // 116 B); the player takes it in at the end of a frame and runs the movie's handler in the next.
  static constexpr int kKeyLeft = 1, kKeyRight = 2, kKeyUp = 14, kKeyDown = 15, kKeyA = 120,
                       kKeyB = 116;
  static void Press(int type) {
    KelAddToInputQueue(type, 0, 2, 0);
    Frames(2);
  }
  static void Press(const std::vector<int>& types) {
    for (int type : types) Press(type);
  }
  // The save files of the slots given, reserved as the first run does; the others hold nothing
  // the game can use, which counts as a damaged save.
  void ReserveSlots(std::initializer_list<int> slots) {
    const uint32_t size = MemoryCardCache::GetTotalSaveGameSize() + 40960;
    for (int slot : slots)
      ASSERT_EQ(_wiiMemCard.CreateFileS(NghResFile::s_saveFileName, {2, MemorySaveNum_t(slot)}, size),
                EMC_OPSTATUS_SUCCESS);
  }

  cSimulator m_simulator;
  cSimulator* m_savedSimulator = nullptr;
  KelUserFunctions m_savedTable;
  UIRootMovieBundles m_bundles;
  KelViewer* m_viewer = nullptr;
  KelViewer* m_savedViewer = nullptr;
  UIRouter* m_router = nullptr;
  UIScreenManager* m_screens = nullptr;
  PauseMenuMessages m_messages;
  cSoundPlayer m_sound;
  std::string m_base;
  std::string m_savedRoot;
  EMemoryCard* m_savedCard = nullptr;
  std::unique_ptr<PauseMenuTarget> m_menu;
};

// Each kind of menu opens on its page with its buttons enabled as the kind says; inside a page
// only when the game opened it at once.
TEST_F(SamplePauseMenuTest, EachKindOpensOnItsPage) {
  const struct Case {
    const char* what;
    UI::ePauseMenuFlags flags;
    std::string page;
    std::string level;
    std::vector<std::string> enabled;  // en0..en5
  } cases[] = {
      {"live mode without the arbiter cannot save", UI::kPauseMenuLiveMode, "1", "0",
       {"1", "1", "0", "1", "1", "1"}},
      {"person creation has no quit, save or life span", UI::kPauseMenuPersonCreation, "1", "0",
       {"0", "1", "0", "1", "1", "0"}},
      {"the town view opens the save page's slots", UI::kPauseMenuSaveBeforeLeaving, "2", "1",
       {"1", "1", "1", "1", "1", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.flags);
    EXPECT_EQ(Movie("page"), c.page);
    EXPECT_EQ(Movie("level"), c.level);
    EXPECT_EQ(m_menu->GetCurrentPage(), std::stoi(c.page));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Movie("en" + std::to_string(i)), c.enabled[i]) << i;
    // The highlight sits over the current button; the slots show on the save page only.
    EXPECT_EQ(Movie("hilite._x"),
              std::to_string(std::stoi(Movie("btn" + c.page + "._x")) - 4));
    EXPECT_EQ(Movie("slot0._visible"), c.page == "2" ? "true" : "false");
    EXPECT_EQ(Movie("entryHi._visible"), c.level == "1" ? "true" : "false");
    m_menu.reset();
    Frames(3);
  }
}

// The keys pass over disabled buttons and stop at the first and last enabled ones.
TEST_F(SamplePauseMenuTest, KeysMoveOverTheEnabledButtonsOnly) {
  const struct Case {
    const char* what;
    UI::ePauseMenuFlags flags;
    std::vector<int> keys;
    int page;
    bool moved;  // whether the highlight ever moved
  } cases[] = {
      {"live mode reaches the quit button", UI::kPauseMenuLiveMode, {kKeyLeft}, 0, true},
      {"and stops there", UI::kPauseMenuLiveMode, {kKeyLeft, kKeyUp, kKeyLeft}, 0, true},
      {"the disabled save button is passed", UI::kPauseMenuLiveMode, {kKeyRight}, 3, true},
      {"and passed going back", UI::kPauseMenuLiveMode, {kKeyDown, kKeyLeft}, 1, true},
      {"the last button stops the highlight", UI::kPauseMenuLiveMode,
       {kKeyRight, kKeyRight, kKeyRight, kKeyRight}, 5, true},
      {"person creation cannot reach quit", UI::kPauseMenuPersonCreation, {kKeyLeft}, 1, false},
      {"nor life span", UI::kPauseMenuPersonCreation, {kKeyRight, kKeyRight, kKeyRight}, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.flags);
    Press(c.keys);
    EXPECT_EQ(Movie("page"), std::to_string(c.page));
    EXPECT_EQ(m_menu->GetCurrentPage(), c.page);
    // The menu learns a page's type when the highlight moves onto it.
    EXPECT_EQ(m_menu->GetMenuType(),
              c.moved ? PauseMenuTarget::kPauseMenuLayout[c.page].subScreen : 0);
    EXPECT_EQ(Movie("hilite._x"),
              std::to_string(std::stoi(Movie("btn" + std::to_string(c.page) + "._x")) - 4));
    m_menu.reset();
    Frames(3);
  }
}

// A on a page's button goes into the page and A there gives the highlighted entry to the menu:
// the quit question, the camera inversion, the life span; the controls page has no entries.
TEST_F(SamplePauseMenuTest, AInsideAPageGivesItsEntryToTheMenu) {
  _globals.LoadIntroRequirements();
  OptionsRecon* options = _globals.GetOptions();
  ASSERT_NE(options, nullptr);
  options->SetCameraOptionB(true);
  LifeSpan::GetSingleton()->SetLifespan(eLifeSpan(0));
  // Live mode without the arbiter opens on the controls page.
  Open(UI::kPauseMenuLiveMode);
  Press(kKeyA);
  EXPECT_EQ(Movie("level"), "0");
  // The camera page offers the current setting, inverted: entry 0; down and A clear it.
  Press({kKeyRight, kKeyA});
  ASSERT_EQ(Movie("level"), "1");
  EXPECT_EQ(Movie("entry"), "0");
  Press({kKeyDown, kKeyDown, kKeyA});
  EXPECT_EQ(m_menu->GetCameraSelected(), 1);
  EXPECT_FALSE(options->GetCameraOptionB());
  Press({kKeyUp, kKeyA});
  EXPECT_TRUE(options->GetCameraOptionB());
  // The life span page: down to its last entry and no further.
  Press({kKeyB, kKeyRight, kKeyRight, kKeyA, kKeyDown, kKeyDown, kKeyDown, kKeyA});
  EXPECT_EQ(Movie("page"), "5");
  EXPECT_EQ(m_menu->GetLifespanSelected(), 2);
  EXPECT_EQ(int(LifeSpan::GetSingleton()->GetLifespan()), 2);
  // The quit page's one entry asks whether to quit.
  Press({kKeyB, kKeyLeft, kKeyLeft, kKeyLeft, kKeyLeft});
  ASSERT_EQ(Movie("page"), "0");
  Press({kKeyA, kKeyDown, kKeyA});
  EXPECT_EQ(m_messages.titles, std::vector<std::string>{"Quit?"});
}

// The keys move between the enabled buttons, stopping at either end; A on the audio page goes
// to its bar, whose steps change the volume within 0 to 100; B goes back, and B on the buttons
// leaves the menu.
TEST_F(SamplePauseMenuTest, KeysReachTheAudioPageChangeTheVolumeAndBLeaves) {
  m_sound.SetVOXVolume(80);
  Open(UI::kPauseMenuLiveMode);
  ASSERT_EQ(Movie("page"), "1");
  // The first and last enabled buttons stop the highlight; the disabled save button is passed.
  Press({kKeyUp, kKeyLeft});
  EXPECT_EQ(Movie("page"), "0");
  EXPECT_EQ(m_menu->GetCurrentPage(), 0);
  EXPECT_EQ(m_menu->GetMenuType(), PauseMenuTarget::kTypeQuit);
  Press({kKeyRight, kKeyRight});
  EXPECT_EQ(Movie("page"), "3");
  EXPECT_EQ(m_menu->GetCurrentPage(), 3);
  Press({kKeyDown, kKeyDown, kKeyRight});
  EXPECT_EQ(Movie("page"), "5");
  Press(kKeyLeft);
  ASSERT_EQ(Movie("page"), "4");
  EXPECT_EQ(m_menu->GetCurrentPage(), 4);
  EXPECT_EQ(Movie("bar._visible"), "true");
  // The page's load read the sound player's volume.
  EXPECT_EQ(Movie("audio"), "80");
  Press(kKeyA);
  EXPECT_EQ(Movie("level"), "1");
  const struct {
    int key;
    int volume;
  } steps[] = {{kKeyRight, 90}, {kKeyUp, 100}, {kKeyRight, 100}, {kKeyLeft, 90},
               {kKeyDown, 80}};
  for (const auto& step : steps) {
    Press(step.key);
    EXPECT_EQ(m_menu->GetAudioValue(), step.volume) << step.key;
    EXPECT_EQ(m_sound.GetVOXVolume(), step.volume) << step.key;
    EXPECT_EQ(m_sound.GetMusicVolume(), step.volume) << step.key;
    EXPECT_EQ(Movie("bar._xscale"), std::to_string(step.volume)) << step.key;
  }
  for (int i = 0; i < 9; ++i) Press(kKeyLeft);
  EXPECT_EQ(m_menu->GetAudioValue(), 0);
  EXPECT_EQ(Movie("audio"), "0");
  // B goes back to the buttons, then leaves.
  Press(kKeyB);
  EXPECT_EQ(Movie("level"), "0");
  EXPECT_FALSE(m_menu->ToExit());
  Press(kKeyB);
  EXPECT_TRUE(m_menu->ToExit());
}

// The save page offers the first free slot; moving to a slot that holds a save and pressing A
// asks before overwriting, and "no" gives the keys back; a free slot saves without asking.
TEST_F(SamplePauseMenuTest, TheSavePagePicksASlotAndAsksBeforeOverwriting) {
  // Slots 0 and 2 are reserved; slot 1 holds a damaged save (written, not valid).
  ReserveSlots({0, 1, 2});
  const uint8_t written = 7;
  ASSERT_EQ(_wiiMemCard.SaveDataChunkS(NghResFile::s_saveFileName, {2, 1}, 100, 1, &written),
            EMC_OPSTATUS_SUCCESS);
  Open(UI::kPauseMenuSaveBeforeLeaving);
  ASSERT_EQ(Movie("level"), "1");
  EXPECT_EQ(Movie("entry"), "0");  // the first free slot
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Movie("slotEn" + std::to_string(i)), "1") << i;
  ASSERT_EQ(m_menu->GetSaveRecord(0), nullptr);
  ASSERT_NE(m_menu->GetSaveRecord(1), nullptr);
  // Down moves the entry highlight to slot 1, and stops at slot 2.
  Press({kKeyDown, kKeyDown, kKeyDown, kKeyUp});
  EXPECT_EQ(Movie("entry"), "1");
  EXPECT_EQ(Movie("entryHi._y"),
            std::to_string(std::stoi(Movie("slot1._y")) - 4));
  Press(kKeyA);
  ASSERT_EQ(m_messages.titles, std::vector<std::string>{"Overwrite?"});
  EXPECT_TRUE(m_menu->IsSaving());
  // While the question is up the menu takes no key.
  EXPECT_EQ(Movie("inputOn"), "0");
  Press(kKeyUp);
  EXPECT_EQ(Movie("entry"), "1");
  m_messages.answers[0](1);
  EXPECT_FALSE(m_menu->IsSaving());
  EXPECT_EQ(Movie("inputOn"), "1");
  Press({kKeyUp, kKeyA});
  EXPECT_EQ(m_messages.titles.size(), 1u);
  EXPECT_TRUE(m_menu->IsSaving());
}

}  // namespace
