/*
 * Builds one flat list of the town's records that pass a filter and answers which of them a movie
 * cell shows. The constructor just stores cleaned-up settings. The list stays empty until
 * InitContactList runs, and that method appends without clearing, so it is meant to run once per
 * picker.
 */
#include "ui/targets/livemode/BaseTukPicker.h"

#include <algorithm>

#include "game/app/EGlobal.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"

namespace UI {

BaseTukPicker::BaseTukPicker(int filter, int value, int skill, bool includeSelf)
    : m_filter(filter < 0 || filter > kHighestFilter ? kTukFilterAll : filter),
      m_value(value),
      m_skill(skill == kNoSkill ? 0 : skill),
      m_includeSelf(includeSelf) {}

BaseTukPicker::~BaseTukPicker() { m_contacts.clear(); }

void BaseTukPicker::InitContactList() {
  const cXPerson* selected = _globals.GetSelectedPerson();
  Neighbor* me = selected != nullptr ? selected->GetNeighbor() : nullptr;
  Neighborhood* town = GetNeighborhood();
  if (me == nullptr || town == nullptr) return;
  const RelationshipUtil* util = RelationshipUtil::GetSingleton();
  NeighborList& records = town->GetNeighborList();
  for (auto it = records.NeighborsBegin(); it != records.NeighborsEnd(); ++it) {
    Neighbor* record = *it;
    if (record != nullptr && util->IsTukMatch(record, m_filter, m_value, m_skill))
      m_contacts.push_back(record);
  }
  // The search keeps the selected Tuk from being listed twice when its record has already passed
  // the filter.
  if (m_includeSelf && std::find(m_contacts.begin(), m_contacts.end(), me) == m_contacts.end())
    m_contacts.push_back(me);
}

Neighbor* BaseTukPicker::GetContactInList(unsigned cell) const {
  const uint32_t index = GetIndexInBuffer(cell);
  // A cell past the last person gives null.
  return index < m_contacts.size() ? m_contacts[index] : nullptr;
}

}  // namespace UI
