// A simulator world over a real object catalogue (used only by *_test.cpp files): lamps whose
// entry-point trees, written with the object database writer, run the world object's expression
// primitive, so the simulator's calls into trees are checked against real frames.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/SimulatorTestBits.h"

class SimulatorTreeTest : public ObjectDataTest {
 protected:
  static constexpr int32_t kLampGuid = 0x2001;
  static constexpr int16_t kLampDefinition = 1;
  static constexpr uint8_t kReturnTrue = 254;
  static constexpr int kAssign = 5;
  static constexpr int kAdd = 3;

  // An expression node: left := or op right, then to the next node (or return true).
  static ObjDbNode Expression(uint8_t next, int8_t leftOwner, int16_t leftData, int op,
                              int8_t rightOwner, int16_t rightData) {
    std::array<uint8_t, 16> ops{};
    ops[0] = static_cast<uint8_t>(static_cast<uint16_t>(leftData) >> 8);
    ops[1] = static_cast<uint8_t>(leftData);
    ops[2] = static_cast<uint8_t>(static_cast<uint16_t>(rightData) >> 8);
    ops[3] = static_cast<uint8_t>(rightData);
    ops[5] = static_cast<uint8_t>(op);
    ops[6] = static_cast<uint8_t>(leftOwner);
    ops[7] = static_cast<uint8_t>(rightOwner);
    return {.code = 2, .trueTarget = next, .falseTarget = next, .operands = ops};
  }
  static ObjDbTree Tree(std::vector<ObjDbNode> nodes, uint8_t params) {
    ObjDbTree tree;
    tree.params = params;
    tree.nodes = std::move(nodes);
    return tree;
  }

  void SetUp() override {
    AddRequiredNamespaces(m_db);
    g_bTreeAssert = 0;
    m_world = std::make_unique<SimulatorTestWorld>();
  }
  void TearDown() override {
    for (cXObject* lamp : m_lamps) {
      m_world->objects.RemoveObject(lamp);
      lamp->DestroyObject();
    }
    m_lamps.clear();
    m_world.reset();
    ObjectDataTest::TearDown();
    TreeTuk::sInMainTuk = true;
  }

  // The lamp definition, its entry points naming trees (entry point, tree ID), and the trees;
  // then the catalogue starts.
  void StartLamps(std::initializer_list<std::pair<int, uint16_t>> entryPoints,
                  std::initializer_list<std::pair<uint16_t, ObjDbTree>> trees,
                  int32_t guid = kLampGuid) {
    m_lampGuid = guid;
    std::vector<int16_t> actions(kNumEntryPoints, 0);
    for (const auto& [entry, tree] : entryPoints) actions[entry] = static_cast<int16_t>(tree);
    ObjDbNamespace& lamp = m_db.Namespace("lamp");
    lamp.AddObject(kLampDefinition, guid, ObjDbDefinitionRecord({{18, 1}}))
        .AddFunctions(kLampDefinition, actions);
    for (const auto& [id, tree] : trees) lamp.AddTree(id, "tree " + std::to_string(id), tree);
    ASSERT_TRUE(Start(m_db));
  }
  // A live lamp with the ID, initialised and in the live-object manager.
  cXObject* MakeLamp(short id) {
    ObjSelector* selector = m_folder->GetSelectorByGUID(m_lampGuid);
    EXPECT_NE(selector, nullptr);
    auto* lamp = new cXObject(selector);
    lamp->SetObjectID(id);
    lamp->Initialize();
    m_world->objects.AddObject(lamp);
    m_lamps.push_back(lamp);
    return lamp;
  }

  ObjectDatabaseWriter m_db;
  int32_t m_lampGuid = kLampGuid;
  std::unique_ptr<SimulatorTestWorld> m_world;
  std::vector<cXObject*> m_lamps;
};
