// Test fixture of the live-object tests (used only by *_test.cpp files): the object catalogue of
// ObjectDataTest with a live-object manager reached through the object link and the operand hooks,
// a 64 x 64 world, the global commands recorded, and objects made from definitions by their words.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "game/simulator/objects/Commander.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeTuk.h"

// A definition record of 196 zero bytes with the given big-endian words.
inline std::vector<uint8_t> LiveDefinition(std::initializer_list<std::pair<int, int16_t>> words) {
  std::vector<uint8_t> record(196);
  for (const auto& [offset, value] : words) {
    record[offset] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
    record[offset + 1] = static_cast<uint8_t>(value);
  }
  return record;
}

class LiveObjectTest : public ObjectDataTest {
 public:
  // The link the objects reach the manager and the simulator through.
  class Link : public ObjectSimLink {
   public:
    bool HasSimulator() override { return true; }
    ObjectModule* GetObjectModule() override { return objects; }
    int GetTicks() override { return ticks; }
    ObjectModule* objects = nullptr;
    int ticks = 0;
  };
  static inline LiveObjectTest* s_active = nullptr;

 protected:
  void SetUp() override {
    AddRequiredNamespaces(m_db);
    g_bTreeAssert = 0;
    s_active = this;
    m_previousLink = SetObjectSimLink(&m_link);
    m_previousHooks = cXObject::sOperandHooks;
    m_previousWorld = cXObject::sWorldHooks;
    cXObject::sOperandHooks.findObject = [](short id) -> cXObject* {
      ObjectModule* objects = s_active->m_link.objects;
      if (objects == nullptr) return nullptr;
      return id >= 0x4000 ? objects->GetObject(id) : objects->GetObjectFromID(id);
    };
    cXObject::sWorldHooks = ObjectWorldHooks();
    cXObject::sWorldHooks.worldSizeX = 64;
    cXObject::sWorldHooks.worldSizeY = 64;
    m_recorder = std::make_unique<CommandRecorder>();
    m_objects = std::make_unique<ObjectModule>();
    m_objects->Init();
    m_link.objects = m_objects.get();
  }
  void TearDown() override {
    for (cXObject* o : m_made) m_objects->RemoveObject(o);
    for (cXObject* o : m_made) o->DestroyObject();
    m_made.clear();
    m_link.objects = nullptr;
    m_objects.reset();
    ObjectDataTest::TearDown();
    SetObjectSimLink(m_previousLink);
    cXObject::sOperandHooks = m_previousHooks;
    cXObject::sWorldHooks = m_previousWorld;
    m_recorder.reset();
    s_active = nullptr;
    TreeTuk::sInMainTuk = true;
  }

  ObjDbNamespace& Things() { return m_db.Namespace("things"); }
  void StartThings() { ASSERT_TRUE(Start(m_db)); }
  ObjSelector* Selector(int16_t definition) {
    const uint32_t things = Namespace("things");
    for (ObjSelector* s = m_folder->GetNextSelector(nullptr); s != nullptr;
         s = m_folder->GetNextSelector(s)) {
      if (s->GetNamespaceID() == things && s->GetDefID() == definition) return s;
    }
    ADD_FAILURE() << "no definition " << definition;
    return nullptr;
  }
  // An object of the definition with the ID, initialised and added to the manager, destroyed by
  // the fixture.
  template <typename T = cXObject>
  T* Make(int16_t definition, short id) {
    T* o = new T(Selector(definition));
    o->SetObjectID(id);
    o->Initialize();
    m_made.push_back(o);
    m_objects->AddObject(o);
    return o;
  }
  // The recorded commands of one number, in order.
  std::vector<int> Commands(short command) const {
    std::vector<int> arguments;
    for (const auto& [c, a] : m_commands)
      if (c == command) arguments.push_back(a);
    return arguments;
  }

  ObjectDatabaseWriter m_db;
  Link m_link;
  std::unique_ptr<ObjectModule> m_objects;
  std::vector<cXObject*> m_made;
  std::vector<std::pair<short, int>> m_commands;
  ObjectSimLink* m_previousLink = nullptr;
  ObjectOperandHooks m_previousHooks;
  ObjectWorldHooks m_previousWorld;
  // Records every broadcast command while the test runs.
  class CommandRecorder : public Commander {
   public:
    bool DoCommand(short command, int argument) override {
      s_active->m_commands.emplace_back(command, argument);
      return false;
    }
  };
  std::unique_ptr<CommandRecorder> m_recorder;
};
