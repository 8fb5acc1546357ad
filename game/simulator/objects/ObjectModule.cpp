#include "game/simulator/objects/ObjectModule.h"

#include <algorithm>

#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/cXObject.h"

namespace {

// The global namespace's slot list of the shared routing slots.
constexpr short kGlobalRoutingSlotList = 100;

}  // namespace

void ObjectModule::Init() {
  if (m_initialized) return;
  m_initialized = true;
  LoadGlobalRoutingSlots();
}

void ObjectModule::LoadGlobalRoutingSlots() {
  m_globalRoutingSlots.clear();
  SlotLoader(ObjectFolder::GetGlobNamespaceID())
      .Load(kGlobalRoutingSlotList, nullptr, &m_globalRoutingSlots, nullptr, nullptr);
}

cXObject* ObjectModule::GetObject(short id) const {
  for (cXObject* o : m_objects)
    if (o->GetObjectID() == id) return o;
  return nullptr;
}

void ObjectModule::AddObject(cXObject* object) {
  m_objects.push_back(object);
  (object->IsPerson() ? m_persons : m_outOfWorld).push_back(object);
}

void ObjectModule::RemoveObject(cXObject* object) {
  for (auto* list : {&m_objects, &m_persons, &m_outOfWorld})
    list->erase(std::remove(list->begin(), list->end(), object), list->end());
}
