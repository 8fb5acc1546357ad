// Test fixture of the HUD controller and the HUD screen: a UI viewer whose root movie reports every
// HUD function the game calls on it as "name|arg|arg" (arguments not given left out), a simulator,
// controller 0 as player 0's remote with the fast command on nunchuk C and the back command on B,
// the level's live-mode flags set, and the UI sounds recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "ui/core/CURTarget.h"
#include "ui/core/UI2D.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UIAudioTestBits.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIDrawTable.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIUpdateTable.h"

class HudTestController : public EController {
 public:
  HudTestController() { m_status = 0x7; }
};

// SetUp points several globals at members of this fixture, so TearDown must put the saved values
// back before those members are destroyed. A derived fixture that overrides either method has to
// call the one here.
class HudTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kNunchukC = 0x200;
  static constexpr uint32_t kButtonB = 0x10;

  // Builds the movie as script text. Each listed function starts a line with its own name, adds
  // "|" and the argument for each one given, and stores the result in extern's tuk_cmd. A call of
  // setHUDMode with "7" and "2" thus gives "setHUDMode|7|2", and showHud without arguments gives
  // "showHud".
  static std::string HudRootMovie() {
    std::string s = "movie period:10\ntimeline\n  frame\n    action\n";
    // A HUD function the game calls has to be listed here to show up in TakeCalls.
    const char* const functions[] = {"showHud",        "hideHud",        "setHUDMode",
                                     "hudShowButtons", "hudHideButtons", "hudSetAlpha",
                                     "rspSetAlpha",    "hudSel",         "hudDeSelectAll"};
    for (const char* f : functions) {
      const std::string name = f;
      s += "DefineFunction \"" + name + "\" a b\n" + SetLine("Push str:\"" + name + "\"\n");
      for (const char* arg : {"a", "b"}) {
        // The label carries both function and argument name, because the pieces are joined into
        // one script and each branch needs its own target.
        const std::string skip = name + "_skip_" + arg;
        // An argument not passed has the type "undefined"; the branch then jumps over the append,
        // so not even its bar is added.
        s += std::string("PushStringGetVar \"") + arg +
             "\"\nTypeOf\nPush str:\"undefined\"\nEquals2\nBranchIfTrue " + skip + "\n" +
             SetLine(std::string("PushStringGetVar \"line\"\nPush str:\"|\"\nStringAdd\n") +
                     "PushStringGetVar \"" + arg + "\"\nStringAdd\n") +
             skip + ":\n";
      }
      s += "PushStringGetVar \"extern\"\nPush str:\"tuk_cmd\"\nPushStringGetVar \"line\"\n"
           "SetMember\nEndFunction\n";
    }
    s += "    end\n  frame\nend\n";
    return s;
  }
  // SetVariable takes a name and a value from the stack, so the name is pushed first and `value`
  // must be code that leaves exactly one item on top of it.
  static std::string SetLine(const std::string& value) {
    return "Push str:\"line\"\n" + value + "SetVariable\n";
  }

  void SetUp() override {
    InitHeapLayout();
    // Clears singletons an earlier test may have left, so this one starts with fresh ones.
    UIAUDIO::Shutdown();
    CURTarget::Shutdown();
    UIDB::UIDBInit();
    m_savedTable = gKelFuncs;
    m_savedViewer = _gpKelViewer;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_viewer->Init(&m_log);
    m_bundles.Add("hud_root", HudRootMovie());
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("hud_root", false);
    // Lets the root movie run the action that defines the functions before anything calls them.
    for (int i = 0; i < 3; ++i) m_viewer->UpdateAll();
    for (int i = 0; i < 4; ++i) {
      m_savedPads[i] = EControllerManager::_ctrlPads[i];
      EControllerManager::_ctrlPads[i] = &m_controllers[i];
    }
    m_savedManager = _pCtrlMan;
    _pCtrlMan = &m_manager;
    m_manager.Init();
    m_controllers[0].SetCommandMap(m_commands, 2);
    m_savedSimulator = Globs::pSimulator;
    Globs::pSimulator = &m_simulator;
    m_savedFastForward = _globals.IsFastForwardEnabled();
    _globals.SetFastForwardEnable(true);
    _globals.GetCheatRecord().enable_sound = true;
    _gd.SetInLevel(true);
    _gd.SetInLiveMode(true);
    // The same names stand in TakeSounds; a sound added here alone would be played but not
    // reported there.
    for (const char* sound : {"UI_SPEED_1_TO_0", "UI_SPEED_1_TO_2", "UI_SPEED_2_TO_1",
                              "UI_SPEED_0_TO_1", "UI_BACK", "UI_BROWSE"})
      m_samples.Add(EResourceManager::CalcId(sound, true));
    UIAUDIO::Instance();
    // Drops what was logged during the set-up, so a test sees only its own calls.
    TakeCalls();
  }
  void TearDown() override {
    _globals.SetSelectedPerson(nullptr);
    // The level flags are set to false, not to an earlier value, since SetUp does not save them.
    _gd.SetInLevel(false);
    _gd.SetInLiveMode(false);
    _gd.SetH2DTarget(nullptr);
    _globals.SetFastForwardEnable(m_savedFastForward);
    Globs::pSimulator = m_savedSimulator;
    _pCtrlMan = m_savedManager;
    for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = m_savedPads[i];
    UIAUDIO::Shutdown();
    CURTarget::Shutdown();
    // The viewer goes while its movie bundles and function table are still in place; both are
    // withdrawn only afterwards.
    delete m_viewer;
    _gpKelViewer = m_savedViewer;
    KelAuxSetMovieBundles(nullptr);
    gKelFuncs = m_savedTable;
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UI2D::Shutdown();
    UIUpdateTable::Shutdown();
    UIDrawTable::Shutdown();
    UIDB::UIDBShutdown();
  }

  // The controller's frame: the buttons held and the pointer (-1 to 1 on both axes).
  void Controls(uint32_t buttons, float x = 0.0f, float y = 0.0f) {
    HudTestController& c = m_controllers[0];
    // Starts from cleared data, so a button left out of `buttons` counts as released: Controls(0)
    // lets go of everything.
    c.ResetControllerData(true);
    c.UpdateButtonData(buttons);
    c.UpdateCursorData(x, y);
    c.Update();
  }
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls;
    // The swap empties the log, so each call returns only what arrived since the one before.
    calls.swap(m_log.calls);
    return calls;
  }
  // The UI sounds started since the last call, by name.
  std::vector<std::string> TakeSounds() {
    std::vector<std::string> names;
    for (const std::string& bound : m_audio.Events("bind")) {
      // The sample id is the decimal number after the colon of the recorded event, so "bind:123"
      // would give 123. It is turned back into a name by hashing the known names and comparing.
      const uint32_t id = uint32_t(std::stoul(bound.substr(bound.find(':') + 1)));
      for (const char* sound : {"UI_SPEED_1_TO_0", "UI_SPEED_1_TO_2", "UI_SPEED_2_TO_1",
                                "UI_SPEED_0_TO_1", "UI_BACK", "UI_BROWSE"})
        if (EResourceManager::CalcId(sound, true) == id) names.push_back(sound);
    }
    // Drops all recorded audio events, not only the binds read above.
    m_audio.m_events.clear();
    return names;
  }
  static void Set(const char* name, const char* value = "1") {
    SetVariableCommandTable::Instance()->ExecuteCommand(name, name, value);
  }
  static std::string Ask(const char* name) {
    char* answer = GetVariableCommandTable::Instance()->ExecuteCommand(name, name);
    // A null answer becomes "(null)", which keeps it apart from an empty one; a real answer is
    // copied and then freed, as the caller owns it.
    if (!answer) return "(null)";
    std::string text = answer;
    TuksKelFreeFunc(answer);
    return text;
  }

  // Each pair is a command id and its button bit. Id 50 is also one of the two that HUDTarget adds
  // to its controller filter. SetUp passes the length 2 by hand, so it must follow a change here.
  EBtnToCmdAssoc m_commands[2] = {{6, kButtonB}, {50, kNunchukC}};
  KelUserFunctions m_savedTable;
  UIRootMovieBundles m_bundles;
  UIRootMovieLog m_log;
  KelViewer* m_viewer = nullptr;
  KelViewer* m_savedViewer = nullptr;
  EControllerManager m_manager;
  HudTestController m_controllers[4];
  EController* m_savedPads[4] = {};
  EControllerManager* m_savedManager = nullptr;
  cSimulator m_simulator;
  cSimulator* m_savedSimulator = nullptr;
  bool m_savedFastForward = false;
  UIRecordingAudio m_audio;
  UITestSamples m_samples;
};
