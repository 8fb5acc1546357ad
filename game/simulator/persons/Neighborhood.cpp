#include "game/simulator/persons/Neighborhood.h"

#include <algorithm>

#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"

Neighborhood::Neighborhood() { s_current = this; }

Neighborhood::~Neighborhood() {
  for (Neighbor* record : m_slots) delete record;
  m_slots.clear();
  if (s_current == this) s_current = nullptr;
}

short Neighborhood::AddNeighbor(Neighbor* record) {
  auto free = std::find(m_slots.begin(), m_slots.end(), nullptr);
  if (free == m_slots.end()) free = m_slots.insert(m_slots.end(), nullptr);
  *free = record;
  const short id = static_cast<short>(free - m_slots.begin() + 1);
  record->SetID(id);
  return id;
}

Neighbor* Neighborhood::FindNeighborByID(int id) const {
  return id >= 1 && id <= GetSlotCount() ? m_slots[id - 1] : nullptr;
}

void Neighborhood::RemoveNeighbor(Neighbor* record) {
  // PENDING(GlobalDispatch): command 145 with the ID; PENDING(RelMatrix): the relationships go.
  for (Neighbor*& slot : m_slots)
    if (slot == record) slot = nullptr;
}

bool Neighborhood::Lists(const Neighbor* record) const {
  return record != nullptr && std::find(m_slots.begin(), m_slots.end(), record) != m_slots.end();
}

void Neighborhood::DeleteNeighbor(Neighbor* record) {
  if (record == nullptr || Lists(record)) return;
  delete record;
}

void Neighborhood::LoadPersistentData(cXPerson* person) {
  Neighborhood* town = GetCurrent();
  if (town == nullptr || person->GetSelector() == nullptr) return;
  Neighbor* record = nullptr;
  for (Neighbor* r : town->m_slots)
    if (r != nullptr && r->GetSelector() == person->GetSelector()) {
      record = r;
      break;
    }
  if (record == nullptr) {
    record = new Neighbor(0, person->GetSelector());
    town->AddNeighbor(record);
  }
  person->SetNeighbor(record);
  person->SetNeighborID(record->GetID());
}

void Neighborhood::SavePersistentData(cXPerson* person) {
  Neighborhood* town = GetCurrent();
  if (town == nullptr) return;
  if (Neighbor* record = town->FindNeighborByID(person->GetNeighborID()))
    record->SetPersonDataVersion(Neighbor::GetLatestPersDataVersion());
}
