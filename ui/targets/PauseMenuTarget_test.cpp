// The pause menu against a root movie whose clip "_root.PA1" reports every call the menu makes and
// reads back the values the menu answers, with saves on the console's memory: the opening page and
// the disabled buttons of each kind of menu, leaving, the audio, camera and life-span pages, and
// saving through the controller-message machine's saving state, with the overwrite question, the
// success and the failure messages; the family labels of the quit page.
#include "ui/targets/PauseMenuTarget.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "engine/utility/Localization.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/app/TuksMemCardWrap.h"
#include "game/audio/cSoundPlayer.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/files/StringBuffer2.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/statemachine/TRCStateMachine.h"
#include "platform/nand/NANDHost.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "ui/core/UI2D.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/core/stTRCParams.h"
#include "ui/targets/GameHooks.h"
#include "ui/targets/InGameTarget.h"

namespace {

using UI::PauseMenuTarget;

// One function of the "PA1" clip: reports its name and its arguments joined by "|", and, with a
// game variable named, that variable's value as the movie reads it.
std::string PauseMovieFunction(const std::string& function, const std::string& reads, int n) {
  // The tag goes into the branch labels, so each generated function needs its own n: function 3
  // gets "skip_a3" and "skip_b3", which cannot clash with the labels of the others.
  const std::string tag = std::to_string(n);
  std::string listing = "      DefineFunction \"" + function + "\" a b\n"
                        "        Push str:\"line\" str:\"PA1." + function + "\"\n"
                        "        SetVariable\n";
  for (const char* arg : {"a", "b"}) {
    const std::string skip = std::string("skip_") + arg + tag;
    // An argument the caller left out has the type "undefined" and is skipped, so a call with no
    // arguments reports its bare name and a call with two reports "name|a|b". StackSwap is needed
    // because SetVariable takes the name from below the value, and here the value was computed
    // first.
    listing += std::string("        PushStringGetVar \"") + arg + "\"\n" +
               "        TypeOf\n"
               "        Push str:\"undefined\"\n"
               "        Equals2\n"
               "        BranchIfTrue " + skip + "\n"
               "        PushStringGetVar \"line\"\n"
               "        Push str:\"|\"\n"
               "        StringAdd\n"
               "        PushStringGetVar \"" + arg + "\"\n"
               "        StringAdd\n"
               "        Push str:\"line\"\n"
               "        StackSwap\n"
               "        SetVariable\n"
               "      " + skip + ":\n";
  }
  // The value is read from inside the called function, so the report shows what the menu answers
  // at the moment of its call, not what it would answer later. With 40 as the answer the line ends
  // in "=40".
  if (!reads.empty()) {
    listing += "        PushStringGetVar \"line\"\n"
               "        Push str:\"=\"\n"
               "        StringAdd\n"
               "        PushStringGetVar \"extern\"\n"
               "        Push str:\"" + reads + "\"\n"
               "        GetMember\n"
               "        StringAdd\n"
               "        Push str:\"line\"\n"
               "        StackSwap\n"
               "        SetVariable\n";
  }
  // Setting "tuk_cmd" on the extern object hands the finished line to the viewer's receiver, where
  // PauseMovieLog stores it.
  listing += "        PushStringGetVar \"extern\"\n"
             "        Push str:\"tuk_cmd\"\n"
             "        PushStringGetVar \"line\"\n"
             "        SetMember\n"
             "      EndFunction\n";
  return listing;
}

// The root movie: "cmdProc" and "setBackgroundVisibility" report on the root; the clip "PA1" holds
// the pause menu's functions.
std::string PauseRootMovie() {
  // A name in the second column makes the function read that game variable back when called; an
  // empty one reports the arguments alone. A menu function missing from this table leaves no
  // report, so a test cannot see the call.
  const struct {
    const char* function;
    const char* reads;
  } functions[] = {
      {"Engine_openMenuType_Flash", "PA1_menuType"},
      {"Engine_updateMenuType_Flash", "PA1_menuType"},
      {"Engine_setLvl0Enable_Flash", ""},
      {"Engine_setMouseEnable_Flash", ""},
      {"Engine_setSaveMenuProperties_Flash", "PA1_save_selected"},
      {"Engine_refreshSaveMenuProperties_Flash", ""},
      {"Engine_updateCameraValues_Flash", "PA1_camera_isSelected"},
      {"Engine_updateAudioValues_Flash", "PA1_audio_value_0"},
      {"Engine_updateLifespanValues_Flash", "PA1_lifespan_isSelected"},
  };
  std::string clip;
  // The counter runs on through the clip's functions and the two root functions, which keeps the
  // labels of them all distinct.
  int n = 0;
  for (const auto& f : functions) clip += PauseMovieFunction(f.function, f.reads, ++n);
  std::string root = PauseMovieFunction("setBackgroundVisibility", "", ++n);
  // The root's functions report without the clip's prefix.
  root.replace(root.find("PA1.setBackgroundVisibility"), 4, "");
  std::string cmdProc = PauseMovieFunction("cmdProc", "", ++n);
  // "cmdProc" takes its command as a leading argument, so the generated text is patched to declare
  // "verb" before a and b. The lengths 13 and 17 are those of the exact strings searched for and
  // must change along with the text PauseMovieFunction generates.
  cmdProc.replace(cmdProc.find("\"cmdProc\" a b"), 13, "\"cmdProc\" verb a b");
  cmdProc.replace(cmdProc.find("str:\"PA1.cmdProc\""), 17, "str:\"\"");
  // Only the first SetVariable is replaced, the one that starts the line. A second assignment
  // after it makes the line begin with the verb, and the arguments are then appended as usual,
  // giving reports such as "LoadCustomScreen|PA1|0".
  cmdProc.replace(cmdProc.find("SetVariable"), 11,
                  "SetVariable\n        Push str:\"line\"\n        PushStringGetVar \"verb\"\n"
                  "        SetVariable");
  // The clip's functions are defined by the actions of sprite 1, placed under the name "PA1",
  // while the root's own are defined on the timeline. This is what makes "_root.PA1" resolve to
  // the clip the menu calls.
  return "movie period:10\n"
         "sprite 1\n"
         "  frame\n"
         "    action\n" +
         clip +
         "      Stop\n"
         "    end\n"
         "end\n"
         "timeline\n"
         "  frame\n"
         "    place depth:1 char:1 name:\"PA1\"\n"
         "    action\n" +
         cmdProc + root +
         "      Stop\n"
         "    end\n"
         "end\n";
}

// The viewer's receiver: keeps the movie's reports and passes every other name to the screens'
// command tables, as the router does.
class PauseMovieLog : public UIObjectBase {
 public:
  void SetVariable(const char* name, const char* value) override {
    if (std::string(name) == "tuk_cmd")
      calls.push_back(value);
    else
      SetVariableCommandTable::Instance()->ExecuteCommand(name, name, value);
  }
  char* GetVariable(const char* name) override {
    return GetVariableCommandTable::Instance()->ExecuteCommand(name, name);
  }
  std::vector<std::string> calls;
};

// What a test needs from one spawned message, copied out of the parameters so that it can be
// checked and answered after SpawnDialog has returned.
struct PauseMessage {
  std::string title;
  uint32_t selected, buttons, priority;
  UIScreenID caller;
  CBFunctor1<int> answer;
  // Called by a test in place of the end of the message's opening animation; for the saving
  // message this is what starts the save.
  CBFunctor0 shown;
};

// Stands in for the message display: nothing is shown, and a test plays the player by calling the
// stored answer with 0 for the first button or 1 for the second.
class PauseMessageQueue : public UIMessageQueueService {
 public:
  void ScreenToTopIfShowing(UIScreenID) override {}
  void SpawnDialog(const UI::stTRCParams& p) override {
    std::string title;
    for (const unsigned short* t = p.windowTitle; t != nullptr && *t != 0; ++t) title += char(*t);
    messages.push_back({title, p.selected, p.nbButtons, p.priority, p.callerScreen,
                        p.selectionCallback, p.animationCompleteCallback});
  }
  // Removal is counted and the list is left alone, so the indexes a test uses stay valid: after a
  // finished save the saving message is still messages[1].
  void RemoveDialog() override { ++removed; }
  std::vector<PauseMessage> messages;
  int removed = 0;
};

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> PauseReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Builds the surroundings the menu needs: a playing movie, a private save memory in a temporary
// folder, texts, a simulator, a message queue and the controller-message machine. Globals that had
// a value before are saved in members and put back in TearDown, so the tests do not affect each
// other.
class PauseMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    // Saved before the viewer is set up and restored as the last step of TearDown, after
    // everything that may still go through the table is gone.
    m_savedTable = gKelFuncs;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_viewer->Init(&m_log);
    // The bundle has to be registered before Load can find "tuk_root" by name.
    m_bundles.Add("tuk_root", PauseRootMovie());
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("tuk_root", false);
    // The functions come into being when the first frame's actions run, so the movie is played a
    // little before a menu calls into it.
    for (int i = 0; i < 3; ++i) m_viewer->UpdateAll();
    ASSERT_NE(KelGetAnimationTarget(), nullptr);

    // mkdtemp writes the chosen name over the X characters, hence the writable copy. Each test
    // gets its own folder and cannot meet another test's saves.
    std::string pattern = ::testing::TempDir() + "pausemenu_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_base = pattern;
    m_savedRoot = NANDHostGetRoot();
    NANDHostSetRoot((m_base + "/home").c_str());
    NANDHostReset();
    NANDHostSetHomeLimits(4096, 32);
    m_savedCard = _pMemoryCard;
    _pMemoryCard = &_wiiMemCard;
    ASSERT_TRUE(_wiiMemCard.InitMemoryCard());
    // The resource file must be installed and filled before ReserveSlots, since the saves are made
    // from it.
    SetNghResFile(&m_file);
    FillFile();
    _globals.LoadIntroRequirements();
    _gd.SetAuthorMode(false);
    // Zero means that the save memory was reserved; with another value a live-mode menu opens on
    // page 1 and its save button is disabled.
    _gd.SetUnableToReservedSavedGameMemory(0);
    UIDB::UIDBInit();
    LanguageFileWriter w;
    w.AddUIKey("DEF_yes", "Yes")
        .AddUIKey("DEF_no", "No")
        .AddUIKey("DEF_ok", "OK")
        .AddUIKey("PA1_free", "Free")
        .AddUIKey("corrupted", "Damaged")
        .AddUIKey("PA1_Pause_Menu", "Pause")
        .AddUIKey("PA1_Camera", "Camera")
        .AddUIKey("save_failed", "The save failed")
        .AddUIKey("ngc_yesno_overwrite_body", "Overwrite?")
        .AddUIKey("ngc_info_savingdata_body", "Saving")
        .AddUIKey("ngc_ok_savesuccess_body", "Saved")
        .AddUIKey("PA1_Quit_Continue", "Quit?");
    const auto texts = w.TextBody();
    const auto keys = w.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                                 uint32_t(keys.size()), nullptr, 0));
    m_savedSimulator = Globs::pSimulator;
    Globs::pSimulator = &m_simulator;
    m_screens = new UIScreenManager();
    SetUIMessageQueueService(&m_queue);
    // No sound player by default; the audio test installs its own before it makes the menu.
    SetSoundPlayer(nullptr);
    // Starts without a flow request, so one found later was made by the menu under test.
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
    m_savedScreens = GetStateMachineScreens();
    InstallStateMachineScreens();
    StateMachineManager::Startup();
    // The machine is a member of the fixture, so it still exists when TearDown shuts the manager
    // down.
    StateMachineManager::AddMachine(&m_trc);
    TRCStateMachine::Monitor(true, 0);
    // Drops the reports made during set-up, because the tests count exact calls.
    m_log.calls.clear();
  }
  void TearDown() override {
    // The arbiter was a local of the test body and is already destroyed here, so the global
    // pointer is cleared before the rest is taken down.
    _gd.SetInGameTarget(nullptr);
    StateMachineManager::Shutdown();
    SetStateMachineScreens(m_savedScreens);
    SetUIMessageQueueService(nullptr);
    SetSoundPlayer(nullptr);
    delete m_screens;
    Globs::pSimulator = m_savedSimulator;
    // Without this a life span chosen in one test would carry over, and the camera and life-span
    // test expects to start at 1.
    LifeSpan::DestroySingleton();
    localization::UnloadLanguageStrings();
    UIDB::UIDBShutdown();
    SetNghResFile(nullptr);
    _pMemoryCard = m_savedCard;
    NANDHostReset();
    NANDHostSetRoot(m_savedRoot.c_str());
    std::error_code ec;
    std::filesystem::remove_all(m_base, ec);
    delete m_viewer;
    _gpKelViewer = nullptr;
    KelAuxSetMovieBundles(nullptr);
    UI2D::Shutdown();
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UIUpdateTable::Shutdown();
    gKelFuncs = m_savedTable;
  }
  // Gives the save something to write: nine resources of 2000 bytes, one for each tag, with id 1.
  void FillFile() {
    for (const char* tag : {"TATT", "TUKI", "HOUS", "NGBH", "FAMI", "User", "Arry", "objt", "ObjM"}) {
      const uint32_t type = MakeReconTag(tag[0], tag[1], tag[2], tag[3]);
      Memory::HandleNode* handle = Memory::HAlloc_nodbg(AudioHeap(), 2000);
      auto* bytes = static_cast<uint8_t*>(Memory::HLock(handle));
      // A repeatable pattern that varies from byte to byte: for i = 100, 700 ^ 12 is 688, which is
      // cut to 176.
      for (int i = 0; i < 2000; ++i) bytes[i] = uint8_t((i * 7) ^ (i >> 3));
      m_file.Add(handle, type, 1, "", false);
    }
  }
  // The three save files as the first run reserves them, and saves in the slots given.
  void ReserveSlots(std::initializer_list<int> saved) {
    // Every slot is created at the full size of a save plus 40960 bytes, so a later save
    // overwrites a file that exists already.
    const uint32_t size = MemoryCardCache::GetTotalSaveGameSize() + 40960;
    for (int slot = 0; slot < 3; ++slot)
      ASSERT_EQ(_wiiMemCard.CreateFileS(NghResFile::s_saveFileName, {2, MemorySaveNum_t(slot)}, size),
                EMC_OPSTATUS_SUCCESS);
    // Runs after all three files exist. Slots not listed keep a file without a save in it, which
    // the menu shows as free.
    for (int slot : saved)
      ASSERT_EQ(TuksMemCardWrap::SaveGame({2, MemorySaveNum_t(slot)}, false), 1) << slot;
  }
  // The save file as seen on the host: the memory's root is the "home" folder, so slot 0 is
  // "home/SaveGame-0" under the test's folder.
  std::string SlotFile(int slot) const { return m_base + "/home/SaveGame-" + std::to_string(slot); }

  // What the movie does: a report the menu's screen gets answered as its movie would.
  static void Set(const char* name, const char* value = "1") {
    // Goes through the shared command table, not the menu object, so a name works here just when
    // the menu has registered it. The default "1" serves the ready signals, whose value does not
    // matter to these tests.
    SetVariableCommandTable::Instance()->ExecuteCommand(name, name, value);
  }
  // The caller owns the answer, so it is copied and then freed with the movie library's own
  // function. A null answer becomes "(null)", which keeps it apart from an empty one.
  static std::string Ask(const char* name) {
    char* answer = GetVariableCommandTable::Instance()->ExecuteCommand(name, name);
    if (!answer) return "(null)";
    std::string text = answer;
    TuksKelFreeFunc(answer);
    return text;
  }
  // Like Ask, for localized text. Each unit is narrowed to a char, which is enough for the plain
  // ASCII texts that SetUp defines.
  static std::string Text(const char* name) {
    unsigned short* answer = GetLocalizableCommandTable::Instance()->ExecuteCommand(name, name);
    if (!answer) return "(null)";
    std::string text;
    for (const unsigned short* c = answer; *c; ++c) text += char(*c);
    TuksKelFreeFunc(answer);
    return text;
  }
  // The movie's reports since the last call.
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls;
    // The swap also empties the log, so the next call returns just what was reported in between.
    calls.swap(m_log.calls);
    return calls;
  }
  // The screen's movie comes up (the clip answers "loaded" and says it is ready).
  void Ready() {
    // The order is that of a real load: the menu first learns that its clip exists, and the ready
    // report then triggers its first update, where the buttons are disabled.
    ASSERT_EQ(Ask("PA1_exists"), "loaded");
    Set("pvn7_pause_ready");
  }
  // The player highlights a page and its sub-screen comes up.
  void OpenPage(int page) {
    // For page 3 this sends "lvl0_3" and then "PA1_3_ready". The highlight makes the page current
    // and the ready report makes the menu push the page's values, so the two must come in this
    // order.
    const std::string highlight = "lvl0_" + std::to_string(page);
    Set("PA1_Highlight", highlight.c_str());
    const std::string ready = "PA1_" + std::to_string(page) + "_ready";
    Set(ready.c_str());
  }
  // The controller-message machine's frame: the saving state starts with the menu's message.
  void MachineFrame() { m_trc.Update(0.1f); }

  KelUserFunctions m_savedTable;
  UIRootMovieBundles m_bundles;
  PauseMovieLog m_log;
  KelViewer* m_viewer = nullptr;
  std::string m_base;
  std::string m_savedRoot;
  EMemoryCard* m_savedCard = nullptr;
  NghResFile m_file;
  cSimulator m_simulator;
  cSimulator* m_savedSimulator = nullptr;
  UIScreenManager* m_screens = nullptr;
  PauseMessageQueue m_queue;
  StateMachineScreens m_savedScreens;
  TRCStateMachine m_trc;
  int m_quitCalls = 0;

 public:
  void OnQuit() { ++m_quitCalls; }
  CBFunctor0 QuitCallback() {
    // The null pointer is passed for its type alone, to choose the kind of functor. The functor
    // calls back into this fixture, which therefore has to outlive the menu holding it.
    return makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &PauseMenuTest::OnQuit);
  }
};

// Each kind of menu opens on its page and disables its buttons at the movie's first update; a
// negative choice leaves as the kind says.
TEST_F(PauseMenuTest, EachKindOpensOnItsPageDisablesItsButtonsAndLeavesItsWay) {
  InGameTarget arbiter;
  struct Case {
    UI::ePauseMenuFlags flags;
    bool arbiter;
    bool unreserved;
    // The button index of the opening page: 2, the save page, in live mode when saving is possible
    // and for saving before leaving; otherwise 1, the controls page.
    int page;
    // The clip's calls at the first update. "Engine_setLvl0Enable_Flash|2|0" turns button 2 off;
    // the person-creation kind turns off 0, 2 and 5, its quit, save and life-span pages.
    std::vector<std::string> firstUpdate;
    // A menu either asks to be closed or calls the quit callback, so exits goes with no quit calls
    // and the reverse.
    bool exits;
    int quitCalls;
  } cases[] = {
      {UI::kPauseMenuLiveMode, true, false, 2, {}, true, 0},
      {UI::kPauseMenuLiveMode, false, false, 1, {"PA1.Engine_setLvl0Enable_Flash|2|0"}, true, 0},
      {UI::kPauseMenuLiveMode, true, true, 1, {"PA1.Engine_setLvl0Enable_Flash|2|0"}, true, 0},
      {UI::kPauseMenuPersonCreation, true, false, 1,
       {"PA1.Engine_setLvl0Enable_Flash|0|0", "PA1.Engine_setLvl0Enable_Flash|2|0",
        "PA1.Engine_setLvl0Enable_Flash|5|0"},
       false, 1},
      {UI::kPauseMenuSaveBeforeLeaving, false, false, 2, {"PA1.Engine_openMenuType_Flash=1"}, false,
       1},
  };
  for (const Case& c : cases) {
    // Gives each case its own number in a failure: live mode with an arbiter and unreserved memory
    // is 0 + 2 + 1 = 3, person creation with an arbiter is 12.
    SCOPED_TRACE(int(c.flags) * 10 + c.arbiter * 2 + c.unreserved);
    // Both conditions must be set before the menu is made, because the opening page is already
    // checked before the movie reports ready.
    _gd.SetInGameTarget(c.arbiter ? &arbiter : nullptr);
    _gd.SetUnableToReservedSavedGameMemory(c.unreserved ? 2 : 0);
    m_quitCalls = 0;
    {
      PauseMenuTarget menu(c.flags, QuitCallback());
      EXPECT_EQ(Ask("PA1_lvl0_selected"), std::to_string(c.page));
      const std::vector<std::string> opening = TakeCalls();
      EXPECT_EQ(std::count(opening.begin(), opening.end(), "LoadCustomScreen|PA1|0"), 1);
      // The background is switched on at opening and off at closing just when an arbiter is
      // installed; without one the menu leaves it alone.
      EXPECT_EQ(std::count(opening.begin(), opening.end(), "setBackgroundVisibility|1"),
                c.arbiter ? 1 : 0);
      Ready();
      std::vector<std::string> calls;
      // Keeps the clip's own calls and leaves out the root's, which carry no "PA1." prefix.
      for (const std::string& call : TakeCalls())
        if (call.rfind("PA1.", 0) == 0) calls.push_back(call);
      EXPECT_EQ(calls, c.firstUpdate);
      Set("PA1_Choice", "-1");
      EXPECT_EQ(menu.ToExit(), c.exits);
      EXPECT_EQ(m_quitCalls, c.quitCalls);
    }
    // The menu has been destroyed at the end of the scope above, so these are the reports of its
    // destructor.
    const std::vector<std::string> closing = TakeCalls();
    EXPECT_EQ(std::count(closing.begin(), closing.end(), "RemoveScreen|PA1"), 1);
    EXPECT_EQ(std::count(closing.begin(), closing.end(), "setBackgroundVisibility|0"),
              c.arbiter ? 1 : 0);
    // The movie's answer to RemoveScreen, needed before the next case opens the same screen again.
    Set("USM_screen_unloaded", "PA1");
  }
  // Opened from the town view, -2 does nothing.
  _gd.SetInGameTarget(nullptr);
  m_quitCalls = 0;
  PauseMenuTarget menu(UI::kPauseMenuSaveBeforeLeaving, QuitCallback());
  Ready();
  Set("PA1_Choice", "-2");
  EXPECT_EQ(m_quitCalls, 0);
  EXPECT_FALSE(menu.ToExit());
  EXPECT_EQ(Ask("PA1_menuType"), "1");
}

TEST_F(PauseMenuTest, TheAudioSliderIsClampedAndMovesTheThreeVolumesTogether) {
  cSoundPlayer sound;
  // The page takes its starting value from this volume, which is the 40 read back below.
  sound.SetVOXVolume(40);
  SetSoundPlayer(&sound);
  // Held by pointer so that it can be destroyed while the sound player still exists and the end of
  // the pause can be checked.
  auto menu = std::make_unique<PauseMenuTarget>(UI::kPauseMenuLiveMode, QuitCallback());
  EXPECT_TRUE(sound.IsPaused());
  Ready();
  TakeCalls();
  OpenPage(4);
  // The menu type is not the page index: the audio page is button 4 but type 3. The first report
  // comes from the highlight, the second from the ready signal.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"PA1.Engine_updateMenuType_Flash=3",
                                                   "PA1.Engine_updateAudioValues_Flash=40"}));
  const struct {
    const char* value;
    int stored;
  } cases[] = {{"150", 100}, {"101", 100}, {"100", 100}, {"-5", 0}, {"0", 0}, {"37", 37}};
  // The range is 0 to 100, tried at and beyond its limits: "101" and "150" both store 100, and
  // "-5" stores 0.
  for (const auto& c : cases) {
    Set("PA1_audio_value_0", c.value);
    EXPECT_EQ(Ask("PA1_audio_value_0"), std::to_string(c.stored)) << c.value;
    EXPECT_EQ(sound.GetVOXVolume(), c.stored) << c.value;
    EXPECT_EQ(sound.GetMusicVolume(), c.stored) << c.value;
    EXPECT_EQ(sound.GetSFXVolume(), c.stored) << c.value;
  }
  menu.reset();
  EXPECT_FALSE(sound.IsPaused());
}

TEST_F(PauseMenuTest, CameraAndLifeSpanEntriesTakeEffectAtOnceAndOthersChangeNothing) {
  PauseMenuTarget menu(UI::kPauseMenuLiveMode, QuitCallback());
  Ready();
  OpenPage(3);
  EXPECT_EQ(Text("PA1_lvl0_title_3"), "<COLOR_FFFFFFFF>Pause | <COLOR_FF07306A>Camera");
  // Index 6 lies past the last page, so the heading keeps its first part and the page name stays
  // empty.
  EXPECT_EQ(Text("PA1_lvl0_title_6"), "<COLOR_FFFFFFFF>Pause | <COLOR_FF07306A>");
  OptionsRecon* options = _globals.GetOptions();
  ASSERT_NE(options, nullptr);
  options->SetCameraOptionB(false);
  TakeCalls();
  // The option was changed behind the menu's back, so the ready signal is sent again to show that
  // the page reads the option each time it comes up.
  Set("PA1_3_ready");
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"PA1.Engine_updateCameraValues_Flash=1"});
  const struct {
    const char* entry;
    bool inverted;
    const char* selected;
  } camera[] = {{"camera_0", true, "0"}, {"camera_2", true, "0"}, {"camera_1", false, "1"},
                {"camera_7", false, "1"}};
  // Entry 0 turns the inversion on and entry 1 turns it off, so the selected index is the reverse
  // of the option. The unknown entries follow one of each, which shows that they keep either
  // state.
  for (const auto& c : camera) {
    Set("PA1_Choice", c.entry);
    EXPECT_EQ(options->GetCameraOptionB(), c.inverted) << c.entry;
    EXPECT_EQ(Ask("PA1_camera_isSelected"), c.selected) << c.entry;
  }

  OpenPage(5);
  EXPECT_EQ(Ask("PA1_menuType"), "5");
  EXPECT_EQ(Ask("PA1_lifespan_isSelected"), "1");
  const struct {
    const char* entry;
    eLifeSpan setting;
  } lifespan[] = {{"lifespan_0", kLifeSpanShort}, {"lifespan_2", kLifeSpanLong},
                  {"lifespan_3", kLifeSpanLong}, {"lifespan_1", kLifeSpanNormal},
                  {"lifespan_9", kLifeSpanNormal}};
  // The order matters: "lifespan_3" must leave the long setting and "lifespan_9" the normal one,
  // so each unknown entry is tried after a different valid one.
  for (const auto& c : lifespan) {
    Set("PA1_Choice", c.entry);
    EXPECT_EQ(LifeSpan::GetSingleton()->GetLifespan(), c.setting) << c.entry;
    EXPECT_EQ(Ask("PA1_lifespan_isSelected"), std::to_string(int(c.setting))) << c.entry;
  }
}

// A slot holding a save, valid or damaged, asks first; "no" gives input back and saving stays
// possible; an entry outside the three slots does nothing; a save goes through the controller
// machine's saving state and ends, from the town view, in the quit callback.
TEST_F(PauseMenuTest, SavingAsksBeforeOverwritingAndRunsThroughTheSavingState) {
  ReserveSlots({0, 1});
  // One altered byte damages the save in slot 1 while its file stays in place. The slot still gets
  // a record and still counts as occupied.
  ASSERT_TRUE(NANDHostCorruptByte("SaveGame-1", 100, 0x5A));
  InGameTarget arbiter;
  _gd.SetInGameTarget(&arbiter);
  arbiter.CreatePauseMenuTarget(UI::kPauseMenuSaveBeforeLeaving, QuitCallback());
  PauseMenuTarget& menu = *arbiter.GetPauseMenu();
  Ready();
  // No highlight is sent first, since this kind of menu already opens on the save page.
  Set("PA1_2_ready");
  EXPECT_EQ(Ask("PA1_save_selected"), "2");  // the first free slot
  for (int slot = 0; slot < 3; ++slot) {
    const std::string name = "PA1_save_isEnable_" + std::to_string(slot);
    EXPECT_EQ(Ask(name.c_str()), "1");
  }
  ASSERT_NE(menu.GetSaveRecord(0), nullptr);
  ASSERT_NE(menu.GetSaveRecord(1), nullptr);
  // A free slot has no record, which is how it differs from a damaged one.
  EXPECT_EQ(menu.GetSaveRecord(2), nullptr);
  EXPECT_EQ(Text("PA1_saveLabel_0"), "Damaged");  // saved without a date: year 0
  EXPECT_EQ(Text("PA1_saveLabel_2"), "Free");
  EXPECT_EQ(Text("PA1_familyName_2"), "");

  for (const char* outside : {"save_3", "save_5"}) {
    Set("PA1_Choice", outside);
    EXPECT_TRUE(m_queue.messages.empty()) << outside;
    EXPECT_FALSE(menu.IsSaving()) << outside;
  }
  for (const char* held : {"save_0", "save_1"}) {
    // Cleared on each round so that messages[0] is the question for this slot.
    m_queue.messages.clear();
    TakeCalls();
    Set("PA1_Choice", held);
    ASSERT_EQ(m_queue.messages.size(), 1u) << held;
    const PauseMessage question = m_queue.messages[0];
    EXPECT_EQ(question.title, "Overwrite?");
    // Button 1 is "no", so the preselected answer is the one that keeps the old save.
    EXPECT_EQ(question.selected, 1u);
    EXPECT_EQ(question.priority, 2u);
    EXPECT_EQ(question.caller, PauseMenuTarget::kScreen);
    Set("PA1_Choice", "save_2");  // refused while one is in progress
    EXPECT_EQ(m_queue.messages.size(), 1u);
    question.answer(1);
    EXPECT_FALSE(menu.IsSaving());
    const std::vector<std::string> calls = TakeCalls();
    ASSERT_FALSE(calls.empty());
    // Input is blocked while the question is open, so the refusal has to end by giving it back.
    EXPECT_EQ(calls.back(), "PA1.Engine_setMouseEnable_Flash|1") << held;
  }

  // Yes: the machine goes to its saving state, whose start shows the menu's saving message.
  m_queue.messages.clear();
  Set("PA1_Choice", "save_1");
  // "Yes" does not write anything yet: it asks the machine for its saving state, which is entered
  // on the next frame.
  m_queue.messages[0].answer(0);
  MachineFrame();
  EXPECT_EQ(m_trc.GetCurStateId(), TRCStateMachine::kSavingGame);
  ASSERT_EQ(m_queue.messages.size(), 2u);
  // Copied, because shown() appends the result's message and the list may move its elements while
  // it grows.
  const PauseMessage saving = m_queue.messages[1];
  EXPECT_EQ(saving.title, "Saving");
  // No buttons: the player cannot dismiss this message, and the menu removes it when the save
  // ends.
  EXPECT_EQ(saving.buttons, 0u);
  EXPECT_EQ(saving.priority, 0u);
  ASSERT_TRUE(saving.shown);
  TakeCalls();
  // The whole save runs inside this call, so the result's message is already there when it
  // returns.
  saving.shown();
  ASSERT_EQ(m_queue.messages.size(), 3u);
  EXPECT_EQ(m_queue.messages[2].title, "Saved");
  EXPECT_EQ(m_queue.messages[2].buttons, 1u);
  EXPECT_EQ(m_queue.removed, 1);  // the saving message
  // Reads 2 after a save into slot 1, so the stored number is not the bare slot index.
  EXPECT_EQ(UIDB::UIDBGetInt("SelectedSaveGame"), 2);
  const std::vector<std::string> calls = TakeCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "PA1.Engine_refreshSaveMenuProperties_Flash"),
            calls.end());
  bool valid = false;
  // The slot was damaged at the start, so a valid save here proves that the file was really
  // rewritten.
  ASSERT_EQ(TuksMemCardWrap::HasValidSavedGame({2, 1}, valid), 1);
  EXPECT_TRUE(valid);
  // The callback waits for the success message to be answered; it does not follow the write
  // directly.
  EXPECT_EQ(m_quitCalls, 0);
  m_queue.messages[2].answer(0);
  EXPECT_EQ(m_quitCalls, 1);
  EXPECT_FALSE(menu.IsSaving());
}

TEST_F(PauseMenuTest, AFailedWriteShowsSaveFailedAndKeepsTheRecordsAndTheOtherSlots) {
  ReserveSlots({0});
  InGameTarget arbiter;
  _gd.SetInGameTarget(&arbiter);
  arbiter.CreatePauseMenuTarget(UI::kPauseMenuLiveMode, QuitCallback());
  PauseMenuTarget& menu = *arbiter.GetPauseMenu();
  Ready();
  OpenPage(2);
  // Kept as pointers, to show that a failed save does not even rebuild the records.
  OptionsRecon* const records[] = {menu.GetSaveRecord(0), menu.GetSaveRecord(1),
                                   menu.GetSaveRecord(2)};
  // Slot 1 is left out of the comparison, since it is the target of the failed write.
  const std::vector<uint8_t> slot0 = PauseReadHost(SlotFile(0));
  const std::vector<uint8_t> slot2 = PauseReadHost(SlotFile(2));
  // Slot 1 is free, so there is no overwrite question and messages[0] is already the saving
  // message.
  Set("PA1_Choice", "save_1");
  MachineFrame();
  ASSERT_EQ(m_queue.messages.size(), 1u);
  // Set just before the save starts, so that it is the save's own write that fails.
  NANDHostFailNextCall(NANDHostCall::Write, -1);
  m_queue.messages[0].shown();
  ASSERT_EQ(m_queue.messages.size(), 2u);
  EXPECT_EQ(m_queue.messages[1].title, "The save failed");
  EXPECT_EQ(m_queue.messages[1].priority, 1u);
  for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(menu.GetSaveRecord(slot), records[slot]) << slot;
  EXPECT_EQ(PauseReadHost(SlotFile(0)), slot0);
  EXPECT_EQ(PauseReadHost(SlotFile(2)), slot2);
  EXPECT_FALSE(menu.IsSaving());
  m_queue.messages[1].answer(0);
  EXPECT_EQ(m_quitCalls, 0);  // live mode: the menu stays
}

// On the quit page the labels name the family being played (its name cut at 32 units) and its
// funds; on the other pages, and without a selected person, the slots' families.
TEST_F(PauseMenuTest, TheQuitPageNamesTheFamilyBeingPlayedAndOtherPagesTheSlots) {
  Neighborhood hood;
  ObjSelector selector;
  Neighbor* record = hood.AddNewNeighbor(&selector);
  FamilyImpl family(1);
  std::u16string name(40, u'a');
  // Index 31 is the 32nd unit: it must be the last to appear, and the eight units after it are
  // cut.
  name[31] = u'Z';
  unsigned short buffer[64];
  StringBuffer2 familyName(buffer, 64);
  familyName.copy(reinterpret_cast<const unsigned short*>(name.c_str()));
  family.SetName(&familyName);
  family.SetFunds(1234, nullptr);
  // The menu reaches the family from the selected person through its neighbor record, so all these
  // links are needed.
  record->SetFamily(&family);
  auto person = std::make_unique<cXPerson>(&selector);
  person->SetNeighbor(record);
  record->SetPerson(person.get());
  unsigned short funds[256] = {};
  // The expected text comes from the same formatter the screens use, so the test does not depend
  // on the money format.
  UIObjectBase::makeMoneyString(1234, funds, true);
  std::string fundsText;
  for (const unsigned short* c = funds; *c != 0; ++c) fundsText += char(*c);
  {
    PauseMenuTarget menu(UI::kPauseMenuLiveMode, QuitCallback());
    Ready();
    // The slots have not been read: every slot is free and its labels empty.
    const struct {
      const char* page;
      bool selected;
      std::string name;
      std::string funds;
    } cases[] = {
        {"lvl0_0", true, std::string(31, 'a') + "Z", fundsText},
        {"lvl0_2", true, "", ""},
        {"lvl0_0", false, "", ""},
    };
    for (const auto& c : cases) {
      _globals.SetSelectedPerson(c.selected ? person.get() : nullptr);
      Set("PA1_Highlight", c.page);
      // All three label indexes are asked: on the quit page each gives the same played family,
      // whatever the slot.
      for (int slot = 0; slot < 3; ++slot) {
        const std::string n = std::to_string(slot);
        EXPECT_EQ(Text(("PA1_familyName_" + n).c_str()), c.name) << c.page << c.selected;
        EXPECT_EQ(Text(("PA1_funds_" + n).c_str()), c.funds) << c.page << c.selected;
      }
    }
    // Cleared before the person is destroyed, or the global would point to a dead object.
    _globals.SetSelectedPerson(nullptr);
  }
  // The person and the record point at each other, so both links are cut before the person goes.
  record->SetPerson(nullptr);
  person->SetNeighbor(nullptr);
  person.reset();
  // The family is destroyed before the neighborhood that made the record, so the record must let
  // go of it first.
  record->SetFamily(nullptr);
}

TEST_F(PauseMenuTest, QuittingAsksThenLeavesTheLevelForTheMainMenu) {
  PauseMenuTarget menu(UI::kPauseMenuLiveMode, QuitCallback());
  Ready();
  OpenPage(0);
  Set("PA1_Choice", "quit");
  ASSERT_EQ(m_queue.messages.size(), 1u);
  EXPECT_EQ(m_queue.messages[0].title, "Quit?");
  // "No" must leave no trace: neither the quitting state nor a flow request may be set.
  m_queue.messages[0].answer(1);
  EXPECT_FALSE(menu.IsQuitting());
  EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
  Set("PA1_Choice", "quit");
  // The first question is still in the list, so the new one is its last element.
  m_queue.messages.back().answer(0);
  EXPECT_TRUE(menu.IsQuitting());
  // Quitting does two things: it closes the menu and leaves a flow request for the state machines.
  EXPECT_TRUE(menu.ToExit());
  EXPECT_EQ(StateMachineFlow::GetFlowRequest(), 1);
}

}  // namespace
