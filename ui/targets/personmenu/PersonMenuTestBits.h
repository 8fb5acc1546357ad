// Test fixture of the person menu: a UI viewer whose root movie stands for "_root.SM1" and
// reports every function the game calls on it as "name|arg|arg", a simulator, a town with the
// selected Tuk (an adult: its record, managers and household), and the arbiter with its standing
// screens loaded. Without language texts every UI text reads as its key.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "engine/core/EEngine.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/FamilyImpl.h"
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
#include "ui/core/UIUpdateTable.h"
#include "ui/targets/InGameTarget.h"

// SetUp replaces process-wide state (viewer, function table, neighborhood, selected person,
// arbiter) and TearDown puts it back or clears it, so a derived fixture that overrides either must
// call the base version too. Tests drive the command tables through Set, Ask and AskText, then
// read what the game called on the movie with TakeCalls. Clip, Functions and MakeTables are the
// hooks by which another screen adapts the fixture.
class PersonMenuTest : public ::testing::Test {
 protected:
  static constexpr const char* kFunctions[] = {
      "Engine_updateMenuLvl1_Flash", "Engine_updateMenuType_Flash", "Engine_setNeedEnable",
      "Engine_updateGrid1List_Flash", "Engine_updateGrid1ListProperties_Flash"};

  // The clip the root movie stands for ("_root.<clip>") and the functions it records; a fixture
  // of another screen names its own.
  virtual const char* Clip() const { return "SM1"; }
  // A movie function missing from this list is not defined in the root movie, so calls to it leave
  // no line in the log.
  virtual std::vector<std::string> Functions() const {
    return {std::begin(kFunctions), std::end(kFunctions)};
  }

  // Writes the root movie as script text. Each listed function starts a line with its own name and
  // appends "|" and the value for each of its two parameters that is defined, so a call of f with
  // 0.40 and 0 records "f|0.40|0", and one without arguments records just "f".
  std::string RootMovie() const {
    std::string s = "movie period:10\ntimeline\n  frame\n    action\n";
    for (const std::string& name : Functions()) {
      s += "DefineFunction \"" + name + "\" a b\n" + SetLine("Push str:\"" + name + "\"\n");
      for (const char* arg : {"a", "b"}) {
        // The label carries both function and parameter name, so each branch has a target of its
        // own.
        const std::string skip = name + "_skip_" + arg;
        s += std::string("PushStringGetVar \"") + arg +
             "\"\nTypeOf\nPush str:\"undefined\"\nEquals2\nBranchIfTrue " + skip + "\n" +
             SetLine(std::string("PushStringGetVar \"line\"\nPush str:\"|\"\nStringAdd\n") +
                     "PushStringGetVar \"" + arg + "\"\nStringAdd\n") +
             skip + ":\n";
      }
      // Storing the finished line as a member of "extern" is how it leaves the movie.
      s += "PushStringGetVar \"extern\"\nPush str:\"tuk_cmd\"\nPushStringGetVar \"line\"\n"
           "SetMember\nEndFunction\n";
    }
    // Makes the clip name refer to the root timeline itself, so a path through the clip reaches
    // the functions defined above.
    s += std::string("PushStringGetVar \"_level0\"\nPush str:\"") + Clip() +
         "\"\nPushStringGetVar \"this\"\nSetMember\n";
    s += "    end\n  frame\nend\n";
    return s;
  }
  // The variable's name is pushed before the code in value runs, so that code must leave exactly
  // one result on the stack for SetVariable to take.
  static std::string SetLine(const std::string& value) {
    return "Push str:\"line\"\n" + value + "SetVariable\n";
  }

  void SetUp() override {
    InitHeapLayout();
    UIAUDIO::Shutdown();
    UIDB::UIDBInit();
    // Both globals are saved before the new viewer is created and initialised, so TearDown can
    // restore what was there.
    m_savedTable = gKelFuncs;
    m_savedViewer = _gpKelViewer;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_viewer->Init(&m_log);
    m_bundles.Add("sm_root", RootMovie());
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("sm_root", false);
    // Lets the movie run its first frame, whose action defines the functions, before the game
    // calls them.
    for (int i = 0; i < 3; ++i) m_viewer->UpdateAll();
    MakeTables();
    Globs::pNeighborhood = &m_town;
    m_record = m_town.AddNewNeighbor(&m_selector);
    m_record->InitializeManagers();
    m_record->SetNeighborPersonData(44, Neighbor::kAdult);
    m_person = std::make_unique<cXPerson>(&m_selector);
    m_person->SetNeighbor(m_record);
    m_person->SetNeighborID(m_record->GetID());
    m_record->SetFamily(&m_family);
    _globals.SetSelectedPerson(m_person.get());
    m_arbiter = std::make_unique<InGameTarget>();
    _gd.SetInGameTarget(m_arbiter.get());
    for (int frame = 0; frame < 5; ++frame) m_arbiter->Update();
    // Drops the calls made while the screens started, so a test begins with an empty log.
    TakeCalls();
  }
  void TearDown() override {
    // Global pointers to the arbiter and the person are cleared before those objects are
    // destroyed, so nothing reaches them through a dangling pointer.
    _gd.SetInGameTarget(nullptr);
    m_arbiter.reset();
    _globals.SetSelectedPerson(nullptr);
    // m_family is declared after m_town and so is destroyed before it; unlinking keeps the record
    // from pointing at a family that is gone.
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

  // The simulation's tables a test needs before the Tuks are made.
  virtual void MakeTables() {}

  // Swapping empties the log, so each call returns only what was recorded since the previous one.
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls;
    calls.swap(m_log.calls);
    return calls;
  }
  // Calls that don't match the prefix are discarded too: a second TakeCalls with another prefix
  // sees only later calls, so a test that needs both must take everything at once.
  std::vector<std::string> TakeCalls(const std::string& prefix) {
    std::vector<std::string> calls;
    for (const std::string& call : TakeCalls())
      if (call.compare(0, prefix.size(), prefix) == 0) calls.push_back(call);
    return calls;
  }
  static void Set(const char* name, const char* value = "1") {
    SetVariableCommandTable::Instance()->ExecuteCommand(name, name, value);
  }
  // The answer belongs to the caller and is freed here after copying. A null answer reads as
  // "(null)", which keeps it distinct from an empty one.
  static std::string Ask(const std::string& name) {
    char* answer = GetVariableCommandTable::Instance()->ExecuteCommand(name.c_str(), name.c_str());
    if (!answer) return "(null)";
    std::string text = answer;
    TuksKelFreeFunc(answer);
    return text;
  }
  static std::string AskText(const std::string& name) {
    unsigned short* answer =
        GetLocalizableCommandTable::Instance()->ExecuteCommand(name.c_str(), name.c_str());
    if (!answer) return "(null)";
    std::string text;
    // Each 16-bit character is narrowed to a char, so the result is faithful only for plain ASCII
    // text.
    for (int i = 0; answer[i] != 0; ++i) text += char(answer[i]);
    TuksKelFreeFunc(answer);
    return text;
  }
  // Another adult Tuk of the town.
  Neighbor* AddTuk(ObjSelector* selector, int32_t guid) {
    // Links neither a cXPerson nor a family to the record; a test about lots or households has to
    // do that itself.
    Neighbor* other = m_town.AddNewNeighbor(selector);
    other->InitializeManagers();
    other->SetGUID(guid);
    other->SetNeighborPersonData(44, Neighbor::kAdult);
    return other;
  }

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
  std::unique_ptr<InGameTarget> m_arbiter;
};
