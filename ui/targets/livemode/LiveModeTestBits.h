// Test fixture of the live-mode screens: a UI viewer whose root movie stands for the screens
// "_root.HLM", "_root.LAR" and "_root.TNS" and reports every function the game calls on them as
// "name|arg|arg", a simulator, a town with the selected Tuk (its record, mood and household), the
// arbiter with its standing screens loaded, the live-mode services installed and the UI sounds
// recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "engine/core/EEngine.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "ui/core/UI2D.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UIAudioTestBits.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIDrawTable.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/livemode/LiveModeHooks.h"
#include "ui/targets/livemode/LiveModeTarget.h"
#include "ui/targets/livemode/TNSTarget.h"
#include "ui/targets/livemode/UpperLeftTarget.h"

// Tests drive the screens with Set, Ask and AskText and read the outcome with TakeCalls and
// TakeSounds. SetUp replaces global state such as the viewer, the time step, the town and the
// household services, and TearDown restores or clears it, so an override in a subclass has to call
// the base version too.
class LiveModeTest : public ::testing::Test {
 protected:
  // SetUp registers a sample under the id of each name, and TakeSounds computes the same ids to
  // turn a bound id back into its name. A sound that is not listed is left out of TakeSounds.
  static constexpr const char* kSounds[] = {"UI_SELL", "UI_BUY", "UI_TNS_OPEN", "UI_TNS_CLOSE",
                                            "UI_WISH_BUBBLE", "UI_WISH_NEW"};
  // RootMovie defines only these functions, so a name has to be added here before that movie can
  // report a call to it.
  static constexpr const char* kFunctions[] = {
      "Engine_setDay_Flash", "Engine_setTime_Flash", "Engine_setMoodBar_Flash",
      "Engine_setMoodBarExtra_Flash", "Engine_resetMoodBarExtra_Flash", "Engine_setSpeed_Flash",
      "Engine_setMoney_Flash", "Engine_setMoneyWin_Flash", "Engine_setMoneyLoss_Flash",
      "Engine_setPoints_Flash", "Engine_setHapinessWin_Flash",
      "Engine_setLifeTimeWishMeter_Flash", "Engine_setLifeTimeWishEnable_Flash",
      "Engine_setPhoneEnable_Flash", "Engine_setTukBustEnable_Flash",
      "Engine_setMoodletsState_Flash", "Engine_showMoodletsTime_Flash",
      "Engine_setMoodletsTime_Flash", "Engine_setMoodletsVisibility_Flash",
      "Engine_setPendingWishVisibility_Flash", "Engine_setPendingWishDescriptionVisibility_Flash",
      "Engine_setCurrentWishVisibility_Flash", "Engine_deleteWish_Flash", "Engine_refreshWishes",
      "Engine_resetWishes_Flash", "Engine_setLongActionVisibility_Flash",
      "Engine_setShortActionVisibility_Flash", "Engine_setMeter_Flash",
      "Engine_setRelationshipVisibility_Flash", "Engine_setRelationshipInfo_Flash",
      "Engine_setRelationshipMeterVisibility_Flash", "Engine_setPositiveMeter_Flash",
      "Engine_setNegativeMeter_Flash", "Engine_setPositiveFeedback_Flash",
      "Engine_setNegativeFeedback_Flash", "Engine_Init_Flash", "Engine_addMessage_Flash",
      "Engine_deleteMessage_Flash", "Engine_setScreenToTop_Flash",
      "Engine_setHUDScreenOnTop_Flash"};

  // Builds the movie as assembler text. For a call of Engine_setMoney_Flash with 250 the body sets
  // line to the name, appends "|" and "250" for a, skips b because its type is undefined, and
  // stores "Engine_setMoney_Flash|250" in extern.tuk_cmd. Only two parameters are declared, so a
  // third argument would not show in the report.
  static std::string RootMovie() {
    std::string s = "movie period:10\ntimeline\n  frame\n    action\n";
    for (const char* f : kFunctions) {
      const std::string name = f;
      s += "DefineFunction \"" + name + "\" a b\n" + SetLine("Push str:\"" + name + "\"\n");
      for (const char* arg : {"a", "b"}) {
        // The label holds the function and the argument name to stay unique in the movie text,
        // where this check is written twice for each function.
        const std::string skip = name + "_skip_" + arg;
        s += std::string("PushStringGetVar \"") + arg +
             "\"\nTypeOf\nPush str:\"undefined\"\nEquals2\nBranchIfTrue " + skip + "\n" +
             SetLine(std::string("PushStringGetVar \"line\"\nPush str:\"|\"\nStringAdd\n") +
                     "PushStringGetVar \"" + arg + "\"\nStringAdd\n") +
             skip + ":\n";
      }
      s += "PushStringGetVar \"extern\"\nPush str:\"tuk_cmd\"\nPushStringGetVar \"line\"\n"
           "SetMember\nEndFunction\n";
    }
    // Each clip name on _level0 becomes an alias of the root timeline itself, so one set of
    // functions answers calls on all three paths.
    for (const char* clip : {"HLM", "LAR", "TNS"})
      s += std::string("PushStringGetVar \"_level0\"\nPush str:\"") + clip +
           "\"\nPushStringGetVar \"this\"\nSetMember\n";
    s += "    end\n  frame\nend\n";
    return s;
  }
  // The variable name is pushed first and the value on top of it, the order SetVariable needs. The
  // code in `value` must therefore leave exactly one result on the stack.
  static std::string SetLine(const std::string& value) {
    return "Push str:\"line\"\n" + value + "SetVariable\n";
  }

  // The order matters: the old function table and viewer are saved before the new viewer is made,
  // the bundles are set before lm_root is loaded from them, and the arbiter comes last because its
  // screens build on all the rest.
  void SetUp() override {
    InitHeapLayout();
    UIAUDIO::Shutdown();
    UIDB::UIDBInit();
    m_savedTable = gKelFuncs;
    m_savedViewer = _gpKelViewer;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_viewer->Init(&m_log);
    m_bundles.Add("lm_root", RootMovie());
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("lm_root", false);
    for (int i = 0; i < 3; ++i) m_viewer->UpdateAll();
    _globals.GetCheatRecord().enable_sound = true;
    for (const char* sound : kSounds) m_samples.Add(EResourceManager::CalcId(sound, true));
    UIAUDIO::Instance();
    // The town and the selected Tuk with its household.
    Globs::pNeighborhood = &m_town;
    m_record = m_town.AddNewNeighbor(&m_selector);
    m_record->InitializeManagers();
    m_savedDt = _dt;
    _dt = 1.0f / 30.0f;
    m_person = std::make_unique<cXPerson>(&m_selector);
    m_person->SetNeighbor(m_record);
    m_person->SetNeighborID(m_record->GetID());
    m_record->SetFamily(&m_family);
    _globals.SetSelectedPerson(m_person.get());
    m_savedHousehold = GetHouseholdServices();
    // The hooks are added to a copy, so m_savedHousehold keeps the services as they were for
    // TearDown to install again.
    HouseholdServices household = m_savedHousehold;
    AddLiveModeHooks(&household);
    SetHouseholdServices(&household);
    // The arbiter with its standing screens (frames 0 to 4).
    m_arbiter = std::make_unique<InGameTarget>();
    _gd.SetInGameTarget(m_arbiter.get());
    for (int frame = 0; frame < 5; ++frame) m_arbiter->Update();
    // Throws away the calls made while the screens loaded, so that a test sees only its own.
    TakeCalls();
  }
  // Takes things apart while what they use still exists: the arbiter and its screens go before the
  // viewer, the audio and the command tables, and the person is unlinked from its record before it
  // is deleted.
  void TearDown() override {
    _gd.SetInGameTarget(nullptr);
    m_arbiter.reset();
    _dt = m_savedDt;
    RemoveLiveModeHooks();
    SetHouseholdServices(&m_savedHousehold);
    _globals.SetSelectedPerson(nullptr);
    m_record->SetFamily(nullptr);
    m_person->SetNeighbor(nullptr);
    m_person.reset();
    Globs::pNeighborhood = nullptr;
    UIAUDIO::Shutdown();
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

  UI::LiveModeTarget& Panel() { return *m_arbiter->GetLiveMode(); }
  UI::UpperLeftTarget& Action() { return *m_arbiter->GetAction(); }
  UI::TNSTarget& TNS() { return *m_arbiter->GetTNS(); }

  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls;
    calls.swap(m_log.calls);
    return calls;
  }
  // The calls since the last take whose name starts with `prefix`.
  std::vector<std::string> TakeCalls(const std::string& prefix) {
    // All pending calls are taken, so those that do not match are lost as well. Only the start of
    // the name is compared: "Engine_setMoney" also finds Engine_setMoneyWin_Flash and
    // Engine_setMoneyLoss_Flash.
    std::vector<std::string> calls;
    for (const std::string& call : TakeCalls())
      if (call.compare(0, prefix.size(), prefix) == 0) calls.push_back(call);
    return calls;
  }
  // Names the sounds bound since the last take. The number after the colon of a bind event is the
  // sample's id, which is compared with the ids of kSounds.
  std::vector<std::string> TakeSounds() {
    std::vector<std::string> names;
    for (const std::string& bound : m_audio.Events("bind")) {
      const uint32_t id = uint32_t(std::stoul(bound.substr(bound.find(':') + 1)));
      for (const char* sound : kSounds)
        if (EResourceManager::CalcId(sound, true) == id) names.push_back(sound);
    }
    m_audio.m_events.clear();
    return names;
  }
  static void Set(const char* name, const char* value = "1") {
    SetVariableCommandTable::Instance()->ExecuteCommand(name, name, value);
  }
  // The answer is a heap buffer that passes to the caller, so it is copied before it is freed;
  // "(null)" tells a missing answer from an empty one.
  static std::string Ask(const char* name) {
    char* answer = GetVariableCommandTable::Instance()->ExecuteCommand(name, name);
    if (!answer) return "(null)";
    std::string text = answer;
    TuksKelFreeFunc(answer);
    return text;
  }
  // Each 16-bit character is cut to a char, so only plain ASCII text comes back unchanged.
  static std::string AskText(const char* name) {
    unsigned short* answer = GetLocalizableCommandTable::Instance()->ExecuteCommand(name, name);
    if (!answer) return "(null)";
    std::string text;
    for (int i = 0; answer[i] != 0; ++i) text += char(answer[i]);
    TuksKelFreeFunc(answer);
    return text;
  }
  static std::vector<unsigned short> Wide(const std::string& text) {
    std::vector<unsigned short> out(text.begin(), text.end());
    out.push_back(0);
    return out;
  }

  float m_savedDt = 0.0f;
  KelUserFunctions m_savedTable;
  UIRootMovieBundles m_bundles;
  UIRootMovieLog m_log;
  KelViewer* m_viewer = nullptr;
  KelViewer* m_savedViewer = nullptr;
  SimulatorTestWorld m_world;
  Neighborhood m_town;
  ObjSelector m_selector;
  FamilyImpl m_family{1};
  Neighbor* m_record = nullptr;
  std::unique_ptr<cXPerson> m_person;
  HouseholdServices m_savedHousehold;
  std::unique_ptr<InGameTarget> m_arbiter;
  UIRecordingAudio m_audio;
  UITestSamples m_samples;
};
