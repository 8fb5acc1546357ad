// Test fixture of the live-person tests (used only by *_test.cpp files): a person of its own
// selector (whose tree table holds the person's entry 33) with a record, and objects with tree
// tables of named entries to act on, in a simulator world.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/persons/InteractionTestBits.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"

class PersonTestBase : public ::testing::Test {
 protected:
  static constexpr short kTukID = 1;
  PersonTestBase() {
    m_tukTable.AddRef();
    m_tukSelector.SetTreeTable(&m_tukTable);
    m_tukTable.Add(cXPerson::kInterruptEntry, "stop");
    tuk = std::make_unique<cXPerson>(&m_tukSelector);
    tuk->SetObjectID(kTukID);
    tuk->SetNeighbor(&record);
    for (int i = 0; i < 12; ++i) sink.table.Add(i, "wash");
  }
  ~PersonTestBase() override {
    tuk.reset();
    m_tukSelector.DropTreeTable();
    cXPerson::sImmediateAction = nullptr;
    cXPerson::sImmediatePerson = nullptr;
  }
  // An interaction of the person with the sink's entry, shown with the sink as its icon.
  Interaction Action(int entry, int priority) {
    Interaction a(tuk.get(), &sink.object, entry, priority);
    a.SetIconObject(&sink.object);
    return a;
  }
  // The priorities of the queued records in order.
  std::vector<int> Priorities() {
    std::vector<int> out;
    ActionQueue& q = tuk->GetActionQueue();
    for (unsigned i = 0; i < q.Count(); ++i) out.push_back(q.Peek(i).GetPriority());
    return out;
  }
  // Puts the interaction at the head as the running action.
  void RunHead(const Interaction& a) { tuk->SetCurrentAction(a); }
  float Motive(uint32_t kind) {
    return record.GetCommodityManager()->GetCommodity(static_cast<Simulation::CommodityKind>(kind));
  }
  void SetMotive(uint32_t kind, float value) {
    auto* c = record.GetCommodityManager();
    const auto k = static_cast<Simulation::CommodityKind>(kind);
    if (!c->HasCommodity(k)) c->AddCommodity(k);
    c->SetCommodity(k, value);
  }

  SimulatorTestWorld world;
  Neighbor record;
  TestTreeTable m_tukTable;
  ObjSelector m_tukSelector;
  TableObject sink{2};
  std::unique_ptr<cXPerson> tuk;
};
