// A part of a multi-tile group for the object tests (used only by *_test.cpp files): parts are
// chained from their lead as the group's chain runs, and every tree the part runs by entry point
// is recorded with its first parameter.
#pragma once

#include <utility>
#include <vector>

#include "game/simulator/objects/cXObject.h"

class GroupPart : public cXObject {
 public:
  using cXObject::cXObject;
  using cXObject::RunTree;

  // Appends the part at the end of the lead's chain.
  void Join(GroupPart* lead) {
    m_lead = lead;
    GroupPart* last = lead;
    while (last->m_next != nullptr) last = last->m_next;
    if (last != this) last->m_next = this;
  }
  cXObject* GetLeadObject() override { return m_lead != nullptr ? m_lead : this; }
  cXObject* GetNextMultiTileObject() override { return m_next; }
  bool IsReallyMultiTile() const override { return m_lead != nullptr || m_next != nullptr; }
  bool RunTree(ObjEntryPoint entryPoint, short stackObject, short* params) override {
    runs.emplace_back(entryPoint, params != nullptr ? params[0] : short(0));
    return cXObject::RunTree(entryPoint, stackObject, params);
  }
  // The number of runs of the entry point recorded.
  int Runs(ObjEntryPoint entryPoint) const {
    int n = 0;
    for (const auto& run : runs) n += run.first == entryPoint ? 1 : 0;
    return n;
  }

  std::vector<std::pair<ObjEntryPoint, short>> runs;

 private:
  GroupPart* m_lead = nullptr;
  GroupPart* m_next = nullptr;
};
