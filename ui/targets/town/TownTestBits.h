// Test fixture of the town screens: a UI viewer whose root movie stands for "_root.SSW",
// "_root.TV1", "_root.TVW", "_root.HPW" and "_root.HLM" and reports every function the game calls
// on them as "name|arg|arg|arg"; a simulator; a town with a household of three (an adult, a child
// and a baby; the adult selected); a laid-out town of lots; a camera; and the in-game arbiter with
// its standing screens loaded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "engine/core/EEngine.h"
#include "engine/utility/Localization.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/LotsServices.h"
#include "game/level/lots/LotsTestData.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/world/CameraManager.h"
#include "game/world/ETuksCam.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "ui/core/UI2D.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIDrawTable.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/livemode/LiveModeHooks.h"
#include "ui/targets/town/LifetimeHappinessTarget.h"
#include "ui/targets/town/TownViewTarget.h"

// SetUp puts the fixture's own objects in place of process-wide ones (the Kel viewer and its
// function table, _dt, the neighbourhood, the household services, the selected person), and
// TearDown gives them back in an order that matters. A test calls LayOut to get lots. It then
// plays the movie's part: Set writes a variable, Ask and AskText read one, and TakeCalls shows
// what the game called in return.
class TownTest : public ::testing::Test {
 protected:
  static constexpr int kFamilyNumber = 3;
  static constexpr int kTuks = 3;  // adult, child, baby
  // RootMovie defines a recorder for each of these names. A movie function whose calls a test
  // should see has to be listed here as well.
  static constexpr const char* kFunctions[] = {
      "Engine_init_Flash", "Engine_outro_ssw_Flash", "Engine_setFlag_Flash",
      "Engine_setFlagPosition_Flash", "Engine_removeFlags_Flash", "Engine_showFiltersMenu_Flash",
      "Engine_showTopBanner_Flash", "Engine_setTutorialDescription_Flash",
      "Engine_showPieMenu_Flash", "Engine_hidePieMenu_Flash",
      "Engine_showInformationWindow_Flash", "Engine_hideInformationWindow_Flash"};

  // Builds the movie's source as text. Each recorder collects its name and its defined arguments
  // in the variable "line", then assigns that to extern.tuk_cmd. A call of Engine_setFlag_Flash
  // with "2" gives "Engine_setFlag_Flash|2".
  static std::string RootMovie() {
    std::string s = "movie period:10\ntimeline\n  frame\n    action\n";
    for (const char* f : kFunctions) {
      const std::string name = f;
      s += "DefineFunction \"" + name + "\" a b c\n" + SetLine("Push str:\"" + name + "\"\n");
      for (const char* arg : {"a", "b", "c"}) {
        // An argument that was not passed is undefined, and the branch jumps over its append, so a
        // call with one argument has one bar and not three. The label carries function and
        // argument names to stay unique in the movie.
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
    // Each clip name becomes a member of _level0 that refers to this same movie, so a path such as
    // "_root.TV1" leads to the recorders defined above.
    for (const char* clip : {"SSW", "TV1", "TVW", "HPW", "HLM"})
      s += std::string("PushStringGetVar \"_level0\"\nPush str:\"") + clip +
           "\"\nPushStringGetVar \"this\"\nSetMember\n";
    s += "    end\n  frame\nend\n";
    return s;
  }
  // SetVariable takes a name and a value from the stack. The code in `value` must therefore leave
  // exactly one string there, above the pushed name.
  static std::string SetLine(const std::string& value) {
    return "Push str:\"line\"\n" + value + "SetVariable\n";
  }

  void SetUp() override {
    InitHeapLayout();
    UIAUDIO::Shutdown();
    UIDB::UIDBInit();
    // Saved before the new viewer is made and installed, because TearDown puts both back for
    // whatever runs next.
    m_savedTable = gKelFuncs;
    m_savedViewer = _gpKelViewer;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_viewer->Init(&m_log);
    // The bundle has to be registered before Load, which asks for the movie by this name.
    m_bundles.Add("town_root", RootMovie());
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("town_root", false);
    // The recorders are defined by the action of the movie's first frame, so the movie has to run
    // before the game calls any of them.
    for (int i = 0; i < 3; ++i) m_viewer->UpdateAll();
    m_savedDt = _dt;
    // Camera moves are scaled by _dt; a fixed step makes them the same in each run.
    _dt = 1.0f / 30.0f;
    // The texts the screens show: money with and without the currency, and a few keys.
    LanguageFileWriter w;
    w.AddUIKey("money_less_than_1000", "\xC2\xA7<100s>");
    w.AddUIKey("money_greater_than_999", "\xC2\xA7<1000s>,<100s>");
    w.AddUIKey("money_less_than_1000_no_symbol", "<100s>");
    w.AddUIKey("money_greater_than_999_no_symbol", "<1000s>,<100s>");
    w.AddUIKey("SM1_Lifetime_Happiness_Description_Part1", "Live well");
    w.AddUIKey("SM1_Lifetime_Happiness_Play_100_days", "play 100 days");
    w.AddUIKey("SM1_Lifetime_Happiness_Description_Part2", "and collect");
    w.AddUIKey("SM1_Money_Gathered", "gathered");
    w.AddUIKey("TV1_filter2", "Venues");
    w.AddUIKey("TV1_tukHouse", "Home");
    w.AddUIKey("TV1_Size", "Size:");
    const auto texts = w.TextBody();
    const auto keys = w.KeyBody();
    localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                     uint32_t(keys.size()), nullptr, 0);
    // The household: an adult (selected), a child and a baby.
    Globs::pNeighborhood = &m_town;
    m_family = static_cast<FamilyImpl*>(m_town.BaseMakeNewFamily(true, kFamilyNumber));
    _gd.SetSelectedFamily(kFamilyNumber);
    const int types[kTuks] = {Neighbor::kAdult, Neighbor::kChild, Neighbor::kBaby};
    for (int i = 0; i < kTuks; ++i) {
      Neighbor* record = m_town.AddNewNeighbor(&m_selectors[i]);
      record->InitializeManagers();
      // The GUID given to the record is the one the family lists as its member, so the two must
      // match. The child (i = 1) has GUID 1001 and object id 11.
      record->SetGUID(1000 + i);
      record->SetTukType(types[i]);
      record->SetFamily(m_family);
      m_family->AddMember(1000 + i);
      m_persons[i] = std::make_unique<cXPerson>(&m_selectors[i]);
      m_persons[i]->SetNeighbor(record);
      m_persons[i]->SetNeighborID(record->GetID());
      m_persons[i]->SetObjectID(short(10 + i));
      // Record and person now point at each other. TearDown has to cut both links before the
      // person is freed.
      record->SetPerson(m_persons[i].get());
      m_spawner.SpawnInPlaceForTest(m_persons[i].get());
      m_records[i] = record;
    }
    _globals.SetSelectedPerson(m_persons[0].get());
    m_savedHousehold = GetHouseholdServices();
    HouseholdServices household = m_savedHousehold;
    AddLiveModeHooks(&household);
    SetHouseholdServices(&household);
    CameraManager::GetSingleton()->SetCamera(&m_camera);
    UI::TownViewTarget::SetProjection(&TownTest::FixedProjection);
    m_screens = new UIScreenManager();
    // The arbiter with its standing screens (frames 0 to 4).
    m_arbiter = std::make_unique<InGameTarget>();
    _gd.SetInGameTarget(m_arbiter.get());
    for (int frame = 0; frame < 5; ++frame) m_arbiter->Update();
    // Throws away what the start-up sent to the movie, so a test's first TakeCalls returns only
    // the calls it caused itself.
    TakeCalls();
  }
  void TearDown() override {
    // The arbiter is taken out of _gd before it is destroyed, so nothing reaches it through
    // GetInGameTarget on the way. It goes while the screens, the camera and the household still
    // exist.
    _gd.SetInGameTarget(nullptr);
    m_arbiter.reset();
    UI::LifetimeHappinessTarget::DestroySingleton();
    delete m_screens;
    UI::TownViewTarget::SetProjection(nullptr);
    CameraManager::GetSingleton()->SetCamera(nullptr);
    LotsLayout::GetInstance()->ClearLots();
    _dt = m_savedDt;
    RemoveLiveModeHooks();
    SetHouseholdServices(&m_savedHousehold);
    _globals.SetSelectedPerson(nullptr);
    _gd.SetSelectedFamily(0);
    for (int i = 0; i < kTuks; ++i) {
      // The links between records and persons are cleared first; otherwise a record in m_town
      // would keep a pointer to a freed person.
      m_records[i]->SetFamily(nullptr);
      m_records[i]->SetPerson(nullptr);
      m_persons[i]->SetNeighbor(nullptr);
      m_persons[i].reset();
    }
    Globs::pNeighborhood = nullptr;
    localization::UnloadLanguageStrings();
    UIAUDIO::Shutdown();
    delete m_viewer;
    _gpKelViewer = m_savedViewer;
    KelAuxSetMovieBundles(nullptr);
    gKelFuncs = m_savedTable;
    // The command and drawing tables go near the end, because targets still take their names out
    // of them while being destroyed.
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UI2D::Shutdown();
    UIUpdateTable::Shutdown();
    UIDrawTable::Shutdown();
    UIDB::UIDBShutdown();
  }

  // Screen x and y are the camera-order world x and y: the map seen straight from above.
  static bool FixedProjection(const EVec3& world, EVec2& screen) {
    // Reports success for any point, so no flag is skipped as unprojected. World (12, 20, 3)
    // becomes screen (12, 20).
    screen = EVec2(world.x, world.y);
    return true;
  }

  // Lays out the town from the rows, the player's household on `home` (0: none).
  void LayOut(const std::vector<GameTables::LotSpec>& lots, int home) {
    LotsLayout::GetInstance()->InitializeLayout(m_images.World(lots), home);
    // The family's house number has to agree with the layout's player lot, since the town view
    // takes the lot whose id is the house number as a household's home.
    m_family->SetHouseNumber(home);
  }

  std::vector<std::string> TakeCalls() {
    // The swap leaves the log empty, so a call is returned once.
    std::vector<std::string> calls;
    calls.swap(m_log.calls);
    return calls;
  }
  // Empties the whole log, not just the matching part: calls with another prefix are dropped and
  // cannot be taken afterwards.
  std::vector<std::string> TakeCalls(const std::string& prefix) {
    std::vector<std::string> calls;
    for (const std::string& call : TakeCalls())
      if (call.compare(0, prefix.size(), prefix) == 0) calls.push_back(call);
    return calls;
  }
  static void Set(const char* name, const char* value = "1") {
    SetVariableCommandTable::Instance()->ExecuteCommand(name, name, value);
  }
  static std::string Ask(const char* name) {
    char* answer = GetVariableCommandTable::Instance()->ExecuteCommand(name, name);
    if (!answer) return "(null)";
    // The answer is a buffer allocated by the target that replied, so it is copied and then
    // released here. "(null)" tells a missing answer from an empty one.
    std::string text = answer;
    TuksKelFreeFunc(answer);
    return text;
  }
  static std::string AskText(const char* name) {
    unsigned short* answer = GetLocalizableCommandTable::Instance()->ExecuteCommand(name, name);
    if (!answer) return "(null)";
    std::string text;
    // Each 16-bit unit is cut to one char, so only plain ASCII texts compare as written.
    for (int i = 0; answer[i] != 0; ++i) text += char(answer[i]);
    TuksKelFreeFunc(answer);
    return text;
  }

  float m_savedDt = 0.0f;
  KelUserFunctions m_savedTable;
  // The movie code holds this by address from SetUp until TearDown passes null, so it has to live
  // as long as the viewer.
  UIRootMovieBundles m_bundles;
  UIRootMovieLog m_log;
  KelViewer* m_viewer = nullptr;
  KelViewer* m_savedViewer = nullptr;
  SimulatorTestWorld m_world;
  Neighborhood m_town;
  ObjSelector m_selectors[kTuks];
  FamilyImpl* m_family = nullptr;
  Neighbor* m_records[kTuks] = {};
  std::unique_ptr<cXPerson> m_persons[kTuks];
  SpawnerManager m_spawner;
  HouseholdServices m_savedHousehold;
  ETuksCam m_camera;
  LotsTestImages m_images;
  UIScreenManager* m_screens = nullptr;
  std::unique_ptr<InGameTarget> m_arbiter;
};
