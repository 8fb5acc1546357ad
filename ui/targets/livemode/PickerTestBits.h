// Test fixture of the screens a behaviour opens in live mode (person picker, kick-out, shopping):
// a UI viewer whose root movie stands for "_root.PHO", "_root.KO1" and "_root.SHP" and reports
// every function the game calls on them as "name|arg|arg"; a simulator; a town whose selected
// young adult ("me", live on the lot) shares a household with an adult, an elder, a teen and a
// child, next to a neighbour of another household; and the in-game arbiter with its standing
// screens loaded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "engine/core/EEngine.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "ui/core/UI2D.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIDrawTable.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/livemode/LiveModeHooks.h"

// The UI side of these tests: the viewer with the recording root movie, the command tables and
// the screen manager.
class PickerUi {
 public:
  // RootMovie defines one movie function for each name here, so a test can only see game calls to
  // these names; a further function to be checked needs its name in this list.
  static constexpr const char* kFunctions[] = {
      "Engine_updatePhoneList_Flash", "Engine_updatePhoneListProperties_Flash",
      "Engine_updateTukList_Flash", "Engine_ShowValidation_Flash",
      "Engine_updateShoppingFilters_Flash", "Engine_updateShoppingList_Flash",
      "Engine_updateShoppingListProperties_Flash", "Engine_updateAmounts_Flash",
      "Engine_setLvl0Enable_Flash", "Engine_updateMenuLvl1_Flash"};

  // Writes the movie as source text. Each function stores its own name in "line", adds "|" and the
  // value for each argument it was given, then hands the line out, so a call to
  // Engine_updateTukList_Flash with the single argument 5 is reported as
  // "Engine_updateTukList_Flash|5". The functions take two parameters, so a third argument would
  // not be reported.
  static std::string RootMovie() {
    std::string s = "movie period:10\ntimeline\n  frame\n    action\n";
    for (const char* f : kFunctions) {
      const std::string name = f;
      s += "DefineFunction \"" + name + "\" a b\n" + SetLine("Push str:\"" + name + "\"\n");
      for (const char* arg : {"a", "b"}) {
        // The label carries both the function and the argument name, which keeps every branch
        // target in the movie unique. An undefined argument jumps there and adds neither a
        // separator nor a value.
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
    // All three clip names are bound to the root timeline itself, so a call addressed to any of
    // these paths reaches the same set of functions.
    for (const char* clip : {"PHO", "KO1", "SHP"})
      s += std::string("PushStringGetVar \"_level0\"\nPush str:\"") + clip +
           "\"\nPushStringGetVar \"this\"\nSetMember\n";
    s += "    end\n  frame\nend\n";
    return s;
  }
  // The value is movie code that must leave exactly one result on the stack; SetVariable then
  // takes that result and the name pushed before it.
  static std::string SetLine(const std::string& value) {
    return "Push str:\"line\"\n" + value + "SetVariable\n";
  }

  void StartUi() {
    InitHeapLayout();
    UIAUDIO::Shutdown();
    UIDB::UIDBInit();
    // The function table and the viewer are globals, so both are kept here and put back by StopUi;
    // otherwise later tests would inherit a deleted viewer.
    m_savedTable = gKelFuncs;
    m_savedViewer = _gpKelViewer;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_viewer->Init(&m_log);
    // The bundle must be filled and published before Load, which looks the movie up by this name.
    m_bundles.Add("picker_root", RootMovie());
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("picker_root", false);
    // The functions and clip names exist only after the movie has run the action of its first
    // frame, so the viewer is updated before anything calls them.
    for (int i = 0; i < 3; ++i) m_viewer->UpdateAll();
    m_savedDt = _dt;
    // A fixed step of a thirtieth of a second keeps timed code independent of the speed of the
    // test machine.
    _dt = 1.0f / 30.0f;
    m_screens = new UIScreenManager();
    // A behaviour waits for the screen's answer.
    cXObject::sbModalDialogDisplayed = true;
    // Starting from kNoAnswer lets DialogResult tell a screen that has not answered from one that
    // has.
    cXObject::overrideDialogReturnCode = kNoAnswer;
  }
  // Undoes StartUi. The screen manager goes before the viewer, and the viewer before its bundles
  // are withdrawn and the saved globals return; the command tables and UIDB are shut down after
  // that.
  void StopUi() {
    cXObject::sbModalDialogDisplayed = false;
    cXObject::overrideDialogReturnCode = kNoAnswer;
    UI::NewTrcTarget::Shutdown();
    delete m_screens;
    _dt = m_savedDt;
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

  // The swap empties the log, so each call returns only what was reported since the previous one.
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls;
    calls.swap(m_log.calls);
    return calls;
  }
  // The whole log is taken before filtering, so calls with another prefix are dropped and a later
  // TakeCalls will not find them.
  std::vector<std::string> TakeCalls(const std::string& prefix) {
    std::vector<std::string> calls;
    for (const std::string& call : TakeCalls())
      if (call.compare(0, prefix.size(), prefix) == 0) calls.push_back(call);
    return calls;
  }
  // Plays the part of the movie setting a variable; the same name serves as the command and as its
  // argument.
  static void Set(const char* name, const char* value = "1") {
    SetVariableCommandTable::Instance()->ExecuteCommand(name, name, value);
  }
  static std::string Ask(const char* name) {
    char* answer = GetVariableCommandTable::Instance()->ExecuteCommand(name, name);
    // A null answer becomes "(null)", which keeps it apart from an empty string. A real answer is
    // copied before it is freed, since the caller owns the buffer.
    if (!answer) return "(null)";
    std::string text = answer;
    TuksKelFreeFunc(answer);
    return text;
  }
  static std::string AskText(const char* name) {
    unsigned short* answer = GetLocalizableCommandTable::Instance()->ExecuteCommand(name, name);
    if (!answer) return "(null)";
    std::string text;
    // Each 16-bit unit is narrowed to a char, so only plain ASCII text compares reliably.
    for (int i = 0; answer[i] != 0; ++i) text += char(answer[i]);
    TuksKelFreeFunc(answer);
    return text;
  }
  // The answer the waiting behaviour was handed (kNoAnswer: none yet).
  static constexpr int kNoAnswer = kTreeHalt;
  static int DialogResult() { return cXObject::overrideDialogReturnCode; }
  // The questions queued, and the last one answered with the button.
  static size_t QueuedQuestions() {
    const UI::NewTrcTarget* queue = UI::NewTrcTarget::Get();
    return queue != nullptr ? queue->GetQueueSize() : 0;
  }
  // Answers the question queued last. A failed ASSERT returns from this helper only, so the
  // calling test carries on after it.
  static void Answer(int button) {
    UI::NewTrcTarget* queue = UI::NewTrcTarget::Get();
    ASSERT_NE(queue, nullptr);
    ASSERT_GT(queue->GetQueueSize(), 0u);
    // The callback is copied out of the queue first, so it stays valid even if running it changes
    // the queue.
    const CBFunctor1<int> callback =
        queue->GetQueued(queue->GetQueueSize() - 1).params.selectionCallback;
    callback(button);
  }

 private:
  float m_savedDt = 0.0f;
  KelUserFunctions m_savedTable;
  // The viewer is given the addresses of the bundles and the log, so both must live until StopUi
  // has deleted it.
  UIRootMovieBundles m_bundles;
  UIRootMovieLog m_log;
  KelViewer* m_viewer = nullptr;
  KelViewer* m_savedViewer = nullptr;
  UIScreenManager* m_screens = nullptr;
};

// SetUp works from the outside in: UI, town, live person, household hooks, then the arbiter that
// relies on them. TearDown takes them apart in the opposite order.
class PickerTest : public ::testing::Test, public PickerUi {
 protected:
  // The town in its order: me, the household's adult, elder, teen and child, the neighbour.
  enum { kMe = 0, kAdultMember = 1, kElderMember = 2, kTeenMember = 3, kChildMember = 4,
         // These values index m_records and m_selectors and also give the GUID, 2000 plus the
         // index: the teen is record 3 with GUID 2003.
         kNeighbour = 5, kRecords = 6 };
  static constexpr int kHome = 1;
  static constexpr int kNextDoor = 2;

  void SetUp() override {
    StartUi();
    Globs::pNeighborhood = &m_town;
    m_home = static_cast<FamilyImpl*>(m_town.BaseMakeNewFamily(true, kHome));
    m_nextDoor = static_cast<FamilyImpl*>(m_town.BaseMakeNewFamily(true, kNextDoor));
    _gd.SetSelectedFamily(kHome);
    const int types[kRecords] = {Neighbor::kYoungAdult, Neighbor::kAdult, Neighbor::kElder,
                                 Neighbor::kTeen,       Neighbor::kChild, Neighbor::kAdult};
    for (int i = 0; i < kRecords; ++i) {
      Neighbor* record = m_town.AddNewNeighbor(&m_selectors[i]);
      record->InitializeManagers();
      record->SetGUID(2000 + i);
      SetAge(record, types[i]);
      FamilyImpl* family = i == kNeighbour ? m_nextDoor : m_home;
      record->SetFamily(family);
      // Membership is kept on both sides: the record points to its family, and the family lists
      // the record's GUID, which must therefore equal the one set above.
      family->AddMember(2000 + i);
      m_records[i] = record;
    }
    // Only "me" gets a live cXPerson; the others exist as neighbour records. Person and record are
    // linked in both directions.
    m_me = std::make_unique<cXPerson>(&m_selectors[kMe]);
    m_me->SetNeighbor(m_records[kMe]);
    m_me->SetNeighborID(m_records[kMe]->GetID());
    m_me->SetObjectID(10);
    m_records[kMe]->SetPerson(m_me.get());
    _globals.SetSelectedPerson(m_me.get());
    m_savedHousehold = GetHouseholdServices();
    // The hooks are added to a copy, which leaves m_savedHousehold unchanged for TearDown to
    // restore.
    HouseholdServices household = m_savedHousehold;
    AddLiveModeHooks(&household);
    SetHouseholdServices(&household);
    m_arbiter = std::make_unique<InGameTarget>();
    _gd.SetInGameTarget(m_arbiter.get());
    // Several updates let the standing screens load; the calls they make meanwhile are then thrown
    // away, so a test starts with an empty log.
    for (int frame = 0; frame < 5; ++frame) m_arbiter->Update();
    TakeCalls();
  }
  void TearDown() override {
    _gd.SetInGameTarget(nullptr);
    m_arbiter.reset();
    RemoveLiveModeHooks();
    SetHouseholdServices(&m_savedHousehold);
    _globals.SetSelectedPerson(nullptr);
    _gd.SetSelectedFamily(0);
    // The records are detached from family and person before m_me is destroyed, so none is left
    // pointing at a dead person. Entries are null if SetUp stopped before filling them.
    for (Neighbor* record : m_records) {
      if (record == nullptr) continue;
      record->SetFamily(nullptr);
      record->SetPerson(nullptr);
    }
    m_me->SetNeighbor(nullptr);
    m_me.reset();
    Globs::pNeighborhood = nullptr;
    StopUi();
  }

  // The person kind and an age in days at the start of that kind's life stage.
  static void SetAge(Neighbor* record, int tukType) {
    record->SetTukType(tukType);
    const uint32_t stage = uint32_t(1) << tukType;  // the age-type bit of the kind
    record->SetNeighborPersonData(PersistentData::kAgeInDays,
                                  short(LifeSpan::GetSingleton()->GetStartingAge(stage)));
  }

  // Members are built in this order and destroyed in reverse, so the simulator world exists before
  // the town and outlives it.
  SimulatorTestWorld m_world;
  Neighborhood m_town;
  ObjSelector m_selectors[kRecords];
  FamilyImpl* m_home = nullptr;
  FamilyImpl* m_nextDoor = nullptr;
  Neighbor* m_records[kRecords] = {};
  std::unique_ptr<cXPerson> m_me;
  HouseholdServices m_savedHousehold;
  std::unique_ptr<InGameTarget> m_arbiter;
};
