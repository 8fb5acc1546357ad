// Test fixture of the pie menu and its builder: a simulator with its object module, a town with the
// selected Tuk, furniture whose tree tables offer named interactions, player 0's direct-control
// interactor standing in for the one to come (it queues a pick on the pick's Tuk as direct control
// does), the pie menu's hooks as the game installs them, the in-game arbiter holding its pie menu,
// the player's builder, and the UI sounds recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/GameUi.h"
#include "game/interactor/Interactor.h"
#include "game/interactor/InteractorManager.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/InteractionTestBits.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "ui/core/UI2D.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UIAudioTestBits.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/targets/FlashPiMenu.h"
#include "ui/targets/GameHooks.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/livemode/PieMenu.h"

// Player 0's direct control as the pie menu reaches it: a pick is queued on the pick's Tuk.
class PieMenuTestInteractor : public InteractorModule::Interactor {
 public:
  void OnCreate() override {}
  void OnDestroy() override {}
  void OnStart(const InteractorParams*) override {}
  void OnStop() override {}
  void Update(float dt) override { Interactor::Update(dt); }
  void PreDraw(InteractorModule::InteractorVisualizer&) override {}
  void Draw(InteractorModule::InteractorVisualizer&) override {}
  bool ChooseAction(Interaction* interaction) override {
    ++chosen;
    auto* person =
        dynamic_cast<cXPerson*>(interaction != nullptr ? interaction->GetPerson() : nullptr);
    return person != nullptr && person->AddAction(interaction, false);
  }
  static inline int chosen = 0;
};

// A piece of furniture whose menu offers the names given, in order.
struct PieMenuTestObject {
  PieMenuTestObject(uint32_t guid, short id, const std::vector<const char*>& names) {
    definition.guid = int32_t(guid);
    selector.GetDefinitionHolder().SetObjDefinition(&definition, false);
    int index = 1;
    for (const char* name : names) entries.push_back(table.Add(index++, name));
    // The town's new records are babies; the entries take them.
    for (NamedTestEntry* entry : entries) entry->SetAvailableToBabies(true);
    table.AddRef();
    selector.SetTreeTable(&table);
    object = new cXObject(&selector);
    object->SetObjectID(id);
    object->Initialize();
  }
  ~PieMenuTestObject() {
    // An initialised object goes only through DestroyObject.
    object->DestroyObject();
    selector.DropTreeTable();
  }
  struct OrderedTable : TestTreeTable {
    ITreeTableEntry* GetNthOrderedEntry(int n) override { return GetNthEntry(n); }
  };
  ObjDefinition definition{};
  OrderedTable table;
  ObjSelector selector;
  std::vector<NamedTestEntry*> entries;
  cXObject* object = nullptr;
};

class PieMenuTest : public ::testing::Test {
 protected:
  static constexpr const char* kSounds[] = {"UI_SELECT", "UI_OUT_OF_BOUNDS"};

  void SetUp() override {
    // The UI sounds.
    UIAUDIO::Shutdown();
    _globals.GetCheatRecord().enable_sound = true;
    for (const char* sound : kSounds) m_samples.Add(EResourceManager::CalcId(sound, true));
    UIAUDIO::Instance();
    MakeScreens();
    Globs::pNeighborhood = &m_town;
    m_personDefinition.guid = 0x7001;
    m_personSelector.GetDefinitionHolder().SetObjDefinition(&m_personDefinition, false);
    m_personTable.AddRef();
    m_personSelector.SetTreeTable(&m_personTable);
    m_record = m_town.AddNewNeighbor(&m_personSelector);
    m_person = std::make_unique<cXPerson>(&m_personSelector);
    m_person->SetObjectID(10);
    m_person->SetData(11, 10);
    m_person->SetNeighborID(m_record->GetID());
    m_record->SetPerson(m_person.get());
    m_person->Initialize();
    m_world.objects.AddObject(m_person.get(), 10, true);
    _globals.SetSelectedPerson(m_person.get());
    // Player 0's interactor: direct control.
    m_savedFactory = InteractorModule::InteractorManager::GetInteractorFactory();
    InteractorModule::InteractorManager::SetInteractorFactory(&MakeInteractor);
    InteractorModule::InteractorManager::InteractorParams players;
    players.numPlayers = 1;
    players.maxPlayers = 2;
    InteractorModule::InteractorManager& manager =
        InteractorModule::InteractorManager::GetSingleton();
    manager.Initialize(players);
    InteractorModule::Interactor::InteractorParams direct;
    direct.type = InteractorModule::kDirectInteractor;
    direct.playerId = 0;
    manager.ChangeActiveInteractor(direct);
    manager.Update(0.0f);
    PieMenuTestInteractor::chosen = 0;
    // The pie menu's hooks as the game installs them, and the player's builder they make.
    m_savedUi = GetGameUi();
    m_savedWorldHooks = cXObject::sWorldHooks;
    GameUi ui = m_savedUi;
    AddPieMenuHooks(&ui);
    SetGameUi(ui);
    _gd.GetPlayer().Reset(0);
    // The arbiter and its pie menu (its first loading frame).
    m_arbiter = std::make_unique<InGameTarget>();
    _gd.SetInGameTarget(m_arbiter.get());
    m_arbiter->Update();
  }
  void TearDown() override {
    _gd.SetInGameTarget(nullptr);
    m_arbiter.reset();
    DestroyScreens();
    UIAUDIO::Shutdown();
    SetGameUi(m_savedUi);
    cXObject::sWorldHooks = m_savedWorldHooks;
    InteractorModule::InteractorManager::GetSingleton().Shutdown();
    InteractorModule::InteractorManager::SetInteractorFactory(m_savedFactory);
    _globals.SetSelectedPerson(nullptr);
    m_objects.clear();
    m_person.release()->DestroyObject();
    m_personSelector.DropTreeTable();
    Globs::pNeighborhood = nullptr;
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UI2D::Shutdown();
    UIUpdateTable::Shutdown();
  }

  // A fixture that shows the screens' movies makes the viewer here, before any target.
  virtual void MakeScreens() {}
  // And deletes it here, once the targets are gone.
  virtual void DestroyScreens() {}

  static InteractorModule::Interactor* MakeInteractor(InteractorModule::InteractorType type, int) {
    // Direct control, the pointer and the person cursor queue a pick; the grab tool stands in for
    // the tools that do not.
    return type >= InteractorModule::kDirectInteractor && type <= InteractorModule::kGrabManipulator
               ? new PieMenuTestInteractor()
               : nullptr;
  }

  // A live piece of furniture offering the names.
  cXObject* Furniture(const std::vector<const char*>& names) {
    const short id = short(20 + m_objects.size());
    m_objects.push_back(std::make_unique<PieMenuTestObject>(0x6000 + id, id, names));
    m_world.objects.AddObject(m_objects.back()->object, id, true);
    return m_objects.back()->object;
  }
  UI::PieMenu& Menu() { return *m_arbiter->GetPieMenu(); }
  FlashPiMenu& Builder() { return *_gd.GetPlayerPiMenu(); }

  // The level on show as "label" for leaves and "label{...}" for headers, entries in order.
  static std::string Tree(const UI::PieMenuItem* first) {
    std::string out;
    for (const UI::PieMenuItem* item = first; item != nullptr; item = item->GetNext()) {
      if (!out.empty()) out += ",";
      for (uint32_t i = 0; i < item->GetLabel().length(); ++i) out += char(item->GetLabel()[i]);
      if (item->HasSubMenu()) out += "{" + Tree(item->GetSubMenu()) + "}";
    }
    return out;
  }
  std::string Shown() { return Tree(Menu().GetCurrentLevel()); }
  static BString2 Wide(const char* text) {
    BString2 out;
    out.assignDebug(text);
    return out;
  }

  // The UI sounds started since the last call, by name.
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

  SimulatorTestWorld m_world;
  Neighborhood m_town;
  ObjDefinition m_personDefinition{};
  TestTreeTable m_personTable;
  ObjSelector m_personSelector;
  Neighbor* m_record = nullptr;
  std::unique_ptr<cXPerson> m_person;
  std::vector<std::unique_ptr<PieMenuTestObject>> m_objects;
  InteractorModule::InteractorManager::InteractorFactory m_savedFactory = nullptr;
  GameUi m_savedUi;
  ObjectWorldHooks m_savedWorldHooks;
  std::unique_ptr<InGameTarget> m_arbiter;
  UIRecordingAudio m_audio;
  UITestSamples m_samples;
};
