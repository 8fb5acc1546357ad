// A small lot for tests that run persons through real behaviour trees (used only by test files): a
// person definition whose main tree waits in the idle primitive, and a lamp whose tree table
// offers "switch" (entry 0), whose action tree counts the switches in the lamp's attribute 0.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"

class PersonTreeWorld {
 public:
  static constexpr int32_t kTukGuid = 0x3001, kLampGuid = 0x2001;
  static constexpr uint16_t kIdleTree = 4096, kSwitchTree = 4098;
  // How many ticks the idle primitive waits between looks at the queue.
  static constexpr int16_t kIdleWait = 3;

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

  // The definitions and trees, written into the database; the lamp's entry advertises the ads.
  // An autonomous person's idle tree, after each wait, finds its best action (primitive 3) and
  // runs it (primitive 30), as the game's idle tree does.
  static void Write(ObjectDatabaseWriter& db, const std::vector<ObjDbTreeTableEntry::Ad>& lampAds = {},
                    bool autonomous = false) {
    std::vector<int16_t> tukActions(kNumEntryPoints, 0);
    tukActions[kEntryMain] = static_cast<int16_t>(kIdleTree);
    ObjDbTree idle;
    idle.params = 1;
    std::array<uint8_t, 16> wait{};
    wait[3] = 1;  // parameter 0 counts down; interrupting allowed
    idle.nodes = {{.code = 17, .trueTarget = 1, .falseTarget = 1, .operands = wait},
                  Expression(0, cXObject::kOwnerParam, 0, 5, cXObject::kOwnerLiteral, kIdleWait)};
    if (autonomous) {
      idle.nodes = {{.code = 17, .trueTarget = 1, .falseTarget = 1, .operands = wait},
                    {.code = 3, .trueTarget = 2, .falseTarget = 3},
                    {.code = 30, .trueTarget = 3, .falseTarget = 3},
                    Expression(0, cXObject::kOwnerParam, 0, 5, cXObject::kOwnerLiteral, kIdleWait)};
    }
    db.Namespace("tuk")
        .AddObject(1, kTukGuid, ObjDbDefinitionRecord({{18, 2}}))
        .AddFunctions(1, tukActions)
        .AddTree(kIdleTree, "idle", idle);
    ObjDbTree switchTree;
    switchTree.params = 4;
    // Stack object attribute 0 += 1, then return true.
    switchTree.nodes = {Expression(254, cXObject::kOwnerStackObjAttribute, 0, 3,
                                   cXObject::kOwnerLiteral, 1)};
    ObjDbTreeTableEntry entry;
    entry.index = 0;
    entry.ads = lampAds;
    entry.actionTree = static_cast<int16_t>(kSwitchTree);
    db.Namespace("lamp")
        .AddObject(1, kLampGuid, ObjDbDefinitionRecord({{18, 1}, {14, 1}}))
        .AddTreeTable(1, 0, {entry})
        .AddTree(kSwitchTree, "switch", switchTree);
  }

  PersonTreeWorld(ObjectFolder* folder, SimulatorTestWorld* world) : m_folder(folder), m_world(world) {}
  ~PersonTreeWorld() {
    for (cXObject* o : m_made) {
      m_world->objects.RemoveObject(o);
      o->DestroyObject();
    }
  }
  PersonTreeWorld(const PersonTreeWorld&) = delete;
  PersonTreeWorld& operator=(const PersonTreeWorld&) = delete;

  cXPerson* MakeTuk(short id, Neighbor* record) {
    auto* tuk = new cXPerson(m_folder->GetSelectorByGUID(kTukGuid));
    tuk->SetObjectID(id);
    tuk->Initialize();
    tuk->SetNeighbor(record);
    tuk->SetLocation(FTilePt(2 + id, 4), 1);
    m_world->objects.AddObject(tuk);
    tuk->Reset(false);
    m_made.push_back(tuk);
    return tuk;
  }
  cXObject* MakeLamp(short id) {
    auto* lamp = new cXObject(m_folder->GetSelectorByGUID(kLampGuid));
    lamp->SetObjectID(id);
    lamp->Initialize();
    lamp->SetFlag(cXObject::kFlagSimulate, false);  // the lamp has no behaviour of its own
    m_world->objects.AddObject(lamp);
    m_made.push_back(lamp);
    return lamp;
  }

 private:
  ObjectFolder* m_folder;
  SimulatorTestWorld* m_world;
  std::vector<cXObject*> m_made;
};
